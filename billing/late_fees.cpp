/*
** Late fees (see late_fees.h): the figures of a client, the Late Fees
** report with the marking of list 512, the fee invoices, the Late Fee
** Report dialog and the drawer's command.
*/
#include "billing/late_fees.h"

#include "billing/billing_blocks.h"
#include "billing/close_pages.h"
#include "forms/fields.h"
#include "forms/units.h"
#include "kit/dialogs.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "kit/terminology.h"
#include "masters/settings_records.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "reports/formats.h"
#include "reports/print.h"
#include "reports/report_dialog.h"
#include "resources/ids/app.h"
#include "store/access.h"

#include <cstdio>
#include <cstring>
#include <string>

/* ---- The figures ------------------------------------------------------------ */

void GetLateFeeOptions(SHORT* pnGraceDays, double* pdPeriodicRate)
{
    *pnGraceDays = 0;
    *pdPeriodicRate = 0.0;
    SHORT rc;
    HLOCAL h = ReadSettingsRecord(RQ_INVOICESETTINGS, sizeof(INVOICESETTINGS), &rc);
    // Without a usable record the zeros set above stand. A rate of 0 makes LateFeeOnOverdue cut
    // 0.5001 down to 0, so no client is charged.
    if (!h)
        return;
    if (rc == DBV_OK) {
        auto* p = static_cast<INVOICESETTINGS*>(SettingsRecordOf(LocalLock(h)));
        SHORT nGrace = p->nGraceDays;
        // The stored figure divided by 12000 is the percentage that LateFeeOnOverdue applies:
        // 18000 gives 1.5, which makes 150 cents on 10000 overdue cents.
        LONG lPercent = p->lLateFeePercent;
        LocalUnlock(h);
        *pnGraceDays = nGrace;
        *pdPeriodicRate = lPercent * (1.0 / 12000.0);
    }
    FreeSettingsRecord(h);
}

// Adds one invoice to the running figures in *pf, which the caller must have zeroed. The balance
// goes into dTotal and into exactly one of the four other figures, so these four add up to the
// total. Credits are still separate here; LateFeeNetCredits sets them off once the last invoice is
// in.
void LateFeeAddEntry(const char* pNumber, const char* pDueDate, LONG lBalance, LPCSTR pszCredit, LPCSTR pszLateFee,
                     const char* pAssessment, SHORT nGraceDays, LATEFEEFIGURES* pf)
{
    pf->dTotal += lBalance;
    // The order of the tests matters. A negative balance is a credit whatever its number, and a
    // late fee is sorted out before its due date is looked at, so an unpaid fee never bears a
    // further fee. The grace limit itself is still exempt: with 10 days of grace a difference of
    // 10 is exempt and 11 is overdue.
    if (std::strncmp(pNumber, pszCredit, DATE_LEN) == 0 || lBalance < 0)
        pf->dCredits += lBalance;
    else if (std::strncmp(pNumber, pszLateFee, DATE_LEN) == 0)
        pf->dUnpaidLateFees += lBalance;
    else if (DateDifference(pAssessment, pDueDate) > nGraceDays)
        pf->dOverdue += lBalance;
    else
        pf->dExempt += lBalance;
}

// Sets the credits off against the overdue amount first and puts only what is left over into the
// exempt amount. Afterwards unpaid late fees, exempt and overdue add up to dTotal, as the report's
// columns show them. Call it once per client: a second call could take the same credits off again.
void LateFeeNetCredits(LATEFEEFIGURES* pf)
{
    if (pf->dOverdue + pf->dCredits >= 0) {
        pf->dOverdue += pf->dCredits;
        return;
    }
    // Credits exceed the overdue amount. With overdue 5000, credits -8000 and exempt 2000, the
    // credits left are -3000, overdue becomes 0 and exempt becomes -1000. The remainder must be
    // worked out before dOverdue is cleared.
    pf->dCredits += pf->dOverdue;
    pf->dOverdue = 0;
    pf->dExempt += pf->dCredits;
}

// Gives the fee in whole cents for an overdue amount in cents, with the rate as a percentage. A
// small overdue amount can yield no fee: 30 cents at 1.5 is 0.45, plus 0.5001 is 0.9501, cut to 0.
LONG LateFeeOnOverdue(double dOverdue, double dPeriodicRate)
{
    if (dOverdue <= 0)
        return 0;
    // The cast below drops the fraction, so adding a half rounds to the nearest cent. The extra
    // 0.0001 lifts products that binary arithmetic leaves just under a half: 3333 at 1.5 is
    // 49.995, which becomes 50.
    double dFee = dOverdue * dPeriodicRate * 0.01 + 0.5001;
    // Converting a double beyond the range of LONG is undefined in C++, so the fee is capped
    // before the cast.
    if (dFee >= 2147483647.0)
        return 0x7FFFFFFF;
    return static_cast<LONG>(dFee);
}

// The resource string is the format and must take two doubles in this order, the rate and then the
// amount in currency units (12345 cents is passed as 123.45). cchOut counts the terminator; longer
// text is cut off.
void LateFeeComment(double dPeriodicRate, double dOverdueCents, LPSTR pszOut, int cchOut)
{
    char szFormat[64];
    LoadString(hInst, IDS_LATEFEES_COMMENT, szFormat, sizeof szFormat);
    std::snprintf(pszOut, static_cast<size_t>(cchOut), szFormat, dPeriodicRate, dOverdueCents / 100.0);
}

/* The entry of list 512 at nFolder (copied out); FALSE past its end. */
static BOOL UnpaidFolder(LONG nFolder, LEVEL1ENTRY* pEntry)
{
    HGLOBAL h1 = dbv_BeginList(0, LT_UNPAIDFOLDERS, 0, SORT_NONE);
    if (!h1)
        return FALSE;
    auto* l1 = static_cast<LEVEL1LIST*>(GlobalLock(h1));
    BOOL bOk = nFolder >= 0 && static_cast<DWORD>(nFolder) < l1->nCount;
    // A copy, because a pointer into the list must not be used once the block is unlocked. The
    // copy does not follow later changes to the entry.
    if (bOk)
        *pEntry = Level1Entries(l1)[nFolder];
    GlobalUnlock(h1);
    return bOk;
}

/* Sets or clears the mark of the folder entry at nFolder. */
static void MarkUnpaidFolder(LONG nFolder, BOOL bCharge)
{
    HGLOBAL h1 = dbv_BeginList(0, LT_UNPAIDFOLDERS, 0, SORT_NONE);
    if (!h1)
        return;
    auto* l1 = static_cast<LEVEL1LIST*>(GlobalLock(h1));
    if (nFolder >= 0 && static_cast<DWORD>(nFolder) < l1->nCount) {
        LEVEL1ENTRY* e = &Level1Entries(l1)[nFolder];
        // The mark is cleared before it is set, so one left by an earlier report cannot survive,
        // and the other flag bits keep their values.
        e->bFlags = static_cast<BYTE>((e->bFlags & ~LATEFEE_MARK) | (bCharge ? LATEFEE_MARK : 0));
    }
    GlobalUnlock(h1);
}

// Walks the client's unpaid invoices, sums them with LateFeeAddEntry and then nets the credits.
// FALSE means that a list could not be had, and *pf is then untouched.
BOOL ComputeLateFeeAmount(LONG nFolder, LPCSTR pszCredit, LPCSTR pszLateFee, const char* pAssessment,
                          SHORT nGraceDays, LATEFEEFIGURES* pf)
{
    LEVEL1ENTRY folder;
    if (!UnpaidFolder(nFolder, &folder))
        return FALSE;
    /* A members list that no window had built is built for the figures
    ** and freed again, so that a large office does not keep them all. */
    BOOL bBuiltHere = folder.hMembers == 0;
    // hMembers had to be tested before this call, since the call builds the list. A list that was
    // already there belongs to someone else and is left alone below.
    HGLOBAL h2 = dbv_BeginList(0, LT_UNPAIDINVOICES, nFolder, SORT_NONE);
    if (!h2)
        return FALSE;
    auto* l2 = static_cast<LEVEL2LIST*>(GlobalLock(h2));
    for (DWORD i = 0; i < l2->nCount; i++) {
        LEVEL2ENTRY* e = Level2Entry(l2, static_cast<LONG>(i));
        const auto* d = static_cast<const UNPAIDDATA*>(Level2Data(e));
        LONG lBalance = d->lBalanceDue;
        LateFeeAddEntry(d->szNumber, d->achDueDate, lBalance, pszCredit, pszLateFee, pAssessment, nGraceDays, pf);
    }
    GlobalUnlock(h2);
    if (bBuiltHere)
        dbv_EndList(LT_UNPAIDINVOICES, nFolder);
    LateFeeNetCredits(pf);
    return TRUE;
}

/* 1 when the client is flagged as not subject to late fees. */
static BOOL ClientExempt(const char* pszClient)
{
    // The request block holds the code, then the client's key, then one byte for the answer, hence
    // REQFIELDKEY_VALUE + 1 bytes. When the block cannot be allocated or the read fails, the
    // client counts as subject to late fees.
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQFIELDKEY_VALUE + 1);
    if (!h)
        return FALSE;
    auto* b = static_cast<BYTE*>(LocalLock(h));
    SHORT nCode = RQ_CLIENTLATEFEE;
    std::memcpy(b, &nCode, sizeof nCode);
    CopyNameKey(reinterpret_cast<char*>(b + REQFIELDKEY_KEY), pszClient);
    LocalUnlock(h);
    BOOL bExempt = FALSE;
    if (dbv_Read(h) == DBV_OK)
        bExempt = static_cast<BYTE*>(LocalLock(h))[REQFIELDKEY_VALUE] != 0;
    LocalUnlock(h);
    LocalFree(h);
    return bExempt;
}

/* The number of folders of list 512 (0 when it cannot be had). */
static LONG UnpaidFolderCount()
{
    HGLOBAL h1 = dbv_BeginList(0, LT_UNPAIDFOLDERS, 0, SORT_NONE);
    // The -1 runs the callers' loops zero times, as an empty list would, but lets LayoutLateFees
    // tell a list that could not be had from an empty one.
    if (!h1)
        return -1;
    auto* l1 = static_cast<LEVEL1LIST*>(GlobalLock(h1));
    LONG n = static_cast<LONG>(l1->nCount);
    GlobalUnlock(h1);
    return n;
}

/* The slots the report and the assessment read, opened around them. */
struct LATEFEESLOTS {
    // Entry i tells whether the slot aLateFeeSlots[i] was opened here. CloseLateFeeSlots closes
    // just those, so a failed open is not matched by a close.
    BOOL bOpened[3];
};
static const SHORT aLateFeeSlots[3] = {SLOT_CLI, SLOT_UNPAID, SLOT_GEN};

static void OpenLateFeeSlots(LATEFEESLOTS* ps)
{
    for (int i = 0; i < 3; i++)
        ps->bOpened[i] = dbv_Open(aLateFeeSlots[i]) == DBV_OK;
}

static void CloseLateFeeSlots(const LATEFEESLOTS* ps)
{
    for (int i = 0; i < 3; i++)
        if (ps->bOpened[i])
            dbv_Close(aLateFeeSlots[i]);
}

/* ---- The report ------------------------------------------------------------- */

namespace {

/* What the heading of every page shows. */
struct LATEFEEHEADING {
    const char* pAssessment;
    SHORT nGraceDays;
    double dRate;
};

/* The five figure columns' right edges. */
const int aFeeColumns[5] = {5760, 7200, 8640, 10080, 11520};

std::string DoubleAmount(double dCents)
{
    char sz[48];
    FormatDoubleAmount(dCents, FMT_NO_COMMAS, sz, sizeof sz);
    return sz;
}

// Draws the page heading from the LATEFEEHEADING behind pContext and returns the y at which the
// rows may start. LayoutLateFees must keep that structure alive as long as pages can begin.
int LateFeeHeading(CLOSEREPORT* pr, int y)
{
    const auto* p = static_cast<const LATEFEEHEADING*>(pr->pContext);
    char sz[128];
    CloseReportText(pr, REPORT_CENTRE, y, CloseText(IDS_LATEFEES_NAME), TA_CENTER);
    y += pr->h;
    char szDate[40];
    FormatDate(p->pAssessment, szDate, sizeof szDate);
    CloseReportText(pr, REPORT_LEFT, y, CloseText(IDS_LATEFEES_ASSESSMENTDATE) + szDate, TA_LEFT);
    y += pr->h;
    std::snprintf(sz, sizeof sz, CloseText(IDS_LATEFEES_GRACE).c_str(), static_cast<int>(p->nGraceDays));
    CloseReportText(pr, REPORT_LEFT, y, sz, TA_LEFT);
    y += pr->h;
    std::snprintf(sz, sizeof sz, CloseText(IDS_LATEFEES_RATE).c_str(), p->dRate);
    CloseReportText(pr, REPORT_LEFT, y, sz, TA_LEFT);
    y += 2 * pr->h;
    for (int row = 0; row < 2; row++) {
        // The ten column captions have consecutive string ids, five for each row: the third column
        // of the second row is IDS_LATEFEES_HEAD_FIRST + 7.
        for (int i = 0; i < 5; i++)
            CloseReportText(pr, aFeeColumns[i], y, CloseText(IDS_LATEFEES_HEAD_FIRST + row * 5 + i), TA_RIGHT);
        y += pr->h;
    }
    TERMINOLOGY words;
    GetTerminologyWords(&words);
    // y already stands below both caption rows, so going back by one line puts the client's
    // caption level with the second row.
    CloseReportText(pr, 2160, y - pr->h, words.szClient, TA_CENTER);
    CloseReportRule(pr, REPORT_LEFT, REPORT_RIGHT, y + pr->h / 4);
    return y + pr->h;
}

/* One row of figures: total, unpaid late fees, exempt, overdue and fee. */
void LateFeeNumbers(CLOSEREPORT* pr, int y, const double ad[5])
{
    for (int i = 0; i < 5; i++)
        CloseReportText(pr, aFeeColumns[i], y, DoubleAmount(ad[i]), TA_RIGHT);
}

/* The short rules above (or below) the five figure columns. */
void LateFeeLines(CLOSEREPORT* pr, int y)
{
    // The columns are 1440 apart, so rules 1300 long leave a gap of 140: the first runs from 4460
    // to 5760, the second starts at 5900.
    for (int x : aFeeColumns)
        CloseReportRule(pr, x - 1300, x, y);
}

} // namespace

// Lays out one row per client and, as a lasting side effect, marks in list 512 the folders that
// will be charged. CreateLateFees relies on those marks, so this has to run first and with the
// same assessment date. FALSE means that the folder list could not be had; the totals are then
// laid out as zeros.
BOOL LayoutLateFees(CLOSEREPORT* pr, const char* pAssessment, BOOL bPrintAll)
{
    LATEFEEHEADING heading {pAssessment, 0, 0.0};
    GetLateFeeOptions(&heading.nGraceDays, &heading.dRate);
    pr->pfnHeading = LateFeeHeading;
    pr->pContext = &heading;
    char szCredit[16], szLateFee[16];
    LoadString(hInst, IDS_NUMBER_CREDIT, szCredit, sizeof szCredit);
    LoadString(hInst, IDS_NUMBER_LATEFEE, szLateFee, sizeof szLateFee);
    LATEFEESLOTS slots;
    OpenLateFeeSlots(&slots);
    LONG nFolders = UnpaidFolderCount();
    int y = CloseReportY(pr, -1, 0);
    double adTotals[5] = {};
    for (LONG i = 0; i < nFolders; i++) {
        LEVEL1ENTRY folder;
        if (!UnpaidFolder(i, &folder))
            break;
        // The buffer is one byte longer than the key and zeroed, so the name is terminated even
        // when the key fills all KEY_LEN bytes.
        char szName[KEY_LEN + 1] = {};
        std::memcpy(szName, folder.szName, KEY_LEN);
        LATEFEEFIGURES f {};
        LONG lFee = 0;
        // An exempt client is not computed at all: it gets no row, even with bPrintAll, adds
        // nothing to the totals and keeps the fee of 0 that clears its mark below.
        if (!ClientExempt(szName) &&
            ComputeLateFeeAmount(i, szCredit, szLateFee, pAssessment, heading.nGraceDays, &f)) {
            lFee = LateFeeOnOverdue(f.dOverdue, heading.dRate);
            if (f.dOverdue > 0 || bPrintAll) {
                const double ad[5] = {f.dTotal, f.dUnpaidLateFees, f.dExempt, f.dOverdue, static_cast<double>(lFee)};
                y = CloseReportY(pr, y, 1);
                CloseReportText(pr, REPORT_LEFT, y, szName, TA_LEFT);
                LateFeeNumbers(pr, y, ad);
                // Only printed rows enter the totals, so these always match the rows above them.
                // Without bPrintAll, clients with nothing overdue are missing from both.
                for (int k = 0; k < 5; k++)
                    adTotals[k] += ad[k];
                y += 2 * pr->h;
            }
        }
        // Done for printed and unprinted clients alike, so that marks from a report with another
        // date are replaced. The fee decides, not the overdue amount: a client whose fee rounds to
        // 0 may have a row but gets no mark.
        MarkUnpaidFolder(i, lFee > 0);
    }
    CloseLateFeeSlots(&slots);
    y = CloseReportY(pr, y, 3);
    LateFeeLines(pr, y);
    y += pr->h / 4;
    CloseReportText(pr, REPORT_LEFT + 2 * pr->a, y, CloseText(IDS_REPORT_TOTAL), TA_LEFT);
    LateFeeNumbers(pr, y, adTotals);
    LateFeeLines(pr, y + pr->h + pr->h / 8);
    LateFeeLines(pr, y + pr->h + pr->h / 8 + 40);
    // heading is a local of this function, so the report must not keep a pointer to it after the
    // return.
    pr->pContext = nullptr;
    return nFolders >= 0;
}

int ReportLateFees(HWND hwnd, int nOutput, const char* pAssessment, BOOL bPrintAll)
{
    HCURSOR hOld = SetCursor(LoadCursor(0, IDC_WAIT));
    CLOSEREPORT r;
    if (!CloseReportBegin(&r, nullptr, nullptr)) {
        SetCursor(hOld);
        ReportResourceError(hwnd);
        return 0;
    }
    LayoutLateFees(&r, pAssessment, bPrintAll);
    char szName[32];
    LoadString(hInst, IDS_LATEFEES_NAME, szName, sizeof szName);
    int n = CloseReportFinish(&r, hwnd, nOutput, szName, HELP_LATEFEES);
    SetCursor(hOld);
    return n;
}

/* ---- The fee invoices ------------------------------------------------------- */

int CreateLateFees(const char* pAssessment)
{
    SHORT nGrace;
    double dRate;
    GetLateFeeOptions(&nGrace, &dRate);
    HLOCAL hBlock = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(REQINVOICE));
    HLOCAL hComment = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, COMMENT_BUFFER);
    if (!hBlock || !hComment) {
        if (hBlock)
            LocalFree(hBlock);
        if (hComment)
            LocalFree(hComment);
        return 0;
    }
    char szCredit[16], szLateFee[16];
    LoadString(hInst, IDS_NUMBER_CREDIT, szCredit, sizeof szCredit);
    LoadString(hInst, IDS_NUMBER_LATEFEE, szLateFee, sizeof szLateFee);
    LATEFEESLOTS slots;
    OpenLateFeeSlots(&slots);
    int nWritten = 0;
    LONG nFolders = UnpaidFolderCount();
    for (LONG i = 0; i < nFolders; i++) {
        LEVEL1ENTRY folder;
        if (!UnpaidFolder(i, &folder))
            break;
        if (!(folder.bFlags & LATEFEE_MARK))
            continue;
        LATEFEEFIGURES f {};
        if (!ComputeLateFeeAmount(i, szCredit, szLateFee, pAssessment, nGrace, &f))
            continue;
        LONG lFee = LateFeeOnOverdue(f.dOverdue, dRate);
        if (lFee == 0)
            continue;
        auto* psz = static_cast<char*>(LocalLock(hComment));
        // One comment block and one request block serve all clients, so both are cleared each time
        // to keep the previous client's data out of the next invoice.
        std::memset(psz, 0, COMMENT_BUFFER);
        LateFeeComment(dRate, f.dOverdue, psz, COMMENT_MAX + 1);
        LocalUnlock(hComment);
        auto* p = static_cast<REQINVOICE*>(LocalLock(hBlock));
        std::memset(p, 0, sizeof *p);
        p->h.nCode = RQ_UNPAIDINVOICE;
        std::memcpy(p->h.szOwner, folder.szName, KEY_LEN);
        p->h.hComment = static_cast<SHORT>(hComment);
        // This number is what LateFeeAddEntry recognises at the next assessment, where the invoice
        // counts as an unpaid late fee and not as overdue.
        std::memcpy(p->rec.szNumber, szLateFee, sizeof p->rec.szNumber);
        std::memcpy(p->rec.achInvoiceDate, pAssessment, DATE_LEN);
        std::memcpy(p->rec.achDueDate, pAssessment, DATE_LEN);
        p->rec.lAmount = lFee;
        LocalUnlock(hBlock);
        SHORT rc = dbv_Write(hBlock);
        // DBV_LIMIT counts as written. Other refusals skip just this client, while DBV_NOROOM ends
        // the loop, since the transaction will be discarded anyway.
        if (rc == DBV_OK || rc == DBV_LIMIT)
            nWritten++;
        else if (rc == DBV_NOROOM) {
            nWritten = -1;
            break;
        }
    }
    CloseLateFeeSlots(&slots);
    LocalFree(hBlock);
    LocalFree(hComment);
    return nWritten;
}

/* ---- The dialog ------------------------------------------------------------- */

namespace {

struct LATEFEEDLGSTATE {
    // Borrowed from AssessLateFeesCommand, which frees it; the dialog reads it and writes the
    // chosen date into it.
    HLOCAL hClosing;         /* the closing settings block of the caller */
};
LATEFEEDLGSTATE lateFeeDlg;

std::string DisplayOf(const char* pStored)
{
    char sz[UNITS_DATE_TEXT] = {};
    ConvertDate(sz, pStored, CONVERT_STORED_TO_DISPLAY);
    // The length is bounded, so the text ends properly even if the converted date fills its field
    // without a terminator.
    return std::string(sz, strnlen(sz, UNITS_DATE_CHARS));
}

// Returns a copy, so no caller has to hold the lock. If the block cannot be locked, the settings
// come back as zeros.
CLOSINGSETTINGS ClosingOf(HLOCAL hBlock)
{
    CLOSINGSETTINGS c {};
    if (auto* pb = LocalLock(hBlock)) {
        c = *static_cast<CLOSINGSETTINGS*>(SettingsRecordOf(pb));
        LocalUnlock(hBlock);
    }
    return c;
}

BOOL LateFeeDlgInit(HWND hDlg, LPARAM lParam)
{
    hwndModalDLG = hDlg;
    bErrorReported = FALSE;
    // The handle travels in the low 16 bits of lParam; the cast to WORD drops whatever the
    // widening put above them.
    lateFeeDlg.hClosing = static_cast<HLOCAL>(static_cast<WORD>(lParam));
    CLOSINGSETTINGS c = ClosingOf(lateFeeDlg.hClosing);
    BOOL bAny = !IsEmptyDate(c.achLastClosed) || !IsEmptyDate(c.achLateFeesAssessed);
    // Refuses a second assessment within one period: fees assessed on April 30 after a closing on
    // March 31 block the dialog until a period is closed on April 30 or later. The byte comparison
    // relies on stored dates sorting in calendar order.
    if (bAny && std::memcmp(c.achLastClosed, c.achLateFeesAssessed, DATE_LEN) < 0) {
        std::string text = CloseText(IDS_LATEFEE_ASSESSED) + DisplayOf(c.achLateFeesAssessed) + ".";
        MessageBox(hDlg, text.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
        EndDialog(hDlg, 0);
        return TRUE;
    }
    char szToday[UNITS_DATE_TEXT];
    GetTodaysDate(szToday);
    SetDlgItemText(hDlg, IDC_LATEFEE_DATE, szToday);
    CheckPrintButton(hDlg);
    CenterDialogBox(hDlg);
    return TRUE;
}

/* Print or Preview: the date must be a date after the last period closed. */
void LateFeeDlgRun(HWND hDlg, int nOutput)
{
    bErrorReported = DlgCheckRequiredDate(hDlg, IDC_LATEFEE_DATE, TRUE);
    if (bErrorReported) {
        DlgFocusFieldLater(hDlg, IDC_LATEFEE_DATE);
        return;
    }
    char szDate[UNITS_DATE_TEXT] = {};
    GetDlgItemText(hDlg, IDC_LATEFEE_DATE, szDate, sizeof szDate);
    char achDate[DATE_LEN];
    ConvertDate(achDate, szDate, CONVERT_DISPLAY_TO_STORED);
    CLOSINGSETTINGS c = ClosingOf(lateFeeDlg.hClosing);
    // The day of the last closing itself is refused too; the first date accepted is the day after
    // it.
    if (!IsEmptyDate(c.achLastClosed) && std::memcmp(achDate, c.achLastClosed, DATE_LEN) <= 0) {
        std::string text = CloseText(IDS_LATEFEE_NOTAFTERCLOSING) + DisplayOf(c.achLastClosed) + ".";
        MessageBox(hDlg, text.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
        bErrorReported = TRUE;
        DlgFocusFieldLater(hDlg, IDC_LATEFEE_DATE);
        return;
    }
    // Changes only the caller's block in memory. Nothing reaches the data store until
    // AssessLateFeesCommand has its confirmation, and that command takes the assessment date from
    // here.
    if (auto* pb = LocalLock(lateFeeDlg.hClosing)) {
        std::memcpy(static_cast<CLOSINGSETTINGS*>(SettingsRecordOf(pb))->achLateFeesAssessed, achDate, DATE_LEN);
        LocalUnlock(lateFeeDlg.hClosing);
    }
    BOOL bPrintAll = !IsDlgButtonChecked(hDlg, IDC_LATEFEE_OVERDUEONLY);
    // Disabled while the report runs, so that a second Print or Preview cannot start inside the
    // first.
    EnableWindow(hDlg, FALSE);
    ReportLateFees(hDlg, nOutput, achDate, bPrintAll);
    EnableWindow(hDlg, TRUE);
    // Print and Preview both end with 1, the one result on which AssessLateFeesCommand goes on to
    // ask for confirmation.
    EndDialog(hDlg, 1);
}

} // namespace

BOOL LATEFEEREPORTDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return LateFeeDlgInit(hDlg, lParam);
    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            LateFeeDlgRun(hDlg, REPORT_PRINT);
            return TRUE;
        case IDC_REPORT_PREVIEW:
            LateFeeDlgRun(hDlg, REPORT_PREVIEW);
            return TRUE;
        case IDC_REPORT_PRINTERSETUP:
            PrinterSetup(hDlg);
            // The setup may have changed the printer, so the Print button is checked again.
            CheckPrintButton(hDlg);
            return TRUE;
        case IDCANCEL:
            EndDialog(hDlg, 0);
            return TRUE;
        }
        return FALSE;
    case PM_FOCUSFIELD:
        ReportSetFocus(hDlg, static_cast<int>(wParam));
        return TRUE;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_LATEFEES;
        return TRUE;
    case WM_DESTROY:
        // Forgets the borrowed handle without freeing it; the caller still needs the block after
        // the dialog has closed.
        lateFeeDlg = LATEFEEDLGSTATE {};
        if (hwndModalDLG == hDlg)
            hwndModalDLG = 0;
        return FALSE;
    }
    return FALSE;
}

/* ---- The drawer's command ------------------------------------------------------ */

void AssessLateFeesCommand(HWND hwndDrawer)
{
    SHORT rc;
    HLOCAL hClosing = ReadSettingsRecord(RQ_CLOSINGSETTINGS, sizeof(CLOSINGSETTINGS), &rc);
    if (!hClosing)
        return;
    if (rc != DBV_OK && rc != DBV_NOTFOUND) {
        FreeSettingsRecord(hClosing);
        return;
    }
    // A missing settings record is no error: the block is then stored with dbv_Write as a new
    // record, where an existing one takes dbv_Update.
    BOOL bNew = rc == DBV_NOTFOUND;
    LPARAM lParam = static_cast<LPARAM>(hClosing);
    if (LoadGenericParamDialog(hwndDrawer, IDS_LATEFEEREPORTDIALOG, LATEFEEREPORTDLG, lParam) != 1) {
        FreeSettingsRecord(hClosing);
        return;
    }
    char szText[160], szCaption[32];
    LoadString(hInst, IDS_LATEFEE_CONFIRM, szText, sizeof szText);
    LoadString(hInst, IDS_WARNINGCAPTION, szCaption, sizeof szCaption);
    // Declining frees the block together with the new date, so nothing is stored. The report may
    // have been printed by then.
    if (MessageBox(hwndDrawer, szText, szCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        FreeSettingsRecord(hClosing);
        return;
    }
    HCURSOR hOld = SetCursor(LoadCursor(0, IDC_WAIT));
    char achDate[DATE_LEN];
    std::memcpy(achDate, ClosingOf(hClosing).achLateFeesAssessed, DATE_LEN);
    /* The last-assessed date and every fee invoice are one transaction: a
    ** refused invoice is left out inside it, a full disk stores nothing. */
    if (dbv_BeginBulk(0)) {
        // The settings go first, and no invoice is attempted if they fail. Being in the same
        // transaction, the date does not stay behind when CreateLateFees returns -1.
        SHORT rcSettings = bNew ? dbv_Write(hClosing) : dbv_Update(hClosing);
        BOOL bOk = rcSettings == DBV_OK || rcSettings == DBV_LIMIT;
        if (bOk)
            bOk = CreateLateFees(achDate) >= 0;
        dbv_EndBulk(bOk ? 1 : 0);
    }
    FreeSettingsRecord(hClosing);
    SetCursor(hOld);
}
