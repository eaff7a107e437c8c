/*
** Files: handle-based reading and writing, OpenFile and the name-based
** services, with their error numbers. The core holds them
** (platform/core/files.h); the program includes this header.
*/
#pragma once

#include "platform/core/files.h"
