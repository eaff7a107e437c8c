/*
** The prefix code, its table files and the table-driven coder, against the
** plain model that works one code string and one bit at a time.
*/
#include "archive/codec.h"
#include "archive/code_table.h"
#include "tests/archive/archive_reference.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>

namespace {

Bytes encodeFast(const Bytes& table, const Bytes& data, size_t block = 0)
{
    ARCENCODER enc;
    EXPECT_TRUE(CodecLoadEncoder(&enc, table.data()));
    ARCBITS bits {0, 0};
    Bytes out;
    size_t step = block ? block : std::max<size_t>(1, data.size());
    for (size_t off = 0; off < data.size(); off += step) {
        size_t n = std::min(step, data.size() - off);
        Bytes chunk(CodecEncodeBound(n));
        chunk.resize(CodecEncode(&enc, &bits, data.data() + off, n, chunk.data()));
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    uint8_t tail[16];
    size_t n = CodecFinish(&enc, &bits, tail);
    out.insert(out.end(), tail, tail + n);
    return out;
}

RefDecoded decodeFast(const Bytes& table, const Bytes& in, size_t piece, size_t outRoom = 300)
{
    static ARCDECODER dec;
    EXPECT_TRUE(CodecLoadDecoder(&dec, table.data()));
    return DecodeInPieces(&dec, in.data(), in.size(), piece, outRoom);
}

Bytes text(const char* s)
{
    return Bytes(s, s + std::strlen(s));
}

/* Bits as a text of "0" and "1". */
std::string bitsOf(const Bytes& b)
{
    std::string s;
    for (uint8_t c : b)
        for (int i = 7; i >= 0; --i)
            s += ((c >> i) & 1) ? '1' : '0';
    return s;
}

/* Inputs that look like what archives hold, and some that do not. */
std::vector<Bytes> sampleInputs()
{
    std::mt19937 rng(7);
    std::vector<Bytes> v;
    v.push_back({});
    v.push_back(Bytes(1000, 0));
    v.push_back(text("ae"));
    Bytes all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<uint8_t>(i));
    v.push_back(all);
    for (int n : {1, 7, 8, 9, 63, 64, 65, 4095, 70000}) {
        Bytes random(static_cast<size_t>(n));
        for (auto& c : random)
            c = static_cast<uint8_t>(rng());
        v.push_back(random);
    }
    Bytes records;
    for (int i = 0; i < 500; ++i) {
        std::string r = "Client " + std::to_string(i * 37) + " Main Street  ";
        records.insert(records.end(), r.begin(), r.end());
        records.insert(records.end(), 40 + rng() % 60, 0);
        records.push_back(static_cast<uint8_t>(0x1A));
        records.push_back(static_cast<uint8_t>(0xE1));
    }
    v.push_back(records);
    return v;
}

} // namespace

TEST(ArchiveCodeTable, IsACompletePrefixCodeWithOneCodePerByte)
{
    /* Kraft sum of exactly 1 (in units of 2^-18), no code a prefix of
    ** another, every byte once among entries 0-255, the lengths in their
    ** slots. */
    uint64_t kraft = 0;
    std::set<std::string> codes;
    std::set<int> bytes;
    for (int i = 0; i < CODE_ENTRIES; ++i) {
        std::string c = aCodeTable[i].pszCode;
        kraft += uint64_t {1} << (18 - c.size());
        codes.insert(c);
        if (i < CODE_FIRST_EXTRA) {
            bytes.insert(aCodeTable[i].bValue);
        } else if (i < CODE_END_ENTRY) {
            EXPECT_EQ(aCodeTable[i].bValue, 0x1A);
        }
        if (i > 0) {
            EXPECT_TRUE(static_cast<int>(c.size()) >= 5 && lengths[c.size() - 1] <= i &&
                        (i < lengths[c.size()] || i == CODE_END_ENTRY))
                << "entry " << i;
        }
        EXPECT_EQ(decode_value[i], aCodeTable[i].bValue);
    }
    EXPECT_EQ(kraft, uint64_t {1} << 18);
    EXPECT_EQ(codes.size(), 260u);
    EXPECT_EQ(bytes.size(), 256u);
    for (const std::string& c : codes)
        for (size_t n = 1; n < c.size(); ++n)
            EXPECT_EQ(codes.count(c.substr(0, n)), 0u) << c;
    EXPECT_STREQ(aCodeTable[0].pszCode, "1");
    EXPECT_STREQ(aCodeTable[CODE_END_ENTRY].pszCode, "001001110100000001");
}

TEST(ArchiveCodeTable, TableFilesBesideTheProgramsHoldTheCodes)
{
    /* The build writes both files into the programs' directory. */
    std::filesystem::path bin = std::filesystem::canonical("/proc/self/exe").parent_path();
    struct {
        const char* name;
        Bytes image;
    } files[] = {{"db_en.d01", RefEncodeTable()}, {"db_de.d01", RefDecodeTable()}};
    for (auto& f : files) {
        std::ifstream in(bin / f.name, std::ios::binary);
        Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(b.size(), 6500u) << f.name;
        EXPECT_EQ(b, f.image) << f.name;
    }
    Bytes en = RefEncodeTable(), de = RefDecodeTable();
    auto at = [](const Bytes& t, int i) { return std::string(reinterpret_cast<const char*>(&t[i * 25])); };
    EXPECT_EQ(at(en, 0x00), "1");
    EXPECT_EQ(at(en, 0x20), "01011");
    EXPECT_EQ(at(en, 0x1A), "00100001000");
    EXPECT_EQ(at(en, 0xE1), "001001110100001");
    EXPECT_EQ(at(en, 259), "001001110100000001");
    EXPECT_EQ(at(de, 0), "1");
    EXPECT_EQ(at(de, 1), "01011");
    EXPECT_EQ(at(de, 255), "001001110100001");
    EXPECT_EQ(at(de, 258), "001001110100000000");
    for (const Bytes* t : {&en, &de}) {
        for (int i = 0; i < 260; ++i) {
            for (int k = static_cast<int>(at(*t, i).size()); k < 25; ++k)
                ASSERT_EQ((*t)[i * 25 + k], 0) << "entry " << i << " is zero-padded";
        }
    }
}

TEST(ArchiveCodec, StreamsOfTheFormatsExamples)
{
    Bytes en = RefEncodeTable();
    /* An empty file: the end code and zero padding, 3 bytes. */
    EXPECT_EQ(bitsOf(encodeFast(en, {})), "001001110100000001000000");
    /* 1000 zero bytes: 1000 "1" bits, then the end code: 128 bytes. */
    Bytes zeros = encodeFast(en, Bytes(1000, 0));
    ASSERT_EQ(zeros.size(), 128u);
    EXPECT_EQ(bitsOf(zeros), std::string(1000, '1') + "001001110100000001" + std::string(6, '0'));
    /* "ae": 011100 00101, the end code, zero padding. */
    EXPECT_EQ(bitsOf(encodeFast(en, text("ae"))), "01110000101" "001001110100000001" "000");
}

TEST(ArchiveCodec, EncoderWritesWhatThePlainEncoderWrites)
{
    Bytes en = RefEncodeTable();
    for (const Bytes& in : sampleInputs()) {
        Bytes want = RefEncode(en.data(), in);
        EXPECT_EQ(encodeFast(en, in), want) << in.size() << " bytes in one block";
        EXPECT_EQ(encodeFast(en, in, 5), want) << in.size() << " bytes in blocks of 5";
    }
}

TEST(ArchiveCodec, DecoderReadsWhatThePlainDecoderReads)
{
    Bytes en = RefEncodeTable(), de = RefDecodeTable();
    for (const Bytes& in : sampleInputs()) {
        Bytes stream = RefEncode(en.data(), in);
        stream.push_back(0x5A);   /* the next name follows */
        for (size_t piece : {size_t {1}, size_t {3}, size_t {64}, stream.size()}) {
            RefDecoded r = decodeFast(de, stream, piece);
            EXPECT_TRUE(r.bEnd);
            EXPECT_EQ(r.out, in) << in.size() << " bytes in pieces of " << piece;
            EXPECT_EQ(r.cbUsed, stream.size() - 1);
        }
    }
}

TEST(ArchiveCodec, GarbageDecodesAsThePlainDecoderDecodesIt)
{
    /* Any bits decode to something; the two decoders agree on every byte, on
    ** whether an end code came and where. Some cases carry an end code
    ** after a run of garbage, at any bit offset. */
    std::mt19937 rng(11);
    Bytes en = RefEncodeTable(), de = RefDecodeTable();
    int ends = 0;
    for (int t = 0; t < 400; ++t) {
        Bytes g(1 + rng() % 400);
        int kind = t % 4;
        for (auto& c : g)
            c = kind == 1 ? static_cast<uint8_t>(rng() & 0x27) : kind == 2 ? static_cast<uint8_t>(0x27 ^ (rng() % 2))
                                                                           : static_cast<uint8_t>(rng());
        if (kind == 3) {
            Bytes tail = RefEncode(en.data(), Bytes(g.begin(), g.begin() + static_cast<std::ptrdiff_t>(g.size() / 2)));
            g.insert(g.end(), tail.begin(), tail.end());
        }
        RefDecoded want = RefDecode(de.data(), g.data(), g.size());
        RefDecoded got = decodeFast(de, g, 1 + rng() % 16);
        ASSERT_EQ(got.bEnd, want.bEnd) << "case " << t;
        ASSERT_EQ(got.out, want.out) << "case " << t;
        EXPECT_EQ(got.cbUsed, want.cbUsed) << "case " << t;
        ends += want.bEnd;
    }
    EXPECT_GT(ends, 50);
}

TEST(ArchiveCodec, OtherTablesAreFollowedExactly)
{
    /* Tables other than the built-in one: the byte values permuted among the
    ** codes, and a damaged decoding table (entries of a wrong length, stray
    ** characters, a duplicate) that the plain decoder runs with regardless. */
    std::mt19937 rng(5);
    Bytes en(CODE_TABLE_SIZE, 0), de = RefDecodeTable();
    std::vector<int> perm(256);
    for (int i = 0; i < 256; ++i)
        perm[i] = i;
    std::shuffle(perm.begin(), perm.end(), rng);
    for (int i = 0; i < 256; ++i)
        std::strcpy(reinterpret_cast<char*>(&en[perm[i] * 25]), aCodeTable[i].pszCode);
    std::strcpy(reinterpret_cast<char*>(&en[259 * 25]), aCodeTable[259].pszCode);
    for (const Bytes& in : sampleInputs())
        EXPECT_EQ(encodeFast(en, in), RefEncode(en.data(), in));

    Bytes bad = de;
    std::strcpy(reinterpret_cast<char*>(&bad[3 * 25]), "0001");                 /* too short for its slot */
    std::strcpy(reinterpret_cast<char*>(&bad[30 * 25]), "0010x110");            /* not a code */
    std::memcpy(&bad[31 * 25], &bad[32 * 25], 25);                             /* the same code twice */
    std::strcpy(reinterpret_cast<char*>(&bad[100 * 25]), "00000000000");        /* behind a shorter code */
    for (int t = 0; t < 200; ++t) {
        Bytes g(1 + rng() % 300);
        for (auto& c : g)
            c = static_cast<uint8_t>(rng());
        RefDecoded want = RefDecode(bad.data(), g.data(), g.size());
        RefDecoded got = decodeFast(bad, g, 1 + rng() % 9);
        ASSERT_EQ(got.bEnd, want.bEnd) << "case " << t;
        ASSERT_EQ(got.out, want.out) << "case " << t;
        EXPECT_EQ(got.cbUsed, want.cbUsed) << "case " << t;
    }
}

TEST(ArchiveCodec, CorruptTablesAreRefused)
{
    struct Case {
        const char* what;
        bool encoding;
        int entry;
        std::string text;   /* 25 bytes written as they are */
    };
    const Case cases[] = {
        {"an empty code", true, 'x', std::string(25, '\0')},
        {"a code of other characters", true, 0x41, "01a1" + std::string(21, '\0')},
        {"an end code without terminator", true, 259, std::string(25, '0')},
        {"a code of 25 characters", true, 7, std::string(25, '1')},
        {"a decoding entry without terminator", false, 17, std::string(25, '0')},
    };
    for (const Case& c : cases) {
        Bytes t = c.encoding ? RefEncodeTable() : RefDecodeTable();
        std::memcpy(&t[c.entry * 25], c.text.data(), 25);
        if (c.encoding) {
            ARCENCODER enc;
            EXPECT_FALSE(CodecLoadEncoder(&enc, t.data())) << c.what;
        } else {
            static ARCDECODER dec;
            EXPECT_FALSE(CodecLoadDecoder(&dec, t.data())) << c.what;
        }
    }
    /* Entries the coder never uses may hold anything. */
    Bytes t = RefEncodeTable();
    std::memset(&t[257 * 25], 'z', 25);
    ARCENCODER enc;
    EXPECT_TRUE(CodecLoadEncoder(&enc, t.data()));
}
