/*
** The desktop icon of a top-level window: the picture that the desktop's
** own caption shows beside the title. The window system draws the captions
** of child windows itself; for top-level windows this is the one place in
** the caption bar that the program can draw into.
*/
#pragma once

#include "platform/core/wintypes.h"

/* Makes a bitmap the window icon of a top-level window. A monochrome
** bitmap's black pixels take the colour crInk and its white pixels become
** transparent; a colour bitmap keeps its colours. hbm 0 removes the icon.
** FALSE for a window that is not top-level or a bitmap that cannot be read. */
BOOL SetWindowBitmapIcon(HWND hwnd, HBITMAP hbm, COLORREF crInk);

/* TRUE when the top-level window shows an icon set by SetWindowBitmapIcon;
** *pcx receives its width in pixels (tests). */
BOOL GetWindowBitmapIcon(HWND hwnd, int* pcx);
