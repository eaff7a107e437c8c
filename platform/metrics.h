/*
** System metrics and the system colours: the sizes of the parts the window
** system draws (captions, borders, the menu bar, scroll bars, icons) and
** the one table of colours that our windows, frames and controls are drawn
** in. The colours are a light, neutral scheme with one blue accent.
*/
#pragma once

#include "platform/core/wintypes.h"

/* GetSystemMetrics indices. */
constexpr int SM_CXSCREEN = 0;              /* the primary screen's width and height */
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;             /* width of a vertical scroll bar */
constexpr int SM_CYHSCROLL = 3;             /* height of a horizontal scroll bar */
constexpr int SM_CYCAPTION = 4;             /* height of a caption drawn by us, its bottom line included */
constexpr int SM_CXBORDER = 5;              /* a thin border */
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;            /* the frame of a dialog */
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYVTHUMB = 9;              /* the smallest scroll thumb */
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;               /* an icon */
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;               /* one line of the menu bar */
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CYKANJIWINDOW = 18;
constexpr int SM_MOUSEPRESENT = 19;
constexpr int SM_CYVSCROLL = 20;            /* height of the arrow of a vertical bar */
constexpr int SM_CXHSCROLL = 21;            /* width of the arrow of a horizontal bar */
constexpr int SM_DEBUG = 22;
constexpr int SM_SWAPBUTTON = 23;
constexpr int SM_CXMIN = 28;                /* the smallest window */
constexpr int SM_CYMIN = 29;
constexpr int SM_CXSIZE = 30;               /* a caption button */
constexpr int SM_CYSIZE = 31;
constexpr int SM_CXFRAME = 32;              /* a sizing frame */
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXMINTRACK = 34;
constexpr int SM_CYMINTRACK = 35;
constexpr int SM_CXDOUBLECLK = 36;          /* how far apart two clicks of a double click may be */
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXICONSPACING = 38;        /* the cell of an icon in an arranged row */
constexpr int SM_CYICONSPACING = 39;
constexpr int SM_MENUDROPALIGNMENT = 40;
constexpr int SM_CMETRICS = 41;

/* The value, 0 for an unknown index. */
int GetSystemMetrics(int nIndex);

/* System colour indices. A brush may be given as an index + 1
** (COLOR_WINDOW + 1) wherever a class background is expected. */
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;         /* the desktop */
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_INACTIVECAPTION = 3;
constexpr int COLOR_MENU = 4;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_MENUTEXT = 7;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_CAPTIONTEXT = 9;        /* text of the active caption */
constexpr int COLOR_ACTIVEBORDER = 10;
constexpr int COLOR_INACTIVEBORDER = 11;
constexpr int COLOR_APPWORKSPACE = 12;      /* behind the document windows */
constexpr int COLOR_HIGHLIGHT = 13;         /* selected items */
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_MENUHILIGHT = 21;       /* the selected item of a menu */
constexpr int COLOR_MENUHILIGHTTEXT = 22;
constexpr int COLOR_BTNDKSHADOW = 23;
constexpr int COLOR_CAPTIONBUTTON = 24;     /* the glyphs of caption buttons */
constexpr int COLOR_COUNT = 25;

/* The colour (0x00BBGGRR); 0 for an unknown index. */
COLORREF GetSysColor(int nIndex);
/* Changes colours and sends WM_SYSCOLORCHANGE to every top-level window,
** then draws every window again. */
BOOL SetSysColors(int cElements, const int* aIndices, const COLORREF* aColors);
