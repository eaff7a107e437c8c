/*
** Reading and writing the integers of a request block, a record or a file
** header at any byte offset.
**
** Request blocks and records are packed (store/records.h), so their WORD,
** SHORT and LONG fields are not aligned: they are copied in and out here
** instead of being read through a pointer of their type. The bytes are in
** little-endian order, which is the order of every record and of the archive
** volume header.
*/
#pragma once

#include "platform/wintypes.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "records and archive headers hold little-endian integers, copied as they are");

inline WORD GetBlockWord(const BYTE* p)
{
    WORD v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void PutBlockWord(BYTE* p, WORD v) { std::memcpy(p, &v, sizeof v); }

inline SHORT GetBlockShort(const BYTE* p)
{
    SHORT v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void PutBlockShort(BYTE* p, SHORT v) { std::memcpy(p, &v, sizeof v); }

inline LONG GetBlockLong(const BYTE* p)
{
    LONG v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void PutBlockLong(BYTE* p, LONG v) { std::memcpy(p, &v, sizeof v); }
