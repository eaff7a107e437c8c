/*
** Drives, DOS-style names and the current directory.
**
** The application names files in the DOS style:
** "C:\CLIENT.ASC", "C:\", "a:backup\12-21-26.PAC", "\CARDINEX\db_en.d01",
** "db_en.d01". This layer maps such names onto the POSIX file system:
**
**   1. Each drive letter stands for a directory, its root. C: is the user's
**      home directory unless configured. Any letter (C: too) is configured by
**      the environment variable CARDINEX_DRIVE_<letter>, for example
**      CARDINEX_DRIVE_A=/media/floppy, or at run time by PlatformSetDriveRoot,
**      which wins over the environment. A letter without a root is an invalid
**      drive. Roots must be absolute paths.
**   2. Backslashes and slashes both separate components. "." and ".." are
**      resolved by name, and ".." never climbs above the drive's root.
**   3. A name that starts with "/" is a POSIX path and is used as it stands
**      (backslashes in it still separate components).
**   4. Components are found without regard to case: a component that does
**      not exist with the case given is looked up case-insensitively in its
**      directory (the first match in name order when several differ only in
**      case); components that do not exist at all are kept as written, so a
**      file created under "C:\CLIENT.ASC" is called CLIENT.ASC.
**   5. Every drive keeps a current directory. The process's working directory
**      is the current directory of the current drive. A name with a drive
**      letter but no backslash after the colon ("a:backup\x.pac") is relative
**      to that drive's current directory, a name starting with a backslash is
**      relative to the current drive's root, any other name to the working
**      directory.
**
** The DOS form of a POSIX path is the drive whose root holds it (the longest
** root when roots nest) followed by the rest with backslashes: "C:\WORK\A.TXT".
** A path under no drive's root has no DOS form; it is given as the POSIX path.
*/
#pragma once

#include "platform/core/wintypes.h"

/* Longest name the file layer accepts or gives out, terminator included. */
constexpr int CX_MAX_PATH = 1024;

/* Maps a DOS-style or POSIX name to a POSIX path (absolute, resolved as above).
** Wildcards "*" and "?" are kept. Returns ERROR_SUCCESS, ERROR_INVALID_NAME
** (empty, control characters, one of < > | ", a colon anywhere but after a
** leading drive letter, or a result that does not fit out), or
** ERROR_INVALID_DRIVE. */
UINT PlatformMapDosName(LPCSTR name, LPSTR out, int cchOut);

/* The DOS form of a POSIX path (see above). Returns its length, or 0 when it
** does not fit into cchOut characters with the terminator. */
int PlatformPosixToDos(LPCSTR posixPath, LPSTR out, int cchOut);

/* Sets the root of drive `letter` ('A'..'Z', either case); nullptr drops the
** run-time setting so that the environment or the default applies again.
** Returns FALSE for a bad letter or a root that is not absolute. */
BOOL PlatformSetDriveRoot(int letter, LPCSTR posixRoot);

/* Copies the root of drive `letter` into out; FALSE when the drive has none. */
BOOL PlatformGetDriveRoot(int letter, LPSTR out, int cchOut);

/* Bit n set when drive n (0 = A:) has a root that is an existing directory. */
DWORD PlatformGetLogicalDrives();

/* The current drive, 1 = A: ... 26 = Z:. */
int PlatformGetCurrentDrive();

/* Makes drive (1 = A:) current: the working directory becomes that drive's
** current directory (its root when that is gone). FALSE when the drive has no
** root or it cannot be entered; nothing changes then. */
BOOL PlatformSetCurrentDrive(int drive);

/* The current directory of a drive (0 = the current drive, 1 = A: ...) in DOS
** form, "C:\" or "C:\WORK" (no trailing backslash except at the root).
** Returns its length, 0 for a drive without a root or a buffer too small. */
int PlatformGetCurrentDirectory(int drive, LPSTR buf, int cchBuf);

/* Changes the current directory of the drive that the name is on. For the
** current drive (or a name without drive letter) that is the working
** directory; a POSIX path makes the drive whose root holds it current. Another
** drive's directory is only remembered: each drive keeps a current
** directory of its own, which later names on that drive start from.
** FALSE when the name is not an existing directory. */
BOOL PlatformChangeDirectory(LPCSTR name);

/* Remembers the current drive and working directory; returns a token (0 when
** it cannot). PlatformRestoreWorkingDirectory goes back there and releases
** the token; FALSE when the token is not valid or the directory is gone (the
** token is released anyway). */
HANDLE PlatformSaveWorkingDirectory();
BOOL PlatformRestoreWorkingDirectory(HANDLE token);

/* The directory of the running program (where its executable lies). Returns
** its length, 0 when unknown or the buffer is too small. */
int PlatformGetProgramDirectory(LPSTR buf, int cchBuf);
