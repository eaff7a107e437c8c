/*
** The profile core: typed reads and writes of one key of the settings file
** "cardinex.ini", every name given as a string of the string table. Each
** module keeps the settings it uses in a file of its own over these
** operations (kit/profile, kit/terminology, kit/column_layout,
** forms/forms_profile, billing/billing_profile, archive/archive_profile).
**
** Every operation loads the file, section and key names from the string
** table, reads or writes one key and returns; a missing file, section or key
** reads as its default. The operations that write return 1 when the file
** holds the change, 0 when it could not be written (the platform has told
** the user, and the running program keeps the change).
*/
#pragma once

#include "platform/wintypes.h"

/* Reads a text value into out (cch characters with the terminator) and
** returns its length. The default is string idDefault, or lpszDefault when
** idDefault is 0. */
int ProfileReadText(UINT idSection, UINT idKey, UINT idDefault, LPCSTR lpszDefault, LPSTR out, int cch);

/* Reads a number; nDefault when the key is missing or not a number. */
UINT ProfileReadNumber(UINT idSection, UINT idKey, int nDefault);

/* Writes a text, or a number in decimal. */
int ProfileWriteText(UINT idSection, UINT idKey, LPCSTR lpszValue);
int ProfileWriteNumber(UINT idSection, UINT idKey, int nValue);

/* Copies at most cch - 1 characters of src (which need not be terminated
** within cch) and terminates. */
void ProfileCopyCut(LPSTR out, LPCSTR src, size_t cch);

inline BOOL ProfileIsDigit(char c) { return c >= '0' && c <= '9'; }
