/*
** The message queue: posting and sending, GetMessage and PeekMessage with
** their filters, TranslateMessage and DispatchMessage, the key state, and
** the routing of raw input from the surface into messages.
**
** Queue order (see platform/loop.h): posted messages, then input, then
** WM_QUIT, then WM_PAINT, then WM_TIMER. Sent messages never queue. The
** surface's events are collected while the queue is read and turned into
** messages right after, so no window procedure runs inside the native
** event loop.
**
** Mouse input is routed in these steps, in this order:
**   1. Capture: with a capture window every mouse message goes to it, in
**      its client coordinates (menu tracking and drags rely on this).
**   2. Hit test: the deepest visible window under the point answers
**      WM_NCHITTEST; HTTRANSPARENT passes the point to the parent.
**   3. Disabled windows: input for a disabled window, or a window inside
**      a disabled one, is dropped; a press on a disabled top-level window
**      beeps and brings forward the window it owns (its modal dialog).
**   4. Activation: a press asks WM_MOUSEACTIVATE and activates the
**      top-level window unless told not to; "and eat" drops the press.
**   5. Cursor: moves and presses send WM_SETCURSOR (not under capture).
**   6. Double clicks: a second press of the same button on the same window
**      soon enough and near enough becomes a double click, in the client
**      area only for classes with CS_DBLCLKS.
**   7. Queueing: client or non-client message; consecutive moves of the
**      same window are merged.
** Keys go to the focus window; with no focus they go to the active window
** as WM_SYS* keys, and so do keys with Alt held and F10.
*/
#include "platform/core/window_internal.h"

#include <chrono>
#include <cstdlib>
#include <deque>
#include <string>
#include <thread>

#include "platform/core/keys.h"
#include "platform/core/message_box.h"
#include "platform/metrics.h"
#include "platform/timer.h"

namespace cx::platform {

namespace {

// Carries input from the surface to the message loop in two stages. The PlatformRaw functions
// store events in g_raw and call no window procedure; ProcessRawInput later routes them, asking
// window procedures on the way, and leaves the resulting messages in g_input. Take then picks from
// g_posted, g_input, the quit flag, paint and timers. A queued input message keeps the modifiers
// of its event, and removing it copies them into g_keyState, so GetKeyState matches the message
// being handled while GetAsyncKeyState runs ahead. Window procedures may destroy windows, so
// handles are looked up again after calling them.
struct QueuedMsg {
    MSG msg;
    WORD wMods = 0;             /* modifiers and buttons when it happened */
    WORD vk = 0;                /* for key messages: the key and its new state */
    bool bKeyDown = false;
};

// One surface event waiting to be routed; kind decides which fields count. nValue is the wheel
// delta for Wheel and the state number for State, and rc is used by Geometry alone.
struct RawEvent {
    enum Kind { Mouse, Wheel, Key, Close, Geometry, State, Activate } kind = Mouse;
    HWND hwndTop = 0;
    UINT uMsg = 0;
    POINT pt{};
    WORD wMods = 0;
    int nValue = 0;
    WORD vk = 0;
    bool bDown = false;
    bool bRepeat = false;
    std::string text;
    RECT rc{};
};

std::deque<QueuedMsg> g_posted;
std::deque<QueuedMsg> g_input;
std::deque<RawEvent> g_raw;
// Quit is a flag, not a queued message, so it can wait behind posted messages and input however
// early it was requested.
bool g_bQuit = false;
int g_nQuitCode = 0;
MSG g_current{};                /* the last message taken out of the queue */
BYTE g_keyState[256] = {};      /* bit 7 down, bit 0 toggled; as of g_current */
BYTE g_asyncState[256] = {};
// Slot 0 stays unused: serial 0 in a key message means that the press brought no text.
std::string g_keyText[256];     /* texts of recent key presses, by serial */
int g_nextSerial = 1;
int g_depth = 0;
bool g_bAltAlone = false;
POINT g_ptCursor{};

// The press that a following one may complete to a double click. hwnd 0 means there is none.
struct LastPress {
    HWND hwnd = 0;
    UINT uMsg = 0;
    DWORD time = 0;
    POINT pt{};
    bool bNonClient = false;
} g_lastPress;

constexpr int kMaxDepth = 400;
constexpr size_t kMaxPosted = 100000;
constexpr DWORD kDoubleClickMs = 500;

const auto g_start = std::chrono::steady_clock::now();

// The pair 0, 0 means no filter; otherwise both ends are included.
bool InRange(UINT m, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (m >= lo && m <= hi); }

bool Matches(const MSG& m, HWND hwnd, UINT lo, UINT hi)
{
    return (!hwnd || m.hwnd == hwnd) && InRange(m.message, lo, hi);
}

// Brings g_keyState up to the moment of a message leaving the input queue. The modifiers come from
// the snapshot in q, not from the present state: Shift released since then still counts as down
// for a key typed while it was held.
void ApplyKeyState(const QueuedMsg& q)
{
    auto set = [](int vk, bool down) {
        if (down)
            g_keyState[vk] |= 0x80;
        else
            g_keyState[vk] &= 0x7F;
    };
    set(VK_SHIFT, q.wMods & RAW_SHIFT);
    set(VK_CONTROL, q.wMods & RAW_CONTROL);
    set(VK_MENU, q.wMods & RAW_ALT);
    set(VK_LBUTTON, q.wMods & RAW_LBUTTON);
    set(VK_RBUTTON, q.wMods & RAW_RBUTTON);
    set(VK_MBUTTON, q.wMods & RAW_MBUTTON);
    if (q.wMods & RAW_CAPSLOCK)
        g_keyState[VK_CAPITAL] |= 0x01;
    else
        g_keyState[VK_CAPITAL] &= 0xFE;
    if (q.msg.message >= WM_KEYFIRST && q.msg.message <= WM_KEYLAST) {
        if (q.vk == VK_MENU)
            g_bAltAlone = q.bKeyDown ? !(static_cast<uint32_t>(q.msg.lParam) & (1u << 30)) || g_bAltAlone : g_bAltAlone;
        else if (q.bKeyDown)
            g_bAltAlone = false;
    } else if (q.msg.message != WM_MOUSEMOVE && q.msg.message != WM_NCMOUSEMOVE) {
        g_bAltAlone = false;
    }
    if (q.vk) {
        bool wasDown = g_keyState[q.vk] & 0x80;
        if (q.bKeyDown && !wasDown)
            g_keyState[q.vk] ^= 0x01;
        set(q.vk, q.bKeyDown);
    }
}

WPARAM MouseKeys(WORD wMods)
{
    WPARAM k = 0;
    if (wMods & RAW_LBUTTON)
        k |= MK_LBUTTON;
    if (wMods & RAW_RBUTTON)
        k |= MK_RBUTTON;
    if (wMods & RAW_MBUTTON)
        k |= MK_MBUTTON;
    if (wMods & RAW_SHIFT)
        k |= MK_SHIFT;
    if (wMods & RAW_CONTROL)
        k |= MK_CONTROL;
    return k;
}

void QueueInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, POINT pt, WORD wMods, WORD vk = 0, bool bDown = false)
{
    // Merges a move only into the last entry, so a move never jumps over a click or key. wParam
    // must match too: it holds the buttons and modifiers, or the hit code outside the client area,
    // and a change there starts a new message.
    if (msg == WM_MOUSEMOVE || msg == WM_NCMOUSEMOVE) {
        if (!g_input.empty()) {
            QueuedMsg& last = g_input.back();
            if (last.msg.message == msg && last.msg.hwnd == hwnd && last.msg.wParam == wParam) {
                last.msg.lParam = lParam;
                last.msg.pt = pt;
                last.msg.time = GetTickCount();
                last.wMods = wMods;
                return;
            }
        }
    }
    QueuedMsg q;
    q.msg = MSG{hwnd, msg, wParam, lParam, GetTickCount(), pt};
    q.wMods = wMods;
    q.vk = vk;
    q.bKeyDown = bDown;
    g_input.push_back(q);
}

bool IsPress(UINT m) { return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN; }

/* The window that owns hwnd's input while hwnd is disabled: an enabled
** visible top-level window it owns (its modal dialog), or 0. */
HWND EnabledOwnedWindow(HWND hwndTop)
{
    Wnd* desk = WndGet(State().hwndDesktop);
    for (HWND t : desk->children) {
        Wnd* tw = WndGet(t);
        if (tw && tw->hwndOwner == hwndTop && (tw->style & WS_VISIBLE) && !(tw->style & WS_DISABLED))
            return t;
    }
    return 0;
}

// Walks up the parents, the window itself included, and stops at the desktop, whose own style does
// not count.
bool InsideDisabled(HWND hwnd)
{
    for (Wnd* w = WndGet(hwnd); w && w->hwnd != State().hwndDesktop; w = WndGet(w->hwndParent))
        if (w->style & WS_DISABLED)
            return true;
    return false;
}

// The point may lie outside the top-level window that reported it; the search then covers the
// whole screen.
HWND HitWindow(HWND hwndTop, POINT pt)
{
    if (HWND h = DeepestWindowAt(hwndTop, pt))
        return h;
    return WindowFromPoint(pt);
}

void RouteMouse(const RawEvent& e)
{
    UINT m = e.uMsg;
    POINT pt = e.pt;
    // Set again although PlatformRawMouse did it on arrival: several events may have come since,
    // and messages made during routing should carry this event's position.
    g_ptCursor = pt;
    WPARAM keys = MouseKeys(e.wMods);

    /* 1. Capture. */
    if (HWND cap = GetCapture()) {
        // Captured input skips the later steps, so it neither activates a window nor counts toward
        // a double click.
        POINT pc = pt;
        ScreenToClient(cap, &pc);
        QueueInput(cap, m, keys, MAKELPARAM(static_cast<WORD>(pc.x), static_cast<WORD>(pc.y)), pt, e.wMods);
        return;
    }

    /* 2. Hit test. */
    HWND hwnd = HitWindow(e.hwndTop, pt);
    LRESULT hit = HTNOWHERE;
    // The walk to the parent ends at the top-level window, even if that one answers HTTRANSPARENT
    // as well.
    while (hwnd) {
        hit = SendIfValid(hwnd, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
        if (hit != HTTRANSPARENT || IsTopLevel(hwnd))
            break;
        hwnd = GetParent(hwnd);
    }
    // The window may have been destroyed while it answered the hit test.
    if (!WndGet(hwnd))
        return;

    /* 3. Disabled windows. */
    if (InsideDisabled(hwnd)) {
        if (IsPress(m)) {
            HWND top = TopLevelOf(hwnd);
            // Only a disabled top-level window beeps. A press on a disabled control in an enabled
            // window is dropped silently.
            if (Wnd* tw = WndGet(top); tw && (tw->style & WS_DISABLED)) {
                MessageBeep(0);
                if (HWND owned = EnabledOwnedWindow(top))
                    ActivateTopLevel(owned, true);
            }
        }
        return;
    }

    /* 4. Activation. */
    if (IsPress(m)) {
        HWND top = TopLevelOf(hwnd);
        LRESULT ma = SendIfValid(hwnd, WM_MOUSEACTIVATE, top, MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(m)));
        if (!WndGet(hwnd))
            return;
        // Menu windows are never activated by a press, so the window the menu belongs to stays
        // active.
        WndClass* cls = ClassOfWindow(top);
        bool bMenuWindow = cls && cls->name == "#32768";
        if (ma != MA_NOACTIVATE && ma != MA_NOACTIVATEANDEAT && !bMenuWindow && State().hwndActive != top)
            ActivateTopLevel(top, true);
        // Activation sends messages of its own, so the window is checked again even when the press
        // is to be kept.
        if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT || !WndGet(hwnd))
            return;
    }

    /* 5. Cursor. */
    if (m == WM_MOUSEMOVE || IsPress(m)) {
        SendIfValid(hwnd, WM_SETCURSOR, hwnd, MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(m)));
        if (!WndGet(hwnd))
            return;
    }

    /* 6. Double clicks. */
    bool bClient = hit == HTCLIENT;
    UINT out = m;
    if (IsPress(m)) {
        DWORD now = GetTickCount();
        int dx = std::abs(pt.x - g_lastPress.pt.x), dy = std::abs(pt.y - g_lastPress.pt.y);
        // The tick difference is unsigned and stays right when the counter wraps. Presses at 1000
        // and 1400 are 400 ms apart and qualify; 1000 and 1501 do not.
        bool bDouble = g_lastPress.hwnd == hwnd && g_lastPress.uMsg == m && now - g_lastPress.time <= kDoubleClickMs &&
                       dx <= GetSystemMetrics(SM_CXDOUBLECLK) && dy <= GetSystemMetrics(SM_CYDOUBLECLK) &&
                       g_lastPress.bNonClient == !bClient;
        WndClass* cls = ClassOfWindow(hwnd);
        if (bDouble && (!bClient || (cls && (cls->style & CS_DBLCLKS)))) {
            out = m + 2; /* the DBLCLK message follows DOWN and UP */
            // Forgetting the press keeps a third quick one from pairing with the second: three
            // presses give DOWN, DBLCLK, DOWN.
            g_lastPress.hwnd = 0;
        } else {
            g_lastPress = LastPress{hwnd, m, now, pt, !bClient};
        }
    }

    /* 7. Queueing. */
    if (bClient) {
        POINT pc = pt;
        ScreenToClient(hwnd, &pc);
        QueueInput(hwnd, out, keys, MAKELPARAM(static_cast<WORD>(pc.x), static_cast<WORD>(pc.y)), pt, e.wMods);
    } else {
        // The client and non-client mouse messages are numbered in the same order, so a shift
        // converts them: WM_LBUTTONDOWN 0x0201 becomes 0x00A1, WM_NCLBUTTONDOWN. These carry the
        // hit code in wParam and screen coordinates in lParam.
        UINT nc = out - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        if (out > WM_RBUTTONDBLCLK)
            return; /* middle button outside the client area: nothing */
        QueueInput(hwnd, nc, static_cast<WPARAM>(hit), MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)), pt,
                   e.wMods);
    }
}

void RouteWheel(const RawEvent& e)
{
    // The wheel goes to the capture window, else the focus window, and only without either to the
    // window under the pointer.
    HWND hwnd = GetCapture();
    if (!hwnd)
        hwnd = GetFocus();
    if (!hwnd) {
        hwnd = HitWindow(e.hwndTop, e.pt);
    }
    if (!WndGet(hwnd) || InsideDisabled(hwnd))
        return;
    // The signed delta fills wParam by itself, without MK_ flags; lParam holds screen coordinates.
    QueueInput(hwnd, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<SHORT>(e.nValue)),
               MAKELPARAM(static_cast<WORD>(e.pt.x), static_cast<WORD>(e.pt.y)), e.pt, e.wMods);
}

void RouteKey(const RawEvent& e)
{
    HWND hwnd = GetFocus();
    bool bNoFocus = hwnd == 0;
    if (bNoFocus)
        hwnd = GetActiveWindow();
    if (!hwnd || InsideDisabled(hwnd))
        return;
    bool bAlt = e.wMods & RAW_ALT;
    bool bCtrl = e.wMods & RAW_CONTROL;
    // Ctrl together with Alt is not a system key, because AltGr reports as that pair on many
    // keyboards and must still type characters.
    bool bSys = (bAlt && !bCtrl) || e.vk == VK_F10 || bNoFocus || (e.vk == VK_MENU && !bCtrl);
    UINT m = e.bDown ? (bSys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (bSys ? WM_SYSKEYUP : WM_KEYUP);
    int serial = 0;
    // The text cannot travel inside a MSG, so it is parked in g_keyText and its serial goes into
    // lParam for TranslateMessage. Serials run from 1 to 255 and then start over, which fits eight
    // bits; a slot is overwritten after 255 further presses with text.
    if (e.bDown && !e.text.empty()) {
        serial = g_nextSerial;
        g_keyText[serial] = e.text;
        g_nextSerial = g_nextSerial >= 255 ? 1 : g_nextSerial + 1;
    }
    // Bits 0-15 hold a repeat count of 1, bits 16-23 the text serial. Serial 5 without Alt starts
    // as 0x00050001.
    uint32_t lp = 1u | (static_cast<uint32_t>(serial) << 16);
    if (bAlt)
        lp |= 1u << 29;
    if (e.bDown) {
        if (e.bRepeat || (g_asyncState[e.vk] & 0x80))
            lp |= 1u << 30;
    } else {
        // A release reports the key as previously down (bit 30) and now going up (bit 31).
        lp |= (1u << 30) | (1u << 31);
    }
    QueueInput(hwnd, m, e.vk, static_cast<LPARAM>(lp), g_ptCursor, e.wMods, e.vk, e.bDown);
}

void HandleRaw(const RawEvent& e)
{
    switch (e.kind) {
    case RawEvent::Mouse:
        RouteMouse(e);
        break;
    case RawEvent::Wheel:
        RouteWheel(e);
        break;
    case RawEvent::Key:
        RouteKey(e);
        break;
    case RawEvent::Close:
        if (IsTopLevel(e.hwndTop)) {
            if (InsideDisabled(e.hwndTop)) {
                MessageBeep(0);
                if (HWND owned = EnabledOwnedWindow(e.hwndTop))
                    ActivateTopLevel(owned, true);
            } else {
                // Closing is only requested, as from the system menu: the window procedure gets
                // SC_CLOSE in its turn and may refuse.
                QueueInput(e.hwndTop, WM_SYSCOMMAND, SC_CLOSE, 0, g_ptCursor, 0);
            }
        }
        break;
    case RawEvent::Geometry:
        // A rectangle the window already has is ignored, so a report that merely echoes a move
        // made from this side does not start another.
        if (Wnd* w = WndGet(e.hwndTop); w && IsTopLevel(e.hwndTop) && !EqualRect(&w->rc, &e.rc))
            SetWindowPosImpl(e.hwndTop, 0, e.rc.left, e.rc.top, e.rc.right - e.rc.left, e.rc.bottom - e.rc.top,
                             SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    case RawEvent::State:
        if (Wnd* w = WndGet(e.hwndTop); w && IsTopLevel(e.hwndTop)) {
            // State 2 is minimized, 3 maximized, and other values restored. Both style bits are
            // cleared before the new one is set, so they never end up set together here.
            DWORD want = e.nValue == 2 ? WS_MINIMIZE : e.nValue == 3 ? WS_MAXIMIZE : 0;
            if ((w->style & (WS_MINIMIZE | WS_MAXIMIZE)) != want) {
                w->style = (w->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | want;
                SendSizeMessage(e.hwndTop);
                InvalidateFrame(e.hwndTop);
                InvalidateRect(e.hwndTop, nullptr, TRUE);
            }
        }
        break;
    case RawEvent::Activate:
        // Activation reports are ignored while a menu is tracked, and for menu windows themselves.
        // For a disabled window its modal dialog comes forward instead.
        if (Wnd* w = WndGet(e.hwndTop); w && IsTopLevel(e.hwndTop) && !MenuIsTracking()) {
            WndClass* cls = ClassGet(w->atomClass);
            if (cls && cls->name == "#32768")
                break;
            if (w->style & WS_DISABLED) {
                if (HWND owned = EnabledOwnedWindow(e.hwndTop))
                    ActivateTopLevel(owned, true);
            } else if (State().hwndActive != e.hwndTop) {
                ActivateTopLevel(e.hwndTop, true);
            }
        }
        break;
    }
}

// Lets the surface collect events, waiting up to nTimeoutMs, then routes them. Routing comes after
// the surface's pump has returned, so window procedures do not run inside it.
void Pump(int nTimeoutMs)
{
    if (Surface().pump) {
        Surface().pump(nTimeoutMs);
    } else if (nTimeoutMs != 0) {
        // Without a surface pump the wait is a sleep of at most 5 ms: -1 and 100 both give 5,
        // while 3 gives 3. The caller loops if it needs to wait longer.
        std::this_thread::sleep_for(std::chrono::milliseconds(nTimeoutMs < 0 ? 5 : std::min(nTimeoutMs, 5)));
    }
    ProcessRawInput();
}

// Finds the next message that passes the filter, in queue order. With bRemove false the message
// stays and the key state is untouched, so peeking does not move GetKeyState ahead.
bool Take(MSG* pMsg, HWND hwnd, UINT lo, UINT hi, bool bRemove)
{
    for (auto it = g_posted.begin(); it != g_posted.end();) {
        // Messages for destroyed windows are discarded here, even when only peeking. Window 0 is
        // kept: such messages belong to the loop, not to a window.
        if (it->msg.hwnd && !WndGet(it->msg.hwnd)) {
            it = g_posted.erase(it);
            continue;
        }
        if (Matches(it->msg, hwnd, lo, hi)) {
            *pMsg = it->msg;
            if (bRemove)
                g_posted.erase(it);
            return true;
        }
        ++it;
    }
    for (auto it = g_input.begin(); it != g_input.end();) {
        if (!WndGet(it->msg.hwnd)) {
            it = g_input.erase(it);
            continue;
        }
        if (Matches(it->msg, hwnd, lo, hi)) {
            *pMsg = it->msg;
            if (bRemove) {
                // Must come before the erase, which invalidates the entry.
                ApplyKeyState(*it);
                g_input.erase(it);
            }
            return true;
        }
        ++it;
    }
    // Quit ignores both the window and the message filter, so a narrowly filtered loop still
    // learns of it.
    if (g_bQuit) {
        *pMsg = MSG{0, WM_QUIT, static_cast<WPARAM>(g_nQuitCode), 0, GetTickCount(), g_ptCursor};
        if (bRemove)
            g_bQuit = false;
        return true;
    }
    // Nothing is removed for a paint: it is made up anew from the window's pending update, and
    // goes on being reported until that is validated.
    if (InRange(WM_PAINT, lo, hi)) {
        if (HWND h = NextWindowToPaint(hwnd)) {
            *pMsg = MSG{h, WM_PAINT, 0, 0, GetTickCount(), g_ptCursor};
            return true;
        }
    }
    if (InRange(WM_TIMER, lo, hi) && TimersTake(pMsg, hwnd, bRemove, GetTickCount())) {
        pMsg->pt = g_ptCursor;
        return true;
    }
    return false;
}

// The character for a press that brought no text, or 0 if there is none. Ctrl with a letter gives
// a control code: 'C' is 67, so 67 - 65 + 1 = 3.
char FallbackChar(WORD vk, bool bShift, bool bCtrl)
{
    if (vk >= 'A' && vk <= 'Z') {
        if (bCtrl)
            return static_cast<char>(vk - 'A' + 1);
        // Shift and Caps Lock cancel each other: both or neither give a lower case letter.
        bool bUpper = bShift != ((g_keyState[VK_CAPITAL] & 1) != 0);
        return static_cast<char>(bUpper ? vk : vk + ('a' - 'A'));
    }
    if (bCtrl)
        return 0;
    if (vk >= '0' && vk <= '9' && !bShift)
        return static_cast<char>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return static_cast<char>('0' + (vk - VK_NUMPAD0));
    switch (vk) {
    case VK_SPACE:
        return ' ';
    case VK_RETURN:
        return '\r';
    case VK_TAB:
        return '\t';
    case VK_BACK:
        return '\b';
    case VK_ESCAPE:
        return 27;
    default:
        return 0;
    }
}

} // namespace

/* ---- Internals used by the other files ----------------------------------------------- */

LRESULT CallProc(LONG idProc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WNDPROC pfn = WndProcFromId(idProc);
    // Procedures that keep sending messages to each other would exhaust the stack; at kMaxDepth
    // nested calls the message is answered 0 without a call.
    if (!pfn || g_depth >= kMaxDepth)
        return 0;
    ++g_depth;
    LRESULT r = pfn(hwnd, msg, wParam, lParam);
    --g_depth;
    return r;
}

BOOL PostMessageImpl(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    EnsureStarted();
    if (hwnd == HWND_BROADCAST) {
        // The lambda must convert to a plain function pointer and so captures nothing; the message
        // travels as a pointer in the LPARAM. The local m outlives its use because the enumeration
        // finishes before this returns.
        MSG m{0, msg, wParam, lParam, 0, {}};
        EnumWindows([](HWND h, LPARAM p) -> BOOL {
            const MSG* pm = reinterpret_cast<const MSG*>(p);
            PostMessageImpl(h, pm->message, pm->wParam, pm->lParam);
            return TRUE;
        }, reinterpret_cast<LPARAM>(&m));
        // A broadcast reports success even if a single window's post was refused.
        return TRUE;
    }
    if (hwnd && (!WndGet(hwnd) || hwnd == State().hwndDesktop))
        return FALSE;
    // A full queue refuses the post, so a window that posts faster than the loop reads cannot use
    // up memory.
    if (g_posted.size() >= kMaxPosted)
        return FALSE;
    QueuedMsg q;
    q.msg = MSG{hwnd, msg, wParam, lParam, GetTickCount(), g_ptCursor};
    g_posted.push_back(q);
    return TRUE;
}

LRESULT SendMessageImpl(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    EnsureStarted();
    if (hwnd == HWND_BROADCAST) {
        // Works on a copy of the list, because the procedures called may create or destroy
        // top-level windows and change the original.
        std::vector<HWND> tops = WndGet(State().hwndDesktop)->children;
        for (HWND h : tops)
            SendIfValid(h, msg, wParam, lParam);
        return 0;
    }
    if (hwnd == State().hwndDesktop)
        return 0;
    return SendIfValid(hwnd, msg, wParam, lParam);
}

// Drops what is still queued for hwnd, and forgets its last press so that a later window with the
// same handle cannot complete the double click.
void QueuePurgeWindow(HWND hwnd)
{
    auto purge = [hwnd](std::deque<QueuedMsg>& q) {
        for (auto it = q.begin(); it != q.end();)
            it = it->msg.hwnd == hwnd ? q.erase(it) : it + 1;
    };
    purge(g_posted);
    purge(g_input);
    if (g_lastPress.hwnd == hwnd)
        g_lastPress.hwnd = 0;
}

// Discards pending messages without delivering them, and marks all keys as up because their
// releases may not arrive any more.
void QueueReset()
{
    g_posted.clear();
    g_input.clear();
    g_raw.clear();
    g_bQuit = false;
    g_nQuitCode = 0;
    g_depth = 0;
    g_lastPress = LastPress{};
    std::fill(std::begin(g_keyState), std::end(g_keyState), 0);
    std::fill(std::begin(g_asyncState), std::end(g_asyncState), 0);
}

bool AltPressedAlone() { return g_bAltAlone; }

// Lets a modal loop keep other messages flowing while it handles mouse and keys itself. Input is
// left undispatched, so the caller must deal with it.
void DispatchUnlessInput(MSG* pMsg)
{
    UINT m = pMsg->message;
    if ((m >= WM_MOUSEFIRST && m <= WM_MOUSEWHEEL) || (m >= WM_KEYFIRST && m <= WM_KEYLAST) ||
        (m >= WM_NCMOUSEMOVE && m <= WM_NCRBUTTONDBLCLK))
        return;
    TranslateMessage(pMsg);
    DispatchMessage(pMsg);
}

// Rewrites a non-client mouse message in place as its client counterpart, 0x00A1 to 0x0201 for
// instance. Only the number changes: wParam is still the hit code and lParam still holds screen
// coordinates.
void NormalizeMouse(MSG* pMsg)
{
    if (pMsg->message >= WM_NCMOUSEMOVE && pMsg->message <= WM_NCRBUTTONDBLCLK)
        pMsg->message = pMsg->message - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
}

bool ModalGetMessage(MSG* pMsg)
{
    if (!GetMessage(pMsg, 0, 0, 0)) {
        // GetMessage has consumed the quit request. It is raised again with the same code so that
        // the loops outside the modal one end too.
        PostQuitMessage(static_cast<int>(pMsg->wParam));
        return false;
    }
    return true;
}

void KeyStateSetAsync(WORD vk, bool bDown)
{
    if (vk < 256) {
        if (bDown)
            g_asyncState[vk] |= 0x80;
        else
            g_asyncState[vk] &= 0x7F;
    }
}

void ProcessRawInput()
{
    while (!g_raw.empty()) {
        // The event is moved out and popped before it is handled. Handling may run a window
        // procedure that reads the queue and enters this function again; an event still at the
        // front would then be routed twice.
        RawEvent e = std::move(g_raw.front());
        g_raw.pop_front();
        HandleRaw(e);
    }
}

void PlatformRawMouse(HWND hwndTop, UINT uMsg, POINT ptScreen, WORD wMods)
{
    RawEvent e;
    e.kind = RawEvent::Mouse;
    e.hwndTop = hwndTop;
    e.uMsg = uMsg;
    e.pt = ptScreen;
    e.wMods = wMods;
    // Cursor position and button state are current as soon as the event arrives, before it is
    // routed.
    g_ptCursor = ptScreen;
    KeyStateSetAsync(VK_LBUTTON, wMods & RAW_LBUTTON);
    KeyStateSetAsync(VK_RBUTTON, wMods & RAW_RBUTTON);
    KeyStateSetAsync(VK_MBUTTON, wMods & RAW_MBUTTON);
    g_raw.push_back(std::move(e));
}

void PlatformRawWheel(HWND hwndTop, int nDelta, POINT ptScreen, WORD wMods)
{
    RawEvent e;
    e.kind = RawEvent::Wheel;
    e.hwndTop = hwndTop;
    e.nValue = nDelta;
    e.pt = ptScreen;
    e.wMods = wMods;
    g_raw.push_back(std::move(e));
}

void PlatformRawKey(HWND hwndTop, bool bDown, WORD vk, LPCSTR lpszText, bool bAutoRepeat, WORD wMods)
{
    // The code indexes the 256-entry key tables later on, so others are turned away here.
    if (vk == 0 || vk > 255)
        return;
    RawEvent e;
    e.kind = RawEvent::Key;
    e.hwndTop = hwndTop;
    e.bDown = bDown;
    e.vk = vk;
    e.text = lpszText ? lpszText : "";
    e.bRepeat = bAutoRepeat;
    e.wMods = wMods;
    g_raw.push_back(std::move(e));
    KeyStateSetAsync(VK_SHIFT, wMods & RAW_SHIFT);
    KeyStateSetAsync(VK_CONTROL, wMods & RAW_CONTROL);
    KeyStateSetAsync(VK_MENU, wMods & RAW_ALT);
    // Set after the modifiers so that the key's own event wins: a Shift press counts as down even
    // if wMods does not show Shift yet.
    KeyStateSetAsync(vk, bDown);
}

void PlatformRawClose(HWND hwndTop)
{
    RawEvent e;
    e.kind = RawEvent::Close;
    e.hwndTop = hwndTop;
    g_raw.push_back(std::move(e));
}

void PlatformRawGeometry(HWND hwndTop, const RECT* prcScreen)
{
    if (!prcScreen)
        return;
    RawEvent e;
    e.kind = RawEvent::Geometry;
    e.hwndTop = hwndTop;
    e.rc = *prcScreen;
    g_raw.push_back(std::move(e));
}

// nState is only stored here; HandleRaw interprets it and ignores a state the window already has.
void PlatformRawState(HWND hwndTop, int nState)
{
    RawEvent e;
    e.kind = RawEvent::State;
    e.hwndTop = hwndTop;
    e.nValue = nState;
    g_raw.push_back(std::move(e));
}

void PlatformRawActivate(HWND hwndTop)
{
    RawEvent e;
    e.kind = RawEvent::Activate;
    e.hwndTop = hwndTop;
    g_raw.push_back(std::move(e));
}

} // namespace cx::platform

using namespace cx::platform;

/* ---- The loop functions --------------------------------------------------------------- */

BOOL GetMessage(MSG* pMsg, HWND hwnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    if (!pMsg)
        return FALSE;
    EnsureStarted();
    for (;;) {
        // Fresh input is collected without waiting before the queue is searched, so it ranks ahead
        // of paints and timers. Only when nothing matches does the loop wait, until the next timer
        // is due, and then search again.
        Pump(0);
        if (Take(pMsg, hwnd, wMsgFilterMin, wMsgFilterMax, true)) {
            g_current = *pMsg;
            return pMsg->message != WM_QUIT;
        }
        Pump(TimersNextDue(GetTickCount()));
    }
}

BOOL PeekMessage(MSG* pMsg, HWND hwnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    if (!pMsg)
        return FALSE;
    EnsureStarted();
    Pump(0);
    bool bRemove = (wRemoveMsg & PM_REMOVE) != 0;
    if (!Take(pMsg, hwnd, wMsgFilterMin, wMsgFilterMax, bRemove))
        return FALSE;
    // A peeked message that stays queued does not become the current one for GetMessageTime and
    // GetMessagePos.
    if (bRemove)
        g_current = *pMsg;
    return TRUE;
}

BOOL WaitMessage()
{
    EnsureStarted();
    MSG m;
    Pump(0);
    if (Take(&m, 0, 0, 0, false))
        return TRUE;
    Pump(TimersNextDue(GetTickCount()));
    return TRUE;
}

BOOL TranslateMessage(const MSG* pMsg)
{
    if (!pMsg || (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN) || !WndGet(pMsg->hwnd))
        return FALSE;
    int serial = static_cast<int>((static_cast<uint32_t>(pMsg->lParam) >> 16) & 0xFF);
    std::string text;
    // The serial leads back to the text stored by RouteKey; without one the character is worked
    // out from the key and the present key state.
    if (serial > 0)
        text = g_keyText[serial];
    else if (char c = FallbackChar(pMsg->wParam, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0))
        text.assign(1, c);
    UINT m = pMsg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    // Characters go to the front of the posted queue, ahead of anything already waiting, so they
    // directly follow their key. Each insert continues behind the last one: "ab" is read as a,
    // then b.
    auto pos = g_posted.begin();
    bool bAny = false;
    for (char c : text) {
        // Text is sent byte by byte, so a multibyte character arrives as several messages. The
        // unsigned type keeps 0xE9 at 233 instead of a negative number.
        BYTE b = static_cast<BYTE>(c);
        if (b == 0x7F || b == 0)
            continue;
        QueuedMsg q;
        q.msg = MSG{pMsg->hwnd, m, b, pMsg->lParam, pMsg->time, pMsg->pt};
        pos = g_posted.insert(pos, q) + 1;
        bAny = true;
    }
    return bAny ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG* pMsg)
{
    if (!pMsg)
        return 0;
    if (pMsg->message == WM_TIMER && pMsg->lParam) {
        // The pointer comes out of a message, which may be older than the end of its timer, so it
        // is called only if the timer code still knows it.
        TIMERPROC pfn = reinterpret_cast<TIMERPROC>(pMsg->lParam);
        if (!TimerProcIsKnown(pfn) || (pMsg->hwnd && !WndGet(pMsg->hwnd)))
            return 0;
        pfn(pMsg->hwnd, WM_TIMER, pMsg->wParam, GetTickCount());
        return 0;
    }
    Wnd* w = WndGet(pMsg->hwnd);
    if (!w || pMsg->hwnd == State().hwndDesktop)
        return 0;
    if (pMsg->message == WM_PAINT) {
        HWND hwnd = pMsg->hwnd;
        PaintFrameIfDue(hwnd);
        // Painting the frame can run window code that destroys the window, hence the new lookup;
        // the same holds after the paint call below.
        if ((w = WndGet(hwnd)) == nullptr)
            return 0;
        WndClass* cls = ClassGet(w->atomClass);
        // A minimized child window with a class icon gets WM_PAINTICON in place of WM_PAINT.
        bool bIcon = (w->style & WS_MINIMIZE) && cls && cls->hIcon && !IsTopLevel(hwnd);
        LRESULT r = CallProc(w->idProc, hwnd, bIcon ? WM_PAINTICON : WM_PAINT, 0, 0);
        if ((w = WndGet(hwnd)) != nullptr && !w->update.empty())
            ValidateRect(hwnd, nullptr); /* a window that does not validate is not painted forever */
        return r;
    }
    return CallProc(w->idProc, pMsg->hwnd, pMsg->message, pMsg->wParam, pMsg->lParam);
}

// A second call before the quit is read only replaces the exit code; one WM_QUIT results.
void PostQuitMessage(int nExitCode)
{
    g_bQuit = true;
    g_nQuitCode = nExitCode;
}

// Posts with window 0. A loop that filters for a particular window does not see the message.
BOOL PostAppMessage(HINSTANCE, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return PostMessageImpl(0, msg, wParam, lParam);
}

// The queue needs no preallocated size, so the count is only checked for being positive.
BOOL SetMessageQueue(int cMsg) { return cMsg > 0 ? TRUE : FALSE; }

BOOL InSendMessage()
{
    /* One thread runs every window: no message ever comes from another task. */
    return FALSE;
}

DWORD GetMessageTime() { return g_current.time; }

DWORD GetMessagePos()
{
    // Each coordinate is cut to 16 bits and must be read back as signed: x = -10 is stored as
    // 0xFFF6.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(g_current.pt.x), static_cast<WORD>(g_current.pt.y)));
}

// Milliseconds since this module was initialized, not since the system started. The cast lets the
// count wrap, so compare times by subtracting.
DWORD GetTickCount()
{
    auto d = std::chrono::steady_clock::now() - g_start;
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

SHORT GetKeyState(int nVirtKey)
{
    if (nVirtKey < 0 || nVirtKey > 255)
        return 0;
    BYTE s = g_keyState[nVirtKey];
    // Bit 15 is the sign of a SHORT, so a key that is down gives a negative value; bit 0 is the
    // toggle state.
    return static_cast<SHORT>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

// The state as of the last event received from the surface, even if its message is still queued.
// There is no toggle bit here.
SHORT GetAsyncKeyState(int nVirtKey)
{
    if (nVirtKey < 0 || nVirtKey > 255)
        return 0;
    return static_cast<SHORT>((g_asyncState[nVirtKey] & 0x80) ? 0x8000 : 0);
}
