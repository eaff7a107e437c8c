/*
** Keyboard and mouse input as the surface gives it: raw events to the
** top-level window of a window, which the window system turns into the
** messages of focus and capture.
*/
#pragma once

#include "platform/keys.h"
#include "platform/core/window_internal.h"
#include "platform/wintypes.h"

/* The surface's modifier bits, for the mods of the functions below. */
using cx::platform::RAW_ALT;
using cx::platform::RAW_CONTROL;
using cx::platform::RAW_LBUTTON;
using cx::platform::RAW_SHIFT;

/* The top-level window that hwnd is drawn in. */
HWND TopLevelOf(HWND hwnd);

/* A key pressed and released; the press carries text, the release none. */
void PressKeyText(HWND hwnd, WORD vk, const char* text, WORD mods = 0);
/* The same with the characters of Return, Escape and Tab, no text for
** any other key. */
void PressKey(HWND hwnd, WORD vk, WORD mods = 0);
/* Types text one key at a time: letters, digits and the space on their own
** keys (capitals with Shift), anything else on a punctuation key. */
void TypeText(HWND hwnd, const char* text);
/* Presses and releases the left button at a point of hwnd's client area
** (twice for a double click). */
void ClickAt(HWND hwnd, int x, int y, WORD mods = 0, bool bDouble = false);
