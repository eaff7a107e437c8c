/*
** Free space on the file system that holds a path. The core holds them
** (platform/core/diskspace.h); the program includes this header.
*/
#pragma once

#include "platform/core/diskspace.h"
