/*
** The resource module: the compiled-in resources of the running program and
** how a program registers its module. The core holds them
** (platform/core/resource.h); the program includes this header.
*/
#pragma once

#include "platform/core/resource.h"
