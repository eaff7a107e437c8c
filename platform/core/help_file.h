/*
** The help file: every help topic of the program in one file, keyed by the
** help context numbers that windows and dialogs report.
**
** "cardinex.hlp" is a text file that the build assembles from the topic
** sources in docs/help/ and ships beside the program. Its form:
**
**     CARDINEX HELP 1\n
**     TOPIC <context> <length>\n
**     <title>\n
**     <length bytes of the topic's HTML body>\n
**     ... more topics ...
**     END <number of topics>\n
**
** Context numbers are decimal, 1 to 4294967295, each at most once; titles
** are one line of at most HELP_TITLE_MAX bytes; bodies are UTF-8 HTML. The
** lengths and the final count let a reader tell a whole file from a cut or
** damaged one: anything that does not follow the form exactly is refused.
**
** The help viewer (platform/help.h) reads the file through these calls.
** The reader needs no Qt, so it can be tested and fuzzed on its own.
*/
#pragma once

#include "platform/core/wintypes.h"

#include <string>
#include <vector>

constexpr int HELP_TITLE_MAX = 200;
constexpr size_t HELP_FILE_MAX = 16u << 20;   /* a larger file is refused as damaged */

struct HELPTOPIC {
    DWORD dwContext;
    std::string title;
    std::string body;
};

struct HELPFILE {
    std::vector<HELPTOPIC> topics;   /* in file order */
};

/* Results of HelpFileRead and HelpFileParse. */
constexpr int HELPFILE_OK = 0;
constexpr int HELPFILE_MISSING = 1;   /* the file cannot be opened */
constexpr int HELPFILE_DAMAGED = 2;   /* it is not a whole help file */

/* Parses the bytes of a help file into *pFile (emptied first). On
** HELPFILE_DAMAGED, *pnLine gets the line (1 = the first) where reading
** stopped. */
int HelpFileParse(const char* pData, size_t cb, HELPFILE* pFile /* out */, int* pnLine /* out, may be null */);

/* Reads and parses the file at a POSIX path. */
int HelpFileRead(const char* szPosixPath, HELPFILE* pFile /* out */, int* pnLine /* out, may be null */);

/* The topic of a context, or nullptr. */
const HELPTOPIC* HelpFileFind(const HELPFILE* pFile, DWORD dwContext);
