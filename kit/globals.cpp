/*
** The shell's process-wide state (see globals.h), zero until start-up fills it.
*/
#include "kit/globals.h"

// Defines the one instance behind each extern in the header. Everything but the palette starts at
// zero, which users of a handle can read as not made yet: ActivateDocumentMenu tests hwndMDIClient
// this way, and list drawing replaces a zero hbrushWindow with a system colour.
HINSTANCE hInst = 0;
HWND hwndFrame = 0;
HWND hwndMDIClient = 0;
HWND hwndToolBar = 0;
HWND hwndToolBarTime = 0;
HWND hwndActiveDLG = 0;
HWND hwndModalDLG = 0;
SHORT NumberOfMDIChildren = 0;
SHORT bShutdown = 0;
SHORT bBackupFlag = 0;
SHORT IsHelpStarted = 0;
DWORD dwHelpContext = 0;
MSGFILTERPROC lpfnHelpHook = nullptr;
MSGFILTERPROC lpfnWindowsHook = nullptr;
BYTE ViewBitFlags = 0;
char szPayday[10] = {};
HACCEL hToolBarAccelerators = 0;
SHORT nSystemFontHeight = 0;
SHORT nSystemFontWidth = 0;

HBRUSH hbrushWindowText = 0;
HBRUSH hbrushWindow = 0;
HBRUSH hbrushBTNFace = 0;
HBRUSH hbrushBTNShadow = 0;
HBRUSH hbrushAppWorkSpace = 0;
HPEN hpenWindow = 0;

HBITMAP hbmpPipe = 0;
HBITMAP hbmpFilter = 0;
HBITMAP hbmpPipeReturn = 0;
HBITMAP hbmpTimeForm = 0;
HBITMAP hbmpExpenseForm = 0;
HBITMAP hbmpFixedCharge = 0;
HBITMAP hbmpGroup = 0;
HBITMAP hbmpNonBillable = 0;

// A COLORREF is 0x00BBGGRR, with red in the lowest byte, so 0x00FF0000 is blue and 0x000000FF is
// red.
COLORREF rgbTable[8] = {
    0x00FFFFFF, /* white */
    0x00FF00FF, /* magenta */
    0x00FFFF00, /* cyan */
    0x00FF0000, /* blue */
    0x0000FFFF, /* yellow */
    0x000000FF, /* red */
    0x0000FF00, /* green */
    0x00000000, /* black */
};
