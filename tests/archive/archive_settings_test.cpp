/*
** Compress and Decompress take their table files and the database
** directory from the settings file.
*/
#include "tests/archive/archive_fixture.h"

#include "platform/drives.h"
#include "platform/profile.h"

class ArchiveSettingsTest : public ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        setenv("CARDINEX_WINDIR", dir.c_str(), 1);
        PlatformResetProfileCache();
        fs::path bin = fs::canonical("/proc/self/exe").parent_path();
        fs::create_directories(dir / "db");
        fs::create_directories(dir / "tables");
        fs::copy_file(bin / "db_en.d01", dir / "tables" / "en.tab");
        fs::copy_file(bin / "db_de.d01", dir / "tables" / "de.tab");
        writeFile(dir / "db" / "db_gen.D01", Bytes(3000, 7));
        writeFile(dir / "db" / "db_gen.DBD", {'D', 'B', 'D'});
    }
    void TearDown() override
    {
        unsetenv("CARDINEX_WINDIR");
        PlatformSetDriveRoot('T', nullptr);
        PlatformResetProfileCache();
        ArchiveTest::TearDown();
    }
    void settings(const std::string& text)
    {
        std::ofstream(dir / "cardinex.ini") << text;
        PlatformResetProfileCache();
    }
};

TEST_F(ArchiveSettingsTest, TablesAndDatabaseDirectoryComeFromTheSettings)
{
    /* Settings hold DOS names of at most 64 characters: drive T: is the
    ** scratch directory. */
    ASSERT_TRUE(PlatformSetDriveRoot('T', dir.c_str()));
    settings("[Database]\nPath=T:\\db\n[IMP/EXP]\nEPath=T:\\tables\\en.tab\nDPath=t:\\TABLES\\de.tab\n");
    char names[24] = "db_gen.D01";
    std::memcpy(names + 12, "db_gen.DBD", 11);
    ASSERT_EQ(Compress(0, names, 2, path("b.pac").c_str()), 2);
    ASSERT_EQ(Decompress(0, path("b.pac").c_str(), (dir / "out").c_str()), 2);
    EXPECT_EQ(readFile(dir / "out" / "db_gen.D01"), Bytes(3000, 7));
    EXPECT_EQ(readFile(dir / "out" / "db_gen.DBD"), Bytes({'D', 'B', 'D'}));

    /* A table that the settings name and that is not there. */
    settings("[IMP/EXP]\nDPath=T:\\tables\\gone.tab\n");
    EXPECT_EQ(Decompress(0, path("b.pac").c_str(), (dir / "out").c_str()), ARCHIVE_BAD_TABLE);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string> {"Corrupt look-up-table."});
}

TEST_F(ArchiveSettingsTest, WithoutSettingsTheTablesBesideTheProgramAreFound)
{
    /* No settings file: "db_en.d01" and "db_de.d01" by the search for data
    ** files, the database directory ".". */
    fs::path cwd = fs::current_path();
    fs::current_path(dir / "db");
    char names[12] = "db_gen.D01";
    int packed = Compress(0, names, 1, path("c.pac").c_str());
    int unpacked = Decompress(0, path("c.pac").c_str(), (dir / "out").c_str());
    fs::current_path(cwd);
    EXPECT_EQ(packed, 1);
    EXPECT_EQ(unpacked, 1);
    EXPECT_EQ(readFile(dir / "out" / "db_gen.D01"), Bytes(3000, 7));
    EXPECT_TRUE(prompts.shown.empty());
}
