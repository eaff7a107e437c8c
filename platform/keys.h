/*
** Virtual-key numbers: the keys as WM_KEYDOWN and accelerator tables name
** them. The core holds them (platform/core/keys.h); the program includes this
** header.
*/
#pragma once

#include "platform/core/keys.h"
