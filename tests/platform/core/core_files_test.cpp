/*
 * Checks file handles, OpenFile, attributes, directories, time stamps and replacement through DOS
 * names. The fixture maps drive C to a fresh scratch directory and makes its root current, so a
 * test can act through "C:\\" names and then inspect the same files by their POSIX paths. Several
 * steps build on the file or the OFSTRUCT left by the step before, so their order matters.
 */
#include "platform/core/datetime.h"
#include "platform/core/files.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class Files : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        dir = scratch::freshDirectory();
        setenv("CARDINEX_DRIVE_C", dir.c_str(), 1);
        // Bare data file names are also looked for here, so it must differ from the current
        // directory.
        setenv("CARDINEX_WINDIR", (dir + "/windows").c_str(), 1);
        ASSERT_TRUE(PlatformSetCurrentDrive(3));
        ASSERT_TRUE(PlatformChangeDirectory("C:\\"));
    }
};

TEST_F(Files, HandlesReadWriteSeekAndCut)
{
    HFILE h = _lcreat("C:\\ARCHIVE.PAC", CX_ATTR_NORMAL);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(_lwrite(h, "0123456789", 10), 10u);
    EXPECT_EQ(_llseek(h, 4, FILE_BEGIN), 4);
    // Zeroed because _lread adds no terminator, and the text comparison below needs one.
    char buf[16] = {};
    EXPECT_EQ(_lread(h, buf, 3), 3u);
    EXPECT_STREQ(buf, "456");
    // Two before the end of ten bytes is 8, and three back from there is 5, where the file is then
    // cut.
    EXPECT_EQ(_llseek(h, -2, FILE_END), 8);
    EXPECT_EQ(_llseek(h, -3, FILE_CURRENT), 5);
    /* Writing nothing cuts the file at the position. */
    EXPECT_EQ(_lwrite(h, "", 0), 0u);
    EXPECT_EQ(_llseek(h, 0, FILE_END), 5);
    EXPECT_EQ(_lclose(h), 0);
    EXPECT_EQ(scratch::readFile(dir + "/ARCHIVE.PAC"), "01234");
    EXPECT_EQ(PlatformGetFileSize("c:\\archive.pac"), 5);

    /* A closed handle is refused, and a forged one too. */
    EXPECT_EQ(_lread(h, buf, 1), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(_lclose(h), HFILE_ERROR);
    EXPECT_EQ(_lwrite(31000, "x", 1), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(PlatformGetLastFileError(), ERROR_INVALID_HANDLE);

    h = _lopen("C:\\Archive.PAC", OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(_lread(h, buf, sizeof(buf)), 5u);
    // At the end of the file a read gives 0, which is not an error.
    EXPECT_EQ(_lread(h, buf, sizeof(buf)), 0u);
    // The handle was opened with OF_READ, so writing through it fails.
    EXPECT_EQ(_lwrite(h, "x", 1), static_cast<UINT>(HFILE_ERROR));
    _lclose(h);
    EXPECT_EQ(_lopen("C:\\", OF_READ), HFILE_ERROR);
}

TEST_F(Files, OpenFileTellsWhyANameFails)
{
    std::filesystem::create_directories(dir + "/export");
    // OF_PARSE refuses wildcards, a bare directory and forbidden characters by looking at the
    // name. The other styles tell an unmapped drive, a missing file and a missing directory apart.
    // An existing directory opened as a file gives access denied.
    struct Case {
        const char* name;
        UINT style;
        UINT err;
    } cases[] = {
        {"C:\\export\\*.ASC", OF_PARSE, ERROR_INVALID_NAME},
        {"C:\\export\\", OF_PARSE, ERROR_INVALID_NAME},
        {"C:\\ex|port", OF_PARSE, ERROR_INVALID_NAME},
        {"Q:\\CLIENT.ASC", OF_EXIST, ERROR_INVALID_DRIVE},
        {"C:\\export\\CLIENT.ASC", OF_EXIST, ERROR_FILE_NOT_FOUND},
        {"C:\\nowhere\\CLIENT.ASC", OF_EXIST, ERROR_PATH_NOT_FOUND},
        {"C:\\nowhere\\CLIENT.ASC", OF_CREATE | OF_WRITE, ERROR_PATH_NOT_FOUND},
        {"C:\\export", OF_READ, ERROR_ACCESS_DENIED},
    };
    for (const Case& k : cases) {
        OFSTRUCT ofs;
        EXPECT_EQ(OpenFile(k.name, &ofs, k.style), HFILE_ERROR) << k.name;
        EXPECT_EQ(ofs.nErrCode, k.err) << k.name;
    }

    OFSTRUCT ofs;
    // Parsing succeeds with 0 although the file does not exist yet, and it fills in the full path.
    EXPECT_EQ(OpenFile("C:\\export\\client.asc", &ofs, OF_PARSE), 0);
    EXPECT_EQ(std::string(ofs.szPathName), dir + "/export/client.asc");
    HFILE h = OpenFile("C:\\export\\CLIENT.ASC", &ofs, OF_CREATE | OF_WRITE);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(_lwrite(h, "abc", 3), 3u);
    _lclose(h);
    // For OF_EXIST and OF_DELETE success is 1 and not a handle, so there is nothing to close.
    EXPECT_EQ(OpenFile("c:\\EXPORT\\client.asc", &ofs, OF_EXIST), 1);
    // OF_REOPEN takes its name from the OFSTRUCT, so ofs must still hold the result of an earlier
    // successful call.
    h = OpenFile(nullptr, &ofs, OF_REOPEN | OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    _lclose(h);
    EXPECT_EQ(OpenFile("C:\\EXPORT\\CLIENT.ASC", &ofs, OF_DELETE), 1);
    EXPECT_FALSE(std::filesystem::exists(dir + "/export/CLIENT.ASC"));
}

TEST_F(Files, BareDataFileNamesAreSearchedForInOrder)
{
    /* A name of its own: the program directory holds the real table files. */
    std::filesystem::create_directories(dir + "/work");
    ASSERT_TRUE(PlatformChangeDirectory("C:\\work"));
    // At first just the Windows directory has the file, so the search has to go on past the
    // current directory.
    scratch::writeFile(dir + "/windows/CXPROBE.D01", "windows");
    OFSTRUCT ofs;
    HFILE h = OpenFile("cxprobe.d01", &ofs, OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(std::string(ofs.szPathName), dir + "/windows/CXPROBE.D01");
    _lclose(h);

    // With a copy in both places the current directory wins, whatever the case of the name.
    scratch::writeFile(dir + "/work/cxprobe.d01", "current");
    EXPECT_EQ(OpenFile("CXPROBE.D01", &ofs, OF_EXIST), 1);
    EXPECT_EQ(std::string(ofs.szPathName), dir + "/work/cxprobe.d01");

    EXPECT_EQ(OpenFile("cxnone.d01", &ofs, OF_READ), HFILE_ERROR);
    EXPECT_EQ(ofs.nErrCode, ERROR_FILE_NOT_FOUND);
}

TEST_F(Files, AttributesDirectoriesAndDosStamps)
{
    scratch::writeFile(dir + "/README.TXT", "r");
    // A plain writable file reports the archive attribute and nothing else.
    EXPECT_EQ(GetFileAttributes("C:\\readme.txt"), FILE_ATTRIBUTE_ARCHIVE);
    ASSERT_TRUE(SetFileAttributes("C:\\README.TXT", FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(GetFileAttributes("C:\\README.TXT") & FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(SetFileAttributes("C:\\README.TXT", 0));
    EXPECT_FALSE(GetFileAttributes("C:\\README.TXT") & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(GetFileAttributes("C:\\MISSING.TXT"), INVALID_FILE_ATTRIBUTES);

    // Creates the missing parents as well, whereas CreateDirectory below fails when the parent is
    // absent.
    ASSERT_TRUE(PlatformMakeDirectoryPath("C:\\CARDINEX\\DATA\\DB"));
    EXPECT_TRUE(PlatformIsDirectory("c:\\cardinex\\data\\db"));
    EXPECT_TRUE(GetFileAttributes("C:\\CARDINEX") & FILE_ATTRIBUTE_DIRECTORY);
    // A plain file in the middle of the path stops the creation.
    EXPECT_FALSE(PlatformMakeDirectoryPath("C:\\README.TXT\\SUB"));
    EXPECT_FALSE(CreateDirectory("C:\\NO\\SUCH\\PARENT"));
    EXPECT_TRUE(CreateDirectory("C:\\CARDINEX\\HELP"));
    // DeleteFile removes files and refuses directories.
    EXPECT_FALSE(DeleteFile("C:\\CARDINEX\\HELP"));
    EXPECT_TRUE(DeleteFile("C:\\README.TXT"));
    EXPECT_FALSE(DeleteFile("C:\\README.TXT"));

    /* 28 June 1991, 01:01:00 local time. */
    setenv("TZ", "UTC", 1);
    // DOS stamps hold local time, so the zone must be fixed for the st_mtime check below to hold.
    tzset();
    HFILE h = _lcreat("C:\\CARDINEX\\CARDINEX.EXE", CX_ATTR_NORMAL);
    ASSERT_NE(h, HFILE_ERROR);
    ASSERT_TRUE(PlatformSetFileTime(h, 0x16DC, 0x0820));
    WORD date = 0, time = 0;
    ASSERT_TRUE(PlatformGetFileTime(h, &date, &time));
    EXPECT_EQ(date, 0x16DC);
    EXPECT_EQ(time, 0x0820);
    _lclose(h);
    // Looked up after closing, to show that closing the handle leaves the stamp that was set.
    struct stat st {};
    ASSERT_EQ(stat((dir + "/CARDINEX/CARDINEX.EXE").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 678070860);
}

/* A private new file is 0600 whatever the umask, refuses an existing name
** and a link of that name, and replacing swaps the whole file in. */
TEST_F(Files, PrivateNewFilesAndReplacing)
{
    // With a umask of 0 nothing else narrows the mode, so 0600 must come from the create call. The
    // umask belongs to the process and is put back at once.
    mode_t old = umask(0);
    HFILE h = _lcreat("C:\\EXPORT.TMP", CX_ATTR_PRIVATE | CX_ATTR_NEW);
    umask(old);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(_lwrite(h, "new", 3), 3u);
    EXPECT_EQ(_lclose(h), 0);
    struct stat st {};
    ASSERT_EQ(stat((dir + "/EXPORT.TMP").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(_lcreat("C:\\EXPORT.TMP", CX_ATTR_PRIVATE | CX_ATTR_NEW), HFILE_ERROR);
    // The link points at a file that does not exist. Creating through it would make ELSEWHERE, so
    // the link's own name has to count as taken.
    ASSERT_EQ(symlink((dir + "/ELSEWHERE").c_str(), (dir + "/LINK.TMP").c_str()), 0);
    EXPECT_EQ(_lcreat("C:\\LINK.TMP", CX_ATTR_NEW), HFILE_ERROR);
    EXPECT_FALSE(std::filesystem::exists(dir + "/ELSEWHERE"));

    scratch::writeFile(dir + "/CLIENT.ASC", "old");
    ASSERT_TRUE(PlatformReplaceFile("C:\\EXPORT.TMP", "C:\\CLIENT.ASC"));
    EXPECT_EQ(scratch::readFile(dir + "/CLIENT.ASC"), "new");
    EXPECT_FALSE(std::filesystem::exists(dir + "/EXPORT.TMP"));
    // The first replacement moved EXPORT.TMP away, so a second has no source.
    EXPECT_FALSE(PlatformReplaceFile("C:\\EXPORT.TMP", "C:\\CLIENT.ASC"));
    EXPECT_EQ(PlatformGetLastFileError(), ERROR_FILE_NOT_FOUND);
}

} // namespace
