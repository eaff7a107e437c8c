/*
** The subclass procedures of the shell's lists and controls, and the
** edit-menu answers (see subclass.h).
**
** Every procedure here first fetches the procedure it replaced, since one
** subclass procedure serves many controls of different classes: the list
** boxes of the list views, the lists of the hosted dialogs, the buttons of
** the rolodex. The parent knows which procedure each of its controls had.
*/
#include "kit/subclass.h"

#include "platform/controls.h"
#include "platform/keys.h"
#include "platform/strings.h"
#include "platform/loop.h"
#include "platform/window.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "resources/ids/app.h"

// Puts the parent window between a control and its own window procedure, and answers the edit menu
// from whatever control has the focus. A message enters one of the subclass procedures, which
// looks up the replaced procedure, offers or reports the message to the parent, and then either
// stops it or hands it on with CallWindowProc. The lookup comes first because the parent's
// handling may destroy the control. Two values are shared between calls: this one, which a dialog
// refreshes on request, and the focus window remembered between a button press and its release.
LONG OldDlgSubClassProc = 0;

namespace {

/* Command 62: delete the selected entries. */
constexpr WPARAM kCmdDelete = 62;
/* The window that had the focus before a left press on a KEYSNOFOCUS window. */
HWND hwndFocusBeforePress = 0;

LONG OldProcFromParent(HWND hwnd)
{
    // The parent is asked again for every message and nothing is cached here, so it has to be able
    // to answer as long as the control receives messages.
    return static_cast<LONG>(SendMessage(GetParent(hwnd), PM_GETOLDPROC, hwnd, 0));
}

// GetKeyState is negative while a key is down, so both tests pass only when neither Ctrl nor Shift
// is held.
bool PlainKeys() { return GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_SHIFT) >= 0; }

} // namespace

LRESULT KEYSUBCLASSWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    LONG lOld = OldProcFromParent(hwnd);
    if (msg == WM_KILLFOCUS || msg == WM_KEYDOWN || msg == WM_CHAR) {
        if (SendMessage(GetParent(hwnd), msg, wParam, lParam))
            return 0;
    }
    return CallWindowProc(lOld, hwnd, msg, wParam, lParam);
}

LRESULT DLGKEYSUBCLASSWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND hDlg = GetParent(hwnd);
    // The result is ignored: the call is made so that the dialog stores the procedure for this
    // very list.
    SendMessage(hDlg, PM_GETOLDPROC, hwnd, 0);
    // Copied at once, because the messages sent below may reach another subclassed list and
    // overwrite the shared variable.
    LONG lOld = OldDlgSubClassProc;
    switch (msg) {
    case WM_KEYDOWN:
        if (wParam == VK_DELETE) {
            HWND hwndDlgWindow = GetParent(hDlg);
            if (hwndDlgWindow && SendMessage(hwndDlgWindow, PM_QUERYSELECTION, 0, 0))
                PostMessage(hwndDlgWindow, WM_COMMAND, kCmdDelete, 0);
        }
        // Unlike the list view's procedure, this one ignores the answer, so the key, Delete
        // included, still reaches the list.
        SendMessage(hDlg, msg, wParam, lParam);
        break;
    case WM_CHAR:
    case WM_LBUTTONDBLCLK:
        SendMessage(hDlg, msg, wParam, lParam);
        break;
    default:
        break;
    }
    // The dialog may have closed itself on the key or double click; the list must not be called
    // once it is gone.
    if (!IsWindow(hwnd))
        return 0;
    return CallWindowProc(lOld, hwnd, msg, wParam, lParam);
}

LRESULT LISTSUBCLASSWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND hwndView = GetParent(hwnd);
    LONG lOld = OldProcFromParent(hwnd);
    // The range also takes in WM_KEYUP, which lies between WM_KEYDOWN and WM_CHAR.
    if (msg >= WM_KEYDOWN && msg <= WM_CHAR) {
        if (SendMessage(hwndView, msg, wParam, lParam))
            return 0;
        if (msg == WM_KEYDOWN) {
            switch (wParam) {
            case VK_RETURN:
                // Built like a list box's own notification: the control in the low word, the code
                // in the high word.
                SendMessage(hwndView, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), MAKELPARAM(hwnd, LBN_DBLCLK));
                return 0;
            case VK_DELETE: {
                HWND hwndOwner = GetParent(hwndView);
                // Posted, not sent, so that the deletion runs after this key message has been
                // dealt with.
                if (hwndOwner && SendMessage(hwndOwner, PM_QUERYSELECTION, 0, 0))
                    PostMessage(hwndOwner, WM_COMMAND, kCmdDelete, 0);
                return 0;
            }
            case VK_UP:
            case VK_DOWN:
                // Sent before the list box itself handles the key, so the selection has not moved
                // yet; lParam is 0 here and the mouse position for a click.
                if (PlainKeys())
                    SendMessage(hwndView, PM_LISTCLICK, hwnd, 0);
                break;
            default:
                break;
            }
        }
    } else if (msg == WM_LBUTTONDOWN && !(wParam & (MK_CONTROL | MK_SHIFT))) {
        SendMessage(hwndView, PM_LISTCLICK, hwnd, lParam);
    }
    if (!IsWindow(hwnd))
        return 0;
    return CallWindowProc(lOld, hwnd, msg, wParam, lParam);
}

LRESULT DRAGSUBCLASSWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    LONG lOld = OldProcFromParent(hwnd);
    if (msg == WM_RBUTTONDOWN) {
        SendMessage(GetParent(hwnd), PM_RBUTTONDOWN, hwnd, lParam);
        return 0;
    }
    return CallWindowProc(lOld, hwnd, msg, wParam, lParam);
}

LRESULT KEYSNOFOCUSWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND hwndParent = GetParent(hwnd);
    LONG lOld = OldProcFromParent(hwnd);
    switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (SendMessage(hwndParent, msg, wParam, lParam))
            return 0;
        break;
    case WM_LBUTTONDOWN:
        // Noted before the old procedure runs, since that is where a button takes the focus.
        hwndFocusBeforePress = GetFocus();
        break;
    case WM_LBUTTONUP: {
        // The old procedure goes first because a button reports its click on release, and that
        // click may move the focus or destroy windows.
        LRESULT r = CallWindowProc(lOld, hwnd, msg, wParam, lParam);
        HWND hwndBack = hwndFocusBeforePress;
        hwndFocusBeforePress = 0;
        // The focus is moved only if the control still holds it and did not hold it before the
        // press; a window that the click gave the focus to keeps it.
        if (hwndBack != hwnd && GetFocus() == hwnd)
            SetFocus(IsWindow(hwndBack) && hwndBack ? hwndBack : hwndParent);
        return r;
    }
    default:
        break;
    }
    return CallWindowProc(lOld, hwnd, msg, wParam, lParam);
}

LRESULT CutCopyPasteUndo(UINT msg)
{
    HWND hwndFocus = GetFocus();
    if (!hwndFocus)
        return 0;
    char szClass[32] = {};
    char szEdit[32] = {};
    GetClassName(hwndFocus, szClass, sizeof szClass);
    if (!LoadString(hInst, IDS_EDITCLASS, szEdit, sizeof szEdit))
        return 0;
    bool bEdit = true;
    // Compares without regard to ASCII case, so "Edit" equals "EDIT" ('d' is 100, less 32 gives
    // 68, 'D'). Reaching both terminators together means equal.
    for (int i = 0;; ++i) {
        char a = szClass[i], b = szEdit[i];
        if (a >= 'a' && a <= 'z')
            a = static_cast<char>(a - 32);
        if (b >= 'a' && b <= 'z')
            b = static_cast<char>(b - 32);
        if (a != b) {
            bEdit = false;
            break;
        }
        if (!a)
            break;
    }
    if (!bEdit)
        return 0;
    switch (msg) {
    case PM_QUERYPASTE:
        return 1;
    case PM_QUERYUNDO:
        return SendMessage(hwndFocus, EM_CANUNDO, 0, 0);
    case PM_QUERYCUT: {
        LRESULT sel = SendMessage(hwndFocus, EM_GETSEL, 0, 0);
        // EM_GETSEL packs start and end in one value: 3 and 7 give 1, a bare caret at 3 and 3
        // gives 0.
        return LOWORD(sel) != HIWORD(sel) ? 1 : 0;
    }
    default:
        return 0;
    }
}
