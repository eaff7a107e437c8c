/*
** Error numbers of the file layer, in the numbering of the DOS services
** whose calls the file layer provides, so that callers can tell "file not found" from
** "invalid drive or path" from "disk error" as the application's messages do.
** OpenFile puts them into OFSTRUCT.nErrCode; PlatformGetLastFileError gives
** the one of the last failed call of the file layer.
*/
#pragma once

#include "platform/core/wintypes.h"

constexpr UINT ERROR_SUCCESS = 0;
constexpr UINT ERROR_FILE_NOT_FOUND = 2;      /* the directory exists, the file does not */
constexpr UINT ERROR_PATH_NOT_FOUND = 3;      /* a directory on the way does not exist */
constexpr UINT ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr UINT ERROR_ACCESS_DENIED = 5;       /* permissions, read-only file, a directory */
constexpr UINT ERROR_INVALID_HANDLE = 6;
constexpr UINT ERROR_INVALID_DRIVE = 15;      /* a drive letter with no directory behind it */
constexpr UINT ERROR_WRITE_PROTECT = 19;      /* a read-only file system */
constexpr UINT ERROR_GEN_FAILURE = 31;        /* any other failure of the device */
constexpr UINT ERROR_FILE_EXISTS = 80;
constexpr UINT ERROR_DISK_FULL = 112;
constexpr UINT ERROR_INVALID_NAME = 123;      /* the text cannot be a file name */
