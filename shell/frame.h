/*
** The frame window ("CRDXMAIN"): its two fixed children (the MDI client and
** the launch pad), its layout, its commands, the deferred start and the
** shutdown in which every document window may refuse.
*/
#pragma once

#include "platform/wintypes.h"

/* Child ids of the frame. */
constexpr int IDC_MDICLIENT = 1;
constexpr int IDC_TOOLBAR = 2;

LRESULT MAINWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

/* The frame's first place: a height of the menu bar, the caption, six lines
** of the system font, two sizing frames and 252 pixels, a width of 3/2 the
** height, centred on the screen; the whole screen when that does not fit. */
void FrameInitialRect(int cyMenu, int cyCaption, int cyFrame, int cySystemFont, int cxScreen, int cyScreen,
                      RECT* prc /* out: left, top, width, height as right, bottom */);

/* The frame's commands (WM_COMMAND). */
void MainCommand(HWND hwnd, WPARAM wParam, LPARAM lParam);

/* The shutdown vote: every window in the work area is asked whether it
** agrees to close, then the backup is offered, then the document windows
** are destroyed. Leaves bShutdown 1 when the program may end, 0 when a
** window or the user refused (then nothing was destroyed). */
void CloseChildren();

/* When the databases changed since the last backup, asks whether to back
** up now: Cancel clears bShutdown, Yes runs the backup, No goes on. */
void PromptForBackup();
