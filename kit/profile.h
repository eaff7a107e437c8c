/*
** The application's own settings: the view flags and the column layouts
** read at start, the getting-started flag, where the databases and the help
** file are, and the backup's directory and flag. The other modules keep
** theirs beside them over the same profile core (kit/profile_core.h).
*/
#pragma once

#include "platform/wintypes.h"

/* Start-up: ViewBitFlags (default 15) and the four column layouts; clears
** IsHelpStarted and dwHelpContext. */
void InitLoadProfile();

/* Writes ViewBitFlags; called after every change of a view option. */
int UpdateViewProfile();

/* The getting-started flag (default 1); Set writes "0", so that the
** getting-started help opens on the first start only. */
int GetGettingStartedFlag();
int SetGettingStartedFlag();

/* Places. */
void GetDataBasePath(LPSTR out);            /* out holds 50 */
void GetHelpFileName(LPSTR out, int size);  /* "HelpPath" directory + "cardinex.hlp" */
void GetBackupPathName(LPSTR out);          /* out holds 64 */

/* Stores the directory part of a file name (up to and including its last
** "\" or "/", else its ":") as the backup directory; a name with none of
** these is not written (the result is 0 then). */
int SetBackupFilePath(LPCSTR fileName);

/* The backup flag: Get reads it into bBackupFlag (default 1), Set writes
** bBackupFlag. */
void GetBackupFlag();
int SetBackupFlag();
