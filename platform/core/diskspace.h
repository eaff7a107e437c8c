/*
** Free space on the file system that holds a path, behind one replaceable
** function so that tests can play a diskette that fills up.
*/
#pragma once

#include "platform/core/wintypes.h"

#include <cstdint>

/* Bytes free for the caller on the file system of `path` (a POSIX path or a
** DOS-style name whose drive the platform maps), or -1 when it cannot be told. */
typedef int64_t (*FreeSpaceFunction)(const char* path);

/* Installs a replacement; nullptr restores the real one. Returns the previous. */
FreeSpaceFunction PlatformSetFreeSpaceFunction(FreeSpaceFunction fn);

int64_t PlatformGetFreeSpace(const char* path);
