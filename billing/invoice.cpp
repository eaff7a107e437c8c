/*
** The invoice in process (invoice.h): opening a client's invoice window, the
** defaults of a new invoice, the body's start and end, its five commands
** and the window's close request.
**
** The in-memory invoice is the request block inside the window state; the
** store is handed a copy in a block of its own and the result is copied
** back. Save, Cancel and Finalize each change several databases; each runs
** as one bulk group of the data store that is committed only when every
** step succeeded. A step that fails (a full disk among them, with the data
** store's message) rolls the whole group back, the lists are refilled from
** the databases, and the window stays open on the invoice as it was.
*/
#include "billing/invoice.h"

#include "billing/billing_blocks.h"
#include "billing/billing_profile.h"
#include "billing/invoice_records.h"
#include "billing/piping.h"
#include "billing/totals.h"
#include "billing/invoice_window.h"
#include "forms/units.h"
#include "kit/column_layout.h"
#include "kit/commands.h"
#include "kit/globals.h"
#include "kit/mdichild.h"
#include "kit/memory.h"
#include "kit/private_messages.h"
#include "kit/subclass.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/gdi.h"
#include "platform/dialog.h"
#include "platform/mdi.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "reports/invoice_layout.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/block_bytes.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

/* ---- Small helpers ------------------------------------------------------- */

std::string LoadText(UINT ids)
{
    char sz[256] = {};
    LoadString(hInst, ids, sz, sizeof sz);
    return sz;
}

/* A text field of width n from a zero-terminated text: cut, zero-filled. */
void PutField(char* pField, size_t n, const char* pszText)
{
    std::memset(pField, 0, n);
    std::memcpy(pField, pszText, strnlen(pszText, n - 1));
}

/* Looks the client's invoice in process up by key, without its
** introduction: DBV_OK (its address in *plAddress), DBV_NOTFOUND, or the
** store's failure. */
SHORT FindStoredInvoice(const char* pszClient, LONG* plAddress)
{
    REQINVOICE probe = {};
    probe.h.nCode = RQ_WIPINVOICE;
    PutField(probe.h.szOwner, NAMEKEY_LEN, pszClient);
    probe.h.hComment = -1;
    SHORT r = InvoiceStoreCopy(dbv_Read, &probe);
    if (r == DBV_OK && plAddress)
        *plAddress = probe.h.lAddress;
    return r;
}

/* Deletes the client's Work Forms folder record (request code 107). */
SHORT DeleteWorkFormsFolder(const char* pszClient)
{
    HLOCAL h = MerLocalAlloc(LHND, REQPLAIN_RECORD + sizeof(FOLDER));
    if (!h)
        return DBV_NOROOM;
    BYTE* b = static_cast<BYTE*>(LocalLock(h));
    PutBlockShort(b, RQ_WIPFOLDER);
    PutField(reinterpret_cast<char*>(b + REQPLAIN_RECORD), NAMEKEY_LEN, pszClient);
    LocalUnlock(h);
    SHORT r = dbv_Delete(h);
    LocalFree(h);
    return r;
}

/* The entries of the folder lists 256 and 1536, by index. */
LEVEL1ENTRY* LockFolderEntry(WORD wListType, LONG nFolder, HGLOBAL* ph)
{
    *ph = dbv_BeginList(0, wListType, 0, SORT_NONE);
    auto* l = *ph ? static_cast<LEVEL1LIST*>(GlobalLock(*ph)) : nullptr;
    if (!l)
        return nullptr;
    if (nFolder < 0 || static_cast<DWORD>(nFolder) >= l->nCount) {
        GlobalUnlock(*ph);
        return nullptr;
    }
    return Level1Entries(l) + nFolder;
}

/* Sets and clears bits of the client's flag byte in a folder list. */
void ChangeFolderFlags(WORD wListType, LONG nFolder, BYTE bSet, BYTE bClear)
{
    HGLOBAL h = 0;
    if (LEVEL1ENTRY* e = LockFolderEntry(wListType, nFolder, &h)) {
        e->bFlags = static_cast<BYTE>((e->bFlags | bSet) & ~bClear);
        GlobalUnlock(h);
    }
}

BYTE FolderFlags(LONG nFolder)
{
    HGLOBAL h = 0;
    BYTE bFlags = 0;
    if (LEVEL1ENTRY* e = LockFolderEntry(LT_WIPFOLDERS, nFolder, &h)) {
        bFlags = e->bFlags;
        GlobalUnlock(h);
    }
    return bFlags;
}

/* The body's invoice window and its title. */
std::string WindowTitle(HWND hwnd)
{
    char sz[96] = {};
    GetWindowText(hwnd, sz, sizeof sz);
    return sz;
}

/* Puts the focus back on "Save..." once the command has ended. */
void FocusSaveLater(HWND hDlg, int nButton)
{
    PostMessage(hDlg, PM_FOCUSFIELD, static_cast<WPARAM>(nButton), 0);
}

/* The window ends once a command marked it done. The window is destroyed
** before this returns. */
void CloseDone(HWND hDlg)
{
    if (INVOICEHEADER* ph = LockInvoiceHeader(hDlg))
        ph->bDone = TRUE;
    UnlockInvoiceHeader(hDlg);
    SendMessage(GetParent(hDlg), WM_CLOSE, 0, 0);
}

/* A bulk group around a command: notices are held back until its end. */
BOOL BeginCommandGroup()
{
    return dbv_BeginBulk(LN_NOTIFYOFF) ? TRUE : FALSE;
}

/* Ends the group: commits when bOk, else rolls it back. After a rollback
** (or a failed commit) the body's lists are filled again from the
** databases. TRUE when the group's changes are stored. */
BOOL EndCommandGroup(HWND hDlg, BOOL bOk)
{
    SHORT r = dbv_EndBulk(bOk ? 1 : 0);
    if (bOk && r == DBV_OK)
        return TRUE;
    InvoiceFillWips(hDlg);
    InvoiceFillItems(hDlg);
    InvoiceValidateButtons(hDlg);
    return FALSE;
}

/* The wait cursor while a command runs. */
struct WAITCURSOR {
    HCURSOR hcurOld;
    WAITCURSOR() : hcurOld(SetCursor(LoadCursor(0, IDC_WAIT))) {}
    ~WAITCURSOR() { SetCursor(hcurOld ? hcurOld : LoadCursor(0, IDC_ARROW)); }
};

/* ---- The Save and Finalize dialogs --------------------------------------- */

BOOL SAVEINVOICEDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        SetDlgItemText(hDlg, IDC_SAVEINV_CLIENT, reinterpret_cast<LPCSTR>(lParam));
        std::string how = LoadText(IDS_SAVEINVOICEOPEN) + "\"" + LoadText(IDS_SAVEINVOICEWHERE) + "\"";
        SetDlgItemText(hDlg, IDC_SAVEINV_HOWTO, how.c_str());
        return TRUE;
    }
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_INVOICEWINDOW;
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(hDlg, static_cast<int>(wParam));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

BOOL FINALIZEINVOICEDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        return TRUE;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_FINALIZEINVOICE;
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            EndDialog(hDlg, static_cast<int>(wParam));
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

int RunDialog(HWND hwndOwner, UINT idsTemplate, DLGPROC pfn, LPARAM lParam)
{
    std::string name = LoadText(idsTemplate);
    return DialogBoxParam(hInst, name.c_str(), hwndOwner, pfn, lParam);
}

/* ---- The five commands ---------------------------------------------------- */

/* Save. */
void CommandSave(HWND hDlg)
{
    INVOICEHEADER* ph = LockInvoiceHeader(hDlg);
    INVOICESTATE* ps = LockInvoiceState(hDlg);
    if (!ph || !ps) {
        UnlockInvoiceHeader(hDlg);
        UnlockInvoiceState(hDlg);
        return;
    }
    BOOL bDone = FALSE;
    if (WriteInvoiceIfNeeded(hDlg, &ps->req, ph) &&
        RunDialog(hDlg, IDS_SAVEINVOICEDIALOG, SAVEINVOICEDLG, reinterpret_cast<LPARAM>(ps->szClientKey)) == IDOK) {
        WAITCURSOR wait;
        BOOL bOk = BeginCommandGroup();
        if (bOk) {
            ChangeFolderFlags(LT_WIPFOLDERS, ps->nClientIndex, FOLDER_INPROCESS, 0);
            bOk = InvoiceWriteInProcessFlag(ps->szClientKey, 1) == DBV_OK && InvoiceStoreCopy(dbv_Update, &ps->req) == DBV_OK;
            bDone = EndCommandGroup(hDlg, bOk);
        }
        if (bDone) {
            if (ph->nMode == INVOICE_MODE_NEW)
                InvoiceCheckNumber(ps);
            dbv_InformRegisteredWindows(LT_WIPFORMS, ps->nClientIndex);
        }
    }
    UnlockInvoiceHeader(hDlg);
    UnlockInvoiceState(hDlg);
    if (bDone)
        CloseDone(hDlg);
}

/* Cancel: bAsk when the command comes from the button or the keyboard. */
void CommandCancel(HWND hDlg, BOOL bAsk)
{
    if (bAsk) {
        std::string text = LoadText(IDS_CANCELINVOICEASK), caption = LoadText(IDS_CANCELINVOICECAPTION);
        if (MessageBox(hDlg, text.c_str(), caption.c_str(), MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES) {
            FocusSaveLater(hDlg, IDCANCEL);
            return;
        }
    }
    INVOICEHEADER* ph = LockInvoiceHeader(hDlg);
    INVOICESTATE* ps = LockInvoiceState(hDlg);
    if (!ph || !ps) {
        UnlockInvoiceHeader(hDlg);
        UnlockInvoiceState(hDlg);
        return;
    }
    BOOL bDone = FALSE;
    {
        WAITCURSOR wait;
        if (BeginCommandGroup()) {
            /* 1. Every item back to the work in process. */
            HWND hwndItems = GetDlgItem(hDlg, IDC_INV_ITEMS);
            BOOL bOk = TRUE;
            if (BillingMemberCount(LT_INVOICEITEMS, ps->nClientIndex) > 0) {
                dbv_SetSelection(SEL_SELECTALL, static_cast<SHORT>(ps->nClientIndex), 0, LT_INVOICEITEMS);
                SendMessage(hwndItems, LB_SETSEL, TRUE, -1);
                bOk = InvoiceReturnGroups(hDlg, ph, ps, FALSE) &&
                      BillingMemberCount(LT_INVOICEITEMS, ps->nClientIndex) == 0;
            }
            /* 2. The stored invoice in process, when there is one. */
            LONG lAddress = 0;
            SHORT r = bOk ? FindStoredInvoice(ps->szClientKey, &lAddress) : DBV_FAILED;
            if (r == DBV_OK) {
                REQINVOICE gone = ps->req;
                gone.h.lAddress = lAddress;
                gone.h.hComment = 0;
                r = InvoiceStoreCopy(dbv_Delete, &gone);
            }
            bOk = r == DBV_OK || r == DBV_NOTFOUND;
            /* 3. The client no longer has an invoice in process. */
            if (bOk && (FolderFlags(ps->nClientIndex) & FOLDER_INPROCESS)) {
                ChangeFolderFlags(LT_WIPFOLDERS, ps->nClientIndex, 0, FOLDER_INPROCESS);
                bOk = InvoiceWriteInProcessFlag(ps->szClientKey, 0) == DBV_OK;
            }
            /* 4. An empty folder leaves the drawer. */
            if (bOk && BillingMemberCount(LT_WIPFORMS, ps->nClientIndex) == 0)
                bOk = DeleteWorkFormsFolder(ps->szClientKey) == DBV_OK;
            bDone = EndCommandGroup(hDlg, bOk);
        }
        if (bDone) {
            dbv_InformRegisteredWindows(LT_WIPFORMS, ps->nClientIndex);
            if (ph->nMode == INVOICE_MODE_NEW)
                InvoiceGiveBackNumber(ps);
        } else {
            ps->nItems = static_cast<int>(BillingMemberCount(LT_INVOICEITEMS, ps->nClientIndex));
        }
    }
    UnlockInvoiceHeader(hDlg);
    UnlockInvoiceState(hDlg);
    if (bDone)
        CloseDone(hDlg);
}

/* Print: the draft is printed or previewed with its totals, the items
** attached to the invoice meanwhile. The whole of it is one group of the
** store, so a crash during a long preview leaves the items where they were. */
void CommandPrint(HWND hDlg)
{
    INVOICEHEADER* ph = LockInvoiceHeader(hDlg);
    INVOICESTATE* ps = LockInvoiceState(hDlg);
    if (!ph || !ps || !WriteInvoiceIfNeeded(hDlg, &ps->req, ph)) {
        UnlockInvoiceHeader(hDlg);
        UnlockInvoiceState(hDlg);
        return;
    }
    int nChoice = PrintInvoiceOptions(hDlg);
    if (nChoice == IDOK || nChoice == IDC_REPORT_PREVIEW) {
        WAITCURSOR wait;
        INVOICE before = ps->req.rec;
        if (BeginCommandGroup()) {
            ps->req.rec.lAmount = ps->req.rec.lTax = ps->req.rec.lAdjustments = 0;
            HGLOBAL hItems = dbv_BeginList(0, LT_INVOICEITEMS, ps->nClientIndex, SORT_ITEMSEQUENCE);
            BOOL bItems = BillingMemberCount(LT_INVOICEITEMS, ps->nClientIndex) > 0;
            BOOL bOk = !bItems || (hItems && InvoiceCalculateTotals(hDlg, hItems, &ps->req) >= 0);
            bOk = bOk && InvoiceStoreCopy(dbv_Update, &ps->req) == DBV_OK;
            if (bOk)
                ReportInvoice(hDlg, &ps->req, nChoice == IDOK ? REPORT_PRINT : REPORT_PREVIEW,
                              ps->szClientKey, FALSE);
            if (bOk && bItems)
                bOk = InvoiceDisconnectGroups(ps, hItems) == DBV_OK;
            if (!EndCommandGroup(hDlg, bOk))
                ps->req.rec = before;
        }
    }
    UnlockInvoiceHeader(hDlg);
    UnlockInvoiceState(hDlg);
    FocusSaveLater(hDlg, IDC_INV_PRINT);
}

void CommandCustomize(HWND hDlg)
{
    INVOICESTATE* ps = LockInvoiceState(hDlg);
    if (ps && RunDialog(hDlg, IDS_CUSTOMIZEDIALOG, INVOICECUSTOMIZEDLG, reinterpret_cast<LPARAM>(&ps->req)) == 1)
        SetInvoiceModified(hDlg);
    UnlockInvoiceState(hDlg);
    FocusSaveLater(hDlg, IDC_INV_CUSTOMIZE);
}

/* Finalizing, inside the command's group: the invoice with its totals
** into its drawer, then the client's folder. TRUE when every step
** succeeded. */
BOOL FinalizeRecords(HWND hDlg, INVOICESTATE* ps)
{
    HGLOBAL hItems = dbv_BeginList(0, LT_INVOICEITEMS, ps->nClientIndex, SORT_ITEMSEQUENCE);
    if (!hItems || InvoiceFinalizeRecords(hDlg, ps, hItems) != DBV_OK)
        return FALSE;
    if (BillingMemberCount(LT_WIPFORMS, ps->nClientIndex) > 0) {
        ChangeFolderFlags(LT_WIPFOLDERS, ps->nClientIndex, 0, FOLDER_INPROCESS);
        return InvoiceWriteInProcessFlag(ps->szClientKey, 0) == DBV_OK;
    }
    return DeleteWorkFormsFolder(ps->szClientKey) == DBV_OK;
}

void CommandFinalize(HWND hDlg)
{
    INVOICEHEADER* ph = LockInvoiceHeader(hDlg);
    INVOICESTATE* ps = LockInvoiceState(hDlg);
    if (!ph || !ps) {
        UnlockInvoiceHeader(hDlg);
        UnlockInvoiceState(hDlg);
        return;
    }
    BOOL bDone = FALSE;
    if (WriteInvoiceIfNeeded(hDlg, &ps->req, ph)) {
        if (BillingMemberCount(LT_INVOICEITEMS, ps->nClientIndex) == 0) {
            std::string text = LoadText(IDS_NOFINALIZEENTRIES), caption = LoadText(IDS_WARNINGCAPTION);
            MessageBox(hDlg, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
        } else if (RunDialog(hDlg, IDS_FINALIZEINVOICEDIALOG, FINALIZEINVOICEDLG, 0) == IDOK) {
            WAITCURSOR wait;
            INVOICE before = ps->req.rec;
            if (BeginCommandGroup())
                bDone = EndCommandGroup(hDlg, FinalizeRecords(hDlg, ps));
            if (bDone) {
                dbv_EndList(LT_INVOICEITEMS, ps->nClientIndex);
                if (ph->nMode == INVOICE_MODE_NEW)
                    InvoiceCheckNumber(ps);
                dbv_InformRegisteredWindows(LT_WIPFORMS, ps->nClientIndex);
            } else {
                ps->req.rec = before;
                ps->nItems = static_cast<int>(BillingMemberCount(LT_INVOICEITEMS, ps->nClientIndex));
            }
        }
    }
    UnlockInvoiceHeader(hDlg);
    UnlockInvoiceState(hDlg);
    if (bDone)
        CloseDone(hDlg);
}

/* ---- The body's start and end --------------------------------------------- */

void BodyStart(HWND hDlg)
{
    INVOICEHEADER* ph = LockInvoiceHeader(hDlg);
    INVOICESTATE* ps = LockInvoiceState(hDlg);
    if (!ph || !ps) {
        UnlockInvoiceHeader(hDlg);
        UnlockInvoiceState(hDlg);
        return;
    }
    ph->hwndBody = hDlg;
    HWND hwndWips = GetDlgItem(hDlg, IDC_INV_WIPS);
    HWND hwndItems = GetDlgItem(hDlg, IDC_INV_ITEMS);
    ps->hwndWips = hwndWips;
    ps->hwndItems = hwndItems;
    ps->hwndTotal = GetDlgItem(hDlg, IDC_INV_TOTAL);
    HGDIOBJ hfont = GetStockObject(SYSTEM_FONT);
    SendMessage(hwndWips, WM_SETFONT, reinterpret_cast<WPARAM>(hfont), FALSE);
    SendMessage(hwndItems, WM_SETFONT, reinterpret_cast<WPARAM>(hfont), FALSE);
    SendMessage(hwndItems, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(53 * nSystemFontWidth + 16), 0);

    /* 2. The middle buttons wait for a selection; the lists are subclassed. */
    for (int id : {IDC_INV_PIPE, IDC_INV_GROUP, IDC_INV_RETURN})
        EnableWindow(GetDlgItem(hDlg, id), FALSE);
    ps->lOldItemsProc = SetWindowLong(hwndItems, GWL_WNDPROC, WndProcId(DRAGSUBCLASSWNDPROC));
    ps->lOldWipsProc = SetWindowLong(hwndWips, GWL_WNDPROC, WndProcId(DLGKEYSUBCLASSWNDPROC));

    /* 3. The client's folder entry. */
    HGLOBAL h = 0;
    if (LEVEL1ENTRY* e = LockFolderEntry(LT_WIPFOLDERS, ps->nClientIndex, &h)) {
        std::memcpy(ps->szClientKey, e->szName, NAMEKEY_LEN);
        ps->szClientKey[NAMEKEY_LEN - 1] = 0;
        ps->dwFolderAddress = static_cast<DWORD>(e->lAddress);
        GlobalUnlock(h);
    }
    ps->nWipIndex = ps->nClientIndex;

    /* 4. From the moment its window opens, the client has an invoice in process. */
    InvoiceWriteInProcessFlag(ps->szClientKey, 1);
    ChangeFolderFlags(LT_WIPFOLDERS, ps->nClientIndex, FOLDER_INPROCESS, 0);

    /* 1 and 5. The lists, the item count and the total. */
    UnlockInvoiceState(hDlg);
    SHORT nMode = ph->nMode;
    UnlockInvoiceHeader(hDlg);
    InvoiceFillWips(hDlg);
    InvoiceFillItems(hDlg);

    /* 6. A new invoice is made in memory, and counts as changed. */
    if (nMode == INVOICE_MODE_NEW) {
        SetInvoiceModified(hDlg);
        if ((ps = LockInvoiceState(hDlg)) != nullptr)
            InitializeInvoiceRecord(ps, nullptr);
        UnlockInvoiceState(hDlg);
    }

    /* 7. The change notices of the client's lists. */
    dbv_RegisterWindow(hDlg, LT_WIPFORMS);
    dbv_RegisterWindow(hDlg, LT_WIPFOLDERS);
    dbv_RegisterWindow(hDlg, LT_INVOICEITEMS);
}

void BodyEnd(HWND hDlg)
{
    dbv_UnRegisterWindow(hDlg, LT_WIPFORMS);
    dbv_UnRegisterWindow(hDlg, LT_WIPFOLDERS);
    dbv_UnRegisterWindow(hDlg, LT_INVOICEITEMS);
    INVOICESTATE* ps = LockInvoiceState(hDlg);
    if (ps) {
        if (ps->lOldItemsProc)
            SetWindowLong(GetDlgItem(hDlg, IDC_INV_ITEMS), GWL_WNDPROC, ps->lOldItemsProc);
        if (ps->lOldWipsProc)
            SetWindowLong(GetDlgItem(hDlg, IDC_INV_WIPS), GWL_WNDPROC, ps->lOldWipsProc);
        ps->lOldItemsProc = ps->lOldWipsProc = 0;
    }
    UnlockInvoiceState(hDlg);
}

/* The old procedure of a subclassed list, for PM_GETOLDPROC. */
LONG OldProcOf(HWND hDlg, HWND hwndControl)
{
    INVOICESTATE* ps = LockInvoiceState(hDlg);
    LONG lOld = 0;
    if (ps)
        lOld = hwndControl == GetDlgItem(hDlg, IDC_INV_ITEMS) ? ps->lOldItemsProc : ps->lOldWipsProc;
    UnlockInvoiceState(hDlg);
    return lOld;
}

/* Pipe, group and return. */
void MiddleCommand(HWND hDlg, WPARAM wCommand)
{
    INVOICEHEADER* ph = LockInvoiceHeader(hDlg);
    INVOICESTATE* ps = LockInvoiceState(hDlg);
    if (ph && ps) {
        if (wCommand == IDC_INV_PIPE)
            InvoicePipeWips(hDlg, ps);
        else if (wCommand == IDC_INV_GROUP)
            InvoiceFilterWips(hDlg, ph, ps);
        else
            InvoiceReturnGroups(hDlg, ph, ps, TRUE);
    }
    UnlockInvoiceHeader(hDlg);
    UnlockInvoiceState(hDlg);
}

/* After a command: "Save..." is the default push button again and takes
** the focus, but for a refused Cancel, after which the focus stays there. */
void FocusSave(HWND hDlg, WPARAM wButton)
{
    for (int id : {IDC_INV_CUSTOMIZE, IDC_INV_PRINT, IDC_INV_FINALIZE, IDCANCEL})
        SendDlgItemMessage(hDlg, id, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    SendDlgItemMessage(hDlg, IDOK, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    SetFocus(GetDlgItem(hDlg, wButton == IDCANCEL ? IDCANCEL : IDOK));
}

} // namespace

/* ---- The entry points ------------------------------------------------------- */

LONG InvoiceFindFolder(const char* pszClient)
{
    HGLOBAL h = dbv_BeginList(0, LT_WIPFOLDERS, 0, SORT_NONE);
    if (!h)
        return -1;
    LONG at = FindClosestKey(h, pszClient, LT_WIPFOLDERS);
    if (at < 0 || KeyLstrcmpi(h, at, pszClient, LT_WIPFOLDERS) != 0)
        return -1;
    return at;
}

/* ---- The entry points ------------------------------------------------------- */

void InitializeInvoiceRecord(INVOICESTATE* ps, const char* pInvoiceDate)
{
    /* The next number, given out at once and kept as the first given. */
    char szNumber[9] = {};
    InvoiceGiveOutNumber(szNumber);
    std::memcpy(ps->szFirstNumber, szNumber, sizeof ps->szFirstNumber);
    ps->szFirstNumber[8] = 0;
    InvoiceFillDefaults(ps, pInvoiceDate, szNumber, GetInvoiceStyleProfile());
}

SHORT WriteInvoiceIfNeeded(HWND hDlg, REQINVOICE* pInvoice, INVOICEHEADER*)
{
    LONG lAddress = 0;
    SHORT r = FindStoredInvoice(pInvoice->h.szOwner, &lAddress);
    if (r == DBV_OK) {
        pInvoice->h.lAddress = lAddress;
        return 1;
    }
    if (r != DBV_NOTFOUND)
        return 0;
    char szNumber[9] = {};
    std::memcpy(szNumber, pInvoice->rec.szNumber, 8);
    if (IsInvoiceReserved(hDlg, szNumber, TRUE)) {
        SetFocus(GetDlgItem(hDlg, IDC_INV_CUSTOMIZE));
        return 0;
    }
    return InvoiceStoreCopy(dbv_Write, pInvoice) == DBV_OK ? 1 : 0;
}

void MakeInvoiceDLGCommand(HWND hDlg, WPARAM wCommand, WORD wNotify)
{
    switch (wCommand) {
    case IDOK: {
        /* Enter on a middle button presses that button. */
        HWND hwndFocus = GetFocus();
        for (int id : {IDC_INV_PIPE, IDC_INV_GROUP, IDC_INV_RETURN})
            if (hwndFocus && hwndFocus == GetDlgItem(hDlg, id)) {
                MakeInvoiceDLGCommand(hDlg, static_cast<WPARAM>(id), BN_CLICKED);
                return;
            }
        CommandSave(hDlg);
        return;
    }
    case IDCANCEL: CommandCancel(hDlg, TRUE); return;
    case IDC_INV_PRINT: CommandPrint(hDlg); return;
    case IDC_INV_CUSTOMIZE: CommandCustomize(hDlg); return;
    case IDC_INV_FINALIZE: CommandFinalize(hDlg); return;
    case IDC_INV_PIPE:
    case IDC_INV_GROUP:
    case IDC_INV_RETURN:
        MiddleCommand(hDlg, wCommand);
        break;
    case IDC_INV_WIPS:
    case IDC_INV_ITEMS:
        if (wNotify == LBN_DBLCLK) {
            /* The list keeps the focus, so the open follows it. */
            PostMessage(GetParent(hDlg), WM_COMMAND, IDM_OPEN, 0);
            return;
        }
        if (wNotify != LBN_SELCHANGE)
            return;
        break;
    default:
        return;
    }
    InvoiceValidateButtons(hDlg);
}

BOOL MAKEINVOICEDLGPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        BodyStart(hDlg);
        return FALSE;
    case WM_COMMAND:
        MakeInvoiceDLGCommand(hDlg, wParam, HIWORD(lParam));
        return TRUE;
    case WM_DRAWITEM:
        return InvoiceBodyDrawItem(hDlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_MEASUREITEM:
        InvoiceBodyMeasureItem(hDlg, reinterpret_cast<void*>(lParam));
        return TRUE;
    case DBVCHANGED:
        InvoiceBodyChanged(hDlg, static_cast<WORD>(wParam), lParam);
        return TRUE;
    case PM_RBUTTONDOWN:
        InvoiceBodyDragStart(hDlg, reinterpret_cast<HWND>(wParam), lParam);
        return TRUE;
    case WM_MOUSEMOVE:
        InvoiceBodyDragMove(hDlg, lParam);
        return FALSE;
    case WM_RBUTTONUP:
        InvoiceBodyDragEnd(hDlg, lParam);
        return TRUE;
    case PM_GETOLDPROC: {
        LONG lOld = OldProcOf(hDlg, reinterpret_cast<HWND>(wParam));
        OldDlgSubClassProc = lOld;
        return static_cast<BOOL>(lOld);
    }
    case PM_FOCUSFIELD:
        FocusSave(hDlg, wParam);
        return TRUE;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_INVOICEWINDOW;
        return TRUE;
    case WM_DESTROY:
        BodyEnd(hDlg);
        return FALSE;
    default:
        return FALSE;
    }
}

HWND MakeInvoiceForFolder(LONG nFolder)
{
    HGLOBAL h = 0;
    LEVEL1ENTRY* e = LockFolderEntry(LT_WIPFOLDERS, nFolder, &h);
    if (!e)
        return 0;
    char szClient[NAMEKEY_LEN + 1] = {};
    std::memcpy(szClient, e->szName, NAMEKEY_LEN);
    BYTE bFlags = e->bFlags;
    GlobalUnlock(h);

    /* 1. The client's window is open: it comes forward. */
    if (bFlags & FOLDER_WINDOWOPEN) {
        if (HWND hwndOpen = CheckForExistingMDIChild(IDM_MAKEINVOICE, nFolder)) {
            if (IsIconic(hwndOpen))
                SendMessage(hwndMDIClient, WM_MDIRESTORE, hwndOpen, 0);
            SendMessage(hwndMDIClient, WM_MDIACTIVATE, hwndOpen, 0);
            BringWindowToTop(hwndOpen);
            SetFocus(hwndOpen);
            return hwndOpen;
        }
    }

    /* 2. The drawer's selection goes; the mode follows the in-process bit. */
    dbv_SetSelection(SEL_DESELECTALL, -1, 0, LT_WIPFORMS);
    std::string title = LoadText(IDS_INVOICETITLE) + szClient;
    INVOICECREATE create = {INVOICE_MODE_NEW, nFolder, nullptr};
    REQINVOICE stored = {};
    if (bFlags & FOLDER_INPROCESS) {
        stored.h.nCode = RQ_WIPINVOICE;
        PutField(stored.h.szOwner, NAMEKEY_LEN, szClient);
        /* A window of a new invoice that ended without saving it (the
        ** program stopped) leaves the bit without a record: a new one. */
        SHORT r = InvoiceStoreCopy(dbv_Read, &stored);
        if (r == DBV_OK) {
            create.nMode = INVOICE_MODE_OPEN;
            create.pInvoice = &stored;
        } else if (r != DBV_NOTFOUND) {
            return 0;
        }
    }

    /* 3. The window; its bit in both folder lists. */
    HWND hwnd = InitMDICreate(IDS_INVOICECLASS, title.c_str(), reinterpret_cast<LPARAM>(&create));
    if (!hwnd) {
        if (stored.h.hComment > 0)
            LocalFree(static_cast<HLOCAL>(stored.h.hComment));
        return 0;
    }
    ChangeFolderFlags(LT_WIPFOLDERS, nFolder, FOLDER_WINDOWOPEN, 0);
    ChangeFolderFlags(LT_ITEMFOLDERS, nFolder, FOLDER_WINDOWOPEN, 0);
    return hwnd;
}

BOOL InvoiceCloseRequest(HWND hwnd)
{
    INVOICEHEADER* ph = LockInvoiceHeader(hwnd);
    BOOL bDone = !ph || ph->bDone || !IsWindow(ph->hwndBody);
    BOOL bModified = ph && ph->bModified;
    HWND hDlg = ph ? ph->hwndBody : 0;
    UnlockInvoiceHeader(hwnd);
    if (bDone) {
        SendMessage(GetParent(hwnd), WM_MDIDESTROY, hwnd, 0);
        return TRUE;
    }
    if (bModified) {
        std::string question = LoadText(IDS_SAVEINVOICEASK) + WindowTitle(hwnd) + "?";
        std::string caption = LoadText(IDS_APPNAME);
        switch (MessageBox(hwnd, question.c_str(), caption.c_str(), MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES: CommandSave(hDlg); break;
        case IDNO: CommandCancel(hDlg, FALSE); break;
        default: return FALSE;
        }
    } else {
        CommandSave(hDlg);
    }
    /* The command closed the window when it marked it done. */
    return !IsWindow(hwnd);
}
