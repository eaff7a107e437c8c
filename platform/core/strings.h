/*
** The string table: texts of the running program by number.
*/
#pragma once

#include "platform/core/wintypes.h"

/* Copies string `id` of the program's string table into buf, cut to
** cchMax - 1 characters and terminated. Returns the number of characters
** copied, 0 when the string does not exist (buf then holds ""). */
int LoadString(HINSTANCE hInst, UINT id, LPSTR buf, int cchMax);
