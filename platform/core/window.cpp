/*
** The window table: classes, procedure ids, creating and destroying
** windows, window words and longs, relations, enumeration and window text.
**
** Windows and classes live in validated handle tables; the desktop window
** is the root of the tree (W1), created when the window system starts.
** Destroying a window walks its tree twice: WM_DESTROY goes to the window
** and then down to its children while they all still exist, WM_NCDESTROY
** comes back up from the leaves, and only then are the handles freed, after
** every global reference to them has been cleared (W4).
*/
#include "platform/core/window_internal.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/core/handle_table.h"
#include "platform/core/message_box.h"
#include "platform/cursor.h"
#include "platform/menu.h"
#include "platform/timer.h"

namespace cx::platform {

namespace {

// A Wnd pointer is good only until its handle is removed. Code that has sent a message therefore
// looks the handle up again before it touches the Wnd, because the receiver may have destroyed the
// window.
HandleTable<Wnd> g_windows;
// The handle in this table is the ATOM that registration returns and that a Wnd keeps in
// atomClass.
HandleTable<WndClass> g_classes;
// Grows at the end and never shrinks: ids are indexes, so removing or reordering an entry would
// make ids already stored in windows and classes name another procedure.
std::vector<WNDPROC> g_procs;   /* id = kProcIdBase + index */
WinState g_state;
int g_nextDefaultPos = 0;       /* cascade step of CW_USEDEFAULT top-level windows */

// The first id is 65536, so no valid id is zero, and zero can stand for "no procedure" or failure.
constexpr LONG kProcIdBase = 0x00010000;
// Caps class and window extra bytes alike: a request for 100 gets 40, a negative one gets 0.
constexpr int kMaxExtraBytes = 40;

// Makes the key for matching class names without regard to case; null gives an empty string. The
// cast to unsigned char matters because toupper is undefined for negative values other than EOF.
std::string Upper(LPCSTR lpsz)
{
    std::string s = lpsz ? lpsz : "";
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Reports erase and paint messages as handled without drawing; everything else takes the default
// path.
LRESULT DesktopProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_ERASEBKGND || msg == WM_PAINT || msg == WM_NCPAINT)
        return 1;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Shared by program and system classes; bSystem decides whether the class survives a reset and can
// be unregistered. Returns 0 when the procedure or name is missing or the name is taken.
ATOM RegisterClassImpl(const WNDCLASS* pwc, bool bSystem)
{
    EnsureStarted();
    if (!pwc || !pwc->lpfnWndProc || !pwc->lpszClassName || !*pwc->lpszClassName)
        return 0;
    // The lookup ignores case and hInstance, so "button" is refused once "BUTTON" exists,
    // whichever module registered it.
    if (ClassFind(pwc->lpszClassName))
        return 0;
    auto cls = std::make_unique<WndClass>();
    cls->name = pwc->lpszClassName;
    cls->key = Upper(pwc->lpszClassName);
    cls->style = pwc->style;
    cls->idProc = WndProcId(pwc->lpfnWndProc);
    cls->cbClsExtra = std::clamp(pwc->cbClsExtra, 0, kMaxExtraBytes);
    cls->cbWndExtra = std::clamp(pwc->cbWndExtra, 0, kMaxExtraBytes);
    cls->hInstance = pwc->hInstance;
    cls->hIcon = pwc->hIcon;
    cls->hCursor = pwc->hCursor;
    cls->hbrBackground = pwc->hbrBackground;
    // An integer resource id is not a pointer to text, so it must be ruled out before the name is
    // copied as a string.
    cls->menuName = pwc->lpszMenuName && !IS_INTRESOURCE(pwc->lpszMenuName) ? pwc->lpszMenuName : "";
    cls->extra.assign(static_cast<size_t>(cls->cbClsExtra), 0);
    cls->bSystem = bSystem;
    return g_classes.add(std::move(cls));
}

/* Sends WM_DESTROY to the window and then to its children (all still
** exist while they hear it). */
void SendDestroyDown(HWND hwnd)
{
    if (!WndGet(hwnd))
        return;
    SendIfValid(hwnd, WM_DESTROY, 0, 0);
    Wnd* w = WndGet(hwnd); /* W5 */
    if (!w)
        return;
    // Works on a copy, since a WM_DESTROY handler may destroy or move children and so change the
    // list under the loop. A child that has gone meanwhile is skipped by the check at the top of
    // the recursive call.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids)
        SendDestroyDown(c);
}

/* Sends WM_NCDESTROY from the leaves up and frees every handle. */
void FreeTreeUp(HWND hwnd)
{
    Wnd* w = WndGet(hwnd);
    if (!w)
        return;
    // Each freed child erases itself from this window's list, so the loop needs its own copy.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids)
        FreeTreeUp(c);
    SendIfValid(hwnd, WM_NCDESTROY, 0, 0);
    w = WndGet(hwnd);
    if (!w)
        return;
    // The clean-up follows WM_NCDESTROY so that a timer set by that last handler is purged too,
    // and it precedes the removal of the handle so that no timer outlives its window.
    FocusForgetWindow(hwnd);
    TimersPurgeWindow(hwnd);
    QueuePurgeWindow(hwnd);
    ForgetPaint(hwnd);
    // The program may have destroyed the menu itself, leaving a stale handle here; IsMenu filters
    // that case.
    if (w->hMenu && IsMenu(w->hMenu))
        DestroyMenu(w->hMenu);
    if (w->hSysMenu && IsMenu(w->hSysMenu))
        DestroyMenu(w->hSysMenu);
    w = WndGet(hwnd);
    if (!w)
        return;
    if (Wnd* parent = WndGet(w->hwndParent)) {
        auto& list = parent->children;
        list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
    }
    bool bTop = w->hwndParent == g_state.hwndDesktop;
    // The count drops only now, not at WM_DESTROY, so UnregisterClass keeps refusing while a dying
    // window still needs its class.
    if (WndClass* cls = ClassGet(w->atomClass))
        --cls->nWindows;
    // The surface hears of it while the handle is still in the table, so the window can still be
    // looked up from the hook.
    if (bTop && Surface().topLevelDestroyed)
        Surface().topLevelDestroyed(hwnd);
    g_windows.remove(hwnd);
}

} // namespace

/* ---- Lookups ----------------------------------------------------------------- */

WinState& State() { return g_state; }

Wnd* WndGet(HWND hwnd) { return g_windows.get(hwnd); }

WndClass* ClassGet(ATOM atom) { return g_classes.get(atom); }

WndClass* ClassOfWindow(HWND hwnd)
{
    Wnd* w = WndGet(hwnd);
    return w ? ClassGet(w->atomClass) : nullptr;
}

// Accepts a name or an atom passed in the place of a name. An atom is returned only if the table
// still knows it; 0 means not found.
ATOM ClassFind(LPCSTR lpszName)
{
    if (!lpszName)
        return 0;
    if (IS_INTRESOURCE(lpszName)) {
        ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(lpszName));
        return ClassGet(atom) ? atom : 0;
    }
    std::string key = Upper(lpszName);
    ATOM found = 0;
    g_classes.for_each([&](uint16_t h, const WndClass& c) {
        // The walk cannot stop early, so found guards the first hit. Registration refuses
        // duplicates, so there is at most one.
        if (!found && c.key == key)
            found = h;
    });
    return found;
}

ATOM RegisterSystemClass(const WNDCLASS* pwc) { return RegisterClassImpl(pwc, true); }

// Starts the window system if need be, so functions that go through here work even as the
// program's first call.
HWND DesktopWindow()
{
    EnsureStarted();
    return g_state.hwndDesktop;
}

// The test is on the parent, not the style: a WS_CHILD window moved to the desktop by SetParent
// counts as top-level too.
bool IsTopLevel(HWND hwnd)
{
    Wnd* w = WndGet(hwnd);
    return w && w->hwndParent == g_state.hwndDesktop && hwnd != g_state.hwndDesktop;
}

// Climbs parent links until the next step would be the desktop. The desktop itself and handles
// that are not valid give 0.
HWND TopLevelOf(HWND hwnd)
{
    Wnd* w = WndGet(hwnd);
    while (w && w->hwndParent && w->hwndParent != g_state.hwndDesktop) {
        hwnd = w->hwndParent;
        w = WndGet(hwnd);
    }
    return w && hwnd != g_state.hwndDesktop ? hwnd : 0;
}

// A window counts as its own descendant. SetParent relies on this to refuse a window as its own
// parent, while IsChild rules the equal case out itself.
bool IsDescendant(HWND hwndAncestor, HWND hwnd)
{
    for (Wnd* w = WndGet(hwnd); w; w = WndGet(w->hwndParent)) {
        if (hwnd == hwndAncestor)
            return true;
        // Moves hwnd up in step with w, so that the next comparison tests the parent's handle.
        hwnd = w->hwndParent;
    }
    return false;
}

// Appends the window before its children, level by level down each branch, and does not clear out
// first. EnumChildWindows depends on the root being at index 0.
void CollectTree(HWND hwnd, std::vector<HWND>& out)
{
    Wnd* w = WndGet(hwnd);
    if (!w)
        return;
    out.push_back(hwnd);
    for (HWND c : w->children)
        CollectTree(c, out);
}

// Calls the window's current procedure directly, so a subclass set through SetWindowLong is
// honoured. A vanished window gives 0, which looks the same as a handler returning 0; callers that
// care must check the handle.
LRESULT SendIfValid(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Wnd* w = WndGet(hwnd);
    if (!w)
        return 0;
    return CallProc(w->idProc, hwnd, msg, wParam, lParam);
}

// Reads nBytes stored low byte first. The whole value must fit: with 4 extra bytes, a 2-byte read
// at offset 2 works and one at offset 3 fails. On failure the value is 0. The negative test comes
// first because the cast to size_t would turn a negative offset into a huge one.
bool ReadExtra(const std::vector<BYTE>& bytes, int nOffset, int nBytes, uint32_t* pValue)
{
    *pValue = 0;
    if (nOffset < 0 || static_cast<size_t>(nOffset) + static_cast<size_t>(nBytes) > bytes.size())
        return false;
    // Starts from the highest byte: stored bytes 0x34, 0x12 give 0x12 first, then 0x1234.
    for (int i = nBytes - 1; i >= 0; --i)
        *pValue = (*pValue << 8) | bytes[static_cast<size_t>(nOffset + i)];
    return true;
}

// The mirror of ReadExtra: 0x1234 is stored as 0x34, 0x12. If the value does not fit entirely,
// nothing is written.
bool WriteExtra(std::vector<BYTE>& bytes, int nOffset, int nBytes, uint32_t value)
{
    if (nOffset < 0 || static_cast<size_t>(nOffset) + static_cast<size_t>(nBytes) > bytes.size())
        return false;
    for (int i = 0; i < nBytes; ++i)
        bytes[static_cast<size_t>(nOffset + i)] = static_cast<BYTE>((value >> (8 * i)) & 0xFF);
    return true;
}

/* ---- Starting and resetting ---------------------------------------------------- */

void EnsureStarted()
{
    if (g_state.bStarted)
        return;
    // Set before the work below, because RegisterClassImpl calls EnsureStarted again; without the
    // flag the two would recurse without end.
    g_state.bStarted = true;
    WNDCLASS wc{};
    wc.lpfnWndProc = DesktopProc;
    wc.lpszClassName = "#32769";
    // Registered as a system class so that PlatformResetWindowSystem, which does not create the
    // desktop anew, leaves it in place.
    ATOM atom = RegisterClassImpl(&wc, true);
    auto desk = std::make_unique<Wnd>();
    desk->atomClass = atom;
    desk->idProc = WndProcId(DesktopProc);
    desk->style = WS_VISIBLE | WS_CLIPCHILDREN;
    // The size that stands when the surface offers no screenSize hook.
    SIZE sz{1920, 1080};
    if (Surface().screenSize)
        Surface().screenSize(&sz);
    desk->rc = RECT{0, 0, sz.cx, sz.cy};
    // The desktop does not pass through CreateWindowEx and gets no WM_CREATE, so it is marked as
    // created here.
    desk->bCreated = true;
    g_state.hwndDesktop = g_windows.add(std::move(desk));
    // The handle is known only after add, so it is written back into the window afterwards.
    if (Wnd* d = WndGet(g_state.hwndDesktop))
        d->hwnd = g_state.hwndDesktop;
    MdiRegisterClass();
    MenuRegisterClass();
    // Gives the platform layer its ways to post, to send and to test a window handle. The test
    // answers no for the desktop, although its handle is valid.
    PlatformSetMessageSinks(
        [](HWND h, UINT m, WPARAM w, LPARAM l) -> BOOL { return PostMessageImpl(h, m, w, l); },
        [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT { return SendMessageImpl(h, m, w, l); },
        [](HWND h) -> BOOL { return WndGet(h) != nullptr && h != g_state.hwndDesktop; });
}

} // namespace cx::platform

using namespace cx::platform;

void PlatformStartHeadless() { EnsureStarted(); }

void PlatformResetWindowSystem()
{
    EnsureStarted();
    Wnd* desk = WndGet(State().hwndDesktop);
    // Copied because DestroyWindow edits the desktop's list. A window that already went with its
    // owner makes the later call return FALSE, which does no harm.
    std::vector<HWND> tops = desk ? desk->children : std::vector<HWND>{};
    for (HWND h : tops)
        DestroyWindow(h);
    // These resets wait until the windows are gone, since handlers run during destruction can
    // still set timers or post messages.
    MenusReset();
    TimersReset();
    QueueReset();
    HooksReset();
    // Atoms are gathered first so that the table does not change while it is being walked. System
    // classes must stay: bStarted remains true, so EnsureStarted would not register them again.
    std::vector<ATOM> doomed;
    g_classes.for_each([&](uint16_t h, const WndClass& c) {
        if (!c.bSystem)
            doomed.push_back(h);
    });
    for (ATOM a : doomed)
        g_classes.remove(a);
    State().hwndFocus = State().hwndActive = State().hwndCapture = 0;
    g_nextDefaultPos = 0;
    SetCursor(LoadCursor(0, IDC_ARROW));
    // Restores the limit that timer.cpp starts with.
    PlatformSetTimerLimit(32);
}

/* ---- Classes ------------------------------------------------------------------- */

ATOM RegisterClass(const WNDCLASS* pwc) { return RegisterClassImpl(pwc, false); }

// Refuses while windows of the class exist, as they still reach their class through the atom.
// System classes cannot be removed, and the instance is ignored.
BOOL UnregisterClass(LPCSTR lpszClassName, HINSTANCE)
{
    ATOM atom = ClassFind(lpszClassName);
    WndClass* cls = ClassGet(atom);
    if (!cls || cls->nWindows > 0 || cls->bSystem)
        return FALSE;
    return g_classes.remove(atom) ? TRUE : FALSE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR lpszClassName, WNDCLASS* pwc)
{
    WndClass* cls = ClassGet(ClassFind(lpszClassName));
    if (!cls || !pwc)
        return FALSE;
    pwc->style = cls->style;
    pwc->lpfnWndProc = WndProcFromId(cls->idProc);
    pwc->cbClsExtra = cls->cbClsExtra;
    pwc->cbWndExtra = cls->cbWndExtra;
    pwc->hInstance = cls->hInstance;
    pwc->hIcon = cls->hIcon;
    pwc->hCursor = cls->hCursor;
    pwc->hbrBackground = cls->hbrBackground;
    // The name pointers lead into the class record itself, so they hold only as long as the class
    // stays registered; a caller that needs them longer must copy the text.
    pwc->lpszMenuName = cls->menuName.empty() ? nullptr : cls->menuName.c_str();
    pwc->lpszClassName = cls->name.c_str();
    return TRUE;
}

int GetClassName(HWND hwnd, LPSTR lpszBuf, int cchMax)
{
    WndClass* cls = ClassOfWindow(hwnd);
    if (!cls || !lpszBuf || cchMax <= 0)
        return 0;
    // Cuts the name to leave room for the terminator: "Button" with cchMax 5 becomes "Butt", and 4
    // is returned.
    int n = std::min(static_cast<int>(cls->name.size()), cchMax - 1);
    std::memcpy(lpszBuf, cls->name.data(), static_cast<size_t>(n));
    lpszBuf[n] = '\0';
    return n;
}

/* ---- Procedures ------------------------------------------------------------------ */

LONG WndProcId(WNDPROC pfn)
{
    if (!pfn)
        return 0;
    // Reuses the id of a known procedure, so one function has one id for the life of the program:
    // the first gets 0x00010000, the next 0x00010001.
    for (size_t i = 0; i < g_procs.size(); ++i)
        if (g_procs[i] == pfn)
            return kProcIdBase + static_cast<LONG>(i);
    g_procs.push_back(pfn);
    return kProcIdBase + static_cast<LONG>(g_procs.size() - 1);
}

// Turns an id back into its function, or null for a value WndProcId did not hand out.
// SetWindowLong and SetClassLong use that null to reject bad ids.
WNDPROC WndProcFromId(LONG idProc)
{
    if (idProc < kProcIdBase)
        return nullptr;
    size_t i = static_cast<size_t>(idProc - kProcIdBase);
    return i < g_procs.size() ? g_procs[i] : nullptr;
}

LRESULT CallWindowProc(LONG idProc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return CallProc(idProc, hwnd, msg, wParam, lParam);
}

// Gives the function an id first if it has none, which adds a lasting entry to g_procs.
LRESULT CallWindowProc(WNDPROC pfn, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return CallProc(WndProcId(pfn), hwnd, msg, wParam, lParam);
}

/* ---- Creation --------------------------------------------------------------------- */

HWND CreateWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y, int cx, int cy,
                  HWND hwndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam)
{
    return CreateWindowEx(0, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy, hwndParent, hMenu, hInstance,
                          lpParam);
}

// The new window hears WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE, then a child's parent is
// notified, and only then is the window shown. Any of these handlers may destroy it, hence the
// repeated lookups; the result is 0 if it did not survive.
HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int cx, int cy, HWND hwndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam)
{
    EnsureStarted();
    ATOM atom = ClassFind(lpszClassName);
    WndClass* cls = ClassGet(atom);
    if (!cls)
        return 0;
    bool bChild = (dwStyle & WS_CHILD) != 0;
    HWND hwndOwner = 0;
    // A child needs a live parent. For other windows hwndParent names an owner, and the parent in
    // the tree is the desktop.
    if (bChild) {
        if (!WndGet(hwndParent))
            return 0;
    } else if (hwndParent) {
        if (!WndGet(hwndParent) || hwndParent == State().hwndDesktop)
            return 0;
        // Ownership is lifted to the top level: passing a control inside a frame makes the frame
        // the owner.
        hwndOwner = TopLevelOf(hwndParent);
        hwndParent = State().hwndDesktop;
    } else {
        hwndParent = State().hwndDesktop;
    }

    if (!bChild) {
        RECT rcScreen = WndGet(State().hwndDesktop)->rc;
        // Steps down a diagonal and wraps after eight windows: 24, 52, 80 and so on to 220, then
        // 24 again. The y passed in is ignored in this case.
        if (x == CW_USEDEFAULT) {
            x = y = 24 + 28 * (g_nextDefaultPos++ % 8);
        }
        // Three quarters of the screen: 1440 by 810 on a 1920 by 1080 desktop. The cy passed in is
        // ignored.
        if (cx == CW_USEDEFAULT) {
            cx = (rcScreen.right - rcScreen.left) * 3 / 4;
            cy = (rcScreen.bottom - rcScreen.top) * 3 / 4;
        }
    } else {
        if (x == CW_USEDEFAULT)
            x = y = 0;
        if (cx == CW_USEDEFAULT)
            cx = cy = 0;
    }
    // A negative size would give a rectangle whose right or bottom lies before its left or top.
    cx = std::max(cx, 0);
    cy = std::max(cy, 0);

    auto w = std::make_unique<Wnd>();
    w->atomClass = atom;
    // The window takes its own copy of the class procedure, so a later SetClassLong changes only
    // windows created after it.
    w->idProc = cls->idProc;
    // The window starts hidden and in normal state whatever was asked for; the ShowWindow calls at
    // the end apply these bits once creation has succeeded.
    w->style = dwStyle & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    if (!bChild && !(dwStyle & WS_POPUP))
        w->style |= WS_CLIPSIBLINGS;
    w->exStyle = dwExStyle;
    w->hwndParent = hwndParent;
    w->hwndOwner = hwndOwner;
    // For a child the menu argument carries the control id, cut to 16 bits. Top-level windows have
    // id 0.
    w->id = bChild ? static_cast<WORD>(hMenu) : 0;
    w->hInstance = hInstance;
    w->rc = RECT{x, y, x + cx, y + cy};
    w->extra.assign(static_cast<size_t>(cls->cbWndExtra), 0);
    HWND hwnd = g_windows.add(std::move(w));
    if (!hwnd)
        return 0;
    Wnd* pw = WndGet(hwnd);
    pw->hwnd = hwnd;
    ++cls->nWindows;
    // The front of a children list is the top of the stacking order, so a new top-level window
    // goes above its siblings.
    Wnd* parent = WndGet(hwndParent);
    if (bChild)
        parent->children.push_back(hwnd);          /* new children go to the bottom */
    else
        parent->children.insert(parent->children.begin(), hwnd);

    if (!bChild) {
        // A menu passed by the caller wins over the one named by the class.
        if (hMenu && IsMenu(hMenu))
            pw->hMenu = hMenu;
        else if (!cls->menuName.empty())
            pw->hMenu = LoadMenu(hInstance, cls->menuName.c_str());
        if (Surface().topLevelCreated)
            Surface().topLevelCreated(hwnd);
        // The hook may have run outside code, so the pointer is fetched anew before its rectangle
        // is used.
        pw = WndGet(hwnd);
        if (pw && Surface().topLevelGeometry)
            Surface().topLevelGeometry(hwnd, &pw->rc);
    }

    // Lives on the stack and is reached through lParam of the two creation messages; a handler
    // must copy what it wants to keep beyond them.
    CREATESTRUCT cs{};
    cs.lpCreateParams = lpParam;
    cs.hInstance = hInstance;
    cs.hMenu = bChild ? hMenu : (pw ? pw->hMenu : 0);
    cs.hwndParent = bChild ? hwndParent : hwndOwner;
    cs.x = x;
    cs.y = y;
    cs.cx = cx;
    cs.cy = cy;
    // Shows the style as requested, including the visible, minimize and maximize bits still held
    // back from the window's own style.
    cs.style = static_cast<LONG>(dwStyle);
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    cs.dwExStyle = dwExStyle;

    LPARAM lcs = reinterpret_cast<LPARAM>(&cs);
    // WM_NCCREATE must answer with a nonzero value; zero, also when the window has vanished,
    // undoes the creation.
    if (!SendIfValid(hwnd, WM_NCCREATE, 0, lcs)) {
        DestroyWindow(hwnd);
        return 0;
    }
    if ((pw = WndGet(hwnd)) == nullptr)
        return 0;
    pw->bCreated = true;
    // Here only -1 cancels. A window destroyed inside WM_CREATE gives 0 from SendIfValid, so the
    // lookup below has to catch that case.
    if (SendIfValid(hwnd, WM_CREATE, 0, lcs) == -1) {
        DestroyWindow(hwnd);
        return 0;
    }
    if ((pw = WndGet(hwnd)) == nullptr)
        return 0;

    RECT rcClient;
    GetClientRect(hwnd, &rcClient);
    SendIfValid(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(rcClient.right),
                                                         static_cast<WORD>(rcClient.bottom)));
    // WM_MOVE reports the origin of the client area, on the screen for a top-level window and in
    // the parent's client area for a child. A child origin at screen (110,140) in a parent whose
    // client starts at (100,100) is sent as (10,40).
    POINT ptClient{0, 0};
    ClientToScreen(hwnd, &ptClient);
    if (bChild)
        ScreenToClient(hwndParent, &ptClient);
    SendIfValid(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(ptClient.x), static_cast<WORD>(ptClient.y)));

    if (bChild && !(dwExStyle & WS_EX_NOPARENTNOTIFY) && WndGet(hwnd))
        SendIfValid(hwndParent, WM_PARENTNOTIFY, WM_CREATE, MAKELPARAM(hwnd, WndGet(hwnd) ? WndGet(hwnd)->id : 0));

    if (!WndGet(hwnd))
        return 0;
    // Minimize wins when both state bits are set. These calls may already make the window visible,
    // which is why visibility is tested again below.
    if (dwStyle & WS_MINIMIZE)
        ShowWindow(hwnd, (dwStyle & WS_VISIBLE) ? SW_SHOWMINNOACTIVE : SW_MINIMIZE);
    else if (dwStyle & WS_MAXIMIZE)
        ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    // A child is shown with SW_SHOWNA so that it does not take activation.
    if (WndGet(hwnd) && (dwStyle & WS_VISIBLE) && !IsWindowVisible(hwnd))
        ShowWindow(hwnd, bChild ? SW_SHOWNA : SW_SHOW);
    return WndGet(hwnd) ? hwnd : 0;
}

// Returns FALSE for a bad handle, the desktop or a window already being destroyed; bDestroying
// stops a handler from starting the same destruction twice. If a handler makes the window vanish
// midway, the result is still TRUE.
BOOL DestroyWindow(HWND hwnd)
{
    Wnd* w = WndGet(hwnd);
    if (!w || hwnd == State().hwndDesktop || w->bDestroying)
        return FALSE;
    w->bDestroying = true;

    /* The windows it owns go first. */
    std::vector<HWND> owned;
    // Owned windows are found among the top-level ones and collected first, as destroying them
    // edits the list being read. Each one takes its own owned windows along through the recursion.
    if (Wnd* desk = WndGet(State().hwndDesktop))
        for (HWND t : desk->children)
            if (Wnd* tw = WndGet(t); tw && tw->hwndOwner == hwnd)
                owned.push_back(t);
    for (HWND t : owned)
        DestroyWindow(t);

    if ((w = WndGet(hwnd)) == nullptr)
        return TRUE;
    HWND hwndParent = w->hwndParent;
    // The MDI client is told while the child is still linked into the tree.
    if (IsMdiClient(hwndParent))
        MdiChildGoing(hwndParent, hwnd);
    if ((w = WndGet(hwnd)) == nullptr)
        return TRUE;
    bool bChild = (w->style & WS_CHILD) != 0;
    if (bChild && !(w->exStyle & WS_EX_NOPARENTNOTIFY))
        SendIfValid(hwndParent, WM_PARENTNOTIFY, WM_DESTROY, MAKELPARAM(hwnd, w->id));

    // Noted before the window is hidden, since handlers run by that step may change which window
    // is active.
    bool bWasActive = State().hwndActive == hwnd;
    if (IsWindowVisible(hwnd))
        SetWindowPosImpl(hwnd, 0, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Capture is dropped if it lies anywhere in the tree being destroyed, not only on its root.
    if (State().hwndCapture && IsDescendant(hwnd, State().hwndCapture))
        State().hwndCapture = 0;
    if (State().hwndFocus && IsDescendant(hwnd, State().hwndFocus)) {
        HWND hwndOld = State().hwndFocus;
        // Cleared before WM_KILLFOCUS goes out, so that a focus change made by that handler is not
        // overwritten afterwards.
        State().hwndFocus = 0;
        SendIfValid(hwndOld, WM_KILLFOCUS, 0, 0);
    }
    if (bWasActive || State().hwndActive == hwnd) {
        HWND hwndNext = NextActiveCandidate(hwnd);
        if (hwndNext)
            ActivateTopLevel(hwndNext, false);
        else if (State().hwndActive == hwnd)
            State().hwndActive = 0;
    }

    // The first pass finishes for the whole tree before anything is freed, so a parent's
    // WM_DESTROY handler can still read its children.
    SendDestroyDown(hwnd);
    FreeTreeUp(hwnd);
    return TRUE;
}

/* ---- Words and longs ------------------------------------------------------------------ */

WORD GetWindowWord(HWND hwnd, int nOffset)
{
    Wnd* w = WndGet(hwnd);
    if (!w)
        return 0;
    switch (nOffset) {
    case GWW_ID:
        return w->id;
    case GWW_HWNDPARENT:
        // Yields the owner for a top-level window, as GetParent does, not the desktop.
        return GetParent(hwnd);
    case GWW_HINSTANCE:
        return w->hInstance;
    default:
        break;
    }
    // Other offsets index the extra bytes; one out of range leaves v at 0.
    uint32_t v = 0;
    ReadExtra(w->extra, nOffset, 2, &v);
    return static_cast<WORD>(v);
}

WORD SetWindowWord(HWND hwnd, int nOffset, WORD wValue)
{
    Wnd* w = WndGet(hwnd);
    if (!w)
        return 0;
    if (nOffset == GWW_ID) {
        WORD old = w->id;
        // Only a child has an id to change; for a top-level window the call just reports the
        // present one.
        if (w->style & WS_CHILD)
            w->id = wValue;
        return old;
    }
    if (nOffset == GWW_HINSTANCE) {
        WORD old = w->hInstance;
        w->hInstance = wValue;
        return old;
    }
    WORD old = GetWindowWord(hwnd, nOffset);
    // Negative offsets not handled above fail the bounds test, so they change nothing and return
    // 0.
    return WriteExtra(w->extra, nOffset, 2, wValue) ? old : 0;
}

LONG GetWindowLong(HWND hwnd, int nOffset)
{
    Wnd* w = WndGet(hwnd);
    if (!w)
        return 0;
    switch (nOffset) {
    case GWL_STYLE:
        return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(w->exStyle);
    case GWL_WNDPROC:
        // An id, not a function pointer; subclassing code passes it on to the CallWindowProc
        // overload that takes a LONG.
        return w->idProc;
    case GWW_ID:
    case GWW_HWNDPARENT:
    case GWW_HINSTANCE:
        return GetWindowWord(hwnd, nOffset);
    default:
        break;
    }
    uint32_t v = 0;
    ReadExtra(w->extra, nOffset, 4, &v);
    return static_cast<LONG>(v);
}

LONG SetWindowLong(HWND hwnd, int nOffset, LONG lValue)
{
    Wnd* w = WndGet(hwnd);
    if (!w)
        return 0;
    if (nOffset == GWL_WNDPROC) {
        // Accepts only ids from WndProcId, so the window cannot end up with a procedure that does
        // not resolve.
        if (!WndProcFromId(lValue))
            return 0;
        LONG old = w->idProc;
        w->idProc = lValue;
        return old;
    }
    if (nOffset == GWL_STYLE) {
        /* The state bits follow ShowWindow, EnableWindow and friends. */
        constexpr DWORD kState = WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE | WS_DISABLED | WS_CHILD;
        LONG old = static_cast<LONG>(w->style);
        // State bits come from the present style and the rest from the caller: clearing WS_VISIBLE
        // here does not hide the window, but adding WS_BORDER takes effect.
        w->style = (w->style & kState) | (static_cast<DWORD>(lValue) & ~kState);
        if (static_cast<DWORD>(old) != w->style) {
            InvalidateFrame(hwnd);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return old;
    }
    if (nOffset == GWL_EXSTYLE) {
        LONG old = static_cast<LONG>(w->exStyle);
        w->exStyle = static_cast<DWORD>(lValue);
        InvalidateFrame(hwnd);
        return old;
    }
    LONG old = GetWindowLong(hwnd, nOffset);
    return WriteExtra(w->extra, nOffset, 4, static_cast<uint32_t>(lValue)) ? old : 0;
}

WORD GetClassWord(HWND hwnd, int nOffset)
{
    WndClass* c = ClassOfWindow(hwnd);
    if (!c)
        return 0;
    switch (nOffset) {
    case GCW_HICON:
        return c->hIcon;
    case GCW_HCURSOR:
        return c->hCursor;
    case GCW_HBRBACKGROUND:
        return c->hbrBackground;
    case GCW_HMODULE:
        return c->hInstance;
    case GCW_CBWNDEXTRA:
        return static_cast<WORD>(c->cbWndExtra);
    case GCW_CBCLSEXTRA:
        return static_cast<WORD>(c->cbClsExtra);
    case GCW_STYLE:
        return static_cast<WORD>(c->style);
    default:
        break;
    }
    uint32_t v = 0;
    ReadExtra(c->extra, nOffset, 2, &v);
    return static_cast<WORD>(v);
}

WORD SetClassWord(HWND hwnd, int nOffset, WORD wValue)
{
    WndClass* c = ClassOfWindow(hwnd);
    if (!c)
        return 0;
    // Read before the switch so that each branch can return the previous value.
    WORD old = GetClassWord(hwnd, nOffset);
    switch (nOffset) {
    case GCW_HICON: {
        c->hIcon = wValue;
        if (old != wValue) {
            /* Every iconic window of the class shows the new icon. */
            ATOM atom = WndGet(hwnd)->atomClass;
            g_windows.for_each([&](uint16_t h, const Wnd& w) {
                if (w.atomClass == atom && (w.style & WS_MINIMIZE))
                    InvalidateRect(h, nullptr, TRUE);
            });
        }
        return old;
    }
    case GCW_HCURSOR:
        c->hCursor = wValue;
        return old;
    case GCW_HBRBACKGROUND:
        c->hbrBackground = wValue;
        return old;
    case GCW_STYLE:
        c->style = wValue;
        return old;
    default:
        break;
    }
    return WriteExtra(c->extra, nOffset, 2, wValue) ? old : 0;
}

LONG GetClassLong(HWND hwnd, int nOffset)
{
    WndClass* c = ClassOfWindow(hwnd);
    if (!c)
        return 0;
    if (nOffset == GCL_WNDPROC)
        return c->idProc;
    // Negative offsets name class fields, which the word version handles; from 0 up they index the
    // extra bytes that all windows of the class share.
    if (nOffset < 0)
        return GetClassWord(hwnd, nOffset);
    uint32_t v = 0;
    ReadExtra(c->extra, nOffset, 4, &v);
    return static_cast<LONG>(v);
}

LONG SetClassLong(HWND hwnd, int nOffset, LONG lValue)
{
    WndClass* c = ClassOfWindow(hwnd);
    if (!c)
        return 0;
    if (nOffset == GCL_WNDPROC) {
        if (!WndProcFromId(lValue))
            return 0;
        LONG old = c->idProc;
        // Existing windows keep the procedure they copied at creation.
        c->idProc = lValue;
        return old;
    }
    if (nOffset < 0)
        return SetClassWord(hwnd, nOffset, static_cast<WORD>(lValue));
    LONG old = GetClassLong(hwnd, nOffset);
    return WriteExtra(c->extra, nOffset, 4, static_cast<uint32_t>(lValue)) ? old : 0;
}

/* ---- Relations ----------------------------------------------------------------------- */

HWND GetParent(HWND hwnd)
{
    Wnd* w = WndGet(hwnd);
    if (!w || hwnd == State().hwndDesktop)
        return 0;
    // A child reports its parent in the tree; any other window reports its owner, which may be 0,
    // and never the desktop.
    if (w->style & WS_CHILD)
        return w->hwndParent;
    return w->hwndOwner;
}

HWND SetParent(HWND hwnd, HWND hwndNewParent)
{
    Wnd* w = WndGet(hwnd);
    if (!hwndNewParent)
        hwndNewParent = State().hwndDesktop;
    Wnd* np = WndGet(hwndNewParent);
    // Moves only child windows, and refuses a new parent inside the window's own tree, which would
    // close the parent links into a loop.
    if (!w || !np || !(w->style & WS_CHILD) || IsDescendant(hwnd, hwndNewParent))
        return 0;
    HWND hwndOld = w->hwndParent;
    bool bVisible = IsWindowVisible(hwnd);
    // Must come before the move, while hwndParent still names the parent whose area is uncovered.
    if (bVisible)
        InvalidateArea(hwndOld, w->rc);
    if (Wnd* op = WndGet(hwndOld)) {
        auto& l = op->children;
        l.erase(std::remove(l.begin(), l.end(), hwnd), l.end());
    }
    w->hwndParent = hwndNewParent;
    // The window arrives on top of its new siblings, unlike a newly created child, which starts at
    // the bottom.
    np->children.insert(np->children.begin(), hwnd);
    if (IsWindowVisible(hwnd)) {
        InvalidateFrame(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    // A former desktop parent is reported as 0, so a 0 result does not by itself mean failure.
    return hwndOld == State().hwndDesktop ? 0 : hwndOld;
}

BOOL IsChild(HWND hwndParent, HWND hwnd)
{
    return hwnd != hwndParent && WndGet(hwndParent) && IsDescendant(hwndParent, hwnd) ? TRUE : FALSE;
}

HWND GetDesktopWindow() { return DesktopWindow(); }

HWND GetWindow(HWND hwnd, UINT uCmd)
{
    Wnd* w = WndGet(hwnd);
    if (!w)
        return 0;
    if (uCmd == GW_CHILD)
        return w->children.empty() ? 0 : w->children.front();
    if (uCmd == GW_OWNER)
        return w->hwndOwner;
    // The commands below need a sibling list; the desktop has no parent and gets 0.
    Wnd* p = WndGet(w->hwndParent);
    if (!p)
        return 0;
    const auto& sib = p->children;
    auto it = std::find(sib.begin(), sib.end(), hwnd);
    if (it == sib.end())
        return 0;
    switch (uCmd) {
    case GW_HWNDFIRST:
        return sib.front();
    case GW_HWNDLAST:
        return sib.back();
    case GW_HWNDNEXT:
        // Next means further down the stacking order, previous means further up; both ends give 0.
        return (it + 1) == sib.end() ? 0 : *(it + 1);
    case GW_HWNDPREV:
        return it == sib.begin() ? 0 : *(it - 1);
    default:
        return 0;
    }
}

HWND GetNextWindow(HWND hwnd, UINT uCmd)
{
    return (uCmd == GW_HWNDNEXT || uCmd == GW_HWNDPREV) ? GetWindow(hwnd, uCmd) : 0;
}

HWND GetTopWindow(HWND hwnd)
{
    return GetWindow(hwnd ? hwnd : DesktopWindow(), GW_CHILD);
}

BOOL EnumChildWindows(HWND hwndParent, WNDENUMPROC pfn, LPARAM lParam)
{
    // A null parent asks for the top-level windows instead.
    if (!hwndParent)
        return EnumWindows(pfn, lParam);
    if (!pfn || !WndGet(hwndParent))
        return FALSE;
    // Takes a snapshot because the callback may create, destroy or move windows. Each handle is
    // checked again before its turn, and windows created meanwhile are not visited.
    std::vector<HWND> all;
    CollectTree(hwndParent, all);
    // Index 0 is the parent itself, which is not its own child.
    for (size_t i = 1; i < all.size(); ++i) {
        if (!WndGet(all[i]) || !IsDescendant(hwndParent, all[i]))
            continue;
        if (!pfn(all[i], lParam))
            return FALSE;
    }
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC pfn, LPARAM lParam)
{
    Wnd* desk = WndGet(DesktopWindow());
    if (!pfn || !desk)
        return FALSE;
    std::vector<HWND> tops = desk->children;
    for (HWND h : tops) {
        // Skips windows that an earlier callback destroyed or moved below another parent.
        if (!IsTopLevel(h))
            continue;
        if (!pfn(h, lParam))
            return FALSE;
    }
    return TRUE;
}

HWND FindWindow(LPCSTR lpszClassName, LPCSTR lpszTitle)
{
    Wnd* desk = WndGet(DesktopWindow());
    if (!desk)
        return 0;
    ATOM atom = 0;
    if (lpszClassName) {
        // An unknown class name means no match; leaving atom at 0 would instead mean any class.
        atom = ClassFind(lpszClassName);
        if (!atom)
            return 0;
    }
    for (HWND h : desk->children) {
        Wnd* w = WndGet(h);
        if (!w || (atom && w->atomClass != atom))
            continue;
        // Compares the stored text exactly, case included, and sends no message to the window. The
        // topmost match wins.
        if (lpszTitle && w->text != lpszTitle)
            continue;
        return h;
    }
    return 0;
}

HWND GetDlgItem(HWND hwndDlg, int nIDDlgItem)
{
    Wnd* w = WndGet(hwndDlg);
    if (!w)
        return 0;
    // Looks at direct children only, topmost first. The id is cut to 16 bits as at creation, so -1
    // finds a child whose id is 65535.
    for (HWND c : w->children)
        if (Wnd* cw = WndGet(c); cw && cw->id == static_cast<WORD>(nIDDlgItem))
            return c;
    return 0;
}

int GetDlgCtrlID(HWND hwnd)
{
    Wnd* w = WndGet(hwnd);
    return w && (w->style & WS_CHILD) ? w->id : 0;
}

/* ---- Text ----------------------------------------------------------------------------- */

BOOL SetWindowText(HWND hwnd, LPCSTR lpszText)
{
    if (!WndGet(hwnd))
        return FALSE;
    // Goes through the window's procedure, so a class may handle its text in its own way; null is
    // sent as an empty string.
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszText ? lpszText : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, LPSTR lpszBuf, int cchMax)
{
    if (!lpszBuf || cchMax <= 0)
        return 0;
    // Emptied up front, so the caller has a terminated string even if the window is gone or its
    // procedure writes nothing.
    lpszBuf[0] = '\0';
    if (!WndGet(hwnd))
        return 0;
    // The count is capped at 65535, which keeps it within 16 bits.
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(std::min(cchMax, 0xFFFF)),
                                        reinterpret_cast<LPARAM>(lpszBuf)));
}

int GetWindowTextLength(HWND hwnd)
{
    if (!WndGet(hwnd))
        return 0;
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}
