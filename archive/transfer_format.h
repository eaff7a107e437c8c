/*
** The text format of exported records: one record a line, lines ending in
** CR LF, fields separated by a comma with nothing around it, in the order of
** the record's fields.
**
** Encodings: a text is written between double quotes up to its terminator; a
** fixed text of n characters is exactly n bytes between double quotes (zero
** bytes included, which is how an absent date travels); integers are decimal
** with a minus sign when negative (bytes and shorts as signed numbers); an
** amount is its value rounded to a whole number. A text has no escape for a
** double quote, so a record holding one cannot be written: the writer refuses
** it whole, and the caller reports it.
**
** The reader takes its input in buffers of TRANSFER_BUFFER bytes from a file
** or from memory and never reads past a field's width. A line that breaks the
** format in any way (a missing quote or comma, a text longer than its field,
** bytes that are not text, a number out of its field's range, a field missing
** at the end of the line, a damaged date or code) is a format error.
**
** This part shows no message and allocates nothing: the export and the
** import (archive/export.h, archive/import.h) do, and the fuzz target runs it
** as it stands.
*/
#pragma once

#include "platform/wintypes.h"
#include "store/records.h"

constexpr UINT TRANSFER_BUFFER = 2048;

/* The kinds of export and import: the dialogs' parameter. */
constexpr int TRANSFER_NEWFORMS = 0;      /* the New Form window's work forms */
constexpr int TRANSFER_WORKFORMS = 1;     /* the Work Forms drawer's (export only) */
constexpr int TRANSFER_CLIENTS = 2;       /* clients, each followed by its projects */
constexpr int TRANSFER_PROFESSIONALS = 3;
constexpr int TRANSFER_ACTIVITIES = 4;

/* The output: a buffer in front of a file. bFailed stays set after the first
** write that the disk did not take whole. */
struct TRANSFEROUT {
    HFILE hFile;
    UINT cb;                      /* bytes waiting in ach */
    BOOL bFailed;
    char ach[TRANSFER_BUFFER];
};

/* The input: a file (hFile not 0) or a block of memory (pbData, cbData). */
struct TRANSFERIN {
    HFILE hFile;
    const BYTE* pbData;
    DWORD cbData;
    DWORD cbDataUsed;             /* memory input taken so far */
    UINT cb;                      /* bytes in ach */
    UINT pos;                     /* next byte of ach */
    BOOL bEnd;                    /* the source has no more bytes */
    BOOL bFailed;                 /* the file could not be read */
    DWORD cbConsumed;             /* bytes of input taken by the reader so far */
    BYTE ach[TRANSFER_BUFFER];
};

/* One record read: its request block (code first, zero-filled elsewhere) and
** the text of its comment ("" for none). */
constexpr UINT TRANSFER_BLOCK_MAX = 512;
struct TRANSFERRECORD {
    SHORT nCode;                  /* the request code read (also in ab) */
    BYTE ab[TRANSFER_BLOCK_MAX];
    char szComment[COMMENT_BUFFER];
};

/* Results of ReadTransferRecord. */
constexpr int TRANSFER_END = 0;           /* no more records */
constexpr int TRANSFER_RECORD = 1;        /* a record in *pRecord */
constexpr int TRANSFER_BADFORMAT = -1;    /* a format error */
constexpr int TRANSFER_BADNAME = -2;      /* a name that starts with a character its kind refuses */

/* Results of WriteTransferRecord. */
constexpr int TRANSFER_WRITTEN = 1;
constexpr int TRANSFER_WRITEFAILED = 0;
constexpr int TRANSFER_UNFAITHFUL = -1;   /* a text the format cannot carry; nothing written */

void TransferOutInit(TRANSFEROUT* out, HFILE hFile);
/* Writes the waiting bytes; FALSE when the disk did not take them all (or an
** earlier write failed). */
BOOL TransferOutFlush(TRANSFEROUT* out);

void TransferInFile(TRANSFERIN* in, HFILE hFile);
void TransferInMemory(TRANSFERIN* in, const void* pData, DWORD cbData);

/* Writes the line of one request block (RQ_ACTIVITY, RQ_PROFESSIONAL,
** RQ_CLIENT, RQ_PROJECT and the six work form codes; pszComment is the text
** of its comment or nullptr). A block of another code writes nothing and
** counts as written. A block holding a double quote in a text, a text longer
** than the reader takes, or a byte of its fixed texts that the reader would
** misread writes nothing and gives TRANSFER_UNFAITHFUL. */
int WriteTransferRecord(TRANSFEROUT* out, const BYTE* pBlock, const char* pszComment);

/* Reads the next record of a kind's file: activities (4), professionals (3),
** clients and projects (2) or work forms (0, read as new forms, request
** codes 500-502). */
int ReadTransferRecord(TRANSFERIN* in, int kind, TRANSFERRECORD* pRecord);

/* The request codes a kind's lines carry: the codes of the records that the
** window of the kind exports. */
BOOL TransferCodeOfKind(int kind, SHORT nCode);

/* The work-form request code of the New Form window for one of the Work
** Forms drawer (600-602 become 500-502); other codes stay. */
SHORT TransferNewFormCode(SHORT nCode);
