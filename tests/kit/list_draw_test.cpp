/*
** The drawing of list entries, read back as pixels of a memory bitmap:
** colours of selected and plain entries, the special entries, the display
** name of professionals, the columns of the column lists with their cuts,
** the form-kind pictures and the discount of unpaid invoices.
*/
#include "tests/kit/kit_test_support.h"

#include "kit/column_layout.h"
#include "kit/drawing.h"
#include "kit/globals.h"
#include "kit/list_draw.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/metrics.h"
#include "platform/window.h"
#include "store/keylist.h"

#include <cstring>
#include <set>

namespace {

// Draws single list entries onto a canvas and judges them by the colours found, by ink within a
// range of columns, or against a second canvas. A test packs its data into a key page or a
// one-entry list, wraps it in a DRAWITEMSTRUCT and calls the kit's drawing function directly, so
// no list box takes part. Column edges are worked out from the font and picture sizes, and the two
// constants here bound the canvas and its pixel loops.
constexpr int kWidth = 640;
constexpr int kHeight = 20;

/* A colour bitmap in a memory DC, with the system font selected. */
struct Canvas {
    HDC hdc = 0;
    HBITMAP hbm = 0;
    HGDIOBJ hOldBitmap = 0;
    Canvas()
    {
        hdc = CreateCompatibleDC(0);
        hbm = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
        // The previous bitmap is kept because the destructor has to select it back: a bitmap must
        // not be deleted while it is selected into a DC.
        hOldBitmap = SelectObject(hdc, hbm);
        SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    }
    ~Canvas()
    {
        SelectObject(hdc, hOldBitmap);
        DeleteObject(hbm);
        DeleteDC(hdc);
    }
    COLORREF At(int x, int y) const { return GetPixel(hdc, x, y); }
    /* The colours found in columns [x0, x1) of the whole height. */
    std::set<COLORREF> Colours(int x0, int x1) const
    {
        std::set<COLORREF> out;
        for (int x = x0; x < x1; ++x)
            for (int y = 0; y < kHeight; ++y)
                out.insert(At(x, y));
        return out;
    }
    /* TRUE when any pixel of columns [x0, x1) differs from the colour. */
    bool Ink(int x0, int x1, COLORREF crBack) const
    {
        for (int x = x0; x < x1; ++x)
            for (int y = 0; y < kHeight; ++y)
                if (At(x, y) != crBack)
                    return true;
        return false;
    }
    bool SameAs(const Canvas& other) const
    {
        for (int x = 0; x < kWidth; ++x)
            for (int y = 0; y < kHeight; ++y)
                if (At(x, y) != other.At(x, y))
                    return false;
        return true;
    }
};

// The item covers the whole canvas. dwData is an index into the page or list, or one of the
// LISTITEM codes; a caller that needs another action or state overwrites the fields afterwards.
DRAWITEMSTRUCT Item(const Canvas& c, DWORD dwData, bool bSelected, UINT itemID = 0)
{
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_LISTBOX;
    dis.itemID = itemID;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = bSelected ? ODS_SELECTED : 0;
    dis.hDC = c.hdc;
    dis.rcItem = {0, 0, kWidth, kHeight};
    dis.itemData = dwData;
    return dis;
}

/* A level-2 list of one entry of the given data. */
template <typename DATA>
HGLOBAL MemberList(const DATA& data, WORD listType)
{
    // An entry is its header and data together, and the list records that size. Entries are
    // chained by index: nHead 0 points at the only one and -1 in nNext ends the chain. DATA is
    // copied bytewise, so it has to be a plain structure. The caller frees the handle.
    WORD cbEntry = static_cast<WORD>(sizeof(LEVEL2ENTRY) + sizeof(DATA));
    HGLOBAL h = GlobalAlloc(GHND, sizeof(LEVEL2LIST) + cbEntry);
    auto* p = static_cast<LEVEL2LIST*>(GlobalLock(h));
    p->nCount = 1;
    p->nHead = 0;
    p->wListType = listType;
    p->cbEntry = cbEntry;
    LEVEL2ENTRY* e = Level2Entry(p, 0);
    e->nNext = -1;
    std::memcpy(Level2Data(e), &data, sizeof(DATA));
    GlobalUnlock(h);
    return h;
}

// Writes no terminator and checks no size, so the text must fit the field. The callers zero their
// structures first; a shorter text put over a longer one would leave the old tail standing.
void Put(char* field, const char* text)
{
    std::memcpy(field, text, std::strlen(text));
}

using ListDrawTest = KitWindowTest;

TEST_F(ListDrawTest, SelectedAndPlainEntriesTakeTheirColours)
{
    Start();
    HGLOBAL hPage = MakeKeyPage({"Bravo Partners"});
    for (bool bSelected : {false, true}) {
        Canvas c;
        DRAWITEMSTRUCT dis = Item(c, 0, bSelected);
        DrawSimpleListItem(&dis, hPage, LT_CLIENTS, 1);
        COLORREF crBack = GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        COLORREF crText = GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
        // Two pixels from the right edge, far beyond the end of the name, so only background is
        // expected there.
        EXPECT_EQ(c.At(kWidth - 2, kHeight / 2), crBack) << bSelected;
        EXPECT_FALSE(c.Ink(0, nSystemFontWidth, crBack)) << "the text starts one character in";
        std::set<COLORREF> colours = c.Colours(0, kWidth);
        EXPECT_TRUE(colours.count(crText)) << "the name is written in the text colour";
        EXPECT_FALSE(colours.count(GetSysColor(bSelected ? COLOR_WINDOWTEXT : COLOR_HIGHLIGHT)));
    }
    GlobalFree(hPage);
}

TEST_F(ListDrawTest, SpecialEntriesAndProfessionalsShowTheirTexts)
{
    struct TextCase {
        DWORD dwData;
        WORD listType;
        const char* szExpected;
    };
    /* Professionals' keys: 21 bytes of last name, then the first name. */
    std::string smithAnna(36, '\0'), smith(36, '\0');
    // The string is zero-filled, so "Smith" takes bytes 0 to 4, "Anna" bytes 21 to 24, and the gap
    // stays zero. With an empty first name the comma is expected to go too.
    std::memcpy(&smithAnna[0], "Smith", 5);
    std::memcpy(&smithAnna[21], "Anna", 4);
    std::memcpy(&smith[0], "Smith", 5);
    HGLOBAL hPros = MakeKeyPage({smithAnna, smith});
    HGLOBAL hClients = MakeKeyPage({"Abbott & Stone"});
    const TextCase cases[] = {
        {LISTITEM_NEW, LT_CLIENTS, "++ New ++"},
        {LISTITEM_NONE, LT_PROFESSIONALS, " "},
        {0, LT_PROFESSIONALS, "Smith, Anna"},
        {1, LT_PROFESSIONALDROPDOWN, "Smith"},
        {0, LT_CLIENTS, "Abbott & Stone"},
        {7, LT_CLIENTS, ""},   /* beyond the page: nothing */
    };
    for (const TextCase& t : cases) {
        Canvas drawn, expected;
        DRAWITEMSTRUCT dis = Item(drawn, t.dwData, false);
        DrawSimpleListItem(&dis, t.listType == LT_CLIENTS ? hClients : hPros, t.listType, 2);
        RECT rc = {0, 0, kWidth, kHeight};
        FillRect(expected.hdc, &rc, static_cast<HBRUSH>(COLOR_WINDOW + 1));
        SetTextColor(expected.hdc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkMode(expected.hdc, TRANSPARENT);
        // Matches the 2 passed to DrawSimpleListItem, which indents the text by that many
        // character widths: at 8 pixels each it starts at 16.
        rc.left = 2 * nSystemFontWidth;
        // Without DT_NOPREFIX the ampersand of "Abbott & Stone" would be taken as an underline
        // mark and the pictures would differ.
        DrawText(expected.hdc, t.szExpected, -1, &rc, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        EXPECT_TRUE(drawn.SameAs(expected)) << t.szExpected;
    }
    GlobalFree(hPros);
    GlobalFree(hClients);
}

TEST_F(ListDrawTest, AnEmptyListOrAFocusChangeDrawsOnlyTheFrame)
{
    Start();
    auto Draw = [](Canvas& c, UINT itemID, UINT action, UINT state) {
        RECT rc = {0, 0, kWidth, kHeight};
        // Starting from black makes untouched pixels recognisable, as long as the window colour is
        // not black.
        FillRect(c.hdc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        DRAWITEMSTRUCT dis = Item(c, 0, false, itemID);
        dis.itemAction = action;
        dis.itemState = state;
        DrawSimpleListItem(&dis, 0, LT_CLIENTS, 1);
    };
    Canvas empty, emptyFocused, focusOnly;
    Draw(empty, static_cast<UINT>(-1), ODA_DRAWENTIRE, 0);
    EXPECT_EQ(empty.At(0, 0), GetSysColor(COLOR_WINDOW)) << "the frame in the window colour";
    EXPECT_EQ(empty.At(kWidth - 1, kHeight - 1), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(empty.At(kWidth / 2, kHeight / 2), RGB(0, 0, 0)) << "the inside is left alone";
    Draw(emptyFocused, static_cast<UINT>(-1), ODA_DRAWENTIRE, ODS_FOCUS);
    EXPECT_FALSE(emptyFocused.SameAs(empty)) << "with the focus, the focus rectangle too";
    EXPECT_EQ(emptyFocused.At(kWidth / 2, kHeight / 2), RGB(0, 0, 0));
    Draw(focusOnly, 0, ODA_FOCUS, ODS_FOCUS);
    EXPECT_EQ(focusOnly.At(kWidth / 2, kHeight / 2), RGB(0, 0, 0)) << "a focus change fills nothing";
    EXPECT_TRUE(focusOnly.Colours(0, kWidth).size() > 1) << "but draws the focus rectangle";
}

/* The column edges of a layout, as the lists lay them out. */
struct Columns {
    int cw, cxMax, nGap, xFirst;
};

// Works out the edges from the font in the canvas. With average and system widths of 8 and a
// picture 16 pixels wide, the gap is 16 and the first column starts at 8 + 16 + 16 = 40; without a
// picture it starts at 16. hbmpTimeForm must be loaded when bIcon is set.
Columns Measure(const Canvas& c, bool bIcon)
{
    TEXTMETRIC tm;
    GetTextMetrics(c.hdc, &tm);
    Columns k = {tm.tmAveCharWidth, tm.tmMaxCharWidth, 2 * tm.tmAveCharWidth, 2 * tm.tmAveCharWidth};
    if (bIcon) {
        BITMAP bm = {};
        GetObject(hbmpTimeForm, sizeof(bm), &bm);
        k.xFirst = nSystemFontWidth + bm.bmWidth + k.nGap;
    }
    return k;
}

TEST_F(ListDrawTest, ColumnsFollowTheLayoutAndCutWhatDoesNotFit)
{
    Start();
    NEWFORMDATA d = {};
    d.f.cKind = 'T';
    Put(d.f.szProfessional, "Lee");
    Put(d.f.szProfessional + 21, "Kim");
    Put(d.f.szActivity, "Consultation with the board");
    Put(d.f.achFromDate, "20261221");
    Put(d.szClient, "Zeta Holdings");
    HGLOBAL hList = MemberList(d, LT_NEWFORMS);
    COLLAYOUT layout = {};
    BuiltInColLayout(&layout, COLLAYOUT_NEWWIPS);
    layout.nProCol = 0;
    // Column numbers give the order from left to right and -1 leaves a column out, so the entry
    // shows professional, from date, activity and client.
    layout.nProWidth = 12;
    layout.nFromCol = 1;
    layout.nToCol = -1;
    layout.nActCol = 2;
    layout.nActWidth = 5;   /* "Consultation..." is cut */
    layout.nPrjCol = -1;
    layout.nCliCol = 3;
    layout.nCliWidth = 1;   /* one maximum character width */

    Canvas c;
    DRAWITEMSTRUCT dis = Item(c, 0, false);
    DrawComplexListItem(&dis, hList, LT_NEWFORMS, &layout);
    Columns k = Measure(c, true);
    COLORREF crBack = GetSysColor(COLOR_WINDOW);
    // Widths in column order. The date's width is not set above and is expected to be 10 average
    // characters; the client's width of 1 counts as one maximum character.
    const int widths[] = {12 * k.cw, 10 * k.cw, 5 * k.cw, k.cxMax};
    int x = k.xFirst;
    // Walks the columns by the expected edges. With cw 8 and xFirst 40, column 0 covers 40 to 135,
    // its gap 136 to 151, and column 1 starts at 152. Ink in a gap would mean that a value was not
    // cut at its column.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(c.Ink(x, x + widths[i], crBack)) << "column " << i << " has its value";
        EXPECT_FALSE(c.Ink(x + widths[i], x + widths[i] + k.nGap, crBack)) << "nothing spills past column " << i;
        x += widths[i] + k.nGap;
    }
    EXPECT_FALSE(c.Ink(x, kWidth, crBack)) << "no column after the last";

    /* The cut: exactly the characters that fit five widths. */
    Canvas cut;
    char szCut[8] = {};
    // Counts how many characters fit in five widths. "Consultation" has 12 letters, so n below 12
    // puts the cut inside the first word, and that word alone can supply the short text.
    int n = CalcStringLength(cut.hdc, "Consultation with the board", 5);
    EXPECT_GT(n, 0);
    EXPECT_LT(n, 12);
    std::memcpy(szCut, "Consultation", static_cast<size_t>(n));
    std::memset(d.f.szActivity, 0, sizeof(d.f.szActivity));
    Put(d.f.szActivity, szCut);
    HGLOBAL hShort = MemberList(d, LT_NEWFORMS);
    dis = Item(cut, 0, false);
    DrawComplexListItem(&dis, hShort, LT_NEWFORMS, &layout);
    EXPECT_TRUE(cut.SameAs(c)) << "the long activity shows as its first " << n << " characters";
    GlobalFree(hShort);
    GlobalFree(hList);
}

TEST_F(ListDrawTest, ASelectedFormDrawsItsPictureInTheHighlightTextColour)
{
    Start();
    WIPFORMDATA d = {};
    d.f.cKind = 'E';
    Put(d.f.szActivity, "Travel");
    HGLOBAL hList = MemberList(d, LT_WIPFORMS);
    BITMAP bm = {};
    ASSERT_TRUE(GetObject(hbmpExpenseForm, sizeof(bm), &bm));
    for (bool bSelected : {false, true}) {
        Canvas c;
        DRAWITEMSTRUCT dis = Item(c, 0, bSelected);
        DrawComplexListItem(&dis, hList, LT_WIPFORMS, &WIPScolLayout);
        std::set<COLORREF> colours = c.Colours(nSystemFontWidth, nSystemFontWidth + bm.bmWidth);
        COLORREF crBack = GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        COLORREF crInk = GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
        EXPECT_TRUE(colours.count(crInk)) << bSelected;
        // With both expected colours taken out, whatever remains is a third colour that should not
        // be there.
        colours.erase(crBack);
        colours.erase(crInk);
        EXPECT_TRUE(colours.empty()) << "only the two colours of the entry, selected " << bSelected;
    }
    GlobalFree(hList);
}

TEST_F(ListDrawTest, AnUnpaidInvoiceShowsTheDiscountedAmountOnlyWhenTheLayoutAsks)
{
    Start();
    auto Draw = [](Canvas& c, LONG lBalance, LONG lDiscount, const char* szDiscountDate, SHORT nFirst) {
        UNPAIDDATA u = {};
        Put(u.szNumber, "1042");
        Put(u.achDueDate, "20270115");
        u.lBalanceDue = lBalance;
        u.lDiscountAmount = lDiscount;
        Put(u.achDiscountDate, szDiscountDate);
        HGLOBAL h = MemberList(u, LT_UNPAIDINVOICES);
        COLLAYOUT layout = UNPAIDcolLayout;
        // For unpaid invoices nProCol works as the switch: 1 asks for the discounted amount, 0 for
        // the full balance.
        layout.nProCol = nFirst;
        layout.nInvNumCol = 0;
        layout.nInvDateCol = 1;
        layout.nAmountCol = 2;
        DRAWITEMSTRUCT dis = Item(c, 0, false);
        DrawComplexListItem(&dis, h, LT_UNPAIDINVOICES, &layout);
        GlobalFree(h);
    };
    // The discount date is compared with szPayday, so setting it here keeps the cases independent
    // of the current date.
    std::memcpy(szPayday, "20261221", 8);
    Canvas full, net, late, off, cleared;
    Draw(full, 10000, 0, "00000000", 1);
    Draw(net, 9500, 0, "00000000", 1);
    Canvas discounted;
    Draw(discounted, 10000, 500, "20261221", 1);   /* the discount date is today */
    EXPECT_TRUE(discounted.SameAs(net));
    Draw(late, 10000, 500, "20261220", 1);         /* the discount date has passed */
    EXPECT_TRUE(late.SameAs(full));
    // The discount date is still ten days ahead, so only the layout's 0 keeps the discount out.
    Draw(off, 10000, 500, "20261231", 0);          /* the installed layout */
    EXPECT_TRUE(off.SameAs(full));
    // If the two references looked alike, the comparisons above would prove nothing.
    EXPECT_FALSE(full.SameAs(net));
}

TEST_F(ListDrawTest, InvoiceItemsShowAmountThenDescriptionAndTheirKind)
{
    Start();
    ITEMDATA d = {};
    d.bKind = static_cast<BYTE>('g');
    d.lTotal = 123456;
    Put(d.szDescription, "Drafting and review");
    HGLOBAL hList = MemberList(d, LT_INVOICEITEMS);
    Canvas c;
    DRAWITEMSTRUCT dis = Item(c, 0, false);
    DrawComplexListItem(&dis, hList, LT_INVOICEITEMS, nullptr);
    Columns k = Measure(c, true);
    COLORREF crBack = GetSysColor(COLOR_WINDOW);
    EXPECT_TRUE(c.Ink(nSystemFontWidth, nSystemFontWidth + 16, crBack)) << "the group picture";
    int xAmount = k.xFirst;
    // Right alignment is checked by looking only at the last seven of the column's 13 character
    // widths. With cw 8 and xFirst 40 that is 88 to 143, and after a gap of 16 the description
    // starts at 160.
    EXPECT_TRUE(c.Ink(xAmount + 6 * k.cw, xAmount + 13 * k.cw, crBack)) << "the amount, right-aligned";
    int xDescription = xAmount + 13 * k.cw + k.nGap;
    EXPECT_FALSE(c.Ink(xAmount + 13 * k.cw, xDescription, crBack));
    EXPECT_TRUE(c.Ink(xDescription, xDescription + 36 * k.cw, crBack));

    /* A project's name runs from the entry's left edge. */
    PROJECTDATA p = {};
    Put(p.szName, "Harbour extension");
    HGLOBAL hProjects = MemberList(p, LT_PROJECTS);
    Canvas project;
    dis = Item(project, 0, false);
    DrawComplexListItem(&dis, hProjects, LT_PROJECTS, nullptr);
    // Measure puts the first column of an entry without a picture two average widths in, so ink
    // before that point shows that no such indent was applied.
    EXPECT_TRUE(project.Ink(0, 2 * k.cw, crBack));
    GlobalFree(hProjects);
    GlobalFree(hList);
}

} // namespace
