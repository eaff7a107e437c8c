/*
** The profile functions over a parsed copy of each file.
**
** A file is kept as its list of lines, each classified once when the file is
** read; reads look keys up in that list, writes edit it and write the whole
** file again. The workload is many reads (every settings operation reads one
** key, and several run at every start and every window) and few writes, so
** the parsed copy is cached per file and checked against the file's identity
** (device, inode, size, modification time) on every call.
**
** Invariants:
**   1. A cached Document is exactly the file on the disk when its entry is not
**      `unsaved`; when it is `unsaved` it holds changes the disk lacks, and it
**      is not replaced by the disk's version.
**   2. A file that exists but cannot be read is never written over (its entry
**      is `unreadable`, and writes refuse).
**   3. Lines that are not clearly a section header or a key ("Other",
**      "BadSection") are kept as they are and never matched.
**   4. File times are coarse (a clock tick), so a file rewritten in place
**      with the same size within one tick keeps its identity. A copy read
**      while the file's time was less than two seconds old is therefore
**      read again at the next call, until the file has settled.
*/
#include "platform/core/profile.h"

#include "platform/core/file_errors.h"
#include "platform/core/message_box.h"
#include "platform/core/path_map.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace cx::platform;

namespace {

enum class LineKind { Blank, Comment, Section, BadSection, Key, Other };

struct Line {
    std::string text;    /* the line as in the file, without its line end */
    LineKind kind = LineKind::Other;
    std::string name;    /* Section: the section name; Key: the key (both trimmed) */
    size_t valuePos = 0; /* Key: where the value starts (after "=" and blanks) */
};

struct Document {
    std::vector<Line> lines;
    bool crlf = false;   /* the file's lines end in CR LF */
};

struct Identity {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtimeSec = 0;
    long mtimeNsec = 0;
    bool operator==(const Identity&) const = default;
};

struct CacheEntry {
    Document doc;
    Identity id;
    bool unsaved = false;     /* invariant 1 */
    bool unreadable = false;  /* invariant 2 */
    bool racy = false;        /* read while its time was too recent to trust (invariant 4) */
};

std::map<std::string, CacheEntry> g_cache;
std::set<std::string> g_reportedDirectories;
unsigned g_tempCounter = 0;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

bool hasControlBytes(const std::string& s)
{
    for (unsigned char c : s)
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            return true;
    return false;
}

Line classify(std::string text)
{
    Line line;
    line.text = std::move(text);
    const std::string& t = line.text;
    size_t b = 0;
    while (b < t.size() && isBlank(t[b]))
        ++b;
    if (b == t.size()) {
        line.kind = LineKind::Blank;
        return line;
    }
    if (t[b] == ';') {
        line.kind = LineKind::Comment;
        return line;
    }
    bool damaged = hasControlBytes(t);
    if (t[b] == '[') {
        size_t close = t.find(']', b + 1);
        std::string name = close == std::string::npos ? "" : trim(t.substr(b + 1, close - b - 1));
        if (damaged || name.empty()) {
            line.kind = LineKind::BadSection;
        } else {
            line.kind = LineKind::Section;
            line.name = name;
        }
        return line;
    }
    size_t eq = t.find('=', b);
    if (damaged || eq == std::string::npos)
        return line;
    std::string key = trim(t.substr(b, eq - b));
    if (key.empty())
        return line;
    line.kind = LineKind::Key;
    line.name = key;
    size_t v = eq + 1;
    while (v < t.size() && isBlank(t[v]))
        ++v;
    line.valuePos = v;
    return line;
}

Document parse(const std::string& bytes)
{
    Document doc;
    size_t start = 0;
    bool first = true;
    while (start < bytes.size()) {
        size_t nl = bytes.find('\n', start);
        size_t end = nl == std::string::npos ? bytes.size() : nl;
        std::string text = bytes.substr(start, end - start);
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
            if (first)
                doc.crlf = true;
        }
        first = false;
        doc.lines.push_back(classify(std::move(text)));
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    return doc;
}

std::string serialise(const Document& doc)
{
    std::string out;
    const char* eol = doc.crlf ? "\r\n" : "\n";
    for (const Line& l : doc.lines) {
        out += l.text;
        out += eol;
    }
    return out;
}

std::string valueOf(const Line& l)
{
    std::string v = trim(l.text.substr(l.valuePos));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

bool isHeader(const Line& l) { return l.kind == LineKind::Section || l.kind == LineKind::BadSection; }

/* The first section of that name, or -1 (duplicates after it never count). */
long findSection(const Document& doc, const std::string& name)
{
    for (size_t i = 0; i < doc.lines.size(); ++i)
        if (doc.lines[i].kind == LineKind::Section && equalNoCase(doc.lines[i].name, name))
            return static_cast<long>(i);
    return -1;
}

/* One past the last line of the section whose header is at sec. */
size_t sectionEnd(const Document& doc, size_t sec)
{
    size_t i = sec + 1;
    while (i < doc.lines.size() && !isHeader(doc.lines[i]))
        ++i;
    return i;
}

long findKey(const Document& doc, long sec, const std::string& key)
{
    if (sec < 0)
        return -1;
    size_t end = sectionEnd(doc, static_cast<size_t>(sec));
    for (size_t i = static_cast<size_t>(sec) + 1; i < end; ++i)
        if (doc.lines[i].kind == LineKind::Key && equalNoCase(doc.lines[i].name, key))
            return static_cast<long>(i);
    return -1;
}

Identity identityOf(const std::string& path)
{
    Identity id;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return id;
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtimeSec = static_cast<long long>(st.st_mtim.tv_sec);
    id.mtimeNsec = st.st_mtim.tv_nsec;
    return id;
}

/* TRUE when the file's time is less than two seconds before now. */
bool isRecent(const Identity& id)
{
    struct timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) - id.mtimeSec < 2;
}

bool readWhole(const std::string& path, std::string& out)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    out.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof(buf));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

/* The POSIX path of a profile file name; "" when the name is not usable. */
std::string profilePath(const char* file)
{
    if (!file || !*file)
        return "";
    if (isBareName(file)) {
        std::string dir = windowsDirectory();
        return resolveCase(dir + "/" + file, dir.size());
    }
    std::string path;
    if (mapDosName(file, path) != ERROR_SUCCESS || std::strpbrk(file, "*?"))
        return "";
    return path;
}

/* The cached copy of the file, read again when the disk's copy changed. */
CacheEntry& load(const std::string& path)
{
    CacheEntry& e = g_cache[path];
    if (e.unsaved)
        return e;
    Identity now = identityOf(path);
    if (now == e.id && !e.unreadable && !e.racy && (now.exists || e.doc.lines.empty()))
        return e;
    e = CacheEntry {};
    e.id = now;
    if (!now.exists) {
        /* Something that is there but is no file (a directory) is not ours to replace. */
        struct stat st {};
        e.unreadable = stat(path.c_str(), &st) == 0;
        return e;
    }
    std::string bytes;
    if (!readWhole(path, bytes)) {
        e.unreadable = true;
        return e;
    }
    e.doc = parse(bytes);
    e.racy = isRecent(now);
    return e;
}

std::optional<std::string> lookup(const char* section, const char* key, const char* file)
{
    if (!section || !key)
        return std::nullopt;
    std::string path = profilePath(file);
    if (path.empty())
        return std::nullopt;
    const Document& doc = load(path).doc;
    long k = findKey(doc, findSection(doc, section), key);
    if (k < 0)
        return std::nullopt;
    return valueOf(doc.lines[static_cast<size_t>(k)]);
}

int copyValue(const std::string& v, char* buf, int cch)
{
    size_t n = v.size() < static_cast<size_t>(cch - 1) ? v.size() : static_cast<size_t>(cch - 1);
    std::memcpy(buf, v.data(), n);
    buf[n] = '\0';
    return static_cast<int>(n);
}

/* Copies names as a double-terminated list, cut as described in profile.h. */
int copyList(const std::vector<std::string>& names, char* buf, int cch)
{
    if (cch < 2) {
        buf[0] = '\0';
        return 0;
    }
    size_t room = static_cast<size_t>(cch) - 1; /* the final terminator is always kept */
    size_t pos = 0;
    for (const std::string& n : names) {
        if (pos + n.size() + 1 > room) {
            size_t fit = room - pos - (room > pos ? 1 : 0);
            std::memcpy(buf + pos, n.data(), fit);
            buf[cch - 2] = '\0';
            buf[cch - 1] = '\0';
            return cch - 2;
        }
        std::memcpy(buf + pos, n.data(), n.size());
        pos += n.size();
        buf[pos++] = '\0';
    }
    buf[pos] = '\0';
    return static_cast<int>(pos);
}

std::vector<std::string> namesOf(const Document& doc, const char* section)
{
    std::vector<std::string> names;
    auto add = [&names](const std::string& n) {
        for (const std::string& x : names)
            if (equalNoCase(x, n))
                return;
        names.push_back(n);
    };
    if (!section) {
        for (const Line& l : doc.lines)
            if (l.kind == LineKind::Section)
                add(l.name);
        return names;
    }
    long sec = findSection(doc, section);
    if (sec < 0)
        return names;
    size_t end = sectionEnd(doc, static_cast<size_t>(sec));
    for (size_t i = static_cast<size_t>(sec) + 1; i < end; ++i)
        if (doc.lines[i].kind == LineKind::Key)
            add(doc.lines[i].name);
    return names;
}

bool hasLineBreak(const char* s) { return s && std::strpbrk(s, "\r\n"); }

bool acceptableNames(const char* section, const char* key, const char* value)
{
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        return false;
    std::string s = trim(section);
    if (s.empty() || s.find(']') != std::string::npos || hasControlBytes(s))
        return false;
    if (key) {
        std::string k = trim(key);
        if (k.empty() || k.find('=') != std::string::npos || k[0] == '[' || k[0] == ';' || hasControlBytes(k))
            return false;
    }
    return !value || !hasControlBytes(value);
}

/* Removes every section of that name: its header and its lines up to its last
** key (comments and blank lines after that stay with what follows). */
bool deleteSection(Document& doc, const std::string& name)
{
    bool changed = false;
    for (long sec = findSection(doc, name); sec >= 0; sec = findSection(doc, name)) {
        size_t end = sectionEnd(doc, static_cast<size_t>(sec));
        size_t last = static_cast<size_t>(sec);
        for (size_t i = last + 1; i < end; ++i)
            if (doc.lines[i].kind == LineKind::Key || doc.lines[i].kind == LineKind::Other)
                last = i;
        doc.lines.erase(doc.lines.begin() + sec, doc.lines.begin() + static_cast<long>(last) + 1);
        changed = true;
    }
    return changed;
}

bool deleteKey(Document& doc, const std::string& section, const std::string& key)
{
    bool changed = false;
    long sec = findSection(doc, section);
    for (long k = findKey(doc, sec, key); k >= 0; k = findKey(doc, sec, key)) {
        doc.lines.erase(doc.lines.begin() + k);
        changed = true;
    }
    return changed;
}

bool setKey(Document& doc, const std::string& section, const std::string& key, const std::string& value)
{
    long sec = findSection(doc, section);
    if (sec < 0) {
        if (!doc.lines.empty() && doc.lines.back().kind != LineKind::Blank)
            doc.lines.push_back(classify(""));
        doc.lines.push_back(classify("[" + section + "]"));
        doc.lines.push_back(classify(key + "=" + value));
        return true;
    }
    long k = findKey(doc, sec, key);
    if (k >= 0) {
        Line& l = doc.lines[static_cast<size_t>(k)];
        std::string text = l.text.substr(0, l.valuePos) + value;
        if (text == l.text)
            return false;
        l = classify(text);
        return true;
    }
    size_t end = sectionEnd(doc, static_cast<size_t>(sec));
    size_t at = static_cast<size_t>(sec) + 1;
    for (size_t i = at; i < end; ++i)
        if (doc.lines[i].kind == LineKind::Key)
            at = i + 1;
    doc.lines.insert(doc.lines.begin() + static_cast<long>(at), classify(key + "=" + value));
    return true;
}

/* Writes bytes to path through a file beside it that is flushed and renamed
** over it. On failure the old file is untouched and errno tells why. */
bool saveAtomically(const std::string& path, const std::string& bytes)
{
    std::string target = path;
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char real[PATH_MAX];
        if (!realpath(path.c_str(), real))
            return false;
        target = real;
    }
    std::string dir = parentDirectory(target);
    if (dir == windowsDirectory() && !isDirectory(dir)) {
        for (size_t i = 1; i <= dir.size(); ++i)
            if (i == dir.size() || dir[i] == '/')
                if (mkdir(dir.substr(0, i).c_str(), 0777) != 0 && errno != EEXIST)
                    return false;
    }
    bool existed = stat(target.c_str(), &st) == 0;
    std::string temp;
    int fd = -1;
    for (int tries = 0; tries < 16 && fd < 0; ++tries) {
        temp = dir + "/." + baseName(target) + "." + std::to_string(getpid()) + "-" + std::to_string(++g_tempCounter);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (ok && existed)
        ok = fchmod(fd, st.st_mode & 07777) == 0;
    if (ok)
        ok = fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        errno = err;
        return false;
    }
    if (int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        fsync(dfd);
        ::close(dfd);
    }
    return true;
}

void reportOnce(const std::string& path, int err)
{
    std::string dir = parentDirectory(path);
    if (!g_reportedDirectories.insert(dir).second)
        return;
    std::string text = "The settings cannot be saved in \"" + dir + "\" (" + std::strerror(err)
                     + ").\n\nThe program goes on with the settings it has, but the changes made now "
                       "are lost when it ends.";
    MessageBox(0, text.c_str(), "Settings", MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buf, int cchBuf, LPCSTR file)
{
    if (!buf || cchBuf <= 0)
        return 0;
    if (!section || !key) {
        std::string path = profilePath(file);
        if (path.empty())
            return copyList({}, buf, cchBuf);
        return copyList(namesOf(load(path).doc, section), buf, cchBuf);
    }
    std::optional<std::string> v = lookup(section, key, file);
    return copyValue(v ? *v : std::string(def ? def : ""), buf, cchBuf);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int def, LPCSTR file)
{
    std::optional<std::string> v = lookup(section, key, file);
    if (!v)
        return static_cast<UINT>(def);
    uint32_t n = 0;
    for (char c : *v) {
        if (c < '0' || c > '9')
            break;
        n = n * 10u + static_cast<uint32_t>(c - '0');
    }
    return n;
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file)
{
    std::string path = profilePath(file);
    if (path.empty())
        return FALSE;
    if (!section && !key && !value) {
        g_cache.erase(path);
        return TRUE;
    }
    if (!section || !acceptableNames(section, key, value))
        return FALSE;
    CacheEntry& e = load(path);
    if (e.unreadable) {
        reportOnce(path, EACCES);
        return FALSE;
    }
    std::string s = trim(section);
    bool changed = !key ? deleteSection(e.doc, s)
                 : !value ? deleteKey(e.doc, s, trim(key))
                          : setKey(e.doc, s, trim(key), value);
    if (!changed && !e.unsaved)
        return TRUE;
    if (!saveAtomically(path, serialise(e.doc))) {
        e.unsaved = true;
        reportOnce(path, errno);
        return FALSE;
    }
    e.unsaved = false;
    e.racy = false;  /* what we wrote is what the file holds */
    e.id = identityOf(path);
    return TRUE;
}

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR buf, int cchBuf)
{
    return GetPrivateProfileString(section, key, def, buf, cchBuf, "win.ini");
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, int def)
{
    return GetPrivateProfileInt(section, key, def, "win.ini");
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value)
{
    return WritePrivateProfileString(section, key, value, "win.ini");
}

void PlatformResetProfileCache()
{
    g_cache.clear();
    g_reportedDirectories.clear();
}
