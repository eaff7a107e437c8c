/*
** Shared fixture of the engine tests: a fresh directory with the seven empty
** databases, a begun task with its path set, helpers to fill records, and an
** integrity check of every database when the test ends.
*/
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "store/engine/engine.h"
#include "store/engine/integrity.h"
#include "store/records.h"
#include "tests/support/scratch.h"

namespace enginetest {

inline void Problem(void* context, const char* database, const char* text)
{
    static_cast<std::vector<std::string>*>(context)->push_back(std::string(database) + ": " + text);
}

/* The one file that holds the seven databases of dir. */
inline std::string OfficeFile(const std::string& dir)
{
    return dir + "/cardinex.db";
}

/* Removes the database name from the office of dir, behind the engine's
** back (a damaged or half-restored office). */
inline void DropDatabase(const std::string& dir, const std::string& name)
{
    sqlite3* db = nullptr;
    sqlite3_open(OfficeFile(dir).c_str(), &db);
    std::string sql;
    for (const char* t : {"meta", "rec", "key", "member"})
        sql += "DROP TABLE " + name + "_" + t + ";";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

/* Every problem the integrity check finds in dir. */
inline std::vector<std::string> Problems(const std::string& dir)
{
    std::vector<std::string> list;
    EngineCheckDirectory(dir.c_str(), Problem, &list);
    return list;
}

template <typename T>
T Zeroed()
{
    T t;
    std::memset(&t, 0, sizeof t);
    return t;
}

/* A 36-byte name key holding text, zero-padded. */
struct NameKey {
    char b[NAMEKEY_LEN] = {};
    explicit NameKey(const std::string& text) { std::memcpy(b, text.data(), std::min(text.size(), sizeof b)); }
};

inline void SetText(char* field, size_t width, const char* text)
{
    std::memset(field, 0, width);
    std::strncpy(field, text, width - 1);
}
#define SETTEXT(field, text) enginetest::SetText(field, sizeof(field), text)

inline CLIENT Client(const char* name)
{
    CLIENT c = Zeroed<CLIENT>();
    SETTEXT(c.szName, name);
    return c;
}

inline FOLDER Folder(const char* name, BYTE colour = 0)
{
    FOLDER f = Zeroed<FOLDER>();
    SETTEXT(f.szName, name);
    f.bColour = colour;
    return f;
}

inline TIMEFORM TimeForm(const char* client, const char* activity, const char* last = "", const char* first = "")
{
    TIMEFORM t = Zeroed<TIMEFORM>();
    SETTEXT(t.c.szClient, client);
    SETTEXT(t.c.szActivity, activity);
    SETTEXT(t.c.szProLastName, last);
    SETTEXT(t.c.szProFirstName, first);
    std::memcpy(t.achFromDate, "20240105", 8);
    return t;
}

inline COMMENTLINE Line(const char* text)
{
    COMMENTLINE l = Zeroed<COMMENTLINE>();
    std::memcpy(l.achText, text, std::min(std::strlen(text), sizeof l.achText));
    return l;
}

class EngineTest : public testing::Test {
protected:
    std::string dir;
    TASK task{};

    void SetUp() override
    {
        dir = scratch::freshDirectory();
        ASSERT_EQ(EngineCreateDatabases(dir.c_str()), ENGINE_S_OKAY);
        ASSERT_EQ(EngineBeginTask(&task), ENGINE_S_OKAY);
        ASSERT_EQ(EngineSetGlobalPath(dir.c_str(), &task), ENGINE_S_OKAY);
    }

    void TearDown() override
    {
        while (EngineTransactionDepth() > 0)
            EngineRollback();
        EngineEndTask(&task);
        if (bCheckAtEnd) {
            std::vector<std::string> problems = Problems(dir);
            for (const std::string& p : problems)
                ADD_FAILURE() << p;
        }
    }

    /* Opens a database and returns its number. */
    SHORT Open(const char* name)
    {
        SHORT before = (SHORT)CountOpen();
        SHORT status = before == 0 ? EngineOpenFirst(name, "o", &task) : EngineOpenMore(name, &task);
        EXPECT_EQ(status, ENGINE_S_OKAY) << name;
        nOpen++;
        return before;
    }

    int CountOpen() const { return nOpen; }

    /* Creates a record and returns its address. */
    LONG Create(LONG type, const void* data, SHORT dbn)
    {
        EXPECT_EQ(EngineCreateRecord(type, data, &task, dbn), ENGINE_S_OKAY);
        LONG addr = 0;
        EXPECT_EQ(EngineGetAddress(&addr, &task, dbn), ENGINE_S_OKAY);
        return addr;
    }

    /* Creates a record connected as the last member of owner in set. */
    LONG CreateMember(LONG type, const void* data, LONG set, LONG owner, SHORT dbn)
    {
        EXPECT_EQ(EngineSetOwner(set, owner, &task, dbn), ENGINE_S_OKAY);
        LONG addr = Create(type, data, dbn);
        EXPECT_EQ(EngineConnect(set, &task, dbn), ENGINE_S_OKAY);
        return addr;
    }

    /* The addresses of owner's members in set, in the order they come back. */
    std::vector<LONG> Members(LONG set, LONG owner, SHORT dbn)
    {
        std::vector<LONG> list;
        EXPECT_EQ(EngineSetOwner(set, owner, &task, dbn), ENGINE_S_OKAY);
        for (SHORT s = EngineFirstMember(set, &task, dbn); s == ENGINE_S_OKAY; s = EngineNextMember(set, &task, dbn)) {
            LONG addr = 0;
            EngineGetAddress(&addr, &task, dbn);
            list.push_back(addr);
        }
        return list;
    }

    /* The values of key field, in key order, as texts. */
    std::vector<std::string> Keys(LONG field, SHORT dbn)
    {
        std::vector<std::string> list;
        EXPECT_EQ(EngineFindKey(field, nullptr, &task, dbn), ENGINE_S_NOTFOUND);
        while (EngineNextKey(field, &task, dbn) == ENGINE_S_OKAY) {
            char buf[KEY_MAX + 1] = {};
            EXPECT_EQ(EngineReadKey(field, buf, &task, dbn), ENGINE_S_OKAY);
            list.push_back(buf);
        }
        return list;
    }

    int nOpen = 0;
    bool bCheckAtEnd = true;
};

} // namespace enginetest
