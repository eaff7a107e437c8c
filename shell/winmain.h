/*
** The life of the program: start-up in its fixed order, the message loop,
** the drawing objects of the system colours, and the end of a start that
** cannot go on.
*/
#pragma once

#include "platform/wintypes.h"

/* The program's entry point: starts, runs the message loop until WM_QUIT
** and cleans up. Returns 0. */
int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int nCmdShow);

/* The steps of WinMain before the loop: returns the frame (shown with
** nCmdShow and with PM_STARTUP posted), or 0 when another instance was
** found and asked to come forward. Fatal failures end the process. */
HWND InitApplication(HINSTANCE hInstance, int nCmdShow);

/* The loop's steps before a message is translated and dispatched: the MDI
** system keys, the frame's accelerators, the active hosted dialog's keyboard
** navigation. TRUE when one of them took the message. */
BOOL TranslateShellMessage(struct MSG* pMsg);

/* The message loop: the MDI system keys, the frame's accelerators, the
** active hosted dialog's keyboard navigation, then translate and dispatch.
** Returns the WM_QUIT code. */
int RunMessageLoop();

/* Shows string ids (at most 35 characters) in a system-modal box owned by
** the frame and ends the process with exit code ids. */
[[noreturn]] void FatalError(UINT ids);

/* The brushes, the pen and the bitmaps of the system colours. */
constexpr int SYSCOLOR_CREATE = 1;
constexpr int SYSCOLOR_DELETE = 2;
constexpr int SYSCOLOR_RECREATE = SYSCOLOR_CREATE | SYSCOLOR_DELETE;
void ManageSystemColorObjects(int nMode);

/* szPayday = today as a stored date. */
void InitPaymentDate();
