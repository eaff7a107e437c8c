/* fuzz-libs: cx_platform_core */
/*
** Feeds any bytes as a help file: the reader must either refuse them or give
** topics with distinct, non-zero contexts whose titles hold no control
** characters, and a file it accepts must read the same when written out
** again in the help file's form.
*/
#include "platform/core/help_file.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

static void Require(bool b)
{
    if (!b)
        std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HELPFILE f;
    int nLine = 0;
    int rc = HelpFileParse(reinterpret_cast<const char*>(data), size, &f, &nLine);
    if (rc != HELPFILE_OK) {
        Require(rc == HELPFILE_DAMAGED && f.topics.empty() && nLine >= 1);
        return 0;
    }
    std::set<DWORD> seen;
    std::string again = "CARDINEX HELP 1\n";
    for (const HELPTOPIC& t : f.topics) {
        Require(t.dwContext != 0 && seen.insert(t.dwContext).second);
        for (unsigned char c : t.title)
            Require(c >= 0x20);
        again += "TOPIC " + std::to_string(t.dwContext) + " " + std::to_string(t.body.size()) + "\n" + t.title +
                 "\n" + t.body + "\n";
    }
    again += "END " + std::to_string(f.topics.size()) + "\n";
    Require(again == std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
