/*
** A plain model of the archive format for the tests: the coder that works on
** code strings one character at a time, exactly as the format describes it,
** and the writer's volume layout with buffers of 2048 bytes. The real coder
** and writer must produce and accept the same bytes.
*/
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

/* Encodes data with a 6500-byte encoding-table image: each byte's code
** string appended to an accumulator byte one character at a time, then the
** end code (entry 259), then zero bits. */
Bytes RefEncode(const uint8_t* pbTable, const Bytes& data);

/* Decodes with a 6500-byte decoding-table image: bits appended to a growing
** string, "1" is the byte 0, from 5 bits on the string is compared with the
** entries of its length; an 18-bit string equal to none of them ends. */
struct RefDecoded {
    Bytes out;          /* bytes decoded */
    bool bEnd = false;  /* the end code was read */
    size_t cbUsed = 0;  /* bytes up to the one that held the end code's last bit */
};
RefDecoded RefDecode(const uint8_t* pbTable, const uint8_t* pb, size_t cb);

/* One file of an archive. */
struct RefFile {
    std::string name;
    Bytes data;
};

/* The volumes that the writer produces for these files when volume v is
** begun with afFree[v] bytes free (the last value repeats), each volume
** starting with its header: the banner, the nine time words of aTime, the
** count (volume 0 only) and the volume number. */
std::vector<Bytes> RefLayout(const uint8_t* pbEncodeTable, const std::vector<RefFile>& files,
                             const std::vector<int64_t>& afFree, const uint16_t aTime[9]);

struct ARCDECODER;

/* Drives the real decoder the way the archive reader does: the input handed
** over in pieces of `piece` bytes with the unread bits carried into the next
** piece, an output of `room` bytes emptied whenever the decoder asks. */
RefDecoded DecodeInPieces(const ARCDECODER* pDec, const uint8_t* pb, size_t cb, size_t piece, size_t room);

/* The built-in tables' images. */
Bytes RefEncodeTable();
Bytes RefDecodeTable();
