/*
** The clipboard as the program asks about it: whether it holds text. The
** edit controls move text in and out of it themselves.
*/
#pragma once

#include "platform/core/wintypes.h"

constexpr UINT CF_TEXT = 1;

/* TRUE when the clipboard holds data of the format (only CF_TEXT is known). */
BOOL IsClipboardFormatAvailable(UINT uFormat);
