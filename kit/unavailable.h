/*
** The one answer of every command and window whose module this version of
** the program does not have: a message box that names it, so that the user
** learns why nothing opened even on a machine whose sound is off.
*/
#pragma once

#include "platform/wintypes.h"

/* Shows "<pszName> is not available in this version of Cardinex." with an
** exclamation mark and an OK button, owned by hwndOwner. */
void ShowNotAvailable(HWND hwndOwner, LPCSTR pszName);
