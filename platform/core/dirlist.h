/*
** Directory listings with DOS wildcards, for the file dialogs of import,
** export, backup and restore.
**
** A pattern is a DOS-style or POSIX name whose last component may hold "*"
** (any run of characters) and "?" (any one character), compared without
** regard to case: "C:\*.ASC", "backup\*.PAC", "*.*". "*.*" matches every
** name, and a pattern ending in ".*" also matches names without a dot
** ("CLIENT.*" matches "CLIENT"), the DOS rule that the application's
** patterns are written for. A pattern that
** names an existing directory lists that directory with "*.*".
*/
#pragma once

#include "platform/core/wintypes.h"

/* What a listing holds (the flags combine): */
constexpr UINT DDL_READWRITE = 0x0000;  /* files, read-only ones too (unless DDL_EXCLUSIVE) */
constexpr UINT DDL_READONLY = 0x0001;   /* with DDL_EXCLUSIVE: the read-only files */
constexpr UINT DDL_HIDDEN = 0x0002;     /* names starting with "." too */
constexpr UINT DDL_DIRECTORY = 0x0010;  /* subdirectories, and ".." below the top */
constexpr UINT DDL_EXCLUSIVE = 0x8000;  /* only the kinds named, no plain files */

/* One entry of a listing. */
struct DIRENTRYINFO {
    char szName[256];     /* the name as it is on the disk */
    DWORD dwAttributes;   /* FILE_ATTRIBUTE_ bits of files.h */
    LONG lSize;           /* bytes; 0 for directories */
    WORD wDosDate;        /* modification time, DOS-packed (0 before 1980) */
    WORD wDosTime;
};

/* Called for each entry; return FALSE to stop the listing. */
typedef BOOL (*DirEntryProc)(const DIRENTRYINFO* entry, LPVOID context);

/* Lists the entries of the pattern's directory that match it and the flags:
** ".." first, then directories and files together in name order without
** regard to case. Returns the number of entries handed to proc, or -1 when
** the name is invalid or its directory cannot be read (the error is left in
** PlatformGetLastFileError). */
int PlatformListDirectory(LPCSTR pattern, UINT flags, DirEntryProc proc, LPVOID context);

/* TRUE when name matches the DOS wildcard pattern (a single component). */
BOOL PlatformMatchPattern(LPCSTR pattern, LPCSTR name);
