/*
** Settings files in the private-profile form, and the system profile. The
** core holds them (platform/core/profile.h); the program includes this
** header.
*/
#pragma once

#include "platform/core/profile.h"
