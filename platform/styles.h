/*
** Style flags of windows, window classes, dialogs and the standard controls.
** The core holds them (platform/core/styles.h); the program includes this
** header.
*/
#pragma once

#include "platform/core/styles.h"
