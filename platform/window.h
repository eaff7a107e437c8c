/*
** Windows: classes and window procedures, creation and destruction, window
** words, relations and enumeration, position, size and stacking, showing,
** enabling, focus, activation and capture, window text, the scroll bars of
** a window, and invalidation and painting.
**
** A window is a 16-bit handle into the window table; every call checks it,
** so a stale or forged handle fails (0, FALSE or nothing done), never
** crashes. Coordinates of a child window are in its parent's client
** coordinates, those of a top-level window in screen coordinates.
**
** Window procedures are kept as registered procedure ids (32-bit numbers)
** in the window's GWL_WNDPROC long. Subclassing swaps that id:
**
**     lOld = SetWindowLong(hwnd, GWL_WNDPROC, WndProcId(MYSUBCLASSPROC));
**     ... inside MYSUBCLASSPROC: return CallWindowProc(lOld, hwnd, msg, wParam, lParam);
**
** A message goes to whatever procedure the window holds when it is sent,
** so a subclass sees every message before the procedure it replaced.
*/
#pragma once

#include "platform/core/geometry.h"
#include "platform/core/message_post.h"
#include "platform/core/styles.h"
#include "platform/core/wintypes.h"
#include "platform/messages.h"

typedef HANDLE HDWP;
typedef BOOL (*WNDENUMPROC)(HWND hwnd, LPARAM lParam);

/* Extended window styles (CreateWindowEx). */
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;

/* CreateWindow: let the system choose the position or size. */
constexpr int CW_USEDEFAULT = -32768;

/* Special window handles. */
constexpr HWND HWND_DESKTOP = 0;
constexpr HWND HWND_BROADCAST = 0xFFFF;     /* PostMessage/SendMessage to every top-level window */
constexpr HWND HWND_TOP = 0;                /* SetWindowPos: the top of the stacking order */
constexpr HWND HWND_BOTTOM = 1;             /* ... the bottom; never a real window handle */

/* ---- Classes -------------------------------------------------------------- */

struct WNDCLASS {
    UINT style;                 /* CS_* */
    WNDPROC lpfnWndProc;
    int cbClsExtra;             /* bytes of class words, 0..40 */
    int cbWndExtra;             /* bytes of window words, 0..40 */
    HINSTANCE hInstance;
    HICON hIcon;                /* drawn for an iconic window; 0: the window paints itself */
    HCURSOR hCursor;            /* shown over the client area; 0: the window sets it */
    HBRUSH hbrBackground;       /* a brush or COLOR_* + 1; 0: the window erases itself */
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;       /* compared without regard to case */
};

/* Registers a class; returns its atom (non-zero), or 0 when the name is
** taken, empty or the procedure is null. */
ATOM RegisterClass(const WNDCLASS* pwc);
/* Removes a class that no window uses any more; FALSE otherwise. */
BOOL UnregisterClass(LPCSTR lpszClassName, HINSTANCE hInstance);
BOOL GetClassInfo(HINSTANCE hInstance, LPCSTR lpszClassName, WNDCLASS* pwc /* out */);
/* Copies the window's class name; returns its length, 0 for a bad window. */
int GetClassName(HWND hwnd, LPSTR lpszBuf, int cchMax);

/* ---- Window procedures --------------------------------------------------- */

/* The id under which pfn is kept in window longs (registered on first use;
** the same function always gets the same id). 0 for nullptr. */
LONG WndProcId(WNDPROC pfn);
/* The function of a procedure id, nullptr for an unknown id. */
WNDPROC WndProcFromId(LONG idProc);

/* Calls a procedure by id (as read from GWL_WNDPROC) or directly. An
** unknown id or a null procedure answers 0 and calls nothing. */
LRESULT CallWindowProc(LONG idProc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC pfn, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

/* The default behaviour of every message. */
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

/* Procedure instances are the procedures themselves here. */
template <typename F>
inline F MakeProcInstance(F pfn, HINSTANCE) { return pfn; }
template <typename F>
inline void FreeProcInstance(F) {}

/* ---- Creation ------------------------------------------------------------- */

struct CREATESTRUCT {
    LPVOID lpCreateParams;      /* CreateWindow's lpParam; for MDI children the MDICREATESTRUCT* */
    HINSTANCE hInstance;
    HMENU hMenu;                /* the menu of a top-level window, the id of a child */
    HWND hwndParent;
    int cy, cx, y, x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

/* Creates a window. For WS_CHILD windows hwndParent is the parent and hMenu
** the child id; for others hwndParent is the owner (or 0) and hMenu the
** menu bar. Sends WM_NCCREATE, WM_CREATE (which may refuse), WM_SIZE and
** WM_MOVE, and shows the window when WS_VISIBLE is given. Returns 0 when
** the class is unknown, the parent is not a window, the table is full or
** the window refused. */
HWND CreateWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y, int cx, int cy,
                  HWND hwndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int cx, int cy, HWND hwndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);

/* Destroys the window, its children and the windows it owns: hides it,
** moves focus and activation away, sends WM_DESTROY (parent first) and
** WM_NCDESTROY (children first), kills its timers, drops its posted
** messages and frees its handle. FALSE for a bad window. */
BOOL DestroyWindow(HWND hwnd);

/* ---- Window words and longs ----------------------------------------------- */

/* Negative offsets of GetWindowWord/Long. */
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_STYLE = -16;
constexpr int GWW_ID = -12;
constexpr int GWW_HWNDPARENT = -8;
constexpr int GWW_HINSTANCE = -6;
constexpr int GWL_WNDPROC = -4;

/* Offsets 0.. reach the window's extra bytes; an offset outside them (or a
** bad window) reads 0 and writes nothing. The setters return the old value.
** Setting GWL_STYLE takes effect at once: the frame is laid out and drawn
** again (a window can lose its sizing frame and maximise box). */
WORD GetWindowWord(HWND hwnd, int nOffset);
WORD SetWindowWord(HWND hwnd, int nOffset, WORD wValue);
LONG GetWindowLong(HWND hwnd, int nOffset);
LONG SetWindowLong(HWND hwnd, int nOffset, LONG lValue);

/* Negative offsets of GetClassWord/Long. */
constexpr int GCL_MENUNAME = -8;
constexpr int GCW_HBRBACKGROUND = -10;
constexpr int GCW_HCURSOR = -12;
constexpr int GCW_HICON = -14;
constexpr int GCW_HMODULE = -16;
constexpr int GCW_CBWNDEXTRA = -18;
constexpr int GCW_CBCLSEXTRA = -20;
constexpr int GCL_WNDPROC = -24;
constexpr int GCW_STYLE = -26;

/* The class of the window; changing the class icon repaints every iconic
** window of the class. */
WORD GetClassWord(HWND hwnd, int nOffset);
WORD SetClassWord(HWND hwnd, int nOffset, WORD wValue);
LONG GetClassLong(HWND hwnd, int nOffset);
LONG SetClassLong(HWND hwnd, int nOffset, LONG lValue);

/* ---- Relations and enumeration ------------------------------------------- */

/* The parent of a child window, the owner of a top-level window (0 when it
** has none). */
HWND GetParent(HWND hwnd);
/* Makes hwndNewParent (0: the desktop) the parent; returns the old parent. */
HWND SetParent(HWND hwnd, HWND hwndNewParent);
BOOL IsChild(HWND hwndParent, HWND hwnd);   /* hwnd is a descendant of hwndParent */
HWND GetDesktopWindow();

constexpr UINT GW_HWNDFIRST = 0;            /* the topmost sibling */
constexpr UINT GW_HWNDLAST = 1;             /* the bottom sibling */
constexpr UINT GW_HWNDNEXT = 2;             /* the sibling below */
constexpr UINT GW_HWNDPREV = 3;             /* the sibling above */
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;                /* the topmost child */
HWND GetWindow(HWND hwnd, UINT uCmd);
HWND GetNextWindow(HWND hwnd, UINT uCmd);   /* GW_HWNDNEXT or GW_HWNDPREV */
HWND GetTopWindow(HWND hwnd);               /* the topmost child; 0: the topmost top-level window */

/* Calls pfn for every descendant of hwnd, depth first, topmost first, until
** it answers FALSE. Windows destroyed during the walk are skipped. Answers
** FALSE when the walk was stopped. */
BOOL EnumChildWindows(HWND hwndParent, WNDENUMPROC pfn, LPARAM lParam);
/* The same for the top-level windows. */
BOOL EnumWindows(WNDENUMPROC pfn, LPARAM lParam);

/* The first top-level window of the class (nullptr: any) whose title is
** lpszTitle (nullptr: any); class and title compared without regard to
** case for the class, exactly for the title. */
HWND FindWindow(LPCSTR lpszClassName, LPCSTR lpszTitle);

/* The child of hwndDlg with the id, or 0. */
HWND GetDlgItem(HWND hwndDlg, int nIDDlgItem);
/* The id of a child window, 0 for top-level or bad windows. */
int GetDlgCtrlID(HWND hwnd);

/* ---- Show, move, size, stacking ------------------------------------------ */

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;            /* show, activate, restore from minimised or maximised */
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;        /* show at the restored size without activating */
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;              /* minimise and activate the next window */
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;                /* show as it is, without activating */
constexpr int SW_RESTORE = 9;

/* Returns TRUE when the window was visible before. */
BOOL ShowWindow(HWND hwnd, int nCmdShow);
BOOL IsWindowVisible(HWND hwnd);            /* it and all its ancestors are shown */
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL OpenIcon(HWND hwnd);                   /* restores an iconic window */
BOOL CloseWindow(HWND hwnd);                /* minimises it */

/* Where a window stands: showCmd is SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED or
** SW_SHOWNORMAL, rcNormalPosition the rectangle it has (screen coordinates
** for a top-level window) when it is neither minimised nor maximised. */
struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* pwp /* out */);

/* The part of a screen that windows may use (without the desktop's panels)
** in screen coordinates: of the screen that holds the most of *prcNear, or
** of the primary screen for nullptr. FALSE when *prcNear lies on no screen;
** *prcWork is then the primary screen's. */
BOOL GetWorkArea(const RECT* prcNear, RECT* prcWork /* out */);

/* SetWindowPos flags. */
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;   /* lay out and draw the frame again */
constexpr UINT SWP_DRAWFRAME = SWP_FRAMECHANGED;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x, y, cx, cy;
    UINT flags;
};

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;            /* size when maximised */
    POINT ptMaxPosition;        /* position when maximised */
    POINT ptMinTrackSize;       /* smallest size the user can drag it to */
    POINT ptMaxTrackSize;
};

/* Moves and sizes a window (sends WM_MOVE and WM_SIZE when they change);
** bRepaint FALSE leaves the uncovered and the new area unpainted. */
BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL bRepaint);
/* hwndInsertAfter: HWND_TOP, HWND_BOTTOM or the sibling to go below. */
BOOL SetWindowPos(HWND hwnd, HWND hwndInsertAfter, int x, int y, int cx, int cy, UINT uFlags);
BOOL BringWindowToTop(HWND hwnd);

/* A group of moves carried out together. BeginDeferWindowPos answers 0
** when the group cannot be allocated; DeferWindowPos answers the (possibly
** new) group handle, or 0 when it fails, and then the whole group is
** dropped: nothing moves. EndDeferWindowPos moves every window that still
** exists and frees the group. */
HDWP BeginDeferWindowPos(int nNumWindows);
HDWP DeferWindowPos(HDWP hdwp, HWND hwnd, HWND hwndInsertAfter, int x, int y, int cx, int cy, UINT uFlags);
BOOL EndDeferWindowPos(HDWP hdwp);

/* The window's rectangle in screen coordinates; its client area in client
** coordinates (left and top 0). FALSE (and an empty rectangle) for a bad
** window. */
BOOL GetWindowRect(HWND hwnd, RECT* prc /* out */);
BOOL GetClientRect(HWND hwnd, RECT* prc /* out */);
BOOL ClientToScreen(HWND hwnd, POINT* ppt);
BOOL ScreenToClient(HWND hwnd, POINT* ppt);
/* Maps points between the client coordinates of two windows (0: the screen). */
void MapWindowPoints(HWND hwndFrom, HWND hwndTo, POINT* apt, UINT cPoints);
/* The deepest visible window under a screen point, 0 when none. */
HWND WindowFromPoint(POINT ptScreen);
/* The visible child of hwndParent under a point in its client coordinates:
** hwndParent itself when no child is there, 0 when outside it. */
HWND ChildWindowFromPoint(HWND hwndParent, POINT pt);
/* Grows a client rectangle to the window rectangle that the style gives. */
BOOL AdjustWindowRect(RECT* prc, DWORD dwStyle, BOOL bMenu);

/* ---- Enabling, focus, activation, capture -------------------------------- */

/* Returns TRUE when the window was disabled before. Disabling the window
** with the focus takes the focus away. */
BOOL EnableWindow(HWND hwnd, BOOL bEnable);
BOOL IsWindowEnabled(HWND hwnd);

/* Gives the keyboard focus to hwnd (0: to no window), activating its
** top-level window when needed. WM_KILLFOCUS and WM_SETFOCUS are sent
** before it returns. Returns the window that had the focus. */
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);            /* a top-level window; returns the previous one */
HWND GetActiveWindow();
HWND SetCapture(HWND hwnd);                 /* every mouse message goes to hwnd; returns the previous */
void ReleaseCapture();
HWND GetCapture();
/* Draws the caption as active when bInvert, and asks the desktop for the
** user's attention. Returns the previous state. */
BOOL FlashWindow(HWND hwnd, BOOL bInvert);

/* ---- Window text ----------------------------------------------------------- */

/* Through WM_SETTEXT / WM_GETTEXT, so controls and subclasses answer. */
BOOL SetWindowText(HWND hwnd, LPCSTR lpszText);
int GetWindowText(HWND hwnd, LPSTR lpszBuf, int cchMax);
int GetWindowTextLength(HWND hwnd);

/* ---- Scroll bars of a window (WS_VSCROLL / WS_HSCROLL) -------------------- */

/* nBar SB_HORZ or SB_VERT (SB_CTL is answered by scroll bar controls).
** A range of min == max hides the bar. Positions are kept inside the range. */
int SetScrollPos(HWND hwnd, int nBar, int nPos, BOOL bRedraw);   /* returns the old position */
int GetScrollPos(HWND hwnd, int nBar);
BOOL SetScrollRange(HWND hwnd, int nBar, int nMin, int nMax, BOOL bRedraw);
BOOL GetScrollRange(HWND hwnd, int nBar, int* pnMin, int* pnMax);
BOOL ShowScrollBar(HWND hwnd, int nBar, BOOL bShow);

/* ---- Invalidation and painting --------------------------------------------- */

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;                /* TRUE when the window must erase the background itself */
    RECT rcPaint;               /* bounds of the update region, client coordinates */
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
};

/* Adds a client rectangle (nullptr: the whole client area) to the update
** region; bErase asks for WM_ERASEBKGND in BeginPaint. */
BOOL InvalidateRect(HWND hwnd, const RECT* prc, BOOL bErase);
BOOL ValidateRect(HWND hwnd, const RECT* prc);
/* The bounds of the update region; FALSE when it is empty. */
BOOL GetUpdateRect(HWND hwnd, RECT* prc /* out, may be nullptr */, BOOL bErase);
/* Sends WM_PAINT at once to the window and then its children when they
** have anything to paint, and shows the result on the screen. */
BOOL UpdateWindow(HWND hwnd);

/* Prepares painting: draws the frame when it is due, erases the background
** when asked (WM_ERASEBKGND), validates the update region and returns a DC
** clipped to it. Returns 0 (and clears the update region) when the window
** cannot paint. */
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* pps /* out */);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* pps);
/* A DC on the client area (GetDC) or on the whole window (GetWindowDC),
** clipped to what is visible; ReleaseDC shows what was drawn. */
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);

/* ---- Owner-drawn items (menus and controls) ------------------------------- */

constexpr UINT ODT_MENU = 1;
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_COMBOBOX = 3;
constexpr UINT ODT_BUTTON = 4;

constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;

constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;

struct DRAWITEMSTRUCT {
    UINT CtlType;               /* ODT_* */
    UINT CtlID;                 /* control id; 0 for menus */
    UINT itemID;                /* item index or menu command; (UINT)-1 for an empty list */
    UINT itemAction;            /* ODA_* */
    UINT itemState;             /* ODS_* */
    HWND hwndItem;              /* the control, or the HMENU for menus */
    HDC hDC;
    RECT rcItem;
    DWORD itemData;
};

struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;             /* out */
    UINT itemHeight;            /* out */
    DWORD itemData;
};

struct DELETEITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    HWND hwndItem;
    DWORD itemData;
};

struct COMPAREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    HWND hwndItem;
    UINT itemID1;
    DWORD itemData1;
    UINT itemID2;
    DWORD itemData2;
};

/* ---- Starting the window system -------------------------------------------- */

/* Starts the window system with the Qt surface (creating the Qt application
** when there is none): installs the message sinks, the beep and the system
** colours for drawing. Safe to call again. Returns FALSE when no surface
** could be made. Declared in platform/win; the core alone runs windows
** without a screen (PlatformStartHeadless). */
BOOL PlatformStartWindowSystem();
/* Destroys every window, takes the surface away and ends the Qt
** application when PlatformStartWindowSystem made it (at the end of the
** program, or of a test program). */
void PlatformStopWindowSystem();
/* Starts the window table and queue without any screen: nothing is shown,
** painting gets no DC. For code and tests that link the core only. */
void PlatformStartHeadless();
/* Destroys every window, timer, menu and queued message and forgets the
** classes the program registered (tests start each case clean). */
void PlatformResetWindowSystem();
