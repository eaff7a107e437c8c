/*
** The Windows directory, where the settings files live. The core holds it
** (platform/core/windir.h); the program includes this header.
*/
#pragma once

#include "platform/core/windir.h"
