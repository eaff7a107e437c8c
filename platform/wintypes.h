/*
** The basic types of the platform API: the 16-bit handles, BOOL, WPARAM and
** LPARAM, and the 16-bit packing macros. The core holds them
** (platform/core/wintypes.h); the program includes this header.
*/
#pragma once

#include "platform/core/wintypes.h"
