/*
** The archive's prefix code and its two table files.
**
** Archives store every byte of a file as the code of that byte: a complete
** prefix code of 260 codes, "1" for the byte 0 and 5 to 18 bits, all starting
** with "0", for everything else. Three further codes (16, 17 and 18 bits) also
** stand for 0x1A and are never written, and one 18-bit code ends a stream.
**
** The compressor and the decompressor take the codes from two table files of
** 6500 bytes, 260 entries of 25 bytes, each a terminated text of "0" and "1":
**
**   encoding table ("db_en.d01")  entry b is the code of byte b (b = 0..255),
**                                 entries 256-258 the extra codes of 0x1A,
**                                 entry 259 the end code;
**   decoding table ("db_de.d01")  entry 0 is "1", then the codes grouped by
**                                 length, 256-258 the extra codes of 0x1A and
**                                 259 the end code ("decoding order").
**
** Two arrays complete the decoding table: decode_value, the byte each entry
** stands for, and lengths, which tells where the entries of each code length
** start: the entries with codes of length k (5..18) are those from
** lengths[k - 1] up to but not including lengths[k].
*/
#pragma once

#include "platform/wintypes.h"

constexpr int CODE_ENTRIES = 260;        /* entries of a table file */
constexpr int CODE_ENTRY_SIZE = 25;      /* bytes of an entry, terminator included */
constexpr int CODE_TABLE_SIZE = CODE_ENTRIES * CODE_ENTRY_SIZE;   /* 6500 */
constexpr int CODE_FIRST_EXTRA = 256;    /* the three extra codes of 0x1A */
constexpr int CODE_END_ENTRY = 259;      /* the end code */
constexpr int CODE_MAX_LENGTH = 18;      /* longest code of the built-in table */
constexpr int CODE_LENGTHS = 19;         /* entries of lengths[] */

/* One code of the table: its text of "0" and "1" and the byte it stands for. */
struct CODEWORD {
    const char* pszCode;
    BYTE bValue;
};

/* The built-in code in decoding order (entry 259, the end code, stands for no
** byte; its value is 0). */
extern const CODEWORD aCodeTable[CODE_ENTRIES];

/* The byte each decoding-table entry stands for, in decoding order. */
extern const BYTE* const decode_value;   /* CODE_ENTRIES bytes */

/* Where the entries of each code length start in decoding order. */
extern const SHORT lengths[CODE_LENGTHS];

/* Writes the 6500-byte image of the encoding table into pbOut. */
void CodeBuildEncodeTable(BYTE* pbOut);

/* Writes the 6500-byte image of the decoding table into pbOut. */
void CodeBuildDecodeTable(BYTE* pbOut);
