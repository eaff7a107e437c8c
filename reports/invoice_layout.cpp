/*
** The layout of an invoice and of its detail report (invoice_layout.h).
**
** The invoice, first page, from the first page's top:
**   1. the company's address block (left, right or centred, or none);
**   2. two lines down; the invoice date at the left margin, and on the
**      same line the heading block (number, due date, terms), which takes
**      four lines in all;
**   3. the client's address block and an empty line;
**   4. the greeting, two lines down, the introduction word-wrapped;
**   5. one line item per billable group, its amount on the description's
**      last line, a dollar sign on the first;
**   6. subtotal and sales tax when there is tax, the total with a double
**      rule.
** Every page after the first begins with the continuation heading (client,
** date and page number). The detail report follows on pages of its own in
** the 17 cpi font, numbered from 1: every work form of every group, the
** groups' subtotals and a summary of the invoice.
**
** Records are read through the data store; the groups of the invoice and
** the forms of a group are found by walking their sets in the engine. A
** company profile, client or group that cannot be read is left out.
*/
#include "reports/invoice_layout.h"

#include "forms/units.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/metafile.h"
#include "platform/strings.h"
#include "reports/formats.h"
#include "reports/formatted_text.h"
#include "reports/pages_gdi.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/engine/engine.h"

#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <cstring>
#include <string>
#include <vector>

namespace {

/* The font measures of one part of the report, in twips. */
struct FONTMEASURE {
    int h;          /* line height: height + external leading */
    int nHeight;    /* the font's height */
    int A;          /* maximum character width */
    int a;          /* average character width */
};

/* One group of the invoice as the layout uses it. */
struct GROUP {
    // Key for reading the group again in GroupTrailer, and owner of the set that LayOutDetail
    // walks to find the group's forms.
    LONG lAddress;
    // FALSE keeps the group's place in set order but makes LineItems and LayOutDetail pass over
    // it.
    BOOL bRead;
    INVOICEITEM rec;
    std::string description;
};

/* One work form of a group. */
struct FORM {
    LONG lType;
    char achFromDate[8];
    char achToDate[8];
    char szProfessional[40];
    char szProject[36];
    char szActivity[36];
    LONG lBillableMinutes;       /* time forms */
    LONG lRate;
    LONG lTime, lFixed, lExpense; /* cents in their columns */
    char szComments[COMMENT_BUFFER];
};

// Working state handed down through the drawing functions. The members f, pages.hFont and
// nPageNumber belong to the part being laid out: LayOutDetail replaces them for the 17 cpi pages,
// so the invoice's own pages must be complete before it runs.
struct LAYOUT {
    HDC hic;
    const INVOICEPRINT* p;
    PAGEMEASURE m;
    INVOICEGEOMETRY g;
    REPORTPAGES pages;
    FONTMEASURE f;
    // Subtracted from the detail report's fixed x positions; centred text moves by half of it.
    // Positions taken from g are used as they are.
    int nOffsetX;
    int nPageNumber;             /* of the part being laid out */
    char szLongDate[40];
    std::vector<GROUP> groups;
};

std::string Text(UINT id)
{
    char sz[128];
    LoadString(0, id, sz, sizeof sz);
    return sz;
}

/* A record text of at most n bytes, which need not be terminated. */
std::string Field(const char* p, size_t n)
{
    return std::string(p, strnlen(p, n));
}

// Fetched anew for each drawing call and not kept across a page break, because GetY works on the
// same pages structure and can change the context being recorded.
HDC Page(LAYOUT* pl)
{
    return pl->pages.hdcMeta;
}

// x is the left edge, the right edge or the centre of the text, depending on nAlign. Left
// alignment is put back after the text, because DrawFormattedText draws with whatever alignment it
// finds. An empty text records nothing.
void DrawAt(LAYOUT* pl, int x, int y, const std::string& s, UINT nAlign = TA_LEFT)
{
    if (s.empty())
        return;
    HDC hdc = Page(pl);
    if (nAlign != TA_LEFT)
        SetTextAlign(hdc, nAlign);
    TextOut(hdc, x, y, s.c_str(), static_cast<int>(s.size()));
    if (nAlign != TA_LEFT)
        SetTextAlign(hdc, TA_LEFT);
}

void Rule(LAYOUT* pl, int x1, int x2, int y)
{
    MoveTo(Page(pl), x1, y);
    LineTo(Page(pl), x2, y);
}

std::string Amount(LONG lCents, WORD wFlags)
{
    // Long enough for a 32-bit amount: the longest text, "$ (21,474,836.48)", has 17 characters.
    char sz[48];
    FormatAmount(lCents, wFlags, sz, sizeof sz);
    return sz;
}

// An empty stored date gives an empty string, which lets the callers choose what to print in its
// place. Otherwise at most the first eight characters of the converted text are kept.
std::string DisplayDate(const char* pStored)
{
    if (IsEmptyDate(pStored))
        return std::string();
    char sz[UNITS_DATE_TEXT] = {};
    ConvertDate(sz, pStored, 20);
    return Field(sz, 8);
}

// FormatDate clears the buffer first, so an empty or unreadable stored date yields an empty
// string.
std::string LongDate(const char* pStored)
{
    char sz[40];
    FormatDate(pStored, sz, sizeof sz);
    return sz;
}

void MeasureFont(HDC hic, HFONT hFont, FONTMEASURE* pf)
{
    // The font is selected just for the measurement. The previous one goes back before returning,
    // so the caller can delete hFont later without it still being selected here.
    HGDIOBJ hOld = SelectObject(hic, hFont);
    TEXTMETRIC tm {};
    GetTextMetrics(hic, &tm);
    SelectObject(hic, hOld);
    pf->nHeight = tm.tmHeight;
    pf->h = tm.tmHeight + tm.tmExternalLeading;
    // Widths are kept at 1 or more because the column arithmetic multiplies and divides by them.
    pf->A = tm.tmMaxCharWidth > 0 ? tm.tmMaxCharWidth : 1;
    pf->a = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 1;
}

/* ---- Records ---------------------------------------------------------------- */

/* A request block of the plain layout read by its key (or the single
** record): TRUE with the record copied out. */
BOOL ReadPlain(SHORT nCode, const char* pszKey, void* pRecord, UINT cbRecord)
{
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + cbRecord);
    if (!h)
        return FALSE;
    auto* b = static_cast<BYTE*>(LocalLock(h));
    std::memcpy(b, &nCode, sizeof nCode);
    // The key lies at the start of the record area, where the record itself is found after the
    // read. The area must therefore hold at least NAMEKEY_LEN bytes; since it starts out zeroed, a
    // key that is cut still ends in a zero.
    if (pszKey)
        std::strncpy(reinterpret_cast<char*>(b + REQPLAIN_RECORD), pszKey, NAMEKEY_LEN - 1);
    // dbv_Read takes the handle, not the pointer. The block is movable, so the pointer is given up
    // here and a new one is fetched by locking again afterwards.
    LocalUnlock(h);
    BOOL bOk = dbv_Read(h) == DBV_OK;
    if (bOk)
        std::memcpy(pRecord, static_cast<BYTE*>(LocalLock(h)) + REQPLAIN_RECORD, cbRecord);
    LocalUnlock(h);
    LocalFree(h);
    return bOk;
}

/* A member record read by its address with its comment text. */
BOOL ReadMember(SHORT nCode, LONG lAddress, void* pRecord, UINT cbRecord, std::string* pComment)
{
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQMEMBER_RECORD + cbRecord);
    if (!h)
        return FALSE;
    auto* b = static_cast<BYTE*>(LocalLock(h));
    std::memcpy(b, &nCode, sizeof nCode);
    // A member record is found by its database address, which has a field of its own in the
    // request, so nothing is placed in the record area beforehand.
    std::memcpy(b + REQMEMBER_ADDRESS, &lAddress, sizeof lAddress);
    LocalUnlock(h);
    BOOL bOk = dbv_Read(h) == DBV_OK;
    b = static_cast<BYTE*>(LocalLock(h));
    // The comment text comes back as a handle to a separate local block. It is picked up whether
    // or not the read succeeded, because this function has to free it in both cases; zero or a
    // negative value means there is no block.
    SHORT hComment = 0;
    std::memcpy(&hComment, b + REQMEMBER_COMMENT, sizeof hComment);
    if (bOk)
        std::memcpy(pRecord, b + REQMEMBER_RECORD, cbRecord);
    LocalUnlock(h);
    if (hComment > 0) {
        HLOCAL hc = static_cast<HLOCAL>(hComment);
        if (const char* psz = static_cast<const char*>(LocalLock(hc))) {
            // The text is copied before its block is freed, and just for a successful read whose
            // caller asked for it. On failure the caller's string and record stay as they were.
            if (bOk && pComment)
                *pComment = Field(psz, COMMENT_BUFFER);
            LocalUnlock(hc);
        }
        LocalFree(hc);
    }
    LocalFree(h);
    return bOk;
}

/* The members of a set owned by the record at lOwner (addresses and
** record types, in set order). FALSE when the walk failed. */
BOOL SetMembers(LONG lSet, LONG lOwner, std::vector<LONG>* pAddresses, std::vector<LONG>* pTypes)
{
    // Remembered so that the close at the end matches a successful open made here. The walk itself
    // depends on getting the engine task, not on this result.
    BOOL bOpened = dbv_Open(SLOT_PAID) == DBV_OK;
    SHORT dbn = -1;
    TASK* pTask = dbv_EngineTask(SLOT_PAID, &dbn);
    BOOL bOk = pTask != nullptr;
    if (bOk && EngineSetOwner(lSet, lOwner, pTask, dbn) != ENGINE_S_OKAY)
        bOk = FALSE;
    // Without a task or an owner the status starts as end of set, so the loop is not entered and
    // bOk alone carries the failure.
    SHORT st = bOk ? EngineFirstMember(lSet, pTask, dbn) : ENGINE_S_EOS;
    while (bOk && st == ENGINE_S_OKAY) {
        LONG lAddress = 0, lType = 0;
        // Both values are fetched before either is stored, so the address and type vectors stay
        // parallel. Entries gathered before a failure remain in them.
        if (EngineGetMember(lSet, &lAddress, pTask, dbn) != ENGINE_S_OKAY ||
            EngineGetMemberType(lSet, &lType, pTask, dbn) != ENGINE_S_OKAY) {
            bOk = FALSE;
            break;
        }
        pAddresses->push_back(lAddress);
        if (pTypes)
            pTypes->push_back(lType);
        st = EngineNextMember(lSet, pTask, dbn);
    }
    // A status other than ENGINE_S_OKAY ends the walk, but just a negative one is an error.
    // Running off the end of the set is the normal finish, and an empty set returns TRUE with
    // nothing added.
    if (st < 0)
        bOk = FALSE;
    if (bOpened)
        dbv_Close(SLOT_PAID);
    return bOk;
}

// The walk over the set is finished before the first record is read. An unreadable group is still
// added, with bRead FALSE, so the order of the groups stays that of the set.
void ReadGroups(LAYOUT* pl)
{
    std::vector<LONG> addresses;
    SetMembers(SET_FM_INVOICEITEMS, pl->p->lAddress, &addresses, nullptr);
    for (LONG lAddress : addresses) {
        GROUP group {};
        group.lAddress = lAddress;
        group.bRead = ReadMember(RQ_INVOICEITEM, lAddress, &group.rec, sizeof group.rec, &group.description);
        pl->groups.push_back(std::move(group));
    }
}

/* ---- Page breaks ------------------------------------------------------------ */

/* The invoice's page break with its continuation heading. */
int InvoiceY(LAYOUT* pl, int y, int nHeight)
{
    // GetY does not report a break directly; it shows as a changed page count. A failed recording
    // takes the heading path as well.
    int nBefore = pl->pages.nPages;
    int yNew = GetY(y, nHeight, pl->g.nBottom, pl->g.nTop, &pl->pages);
    if (pl->pages.nPages == nBefore && !pl->pages.bFailed)
        return yNew;
    // LayoutInvoice starts the count at 1, so the first continuation page is numbered 2.
    pl->nPageNumber++;
    int h = pl->f.h;
    DrawAt(pl, pl->g.nLeft, yNew, pl->p->pszClient ? pl->p->pszClient : "");
    std::string line = pl->szLongDate;
    line += "  " + Text(IDS_INV_PAGE) + std::to_string(pl->nPageNumber);
    DrawAt(pl, pl->g.nLeft, yNew + h, line);
    // The heading fills two lines and two more stay empty: with a line height of 240 the text
    // resumes 960 below the page's top position. Callers must go on from the returned y, not from
    // the one they passed in.
    return yNew + 4 * h;
}

/* ---- The invoice ------------------------------------------------------------ */

/* Draws the lines of a block at x (left, right or centred) from y; returns
** the y below the last line. Empty lines are left out. */
int DrawBlock(LAYOUT* pl, const std::vector<std::string>& lines, int x, UINT nAlign, int y)
{
    for (const std::string& s : lines) {
        if (s.empty())
            continue;
        DrawAt(pl, x, y, s, nAlign);
        y += pl->f.h;
    }
    return y;
}

int CompanyBlock(LAYOUT* pl, int y)
{
    // The letter counts in either case. A value other than L, R or C means no address block, and y
    // is returned unchanged so that the block takes no room.
    char cPlace = static_cast<char>(std::toupper(pl->p->pInvoice->bAddressPosition));
    if (cPlace != 'L' && cPlace != 'R' && cPlace != 'C')
        return y;
    COMPANYPROFILE co {};
    if (!ReadPlain(RQ_COMPANYPROFILE, nullptr, &co, sizeof co))
        return y;
    char szCity[80];
    FormatCity(co.szCity, co.szState, co.szZip, szCity, sizeof szCity);
    std::string phone = Field(co.szPhone, sizeof co.szPhone);
    std::string fax = Field(co.szFax, sizeof co.szFax);
    // The fax number shares the phone's line. With neither present the line is empty and DrawBlock
    // leaves it out without a gap.
    if (!fax.empty())
        phone += Text(IDS_INV_FAX) + fax;
    std::vector<std::string> lines = {Field(co.szCompanyName, sizeof co.szCompanyName),
                                      Field(co.szAddress1, sizeof co.szAddress1),
                                      Field(co.szAddress2, sizeof co.szAddress2),
                                      Field(co.szAddress3, sizeof co.szAddress3), szCity, phone};
    if (cPlace == 'L')
        return DrawBlock(pl, lines, pl->g.nLeft, TA_LEFT, y);
    if (cPlace == 'R')
        return DrawBlock(pl, lines, pl->g.nRight, TA_RIGHT, y);
    return DrawBlock(pl, lines, REPORT_CENTRE - pl->nOffsetX / 2, TA_CENTER, y);
}

// Takes four line heights however many of its lines are switched on, so the client's address
// starts at the same distance below the date on every invoice.
int HeadingBlock(LAYOUT* pl, int y)
{
    const INVOICE* inv = pl->p->pInvoice;
    BYTE bFlags = inv->bPrintFlags;
    if (!IsEmptyDate(inv->achInvoiceDate))
        DrawAt(pl, pl->g.nLeft, y, pl->szLongDate);
    std::string due = LongDate(inv->achDueDate);
    char szTerms[48];
    FormatTerms(inv->achInvoiceDate, inv->achDueDate, inv->achDiscountDate, inv->lDiscountPercent, szTerms,
                sizeof szTerms);
    // W is the width in characters reserved for the values, at least 8 and widened by a printed
    // due date or terms text. For "January 15, 1992" (16 characters) and "2%/10 Net 30" (12) it is
    // 16, so the labels start 16 + 15 = 31 maximum character widths left of the right margin, or
    // 4464 twips at a width of 144.
    size_t W = 8;
    if ((bFlags & INVPRINT_DUEDATE) && due.size() > 7)
        W = due.size();
    if ((bFlags & INVPRINT_TERMS) && std::strlen(szTerms) >= W)
        W = std::strlen(szTerms);
    int xLabel = pl->g.nRight - static_cast<int>(W + 15) * pl->f.A;
    int nLines = 0;
    // nLines grows just for lines that are printed, so a line switched off leaves no gap and the
    // next one moves up.
    auto line = [&](UINT idLabel, const std::string& value) {
        DrawAt(pl, xLabel, y + nLines * pl->f.h, Text(idLabel));
        DrawAt(pl, pl->g.nRight, y + nLines * pl->f.h, value, TA_RIGHT);
        nLines++;
    };
    if (bFlags & INVPRINT_NUMBER)
        line(IDS_INV_NUMBER, Field(inv->szNumber, sizeof inv->szNumber));
    if (bFlags & INVPRINT_DUEDATE)
        line(IDS_INV_DUEDATE, due);
    if (bFlags & INVPRINT_TERMS)
        line(IDS_INV_TERMS, szTerms);
    return y + 4 * pl->f.h;
}

int ClientBlock(LAYOUT* pl, int y)
{
    CLIENT cl {};
    // Without a client name or a readable record the block takes no room, not even the empty line
    // that otherwise follows it.
    if (!pl->p->pszClient || !ReadPlain(RQ_CLIENT, pl->p->pszClient, &cl, sizeof cl))
        return y;
    std::string first = Field(cl.szContactFirst, sizeof cl.szContactFirst);
    std::string last = Field(cl.szContactLast, sizeof cl.szContactLast);
    // The space between the names is added just when both are there; a missing contact gives an
    // empty line, which DrawBlock drops.
    std::string contact = first.empty() ? last : last.empty() ? first : first + " " + last;
    char szCity[80];
    FormatCity(cl.szCity, cl.szState, cl.szZip, szCity, sizeof szCity);
    std::string country = Field(cl.szCountry, sizeof cl.szCountry);
    for (char& c : country)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::vector<std::string> lines = {contact};
    if (!(pl->p->pInvoice->bPrintFlags & INVPRINT_CONTACTONLY))
        lines.push_back(Field(cl.szName, sizeof cl.szName));
    // psz is a pointer here, so sizeof would not give the field's length. The 36 below has to
    // agree with the size of the three address fields in CLIENT.
    for (const char* psz : {cl.szAddress1, cl.szAddress2, cl.szAddress3})
        lines.push_back(Field(psz, 36));
    lines.push_back(szCity);
    lines.push_back(country);
    return DrawBlock(pl, lines, pl->g.nLeft, TA_LEFT, y) + pl->f.h;
}

int LineItems(LAYOUT* pl, int y)
{
    const INVOICE* inv = pl->p->pInvoice;
    int L = pl->g.nLeft, R = pl->g.nRight, h = pl->f.h;
    LONG lTotal = inv->lAmount + inv->lTax;
    // The width of the amount column comes from the invoice total with its dollar sign. A total of
    // 123456 cents reads "$ 1,234.56 ", 11 characters, so K lies 12 maximum character widths left
    // of the right margin and descriptions wrap before it.
    int n = static_cast<int>(Amount(lTotal, FMT_DOLLAR | FMT_ZERO_NC).size());
    int K = R - (n + 1) * pl->f.A;
    BOOL bFirst = TRUE;
    for (const GROUP& group : pl->groups) {
        // Non-billable groups are left off the invoice itself; the detail report still lists them.
        if (!group.bRead || (group.rec.bKind & ITEMKIND_NONBILLABLE))
            continue;
        const char* psz = group.description.c_str();
        // The description is measured as a whole so that it is kept together on one page. The
        // limits and character width must be the same as in the drawing call below, or the room
        // asked for would not fit the text drawn.
        int nHeight = GetFormattedTextHeight(psz, L + 288, K, pl->f.a, h);
        y = InvoiceY(pl, y, nHeight);
        y = DrawFormattedText(Page(pl), psz, L + 288, K, y, pl->f.a, h);
        // DrawFormattedText returns the y below the last line, so y - h is that last line, where
        // the amount belongs.
        DrawAt(pl, R, y - h, Amount(group.rec.lAmount, bFirst ? FMT_DOLLAR | FMT_ZERO_NC : FMT_ZERO_NC), TA_RIGHT);
        // Cleared after a group is printed, not after one is skipped, so the dollar sign goes to
        // the first amount that appears.
        bFirst = FALSE;
        y += h;
    }
    return y;
}

int Totals(LAYOUT* pl, int y)
{
    const INVOICE* inv = pl->p->pInvoice;
    int L = pl->g.nLeft, R = pl->g.nRight, h = pl->f.h;
    LONG lTotal = inv->lAmount + inv->lTax;
    int n = static_cast<int>(Amount(lTotal, FMT_DOLLAR | FMT_ZERO_NC).size());
    // Comes to R minus n character widths, so the rules span the text of the total: 11 characters
    // at 144 twips make a rule of 1584.
    int xRule = R - (n + 1) * pl->f.A + pl->f.A;
    if (inv->lTax != 0) {
        // Subtotal and tax use four lines and the total two more. Asking for seven at once keeps
        // the total on the same page as the figures it sums, as the later request for two lines
        // then still finds room.
        y = InvoiceY(pl, y, 7 * h);
        Rule(pl, xRule, R, y);
        y += h;
        DrawAt(pl, L + 288, y, Text(IDS_SUBTOTAL));
        DrawAt(pl, R, y, Amount(inv->lAmount, FMT_ZERO_NC), TA_RIGHT);
        y += 2 * h;
        DrawAt(pl, L + 288, y, Text(IDS_INV_SALESTAX));
        DrawAt(pl, R, y, Amount(inv->lTax, FMT_ZERO_NC), TA_RIGHT);
        y += h;
    }
    y = InvoiceY(pl, y, 2 * h);
    Rule(pl, xRule, R, y);
    y += h;
    DrawAt(pl, L + 576, y, Text(IDS_INV_TOTAL));
    DrawAt(pl, R, y, Amount(lTotal, FMT_DOLLAR | FMT_ZERO_NC), TA_RIGHT);
    // The first rule of the pair lies at the bottom of the total's characters, the second 40 twips
    // below it.
    Rule(pl, xRule, R, y + pl->f.nHeight);
    Rule(pl, xRule, R, y + pl->f.nHeight + 40);
    return y + h;
}

// Hands y from block to block, so their order here is their order on paper. The address and
// heading blocks ask for no page break and stay on the first page; from the introduction on, the
// blocks go through InvoiceY and may start a new one.
void LayOutInvoicePages(LAYOUT* pl)
{
    const INVOICE* inv = pl->p->pInvoice;
    int h = pl->f.h;
    int y = pl->g.nFirstTop;
    y = CompanyBlock(pl, y);
    y += 2 * h;
    y = HeadingBlock(pl, y);
    y = ClientBlock(pl, y);
    std::string greeting = Field(inv->szGreeting, sizeof inv->szGreeting);
    if (!greeting.empty()) {
        DrawAt(pl, pl->g.nLeft, y, greeting);
        y += 2 * h;
    }
    const char* pszIntro = pl->p->pszIntroduction;
    if (pszIntro && *pszIntro) {
        int nHeight = GetFormattedTextHeight(pszIntro, pl->g.nLeft, pl->g.nRight, pl->f.a, h);
        y = InvoiceY(pl, y, nHeight);
        y = DrawFormattedText(Page(pl), pszIntro, pl->g.nLeft, pl->g.nRight, y, pl->f.a, h);
        y += h;
    }
    y = LineItems(pl, y);
    Totals(pl, y);
}

/* ---- The detail report ------------------------------------------------------ */

struct DETAIL {
    int nTop, nBottom;
    // Small step, set to 85 in LayOutDetail, by which column titles are moved in from the edges of
    // their columns.
    int u;
    // Kept as doubles because the sum over many groups can pass the range of 32-bit cents.
    // GroupTrailer's figures are per group and stay LONG.
    double dTime, dFixed, dExpense;   /* the invoice's totals, cents */
};

// Fills eleven line heights: three lines of title, three of invoice data, an empty one, three of
// column titles and a rule at the tenth, with the forms starting one line below it. The company
// profile is read again for each page; if that fails, the name is left blank.
int DetailHeading(LAYOUT* pl, const DETAIL* pd, int y)
{
    const INVOICE* inv = pl->p->pInvoice;
    int ox = pl->nOffsetX, h = pl->f.h, u = pd->u;
    int left = REPORT_LEFT - ox;
    int xCentre = REPORT_CENTRE - ox / 2;
    char szToday[UNITS_DATE_TEXT];
    GetTodaysDate(szToday);
    char szCompany[40] = {};
    COMPANYPROFILE co {};
    if (ReadPlain(RQ_COMPANYPROFILE, nullptr, &co, sizeof co))
        std::snprintf(szCompany, sizeof szCompany, "%.35s", co.szCompanyName);
    DrawAt(pl, left, y, szToday);
    DrawAt(pl, REPORT_RIGHT - ox, y, std::to_string(pl->nPageNumber), TA_RIGHT);
    DrawAt(pl, xCentre, y, szCompany, TA_CENTER);
    DrawAt(pl, xCentre, y + h, Text(IDS_INV_DETAIL), TA_CENTER);
    DrawAt(pl, left, y + 2 * h, pl->p->pszClient ? pl->p->pszClient : "");
    char szTerms[48];
    FormatTerms(inv->achInvoiceDate, inv->achDueDate, inv->achDiscountDate, inv->lDiscountPercent, szTerms,
                sizeof szTerms);
    std::string invDate = DisplayDate(inv->achInvoiceDate);
    std::string dueDate = DisplayDate(inv->achDueDate);
    std::string discDate = DisplayDate(inv->achDiscountDate);
    int y4 = y + 3 * h;
    DrawAt(pl, left, y4, Text(IDS_INV_NUMBER));
    DrawAt(pl, left + 1800, y4, Field(inv->szNumber, sizeof inv->szNumber));
    DrawAt(pl, 3600 - ox, y4, Text(IDS_INV_TERMS));
    DrawAt(pl, left + 5040, y4, szTerms);
    DrawAt(pl, left, y4 + h, Text(IDS_INV_DATE));
    DrawAt(pl, left + 1800, y4 + h, invDate.empty() ? std::string(8, ' ') : invDate);
    DrawAt(pl, 3600 - ox, y4 + h, Text(IDS_INV_DISCOUNTDATE));
    DrawAt(pl, left + 5040, y4 + h, discDate.empty() ? Text(IDS_NA) : discDate);
    DrawAt(pl, left, y4 + 2 * h, Text(IDS_INV_DUEDATE));
    DrawAt(pl, left + 1800, y4 + 2 * h, dueDate.empty() ? std::string(8, ' ') : dueDate);
    DrawAt(pl, 3600 - ox, y4 + 2 * h, Text(IDS_INV_DISCOUNTAVAILABLE));
    DrawAt(pl, left + 5040, y4 + 2 * h,
           inv->lDiscountAmount ? Amount(inv->lDiscountAmount, FMT_DOLLAR | FMT_NO_COMMAS) : Text(IDS_NONE));
    int y8 = y + 7 * h;
    DrawAt(pl, REPORT_LEFT + 2 * u - ox, y8, Text(IDS_INV_FROM));
    DrawAt(pl, 1584 - ox, y8, pl->p->szProfessional);
    // The right edges follow the columns in DetailForm less a multiple of u: the hours end at 5760
    // there, their title at 5760 - 85 = 5675. Moving a column means changing both functions.
    DrawAt(pl, 5760 - u - ox, y8, Text(IDS_INV_HOURS), TA_RIGHT);
    DrawAt(pl, 7200 - 2 * u - ox, y8, Text(IDS_INV_RATE), TA_RIGHT);
    DrawAt(pl, 8640 - 2 * u - ox, y8, Text(IDS_INV_TIME), TA_RIGHT);
    DrawAt(pl, 10080 - 3 * u - ox, y8, Text(IDS_INV_FIXED), TA_RIGHT);
    DrawAt(pl, REPORT_RIGHT - 2 * u - ox, y8, Text(IDS_INV_EXPENSE), TA_RIGHT);
    DrawAt(pl, REPORT_LEFT + 3 * u - ox, y8 + h, Text(IDS_INV_TO));
    DrawAt(pl, 1584 - ox, y8 + h, pl->p->szProject);
    DrawAt(pl, 10080 - 2 * u - ox, y8 + h, Text(IDS_INV_CHARGE), TA_RIGHT);
    DrawAt(pl, 1584 - ox, y8 + 2 * h, pl->p->szActivity);
    Rule(pl, REPORT_LEFT - ox, REPORT_RIGHT - ox, y + 10 * h);
    return y + 11 * h;
}

// Counterpart of InvoiceY for the detail pages, with their own margins and full heading. It also
// tells the caller whether a page was begun, which GroupTrailer needs for its spacing.
int DetailY(LAYOUT* pl, const DETAIL* pd, int y, int nHeight, BOOL* pbNewPage)
{
    int nBefore = pl->pages.nPages;
    int yNew = GetY(y, nHeight, pd->nBottom, pd->nTop, &pl->pages);
    *pbNewPage = pl->pages.nPages != nBefore || pl->pages.bFailed;
    if (!*pbNewPage)
        return yNew;
    pl->nPageNumber++;
    return DetailHeading(pl, pd, yNew);
}

/* The amount of a time form: billable minutes / 60 * rate, rounded to
** whole cents away from zero by 0.005001 dollars, truncated. */
LONG TimeAmount(LONG lMinutes, LONG lRate)
{
    // Thirty minutes at 3333 cents is 16.665 dollars; adding 0.005001 gives 16.670001, which
    // truncates to 1667 cents. The extra millionth makes up for half cents that a double holds
    // slightly too low. The direction follows the sign of the minutes, so -30 minutes give -1667.
    double d = lMinutes / 60.0 * (lRate * 0.01);
    d += lMinutes >= 0 ? 0.005001 : -0.005001;
    return static_cast<LONG>(d * 100.0);
}

BOOL ReadForm(LONG lAddress, LONG lType, FORM* pForm)
{
    // Amounts that do not belong to the form's type stay zero, which lets the caller add up the
    // three columns without looking at the type.
    std::memset(pForm, 0, sizeof *pForm);
    pForm->lType = lType;
    std::string comments;
    // Points into one of the three records below. They are declared outside the branches so that
    // it is still valid when the common fields are copied at the end.
    const FORMCOMMON* pc = nullptr;
    TIMEFORM tf {};
    FIXEDFORM ff {};
    EXPENSEFORM ef {};
    if (lType == RT_TIMEFORM) {
        if (!ReadMember(RQ_ITEMTIMEFORM, lAddress, &tf, sizeof tf, &comments))
            return FALSE;
        pc = &tf.c;
        std::memcpy(pForm->achFromDate, tf.achFromDate, 8);
        std::memcpy(pForm->achToDate, tf.achToDate, 8);
        // Despite the field's name the value is in minutes: TimeAmount divides it by 60.
        pForm->lBillableMinutes = tf.lBillableHours;
        pForm->lRate = tf.lRate;
        pForm->lTime = TimeAmount(tf.lBillableHours, tf.lRate);
    } else if (lType == RT_FIXEDFORM) {
        if (!ReadMember(RQ_ITEMFIXEDFORM, lAddress, &ff, sizeof ff, &comments))
            return FALSE;
        pc = &ff.c;
        std::memcpy(pForm->achFromDate, ff.achFromDate, 8);
        std::memcpy(pForm->achToDate, ff.achToDate, 8);
        pForm->lFixed = ff.lAmount;
    } else if (lType == RT_EXPENSEFORM) {
        if (!ReadMember(RQ_ITEMEXPENSEFORM, lAddress, &ef, sizeof ef, &comments))
            return FALSE;
        pc = &ef.c;
        std::memcpy(pForm->achFromDate, ef.achFromDate, 8);
        std::memcpy(pForm->achToDate, ef.achToDate, 8);
        pForm->lExpense = ef.lAmount;
    } else {
        // A form of another type is refused, as is one that cannot be read; LayOutDetail then uses
        // its place in the buffer for the next form.
        return FALSE;
    }
    std::string last = Field(pc->szProLastName, sizeof pc->szProLastName);
    std::string first = Field(pc->szProFirstName, sizeof pc->szProFirstName);
    std::string pro = last.empty() ? first : first.empty() ? last : last + ", " + first;
    std::snprintf(pForm->szProfessional, sizeof pForm->szProfessional, "%s", pro.c_str());
    std::snprintf(pForm->szProject, sizeof pForm->szProject, "%.35s", pc->szProject);
    std::snprintf(pForm->szActivity, sizeof pForm->szActivity, "%.35s", pc->szActivity);
    std::snprintf(pForm->szComments, sizeof pForm->szComments, "%s", comments.c_str());
    return TRUE;
}

int DetailForm(LAYOUT* pl, DETAIL* pd, const FORM& form, int y)
{
    int ox = pl->nOffsetX, h = pl->f.h, a = pl->f.a;
    // The comment column starts eight average character widths in from the left edge and ends six
    // before the right edge of the hours.
    int xCommentL = REPORT_LEFT + 8 * a - ox, xCommentR = 5760 - 6 * a - ox;
    const char* pszComments = form.szComments;
    BOOL bNew;
    // Three lines of data, the wrapped comment and one empty line are used, one line less than
    // asked for. The form is kept together in one request, so y must not be used before this call
    // returns.
    y = DetailY(pl, pd, y, 5 * h + GetFormattedTextHeight(pszComments, xCommentL, xCommentR, a, h), &bNew);
    auto orNA = [&](const char* psz) { return *psz ? std::string(psz) : Text(IDS_NA); };
    DrawAt(pl, REPORT_LEFT - ox, y, DisplayDate(form.achFromDate));
    DrawAt(pl, 1584 - ox, y, orNA(form.szProfessional));
    char szTime[24];
    // Fixed and expense forms pass zero for hours and rate, which prints as "- 0 - ".
    FormatTime(form.lType == RT_TIMEFORM ? form.lBillableMinutes : 0, szTime, sizeof szTime);
    DrawAt(pl, 5760 - ox, y, szTime, TA_RIGHT);
    DrawAt(pl, 7200 - ox, y, Amount(form.lType == RT_TIMEFORM ? form.lRate : 0, FMT_DOLLAR | FMT_NO_COMMAS), TA_RIGHT);
    DrawAt(pl, 8640 - ox, y, Amount(form.lTime, FMT_DOLLAR | FMT_NO_COMMAS), TA_RIGHT);
    DrawAt(pl, 10080 - ox, y, Amount(form.lFixed, FMT_DOLLAR | FMT_NO_COMMAS), TA_RIGHT);
    DrawAt(pl, REPORT_RIGHT - ox, y, Amount(form.lExpense, FMT_DOLLAR | FMT_NO_COMMAS), TA_RIGHT);
    DrawAt(pl, REPORT_LEFT - ox, y + h, DisplayDate(form.achToDate));
    DrawAt(pl, 1584 - ox, y + h, orNA(form.szProject));
    DrawAt(pl, 1584 - ox, y + 2 * h, orNA(form.szActivity));
    y = DrawFormattedText(Page(pl), pszComments, xCommentL, xCommentR, y + 3 * h, a, h);
    return y + h;
}

int GroupTrailer(LAYOUT* pl, DETAIL* pd, const GROUP& group, LONG lTime, LONG lFixed, LONG lExpense, int y)
{
    int ox = pl->nOffsetX, h = pl->f.h, A = pl->f.A, a = pl->f.a;
    int x3600 = 3600 - ox;
    // Starts as a copy of the record already read. ReadMember changes it just on success, so a
    // failed second read leaves usable figures.
    INVOICEITEM rec = group.rec;
    std::string unused;
    ReadMember(RQ_INVOICEITEM, group.lAddress, &rec, sizeof rec, &unused);
    // What the group was billed at, less what its forms came to: 45000 billed against 50000
    // computed gives -5000, printed as " (50.00)". The three adjustment lines appear just when
    // this is not zero.
    LONG lAdjustment = rec.lAmount - rec.lBillableAmount;
    // Counts the lines drawn below: rule, subtotal, empty line and group total make four, an
    // adjustment adds three, the tax one. A line added to the drawing must be added here too.
    int nLines = (lAdjustment != 0 ? 7 : 4) + (rec.bTaxable ? 1 : 0);
    BOOL bNew;
    y = DetailY(pl, pd, y, nLines * h, &bNew);
    // DetailForm leaves an empty line after the last form, so the rules move up into it to sit
    // right under the amounts. At the top of a new page there is no such line, and moving up would
    // run into the heading.
    if (!bNew)
        y -= h;
    Rule(pl, 7200 + 2 * A - ox, 8640 - ox, y);
    Rule(pl, 8640 + 2 * A - ox, 10080 - ox, y);
    Rule(pl, 10080 + 2 * A - ox, REPORT_RIGHT - ox, y);
    y += h;
    const WORD f5 = FMT_DOLLAR | FMT_NO_COMMAS;
    DrawAt(pl, x3600, y, Text(IDS_SUBTOTAL));
    DrawAt(pl, 8640 - ox, y, Amount(lTime, f5), TA_RIGHT);
    DrawAt(pl, 10080 - ox, y, Amount(lFixed, f5), TA_RIGHT);
    DrawAt(pl, REPORT_RIGHT - ox, y, Amount(lExpense, f5), TA_RIGHT);
    y += 2 * h;
    if (lAdjustment != 0) {
        DrawAt(pl, x3600, y, Text(IDS_INV_SUBTOTALCHARGES));
        DrawAt(pl, REPORT_RIGHT - ox, y, Amount(rec.lBillableAmount, f5), TA_RIGHT);
        y += h;
        DrawAt(pl, x3600, y, Text(IDS_INV_ADJUSTMENTS));
        DrawAt(pl, REPORT_RIGHT - ox, y, Amount(lAdjustment, FMT_NO_COMMAS), TA_RIGHT);
        y += h;
        Rule(pl, 10080 + a - ox, REPORT_RIGHT - ox, y);
        y += h;
    }
    DrawAt(pl, x3600 + 2 * A, y, Text(IDS_INV_GROUPTOTAL));
    DrawAt(pl, REPORT_RIGHT - ox, y, Amount(rec.lAmount, f5), TA_RIGHT);
    if (rec.bTaxable) {
        y += h;
        char szRate[32];
        // The rate is held in thousandths of a percent: 8250 prints as "8.25%)".
        std::snprintf(szRate, sizeof szRate, "%g%%)", rec.lTaxRate * 0.001);
        DrawAt(pl, x3600 + 2 * A, y, Text(IDS_INV_SALESTAX) + Text(IDS_INV_TAXAT) + szRate);
        DrawAt(pl, REPORT_RIGHT - ox, y, Amount(rec.lTax, f5), TA_RIGHT);
    }
    return y + 3 * h;
}

void DetailSummary(LAYOUT* pl, DETAIL* pd, int y)
{
    const INVOICE* inv = pl->p->pInvoice;
    int ox = pl->nOffsetX, h = pl->f.h, A = pl->f.A, a = pl->f.a;
    y += 3 * h;
    BOOL bNew;
    // The summary uses twelve lines from its title to the total, so this request keeps it in one
    // piece, with a line left for the double rule.
    y = DetailY(pl, pd, y, 13 * h, &bNew);
    std::string number = Field(inv->szNumber, sizeof inv->szNumber);
    DrawAt(pl, REPORT_CENTRE - ox / 2, y, Text(IDS_INV_SUMMARY) + number, TA_CENTER);
    int m = static_cast<int>(pl->m.lWidth / 2);
    // Labels and amounts lie 4320 twips either side of the middle: on a page 12240 wide the labels
    // start at 1800 and the amounts end at 10440.
    int xLabel = m - 4320, xAmount = m + 4320;
    char sz[48];
    // Captures y by reference and moves it one line down, so after a call y is already below the
    // line just printed.
    auto line = [&](int x, UINT idLabel, double dCents, WORD wFlags) {
        DrawAt(pl, x, y, Text(idLabel));
        FormatDoubleAmount(dCents, wFlags, sz, sizeof sz);
        DrawAt(pl, xAmount, y, sz, TA_RIGHT);
        y += h;
    };
    const WORD f5 = FMT_DOLLAR | FMT_NO_COMMAS;
    y += 3 * h;
    line(xLabel, IDS_INV_TOTALTIME, pd->dTime, f5);
    line(xLabel, IDS_INV_TOTALFIXED, pd->dFixed, FMT_NO_COMMAS);
    line(xLabel, IDS_INV_TOTALEXPENSES, pd->dExpense, FMT_NO_COMMAS);
    Rule(pl, xAmount - 15 * a, xAmount, y);
    y += h;
    xLabel += 2 * A;
    // The charges are summed from the forms that were read and printed, while adjustments, tax and
    // total below come from the invoice record.
    line(xLabel, IDS_INV_SUBTOTALCHARGES, pd->dTime + pd->dFixed + pd->dExpense, f5);
    line(xLabel, IDS_INV_ADJUSTMENTS, inv->lAdjustments, FMT_NO_COMMAS);
    line(xLabel, IDS_INV_SALESTAX, inv->lTax, FMT_NO_COMMAS);
    Rule(pl, xAmount - 15 * a, xAmount, y);
    y += h;
    // The cast comes before the addition, so the sum is formed as a double and cannot overflow 32
    // bits.
    line(xLabel, IDS_INV_TOTAL, static_cast<double>(inv->lAmount) + inv->lTax, f5);
    Rule(pl, xAmount - 15 * a, xAmount, y - h + pl->f.nHeight);
    Rule(pl, xAmount - 15 * a, xAmount, y - h + pl->f.nHeight + 40);
}

/* The detail report on pages of its own. FALSE when its buffers could not
** be had: then nothing of it is drawn. */
BOOL LayOutDetail(LAYOUT* pl, HFONT hFont17)
{
    /* The forms of every group, read into one buffer before anything is
    ** drawn. */
    std::vector<std::vector<LONG>> addresses(pl->groups.size()), types(pl->groups.size());
    size_t nForms = 0;
    for (size_t i = 0; i < pl->groups.size(); i++) {
        SetMembers(SET_FM_ITEMFORMS, pl->groups[i].lAddress, &addresses[i], &types[i]);
        nForms += addresses[i].size();
    }
    // The one extra element keeps the size above zero for an invoice without forms. GMEM_ZEROINIT
    // clears the buffer, and a failure here returns before the pages' font or measures have
    // changed.
    HGLOBAL hForms = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(sizeof(FORM) * (nForms + 1)));
    if (!hForms)
        return FALSE;
    auto* aForms = static_cast<FORM*>(GlobalLock(hForms));
    // Group i owns the forms from firstForm[i] up to, but not including, firstForm[i + 1]. Groups
    // with 2, 0 and 3 readable forms give 0, 2, 2, 5; the closing entry saves a special case for
    // the last group.
    std::vector<size_t> firstForm(pl->groups.size() + 1, 0);
    size_t n = 0;
    for (size_t i = 0; i < pl->groups.size(); i++) {
        firstForm[i] = n;
        // n moves on just for a form that was read, so the buffer has no holes and a refused
        // form's place is overwritten by the next.
        for (size_t j = 0; j < addresses[i].size(); j++)
            n += ReadForm(addresses[i][j], types[i][j], &aForms[n]) ? 1 : 0;
    }
    firstForm[pl->groups.size()] = n;
    DETAIL d {};
    // The margin is REPORT_LEFT, or the page's offset when that is larger, and the same distance
    // is kept at the bottom.
    d.nTop = pl->m.ptOffset.y > REPORT_LEFT ? pl->m.ptOffset.y : REPORT_LEFT;
    d.nBottom = static_cast<int>(pl->m.lHeight) - d.nTop;
    d.u = 85;
    // Font and measures must be switched before the first DetailY below, which begins a page and
    // draws its heading with them.
    pl->pages.hFont = hFont17;
    MeasureFont(pl->hic, hFont17, &pl->f);
    // DetailY adds one before it draws a heading, so the first detail page is number 1.
    pl->nPageNumber = 0;
    BOOL bNew;
    /* A new page: nothing fits below the last usable y. */
    int y = DetailY(pl, &d, d.nBottom + 1, 1, &bNew);
    for (size_t i = 0; i < pl->groups.size(); i++) {
        if (!pl->groups[i].bRead)
            continue;
        LONG lTime = 0, lFixed = 0, lExpense = 0;
        for (size_t k = firstForm[i]; k < firstForm[i + 1]; k++) {
            const FORM& form = aForms[k];
            y = DetailForm(pl, &d, form, y);
            lTime += form.lTime;
            lFixed += form.lFixed;
            lExpense += form.lExpense;
        }
        d.dTime += lTime;
        d.dFixed += lFixed;
        d.dExpense += lExpense;
        y = GroupTrailer(pl, &d, pl->groups[i], lTime, lFixed, lExpense, y);
    }
    DetailSummary(pl, &d, y);
    GlobalUnlock(hForms);
    GlobalFree(hForms);
    return TRUE;
}

} // namespace

BOOL LayoutInvoice(HDC hic, const INVOICEPRINT* pPrint, HGLOBAL* phPages, int* pnPages)
{
    *phPages = 0;
    *pnPages = 0;
    LAYOUT l {};
    l.hic = hic;
    l.p = pPrint;
    MeasurePage(hic, &l.m);
    l.nOffsetX = l.m.ptOffset.x;
    InvoiceGeometry(&l.m, pPrint->lFirstTop, pPrint->lTop, pPrint->lBottom, &l.g);
    // Formatted once, for the heading block and the continuation headings alike.
    std::snprintf(l.szLongDate, sizeof l.szLongDate, "%s", LongDate(pPrint->pInvoice->achInvoiceDate).c_str());
    HFONT hFont10 = GetReportFont(hic, REPORT_FONT_10CPI, "Courier 10cpi");
    MeasureFont(hic, hFont10, &l.f);
    // Nothing but the font has been acquired at this point, so a failure just deletes it and
    // leaves the outputs at zero, as set on entry.
    if (!LayoutBegin(&l.pages, hFont10)) {
        DeleteObject(hFont10);
        return FALSE;
    }
    l.nPageNumber = 1;
    /* The records are read with their databases open, not opened again
    ** for every read. */
    const SHORT aSlots[] = {SLOT_PAID, SLOT_CLI, SLOT_GEN};
    // Notes which opens succeeded, so that the loop below closes those and no others.
    BOOL abOpened[3];
    for (int i = 0; i < 3; i++)
        abOpened[i] = dbv_Open(aSlots[i]) == DBV_OK;
    // Must come before both layouts, which share this one list of groups.
    ReadGroups(&l);
    LayOutInvoicePages(&l);
    HFONT hFont17 = 0;
    if (pPrint->bDetail) {
        hFont17 = GetReportFont(hic, REPORT_FONT_17CPI, "Courier 17cpi");
        // The result is not used: if the detail report cannot get its buffer, the invoice's own
        // pages are still finished and returned.
        LayOutDetail(&l, hFont17);
    }
    for (int i = 0; i < 3; i++)
        if (abOpened[i])
            dbv_Close(aSlots[i]);
    BOOL bOk = LayoutFinish(&l.pages, phPages, pnPages);
    // The fonts are deleted after LayoutFinish because the pages structure holds their handles
    // until then.
    DeleteObject(hFont10);
    if (hFont17)
        DeleteObject(hFont17);
    return bOk;
}
