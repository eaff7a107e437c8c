/*
** The dialog window "CJ" (see dialog_window.h): one modeless dialog inside
** a document window, its creation record and window data, its answers to
** the frame's queries, and the close question of the records it shows.
*/
#include "kit/dialog_window.h"

#include "kit/drawing.h"
#include "kit/frame_link.h"
#include "kit/globals.h"
#include "kit/mdichild.h"
#include "kit/memory.h"
#include "kit/placement.h"
#include "kit/private_messages.h"
#include "kit/subclass.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/gdi.h"
#include "platform/mdi.h"
#include "platform/memory.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "resources/ids/app.h"

#include <cstring>

LRESULT lDlgAnswer = 0;

namespace {

/* The close question: "Save changes to " + the window's title + "?". */
constexpr char kSaveChangesTo[] = "Save changes to ";

/* Weights of PM_ARRANGEWEIGHT. */
constexpr LRESULT kWeightIcon = 50;        /* a minimized record window */
constexpr LRESULT kWeightIconOther = 8;    /* a minimized dialog window of another kind */
constexpr LRESULT kWeightAvoid = 6;        /* a window of a kind that should not be covered */
constexpr LRESULT kWeightPlain = 2;

HLOCAL DataHandle(HWND hwnd)
{
    return static_cast<HLOCAL>(GetWindowWord(hwnd, 0));
}

MDIDLGDATA* Lock(HWND hwnd)
{
    HLOCAL h = DataHandle(hwnd);
    return h ? static_cast<MDIDLGDATA*>(LocalLock(h)) : nullptr;
}

void Unlock(HWND hwnd)
{
    if (HLOCAL h = DataHandle(hwnd))
        LocalUnlock(h);
}

/* The hosted dialog, 0 when there is none. */
HWND HostedDialog(HWND hwnd)
{
    MDIDLGDATA* p = Lock(hwnd);
    HWND hDlg = p ? p->hDlg : 0;
    Unlock(hwnd);
    return IsWindow(hDlg) ? hDlg : 0;
}

/* Placement code of a dialog kind: 1, 2, 3 for the record windows, else 4. */
int PlacementCode(SHORT nKind)
{
    return nKind >= DLGKIND_CLIENT && nKind <= DLGKIND_ACTIVITY ? nKind : 4;
}

/* No maximize box, no sizing frame, a thin border; the system menu's
** Maximize item disabled. Applied again on every activation. */
void MakeFixedSize(HWND hwnd)
{
    LONG lStyle = GetWindowLong(hwnd, GWL_STYLE);
    LONG lFixed = static_cast<LONG>((lStyle & ~static_cast<LONG>(WS_MAXIMIZEBOX | WS_THICKFRAME)) | WS_BORDER);
    if (lFixed != lStyle)
        SetWindowLong(hwnd, GWL_STYLE, lFixed);
    if (HMENU hmenuSys = GetSystemMenu(hwnd, FALSE))
        EnableMenuItem(hmenuSys, SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
}

/* Places the window at the best spot for its preferred size, or at the
** origin with that size when no spot can be computed. */
void PlaceWindow(HWND hwnd, SHORT nKind)
{
    RECT rcPreferred = {};
    SendMessage(hwnd, PM_PREFERREDSIZE, 0, reinterpret_cast<LPARAM>(&rcPreferred));
    RECT rc;
    if (!GetBestWindowRect(GetParent(hwnd), hwnd, PlacementCode(nKind), &rcPreferred, nullptr, &rc))
        rc = rcPreferred;
    MoveWindow(hwnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

LRESULT OnCreate(HWND hwnd, const CREATESTRUCT* pcs)
{
    const MDICREATESTRUCT* pmcs = static_cast<const MDICREATESTRUCT*>(pcs->lpCreateParams);
    const MDIDLGCREATE* pCreate = pmcs ? reinterpret_cast<const MDIDLGCREATE*>(pmcs->lParam) : nullptr;
    MakeFixedSize(hwnd);

    /* Without its window data the window is not usable: it stays empty
    ** and can only be closed. */
    HLOCAL hWindowData = MerLocalAlloc(LHND, sizeof(MDIDLGDATA));
    SetWindowWord(hwnd, 0, hWindowData);
    if (!hWindowData || !pCreate)
        return 0;

    MDIDLGDATA* p = Lock(hwnd);
    p->lpfnDlgProc = MakeProcInstance(pCreate->lpfnDlgProc, hInst);
    char szName[32];
    if (pCreate->idsIcon && LoadString(hInst, pCreate->idsIcon, szName, sizeof(szName)))
        p->hIcon = LoadIcon(hInst, szName);
    p->hData = pCreate->cbData > 0 ? MerLocalAlloc(LHND, static_cast<UINT>(pCreate->cbData)) : pCreate->hData;
    p->nKind = pCreate->nKind;
    p->nMode = pCreate->nMode;
    p->lpfnCommand = pCreate->lpfnCommand;
    p->lpfnDestroy = pCreate->lpfnDestroy;
    BOOL bUsable = p->hData || pCreate->cbData <= 0;
    DLGPROC lpfnDlgProc = p->lpfnDlgProc;
    SHORT nKind = p->nKind;
    Unlock(hwnd);

    /* The dialog finds its window data through its parent, so it is made
    ** only once the data is complete. */
    HWND hDlg = 0;
    if (bUsable && lpfnDlgProc && LoadString(hInst, pCreate->idsTemplate, szName, sizeof(szName)))
        hDlg = CreateDialogParam(hInst, szName, hwnd, lpfnDlgProc, static_cast<LPARAM>(hwnd));
    if (!IsWindow(hwnd))
        return -1;
    if (hDlg && IsWindow(hDlg)) {
        if ((p = Lock(hwnd)) != nullptr)
            p->hDlg = hDlg;
        Unlock(hwnd);
        ShowWindow(hDlg, SW_SHOW);
    }
    PlaceWindow(hwnd, nKind);
    return 0;
}

/* Sends the hosted dialog a command as its button would. */
void SendDialogCommand(HWND hDlg, int nCommand)
{
    SendMessage(hDlg, WM_COMMAND, static_cast<WPARAM>(nCommand), MAKELPARAM(GetDlgItem(hDlg, nCommand), BN_CLICKED));
}

/* Closing from outside. Answers TRUE when the window is gone or on its way
** (the end of the session may go on), FALSE when it stays open. */
BOOL OnClose(HWND hwnd)
{
    MDIDLGDATA* p = Lock(hwnd);
    BOOL bClosing = !p || p->bClosing || !IsWindow(p->hDlg);
    Unlock(hwnd);
    if (bClosing) {
        SendMessage(GetParent(hwnd), WM_MDIDESTROY, hwnd, 0);
        return TRUE;
    }

    HCURSOR hcurOld = SetCursor(LoadCursor(0, IDC_WAIT));
    HWND hDlg = HostedDialog(hwnd);
    SendMessage(hDlg, PM_STOREFIELDS, 0, 0);
    if (!IsWindow(hwnd)) {
        SetCursor(hcurOld ? hcurOld : LoadCursor(0, IDC_ARROW));
        return TRUE;
    }
    p = Lock(hwnd);
    SHORT nModified = p ? p->nModified : 0;
    Unlock(hwnd);
    SetCursor(hcurOld ? hcurOld : LoadCursor(0, IDC_ARROW));

    int nCommand = IDCANCEL;
    if (nModified) {
        char szTitle[80] = {};
        char szQuestion[sizeof(kSaveChangesTo) + sizeof(szTitle) + 1];
        char szCaption[40] = {};
        GetWindowText(hwnd, szTitle, sizeof(szTitle));
        std::strcpy(szQuestion, kSaveChangesTo);
        std::strcat(szQuestion, szTitle);
        std::strcat(szQuestion, "?");
        LoadString(hInst, IDS_APPNAME, szCaption, sizeof(szCaption));
        switch (MessageBox(hwnd, szQuestion, szCaption, MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES: nCommand = IDOK; break;
        case IDNO: nCommand = IDCANCEL; break;
        default: return FALSE;
        }
    }
    /* The dialog saves or drops its record and ends the window itself; a
    ** save that fails keeps it open. */
    if (IsWindow(hDlg))
        SendDialogCommand(hDlg, nCommand);
    if (!IsWindow(hwnd))
        return TRUE;
    p = Lock(hwnd);
    bClosing = p && p->bClosing;
    Unlock(hwnd);
    return bClosing;
}

void OnDestroy(HWND hwnd)
{
    HLOCAL hWindowData = DataHandle(hwnd);
    MDIDLGDATA* p = Lock(hwnd);
    if (p) {
        if (hwndActiveDLG && hwndActiveDLG == p->hDlg)
            hwndActiveDLG = 0;
        if (IsWindow(p->hDlg))
            DestroyWindow(p->hDlg);
        p->hDlg = 0;
        if (p->hData)
            LocalFree(p->hData);
        p->hData = 0;
        if (p->hOpeningName)
            LocalFree(p->hOpeningName);
        p->hOpeningName = 0;
        FreeProcInstance(p->lpfnDlgProc);
        DLGDESTROYPROC lpfnDestroy = p->lpfnDestroy;
        Unlock(hwnd);
        if (lpfnDestroy)
            lpfnDestroy(hwnd);
    }
    if (hWindowData)
        LocalFree(hWindowData);
    SetWindowWord(hwnd, 0, 0);
    TerminateMDIChild(MDIChildWeight(IDS_FORMCLASS));
}

LRESULT ArrangeWeight(HWND hwnd, WPARAM wCode)
{
    MDIDLGDATA* p = Lock(hwnd);
    SHORT nKind = p ? p->nKind : 0;
    Unlock(hwnd);
    BOOL bRecord = nKind >= DLGKIND_CLIENT && nKind <= DLGKIND_ACTIVITY;
    if (IsIconic(hwnd))
        return bRecord ? kWeightIcon : kWeightIconOther;
    /* A record window stands in the way of a window of its own kind: the
    ** next record window (codes 1 to 3) and the list window (10 to 12). */
    if (bRecord && (wCode == static_cast<WPARAM>(nKind) || wCode == static_cast<WPARAM>(nKind + 9)))
        return kWeightAvoid;
    if (!bRecord && wCode == 5)
        return kWeightAvoid;
    return kWeightPlain;
}

/* The hosted dialog's client size and this window's frame around it, as
** the window system draws the frame of the window's style. */
LRESULT PreferredSize(HWND hwnd, RECT* prc)
{
    HWND hDlg = HostedDialog(hwnd);
    RECT rc = {};
    if (hDlg)
        GetClientRect(hDlg, &rc);
    AdjustWindowRect(&rc, static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & ~WS_MINIMIZE, FALSE);
    SetRect(prc, 0, 0, rc.right - rc.left, rc.bottom - rc.top);
    return 1;
}

/* TRUE when the texts are equal but for the case of the letters A to Z. */
BOOL SameName(LPCSTR a, LPCSTR b)
{
    for (;; ++a, ++b) {
        char ca = *a >= 'a' && *a <= 'z' ? static_cast<char>(*a - 32) : *a;
        char cb = *b >= 'a' && *b <= 'z' ? static_cast<char>(*b - 32) : *b;
        if (ca != cb)
            return FALSE;
        if (!ca)
            return TRUE;
    }
}

LRESULT FindWindowAnswer(HWND hwnd, WPARAM wCode, LPARAM lParam)
{
    LPCSTR szName = reinterpret_cast<LPCSTR>(lParam);
    MDIDLGDATA* p = Lock(hwnd);
    SHORT nKind = p ? p->nKind : 0;
    Unlock(hwnd);
    if (!szName || !p || wCode != static_cast<WPARAM>(nKind))
        return 0;
    char szTitle[80] = {};
    GetWindowText(hwnd, szTitle, sizeof(szTitle));
    /* Names that differ only in letter case name the same record. */
    return SameName(szTitle, szName) ? static_cast<LRESULT>(hwnd) : 0;
}

/* The minimized window shows its own icon. */
void PaintIcon(HWND hwnd)
{
    MDIDLGDATA* p = Lock(hwnd);
    HICON hIcon = p ? p->hIcon : 0;
    Unlock(hwnd);
    PaintWindowIcon(hwnd, hIcon);
}

} // namespace

MDIDLGDATA* LockDlgWindowData(HWND hwndOrDlg)
{
    HWND hwnd = IsDialogWindow(hwndOrDlg) ? GetParent(hwndOrDlg) : hwndOrDlg;
    return hwnd ? Lock(hwnd) : nullptr;
}

void UnlockDlgWindowData(HWND hwndOrDlg)
{
    HWND hwnd = IsDialogWindow(hwndOrDlg) ? GetParent(hwndOrDlg) : hwndOrDlg;
    if (hwnd)
        Unlock(hwnd);
}

void CloseDlgWindow(HWND hDlg)
{
    HWND hwnd = GetParent(hDlg);
    MDIDLGDATA* p = LockDlgWindowData(hDlg);
    if (p)
        p->bClosing = 1;
    UnlockDlgWindowData(hDlg);
    if (hwnd)
        SendMessage(hwnd, WM_CLOSE, 0, 0);
}

LRESULT MDIDLGWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        return OnCreate(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_SETFOCUS:
        if (HWND hDlg = HostedDialog(hwnd)) {
            hwndActiveDLG = hDlg;
            SetFocus(hDlg);
        }
        return 0;
    case WM_MDIACTIVATE: {
        MDIDLGDATA* p = Lock(hwnd);
        int nMenu = p ? p->nKind : 0;
        Unlock(hwnd);
        if (wParam)
            MakeFixedSize(hwnd);
        ActivateDocumentMenu(hwnd, nMenu, wParam, lParam);
        if (HWND hDlg = wParam ? HostedDialog(hwnd) : 0) {
            hwndActiveDLG = hDlg;
            SendMessage(hDlg, PM_FOCUSFIELD, 0, 0);
        }
        return 0;
    }
    case WM_COMMAND: {
        MDIDLGDATA* p = Lock(hwnd);
        DLGCOMMANDPROC lpfnCommand = p ? p->lpfnCommand : nullptr;
        Unlock(hwnd);
        if (!lpfnCommand)
            break;
        lpfnCommand(hwnd, wParam, lParam);
        return 0;
    }
    case WM_SYSCOMMAND:
        /* The window keeps its size: no maximizing, also not by a double
        ** click on the caption. */
        if ((wParam & 0xFFF0) == SC_MAXIMIZE)
            return 0;
        break;
    case PM_QUERYSELECTION:
    case PM_QUERYSELECTALL:
        lDlgAnswer = 0;
        if (HWND hDlg = HostedDialog(hwnd))
            SendMessage(hDlg, msg, wParam, lParam);
        return lDlgAnswer;
    case PM_SELECTIONS:
        if (HWND hDlg = HostedDialog(hwnd))
            SendMessage(hDlg, msg, wParam, lParam);
        return 0;
    case PM_HELPCONTEXT:
    case PM_TERMINOLOGY:
        /* The dialog knows its help topic and the labels that carry the
        ** office's words. */
        if (HWND hDlg = HostedDialog(hwnd))
            SendMessage(hDlg, msg, wParam, lParam);
        return 0;
    case PM_QUERYCUT:
    case PM_QUERYPASTE:
    case PM_QUERYUNDO:
        return CutCopyPasteUndo(msg);
    case PM_FINDWINDOW:
        return FindWindowAnswer(hwnd, wParam, lParam);
    case PM_ARRANGEWEIGHT:
        return ArrangeWeight(hwnd, wParam);
    case PM_PREFERREDSIZE:
        return PreferredSize(hwnd, reinterpret_cast<RECT*>(lParam));
    case WM_CLOSE:
        OnClose(hwnd);
        return 0;
    case WM_QUERYENDSESSION:
        return OnClose(hwnd);
    case WM_SIZE:
        /* Minimized, the window shows its icon, not the dialog. */
        if (HWND hDlg = HostedDialog(hwnd))
            ShowWindow(hDlg, wParam == SIZE_MINIMIZED ? SW_HIDE : SW_SHOWNA);
        break;
    case WM_PAINTICON:
        PaintIcon(hwnd);
        return 0;
    case WM_DESTROY:
        OnDestroy(hwnd);
        break;
    default:
        break;
    }
    return DefMDIChildProc(hwnd, msg, wParam, lParam);
}
