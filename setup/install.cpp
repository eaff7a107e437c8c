/*
** The installer's work without its windows (see install.h): directory
** checks, the transfer, the settings file, the company profile record and
** the desktop's menu entries.
*/
#include "setup/install.h"

#include "archive/archive.h"
#include "archive/code_table.h"
#include "masters/password.h"
#include "platform/datetime.h"
#include "platform/diskspace.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/strings.h"
#include "platform/windir.h"
#include "resources/ids/setup.h"
#include "store/engine/engine.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

// SetupTransferStep uses an index into this list as its step number, so the order here is the
// order of transfer. The archive must stay last: the names before it are copied one by one, while
// the archive is unpacked from the source. With these four names, steps 0 to 2 copy, step 3
// unpacks and step 4 writes the settings.
const char* const aszSetupFiles[SETUP_FILES] = {SETUP_README, "CARDINEX.HLP", SETUP_PROGRAM, SETUP_ARCHIVE};

namespace {

constexpr HINSTANCE kInst = 1;

/* The dates the installed files carry: 28 June 1991 01:01:00 for the
** copied files, 3 June 1991 01:00:00 for the unpacked databases. */
constexpr WORD kCopyDate = 0x16DC, kCopyTime = 0x0820;
// Packed as DOS dates: seven bits for the years since 1980, four for the month, five for the day.
// 0x16C3 gives 11, 6 and 3, so 3 June 1991; the time word 0x0800 holds hour 1 in its top five
// bits.
constexpr WORD kUnpackDate = 0x16C3, kUnpackTime = 0x0800;

/* Transfer steps after the copied files. */
constexpr int kStepArchive = SETUP_FILES - 1;
constexpr int kStepSettings = SETUP_FILES;

// Gives an empty string when LoadString returns nothing. Several callers use the result as a
// printf format, so the conversions in a text must match the arguments its caller passes.
std::string LoadText(UINT ids)
{
    char sz[512];
    int n = LoadString(kInst, ids, sz, sizeof sz);
    return std::string(sz, n > 0 ? static_cast<size_t>(n) : 0);
}

/* A DOS-style or POSIX name as a POSIX path; "" when it cannot be mapped. */
std::string Posix(LPCSTR psz)
{
    char sz[CX_MAX_PATH];
    return PlatformMapDosName(psz, sz, sizeof sz) == ERROR_SUCCESS ? std::string(sz) : std::string();
}

/* The nearest existing directory at or above a POSIX path. */
std::string ExistingAncestor(std::string path)
{
    // The error code overload keeps is_directory from throwing on an unreadable path; such a path
    // counts as missing and the search goes on upwards.
    std::error_code ec;
    while (!path.empty() && !std::filesystem::is_directory(path, ec)) {
        size_t i = path.find_last_of('/');
        // Cuts the last component off. With only /opt in existence, "/opt/a/b" becomes "/opt/a"
        // and then "/opt". A name without a slash, or with its last one in front, ends at the
        // root.
        path = i == std::string::npos || i == 0 ? std::string("/") : path.substr(0, i);
        if (path == "/")
            break;
    }
    return path.empty() ? std::string("/") : path;
}

// A null status goes to the callback when just the percentage changes. The callback is optional,
// so the transfer also runs with no window attached.
void Progress(SETUPSTATE* ps, LPCSTR pszStatus, int nPercent)
{
    if (ps->pfnProgress)
        ps->pfnProgress(ps->pCtx, pszStatus, nPercent);
}

void ProgressFile(SETUPSTATE* ps, LPCSTR pszName)
{
    char sz[64];
    std::snprintf(sz, sizeof sz, "Copying - %s", pszName);
    Progress(ps, sz, 0);
}

// Removes blanks and tabs at both ends, then cuts the text to cchOut - 1 characters. cchOut must
// be at least 1, since the ending zero is always written; the bytes after it are left as they
// were.
void TrimInto(LPCSTR psz, char* pszOut, size_t cchOut)
{
    while (*psz == ' ' || *psz == '\t')
        ++psz;
    size_t n = std::strlen(psz);
    while (n > 0 && (psz[n - 1] == ' ' || psz[n - 1] == '\t'))
        --n;
    if (n >= cchOut)
        n = cchOut - 1;
    std::memcpy(pszOut, psz, n);
    pszOut[n] = '\0';
}

/* ---- the directory checks ---- */

/* The typed name made absolute: a drive without a backslash after its
** colon is relative to that drive's current directory. *pbConfirm tells
** whether the result must be confirmed (a relative name, a drive's root). */
std::string AbsoluteName(LPCSTR pszTyped, int nDrive, BOOL* pbConfirm)
{
    // CheckDrive has already passed the text, so with a drive number there are at least two
    // characters here, the letter and the colon.
    std::string s(pszTyped);
    *pbConfirm = FALSE;
    if (nDrive == 0)
        return s;   /* a POSIX path stands as it is */
    // With C:\WORK as the current directory of drive C, "C:CARD" becomes "C:\WORK\CARD" and "C:"
    // alone becomes "C:\WORK". Both need confirming, because the user did not type the full path.
    if (s.size() == 2 || s[2] != '\\') {
        char szCurrent[CX_MAX_PATH];
        // When the drive's current directory cannot be read, its root stands in for it.
        if (PlatformGetCurrentDirectory(nDrive, szCurrent, sizeof szCurrent) == 0)
            std::snprintf(szCurrent, sizeof szCurrent, "%c:\\", s[0]);
        std::string rest = s.substr(2);
        s = szCurrent;
        if (!rest.empty()) {
            // A current directory that is the root already ends in a backslash, so "C:\" and
            // "CARD" must not get a second one.
            if (s.back() != '\\')
                s += '\\';
            s += rest;
        }
        *pbConfirm = TRUE;
    }
    // Three characters or fewer is a bare root such as "C:\", which is confirmed even when it was
    // typed in full.
    if (s.size() <= 3)
        *pbConfirm = TRUE;
    return s;
}

/* Messages 185 to 192: a drive (or a POSIX path), a valid drive, enough
** space. The drive that was current is current again afterwards. */
int CheckDrive(SETUPSTATE* ps, LPCSTR pszTyped, int* pnDrive)
{
    *pnDrive = 0;
    // A POSIX path has no drive to test; the drive number stays 0, and the later checks take that
    // as the sign for POSIX form.
    if (pszTyped[0] == '/')
        return 1;
    if (pszTyped[0] == '\0' || pszTyped[1] != ':' || !std::isalpha(static_cast<unsigned char>(pszTyped[0]))) {
        SetupMessage(ps->hwndOwner, IDS_SETUP_NODRIVE, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    char cDrive = static_cast<char>(std::toupper(static_cast<unsigned char>(pszTyped[0])));
    // The test for a valid drive is to make it current, which changes the state of the whole
    // process. The working directory is therefore saved first and put back before any message is
    // shown.
    HANDLE hSaved = PlatformSaveWorkingDirectory();
    BOOL bValid = PlatformSetCurrentDrive(cDrive - 'A' + 1);
    if (hSaved)
        PlatformRestoreWorkingDirectory(hSaved);
    if (!bValid) {
        char sz[256];
        // The text is the format here and receives the drive letter as a character, so it cannot
        // go through SetupMessage, which passes strings.
        std::snprintf(sz, sizeof sz, LoadText(IDS_SETUP_BADDRIVE).c_str(), cDrive);
        MessageBox(ps->hwndOwner, sz, LoadText(IDS_SETUP_TITLE).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    *pnDrive = cDrive - 'A' + 1;
    return 1;
}

int CheckSpace(SETUPSTATE* ps, const std::string& name, int nDrive)
{
    // The directory may not exist yet, so the space is measured at the nearest existing directory
    // above it. A negative result means the query failed; it fails the test below and is shown as
    // 0.
    int64_t nFree = PlatformGetFreeSpace(ExistingAncestor(Posix(name.c_str())).c_str());
    if (nFree >= SETUP_INSTALL_SPACE)
        return 1;
    // The drive number turns back into its letter, 3 into C; a POSIX path shows a slash in its
    // place.
    char szNeed[32], szFree[32], szDrive[2] = {nDrive ? static_cast<char>('A' + nDrive - 1) : '/', '\0'};
    SetupFormatCount(SETUP_INSTALL_SPACE, szNeed, sizeof szNeed);
    SetupFormatCount(nFree < 0 ? 0 : nFree, szFree, sizeof szFree);
    std::string text = LoadText(IDS_SETUP_NOSPACE);
    char sz[512];
    std::snprintf(sz, sizeof sz, text.c_str(), szDrive[0], szNeed, szFree);
    MessageBox(ps->hwndOwner, sz, LoadText(IDS_SETUP_TITLE).c_str(), MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

/* Message 186 to 188 and 214: the directory exists, or is made, and can be
** written. */
int CheckInstallDirectory(SETUPSTATE* ps, const std::string& name)
{
    std::string posix = Posix(name.c_str());
    // A name that cannot be mapped is handled like a missing directory: the user is asked, and the
    // creation then fails with its own message.
    DWORD dwAttr = posix.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributes(posix.c_str());
    if (dwAttr == INVALID_FILE_ATTRIBUTES) {
        if (SetupMessage(ps->hwndOwner, IDS_SETUP_CREATEASK, MB_YESNO | MB_ICONQUESTION, name.c_str()) != IDYES)
            return 0;
        if (posix.empty() || !PlatformMakeDirectoryPath(posix.c_str())) {
            SetupMessage(ps->hwndOwner, IDS_SETUP_CREATEFAILED, MB_OK | MB_ICONEXCLAMATION, name.c_str());
            return 0;
        }
        return 1;
    }
    if (!(dwAttr & FILE_ATTRIBUTE_DIRECTORY)) {
        SetupMessage(ps->hwndOwner, IDS_SETUP_NOTADIRECTORY, MB_OK | MB_ICONEXCLAMATION, name.c_str());
        return 0;
    }
    // The attribute alone does not decide it: creating files in a directory also takes write and
    // search permission for this process, which access() checks.
    if ((dwAttr & FILE_ATTRIBUTE_READONLY) || access(posix.c_str(), W_OK | X_OK) != 0) {
        SetupMessage(ps->hwndOwner, IDS_SETUP_DIRREADONLY, MB_OK | MB_ICONEXCLAMATION, name.c_str());
        return 0;
    }
    return 1;
}

/* ---- copying ---- */

/* Message 208, 209 or 210 for a destination that cannot be created. */
UINT CreateFailure(UINT uError)
{
    switch (uError) {
    case ERROR_INVALID_NAME: return IDS_SETUP_BADFILENAME;
    case ERROR_PATH_NOT_FOUND: return IDS_SETUP_BADPATH;
    default: return IDS_SETUP_FILEERROR;
    }
}

// False for a missing file and for a directory. CopyOneFile then goes on, and opening the
// destination reports whatever is wrong with it.
BOOL IsReadOnlyFile(LPCSTR pszName)
{
    DWORD dw = GetFileAttributes(pszName);
    return dw != INVALID_FILE_ATTRIBUTES && !(dw & FILE_ATTRIBUTE_DIRECTORY) && (dw & FILE_ATTRIBUTE_READONLY);
}

/* Copies a file in blocks, the bar showing the blocks done. The program
** keeps its right to be run. */
int CopyOneFile(SETUPSTATE* ps, LPCSTR pszName, LPCSTR pszSource, LPCSTR pszDestination, BOOL bProgram)
{
    ProgressFile(ps, pszName);
    if (IsReadOnlyFile(pszDestination)) {
        SetupMessage(ps->hwndOwner, IDS_SETUP_WRITEPROTECTED, MB_OK | MB_ICONEXCLAMATION, pszDestination);
        return SETUP_FAILED;
    }
    HFILE hfIn = _lopen(pszSource, OF_READ);
    if (hfIn == HFILE_ERROR) {
        SetupMessage(ps->hwndOwner, IDS_SETUP_CANNOTOPEN, MB_OK | MB_ICONEXCLAMATION);
        return SETUP_FAILED;
    }
    OFSTRUCT of;
    // On failure OpenFile leaves its reason in of.nErrCode, from which CreateFailure picks the
    // message. The input is already open by then and must be closed on this path.
    HFILE hfOut = OpenFile(pszDestination, &of, OF_CREATE | OF_WRITE);
    if (hfOut == HFILE_ERROR) {
        _lclose(hfIn);
        SetupMessage(ps->hwndOwner, CreateFailure(of.nErrCode), MB_OK | MB_ICONSTOP);
        return SETUP_FAILED;
    }
    LONG cbSize = PlatformGetFileSize(pszSource);
    // The added 1 covers the last partial block and keeps the divisor above zero for an empty
    // file. Two and a half blocks give 3, and the bar shows 33, 66 and 100; exactly two blocks
    // also give 3, and the bar stops at 66.
    int nBlocks = static_cast<int>(cbSize / static_cast<LONG>(SETUP_BLOCK)) + 1;
    // Static to keep the block off the stack. All copies share it, so two copies cannot run at the
    // same time.
    static BYTE abBlock[SETUP_BLOCK];
    int nResult = SETUP_MORE;
    for (int nDone = 1;; ++nDone) {
        // _lread returns an unsigned count, so its error value has to be compared as unsigned. It
        // is tested before the count is used; 0 means the end of the file.
        UINT cbRead = _lread(hfIn, abBlock, SETUP_BLOCK);
        if (cbRead == static_cast<UINT>(HFILE_ERROR)) {
            SetupMessage(ps->hwndOwner, IDS_SETUP_READERROR, MB_OK | MB_ICONSTOP);
            nResult = SETUP_FAILED;
            break;
        }
        if (cbRead == 0)
            break;
        UINT cbWritten = _lwrite(hfOut, abBlock, cbRead);
        // A write that fails outright is a write error, while one that stores fewer bytes than
        // asked means the disk is full.
        if (cbWritten != cbRead) {
            SetupMessage(ps->hwndOwner, cbWritten == static_cast<UINT>(HFILE_ERROR) ? IDS_SETUP_WRITEERROR
                                                                                     : IDS_SETUP_DISKFULL,
                         MB_OK | MB_ICONSTOP);
            nResult = SETUP_FAILED;
            break;
        }
        Progress(ps, nullptr, nDone * 100 / nBlocks);
        // Tested right after the progress call, so an abort confirmed while the callback runs
        // stops the copy at this block.
        if (ps->bAbort) {
            nResult = SETUP_ABORTED;
            break;
        }
    }
    // The date is set through the open handle and after the last write, since a later write would
    // replace it with the current time.
    PlatformSetFileTime(hfOut, kCopyDate, kCopyTime);
    // Closing can still report a failed write. The message appears just when the copy had gone
    // well so far, so the user gets one message per failure.
    if (_lclose(hfOut) == HFILE_ERROR && nResult == SETUP_MORE) {
        SetupMessage(ps->hwndOwner, IDS_SETUP_WRITEERROR, MB_OK | MB_ICONSTOP);
        nResult = SETUP_FAILED;
    }
    _lclose(hfIn);
    if (nResult == SETUP_MORE && bProgram) {
        std::error_code ec;
        // The bits add up to mode 0755 and replace those the file was created with. The error code
        // keeps a refusal from throwing; the copy still counts as done.
        std::filesystem::permissions(Posix(pszDestination),
                                     std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                         std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                         std::filesystem::perms::others_exec,
                                     ec);
    }
    return nResult;
}

/* ---- unpacking ---- */

struct UNPACKCONTEXT {
    // Handed to UnpackFileDone through options.pCtx. It lives on the stack of UnpackDatabases, so
    // it is valid for the length of the DecompressEx call and no longer.
    SETUPSTATE* ps;
    int nMembers;
    int nDone;
};

/* The archive's own messages name the application's string numbers; the
** installer reports by the result instead, and takes no second disk. */
int UnpackMessage(void*, int nKind, UINT, HWND, LPCSTR, LPCSTR, UINT)
{
    // OK acknowledges an error. Any other kind of message is answered with Cancel, which is how a
    // request for another disk is turned down.
    return nKind == ARCMSG_ERROR ? IDOK : IDCANCEL;
}

// Called for each unpacked file. A file without a valid handle gets no date but still counts, so
// the bar keeps moving: with three members it shows 33, 66 and 100.
void UnpackFileDone(void* pCtx, LPCSTR, uint64_t, HFILE hfOut)
{
    auto* pc = static_cast<UNPACKCONTEXT*>(pCtx);
    if (hfOut != HFILE_ERROR)
        PlatformSetFileTime(hfOut, kUnpackDate, kUnpackTime);
    ++pc->nDone;
    Progress(pc->ps, nullptr, pc->nMembers > 0 ? pc->nDone * 100 / pc->nMembers : 100);
}

int UnpackDatabases(SETUPSTATE* ps, LPCSTR pszArchive)
{
    Progress(ps, "Building Initial Database", 0);
    WORD nCount = 0, nVolume = 0;
    HFILE hf = _lopen(pszArchive, OF_READ);
    // The header is read ahead of the unpacking for its member count, which the bar and the final
    // check need. The file is closed again because DecompressEx receives it by name.
    int nHeader = hf == HFILE_ERROR ? 0 : ReadArchiveHeader(hf, &nCount, &nVolume);
    if (hf != HFILE_ERROR)
        _lclose(hf);
    // Just an archive with a readable header and volume number 0 is taken, as the installer has no
    // way to ask for further disks.
    if (nHeader != 1 || nVolume != 0) {
        SetupMessage(ps->hwndOwner, IDS_SETUP_READERROR, MB_OK | MB_ICONSTOP);
        return SETUP_FAILED;
    }
    static BYTE abTable[CODE_TABLE_SIZE];
    // The table must be complete before DecompressEx runs, since the options hold a pointer to it
    // and not a copy.
    CodeBuildDecodeTable(abTable);
    UNPACKCONTEXT ctx = {ps, nCount, 0};
    ARCHIVEOPTIONS options{};
    options.pbTable = abTable;
    options.pfnMessage = UnpackMessage;
    options.pfnFileDone = UnpackFileDone;
    options.pCtx = &ctx;
    int nResult = DecompressEx(ps->hwndOwner, pszArchive, ps->szDatabaseDir, &options);
    // DecompressEx must return exactly the count from the header. Fewer members, an error code or
    // an archive with no members at all is a failure.
    if (nResult == nCount && nCount > 0)
        return SETUP_MORE;
    UINT ids = IDS_SETUP_READERROR;
    // A write failure does not say why it happened. Less free space than one block is taken as a
    // full disk, anything else as a write error.
    if (nResult == ARCHIVE_WRITE_FAILED)
        ids = PlatformGetFreeSpace(Posix(ps->szDatabaseDir).c_str()) < SETUP_BLOCK ? IDS_SETUP_DISKFULL
                                                                                   : IDS_SETUP_WRITEERROR;
    SetupMessage(ps->hwndOwner, ids, MB_OK | MB_ICONSTOP);
    return SETUP_FAILED;
}

/* The initial databases are unpacked straight from the distribution: a
** copy of the archive beside them would share its name, letter case
** aside, with the database file "cardinex.db" that it holds. */
int TransferArchive(SETUPSTATE* ps)
{
    // The name is appended directly, so szSourceDir must end in its separator. The existence test
    // gives a missing archive the message "cannot open" instead of the read error that
    // UnpackDatabases would show.
    std::string source = std::string(ps->szSourceDir) + SETUP_ARCHIVE;
    if (GetFileAttributes(source.c_str()) == INVALID_FILE_ATTRIBUTES) {
        SetupMessage(ps->hwndOwner, IDS_SETUP_CANNOTOPEN, MB_OK | MB_ICONEXCLAMATION);
        return SETUP_FAILED;
    }
    return UnpackDatabases(ps, source.c_str());
}

/* ---- the settings file ---- */

std::string SettingsFile()
{
    char szDir[CX_MAX_PATH];
    UINT n = GetWindowsDirectory(szDir, sizeof szDir);
    // GetWindowsDirectory returns 0 on failure and the needed size when the buffer is too small.
    // Both give an empty string, which the callers must test for.
    if (n == 0 || n >= sizeof szDir)
        return std::string();
    return std::string(szDir) + "/cardinex.ini";
}

// One line of the settings file. SetupWriteSettings writes the rows from top to bottom, so the
// percentages must rise with the order of the table.
struct SETTINGROW {
    const char* pszSection;
    const char* pszKey;
    const char* pszValue;   /* nullptr: from the state (see SettingValue) */
    int nPercent;           /* the bar after this row; 0: no change */
};

// SetupWriteTerminology later replaces the AddressBook, Rolodex, Pinboard, Project and
// TerminologyGroup values. The 464 here is the group of set 0 in its formula.
const SETTINGROW aSettings[] = {
    {"Database", "Path", nullptr, 0},
    {"Database", "HelpPath", nullptr, 0},
    {"LaunchPadDefaults", "NewSlip", "New Form", 0},
    {"LaunchPadDefaults", "FileCabinet", "Files", 0},
    {"LaunchPadDefaults", "AddressBook", "Client", 0},
    {"LaunchPadDefaults", "Project", "Project", 0},
    {"LaunchPadDefaults", "Rolodex", "Professional", 0},
    {"LaunchPadDefaults", "Pinboard", "Activity", 0},
    {"LaunchPadDefaults", "Timer", "Timer", 0},
    {"LaunchPadDefaults", "Font", "Helv", 0},
    {"LaunchPadDefaults", "FontSize", "8", 0},
    {"LaunchPadDefaults", "TerminologyGroup", "464", 0},
    {"ViewFlagDefaults", "ViewFlags", "29", 0},
    {"ViewFlagDefaults", "GSHelp", "1", 25},
    {"ColumnDefaults", "NewWipColumnProfile", "11545215015X003150123131", 0},
    {"ColumnDefaults", "WipsColumnProfile", "01545115X003012150123131", 50},
    {"ColumnDefaults", "UnpaidColumnProfile", "035234350350155350213126", 0},
    {"ColumnDefaults", "PaidColumnProfile", "135234350350155350213126", 75},
    {"FormDefaults", "TimeFormProfile", "16", 0},
    {"FormDefaults", "FixedFormProfile", "16", 0},
    {"InvoiceDefaults", "InvoiceNumber", "00000000", 0},
    {"InvoiceDefaults", "InvoiceStyles", "71", 0},
    {"ClosingDefaults", "CloseProcessProfile", "31", 0},
    {"IMP/EXP", "CLPath", "C:\\CLIENT.ASC", 0},
    {"IMP/EXP", "PRPath", "C:\\PROFESS.ASC", 0},
    {"IMP/EXP", "ATPath", "C:\\ACTIVITY.ASC", 0},
    {"IMP/EXP", "NSPath", "C:\\FORM.ASC", 0},
    {"IMP/EXP", "EPath", nullptr, 0},
    {"IMP/EXP", "DPath", nullptr, 0},
    {"BackupDefaults", "BPath", "C:\\", 100},
};

// Fills in the rows that have no fixed value, by key alone and without looking at the section. The
// last return serves DPath, so a new row with a null value needs a test of its own above it. The
// database directory ends in a separator, so file names are appended directly.
std::string SettingValue(const SETUPSTATE* ps, const SETTINGROW& row)
{
    if (row.pszValue)
        return row.pszValue;
    if (std::strcmp(row.pszKey, "Path") == 0)
        return ps->szDatabaseDir;
    if (std::strcmp(row.pszKey, "HelpPath") == 0)
        return ps->szInstallDir;
    if (std::strcmp(row.pszKey, "EPath") == 0)
        return std::string(ps->szDatabaseDir) + "DB_EN.D01";
    return std::string(ps->szDatabaseDir) + "DB_DE.D01";
}

BOOL FileExists(const std::string& path) { return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

/* Messages 197 and 157 around an existing settings file: 1 overwrite, 0
** keep the old one. */
int OverwriteSettings(SETUPSTATE* ps, const std::string& path)
{
    // The second question confirms that the old file stays. No to both starts again with the
    // first, so the loop ends just on a Yes.
    for (;;) {
        if (SetupMessage(ps->hwndOwner, IDS_SETUP_SETTINGSEXIST, MB_YESNO | MB_ICONQUESTION, path.c_str()) == IDYES)
            return 1;
        if (SetupMessage(ps->hwndOwner, IDS_SETUP_SETTINGSKEPT, MB_YESNO | MB_ICONQUESTION, path.c_str()) == IDYES)
            return 0;
    }
}

/* ---- the desktop's entries ---- */

std::string HomeDirectory()
{
    const char* psz = std::getenv("HOME");
    return psz && *psz ? std::string(psz) : std::string("/");
}

std::string XdgDirectory(const char* pszVariable, const char* pszDefault)
{
    const char* psz = std::getenv(pszVariable);
    // The XDG rules ask for absolute paths, so a relative or empty value is ignored and the
    // default below the home directory is used.
    if (psz && psz[0] == '/')
        return psz;
    return HomeDirectory() + pszDefault;
}

/* A text as a value of a desktop entry: no line breaks, backslashes doubled. */
std::string DesktopString(const std::string& s)
{
    // A line break in the group's name would otherwise end the value and start a new key in the
    // entry.
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n' || c == '\r' || c == '\t')
            out += ' ';
        else
            out += c;
    }
    return out;
}

/* One argument of an Exec line, quoted so that no character of the path
** can change the command: inside double quotes, ", `, $ and \ take a
** backslash, and % is doubled. */
std::string ExecArgument(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        // The escapes for the Exec quoting come first, and DesktopString then doubles every
        // backslash, because the reader undoes the two layers in reverse. The path /a$b becomes
        // "/a\$b" and is written as "/a\\$b"; one backslash in a path ends up as four.
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        // A single % would start a field code such as %f, which the desktop replaces with
        // something else.
        if (c == '%')
            out += '%';
        out += c;
    }
    out += '"';
    return DesktopString(out);
}

std::string XmlText(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        // XML 1.0 forbids most characters below 0x20, so each becomes a blank. The cast keeps the
        // bytes of UTF-8 letters, negative where char is signed, from being taken for control
        // characters.
        default: out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c; break;
        }
    }
    return out;
}

/* Writes a small text file under a temporary name and renames it into
** place. TRUE when it is there whole. */
BOOL WriteTextFile(const std::string& path, const std::string& text)
{
    // The temporary file lies beside the target, so the rename stays within one file system and
    // replaces an older file in one step. A reader sees the old text or the new one, never half of
    // it.
    std::string temp = path + ".new";
    FILE* pf = std::fopen(temp.c_str(), "wb");
    if (!pf)
        return FALSE;
    BOOL bOk = std::fwrite(text.data(), 1, text.size(), pf) == text.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, as buffered data may not reach the disk until then.
    bOk = std::fclose(pf) == 0 && bOk;
    if (bOk)
        bOk = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!bOk)
        std::remove(temp.c_str());
    return bOk;
}

BOOL MakeDirectories(const std::string& path)
{
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The result of create_directories is no use here, as it is false for a directory that already
    // exists. What counts is whether the directory is there afterwards.
    return std::filesystem::is_directory(path, ec);
}

/* The program's icon: a clock face over a folder, in the program's blue. */
const char szIconSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n"
    "  <rect x=\"6\" y=\"14\" width=\"52\" height=\"42\" rx=\"4\" fill=\"#3372D6\" stroke=\"#1E4A9A\" stroke-width=\"2\"/>\n"
    "  <rect x=\"6\" y=\"10\" width=\"22\" height=\"8\" rx=\"2\" fill=\"#1E4A9A\"/>\n"
    "  <circle cx=\"32\" cy=\"35\" r=\"15\" fill=\"#FFFFFF\" stroke=\"#202830\" stroke-width=\"2\"/>\n"
    "  <path d=\"M32 25 L32 35 L40 39\" fill=\"none\" stroke=\"#202830\" stroke-width=\"3\" stroke-linecap=\"round\"/>\n"
    "</svg>\n";

/* Which xdg-open the read-me entry runs: the first one on the PATH. */
std::string FindOnPath(const char* pszProgram)
{
    const char* pszPath = std::getenv("PATH");
    std::string path = pszPath ? pszPath : "/usr/bin:/bin";
    size_t i = 0;
    // The comparison includes the end so that the last entry is searched as well. For
    // "/usr/bin:/bin", 13 characters long, i goes from 0 to 9 and then to 14, which ends the loop.
    while (i <= path.size()) {
        size_t j = path.find(':', i);
        if (j == std::string::npos)
            j = path.size();
        std::string dir = path.substr(i, j - i);
        // An empty entry in PATH stands for the current directory and is skipped, so the result
        // does not depend on where the installer was started.
        if (!dir.empty()) {
            std::string candidate = dir + "/" + pszProgram;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        i = j + 1;
    }
    return std::string();
}

} // namespace

// Clears the whole state, including the owner window, the callback and the source directory, so
// the caller sets those afterwards. The profile is initialised after the memset, which would wipe
// it.
void SetupInitState(SETUPSTATE* ps)
{
    std::memset(ps, 0, sizeof *ps);
    PasswordInitProfile(&ps->profile);
}

int SetupMessage(HWND hwnd, UINT ids, UINT flags, LPCSTR pszArg1, LPCSTR pszArg2)
{
    std::string text = LoadText(ids);
    char sz[1024];
    // With an argument the text is a format for at most two strings. Without one it is printed
    // through "%s", so a percent sign in it appears as it is. A second argument without a first is
    // ignored.
    if (pszArg1)
        std::snprintf(sz, sizeof sz, text.c_str(), pszArg1, pszArg2 ? pszArg2 : "");
    else
        std::snprintf(sz, sizeof sz, "%s", text.c_str());
    return MessageBox(hwnd, sz, LoadText(IDS_SETUP_TITLE).c_str(), flags);
}

void SetupFormatCount(int64_t n, LPSTR pszOut, int cchOut)
{
    char szDigits[32];
    std::snprintf(szDigits, sizeof szDigits, "%lld", static_cast<long long>(n < 0 ? -n : n));
    std::string out = n < 0 ? "-" : "";
    size_t nLen = std::strlen(szDigits);
    for (size_t i = 0; i < nLen; ++i) {
        // A comma goes in wherever the number of digits left is a multiple of three. For 1234567
        // that is before the 2 and before the 5, giving 1,234,567; the test for i > 0 keeps 123
        // from starting with a comma.
        if (i > 0 && (nLen - i) % 3 == 0)
            out += ',';
        out += szDigits[i];
    }
    std::snprintf(pszOut, static_cast<size_t>(cchOut), "%s", out.c_str());
}

// Runs the checks in order and shows one message at the first that fails. The state receives the
// directories at the very end, so a refused name leaves the earlier choice in place. Text beyond
// SETUP_DIRECTORY_CHARS is cut.
int SetupCheckDirectory(SETUPSTATE* ps, LPCSTR pszTyped)
{
    char szTyped[SETUP_DIRECTORY_CHARS + 1];
    TrimInto(pszTyped ? pszTyped : "", szTyped, sizeof szTyped);
    if (szTyped[0] == '\0') {
        SetupMessage(ps->hwndOwner, IDS_SETUP_NODIRECTORY, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    int nDrive = 0;
    if (!CheckDrive(ps, szTyped, &nDrive))
        return 0;
    BOOL bConfirm = FALSE;
    std::string name = AbsoluteName(szTyped, nDrive, &bConfirm);
    if (!CheckSpace(ps, name, nDrive))
        return 0;
    if (bConfirm &&
        SetupMessage(ps->hwndOwner, IDS_SETUP_CONFIRMDIR, MB_YESNO | MB_ICONQUESTION, name.c_str()) != IDYES)
        return 0;
    // More than three characters, so that the root "C:\" keeps its backslash. "C:\CARD\" becomes
    // "C:\CARD", the form used for the length test and in the messages.
    if (name.size() > 3 && (name.back() == '\\' || name.back() == '/'))
        name.pop_back();
    /* The program keeps the database directory in 49 characters, as
    ** written and as the engine opens it. */
    std::string posixInstall = Posix(name.c_str());
    // With a limit of 49, a name of 45 characters passes and one of 46 is refused. The mapped form
    // is measured as well because it can be longer than the typed one.
    if (name.size() + 4 > SETUP_DATABASE_CHARS || posixInstall.size() + 4 > SETUP_DATABASE_CHARS) {
        SetupMessage(ps->hwndOwner, IDS_SETUP_PATHTOOLONG, MB_OK | MB_ICONEXCLAMATION, name.c_str());
        return 0;
    }
    if (!CheckInstallDirectory(ps, name))
        return 0;

    char cSep = nDrive ? '\\' : '/';
    std::string install = name;
    if (install.back() != '\\' && install.back() != '/')
        install += cSep;
    std::string database = install + LoadText(IDS_SETUP_DBDIR);
    std::string posixDatabase = Posix(database.c_str());
    DWORD dwAttr = posixDatabase.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributes(posixDatabase.c_str());
    // An existing database directory is used as it is, while a file of that name is a failure.
    // CreateDirectory makes a single level, which is enough because CheckInstallDirectory has
    // already seen to the parent.
    BOOL bMade = dwAttr != INVALID_FILE_ATTRIBUTES ? (dwAttr & FILE_ATTRIBUTE_DIRECTORY) != 0
                                                   : !posixDatabase.empty() && CreateDirectory(posixDatabase.c_str());
    if (!bMade || install.size() + 4 > sizeof ps->szInstallDir) {
        SetupMessage(ps->hwndOwner, IDS_SETUP_DBDIRFAILED, MB_OK | MB_ICONEXCLAMATION, database.c_str());
        return 0;
    }
    // Both directories are stored with their separator at the end; the transfer and SettingValue
    // append file names without adding one.
    std::snprintf(ps->szInstallDir, sizeof ps->szInstallDir, "%s", install.c_str());
    std::snprintf(ps->szDatabaseDir, sizeof ps->szDatabaseDir, "%s%c", database.c_str(), cSep);
    // Each accepted directory starts the transfer from the beginning and clears an earlier abort.
    ps->nStep = 0;
    ps->bAbort = FALSE;
    return 1;
}

// Does one step per call, and the caller repeats it while the result is SETUP_MORE.
// SetupCheckDirectory must have succeeded before, and szSourceDir must be set.
int SetupTransferStep(SETUPSTATE* ps)
{
    if (ps->bAbort)
        return SETUP_ABORTED;
    // The counter moves on before the work is done, so a further call after a failure would take
    // the next step and not repeat this one. The caller has to stop at any other result than
    // SETUP_MORE.
    int nStep = ps->nStep++;
    int nResult = SETUP_MORE;
    if (nStep < kStepArchive) {
        std::string source = std::string(ps->szSourceDir) + aszSetupFiles[nStep];
        std::string destination = std::string(ps->szInstallDir) + aszSetupFiles[nStep];
        nResult = CopyOneFile(ps, aszSetupFiles[nStep], source.c_str(), destination.c_str(),
                              std::strcmp(aszSetupFiles[nStep], SETUP_PROGRAM) == 0);
    } else if (nStep == kStepArchive) {
        nResult = TransferArchive(ps);
    } else if (nStep == kStepSettings) {
        char sz[64];
        std::snprintf(sz, sizeof sz, "Creating - %s", SETUP_SETTINGS);
        Progress(ps, sz, 0);
        // The last step answers for the whole transfer. Keeping an old settings file also counts
        // as done.
        return SetupWriteSettings(ps) ? SETUP_DONE : SETUP_FAILED;
    } else {
        return SETUP_DONE;
    }
    // Unpacking does not look at the abort flag itself, so an abort confirmed meanwhile takes
    // effect here, once the archive is finished.
    if (nResult == SETUP_MORE && ps->bAbort)
        nResult = SETUP_ABORTED;
    return nResult;
}

BOOL SetupConfirmAbort(SETUPSTATE* ps)
{
    if (SetupMessage(ps->hwndOwner, IDS_SETUP_ABORTASK, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return FALSE;
    // This just sets the flag. The transfer stops where it next tests it: after a copied block, at
    // the end of a step or at the start of the next one.
    ps->bAbort = TRUE;
    return TRUE;
}

int SetupWriteSettings(SETUPSTATE* ps)
{
    std::string path = SettingsFile();
    if (path.empty()) {
        SetupMessage(ps->hwndOwner, IDS_SETUP_SETTINGSERROR, MB_OK | MB_ICONSTOP, SETUP_SETTINGS);
        return 0;
    }
    int64_t nFree = PlatformGetFreeSpace(ExistingAncestor(path.substr(0, path.find_last_of('/'))).c_str());
    // A negative value means the space could not be determined, which gets the general error and
    // not the message about too little space.
    if (nFree < 0) {
        SetupMessage(ps->hwndOwner, IDS_SETUP_SETTINGSERROR, MB_OK | MB_ICONSTOP, path.c_str());
        return 0;
    }
    if (nFree < SETUP_SETTINGS_SPACE) {
        char szNeed[32], szFree[32];
        SetupFormatCount(SETUP_SETTINGS_SPACE, szNeed, sizeof szNeed);
        SetupFormatCount(nFree, szFree, sizeof szFree);
        std::string text = LoadText(IDS_SETUP_SETTINGSSPACE);
        char sz[1024];
        std::snprintf(sz, sizeof sz, text.c_str(), path.c_str(), szNeed, szFree);
        MessageBox(ps->hwndOwner, sz, LoadText(IDS_SETUP_TITLE).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    std::string existing = Posix(path.c_str());
    if (!existing.empty() && FileExists(existing)) {
        // The user keeps the old file. That is a success with nothing written, so the new
        // directories do not get into the settings.
        if (!OverwriteSettings(ps, path))
            return 1;
        // With three null arguments the Windows call flushes its cached copy of the file. Doing so
        // before the deletion keeps old entries from being written back afterwards.
        WritePrivateProfileString(nullptr, nullptr, nullptr, existing.c_str());
        if (!DeleteFile(existing.c_str())) {
            SetupMessage(ps->hwndOwner, IDS_SETUP_SETTINGSERROR, MB_OK | MB_ICONSTOP, path.c_str());
            return 0;
        }
        path = existing;
    }
    WritePrivateProfileString(nullptr, nullptr, nullptr, path.c_str());
    for (const SETTINGROW& row : aSettings) {
        // Stops at the first row that cannot be written; the rows before it stay in the file.
        if (!WritePrivateProfileString(row.pszSection, row.pszKey, SettingValue(ps, row).c_str(), path.c_str())) {
            SetupMessage(ps->hwndOwner, IDS_SETUP_SETTINGSERROR, MB_OK | MB_ICONSTOP, path.c_str());
            return 0;
        }
        if (row.nPercent)
            Progress(ps, nullptr, row.nPercent);
    }
    return 1;
}

void SetupSetCompany(SETUPSTATE* ps, const char* const apszFields[10])
{
    COMPANYPROFILE* p = &ps->profile;
    // Pairs each input with its field by position, so apszFields must come in this order, from the
    // name to the fax number.
    struct {
        char* psz;
        size_t cch;
    } aFields[10] = {{p->szYourName, sizeof p->szYourName}, {p->szCompanyName, sizeof p->szCompanyName},
                     {p->szAddress1, sizeof p->szAddress1}, {p->szAddress2, sizeof p->szAddress2},
                     {p->szAddress3, sizeof p->szAddress3}, {p->szCity, sizeof p->szCity},
                     {p->szState, sizeof p->szState},       {p->szZip, sizeof p->szZip},
                     {p->szPhone, sizeof p->szPhone},       {p->szFax, sizeof p->szFax}};
    for (int i = 0; i < 10; ++i) {
        // TrimInto writes no further than the ending zero. Clearing the field first keeps the rest
        // of a longer earlier entry out of the record, which is written whole.
        std::memset(aFields[i].psz, 0, aFields[i].cch);
        TrimInto(apszFields[i] ? apszFields[i] : "", aFields[i].psz, aFields[i].cch);
    }
    for (char& c : p->szState)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Replaces values that SetupWriteSettings also writes, so it belongs after that step, which would
// put the defaults back. The words come in the order of aszKeys and are cut to 15 characters.
int SetupWriteTerminology(SETUPSTATE* ps, const char* const apszWords[4], int nSet, int* piEmpty)
{
    static const char* const aszKeys[4] = {"AddressBook", "Rolodex", "Pinboard", "Project"};
    char aszWords[4][16];
    for (int i = 0; i < 4; ++i) {
        TrimInto(apszWords[i] ? apszWords[i] : "", aszWords[i], sizeof aszWords[i]);
        // All four words are checked before the first is written, so a blank one leaves the file
        // unchanged. piEmpty receives its index and is not touched otherwise.
        if (aszWords[i][0] == '\0') {
            *piEmpty = i;
            SetupMessage(ps->hwndOwner, IDS_SETUP_BLANKFIELD, MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
    }
    std::string path = SettingsFile();
    BOOL bOk = !path.empty();
    for (int i = 0; i < 4 && bOk; ++i)
        bOk = WritePrivateProfileString("LaunchPadDefaults", aszKeys[i], aszWords[i], path.c_str());
    // Sets run from 0 to 10, and a number outside that range counts as 10. Each set takes five
    // numbers: set 2 gives 464 + 10 = 474 and set 10 gives 514.
    if (nSet < 0 || nSet > 10)
        nSet = 10;
    char szGroup[8];
    std::snprintf(szGroup, sizeof szGroup, "%d", 464 + 5 * nSet);
    if (bOk)
        bOk = WritePrivateProfileString("LaunchPadDefaults", "TerminologyGroup", szGroup, path.c_str());
    if (!bOk)
        SetupMessage(ps->hwndOwner, IDS_SETUP_SETTINGSERROR, MB_OK | MB_ICONSTOP, path.c_str());
    return bOk ? 1 : 0;
}

// Changes just the profile in memory; the password reaches the database when
// SetupWriteProfileRecord runs afterwards.
int SetupSetPassword(SETUPSTATE* ps, LPCSTR pszPassword, LPCSTR pszVerify)
{
    if (!pszPassword || pszPassword[0] == '\0') {
        SetupMessage(ps->hwndOwner, IDS_SETUP_NOPASSWORD, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    if (!pszVerify || !PasswordSame(pszPassword, pszVerify)) {
        SetupMessage(ps->hwndOwner, IDS_SETUP_PASSWORDSDIFFER, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    if (!PasswordSet(&ps->profile, pszPassword)) {
        SetupMessage(ps->hwndOwner, IDS_SETUP_DATABASEERROR, MB_OK | MB_ICONSTOP);
        return 0;
    }
    return 1;
}

// Overwrites the first company profile record with the one in the state. The databases must have
// been unpacked already, as a missing record is an error and none is added here.
int SetupWriteProfileRecord(SETUPSTATE* ps)
{
    std::string dir = Posix(ps->szDatabaseDir);
    TASK task{};
    EngineBeginTask(&task);
    EngineSetStartupValueA(8, &task);
    EngineSetStartupValueB(2, &task);
    // The paths must be set before the open, which names the database without a directory. They
    // take the POSIX form, as szDatabaseDir may hold a drive letter.
    EngineSetGlobalPath(dir.c_str(), &task);
    EngineSetPath1(dir.c_str(), &task);
    EngineSetPath2(dir.c_str(), &task);
    EngineSetPath3(dir.c_str(), &task);
    SHORT status = dir.empty() ? ENGINE_S_BADDATABASE : EngineOpenFirst(DB_GEN, "o", &task);
    if (status == ENGINE_S_OKAY)
        status = EngineFirstOfType(RT_COMPANYPROFILE, &task, 0);
    if (status == ENGINE_S_OKAY)
        status = EngineWriteRecord(&ps->profile, &task, 0);
    // Runs whatever the status is, so that the task ends properly after a failed open too. The
    // message waits until the database is closed.
    EngineCloseAll(&task);
    EngineEndTask(&task);
    if (status != ENGINE_S_OKAY) {
        SetupMessage(ps->hwndOwner, IDS_SETUP_DATABASEERROR, MB_OK | MB_ICONSTOP);
        return 0;
    }
    return 1;
}

void SetupApplicationsDirectory(LPSTR pszOut, int cchOut)
{
    std::snprintf(pszOut, static_cast<size_t>(cchOut), "%s/applications",
                  XdgDirectory("XDG_DATA_HOME", "/.local/share").c_str());
}

// The applications-merged directory is where the freedesktop menu system looks for extra menu
// files, so the group joins the user's menu without a change to the main menu file.
void SetupMenusDirectory(LPSTR pszOut, int cchOut)
{
    std::snprintf(pszOut, static_cast<size_t>(cchOut), "%s/menus/applications-merged",
                  XdgDirectory("XDG_CONFIG_HOME", "/.config").c_str());
}

// Returns 1 when everything was written. Without the group it stops at once; a failed program or
// read-me entry gets a message and the rest is still tried, and what was written stays.
int SetupCreateMenuEntries(SETUPSTATE* ps, LPCSTR pszGroup)
{
    std::string group = pszGroup ? pszGroup : "";
    char szApps[CX_MAX_PATH], szMenus[CX_MAX_PATH];
    SetupApplicationsDirectory(szApps, sizeof szApps);
    SetupMenusDirectory(szMenus, sizeof szMenus);
    std::string apps = szApps, menus = szMenus;
    std::string directories = XdgDirectory("XDG_DATA_HOME", "/.local/share") + "/desktop-directories";
    // The group's entry already names this path, though the icon itself is written with the
    // program's entry further down. An absolute path needs no icon theme.
    std::string icon = apps + "/cardinex.svg";

    /* 1. The group: a menu of its own, named by a directory entry. */
    BOOL bGroup = MakeDirectories(directories) && MakeDirectories(menus) &&
                  WriteTextFile(directories + "/cardinex-group.directory",
                                "[Desktop Entry]\nType=Directory\nName=" + DesktopString(group) + "\nIcon=" +
                                    DesktopString(icon) + "\n") &&
                  WriteTextFile(menus + "/cardinex.menu",
                                "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                                " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
                                "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>" +
                                    XmlText(group) +
                                    "</Name>\n    <Directory>cardinex-group.directory</Directory>\n"
                                    "    <Include>\n      <Filename>cardinex.desktop</Filename>\n"
                                    "      <Filename>cardinex-readme.desktop</Filename>\n    </Include>\n"
                                    "  </Menu>\n</Menu>\n");
    if (!bGroup) {
        SetupMessage(ps->hwndOwner, IDS_SETUP_NOGROUP, MB_OK | MB_ICONEXCLAMATION, group.c_str());
        return 0;
    }
    BOOL bAll = TRUE;

    /* 2. The program's entry and its icon. */
    std::string install = Posix(ps->szInstallDir);
    // The slash goes because one is added before each file name, and Path gets the directory
    // without it.
    if (!install.empty() && install.back() == '/')
        install.pop_back();
    std::string program = install + "/" + SETUP_PROGRAM;
    BOOL bProgram = MakeDirectories(apps) && WriteTextFile(icon, szIconSvg) &&
                    WriteTextFile(apps + "/cardinex.desktop",
                                  "[Desktop Entry]\nType=Application\nName=Cardinex\n"
                                  "Comment=Time and billing for professional offices\nExec=" +
                                      ExecArgument(program) + "\nPath=" + DesktopString(install) + "\nIcon=" +
                                      DesktopString(icon) + "\nTerminal=false\nCategories=Office;Finance;\n");
    if (!bProgram) {
        SetupMessage(ps->hwndOwner, IDS_SETUP_NOITEM, MB_OK | MB_ICONEXCLAMATION, group.c_str());
        bAll = FALSE;
    }

    /* 3. The read-me entry, opened by the desktop's viewer; without one the
    ** entry is left out. */
    std::string opener = FindOnPath("xdg-open");
    // A missing xdg-open is not an error: no message appears and the result stays as it was.
    if (!opener.empty()) {
        BOOL bReadMe = MakeDirectories(apps) &&
                       WriteTextFile(apps + "/cardinex-readme.desktop",
                                     "[Desktop Entry]\nType=Application\nName=Cardinex ReadMe\nExec=" +
                                         ExecArgument(opener) + " " + ExecArgument(install + "/" + SETUP_README) +
                                         "\nIcon=text-x-generic\nTerminal=false\nCategories=Office;\n");
        if (!bReadMe) {
            SetupMessage(ps->hwndOwner, IDS_SETUP_NOITEM, MB_OK | MB_ICONEXCLAMATION, group.c_str());
            bAll = FALSE;
        }
    }
    return bAll ? 1 : 0;
}
