/* fuzz-libs: cx_platform_core */
/*
** Feeds any bytes as a settings file to the profile functions: listing and
** reading every section and key must not fail, a written key must read back,
** and writing or deleting one key or section must leave every other key's
** value as it was.
*/
#include "platform/profile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

static void Require(bool b)
{
    if (!b)
        std::abort();
}

static const char szFile[] = "fuzz.ini";

static std::vector<std::string> SplitList(const char* buf, int n)
{
    std::vector<std::string> names;
    for (int i = 0; i < n;) {
        std::string s(buf + i);
        names.push_back(s);
        i += static_cast<int>(s.size()) + 1;
    }
    return names;
}

/* Every "section\nkey" (lower case) -> value of the file, a bounded number of them. */
static std::map<std::string, std::string> ReadAll()
{
    std::map<std::string, std::string> all;
    static char buf[65536];
    int n = GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof(buf), szFile);
    std::vector<std::string> sections = SplitList(buf, n);
    for (size_t s = 0; s < sections.size() && s < 16; ++s) {
        n = GetPrivateProfileString(sections[s].c_str(), nullptr, "", buf, sizeof(buf), szFile);
        std::vector<std::string> keys = SplitList(buf, n);
        for (size_t k = 0; k < keys.size() && k < 32; ++k) {
            char value[256];
            GetPrivateProfileString(sections[s].c_str(), keys[k].c_str(), "\x01", value, sizeof(value), szFile);
            Require(std::strcmp(value, "\x01") != 0);
            std::string lower = sections[s] + "\n" + keys[k];
            for (char& c : lower)
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
            all[lower] = value;
        }
    }
    return all;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string dir;
    if (dir.empty()) {
        char tmpl[] = "/tmp/cx-profile-fuzz-XXXXXX";
        Require(mkdtemp(tmpl) != nullptr);
        dir = tmpl;
        setenv("CARDINEX_WINDIR", dir.c_str(), 1);
    }
    std::string path = dir + "/" + szFile;
    FILE* f = std::fopen(path.c_str(), "wb");
    Require(f != nullptr);
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
    PlatformResetProfileCache();

    auto before = ReadAll();
    Require(WritePrivateProfileString("Fuzz Section", "FuzzKey", "written value", szFile));
    char value[64];
    GetPrivateProfileString("fuzz section", "FUZZKEY", "", value, sizeof(value), szFile);
    Require(std::strcmp(value, "written value") == 0);
    auto after = ReadAll();
    for (const auto& [name, v] : before)
        if (name != "fuzz section\nfuzzkey")
            Require(after.count(name) && after[name] == v);

    /* Deleting the first section takes exactly its keys away. */
    char buf[4096];
    int n = GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof(buf), szFile);
    if (n > 0) {
        std::string first = buf;
        std::string prefix = first + "\n";
        for (char& c : prefix)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        Require(WritePrivateProfileString(first.c_str(), nullptr, nullptr, szFile));
        auto gone = ReadAll();
        for (const auto& [name, v] : after) {
            bool inFirst = name.compare(0, prefix.size(), prefix) == 0;
            Require(inFirst ? !gone.count(name) : (gone.count(name) && gone[name] == v));
        }
    }
    return 0;
}
