/* fuzz-libs: cx_archive_format */
/*
** Feeds any bytes to the reader of export files, as each kind reads them.
** The reader must end (every record takes input), and every record it gives
** must be one the writer takes as it is and that reads back to the same
** bytes: nothing past a field's width, nothing the format cannot carry.
*/
#include "archive/transfer_format.h"
#include "platform/files.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

static void Require(bool b)
{
    if (!b)
        std::abort();
}

/* Writes the record into memory through a descriptor-free output: the
** buffer is large enough for any line, so it is never flushed. */
static int WriteToBuffer(TRANSFEROUT* out, const TRANSFERRECORD& r)
{
    TransferOutInit(out, 0);
    return WriteTransferRecord(out, r.ab, r.szComment[0] ? r.szComment : nullptr);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TRANSFERIN in, again;
    static TRANSFEROUT out;
    static TRANSFERRECORD r, back;
    const int kinds[] = {TRANSFER_NEWFORMS, TRANSFER_CLIENTS, TRANSFER_PROFESSIONALS, TRANSFER_ACTIVITIES};
    for (int kind : kinds) {
        TransferInMemory(&in, data, static_cast<DWORD>(size));
        for (;;) {
            DWORD before = in.cbConsumed;
            int rc = ReadTransferRecord(&in, kind, &r);
            Require(in.cbConsumed <= size);
            if (rc != TRANSFER_RECORD)
                break;
            Require(in.cbConsumed > before);
            Require(TransferCodeOfKind(kind, r.nCode));
            Require(std::memchr(r.szComment, 0, sizeof r.szComment) != nullptr);
            Require(WriteToBuffer(&out, r) == TRANSFER_WRITTEN);
            Require(out.cb < TRANSFER_BUFFER);
            TransferInMemory(&again, out.ach, out.cb);
            Require(ReadTransferRecord(&again, kind, &back) == TRANSFER_RECORD);
            Require(std::memcmp(&r, &back, sizeof r) == 0);
            Require(ReadTransferRecord(&again, kind, &back) == TRANSFER_END);
        }
    }
    return 0;
}
