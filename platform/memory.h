/*
** Local and global memory: moveable blocks reached through 16-bit handles.
** The core holds them (platform/core/memory.h); the program includes this
** header.
*/
#pragma once

#include "platform/core/memory.h"
