/*
** The table-driven coder of archive streams (codec.h): building the encoder
** and the two-level decoding tables from the table images, and the coding
** loops.
**
** Workload: a backup codes every byte of every database file once; database
** files are mostly zero padding, short texts and numbers, so runs of zero
** bytes (and of "1" bits) get a path of their own in both directions.
*/
#include "archive/codec.h"

#include "archive/code_table.h"

#include <bit>
#include <cassert>
#include <cstring>
#include <vector>

namespace {

/* Decoding-table entry: the byte, the code length and two flags. */
constexpr DWORD kLengthShift = 8;
constexpr DWORD kLengthMask = 0x1F;
constexpr DWORD kEnd = 0x2000;        /* the end of the stream */
constexpr DWORD kSecond = 0x4000;     /* the upper half names a second-level table */
constexpr DWORD kUnset = 0xFFFFFFFF;  /* while building: not decided yet */

constexpr int kFirstBits = 12;
constexpr int kSecondBits = CODE_MAX_LENGTH - kFirstBits;   /* 6 */

constexpr DWORD makeEntry(int value, int length)
{
    return static_cast<DWORD>(value) | (static_cast<DWORD>(length) << kLengthShift);
}

inline int entryLength(DWORD e)
{
    return static_cast<int>((e >> kLengthShift) & kLengthMask);
}

/* The text of entry i of a table image, and its length; -1 when the entry is
** not terminated within its 25 bytes. */
int entryText(const BYTE* pbTable, int i, const char** ppsz)
{
    const char* psz = reinterpret_cast<const char*>(pbTable + i * CODE_ENTRY_SIZE);
    const void* pEnd = std::memchr(psz, 0, CODE_ENTRY_SIZE);
    *ppsz = psz;
    return pEnd ? static_cast<int>(static_cast<const char*>(pEnd) - psz) : -1;
}

/* The value of a text of "0" and "1"; FALSE when it holds anything else. */
bool codeBits(const char* psz, int n, uint64_t* pq)
{
    uint64_t q = 0;
    for (int i = 0; i < n; ++i) {
        if (psz[i] != '0' && psz[i] != '1')
            return false;
        q = (q << 1) | static_cast<uint64_t>(psz[i] - '0');
    }
    *pq = q;
    return true;
}

/* One encoder entry from a table text; FALSE for a corrupt text. */
bool encoderEntry(const BYTE* pbTable, int i, uint64_t* pq)
{
    const char* psz;
    int n = entryText(pbTable, i, &psz);
    uint64_t bits;
    if (n < 1 || n > CODEC_MAX_ENCODE_LENGTH || !codeBits(psz, n, &bits))
        return false;
    *pq = (bits << (64 - n)) | static_cast<uint64_t>(n);
    return true;
}

inline uint64_t loadBigEndian(const BYTE* pb)
{
    uint64_t q;
    std::memcpy(&q, pb, sizeof q);
    return __builtin_bswap64(q);
}

inline void storeBigEndian(BYTE* pb, uint64_t q)
{
    q = __builtin_bswap64(q);
    std::memcpy(pb, &q, sizeof q);
}

/* The bit buffer of the encoder: the upper nBits bits of qBits are pending,
** nBits stays below 64. */
struct BitWriter {
    uint64_t qBits;
    int nBits;
    BYTE* pbOut;

    void put(uint64_t entry)
    {
        qBits |= (entry & ~uint64_t {0xFF}) >> nBits;
        nBits += static_cast<int>(entry & 0xFF);
    }
    /* Stores the complete bytes; keeps the 0..7 bits of an unfinished one. */
    void flush()
    {
        storeBigEndian(pbOut, qBits);
        pbOut += nBits >> 3;
        qBits <<= (nBits & ~7);
        nBits &= 7;
    }
};

/* The encoding loop with K codes between two flushes: after a flush at most
** 7 bits are pending, so K codes of at most nMaxLength bits fit when
** 7 + K * nMaxLength < 64. */
template <int K>
BYTE* encodeLoop(const ARCENCODER* pEnc, BitWriter& w, const BYTE* pbIn, size_t cbIn)
{
    const uint64_t* aEntry = pEnc->aEntry;
    size_t i = 0;
    for (; i + 8 <= cbIn; i += 8) {
        uint64_t q;
        std::memcpy(&q, pbIn + i, sizeof q);
        if (q == 0 && pEnc->bZeroIsOne) {
            /* Eight zero bytes: eight "1" codes. */
            w.qBits |= 0xFF00000000000000ull >> w.nBits;
            w.nBits += 8;
            w.flush();
            continue;
        }
        for (int j = 0; j < 8; j += K) {
            for (int k = 0; k < K && j + k < 8; ++k)
                w.put(aEntry[pbIn[i + j + k]]);
            w.flush();
        }
    }
    for (; i < cbIn; ++i) {
        w.put(aEntry[pbIn[i]]);
        w.flush();
    }
    return w.pbOut;
}

} // namespace

BOOL CodecLoadEncoder(ARCENCODER* pEnc, const BYTE* pbTable)
{
    int nMax = 0;
    for (int b = 0; b < 256; ++b) {
        if (!encoderEntry(pbTable, b, &pEnc->aEntry[b]))
            return FALSE;
        nMax = std::max(nMax, static_cast<int>(pEnc->aEntry[b] & 0xFF));
    }
    if (!encoderEntry(pbTable, CODE_END_ENTRY, &pEnc->qEnd))
        return FALSE;
    pEnc->nMaxLength = nMax;
    pEnc->bZeroIsOne = pEnc->aEntry[0] == ((uint64_t {1} << 63) | 1);
    return TRUE;
}

BOOL CodecLoadDecoder(ARCDECODER* pDec, const BYTE* pbTable)
{
    for (int i = 0; i < CODE_ENTRIES; ++i) {
        const char* psz;
        if (entryText(pbTable, i, &psz) < 0)
            return FALSE;
    }

    /* The outcome of every 18-bit string (invariant 1), decided the way the
    ** growing string is: "1" first, then length by length, and within one
    ** length the first entry that matches. A code whose strings are decided
    ** already (by a shorter code it starts with, or an equal earlier entry)
    ** is never reached. */
    std::vector<DWORD> aFull(size_t {1} << CODE_MAX_LENGTH, kUnset);
    const size_t cHalf = aFull.size() / 2;
    std::fill(aFull.begin() + static_cast<std::ptrdiff_t>(cHalf), aFull.end(), makeEntry(0, 1));
    for (int n = 5; n <= CODE_MAX_LENGTH; ++n) {
        for (int i = lengths[n - 1]; i < lengths[n]; ++i) {
            const char* psz;
            uint64_t bits;
            if (entryText(pbTable, i, &psz) != n || !codeBits(psz, n, &bits))
                continue;
            size_t lo = static_cast<size_t>(bits) << (CODE_MAX_LENGTH - n);
            if (aFull[lo] != kUnset)
                continue;
            std::fill_n(aFull.begin() + static_cast<std::ptrdiff_t>(lo), size_t {1} << (CODE_MAX_LENGTH - n),
                        makeEntry(decode_value[i], n));
        }
    }
    for (DWORD& e : aFull)
        if (e == kUnset)
            e = kEnd | makeEntry(0, CODE_MAX_LENGTH);

    /* The two levels (invariant 2). */
    int nSecond = 0;
    for (size_t p = 0; p < (size_t {1} << kFirstBits); ++p) {
        const DWORD* pe = &aFull[p << kSecondBits];
        bool bUniform = true;
        for (int k = 1; k < (1 << kSecondBits) && bUniform; ++k)
            bUniform = pe[k] == pe[0];
        if (bUniform) {
            pDec->aFirst[p] = pe[0];
            continue;
        }
        if (nSecond == CODEC_SECOND_TABLES) {
            assert(!"more second-level tables than long codes");
            return FALSE;
        }
        DWORD base = static_cast<DWORD>(nSecond) << kSecondBits;
        std::memcpy(&pDec->aSecond[base], pe, sizeof(DWORD) << kSecondBits);
        pDec->aFirst[p] = kSecond | (base << 16);
        ++nSecond;
    }
    return TRUE;
}

size_t CodecEncode(const ARCENCODER* pEnc, ARCBITS* pBits, const BYTE* pbIn, size_t cbIn, BYTE* pbOut)
{
    BitWriter w {pBits->qBits, pBits->nBits, pbOut};
    BYTE* pbEnd;
    if (7 + 4 * pEnc->nMaxLength < 64)
        pbEnd = encodeLoop<4>(pEnc, w, pbIn, cbIn);
    else if (7 + 3 * pEnc->nMaxLength < 64)
        pbEnd = encodeLoop<3>(pEnc, w, pbIn, cbIn);
    else
        pbEnd = encodeLoop<2>(pEnc, w, pbIn, cbIn);
    pBits->qBits = w.qBits;
    pBits->nBits = w.nBits;
    return static_cast<size_t>(pbEnd - pbOut);
}

size_t CodecFinish(const ARCENCODER* pEnc, ARCBITS* pBits, BYTE* pbOut)
{
    BitWriter w {pBits->qBits, pBits->nBits, pbOut};
    w.put(pEnc->qEnd);
    w.flush();
    if (w.nBits > 0) {
        storeBigEndian(w.pbOut, w.qBits);
        ++w.pbOut;
    }
    pBits->qBits = 0;
    pBits->nBits = 0;
    return static_cast<size_t>(w.pbOut - pbOut);
}

int CodecDecode(const ARCDECODER* pDec, const BYTE* pbIn, size_t cbIn, size_t* piBit, BYTE* pbOut, size_t cbOut,
                size_t* pcbOut)
{
    const DWORD* aFirst = pDec->aFirst;
    const DWORD* aSecond = pDec->aSecond;
    const size_t nBitsIn = cbIn * 8;
    size_t iBit = *piBit;      /* next bit to read */
    size_t o = 0;              /* bytes stored */
    int rc;

    auto lookup = [&](uint64_t q) {
        DWORD e = aFirst[q >> (64 - kFirstBits)];
        if (e & kSecond)
            e = aSecond[(e >> 16) + ((q >> (64 - CODE_MAX_LENGTH)) & ((1u << kSecondBits) - 1))];
        return e;
    };

    for (;;) {
        if (cbOut - o < CODEC_OUTPUT_SLACK) {
            rc = CODEC_OUTPUT_FULL;
            break;
        }
        if (nBitsIn - iBit >= 64) {
            /* At least 57 bits of input in the window; decode while a whole
            ** code of the longest length is in it. */
            uint64_t q = loadBigEndian(pbIn + (iBit >> 3)) << (iBit & 7);
            int nValid = 64 - static_cast<int>(iBit & 7);
            do {
                if (static_cast<int64_t>(q) < 0) {
                    /* A run of "1" bits: as many zero bytes. The bits below
                    ** the valid ones are zero, so the run ends within them. */
                    int n = std::countl_one(q);
                    std::memset(pbOut + o, 0, 64);
                    o += static_cast<size_t>(n);
                    iBit += static_cast<size_t>(n);
                    nValid -= n;
                    q = n < 64 ? q << n : 0;
                    continue;
                }
                DWORD e = lookup(q);
                int n = entryLength(e);
                iBit += static_cast<size_t>(n);
                if (e & kEnd) {
                    rc = CODEC_END;
                    goto done;
                }
                pbOut[o++] = static_cast<BYTE>(e);
                nValid -= n;
                q <<= n;
            } while (nValid >= CODE_MAX_LENGTH);
            continue;
        }

        /* Near the end of the input: one code at a time, each checked
        ** against the bits that are really there. */
        size_t nAvail = nBitsIn - iBit;
        if (nAvail == 0) {
            rc = CODEC_NEED_INPUT;
            break;
        }
        BYTE ab[8] = {};
        size_t iByte = iBit >> 3;
        std::memcpy(ab, pbIn + iByte, std::min<size_t>(8, cbIn - iByte));
        uint64_t q = loadBigEndian(ab) << (iBit & 7);
        DWORD e = lookup(q);
        size_t n = static_cast<size_t>(entryLength(e));
        if (n > nAvail) {
            rc = CODEC_NEED_INPUT;
            break;
        }
        iBit += n;
        if (e & kEnd) {
            rc = CODEC_END;
            break;
        }
        pbOut[o++] = static_cast<BYTE>(e);
    }
done:
    *piBit = iBit;
    *pcbOut = o;
    return rc;
}
