/*
** The mouse cursor: the system's cursors by number, and SetCursor, which
** shows the new shape on the screen at once, even inside a long handler
** that never returns to the message loop (the wait cursor of long work).
*/
#pragma once

#include "platform/core/wintypes.h"

/* The system cursors (LoadCursor(0, IDC_WAIT)). */
inline LPCSTR IDC_ARROW = MAKEINTRESOURCE(32512);
inline LPCSTR IDC_IBEAM = MAKEINTRESOURCE(32513);
inline LPCSTR IDC_WAIT = MAKEINTRESOURCE(32514);
inline LPCSTR IDC_CROSS = MAKEINTRESOURCE(32515);
inline LPCSTR IDC_UPARROW = MAKEINTRESOURCE(32516);
inline LPCSTR IDC_SIZENWSE = MAKEINTRESOURCE(32642);
inline LPCSTR IDC_SIZENESW = MAKEINTRESOURCE(32643);
inline LPCSTR IDC_SIZEWE = MAKEINTRESOURCE(32644);
inline LPCSTR IDC_SIZENS = MAKEINTRESOURCE(32645);
inline LPCSTR IDC_SIZEALL = MAKEINTRESOURCE(32646);
inline LPCSTR IDC_NO = MAKEINTRESOURCE(32648);
inline LPCSTR IDC_HAND = MAKEINTRESOURCE(32649);

/* A system cursor (hInstance 0 and an IDC_* name); 0 for anything else:
** the program has no cursor resources. */
HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpszCursorName);
/* Shows the cursor (0: none) and returns the one shown before. */
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();
/* Counts shows and hides; the cursor is seen while the count is >= 0. */
int ShowCursor(BOOL bShow);
BOOL GetCursorPos(POINT* ppt /* out, screen coordinates */);
