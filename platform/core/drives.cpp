/*
** Drives and DOS-style names over the POSIX file system (see drives.h for the
** rules). The state is small: the run-time drive roots, the current drive and
** the remembered current directory of every other drive. The current
** directory of the current drive is always the process's working directory,
** so it is read with getcwd and never stored.
**
** Invariants:
**   1. g_currentDrive is a drive index 0..25 once initCurrentDrive has run.
**   2. g_driveCwd[d] is empty or an absolute, normalised POSIX path; it is
**      trusted only while it lies under drive d's root (driveCwd checks).
**   3. Names are normalised lexically (no "", "." or ".." components) before
**      any file system call, and ".." stops at the floor of the name (the
**      drive's root, or "/").
*/
#include "platform/core/drives.h"

#include "platform/core/file_errors.h"
#include "platform/core/handle_table.h"
#include "platform/core/path_map.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace cx::platform {

namespace {

// Drives are numbered by letter from 0, so A: is 0, C: is 2 and Z: is 25. The public calls that
// take a drive number count from 1 instead and convert on entry.
constexpr int kDrives = 26;
constexpr int kDriveC = 2;

// An empty optional means no run-time setting, so driveRoot goes on to the environment and the
// default. A set one holds a normalised absolute path.
std::array<std::optional<std::string>, kDrives> g_rootOverride; /* PlatformSetDriveRoot */
std::array<std::string, kDrives> g_driveCwd;                    /* invariant 2 */
int g_currentDrive = -1;                                        /* invariant 1 */
// One value for the whole process: a later failure overwrites it, so it has to be read soon after
// the call that failed.
UINT g_lastFileError = 0;

// Accepts ASCII letters only. Callers that take the letter from a name cast it to unsigned char
// first, so a byte above 0x7F cannot arrive as a negative number.
int driveIndex(int letter)
{
    if (letter >= 'a' && letter <= 'z')
        return letter - 'a';
    if (letter >= 'A' && letter <= 'Z')
        return letter - 'A';
    return -1;
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Empty components never get out: leading, trailing and doubled separators vanish, so "/a//b\c/"
// gives a, b, c. This is what lets joinComponents produce the normal form of invariant 3.
std::vector<std::string> splitComponents(const std::string& s)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (isSeparator(c)) {
            if (!cur.empty())
                out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        out.push_back(cur);
    return out;
}

/* Applies components to a stack, "." ignored and ".." stopping at floorDepth. */
void applyComponents(std::vector<std::string>& stack, const std::vector<std::string>& comps, size_t floorDepth)
{
    for (const std::string& c : comps) {
        if (c == ".")
            continue;
        if (c == "..") {
            if (stack.size() > floorDepth)
                stack.pop_back();
            continue;
        }
        stack.push_back(c);
    }
}

std::string joinComponents(const std::vector<std::string>& comps)
{
    if (comps.empty())
        return "/";
    std::string out;
    for (const std::string& c : comps) {
        out += '/';
        out += c;
    }
    return out;
}

/* An absolute path in normal form: "/a/b", "/" for the root; "" when not absolute. */
std::string normalisedAbsolute(const std::string& p)
{
    if (p.empty() || p[0] != '/')
        return "";
    std::vector<std::string> stack;
    applyComponents(stack, splitComponents(p), 0);
    return joinComponents(stack);
}

// The run-time root wins, then a non-empty environment variable, then HOME for C: alone. A
// variable that is set but not absolute yields "", which means no root; for C: too, HOME is not
// tried then. Nothing is cached, so a changed environment shows at the next call.
std::string driveRoot(int d)
{
    if (d < 0 || d >= kDrives)
        return "";
    if (g_rootOverride[d])
        return *g_rootOverride[d];
    char var[] = "CARDINEX_DRIVE_X";
    // sizeof counts the terminator, so the last letter, the X to be replaced, is at sizeof - 2.
    var[sizeof(var) - 2] = static_cast<char>('A' + d);
    if (const char* env = std::getenv(var); env && *env)
        return normalisedAbsolute(env);
    if (d == kDriveC) {
        const char* home = std::getenv("HOME");
        std::string r = normalisedAbsolute(home ? home : "");
        // C: falls back to "/" when HOME is missing or not absolute, so without other settings it
        // still has a root.
        return r.empty() ? "/" : r;
    }
    return "";
}

/* TRUE when path equals root or lies below it (both normalised). */
bool isUnder(const std::string& path, const std::string& root)
{
    if (root.empty())
        return false;
    // "/" needs its own case: the boundary test below would look at path[1], which for "/home" is
    // 'h' and not a separator.
    if (root == "/")
        return true;
    if (path.compare(0, root.size(), root) != 0)
        return false;
    // The prefix must end at a component boundary: "/home/ab" starts with "/home/a" but does not
    // lie below it.
    return path.size() == root.size() || path[root.size()] == '/';
}

/* The drive whose root holds path, the longest root winning; -1 for none. */
int driveOfPath(const std::string& path)
{
    int best = -1;
    size_t bestLen = 0;
    for (int d = 0; d < kDrives; ++d) {
        std::string r = driveRoot(d);
        // The comparison is strict, so when two drives share the same root the lower letter wins.
        if (isUnder(path, r) && (best < 0 || r.size() > bestLen)) {
            best = d;
            bestLen = r.size();
        }
    }
    return best;
}

std::string workingDirectory()
{
    char buf[PATH_MAX];
    if (!getcwd(buf, sizeof(buf)))
        return "/";
    return normalisedAbsolute(buf);
}

// Runs once, on first need, because the roots may depend on settings made after the program
// starts. A working directory under no drive's root counts as C:, so the current drive's root need
// not hold the working directory.
void initCurrentDrive()
{
    if (g_currentDrive >= 0)
        return;
    int d = driveOfPath(workingDirectory());
    g_currentDrive = d >= 0 ? d : kDriveC;
}

/* The current directory of drive d as a POSIX path (invariant 2). */
std::string driveCwd(int d)
{
    // Must come first: while g_currentDrive is still -1 the comparison below could not recognise
    // the current drive, and its directory would be taken from g_driveCwd instead of getcwd.
    initCurrentDrive();
    if (d == g_currentDrive)
        return workingDirectory();
    std::string root = driveRoot(d);
    // The root may have been changed since the directory was remembered. A directory outside the
    // new root is ignored and the drive starts at its root again.
    if (!g_driveCwd[d].empty() && isUnder(g_driveCwd[d], root))
        return g_driveCwd[d];
    return root;
}

/* Before the working directory leaves the current drive, keep where it was. */
void rememberCurrentDriveCwd()
{
    // Has to run before chdir, since it reads the directory from getcwd. A working directory
    // outside the drive's root is not stored, and the earlier remembered one stays.
    initCurrentDrive();
    std::string cwd = workingDirectory();
    if (isUnder(cwd, driveRoot(g_currentDrive)))
        g_driveCwd[g_currentDrive] = cwd;
}

// A DOS-style name may have a colon only as its second character, as in "C:\A"; a POSIX path may
// have colons anywhere. The unsigned comparison lets bytes from 0x80 up pass, so UTF-8 names are
// accepted.
bool validCharacters(const char* name, bool posix)
{
    for (const char* p = name; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == '<' || c == '>' || c == '|' || c == '"')
            return false;
        if (c == ':' && !posix && p != name + 1)
            return false;
    }
    return true;
}

// The path must lie under the drive's root, because the root's length is cut off unchecked. With
// the root "/home/u", "/home/u/WORK/A.TXT" leaves "/WORK/A.TXT" and gives "C:\WORK\A.TXT"; the
// root itself leaves nothing and gives "C:\". For the root "/" nothing is cut, so that the leading
// slash survives.
std::string dosForm(int d, const std::string& path)
{
    std::string root = driveRoot(d);
    std::string rest = path.substr(root == "/" ? 0 : root.size());
    std::string out = std::string(1, static_cast<char>('A' + d)) + ":";
    if (rest.empty())
        rest = "/";
    for (char c : rest)
        out += (c == '/') ? '\\' : c;
    return out;
}

// What a token of PlatformSaveWorkingDirectory stands for. The drive is kept beside the path,
// since the path alone may lie under several roots or under none.
struct SavedDirectory {
    int drive;
    std::string cwd;
};

HandleTable<SavedDirectory>& savedDirectories()
{
    static HandleTable<SavedDirectory> t;
    return t;
}

// All or nothing: when the text and its terminator do not fit, the buffer is left untouched and
// nothing is truncated.
bool copyOut(const std::string& s, LPSTR out, int cchOut)
{
    if (!out || cchOut <= 0 || s.size() + 1 > static_cast<size_t>(cchOut))
        return false;
    std::memcpy(out, s.c_str(), s.size() + 1);
    return true;
}

} // namespace

// Folds A to Z only, independent of the locale; other bytes must match exactly. foldCase applies
// the same rule, and the two must stay in step so that map lookups and directory searches agree on
// which names are equal.
bool equalNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string foldCase(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool listNamesNoCase(int dirfd, std::unordered_map<std::string, std::string>& out)
{
    out.clear();
    // closedir closes the descriptor it was given, so the listing works on a duplicate and the
    // caller keeps dirfd open.
    int fd = fcntl(dirfd, F_DUPFD_CLOEXEC, 0);
    DIR* dp = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!dp) {
        // fdopendir takes over the descriptor only when it succeeds; after a failure it must be
        // closed here.
        if (fd >= 0)
            close(fd);
        return false;
    }
    // A duplicate shares its read position with the original, so an earlier listing through dirfd
    // could have left it at the end.
    rewinddir(dp);
    while (struct dirent* e = readdir(dp)) {
        std::string n = e->d_name;
        if (n == "." || n == "..")
            continue;
        // When names differ only in case, the smallest in byte order is kept, whatever order
        // readdir gives. resolveCase picks by the same rule.
        auto [it, added] = out.emplace(foldCase(n), n);
        if (!added && n < it->second)
            it->second = n;
    }
    closedir(dp);
    return true;
}

bool isDirectory(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string parentDirectory(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string baseName(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isBareName(const char* name)
{
    return name && *name && !std::strpbrk(name, "/\\:");
}

// Replaces each component that does not exist as written by a match without regard to case. The
// first fixedLength characters, normally the drive's root, are taken as they stand. With the fixed
// part "/home/u" and a directory WORK on the disk, "/home/u/work/new.txt" becomes
// "/home/u/WORK/new.txt".
std::string resolveCase(const std::string& absPath, size_t fixedLength)
{
    struct stat st {};
    // lstat, not stat: a link whose target is missing still counts as an existing name and is not
    // looked up again.
    if (lstat(absPath.c_str(), &st) == 0)
        return absPath;
    if (fixedLength > absPath.size())
        fixedLength = absPath.size();
    /* The fixed part ends at a component boundary at or after fixedLength. */
    size_t cut = absPath.find('/', fixedLength == 0 ? 0 : fixedLength);
    std::string done = cut == std::string::npos ? absPath : absPath.substr(0, cut);
    if (cut == std::string::npos)
        return done;
    std::vector<std::string> comps = splitComponents(absPath.substr(cut));
    size_t i = 0;
    for (; i < comps.size(); ++i) {
        std::string dir = done.empty() ? "/" : done;
        std::string candidate = (done == "/" ? "" : done) + "/" + comps[i];
        // The exact spelling is tried first, so a file with the given case wins over others that
        // differ only in case, and the directory is read only when needed.
        if (lstat(candidate.c_str(), &st) == 0) {
            done = candidate;
            continue;
        }
        std::string match;
        if (DIR* dp = opendir(dir.c_str())) {
            while (struct dirent* e = readdir(dp)) {
                std::string n = e->d_name;
                if (n != "." && n != ".." && equalNoCase(n, comps[i]) && (match.empty() || n < match))
                    match = n;
            }
            closedir(dp);
        }
        // Nothing below a missing component can exist, so the search ends and the loop after it
        // appends this and the remaining components as written.
        if (match.empty())
            break;
        done = (done == "/" ? "" : done) + "/" + match;
    }
    for (; i < comps.size(); ++i)
        done = (done == "/" ? "" : done) + "/" + comps[i];
    return done.empty() ? "/" : done;
}

// Picks a start directory and a floor from the form of the name, applies the components to the
// start, then matches case on the disk. The result need not exist. out is written only on success.
UINT mapDosName(const char* name, std::string& out)
{
    if (!name || !*name || std::strlen(name) >= static_cast<size_t>(CX_MAX_PATH))
        return ERROR_INVALID_NAME;
    bool posix = name[0] == '/';
    if (!validCharacters(name, posix))
        return ERROR_INVALID_NAME;

    std::string start;   /* the directory the name is taken from */
    std::string floor;   /* ".." stops here (invariant 3) */
    const char* rest = name;
    if (posix) {
        start = "/";
        floor = "/";
    } else if (name[1] == ':') {
        int d = driveIndex(static_cast<unsigned char>(name[0]));
        if (d < 0)
            return ERROR_INVALID_NAME;
        floor = driveRoot(d);
        if (floor.empty())
            return ERROR_INVALID_DRIVE;
        rest = name + 2;
        // "a:\x" starts at the root of A:, while "a:x" starts at that drive's remembered current
        // directory.
        start = isSeparator(*rest) ? floor : driveCwd(d);
    } else if (name[0] == '\\') {
        initCurrentDrive();
        floor = driveRoot(g_currentDrive);
        start = floor;
    } else {
        // A plain relative name starts at the real working directory, and its floor comes from the
        // drive whose root holds that directory, which need not be g_currentDrive.
        start = workingDirectory();
        int d = driveOfPath(start);
        floor = d >= 0 ? driveRoot(d) : "/";
    }
    // The working directory can lie outside the current drive's root, for example after a change
    // to a POSIX path that no drive holds. The floor's depth would then mean nothing for this
    // start.
    if (!isUnder(start, floor))
        floor = "/";

    std::vector<std::string> stack = splitComponents(start);
    // With the floor "/home/u" (depth 2) and the start "/home/u/WORK", the name "..\..\X" drops
    // WORK, ignores the second ".." and gives "/home/u/X".
    size_t floorDepth = splitComponents(floor).size();
    applyComponents(stack, splitComponents(rest), floorDepth);
    std::string path = joinComponents(stack);
    path = resolveCase(path, floor == "/" ? 0 : floor.size());
    // Checked again on the result, because the start directory may make a short name long.
    if (path.size() >= static_cast<size_t>(CX_MAX_PATH))
        return ERROR_INVALID_NAME;
    out = path;
    return ERROR_SUCCESS;
}

// Callers pass errno as it was right after the failed call. The path matters only for ENOENT,
// where an existing parent directory means a missing file and a missing parent means a bad path.
UINT dosErrorFromErrno(int err, const std::string& path)
{
    switch (err) {
    case ENOENT:
        return isDirectory(parentDirectory(path)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case ENAMETOOLONG:
        return ERROR_INVALID_NAME;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
        return ERROR_ACCESS_DENIED;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    default:
        return ERROR_GEN_FAILURE;
    }
}

void setLastFileError(UINT error) { g_lastFileError = error; }

UINT lastFileError() { return g_lastFileError; }

} // namespace cx::platform

using namespace cx::platform;

UINT PlatformMapDosName(LPCSTR name, LPSTR out, int cchOut)
{
    std::string path;
    UINT rc = mapDosName(name, path);
    if (rc != ERROR_SUCCESS)
        return rc;
    return copyOut(path, out, cchOut) ? ERROR_SUCCESS : ERROR_INVALID_NAME;
}

int PlatformPosixToDos(LPCSTR posixPath, LPSTR out, int cchOut)
{
    std::string p = normalisedAbsolute(posixPath ? posixPath : "");
    if (p.empty())
        p = posixPath ? posixPath : "";
    int d = driveOfPath(p);
    std::string s = d >= 0 ? dosForm(d, p) : p;
    return copyOut(s, out, cchOut) ? static_cast<int>(s.size()) : 0;
}

// The root is normalised but not tested for existence, so a drive may be set up before its
// directory is there. PlatformGetLogicalDrives leaves it out until then.
BOOL PlatformSetDriveRoot(int letter, LPCSTR posixRoot)
{
    int d = driveIndex(letter);
    if (d < 0)
        return FALSE;
    if (!posixRoot) {
        g_rootOverride[d].reset();
        return TRUE;
    }
    std::string r = normalisedAbsolute(posixRoot);
    if (r.empty())
        return FALSE;
    g_rootOverride[d] = r;
    return TRUE;
}

// A bad letter needs no check of its own: driveIndex gives -1, and driveRoot answers that with an
// empty string.
BOOL PlatformGetDriveRoot(int letter, LPSTR out, int cchOut)
{
    std::string r = driveRoot(driveIndex(letter));
    return !r.empty() && copyOut(r, out, cchOut);
}

DWORD PlatformGetLogicalDrives()
{
    DWORD mask = 0;
    for (int d = 0; d < kDrives; ++d) {
        std::string r = driveRoot(d);
        // With only A: and C: present the mask is 1 + 4 = 5.
        if (!r.empty() && isDirectory(r))
            mask |= 1u << d;
    }
    return mask;
}

int PlatformGetCurrentDrive()
{
    initCurrentDrive();
    return g_currentDrive + 1;
}

BOOL PlatformSetCurrentDrive(int drive)
{
    int d = drive - 1;
    if (d < 0 || d >= kDrives || driveRoot(d).empty())
        return FALSE;
    initCurrentDrive();
    if (d == g_currentDrive)
        return isDirectory(workingDirectory());
    // The target is worked out and the old directory remembered before chdir, while getcwd still
    // answers for the old drive.
    std::string target = driveCwd(d);
    rememberCurrentDriveCwd();
    // The remembered directory may have been deleted, so the drive's root is the second choice.
    // g_currentDrive changes only after one chdir has succeeded, which keeps it in step with the
    // working directory.
    if (chdir(target.c_str()) != 0 && chdir(driveRoot(d).c_str()) != 0)
        return FALSE;
    g_currentDrive = d;
    return TRUE;
}

int PlatformGetCurrentDirectory(int drive, LPSTR buf, int cchBuf)
{
    initCurrentDrive();
    int d = drive == 0 ? g_currentDrive : drive - 1;
    if (d < 0 || d >= kDrives || driveRoot(d).empty())
        return 0;
    std::string cwd = driveCwd(d);
    // Only the current drive can have a directory outside its root, since driveCwd discards such
    // remembered ones. It is then reported as a POSIX path.
    std::string s = isUnder(cwd, driveRoot(d)) ? dosForm(d, cwd) : cwd;
    if (s.size() > 3 && s.back() == '\\')
        s.pop_back();
    return copyOut(s, buf, cchBuf) ? static_cast<int>(s.size()) : 0;
}

BOOL PlatformChangeDirectory(LPCSTR name)
{
    std::string path;
    if (mapDosName(name, path) != ERROR_SUCCESS || !isDirectory(path))
        return FALSE;
    initCurrentDrive();
    // mapDosName has already refused null and empty names, so both characters can be read. A colon
    // here means a drive letter, which it has checked as well.
    if (name[0] != '/' && name[1] == ':') {
        int d = driveIndex(static_cast<unsigned char>(name[0]));
        if (d != g_currentDrive) {
            // No chdir for another drive: the process has one working directory, and that belongs
            // to the current drive.
            g_driveCwd[d] = path;
            return TRUE;
        }
    }
    rememberCurrentDriveCwd();
    if (chdir(path.c_str()) != 0)
        return FALSE;
    // The current drive stays as long as its root holds the new directory. Otherwise the drive
    // with the longest matching root takes over; if there is none, the letter is kept although the
    // working directory lies outside its root.
    if (!isUnder(path, driveRoot(g_currentDrive))) {
        int d = driveOfPath(path);
        if (d >= 0)
            g_currentDrive = d;
    }
    return TRUE;
}

HANDLE PlatformSaveWorkingDirectory()
{
    initCurrentDrive();
    auto s = std::make_unique<SavedDirectory>();
    s->drive = g_currentDrive;
    s->cwd = workingDirectory();
    return savedDirectories().add(std::move(s));
}

BOOL PlatformRestoreWorkingDirectory(HANDLE token)
{
    SavedDirectory* s = savedDirectories().get(token);
    if (!s)
        return FALSE;
    // Copied before the token is removed, because s points at the table's entry. Removing it ahead
    // of chdir is what releases the token even when the directory is gone.
    SavedDirectory saved = *s;
    savedDirectories().remove(token);
    rememberCurrentDriveCwd();
    if (chdir(saved.cwd.c_str()) != 0)
        return FALSE;
    g_currentDrive = saved.drive;
    return TRUE;
}

int PlatformGetProgramDirectory(LPSTR buf, int cchBuf)
{
    char exe[PATH_MAX];
    // readlink does not terminate its result, so one byte is held back for the zero written below.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0)
        return 0;
    exe[n] = '\0';
    std::string dir = parentDirectory(exe);
    return copyOut(dir, buf, cchBuf) ? static_cast<int>(dir.size()) : 0;
}
