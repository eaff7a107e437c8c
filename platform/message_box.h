/*
** Message boxes: MessageBox with its MB_ flags and answers, and MessageBeep.
** They serve every layer, with or without the window system. The core holds
** them (platform/core/message_box.h); the program includes this header.
*/
#pragma once

#include "platform/core/message_box.h"
