/* fuzz-libs: cx_archive */
/*
** Feeds any bytes to the stream coder and holds it to the plain model that
** works one code string and one bit at a time: decoding the bytes as a
** stream (handed over in pieces, as the archive reader does) gives the same
** bytes, the same end and the same position as the model; encoding them
** gives the model's stream, and that stream decodes back to them.
*/
#include "archive/codec.h"
#include "archive/code_table.h"
#include "tests/archive/archive_reference.cpp"

#include <cstdlib>

static void Require(bool b)
{
    if (!b)
        std::abort();
}

struct Tables {
    Bytes en = RefEncodeTable();
    Bytes de = RefDecodeTable();
    ARCENCODER enc;
    ARCDECODER dec;
    Tables()
    {
        Require(CodecLoadEncoder(&enc, en.data()));
        Require(CodecLoadDecoder(&dec, de.data()));
    }
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Tables t;
    if (size < 1)
        return 0;
    size_t piece = 1 + data[0] % 64;
    size_t room = CODEC_OUTPUT_SLACK + data[0] % 200;
    const uint8_t* p = data + 1;
    size_t n = size - 1;

    RefDecoded want = RefDecode(t.de.data(), p, n);
    RefDecoded got = DecodeInPieces(&t.dec, p, n, piece, room);
    Require(got.bEnd == want.bEnd && got.out == want.out && got.cbUsed == want.cbUsed);

    Bytes in(p, p + n);
    Bytes stream(CodecEncodeBound(n) + 16);
    ARCBITS bits {0, 0};
    size_t cb = 0;
    for (size_t off = 0; off < n; off += piece) {
        size_t k = std::min(piece, n - off);
        cb += CodecEncode(&t.enc, &bits, p + off, k, stream.data() + cb);
    }
    cb += CodecFinish(&t.enc, &bits, stream.data() + cb);
    stream.resize(cb);
    Require(stream == RefEncode(t.en.data(), in));
    RefDecoded back = DecodeInPieces(&t.dec, stream.data(), stream.size(), piece, room);
    Require(back.bEnd && back.out == in && back.cbUsed == stream.size());
    return 0;
}
