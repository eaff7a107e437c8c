/*
** The window system's private side: the window and class tables, the
** frame layout of a window, visible regions, and the surface interface
** through which a screen backend (Qt, or none at all) shows windows and
** feeds input back.
**
** Only the window system's own files include this header: the core files
** behind platform/window.h, loop.h, menu.h, mdi.h, timer.h, cursor.h and
** metrics.h, and the Qt surface in platform/win.
**
** Invariants of the window table (cited by number in the code):
**   W1. Every window but the desktop has a valid parent: a top-level
**       window's parent is the desktop, a child's its parent window; a
**       window is listed exactly once in its parent's child list.
**   W2. Child lists are in stacking order, topmost first.
**   W3. A window's rectangle is in its parent's client coordinates (the
**       desktop's client coordinates are the screen's).
**   W4. The focus, the capture, the active window and the active MDI
**       child name live windows or 0: destroying a window clears every
**       reference to it before its handle is freed.
**   W5. No window pointer is held across a call that may run a window
**       procedure; code looks the handle up again afterwards, since the
**       procedure may have destroyed the window.
*/
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"
#include "platform/loop.h"
#include "platform/window.h"

namespace cx::platform {

/* ---- Regions --------------------------------------------------------------- */

/* A set of pixels kept as disjoint rectangles. Small and exact: the update
** regions and visible regions of windows rarely hold more than a few. */
class Region {
public:
    Region() = default;
    explicit Region(const RECT& rc) { add(rc); }

    void add(const RECT& rc);
    void add(const Region& other);
    void subtract(const RECT& rc);
    void intersect(const RECT& rc);
    void offset(int dx, int dy);
    void clear() { m_rects.clear(); }

    bool empty() const { return m_rects.empty(); }
    bool intersects(const RECT& rc) const;
    RECT bounds() const;
    const std::vector<RECT>& rects() const { return m_rects; }

private:
    std::vector<RECT> m_rects;
};

/* ---- Classes and windows --------------------------------------------------- */

struct WndClass {
    std::string name;           /* as registered */
    std::string key;            /* upper-cased, for lookups */
    UINT style = 0;
    LONG idProc = 0;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = 0;
    HICON hIcon = 0;
    HCURSOR hCursor = 0;
    HBRUSH hbrBackground = 0;
    std::string menuName;
    std::vector<BYTE> extra;
    int nWindows = 0;           /* windows of this class alive */
    bool bSystem = false;       /* registered by the platform, survives resets */
};

struct ScrollBarState {
    int nMin = 0;
    int nMax = 0;
    int nPos = 0;
    bool bShown = false;        /* the style bit decides; this mirrors it */
};

struct Wnd {
    HWND hwnd = 0;
    ATOM atomClass = 0;
    LONG idProc = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND hwndParent = 0;        /* W1 */
    HWND hwndOwner = 0;
    WORD id = 0;
    HINSTANCE hInstance = 0;
    HMENU hMenu = 0;            /* menu bar of a top-level window */
    HMENU hSysMenu = 0;
    RECT rc{};                  /* W3 */
    RECT rcNormal{};            /* restored rectangle while minimised or maximised */
    bool bNormalValid = false;
    POINT ptIcon{};             /* place of the icon while minimised */
    bool bIconPlaced = false;
    std::vector<BYTE> extra;
    std::string text;
    std::vector<HWND> children; /* W2 */
    Region update;              /* client coordinates */
    bool bErase = false;
    bool bNcDirty = false;
    bool bRedrawOff = false;
    bool bNcActive = false;
    bool bDestroying = false;
    bool bCreated = false;      /* WM_NCCREATE was answered */
    ScrollBarState sbHorz, sbVert;
};

/* The window system's globals (W4). */
struct WinState {
    HWND hwndDesktop = 0;
    HWND hwndFocus = 0;
    HWND hwndActive = 0;
    HWND hwndCapture = 0;
    bool bStarted = false;
};
WinState& State();
/* Creates the desktop window and the platform's classes when the window
** system was not started yet (every entry point calls it). */
void EnsureStarted();

Wnd* WndGet(HWND hwnd);
WndClass* ClassGet(ATOM atom);
WndClass* ClassOfWindow(HWND hwnd);
/* The class registered under the name (case ignored), or nullptr. */
ATOM ClassFind(LPCSTR lpszName);
/* Registers a class of the platform itself ("MDICLIENT", the menu class);
** such classes survive PlatformResetWindowSystem. */
ATOM RegisterSystemClass(const WNDCLASS* pwc);

HWND DesktopWindow();
bool IsTopLevel(HWND hwnd);     /* a child of the desktop */
HWND TopLevelOf(HWND hwnd);     /* the window itself for a top-level one */
bool IsDescendant(HWND hwndAncestor, HWND hwnd); /* or the same window */
/* Every window in the tree under hwnd (itself included), parents first. */
void CollectTree(HWND hwnd, std::vector<HWND>& out);
/* Sends a message if the window is still there (0 otherwise). */
LRESULT SendIfValid(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

/* ---- Frame layout ----------------------------------------------------------- */

/* The parts of a window, in window coordinates (0,0 = its top left). */
struct FrameLayout {
    RECT rcWindow{};            /* 0, 0, width, height */
    RECT rcClient{};
    int nBorder = 0;            /* width of the frame on each side */
    bool bThick = false;        /* a sizing frame */
    bool bCaption = false;
    RECT rcCaption{};
    RECT rcSysBox{};            /* empty when there is none */
    RECT rcMinBtn{};
    RECT rcMaxBtn{};
    RECT rcCloseBtn{};
    RECT rcMenuBar{};
    RECT rcVScroll{};
    RECT rcHScroll{};
    RECT rcSizeBox{};           /* the corner between two scroll bars */
    RECT rcIconTitle{};         /* minimised: the title under the icon */
    bool bIconic = false;
};

FrameLayout ComputeFrameLayout(HWND hwnd);
/* The frame widths a style gives a child window, without the menu bar. */
RECT FrameInsets(DWORD style, DWORD exStyle, bool bTopLevel, bool bIconic);
/* Height of the menu bar of a top-level window (0 without a menu). */
int MenuBarHeight(HWND hwnd, int cxWidth);

/* Position of a window's top left and of its client origin in the image
** of its top-level window. */
POINT WindowOriginInTop(HWND hwnd);
POINT ClientOriginInTop(HWND hwnd);
/* What of the window (or of its client area) can be seen, in image
** coordinates of its top-level window: clipped by the parents' client
** areas, by higher siblings where WS_CLIPSIBLINGS asks for it and, with
** bClipChildren, by the visible children. Empty for hidden windows. */
Region VisibleRegion(HWND hwnd, bool bClientOnly, bool bClipChildren);

/* ---- Painting internals ------------------------------------------------------ */

/* Marks the frame (caption, borders, bar, scroll bars) to be drawn again. */
void InvalidateFrame(HWND hwnd);
/* Everything under a rectangle of hwnd's client area must be drawn again:
** hwnd's client area and every visible child overlapping it, frames too. */
void InvalidateArea(HWND hwnd, const RECT& rcClientArea);
/* The next window with something to paint (frame or client), or 0. */
HWND NextWindowToPaint(HWND hwndFilter);
/* Draws a pending frame through WM_NCPAINT. */
void PaintFrameIfDue(HWND hwnd);
bool WindowHasFrame(HWND hwnd);
/* Drops the window from the bookkeeping of pending paints. */
void ForgetPaint(HWND hwnd);

/* ---- Queue internals ---------------------------------------------------------- */

void QueuePurgeWindow(HWND hwnd);       /* drops posted and input messages of a window */
void TimersPurgeWindow(HWND hwnd);
/* The earliest due time of a timer in milliseconds from now, -1 for none. */
int TimersNextDue(DWORD now);
/* A due WM_TIMER for hwnd (0: any) into *pMsg; with bRemove the timer
** starts its next interval. */
bool TimersTake(MSG* pMsg, HWND hwndFilter, bool bRemove, DWORD now);
void TimersReset();
/* TRUE for a TIMERPROC that a live timer was set with (DispatchMessage
** calls no other). */
bool TimerProcIsKnown(void (*pfn)(HWND, UINT, UINT, DWORD));
void HooksReset();
void QueueReset();
BOOL PostMessageImpl(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageImpl(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
/* Window procedure call with the nesting guard. */
LRESULT CallProc(LONG idProc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

/* ---- Focus and activation internals ------------------------------------------- */

void FocusForgetWindow(HWND hwnd);      /* W4 before the handle is freed */
/* Makes a top-level window the active one, sending the activation
** messages; bClick when a mouse press did it. */
void ActivateTopLevel(HWND hwnd, bool bClick);
/* The next top-level window to activate when hwnd goes: its owner, else
** the topmost visible enabled window. */
HWND NextActiveCandidate(HWND hwndGoing);

/* ---- Show and size internals --------------------------------------------------- */

/* Moves, sizes, restacks, shows or hides; the core of SetWindowPos. */
BOOL SetWindowPosImpl(HWND hwnd, HWND hwndInsertAfter, int x, int y, int cx, int cy, UINT uFlags);
/* Puts a window at the top of its siblings without any other change. */
void RaiseInSiblings(HWND hwnd);
/* Sizes of the parts we draw. */
constexpr int kIconCellWidth = 84;      /* a minimised child: icon and title */
constexpr int kIconCellHeight = 68;

/* ---- MDI internals ------------------------------------------------------------- */

bool IsMdiClient(HWND hwnd);
/* The MDI client's bookkeeping when one of its children goes, before the
** child gets WM_DESTROY: the next child is activated, the list updated. */
void MdiChildGoing(HWND hwndClient, HWND hwndChild);
/* Where a child of the client goes when minimised (window coordinates of
** the icon cell in the client). */
POINT MdiIconPosition(HWND hwndClient, HWND hwndChild);
void MdiRegisterClass();

/* ---- Menu internals -------------------------------------------------------------- */

void MenuRegisterClass();
void MenusReset();
/* Opens the menu bar of a top-level window with the keyboard (chKey 0:
** select the first item; else the item with that mnemonic) or the mouse
** (at a screen point). */
void MenuTrackBarKey(HWND hwndTop, BYTE chKey);
void MenuTrackBarMouse(HWND hwndTop, POINT ptScreen);
/* Opens a child window's system menu below its system box. */
void MenuTrackSystemMenu(HWND hwnd);
bool MenuIsTracking();

/* One item of a menu as the painter sees it. */
struct MenuItemView {
    UINT flags = 0;             /* MF_* as set, plus MF_GRAYED where the system grays it */
    UINT id = 0;
    HMENU hSub = 0;
    std::string text;           /* with "&" and "\t" */
    DWORD itemData = 0;
    RECT rc{};                  /* in the bar's window or the pop-up's client coordinates */
};
/* The bar of a top-level window: its items laid out, and the item shown
** selected (-1: none). FALSE when the window has no bar. */
bool MenuBarView(HWND hwndTop, std::vector<MenuItemView>* pItems, int* pnSel);
/* An open pop-up menu window: its items laid out and the selected one. */
bool MenuPopupView(HWND hwndPopup, std::vector<MenuItemView>* pItems, int* pnSel, HWND* phwndOwner);
/* The items of a menu with the state the system adds (grays in a system menu). */
std::vector<MenuItemView> MenuItemsOf(HMENU hmenu);
/* Lays the bar out in a width; answers its height. */
int MenuLayoutBar(HMENU hmenu, int cxWidth, std::vector<MenuItemView>* pItems);
/* Lays a pop-up out (owner-drawn items are measured by hwndOwner); answers
** the number of items and the pop-up's client size. */
int MenuLayoutPopup(HMENU hmenu, HWND hwndOwner, std::vector<MenuItemView>* pItems, SIZE* pSize);
/* The mnemonic letter of an item's text, upper-cased, 0 when none. */
BYTE MenuMnemonic(const std::string& text);
bool MenuIsSystem(HMENU hmenu);
/* The width of the check-mark column and of the sub-menu arrow of pop-ups. */
constexpr int kMenuCheckWidth = 28;
constexpr int kMenuArrowWidth = 22;

/* ---- Non-client tracking state (read by the painter) ----------------------------- */

struct NcPressState {
    HWND hwnd = 0;
    LRESULT nHit = HTNOWHERE;   /* the caption button or scroll part pressed */
    int nScrollPart = 0;        /* 1 line up, 2 page up, 3 thumb, 4 page down, 5 line down */
    int nThumbPos = 0;          /* the thumb's position while dragged */
    bool bThumbTracking = false;
    bool bVertical = true;
};
NcPressState& NcPressed();

/* Parts of a window scroll bar, in window coordinates. */
struct ScrollBarLayout {
    RECT rcBar{};
    RECT rcArrow1{};            /* up or left */
    RECT rcArrow2{};            /* down or right */
    RECT rcThumb{};             /* empty when the range is empty or the bar too small */
    int nTrackStart = 0;        /* where the thumb's travel starts and its length */
    int nTrackLength = 0;
};
ScrollBarLayout ComputeScrollBarLayout(HWND hwnd, bool bVertical, int nPosOverride, bool bUseOverride);
/* Scroll part (1..5 as in NcPressState) under a window-coordinate point. */
int ScrollBarPartAt(const ScrollBarLayout& layout, bool bVertical, POINT pt);
/* Tracks the mouse on a window scroll bar after a press (modal). */
void ScrollBarTrack(HWND hwnd, bool bVertical, POINT ptScreen);

/* ---- The surface ------------------------------------------------------------------ */

/* What a screen backend does for the window system. Every function may be
** left null: a null entry does nothing (a null createDC gives no DC). */
struct WindowSurface {
    /* A top-level window came to be / goes away. */
    void (*topLevelCreated)(HWND hwnd);
    void (*topLevelDestroyed)(HWND hwnd);
    /* Its rectangle (screen coordinates) or its title changed. */
    void (*topLevelGeometry)(HWND hwnd, const RECT* prcScreen);
    void (*topLevelText)(HWND hwnd, LPCSTR lpszText);
    /* nState: 0 hidden, 1 shown normal, 2 minimised, 3 maximised. */
    void (*topLevelShow)(HWND hwnd, int nState, bool bActivate);
    void (*topLevelActivate)(HWND hwnd);
    void (*topLevelRaise)(HWND hwnd);
    /* A DC on the top-level window's image: ptOrigin its logical origin in
    ** the image, aRects the visible region in image coordinates. */
    HDC (*createDC)(HWND hwndTop, HWND hwnd, POINT ptOrigin, const RECT* aRects, int nRects);
    /* Ends the DC and shows what it drew; bNow: on the screen at once. */
    void (*releaseDC)(HWND hwndTop, HDC hdc, bool bNow);
    /* Shows the top-level window's image on the screen (a rectangle of the
    ** image, nullptr all of it); bNow without waiting for the event loop. */
    void (*flush)(HWND hwndTop, const RECT* prc, bool bNow);
    /* Draws a window's frame (caption, borders, menu bar, scroll bars,
    ** icon title) into its top-level image. */
    void (*paintFrame)(HWND hwnd);
    /* Draws an open pop-up menu window (its whole client area). */
    void (*paintMenuWindow)(HWND hwnd, HDC hdc);
    void (*fillRect)(HDC hdc, const RECT* prc, HBRUSH hbr);
    void (*drawIcon)(HDC hdc, int x, int y, HICON hicon);
    /* Processes the native events that wait, waiting at most nTimeoutMs
    ** (< 0: until something comes) when none does. Input arrives through
    ** the PlatformRaw* functions. */
    void (*pump)(int nTimeoutMs);
    /* Shows a cursor shape on the screen at once. The system cursors are
    ** 1 arrow, 2 I-beam, 3 wait, 4 cross, 5 up arrow, 6 size NW-SE,
    ** 7 size NE-SW, 8 size W-E, 9 size N-S, 10 size all, 11 no, 12 hand;
    ** 0 hides the cursor. */
    void (*setCursor)(HCURSOR hCursor);
    void (*beep)(UINT uType);
    /* Width in pixels of a text in the menu font (bold for a default item). */
    int (*menuTextWidth)(LPCSTR lpsz, int cch);
    /* The screen's size. */
    void (*screenSize)(SIZE* psize);
    /* The cursor position in screen coordinates. */
    void (*cursorPos)(POINT* ppt);
    /* Asks the desktop for the user's attention to a top-level window. */
    void (*alert)(HWND hwnd);
    /* The work area of the screen that holds the most of *prcNear (the
    ** primary one for nullptr); false when it lies on no screen. */
    bool (*workArea)(const RECT* prcNear, RECT* prcWork);
    /* A top-level window's rectangle when shown normally, as the desktop
    ** keeps it while the window is minimised or maximised; false when the
    ** surface does not know it. */
    bool (*normalRect)(HWND hwnd, RECT* prc);
};

/* Installs the surface (nullptr: none). */
void PlatformSetWindowSurface(const WindowSurface* pSurface);
const WindowSurface& Surface();

/* Raw input from the surface; queued and turned into messages the next
** time the queue is read. Modifier bits: */
constexpr WORD RAW_SHIFT = 0x0001;
constexpr WORD RAW_CONTROL = 0x0002;
constexpr WORD RAW_ALT = 0x0004;
constexpr WORD RAW_LBUTTON = 0x0010;
constexpr WORD RAW_RBUTTON = 0x0020;
constexpr WORD RAW_MBUTTON = 0x0040;
constexpr WORD RAW_CAPSLOCK = 0x0080;

/* uMsg is WM_MOUSEMOVE or a WM_?BUTTONDOWN / WM_?BUTTONUP (double clicks
** are found by the window system itself). */
void PlatformRawMouse(HWND hwndTop, UINT uMsg, POINT ptScreen, WORD wMods);
void PlatformRawWheel(HWND hwndTop, int nDelta, POINT ptScreen, WORD wMods);
/* lpszText: the Windows-1252 characters the key typed (may be empty). */
void PlatformRawKey(HWND hwndTop, bool bDown, WORD vk, LPCSTR lpszText, bool bAutoRepeat, WORD wMods);
void PlatformRawClose(HWND hwndTop);
void PlatformRawGeometry(HWND hwndTop, const RECT* prcScreen);
void PlatformRawState(HWND hwndTop, int nState);   /* 1 normal, 2 minimised, 3 maximised */
void PlatformRawActivate(HWND hwndTop);
/* Turns the raw input that waits into messages (done by the queue). */
void ProcessRawInput();

/* The system's key state, kept by the queue. */
void KeyStateSetAsync(WORD vk, bool bDown);
/* TRUE when the last key taken from the queue was an Alt press with no
** other key or click since: its release opens the menu bar. */
bool AltPressedAlone();

/* Reads the next message for a modal loop of the window system (tracking
** a menu, a move, a scroll bar): FALSE on WM_QUIT, which is posted again
** for the outer loop. */
bool ModalGetMessage(MSG* pMsg);
/* Turns a non-client mouse message into its client twin (for the loops
** that track the mouse: input queued before they took the capture). */
void NormalizeMouse(MSG* pMsg);
/* Dispatches a message of a modal tracking loop unless it is mouse or key
** input, which the loop has looked at and drops. */
void DispatchUnlessInput(MSG* pMsg);
/* Sends WM_SIZE with the window's state and client size. */
void SendSizeMessage(HWND hwnd);
/* The deepest visible, enabled window under a screen point inside the
** top-level window hwndTop (disabled children let the point through to
** their parent); 0 when the point is outside. */
HWND DeepestWindowAt(HWND hwndTop, POINT ptScreen);
/* Little-endian reads and writes of window and class extra bytes; FALSE
** when the bytes would run past the end. */
bool ReadExtra(const std::vector<BYTE>& bytes, int nOffset, int nBytes, uint32_t* pValue);
bool WriteExtra(std::vector<BYTE>& bytes, int nOffset, int nBytes, uint32_t value);
/* Draws a window's frame now and shows it. */
void DrawFrameNow(HWND hwnd);
/* The hit code of a screen point over a window (the default WM_NCHITTEST). */
LRESULT DefHitTest(HWND hwnd, POINT ptScreen);

} // namespace cx::platform
