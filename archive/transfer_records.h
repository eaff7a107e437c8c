/*
** Moving records between the databases and export files: the walk that
** writes a kind's records (each client followed by its projects) and the
** run that reads a file into the databases in one bulk transaction.
**
** This part needs only the data store: no window, no message of its own.
** What it must ask or tell the user (a name that is not found, a record
** that exists already, a damaged line, how far it got) goes to the hooks of
** its caller, the export and import dialogs (archive/export.h,
** archive/import.h); the benchmarks run it with hooks of their own.
*/
#pragma once

#include "archive/transfer_format.h"
#include "platform/wintypes.h"

/* Results of ExportRecordsToFile. */
constexpr int EXPORT_DONE = 1;
constexpr int EXPORT_FAILED = 0;        /* the file could not be created or written */
constexpr int EXPORT_CANCELLED = -1;

struct EXPORTHOOKS {
    void* pContext;
    /* A record the format cannot carry, left out (the block as delivered,
    ** its comment already taken). */
    void (*pfnLeftOut)(void* pContext, const BYTE* pBlock);
    /* After every record; FALSE stops the export. */
    BOOL (*pfnProgress)(void* pContext, LONG nDone);
};

/* Writes the marked (bAll: every) records of the kind to the file, each
** client followed by its projects. The lines go to a private temporary file
** beside it that replaces the file only when every line is written, so the
** file stays as it was when the export fails or is cancelled. bListKept:
** a window keeps the kind's list (else the walk begins and ends it). */
int ExportRecordsToFile(LPCSTR pszFile, int kind, BOOL bAll, BOOL bListKept, const EXPORTHOOKS* pHooks);

/* Writes the line of one request block and frees its comment handle (the
** block then has none); 1 written (also for a block of another code), 0 a
** write failure, -1 a record the format cannot carry (nothing written). */
int ExportRecord(HLOCAL hBlock, TRANSFEROUT* out);

/* What an import asks. Answers are the message box answers (IDOK, IDCANCEL,
** IDYES, IDNO). */
constexpr int IMPORT_WRITEFAILED = 1;   /* pfnFailure: a record could not be written */
constexpr int IMPORT_READFAILED = 2;    /* pfnFailure: the file could not be read */

struct IMPORTHOOKS {
    void* pContext;
    /* A name a record needs is not there: a project's client (bProject; the
    ** project's block) or one of a form's names (the form's block with that
    ** name left alone in its names). */
    int (*pfnNotFound)(void* pContext, const BYTE* pBlock, BOOL bProject);
    /* A record that exists already, with prompting on. */
    int (*pfnOverwrite)(void* pContext, const BYTE* pBlock);
    /* A line that cannot be read: TRANSFER_BADFORMAT or TRANSFER_BADNAME. */
    void (*pfnBadLine)(void* pContext, int rc);
    void (*pfnFailure)(void* pContext, int what);
    /* After every record; FALSE stops the import. */
    BOOL (*pfnProgress)(void* pContext, LONG nDone);
};

/* Reads one record of the kind into a new request block (*phBlock, with its
** comment handle when it has a comment); 1 a record, 0 the end of the input
** or a line that cannot be read (told to pfnBadLine; *phBlock 0). */
int ImportRecord(TRANSFERIN* in, int kind, HLOCAL* phBlock, const IMPORTHOOKS* pHooks);

/* Imports the file: 1 when the import ran to its end (also when a damaged
** line ended it: what was read before stays), 0 when it was stopped, a write
** failed or it could not start (an empty file among them). bKeepDropDowns:
** the New Form window keeps the professionals' list that the checks use. */
int ImportRecordsFromFile(LPCSTR pszFile, int kind, BOOL bPrompt, BOOL bKeepDropDowns, const IMPORTHOOKS* pHooks);
