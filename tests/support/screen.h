/*
** The screen of the tests: Qt on its offscreen platform, the window system
** on it, and pictures of top-level windows saved as PNG files.
*/
#pragma once

#include "platform/wintypes.h"

#include <string>

/* The Qt application on the offscreen platform, made once for the program;
** the window system is not started. */
void StartOffscreenQt();

/* The window system on an offscreen Qt application (made by the window
** system when there is none yet); FALSE when it could not start. */
BOOL StartOffscreenWindowSystem();

/* Paints a top-level window and saves its image (frame included) as a PNG
** at name under the program's scratch directory, whose folders name may
** give; returns the path. */
std::string SaveWindowImage(HWND hwndTop, const char* name);
