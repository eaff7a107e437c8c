/*
** Unpacking into a destination that may hold anything, and packs and unpacks
** that fail part-way: files are created new, never through a link or onto a
** FIFO, replace an old file only when they are complete, and a failed pack
** leaves no archive behind.
*/
#include "tests/archive/archive_fixture.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/* The names in a directory. */
std::vector<std::string> names(const fs::path& d)
{
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(d))
        v.push_back(e.path().filename().string());
    // Directory order is unspecified, and the tests compare these lists with fixed ones, so the
    // sort is needed.
    std::sort(v.begin(), v.end());
    return v;
}

mode_t modeOf(const fs::path& p)
{
    // Zeroed so that a failed stat yields mode 0 after reporting, not stray bits. The mask 0777
    // drops the file type and keeps the permissions.
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 0777;
}

} // namespace

TEST_F(ArchiveTest, WhatHasAMembersNameInTheDestinationIsNeverWrittenThrough)
{
    ASSERT_EQ(pack({{"cardinex.db", Bytes(3000, 'n')}}), 1);
    fs::path out = dir / "out";
    fs::path outside = dir / "outside";
    writeFile(outside, Bytes(5, 'o'));

    struct Case {
        const char* what;
        std::function<void()> place;   /* what waits in the destination */
    };
    // The spelling CARDINEX.DB is a different name to a case-sensitive file system, so that link
    // is caught just when the lookup ignores case.
    const Case cases[] = {
        {"a link to a file outside", [&] { fs::create_symlink(outside, out / "cardinex.db"); }},
        {"a dangling link", [&] { fs::create_symlink(dir / "nowhere", out / "cardinex.db"); }},
        {"a link in other letters", [&] { fs::create_symlink(outside, out / "CARDINEX.DB"); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo((out / "cardinex.db").c_str(), 0600), 0); }},
        {"a directory", [&] { fs::create_directories(out / "cardinex.db" / "x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all deletes a link and not its target, so the outside file survives from one case
        // to the next.
        fs::remove_all(out);
        fs::create_directories(out);
        c.place();
        // Listed after the obstacle is placed: equality afterwards means that it is still there
        // and that nothing was added beside it.
        std::vector<std::string> before = names(out);
        prompts.shown.clear();
        EXPECT_EQ(unpack(), ARCHIVE_WRITE_FAILED);
        EXPECT_EQ(prompts.Texts(), std::vector<std::string> {"Error writing to file."});
        EXPECT_EQ(names(out), before) << "no temporary file is left";
        EXPECT_EQ(readFile(outside), Bytes(5, 'o'));
        EXPECT_FALSE(fs::exists(dir / "nowhere"));
    }
}

TEST_F(ArchiveTest, AnExistingFileInOtherLettersIsReplacedNotDoubled)
{
    ASSERT_EQ(pack({{"cardinex.db", Bytes(3000, 'n')}}), 1);
    writeFile(dir / "out" / "CARDINEX.DB", Bytes(10, 'x'));
    ASSERT_EQ(unpack(), 1);
    // The old spelling stays while contents and mode are those of the new file.
    EXPECT_EQ(names(dir / "out"), std::vector<std::string> {"CARDINEX.DB"});
    EXPECT_EQ(readFile(dir / "out" / "CARDINEX.DB"), Bytes(3000, 'n'));
    EXPECT_EQ(modeOf(dir / "out" / "CARDINEX.DB"), 0600u);
}

TEST_F(ArchiveTest, ATruncatedArchiveLeavesTheOldFilesAsTheyWere)
{
    ASSERT_EQ(pack({{"first", randomBytes(5000, 3)}, {"second", randomBytes(40000, 4)}}), 2);
    Bytes a = readFile(path("a.pac"));
    // The last 100 bytes belong to the stream of "second", so "first" is still whole and the
    // failure comes in the middle of the later member.
    a.resize(a.size() - 100);
    writeFile(path("a.pac"), a);
    writeFile(dir / "out" / "second", Bytes(77, 's'));

    EXPECT_LT(unpack(), 0);
    EXPECT_EQ(readFile(dir / "out" / "second"), Bytes(77, 's')) << "not cut to 0 bytes";
    // randomBytes is called again with the same size and seed to get the expected contents.
    EXPECT_EQ(readFile(dir / "out" / "first"), randomBytes(5000, 3)) << "the complete file before it stays";
    EXPECT_EQ(names(dir / "out"), (std::vector<std::string> {"first", "second"}));
}

TEST_F(ArchiveTest, ArchivesAndUnpackedFilesAreTheOwnersAlone)
{
    ::umask(0);
    // With a umask of 0 nothing is masked off, so 0600 has to come from the mode the packer asks
    // for. Unpacking runs under 022, which would turn 0666 into 0644, not 0600.
    ASSERT_EQ(pack({{"db", Bytes(100, 1)}}), 1);
    ::umask(022);
    EXPECT_EQ(modeOf(path("a.pac")), 0600u);
    ASSERT_EQ(unpack(), 1);
    EXPECT_EQ(modeOf(dir / "out" / "db"), 0600u);
}

TEST_F(ArchiveTest, ManyMembersUnpackWithOneReadingOfTheDestination)
{
    /* Each member used to read the whole destination to find its name
    ** without regard to case: 10,000 members read it 10,000 times. */
    const int n = 10000;
    std::vector<char> entries(static_cast<size_t>(n) * ARCHIVE_NAME_SIZE, 0);
    writeFile(dir / "empty", {});
    // All the strings exist before their c_str() pointers are collected, and the vector is not
    // changed afterwards, so the pointers stay valid through the call.
    std::vector<std::string> sources(n, (dir / "empty").string());
    std::vector<LPCSTR> apsz;
    for (int i = 0; i < n; ++i) {
        std::snprintf(&entries[static_cast<size_t>(i) * ARCHIVE_NAME_SIZE], ARCHIVE_NAME_SIZE, "m%05d", i);
        apsz.push_back(sources[static_cast<size_t>(i)].c_str());
    }
    ARCHIVEOPTIONS o {};
    // Source paths are given apart from the stored names, which lets one empty file serve as all
    // 10,000 members.
    o.apszSources = apsz.data();
    ASSERT_EQ(CompressEx(0, entries.data(), n, path("a.pac").c_str(), &o), n);
    ASSERT_EQ(unpack(), n);
    EXPECT_EQ(names(dir / "out").size(), static_cast<size_t>(n));
}

/* Packing onto a real small file system that fills up. */
class FullDiskTest : public ArchiveTest {
protected:
    fs::path mnt;
    bool mounted = false;
    void SetUp() override
    {
        // The base goes first because the mount point is placed below its dir.
        ArchiveTest::SetUp();
        mnt = dir / "disk";
        fs::create_directories(mnt);
        mounted = ::mount("cx-disk", mnt.c_str(), "tmpfs", 0, "size=64k") == 0;
        // Mounting usually needs privileges. TearDown runs even after a skip, which is why the
        // flag is kept.
        if (!mounted)
            GTEST_SKIP() << "cannot mount a small tmpfs here";
    }
    void TearDown() override
    {
        // Unmounts before the base cleans up, as the mount lies inside its directory.
        if (mounted)
            ::umount(mnt.c_str());
        ArchiveTest::TearDown();
    }
};

TEST_F(FullDiskTest, AFailedPackRemovesWhatItWroteAndKeepsTheOldArchive)
{
    // Random bytes do not shrink under a prefix code, so 150000 of them cannot fit into 65536.
    writeFile(dir / "big", randomBytes(150000, 5));
    char entry[12] = "big";
    /* The free space claims a megabyte; the file system has 64 KiB. */
    diskettes({1 << 20});
    ARCHIVEOPTIONS o {};
    std::string d = dir.string();
    o.pszDirectory = d.c_str();
    std::string archive = (mnt / "a.pac").string();

    EXPECT_EQ(CompressEx(0, entry, 1, archive.c_str(), &o), ARCHIVE_FILE_FAILED);
    EXPECT_TRUE(names(mnt).empty());

    // Second round with an old archive present: its 1000 bytes can survive only if the new archive
    // is not written over it before it is complete.
    writeFile(mnt / "a.pac", Bytes(1000, 'k'));
    EXPECT_EQ(CompressEx(0, entry, 1, archive.c_str(), &o), ARCHIVE_FILE_FAILED);
    EXPECT_EQ(names(mnt), std::vector<std::string> {"a.pac"});
    EXPECT_EQ(readFile(mnt / "a.pac"), Bytes(1000, 'k'));
}

TEST_F(FullDiskTest, AFullDiskWhileUnpackingLeavesNoPartialFile)
{
    ASSERT_EQ(pack({{"small", Bytes(100, 's')}, {"big", randomBytes(150000, 6)}}), 2);
    writeFile(mnt / "big", Bytes(20, 'b'));
    EXPECT_EQ(DecompressEx(0, path("a.pac").c_str(), mnt.c_str(), nullptr), ARCHIVE_WRITE_FAILED);
    // "small" was complete before the disk filled and stays. "big" is the old 20-byte file, and no
    // temporary file remains beside them.
    EXPECT_EQ(names(mnt), (std::vector<std::string> {"big", "small"}));
    EXPECT_EQ(readFile(mnt / "big"), Bytes(20, 'b'));
}
