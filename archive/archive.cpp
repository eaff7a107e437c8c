/*
** Archive files (archive.h): the compressor and the decompressor, the volume
** header, the volume changes and the free-space accounting.
**
** Buffers. The streams are coded in blocks of a megabyte rather than the
** 2048-byte buffers of the accounting; writeStream hands the coded bytes to
** the disk in whole accounting buffers, as many at once as the accounting
** allows on the current volume, so that every volume ends exactly where
** buffers of 2048 bytes would end it. The reader keeps the unread bytes of
** the archive in memory; after a stream's end code the next name is taken
** from the byte after the one that held the code's last bit.
**
** Invariants:
**   1. Between two blocks of a stream fewer than ARCHIVE_BUFFER_SIZE coded
**      bytes wait in the output buffer, so every write starts on a buffer
**      boundary of the stream.
**   2. A buffer of a stream is written to the current volume only while
**      BytesFree is at least ARCHIVE_LOW_SPACE before it; each earlier
**      buffer of the same write is a whole ARCHIVE_BUFFER_SIZE.
**   3. The reader's unread bytes are [iInByte, cbInEnd) of pbIn; names and
**      headers always start on a byte (iInBit == 0).
*/
#include "archive/archive.h"

#include "platform/datetime.h"
#include "platform/diskspace.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "store/block_bytes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

const char szArchiveBanner[ARCHIVE_BANNER_SIZE] = "Cardinex Archive v1.0";

namespace {

constexpr size_t kCodeBlock = size_t {1} << 20;   /* input bytes coded at once */
constexpr size_t kCodedRoom = CodecEncodeBound(kCodeBlock) + ARCHIVE_BUFFER_SIZE;
constexpr size_t kReadBlock = size_t {1} << 20;   /* archive bytes read at once */
constexpr size_t kReadRoom = kReadBlock + 64;      /* and the unread rest before them */
constexpr size_t kWriteBlock = size_t {1} << 20;  /* decoded bytes written at once */

constexpr UINT kWarning = MB_ICONEXCLAMATION;

const ARCHIVEOPTIONS kDefaults {};

/* ---- small helpers ------------------------------------------------------ */

/* A block of global memory, locked while the call runs. */
struct Block {
    HGLOBAL h = 0;
    void* p = nullptr;
};

bool allocate(Block* pb, size_t cb)
{
    pb->h = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(cb));
    pb->p = pb->h ? GlobalLock(pb->h) : nullptr;
    return pb->p != nullptr;
}

void release(Block* pb)
{
    if (pb->h) {
        GlobalUnlock(pb->h);
        GlobalFree(pb->h);
    }
    pb->h = 0;
    pb->p = nullptr;
}

void initState(ARCHIVESTATE* st, HWND hwnd, const ARCHIVEOPTIONS* pOptions, LPCSTR pszArchive)
{
    std::memset(st, 0, sizeof *st);
    st->hwnd = hwnd;
    st->pOptions = pOptions ? pOptions : &kDefaults;
    st->hfArchive = HFILE_ERROR;
    /* The full name, so that the next volume is found whatever happens to
    ** the working directory; a name that cannot be parsed is kept as it is
    ** and fails where it is opened. */
    OFSTRUCT of;
    if (OpenFile(pszArchive, &of, OF_PARSE) != HFILE_ERROR)
        std::snprintf(st->szArchiveFileName, sizeof st->szArchiveFileName, "%s", of.szPathName);
    else
        std::snprintf(st->szArchiveFileName, sizeof st->szArchiveFileName, "%s", pszArchive ? pszArchive : "");
}

void closeArchive(ARCHIVESTATE* st)
{
    if (st->hfArchive != HFILE_ERROR)
        _lclose(st->hfArchive);
    st->hfArchive = HFILE_ERROR;
}

/* ---- files written whole ------------------------------------------------ */

/* Begins the volume that takes the name pszName when it is complete: it is
** written under a temporary name in that name's directory. FALSE when the
** directory cannot be written. */
bool createVolume(ARCHIVESTATE* st, LPCSTR pszName)
{
    const char* pBase = pszName;
    for (const char* p = pszName; *p; ++p)
        if (*p == '/' || *p == '\\' || *p == ':')
            pBase = p + 1;
    char szDir[CX_MAX_PATH];
    std::snprintf(szDir, sizeof szDir, "%.*s", static_cast<int>(pBase - pszName), pszName);
    std::snprintf(st->szWriteName, sizeof st->szWriteName, "%s", pBase);
    st->hdirWrite = *pBase ? PlatformBeginDirectoryWrite(szDir) : 0;
    if (!st->hdirWrite)
        return false;
    st->hfArchive = PlatformCreateTempFile(st->hdirWrite);
    if (st->hfArchive == HFILE_ERROR) {
        PlatformEndDirectoryWrite(st->hdirWrite);
        st->hdirWrite = 0;
        return false;
    }
    return true;
}

/* Closes the current volume and gives it its name: FALSE when it did not
** reach the disk whole (it is removed then). */
bool finishVolume(ARCHIVESTATE* st)
{
    HFILE hf = st->hfArchive;
    st->hfArchive = HFILE_ERROR;
    bool ok = hf != HFILE_ERROR && _lclose(hf) == 0;
    ok = ok && PlatformCommitTempFile(st->hdirWrite, st->szWriteName);
    if (st->hdirWrite && !PlatformEndDirectoryWrite(st->hdirWrite))
        ok = false;
    st->hdirWrite = 0;
    if (ok)
        st->nVolumesWritten += 1;
    return ok;
}

/* Closes the current volume and removes it. */
void abandonVolume(ARCHIVESTATE* st)
{
    if (st->hfArchive != HFILE_ERROR)
        _lclose(st->hfArchive);
    st->hfArchive = HFILE_ERROR;
    if (st->hdirWrite)
        PlatformEndDirectoryWrite(st->hdirWrite);
    st->hdirWrite = 0;
}

/* Tells the options' progress function how far the work is; FALSE when it
** says stop. */
bool progress(ARCHIVESTATE* st, uint64_t cbMore)
{
    const ARCHIVEOPTIONS* o = st->pOptions;
    st->cbProgress += cbMore;
    if (o->pfnProgress && !o->pfnProgress(o->pCtx, st->cbProgress))
        st->bCancelled = TRUE;
    return !st->bCancelled;
}

/* Shows a message (string ids, or 0) through the options' function or a
** message box. */
int message(ARCHIVESTATE* st, int kind, UINT ids, LPCSTR pszText, LPCSTR pszCaption, UINT flags)
{
    const ARCHIVEOPTIONS* o = st->pOptions;
    if (o->pfnMessage)
        return o->pfnMessage(o->pCtx, kind, ids, st->hwnd, pszText, pszCaption, flags);
    return MessageBox(st->hwnd, pszText, pszCaption, flags);
}

/* Shows string ids of the string table with the given buttons. */
int messageString(ARCHIVESTATE* st, int kind, UINT ids, UINT buttons)
{
    char sz[256];
    LoadString(0, ids, sz, sizeof sz);
    return message(st, kind, ids, sz, nullptr, buttons | kWarning);
}

void report(ARCHIVESTATE* st, UINT ids)
{
    messageString(st, ARCMSG_ERROR, ids, MB_OK);
}

/* The file of volume nVolume: the archive's own name unless the options
** give each volume a name of its own. */
void volumeName(ARCHIVESTATE* st, int nVolume, LPSTR pszOut, int cchOut)
{
    const ARCHIVEOPTIONS* o = st->pOptions;
    if (o->pfnVolumeName && nVolume > 0)
        o->pfnVolumeName(o->pCtx, nVolume, st->szArchiveFileName, pszOut, cchOut);
    else
        std::snprintf(pszOut, static_cast<size_t>(cchOut), "%s", st->szArchiveFileName);
}

/* Directory and name joined; an empty directory is the working directory. */
void joinName(LPCSTR pszDir, LPCSTR pszName, LPSTR pszOut, int cchOut)
{
    size_t n = pszDir ? std::strlen(pszDir) : 0;
    bool bSep = n == 0 || pszDir[n - 1] == '/' || pszDir[n - 1] == '\\' || pszDir[n - 1] == ':';
    std::snprintf(pszOut, static_cast<size_t>(cchOut), "%s%s%s", n ? pszDir : "", bSep ? "" : "/", pszName);
}

/* Reads a table file (or takes the options' image): FALSE after message
** 384 when it is missing or shorter than CODE_TABLE_SIZE bytes. */
bool loadTable(ARCHIVESTATE* st, LPCSTR pszDefault, BYTE* pbTable)
{
    const ARCHIVEOPTIONS* o = st->pOptions;
    if (o->pbTable) {
        std::memcpy(pbTable, o->pbTable, CODE_TABLE_SIZE);
        return true;
    }
    OFSTRUCT of;
    HFILE hf = OpenFile(o->pszTable ? o->pszTable : pszDefault, &of, OF_READ);
    UINT cb = 0;
    if (hf != HFILE_ERROR) {
        cb = _lread(hf, pbTable, CODE_TABLE_SIZE);
        _lclose(hf);
    }
    if (cb != static_cast<UINT>(CODE_TABLE_SIZE)) {
        report(st, IDS_CORRUPTTABLE);
        return false;
    }
    return true;
}

/* ---- compressing -------------------------------------------------------- */

/* Hands the coded bytes of a stream to the archive in accounting buffers
** (invariants 1 and 2). Unless bLast, a rest shorter than one buffer stays
** in the output buffer for the next block. 0 or ARCHIVE_WRITE_FAILED. */
int writeStream(ARCHIVESTATE* st, bool bLast)
{
    BYTE* pb = st->pbOut;
    size_t cb = st->cbPending;
    size_t off = 0;
    for (;;) {
        size_t cbLeft = cb - off;
        size_t nBuffers = cbLeft / ARCHIVE_BUFFER_SIZE + ((bLast && cbLeft % ARCHIVE_BUFFER_SIZE) ? 1 : 0);
        if (nBuffers == 0)
            break;
        if (st->BytesFree < ARCHIVE_LOW_SPACE) {
            UINT cbBuffer = static_cast<UINT>(std::min<size_t>(cbLeft, ARCHIVE_BUFFER_SIZE));
            if (GetNewOutputDisk(st, pb + off, cbBuffer) != 0)
                return ARCHIVE_WRITE_FAILED;
            off += cbBuffer;
            continue;
        }
        /* Buffer k of this write finds BytesFree - k * 2048 before it. */
        size_t nFit = 1 + static_cast<size_t>((st->BytesFree - ARCHIVE_LOW_SPACE) / ARCHIVE_BUFFER_SIZE);
        size_t cbWrite = std::min(cbLeft, std::min(nBuffers, nFit) * ARCHIVE_BUFFER_SIZE);
        if (WriteOutputBuffer(st, pb + off, static_cast<UINT>(cbWrite)) != 0)
            return ARCHIVE_WRITE_FAILED;
        off += cbWrite;
    }
    std::memmove(pb, pb + off, cb - off);
    st->cbPending = cb - off;
    return 0;
}

/* ---- decompressing ------------------------------------------------------ */

/* Reads more of the current volume behind the unread bytes. Returns the
** number of bytes read; 0 at the end of the volume, after a read error
** (shown; the volume counts as ended) and when the progress function said
** stop (bCancelled). */
size_t refill(ARCHIVESTATE* st)
{
    size_t cbLeft = st->cbInEnd - st->iInByte;
    std::memmove(st->pbIn, st->pbIn + st->iInByte, cbLeft);
    st->iInByte = 0;
    st->cbInEnd = cbLeft;
    if (st->hfArchive == HFILE_ERROR)
        return 0;
    UINT cb = _lread(st->hfArchive, st->pbIn + cbLeft, static_cast<UINT>(kReadBlock));
    if (cb == static_cast<UINT>(HFILE_ERROR)) {
        report(st, IDS_READERROR);
        st->bInputFailed = TRUE;
        return 0;
    }
    st->cbInEnd += cb;
    if (cb && !progress(st, cb))
        return 0;
    return cb;
}

/* Reads the 12 bytes of the next name, from the next volume when this one
** ends first (invariant 3). 0, or ARCHIVE_READ_FAILED. */
int readName(ARCHIVESTATE* st, char* pEntry)
{
    for (;;) {
        while (st->cbInEnd - st->iInByte < ARCHIVE_NAME_SIZE)
            if (refill(st) == 0)
                break;
        if (st->cbInEnd - st->iInByte >= ARCHIVE_NAME_SIZE) {
            std::memcpy(pEntry, st->pbIn + st->iInByte, ARCHIVE_NAME_SIZE);
            st->iInByte += ARCHIVE_NAME_SIZE;
            return 0;
        }
        if (st->bInputFailed || st->bCancelled)
            return ARCHIVE_READ_FAILED;
        /* The volume ended within or before the name: the name is read whole
        ** from the next volume. */
        st->iInByte = st->cbInEnd;
        if (GetNewInputDisk(st) != 0)
            return ARCHIVE_READ_FAILED;
    }
}

/* Writes the decoded bytes of the output buffer; FALSE when that failed. */
bool flushDecoded(HFILE hfOut, const BYTE* pb, size_t cb)
{
    return hfOut == HFILE_ERROR || cb == 0 || _lwrite(hfOut, pb, static_cast<UINT>(cb)) == cb;
}

} // namespace

/* ---- the header ---------------------------------------------------------- */

void ArchivePackHeader(const ArchiveHeader* pHeader, BYTE* pb)
{
    std::memcpy(pb, pHeader->szBanner, ARCHIVE_BANNER_SIZE);
    for (int i = 0; i < 9; ++i)
        PutBlockWord(pb + 22 + 2 * i, pHeader->aTime[i]);
    PutBlockWord(pb + 40, pHeader->nFiles);
    PutBlockWord(pb + 42, pHeader->nVolume);
    PutBlockWord(pb + 44, static_cast<WORD>(pHeader->dwReserved));
    PutBlockWord(pb + 46, static_cast<WORD>(pHeader->dwReserved >> 16));
}

void ArchiveUnpackHeader(const BYTE* pb, ArchiveHeader* pHeader)
{
    std::memcpy(pHeader->szBanner, pb, ARCHIVE_BANNER_SIZE);
    for (int i = 0; i < 9; ++i)
        pHeader->aTime[i] = GetBlockWord(pb + 22 + 2 * i);
    pHeader->nFiles = GetBlockWord(pb + 40);
    pHeader->nVolume = GetBlockWord(pb + 42);
    pHeader->dwReserved = GetBlockWord(pb + 44) | (static_cast<DWORD>(GetBlockWord(pb + 46)) << 16);
}

int WriteArchiveHeader(HFILE hf, WORD count, WORD volume)
{
    PLATFORMTIME t;
    PlatformGetLocalTime(&t);
    ArchiveHeader h {};
    std::memcpy(h.szBanner, szArchiveBanner, ARCHIVE_BANNER_SIZE);
    const int aTime[9] = {t.nSecond, t.nMinute, t.nHour, t.nDay, t.nMonth - 1, t.nYear - 1900, t.nWeekDay, t.nYearDay,
                          t.bDst};
    for (int i = 0; i < 9; ++i)
        h.aTime[i] = static_cast<WORD>(aTime[i]);
    h.nFiles = count;
    h.nVolume = volume;
    BYTE ab[ARCHIVE_HEADER_SIZE];
    ArchivePackHeader(&h, ab);
    return _lwrite(hf, ab, ARCHIVE_HEADER_SIZE) == static_cast<UINT>(ARCHIVE_HEADER_SIZE) ? 1 : 0;
}

int ReadArchiveHeader(HFILE hf, WORD* pnCount, WORD* pnVolume)
{
    BYTE ab[ARCHIVE_HEADER_SIZE];
    if (_lread(hf, ab, ARCHIVE_HEADER_SIZE) != static_cast<UINT>(ARCHIVE_HEADER_SIZE))
        return 0;
    ArchiveHeader h;
    ArchiveUnpackHeader(ab, &h);
    *pnCount = h.nFiles;
    *pnVolume = h.nVolume;
    return std::memcmp(h.szBanner, szArchiveBanner, ARCHIVE_BANNER_SIZE) == 0 ? 1 : -1;
}

/* ---- names and free space ------------------------------------------------ */

BOOL ArchiveIsPlainName(const char* pEntry)
{
    const char* pEnd = static_cast<const char*>(std::memchr(pEntry, 0, ARCHIVE_NAME_SIZE));
    if (!pEnd || pEnd == pEntry)
        return FALSE;
    size_t n = static_cast<size_t>(pEnd - pEntry);
    if ((n == 1 && pEntry[0] == '.') || (n == 2 && pEntry[0] == '.' && pEntry[1] == '.'))
        return FALSE;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(pEntry[i]);
        if (c < 0x20 || c == 0x7F || std::strchr("/\\:*?\"<>|", c))
            return FALSE;
    }
    return TRUE;
}

int64_t GetFreeBytes(LPCSTR pszPath)
{
    int64_t cb = PlatformGetFreeSpace(pszPath);
    return cb < 0 ? 0 : cb;
}

/* ---- volumes ------------------------------------------------------------- */

int WriteOutputBuffer(ARCHIVESTATE* st, const BYTE* pb, UINT cb)
{
    UINT cbWritten = _lwrite(st->hfArchive, pb, cb);
    if (cbWritten == static_cast<UINT>(HFILE_ERROR)) {
        report(st, IDS_WRITEERROR);
        return ARCHIVE_WRITE_FAILED;
    }
    if (cbWritten != cb) {
        report(st, IDS_NODISKSPACE);
        return ARCHIVE_WRITE_FAILED;
    }
    st->BytesFree -= cb;
    return 0;
}

int GetNewOutputDisk(ARCHIVESTATE* st, const BYTE* pb, UINT cb)
{
    if (st->hfArchive != HFILE_ERROR && !finishVolume(st)) {
        /* The full volume did not reach the disk. */
        report(st, IDS_WRITEERROR);
        return ARCHIVE_WRITE_FAILED;
    }
    char szName[CX_MAX_PATH];
    for (;;) {
        MessageBeep(0);
        int answer = message(st, ARCMSG_DISK_FULL, 0, ARCHIVE_DISK_FULL_TEXT, ARCHIVE_DISK_FULL_CAPTION,
                             MB_OKCANCEL | kWarning);
        if (answer != IDOK)
            return ARCHIVE_WRITE_FAILED;
        volumeName(st, st->VolumeNumber + 1, szName, sizeof szName);
        if (!createVolume(st, szName))
            continue;
        int64_t cbFree = GetFreeBytes(szName);
        if (cbFree <= ARCHIVE_VOLUME_SPACE) {
            abandonVolume(st);
            continue;
        }
        st->VolumeNumber += 1;
        st->BytesFree = cbFree;
        if (!WriteArchiveHeader(st->hfArchive, 0, static_cast<WORD>(st->VolumeNumber))) {
            report(st, IDS_WRITEERROR);
            return ARCHIVE_WRITE_FAILED;
        }
        st->BytesFree -= ARCHIVE_HEADER_SIZE;
        return WriteOutputBuffer(st, pb, cb);
    }
}

int GetNewInputDisk(ARCHIVESTATE* st)
{
    closeArchive(st);
    st->VolumeNumber += 1;
    char szText[128];
    char szName[CX_MAX_PATH];
    for (;;) {
        std::snprintf(szText, sizeof szText, ARCHIVE_INSERT_DISK_TEXT, st->VolumeNumber + 1);
        if (message(st, ARCMSG_INSERT_DISK, 0, szText, nullptr, MB_OKCANCEL | kWarning) != IDOK)
            return ARCHIVE_DISK_CANCELLED;
        volumeName(st, st->VolumeNumber, szName, sizeof szName);
        HFILE hf = _lopen(szName, OF_READ);
        WORD nCount = 0, nVolume = 0;
        int rc = hf == HFILE_ERROR ? 0 : ReadArchiveHeader(hf, &nCount, &nVolume);
        if (rc == 0) {
            if (hf != HFILE_ERROR)
                _lclose(hf);
            if (messageString(st, ARCMSG_READ_RETRY, IDS_READERROR, MB_RETRYCANCEL) == IDRETRY)
                continue;
            return ARCHIVE_READ_FAILED;
        }
        if (rc < 0 || nVolume != st->VolumeNumber) {
            _lclose(hf);
            std::snprintf(szText, sizeof szText, ARCHIVE_OUT_OF_SEQUENCE_TEXT, nVolume + 1);
            if (message(st, ARCMSG_OUT_OF_SEQUENCE, 0, szText, nullptr, MB_RETRYCANCEL | kWarning) == IDRETRY)
                continue;
            return ARCHIVE_READ_FAILED;
        }
        st->hfArchive = hf;
        st->bInputFailed = FALSE;
        return 0;
    }
}

/* ---- compressing ------------------------------------------------------- */

int CompressFile(ARCHIVESTATE* st, HFILE hfIn)
{
    ARCBITS bits {0, 0};
    st->cbPending = 0;
    while (hfIn != HFILE_ERROR) {
        UINT cb = _lread(hfIn, st->pbIn, static_cast<UINT>(kCodeBlock));
        if (cb == static_cast<UINT>(HFILE_ERROR)) {
            /* The file ends here, as if its data had ended. */
            report(st, IDS_READERROR);
            break;
        }
        if (cb == 0)
            break;
        if (!progress(st, cb))
            return ARCHIVE_WRITE_FAILED;
        st->cbPending += CodecEncode(st->pEncoder, &bits, st->pbIn, cb, st->pbOut + st->cbPending);
        if (writeStream(st, false) != 0)
            return ARCHIVE_WRITE_FAILED;
    }
    st->cbPending += CodecFinish(st->pEncoder, &bits, st->pbOut + st->cbPending);
    return writeStream(st, true);
}

int CompressEx(HWND hwnd, const char* pNames, int count, LPCSTR pszArchive, const ARCHIVEOPTIONS* pOptions)
{
    ARCHIVESTATE st;
    initState(&st, hwnd, pOptions, pszArchive);
    const ARCHIVEOPTIONS* o = st.pOptions;
    Block encoder, in, out;        /* the encoder and the two buffers */
    BYTE abTable[CODE_TABLE_SIZE]; /* the encoding table's image */
    int rc;                        /* the result */
    bool bComplete = false;        /* the archive is on the disk under its name */

    /* 1. The archive's drive must have room for a volume. */
    st.VolumeNumber = 0;
    st.BytesFree = GetFreeBytes(st.szArchiveFileName);
    if (st.BytesFree <= ARCHIVE_VOLUME_SPACE) {
        report(&st, IDS_NODISKSPACE);
        return ARCHIVE_WRITE_FAILED;
    }

    /* 2. The encoding table. */
    if (!loadTable(&st, ARCHIVE_ENCODE_TABLE, abTable))
        return ARCHIVE_BAD_TABLE;
    if (!allocate(&encoder, sizeof(ARCENCODER)) || !allocate(&in, kCodeBlock) || !allocate(&out, kCodedRoom)) {
        rc = ARCHIVE_NO_MEMORY;
        goto done;
    }
    st.pEncoder = static_cast<ARCENCODER*>(encoder.p);
    st.pbIn = static_cast<BYTE*>(in.p);
    st.pbOut = static_cast<BYTE*>(out.p);
    if (!CodecLoadEncoder(st.pEncoder, abTable)) {
        report(&st, IDS_CORRUPTTABLE);
        rc = ARCHIVE_BAD_TABLE;
        goto done;
    }
    /* The count must fit the header and every name must be one that
    ** unpacking accepts, or the archive could never be read back. */
    if (count < 0 || count > 0xFFFF) {
        rc = ARCHIVE_NOT_CREATED;
        goto done;
    }
    for (int i = 0; i < count; ++i) {
        if (!ArchiveIsPlainName(pNames + i * ARCHIVE_NAME_SIZE)) {
            report(&st, IDS_BADFILENAME);
            rc = ARCHIVE_NOT_CREATED;
            goto done;
        }
    }

    /* 3. The archive and its first header, under a temporary name until
    ** the archive is complete. */
    if (!createVolume(&st, st.szArchiveFileName)) {
        report(&st, IDS_BADFILENAME);
        rc = ARCHIVE_NOT_CREATED;
        goto done;
    }
    if (!WriteArchiveHeader(st.hfArchive, static_cast<WORD>(count), 0)) {
        report(&st, IDS_WRITEERROR);
        rc = ARCHIVE_HEADER_FAILED;
        goto done;
    }
    st.BytesFree -= ARCHIVE_HEADER_SIZE;

    /* 4. Each file: its name, then its stream. A file that cannot be opened
    ** gets the stream of an empty file, so that the archive stays readable. */
    for (int i = 0; i < count; ++i) {
        const char* pEntry = pNames + i * ARCHIVE_NAME_SIZE;
        BYTE abName[ARCHIVE_NAME_SIZE] = {};
        std::memcpy(abName, pEntry, std::strlen(pEntry));
        if (_lwrite(st.hfArchive, abName, ARCHIVE_NAME_SIZE) != static_cast<UINT>(ARCHIVE_NAME_SIZE)) {
            report(&st, IDS_WRITEERROR);
            rc = ARCHIVE_WRITE_FAILED;
            goto done;
        }
        st.BytesFree -= ARCHIVE_NAME_SIZE;

        char szSource[CX_MAX_PATH];
        if (o->apszSources)
            std::snprintf(szSource, sizeof szSource, "%s", o->apszSources[i]);
        else
            joinName(o->pszDirectory ? o->pszDirectory : "", pEntry, szSource, sizeof szSource);
        HFILE hfIn = _lopen(szSource, OF_READ);
        int rcFile = CompressFile(&st, hfIn);
        if (hfIn != HFILE_ERROR)
            _lclose(hfIn);
        if (rcFile != 0) {
            if (!st.bCancelled)
                report(&st, IDS_WRITEERROR);
            rc = ARCHIVE_FILE_FAILED;
            goto done;
        }
    }

    /* 5. The archive is complete once it is on the disk under its name. */
    rc = count;
    if (st.hfArchive != HFILE_ERROR && !finishVolume(&st)) {
        report(&st, IDS_WRITEERROR);
        rc = ARCHIVE_WRITE_FAILED;
    } else {
        bComplete = true;
    }
done:
    if (!bComplete) {
        /* A failed pack leaves nothing that could pass for an archive: the
        ** volume being written goes, and so do the finished ones when they
        ** are files of their own (other disks are out of reach). */
        abandonVolume(&st);
        for (int v = 0; o->pfnVolumeName && v < st.nVolumesWritten; ++v) {
            char szName[CX_MAX_PATH];
            volumeName(&st, v, szName, sizeof szName);
            DeleteFile(szName);
        }
    }
    abandonVolume(&st);
    release(&out);
    release(&in);
    release(&encoder);
    return rc;
}

/* ---- decompressing ----------------------------------------------------- */

int DecompressFile(ARCHIVESTATE* st, HFILE hfOut, uint64_t* pcbSize)
{
    uint64_t cbTotal = 0;   /* bytes decoded */
    size_t cbOut = 0;       /* of them waiting in pbOut */
    for (;;) {
        size_t iBit = static_cast<size_t>(st->iInBit);
        size_t cbMade = 0;
        int rc = CodecDecode(st->pDecoder, st->pbIn + st->iInByte, st->cbInEnd - st->iInByte, &iBit,
                             st->pbOut + cbOut, kWriteBlock - cbOut, &cbMade);
        cbOut += cbMade;
        st->iInByte += iBit >> 3;
        st->iInBit = static_cast<int>(iBit & 7);
        if (rc == CODEC_END) {
            /* The next name starts after the byte that held the end code's
            ** last bit (invariant 3). */
            if (st->iInBit) {
                st->iInByte += 1;
                st->iInBit = 0;
            }
            if (!flushDecoded(hfOut, st->pbOut, cbOut))
                return ARCHIVE_WRITE_FAILED;
            *pcbSize = cbTotal + cbOut;
            return 0;
        }
        if (rc == CODEC_OUTPUT_FULL) {
            if (!flushDecoded(hfOut, st->pbOut, cbOut))
                return ARCHIVE_WRITE_FAILED;
            cbTotal += cbOut;
            cbOut = 0;
            continue;
        }
        /* The code goes on past the bytes read: read on, and when the volume
        ** has no more, on the next volume. */
        if (refill(st) == 0) {
            if (st->bCancelled)
                return ARCHIVE_WRITE_FAILED;
            int rcDisk = GetNewInputDisk(st);
            if (rcDisk != 0)
                return rcDisk;
        }
    }
}

int DecompressEx(HWND hwnd, LPCSTR pszArchive, LPCSTR pszDestination, const ARCHIVEOPTIONS* pOptions)
{
    ARCHIVESTATE st;
    initState(&st, hwnd, pOptions, pszArchive);
    const ARCHIVEOPTIONS* o = st.pOptions;
    Block decoder, in, out;        /* the decoder and the two buffers */
    BYTE abTable[CODE_TABLE_SIZE]; /* the decoding table's image */
    WORD nCount = 0, nVolume = 0;  /* of the first header */
    int rc;                        /* the result */

    /* 1. The decoding table. */
    st.VolumeNumber = 0;
    if (!loadTable(&st, ARCHIVE_DECODE_TABLE, abTable))
        return ARCHIVE_BAD_TABLE;
    if (!allocate(&decoder, sizeof(ARCDECODER)) || !allocate(&in, kReadRoom) || !allocate(&out, kWriteBlock)) {
        rc = ARCHIVE_NO_MEMORY;
        goto done;
    }
    st.pDecoder = static_cast<ARCDECODER*>(decoder.p);
    st.pbIn = static_cast<BYTE*>(in.p);
    st.pbOut = static_cast<BYTE*>(out.p);
    if (!CodecLoadDecoder(st.pDecoder, abTable)) {
        report(&st, IDS_CORRUPTTABLE);
        rc = ARCHIVE_BAD_TABLE;
        goto done;
    }

    /* 2. The first volume, checked until it is one or the user gives up. */
    for (;;) {
        st.hfArchive = _lopen(st.szArchiveFileName, OF_READ);
        if (st.hfArchive == HFILE_ERROR) {
            rc = 0;
            goto done;
        }
        int rcHeader = ReadArchiveHeader(st.hfArchive, &nCount, &nVolume);
        if (rcHeader == 0) {
            closeArchive(&st);
            if (messageString(&st, ARCMSG_READ_RETRY, IDS_READERROR, MB_RETRYCANCEL) == IDRETRY)
                continue;
            rc = 0;
            goto done;
        }
        if (rcHeader < 0) {
            report(&st, IDS_NOTARCHIVE);
            rc = 0;
            goto done;
        }
        if (nVolume != 0) {
            closeArchive(&st);
            if (messageString(&st, ARCMSG_FIRST_DISK, IDS_INCORRECTDISK, MB_OKCANCEL) == IDOK)
                continue;
            rc = 0;
            goto done;
        }
        break;
    }

    /* 3. Each file: its name, a plain name only, then its stream. */
    for (int i = 0; i < nCount; ++i) {
        char abEntry[ARCHIVE_NAME_SIZE];
        if (readName(&st, abEntry) != 0) {
            rc = ARCHIVE_READ_FAILED;
            goto done;
        }
        std::memcpy(st.szCurrentName, abEntry, ARCHIVE_NAME_SIZE);
        st.szCurrentName[ARCHIVE_NAME_SIZE] = '\0';
        if (!ArchiveIsPlainName(abEntry)) {
            report(&st, IDS_BADFILENAME);
            rc = ARCHIVE_WRITE_FAILED;
            goto done;
        }
        /* The file is written under a temporary name of its own in the
        ** destination (never through whatever has the member's name there)
        ** and takes its name only when it decoded completely. The
        ** destination's names are read once, for every member. */
        HFILE hfOut = HFILE_ERROR;
        if (!o->bCheckOnly) {
            if (!st.hdirWrite)
                st.hdirWrite = PlatformBeginDirectoryWrite(pszDestination);
            hfOut = st.hdirWrite ? PlatformCreateTempFile(st.hdirWrite) : HFILE_ERROR;
            if (hfOut == HFILE_ERROR) {
                report(&st, IDS_WRITEERROR);
                rc = ARCHIVE_WRITE_FAILED;
                goto done;
            }
        }
        uint64_t cbSize = 0;
        int rcFile = DecompressFile(&st, hfOut, &cbSize);
        if (rcFile == 0 && o->pfnFileDone)
            o->pfnFileDone(o->pCtx, abEntry, cbSize, hfOut);
        if (hfOut != HFILE_ERROR) {
            if (_lclose(hfOut) != 0 && rcFile == 0)
                rcFile = ARCHIVE_WRITE_FAILED;
            if (rcFile == 0 && !PlatformCommitTempFile(st.hdirWrite, abEntry))
                rcFile = ARCHIVE_WRITE_FAILED;
            if (rcFile != 0)
                PlatformDiscardTempFile(st.hdirWrite);
        }
        if (rcFile != 0) {
            if (rcFile == ARCHIVE_WRITE_FAILED && !st.bCancelled)
                report(&st, IDS_WRITEERROR);
            rc = ARCHIVE_WRITE_FAILED;
            goto done;
        }
    }

    /* 4. */
    rc = nCount;
done:
    if (st.hdirWrite && !PlatformEndDirectoryWrite(st.hdirWrite) && rc > 0) {
        report(&st, IDS_WRITEERROR);
        rc = ARCHIVE_WRITE_FAILED;
    }
    st.hdirWrite = 0;
    closeArchive(&st);
    release(&out);
    release(&in);
    release(&decoder);
    return rc;
}
