/*
** PostMessage, SendMessage and IsWindow for the layers that have no window
** system of their own (the data store, the archive code, the tools). The core
** holds them (platform/core/message_post.h); the program includes this
** header.
*/
#pragma once

#include "platform/core/message_post.h"
