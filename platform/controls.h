/*
** The standard controls: the window classes "Edit", "Listbox", "ComboBox",
** "Button", "Static" and "ScrollBar", with their messages, notification
** codes and answers.
**
** Each control is a window class of the platform with a real window
** procedure, so a program subclasses a control by swapping its GWL_WNDPROC
** and sees every message before the control does. Controls talk to their
** parent with WM_COMMAND(id, MAKELPARAM(control, notification code)) and,
** for owner-drawn controls, WM_MEASUREITEM and WM_DRAWITEM (window.h).
** Every control answers 0 to messages it does not know, so the program's
** private numbers (WM_USER and up) reach them harmlessly.
**
** Texts are Windows-1252 bytes. Message numbers are the platform's own and
** lie in 0x0340-0x03FF (messages.h). Packing is 16-bit: where a message
** carries two numbers they are the halves of lParam (MAKELPARAM).
*/
#pragma once

#include "platform/core/dirlist.h"
#include "platform/core/styles.h"
#include "platform/core/wintypes.h"
#include "platform/messages.h"

/* ---- Starting the controls ---------------------------------------------- */

/* Registers the six control classes and the dialog class ("#32770") as
** classes of the platform (they survive PlatformResetWindowSystem) and
** installs the platform's message box as the core's MessageBox handler.
** The window system calls it when it starts; calling it again does nothing. */
void PlatformStartControls();

/* ---- Edit ------------------------------------------------------------------ */
/* Each entry: wParam; lParam; answer. Character positions count bytes from
** the start of the text; a multi-line edit separates lines by "\r\n". */

constexpr UINT EM_GETSEL = 0x0340;          /* 0; 0; MAKELONG(start, end) of the selection (end = caret side excluded) */
constexpr UINT EM_SETSEL = 0x0341;          /* TRUE: do not scroll the caret into view; MAKELPARAM(start, end),
                                               end 0xFFFF or past the text = its end, start 0xFFFF = no selection; 0 */
constexpr UINT EM_GETRECT = 0x0342;         /* 0; RECT* out: the formatting rectangle; 0 */
constexpr UINT EM_SCROLL = 0x0343;          /* SB_LINEUP/LINEDOWN/PAGEUP/PAGEDOWN (multi-line); 0; lines moved */
constexpr UINT EM_LINESCROLL = 0x0344;      /* 0; MAKELPARAM(lines down (signed), chars right (signed)); TRUE */
constexpr UINT EM_GETMODIFY = 0x0345;       /* 0; 0; TRUE when the user changed the text since EM_SETMODIFY/WM_SETTEXT */
constexpr UINT EM_SETMODIFY = 0x0346;       /* the flag; 0; 0 */
constexpr UINT EM_GETLINECOUNT = 0x0347;    /* 0; 0; number of lines (1 for an empty edit) */
constexpr UINT EM_LINEINDEX = 0x0348;       /* line (0xFFFF: the caret's); 0; position of its first char, -1 past the end */
constexpr UINT EM_LINELENGTH = 0x0349;      /* position (0xFFFF: the selection's lines); 0; length of that line */
constexpr UINT EM_REPLACESEL = 0x034A;      /* 0; LPCSTR; 0. Replaces the selection as typing would (limit applies) */
constexpr UINT EM_GETLINE = 0x034B;         /* line; LPSTR whose first WORD is the buffer size; chars copied (no terminator) */
constexpr UINT EM_LIMITTEXT = 0x034C;       /* maximum length, 0 = 65535; 0; 0. Text already longer is cut */
constexpr UINT EM_CANUNDO = 0x034D;         /* 0; 0; TRUE when EM_UNDO would do something */
constexpr UINT EM_UNDO = 0x034E;            /* 0; 0; TRUE. Undoing twice redoes */
constexpr UINT EM_LINEFROMCHAR = 0x034F;    /* position (0xFFFF: the caret's); 0; its line */
constexpr UINT EM_EMPTYUNDOBUFFER = 0x0350; /* 0; 0; 0 */
constexpr UINT EM_SETPASSWORDCHAR = 0x0351; /* the character shown for every char, 0 = show the text; 0; 0 */
constexpr UINT EM_GETPASSWORDCHAR = 0x0352; /* 0; 0; the character (0 = none) */
constexpr UINT EM_SETREADONLY = 0x0353;     /* TRUE read-only; 0; TRUE */
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x0354; /* 0; 0; the top line (multi-line) or first char shown (single) */
constexpr UINT EM_GETLIMITTEXT = 0x0355;    /* 0; 0; the limit */

/* Notification codes (WM_COMMAND high word of lParam). */
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;          /* after the text changed on the screen; also for WM_SETTEXT of a single-line edit */
constexpr WORD EN_UPDATE = 0x0400;          /* the text changed, before it is drawn */
constexpr WORD EN_ERRSPACE = 0x0500;
constexpr WORD EN_MAXTEXT = 0x0501;         /* typing or pasting was cut at the limit */
constexpr WORD EN_HSCROLL = 0x0601;
constexpr WORD EN_VSCROLL = 0x0602;

/* ---- List box --------------------------------------------------------------- */
/* A list without strings (owner-drawn without LBS_HASSTRINGS) keeps only a
** 32-bit item datum per entry: the LPCSTR of LB_ADDSTRING is taken as that
** datum. Indexes are 0-based; LB_ERR answers a bad index. */

constexpr LRESULT LB_OKAY = 0;
constexpr LRESULT LB_ERR = -1;
constexpr LRESULT LB_ERRSPACE = -2;

constexpr UINT LB_ADDSTRING = 0x0360;       /* 0; LPCSTR or datum; index (sorted place with LBS_SORT) */
constexpr UINT LB_INSERTSTRING = 0x0361;    /* index (0xFFFF: the end); LPCSTR or datum; index */
constexpr UINT LB_DELETESTRING = 0x0362;    /* index; 0; count left */
constexpr UINT LB_RESETCONTENT = 0x0363;    /* 0; 0; 0 */
constexpr UINT LB_SETSEL = 0x0364;          /* TRUE select, FALSE deselect; index, -1 every item; LB_ERR for single-selection lists */
constexpr UINT LB_SETCURSEL = 0x0365;       /* index (0xFFFF: none); 0; index, LB_ERR for none or a multiple-selection list */
constexpr UINT LB_GETSEL = 0x0366;          /* index; 0; > 0 when selected */
constexpr UINT LB_GETCURSEL = 0x0367;       /* 0; 0; the selected item (single), the caret item (multiple), LB_ERR */
constexpr UINT LB_GETTEXT = 0x0368;         /* index; LPSTR out (for a list without strings: DWORD*); length */
constexpr UINT LB_GETTEXTLEN = 0x0369;      /* index; 0; length */
constexpr UINT LB_GETCOUNT = 0x036A;        /* 0; 0; count */
constexpr UINT LB_SELECTSTRING = 0x036B;    /* start after index (0xFFFF: from the top); prefix; index selected or LB_ERR */
constexpr UINT LB_DIR = 0x036C;             /* DDL_* attributes; pattern; index of the last name added, LB_ERR for none */
constexpr UINT LB_GETTOPINDEX = 0x036D;     /* 0; 0; the first visible item */
constexpr UINT LB_FINDSTRING = 0x036E;      /* start after index (0xFFFF: the top); prefix (or datum); index, LB_ERR */
constexpr UINT LB_GETSELCOUNT = 0x036F;     /* 0; 0; selected items (multiple), LB_ERR for single */
constexpr UINT LB_GETSELITEMS = 0x0370;     /* room; int* out; number stored */
constexpr UINT LB_SETTABSTOPS = 0x0371;     /* accepted, tabs are expanded every 8 chars; TRUE */
constexpr UINT LB_GETHORIZONTALEXTENT = 0x0372; /* 0; 0; width in pixels */
constexpr UINT LB_SETHORIZONTALEXTENT = 0x0373; /* width in pixels; 0; 0 */
constexpr UINT LB_SETTOPINDEX = 0x0374;     /* index; 0; LB_ERR for a bad one */
constexpr UINT LB_GETITEMRECT = 0x0375;     /* index; RECT* out (client coordinates); LB_ERR */
constexpr UINT LB_GETITEMDATA = 0x0376;     /* index; 0; datum, LB_ERR */
constexpr UINT LB_SETITEMDATA = 0x0377;     /* index; datum; LB_ERR for a bad index */
constexpr UINT LB_SELITEMRANGE = 0x0378;    /* TRUE select; MAKELPARAM(first, last); 0 */
constexpr UINT LB_SETCARETINDEX = 0x0379;   /* index; TRUE: only scroll partly into view; 0 */
constexpr UINT LB_GETCARETINDEX = 0x037A;   /* 0; 0; the item with the focus rectangle */
constexpr UINT LB_SETITEMHEIGHT = 0x037B;   /* index; height; 0 */
constexpr UINT LB_GETITEMHEIGHT = 0x037C;   /* index; 0; height */
constexpr UINT LB_FINDSTRINGEXACT = 0x037D; /* as LB_FINDSTRING, whole text (case ignored) */
constexpr UINT LB_ITEMFROMPOINT = 0x037E;   /* 0; MAKELPARAM(x, y) client; MAKELONG(index, 1 when outside every item) */
constexpr UINT LB_GETANCHORINDEX = 0x037F;  /* 0; 0; the anchor of range selection */

/* LB_DIR attributes (DlgDirList): those of platform/core/dirlist.h, and
** the drives. Directories are listed as "[name]", drives as "[-c-]". */
constexpr UINT DDL_SYSTEM = 0x0004;
constexpr UINT DDL_ARCHIVE = 0x0020;
constexpr UINT DDL_DRIVES = 0x4000;

/* Notification codes. LBN_SELCHANGE, LBN_DBLCLK and LBN_SELCANCEL need
** LBS_NOTIFY; the focus codes are always sent. */
constexpr WORD LBN_ERRSPACE = 0xFFFE;       /* -2 */
constexpr WORD LBN_SELCHANGE = 1;           /* the user changed the selection */
constexpr WORD LBN_DBLCLK = 2;
constexpr WORD LBN_SELCANCEL = 3;
constexpr WORD LBN_SETFOCUS = 4;
constexpr WORD LBN_KILLFOCUS = 5;

/* ---- Combo box ------------------------------------------------------------- */
/* A drop-down list (CBS_DROPDOWNLIST) shows the selected item in a field;
** an editable one (CBS_DROPDOWN) has an edit field (child id 1001). The
** list messages answer as their LB_ counterparts. */

constexpr LRESULT CB_OKAY = 0;
constexpr LRESULT CB_ERR = -1;
constexpr LRESULT CB_ERRSPACE = -2;

constexpr UINT CB_GETEDITSEL = 0x0390;      /* 0; 0; MAKELONG(start, end) in the edit field */
constexpr UINT CB_LIMITTEXT = 0x0391;       /* limit of the edit field, 0 = 65535; 0; TRUE */
constexpr UINT CB_SETEDITSEL = 0x0392;      /* 0; MAKELPARAM(start, end); TRUE, CB_ERR for a drop-down list */
constexpr UINT CB_ADDSTRING = 0x0393;
constexpr UINT CB_DELETESTRING = 0x0394;
constexpr UINT CB_DIR = 0x0395;
constexpr UINT CB_GETCOUNT = 0x0396;
constexpr UINT CB_GETCURSEL = 0x0397;       /* 0; 0; the selected item, CB_ERR for none */
constexpr UINT CB_GETLBTEXT = 0x0398;
constexpr UINT CB_GETLBTEXTLEN = 0x0399;
constexpr UINT CB_INSERTSTRING = 0x039A;
constexpr UINT CB_RESETCONTENT = 0x039B;
constexpr UINT CB_FINDSTRING = 0x039C;
constexpr UINT CB_SELECTSTRING = 0x039D;    /* also shows the item in the field */
constexpr UINT CB_SETCURSEL = 0x039E;       /* index (0xFFFF: none, the field is emptied); 0; index or CB_ERR */
constexpr UINT CB_SHOWDROPDOWN = 0x039F;    /* TRUE open, FALSE close; 0; TRUE */
constexpr UINT CB_GETITEMDATA = 0x03A0;
constexpr UINT CB_SETITEMDATA = 0x03A1;
constexpr UINT CB_GETDROPPEDCONTROLRECT = 0x03A2; /* 0; RECT* out, screen coordinates; TRUE */
constexpr UINT CB_SETITEMHEIGHT = 0x03A3;   /* index (0xFFFF: the field); height; 0 */
constexpr UINT CB_GETITEMHEIGHT = 0x03A4;   /* index (0xFFFF: the field); 0; height */
constexpr UINT CB_GETDROPPEDSTATE = 0x03A5; /* 0; 0; TRUE while the list is open */
constexpr UINT CB_FINDSTRINGEXACT = 0x03A6;

/* Notification codes. */
constexpr WORD CBN_ERRSPACE = 0xFFFF;       /* -1 */
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_DBLCLK = 2;
constexpr WORD CBN_SETFOCUS = 3;
constexpr WORD CBN_KILLFOCUS = 4;
constexpr WORD CBN_EDITCHANGE = 5;
constexpr WORD CBN_EDITUPDATE = 6;
constexpr WORD CBN_DROPDOWN = 7;
constexpr WORD CBN_CLOSEUP = 8;
constexpr WORD CBN_SELENDOK = 9;
constexpr WORD CBN_SELENDCANCEL = 10;

/* The owner-drawn item state of the combo box's field. */
constexpr UINT ODS_COMBOBOXEDIT = 0x1000;

/* ---- Button ------------------------------------------------------------------ */

constexpr UINT BM_GETCHECK = 0x03B0;        /* 0; 0; 0 unchecked, 1 checked, 2 indeterminate */
constexpr UINT BM_SETCHECK = 0x03B1;        /* the state; 0; 0 */
constexpr UINT BM_GETSTATE = 0x03B2;        /* 0; 0; the check state | BST_PUSHED | BST_FOCUS */
constexpr UINT BM_SETSTATE = 0x03B3;        /* TRUE pushed look; 0; 0 */
constexpr UINT BM_SETSTYLE = 0x03B4;        /* BS_* kind (BS_PUSHBUTTON <-> BS_DEFPUSHBUTTON); TRUE redraws; 0 */
constexpr UINT BM_CLICK = 0x03B5;           /* 0; 0; 0. Acts as a click of the mouse */

constexpr LRESULT BST_UNCHECKED = 0;
constexpr LRESULT BST_CHECKED = 1;
constexpr LRESULT BST_INDETERMINATE = 2;
constexpr LRESULT BST_PUSHED = 0x0004;
constexpr LRESULT BST_FOCUS = 0x0008;

/* Notification codes. */
constexpr WORD BN_CLICKED = 0;
constexpr WORD BN_PAINT = 1;
constexpr WORD BN_HILITE = 2;
constexpr WORD BN_UNHILITE = 3;
constexpr WORD BN_DISABLE = 4;
constexpr WORD BN_DOUBLECLICKED = 5;

/* ---- Static ------------------------------------------------------------------ */

constexpr UINT STM_SETICON = 0x03B8;        /* HICON; 0; the previous icon */
constexpr UINT STM_GETICON = 0x03B9;        /* 0; 0; the icon */

/* ---- Scroll bar ------------------------------------------------------------ */
/* A scroll bar control sends its parent WM_HSCROLL (SBS_HORZ) or WM_VSCROLL
** with MAKELPARAM(position, the control); the parent moves it. */

constexpr UINT SBM_SETPOS = 0x03BC;         /* position; TRUE redraws; the old position */
constexpr UINT SBM_GETPOS = 0x03BD;         /* 0; 0; the position */
constexpr UINT SBM_SETRANGE = 0x03BE;       /* TRUE redraws; MAKELPARAM(min, max) (signed 16-bit); 0 */
constexpr UINT SBM_GETRANGE = 0x03BF;       /* 0; 0; MAKELONG(min, max) */
constexpr UINT SBM_ENABLE_ARROWS = 0x03C0;  /* ESB_*; 0; TRUE */

constexpr UINT ESB_ENABLE_BOTH = 0x0000;
constexpr UINT ESB_DISABLE_BOTH = 0x0003;

/* ---- Class names ------------------------------------------------------------ */

constexpr const char* kEditClass = "Edit";
constexpr const char* kListboxClass = "Listbox";
constexpr const char* kComboBoxClass = "ComboBox";
constexpr const char* kButtonClass = "Button";
constexpr const char* kStaticClass = "Static";
constexpr const char* kScrollBarClass = "ScrollBar";
