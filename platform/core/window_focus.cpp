/*
** Enabling, the keyboard focus, activation of top-level windows and mouse
** capture.
**
** SetFocus records the new focus before it sends WM_KILLFOCUS to the old
** window, and sends WM_SETFOCUS only when nobody moved the focus elsewhere
** meanwhile. So a handler of WM_KILLFOCUS that takes the focus itself (a
** message box raised by a field check) takes it from the window that was
** about to receive it, and that window hears WM_KILLFOCUS in turn, while
** the outer SetFocus gives up quietly.
*/
#include "platform/core/window_internal.h"

namespace cx::platform {

// Clears the references without sending any message. The three fields are tested separately
// because one window can hold the focus, the capture and the activation at once.
void FocusForgetWindow(HWND hwnd)
{
    WinState& s = State();
    if (s.hwndFocus == hwnd)
        s.hwndFocus = 0;
    if (s.hwndCapture == hwnd)
        s.hwndCapture = 0;
    if (s.hwndActive == hwnd)
        s.hwndActive = 0;
}

HWND NextActiveCandidate(HWND hwndGoing)
{
    Wnd* w = WndGet(hwndGoing);
    // The owner and the desktop's children pass the same test. It rejects the going window,
    // everything inside it and the windows it owns, along with hidden, disabled or dying ones.
    auto usable = [&](HWND h) {
        Wnd* c = WndGet(h);
        return c && h != hwndGoing && !c->bDestroying && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) &&
               IsTopLevel(h) && !IsDescendant(hwndGoing, h) && c->hwndOwner != hwndGoing;
    };
    if (w && usable(w->hwndOwner))
        return w->hwndOwner;
    Wnd* desk = WndGet(State().hwndDesktop);
    // By W2 the list runs topmost first, so the first usable entry is the topmost one.
    for (HWND t : desk->children) {
        WndClass* cls = ClassOfWindow(t);
        if (usable(t) && !(cls && cls->name == "#32768"))
            return t;
    }
    return 0;
}

void ActivateTopLevel(HWND hwnd, bool bClick)
{
    WinState& s = State();
    hwnd = TopLevelOf(hwnd);
    if (!hwnd || s.hwndActive == hwnd)
        return;
    // The old window hears of its deactivation while hwndActive still names it; the field changes
    // only after both messages.
    HWND hwndOld = s.hwndActive;
    if (WndGet(hwndOld)) {
        SendIfValid(hwndOld, WM_NCACTIVATE, FALSE, 0);
        // The low word of lParam names the other window, the high word is 1 when the receiver is
        // minimised.
        SendIfValid(hwndOld, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(hwnd, IsIconic(hwndOld) ? 1 : 0));
    }
    // The handlers just run may have destroyed the window that was to be activated.
    if (!WndGet(hwnd))
        return;
    // Recorded before the new window gets its messages, so a handler that activates the same
    // window again returns at the top instead of recursing.
    s.hwndActive = hwnd;
    RaiseInSiblings(hwnd);
    if (Surface().topLevelActivate)
        Surface().topLevelActivate(hwnd);
    if (!WndGet(hwnd) || s.hwndActive != hwnd)
        return;
    SendIfValid(hwnd, WM_NCACTIVATE, TRUE, 0);
    // A WM_NCACTIVATE handler may have activated another window; WM_ACTIVATE is then withheld.
    if (s.hwndActive == hwnd)
        SendIfValid(hwnd, WM_ACTIVATE, bClick ? WA_CLICKACTIVE : WA_ACTIVE,
                    MAKELPARAM(WndGet(hwndOld) ? hwndOld : 0, IsIconic(hwnd) ? 1 : 0));
}

} // namespace cx::platform

using namespace cx::platform;

// Returns the state before the call: TRUE if the window was disabled. When nothing changes, no
// message is sent and the frame is left alone.
BOOL EnableWindow(HWND hwnd, BOOL bEnable)
{
    Wnd* w = WndGet(hwnd);
    if (!w || hwnd == State().hwndDesktop)
        return FALSE;
    BOOL bWasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (bEnable && bWasDisabled) {
        w->style &= ~WS_DISABLED;
        SendIfValid(hwnd, WM_ENABLE, TRUE, 0);
    } else if (!bEnable && !bWasDisabled) {
        // The bit is set before any message goes out, so handlers already see the window disabled.
        // From here on w is not used again (W5).
        w->style |= WS_DISABLED;
        if (State().hwndCapture && IsDescendant(hwnd, State().hwndCapture))
            SendIfValid(State().hwndCapture, WM_CANCELMODE, 0, 0);
        if (State().hwndFocus && IsDescendant(hwnd, State().hwndFocus))
            SetFocus(0);
        SendIfValid(hwnd, WM_ENABLE, FALSE, 0);
    } else {
        return bWasDisabled;
    }
    InvalidateFrame(hwnd);
    return bWasDisabled;
}

// Looks at the window's own style bit only: an enabled child of a disabled parent still answers
// TRUE.
BOOL IsWindowEnabled(HWND hwnd)
{
    Wnd* w = WndGet(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

HWND SetFocus(HWND hwnd)
{
    WinState& s = State();
    EnsureStarted();
    HWND hwndOld = s.hwndFocus;
    if (hwnd) {
        if (!WndGet(hwnd) || hwnd == s.hwndDesktop)
            return 0;
        if (hwnd == hwndOld)
            return hwndOld;
        HWND top = TopLevelOf(hwnd);
        if (top && s.hwndActive != top) {
            ActivateTopLevel(top, false);
            if (!WndGet(hwnd))
                return hwndOld;
            // Activation runs handlers that may move the focus, so the old holder is read again;
            // if one already gave it to hwnd, nothing is left to do.
            hwndOld = s.hwndFocus;
            if (hwndOld == hwnd)
                return hwndOld;
        }
    } else if (!hwndOld) {
        return 0;
    }
    s.hwndFocus = hwnd;
    if (WndGet(hwndOld))
        SendIfValid(hwndOld, WM_KILLFOCUS, hwnd, 0);
    if (s.hwndFocus != hwnd)
        return WndGet(hwndOld) ? hwndOld : 0;
    if (hwnd) {
        if (!WndGet(hwnd)) {
            s.hwndFocus = 0;
            return WndGet(hwndOld) ? hwndOld : 0;
        }
        SendIfValid(hwnd, WM_SETFOCUS, WndGet(hwndOld) ? hwndOld : 0, 0);
    }
    return WndGet(hwndOld) ? hwndOld : 0;
}

HWND GetFocus()
{
    return WndGet(State().hwndFocus) ? State().hwndFocus : 0;
}

// Accepts only a top-level window; a child gets 0 rather than being mapped to its top-level
// window.
HWND SetActiveWindow(HWND hwnd)
{
    HWND old = State().hwndActive;
    if (!IsTopLevel(hwnd))
        return 0;
    ActivateTopLevel(hwnd, false);
    return WndGet(old) ? old : 0;
}

HWND GetActiveWindow()
{
    return WndGet(State().hwndActive) ? State().hwndActive : 0;
}

// On a bad handle or the desktop the capture stays put, and the current holder is still returned.
HWND SetCapture(HWND hwnd)
{
    HWND old = State().hwndCapture;
    if (!WndGet(hwnd) || hwnd == State().hwndDesktop)
        return WndGet(old) ? old : 0;
    State().hwndCapture = hwnd;
    return WndGet(old) ? old : 0;
}

void ReleaseCapture() { State().hwndCapture = 0; }

HWND GetCapture()
{
    return WndGet(State().hwndCapture) ? State().hwndCapture : 0;
}

BOOL FlashWindow(HWND hwnd, BOOL bInvert)
{
    Wnd* w = WndGet(hwnd);
    if (!w)
        return FALSE;
    // Read before the message, whose handler may change the flag or destroy the window.
    BOOL bWas = w->bNcActive ? TRUE : FALSE;
    // With bInvert zero, the caption goes back to matching whether the window's top-level window
    // is the active one.
    SendIfValid(hwnd, WM_NCACTIVATE, bInvert ? TRUE : (State().hwndActive == TopLevelOf(hwnd)), 0);
    if (bInvert && Surface().alert)
        Surface().alert(TopLevelOf(hwnd));
    return bWas;
}
