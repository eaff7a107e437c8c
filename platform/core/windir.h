/*
** The Windows directory: where the settings files ("cardinex.ini", the
** system profile "win.ini") live. It is $CARDINEX_WINDIR, else
** $XDG_CONFIG_HOME/cardinex, else ~/.config/cardinex. It need not exist yet;
** the profile functions create it when they first write there.
*/
#pragma once

#include "platform/core/wintypes.h"

/* Copies the Windows directory (a POSIX path, no trailing slash) into buf.
** Returns its length; when cchBuf is too small, returns the size needed
** (terminator included) and leaves buf alone. */
UINT GetWindowsDirectory(LPSTR buf, UINT cchBuf);
