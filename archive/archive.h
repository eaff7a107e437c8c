/*
** Archive files: a set of named files compressed with the prefix code,
** possibly spread over several volumes (diskettes).
**
** Layout. Every volume starts with a 48-byte header (ArchiveHeader). After
** the header of volume 0 come, for each file in turn, its 12-byte name (at
** most 11 characters, zero-padded) and its stream (codec.h). A volume ends
** wherever the writer ran out of disk space while writing a stream; the next
** volume goes on with the same bytes directly after its own header. Names are
** always written whole onto the current volume.
**
** Free-space accounting. BytesFree is the free space of the target's file
** system, taken when the archive or a new volume is created, and lowered by
** every header, name and buffer written. A stream is written in buffers of
** ARCHIVE_BUFFER_SIZE bytes counted from the start of that file's stream (the
** last one shorter): before each buffer, when BytesFree is below
** ARCHIVE_LOW_SPACE, the buffer starts the next volume instead. A volume is
** begun only on a file system with more than ARCHIVE_VOLUME_SPACE bytes free.
** The writer may hand over many buffers at once; the volume boundaries stay
** where this accounting puts them.
**
** Prompts. Every message goes to a box owned by the calling window
** (MessageBox, texts from the string table), or to the options' message
** function, which gets the kind of the prompt as well and answers like a box.
** Each volume after the first is asked for by a prompt: by default the next
** volume is the same file name on a new disk; a volume-name function in the
** options may give each volume a file of its own instead.
**
** Names in an archive are taken only when they are plain file names; nothing
** is ever written outside the destination directory.
**
** Files are written whole or not at all. An archive volume and every file
** unpacked is written under a temporary name in its directory (created new,
** readable by its owner alone, never through a link or onto a FIFO) and
** takes its name only when it is complete; a file that fails is removed and
** the file it would have replaced stays as it was. A pack that fails removes
** what it wrote (its earlier volumes too, when they are files of their own).
** The format carries no checksum: an archive whose data were changed may
** still decode without error, so whoever unpacks data that matter checks
** what was unpacked.
*/
#pragma once

#include "archive/codec.h"
#include "archive/code_table.h"
#include "platform/drives.h"
#include "platform/wintypes.h"
#include "resources/ids/app.h"

#include <cstdint>

constexpr int ARCHIVE_HEADER_SIZE = 48;
constexpr int ARCHIVE_BANNER_SIZE = 22;
constexpr int ARCHIVE_NAME_SIZE = 12;          /* a name entry */
constexpr int ARCHIVE_NAME_CHARS = 11;         /* its longest text */
constexpr int ARCHIVE_BUFFER_SIZE = 2048;      /* the unit of the accounting */
constexpr int64_t ARCHIVE_VOLUME_SPACE = 12829;
constexpr int64_t ARCHIVE_LOW_SPACE = 2567;

/* "Cardinex Archive v1.0" and its terminator. */
extern const char szArchiveBanner[ARCHIVE_BANNER_SIZE];

/* The default names of the two table files. */
constexpr const char* ARCHIVE_ENCODE_TABLE = "db_en.d01";
constexpr const char* ARCHIVE_DECODE_TABLE = "db_de.d01";

/* The volume header, stored little-endian in this order. */
struct ArchiveHeader {
    char szBanner[ARCHIVE_BANNER_SIZE];
    WORD aTime[9];        /* creation time: seconds, minutes, hours, day of the month,
                             month (0-11), years since 1900, day of the week
                             (0 = Sunday), day of the year (0-365), daylight saving */
    WORD nFiles;          /* files in the archive on volume 0; 0 on later volumes */
    WORD nVolume;         /* 0 for the first volume */
    DWORD dwReserved;     /* zero */
};

/* Results. Compress: the number of files stored, or one of */
constexpr int ARCHIVE_HEADER_FAILED = 0;   /* the volume header could not be written */
constexpr int ARCHIVE_FILE_FAILED = -1;    /* a file's compression failed */
constexpr int ARCHIVE_NOT_CREATED = -2;    /* the archive cannot be created */
constexpr int ARCHIVE_BAD_TABLE = -4;      /* the table is missing, short or corrupt */
constexpr int ARCHIVE_NO_MEMORY = -5;
constexpr int ARCHIVE_WRITE_FAILED = -7;   /* no disk space, a write failed, a disk change was
                                              cancelled; unpacking: a file could not be created
                                              or written */
/* Decompress: the number of files written, 0 when the archive cannot be
** opened, is not an archive or the first disk is refused, or one of
** ARCHIVE_BAD_TABLE, ARCHIVE_NO_MEMORY, ARCHIVE_WRITE_FAILED and */
constexpr int ARCHIVE_READ_FAILED = -8;    /* the archive could not be read on (a read error,
                                              the next volume not supplied) */
constexpr int ARCHIVE_DISK_CANCELLED = -9; /* DecompressFile: the next disk was refused */

/* The prompts that have no string-table entry. */
constexpr const char* ARCHIVE_DISK_FULL_TEXT = "Disk is full. Please insert new formatted blank disk.";
constexpr const char* ARCHIVE_DISK_FULL_CAPTION = "Disk full.";
constexpr const char* ARCHIVE_INSERT_DISK_TEXT = "Please insert archive disk number %d.";
constexpr const char* ARCHIVE_OUT_OF_SEQUENCE_TEXT = "Disk is out of sequence (disk number=%d).";

/* Kinds of message, for a message function of the options. */
enum ArchiveMessageKind {
    ARCMSG_ERROR,            /* OK: a failure is reported */
    ARCMSG_READ_RETRY,       /* Retry/Cancel: "Error reading from file." */
    ARCMSG_FIRST_DISK,       /* OK/Cancel: the first volume is not the first */
    ARCMSG_DISK_FULL,        /* OK/Cancel: insert a new blank disk */
    ARCMSG_INSERT_DISK,      /* OK/Cancel: insert the next disk */
    ARCMSG_OUT_OF_SEQUENCE,  /* Retry/Cancel: a volume other than the one asked for */
};

/* Answers a message like MessageBox (IDOK, IDCANCEL, IDRETRY...). ids is
** the text's string-table number (0 for the prompts that have none), so that
** a program with a string table of its own can show its own text. */
typedef int (*ArchiveMessageFunction)(void* pCtx, int kind, UINT ids, HWND hwndOwner, LPCSTR pszText,
                                      LPCSTR pszCaption, UINT flags);

/* Names the file of volume nVolume (1, 2, ...) of the archive pszArchive. */
typedef void (*ArchiveVolumeNameFunction)(void* pCtx, int nVolume, LPCSTR pszArchive, LPSTR pszOut, int cchOut);

/* Told after each file of an archive has been unpacked or checked: its name,
** its size and the open output file (HFILE_ERROR when nothing is written). */
typedef void (*ArchiveFileDoneFunction)(void* pCtx, LPCSTR pszName, uint64_t cbSize, HFILE hfOut);

/* Told as the work goes on: the bytes read so far (compressing: of the
** files; decompressing: of the archive). FALSE cancels: the call then ends
** with ARCHIVE_WRITE_FAILED and shows no message. */
typedef BOOL (*ArchiveProgressFunction)(void* pCtx, uint64_t cbDone);

/* What Compress and Decompress may be told beyond the archive's name. A zero
** structure asks for the defaults. */
struct ARCHIVEOPTIONS {
    LPCSTR pszTable;                 /* the table file; nullptr: the default name */
    const BYTE* pbTable;             /* or a table image of CODE_TABLE_SIZE bytes */
    LPCSTR pszDirectory;             /* compressing: where the named files are read */
    const LPCSTR* apszSources;       /* compressing: a file name for each name instead */
    BOOL bCheckOnly;                 /* decompressing: read everything, create no file */
    ArchiveMessageFunction pfnMessage;
    ArchiveVolumeNameFunction pfnVolumeName;
    ArchiveFileDoneFunction pfnFileDone;
    void* pCtx;                      /* handed to the functions */
    ArchiveProgressFunction pfnProgress;
};

/* The state of one compression or decompression. */
struct ARCHIVESTATE {
    HWND hwnd;                       /* owner of the messages */
    const ARCHIVEOPTIONS* pOptions;  /* never nullptr */
    HFILE hfArchive;                 /* the open volume, or HFILE_ERROR */
    int64_t BytesFree;               /* free space left on the volume (see above) */
    int VolumeNumber;                /* the current volume, 0 for the first */
    char szArchiveFileName[CX_MAX_PATH];   /* the archive's full name */
    HANDLE hdirWrite;                /* the directory the volume or file being written goes into */
    char szWriteName[CX_MAX_PATH];   /* the name it takes there when it is complete */
    int nVolumesWritten;             /* volumes complete under their names */
    uint64_t cbProgress;             /* bytes read so far, for pfnProgress */
    BOOL bCancelled;                 /* pfnProgress said stop */

    /* Compressing: the encoder, the input block and the stream bytes not
    ** yet written (always less than ARCHIVE_BUFFER_SIZE between blocks). */
    ARCENCODER* pEncoder;
    BYTE* pbIn;
    BYTE* pbOut;
    size_t cbPending;

    /* Decompressing: the decoder; the input buffer holds the bytes
    ** [iInByte, cbInEnd) not yet read (the first one from bit iInBit on). */
    ARCDECODER* pDecoder;
    size_t cbInEnd;
    size_t iInByte;
    int iInBit;
    BOOL bInputFailed;               /* a read of the archive failed */
    char szCurrentName[ARCHIVE_NAME_SIZE + 1];
};

/* The entries that take their places from the settings (archive_settings.cpp,
** in the library cx_archive_settings over the application kit; the rest of
** this header is cx_archive, which needs no application library).
** Compresses the count files named by pNames (count 12-byte entries), read
** from the database directory of the settings, into the archive pszArchive
** with the encoding table the settings name. Results above. */
int Compress(HWND hwnd, const char* pNames, int count, LPCSTR pszArchive);

/* Unpacks the archive pszArchive into the directory pszDestination with the
** decoding table the settings name. Results above. */
int Decompress(HWND hwnd, LPCSTR pszArchive, LPCSTR pszDestination);

/* Compresses the count files named by pNames (count 12-byte entries) into
** the archive pszArchive. Results above. Options may be nullptr. */
int CompressEx(HWND hwnd, const char* pNames, int count, LPCSTR pszArchive, const ARCHIVEOPTIONS* pOptions);

/* Unpacks the archive pszArchive into the directory pszDestination (a name
** ending in a separator or not; "" is the current directory). */
int DecompressEx(HWND hwnd, LPCSTR pszArchive, LPCSTR pszDestination, const ARCHIVEOPTIONS* pOptions);

/* Compresses the open file hfIn onto the archive of pState: 0, or
** ARCHIVE_WRITE_FAILED (after its message). HFILE_ERROR compresses an
** empty file. */
int CompressFile(ARCHIVESTATE* pState, HFILE hfIn);

/* Decompresses the stream at the archive's position into hfOut (HFILE_ERROR:
** nowhere) and stores the size in *pcbSize. 0 at the end code, the archive's
** position just after it; ARCHIVE_WRITE_FAILED when writing failed,
** ARCHIVE_READ_FAILED or ARCHIVE_DISK_CANCELLED when the next volume is not
** supplied. */
int DecompressFile(ARCHIVESTATE* pState, HFILE hfOut, uint64_t* pcbSize);

/* Writes a header with the current time; 1, or 0 when fewer than 48 bytes
** were written. */
int WriteArchiveHeader(HFILE hf, WORD count, WORD volume);

/* Reads a header: 1 for an archive header, 0 for fewer than 48 bytes, -1
** for a wrong banner. *pnCount and *pnVolume are set when 48 bytes came. */
int ReadArchiveHeader(HFILE hf, WORD* pnCount, WORD* pnVolume);

/* The 48 bytes of a header, and back. */
void ArchivePackHeader(const ArchiveHeader* pHeader, BYTE* pb);
void ArchiveUnpackHeader(const BYTE* pb, ArchiveHeader* pHeader);

/* Starts the next output volume after a prompt, then writes the pending
** cb bytes there: 0, or ARCHIVE_WRITE_FAILED (cancelled or failed). */
int GetNewOutputDisk(ARCHIVESTATE* pState, const BYTE* pb, UINT cb);

/* Opens the next input volume after a prompt and reads its header: 0,
** ARCHIVE_DISK_CANCELLED or ARCHIVE_READ_FAILED. */
int GetNewInputDisk(ARCHIVESTATE* pState);

/* Writes cb bytes to the archive: 0, or ARCHIVE_WRITE_FAILED after message
** 349 (the write failed) or 355 (fewer bytes were written). */
int WriteOutputBuffer(ARCHIVESTATE* pState, const BYTE* pb, UINT cb);

/* Free bytes of the file system that holds the path (a DOS-style or POSIX
** name); 0 when it cannot be found. */
int64_t GetFreeBytes(LPCSTR pszPath);

/* TRUE when a 12-byte name entry holds a plain file name: 1 to 11
** characters, terminated, not "." or "..", no separator ("/", "\"), no drive
** (":"), no wildcard or other character that a file name cannot hold. */
BOOL ArchiveIsPlainName(const char* pEntry);
