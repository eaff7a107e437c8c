/*
** The file layer's own view of names (internal to platform/core): DOS-style
** names mapped to POSIX paths as std::string, and the small path helpers that
** files, profiles, directory listings and free space share. The C-style API
** for the rest of the program is drives.h.
*/
#pragma once

#include "platform/core/wintypes.h"

#include <string>
#include <unordered_map>

namespace cx::platform {

/* Maps a DOS-style or POSIX name to an absolute POSIX path by the rules of
** drives.h (case-insensitive lookup included). Returns an ERROR_ code of
** file_errors.h; out is set only on ERROR_SUCCESS. */
UINT mapDosName(const char* name, std::string& out);

/* Looks the components of an absolute path up without regard to case, from
** the first component that starts at or after `fixedLength` characters (the
** part before is taken as it is). Components that exist in no case are kept. */
std::string resolveCase(const std::string& absPath, size_t fixedLength = 0);

/* The names of the open directory dirfd, read once, by their case-folded
** form (ASCII letters folded to lower case); when several differ only in
** case, the first in name order is kept, as the lookup above keeps it.
** FALSE when the directory cannot be read. */
bool listNamesNoCase(int dirfd, std::unordered_map<std::string, std::string>& out);

/* A name with its ASCII letters folded to lower case. */
std::string foldCase(const std::string& s);

/* TRUE when the name carries neither a drive nor a directory: "cardinex.ini". */
bool isBareName(const char* name);

/* The directory part of an absolute path ("/" for "/x"), without trailing slash. */
std::string parentDirectory(const std::string& path);

/* The last component of a path. */
std::string baseName(const std::string& path);

bool isDirectory(const std::string& path);
bool isRegularFile(const std::string& path);

/* Case-insensitive comparison of ASCII letters; other bytes compare as they are. */
bool equalNoCase(const std::string& a, const std::string& b);

/* The Windows directory (windir.h), a POSIX path without trailing slash. */
std::string windowsDirectory();

/* Error number of file_errors.h for an errno value of an operation on path. */
UINT dosErrorFromErrno(int err, const std::string& path);

/* The last error of the file layer (set by every failing call). */
void setLastFileError(UINT error);
UINT lastFileError();

} // namespace cx::platform
