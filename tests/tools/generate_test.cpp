/*
** cardinex-db generate: a small office that passes the check and holds
** every kind of record in the counts asked for, the same records for the
** same seed, refusal of a directory that is not empty and of bad arguments;
** and the names and amounts it is made of.
*/
#include "tests/store/engine/fixture.h"
#include "tests/tools/tool_run.h"

#include "tools/cardinex-db/office_data.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <set>

using namespace enginetest;
using namespace tooltest;

namespace {

/* One number from an SQL query on one database of the office in dir; every
** @ in the query stands for the prefix of the database's tables. */
long Count(const std::string& dir, const char* database, const std::string& sql)
{
    // With db_fm, "@rec" becomes "db_fm_rec". The replacement knows nothing of SQL quoting, so an
    // @ inside a literal would be expanded too.
    std::string text;
    for (char ch : sql)
        text += ch == '@' ? std::string(database) + "_" : std::string(1, ch);
    sqlite3* db = nullptr;
    // Stays -1 when the open, the prepare or the first step fails, so a broken query cannot pass
    // as a count of 0 and fails the checks for "above 0" as well.
    long n = -1;
    // Opened read-only, so a missing database is an error here and is not created empty.
    if (sqlite3_open_v2((dir + "/cardinex.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, text.c_str(), -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
            n = static_cast<long>(sqlite3_column_int64(q, 0));
        sqlite3_finalize(q);
    }
    // Reached after a failed open too, as SQLite normally hands back a handle even then.
    // Finalizing must come first: a statement left open would keep the connection from closing.
    sqlite3_close(db);
    return n;
}

long Members(const std::string& dir, const char* database, int set)
{
    return Count(dir, database, "SELECT count(*) FROM @member WHERE setno = " + std::to_string(set));
}

/* Invoices whose number (8 bytes at offset 12) is the given text. */
long InvoicesNumbered(const std::string& dir, const std::string& number)
{
    std::string hex;
    char b[3];
    for (unsigned char ch : number) {
        std::snprintf(b, sizeof b, "%02X", ch);
        hex += b;
    }
    // Pads with zero bytes to 16 hex digits, the full 8-byte field: "Credit" becomes
    // 4372656469740000, while "Late Fee" fills the field by itself. A text longer than 8 bytes
    // would match nothing.
    while (hex.size() < 16)
        hex += "00";
    // SQL's substr counts from 1, so offset 12 is position 13.
    return Count(dir, "db_fm", "SELECT count(*) FROM @rec WHERE type = 10007 AND substr(data, 13, 8) = x'" + hex + "'");
}

TEST(Generate, ASmallOfficeIsSoundAndHoldsEveryKindOfRecordInTheCountsAsked)
{
    std::string dir = scratch::freshDirectory() + "/office";
    ToolRun r = Tool("generate " + dir + " --scale 0.01");
    // Stops the test here on failure, since every query below reads the office this run made.
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("200 clients, 400 projects, 2 professionals, 3 activities"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("10000 work forms"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("work forms 10000 of 10000 (100%)"), std::string::npos) << r.out;   /* the progress */
    ToolRun check = Tool("check " + dir);
    EXPECT_EQ(check.code, 0) << check.out;

    EXPECT_EQ(Count(dir, "db_cli", "SELECT count(*) FROM @rec WHERE type = 10000"), 200);
    EXPECT_EQ(Count(dir, "db_pro", "SELECT count(*) FROM @rec WHERE type = 10000"), 2);
    EXPECT_EQ(Count(dir, "db_act", "SELECT count(*) FROM @rec WHERE type = 10000"), 3);
    EXPECT_EQ(Count(dir, "db_prj", "SELECT count(*) FROM @rec WHERE type = 10001"), 400);
    long filed = Count(dir, "db_fm", "SELECT count(*) FROM @rec WHERE type IN (10000, 10001, 10002)");
    long fresh = Count(dir, "db_nfm", "SELECT count(*) FROM @rec WHERE type IN (10000, 10001, 10002)");
    // Forms are divided between two databases, db_fm and db_nfm. Only their sum is fixed by the
    // scale, so the split itself is tested just for leaving some in db_nfm.
    EXPECT_EQ(filed + fresh, 10000);
    EXPECT_GT(fresh, 0);
    /* Time, expense and fixed-charge forms all occur, time forms most. */
    long time = Count(dir, "db_fm", "SELECT count(*) FROM @rec WHERE type = 10000");
    // More than half of the filed forms must be time forms, which also puts them above the other
    // two types together.
    EXPECT_GT(time, filed / 2);
    EXPECT_GT(Count(dir, "db_fm", "SELECT count(*) FROM @rec WHERE type = 10001"), 0);
    EXPECT_GT(Count(dir, "db_fm", "SELECT count(*) FROM @rec WHERE type = 10002"), 0);
    /* Forms in the work in process, on items, items on invoices and in process. */
    EXPECT_GT(Members(dir, "db_fm", 20000), 0);
    // More forms must sit on items than in the work in process, so the office looks like one with
    // a billing history.
    EXPECT_GT(Members(dir, "db_fm", 20006), Members(dir, "db_fm", 20000));
    EXPECT_GT(Members(dir, "db_fm", 20005), 0);
    EXPECT_GT(Members(dir, "db_fm", 20008), 0);
    /* Invoices in process, unpaid and paid, with payments, comments and chains. */
    EXPECT_GT(Members(dir, "db_fm", 20009), 0);
    EXPECT_GT(Members(dir, "db_fm", 20010), 0);
    // Paid invoices (set 20011) must outnumber unpaid ones (20010).
    EXPECT_GT(Members(dir, "db_fm", 20011), Members(dir, "db_fm", 20010));
    EXPECT_GT(Members(dir, "db_fm", 20012), 0);
    EXPECT_GT(Members(dir, "db_fm", 20004), 0);
    EXPECT_GT(Members(dir, "db_fm", 20001), 0);
    // The same set number as the line above, but in the member table of db_prj, so the two counts
    // are independent.
    EXPECT_GT(Members(dir, "db_prj", 20001), 0);
    EXPECT_GT(InvoicesNumbered(dir, "Credit"), 0);
    EXPECT_GT(InvoicesNumbered(dir, "Late Fee"), 0);
    /* An unpaid invoice partly paid: payments above 0, not yet covering it. */
    EXPECT_GT(Count(dir, "db_fm",
                    "SELECT count(*) FROM @rec r JOIN @member m ON m.rid = r.rid AND m.setno = 20010 WHERE"
                    " r.type = 10007 AND substr(r.data, 13, 8) NOT IN (x'437265646974' || zeroblob(2), 'Late Fee')"
                    " AND (unicode(substr(r.data, 21, 1)) + unicode(substr(r.data, 22, 1))) > 0"),
              0);
    /* Names carry accented letters of Windows-1252. */
    EXPECT_GT(Count(dir, "db_cli", "SELECT count(*) FROM @rec WHERE instr(data, x'fc') OR instr(data, x'e9')"), 0);
}

TEST(Generate, TheSameSeedGivesTheSameRecordsAndAnotherSeedOthers)
{
    std::string base = scratch::freshDirectory();
    // Shared by all three runs, so that the seed is the only thing that differs between a and c.
    const std::string counts = " --clients 24 --professionals 3 --activities 7 --forms 700 --years 1";
    ASSERT_EQ(Tool("generate " + base + "/a" + counts + " --seed 7").code, 0);
    ASSERT_EQ(Tool("generate " + base + "/b" + counts + " --seed 7").code, 0);
    ASSERT_EQ(Tool("generate " + base + "/c" + counts + " --seed 8").code, 0);
    // The dumps are compared as text and not the database files, so the test asks for equal
    // records and not for equal bytes on disk.
    ToolRun a = Tool("dump " + base + "/a"), b = Tool("dump " + base + "/b"), c = Tool("dump " + base + "/c");
    ASSERT_EQ(a.code, 0);
    // A floor on the size keeps the comparison below from passing on two empty or nearly empty
    // dumps.
    EXPECT_GT(a.out.size(), 100000u);
    // A plain truth check reports only true or false; EXPECT_EQ would print both dumps in full on
    // a mismatch.
    EXPECT_TRUE(a.out == b.out);
    EXPECT_FALSE(a.out == c.out);
    EXPECT_EQ(Tool("check " + base + "/c").code, 0);
}

TEST(Generate, RefusesADirectoryThatIsNotEmptyAndBadArguments)
{
    std::string dir = scratch::freshDirectory();
    {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the tool looks at the directory.
        std::ofstream(dir + "/keep.txt") << "mine";
    }
    ToolRun r = Tool("generate " + dir + " --scale 0.001");
    // Status 1 stands for a directory that cannot be used; the bad arguments further down must
    // give 2.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("is not empty"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir + "/cardinex.db"));
    // The path now names an existing regular file, which has a message of its own.
    r = Tool("generate " + dir + "/keep.txt --scale 0.001");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("is not a directory"), std::string::npos) << r.out;

    const struct {
        const char* args;
        const char* message;
    } bad[] = {
        {"", "needs the directory"},
        {"--scale 0.01", "needs the directory"},
        {"D --scale 0", "--scale takes a number above 0"},
        {"D --scale ten", "--scale takes a number above 0"},
        {"D --clients 0", "--clients takes a whole number from 1"},
        {"D --clients -5", "--clients takes a whole number from 1"},
        {"D --forms 12x", "--forms takes a whole number from 0"},
        {"D --years 21", "--years takes a whole number from 1 to 20"},
        {"D --seed -1", "--seed takes a whole number"},
        {"D --clients", "--clients needs a value"},
        {"D --colour red", "unknown option --colour"},
        {"D E", "takes one directory"},
    };
    for (const auto& b : bad) {
        std::string args = b.args;
        // Replaces D only at the start or after a space, so "D --scale 0" becomes "<dir>/new
        // --scale 0". The search ends at the first D that is no placeholder, such as one inside
        // the path just put in.
        for (size_t at; (at = args.find('D')) != std::string::npos && (at == 0 || args[at - 1] == ' ');)
            args.replace(at, 1, dir + "/new");
        // Only the "D E" row has this. The space is part of the match and is put back, so the tool
        // sees two separate directories.
        for (size_t at; (at = args.find(" E")) != std::string::npos;)
            args.replace(at, 2, " " + dir + "/other");
        r = Tool("generate " + args);
        EXPECT_EQ(r.code, 2) << b.args;
        EXPECT_NE(r.out.find(b.message), std::string::npos) << b.args << ": " << r.out;
    }
    // Checked once after all rows: not one of the refused commands may have created the directory.
    EXPECT_FALSE(std::filesystem::exists(dir + "/new"));
}

TEST(Generate, NamesAreDistinctWithoutRegardToCaseAndFitTheirFields)
{
    // Folds only a to z. Accented Windows-1252 bytes keep their value, so they are compared
    // exactly.
    auto upper = [](const char* s) {
        std::string u(s);
        for (char& ch : u)
            if (ch >= 'a' && ch <= 'z')
                ch = static_cast<char>(ch - 'a' + 'A');
        return u;
    };
    std::set<std::string> clients, pros, acts;
    // Room for 35, 20 and 14 characters and the closing NUL.
    char name[36], last[21], first[15];
    for (long i = 0; i < 200000; ++i) {
        OfficeClientName(i, name);
        ASSERT_TRUE(clients.insert(upper(name)).second) << i << " " << name;
        ASSERT_NE(name[0], 0);
        // Cast first, because a plain char may be signed and an accented letter would then be
        // negative and pass as below 0x80.
        ASSERT_LT(static_cast<unsigned char>(name[0]), 0x80u) << name;   /* each client has its letter page */
    }
    for (long i = 0; i < 8000; ++i) {
        OfficeProfessionalName(i, last, first);
        // Pads the last name with NULs to 21 characters, so the two parts cannot run together:
        // "Ann" + "Abel" and "Anna" + "Bel" would otherwise give the same key. The last name must
        // have at most 20 characters, or the unsigned subtraction wraps.
        std::string key = upper(last) + std::string(21 - std::strlen(last), '\0') + upper(first);
        ASSERT_TRUE(pros.insert(key).second) << i << " " << last << ", " << first;
    }
    // Indexed by the activity kind, so the kinds must be the values 0 to 2.
    int kinds[3] = {};
    for (long i = 0; i < 3000; ++i) {
        OfficeActivityName(i, name);
        ASSERT_TRUE(acts.insert(upper(name)).second) << i << " " << name;
        ++kinds[OfficeActivityKind(i)];
    }
    EXPECT_GT(kinds[OFFICE_TIME], kinds[OFFICE_EXPENSE]);
    EXPECT_GT(kinds[OFFICE_EXPENSE], kinds[OFFICE_FIXED]);
}

TEST(Generate, TimeAmountsRoundHalfAwayFromZeroToTheCent)
{
    // The rate is in cents an hour: 7500 * 75 / 60 is exactly 9375. 3333 * 10 / 60 is 555.5 and
    // goes to 556, and its negative goes to -556, not -555.
    const struct {
        long rate, minutes, cents;
    } cases[] = {
        {7500, 75, 9375}, {6000, 30, 3000}, {3333, 10, 556}, {3333, -10, -556}, {5000, -120, -10000}, {0, 90, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OfficeTimeAmount(c.rate, c.minutes), c.cents) << c.rate << " " << c.minutes;
    /* A group adds a time form's unrounded value: 100 cents and a correction
    ** of -17.17 cents make 82, where the rounded form (-17) would give 83. */
    EXPECT_EQ(OfficeTimeAmount(1000, -1), -17);
    // 1000 * -1 / 60 is -16.67, and half a cent further from zero gives -17.17. 100 - 17.17 is
    // 82.83, cut to 82.
    EXPECT_EQ(OfficeAddTimeAmount(100, 1000, -1), 82);
    // Here 555.5 and the half cent make exactly 556, so adding gives the same 1112 as two rounded
    // forms.
    EXPECT_EQ(OfficeAddTimeAmount(556, 3333, 10), 1112);
}

} // namespace
