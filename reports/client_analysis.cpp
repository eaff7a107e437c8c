/*
** The client analysis without a window (client_analysis.h): the figures of
** one client (ComputePTD_YTD), the walk over the clients, and the pages.
**
** The invoices of a client are found through its unpaid and its paid folder
** and their payments through the invoice's set, walked in the engine in set
** order. Figures are kept as doubles of cents, since the sums of an office
** outgrow 32 bits.
**
** The page, per client: its name, then a PTD line and a YTD line with the
** balance due; the report ends with the totals, the legend of PTD and YTD
** and, when records could not be read, a line that says how many were left
** out, so that a report whose figures are reconciled never drops records
** silently.
*/
#include "reports/client_analysis.h"

#include "forms/units.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/metafile.h"
#include "platform/strings.h"
#include "reports/formats.h"
#include "reports/pages_gdi.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/dbn.h"
#include "store/engine/engine.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

/* Strings of the report that other reports share. */
constexpr UINT STR_REPORT_TOTAL = 695;       /* "Report Total" */
constexpr UINT STR_ACTIVE_ONLY = 738;        /* "Active Items Only" */
constexpr UINT STR_SELECTED_ONLY = 739;      /* "Selected Items Only" */

/* The invoice number that marks a late-fee invoice, all eight bytes. */
constexpr char szLateFee[] = "Late Fee";

/* The sums of one client, each group of seven in the carried-over order. */
struct CLIENTSUMS {
    double ytd[CA_SEVEN];     /* over the invoices in the database, dated up to the period's end */
    double ptd[CA_SEVEN];     /* those dated in the period */
    double paid[CA_SEVEN];    /* paid invoices paid up to the period's end: what a close deletes */
};

/* d <= to, and d in the period (after the day before its first day). */
bool NotAfter(const char* d, const char* pTo) { return std::memcmp(d, pTo, DATE_LEN) <= 0; }
bool InPeriod(const char* d, const char* pDayBefore, const char* pTo)
{
    return std::memcmp(d, pDayBefore, DATE_LEN) > 0 && NotAfter(d, pTo);
}

bool IsWriteOff(const PAYMENT& p)
{
    static const char szWriteOff[] = "writeoff";
    for (size_t i = 0; i < sizeof szWriteOff; i++)
        if (std::tolower(static_cast<unsigned char>(p.szType[i])) != szWriteOff[i])
            return false;
    return true;
}

/* The share of payments that is tax: payments x tax / (amount + tax). The
** paid figure uses the same share as the year-to-date one, so that the
** figures do not move when a close deletes the invoice. */
double TaxShare(double dPayments, const INVOICE& inv)
{
    double dTotal = static_cast<double>(inv.lAmount) + inv.lTax;
    if (inv.lAmount == 0 || dTotal == 0)
        return 0;
    return dPayments * inv.lTax / dTotal;
}

/* The discount of a paid invoice paid by its discount date: its discount
** amount, but never more than its payments and write-offs left open. A
** payment in the discount terms settles the invoice at the discounted
** amount, so the two agree; an invoice paid in full by that date took no
** discount, and counting one would show a balance the client never had. */
double DiscountTaken(const INVOICE& inv)
{
    double dOpen = static_cast<double>(inv.lAmount) + inv.lTax - inv.lPayments - inv.lWriteOffs;
    if (dOpen <= 0)
        return 0;
    return dOpen < inv.lDiscountAmount ? dOpen : inv.lDiscountAmount;
}

/* One invoice of the client, read, with its payments walked. */
void AddInvoice(const INVOICE& inv, BOOL bPaidFolder, const char* pDayBefore, const char* pTo, CLIENTSUMS* ps,
                TASK* pTask, SHORT dbn, int* pnLeftOut)
{
    if (!NotAfter(inv.achInvoiceDate, pTo))
        return;
    bool bLate = std::memcmp(inv.szNumber, szLateFee, DATE_LEN) == 0;
    bool bPeriod = InPeriod(inv.achInvoiceDate, pDayBefore, pTo);
    double dTotal = static_cast<double>(inv.lAmount) + inv.lTax;
    for (double* a : {ps->ytd, bPeriod ? ps->ptd : static_cast<double*>(nullptr)}) {
        if (!a)
            continue;
        a[CA_NET] += dTotal;
        a[CA_ADJUSTMENTS] += inv.lAdjustments;
        if (bLate) {
            a[CA_NET] -= dTotal;
            a[CA_LATEFEES] += inv.lAmount;
        }
    }
    /* The payments, in set order; the invoice is the current record. */
    double dPaidToDate = 0, dPaidInPeriod = 0;
    SHORT st = EngineMakeOwner(SET_FM_PAYMENTS, pTask, dbn);
    if (st == ENGINE_S_OKAY)
        st = EngineFirstMember(SET_FM_PAYMENTS, pTask, dbn);
    while (st == ENGINE_S_OKAY) {
        PAYMENT p {};
        if (EngineReadRecord(&p, pTask, dbn) != ENGINE_S_OKAY) {
            ++*pnLeftOut;
        } else if (NotAfter(p.szDate, pTo)) {
            bool bIn = InPeriod(p.szDate, pDayBefore, pTo);
            int i = IsWriteOff(p) ? CA_WRITEOFFS : CA_PAYMENTS;
            ps->ytd[i] += p.lAmount;
            if (bIn)
                ps->ptd[i] += p.lAmount;
            if (i == CA_PAYMENTS) {
                dPaidToDate += p.lAmount;
                if (bIn)
                    dPaidInPeriod += p.lAmount;
            }
        }
        st = EngineNextMember(SET_FM_PAYMENTS, pTask, dbn);
    }
    if (st < 0)
        ++*pnLeftOut;   /* the rest of the payments could not be reached */
    ps->ytd[CA_SALESTAX] += TaxShare(dPaidToDate, inv);
    ps->ptd[CA_SALESTAX] += TaxShare(dPaidInPeriod, inv);

    if (!bPaidFolder || !NotAfter(inv.achPaidDate, pTo))
        return;
    double* q = ps->paid;
    q[CA_NET] += dTotal;
    q[CA_ADJUSTMENTS] += inv.lAdjustments;
    q[CA_PAYMENTS] += inv.lPayments;
    q[CA_WRITEOFFS] += inv.lWriteOffs;
    if (std::memcmp(inv.achPaidDate, inv.achDiscountDate, DATE_LEN) <= 0) {
        double dDiscount = DiscountTaken(inv);
        q[CA_DISCOUNTS] += dDiscount;
        ps->ytd[CA_DISCOUNTS] += dDiscount;
        if (InPeriod(inv.achPaidDate, pDayBefore, pTo))
            ps->ptd[CA_DISCOUNTS] += dDiscount;
    }
    q[CA_SALESTAX] += TaxShare(inv.lPayments, inv);
    if (bLate) {
        q[CA_NET] -= dTotal;
        q[CA_LATEFEES] += inv.lAmount;
    }
}

/* The invoices of the client's folder of one drawer, in set order. */
void AddFolder(LONG lFolderKey, LONG lSet, LPCSTR pszClient, const char* pDayBefore, const char* pTo,
               CLIENTSUMS* ps, int* pnLeftOut)
{
    SHORT dbn = -1;
    TASK* pTask = dbv_EngineTask(SLOT_UNPAID, &dbn);
    if (!pTask)
        return;
    char achKey[NAMEKEY_LEN] = {};
    std::strncpy(achKey, pszClient, NAMEKEY_LEN - 1);
    if (EngineFindKey(lFolderKey, achKey, pTask, dbn) != ENGINE_S_OKAY ||
        EngineMakeOwner(lSet, pTask, dbn) != ENGINE_S_OKAY)
        return;
    SHORT st = EngineFirstMember(lSet, pTask, dbn);
    while (st == ENGINE_S_OKAY) {
        INVOICE inv {};
        if (EngineReadRecord(&inv, pTask, dbn) == ENGINE_S_OKAY)
            AddInvoice(inv, lSet == SET_FM_PAID, pDayBefore, pTo, ps, pTask, dbn, pnLeftOut);
        else
            ++*pnLeftOut;
        st = EngineNextMember(lSet, pTask, dbn);
    }
    if (st < 0)
        ++*pnLeftOut;
}

/* A client record read or rewritten through the data store. */
SHORT ClientRecord(LPCSTR pszClient, CLIENT* pClient, BOOL bWrite)
{
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + sizeof(CLIENT));
    if (!h)
        return DBV_NOROOM;
    auto* b = static_cast<BYTE*>(LocalLock(h));
    SHORT nCode = RQ_CLIENT;
    std::memcpy(b, &nCode, sizeof nCode);
    if (bWrite)
        std::memcpy(b + REQPLAIN_RECORD, pClient, sizeof *pClient);
    else
        std::strncpy(reinterpret_cast<char*>(b + REQPLAIN_RECORD), pszClient, NAMEKEY_LEN - 1);
    LocalUnlock(h);
    SHORT rc = bWrite ? dbv_Update(h) : dbv_Read(h);
    /* 10: read, and a key list reached its limit meanwhile (told once). */
    if (rc == DBV_LIMIT)
        rc = DBV_OK;
    if (!bWrite && rc == DBV_OK)
        std::memcpy(pClient, static_cast<BYTE*>(LocalLock(h)) + REQPLAIN_RECORD, sizeof *pClient);
    LocalUnlock(h);
    LocalFree(h);
    return rc;
}

/* The carried-over figures of a client record, in the order of the seven. */
double* Carried(CLIENT* pClient, int i)
{
    double* a[CA_SEVEN] = {&pClient->dClosedCharges,  &pClient->dClosedAdjustments, &pClient->dClosedPayments,
                           &pClient->dClosedDiscounts, &pClient->dClosedLateFees,     &pClient->dClosedTax,
                           &pClient->dClosedWriteOffs};
    return a[i];
}

} // namespace

SHORT ComputePTD_YTD(LPCSTR pszClient, const char* pDayBefore, const char* pTo, double* adFigures, BOOL bUpdate,
                     BOOL bYearEnd, int* pnLeftOut)
{
    for (int i = 0; i < CA_FIGURES; i++)
        adFigures[i] = 0;
    int nLeftOut = 0;
    CLIENT cl;
    if (ClientRecord(pszClient, &cl, FALSE) != DBV_OK)
        return 0;
    BOOL bOpened = dbv_Open(SLOT_UNPAID) == DBV_OK;
    CLIENTSUMS s {};
    AddFolder(KEY_UNPAIDFOLDER, SET_FM_UNPAID, cl.szName, pDayBefore, pTo, &s, &nLeftOut);
    AddFolder(KEY_PAIDFOLDER, SET_FM_PAID, cl.szName, pDayBefore, pTo, &s, &nLeftOut);
    if (bOpened)
        dbv_Close(SLOT_UNPAID);
    if (pnLeftOut)
        *pnLeftOut += nLeftOut;

    adFigures[CA_BALANCE] = s.ytd[CA_NET] - s.ytd[CA_WRITEOFFS] - s.ytd[CA_DISCOUNTS] - s.ytd[CA_PAYMENTS] +
                            s.ytd[CA_LATEFEES];
    for (int i = 0; i < CA_SEVEN; i++) {
        double dCarried;
        std::memcpy(&dCarried, Carried(&cl, i), sizeof dCarried);
        adFigures[CA_YTD + i] = s.ytd[i] + dCarried;
        adFigures[CA_PTD + i] = s.ptd[i];
    }
    if (!bUpdate)
        return 1;
    for (int i = 0; i < CA_SEVEN; i++) {
        double d;
        std::memcpy(&d, Carried(&cl, i), sizeof d);
        d = bYearEnd ? s.paid[i] - s.ytd[i] : d + s.paid[i];
        std::memcpy(Carried(&cl, i), &d, sizeof d);
    }
    SHORT rc = ClientRecord(cl.szName, &cl, TRUE);
    return rc == DBV_OK || rc == DBV_LIMIT ? 1 : 0;
}

BOOL IsClientActive(const double* adFigures)
{
    for (int i = 0; i < CA_FIGURES; i++)
        if (adFigures[i] != 0)
            return TRUE;
    return FALSE;
}

/* ---- The report ------------------------------------------------------------ */

namespace {

struct LAYOUT {
    const CLIENTANALYSISRUN* pRun;
    REPORTPAGES pages;
    BOOL bPages;               /* laying out, not only computing */
    int ox;                    /* the printer's left offset, twips */
    int nTop, nBottom;
    int h, a;                  /* line height and average character width */
    int nPage;
    std::string company, from, to;
};

std::string Text(UINT id)
{
    char sz[128];
    LoadString(0, id, sz, sizeof sz);
    return sz;
}

std::string DisplayDate(const char* pStored)
{
    char sz[UNITS_DATE_TEXT] = {};
    if (!IsEmptyDate(pStored))
        ConvertDate(sz, pStored, 20);
    return std::string(sz, strnlen(sz, 8));
}

void DrawAt(LAYOUT* pl, int x, int y, const std::string& s, UINT nAlign = TA_LEFT)
{
    if (s.empty())
        return;
    HDC hdc = pl->pages.hdcMeta;
    if (nAlign != TA_LEFT)
        SetTextAlign(hdc, nAlign);
    TextOut(hdc, x - pl->ox, y, s.c_str(), static_cast<int>(s.size()));
    if (nAlign != TA_LEFT)
        SetTextAlign(hdc, TA_LEFT);
}

void Money(LAYOUT* pl, int x, int y, double d)
{
    char sz[48];
    FormatDoubleAmount(d, FMT_NO_COMMAS, sz, sizeof sz);
    DrawAt(pl, x, y, sz, TA_RIGHT);
}

/* The page heading; returns the y of the first content line. */
int Heading(LAYOUT* pl, int y)
{
    const CLIENTANALYSISRUN* r = pl->pRun;
    int h = pl->h, a = pl->a;
    int xCentre = REPORT_CENTRE + pl->ox / 2;   /* 6120 - ox / 2 once DrawAt takes ox off */
    char szToday[UNITS_DATE_TEXT];
    GetTodaysDate(szToday);
    pl->nPage++;
    DrawAt(pl, REPORT_LEFT, y, szToday);
    DrawAt(pl, REPORT_RIGHT, y, std::to_string(pl->nPage), TA_RIGHT);
    DrawAt(pl, xCentre, y, pl->company, TA_CENTER);
    y += h;
    DrawAt(pl, xCentre, y, r->szClientWord + Text(IDS_CA_ANALYSIS), TA_CENTER);
    y += h;
    DrawAt(pl, xCentre, y, Text(IDS_CA_PERIODFROM) + pl->from + Text(IDS_CA_PERIODTO) + pl->to, TA_CENTER);
    if (r->bYearEnd) {
        y += h;
        DrawAt(pl, xCentre, y, Text(IDS_CA_FISCALYEAR) + pl->to, TA_CENTER);
    }
    if (r->bInclusion & (REPORTFLAG_SELECTED | REPORTFLAG_ACTIVE)) {
        y += h;
        DrawAt(pl, xCentre, y, Text(r->bInclusion & REPORTFLAG_SELECTED ? STR_SELECTED_ONLY : STR_ACTIVE_ONLY),
               TA_CENTER);
    }
    y += h;
    DrawAt(pl, REPORT_LEFT, y, r->szClientWord);
    const struct { int x; UINT id; } row1[] = {
        {2700 - 3 * a, IDS_CA_TOTAL}, {3960, IDS_CA_NETAMOUNT},     {5220, IDS_CA_NETINVOICE},
        {6480, IDS_CA_PAYMENTS},      {7740 - a, IDS_CA_DISCOUNT},  {9000, IDS_CA_WRITEOFFS},
        {10260, IDS_CA_LATEFEES},     {11520, IDS_CA_SALESTAX},
    };
    for (const auto& c : row1)
        DrawAt(pl, c.x, y, Text(c.id), TA_RIGHT);
    y += h;
    const struct { int x; UINT id; } row2[] = {
        {2700, IDS_CA_BALANCEDUE},   {3960 - a, IDS_CA_INVOICED}, {5220, IDS_CA_ADJUSTMENTS},
        {6480, IDS_CA_RECEIVED},     {7740, IDS_CA_RECOGNIZED},   {9000, IDS_CA_RECOGNIZED},
        {10260, IDS_CA_ASSESSED},    {11520, IDS_CA_RECEIVED},
    };
    for (const auto& c : row2)
        DrawAt(pl, c.x, y, Text(c.id), TA_RIGHT);
    y += h;
    HDC hdc = pl->pages.hdcMeta;
    MoveTo(hdc, REPORT_LEFT - pl->ox, y);
    LineTo(hdc, REPORT_RIGHT - pl->ox, y);
    return y + h;
}

/* Where an item of nLines lines goes, with the heading on a new page. */
int ReportY(LAYOUT* pl, int y, int nLines)
{
    int nBefore = pl->pages.nPages;
    int yNew = GetY(y, nLines * pl->h, pl->nBottom, pl->nTop, &pl->pages);
    if (pl->pages.nPages == nBefore || pl->pages.bFailed)
        return yNew;
    return Heading(pl, yNew);
}

/* The PTD and YTD lines of a set of figures, from y; returns the y of the
** YTD line. */
int FigureLines(LAYOUT* pl, int y, const double* ad)
{
    static const int ax[CA_SEVEN] = {3960, 5220, 6480, 7740, 9000, 10260, 11520};
    /* The columns show net, adjustments, payments, discounts, write-offs,
    ** late fees and sales tax. */
    static const int aiColumn[CA_SEVEN] = {CA_NET, CA_ADJUSTMENTS, CA_PAYMENTS, CA_DISCOUNTS,
                                           CA_WRITEOFFS, CA_LATEFEES, CA_SALESTAX};
    DrawAt(pl, 1080, y, Text(IDS_CA_PTD));
    for (int i = 0; i < CA_SEVEN; i++)
        Money(pl, ax[i], y, ad[CA_PTD + aiColumn[i]]);
    y += pl->h;
    DrawAt(pl, 1080, y, Text(IDS_CA_YTD));
    Money(pl, 2700, y, ad[CA_BALANCE]);
    for (int i = 0; i < CA_SEVEN; i++)
        Money(pl, ax[i], y, ad[CA_YTD + aiColumn[i]]);
    return y;
}

void ReportEnd(LAYOUT* pl, int y, const CLIENTANALYSISRESULT* pr)
{
    int h = pl->h;
    y += 4 * h;
    y = ReportY(pl, y, pr->nLeftOut ? 9 : 7);
    DrawAt(pl, REPORT_LEFT, y, Text(STR_REPORT_TOTAL));
    y = FigureLines(pl, y + h, pr->adTotals);
    y += 3 * h;
    DrawAt(pl, REPORT_LEFT, y, Text(IDS_CA_PTDLEGEND) + pl->from + Text(IDS_CA_LEGENDTO) + pl->to + ")");
    y += h;
    DrawAt(pl, REPORT_LEFT, y, Text(IDS_CA_YTDLEGEND) + pl->to + ")");
    if (pr->nLeftOut) {
        y += 2 * h;
        char sz[160];
        std::snprintf(sz, sizeof sz, Text(IDS_RECORDSLEFTOUT).c_str(), pr->nLeftOut);
        DrawAt(pl, REPORT_LEFT, y, sz);
    }
}

/* The client list's use: begun for the walk, ended after it unless a
** navigator of the clients holds it. */
BOOL ClientListInUse()
{
    SIMPLELISTHEAD* head = dbnLockHead(SLOT_CLI);
    if (!head)
        return FALSE;
    BOOL b = (head->bUsers & LIST_USE_NAVIGATOR) != 0;
    dbnUnlockHead(SLOT_CLI);
    return b;
}

std::string CompanyName()
{
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + sizeof(COMPANYPROFILE));
    if (!h)
        return std::string();
    auto* b = static_cast<BYTE*>(LocalLock(h));
    SHORT nCode = RQ_COMPANYPROFILE;
    std::memcpy(b, &nCode, sizeof nCode);
    LocalUnlock(h);
    std::string s;
    SHORT rc = dbv_Read(h);
    /* 10: read, and a key list reached its limit meanwhile (told once). */
    if (rc == DBV_OK || rc == DBV_LIMIT) {
        auto* co = reinterpret_cast<COMPANYPROFILE*>(static_cast<BYTE*>(LocalLock(h)) + REQPLAIN_RECORD);
        s.assign(co->szCompanyName, strnlen(co->szCompanyName, sizeof co->szCompanyName));
        LocalUnlock(h);
    }
    LocalFree(h);
    return s;
}

} // namespace

BOOL RunClientAnalysis(HDC hic, const CLIENTANALYSISRUN* pRun, CLIENTANALYSISRESULT* pResult)
{
    std::memset(pResult, 0, sizeof *pResult);
    LAYOUT l {};
    l.pRun = pRun;
    l.from = DisplayDate(pRun->achFrom);
    l.to = DisplayDate(pRun->achTo);
    char achDayBefore[DATE_LEN];
    std::memcpy(achDayBefore, pRun->achFrom, DATE_LEN);
    AddDaysToDate(achDayBefore, -1);
    HFONT hFont = 0;
    int y = 0;
    if (hic) {
        PAGEMEASURE m;
        MeasurePage(hic, &m);
        l.ox = m.ptOffset.x;
        SetTopBottom(m.lHeight, m.ptOffset.y, &l.nTop, &l.nBottom);
        hFont = GetReportFont(hic, REPORT_FONT_17CPI, "Courier 17cpi");
        HGDIOBJ hOld = SelectObject(hic, hFont);
        TEXTMETRIC tm {};
        GetTextMetrics(hic, &tm);
        SelectObject(hic, hOld);
        l.h = tm.tmHeight + tm.tmExternalLeading;
        l.a = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 1;
        if (!LayoutBegin(&l.pages, hFont)) {
            DeleteObject(hFont);
            return FALSE;
        }
        l.bPages = TRUE;
        l.company = CompanyName();
        y = Heading(&l, l.nTop);
    }

    const SHORT aSlots[] = {SLOT_CLI, SLOT_UNPAID};
    BOOL abOpened[2];
    for (int i = 0; i < 2; i++)
        abOpened[i] = dbv_Open(aSlots[i]) == DBV_OK;
    BOOL bListInUse = ClientListInUse();
    dbv_BeginSimpleList(0, 0, LT_CLIENTS);
    BOOL bGroup = FALSE;
    if (pRun->bUpdate) {
        bGroup = dbv_BeginBulk(0);
        if (!bGroup)
            pResult->bUpdateFailed = TRUE;
    }
    WORD wList = LT_CLIENTS | (pRun->bInclusion & REPORTFLAG_SELECTED ? 0 : LT_ALLENTRIES);
    HLOCAL hBlock = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + sizeof(CLIENT));
    SHORT bMore = hBlock && !pResult->bUpdateFailed ? dbv_EnumStartSelections(wList) : 0;
    while (bMore) {
        /* A walk that delivers nothing leaves the block empty. */
        std::memset(static_cast<BYTE*>(LocalLock(hBlock)) + REQPLAIN_RECORD, 0, NAMEKEY_LEN);
        LocalUnlock(hBlock);
        bMore = dbv_EnumSelections(ENUM_NAMES, hBlock, wList);
        char szName[NAMEKEY_LEN + 1] = {};
        std::memcpy(szName, static_cast<BYTE*>(LocalLock(hBlock)) + REQPLAIN_RECORD, NAMEKEY_LEN);
        LocalUnlock(hBlock);
        if (!szName[0])
            break;
        double ad[CA_FIGURES];
        if (!ComputePTD_YTD(szName, achDayBefore, pRun->achTo, ad, pRun->bUpdate, pRun->bYearEnd,
                            &pResult->nLeftOut) &&
            pRun->bUpdate) {
            pResult->bUpdateFailed = TRUE;
            break;
        }
        if ((pRun->bInclusion & REPORTFLAG_ACTIVE) && !IsClientActive(ad))
            continue;
        pResult->nClients++;
        for (int i = 0; i < CA_FIGURES; i++)
            pResult->adTotals[i] += ad[i];
        if (!l.bPages)
            continue;
        y = ReportY(&l, y, 3);
        DrawAt(&l, REPORT_LEFT, y, szName);
        y = FigureLines(&l, y + l.h, ad) + 2 * l.h;
    }
    if (hBlock)
        LocalFree(hBlock);
    if (bGroup)
        dbv_EndBulk(!pResult->bUpdateFailed);
    if (!bListInUse)
        dbv_EndSimpleList(LT_CLIENTS);
    for (int i = 0; i < 2; i++)
        if (abOpened[i])
            dbv_Close(aSlots[i]);

    if (!l.bPages)
        return !pResult->bUpdateFailed;
    if (pResult->bUpdateFailed) {
        LayoutAbort(&l.pages);
        DeleteObject(hFont);
        return FALSE;
    }
    ReportEnd(&l, y, pResult);
    BOOL bOk = LayoutFinish(&l.pages, &pResult->hPages, &pResult->nPages);
    DeleteObject(hFont);
    return bOk;
}
