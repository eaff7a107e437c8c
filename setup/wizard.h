/*
** The installer's windows: the backdrop ("Install") with the instruction
** and logo panels, and the step dialogs shown one at a time over it
** (INSTALL, the modal PROGRESS, INFO, TERMS, SECURITY, GROUP). The work
** behind them is setup/install.h.
*/
#pragma once

#include "platform/wintypes.h"
#include "setup/install.h"

/* Private messages of the backdrop. */
constexpr UINT PM_SETUP_INSTRUCT = 1124;   /* create the instruction panel */
constexpr UINT PM_SETUP_LOGO = 1125;       /* create the logo panel */
constexpr UINT PM_SETUP_INSTALL = 1126;    /* show a step: INSTALL ... GROUP */
constexpr UINT PM_SETUP_INFO = 1127;
constexpr UINT PM_SETUP_TERMS = 1128;
constexpr UINT PM_SETUP_SECURITY = 1129;
constexpr UINT PM_SETUP_GROUP = 1130;
constexpr UINT PM_SETUP_SETTEXT = 1131;    /* to the instruction panel: wParam the first string */
constexpr UINT PM_SETUP_NEXTSTEP = 1132;   /* to the progress: the next transfer step */
constexpr UINT PM_SETUP_PERCENT = 1133;    /* to the progress: lParam the bar's percentage */
constexpr UINT PM_SETUP_DONEGROUP = 1134;  /* finished, the menu entries made */
constexpr UINT PM_SETUP_DONE = 1135;       /* finished without them */
constexpr UINT PM_SETUP_ABORTED = 1136;
constexpr UINT PM_SETUP_SEVERE = 1137;

/* The installation's state, which the windows share. */
extern SETUPSTATE setupState;

/* Registers the backdrop's class and makes the backdrop, which starts the
** first step. Returns it, or 0 after the severe-error box. */
HWND SetupCreateBackdrop();

/* The step dialog shown now (0 when none), for the loop's IsDialogMessage. */
HWND SetupCurrentStep();

/* The severe-error box. */
void SetupSevereError(HWND hwnd);

/* The directory of the distribution: the current directory when it holds
** the archive of the initial databases, else the program's own. */
void SetupFindSource(SETUPSTATE* ps);

LRESULT SETUPWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
