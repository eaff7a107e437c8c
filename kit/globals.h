/*
** The shell's process-wide state: one instance of each, shared by every
** window and module of the application. The names are those the rest of the
** program uses; GDI objects and windows are 16-bit handles of the platform.
*/
#pragma once

#include "platform/wintypes.h"

/* The message-filter procedure and the previous filter of the chain. */
typedef LRESULT (*MSGFILTERPROC)(int code, WPARAM wParam, LPARAM lParam);

/* ViewBitFlags (settings key "ViewFlags"). */
constexpr BYTE VIEW_TOOLBARCAPTIONS = 0x01;  /* launch pad captions shown */
constexpr BYTE VIEW_TOOLBARKEYS = 0x02;      /* launch pad key numbers shown */
constexpr BYTE VIEW_ROLODEX = 0x04;          /* professionals as a rolodex, else a list box */
constexpr BYTE VIEW_ADDRESSBOOK = 0x08;      /* clients as an address book, else a list box */
constexpr BYTE VIEW_PINBOARD = 0x10;         /* activities as a pin board, else a list box */

/* Weighted count of open MDI children that may be open at once. */
constexpr SHORT MAX_MDI_CHILDREN = 15;

extern HINSTANCE hInst;            /* the program's instance, saved first in WinMain */
extern HWND hwndFrame;             /* the frame window ("CRDXMAIN") */
extern HWND hwndMDIClient;         /* the MDI client area, child id 1 of the frame */
extern HWND hwndToolBar;           /* the launch pad, child id 2 of the frame */
extern HWND hwndToolBarTime;       /* the small clock inside the launch pad */
extern HWND hwndActiveDLG;         /* modeless dialog active inside an MDI child, or 0 */
extern HWND hwndModalDLG;          /* modal dialog shown now, or 0 */
extern SHORT NumberOfMDIChildren;  /* weighted: an invoice window counts 2, others 1 */
extern SHORT bShutdown;            /* 1 while a shutdown is attempted and nobody refused */
extern SHORT bBackupFlag;          /* 1 when the databases changed since the last backup */
extern SHORT IsHelpStarted;        /* 1 once this program opened the help viewer */
extern DWORD dwHelpContext;        /* help context handed over by a help query; 0 = none */
extern MSGFILTERPROC lpfnHelpHook;     /* the help message filter's procedure instance */
extern MSGFILTERPROC lpfnWindowsHook;  /* the filter that was installed before it */
extern BYTE ViewBitFlags;          /* VIEW_ bits */
extern char szPayday[10];          /* today as a stored date, taken once at start */
extern HACCEL hToolBarAccelerators;  /* the accelerator table "A1" */
extern SHORT nSystemFontHeight;    /* system font height, taken when the frame is made */
extern SHORT nSystemFontWidth;     /* its average character width */

/* Solid brushes and the pen of the system colours. */
extern HBRUSH hbrushWindowText;    /* COLOR_WINDOWTEXT */
extern HBRUSH hbrushWindow;        /* COLOR_WINDOW */
extern HBRUSH hbrushBTNFace;       /* COLOR_BTNFACE */
extern HBRUSH hbrushBTNShadow;     /* COLOR_BTNSHADOW */
extern HBRUSH hbrushAppWorkSpace;  /* COLOR_APPWORKSPACE */
extern HPEN hpenWindow;            /* width 1, COLOR_WINDOW */

/* The bitmaps "B1" to "B8", in this order. */
extern HBITMAP hbmpPipe;
extern HBITMAP hbmpFilter;
extern HBITMAP hbmpPipeReturn;
extern HBITMAP hbmpTimeForm;
extern HBITMAP hbmpExpenseForm;
extern HBITMAP hbmpFixedCharge;
extern HBITMAP hbmpGroup;
extern HBITMAP hbmpNonBillable;

/* The fixed palette of the colour swatches, by index: white, magenta, cyan,
** blue, yellow, red, green, black. */
extern COLORREF rgbTable[8];
