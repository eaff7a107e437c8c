/*
** The cardinex-archive command: its commands, volumes as files, exit status
** and messages, run as a program the way an administrator runs it.
*/
#include "tests/archive/archive_fixture.h"

#include <random>
#include <sys/wait.h>

namespace {

// Starts the cardinex-archive binary through the shell and judges it by exit status, both output
// streams and the files it leaves in the fixture's directory. The first test takes one archive
// through packing, listing, testing and unpacking, so each step needs the volumes of the pack
// before it; it removes a volume only at the end. The second prepares awkward input files once,
// runs a table of failing command lines over them and then checks what was left on disk.
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Turns the file's bytes into a string, so that output can be compared with text.
std::string slurp(const fs::path& p)
{
    Bytes b = readFile(p);
    return std::string(b.begin(), b.end());
}

} // namespace

class ArchiveToolTest : public ArchiveTest {
protected:
    /* Runs the tool in the scratch directory with these arguments. */
    ToolRun tool(const std::string& args)
    {
        // The tool must lie in the same directory as the running test program.
        fs::path bin = fs::canonical("/proc/self/exe").parent_path() / "cardinex-archive";
        // args reaches the shell unquoted, so spaces separate arguments. Relative paths in it are
        // resolved in dir because of the cd.
        std::string cmd = "cd '" + dir.string() + "' && '" + bin.string() + "' " + args + " >stdout.txt 2>stderr.txt";
        int rc = std::system(cmd.c_str());
        // -1 stands for a shell that did not exit normally. The initialisers run in order, and
        // both files are read before they are removed below.
        ToolRun r {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, slurp(dir / "stdout.txt"), slurp(dir / "stderr.txt")};
        fs::remove(dir / "stdout.txt");
        fs::remove(dir / "stderr.txt");
        return r;
    }
};

TEST_F(ArchiveToolTest, PacksIntoVolumesListsChecksAndUnpacks)
{
    // The fixed seed gives the same bytes on every run.
    std::mt19937 rng(1);
    Bytes a(100000), b(5000, 0);
    for (auto& c : a)
        c = static_cast<uint8_t>(rng());
    fs::create_directories(dir / "src");
    writeFile(dir / "src" / "db_cli.D01", a);
    writeFile(dir / "src" / "db_cli.K01", b);

    ToolRun r = tool("pack --volume-size 30000 b.pac src/db_cli.D01 src/db_cli.K01");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    /* 100000 random bytes code to about 137000: five volumes of at most 30000. */
    int volumes = 1;
    // The first volume has no number and the second ends in ".2", so counting starts at 1 and
    // stops at the first gap.
    while (fs::exists(dir / ("b.pac." + std::to_string(volumes + 1))))
        ++volumes;
    EXPECT_GE(volumes, 5);
    EXPECT_LE(fs::file_size(dir / "b.pac"), 30000u);
    for (int v = 2; v <= volumes; ++v)
        EXPECT_LE(fs::file_size(dir / ("b.pac." + std::to_string(v))), 30000u);

    r = tool("list b.pac");
    EXPECT_EQ(r.status, 0) << r.err;
    // Sizes are those of the unpacked files, right-aligned in 12 columns; 100000 + 5000 gives
    // 105000. The names have lost their src/ directory.
    EXPECT_EQ(r.out, "      100000  db_cli.D01\n"
                     "        5000  db_cli.K01\n"
                     "      105000  2 files, " + std::to_string(volumes) + " volumes\n");

    r = tool("test b.pac");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "b.pac: 2 files decoded without error; this format carries no checksum\n")
        << "a test cannot promise more than the format can tell";
    // Testing decodes the members but must write none of them.
    EXPECT_FALSE(fs::exists(dir / "db_cli.D01"));

    r = tool("unpack b.pac restored");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dir / "restored" / "db_cli.D01"), a);
    EXPECT_EQ(readFile(dir / "restored" / "db_cli.K01"), b);

    /* A volume that is missing is damage. */
    fs::remove(dir / "b.pac.3");
    // Two messages are expected: one names the missing volume, the other the archive as a whole.
    r = tool("test b.pac");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("error: cannot read 'b.pac.3'"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("fatal: 'b.pac': "), std::string::npos) << r.err;
}

TEST_F(ArchiveToolTest, ReportsWrongUseAndBadArchivesWithItsExitStatus)
{
    writeFile(dir / "x", {1, 2, 3});
    writeFile(dir / "X.dup", {1});
    fs::create_directories(dir / "d");
    writeFile(dir / "d" / "x", {4});
    writeFile(dir / "notarc", Bytes(100, 'n'));
    writeFile(dir / "x.pac", {0});
    writeFile(dir / "x.pac.2", {0});
    Bytes evil = readFile(dir / "x");
    {
        /* An archive whose second name climbs out of the destination. */
        Bytes en = RefEncodeTable();
        Bytes h(48, 0);
        // The 22 bytes are the 21 characters of the text and its terminating null.
        std::memcpy(h.data(), "Cardinex Archive v1.0", 22);
        h[40] = 2;
        Bytes s = RefEncode(en.data(), {'o', 'k'});
        evil = h;
        const char* n1 = "fine";
        const char* n2 = "../outside";
        for (const char* n : {n1, n2}) {
            // An entry is a name padded with zeros to 12 bytes, then the coded content.
            // "../outside" has 10 characters and so fits with its null.
            Bytes e(12, 0);
            std::memcpy(e.data(), n, std::strlen(n));
            evil.insert(evil.end(), e.begin(), e.end());
            evil.insert(evil.end(), s.begin(), s.end());
        }
        writeFile(dir / "evil.pac", evil);
    }
    struct Case {
        std::string args;
        int status;
        std::string err;   /* a line the errors must hold */
    };
    // Status 129 is wrong use, 1 a failure over files or archives. Names are judged before files
    // are read: neither d/../X nor twelve_chars exists, yet the complaint is about the name. "x"
    // and "X" clash, so case does not count.
    const Case cases[] = {
        {"", 129, "usage: cardinex-archive list ARCHIVE"},
        {"frobnicate a.pac", 129, "error: unknown command 'frobnicate'"},
        {"list", 129, "error: list takes one archive"},
        {"pack a.pac", 129, "error: pack takes an archive and at least one file"},
        {"pack --volume-size 12829 a.pac x", 129, "fatal: --volume-size must be a number of bytes above 12829"},
        {"pack --volume-size lots a.pac x", 129, "fatal: --volume-size must be a number of bytes above 12829"},
        {"pack --fast a.pac x", 129, "error: unknown option '--fast'"},
        {"pack a.pac missing", 1, "fatal: cannot read 'missing'"},
        {"pack a.pac d", 1, "fatal: cannot read 'd'"},
        {"pack a.pac x d/x", 1, "fatal: 'x' and 'd/x' have the same name"},
        {"pack a.pac x X.dup d/../X", 1, "fatal: 'x' and 'd/../X' have the same name"},
        {"pack a.pac twelve_chars", 1, "fatal: 'twelve_chars': the name is longer than 11 characters"},
        {"pack no/dir/a.pac x", 1, "fatal: 'no/dir/a.pac': the archive cannot be created"},
        {"pack x.pac x.pac", 1, "fatal: 'x.pac' is the archive being written"},
        {"pack d/../x.pac x.pac.2", 1, "fatal: 'x.pac.2' is the archive being written"},
        {"list missing.pac", 1, "fatal: cannot open 'missing.pac': No such file or directory"},
        {"test notarc", 1, "error: not a Cardinex archive file"},
        {"unpack evil.pac out", 1, "error: invalid file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ToolRun r = tool(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        // The added newline makes the expected text reach the end of its line, so a longer message
        // does not pass.
        EXPECT_NE(r.err.find(c.err + "\n"), std::string::npos) << r.err;
    }
    // From out, "../outside" would have landed here.
    EXPECT_FALSE(fs::exists(dir / "outside"));
    EXPECT_FALSE(fs::exists(dir / "a.pac"));
    // The entry before the bad name was already unpacked and stays.
    EXPECT_EQ(readFile(dir / "out" / "fine"), Bytes({'o', 'k'}));
    EXPECT_EQ(tool("--help").status, 0);
}
