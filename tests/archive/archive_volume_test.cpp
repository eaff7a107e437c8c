/*
** Packing and unpacking archives: the bytes written, the volume boundaries
** of the free-space accounting, and the disk prompts, with diskettes played
** by the replaceable free space and by files moved in and out of the drive.
*/
#include "tests/archive/archive_fixture.h"

#include <random>
#include <sys/mount.h>
#include <unistd.h>

namespace {

/* Records of names, numbers and zero padding, as database files hold them. */
Bytes records(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes b;
    while (b.size() < n) {
        std::string r = "Smith & Partners " + std::to_string(rng() % 100000) + " 555-" + std::to_string(rng() % 9999);
        b.insert(b.end(), r.begin(), r.end());
        b.insert(b.end(), 20 + rng() % 80, 0);
    }
    b.resize(n);
    return b;
}

std::vector<RefFile> sampleFiles()
{
    return {{"empty", {}},
            {"db_pro.D01", records(30000, 1)},
            {"zeros", Bytes(1000, 0)},
            {"db_fm.K06", randomBytes(9000, 2)},
            {"ae", {'a', 'e'}}};
}

Bytes encodeTable()
{
    return RefEncodeTable();
}

} // namespace

/* A drive whose diskettes are swapped by the prompts: when the disk is
** full the archive file is taken out (kept as the next volume); when a disk
** is asked for, the volume of that number is put in. */
class DiskDrive {
public:
    DiskDrive(BoxRecorder& p, fs::path archive) : archive_(std::move(archive))
    {
        p.onShow = [this](const ShownBox& s) {
            if (s.text == ARCHIVE_DISK_FULL_TEXT) {
                takeOut();
            } else {
                int n = 0;
                if (std::sscanf(s.text.c_str(), "Please insert archive disk number %d.", &n) != 1)
                    return;
                if (!next_.empty()) {
                    n = next_.front();
                    next_.pop_front();
                }
                putIn(n);
            }
        };
    }
    /* After packing: the last volume is still in the drive. */
    void finish() { takeOut(); }
    std::vector<Bytes> volumes;
    /* Disks the user inserts instead of the ones asked for. */
    std::deque<int> next_;

private:
    /* A disk refused for its size holds an empty file: no volume. */
    void takeOut()
    {
        Bytes b = readFile(archive_);
        if (!b.empty())
            volumes.push_back(b);
        fs::remove(archive_);
    }
    void putIn(int disk)
    {
        fs::remove(archive_);
        if (disk >= 1 && static_cast<size_t>(disk) <= volumes.size())
            writeFile(archive_, volumes[static_cast<size_t>(disk) - 1]);
    }
    fs::path archive_;
};

TEST_F(ArchiveTest, PackWritesTheFormatAndUnpackRestoresEveryFile)
{
    std::vector<RefFile> files = sampleFiles();
    ASSERT_EQ(pack(files), 5);
    Bytes en = encodeTable();
    std::vector<Bytes> want = RefLayout(en.data(), files, {int64_t {1} << 40}, fixedTime());
    ASSERT_EQ(want.size(), 1u);
    EXPECT_EQ(readFile(path("a.pac")), want[0]);

    EXPECT_EQ(unpack(), 5);
    for (const RefFile& f : files)
        EXPECT_EQ(readFile(dir / "out" / f.name), f.data) << f.name;
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ArchiveTest, AnEmptyListMakesAnArchiveOfOneHeader)
{
    ASSERT_EQ(pack({}), 0);
    Bytes a = readFile(path("a.pac"));
    ASSERT_EQ(a.size(), 48u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(a.data())), "Cardinex Archive v1.0");
    EXPECT_EQ(unpack(), 0);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ArchiveTest, VolumeBoundariesFallWhereTheAccountingPutsThem)
{
    /* Diskettes of different sizes, the files spread over several of them;
    ** each volume must hold exactly the bytes of the plain writer's volume. */
    const std::vector<std::vector<int64_t>> cases = {
        {12830},                 /* the smallest volume there is */
        {20000, 13000, 50000},
        {14615, 14616, 14617},   /* one byte around a buffer boundary */
        {30000, 12900},
    };
    std::vector<RefFile> files = sampleFiles();
    files.push_back({"big", records(70000, 3)});
    Bytes en = encodeTable();
    for (const auto& sizes : cases) {
        SCOPED_TRACE(::testing::PrintToString(sizes));
        BoxRecorder p;
        p.fallback = AnswerOkWhereOffered;
        p.limit = 200;
        RecordBoxes(&p);
        DiskDrive drive(p, dir / "a.pac");
        diskettes(sizes);
        ASSERT_EQ(pack(files), static_cast<int>(files.size()));
        drive.finish();
        std::vector<Bytes> want = RefLayout(en.data(), files, sizes, fixedTime());
        ASSERT_GT(want.size(), 1u);
        ASSERT_EQ(drive.volumes.size(), want.size());
        for (size_t v = 0; v < want.size(); ++v)
            EXPECT_EQ(drive.volumes[v], want[v]) << "volume " << v;
        for (const ShownBox& s : p.shown) {
            EXPECT_EQ(s.text, ARCHIVE_DISK_FULL_TEXT);
            EXPECT_EQ(s.caption, "Disk full.");
            EXPECT_EQ(s.flags, MB_OKCANCEL | MB_ICONEXCLAMATION);
        }

        /* Reading asks for each disk in turn and restores every file. */
        p.shown.clear();
        writeFile(dir / "a.pac", drive.volumes[0]);
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
        ASSERT_EQ(unpack(), static_cast<int>(files.size()));
        for (const RefFile& f : files)
            EXPECT_EQ(readFile(dir / "out" / f.name), f.data) << f.name;
        std::vector<std::string> asked;
        for (size_t v = 2; v <= want.size(); ++v)
            asked.push_back("Please insert archive disk number " + std::to_string(v) + ".");
        EXPECT_EQ(p.Texts(), asked);
        RecordBoxes(&prompts);
    }
}

TEST_F(ArchiveTest, ABufferThatFindsTooLittleSpaceStartsVolumeOne)
{
    /* 12830 free: after the header, the name and five buffers 2530 bytes
    ** remain, below 2567, so the sixth buffer opens volume 1. */
    DiskDrive drive(prompts, dir / "a.pac");
    diskettes({12830, 100000});
    std::vector<RefFile> files = {{"db_gen.D01", randomBytes(20000, 9)}};
    ASSERT_EQ(pack(files), 1);
    drive.finish();
    ASSERT_EQ(drive.volumes.size(), 2u);
    EXPECT_EQ(drive.volumes[0].size(), 48u + 12u + 5u * 2048u);
    ArchiveHeader h;
    ArchiveUnpackHeader(drive.volumes[1].data(), &h);
    EXPECT_EQ(h.nFiles, 0);
    EXPECT_EQ(h.nVolume, 1);
    ArchiveUnpackHeader(drive.volumes[0].data(), &h);
    EXPECT_EQ(h.nFiles, 1);
    EXPECT_EQ(h.nVolume, 0);
    const uint16_t* t = fixedTime();
    EXPECT_EQ(std::vector<WORD>(h.aTime, h.aTime + 9), std::vector<WORD>(t, t + 9));

    prompts.shown.clear();
    writeFile(dir / "a.pac", drive.volumes[0]);
    EXPECT_EQ(unpack(), 1);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string> {"Please insert archive disk number 2."});
    EXPECT_EQ(readFile(dir / "out" / "db_gen.D01"), files[0].data);
}

TEST_F(ArchiveTest, TheWrongDiskIsReportedWithItsOwnNumberAndRetried)
{
    DiskDrive drive(prompts, dir / "a.pac");
    diskettes({13000});
    std::vector<RefFile> files = {{"big", randomBytes(40000, 4)}};
    ASSERT_EQ(pack(files), 1);
    drive.finish();
    ASSERT_GE(drive.volumes.size(), 3u);

    /* Disk 2 is put in when disk 3 is asked for; Retry, then the right one. */
    prompts.shown.clear();
    drive.next_ = {2, 2, 3};
    prompts.answers = {IDOK, IDOK, IDRETRY, IDOK};
    writeFile(dir / "a.pac", drive.volumes[0]);
    ASSERT_EQ(unpack(), 1);
    std::vector<std::string> t = prompts.Texts();
    ASSERT_GE(t.size(), 4u);
    EXPECT_EQ(t[0], "Please insert archive disk number 2.");
    EXPECT_EQ(t[1], "Please insert archive disk number 3.");
    EXPECT_EQ(t[2], "Disk is out of sequence (disk number=2).");
    EXPECT_EQ(prompts.shown[2].flags & MB_TYPEMASK, MB_RETRYCANCEL);
    EXPECT_EQ(t[3], "Please insert archive disk number 3.");
    EXPECT_EQ(readFile(dir / "out" / "big"), files[0].data);
}

TEST_F(ArchiveTest, RefusedDiskChangesEndWithTheirResults)
{
    std::vector<RefFile> files = {{"big", randomBytes(20000, 4)}, {"small", Bytes(10, 'x')}};

    /* Packing: Cancel on "Disk is full" fails the file's compression. */
    {
        diskettes({13000});
        prompts.answers = {IDCANCEL};
        EXPECT_EQ(pack(files), ARCHIVE_FILE_FAILED);
        EXPECT_EQ(prompts.Texts(), (std::vector<std::string> {ARCHIVE_DISK_FULL_TEXT, "Error writing to file."}));
    }

    /* A disk with too little room is asked for again. */
    {
        prompts.shown.clear();
        DiskDrive drive(prompts, dir / "a.pac");
        diskettes({13000, 12829, 40000});
        ASSERT_EQ(pack(files), 2);
        drive.finish();
        EXPECT_EQ(prompts.Texts(), (std::vector<std::string> {ARCHIVE_DISK_FULL_TEXT, ARCHIVE_DISK_FULL_TEXT}));
        ASSERT_EQ(drive.volumes.size(), 2u);

        /* Unpacking: Cancel on the next disk ends the file's unpacking
        ** without a write-error message. */
        prompts.shown.clear();
        writeFile(dir / "a.pac", drive.volumes[0]);
        prompts.onShow = nullptr;
        prompts.answers = {IDCANCEL};
        EXPECT_EQ(unpack(), ARCHIVE_WRITE_FAILED);
        EXPECT_EQ(prompts.Texts(), std::vector<std::string> {"Please insert archive disk number 2."});

        /* Disk 1 stays in the drive: out of sequence, Retry and Cancel. */
        prompts.shown.clear();
        prompts.answers = {IDOK, IDCANCEL};
        EXPECT_EQ(unpack(), ARCHIVE_WRITE_FAILED);
        EXPECT_EQ(prompts.Texts(), (std::vector<std::string> {"Please insert archive disk number 2.",
                                                              "Disk is out of sequence (disk number=1)."}));

        /* The drive is empty: "Error reading from file." with Retry and Cancel. */
        prompts.shown.clear();
        prompts.answers = {IDOK, IDCANCEL};
        prompts.onShow = [this](const ShownBox& s) {
            if (s.text.rfind("Please insert", 0) == 0)
                fs::remove(dir / "a.pac");
        };
        EXPECT_EQ(unpack(), ARCHIVE_WRITE_FAILED);
        EXPECT_EQ(prompts.Texts(),
                  (std::vector<std::string> {"Please insert archive disk number 2.", "Error reading from file."}));
        EXPECT_EQ(prompts.shown[1].flags & MB_TYPEMASK, MB_RETRYCANCEL);
    }
}

TEST_F(ArchiveTest, VolumesMayBeFilesOfTheirOwn)
{
    /* With a volume-name function every volume is a file: a.pac, a.pac.2... */
    struct Names {
        static void name(void*, int v, LPCSTR a, LPSTR out, int cch) { std::snprintf(out, cch, "%s.%d", a, v + 1); }
        static int answer(void* ctx, int kind, UINT, HWND, LPCSTR, LPCSTR, UINT)
        {
            static_cast<std::vector<int>*>(ctx)->push_back(kind);
            return IDOK;
        }
    };
    std::vector<int> kinds;
    ARCHIVEOPTIONS o {};
    o.pfnVolumeName = &Names::name;
    o.pfnMessage = &Names::answer;
    o.pCtx = &kinds;
    std::vector<RefFile> files = sampleFiles();
    diskettes({13000});
    ASSERT_EQ(pack(files, &o), 5);
    Bytes en = encodeTable();
    std::vector<Bytes> want = RefLayout(en.data(), files, {13000}, fixedTime());
    ASSERT_GE(want.size(), 3u);
    EXPECT_EQ(readFile(path("a.pac")), want[0]);
    for (size_t v = 1; v < want.size(); ++v)
        EXPECT_EQ(readFile(path("a.pac." + std::to_string(v + 1))), want[v]) << "volume " << v;
    EXPECT_EQ(kinds, std::vector<int>(want.size() - 1, ARCMSG_DISK_FULL));

    kinds.clear();
    EXPECT_EQ(unpack("a.pac", &o), 5);
    EXPECT_EQ(kinds, std::vector<int>(want.size() - 1, ARCMSG_INSERT_DISK));
    for (const RefFile& f : files)
        EXPECT_EQ(readFile(dir / "out" / f.name), f.data) << f.name;
}

TEST_F(ArchiveTest, CheckingReadsEverythingAndWritesNothing)
{
    std::vector<RefFile> files = sampleFiles();
    ASSERT_EQ(pack(files), 5);
    struct Seen {
        std::vector<std::pair<std::string, uint64_t>> files;
        static void done(void* ctx, LPCSTR name, uint64_t size, HFILE hf)
        {
            EXPECT_EQ(hf, HFILE_ERROR);
            static_cast<Seen*>(ctx)->files.emplace_back(name, size);
        }
    } seen;
    ARCHIVEOPTIONS o {};
    o.bCheckOnly = TRUE;
    o.pfnFileDone = &Seen::done;
    o.pCtx = &seen;
    EXPECT_EQ(unpack("a.pac", &o), 5);
    ASSERT_EQ(seen.files.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(seen.files[i].first, files[i].name);
        EXPECT_EQ(seen.files[i].second, files[i].data.size());
    }
    EXPECT_TRUE(fs::is_empty(dir / "out"));
}

/* A real small file system: a 64 KiB tmpfs as the diskette. Needs the right
** to mount; skipped without it. */
class SmallDiskTest : public ArchiveTest {
protected:
    fs::path mnt;
    bool mounted = false;
    void SetUp() override
    {
        ArchiveTest::SetUp();
        mnt = dir / "floppy";
        fs::create_directories(mnt);
        mounted = ::mount("cx-floppy", mnt.c_str(), "tmpfs", 0, "size=64k") == 0;
        if (!mounted)
            GTEST_SKIP() << "cannot mount a small tmpfs here";
    }
    void TearDown() override
    {
        if (mounted)
            ::umount(mnt.c_str());
        ArchiveTest::TearDown();
    }
};

TEST_F(SmallDiskTest, AFullDiskChangesVolumeOnARealFileSystem)
{
    std::vector<RefFile> files = {{"db_fm.D01", randomBytes(150000, 21)}, {"db_fm.K01", records(40000, 22)}};
    for (const RefFile& f : files)
        writeFile(dir / f.name, f.data);
    char names[24] = {};
    std::memcpy(names, "db_fm.D01", 9);
    std::memcpy(names + 12, "db_fm.K01", 9);
    DiskDrive drive(prompts, mnt / "a.pac");
    ARCHIVEOPTIONS o {};
    std::string d = dir.string();
    o.pszDirectory = d.c_str();
    ASSERT_EQ(CompressEx(0, names, 2, (mnt / "a.pac").c_str(), &o), 2);
    drive.finish();
    ASSERT_GE(drive.volumes.size(), 3u);
    for (const Bytes& v : drive.volumes)
        EXPECT_LE(v.size(), 65536u);

    prompts.shown.clear();
    writeFile(mnt / "a.pac", drive.volumes[0]);
    ASSERT_EQ(DecompressEx(0, (mnt / "a.pac").c_str(), (dir / "out").c_str(), nullptr), 2);
    for (const RefFile& f : files)
        EXPECT_EQ(readFile(dir / "out" / f.name), f.data);
}

TEST_F(SmallDiskTest, ADiskThatFillsBeforeItsAccountSaysIsAWriteFailure)
{
    /* The free space claims a megabyte; the file system has 64 KiB. */
    writeFile(dir / "db_fm.D01", randomBytes(150000, 23));
    char names[12] = "db_fm.D01";
    diskettes({1 << 20});
    ARCHIVEOPTIONS o {};
    std::string d = dir.string();
    o.pszDirectory = d.c_str();
    EXPECT_EQ(CompressEx(0, names, 1, (mnt / "a.pac").c_str(), &o), ARCHIVE_FILE_FAILED);
    EXPECT_EQ(prompts.Texts(), (std::vector<std::string> {"Not enough disk space to complete request.",
                                                          "Error writing to file."}));
}
