/*
** The Apply Payment, Write off and Apply Credit dialog and the payment
** commands of the invoice drawers (payments.h). The rules and the records
** are the record side's; this file reads the fields, shows the entries and
** their total at the payment date, and hands the request over.
*/
#include "billing/payments.h"

#include "billing/billing_blocks.h"
#include "billing/open_invoice.h"
#include "forms/fields.h"
#include "forms/units.h"
#include "kit/column_layout.h"
#include "kit/commands.h"
#include "kit/dialogs.h"
#include "kit/globals.h"
#include "kit/list_draw.h"
#include "kit/private_messages.h"
#include "navigators/folders.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "reports/cash_receipts.h"
#include "reports/formats.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/selection.h"

#include <cstring>
#include <vector>

namespace {

constexpr DWORD HELP_APPLYPAYMENT = 701;
constexpr DWORD HELP_WRITEOFF = 702;
constexpr DWORD HELP_APPLYCREDIT = 704;

/* The dialog is modal and one at a time: its state. */
struct PAYDLG {
    UINT idCommand;
    LONG nFolder;
    HGLOBAL hEntries;      /* PAYENTRY of the listed entries */
    int nEntries;
    BOOL bApplied;
    BOOL bFolderRemoved;   /* the client's last unpaid entry left */
};
// Reset when a dialog opens, not when one closes, so RunPaymentDialog can still read
// bFolderRemoved after the dialog has gone.
PAYDLG dlg {};

// Gives null when there are no entries. UnlockEntries makes the same test, so the two can be
// paired without checking the handle.
PAYENTRY* LockEntries() { return dlg.hEntries ? static_cast<PAYENTRY*>(GlobalLock(dlg.hEntries)) : nullptr; }
void UnlockEntries()
{
    if (dlg.hEntries)
        GlobalUnlock(dlg.hEntries);
}

// Sums at the shared payment date szPayday. When the sum does not fit, SumInvoices warns and the
// field shows the total as 0.
void ShowTotal(HWND hDlg)
{
    PAYENTRY* a = LockEntries();
    LONG lSum = SumInvoices(hDlg, a, dlg.nEntries, szPayday);
    UnlockEntries();
    char sz[32];
    FormatAmount(lSum, FMT_NO_COMMAS | FMT_ZERO_DIGITS, sz, sizeof sz);
    TrimSpaces(sz);
    SetDlgItemText(hDlg, IDC_PAY_TOTAL, sz);
}

/* The list shows the marked entries of the folder in its order; the item
** data is the entry's place in the data store's list. */
void FillList(HWND hDlg)
{
    HWND hwndList = GetDlgItem(hDlg, IDC_PAY_LIST);
    HGLOBAL hList = dbv_BeginList(0, LT_UNPAIDINVOICES, dlg.nFolder, SORT_NONE);
    auto* l = hList ? static_cast<LEVEL2LIST*>(GlobalLock(hList)) : nullptr;
    if (!l)
        return;
    // The entries are chained by index, and a negative index ends the chain. RunPaymentDialog has
    // the marks set with PM_SELECTIONS before it opens the dialog.
    for (LONG i = l->nHead; i >= 0; i = Level2Entry(l, i)->nNext)
        if (Level2Entry(l, i)->bSelected)
            SendMessage(hwndList, LB_ADDSTRING, 0, static_cast<LPARAM>(i));
    GlobalUnlock(hList);
}

/* The date field when it holds a valid date: it becomes the payment date
** (the total follows). FALSE, with the warning, when it does not. */
BOOL TakeDate(HWND hDlg, BOOL bReport)
{
    char szDisplay[UNITS_DATE_TEXT];
    if (!EditGetDate(szDisplay, GetDlgItem(hDlg, IDC_PAY_DATE))) {
        // The warning is asked for only when none has been reported yet, so leaving the field and
        // then pressing OK does not warn twice in a row.
        bErrorReported = DlgCheckRequiredDate(hDlg, IDC_PAY_DATE, bReport && !bErrorReported) != 0;
        return FALSE;
    }
    char achStored[UNITS_DATE_CHARS];
    ConvertDate(achStored, szDisplay, 10);
    // szPayday is shared and outlives the dialog, so the next one opens with the date taken here.
    // The total and the list depend on it through the discount, hence both are refreshed, but only
    // when the date has changed.
    if (std::memcmp(achStored, szPayday, UNITS_DATE_CHARS) != 0) {
        std::memcpy(szPayday, achStored, UNITS_DATE_CHARS);
        ShowTotal(hDlg);
        InvalidateRect(GetDlgItem(hDlg, IDC_PAY_LIST), nullptr, TRUE);
    }
    return TRUE;
}

// The text read is thrown away; the call is made for its effect on the field. cch must not exceed
// the 64 bytes of the buffer.
void Trim(HWND hDlg, int nID, int cch)
{
    char sz[64];
    EditGetStrings(sz, cch, GetDlgItem(hDlg, nID));
}

BOOL Start(HWND hDlg, LPARAM lParam)
{
    dlg = PAYDLG {};
    dlg.idCommand = LOWORD(lParam);
    dlg.nFolder = HIWORD(lParam);
    bErrorReported = FALSE;
    SetDlgDate(hDlg, IDC_PAY_DATE, szPayday);
    if (dlg.idCommand == PAYCMD_PAYMENT) {
        InitPaymentCombo(hDlg, IDC_PAY_TYPE);
        SendDlgItemMessage(hDlg, IDC_PAY_TYPE, CB_LIMITTEXT, 8, 0);
        SendDlgItemMessage(hDlg, IDC_PAY_TYPE, CB_SETCURSEL, 0, 0);
    }
    FillList(hDlg);
    dlg.hEntries = ReadPaymentEntries(dlg.nFolder, dlg.idCommand == PAYCMD_WRITEOFF, &dlg.nEntries);
    PAYENTRY* a = LockEntries();
    // The selection is judged before anything can be typed. A refusal gives its reason and ends
    // the dialog from within WM_INITDIALOG, so it never appears; the entries are still freed on
    // WM_DESTROY.
    UINT idRule = PaymentSelectionRule(dlg.idCommand, a, dlg.nEntries);
    UnlockEntries();
    if (idRule) {
        BillingWarn(hDlg, idRule);
        EndDialog(hDlg, 0);
        return FALSE;
    }
    ShowTotal(hDlg);
    // Applying a credit asks for no amount, so the date comes first there. FALSE is returned
    // because the focus has been set here; TRUE would let the dialog manager move it to its
    // default control.
    HWND hwndFirst = GetDlgItem(hDlg, dlg.idCommand == PAYCMD_CREDIT ? IDC_PAY_DATE : IDC_PAY_AMOUNT);
    SetFocus(hwndFirst);
    return FALSE;
}

/* OK: "Apply" or "Write off". */
void Apply(HWND hDlg)
{
    // Takes the date again, so that szPayday holds what the field shows even if the field has not
    // lost the focus.
    if (!TakeDate(hDlg, TRUE))
        return;
    if (dlg.idCommand == PAYCMD_CREDIT) {
        // A credit has no separate check pass. The dialog ends whether or not it was applied, and
        // its result tells the caller which.
        dlg.bApplied = CreditStoreRecords(hDlg, dlg.nFolder, szPayday, TRUE, &dlg.bFolderRemoved);
        EndDialog(hDlg, dlg.bApplied ? 1 : 0);
        return;
    }
    bErrorReported = DlgCheckAmount(hDlg, IDC_PAY_AMOUNT, AMOUNT_LIMIT_9999999, IDS_MAX_9999999, !bErrorReported) != 0;
    if (bErrorReported)
        return;
    // The same request is run twice, first to check and then to apply. A failed check keeps the
    // dialog open so that the fields can be corrected; after the second pass it closes either way.
    if (!PaymentStore(hDlg, szPayday, PAYPASS_CHECK))
        return;
    dlg.bApplied = PaymentStore(hDlg, szPayday, PAYPASS_APPLY);
    EndDialog(hDlg, dlg.bApplied ? 1 : 0);
}

void Command(HWND hDlg, int nID, WORD wNotify)
{
    switch (nID) {
    case IDC_PAY_DATE:
        if (wNotify == EN_KILLFOCUS)
            TakeDate(hDlg, TRUE);
        break;
    case IDC_PAY_AMOUNT:
        if (wNotify == EN_KILLFOCUS)
            EditGetRate(GetDlgItem(hDlg, IDC_PAY_AMOUNT));
        break;
    case IDC_PAY_NUMBER:
    case IDC_PAY_EXPIRY:
    case IDC_PAY_NAME:
        if (wNotify == EN_KILLFOCUS)
            Trim(hDlg, nID, nID == IDC_PAY_NUMBER ? 21 : nID == IDC_PAY_EXPIRY ? 6 : 41);
        break;
    case IDC_PAY_LIST:
        if (wNotify == LBN_DBLCLK) {
            HWND hwndList = GetDlgItem(hDlg, IDC_PAY_LIST);
            // From the row to the record: the item data gives the entry's place in the list, and
            // the place gives the address. An address of 0 stands for no row, no list or a place
            // outside it, and nothing opens. The list is unlocked before the Invoice dialog runs.
            LRESULT nItem = SendMessage(hwndList, LB_GETCARETINDEX, 0, 0);
            LRESULT nPos = nItem >= 0 ? SendMessage(hwndList, LB_GETITEMDATA, static_cast<WPARAM>(nItem), 0) : LB_ERR;
            HGLOBAL hList = dbv_BeginList(0, LT_UNPAIDINVOICES, dlg.nFolder, SORT_NONE);
            auto* l = hList ? static_cast<LEVEL2LIST*>(GlobalLock(hList)) : nullptr;
            LONG lAddress = l && nPos >= 0 && static_cast<DWORD>(nPos) < l->nCount
                                ? Level2Entry(l, static_cast<LONG>(nPos))->lAddress : 0;
            if (l)
                GlobalUnlock(hList);
            if (lAddress)
                OpenInvoiceAt(hDlg, lAddress, DRAWER_UNPAID);
        }
        break;
    case IDOK:
        Apply(hDlg);
        break;
    case IDCANCEL:
        EndDialog(hDlg, 0);
        break;
    default:
        break;
    }
}

void Draw(const DRAWITEMSTRUCT* pdis)
{
    /* The amount column shows the balance at the payment date. */
    COLLAYOUT layout = UNPAIDcolLayout;
    // Changed in a copy, so the shared UNPAIDcolLayout stays as it is.
    layout.nProCol = 1;
    layout.nSortCmd = static_cast<SHORT>(IDM_SORTNONE);
    // The list is begun unsorted as in FillList, so that the places kept as item data lead to the
    // same entries.
    DrawComplexListItem(pdis, dbv_BeginList(0, LT_UNPAIDINVOICES, dlg.nFolder, SORT_NONE), LT_UNPAIDINVOICES, &layout);
}

} // namespace

BOOL APPLYPAYMENTDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return Start(hDlg, lParam);
    case WM_COMMAND:
        // The 16-bit packing of WM_COMMAND: wParam as a whole is the control ID, and the high word
        // of lParam is the notification code.
        Command(hDlg, static_cast<int>(wParam), HIWORD(lParam));
        return TRUE;
    case WM_MEASUREITEM:
        // A row is at least 18 high: a font height of 15 gives 18, and 20 gives 22.
        if (auto* pmis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))
            pmis->itemHeight = static_cast<UINT>(nSystemFontHeight > 15 ? nSystemFontHeight + 2 : 18);
        return TRUE;
    case WM_DRAWITEM:
        Draw(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case PM_FOCUSFIELD:
        DlgFocusField(hDlg, static_cast<int>(wParam));
        return TRUE;
    case PM_HELPCONTEXT:
        dwHelpContext = dlg.idCommand == PAYCMD_WRITEOFF ? HELP_WRITEOFF
                      : dlg.idCommand == PAYCMD_CREDIT   ? HELP_APPLYCREDIT
                                                         : HELP_APPLYPAYMENT;
        return TRUE;
    case WM_DESTROY:
        if (dlg.hEntries)
            GlobalFree(dlg.hEntries);
        dlg.hEntries = 0;
        dlg.nEntries = 0;
        return FALSE;
    default:
        return FALSE;
    }
}

LONG SumInvoices(HWND hDlg, const PAYENTRY* aEntry, int nEntries, const char* pPayday)
{
    LONG lSum = 0;
    if (!SumBalances(aEntry, nEntries, pPayday, &lSum))
        BillingWarn(hDlg, IDS_NUMERIC_OVERFLOW);
    return lSum;
}

int PaymentStore(HWND hDlg, const char* pPayday, int nPass)
{
    // Built anew from the fields in each pass. For a write-off the method, number, expiry and name
    // stay empty, since the request starts zeroed.
    PAYMENTREQUEST r {};
    r.idCommand = dlg.idCommand;
    r.nFolder = dlg.nFolder;
    /* R: the amount as the field reads, in whole cents. */
    r.lAmount = static_cast<LONG>(EditGetRate(GetDlgItem(hDlg, IDC_PAY_AMOUNT)) * 100.0);
    std::memcpy(r.achPayday, pPayday, UNITS_DATE_CHARS);
    if (dlg.idCommand == PAYCMD_PAYMENT) {
        GetDlgItemText(hDlg, IDC_PAY_TYPE, r.szMethod, sizeof r.szMethod);
        TrimSpaces(r.szMethod);
        EditGetStrings(r.szNumber, sizeof r.szNumber, GetDlgItem(hDlg, IDC_PAY_NUMBER));
        EditGetStrings(r.szExpiry, sizeof r.szExpiry, GetDlgItem(hDlg, IDC_PAY_EXPIRY));
        EditGetStrings(r.szName, sizeof r.szName, GetDlgItem(hDlg, IDC_PAY_NAME));
    }
    return PaymentStoreRecords(hDlg, &r, nPass, &dlg.bFolderRemoved);
}

int CreditStore(HWND hDlg, const char* pPayday, BOOL bRefresh)
{
    return CreditStoreRecords(hDlg, dlg.nFolder, pPayday, bRefresh, nullptr);
}

int RunPaymentDialogForFolder(HWND hwndOwner, UINT idCommand, LONG nFolder)
{
    UINT idTemplate = idCommand == PAYCMD_WRITEOFF ? IDS_WRITEOFFDIALOG
                    : idCommand == PAYCMD_CREDIT   ? IDS_APPLYCREDITDIALOG
                                                   : IDS_APPLYPAYMENTDIALOG;
    // Only the low 16 bits of the folder index travel in lParam, so a negative index must be ruled
    // out beforehand, as RunPaymentDialog does.
    return LoadGenericParamDialog(hwndOwner, idTemplate, APPLYPAYMENTDLG,
                                  MAKELPARAM(static_cast<WORD>(idCommand), static_cast<WORD>(nFolder)));
}

LONG DrawerFrontFolder(HWND hwndDrawer, HWND* phwndList)
{
    HWND hwndFolder = hwndDrawer ? GetDlgItem(hwndDrawer, FOLDERWND_CHILDID) : 0;
    if (!hwndFolder)
        return -1;
    LRESULT r = SendMessage(hwndFolder, FOLDERWND_GETLIST, 0, 0);
    if (phwndList)
        *phwndList = static_cast<HWND>(LOWORD(r));
    // The reply holds the list box in its low word and the front folder's index in its high word.
    // Going through SHORT keeps the sign: 0xFFFF becomes -1, which callers take as no folder, and
    // not 65535.
    return static_cast<SHORT>(HIWORD(r));
}

void RunPaymentDialog(HWND hwndDrawer, UINT idCommand)
{
    LONG nFolder = DrawerFrontFolder(hwndDrawer, nullptr);
    if (nFolder < 0)
        return;
    HWND hwndFolder = GetDlgItem(hwndDrawer, FOLDERWND_CHILDID);
    // Must precede the dialog, which lists the marked entries.
    SendMessage(hwndFolder, PM_SELECTIONS, 1, 0);
    /* After a change the lists are rebuilt and their marks go with them;
    ** otherwise the recorded selection is forgotten again. */
    if (RunPaymentDialogForFolder(hwndDrawer, idCommand, nFolder) != 1) {
        SendMessage(hwndFolder, PM_SELECTIONS, 0, 0);
        return;
    }
    /* The client's folder went: the folder before it comes to the front. */
    if (dlg.bFolderRemoved && nFolder > 0) {
        HGLOBAL hFolders = dbv_BeginList(0, LT_UNPAIDFOLDERS, 0, SORT_NONE);
        auto* l = hFolders ? static_cast<LEVEL1LIST*>(GlobalLock(hFolders)) : nullptr;
        // If folder 3 went, entry 2 supplies the name. The index is checked against the list as it
        // stands after the change.
        if (l && static_cast<DWORD>(nFolder - 1) < l->nCount) {
            char szName[NAMEKEY_LEN + 1] = {};
            std::memcpy(szName, Level1Entries(l)[nFolder - 1].szName, NAMEKEY_LEN);
            GlobalUnlock(hFolders);
            SendMessage(hwndFolder, PM_FIND, 0, reinterpret_cast<LPARAM>(szName));
        } else if (l) {
            GlobalUnlock(hFolders);
        }
    }
}

void ReverseMarkedPayments(HWND hwndOwner)
{
    /* The payments about to go are printed or previewed first; Cancel
    ** there ends the command. */
    if (!RunReversePaymentsReport(hwndOwner))
        return;
    char szText[160], szCaption[32];
    LoadString(0, IDS_PAY_REVERSEQUESTION, szText, sizeof szText);
    LoadString(0, IDS_WARNINGCAPTION, szCaption, sizeof szCaption);
    // No is the default button, so pressing Enter at once reverses nothing.
    if (MessageBox(hwndOwner, szText, szCaption, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES)
        return;
    HCURSOR hcurOld = SetCursor(LoadCursor(0, IDC_WAIT));
    std::vector<LONG> addresses;
    if (HLOCAL h = LocalAlloc(LHND, sizeof(REQINVOICE))) {
        // The walk is finished before anything is reversed, so the reversal cannot disturb it. The
        // addresses then go to ReversePaidInvoices in one call.
        for (SHORT more = dbv_EnumStartSelections(LT_PAIDINVOICES); more;) {
            more = dbv_EnumSelections(ENUM_NAMES, h, LT_PAIDINVOICES);
            LONG lAddress = static_cast<REQINVOICE*>(LocalLock(h))->h.lAddress;
            addresses.push_back(lAddress);
            LocalUnlock(h);
        }
        LocalFree(h);
    }
    SHORT st = addresses.empty() ? DBV_OK : ReversePaidInvoices(addresses.data(), static_cast<int>(addresses.size()));
    /* The data store has said why for a full disk or a failure of its own. */
    if (st != DBV_OK && st != DBV_NOROOM && st != DBV_FAILED)
        BillingWarn(hwndOwner, IDS_PAY_NOTAPPLIED);
    // SetCursor returns null when there was no cursor before; the arrow is used then.
    SetCursor(hcurOld ? hcurOld : LoadCursor(0, IDC_ARROW));
}

void ReversePaymentsCommand(HWND hwndDrawer)
{
    if (DrawerFrontFolder(hwndDrawer, nullptr) < 0)
        return;
    // Records the selection as the marks that ReverseMarkedPayments walks.
    SendMessage(GetDlgItem(hwndDrawer, FOLDERWND_CHILDID), PM_SELECTIONS, 1, 0);
    ReverseMarkedPayments(hwndDrawer);
}
