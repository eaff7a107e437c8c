/*
** The table-driven coder of archive streams.
**
** A stream is the code of every byte of a file, most significant bit of
** each byte first, then the end code, then zero bits up to the next byte.
** The coder is built from the images of the two table files (code_table.h)
** and reproduces exactly what the plain algorithm does with them, one code
** string and one bit at a time:
**
**   encoding  each byte's code string is appended, first character first;
**             after the last byte the end code; the last byte is filled up
**             with zero bits.
**   decoding  bits are appended to a growing string. The string "1" is the
**             byte 0. From 5 bits on the string is compared with the
**             decoding-table entries of its length (lengths[n - 1] up to
**             lengths[n]); the first equal entry gives its decode_value. A
**             string of 18 bits that equals none of the entries of that
**             length ends the stream. Strings of 2 to 4 bits never match.
**
** The encoder keeps whole codes, left-aligned, in a 64-bit bit buffer and
** stores the buffer's complete bytes after every few codes; eight zero bytes
** in a row become one byte of eight "1" bits at once. The decoder looks up
** the next 12 bits in a first-level table; codes longer than 12 bits (and the
** end code) are found in a second-level table of the next 6 bits. A run of
** "1" bits is a run of zero bytes and is written out in one step.
**
** Invariants of the decoding tables:
**   1. Every 18-bit string has exactly one outcome - a byte with the length
**      of its code, or the end - and that outcome depends only on the first
**      "length" bits of the string (18 for the end).
**   2. A first-level entry is direct when its 12 bits decide the outcome for
**      every continuation; otherwise it names a second-level table whose 64
**      entries are indexed by bits 13 to 18.
**   3. At most 85 first-level entries need a second level: each of them holds
**      at least one code longer than 12 bits, and the decoding table has 85
**      entries of lengths 13 to 18.
** Because of (1) the decoder may look up bits past the end of its input: an
** outcome whose length fits into the bits present is final, and one that does
** not fit means that the code continues in input not yet read.
*/
#pragma once

#include "platform/wintypes.h"

#include <cstddef>
#include <cstdint>

/* Longest code string an encoding table may hold (a 25-byte entry with its
** terminator). */
constexpr int CODEC_MAX_ENCODE_LENGTH = 24;

/* Encoding: for every byte and for the end code the code, left-aligned in the
** upper bits, with its length in the lowest byte. */
struct ARCENCODER {
    uint64_t aEntry[256];
    uint64_t qEnd;
    int nMaxLength;            /* longest code of a byte */
    BOOL bZeroIsOne;           /* the byte 0 has the code "1" (eight of them make one byte) */
};

/* Bits of an unfinished byte between calls of the encoder: the upper nBits
** bits of qBits (0..7). */
struct ARCBITS {
    uint64_t qBits;
    int nBits;
};

/* Second-level tables the decoder has room for (invariant 3). */
constexpr int CODEC_SECOND_TABLES = 85;

struct ARCDECODER {
    DWORD aFirst[1 << 12];
    DWORD aSecond[CODEC_SECOND_TABLES * 64];
};

/* Results of CodecDecode. */
constexpr int CODEC_END = 1;          /* the end code was read */
constexpr int CODEC_NEED_INPUT = 2;   /* the next code continues past the input */
constexpr int CODEC_OUTPUT_FULL = 3;  /* fewer than CODEC_OUTPUT_SLACK bytes of room */

/* Room the decoder wants in its output before each step. */
constexpr size_t CODEC_OUTPUT_SLACK = 128;

/* Builds the encoder from a 6500-byte encoding-table image. FALSE when the
** table is corrupt: an entry of a byte (0-255) or the end code (259) that is
** empty, longer than CODEC_MAX_ENCODE_LENGTH, not terminated within its 25
** bytes or holding anything but "0" and "1". */
BOOL CodecLoadEncoder(ARCENCODER* pEnc, const BYTE* pbTable);

/* Builds the decoder from a 6500-byte decoding-table image with the built-in
** lengths and decode_value. FALSE when an entry is not terminated within its
** 25 bytes (then no comparison with it would be defined). Entries that are
** not a string of "0" and "1" of their slot's length are kept, and like in
** the plain algorithm they never match. */
BOOL CodecLoadDecoder(ARCDECODER* pDec, const BYTE* pbTable);

/* Bytes of output that cbIn bytes of input can produce at most, with the
** slack that the encoder's 8-byte stores need. */
constexpr size_t CodecEncodeBound(size_t cbIn)
{
    return cbIn * 3 + 16;
}

/* Encodes cbIn bytes into pbOut (room for CodecEncodeBound(cbIn) bytes) and
** returns the number of complete bytes stored; the bits of an unfinished
** byte stay in *pBits for the next call. */
size_t CodecEncode(const ARCENCODER* pEnc, ARCBITS* pBits, const BYTE* pbIn, size_t cbIn, BYTE* pbOut);

/* Appends the end code and the zero bits of the last byte; returns the bytes
** stored (at most 4; pbOut needs room for 16) and resets *pBits. */
size_t CodecFinish(const ARCENCODER* pEnc, ARCBITS* pBits, BYTE* pbOut);

/* Decodes from pbIn (cbIn bytes), starting *piBit bits into it, into pbOut
** (cbOut bytes of room). On return *piBit is the bit position reached and
** *pcbOut the number of bytes stored. Returns
**   CODEC_END          after the end code; *piBit is the bit after it;
**   CODEC_NEED_INPUT   the code at *piBit goes on past the input: call again
**                      with more input that starts with the unread bits;
**   CODEC_OUTPUT_FULL  the output has less than CODEC_OUTPUT_SLACK bytes of
**                      room left: empty it and call again. */
int CodecDecode(const ARCDECODER* pDec, const BYTE* pbIn, size_t cbIn, size_t* piBit, BYTE* pbOut, size_t cbOut,
                size_t* pcbOut);
