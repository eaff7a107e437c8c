/*
** What the archive tests share: a scratch directory, a fixed clock, a
** replaceable free space that plays diskettes, and the message boxes
** recorded and answered from a script (OK where a box offers it, else
** Cancel, when the script has run out).
*/
#pragma once

#include "archive/archive.h"
#include "platform/datetime.h"
#include "platform/diskspace.h"
#include "platform/message_box.h"
#include "resources/app.h"
#include "tests/archive/archive_reference.h"
#include "tests/support/message_boxes.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

/* Free space as a script: each volume begun (each call) takes the next value,
** the last one repeats. Empty: the real file system's. */
struct Diskettes {
    static std::vector<int64_t>& sizes()
    {
        static std::vector<int64_t> v;
        return v;
    }
    static size_t& calls()
    {
        static size_t n = 0;
        return n;
    }
    static int64_t freeSpace(const char*)
    {
        auto& v = sizes();
        size_t i = std::min(calls()++, v.size() - 1);
        return v[i];
    }
};

inline const uint16_t* fixedTime()
{
    /* 21 December 2026, 09:30:15, a Monday, day 354 of the year, no daylight saving. */
    static const uint16_t aTime[9] = {15, 30, 9, 21, 11, 126, 1, 354, 0};
    return aTime;
}

inline int64_t fixedClock()
{
    PLATFORMTIME t {2026, 12, 21, 9, 30, 15, 0, 0, 0};
    return PlatformMakeTime(&t);
}

inline void writeFile(const fs::path& p, const Bytes& data)
{
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

/* n bytes of noise from a seed. */
inline Bytes randomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& c : b)
        c = static_cast<uint8_t>(rng());
    return b;
}

inline Bytes readFile(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

class ArchiveTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override
    {
        dir = scratch::freshDirectory();
        fs::create_directories(dir / "out");
        CxRegisterAppResources();
        prompts.fallback = AnswerOkWhereOffered;
        prompts.limit = 200;
        RecordBoxes(&prompts);
        PlatformSetClockFunction(&fixedClock);
        setenv("TZ", "UTC", 1);
        tzset();
        Diskettes::sizes().clear();
        Diskettes::calls() = 0;
    }
    void TearDown() override
    {
        StopRecordingBoxes();
        PlatformSetClockFunction(nullptr);
        PlatformSetFreeSpaceFunction(nullptr);
        fs::remove_all(dir);
    }

    /* Diskettes of these sizes from now on. */
    void diskettes(std::vector<int64_t> sizes)
    {
        Diskettes::sizes() = std::move(sizes);
        Diskettes::calls() = 0;
        PlatformSetFreeSpaceFunction(&Diskettes::freeSpace);
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    /* Writes the files into dir and packs them into the archive "a.pac"
    ** (the table files beside the test program are found by the search). */
    int pack(const std::vector<RefFile>& files, const ARCHIVEOPTIONS* o = nullptr, const std::string& archive = "a.pac")
    {
        std::vector<char> names(files.size() * ARCHIVE_NAME_SIZE + 1, 0);
        for (size_t i = 0; i < files.size(); ++i) {
            writeFile(dir / files[i].name, files[i].data);
            std::memcpy(&names[i * ARCHIVE_NAME_SIZE], files[i].name.data(), files[i].name.size());
        }
        ARCHIVEOPTIONS opt = o ? *o : ARCHIVEOPTIONS {};
        std::string d = dir.string();
        if (!opt.pszDirectory)
            opt.pszDirectory = d.c_str();
        return CompressEx(0, names.data(), static_cast<int>(files.size()), path(archive).c_str(), &opt);
    }

    /* Unpacks the archive into dir/out. */
    int unpack(const std::string& archive = "a.pac", const ARCHIVEOPTIONS* o = nullptr)
    {
        return DecompressEx(0, path(archive).c_str(), (dir / "out").string().c_str(), o);
    }

    BoxRecorder prompts;
};
