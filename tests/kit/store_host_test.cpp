/*
** The kit as the data store's host: the store's messages belong to the
** frame, its databases lie where the settings say, and its first change
** since a backup sets the backup flag in the settings file.
*/
#include "kit/globals.h"
#include "kit/store_host.h"
#include "platform/drives.h"
#include "platform/memory.h"
#include "platform/profile.h"
#include "resources/app.h"
#include "store/host.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

namespace {

class KitStoreHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        CxRegisterAppResources();
        std::string dir = scratch::freshDirectory();
        setenv("CARDINEX_WINDIR", dir.c_str(), 1);
        PlatformResetProfileCache();
        KitInstallStoreHost();
    }
    void TearDown() override
    {
        StoreSetHost(nullptr);
        hwndFrame = 0;
        bBackupFlag = 0;
    }
};

TEST_F(KitStoreHost, TheStoreReachesTheFrameTheDirectoryAndTheBackupFlag)
{
    hwndFrame = 7;
    EXPECT_EQ(StoreMessageOwner(), 7);

    char dir[51];
    StoreDataBaseDirectory(dir, sizeof dir);
    EXPECT_STREQ(dir, ".") << "the settings' default";
    WritePrivateProfileString("Database", "Path", "/srv/office/db", "cardinex.ini");
    StoreDataBaseDirectory(dir, sizeof dir);
    EXPECT_STREQ(dir, "/srv/office/db");
    /* A DOS-style name, as a first installation writes it, reaches the
    ** engine as the POSIX path of its drive. */
    PlatformSetDriveRoot('C', "/home/ada");
    WritePrivateProfileString("Database", "Path", "C:\\CARDINEX\\DB\\", "cardinex.ini");
    StoreDataBaseDirectory(dir, sizeof dir);
    EXPECT_STREQ(dir, "/home/ada/CARDINEX/DB/");
    PlatformSetDriveRoot('C', nullptr);

    bBackupFlag = 0;
    WritePrivateProfileString("BackupDefaults", "Modified", "0", "cardinex.ini");
    StoreMarkModified();
    EXPECT_EQ(bBackupFlag, 1);
    EXPECT_EQ(GetPrivateProfileInt("BackupDefaults", "Modified", -1, "cardinex.ini"), 1);
    /* Once set, later changes leave the file alone. */
    WritePrivateProfileString("BackupDefaults", "Modified", "0", "cardinex.ini");
    StoreMarkModified();
    EXPECT_EQ(GetPrivateProfileInt("BackupDefaults", "Modified", -1, "cardinex.ini"), 0);
}

TEST_F(KitStoreHost, WithoutAHostTheStoreStandsAlone)
{
    StoreSetHost(nullptr);
    hwndFrame = 7;
    EXPECT_EQ(StoreMessageOwner(), 0);
    char dir[51];
    StoreDataBaseDirectory(dir, sizeof dir);
    EXPECT_STREQ(dir, ".");
    bBackupFlag = 0;
    StoreMarkModified();
    EXPECT_EQ(bBackupFlag, 0);
    HLOCAL h = StoreLocalAlloc(LHND, 16);
    EXPECT_NE(h, 0);
    LocalFree(h);
}

} // namespace
