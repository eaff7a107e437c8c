/*
** The list view "CL" (see list_view.h).
*/
#include "kit/list_view.h"

#include "kit/commands.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "kit/subclass.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/selection.h"

namespace {

// Wraps an owner-drawn, extended-selection list box in a window that keeps it at full size and
// relays between it and the parent. Creation stores the list's handle and its former window
// procedure in the view's window words, and the message handlers read them back from there.
// Drawing, measuring and list clicks go up to the parent, a double-click becomes IDM_OPEN, and a
// letter or digit becomes PM_FIND.
HWND ListBox(HWND hwnd)
{
    return static_cast<HWND>(GetWindowWord(hwnd, LISTVIEW_LISTBOX));
}

// A result of -1 for WM_CREATE makes the creation of the view itself fail.
LRESULT OnCreate(HWND hwnd)
{
    char szClass[24];
    if (!LoadString(hInst, IDS_LISTBOXCLASS, szClass, sizeof(szClass)))
        return -1;
    RECT rc;
    GetClientRect(hwnd, &rc);
    DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL |
                    LBS_NOINTEGRALHEIGHT;
    HWND hwndList = CreateWindow(szClass, "", dwStyle, 0, 0, rc.right, rc.bottom, hwnd,
                                 static_cast<HMENU>(IDC_LISTVIEWLIST), hInst, nullptr);
    if (!hwndList)
        return -1;
    SetWindowWord(hwnd, LISTVIEW_LISTBOX, hwndList);
    // The inner call installs the subclass and returns the procedure it replaced; the outer one
    // saves that for PM_GETOLDPROC and OnDestroy.
    SetWindowLong(hwnd, LISTVIEW_OLDPROC, SetWindowLong(hwndList, GWL_WNDPROC, WndProcId(LISTSUBCLASSWNDPROC)));
    // The parent is told last, once the handle and old procedure are both stored.
    SendMessage(GetParent(hwnd), PM_LISTCREATED, hwndList, 0);
    return 0;
}

// Child windows still exist during their parent's WM_DESTROY, so the list can get its own
// procedure back here.
void OnDestroy(HWND hwnd)
{
    HWND hwndList = ListBox(hwnd);
    LONG lOld = GetWindowLong(hwnd, LISTVIEW_OLDPROC);
    if (IsWindow(hwndList) && lOld)
        SetWindowLong(hwndList, GWL_WNDPROC, lOld);
}

/* A letter or digit becomes a search for the closest entry; TRUE when the
** character was taken. */
BOOL OnChar(HWND hwnd, WPARAM wChar)
{
    char ch = static_cast<char>(wChar);
    if (ch >= 'a' && ch <= 'z')
        ch = static_cast<char>(ch - 'a' + 'A');
    if (!((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')))
        return FALSE;
    char szFind[2] = {ch, 0};
    // szFind lives on this stack frame, which is enough because SendMessage returns only after the
    // parent has handled it. Typing 'k' sends "K".
    SendMessage(GetParent(hwnd), PM_FIND, 1, reinterpret_cast<LPARAM>(szFind));
    return TRUE;
}

/* Selects entry nIndex alone (none for -1) and scrolls it to the top. */
void ShowItem(HWND hwnd, int nIndex)
{
    HWND hwndList = ListBox(hwnd);
    // Index -1 addresses all entries, so this clears the whole selection, even when nIndex turns
    // out to be out of range.
    SendMessage(hwndList, LB_SETSEL, FALSE, -1);
    if (nIndex < 0 || nIndex >= static_cast<int>(SendMessage(hwndList, LB_GETCOUNT, 0, 0)))
        return;
    SendMessage(hwndList, LB_SETSEL, TRUE, nIndex);
    SendMessage(hwndList, LB_SETCARETINDEX, static_cast<WPARAM>(nIndex), FALSE);
    SendMessage(hwndList, LB_SETTOPINDEX, static_cast<WPARAM>(nIndex), 0);
}

} // namespace

LRESULT LISTVIEWWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        return OnCreate(hwnd);
    case WM_DESTROY:
        OnDestroy(hwnd);
        break;
    case WM_SIZE:
        MoveWindow(ListBox(hwnd), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        SetFocus(ListBox(hwnd));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The view draws nothing itself; this pair validates its update region, without which
        // WM_PAINT would keep coming.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        InvalidateRect(ListBox(hwnd), nullptr, TRUE);
        return 0;
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
        return SendMessage(GetParent(hwnd), msg, wParam, lParam);
    case WM_COMMAND:
        if (HIWORD(lParam) == LBN_DBLCLK && static_cast<HWND>(LOWORD(lParam)) == ListBox(hwnd))
            SendMessage(GetParent(hwnd), WM_COMMAND, IDM_OPEN, 0);
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
        /* The keys the list box's subclass asks about go on to the list. */
        return 0;
    case WM_CHAR:
        return OnChar(hwnd, wParam);
    case PM_GETOLDPROC:
        return GetWindowLong(hwnd, LISTVIEW_OLDPROC);
    case DBVCHANGED:
        // Changed data is announced with the same message as a new list, so the parent handles
        // both in one place.
        SendMessage(GetParent(hwnd), PM_LISTCREATED, ListBox(hwnd), 0);
        return 0;
    case PM_LISTCLICK:
        return SendMessage(GetParent(hwnd), msg, wParam, lParam);
    case PM_GETLISTBOX:
        return ListBox(hwnd);
    case PM_SHOWITEM:
        // 0xFFFF is -1 in a 16-bit wParam and means that no entry is to be selected.
        ShowItem(hwnd, wParam == 0xFFFF ? -1 : static_cast<int>(wParam));
        return 0;
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
