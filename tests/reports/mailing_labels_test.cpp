/*
** Mailing labels: the custom values, the sheet's arithmetic on the papers
** of the PDF printer, the fit check, one label's lines (never past its
** edges), the pages of a sheet filled row by row, and the dialog's checks.
*/
#include "tests/reports/invoice_fixture.h"

#include "forms/units.h"
#include "kit/globals.h"
#include "platform/core/profile.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/metafile.h"
#include "platform/print.h"
#include "platform/window.h"
#include "reports/mailing_labels.h"
#include "reports/mailing_labels_report.h"
#include "reports/pages_gdi.h"
#include "reports/preview.h"
#include "reports/print.h"
#include "reports/report_dialog.h"
#include "store/access.h"
#include "store/keylist.h"
#include "tests/store/store_fixture.h"
#include "tests/support/dialog_script.h"
#include "tests/support/message_boxes.h"
#include "tests/support/print_fixture.h"
#include "tests/support/screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace storetest;

namespace {

// The tests declared with TEST check the arithmetic, the fit rule and the text lines from plain
// values; those using this fixture also need the store and a printer that writes labels.pdf. There
// WriteClients fills the store, Options builds the settings, and Lay lays the labels out for the
// current printer and returns the drawn texts. Positions are then compared with the sheet computed
// from the same settings. The last test goes through the dialog instead and ends with the stored
// options and the printed PDF.
class MailingLabels : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = InvoiceTestStart("labels.pdf");
        ReportFrameStart();
    }
    void TearDown() override
    {
        ReportFrameEnd();
        InvoiceTestEnd();
    }
    std::string m_dir;
};

TEST(LabelValues, CustomValuesReadAsInchesWithTheHundredthsKept)
{
    // An empty or blank text gives -1, stored as -100, the mark for a size not given. A number
    // gets a thousandth added, because 1.15 * 100 can come out just below 115 and would be cut to
    // 114. Text without a number and negative values give 0, and 12 is held to 10.
    const struct { const char* text; double value; LONG stored; } cases[] = {
        {"", -1.0, -100},     {"  ", -1.0, -100}, {"abc", 0.0, 0},     {"12", 10.0, 1000},
        {"1.15", 1.151, 115}, {"-3", 0.0, 0},     {"0", 0.001, 0},     {"0.004", 0.005, 0},
        {"2.5in", 2.501, 250}, {"10", 10.001, 1000},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(CustomValueFromText(c.text), c.value) << "[" << c.text << "]";
        EXPECT_EQ(CustomValueHundredths(CustomValueFromText(c.text)), c.stored) << "[" << c.text << "]";
    }
}

/* The printable area of a quarter-inch-margin Letter page. */
PAGEMEASURE Letter()
{
    PAGEMEASURE m {};
    // The paper is 12240 by 15840 units, 8.5 by 11 inches; taking 360 off at each edge leaves
    // these sizes.
    m.lWidth = 11520;
    m.lHeight = 15120;
    m.nPixelsX = m.nPixelsY = 300;
    m.ptOffset = {360, 360};
    return m;
}

// Every size left at -100 counts as not given and is worked out from the paper, so a test names
// only the sizes it is about. The flags start as all items, left-aligned, without the contact;
// tests add to them or replace them.
LABELOPTIONS Options(SHORT nAcross, SHORT nDown, LONG lHeight = -100, LONG lWidth = -100, LONG lLeft = -100,
                     LONG lTop = -100, LONG lHGap = -100, LONG lVGap = -100)
{
    LABELOPTIONS o {};
    o.bFlags = LABEL_ALL | LABEL_LEFT;
    o.nAcross = nAcross;
    o.nDown = nDown;
    o.lHeight = lHeight;
    o.lWidth = lWidth;
    o.lLeftMargin = lLeft;
    o.lTopMargin = lTop;
    o.lHorizontalGap = lHGap;
    o.lVerticalGap = lVGap;
    return o;
}

TEST(LabelSheet, SizesNotGivenShareThePaperAndMarginsBecomeRelative)
{
    PAGEMEASURE m = Letter();
    LABELSHEET s;
    LABELOPTIONS o = Options(3, 10);
    // With no sizes given the labels divide the whole paper, not just the printable area, which is
    // why twice the offset is added back.
    ComputeLabelSheet(&o, &m, &s);
    EXPECT_EQ(s.nWidth, 4080) << "(11520 + 720) / 3";
    EXPECT_EQ(s.nHeight, 1584) << "(15120 + 720) / 10";
    EXPECT_EQ(s.nLeft, 0);
    EXPECT_EQ(s.nTop, 0);

    /* Odd margins and gaps: half an inch left, a hundredth on top, gaps. */
    o = Options(2, 5, -100, -100, 50, 1, 13, 7);
    // Each hundredth value is converted and truncated on its own: 13 gives 187, 7 gives 100 and
    // the top margin of 1 gives 14. Two labels across have one gap between them and five down have
    // four, so the width is (12240 - 187 - 720) / 2 = 5666 and the height (15840 - 400 - 14) / 5 =
    // 3085.
    ComputeLabelSheet(&o, &m, &s);
    EXPECT_EQ(s.nHGap, 187) << "13 x 14.4 truncated";
    EXPECT_EQ(s.nVGap, 100);
    EXPECT_EQ(s.nWidth, (11520 + 720 - 187 - 720) / 2);
    EXPECT_EQ(s.nHeight, (15120 + 720 - 4 * 100 - 14) / 5);
    EXPECT_EQ(s.nLeft, 720 - 360) << "relative to the printable area";
    EXPECT_EQ(s.nTop, 14 - 360) << "a margin inside the offset lies above the printable area";

    /* Given sizes stand; a count below 1 counts as 1. */
    o = Options(0, 0, 100, 400);
    ComputeLabelSheet(&o, &m, &s);
    EXPECT_EQ(s.nHeight, 1440);
    EXPECT_EQ(s.nWidth, 5760);
    EXPECT_EQ(s.nAcross, 1);
    RECT rc;
    o = Options(3, 10, 100, 262, -100, -100, 12, 0);
    ComputeLabelSheet(&o, &m, &s);
    // The column comes before the row and both count from 0, so this is the third label of the
    // fifth row. Its left edge is two steps of width plus gap, 2 * 3944 = 7888; with no vertical
    // gap the rows follow each other every 1440 units.
    LabelRect(&s, 2, 4, &rc);
    EXPECT_EQ(rc.left, 2 * (3772 + 172));
    EXPECT_EQ(rc.right, rc.left + 3772);
    EXPECT_EQ(rc.top, 4 * 1440);
    EXPECT_EQ(rc.bottom, 5 * 1440);
}

TEST(LabelSheet, TheFitCheckCountsLabelsGapsAndMarginLessTheOffsets)
{
    /* An 8 x 10.5 inch printable page with quarter-inch offsets. */
    const struct { LABELOPTIONS o; BOOL fits; const char* why; } cases[] = {
        {Options(3, 10, 100, 262), TRUE, "3 x 2.62 = 7.86 inches of the paper's 8.5"},
        {Options(3, 10, 100, 283), TRUE, "8.49 inches"},
        {Options(3, 10, 100, 284), FALSE, "8.52 inches pass the paper"},
        {Options(2, 11, 100, 400), TRUE, "11 inches down of the paper's 11"},
        {Options(2, 11, 101, 400), FALSE, "11.11 inches down"},
        {Options(2, 10, 100, 400, 30, -100, 30), FALSE, "8 + 0.3 gap + 0.3 margin"},
        {Options(2, 10, 100, 400, 10, -100, 15), TRUE, "8 + 0.15 gap + 0.1 margin"},
        {Options(2, 6), TRUE, "sizes not given always fit"},
    };
    // The page is given in hundredths and the offsets in inches, so 800 with 0.25 on each side
    // makes the 8.50 inches that the widths are held against. A sum equal to the limit still fits,
    // as the 11 labels of exactly one inch show.
    for (const auto& c : cases)
        EXPECT_EQ(LabelsFitPage(&c.o, 800, 1050, 0.25, 0.25), c.fits) << c.why;
}

CLIENT Client(const char* name)
{
    // Zeroing the record leaves the other address lines empty, which the line tests depend on. The
    // country is stored as "Usa" so that the capitals on a label can only come from the code that
    // builds the lines.
    CLIENT c {};
    std::strcpy(c.szName, name);
    std::strcpy(c.szContactFirst, "Ada");
    std::strcpy(c.szContactLast, "Finch");
    std::strcpy(c.szAddress1, "400 Elm Avenue");
    std::strcpy(c.szCity, "Salem");
    std::strcpy(c.szState, "OR");
    std::strcpy(c.szZip, "97301");
    std::strcpy(c.szCountry, "Usa");
    return c;
}

TEST(LabelLines, ClientAndProfessionalLinesLeaveEmptyOnesForTheDrawing)
{
    CLIENT c = Client("Harrow & Finch");
    c.szContactFirst[0] = 0;
    // The list keeps a place for each address line, empty or not, and DrawMailingLabel closes the
    // gaps later. With the contact there are seven entries and without it six.
    std::vector<std::string> lines = ClientLabelLines(&c, TRUE);
    std::vector<std::string> expect = {"Finch", "Harrow & Finch", "400 Elm Avenue", "", "", "Salem, OR  97301", "USA"};
    EXPECT_EQ(lines, expect) << "no first name: the last name alone";
    EXPECT_EQ(ClientLabelLines(&c, FALSE).size(), 6u);
    PROFESSIONAL p {};
    std::strcpy(p.szFirstName, "Lee");
    std::strcpy(p.szLastName, "Marlow");
    std::strcpy(p.szAddress2, "Suite 4");
    std::strcpy(p.szCity, "Portland");
    // The empty first address keeps its entry here too. A city without state and zip stands alone,
    // with no comma after it.
    std::vector<std::string> pro = {"Lee Marlow", "", "Suite 4", "Portland"};
    EXPECT_EQ(ProfessionalLabelLines(&p), pro);
}

/* The texts drawn into a page picture. */
std::vector<DrawnText> Drawn(HMETAFILE hmf)
{
    // ReadPages expects a global block holding an array of pictures, so the single one is wrapped
    // as an array of length 1. The texts are copied out before the array is deleted; callers hand
    // over the result of CloseMetaFile and do not use it again.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(HMETAFILE));
    *static_cast<HMETAFILE*>(GlobalLock(h)) = hmf;
    GlobalUnlock(h);
    std::vector<DrawnText> texts = ReadPages(h, 1)[0].texts;
    DeletePageArray(h, 1);
    return texts;
}

TEST_F(MailingLabels, ALabelLeavesOutWhatDoesNotFitAndNeverPassesItsEdges)
{
    std::vector<std::string> lines = {"Ada Finch", "Harrow & Finch Consolidated Holdings", "", "400 Elm Avenue",
                                      "Salem, OR  97301"};
    const struct { int nHeight; size_t nDrawn; } cases[] = {
        {1000, 4}, {600, 3}, {599, 2}, {200, 1}, {199, 0},
    };
    for (const auto& c : cases) {
        HDC hdc = CreateMetaFile(nullptr);
        // The label is 20 characters of 100 units wide, so the 36-character client name is cut to
        // its first 20.
        RECT rc = {1000, 500, 1000 + 20 * 100, 500 + c.nHeight};
        DrawMailingLabel(hdc, lines, 200, 200, 100, LABEL_LEFT, &rc, 360);
        std::vector<DrawnText> texts = Drawn(CloseMetaFile(hdc));
        ASSERT_EQ(texts.size(), c.nDrawn) << c.nHeight;
        for (size_t i = 0; i < texts.size(); i++) {
            EXPECT_EQ(texts[i].x, 1000);
            EXPECT_EQ(texts[i].y, 500 + 200 * static_cast<int>(i)) << "no blank line for the empty one";
            EXPECT_LE(texts[i].y + 200, rc.bottom) << "never below the label";
            EXPECT_LE(texts[i].text.size(), 20u) << "never wider than the label";
        }
        if (c.nDrawn >= 2) {
            EXPECT_EQ(texts[1].text, "Harrow & Finch Conso");
        }
    }
    /* Centred and right-aligned labels stand where the sheet's offset puts them. */
    HDC hdc = CreateMetaFile(nullptr);
    RECT rc = {0, 0, 4080, 1584};
    // The label is 4080 wide. Centred text is anchored at its middle less one offset, 2040 - 360 =
    // 1680, and right-aligned text at its right edge less two, 4080 - 720 = 3360.
    DrawMailingLabel(hdc, lines, 200, 200, 100, LABEL_CENTRE, &rc, 360);
    std::vector<DrawnText> centred = Drawn(CloseMetaFile(hdc));
    ASSERT_FALSE(centred.empty());
    EXPECT_EQ(centred[0].x, 2040 - 360);
    EXPECT_EQ(centred[0].nAlign, UINT(TA_CENTER));
    hdc = CreateMetaFile(nullptr);
    DrawMailingLabel(hdc, lines, 200, 200, 100, LABEL_RIGHT, &rc, 360);
    std::vector<DrawnText> right = Drawn(CloseMetaFile(hdc));
    ASSERT_FALSE(right.empty());
    EXPECT_EQ(right[0].x, 4080 - 720);
    EXPECT_EQ(right[0].nAlign, UINT(TA_RIGHT));
}

void WriteClients(int n)
{
    // The records are written inside one bulk operation that has to be closed before the tests
    // read them. A failed assertion leaves only this helper, not the test that called it.
    ASSERT_EQ(dbv_BeginBulk(0), 1);
    for (int i = 0; i < n; i++) {
        char name[36];
        // The zero-padded number makes the names sort as text in the order of their numbers.
        std::snprintf(name, sizeof name, "Client %03d", i + 1);
        CLIENT c = Client(name);
        HLOCAL h = NewBlock(RQ_CLIENT, REQPLAIN_RECORD + sizeof c);
        // The record lies behind the request's header, at REQPLAIN_RECORD. The block is unlocked
        // before WriteAndFree takes it over, and h must not be used after that.
        std::memcpy(Lock(h) + REQPLAIN_RECORD, &c, sizeof c);
        Unlock(h);
        EXPECT_EQ(WriteAndFree(h), DBV_OK);
    }
    ASSERT_EQ(dbv_EndBulk(1), DBV_OK);
}

struct Laid {
    std::vector<DrawnPage> pages;
    int nLineHeight = 0;
};

Laid Lay(SHORT nKind, const LABELOPTIONS& o)
{
    Laid l;
    // The context belongs to the printer as it is set at this moment, so a test that changes the
    // paper must do so before calling Lay.
    HDC hic = GetCurrentReportIC();
    HGLOBAL hPages = 0;
    int nPages = 0;
    // The fatal ASSERT macros work only in functions returning void, so this helper, which returns
    // the pages, uses EXPECT and carries on after a failure.
    EXPECT_TRUE(LayoutMailingLabels(hic, nKind, &o, &hPages, &nPages));
    DeleteDC(hic);
    l.pages = ReadPages(hPages, nPages);
    DeletePageArray(hPages, nPages);
    return l;
}

/* Where the label of a client begins: its name's text (the line after the
** contact). */
const DrawnText* NameOf(const Laid& l, size_t nPage, int i)
{
    // The pointer returned leads into l.pages and is good only until l is assigned again. at()
    // throws when the page does not exist, while a name that is not on the page gives a null
    // pointer.
    char name[36];
    std::snprintf(name, sizeof name, "Client %03d", i);
    return l.pages.at(nPage).Find(name);
}

TEST_F(MailingLabels, LabelsFillASheetRowByRowAndThenTheNextPage)
{
    WriteClients(13);
    LABELOPTIONS o = Options(3, 10);
    Laid l = Lay(LABELS_CLIENTS, o);
    ASSERT_EQ(l.pages.size(), 1u);
    const DrawnText* p1 = NameOf(l, 0, 1);
    const DrawnText* p7 = NameOf(l, 0, 7);
    const DrawnText* p8 = NameOf(l, 0, 8);
    ASSERT_TRUE(p1 && p7 && p8);
    EXPECT_EQ(p7->x, p1->x) << "the seventh label starts the third row in the first column";
    // Label 7 has index 6, and 6 / 3 is row 2 with column 0, so it stands two label heights, 3168
    // units, below the first. Label 8 is one column of 4080 further right.
    EXPECT_EQ(p7->y, p1->y + 2 * 1584);
    EXPECT_EQ(p8->x, p1->x + 4080);
    EXPECT_EQ(l.pages[0].Find("Ada Finch"), nullptr) << "no contact without its flag";

    o = Options(2, 6);
    o.bFlags |= LABEL_CONTACT;
    l = Lay(LABELS_CLIENTS, o);
    // Two across and six down make twelve labels to a page. The thirteenth is the first of page 2
    // and has the same height on its sheet as label 1 on the first.
    ASSERT_EQ(l.pages.size(), 2u) << "with 2 across and 6 down the thirteenth label starts page 2";
    ASSERT_NE(NameOf(l, 1, 13), nullptr);
    EXPECT_EQ(NameOf(l, 1, 13)->y, NameOf(l, 0, 1)->y);
    EXPECT_NE(l.pages[0].Find("Ada Finch"), nullptr);

    CreateDatabases();
    l = Lay(LABELS_CLIENTS, o);
    ASSERT_EQ(l.pages.size(), 1u) << "no item: one empty page";
    EXPECT_TRUE(l.pages[0].texts.empty());
}

TEST_F(MailingLabels, SelectedItemsOnlyAndProfessionalLabels)
{
    WriteClients(4);
    ASSERT_NE(dbv_BeginSimpleList(0, 0, LT_CLIENTS), HGLOBAL(0));
    // The index counts from 0, so 2 selects "Client 003". The list that holds the selection stays
    // open until the labels are laid out and is ended only afterwards.
    ASSERT_EQ(dbv_SetSelection(SEL_SELECTONE, 0, 2, LT_CLIENTS), 1);
    LABELOPTIONS o = Options(3, 10);
    // The flags are assigned, not added to, because Options had set LABEL_ALL and the selection
    // would otherwise not be tested alone.
    o.bFlags = LABEL_SELECTED | LABEL_LEFT;
    Laid l = Lay(LABELS_CLIENTS, o);
    ASSERT_EQ(l.pages.size(), 1u);
    ASSERT_NE(NameOf(l, 0, 3), nullptr);
    EXPECT_EQ(NameOf(l, 0, 1), nullptr);
    dbv_EndSimpleList(LT_CLIENTS);

    PROFESSIONAL p {};
    std::strcpy(p.szLastName, "Marlow");
    std::strcpy(p.szFirstName, "Lee");
    std::strcpy(p.szAddress1, "12 Quay Street");
    std::strcpy(p.szCity, "Portland");
    HLOCAL h = NewBlock(RQ_PROFESSIONAL, REQPLAIN_RECORD + sizeof p);
    std::memcpy(Lock(h) + REQPLAIN_RECORD, &p, sizeof p);
    Unlock(h);
    ASSERT_EQ(WriteAndFree(h), DBV_OK);
    o.bFlags = LABEL_ALL | LABEL_LEFT | LABEL_CONTACT;
    l = Lay(LABELS_PROFESSIONALS, o);
    ASSERT_EQ(l.pages.size(), 1u);
    EXPECT_NE(l.pages[0].Find("Lee Marlow"), nullptr);
    EXPECT_NE(l.pages[0].Find("12 Quay Street"), nullptr);
}

/* The first label's lines: how many a label of the given height keeps. */
size_t LinesOnALabel(LONG lHeight, LONG lWidth)
{
    // A sheet of a single label with a single client stored makes every text on the first page a
    // line of that label, so counting the texts counts its lines.
    LABELOPTIONS o = Options(1, 1, lHeight, lWidth);
    o.bFlags |= LABEL_CONTACT;
    return Lay(LABELS_CLIENTS, o).pages.at(0).texts.size();
}

TEST_F(MailingLabels, TheFontAndTheLinesFollowTheLabelsSize)
{
    WriteClients(1);
    /* Four inches wide: 10 cpi while five of its lines fit, else 17 cpi. */
    HDC hic = GetCurrentReportIC();
    HFONT h10 = GetReportFont(hic, REPORT_FONT_10CPI, "Courier 10cpi");
    SelectObject(hic, h10);
    TEXTMETRIC tm10 {};
    GetTextMetrics(hic, &tm10);
    HFONT h17 = GetReportFont(hic, REPORT_FONT_17CPI, "Courier 17cpi");
    SelectObject(hic, h17);
    TEXTMETRIC tm17 {};
    GetTextMetrics(hic, &tm17);
    // A font must not be deleted while it is selected into a device context, so the context goes
    // first.
    DeleteDC(hic);
    DeleteObject(h10);
    DeleteObject(h17);
    int h10Line = tm10.tmHeight + tm10.tmExternalLeading, h17Line = tm17.tmHeight + tm17.tmExternalLeading;
    ASSERT_LT(h17Line, h10Line);
    // The height of five lines is turned back into hundredths, and the 2 makes up for what
    // truncation loses both ways. If a line were 240 high, 1200 units would give 83, and 85 comes
    // back as 1224, enough for five lines. With 2 taken off instead, 81 comes back as 1166, just
    // too little.
    LONG lRoomy = (5 * h10Line) * 100 / 1440 + 2;
    LABELOPTIONS o = Options(1, 1, lRoomy, 400);
    o.bFlags |= LABEL_CONTACT;
    Laid l = Lay(LABELS_CLIENTS, o);
    ASSERT_EQ(l.pages[0].texts.size(), 5u);
    EXPECT_EQ(l.pages[0].texts[1].y - l.pages[0].texts[0].y, h10Line) << "10 cpi on a roomy 4-inch label";
    o.lHeight = (5 * h10Line) * 100 / 1440 - 2;
    l = Lay(LABELS_CLIENTS, o);
    EXPECT_EQ(l.pages[0].texts[1].y - l.pages[0].texts[0].y, h17Line) << "17 cpi when 10 cpi does not fit";
    // The width comes from the paper this time, and 36 characters of a tenth of an inch, 144 units
    // each, would need 5184 units where the label has 4080. The contact is off, so the first two
    // texts are the name and the address.
    o = Options(3, 10);
    l = Lay(LABELS_CLIENTS, o);
    EXPECT_EQ(l.pages[0].texts[1].y - l.pages[0].texts[0].y, h17Line) << "4080 / 36 < 144: 17 cpi";
    /* A label a line and a half high keeps one line; one too low for a line none. */
    EXPECT_EQ(LinesOnALabel(h17Line * 150 / 1440, 200), 1u);
    // The subtraction takes the label just below the height of one line, so not even the first is
    // drawn.
    EXPECT_EQ(LinesOnALabel(tm17.tmHeight * 100 / 1440 - 1, 200), 0u);
}

TEST_F(MailingLabels, EachPaperOfThePrinterGivesItsOwnSheet)
{
    WriteClients(1);
    const struct { const char* paper; LONG width, height; } papers[] = {
        {"Letter", 11520, 15120}, {"Legal", 11520, 19440}, {"A4", 11186, 16117},
    };
    for (const auto& p : papers) {
        // The margins are fixed at a quarter inch on all sides, so each expected size is the paper
        // less 720 units: Legal, 14 inches high, gives 20160 - 720 = 19440. The tolerance of 10
        // allows for rounding to the printer's dots.
        PRINTERPAGE page {};
        std::strcpy(page.szPaper, p.paper);
        page.nLeft = page.nTop = page.nRight = page.nBottom = 360;
        ASSERT_TRUE(PrinterSetPage("PDF file", "PDF", (m_dir + "/labels.pdf").c_str(), &page)) << p.paper;
        HDC hic = GetCurrentReportIC();
        PAGEMEASURE m;
        MeasurePage(hic, &m);
        DeleteDC(hic);
        EXPECT_NEAR(m.lWidth, p.width, 10) << p.paper;
        EXPECT_NEAR(m.lHeight, p.height, 10) << p.paper;
        LABELSHEET s;
        LABELOPTIONS o = Options(3, 10);
        ComputeLabelSheet(&o, &m, &s);
        EXPECT_EQ(s.nHeight, (m.lHeight + 2 * m.ptOffset.y) / 10) << p.paper;
        Laid l = Lay(LABELS_CLIENTS, o);
        ASSERT_EQ(l.pages.size(), 1u);
        // With one client stored, all texts belong to the first label, and their heights can be
        // compared with the height of that label directly.
        for (const DrawnText& t : l.pages[0].texts)
            EXPECT_LE(t.y, s.nHeight) << p.paper << ": one label's lines stay in its height";
    }
}

TEST_F(MailingLabels, TheDialogChecksItsFieldsStoresThemAndPrints)
{
    WriteClients(3);
    std::vector<std::string> heights;
    BoxRecorder boxes;
    // Each step checks where the previous refusal put the focus, corrects that one field and
    // presses OK again, so the order of the steps is the order of the dialog's checks. The command
    // is posted, not sent, so that the step returns before the dialog handles it and shows a
    // message box.
    ArmScript({
        [&](HWND hDlg) {
            char sz[64];
            GetWindowText(hDlg, sz, sizeof sz);
            EXPECT_STREQ(sz, "Client Mailing Labels");
            EXPECT_TRUE(IsDlgButtonChecked(hDlg, IDC_REPORT_ALL));
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(hDlg, IDC_LABEL_HEIGHT))) << "the custom part is hidden";
            SendMessage(hDlg, WM_COMMAND, IDC_LABEL_CUSTOMIZE, 0);
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(hDlg, IDC_LABEL_HEIGHT)));
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(hDlg, IDC_LABEL_CUSTOMIZE)));
            SetDlgItemText(hDlg, IDC_LABEL_HEIGHT, "12");
            // Reading the field also rewrites it: 12 is over the limit of 10 inches, and the text
            // becomes "10.00". The 0 that follows is refused at OK.
            GetCustomValue(GetDlgItem(hDlg, IDC_LABEL_HEIGHT));
            heights.push_back(ItemText(hDlg, IDC_LABEL_HEIGHT));
            SetDlgItemText(hDlg, IDC_LABEL_HEIGHT, "0");
            PostMessage(hDlg, WM_COMMAND, IDOK, 0);
        },
        [&](HWND hDlg) {
            EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, IDC_LABEL_HEIGHT));
            SetDlgItemText(hDlg, IDC_LABEL_HEIGHT, "1.15");
            PostMessage(hDlg, WM_COMMAND, IDOK, 0);
        },
        [&](HWND hDlg) {
            EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, IDC_LABEL_ACROSS)) << "across is empty";
            SetDlgItemText(hDlg, IDC_LABEL_ACROSS, "0");
            PostMessage(hDlg, WM_COMMAND, IDOK, 0);
        },
        [&](HWND hDlg) {
            SetDlgItemText(hDlg, IDC_LABEL_ACROSS, "3");
            SetDlgItemText(hDlg, IDC_LABEL_DOWN, "9");
            SetDlgItemText(hDlg, IDC_LABEL_LEFTMARGIN, "0.10");
            PostMessage(hDlg, WM_COMMAND, IDOK, 0);
        },
        [&](HWND hDlg) {
            EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, IDC_LABEL_LEFTMARGIN));
            SetDlgItemText(hDlg, IDC_LABEL_LEFTMARGIN, "");
            // Three labels of 3 inches need 9 on a sheet 8.5 wide, so the dialog asks whether to
            // go on. At 2.62 inches they need 7.86 and it prints without asking.
            SetDlgItemText(hDlg, IDC_LABEL_WIDTH, "3");
            CheckRadioButton(hDlg, IDC_LABEL_ALIGNLEFT, IDC_LABEL_ALIGNCENTRE, IDC_LABEL_ALIGNCENTRE);
            SaveWindowImage(hDlg, "mailing-labels-dialog.png");
            PostMessage(hDlg, WM_COMMAND, IDOK, 0);   /* 9 inches across: asks, No */
        },
        [&](HWND hDlg) {
            EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, IDC_LABEL_HEIGHT));
            SetDlgItemText(hDlg, IDC_LABEL_WIDTH, "2.62");
            PostMessage(hDlg, WM_COMMAND, IDOK, 0);
        },
    });
    // One answer for each expected box in turn: four refusals to acknowledge, then No to the
    // question about the fit, which leads back to the height field.
    boxes.answers = {IDOK, IDOK, IDOK, IDOK, IDNO};
    boxes.limit = 8;
    RecordBoxes(&boxes);
    RunMailingLabelsDialog(hwndFrame, LABELS_CLIENTS);
    StopRecordingBoxes();
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(heights, std::vector<std::string> {"10.00"});
    std::vector<std::string> texts = boxes.Texts();
    std::vector<std::string> expect = {"Label dimensions cannot be zero.", "Field cannot be blank.",
                                       "One or more labels must be requested.",
                                       "Currently selected printer requires \nmargins of at least 0.25 inches.",
                                       "Labels will not fit on current printer page.\nContinue?"};
    EXPECT_EQ(texts, expect);
    LABELOPTIONS o;
    ASSERT_TRUE(ReadLabelOptions(&o));
    /* The record is packed: its fields are copied out before comparing. */
    const LONG lHeight = o.lHeight, lWidth = o.lWidth, lLeftMargin = o.lLeftMargin;
    const SHORT nAcross = o.nAcross;
    EXPECT_EQ(lHeight, 115);
    EXPECT_EQ(lWidth, 262);
    EXPECT_EQ(lLeftMargin, -100) << "an empty margin is stored as not given";
    EXPECT_EQ(nAcross, 3);
    // The script never touches the contact setting, so LABEL_CONTACT comes from the state in which
    // the dialog opened; the centred alignment is the one chosen in the fifth step.
    EXPECT_EQ(o.bFlags, LABEL_ALL | LABEL_CONTACT | LABEL_CENTRE);
    std::vector<QImage> printed = RenderPdf(m_dir + "/labels.pdf", 100);
    // Three across and nine down give 27 labels to a sheet, so three clients fill one page.
    ASSERT_EQ(printed.size(), 1u);
    printed[0].save(QString::fromStdString(m_dir + "/mailing-labels-page.png"));
    std::string text = PdfText(m_dir + "/labels.pdf");
    for (const char* s : {"Client 001", "Client 003", "Ada Finch", "Salem, OR"})
        EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
}

} // namespace
