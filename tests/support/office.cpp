/*
** The office file read from outside the program (office.h).
*/
#include "tests/support/office.h"

#include "store/engine/integrity.h"

#include <sqlite3.h>

// Reads the stored data for checks, either as one integer from a query or as a list of integrity
// problems. A statement that cannot be prepared stays null and gives -1, and SQLite accepts null
// when finalizing.
int OfficeNumber(const std::string& dir, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir + "/cardinex.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    int n = s && sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

std::vector<std::string> OfficeProblems(const std::string& dir)
{
    std::vector<std::string> problems;
    int n = EngineCheckDirectory(
        dir.c_str(),
        [](void* context, const char* database, const char* problem) {
            // The lambda captures nothing, so it can serve as a plain callback; the vector reaches
            // it through context.
            static_cast<std::vector<std::string>*>(context)->push_back(std::string(database) + ": " + problem);
        },
        &problems);
    if (n < 0)
        problems.push_back("not checked");
    return problems;
}
