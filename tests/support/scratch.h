/*
** Scratch places of the tests: the test program's own directory, an empty
** directory per test, a short directory for paths that must fit the
** settings, and small file helpers.
*/
#pragma once

#include <string>

namespace scratch {

/* The test program's own directory, $CX_TEST_TMP (ctest gives every
** program one), or a folder of the system's temporary directory when a
** program runs by hand; created. */
std::string root();

/* Makes root()/<suite>.<test> empty and returns it (the "/" of
** parameterised names become "_"). */
std::string freshDirectory();

/* A short directory of the process's own in /tmp ("/tmp/<prefix>-XXXXXX"),
** for paths that must fit the settings' 50 characters, which root() may
** not: made on the first call, removed when the program ends. One per
** process: later calls return it whatever their prefix. */
std::string shortDirectory(const char* prefix);

/* Writes bytes to path (its directory made first), replacing the file. */
void writeFile(const std::string& path, const std::string& bytes);

/* The bytes of a file ("" when it cannot be read). */
std::string readFile(const std::string& path);

} // namespace scratch
