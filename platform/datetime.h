/*
** Dates and times, and the one clock every "now" of the program reads. The
** core holds them (platform/core/datetime.h); the program includes this
** header.
*/
#pragma once

#include "platform/core/datetime.h"
