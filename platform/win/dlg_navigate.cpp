/*
** The keyboard interface of dialogs: IsDialogMessage with Tab and group
** navigation, Enter and Escape, and mnemonics; GetNextDlgTabItem and
** GetNextDlgGroupItem.
**
** Controls are visited in the order they were made (the order of the
** template). A control counts only while its own WS_VISIBLE bit is set and
** it is enabled, so a dialog can be navigated before it is first shown and
** hidden controls are passed over. The focused control is asked with
** WM_GETDLGCODE (and the key's MSG) which keys it keeps for itself.
*/
#include <string>
#include <vector>

#include "platform/core/keys.h"
#include "platform/core/message_box.h"
#include "platform/loop.h"
#include "platform/win/dlg_internal.h"

namespace cx::controls {
namespace {

void Children(HWND hDlg, std::vector<HWND>& out)
{
    out.clear();
    for (HWND h = GetWindow(hDlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        out.push_back(h);
}

/* The control of the dialog that hwnd is or lies in, 0 when none. */
HWND ControlOf(HWND hDlg, HWND hwnd)
{
    while (hwnd && GetParent(hwnd) != hDlg)
        hwnd = GetParent(hwnd);
    return hwnd;
}

int IndexOf(const std::vector<HWND>& v, HWND h)
{
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] == h)
            return static_cast<int>(i);
    return -1;
}

LRESULT CodeOf(HWND hwnd, const MSG* pMsg = nullptr)
{
    return hwnd ? SendMessage(hwnd, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(pMsg)) : 0;
}

std::string TextOf(HWND hwnd)
{
    int n = GetWindowTextLength(hwnd);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    GetWindowText(hwnd, s.data(), n + 1);
    s.resize(static_cast<size_t>(n));
    return s;
}

void SendCommand(HWND hDlg, WORD id, HWND hwndCtl)
{
    SendMessage(hDlg, WM_COMMAND, id, MAKELPARAM(hwndCtl, BN_CLICKED));
}

/* Enter: the focused push button's command, else the default id's. */
void EnterKey(HWND hDlg)
{
    HWND hFocus = ControlOf(hDlg, GetFocus());
    if (hFocus && (CodeOf(hFocus) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) && IsWindowEnabled(hFocus)) {
        SendCommand(hDlg, static_cast<WORD>(GetDlgCtrlID(hFocus)), hFocus);
        return;
    }
    LRESULT def = SendMessage(hDlg, DM_GETDEFID, 0, 0);
    WORD id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : static_cast<WORD>(IDOK);
    HWND hCtl = GetDlgItem(hDlg, id);
    if (hCtl && !IsWindowEnabled(hCtl)) {
        MessageBeep(0);
        return;
    }
    SendCommand(hDlg, id, hCtl);
}

void EscapeKey(HWND hDlg)
{
    HWND hCtl = GetDlgItem(hDlg, IDCANCEL);
    if (hCtl && !IsWindowEnabled(hCtl)) {
        MessageBeep(0);
        return;
    }
    SendCommand(hDlg, static_cast<WORD>(IDCANCEL), hCtl);
}

/* The control whose "&" letter is ch, searching after the focus and going
** round; acts on it. TRUE when one was found. */
bool Mnemonic(HWND hDlg, WPARAM ch)
{
    BYTE want = UpperCp1252(static_cast<BYTE>(ch));
    if (!want)
        return false;
    std::vector<HWND> v;
    Children(hDlg, v);
    int n = static_cast<int>(v.size());
    if (n == 0)
        return false;
    int start = IndexOf(v, ControlOf(hDlg, GetFocus()));
    for (int k = 1; k <= n; ++k) {
        int i = (start + k + n) % n;
        HWND h = v[static_cast<size_t>(i)];
        if (!ControlUsable(h))
            continue;
        LRESULT code = CodeOf(h);
        bool bStatic = (code & DLGC_STATIC) != 0;
        if (!bStatic && !(code & DLGC_BUTTON))
            continue;
        if (bStatic && (GetWindowLong(h, GWL_STYLE) & SS_NOPREFIX) && !(code & DLGC_BUTTON)) {
            char cls[16] = {};
            GetClassName(h, cls, sizeof cls);
            if (CompareNoCase(cls, kStaticClass) == 0)
                continue;
        }
        if (MnemonicOf(TextOf(h).c_str()) != want)
            continue;
        if (bStatic) {
            /* A label or group box: the next control that is not one. */
            for (int j = 1; j < n; ++j) {
                HWND t = v[static_cast<size_t>((i + j) % n)];
                if (ControlUsable(t) && !(CodeOf(t) & DLGC_STATIC)) {
                    DialogSetFocus(hDlg, t);
                    return true;
                }
            }
            return true;
        }
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            SendMessage(h, BM_CLICK, 0, 0);
            return true;
        }
        DialogSetFocus(hDlg, h);
        if (IsWindow(h))
            SendMessage(h, BM_CLICK, 0, 0);
        return true;
    }
    return false;
}

void Dispatch(MSG* pMsg)
{
    TranslateMessage(pMsg);
    DispatchMessage(pMsg);
}

} // namespace
} // namespace cx::controls

using namespace cx::controls;

HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious)
{
    if (!IsWindow(hDlg))
        return 0;
    std::vector<HWND> v;
    Children(hDlg, v);
    int n = static_cast<int>(v.size());
    if (n == 0)
        return 0;
    hCtl = ControlOf(hDlg, hCtl);
    int start = IndexOf(v, hCtl);
    if (start < 0)
        start = bPrevious ? 0 : n - 1;
    for (int k = 1; k <= n; ++k) {
        int i = bPrevious ? (start - k + 2 * n) % n : (start + k) % n;
        HWND h = v[static_cast<size_t>(i)];
        if (ControlUsable(h) && (GetWindowLong(h, GWL_STYLE) & WS_TABSTOP)) {
            /* Tabbing into a radio group lands on its checked button. */
            if (h != hCtl && (CodeOf(h) & DLGC_RADIOBUTTON) && !SendMessage(h, BM_GETCHECK, 0, 0)) {
                std::vector<HWND> group;
                GroupOf(h, group);
                for (HWND g : group)
                    if (ControlUsable(g) && (CodeOf(g) & DLGC_RADIOBUTTON) && SendMessage(g, BM_GETCHECK, 0, 0))
                        return g;
            }
            return h;
        }
    }
    return hCtl;
}

HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious)
{
    hCtl = ControlOf(hDlg, hCtl);
    if (!hCtl)
        return 0;
    std::vector<HWND> group;
    GroupOf(hCtl, group);
    int n = static_cast<int>(group.size());
    int start = IndexOf(group, hCtl);
    if (start < 0)
        return hCtl;
    for (int k = 1; k < n; ++k) {
        int i = bPrevious ? (start - k + n) % n : (start + k) % n;
        HWND h = group[static_cast<size_t>(i)];
        if (ControlUsable(h))
            return h;
    }
    return hCtl;
}

BOOL IsDialogMessage(HWND hDlg, MSG* pMsg)
{
    if (!pMsg || !hDlg || !IsWindow(hDlg))
        return FALSE;
    if (pMsg->hwnd != hDlg && !IsChild(hDlg, pMsg->hwnd))
        return FALSE;
    switch (pMsg->message) {
    case WM_KEYDOWN: {
        HWND hFocus = GetFocus();
        LRESULT code = CodeOf(pMsg->hwnd, pMsg);
        if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))
            break;
        switch (pMsg->wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB)
                break;
            DialogSetFocus(hDlg, GetNextDlgTabItem(hDlg, hFocus, ShiftDown()));
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS)
                break;
            HWND hCtl = ControlOf(hDlg, hFocus);
            HWND hNext = GetNextDlgGroupItem(hDlg, hCtl, pMsg->wParam == VK_LEFT || pMsg->wParam == VK_UP);
            if (hNext && hNext != hCtl) {
                DialogSetFocus(hDlg, hNext);
                if (IsWindow(hNext) && (CodeOf(hNext) & DLGC_RADIOBUTTON))
                    SendMessage(hNext, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN:
        case VK_EXECUTE:
            EnterKey(hDlg);
            return TRUE;
        case VK_ESCAPE:
            EscapeKey(hDlg);
            return TRUE;
        default:
            break;
        }
        break;
    }
    case WM_CHAR: {
        LRESULT code = CodeOf(pMsg->hwnd, pMsg);
        if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE | DLGC_WANTCHARS))
            break;
        if (pMsg->wParam == '\t' || pMsg->wParam == '\r' || pMsg->wParam == 27)
            return TRUE;
        if (Mnemonic(hDlg, pMsg->wParam))
            return TRUE;
        break;
    }
    case WM_SYSCHAR:
        if (Mnemonic(hDlg, pMsg->wParam))
            return TRUE;
        break;
    default:
        break;
    }
    Dispatch(pMsg);
    return TRUE;
}
