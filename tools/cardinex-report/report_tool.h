/*
** cardinex-report: the table of reports and what every report of it shares.
**
** Each report of the tool is a row of aToolReports (reports_table.cpp): its
** name on the command line, the options it takes (for the usage text) and
** the function that lays it out. A row's function reads its own options,
** runs the program's own layout of that report against the measuring device
** it is given, and hands back the page pictures; cardinex-report then writes
** them as a PDF or as text. The office is open for the whole run, inside
** one transaction that is rolled back at the end, so no report of the tool
** can change a record (a draft invoice attaches its items while it is laid
** out); a layout that rolls its own changes back says so in its row.
*/
#pragma once

#include "platform/wintypes.h"

/* Exit codes. */
constexpr int TOOL_OK = 0;
constexpr int TOOL_FAILED = 1;     /* the report could not be made (said why) */
constexpr int TOOL_USAGE = 2;      /* bad command line (said why, with the usage) */
constexpr int TOOL_BUSY = 3;       /* the office is being restored, or another program writes */

/* The pages of a laid-out report, in the form the program's layouts give
** them (global memory holding one HMETAFILE per page). */
struct TOOLPAGES {
    HGLOBAL hPages;
    int nPages;
};

/* A row's function: hic is the measuring device of the output (the "PDF
** file" printer), argc/argv the options after DATADIR without the output
** option. TOOL_OK with the pages, else an exit code after the message
** (ToolError). */
typedef int (*TOOLREPORTPROC)(HDC hic, int argc, char** argv, TOOLPAGES* pPages);

struct TOOLREPORT {
    const char* pszName;       /* "invoice", "form-analysis", ... */
    const char* pszUsage;      /* its arguments and options, for the usage text */
    const char* pszAbout;      /* one line saying what it prints */
    TOOLREPORTPROC pfnRun;
    /* The layout keeps the office as it was by itself, in a transaction of
    ** its own that it rolls back (the form analysis): the tool opens none
    ** around it, since the engine would note every change of a nested
    ** transaction for its undoing. */
    BOOL bOwnTransaction = FALSE;
};

extern const TOOLREPORT aToolReports[];
extern const int nToolReports;

/* ---- Shared by the rows ---------------------------------------------------- */

/* Prints "cardinex-report: " and the message to the standard error and
** returns nCode. */
int ToolError(int nCode, const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));

/* The options of a row, read one by one: the options that take a value are
** named in apszValued (ending with nullptr). ToolNextOption gives the next
** option's name (nullptr at the end) with its value in *ppszValue (nullptr
** for a flag), or "" after reporting a missing value; a word that is no
** option ("--" not in front) comes back as the name with *ppszValue nullptr
** too, for the row to take as an argument. */
struct TOOLOPTIONS {
    int argc;
    char** argv;
    int i;
    const char* const* apszValued;
};
void ToolOptionsBegin(TOOLOPTIONS* p, int argc, char** argv, const char* const* apszValued);
const char* ToolNextOption(TOOLOPTIONS* p, const char** ppszValue /* out */);

/* An option's value as a stored date: eight digits CCYYMMDD or a date as the
** program's fields take it (MM/DD/YY). FALSE (reported) for anything else. */
BOOL ToolDateOption(const char* pszOption, const char* pszValue, char* pStored /* out, 8 bytes */);

/* Reports an option that the row does not know; returns TOOL_USAGE. */
int ToolUnknownOption(const char* pszReport, const char* pszOption);

/* The office's words for client, professional, activity and project, from
** the settings file of $CARDINEX_WINDIR when it has them, else the
** defaults. Each buffer holds 16 bytes. */
void ToolTerminology(LPSTR pszClient, LPSTR pszProfessional, LPSTR pszActivity, LPSTR pszProject);

/* ---- The rows -------------------------------------------------------------- */

int ToolInvoice(HDC hic, int argc, char** argv, TOOLPAGES* pPages);
int ToolClientAnalysis(HDC hic, int argc, char** argv, TOOLPAGES* pPages);
int ToolFormAnalysis(HDC hic, int argc, char** argv, TOOLPAGES* pPages);
int ToolWorkInProcess(HDC hic, int argc, char** argv, TOOLPAGES* pPages);
int ToolInputDetail(HDC hic, int argc, char** argv, TOOLPAGES* pPages);
int ToolMailingLabels(HDC hic, int argc, char** argv, TOOLPAGES* pPages);
int ToolAgedTrialBalance(HDC hic, int argc, char** argv, TOOLPAGES* pPages);
int ToolCashReceipts(HDC hic, int argc, char** argv, TOOLPAGES* pPages);
