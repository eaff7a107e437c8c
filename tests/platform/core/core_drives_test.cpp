/*
 * Checks how DOS names, drives and current directories map onto POSIX paths. The fixture gives
 * drives C and A directories of their own through environment variables and leaves Q without one.
 * Current drive and directories belong to the whole process, so SetUp puts them back to known
 * values before each test.
 */
#include "platform/core/diskspace.h"
#include "platform/core/drives.h"
#include "platform/core/file_errors.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

class Drives : public ::testing::Test {
protected:
    std::string dir, c, a;
    void SetUp() override
    {
        dir = scratch::freshDirectory();
        c = dir + "/c";
        a = dir + "/floppy";
        std::filesystem::create_directories(c + "/Data/Sub");
        std::filesystem::create_directories(a + "/backup");
        scratch::writeFile(c + "/Data/Client.asc", "x");
        setenv("CARDINEX_DRIVE_C", c.c_str(), 1);
        setenv("CARDINEX_DRIVE_A", a.c_str(), 1);
        // Q must stay unmapped, since several tests expect it to be refused.
        unsetenv("CARDINEX_DRIVE_Q");
        // Drives are numbered from 1 for A, so 3 is C. Both remembered directories go back to the
        // root, or one left by an earlier test would change how relative names map.
        ASSERT_TRUE(PlatformSetCurrentDrive(3));
        ASSERT_TRUE(PlatformChangeDirectory("C:\\"));
        ASSERT_TRUE(PlatformChangeDirectory("A:\\"));
    }
    // Gives an empty string on failure; pass rc to learn the reason.
    std::string map(const char* name, UINT* rc = nullptr)
    {
        char out[CX_MAX_PATH];
        UINT r = PlatformMapDosName(name, out, sizeof(out));
        if (rc)
            *rc = r;
        return r == ERROR_SUCCESS ? out : "";
    }
};

TEST_F(Drives, DosNamesMapToTheDriveDirectories)
{
    // Lets "a:12-21-26.PAC", which has a drive but no root, show that it starts from A's own
    // directory.
    ASSERT_TRUE(PlatformChangeDirectory("A:\\backup"));
    // Parts that exist take their spelling on the disk, so DATA becomes Data, while missing parts
    // such as NEW stay as written. Surplus ".." steps stop at the drive's root. A name starting
    // with a forward slash is a POSIX path and passes unchanged.
    struct Case {
        const char* name;
        std::string expected;
    } cases[] = {
        {"C:\\CLIENT.ASC", c + "/CLIENT.ASC"},
        {"C:\\", c},
        {"c:/Data//./Sub/", c + "/Data/Sub"},
        {"a:12-21-26.PAC", a + "/backup/12-21-26.PAC"},
        {"A:\\backup\\..\\..\\..\\etc\\passwd", a + "/etc/passwd"},
        {"\\CARDINEX\\db_en.d01", c + "/CARDINEX/db_en.d01"},
        {"Data\\Sub", c + "/Data/Sub"},
        {"/tmp/plain/posix.txt", "/tmp/plain/posix.txt"},
        {"C:\\DATA\\CLIENT.ASC", c + "/Data/Client.asc"},
        {"C:\\data\\NEW\\FILE.TXT", c + "/Data/NEW/FILE.TXT"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(map(k.name), k.expected) << k.name;
}

TEST_F(Drives, BadNamesAndDrivesAreRefused)
{
    struct Case {
        const char* name;
        UINT rc;
    } cases[] = {
        {"", ERROR_INVALID_NAME},       {"C:\\a<b", ERROR_INVALID_NAME},
        {"C:\\x:y", ERROR_INVALID_NAME}, {"1:\\x", ERROR_INVALID_NAME},
        {"tab\there", ERROR_INVALID_NAME}, {"Q:\\x", ERROR_INVALID_DRIVE},
    };
    for (const Case& k : cases) {
        UINT rc = 0;
        map(k.name, &rc);
        EXPECT_EQ(rc, k.rc) << k.name;
    }
    // Eight bytes cannot hold the mapped path, and that is reported as a bad name too.
    char small[8];
    EXPECT_EQ(PlatformMapDosName("C:\\CLIENT.ASC", small, sizeof(small)), ERROR_INVALID_NAME);
}

TEST_F(Drives, EachDriveKeepsItsCurrentDirectory)
{
    char buf[CX_MAX_PATH];
    ASSERT_TRUE(PlatformChangeDirectory("c:\\data\\sub"));
    EXPECT_EQ(PlatformGetCurrentDrive(), 3);
    PlatformGetCurrentDirectory(0, buf, sizeof(buf));
    EXPECT_STREQ(buf, "C:\\Data\\Sub");

    /* Another drive's directory is only remembered. */
    ASSERT_TRUE(PlatformChangeDirectory("A:\\backup"));
    EXPECT_EQ(PlatformGetCurrentDrive(), 3);
    // The process's real working directory follows the current drive, so changing A's directory
    // leaves it in place.
    EXPECT_EQ(std::filesystem::current_path(), c + "/Data/Sub");
    PlatformGetCurrentDirectory(1, buf, sizeof(buf));
    EXPECT_STREQ(buf, "A:\\backup");

    HANDLE saved = PlatformSaveWorkingDirectory();
    ASSERT_NE(saved, 0);
    // Switching to A moves the process to the directory remembered for A.
    ASSERT_TRUE(PlatformSetCurrentDrive(1));
    EXPECT_EQ(std::filesystem::current_path(), a + "/backup");
    PlatformGetCurrentDirectory(3, buf, sizeof(buf));
    EXPECT_STREQ(buf, "C:\\Data\\Sub");
    // Drive 17 is Q, which has no mapping.
    EXPECT_FALSE(PlatformSetCurrentDrive(17));
    EXPECT_FALSE(PlatformChangeDirectory("A:\\missing"));

    EXPECT_TRUE(PlatformRestoreWorkingDirectory(saved));
    EXPECT_EQ(PlatformGetCurrentDrive(), 3);
    EXPECT_EQ(std::filesystem::current_path(), c + "/Data/Sub");
    // A saved handle works once; restoring uses it up.
    EXPECT_FALSE(PlatformRestoreWorkingDirectory(saved));
}

TEST_F(Drives, PosixPathsShowTheirDosFormAndDrivesAreListed)
{
    char buf[CX_MAX_PATH];
    PlatformPosixToDos((c + "/Data/Client.asc").c_str(), buf, sizeof(buf));
    EXPECT_STREQ(buf, "C:\\Data\\Client.asc");
    PlatformPosixToDos(a.c_str(), buf, sizeof(buf));
    EXPECT_STREQ(buf, "A:\\");
    PlatformPosixToDos("/nowhere/x", buf, sizeof(buf));
    EXPECT_STREQ(buf, "/nowhere/x");

    /* A run-time root wins over the environment; nested roots give the longest. */
    ASSERT_TRUE(PlatformSetDriveRoot('d', (c + "/Data").c_str()));
    // The path lies below the roots of both C and D, and D's is the longer.
    PlatformPosixToDos((c + "/Data/Sub").c_str(), buf, sizeof(buf));
    EXPECT_STREQ(buf, "D:\\Sub");
    // Bit 0 stands for A, so C is bit 2, D is bit 3 and Q is bit 16.
    DWORD drives = PlatformGetLogicalDrives();
    EXPECT_TRUE(drives & (1u << 0));
    EXPECT_TRUE(drives & (1u << 2));
    EXPECT_TRUE(drives & (1u << 3));
    EXPECT_FALSE(drives & (1u << 16));
    EXPECT_FALSE(PlatformSetDriveRoot('d', "relative/root"));
    // A null root takes the run-time mapping away again.
    ASSERT_TRUE(PlatformSetDriveRoot('d', nullptr));
    EXPECT_FALSE(PlatformGetLogicalDrives() & (1u << 3));
}

TEST_F(Drives, FreeSpaceFollowsTheDriveMapping)
{
    EXPECT_GT(PlatformGetFreeSpace("C:\\"), 0);
    // The file need not exist; the name just has to lead to a mapped drive.
    EXPECT_GT(PlatformGetFreeSpace("A:\\backup\\NEW.PAC"), 0);
    EXPECT_EQ(PlatformGetFreeSpace("Q:\\"), -1);
}

} // namespace
