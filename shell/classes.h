/*
** The window classes of the program, registered at start in one table.
*/
#pragma once

#include "platform/wintypes.h"

/* Registers the 22 classes of the program in their order. FALSE when one
** cannot be registered. */
BOOL InitRegisterClass();

/* TRUE when the class named by string idsClass has its window procedure in
** this program (its windows can be opened); FALSE for a class that is
** registered with a placeholder only, or for an unknown class. */
BOOL IsClassAvailable(UINT idsClass);

/* The answer where a window of a class that is not available would open:
** the "not available" message (kit/unavailable.h) naming the class's window. */
void ShowClassNotAvailable(HWND hwndOwner, UINT idsClass);
