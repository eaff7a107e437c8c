/*
** The commands of the three billing drawers (drawers.h).
**
** A command that reads the selection first records the front folder's
** list-box selection as the data store's marks (the other folders keep
** theirs there while they are not in front), walks the marks, and forgets
** the recorded ones again, so that the list box stays the one place where
** the front folder's selection lives.
*/
#include "billing/drawers.h"

#include "archive/export.h"
#include "billing/auto_invoice.h"
#include "billing/drawer_records.h"
#include "billing/invoice.h"
#include "billing/late_fees.h"
#include "billing/open_invoice.h"
#include "billing/payments.h"
#include "forms/form_dialogs.h"
#include "kit/column_layout.h"
#include "kit/commands.h"
#include "kit/drawer_window.h"
#include "kit/globals.h"
#include "kit/memory.h"
#include "kit/private_messages.h"
#include "masters/columns_dialog.h"
#include "masters/prompts.h"
#include "reports/work_form_reports.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/memory.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"

#include <cstring>
#include <string>

namespace {

/* What differs between the three drawers. */
struct DRAWERKIND {
    WORD wFolders;           /* the folder list */
    WORD wItems;             /* the item list of a folder */
    COLLAYOUT* pLayout;      /* the column layout of the items */
    SHORT nLayoutType;       /* its COLLAYOUT_ type */
    UINT aidmSorts[8];       /* the drawer's sort commands, 0-terminated */
};

const DRAWERKIND kindWorkForms = {
    LT_WIPFOLDERS, LT_WIPFORMS, &WIPScolLayout, COLLAYOUT_WIPS,
    {IDM_SORTPROFESSIONAL, IDM_SORTACTIVITY, IDM_SORTPROJECT, IDM_SORTTAXABLE, IDM_SORTFROMDATE, IDM_SORTTODATE,
     IDM_SORTFORMTYPE, IDM_SORTNONE}};
const DRAWERKIND kindUnpaid = {LT_UNPAIDFOLDERS, LT_UNPAIDINVOICES, &UNPAIDcolLayout, COLLAYOUT_UNPAID,
                               {IDM_SORTINVOICENUMBER, IDM_SORTDUEDATE, IDM_SORTAMOUNT, 0}};
const DRAWERKIND kindPaid = {LT_PAIDFOLDERS, LT_PAIDINVOICES, &PAIDcolLayout, COLLAYOUT_PAID,
                             {IDM_SORTINVOICENUMBER, IDM_SORTDATEPAID, IDM_SORTAMOUNT, 0}};

/* The front folder of the drawer window. */
struct FRONT {
    HWND hwndList = 0;
    LONG nFolder = -1;
};

FRONT FrontOf(HWND hwndDrawer)
{
    FRONT f;
    DrawerFront(hwndDrawer, &f.hwndList, &f.nFolder);
    return f;
}

BOOL ListHasSelection(HWND hwndList)
{
    return hwndList && SendMessage(hwndList, LB_GETSELCOUNT, 0, 0) > 0;
}

/* The folder window records its list box's selection as the data store's
** marks (bRecord) or forgets what it recorded; it knows its special
** entries (the invoice in process). */
void FrontSelections(HWND hwndDrawer, BOOL bRecord)
{
    if (HWND hwndFolder = DrawerFolderWindow(hwndDrawer))
        SendMessage(hwndFolder, PM_SELECTIONS, bRecord ? 1 : 0, 0);
}

std::string LoadText(UINT ids)
{
    char sz[256] = {};
    LoadString(hInst, ids, sz, sizeof sz);
    return sz;
}

/* The wait cursor while a command runs. */
struct WAITCURSOR {
    HCURSOR hcurOld;
    WAITCURSOR() : hcurOld(SetCursor(LoadCursor(0, IDC_WAIT))) {}
    ~WAITCURSOR() { SetCursor(hcurOld ? hcurOld : LoadCursor(0, IDC_ARROW)); }
};

/* ---- Lists ------------------------------------------------------------------------------- */

/* The folder window fills the front folder's list again, in the order and
** the columns of the layout, with its selection kept. */
void RefillFront(HWND hwndDrawer, const DRAWERKIND* k)
{
    FRONT f = FrontOf(hwndDrawer);
    HWND hwndFolder = DrawerFolderWindow(hwndDrawer);
    if (hwndFolder && f.nFolder >= 0)
        SendMessage(hwndFolder, DBVCHANGED, k->wItems, MAKELPARAM(0, static_cast<WORD>(f.nFolder)));
}

/* A sort command: the order is stored with the column layout, the front
** folder's list follows it and the menu shows it. */
BOOL SortCommand(HWND hwndDrawer, const DRAWERKIND* k, WPARAM wCommand)
{
    BOOL bMine = FALSE;
    for (const UINT* pidm = k->aidmSorts; *pidm; ++pidm)
        bMine = bMine || *pidm == wCommand;
    if (!bMine || GetSortType(static_cast<WORD>(wCommand), k->wItems) == SORT_NONE)
        return bMine;
    k->pLayout->nSortCmd = static_cast<SHORT>(wCommand);
    SetColLayoutProfile(k->pLayout, k->nLayoutType);
    RefillFront(hwndDrawer, k);
    if (HMENU hmenu = hwndFrame ? GetMenu(hwndFrame) : 0)
        for (const UINT* pidm = k->aidmSorts; *pidm; ++pidm)
            CheckMenuItem(hmenu, *pidm, MF_BYCOMMAND | (*pidm == wCommand ? MF_CHECKED : MF_UNCHECKED));
    return TRUE;
}

/* Columns: on OK the layout is stored and the list drawn with it (the
** folder window sets its extent from the layout as it fills it). */
void ColumnsCommand(HWND hwndDrawer, const DRAWERKIND* k)
{
    if (!ColumnsDialog(hwndDrawer, k->pLayout))
        return;
    SetColLayoutProfile(k->pLayout, k->nLayoutType);
    RefillFront(hwndDrawer, k);
}

/* The selection commands that every drawer shares. */
BOOL SelectionCommand(HWND hwndDrawer, const DRAWERKIND* k, WPARAM wCommand)
{
    FRONT f = FrontOf(hwndDrawer);
    switch (wCommand) {
    case IDM_SELECTALL:
        if (k == &kindWorkForms) {
            if (DrawerFolderInProcess(f.nFolder))
                return TRUE;
            SelectAllWorkForms();
        } else {
            dbv_SetSelection(SEL_SELECTALL, -1, 0, k->wItems);
        }
        if (f.hwndList)
            SendMessage(f.hwndList, LB_SETSEL, TRUE, -1);
        return TRUE;
    case IDM_DESELECTALL:
        dbv_SetSelection(SEL_DESELECTALL, -1, 0, k->wItems);
        if (f.hwndList)
            SendMessage(f.hwndList, LB_SETSEL, FALSE, -1);
        return TRUE;
    case IDM_SELECTPAGE:
    case IDM_DESELECTPAGE:
        if (f.hwndList)
            SendMessage(f.hwndList, LB_SETSEL, wCommand == IDM_SELECTPAGE, -1);
        return TRUE;
    }
    return FALSE;
}

/* Count of the selected items of the drawer. */
void CountCommand(HWND hwndDrawer, const DRAWERKIND* k)
{
    FrontSelections(hwndDrawer, TRUE);
    CountItems(hwndDrawer, k->wItems);
    FrontSelections(hwndDrawer, FALSE);
}

/* ---- The Work Forms drawer ---------------------------------------------------------------- */

/* Make invoice: the front folder's invoice window; the folder window shows
** the folder in process from then on. */
void MakeInvoice(HWND hwndDrawer)
{
    FRONT f = FrontOf(hwndDrawer);
    if (f.nFolder < 0)
        return;
    if (MakeInvoiceForFolder(f.nFolder))
        if (HWND hwndFolder = DrawerFolderWindow(hwndDrawer))
            SendMessage(hwndFolder, FM_SETINPROCESS, 0, 0);
}

/* Open: each selected work form of a folder not in process, in its form
** dialog. */
void OpenWorkForms(HWND hwndDrawer)
{
    FrontSelections(hwndDrawer, TRUE);
    std::vector<DRAWERFORM> aForms = DrawerMarkedForms();
    FrontSelections(hwndDrawer, FALSE);
    for (const DRAWERFORM& form : aForms) {
        const REQUESTINFO* pInfo = RequestInfo(form.nCode);
        HLOCAL h = pInfo ? MerLocalAlloc(LHND, pInfo->cbBlock) : 0;
        if (!h)
            return;
        auto* p = static_cast<REQMEMBER*>(LocalLock(h));
        p->nCode = form.nCode;
        std::memcpy(p->szOwner, form.szClient, NAMEKEY_LEN);
        p->lAddress = form.lAddress;
        LocalUnlock(h);
        if (dbv_Read(h) == DBV_OK)
            RunWorkFormDialog(hwndDrawer, h, FORM_EXISTING);
        p = static_cast<REQMEMBER*>(LocalLock(h));
        SHORT hComment = p->hComment;
        LocalUnlock(h);
        if (hComment > 0)
            LocalFree(static_cast<HLOCAL>(hComment));
        LocalFree(h);
    }
}

/* Delete on a folder in process: its invoice in process goes, after the
** question. Nothing happens while its invoice window is open. */
void RemoveInvoice(HWND hwndDrawer, LONG nFolder)
{
    BYTE bFlags = 0;
    char szClient[NAMEKEY_LEN] = {};
    if (!DrawerFolderEntry(nFolder, &bFlags, szClient) || (bFlags & FOLDER_WINDOW_OPEN))
        return;
    std::string question = LoadText(IDS_REMOVEINPROCESSASK) + szClient + "?";
    std::string caption = LoadText(IDS_WARNINGCAPTION);
    if (MessageBox(hwndDrawer, question.c_str(), caption.c_str(), MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) !=
        IDYES)
        return;
    WAITCURSOR wait;
    RemoveInvoiceInProcess(nFolder);
}

/* Delete on a folder not in process: the selected work forms, after the
** delete prompt. */
void DeleteWorkForms(HWND hwndDrawer)
{
    BOOL bOpened = dbv_Open(SLOT_WIP) == DBV_OK;
    FrontSelections(hwndDrawer, TRUE);
    if (CountSelectedItems(LT_WIPFORMS) > 0 && DeletePrompt(hwndDrawer, LT_WIPFORMS)) {
        WAITCURSOR wait;
        DeleteMarkedWorkForms();
    } else {
        FrontSelections(hwndDrawer, FALSE);
    }
    if (bOpened)
        dbv_Close(SLOT_WIP);
}

/* Count on a folder in process: 1 when its list has a selection. */
void CountInProcess(HWND hwndDrawer, const FRONT& f)
{
    ShowCount(hwndDrawer, LT_WIPFORMS, ListHasSelection(f.hwndList) ? 1 : 0);
}

/* Work in process: the report runs on the front folder's selection, which
** its dialog records through the folder window and forgets again. */
void WorkInProcessReport(HWND hwndDrawer)
{
    RunWorkInProcessReport(hwndDrawer);
}

/* A new work form, as the launch pad's first item starts it. */
void NewWorkForm()
{
    if (hwndFrame)
        SendMessage(hwndFrame, WM_COMMAND, IDM_TOOLBARITEM0, 0);
}

/* ---- The invoice drawers ------------------------------------------------------------------ */

/* The commands of the Unpaid and the Paid Invoices drawers. */
void InvoiceDrawerCommand(HWND hwndDrawer, const DRAWERKIND* k, WPARAM wCommand)
{
    BOOL bUnpaid = k == &kindUnpaid;
    switch (wCommand) {
    case IDM_OPEN:
        OpenInvoice(hwndDrawer, k->wItems, bUnpaid ? DRAWER_UNPAID : DRAWER_PAID);
        return;
    case IDM_COUNT:
        CountCommand(hwndDrawer, k);
        return;
    case IDM_APPLYPAYMENT:
    case IDM_APPLYCREDIT:
    case IDM_WRITEOFF:
        if (bUnpaid)
            RunPaymentDialog(hwndDrawer, static_cast<UINT>(wCommand));
        return;
    case IDM_LATEFEES:
        if (bUnpaid)
            AssessLateFeesCommand(hwndDrawer);
        return;
    case IDM_REVERSEPAYMENTS:
        if (!bUnpaid)
            ReversePaymentsCommand(hwndDrawer);
        return;
    case IDM_COLUMNS:
        ColumnsCommand(hwndDrawer, k);
        return;
    default:
        if (!SelectionCommand(hwndDrawer, k, wCommand))
            SortCommand(hwndDrawer, k, wCommand);
        return;
    }
}

} // namespace

void WipsCommand(HWND hwndDrawer, WPARAM wCommand)
{
    const DRAWERKIND* k = &kindWorkForms;
    FRONT f = FrontOf(hwndDrawer);
    BYTE bFlags = 0;
    BOOL bInvoice = DrawerFolderEntry(f.nFolder, &bFlags, nullptr) && (bFlags & FOLDER_IN_PROCESS);
    switch (wCommand) {
    case IDM_NEW:
        NewWorkForm();
        return;
    case IDM_OPEN:
        if (bInvoice)
            MakeInvoice(hwndDrawer);
        else
            OpenWorkForms(hwndDrawer);
        return;
    case IDM_DELETE:
        if (bInvoice)
            RemoveInvoice(hwndDrawer, f.nFolder);
        else
            DeleteWorkForms(hwndDrawer);
        return;
    case IDM_EXPORT:
        ExecExport(hwndDrawer, TRANSFER_WORKFORMS);
        return;
    case IDM_COUNT:
        if (bInvoice)
            CountInProcess(hwndDrawer, f);
        else
            CountCommand(hwndDrawer, k);
        return;
    case IDM_WIPREPORT:
        WorkInProcessReport(hwndDrawer);
        return;
    case IDM_MAKEINVOICE:
        MakeInvoice(hwndDrawer);
        return;
    case IDM_AUTOINVOICE:
        RunAutoInvoiceDialog(hwndDrawer);
        return;
    case IDM_COLUMNS:
        ColumnsCommand(hwndDrawer, k);
        return;
    default:
        if (!SelectionCommand(hwndDrawer, k, wCommand))
            SortCommand(hwndDrawer, k, wCommand);
        return;
    }
}

void UnpaidCommand(HWND hwndDrawer, WPARAM wCommand)
{
    InvoiceDrawerCommand(hwndDrawer, &kindUnpaid, wCommand);
}

void PaidCommand(HWND hwndDrawer, WPARAM wCommand)
{
    InvoiceDrawerCommand(hwndDrawer, &kindPaid, wCommand);
}
