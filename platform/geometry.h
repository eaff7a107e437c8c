/*
** Rectangles, points and MulDiv, shared by windows, drawing and layout. The
** core holds them (platform/core/geometry.h); the program includes this
** header.
*/
#pragma once

#include "platform/core/geometry.h"
