/*
** Files over POSIX file descriptors. Open files live in a handle table, so an
** HFILE is a 16-bit index that is validated on every use; the descriptor
** itself never leaves this file.
*/
#include "platform/core/files.h"

#include "platform/core/datetime.h"
#include "platform/core/handle_table.h"
#include "platform/core/path_map.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <random>
#include <unordered_map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace cx::platform;

namespace {

// Owns one descriptor: removing the entry from the table closes the file. An fd of -1 means there
// is nothing left to close, which _lclose uses after closing it itself.
struct OpenedFile {
    int fd = -1;
    // Set by _lwrite and read by _lclose, which syncs only files that were written to.
    bool written = false;
    ~OpenedFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Built on first use, so the table exists even when a file is opened during the start-up of other
// static objects.
HandleTable<OpenedFile>& openFiles()
{
    static HandleTable<OpenedFile> t;
    return t;
}

/* Records err for path and answers failure. */
HFILE fail(UINT error)
{
    setLastFileError(error);
    return HFILE_ERROR;
}

// Reads errno itself, so it must directly follow the failed call, with nothing in between that
// could change it.
HFILE failErrno(const std::string& path)
{
    return fail(dosErrorFromErrno(errno, path));
}

/* The same for the functions that answer TRUE or FALSE. */
BOOL refuse(UINT error)
{
    setLastFileError(error);
    return FALSE;
}

BOOL refuseErrno(const std::string& path)
{
    return refuse(dosErrorFromErrno(errno, path));
}

// Turns a handle into its entry, or records ERROR_INVALID_HANDLE and returns null. The pointer
// belongs to the table and must not be used once the handle is removed.
OpenedFile* lookup(HFILE h)
{
    // The range is checked before the cast to 16 bits; without that 0x10001 would be cut to 1 and
    // reach somebody else's file.
    if (h <= 0 || h > 0xFFFF) {
        setLastFileError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    OpenedFile* f = openFiles().get(static_cast<uint16_t>(h));
    if (!f)
        setLastFileError(ERROR_INVALID_HANDLE);
    return f;
}

// Only the low two bits choose the access, so the other style bits of OpenFile may be passed
// along. A value that is neither write nor read-write opens for reading.
int accessFlags(UINT mode)
{
    switch (mode & 0x3) {
    case OF_WRITE:
        return O_WRONLY;
    case OF_READWRITE:
        return O_RDWR;
    default:
        return O_RDONLY;
    }
}

/* Registers an open descriptor as an HFILE (it is closed on failure). */
HFILE addFile(int fd)
{
    // The entry owns the descriptor from here on, so callers must not close fd themselves,
    // whatever the result.
    auto f = std::make_unique<OpenedFile>();
    f->fd = fd;
    uint16_t h = openFiles().add(std::move(f));
    if (h == 0)
        return fail(ERROR_TOO_MANY_OPEN_FILES);
    return h;
}

/* Opens path with flags; registers the descriptor. Directories are refused. */
HFILE openPath(const std::string& path, int flags, mode_t perm)
{
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, perm);
    if (fd < 0)
        return failErrno(path);
    struct stat st {};
    // POSIX lets a directory be opened for reading, so open alone would not refuse one. Testing
    // the open descriptor also makes sure that the object checked is the one opened.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail(ERROR_ACCESS_DENIED);
    }
    return addFile(fd);
}

/* A directory being written by PlatformBeginDirectoryWrite. */
struct DirectoryWrite {
    // Temporary files, checks and renames all go through this descriptor, so they stay in the same
    // directory even if its path is renamed or the working directory changes.
    int dirfd = -1;
    std::unordered_map<std::string, std::string> names;   /* folded name -> the name on the disk */
    std::string temp;                                     /* the pending temporary file, or "" */
    ~DirectoryWrite()
    {
        if (dirfd >= 0)
            ::close(dirfd);
    }
};

HandleTable<DirectoryWrite>& directoryWrites()
{
    static HandleTable<DirectoryWrite> t;
    return t;
}

DirectoryWrite* lookupDirectory(HANDLE h)
{
    DirectoryWrite* w = directoryWrites().get(h);
    if (!w)
        setLastFileError(ERROR_INVALID_HANDLE);
    return w;
}

/* Maps a name for OpenFile: no wildcards, no trailing separator. */
UINT mapFileName(const char* name, std::string& path)
{
    // Refuses names that can only mean a directory or a pattern, such as "A:", "C:\WORK\" or
    // "*.PAC", which mapDosName itself would accept.
    if (!name || !*name || std::strpbrk(name, "*?"))
        return ERROR_INVALID_NAME;
    char last = name[std::strlen(name) - 1];
    if (last == '\\' || last == '/' || last == ':')
        return ERROR_INVALID_NAME;
    return mapDosName(name, path);
}

/* The data-file search of a bare name: the first existing regular file in
** the current directory, the program's directory, the Windows directory and
** PATH. Empty when none holds it. */
std::string searchDataFile(const char* name)
{
    std::vector<std::string> dirs;
    char buf[CX_MAX_PATH];
    if (getcwd(buf, sizeof(buf)))
        dirs.push_back(buf);
    if (PlatformGetProgramDirectory(buf, sizeof(buf)) > 0)
        dirs.push_back(buf);
    dirs.push_back(windowsDirectory());
    if (const char* path = std::getenv("PATH")) {
        std::string p = path;
        size_t start = 0;
        // Empty and relative PATH entries are skipped: "/bin::tools:/opt" adds only /bin and /opt.
        // The last entry has no colon after it and ends the loop.
        while (start <= p.size()) {
            size_t colon = p.find(':', start);
            std::string dir = p.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            if (!dir.empty() && dir[0] == '/')
                dirs.push_back(dir);
            if (colon == std::string::npos)
                break;
            start = colon + 1;
        }
    }
    for (const std::string& d : dirs) {
        // The directory's length is passed as the fixed part, so the directory is used as written
        // and only the file name is matched without regard to case.
        std::string candidate = resolveCase(d + "/" + name, d.size());
        if (isRegularFile(candidate))
            return candidate;
    }
    return "";
}

} // namespace

// Looks only where the name points; the search through the program directory and PATH belongs to
// OpenFile. The permission argument is 0 because nothing is created here.
HFILE _lopen(LPCSTR name, int mode)
{
    std::string path;
    UINT rc = mapFileName(name, path);
    if (rc != ERROR_SUCCESS)
        return fail(rc);
    return openPath(path, accessFlags(static_cast<UINT>(mode)), 0);
}

HFILE _lcreat(LPCSTR name, int attribute)
{
    std::string path;
    UINT rc = mapFileName(name, path);
    if (rc != ERROR_SUCCESS)
        return fail(rc);
    // Permissions apply to later opens, so even a file created with 0444 can be written through
    // the handle returned here. CX_ATTR_PRIVATE drops the rights of group and others: 0666 becomes
    // 0600 and 0444 becomes 0400. The process's umask still applies.
    mode_t perm = (attribute & CX_ATTR_READONLY) ? 0444 : 0666;
    if (attribute & CX_ATTR_PRIVATE)
        perm &= 0600;
    int flags = O_RDWR | O_CREAT | O_TRUNC;
    // With CX_ATTR_NEW an existing name, a link included, fails with ERROR_FILE_EXISTS instead of
    // being truncated.
    if (attribute & CX_ATTR_NEW)
        flags |= O_EXCL | O_NOFOLLOW;
    return openPath(path, flags, perm);
}

UINT _lread(HFILE h, LPVOID buffer, UINT count)
{
    OpenedFile* f = lookup(h);
    if (!f || (!buffer && count))
        return static_cast<UINT>(HFILE_ERROR);
    auto* p = static_cast<unsigned char*>(buffer);
    UINT done = 0;
    // read may deliver less than was asked for, so the loop goes on until count is reached or the
    // file ends. A result below count therefore means end of file. An error gives HFILE_ERROR even
    // if some bytes had already arrived.
    while (done < count) {
        ssize_t n = ::read(f->fd, p + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return static_cast<UINT>(fail(dosErrorFromErrno(errno, "")));
        if (n == 0)
            break;
        done += static_cast<UINT>(n);
    }
    return done;
}

UINT _lwrite(HFILE h, const void* buffer, UINT count)
{
    OpenedFile* f = lookup(h);
    if (!f || (!buffer && count))
        return static_cast<UINT>(HFILE_ERROR);
    f->written = true;
    // As in the DOS service, writing zero bytes sets the file's length to the current position.
    // This cuts off what follows, or extends the file with zeros when the position is past the
    // end.
    if (count == 0) {
        off_t pos = lseek(f->fd, 0, SEEK_CUR);
        if (pos < 0 || ftruncate(f->fd, pos) != 0)
            return static_cast<UINT>(fail(dosErrorFromErrno(errno, "")));
        return 0;
    }
    const auto* p = static_cast<const unsigned char*>(buffer);
    UINT done = 0;
    while (done < count) {
        ssize_t n = ::write(f->fd, p + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that makes no progress counts as a full disk, which also keeps the loop from
        // running forever. If 600 of 1000 bytes fit, the result is 600 and the last error is
        // ERROR_DISK_FULL; if none fit, the result is 0, not HFILE_ERROR. Callers must compare the
        // result with count.
        if (n <= 0) {
            UINT error = n < 0 ? dosErrorFromErrno(errno, "") : ERROR_DISK_FULL;
            setLastFileError(error);
            /* A full disk is a short write: the caller sees what got through. */
            if (done > 0 || error == ERROR_DISK_FULL)
                return done;
            return static_cast<UINT>(HFILE_ERROR);
        }
        done += static_cast<UINT>(n);
    }
    return done;
}

LONG _llseek(HFILE h, LONG offset, int origin)
{
    OpenedFile* f = lookup(h);
    if (!f)
        return HFILE_ERROR;
    int whence = origin == FILE_CURRENT ? SEEK_CUR : origin == FILE_END ? SEEK_END : SEEK_SET;
    // An unknown origin has become SEEK_SET in the line above, so it must be refused here before
    // the seek happens.
    if (origin < FILE_BEGIN || origin > FILE_END)
        return fail(ERROR_GEN_FAILURE);
    off_t pos = lseek(f->fd, static_cast<off_t>(offset), whence);
    if (pos < 0)
        return fail(dosErrorFromErrno(errno, ""));
    // A position above 0x7FFFFFFF does not fit the signed result and could look like an error
    // value, so it is reported as a failure.
    if (pos > 0x7FFFFFFF)
        return fail(ERROR_GEN_FAILURE);
    return static_cast<LONG>(pos);
}

HFILE _lclose(HFILE h)
{
    OpenedFile* f = lookup(h);
    if (!f)
        return HFILE_ERROR;
    // Written data is forced to the disk before the close, so that a device error is still
    // reported to the caller. errno is saved at once because close may overwrite it.
    bool ok = !f->written || fsync(f->fd) == 0;
    int err = errno;
    int fd = f->fd;
    // Cleared so that the entry's destructor does not close the same number again; by then it
    // could belong to another file.
    f->fd = -1;
    if (::close(fd) != 0) {
        ok = false;
        err = errno;
    }
    // The handle is gone even when the sync or the close failed, so the caller must not close it a
    // second time.
    openFiles().remove(static_cast<uint16_t>(h));
    if (!ok)
        return fail(dosErrorFromErrno(err, ""));
    return 0;
}

// Fills ofs and then does one thing, tested in the order OF_PARSE, OF_EXIST, OF_DELETE, create or
// open. The first three leave no file open: parsing answers 0, the other two answer 1 on success.
HFILE OpenFile(LPCSTR name, OFSTRUCT* ofs, UINT style)
{
    if (!ofs)
        return fail(ERROR_INVALID_NAME);
    /* The name may be ofs->szPathName itself (OF_REOPEN): copy it first. */
    std::string given = (style & OF_REOPEN) ? std::string(ofs->szPathName, strnlen(ofs->szPathName, OFS_MAXPATHNAME))
                                            : std::string(name ? name : "");
    std::memset(ofs, 0, sizeof(*ofs));
    ofs->cBytes = static_cast<BYTE>(sizeof(*ofs));
    ofs->fFixedDisk = 1;

    // Records the error both in ofs and as the last file error, so the two agree.
    auto failWith = [ofs](UINT error) {
        ofs->nErrCode = static_cast<WORD>(error);
        return fail(error);
    };

    std::string path;
    UINT rc = mapFileName(given.c_str(), path);
    if (rc != ERROR_SUCCESS)
        return failWith(rc);
    // The search is only for bare names, and not when creating or parsing, where the name must
    // stay in the current directory. If nothing is found the mapped path is kept, and the failure
    // is reported for that.
    if (!(style & (OF_CREATE | OF_PARSE)) && isBareName(given.c_str())) {
        std::string found = searchDataFile(given.c_str());
        if (!found.empty())
            path = found;
    }
    if (path.size() >= sizeof(ofs->szPathName))
        return failWith(ERROR_INVALID_NAME);
    // Stores the full path that was found, so a later OF_REOPEN reaches the same file without
    // searching and regardless of the working directory.
    std::memcpy(ofs->szPathName, path.c_str(), path.size() + 1);

    if (style & OF_PARSE)
        return 0;
    if (style & OF_EXIST) {
        struct stat st {};
        if (stat(path.c_str(), &st) != 0)
            return failWith(dosErrorFromErrno(errno, path));
        if (S_ISDIR(st.st_mode))
            return failWith(ERROR_ACCESS_DENIED);
        return 1;
    }
    if (style & OF_DELETE) {
        if (isDirectory(path))
            return failWith(ERROR_ACCESS_DENIED);
        if (unlink(path.c_str()) != 0)
            return failWith(dosErrorFromErrno(errno, path));
        return 1;
    }
    HFILE h = (style & OF_CREATE) ? openPath(path, O_RDWR | O_CREAT | O_TRUNC, 0666)
                                  : openPath(path, accessFlags(style), 0);
    // openPath knows nothing of ofs, so its error is fetched from the last file error, which it
    // has just set.
    if (h == HFILE_ERROR)
        ofs->nErrCode = static_cast<WORD>(PlatformGetLastFileError());
    return h;
}

UINT PlatformGetLastFileError() { return lastFileError(); }

BOOL DeleteFile(LPCSTR name)
{
    std::string path;
    UINT rc = mapFileName(name, path);
    if (rc != ERROR_SUCCESS)
        return refuse(rc);
    if (isDirectory(path))
        return refuse(ERROR_ACCESS_DENIED);
    if (unlink(path.c_str()) != 0)
        return refuseErrno(path);
    return TRUE;
}

BOOL PlatformReplaceFile(LPCSTR from, LPCSTR to)
{
    std::string pathFrom, pathTo;
    UINT rc = mapFileName(from, pathFrom);
    if (rc == ERROR_SUCCESS)
        rc = mapFileName(to, pathTo);
    if (rc != ERROR_SUCCESS)
        return refuse(rc);
    if (isDirectory(pathFrom) || isDirectory(pathTo))
        return refuse(ERROR_ACCESS_DENIED);
    // rename puts the new file in place of an old one in one step, so a reader sees either the old
    // or the new content. It cannot cross file systems; that failure comes out as
    // ERROR_GEN_FAILURE.
    if (::rename(pathFrom.c_str(), pathTo.c_str()) != 0)
        return refuseErrno(pathTo);
    return TRUE;
}

LONG PlatformGetFileSize(LPCSTR name)
{
    std::string path;
    struct stat st {};
    if (mapFileName(name, path) != ERROR_SUCCESS || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    // Larger files are reported as 0x7FFFFFFF, which keeps the result positive and apart from the
    // -1 for failure.
    return st.st_size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<LONG>(st.st_size);
}

DWORD GetFileAttributes(LPCSTR name)
{
    std::string path;
    // Uses mapDosName, not mapFileName, so that directories written as "C:\" or "A:" can be asked
    // about too.
    UINT rc = mapDosName(name, path);
    struct stat st {};
    if (rc != ERROR_SUCCESS) {
        setLastFileError(rc);
        return INVALID_FILE_ATTRIBUTES;
    }
    if (stat(path.c_str(), &st) != 0) {
        setLastFileError(dosErrorFromErrno(errno, path));
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD a = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    /* No write permission at all, or none for this user, is read-only. */
    if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) || access(path.c_str(), W_OK) != 0)
        a |= FILE_ATTRIBUTE_READONLY;
    std::string base = baseName(path);
    if (!base.empty() && base[0] == '.')
        a |= FILE_ATTRIBUTE_HIDDEN;
    return a;
}

BOOL SetFileAttributes(LPCSTR name, DWORD attributes)
{
    std::string path;
    UINT rc = mapDosName(name, path);
    struct stat st {};
    if (rc != ERROR_SUCCESS)
        return refuse(rc);
    if (stat(path.c_str(), &st) != 0)
        return refuseErrno(path);
    mode_t mode = st.st_mode & 07777;
    // Only the read-only attribute has an effect. Setting it turns 0664 into 0444; clearing it
    // gives write permission back to the owner alone, so 0444 becomes 0644. The other permission
    // bits are kept.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
    else
        mode |= S_IWUSR;
    if (chmod(path.c_str(), mode) != 0)
        return refuseErrno(path);
    return TRUE;
}

BOOL PlatformIsDirectory(LPCSTR name)
{
    std::string path;
    return mapDosName(name, path) == ERROR_SUCCESS && isDirectory(path);
}

BOOL CreateDirectory(LPCSTR name)
{
    std::string path;
    UINT rc = mapDosName(name, path);
    if (rc != ERROR_SUCCESS)
        return refuse(rc);
    if (mkdir(path.c_str(), 0777) != 0)
        return refuseErrno(path);
    return TRUE;
}

BOOL PlatformMakeDirectoryPath(LPCSTR name)
{
    std::string path;
    UINT rc = mapDosName(name, path);
    if (rc != ERROR_SUCCESS)
        return refuse(rc);
    // Stops at each slash after the first and at the end of the path: "/a/b" tests "/a" at i = 2
    // and "/a/b" at i = 4. Levels made before a failure remain.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/')
            continue;
        std::string level = path.substr(0, i);
        if (isDirectory(level))
            continue;
        // Another process may create the level between the test and mkdir. That is fine as long as
        // a directory is there now.
        if (mkdir(level.c_str(), 0777) != 0 && !(errno == EEXIST && isDirectory(level)))
            return refuseErrno(level);
    }
    return TRUE;
}

// Sets the access time and the modification time to the same second. A later write would move the
// modification time again, so this belongs after the last _lwrite.
BOOL PlatformSetFileTime(HFILE h, WORD dosDate, WORD dosTime)
{
    OpenedFile* f = lookup(h);
    if (!f)
        return FALSE;
    int64_t t = PlatformDosDateTimeToTime(dosDate, dosTime);
    if (t < 0)
        return refuse(ERROR_GEN_FAILURE);
    struct timespec times[2];
    times[0].tv_sec = static_cast<time_t>(t);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    if (futimens(f->fd, times) != 0)
        return refuse(dosErrorFromErrno(errno, ""));
    return TRUE;
}

BOOL PlatformGetFileTime(HFILE h, WORD* dosDate, WORD* dosTime)
{
    OpenedFile* f = lookup(h);
    struct stat st {};
    if (!f || fstat(f->fd, &st) != 0)
        return FALSE;
    return PlatformTimeToDosDateTime(static_cast<int64_t>(st.st_mtim.tv_sec), dosDate, dosTime);
}

// Starts a series of file replacements in one directory. For each file the order is
// PlatformCreateTempFile, _lwrite, _lclose, PlatformCommitTempFile; PlatformEndDirectoryWrite
// finishes the series. The names are read once here, and commits keep the list up to date.
HANDLE PlatformBeginDirectoryWrite(LPCSTR dir)
{
    std::string path;
    UINT rc = mapDosName(dir && *dir ? dir : ".", path);
    if (rc != ERROR_SUCCESS) {
        setLastFileError(rc);
        return 0;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        setLastFileError(dosErrorFromErrno(errno, path));
        return 0;
    }
    auto w = std::make_unique<DirectoryWrite>();
    w->dirfd = fd;
    // On failure w goes out of scope and its destructor closes fd.
    if (!listNamesNoCase(fd, w->names)) {
        setLastFileError(dosErrorFromErrno(errno, path));
        return 0;
    }
    HANDLE h = directoryWrites().add(std::move(w));
    if (h == 0)
        setLastFileError(ERROR_TOO_MANY_OPEN_FILES);
    return h;
}

HFILE PlatformCreateTempFile(HANDLE hdir)
{
    DirectoryWrite* w = lookupDirectory(hdir);
    if (!w)
        return HFILE_ERROR;
    // There is one pending temporary file for each directory handle, so one that was never
    // committed is deleted before the next is made.
    PlatformDiscardTempFile(hdir);
    static std::mt19937_64 random {std::random_device {}()};
    for (int tries = 0; tries < 100; ++tries) {
        char name[32];
        // The mask leaves 48 bits, which print as exactly 12 hex digits; with the prefix and
        // suffix the name has 19 characters and fits the buffer.
        std::snprintf(name, sizeof name, ".cx%012llx.tmp",
                      static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
        /* O_EXCL never opens what is there (a link included); O_NONBLOCK
        ** makes sure no open can wait. */
        int fd = ::openat(w->dirfd, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        // The name is taken, so another random one is tried, up to 100 times. Any other error
        // would only repeat and ends the attempt.
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return fail(dosErrorFromErrno(errno, ""));
        w->temp = name;
        HFILE h = addFile(fd);
        if (h == HFILE_ERROR) {
            ::unlinkat(w->dirfd, name, 0);
            w->temp.clear();
        }
        return h;
    }
    return fail(ERROR_FILE_EXISTS);
}

// Renames the pending file to its final name in the same directory. It neither closes nor syncs
// the file: _lclose does that, so it should come first if the content is to be on the disk before
// the name is. Failures after the first check delete the temporary file.
BOOL PlatformCommitTempFile(HANDLE hdir, LPCSTR name)
{
    DirectoryWrite* w = lookupDirectory(hdir);
    if (!w || w->temp.empty())
        return refuse(ERROR_INVALID_HANDLE);
    std::string n = name ? name : "";
    if (n.empty() || n == "." || n == ".." || n.find('/') != std::string::npos) {
        PlatformDiscardTempFile(hdir);
        return refuse(ERROR_INVALID_NAME);
    }
    std::string folded = foldCase(n);
    auto it = w->names.find(folded);
    // The spelling already on the disk wins: if "Readme.TXT" exists, committing "README.txt"
    // replaces it and keeps the old spelling, so no second file differing only in case appears.
    std::string target = it != w->names.end() ? it->second : n;
    /* Only a regular file is ever replaced: a link, a FIFO, a device or a
    ** directory of that name stays as it is. */
    struct stat st {};
    if (::fstatat(w->dirfd, target.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
        PlatformDiscardTempFile(hdir);
        return refuse(ERROR_ACCESS_DENIED);
    }
    if (::renameat(w->dirfd, w->temp.c_str(), w->dirfd, target.c_str()) != 0) {
        // Taken before the discard, whose unlinkat may change errno.
        UINT error = dosErrorFromErrno(errno, "");
        PlatformDiscardTempFile(hdir);
        return refuse(error);
    }
    w->temp.clear();
    // Makes a new name known, so a later commit in this series that differs only in case replaces
    // this file.
    w->names[folded] = target;
    return TRUE;
}

void PlatformDiscardTempFile(HANDLE hdir)
{
    // Asks the table directly and not through lookupDirectory, so a bad handle is ignored quietly
    // and an error already recorded is not replaced.
    DirectoryWrite* w = directoryWrites().get(hdir);
    if (!w || w->temp.empty())
        return;
    ::unlinkat(w->dirfd, w->temp.c_str(), 0);
    w->temp.clear();
}

BOOL PlatformEndDirectoryWrite(HANDLE hdir)
{
    DirectoryWrite* w = lookupDirectory(hdir);
    if (!w)
        return FALSE;
    PlatformDiscardTempFile(hdir);
    // Syncing the directory makes the renames themselves lasting, which syncing the files does not
    // do. The error is worked out before the entry is removed, since closing may change errno. The
    // handle is released either way, and files already committed stay.
    bool ok = ::fsync(w->dirfd) == 0;
    UINT error = ok ? 0 : dosErrorFromErrno(errno, "");
    directoryWrites().remove(hdir);
    return ok ? TRUE : refuse(error);
}
