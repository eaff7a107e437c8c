/*
** Every message of the window system, with what its parameters carry.
**
** The numbers are the platform's own. Below WM_USER (1024) they are the
** system's messages; from WM_USER up they belong to the application (its
** private messages and the window-local numbers of its classes). The
** platform's controls and dialog manager keep to 0x0300-0x03FF, so no
** message of ours can meet an application number.
**
** Packing is 16-bit: wParam is one 16-bit value, and lParam carries two
** 16-bit halves in its low 32 bits (LOWORD, HIWORD, MAKELPARAM). Where a
** message carries a pointer it travels in the whole lParam. Coordinates in
** lParam are signed 16-bit values: (SHORT)LOWORD(lParam) is x.
**
** Each entry says: wParam; lParam; what the return value means.
*/
#pragma once

#include "platform/core/wintypes.h"

/* ---- Life of a window ------------------------------------------------- */

constexpr UINT WM_NULL = 0x0000;            /* nothing; 0 */
constexpr UINT WM_CREATE = 0x0001;          /* 0; CREATESTRUCT*; -1 fails the creation, else 0 */
constexpr UINT WM_DESTROY = 0x0002;         /* 0; 0; 0. Sent to the window, then to its children */
constexpr UINT WM_NCCREATE = 0x0003;        /* 0; CREATESTRUCT*; FALSE fails the creation */
constexpr UINT WM_NCDESTROY = 0x0004;       /* 0; 0; 0. The last message a window gets */
constexpr UINT WM_CLOSE = 0x0005;           /* 0; 0; 0. DefWindowProc destroys the window */
constexpr UINT WM_QUIT = 0x0006;            /* exit code; 0. Never sent to a window: GetMessage answers FALSE */
constexpr UINT WM_QUERYENDSESSION = 0x0007; /* 0; 0; FALSE refuses the end of the session */
constexpr UINT WM_ENDSESSION = 0x0008;      /* TRUE when the session ends; 0; 0 */
constexpr UINT WM_SHOWWINDOW = 0x0009;      /* TRUE shown, FALSE hidden; 0; 0 */
constexpr UINT WM_ENABLE = 0x000A;          /* TRUE enabled, FALSE disabled; 0; 0 */
constexpr UINT WM_SETREDRAW = 0x000B;       /* TRUE redraw on, FALSE off; 0; 0 */
constexpr UINT WM_SETTEXT = 0x000C;         /* 0; LPCSTR text; TRUE when stored */
constexpr UINT WM_GETTEXT = 0x000D;         /* buffer size in chars; LPSTR buffer; chars copied */
constexpr UINT WM_GETTEXTLENGTH = 0x000E;   /* 0; 0; text length without terminator */
constexpr UINT WM_SETFONT = 0x000F;         /* HFONT (0 = system font); TRUE redraws; 0 */
constexpr UINT WM_GETFONT = 0x0010;         /* 0; 0; the HFONT, 0 for the system font */
constexpr UINT WM_PARENTNOTIFY = 0x0011;    /* WM_CREATE/WM_DESTROY/button message; MAKELPARAM(child or x, id or y); 0 */
constexpr UINT WM_GETMINMAXINFO = 0x0012;   /* 0; MINMAXINFO* to adjust; 0 */
constexpr UINT WM_QUERYOPEN = 0x0013;       /* 0; 0; FALSE keeps an iconic window iconic */
constexpr UINT WM_SYSCOLORCHANGE = 0x0014;  /* 0; 0; 0. Broadcast when the system colours change */
constexpr UINT WM_GETDLGCODE = 0x0015;      /* 0; MSG* of the key or 0; DLGC_* keys the control wants */
constexpr UINT WM_CANCELMODE = 0x0016;      /* 0; 0; 0. Stop any mode: capture, menu tracking */
constexpr UINT WM_CHILDACTIVATE = 0x0017;   /* 0; 0; 0. A child with a caption was activated or moved */
constexpr UINT WM_SETCURSOR = 0x0018;       /* window under the mouse; MAKELPARAM(hit code, mouse message); TRUE when set */
constexpr UINT WM_MOUSEACTIVATE = 0x0019;   /* top-level window; MAKELPARAM(hit code, mouse message); MA_* */
constexpr UINT WM_ACTIVATEAPP = 0x001A;     /* TRUE when the program becomes active; 0; 0 */

/* ---- Position and size ------------------------------------------------ */

constexpr UINT WM_MOVE = 0x0020;            /* 0; MAKELPARAM(client x, client y) in parent client coordinates; 0 */
constexpr UINT WM_SIZE = 0x0021;            /* SIZE_*; MAKELPARAM(client width, client height); 0 */
constexpr UINT WM_WINDOWPOSCHANGING = 0x0022; /* 0; WINDOWPOS* that may be changed; 0 */
constexpr UINT WM_WINDOWPOSCHANGED = 0x0023;  /* 0; WINDOWPOS* as done; 0 */

/* ---- Focus and activation --------------------------------------------- */

constexpr UINT WM_SETFOCUS = 0x0030;        /* window that lost the focus or 0; 0; 0 */
constexpr UINT WM_KILLFOCUS = 0x0031;       /* window that gets the focus or 0; 0; 0 */
constexpr UINT WM_ACTIVATE = 0x0032;        /* WA_*; MAKELPARAM(other window, TRUE when minimised); 0 */
constexpr UINT WM_NCACTIVATE = 0x0033;      /* TRUE active look, FALSE inactive; 0; TRUE lets it happen */

/* ---- Painting ---------------------------------------------------------- */

constexpr UINT WM_PAINT = 0x0040;           /* 0; 0; 0. Synthesized when the queue is empty */
constexpr UINT WM_ERASEBKGND = 0x0041;      /* HDC; 0; non-zero when erased */
constexpr UINT WM_NCPAINT = 0x0042;         /* 0; 0; 0. Draw the caption, borders, menu bar, scroll bars */
constexpr UINT WM_PAINTICON = 0x0043;       /* 0; 0; 0. An iconic window with a class icon is painted */
constexpr UINT WM_ICONERASEBKGND = 0x0044;  /* HDC; 0; non-zero when erased */
constexpr UINT WM_QUERYDRAGICON = 0x0045;   /* 0; 0; HICON to show while an icon is dragged, 0 = class icon */
constexpr UINT WM_DRAWITEM = 0x0046;        /* control id (0 for menus); DRAWITEMSTRUCT*; TRUE */
constexpr UINT WM_MEASUREITEM = 0x0047;     /* control id (0 for menus); MEASUREITEMSTRUCT* to fill; TRUE */
constexpr UINT WM_DELETEITEM = 0x0048;      /* control id; DELETEITEMSTRUCT*; TRUE */
constexpr UINT WM_COMPAREITEM = 0x0049;     /* control id; COMPAREITEMSTRUCT*; -1, 0, 1 */

/* ---- Non-client mouse --------------------------------------------------- */
/* wParam the hit code (HT*), lParam MAKELPARAM(screen x, screen y); 0. */

constexpr UINT WM_NCHITTEST = 0x0080;       /* 0; MAKELPARAM(screen x, screen y); HT* */
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONUP = 0x00A5;
constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;

/* ---- Keyboard ----------------------------------------------------------- */
/* wParam the virtual key (platform/core/keys.h) or, for the CHAR messages,
** the Windows-1252 character; lParam: bits 0-15 repeat count, 16-23 the
** key's serial (which key press it came from), 29 Alt held, 30 the key was
** down before, 31 released. 0. The range WM_KEYDOWN..WM_CHAR is what
** subclasses take as "the keys". */

constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_DEADCHAR = 0x0103;
constexpr UINT WM_SYSKEYDOWN = 0x0104;      /* a key with Alt held, F10, or any key while no window has the focus */
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;         /* character of a WM_SYSKEYDOWN: menu mnemonics */
constexpr UINT WM_SYSDEADCHAR = 0x0107;
constexpr UINT WM_KEYLAST = 0x0107;

/* ---- Commands, timers, scrolling, menus --------------------------------- */

constexpr UINT WM_INITDIALOG = 0x0110;      /* window that gets the focus; creation parameter; FALSE when the dialog set the focus */
constexpr UINT WM_COMMAND = 0x0111;         /* command or control id; MAKELPARAM(control window or 0, notification code; 1 from an accelerator); 0 */
constexpr UINT WM_SYSCOMMAND = 0x0112;      /* SC_* (low four bits free); MAKELPARAM(screen x, y) or the mnemonic character for SC_KEYMENU; 0 */
constexpr UINT WM_TIMER = 0x0113;           /* timer id; TIMERPROC or 0; 0. Synthesized, after paint */
constexpr UINT WM_HSCROLL = 0x0114;         /* SB_*; MAKELPARAM(position for SB_THUMB*, scroll bar control or 0); 0 */
constexpr UINT WM_VSCROLL = 0x0115;         /* as WM_HSCROLL */
constexpr UINT WM_INITMENU = 0x0116;        /* HMENU of the bar (or the pop-up tracked); 0; 0. Before a menu opens */
constexpr UINT WM_INITMENUPOPUP = 0x0117;   /* HMENU of the pop-up; MAKELPARAM(its position on the bar, TRUE for a system menu); 0 */
constexpr UINT WM_MENUSELECT = 0x0118;      /* item id, or the pop-up's HMENU; MAKELPARAM(MF_* flags, HMENU of the menu holding it); 0. Flags 0xFFFF with menu 0: the menu closed */
constexpr UINT WM_MENUCHAR = 0x0119;        /* the character; MAKELPARAM(MF_POPUP or MF_SYSMENU, HMENU); MAKELONG(item, MC_*) */
constexpr UINT WM_ENTERIDLE = 0x011A;       /* MSGF_DIALOGBOX or MSGF_MENU; the dialog or menu window; 0 */

/* ---- Mouse in the client area ------------------------------------------ */
/* wParam MK_* (buttons and keys held); lParam MAKELPARAM(client x, y); 0. */

constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;   /* only for classes with CS_DBLCLKS */
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSELAST = 0x0209;
/* Wheel: wParam the distance as a signed count of 120ths of a notch
** (positive away from the user); lParam MAKELPARAM(screen x, y); 0.
** DefWindowProc scrolls a window with a scroll bar three lines per notch
** and passes the message on to the parent otherwise. */
constexpr UINT WM_MOUSEWHEEL = 0x020A;

/* ---- MDI ---------------------------------------------------------------- */

constexpr UINT WM_MDICREATE = 0x0220;       /* 0; MDICREATESTRUCT*; the new child, 0 on failure */
constexpr UINT WM_MDIDESTROY = 0x0221;      /* child; 0; 0 */
constexpr UINT WM_MDIACTIVATE = 0x0222;     /* to the client: child to activate; 0.
                                               To the children: TRUE to the one activated; MAKELPARAM(child activated or 0, child deactivated or 0); 0 */
constexpr UINT WM_MDIRESTORE = 0x0223;      /* child; 0; 0 */
constexpr UINT WM_MDINEXT = 0x0224;         /* child or 0 (the active one); non-zero for the previous; 0 */
constexpr UINT WM_MDIMAXIMIZE = 0x0225;     /* child; 0; 0 */
constexpr UINT WM_MDITILE = 0x0226;         /* 0; 0; TRUE */
constexpr UINT WM_MDICASCADE = 0x0227;      /* 0; 0; TRUE */
constexpr UINT WM_MDIICONARRANGE = 0x0228;  /* 0; 0; 0 */
constexpr UINT WM_MDIGETACTIVE = 0x0229;    /* 0; 0; MAKELONG(active child or 0, TRUE when it is maximised) */
constexpr UINT WM_MDISETMENU = 0x0230;      /* TRUE to redraw the bar at once; MAKELPARAM(frame menu, window pop-up), 0 keeps either; the previous frame menu */

/* ---- Clipboard and editing --------------------------------------------- */

constexpr UINT WM_CUT = 0x0300;             /* 0; 0; 0 */
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_UNDO = 0x0304;            /* 0; 0; TRUE when undone */

/* 0x0340-0x03FF: the messages of the standard controls and the dialog
** manager (EM_*, LB_*, CB_*, BM_*, SBM_*, DM_*, STM_*), with their
** notification codes. */

/* ---- Parameters ---------------------------------------------------------- */

/* WM_SIZE wParam. */
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

/* WM_ACTIVATE wParam. */
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;

/* WM_MOUSEACTIVATE answers. */
constexpr LRESULT MA_ACTIVATE = 1;
constexpr LRESULT MA_ACTIVATEANDEAT = 2;
constexpr LRESULT MA_NOACTIVATE = 3;
constexpr LRESULT MA_NOACTIVATEANDEAT = 4;

/* Mouse message wParam: buttons and keys held. */
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

/* Hit codes (WM_NCHITTEST answers, WM_NC* wParam). */
constexpr LRESULT HTERROR = -2;
constexpr LRESULT HTTRANSPARENT = -1;
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTCAPTION = 2;
constexpr LRESULT HTSYSMENU = 3;
constexpr LRESULT HTMENU = 5;
constexpr LRESULT HTHSCROLL = 6;
constexpr LRESULT HTVSCROLL = 7;
constexpr LRESULT HTMINBUTTON = 8;
constexpr LRESULT HTMAXBUTTON = 9;
constexpr LRESULT HTLEFT = 10;
constexpr LRESULT HTRIGHT = 11;
constexpr LRESULT HTTOP = 12;
constexpr LRESULT HTTOPLEFT = 13;
constexpr LRESULT HTTOPRIGHT = 14;
constexpr LRESULT HTBOTTOM = 15;
constexpr LRESULT HTBOTTOMLEFT = 16;
constexpr LRESULT HTBOTTOMRIGHT = 17;
constexpr LRESULT HTBORDER = 18;
constexpr LRESULT HTCLOSE = 20;
constexpr LRESULT HTREDUCE = HTMINBUTTON;
constexpr LRESULT HTZOOM = HTMAXBUTTON;

/* WM_SYSCOMMAND wParam (compare wParam & 0xFFF0). */
constexpr WPARAM SC_SIZE = 0xF000;
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_NEXTWINDOW = 0xF040;
constexpr WPARAM SC_PREVWINDOW = 0xF050;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_MOUSEMENU = 0xF090;
constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr WPARAM SC_RESTORE = 0xF120;
constexpr WPARAM SC_TASKLIST = 0xF130;
constexpr WPARAM SC_ICON = SC_MINIMIZE;
constexpr WPARAM SC_ZOOM = SC_MAXIMIZE;

/* Scroll codes (WM_HSCROLL / WM_VSCROLL wParam). */
constexpr WPARAM SB_LINEUP = 0;
constexpr WPARAM SB_LINELEFT = 0;
constexpr WPARAM SB_LINEDOWN = 1;
constexpr WPARAM SB_LINERIGHT = 1;
constexpr WPARAM SB_PAGEUP = 2;
constexpr WPARAM SB_PAGELEFT = 2;
constexpr WPARAM SB_PAGEDOWN = 3;
constexpr WPARAM SB_PAGERIGHT = 3;
constexpr WPARAM SB_THUMBPOSITION = 4;      /* the thumb was let go at the position */
constexpr WPARAM SB_THUMBTRACK = 5;         /* the thumb is being dragged to the position */
constexpr WPARAM SB_TOP = 6;
constexpr WPARAM SB_LEFT = 6;
constexpr WPARAM SB_BOTTOM = 7;
constexpr WPARAM SB_RIGHT = 7;
constexpr WPARAM SB_ENDSCROLL = 8;

/* Which scroll bar (SetScrollPos and friends). */
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;

/* WM_GETDLGCODE answers. */
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

/* WM_MENUCHAR answer in the high word. */
constexpr WORD MC_IGNORE = 0;               /* beep and stay */
constexpr WORD MC_CLOSE = 1;                /* close the menu */
constexpr WORD MC_EXECUTE = 2;              /* choose the item in the low word */
constexpr WORD MC_SELECT = 3;               /* select the item in the low word */

/* Message-filter codes (CallMsgFilter, WH_MSGFILTER hooks). */
constexpr int MSGF_DIALOGBOX = 0;           /* inside a dialog box's modal loop */
constexpr int MSGF_MESSAGEBOX = 1;          /* inside a message box's modal loop */
constexpr int MSGF_MENU = 2;                /* inside menu tracking */
constexpr int MSGF_MOVE = 3;                /* moving a window with the mouse or keys */
constexpr int MSGF_SIZE = 4;                /* sizing a window */
constexpr int MSGF_SCROLLBAR = 5;           /* tracking a scroll bar */
constexpr int MSGF_NEXTWINDOW = 6;
constexpr int MSGF_USER = 4096;             /* first code an application may use */

/* WM_PARENTNOTIFY is not sent for windows created with this extended style. */
