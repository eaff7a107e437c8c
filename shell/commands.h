/*
** The command table: one row per command of the menus, the accelerators and
** the launch pad, with what carries it out and the name the user knows it
** by. The frame dispatches WM_COMMAND by looking its number up here; a
** module that arrives puts its entry in its rows. A command whose module
** this version does not have points at CommandNotAvailable.
*/
#pragma once

#include "platform/wintypes.h"

typedef void (*COMMANDPROC)(HWND hwnd, WPARAM wParam, LPARAM lParam);

struct COMMANDROW {
    UINT idCommand;
    COMMANDPROC pfnCommand;   /* called with the frame and WM_COMMAND's parameters */
    LPCSTR pszName;           /* as the menus say it, without "&" and "..." */
};

/* The row of a command number, nullptr when the table has none. */
const COMMANDROW* FindCommandRow(UINT idCommand);

/* The number of rows and the row at an index (for walking the table). */
int CommandRowCount();
const COMMANDROW* CommandRowAt(int index);

/* The shared entry of every command whose module is not built yet: tells the
** user, naming the command (kit/unavailable.h). */
void CommandNotAvailable(HWND hwnd, WPARAM wParam, LPARAM lParam);

/* Document-window commands, and every number without a row: to the active
** document window, then to the default frame handling (the "&Window" list). */
void PassToActiveWindow(HWND hwnd, WPARAM wParam, LPARAM lParam);
