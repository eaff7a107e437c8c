/*
** Context help: the message filter that turns F1 in dialogs into the
** context-help command, the walk that asks the focused window and its
** parents for their help topic, and the calls of the help viewer.
*/
#pragma once

#include "platform/wintypes.h"

/* Help contexts of the frame's commands. */
constexpr DWORD HELP_GETTINGSTARTED = 1;
constexpr DWORD HELP_HELPONHELP = 2;
constexpr DWORD HELP_FRAME = 5;

/* The message-filter hook: F1 pressed inside a dialog box becomes a posted
** command 55 to the frame (result 1); negative codes go on to the previous
** filter; everything else is left alone (0). */
LRESULT HELPMESSAGEFILTER(int nCode, WPARAM wParam, LPARAM lParam);

/* Commands 51 and 55: asks the focused window and then each of its parents
** for its help topic; the first to give one has the help opened at it. The
** program beeps when no window answers. */
void MainContextHelp();

/* Opens the help file at a context in the help viewer (shell/help_viewer.h);
** TRUE when it was shown. Sets IsHelpStarted on success. */
BOOL MainShowHelp(DWORD dwContext);
/* Opens the help file's index. */
BOOL MainShowHelpIndex();
