/*
** Windows-1252, the 8-bit character set of every text the system stores.
**
** The platform converts at its boundaries with Qt (text drawing, keyboard,
** clipboard) and nowhere else. Bytes 0x00-0x7F and 0xA0-0xFF are the same
** code points in Unicode; 0x80-0x9F hold the quotes, dashes, the euro sign
** and a few letters. The five unassigned bytes (0x81, 0x8D, 0x8F, 0x90,
** 0x9D) stand for the C1 control of the same number, so every byte has a
** code point and the conversion is reversible.
*/
#pragma once

#include "platform/core/wintypes.h"

/* The Unicode code point of byte b. */
WORD Cp1252ToUnicode(BYTE b);

/* The byte for code point cp, or -1 when Windows-1252 has none. */
int UnicodeToCp1252(DWORD cp);
