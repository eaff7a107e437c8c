/*
** Settings files in the private-profile form: lines "[Section]" followed by
** lines "key=value"; lines starting with ";" are comments.
**
** Names. A bare file name ("cardinex.ini") is a file of the Windows directory
** (windir.h); any other name is mapped by drives.h. File, section and key
** names are compared without regard to case.
**
** Reading. A missing file, section or key reads as the default. Values are
** cut to the buffer. A value loses the blanks around it, and one pair of
** matching quotes ("..." or '...') around it. Integers are decimal digits at
** the start of the value: "12abc" is 12, and a value that does not start with
** a digit (also "-5" and "") is 0. Damaged files read as far as they are
** clear: when a section occurs twice the first one counts, and so does the
** first of two equal keys; a line holding control characters or a "[" without
** its "]" is not read, and the keys after such a header belong to no section
** (they read as their defaults). Nothing in a file can make a read fail.
**
** Writing keeps every other section, key, comment and the order of the lines
** (and the file's line ends, CRLF or LF). The new file is written beside the
** old one, flushed to the disk and renamed over it, so a crash leaves either
** the old or the new file, never a truncated one. The Windows directory is
** created when it does not exist yet. When a file cannot be written, the
** program is told once per directory in a message box; the change is kept in
** memory, so the running program goes on with it, and every later write tries
** to save all changes again.
**
** A section, key or value that would change the file's structure (a line
** break anywhere, "]" in a section name, "=" in a key, a key starting with
** "[" or ";") is refused.
**
** Parsed files are cached and re-read only when the file's size, time or
** identity changes on the disk, so frequent reads are cheap.
*/
#pragma once

#include "platform/core/wintypes.h"

/* Copies the value of key in section into buf (cut to cchBuf - 1 characters),
** or def (nullptr: "") when there is none. Returns the characters copied.
** key nullptr: copies the names of the section's keys, each terminated, with
** one more terminator after the last. section nullptr: the same with the
** names of all sections. When a list does not fit, it is cut and ends in two
** terminators, and the result is cchBuf - 2. */
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buf, int cchBuf, LPCSTR file);

/* The value as a decimal number (see above), or def when there is none. */
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int def, LPCSTR file);

/* Sets key in section to value (the section is added at the end when it is
** missing, the key at the end of its section). value nullptr deletes the key;
** key nullptr deletes the section. All three nullptr forgets the cached copy
** of the file. Returns TRUE when the file holds the change, FALSE when the
** names are refused or the file could not be written (then the change lives
** on in memory, see above). */
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

/* The system profile "win.ini" in the Windows directory. */
int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buf, int cchBuf);
UINT GetProfileInt(LPCSTR section, LPCSTR key, int def);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);

/* Forgets every cached file and the directories already reported (tests). */
void PlatformResetProfileCache();
