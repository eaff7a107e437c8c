/*
** The office file as the tests read it from outside the program: one number
** from a query through a read-only connection of its own, and the problems
** the integrity check finds in the seven databases of a directory. The
** program's own connection should be ended first (dbnEndRun), so that what
** it committed is in the file.
*/
#pragma once

#include <string>
#include <vector>

/* The first column of the first row of sql over the office file of dir
** ("cardinex.db"), -1 when there is none. */
int OfficeNumber(const std::string& dir, const char* sql);

/* Every problem of the check of dir, as "database: problem"; "not checked"
** when the office could not be read. */
std::vector<std::string> OfficeProblems(const std::string& dir);
