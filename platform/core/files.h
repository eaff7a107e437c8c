/*
** Files: handle-based reading and writing (_lopen, _lcreat, _lread, _lwrite,
** _llseek, _lclose), the OpenFile service with its OFSTRUCT result, and the
** name-based services (delete, size, attributes, directories, file stamps).
**
** Every name is a DOS-style or POSIX name mapped by drives.h. An HFILE is a
** validated index into the table of open files: a closed or forged HFILE
** fails with HFILE_ERROR, it never reaches another file. Files opened for
** writing are flushed to the disk when they are closed.
**
** Failures leave an error number of file_errors.h behind, read with
** PlatformGetLastFileError (OpenFile also puts it into OFSTRUCT.nErrCode).
*/
#pragma once

#include "platform/core/drives.h"
#include "platform/core/file_errors.h"
#include "platform/core/wintypes.h"

/* Access modes of _lopen and OpenFile; the sharing modes are accepted and
** ignored (one user, one program). */
constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_READWRITE = 0x0002;
constexpr UINT OF_SHARE_COMPAT = 0x0000;
constexpr UINT OF_SHARE_EXCLUSIVE = 0x0010;
constexpr UINT OF_SHARE_DENY_WRITE = 0x0020;
constexpr UINT OF_SHARE_DENY_READ = 0x0030;
constexpr UINT OF_SHARE_DENY_NONE = 0x0040;
/* Actions of OpenFile. */
constexpr UINT OF_PARSE = 0x0100;   /* only fill szPathName with the full name */
constexpr UINT OF_DELETE = 0x0200;  /* delete the file */
constexpr UINT OF_SEARCH = 0x0400;  /* accepted; bare names are always searched */
constexpr UINT OF_CANCEL = 0x0800;  /* accepted, ignored */
constexpr UINT OF_CREATE = 0x1000;  /* create or truncate, then open */
constexpr UINT OF_PROMPT = 0x2000;  /* accepted, ignored */
constexpr UINT OF_EXIST = 0x4000;   /* test existence; nothing stays open */
constexpr UINT OF_REOPEN = 0x8000;  /* open the name in szPathName */

constexpr int OFS_MAXPATHNAME = 260;

/* OpenFile's result: the full POSIX name found or meant, and the error. */
struct OFSTRUCT {
    BYTE cBytes;                       /* size of this structure */
    BYTE fFixedDisk;                   /* always 1 */
    WORD nErrCode;                     /* ERROR_ of file_errors.h; 0 on success */
    BYTE reserved[4];
    char szPathName[OFS_MAXPATHNAME];  /* the full name */
};

/* File attributes. */
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;     /* names starting with "." */
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;    /* every regular file */
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

/* Attribute of _lcreat: 0 normal, 1 read-only (the new file is read-only for
** later opens; the handle returned may still write). */
constexpr int CX_ATTR_NORMAL = 0;
constexpr int CX_ATTR_READONLY = 1;
/* Bits that may join them: the file is readable and writable by its owner
** alone (office data: exports, backups); the name must not exist yet, and a
** symbolic link of that name is not followed (a temporary file of ours). */
constexpr int CX_ATTR_PRIVATE = 2;
constexpr int CX_ATTR_NEW = 4;

/* Seek origins of _llseek. */
constexpr int FILE_BEGIN = 0;
constexpr int FILE_CURRENT = 1;
constexpr int FILE_END = 2;

/* Opens an existing file (mode OF_READ, OF_WRITE or OF_READWRITE). */
HFILE _lopen(LPCSTR name, int mode);

/* Creates a file, or truncates an existing one, open for reading and writing. */
HFILE _lcreat(LPCSTR name, int attribute);

/* Reads up to count bytes; returns the number read (0 at the end of the file)
** or (UINT)HFILE_ERROR. */
UINT _lread(HFILE h, LPVOID buffer, UINT count);

/* Writes count bytes; returns the number written, fewer when the disk is full,
** or (UINT)HFILE_ERROR. A count of 0 cuts (or extends) the file at the current
** position, which is how callers set a file's length. */
UINT _lwrite(HFILE h, const void* buffer, UINT count);

/* Moves the file position; returns the new position or HFILE_ERROR. */
LONG _llseek(HFILE h, LONG offset, int origin);

/* Closes the file (after flushing it to the disk when it was written).
** Returns 0, or HFILE_ERROR for an invalid handle or a failed flush. */
HFILE _lclose(HFILE h);

/* The OpenFile service. style = an access mode with at most one action.
**   OF_PARSE  : checks the name and fills szPathName; returns 0.
**   OF_EXIST  : returns 1 when the file exists (nothing stays open).
**   OF_DELETE : deletes the file; returns 1.
**   OF_CREATE : creates or truncates the file and returns its handle.
**   otherwise : opens the existing file and returns its handle.
** A bare name ("db_en.d01") that is to be opened, tested or deleted is looked
** for in the current directory, the program's directory, the Windows
** directory and the directories of PATH, in this order. On failure returns
** HFILE_ERROR with nErrCode set: ERROR_INVALID_NAME (also for wildcards and
** names that end in a separator), ERROR_INVALID_DRIVE, ERROR_FILE_NOT_FOUND,
** ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ... */
HFILE OpenFile(LPCSTR name, OFSTRUCT* ofs, UINT style);

/* The error number of the last failure of the file layer. */
UINT PlatformGetLastFileError();

/* Deletes a file (not a directory). */
BOOL DeleteFile(LPCSTR name);

/* Renames the file `from` to `to` in one step, replacing a file of that
** name: afterwards `to` is either the old file or the whole new one. Both
** names must lie on one file system. */
BOOL PlatformReplaceFile(LPCSTR from, LPCSTR to);

/* Size of a file in bytes; -1 when it does not exist or is not a file. */
LONG PlatformGetFileSize(LPCSTR name);

/* FILE_ATTRIBUTE_ bits, or INVALID_FILE_ATTRIBUTES when the name names
** nothing. Read-only: the file or directory cannot be written by this user
** or has no write permission at all. */
DWORD GetFileAttributes(LPCSTR name);

/* Sets or clears the read-only attribute (the only one that can be set). */
BOOL SetFileAttributes(LPCSTR name, DWORD attributes);

/* TRUE when the name is an existing directory. */
BOOL PlatformIsDirectory(LPCSTR name);

/* Makes one directory; its parent must exist. */
BOOL CreateDirectory(LPCSTR name);

/* Makes every missing level of a directory name, from the root down.
** TRUE when the directory exists afterwards. */
BOOL PlatformMakeDirectoryPath(LPCSTR name);

/* Sets the modification time of an open file from DOS-packed local date and
** time words; reads it back. FALSE for an invalid handle or date. */
BOOL PlatformSetFileTime(HFILE h, WORD dosDate, WORD dosTime);
BOOL PlatformGetFileTime(HFILE h, WORD* dosDate, WORD* dosTime);

/* Writing a set of files into one directory that may hold anything: links,
** FIFOs, devices, names that differ only in letter case. Each file is created
** under a temporary name of its own (a new file, readable by its owner
** alone; never an existing name, never through a link) and takes its real
** name only once it is complete, so a file that fails half-way never
** replaces the one that was there. The directory's names are read once when
** the writing begins, so finding an existing name without regard to case
** costs the same for every file however many the directory holds.
**
** PlatformBeginDirectoryWrite: the directory (a DOS-style or POSIX name)
** must exist; 0 when it does not or cannot be read.
** PlatformCreateTempFile: a new temporary file, open for writing; one at a
** time per directory (a pending one is discarded first).
** PlatformCommitTempFile: gives the closed temporary file its real name (a
** plain name, no directory). An existing file of that name in any letter
** case is replaced; FALSE (ERROR_ACCESS_DENIED) when that name holds
** anything but a regular file, which is left as it is, and the temporary
** file is removed.
** PlatformDiscardTempFile: removes the pending temporary file.
** PlatformEndDirectoryWrite: discards a pending temporary file and flushes
** the directory, so that the names given reach the disk; FALSE when that
** flush failed. */
HANDLE PlatformBeginDirectoryWrite(LPCSTR dir);
HFILE PlatformCreateTempFile(HANDLE hdir);
BOOL PlatformCommitTempFile(HANDLE hdir, LPCSTR name);
void PlatformDiscardTempFile(HANDLE hdir);
BOOL PlatformEndDirectoryWrite(HANDLE hdir);
