/*
** The string table: the running program's texts by number (LoadString). The
** core holds them (platform/core/strings.h); the program includes this
** header.
*/
#pragma once

#include "platform/core/strings.h"
