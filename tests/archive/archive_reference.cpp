/*
** The plain model of the archive format (archive_reference.h). The model
** uses only the table images, decode_value and lengths, never the real
** coder; DecodeInPieces at the end drives the real decoder.
*/
#include "tests/archive/archive_reference.h"

#include "archive/code_table.h"
#include "archive/codec.h"

#include <cstdlib>

#include <cstring>

namespace {

const char* entry(const uint8_t* pbTable, int i)
{
    // Entries are fixed-size slots holding zero-terminated strings of '0' and '1', which put and
    // strcmp rely on.
    return reinterpret_cast<const char*>(pbTable + i * CODE_ENTRY_SIZE);
}

/* The accumulator byte of the encoder. */
struct RefBits {
    Bytes out;
    int acc = 0;
    int n = 0;
    void put(const char* psz)
    {
        for (; *psz; ++psz) {
            // The first character ends up in the highest bit: "101" followed by five zeros gives
            // 0xA0.
            acc = (acc << 1) | (*psz == '1' ? 1 : 0);
            if (++n == 8) {
                out.push_back(static_cast<uint8_t>(acc));
                acc = 0;
                n = 0;
            }
        }
    }
};

void putWord(Bytes& b, uint16_t w)
{
    // Low byte first: 0x1234 is stored as 34 12.
    b.push_back(static_cast<uint8_t>(w));
    b.push_back(static_cast<uint8_t>(w >> 8));
}

Bytes header(const uint16_t aTime[9], uint16_t count, uint16_t volume)
{
    // 21 characters and the terminating zero fill the 22 bytes exactly.
    const char banner[22] = "Cardinex Archive v1.0";
    Bytes b(banner, banner + 22);
    for (int i = 0; i < 9; ++i)
        putWord(b, aTime[i]);
    putWord(b, count);
    putWord(b, volume);
    // Brings the header to 48 bytes (22 + 18 + 2 + 2 + 4), the amount RefLayout charges for each
    // volume.
    b.insert(b.end(), 4, 0);
    return b;
}

} // namespace

Bytes RefEncode(const uint8_t* pbTable, const Bytes& data)
{
    RefBits bits;
    for (uint8_t c : data)
        bits.put(entry(pbTable, c));
    bits.put(entry(pbTable, CODE_END_ENTRY));
    // A stream that already ends on a byte boundary gets no extra byte.
    while (bits.n != 0)
        bits.put("0");
    return bits.out;
}

RefDecoded RefDecode(const uint8_t* pbTable, const uint8_t* pb, size_t cb)
{
    RefDecoded r;
    std::string s;
    for (size_t iByte = 0; iByte < cb; ++iByte) {
        for (int iBit = 7; iBit >= 0; --iBit) {
            s += ((pb[iByte] >> iBit) & 1) ? '1' : '0';
            if (s == "1") {
                r.out.push_back(0);
                s.clear();
                continue;
            }
            int n = static_cast<int>(s.size());
            if (n < 5)
                continue;
            // Entries with codes of n bits occupy the indexes from lengths[n - 1] up to, not
            // including, lengths[n]. A search without a match stops at lengths[n].
            int i = lengths[n - 1];
            while (i < lengths[n] && std::strcmp(s.c_str(), entry(pbTable, i)) != 0)
                ++i;
            // Must come before the range test below, which would reject an end code recognised by
            // a failed search.
            if (i == CODE_END_ENTRY) {
                r.bEnd = true;
                r.cbUsed = iByte + 1;
                return r;
            }
            if (i < lengths[n]) {
                r.out.push_back(decode_value[i]);
                s.clear();
            }
        }
    }
    // Input ran out before the end code: the bytes decoded so far are kept, bEnd stays false and
    // cbUsed 0.
    return r;
}

std::vector<Bytes> RefLayout(const uint8_t* pbEncodeTable, const std::vector<RefFile>& files,
                             const std::vector<int64_t>& afFree, const uint16_t aTime[9])
{
    std::vector<Bytes> volumes(1, header(aTime, static_cast<uint16_t>(files.size()), 0));
    int64_t bytesFree = afFree[0] - 48;
    auto append = [](Bytes& v, const uint8_t* p, size_t n) { v.insert(v.end(), p, p + n); };
    for (const RefFile& f : files) {
        uint8_t name[12] = {};
        // Names may have at most 12 bytes; shorter ones are padded with zeros.
        std::memcpy(name, f.name.data(), f.name.size());
        append(volumes.back(), name, 12);
        // The name is charged without a space check, so it can close one volume while its data
        // starts the next.
        bytesFree -= 12;
        Bytes stream = RefEncode(pbEncodeTable, f.data);
        for (size_t off = 0; off < stream.size(); off += 2048) {
            size_t n = std::min<size_t>(2048, stream.size() - off);
            // Checked before each buffer, even a short last one. With 13000 free, 12940 remain
            // after header and name; six buffers leave 652, so the seventh opens a new volume.
            if (bytesFree < 2567) {
                size_t v = volumes.size();
                volumes.push_back(header(aTime, 0, static_cast<uint16_t>(v)));
                bytesFree = afFree[std::min(v, afFree.size() - 1)] - 48;
            }
            append(volumes.back(), stream.data() + off, n);
            bytesFree -= static_cast<int64_t>(n);
        }
    }
    return volumes;
}

// piece must not be 0, or the input would never advance.
RefDecoded DecodeInPieces(const ARCDECODER* pDec, const uint8_t* pb, size_t cb, size_t piece, size_t room)
{
    RefDecoded r;
    Bytes window, out(room);
    size_t fed = 0, bit = 0, consumed = 0;
    for (;;) {
        size_t made = 0;
        int rc = CodecDecode(pDec, window.data(), window.size(), &bit, out.data(), out.size(), &made);
        r.out.insert(r.out.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(made));
        if (rc == CODEC_END) {
            r.bEnd = true;
            // A partly read byte counts as used: bit 13 adds 2 bytes.
            r.cbUsed = consumed + (bit + 7) / 8;
            return r;
        }
        if (rc == CODEC_OUTPUT_FULL)
            continue;
        if (rc != CODEC_NEED_INPUT)
            std::abort();
        if (fed == cb)
            return r;
        // Only fully read bytes are dropped. At bit 13 one byte goes and reading resumes at bit 5
        // of the next.
        window.erase(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(bit / 8));
        consumed += bit / 8;
        bit %= 8;
        size_t n = std::min(piece, cb - fed);
        window.insert(window.end(), pb + fed, pb + fed + n);
        fed += n;
    }
}

Bytes RefEncodeTable()
{
    Bytes b(CODE_TABLE_SIZE);
    CodeBuildEncodeTable(b.data());
    return b;
}

// Ordered by code length, not by byte value like the encoding table, so RefDecode needs
// decode_value to get the byte.
Bytes RefDecodeTable()
{
    Bytes b(CODE_TABLE_SIZE);
    CodeBuildDecodeTable(b.data());
    return b;
}
