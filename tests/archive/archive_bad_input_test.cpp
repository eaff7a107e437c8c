/*
** Damaged and hostile archives, bad names, missing tables, missing memory
** and space: the results and messages of the format, no crash, no endless
** prompting and nothing written outside the destination.
*/
#include "tests/archive/archive_fixture.h"

#include "platform/memory.h"

#include <random>
#include <set>

namespace {

// Builds the 48-byte header by hand: the banner with its terminator at 0, the count at 40 and the
// volume at 42, low byte first, so 65535 becomes FF FF. Volumes count from 0 here, while the
// messages count disks from 1.
Bytes header(uint16_t count, uint16_t volume, const char* banner = "Cardinex Archive v1.0")
{
    Bytes b(48, 0);
    std::memcpy(b.data(), banner, std::strlen(banner) + 1);
    b[40] = static_cast<uint8_t>(count);
    b[41] = static_cast<uint8_t>(count >> 8);
    b[42] = static_cast<uint8_t>(volume);
    b[43] = static_cast<uint8_t>(volume >> 8);
    return b;
}

// The name field is 12 bytes, padded with zeros. A name of 12 characters fills it and leaves no
// terminator, which is what makes "123456789012" a bad name below.
Bytes entry(const std::string& name)
{
    Bytes b(12, 0);
    std::memcpy(b.data(), name.data(), std::min<size_t>(12, name.size()));
    return b;
}

// Encodes with the plain reference encoder instead of the packing code, so an error shared by
// packer and unpacker cannot hide here.
Bytes stream(const std::string& text)
{
    Bytes en = RefEncodeTable();
    return RefEncode(en.data(), Bytes(text.begin(), text.end()));
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes b;
    for (const Bytes& p : parts)
        b.insert(b.end(), p.begin(), p.end());
    return b;
}

/* Every file below the scratch directory, relative to it. */
std::set<std::string> filesUnder(const fs::path& root)
{
    std::set<std::string> s;
    // The walk yields directories as well as files, so a directory created for a name such as
    // "sub\x" would show up in the comparison too.
    for (const auto& e : fs::recursive_directory_iterator(root))
        s.insert(fs::relative(e.path(), root).string());
    return s;
}

} // namespace

// A good member goes ahead of the bad one, so each round shows both that the earlier file is kept
// and that the bad name stops the run with a single message.
TEST_F(ArchiveTest, NamesThatAreNotPlainFileNamesAreRefused)
{
    const std::string bad[] = {"", ".", "..", "../evil", "..\\evil", "a/b", "sub\\x", "/etc/passwd", "C:x", "c:",
                               "a*b", "what?", std::string("tab\tname"), "123456789012"};
    for (const std::string& name : bad) {
        SCOPED_TRACE("name \"" + name + "\"");
        prompts.shown.clear();
        writeFile(dir / "a.pac", cat({header(2, 0), entry("good"), stream("kept"), entry(name), stream("evil")}));
        // Taken after a.pac is written, so the archive is in both listings and out/good is the one
        // permitted difference.
        std::set<std::string> before = filesUnder(dir);
        EXPECT_EQ(unpack(), ARCHIVE_WRITE_FAILED);
        EXPECT_EQ(prompts.Texts(), std::vector<std::string> {"Invalid file name."});
        std::set<std::string> after = filesUnder(dir);
        before.insert("out/good");
        EXPECT_EQ(after, before);
        EXPECT_EQ(readFile(dir / "out" / "good"), Bytes({'k', 'e', 'p', 't'}));
        // Without this the next round would have out/good in its first listing, and a file left
        // over from this round could pass for a freshly unpacked one.
        fs::remove(dir / "out" / "good");
    }
    // Each literal, with its zeros, covers at least the 12 bytes of a name field. Eleven
    // characters still leave room for the terminator, and leading dots are accepted when more of a
    // name follows.
    EXPECT_TRUE(ArchiveIsPlainName("DB_PRO.D01\0"));
    EXPECT_TRUE(ArchiveIsPlainName("12345678901"));
    EXPECT_TRUE(ArchiveIsPlainName("..hidden\0\0\0\0"));
}

TEST_F(ArchiveTest, PackRefusesNamesThatCouldNotBeUnpacked)
{
    writeFile(dir / "x", {1, 2, 3});
    char names[24] = "x";
    // The second 12-byte field gets "../x" with its terminator, five bytes. The first name is
    // valid, yet no archive may appear.
    std::memcpy(names + 12, "../x", 5);
    ARCHIVEOPTIONS o {};
    std::string d = dir.string();
    o.pszDirectory = d.c_str();
    EXPECT_EQ(CompressEx(0, names, 2, path("a.pac").c_str(), &o), ARCHIVE_NOT_CREATED);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string> {"Invalid file name."});
    EXPECT_FALSE(fs::exists(dir / "a.pac"));
}

TEST_F(ArchiveTest, HeadersThatAreNotAFirstVolumeAreRefused)
{
    /* A wrong banner. */
    writeFile(dir / "a.pac", cat({header(1, 0, "Cardinex Archive v2.0"), entry("a"), stream("x")}));
    EXPECT_EQ(unpack(), 0);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string> {"Not a Cardinex archive file."});

    /* A later volume: OK checks again, Cancel gives up. */
    prompts.shown.clear();
    writeFile(dir / "a.pac", cat({header(0, 1), stream("x")}));
    // The file stays the same between the answers: OK reads the header again and finds volume 1
    // once more, so the question comes twice before Cancel ends with 0.
    prompts.answers = {IDOK, IDCANCEL};
    EXPECT_EQ(unpack(), 0);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>(2, "Incorrect disk.  Please insert archive disk number 1."));
    EXPECT_EQ(prompts.shown[0].flags, MB_OKCANCEL | MB_ICONEXCLAMATION);

    /* ...and once the first disk is in, the archive is read. */
    prompts.shown.clear();
    // Puts the right first volume in place while the box is up, so the check after OK finds volume
    // 0.
    prompts.onShow = [this](const ShownBox&) {
        writeFile(dir / "a.pac", cat({header(1, 0), entry("a"), stream("x")}));
    };
    prompts.answers = {IDOK};
    EXPECT_EQ(unpack(), 1);
    EXPECT_EQ(readFile(dir / "out" / "a"), Bytes {'x'});

    /* Fewer than 48 bytes: "Error reading from file." with Retry and Cancel. */
    prompts.shown.clear();
    // Left in place, the hook would replace the cut archive with a good one as soon as the box
    // appears.
    prompts.onShow = nullptr;
    Bytes cut = header(1, 0);
    cut.resize(47);
    writeFile(dir / "a.pac", cut);
    EXPECT_EQ(unpack(), 0);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string> {"Error reading from file."});
    EXPECT_EQ(prompts.shown[0].flags, MB_RETRYCANCEL | MB_ICONEXCLAMATION);

    /* An archive that is not there: 0, and nothing to say. */
    prompts.shown.clear();
    EXPECT_EQ(unpack("missing.pac"), 0);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ArchiveTest, DamagedStreamsAskForTheNextDiskAndFail)
{
    Bytes good = stream(std::string(3000, 'q') + "tail");
    struct Case {
        const char* what;
        Bytes archive;
        int result;
        std::vector<std::string> texts;
    };
    const std::string disk2 = "Please insert archive disk number 2.";
    // The fixed seed gives the same garbage on each run. The expected failure depends on no end
    // code turning up in it: one found by chance would complete the member.
    std::mt19937 rng(3);
    Bytes garbage(5000);
    for (auto& c : garbage)
        c = static_cast<uint8_t>(rng() | 0x10);
    // The end code has 18 bits and the padding at most 7, so cutting 3 bytes (24 bits) removes at
    // least 17 bits of the code.
    Bytes noEnd = good;
    noEnd.resize(noEnd.size() - 3);
    // Where the bytes run out decides the result: inside a member's stream it is
    // ARCHIVE_WRITE_FAILED, while reading a name it is ARCHIVE_READ_FAILED. Either way there is
    // one request for disk 2, even with 65535 files counted.
    const Case cases[] = {
        {"a truncated stream", cat({header(1, 0), entry("a"), Bytes(good.begin(), good.begin() + 200)}),
         ARCHIVE_WRITE_FAILED, {disk2}},
        {"a stream without end code", cat({header(1, 0), entry("a"), noEnd}), ARCHIVE_WRITE_FAILED, {disk2}},
        {"garbage bits", cat({header(1, 0), entry("a"), garbage}), ARCHIVE_WRITE_FAILED, {disk2}},
        {"a name cut short", cat({header(2, 0), entry("a"), good, Bytes {'b', 0}}), ARCHIVE_READ_FAILED, {disk2}},
        {"more files counted than present", cat({header(3, 0), entry("a"), good, entry("b"), good}),
         ARCHIVE_READ_FAILED, {disk2}},
        {"nothing after the header", header(65535, 0), ARCHIVE_READ_FAILED, {disk2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.shown.clear();
        prompts.answers = {IDCANCEL};
        writeFile(dir / "a.pac", c.archive);
        EXPECT_EQ(unpack(), c.result);
        EXPECT_EQ(prompts.Texts(), c.texts);
    }
    /* The files before the damage are there. */
    EXPECT_EQ(readFile(dir / "out" / "b").size(), 3004u);
}

TEST_F(ArchiveTest, AFileThatCannotBeOpenedIsStoredEmpty)
{
    /* "gone" is listed but not there: its name and the stream of an empty
    ** file, so the files after it stay readable. */
    std::vector<RefFile> files = {{"a", {1, 2, 3}}, {"gone", {}}, {"b", {4, 5}}};
    writeFile(dir / "a", files[0].data);
    writeFile(dir / "b", files[2].data);
    char names[36] = {};
    for (size_t i = 0; i < 3; ++i)
        std::memcpy(names + 12 * i, files[i].name.data(), files[i].name.size());
    ARCHIVEOPTIONS o {};
    std::string d = dir.string();
    o.pszDirectory = d.c_str();
    ASSERT_EQ(CompressEx(0, names, 3, path("a.pac").c_str(), &o), 3);
    Bytes en = RefEncodeTable();
    // The comparison is byte for byte, so "gone" must add exactly what the reference model writes
    // for an empty file. The count of 3 above includes it.
    EXPECT_EQ(readFile(dir / "a.pac"), RefLayout(en.data(), files, {int64_t {1} << 40}, fixedTime())[0]);
    EXPECT_EQ(unpack(), 3);
    EXPECT_TRUE(fs::exists(dir / "out" / "gone"));
    EXPECT_EQ(fs::file_size(dir / "out" / "gone"), 0u);
    EXPECT_EQ(readFile(dir / "out" / "b"), files[2].data);
}

TEST_F(ArchiveTest, MissingShortOrCorruptTablesAreReported)
{
    std::vector<RefFile> files = {{"a", {1, 2, 3}}};
    // Packed with the default table, so the unpacking cases below fail because of their table and
    // not because of the archive.
    ASSERT_EQ(pack(files), 1);
    Bytes bad = RefEncodeTable();
    bad[0] = 'x';   /* the code of byte 0 */
    // One byte less than the 6500 of a full table, 260 entries of 25 bytes.
    writeFile(dir / "short.d01", Bytes(6499, '0'));
    writeFile(dir / "corrupt.d01", bad);
    // Full length on purpose: the size is right, so the refusal has to come from the entries
    // themselves.
    Bytes badDecode(CODE_TABLE_SIZE, '1');   /* no terminators */
    writeFile(dir / "nozero.d01", badDecode);
    struct Case {
        std::string table;
        bool packing;
    };
    const Case cases[] = {{path("missing.d01"), true},  {path("short.d01"), true},  {path("corrupt.d01"), true},
                          {path("missing.d01"), false}, {path("short.d01"), false}, {path("nozero.d01"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table + (c.packing ? " packing" : " unpacking"));
        prompts.shown.clear();
        ARCHIVEOPTIONS o {};
        o.pszTable = c.table.c_str();
        int rc = c.packing ? pack(files, &o, "b.pac") : unpack("a.pac", &o);
        EXPECT_EQ(rc, ARCHIVE_BAD_TABLE);
        EXPECT_EQ(prompts.Texts(), std::vector<std::string> {"Corrupt look-up-table."});
    }
    EXPECT_FALSE(fs::exists(dir / "b.pac"));
}

TEST_F(ArchiveTest, MemorySpaceAndPlacesThatFailAreReported)
{
    std::vector<RefFile> files = {{"a", {1, 2, 3}}};
    ASSERT_EQ(pack(files), 1);

    /* Out of memory for a buffer. */
    for (int n = 1; n <= 3; ++n) {
        // Fails a different allocation on each pass, so the clean-up runs with none, one or two
        // earlier buffers held. It is armed again before unpacking, since the pack has used it up.
        PlatformFailAllocations(n);
        EXPECT_EQ(pack(files, nullptr, "b.pac"), ARCHIVE_NO_MEMORY) << "allocation " << n;
        PlatformFailAllocations(n);
        EXPECT_EQ(unpack(), ARCHIVE_NO_MEMORY) << "allocation " << n;
    }
    PlatformFailAllocations(0);
    // Checks all six failed runs at once: a buffer kept by one of them would still be counted
    // here.
    EXPECT_EQ(PlatformGlobalBlocksInUse(), 0u);

    /* 12829 bytes free is not enough to begin; 12830 is. */
    prompts.shown.clear();
    diskettes({12829});
    EXPECT_EQ(pack(files, nullptr, "b.pac"), ARCHIVE_WRITE_FAILED);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string> {"Not enough disk space to complete request."});
    diskettes({12830});
    EXPECT_EQ(pack(files, nullptr, "b.pac"), 1);
    // Ends the simulated free space, which would otherwise still apply to the pack below.
    PlatformSetFreeSpaceFunction(nullptr);

    /* An archive that cannot be created. */
    prompts.shown.clear();
    EXPECT_EQ(pack(files, nullptr, "no/such/dir/c.pac"), ARCHIVE_NOT_CREATED);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string> {"Invalid file name."});

    /* A destination file that cannot be created. */
    prompts.shown.clear();
    // The destination directory is not created on demand. The archive itself opens, so the failure
    // is reported for the member's file.
    EXPECT_EQ(DecompressEx(0, path("a.pac").c_str(), path("no/such/dir").c_str(), nullptr), ARCHIVE_WRITE_FAILED);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string> {"Error writing to file."});
}
