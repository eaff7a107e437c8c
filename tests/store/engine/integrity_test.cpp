/*
** The integrity check finds each kind of damage: a table of corruptions,
** each applied to a small sound database behind the engine's back.
*/
#include "fixture.h"

#include <sqlite3.h>

#include <cctype>

using namespace enginetest;

namespace {

// Proves that the check reports damage and stays silent without it. Each case gets a directory of
// its own, where Build makes a small database through the engine and keeps the addresses of its
// records in the fields. CheckFm must first return an empty list; then Exec changes the file
// directly through SQLite, and a second CheckFm must return a message containing the expected
// words. The addresses belong to the latest Build, so a case's marks must be filled in after it.
class Integrity : public EngineTest {
protected:
    LONG folder = 0, other = 0, form = 0, line = 0, invoice = 0;

    /* A folder with a time form and its comment line, and an invoice in process. */
    void Build(const std::string& where)
    {
        ASSERT_EQ(EngineCreateDatabase(where.c_str(), DB_FM), ENGINE_S_OKAY);
        // Build works under a task of its own and ends it before returning, so the engine's work
        // on the file is over when Exec opens it with SQLite.
        TASK t{};
        EngineBeginTask(&t);
        EngineSetGlobalPath(where.c_str(), &t);
        ASSERT_EQ(EngineOpenFirst(DB_FM, "o", &t), ENGINE_S_OKAY);
        FOLDER o = Folder("Other");
        EngineCreateRecord(RT_WIPFOLDER, &o, &t, 0);
        // The address has to be read here, because the next create makes another record the
        // current one.
        EngineGetAddress(&other, &t, 0);
        FOLDER f = Folder("Kemp");
        EngineCreateRecord(RT_WIPFOLDER, &f, &t, 0);
        EngineGetAddress(&folder, &t, 0);
        // The folder is still current, so it becomes the owner in both sets now. The invoice
        // connected further down relies on this, although other records have become current by
        // then.
        EngineMakeOwner(SET_FM_WIPFORMS, &t, 0);
        EngineMakeOwner(SET_FM_WIPINVOICE, &t, 0);
        TIMEFORM tf = TimeForm("Kemp", "Audit");
        EngineCreateRecord(RT_TIMEFORM, &tf, &t, 0);
        EngineConnect(SET_FM_WIPFORMS, &t, 0);
        EngineGetAddress(&form, &t, 0);
        // Must come after the form is connected and before the line is created: it takes the
        // current record, still the form, as owner.
        EngineMakeOwner(SET_FM_TIMECOMMENT, &t, 0);
        COMMENTLINE l = Line("note");
        EngineCreateRecord(RT_TIMELINE, &l, &t, 0);
        EngineConnect(SET_FM_TIMECOMMENT, &t, 0);
        EngineGetAddress(&line, &t, 0);
        INVOICE inv = Zeroed<INVOICE>();
        EngineCreateRecord(RT_INVOICE, &inv, &t, 0);
        ASSERT_EQ(EngineConnect(SET_FM_WIPINVOICE, &t, 0), ENGINE_S_OKAY);
        EngineGetAddress(&invoice, &t, 0);
        EngineEndTask(&t);
    }

    /* Puts db_fm's prefix before every table word (rec, key, member, meta)
    ** that stands alone, as a whole word, in a case's statement. */
    static std::string PrefixTables(const std::string& sql)
    {
        static const char* const aTables[] = {"rec", "key", "member", "meta"};
        auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
        std::string out;
        size_t i = 0;
        while (i < sql.size()) {
            // Takes the longest run of word characters and compares it whole, so "FROM key WHERE"
            // becomes "FROM db_fm_key WHERE", while "db_fm_rec_type" is one word and stays as it
            // is. The comparison minds letter case.
            if (isWord(sql[i])) {
                size_t j = i;
                while (j < sql.size() && isWord(sql[j]))
                    ++j;
                std::string word = sql.substr(i, j - i);
                for (const char* table : aTables)
                    if (word == table) {
                        out += "db_fm_";
                        break;
                    }
                out += word;
                i = j;
            } else {
                out += sql[i++];
            }
        }
        return out;
    }

    void Exec(const std::string& where, const std::string& sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(OfficeFile(where).c_str(), &db), SQLITE_OK);
        /* The cases name db_fm's tables plainly. */
        std::string fm = PrefixTables(sql);
        char* err = nullptr;
        // One call runs all the statements of a case, separated by semicolons. On success err
        // stays null, which sqlite3_free accepts. A failure is only noted, so the connection is
        // still closed.
        EXPECT_EQ(sqlite3_exec(db, fm.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << fm;
        sqlite3_free(err);
        sqlite3_close(db);
    }

    std::vector<std::string> CheckFm(const std::string& where)
    {
        std::vector<std::string> list;
        EngineCheckDatabase(where.c_str(), DB_FM, Problem, &list);
        return list;
    }
};

TEST_F(Integrity, FindsEveryKindOfDamage)
{
    // The expected text is a fragment of one message, not the whole report. It follows from the
    // damage: x'00' is a single byte, hence "has 1 bytes".
    struct Case {
        const char* what;
        std::string sql;   /* %F %O %W %L %I: folder, empty folder, form, line, invoice */
        const char* expect;
    } cases[] = {
        {"a key entry missing", "DELETE FROM key WHERE field = 4 AND rid = %W", "has 0 entries in key 4"},
        {"a key entry of a record that is gone", "DELETE FROM rec WHERE rid = %O",
         "key 3000 entry \"Other\" names record %O, which does not exist"},
        {"a member whose owner is gone", "DELETE FROM rec WHERE rid = %W; DELETE FROM key WHERE rid = %W",
         "which does not exist"},
        {"a form in two of its sets", "INSERT INTO member VALUES (20006, %I, 1, %W, 10000)",
         "is in 2 of its sets"},
        {"an invoice in none of its sets", "DELETE FROM member WHERE rid = %I", "invoice %I is in none"},
        {"a comment line off its chain", "DELETE FROM member WHERE rid = %L", "line %L is in none"},
        {"a record of the wrong size", "UPDATE rec SET data = x'00' WHERE rid = %I", "has 1 bytes instead of 120"},
        {"a key that does not match its record", "UPDATE key SET cas = x'01' WHERE field = 3000",
         "does not match the record"},
        {"a unique key held twice",
         "UPDATE key SET norm = (SELECT norm FROM key WHERE field = 3000 AND rid = %F) WHERE rid = %O",
         "more than once"},
        {"a member the set does not hold", "UPDATE member SET mtype = 10007 WHERE rid = %W", "does not hold"},
        {"an unknown record type", "UPDATE rec SET type = 10099 WHERE rid = %L", "unknown type 10099"},
        {"damaged pages", "PRAGMA writable_schema=1; UPDATE sqlite_schema SET sql = 'x' WHERE name = 'db_fm_rec_type'",
         "cannot be read"},
    };
    for (Case& c : cases) {
        // The index comes from the position in the table, giving case0, case1 and so on, so damage
        // never carries over into the next case.
        std::string where = dir + "/case" + std::to_string(&c - cases);
        std::filesystem::create_directories(where);
        Build(where);
        // Without this, a message that was there before the damage could pass for the one
        // expected.
        ASSERT_EQ(CheckFm(where), std::vector<std::string>{}) << c.what;
        auto fill = [&](std::string s) {
            // Replaces every occurrence, since a mark can stand twice in one statement. The inner
            // loop ends because the number put in holds no percent sign. The expected text goes
            // through the same function, so it names the same records.
            for (auto [mark, value] : {std::pair{"%F", folder}, {"%O", other}, {"%W", form}, {"%L", line}, {"%I", invoice}})
                for (size_t at; (at = s.find(mark)) != std::string::npos;)
                    s.replace(at, 2, std::to_string(value));
            return s;
        };
        Exec(where, fill(c.sql));
        std::vector<std::string> problems = CheckFm(where);
        std::string all;
        for (const std::string& p : problems)
            all += p + "\n";
        // One corruption may give several messages, so it is enough that one of them fits. A miss
        // does not stop the remaining cases.
        EXPECT_NE(all.find(fill(c.expect)), std::string::npos) << c.what << ":\n" << all;
    }
}

} // namespace
