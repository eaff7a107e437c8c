/*
** Drives, DOS-style names and their mapping onto POSIX paths, and the current
** directory. The core holds them (platform/core/drives.h); the program
** includes this header.
*/
#pragma once

#include "platform/core/drives.h"
