/*
** Atoms: short texts stored once and named by a 16-bit number. The core holds
** them (platform/core/atoms.h); the program includes this header.
*/
#pragma once

#include "platform/core/atoms.h"
