/*
** Reading the help file (help_file.h): a strict parser of the topic list,
** which refuses any file that is not exactly in the written form, so that a
** cut, padded or altered file gives a clear message instead of half a help.
*/
#include "platform/core/help_file.h"

#include <cstdio>
#include <cstring>
#include <set>

namespace {

/* A cursor over the bytes with the current line number. */
struct Reader {
    const char* p;
    const char* end;
    int nLine = 1;

    /* The next line without its "\n"; false at the end or when the line
    ** has no "\n", is longer than cchMax or holds a control character. */
    bool line(std::string& out, size_t cchMax)
    {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!nl || static_cast<size_t>(nl - p) > cchMax)
            return false;
        for (const char* q = p; q < nl; q++)
            if (static_cast<unsigned char>(*q) < 0x20)
                return false;
        out.assign(p, nl);
        p = nl + 1;
        nLine++;
        return true;
    }
};

/* A decimal number without sign or leading zeros that fits 32 bits; the
** text must be used up. */
bool ParseNumber(const char*& s, unsigned long long limit, unsigned long long& value)
{
    if (*s < '0' || *s > '9' || (s[0] == '0' && s[1] >= '0' && s[1] <= '9'))
        return false;
    value = 0;
    while (*s >= '0' && *s <= '9') {
        value = value * 10 + static_cast<unsigned>(*s++ - '0');
        if (value > limit)
            return false;
    }
    return true;
}

}  // namespace

int HelpFileParse(const char* pData, size_t cb, HELPFILE* pFile, int* pnLine)
{
    pFile->topics.clear();
    Reader r { pData, pData + cb };
    std::string line;
    std::set<DWORD> seen;
    int rc = HELPFILE_DAMAGED;
    int nAt = 1;   /* the line being read: where a failure is reported */
    if (!pData || cb > HELP_FILE_MAX || !r.line(line, 64) || line != "CARDINEX HELP 1")
        goto out;
    for (;;) {
        nAt = r.nLine;
        if (!r.line(line, 64))
            goto out;
        const char* s = line.c_str();
        unsigned long long value = 0;
        if (std::strncmp(s, "END ", 4) == 0) {
            s += 4;
            if (!ParseNumber(s, 0xFFFFFFFFull, value) || *s || value != pFile->topics.size() || r.p != r.end)
                goto out;
            rc = HELPFILE_OK;
            goto out;
        }
        if (std::strncmp(s, "TOPIC ", 6) != 0)
            goto out;
        s += 6;
        HELPTOPIC topic;
        unsigned long long length = 0;
        if (!ParseNumber(s, 0xFFFFFFFFull, value) || value == 0 || *s++ != ' ' ||
            !ParseNumber(s, HELP_FILE_MAX, length) || *s)
            goto out;
        topic.dwContext = static_cast<DWORD>(value);
        if (!seen.insert(topic.dwContext).second)
            goto out;
        nAt = r.nLine;
        if (!r.line(topic.title, HELP_TITLE_MAX) || topic.title.empty())
            goto out;
        nAt = r.nLine;
        if (static_cast<unsigned long long>(r.end - r.p) < length + 1 || r.p[length] != '\n')
            goto out;
        topic.body.assign(r.p, static_cast<size_t>(length));
        if (topic.body.find('\0') != std::string::npos)
            goto out;
        for (char c : topic.body)
            if (c == '\n')
                r.nLine++;
        r.p += length + 1;
        r.nLine++;
        pFile->topics.push_back(std::move(topic));
    }
out:
    if (rc != HELPFILE_OK)
        pFile->topics.clear();
    if (pnLine)
        *pnLine = rc == HELPFILE_OK ? 0 : nAt;
    return rc;
}

int HelpFileRead(const char* szPosixPath, HELPFILE* pFile, int* pnLine)
{
    pFile->topics.clear();
    if (pnLine)
        *pnLine = 0;
    std::FILE* f = szPosixPath ? std::fopen(szPosixPath, "rb") : nullptr;
    if (!f)
        return HELPFILE_MISSING;
    std::string data;
    char buf[65536];
    size_t n;
    bool bTooLarge = false;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        data.append(buf, n);
        if (data.size() > HELP_FILE_MAX) {
            bTooLarge = true;
            break;
        }
    }
    bool bError = std::ferror(f) != 0;
    std::fclose(f);
    if (bError)
        return HELPFILE_MISSING;
    if (bTooLarge) {
        if (pnLine)
            *pnLine = 1;
        return HELPFILE_DAMAGED;
    }
    return HelpFileParse(data.data(), data.size(), pFile, pnLine);
}

const HELPTOPIC* HelpFileFind(const HELPFILE* pFile, DWORD dwContext)
{
    for (const HELPTOPIC& t : pFile->topics)
        if (t.dwContext == dwContext)
            return &t;
    return nullptr;
}
