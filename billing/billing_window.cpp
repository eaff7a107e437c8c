/*
** The billing window "C1" (billing_window.h): the file cabinet and the
** opening and closing of the three drawer windows.
*/
#include "billing/billing_window.h"

#include "billing/drawers.h"
#include "kit/drawer_window.h"
#include "kit/frame_link.h"
#include "kit/globals.h"
#include "kit/mdichild.h"
#include "kit/memory.h"
#include "kit/placement.h"
#include "kit/private_messages.h"
#include "platform/mdi.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/metrics.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/keylist.h"

// Hosts the cabinet control in an MDI child window and keeps at most one window for each drawer. A
// command of the cabinet reaches BillingCreateOpenDrawer, which finds the drawer in aDrawers and
// brings its window forward, or creates one when the drawer's folder list has members. The drawer
// globals are the shared state: set on creation, tested for an open window, and cleared by
// BillingCloseDrawer when a drawer window reports its end. When a drawer could not be opened or
// has ended, CloseDrawerFront tells the cabinet, so that its picture agrees with the globals.
HWND hwndWips = 0;
HWND hwndUnpaid = 0;
HWND hwndPaid = 0;

namespace {

/* The three drawers, by their number in the cabinet. */
struct DRAWERDEF {
    WORD wNumber;                 /* 1 to 3, as the cabinet numbers them */
    // A pointer, so that the constant table reads and writes the live global instead of holding a
    // copy of its value.
    HWND* phwnd;                  /* the drawer's global */
    UINT idsTitle;
    WORD wFolderList;
    SHORT nMenu;                  /* the frame's menu index */
    UINT idsIcon;
    SHORT nType;                  /* the folder window's kind */
    DRAWERCOMMANDPROC lpfnCommand;
    UINT idsEmpty;                /* the empty drawer's message */
    BYTE bOpenBit;                /* its bit in the cabinet's open mask */
};

// The open bits follow the drawer numbers as 1 << (wNumber - 1), so with Work Forms and Paid open
// the cabinet receives 1 + 4 = 5. The message ids do not follow that order: 248, 250, 249.
const DRAWERDEF aDrawers[] = {
    {DRAWERNO_WORKFORMS, &hwndWips, IDS_WORKFORMSDRAWER, LT_WIPFOLDERS, 6, IDS_WORKFORMSICON, DRAWERTYPE_WORKFORMS,
     WipsCommand, 248, 1},
    {DRAWERNO_UNPAID, &hwndUnpaid, IDS_UNPAIDDRAWER, LT_UNPAIDFOLDERS, 7, IDS_UNPAIDICON, DRAWERTYPE_UNPAID,
     UnpaidCommand, 250, 2},
    {DRAWERNO_PAID, &hwndPaid, IDS_PAIDDRAWER, LT_PAIDFOLDERS, 8, IDS_PAIDICON, DRAWERTYPE_PAID, PaidCommand, 249, 4},
};

/* The frame's menu of the billing window. */
constexpr int kMenuBilling = 5;

/* The cabinet's messages: close drawer n (wParam 1 to 3); mark the drawers
** of the bits open. */
constexpr UINT CM_CLOSEDRAWER = WM_USER;
constexpr UINT CM_OPENDRAWERS = WM_USER + 1;

/* Inset of the cabinet in the client area. */
constexpr int kInset = 5;

/* Weights of PM_ARRANGEWEIGHT: minimized, a drawer being placed (codes 5
** to 7), any other. */
constexpr LRESULT kWeightIcon = 8;
constexpr LRESULT kWeightDrawer = 12;
constexpr LRESULT kWeightPlain = 2;

/* The window's state: the client size at creation. */
struct BILLINGSTATE {
    // OnSize uses it as the smallest size to lay the cabinet out for.
    SIZE sizeCreated;
};

const DRAWERDEF* DrawerByNumber(WORD wNumber)
{
    for (const DRAWERDEF& d : aDrawers)
        if (d.wNumber == wNumber)
            return &d;
    return nullptr;
}

// A closed drawer's global is 0, so a search for window 0 would find the first closed drawer; the
// caller must rule that out.
const DRAWERDEF* DrawerByWindow(HWND hwndDrawer)
{
    for (const DRAWERDEF& d : aDrawers)
        if (*d.phwnd == hwndDrawer)
            return &d;
    return nullptr;
}

HWND Cabinet(HWND hwnd)
{
    return GetDlgItem(hwnd, IDC_CABINET);
}

void NaturalSize(RECT* prc)
{
    BOOL bSmallScreen = GetSystemMetrics(SM_CXSCREEN) < 640 || GetSystemMetrics(SM_CYSCREEN) < 480;
    // With a system font of 8 by 16 this gives 144 by 224, and 144 by 288 on a small screen.
    SetRect(prc, 0, 0, 18 * nSystemFontWidth, (bSmallScreen ? 18 : 14) * nSystemFontHeight);
}

LRESULT OnCreate(HWND hwnd)
{
    // The block starts zeroed, so a WM_SIZE that comes before the size is recorded sees no lower
    // limit. Without the block the window still works, and the cabinet simply follows the client
    // size.
    HLOCAL h = MerLocalAlloc(LHND, sizeof(BILLINGSTATE));
    SetWindowWord(hwnd, 0, h);

    char szClass[16];
    LoadString(hInst, IDS_FILECABINETCLASS, szClass, sizeof szClass);
    // The cabinet is made without a size; the WM_SIZE caused by the MoveWindow below lets OnSize
    // lay it out.
    HWND hwndCabinet = CreateWindow(szClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                                    static_cast<HMENU>(IDC_CABINET), hInst, nullptr);
    // Returning -1 from WM_CREATE makes the creation of the window fail.
    if (!IsWindow(hwnd))
        return -1;
    // Drawer windows are separate documents and may be open before this window exists, so a new
    // cabinet has to be told about them.
    WPARAM wOpen = 0;
    for (const DRAWERDEF& d : aDrawers)
        if (*d.phwnd && IsWindow(*d.phwnd))
            wOpen |= d.bOpenBit;
    if (hwndCabinet)
        SendMessage(hwndCabinet, CM_OPENDRAWERS, wOpen, 0);

    RECT rcNatural, rc;
    NaturalSize(&rcNatural);
    if (!GetBestWindowRect(GetParent(hwnd), hwnd, 13, &rcNatural, nullptr, &rc))
        rc = rcNatural;
    MoveWindow(hwnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);

    RECT rcClient;
    // Read only after the move, since the remembered size must be that of the window in its
    // opening place.
    GetClientRect(hwnd, &rcClient);
    if (auto* ps = h ? static_cast<BILLINGSTATE*>(LocalLock(h)) : nullptr) {
        ps->sizeCreated = {rcClient.right, rcClient.bottom};
        LocalUnlock(h);
    }
    return 0;
}

void OnSize(HWND hwnd, WPARAM wType, int cx, int cy)
{
    HWND hwndCabinet = Cabinet(hwnd);
    // A minimized window has no useful client size, so the cabinet keeps its last layout. WM_SIZE
    // can also arrive before the cabinet exists.
    if (wType == SIZE_MINIMIZED || !hwndCabinet)
        return;
    HLOCAL h = static_cast<HLOCAL>(GetWindowWord(hwnd, 0));
    if (auto* ps = h ? static_cast<BILLINGSTATE*>(LocalLock(h)) : nullptr) {
        // Each dimension is limited on its own: created at 144 by 224 and sized to 100 by 300, the
        // cabinet is laid out for 144 by 300 and becomes 134 by 290, with the surplus width
        // clipped.
        cx = cx > ps->sizeCreated.cx ? cx : ps->sizeCreated.cx;
        cy = cy > ps->sizeCreated.cy ? cy : ps->sizeCreated.cy;
        LocalUnlock(h);
    }
    MoveWindow(hwndCabinet, kInset, kInset, cx - 2 * kInset, cy - 2 * kInset, TRUE);
}

void OnDestroy(HWND hwnd)
{
    FrameEndDocument(hwnd);
    TerminateMDIChild(MDIChildWeight(IDS_DRAWERSCLASS));
    if (HLOCAL h = static_cast<HLOCAL>(GetWindowWord(hwnd, 0))) {
        // The word is cleared before the block is freed, so a later message finds 0 and not a dead
        // handle.
        SetWindowWord(hwnd, 0, 0);
        LocalFree(h);
    }
}

LRESULT ArrangeWeight(HWND hwnd, WPARAM wCode)
{
    // Tested first, so that a minimized window weighs 8 for codes 5 to 7 as well.
    if (IsIconic(hwnd))
        return kWeightIcon;
    return wCode >= 5 && wCode <= 7 ? kWeightDrawer : kWeightPlain;
}

/* Brings an open document window forward. */
void BringForward(HWND hwndDoc)
{
    if (IsIconic(hwndDoc))
        SendMessage(hwndMDIClient, WM_MDIRESTORE, hwndDoc, 0);
    SendMessage(hwndMDIClient, WM_MDIACTIVATE, hwndDoc, 0);
    BringWindowToTop(hwndDoc);
}

void CloseDrawerFront(HWND hwndBilling, WORD wNumber)
{
    // The billing window may be 0 or without its cabinet; then there is no drawer picture to
    // correct.
    if (HWND hwndCabinet = hwndBilling ? Cabinet(hwndBilling) : 0)
        SendMessage(hwndCabinet, CM_CLOSEDRAWER, wNumber, 0);
}

} // namespace

HWND BillingCreateOpenDrawer(HWND hwndBilling, WPARAM, LPARAM lParam)
{
    const DRAWERDEF* d = DrawerByNumber(HIWORD(lParam));
    if (!d)
        return 0;

    /* 1. The drawer's window is open: it comes forward. */
    if (*d->phwnd && IsWindow(*d->phwnd)) {
        BringForward(*d->phwnd);
        return *d->phwnd;
    }
    *d->phwnd = 0;

    /* 2. An empty drawer is not opened. */
    HGLOBAL hFolders = dbv_BeginList(0, d->wFolderList, 0, SORT_NONE);
    auto* l = hFolders ? static_cast<LEVEL1LIST*>(GlobalLock(hFolders)) : nullptr;
    // A list that could not be built and an empty one both count 0 here; hFolders tells them apart
    // below.
    DWORD nFolders = l ? l->nCount : 0;
    if (l)
        GlobalUnlock(hFolders);
    if (nFolders == 0) {
        /* A list that could not be built has shown the data store's
        ** message already. */
        if (hFolders) {
            char szText[64] = {}, szCaption[32] = {};
            LoadString(hInst, d->idsEmpty, szText, sizeof szText);
            LoadString(hInst, IDS_MESSAGECAPTION, szCaption, sizeof szCaption);
            MessageBox(hwndFrame, szText, szCaption, MB_OK | MB_ICONINFORMATION);
            // The list begun above is ended here, whereas it stays begun on the way to a new
            // drawer window.
            dbv_EndList(d->wFolderList, -1);
        }
        CloseDrawerFront(hwndBilling, d->wNumber);
        return 0;
    }

    /* 3. The drawer window, titled with the drawer's name. */
    char szTitle[32] = {};
    LoadString(hInst, d->idsTitle, szTitle, sizeof szTitle);
    // The block lives on this stack, so its address is good only during the creation call.
    MDIDRAWERCREATE create = {d->phwnd, d->nMenu, d->idsIcon, nullptr, d->lpfnCommand, d->nType};
    HWND hwndDrawer = InitMDICreate(IDS_DRAWERWINDOWCLASS, szTitle, reinterpret_cast<LPARAM>(&create));
    if (!hwndDrawer) {
        CloseDrawerFront(hwndBilling, d->wNumber);
        return 0;
    }
    *d->phwnd = hwndDrawer;
    BringForward(hwndDrawer);
    return hwndDrawer;
}

void BillingCloseDrawer(HWND hwndBilling, HWND hwndDrawer)
{
    // The test for 0 comes first because DrawerByWindow would match it with a closed drawer.
    const DRAWERDEF* d = hwndDrawer ? DrawerByWindow(hwndDrawer) : nullptr;
    if (!d)
        return;
    *d->phwnd = 0;
    CloseDrawerFront(hwndBilling, d->wNumber);
}

LRESULT BILLINGWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        return OnCreate(hwnd);
    case WM_SIZE:
        OnSize(hwnd, wParam, LOWORD(lParam), HIWORD(lParam));
        // DefMDIChildProc needs WM_SIZE for its own handling of MDI children, so the case goes on
        // to it instead of returning.
        break;
    case WM_SETFOCUS:
        if (HWND hwndCabinet = Cabinet(hwnd))
            SetFocus(hwndCabinet);
        return 0;
    case WM_MDIACTIVATE:
        ActivateDocumentMenu(hwnd, kMenuBilling, wParam, lParam);
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_CABINET)
            BillingCreateOpenDrawer(hwnd, wParam, lParam);
        return 0;
    case WM_USER:
        // The value of WM_USER is also CM_CLOSEDRAWER, but that one is sent to the cabinet with a
        // drawer number; here wParam is the drawer window that ended.
        BillingCloseDrawer(hwnd, static_cast<HWND>(wParam));
        return 0;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_BILLINGWINDOW;
        return 1;
    case PM_ARRANGEWEIGHT:
        return ArrangeWeight(hwnd, wParam);
    case PM_PREFERREDSIZE:
        NaturalSize(reinterpret_cast<RECT*>(lParam));
        return 1;
    case WM_QUERYENDSESSION:
        return 1;
    case WM_DESTROY:
        OnDestroy(hwnd);
        break;
    default:
        break;
    }
    return DefMDIChildProc(hwnd, msg, wParam, lParam);
}
