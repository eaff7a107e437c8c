/*
** Mailing labels without a window (mailing_labels.h): the label options
** record, the sheet's arithmetic, the lines of a label and the pages.
**
** A label is never drawn beyond its edges: a line that would pass the
** label's bottom is left out, and a line wider than the label is cut,
** since a label sheet has no margin of its own that could take the rest.
*/
#include "reports/mailing_labels.h"

#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/metafile.h"
#include "reports/formats.h"
#include "reports/pages_gdi.h"
#include "store/access.h"
#include "store/dbn.h"
#include "store/keylist.h"
#include "store/selection.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Sends a request block with the request code at its start and the record at REQPLAIN_RECORD. The
// caller's record is cleared first, so after a failure it holds zeros rather than leftovers.
BOOL ReadLabelOptions(LABELOPTIONS* pOptions)
{
    std::memset(pOptions, 0, sizeof *pOptions);
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + sizeof(LABELOPTIONS));
    if (!h)
        return FALSE;
    auto* b = static_cast<BYTE*>(LocalLock(h));
    SHORT nCode = RQ_LABELOPTIONS;
    std::memcpy(b, &nCode, sizeof nCode);
    LocalUnlock(h);
    SHORT rc = dbv_Read(h);
    /* 10: read, and a key list reached its limit meanwhile (told once). */
    BOOL bOk = rc == DBV_OK || rc == DBV_LIMIT;
    if (bOk)
        std::memcpy(pOptions, static_cast<BYTE*>(LocalLock(h)) + REQPLAIN_RECORD, sizeof *pOptions);
    LocalUnlock(h);
    LocalFree(h);
    return bOk;
}

// Turns a typed size in inches into a value from 0 to just over 10, or -1.0 for a blank field,
// which later means "not given". Text that is no number gives 0.0.
double CustomValueFromText(LPCSTR pszText)
{
    const char* p = pszText;
    while (*p == ' ' || *p == '\t')
        p++;
    if (!*p)
        return -1.0;
    char* pEnd = nullptr;
    double d = std::strtod(p, &pEnd);
    // Here d may be infinite or not a number: positive infinity becomes 10.0, while negative
    // infinity and NaN become 0.0, as NaN fails the comparison.
    if (pEnd == p || !std::isfinite(d))
        return pEnd == p ? 0.0 : (d > 0 ? 10.0 : 0.0);
    if (d > 10.0)
        return 10.0;
    if (d < 0.0)
        return 0.0;
    // The small addition guards against the truncation in CustomValueHundredths: 0.29 * 100 comes
    // out just below 29 and would be cut to 28, while 0.291 * 100 gives 29.
    return d + 0.001;
}

// The -1.0 of a blank field becomes -100, which Twips and LabelSize recognise by its sign.
LONG CustomValueHundredths(double dValue)
{
    return static_cast<LONG>(std::trunc(dValue * 100.0));
}

namespace {

/* A margin or gap in twips: not given (negative) is 0. */
int Twips(LONG lHundredths)
{
    // An inch has 1440 twips, so a hundredth has 14.4: 50 becomes 720.
    return lHundredths < 0 ? 0 : static_cast<int>(lHundredths * 14.4);
}

/* A label size: given, or the paper's length after the margin and the gaps
** shared out over the labels. */
int LabelSize(LONG lGiven, LONG lPage, int nOffset, int nCount, int nGap, int nMargin)
{
    // A given 0 is kept as a size of 0; only a negative value leads to the calculation below.
    if (lGiven >= 0)
        return static_cast<int>(lGiven * 14.4);
    // The offset is added twice to get from the printable length to the whole paper. With a page
    // of 11520, offset 360, 3 labels, gap 180 and margin 270, it is (11520 + 720 - 360 - 270) / 3
    // = 3870. nCount must be at least 1, which ComputeLabelSheet sees to.
    return static_cast<int>((lPage + 2 * nOffset - static_cast<LONG>(nCount - 1) * nGap - nMargin) / nCount);
}

} // namespace

// The order matters: counts, margins and gaps come first because LabelSize needs them, and the
// margins are moved by the printer offset last, because LabelSize expects them measured from the
// paper's edge.
void ComputeLabelSheet(const LABELOPTIONS* o, const PAGEMEASURE* m, LABELSHEET* s)
{
    s->nAcross = o->nAcross < 1 ? 1 : o->nAcross;
    s->nDown = o->nDown < 1 ? 1 : o->nDown;
    s->nOffsetX = m->ptOffset.x;
    s->nOffsetY = m->ptOffset.y;
    s->nLeft = Twips(o->lLeftMargin);
    s->nTop = Twips(o->lTopMargin);
    s->nHGap = Twips(o->lHorizontalGap);
    s->nVGap = Twips(o->lVerticalGap);
    s->nHeight = LabelSize(o->lHeight, m->lHeight, s->nOffsetY, s->nDown, s->nVGap, s->nTop);
    s->nWidth = LabelSize(o->lWidth, m->lWidth, s->nOffsetX, s->nAcross, s->nHGap, s->nLeft);
    // Drawing starts at the printable area, not at the paper's edge, so a margin of 720 with an
    // offset of 360 leaves 360. A margin of 0 stays 0.
    if (s->nLeft > 0)
        s->nLeft -= s->nOffsetX;
    if (s->nTop > 0)
        s->nTop -= s->nOffsetY;
}

// Column and row count from 0, and the step is a label plus its gap: with a width of 3780, gap 180
// and left 270, column 2 runs from 2 * 3960 + 270 = 8190 to 11970.
void LabelRect(const LABELSHEET* s, int c, int r, RECT* prc)
{
    prc->left = c * (s->nWidth + s->nHGap) + s->nLeft;
    prc->right = prc->left + s->nWidth;
    prc->top = r * (s->nHeight + s->nVGap) + s->nTop;
    prc->bottom = prc->top + s->nHeight;
}

BOOL LabelsFitPage(const LABELOPTIONS* o, LONG lPageWidth, LONG lPageHeight, double dOffsetX, double dOffsetY)
{
    // A size that isn't given is worked out from the page, so there is nothing to compare.
    if (o->lHeight <= 0 || o->lWidth <= 0)
        return TRUE;
    auto fits = [](LONG lPage, LONG lSize, LONG lGap, int nCount, LONG lMargin, double dOffset) {
        // All in hundredths of an inch, with the offset in inches counted for both edges (hence
        // 200). Three labels of 262 with gaps of 12, margin 19 and offset 0.25 need 262 + 2 * 274
        // + 19 - 50 = 779, which fits a page of 800.
        double dNeeded = lSize + static_cast<double>(lSize + (lGap > 0 ? lGap : 0)) * (nCount - 1) +
                         (lMargin > 0 ? lMargin : 0) - dOffset * 200.0;
        return lPage >= dNeeded;
    };
    return fits(lPageWidth, o->lWidth, o->lHorizontalGap, o->nAcross, o->lLeftMargin, dOffsetX) &&
           fits(lPageHeight, o->lHeight, o->lVerticalGap, o->nDown, o->lTopMargin, dOffsetY);
}

namespace {

// Reads at most n bytes, so a field filled to its last byte without a terminator is not overrun.
std::string Field(const char* p, size_t n)
{
    return std::string(p, strnlen(p, n));
}

/* First name, a space and the last name; either alone when the other is
** empty, so that a missing first name leaves no blank in front. */
std::string FullName(const std::string& first, const std::string& last)
{
    if (first.empty())
        return last;
    return last.empty() ? first : first + " " + last;
}

// The parameters are plain pointers and carry no array size, so the field lengths are written out
// here and must follow the record's fields.
std::string CityLine(const char* pszCity, const char* pszState, const char* pszZip)
{
    char sz[96];
    std::string city = Field(pszCity, 21), state = Field(pszState, 3), zip = Field(pszZip, 11);
    FormatCity(city.c_str(), state.c_str(), zip.c_str(), sz, sizeof sz);
    return sz;
}

} // namespace

// Empty fields stay in the list as empty strings, since DrawMailingLabel closes the gaps. The
// result therefore has 6 entries, or 7 with the contact, and is not empty even for a sparse
// record.
std::vector<std::string> ClientLabelLines(const CLIENT* c, BOOL bContact)
{
    std::vector<std::string> lines;
    if (bContact)
        lines.push_back(FullName(Field(c->szContactFirst, sizeof c->szContactFirst),
                                 Field(c->szContactLast, sizeof c->szContactLast)));
    lines.push_back(Field(c->szName, sizeof c->szName));
    lines.push_back(Field(c->szAddress1, sizeof c->szAddress1));
    lines.push_back(Field(c->szAddress2, sizeof c->szAddress2));
    lines.push_back(Field(c->szAddress3, sizeof c->szAddress3));
    lines.push_back(CityLine(c->szCity, c->szState, c->szZip));
    std::string country = Field(c->szCountry, sizeof c->szCountry);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // accented letters can have.
    for (char& ch : country)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    lines.push_back(country);
    return lines;
}

std::vector<std::string> ProfessionalLabelLines(const PROFESSIONAL* p)
{
    return {FullName(Field(p->szFirstName, sizeof p->szFirstName), Field(p->szLastName, sizeof p->szLastName)),
            Field(p->szAddress1, sizeof p->szAddress1), Field(p->szAddress2, sizeof p->szAddress2),
            CityLine(p->szCity, p->szState, p->szZip)};
}

void DrawMailingLabel(HDC hdc, const std::vector<std::string>& lines, int nLineHeight, int nFontHeight,
                      int nCharWidth, BYTE bAlign, const RECT* prc, int nOffsetX)
{
    int x = prc->left;
    UINT nTextAlign = TA_LEFT;
    // The centre bit wins if both bits are set; with neither, the text is left-aligned.
    if (bAlign & LABEL_CENTRE) {
        x = prc->left + (prc->right - prc->left) / 2 - nOffsetX;
        nTextAlign = TA_CENTER;
    } else if (bAlign & LABEL_RIGHT) {
        x = prc->right - 2 * nOffsetX;
        nTextAlign = TA_RIGHT;
    }
    // Measured with the widest character, so the cut text can't be wider than the label. A width
    // of 0 would allow no characters at all.
    size_t nMax = nCharWidth > 0 ? static_cast<size_t>((prc->right - prc->left) / nCharWidth) : 0;
    SetTextAlign(hdc, nTextAlign);
    int y = prc->top;
    for (const std::string& line : lines) {
        // The test uses the font height without the leading, so the last line needs no space below
        // it. On a label 1440 high, with font height 200 and line height 240, the sixth line ends
        // at 1400 and is drawn; a seventh is not. Skipped lines don't move y, so an empty address
        // line leaves no hole.
        if (line.empty() || prc->bottom < y + nFontHeight)
            continue;
        std::string s = line.substr(0, nMax);
        if (!s.empty())
            TextOut(hdc, x, y, s.c_str(), static_cast<int>(s.size()));
        y += nLineHeight;
    }
    SetTextAlign(hdc, TA_LEFT);
}

namespace {

struct FONTCHOICE {
    HFONT hFont;
    int nLineHeight, nFontHeight, nCharWidth;
};

// The old font is selected back because ChooseFont may delete this one straight away, and a font
// must not be deleted while selected.
void Measure(HDC hic, FONTCHOICE* f)
{
    HGDIOBJ hOld = SelectObject(hic, f->hFont);
    TEXTMETRIC tm {};
    GetTextMetrics(hic, &tm);
    SelectObject(hic, hOld);
    f->nFontHeight = tm.tmHeight;
    f->nLineHeight = tm.tmHeight + tm.tmExternalLeading;
    f->nCharWidth = tm.tmMaxCharWidth > 0 ? tm.tmMaxCharWidth : 1;
}

/* The font of the labels: 17 cpi for narrow labels, else 10 cpi while its
** lines fit the label's height. */
void ChooseFont(HDC hic, const LABELSHEET* s, int nLines, FONTCHOICE* f)
{
    if (s->nWidth / 36 >= REPORT_FONT_10CPI) {
        f->hFont = GetReportFont(hic, REPORT_FONT_10CPI, "Courier 10cpi");
        Measure(hic, f);
        if (f->nLineHeight * nLines <= s->nHeight)
            return;
        // The rejected font is freed before its replacement is made. The one left in f belongs to
        // the caller, who deletes it.
        DeleteObject(f->hFont);
    }
    // The height is not tested again for the small font; lines that still don't fit are dropped
    // when the label is drawn.
    f->hFont = GetReportFont(hic, REPORT_FONT_17CPI, "Courier 17cpi");
    Measure(hic, f);
}

BOOL ListInUse(SHORT slot)
{
    SIMPLELISTHEAD* head = dbnLockHead(slot);
    if (!head)
        return FALSE;
    BOOL b = (head->bUsers & LIST_USE_NAVIGATOR) != 0;
    dbnUnlockHead(slot);
    return b;
}

} // namespace

// Walks the selected records and fills the sheet row by row, one label each, starting a page when
// the sheet is full. Both results are zeroed at the start, so an early failure hands over nothing.
BOOL LayoutMailingLabels(HDC hic, SHORT nKind, const LABELOPTIONS* pOptions, HGLOBAL* phPages, int* pnPages)
{
    *phPages = 0;
    *pnPages = 0;
    BOOL bClients = nKind == LABELS_CLIENTS;
    BOOL bContact = bClients && (pOptions->bFlags & LABEL_CONTACT);
    PAGEMEASURE m;
    MeasurePage(hic, &m);
    LABELSHEET sheet;
    ComputeLabelSheet(pOptions, &m, &sheet);
    FONTCHOICE font {};
    ChooseFont(hic, &sheet, bContact ? 5 : 4, &font);
    REPORTPAGES pages {};
    if (!LayoutBegin(&pages, font.hFont)) {
        DeleteObject(font.hFont);
        return FALSE;
    }
    WORD wList = bClients ? LT_CLIENTS : LT_PROFESSIONALS;
    SHORT slot = bClients ? SLOT_CLI : SLOT_PRO;
    BOOL bOpened = dbv_Open(slot) == DBV_OK;
    // Asked before the list is begun here, so that a list the navigator is using is not ended at
    // the bottom.
    BOOL bInUse = ListInUse(slot);
    dbv_BeginSimpleList(0, 0, wList);
    WORD wWalk = static_cast<WORD>(wList | (pOptions->bFlags & LABEL_ALL ? LT_ALLENTRIES : 0));
    UINT cbRecord = bClients ? sizeof(CLIENT) : sizeof(PROFESSIONAL);
    HLOCAL hBlock = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + cbRecord);
    BYTE bAlign = pOptions->bFlags & LABEL_ALIGNMENT;
    int c = 0, r = 0;
    // Without a block the walk is skipped, yet the clean-up below still runs.
    SHORT bMore = hBlock ? dbv_EnumStartSelections(wWalk) : 0;
    while (bMore && !pages.bFailed) {
        // Cleared before each read so that a read delivering nothing leaves the first byte 0,
        // which is how such a record is recognised and passed over without using up a label.
        std::memset(static_cast<BYTE*>(LocalLock(hBlock)) + REQPLAIN_RECORD, 0, cbRecord);
        LocalUnlock(hBlock);
        // bMore speaks of what follows, so the record just read is still drawn when it turns 0.
        bMore = dbv_EnumSelections(ENUM_READ, hBlock, wWalk);
        const BYTE* pRecord = static_cast<BYTE*>(LocalLock(hBlock)) + REQPLAIN_RECORD;
        std::vector<std::string> lines;
        if (*pRecord)
            lines = bClients ? ClientLabelLines(reinterpret_cast<const CLIENT*>(pRecord), bContact)
                             : ProfessionalLabelLines(reinterpret_cast<const PROFESSIONAL*>(pRecord));
        LocalUnlock(hBlock);
        if (lines.empty())
            continue;
        RECT rc;
        LabelRect(&sheet, c, r, &rc);
        DrawMailingLabel(pages.hdcMeta, lines, font.nLineHeight, font.nFontHeight, font.nCharWidth, bAlign, &rc,
                         sheet.nOffsetX);
        // With 3 across and 10 down, the fourth label goes to column 0 of row 1, and after the
        // thirtieth both counters are back at 0.
        c = (c + 1) % sheet.nAcross;
        if (c == 0) {
            r = (r + 1) % sheet.nDown;
            if (r == 0 && bMore)
                GetY(1, 1, 0, 0, &pages);   /* the sheet is full: the next page */
        }
    }
    if (hBlock)
        LocalFree(hBlock);
    if (!bInUse)
        dbv_EndSimpleList(wList);
    if (bOpened)
        dbv_Close(slot);
    BOOL bOk = LayoutFinish(&pages, phPages, pnPages);
    // Deleted only after LayoutFinish, because the pages were begun with this font.
    DeleteObject(font.hFont);
    return bOk;
}
