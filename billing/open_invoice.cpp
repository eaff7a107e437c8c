/*
** The Invoice dialog and the drawers' Open command (open_invoice.h).
*/
#include "billing/open_invoice.h"

#include "billing/payment_rules.h"
#include "billing/payments.h"
#include "forms/fields.h"
#include "forms/units.h"
#include "kit/dialogs.h"
#include "kit/globals.h"
#include "navigators/folders.h"
#include "kit/private_messages.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "reports/formats.h"
#include "reports/invoice_layout.h"
#include "reports/print.h"
#include "reports/report_dialog.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/keylist.h"
#include "store/selection.h"

#include <cstring>
#include <vector>

namespace {

constexpr DWORD HELP_UNPAIDINVOICE = 721;
constexpr DWORD HELP_PAIDINVOICE = 801;

/* Flags 12 and 13 of FormatAmount. */
constexpr WORD FMT_PLAIN = FMT_NO_COMMAS | FMT_ZERO_DIGITS;
constexpr WORD FMT_PLAIN_DOLLAR = FMT_PLAIN | FMT_DOLLAR;

/* The invoice the dialog shows (the dialog is modal and never opens a
** second one) and its help context. */
const OPENINVOICE* pShownInvoice = nullptr;
DWORD dwInvoiceHelp = HELP_UNPAIDINVOICE;

// The amount comes in 64 bits so that callers can pass the sum of two LONG fields, and a double
// holds such sums exactly. The text is trimmed so that no padding from the formatter reaches the
// field.
void SetAmount(HWND hDlg, int nID, long long cents, WORD wFlags)
{
    char sz[32];
    FormatDoubleAmount(static_cast<double>(cents), wFlags, sz, sizeof sz);
    TrimSpaces(sz);
    SetDlgItemText(hDlg, nID, sz);
}

void ShowInvoice(HWND hDlg, const OPENINVOICE* p)
{
    const INVOICE* r = &p->pInvoice->rec;
    // The record's name and number are copied into zeroed buffers one byte longer, so the text is
    // terminated even when the field is filled to its last character.
    char sz[NAMEKEY_LEN + 1] = {};
    std::memcpy(sz, p->pInvoice->h.szOwner, NAMEKEY_LEN);
    SetDlgItemText(hDlg, IDC_OPENINV_CLIENT, sz);
    char szNumber[9] = {};
    std::memcpy(szNumber, r->szNumber, 8);
    SetDlgItemText(hDlg, IDC_OPENINV_NUMBER, szNumber);
    SetDlgDate(hDlg, IDC_OPENINV_DATE, r->achInvoiceDate);
    SetAmount(hDlg, IDC_OPENINV_AMOUNT, r->lAmount, FMT_PLAIN_DOLLAR);
    SetAmount(hDlg, IDC_OPENINV_TAX, r->lTax, FMT_PLAIN);
    // Widened before the addition: 2,000,000,000 + 200,000,000 cents would not fit in a 32-bit
    // LONG. The paid sum below is formed the same way.
    SetAmount(hDlg, IDC_OPENINV_TOTAL, static_cast<long long>(r->lAmount) + r->lTax, FMT_PLAIN_DOLLAR);
    SetDlgDate(hDlg, IDC_OPENINV_DUE, r->achDueDate);
    SetAmount(hDlg, IDC_OPENINV_DISCOUNT, r->lDiscountAmount, FMT_PLAIN);
    SetDlgDate(hDlg, IDC_OPENINV_DISCOUNTDATE, r->achDiscountDate);
    SetAmount(hDlg, IDC_OPENINV_PAYMENTS, r->lPayments, FMT_PLAIN_DOLLAR);
    SetAmount(hDlg, IDC_OPENINV_WRITEOFFS, r->lWriteOffs, FMT_PLAIN);
    SetAmount(hDlg, IDC_OPENINV_PAID, static_cast<long long>(r->lPayments) + r->lWriteOffs, FMT_PLAIN_DOLLAR);
    SetDlgDate(hDlg, IDC_OPENINV_PAIDDATE, r->achPaidDate);
    if (p->nDrawer != DRAWER_PAID)
        ShowWindow(GetDlgItem(hDlg, IDC_OPENINV_PAIDLABEL), SW_HIDE);
    /* A credit is no invoice to print. */
    EnableWindow(GetDlgItem(hDlg, IDC_OPENINV_PRINT), CanPrint() && !IsCreditNumber(r->szNumber));
}

/* Print: the options, then the invoice read again with its introduction. */
void PrintShownInvoice(HWND hDlg, const OPENINVOICE* p)
{
    int nChoice = PrintInvoiceOptions(hDlg);
    if (nChoice != IDOK && nChoice != IDC_REPORT_PREVIEW)
        return;
    REQINVOICE req = *p->pInvoice;
    HLOCAL h = LocalAlloc(LHND, sizeof(REQINVOICE));
    if (!h)
        return;
    auto* pReq = static_cast<REQINVOICE*>(LocalLock(h));
    pReq->h.nCode = p->nDrawer == DRAWER_PAID ? RQ_PAIDINVOICE : RQ_UNPAIDINVOICE;
    pReq->h.lAddress = p->pInvoice->h.lAddress;
    // 0 asks for the introduction as well, where OpenInvoiceAt passes -1 to leave it out. That is
    // why the invoice on show is not simply printed as it is.
    pReq->h.hComment = 0;
    LocalUnlock(h);
    if (dbv_Read(h) == DBV_OK) {
        pReq = static_cast<REQINVOICE*>(LocalLock(h));
        // The record is copied out so that the block can be unlocked before the report runs. The
        // copy carries the introduction's handle, which freeing the block does not release.
        req = *pReq;
        LocalUnlock(h);
        char szClient[NAMEKEY_LEN + 1] = {};
        std::memcpy(szClient, req.h.szOwner, NAMEKEY_LEN);
        ReportInvoice(hDlg, &req, nChoice == IDOK ? REPORT_PRINT : REPORT_PREVIEW, szClient, FALSE);
        // A handle above 0 is the introduction that came with the read. It is owned here and may
        // go only after ReportInvoice is done with it.
        if (req.h.hComment > 0)
            LocalFree(static_cast<HLOCAL>(req.h.hComment));
    }
    LocalFree(h);
}

} // namespace

BOOL OPENINVOICEDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        auto* p = reinterpret_cast<const OPENINVOICE*>(lParam);
        // The pointer leads to locals of OpenInvoiceAt, which stay alive because that function
        // waits for the modal dialog to end. It is kept for the Print button, since lParam carries
        // it in this message only.
        pShownInvoice = p;
        dwInvoiceHelp = p->nDrawer == DRAWER_PAID ? HELP_PAIDINVOICE : HELP_UNPAIDINVOICE;
        ShowInvoice(hDlg, p);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_OPENINV_PRINT:
            if (pShownInvoice)
                PrintShownInvoice(hDlg, pShownInvoice);
            return TRUE;
        case IDOK:
        case IDCANCEL:
            // Cleared before the dialog ends, because the OPENINVOICE goes out of scope when
            // OpenInvoiceAt returns.
            pShownInvoice = nullptr;
            EndDialog(hDlg, 1);
            return TRUE;
        default:
            return FALSE;
        }
    case PM_HELPCONTEXT:
        dwHelpContext = dwInvoiceHelp;
        return TRUE;
    default:
        return FALSE;
    }
}

// The result says whether the invoice could be read, not how the dialog was closed: 1 follows a
// successful read, 0 a failed allocation or read.
int OpenInvoiceAt(HWND hwndOwner, LONG lAddress, SHORT nDrawer)
{
    HLOCAL h = LocalAlloc(LHND, sizeof(REQINVOICE));
    if (!h)
        return 0;
    auto* p = static_cast<REQINVOICE*>(LocalLock(h));
    p->h.nCode = nDrawer == DRAWER_PAID ? RQ_PAIDINVOICE : RQ_UNPAIDINVOICE;
    p->h.lAddress = lAddress;
    p->h.hComment = -1;
    LocalUnlock(h);
    int rc = 0;
    if (dbv_Read(h) == DBV_OK) {
        REQINVOICE req = *static_cast<REQINVOICE*>(LocalLock(h));
        LocalUnlock(h);
        OPENINVOICE oi {&req, nDrawer};
        LoadGenericParamDialog(hwndOwner, IDS_OPENINVOICEDIALOG, OPENINVOICEDLG, reinterpret_cast<LPARAM>(&oi));
        rc = 1;
    }
    LocalFree(h);
    return rc;
}

void OpenMarkedInvoices(HWND hwndOwner, WORD wListType, SHORT nDrawer)
{
    /* The addresses first: a dialog's Print must not disturb the walk. */
    std::vector<LONG> addresses;
    HLOCAL h = LocalAlloc(LHND, sizeof(REQINVOICE));
    if (!h)
        return;
    // Each dbv_EnumSelections call fills the block with one marked entry and returns whether
    // another follows, so the entry is taken before the flag is tested again. With nothing marked
    // the start call gives 0 and the loop is not entered.
    for (SHORT more = dbv_EnumStartSelections(wListType); more;) {
        more = dbv_EnumSelections(ENUM_NAMES, h, wListType);
        auto* p = static_cast<REQINVOICE*>(LocalLock(h));
        LONG lAddress = p->h.lAddress;
        addresses.push_back(lAddress);
        LocalUnlock(h);
    }
    LocalFree(h);
    for (LONG lAddress : addresses)
        OpenInvoiceAt(hwndOwner, lAddress, nDrawer);
}

void OpenInvoice(HWND hwndDrawer, WORD wListType, SHORT nDrawer)
{
    if (DrawerFrontFolder(hwndDrawer, nullptr) < 0)
        return;
    // Sent with 1, this records the list box selection as the marks that OpenMarkedInvoices then
    // walks, so it must come first.
    SendMessage(GetDlgItem(hwndDrawer, FOLDERWND_CHILDID), PM_SELECTIONS, 1, 0);
    OpenMarkedInvoices(hwndDrawer, wListType, nDrawer);
}
