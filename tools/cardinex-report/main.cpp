/*
** cardinex-report: prints a report of an office without a screen, for the
** people who script their month end. The report is laid out by the same
** code as in the program, against the "PDF file" printer, and written
** either as a PDF file or as plain text (each page's lines in reading
** order, pages separated by a form feed), so that it can be compared,
** searched and diffed.
**
** The office is only read. The tool holds the shared office lock while it
** runs, as the program does (so a restore cannot replace the databases
** under it, and the tool refuses while a restore runs), and it does all its
** work inside one transaction of the record engine that it rolls back at
** the end, so nothing a report does to the databases (the attaching of a
** draft invoice's items) ever stays; the form analysis rolls back its keys
** in a transaction of its own.
*/
#include "tools/cardinex-report/report_tool.h"

#include "archive/backup_files.h"
#include "forms/units.h"
#include "platform/cp1252.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/metafile.h"
#include "platform/print.h"
#include "platform/profile.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "reports/page_text.h"
#include "reports/pages_gdi.h"
#include "resources/app.h"
#include "resources/ids/app.h"
#include "store/dbn.h"
#include "store/engine/engine.h"
#include "store/host.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

static const char usageHead[] =
    "usage: cardinex-report REPORT DATADIR [options] (--pdf FILE | --text)\n"
    "\n"
    "Prints a report of the office in DATADIR (the directory of cardinex.db)\n"
    "as a PDF file or as plain text, without changing the office.\n"
    "\n"
    "  --pdf FILE     write the report to FILE as PDF\n"
    "  --text         write each page's lines to the standard output, pages\n"
    "                 separated by a form feed\n"
    "  --today DATE   the date the report is printed on (MM/DD/YY or CCYYMMDD;\n"
    "                 default today)\n"
    "\n"
    "Dates are MM/DD/YY or CCYYMMDD. Exit status: 0 printed, 1 the report could\n"
    "not be made, 2 bad command line, 3 the office is in use by a restore.\n"
    "\n"
    "Reports:\n";

static void PrintUsage(FILE* f)
{
    std::fputs(usageHead, f);
    for (int i = 0; i < nToolReports; i++)
        std::fprintf(f, "  %s %s\n      %s\n", aToolReports[i].pszName, aToolReports[i].pszUsage,
                     aToolReports[i].pszAbout);
}

int ToolError(int nCode, const char* pszFormat, ...)
{
    std::fputs("cardinex-report: ", stderr);
    va_list ap;
    va_start(ap, pszFormat);
    std::vfprintf(stderr, pszFormat, ap);
    va_end(ap);
    std::fputc('\n', stderr);
    return nCode;
}

/* ---- Options ---------------------------------------------------------------- */

void ToolOptionsBegin(TOOLOPTIONS* p, int argc, char** argv, const char* const* apszValued)
{
    p->argc = argc;
    p->argv = argv;
    p->i = 0;
    p->apszValued = apszValued;
}

const char* ToolNextOption(TOOLOPTIONS* p, const char** ppszValue)
{
    *ppszValue = nullptr;
    if (p->i >= p->argc)
        return nullptr;
    const char* pszName = p->argv[p->i++];
    if (std::strncmp(pszName, "--", 2) != 0)
        return pszName;
    for (const char* const* pp = p->apszValued; pp && *pp; pp++) {
        if (std::strcmp(*pp, pszName) != 0)
            continue;
        if (p->i >= p->argc) {
            ToolError(TOOL_USAGE, "%s needs a value", pszName);
            return "";
        }
        *ppszValue = p->argv[p->i++];
        break;
    }
    return pszName;
}

int ToolUnknownOption(const char* pszReport, const char* pszOption)
{
    if (!*pszOption)
        return TOOL_USAGE;
    if (std::strncmp(pszOption, "--", 2) == 0)
        return ToolError(TOOL_USAGE, "%s does not take %s (cardinex-report --help)", pszReport, pszOption);
    return ToolError(TOOL_USAGE, "%s: unexpected argument %s (cardinex-report --help)", pszReport, pszOption);
}

BOOL ToolDateOption(const char* pszOption, const char* pszValue, char* pStored)
{
    size_t n = std::strlen(pszValue);
    if (n == 8 && Numbers(pszValue)) {
        char szDisplay[UNITS_DATE_TEXT] = {};
        ConvertDate(szDisplay, pszValue, 20);
        char szCheck[UNITS_DATE_TEXT];
        char szBack[8];
        ConvertDate(szBack, szDisplay, 10);
        if (ParseDateText(szDisplay, szCheck) && std::memcmp(szBack, pszValue, 8) == 0) {
            std::memcpy(pStored, pszValue, 8);
            return TRUE;
        }
    } else {
        char szDisplay[UNITS_DATE_TEXT];
        if (n <= 8 && ParseDateText(pszValue, szDisplay)) {
            ConvertDate(pStored, szDisplay, 10);
            return TRUE;
        }
    }
    ToolError(TOOL_USAGE, "%s: %s is not a date (MM/DD/YY or CCYYMMDD)", pszOption, pszValue);
    return FALSE;
}

void ToolTerminology(LPSTR pszClient, LPSTR pszProfessional, LPSTR pszActivity, LPSTR pszProject)
{
    char szFile[16], szSection[32];
    LoadString(0, IDS_INIFILE, szFile, sizeof szFile);
    LoadString(0, IDS_SECLAUNCHPAD, szSection, sizeof szSection);
    const struct {
        UINT idKey, idDefault;
        LPSTR pszOut;
    } words[] = {
        {IDS_KEYADDRESSBOOK, IDS_DEFADDRESSBOOK, pszClient},
        {IDS_KEYROLODEX, IDS_DEFROLODEX, pszProfessional},
        {IDS_KEYPINBOARD, IDS_DEFPINBOARD, pszActivity},
        {IDS_KEYPROJECT, IDS_DEFPROJECT, pszProject},
    };
    for (const auto& w : words) {
        char szKey[32], szDefault[16];
        LoadString(0, w.idKey, szKey, sizeof szKey);
        LoadString(0, w.idDefault, szDefault, sizeof szDefault);
        GetPrivateProfileString(szSection, szKey, szDefault, w.pszOut, 16, szFile);
        if (!*w.pszOut)
            std::snprintf(w.pszOut, 16, "%s", szDefault);
    }
}

/* ---- The run ---------------------------------------------------------------- */

/* The store's and the printer's messages become lines of the tool; no
** question can be answered here, so each gets its default answer. */
static int AnswerMessage(HWND, LPCSTR pszText, LPCSTR, UINT nFlags)
{
    std::string s;
    for (const char* p = pszText; *p; ++p)
        if (!(*p == ' ' && !s.empty() && s.back() == ' '))
            s += *p == '\n' ? ' ' : *p;
    ToolError(0, "%s", s.c_str());
    return MessageBoxDefaultAnswer(nFlags);
}

/* The databases are in the current directory (the tool changed into
** DATADIR), so that a long path never meets the store's limit. */
static void DataDirectory(LPSTR out, int cch)
{
    std::snprintf(out, static_cast<size_t>(cch), ".");
}

/* Plays the pages to a "PDF file" printer writing to pszFile. */
static int WritePdf(const TOOLPAGES* pPages, const char* pszFile, const char* pszTitle)
{
    HDC hdc = CreateDC(PDF_PRINTER_DRIVER, PDF_PRINTER_NAME, pszFile, nullptr);
    if (!hdc)
        return ToolError(TOOL_FAILED, "%s: no PDF printer", pszFile);
    DOCINFO di {sizeof(DOCINFO), pszTitle, nullptr};
    int rc = StartDoc(hdc, &di);
    auto* aPages = static_cast<HMETAFILE*>(GlobalLock(pPages->hPages));
    for (int i = 0; rc > 0 && i < pPages->nPages; i++) {
        if ((rc = StartPage(hdc)) <= 0)
            break;
        SaveDC(hdc);
        SetPrinterTwipsMapMode(hdc);
        PlayMetaFile(hdc, aPages[i]);
        RestoreDC(hdc, -1);
        rc = EndPage(hdc);
    }
    GlobalUnlock(pPages->hPages);
    if (rc > 0)
        rc = EndDoc(hdc);
    else
        AbortDoc(hdc);
    DeleteDC(hdc);
    if (rc <= 0)
        return ToolError(TOOL_FAILED, "%s: the PDF could not be written", pszFile);
    return TOOL_OK;
}

/* Records hold Windows-1252; the text goes out as UTF-8. */
static void PutUtf8(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        unsigned cp = Cp1252ToUnicode(c);
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

static int WriteText(const TOOLPAGES* pPages)
{
    auto* aPages = static_cast<HMETAFILE*>(GlobalLock(pPages->hPages));
    int rc = TOOL_OK;
    for (int i = 0; i < pPages->nPages && rc == TOOL_OK; i++) {
        int n = MetaFileTextLines(aPages[i], REPORT_FONT_17CPI, nullptr, 0);
        std::string text(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
        if (n < 0 || MetaFileTextLines(aPages[i], REPORT_FONT_17CPI, text.data(), n + 1) != n) {
            rc = ToolError(TOOL_FAILED, "page %d cannot be read", i + 1);
            break;
        }
        if (i > 0)
            std::fputs("\f\n", stdout);
        text.resize(static_cast<size_t>(n));
        PutUtf8(text);
    }
    GlobalUnlock(pPages->hPages);
    if (std::fflush(stdout) != 0)
        rc = ToolError(TOOL_FAILED, "the text could not be written");
    return rc;
}

static const TOOLREPORT* FindReport(const char* pszName)
{
    for (int i = 0; i < nToolReports; i++)
        if (std::strcmp(aToolReports[i].pszName, pszName) == 0)
            return &aToolReports[i];
    return nullptr;
}

int main(int argc, char** argv)
{
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        PrintUsage(stdout);
        return TOOL_OK;
    }
    if (argc < 3) {
        PrintUsage(stderr);
        return TOOL_USAGE;
    }
    const TOOLREPORT* pReport = FindReport(argv[1]);
    if (!pReport) {
        ToolError(TOOL_USAGE, "unknown report %s", argv[1]);
        PrintUsage(stderr);
        return TOOL_USAGE;
    }
    std::string dataDir = argv[2];

    /* The output and the date are the tool's; the rest are the report's. */
    std::string pdf;
    BOOL bText = FALSE;
    char achToday[8] = {};
    std::vector<char*> rest;
    for (int i = 3; i < argc; i++) {
        if (std::strcmp(argv[i], "--text") == 0) {
            bText = TRUE;
        } else if (std::strcmp(argv[i], "--pdf") == 0 || std::strcmp(argv[i], "--today") == 0) {
            if (i + 1 >= argc)
                return ToolError(TOOL_USAGE, "%s needs a value", argv[i]);
            if (argv[i][2] == 'p')
                pdf = argv[++i];
            else if (!ToolDateOption(argv[i], argv[i + 1], achToday))
                return TOOL_USAGE;
            else
                ++i;
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (bText == !pdf.empty())
        return ToolError(TOOL_USAGE, "give either --pdf FILE or --text");

    std::error_code ec;
    if (!std::filesystem::is_directory(dataDir, ec))
        return ToolError(TOOL_FAILED, "%s: no such directory", dataDir.c_str());
    if (!std::filesystem::exists(std::filesystem::path(dataDir) / "cardinex.db", ec))
        return ToolError(TOOL_FAILED, "%s: no office there (cardinex.db is missing)", dataDir.c_str());
    if (!pdf.empty())
        pdf = std::filesystem::absolute(pdf, ec).string();
    if (chdir(dataDir.c_str()) != 0)
        return ToolError(TOOL_FAILED, "%s: cannot be entered", dataDir.c_str());

    /* The shared lock, as the program holds it: a restore cannot begin
    ** while the tool reads, and the tool does not read a half-restored
    ** office. An office whose directory cannot hold the lock file (read
    ** only) is read without it, as the program does. */
    int fdLock = -1;
    int nLock = BackupLockOffice(".", false, &fdLock);
    if (nLock == BACKUP_BUSY)
        return ToolError(TOOL_BUSY, "%s: the office is being restored; try again when the restore has finished",
                         dataDir.c_str());

    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!PlatformStartWindowSystem()) {
        BackupUnlockOffice(".", fdLock);
        return ToolError(TOOL_FAILED, "the drawing system could not be started");
    }
    PlatformSetMessageBoxHandler(AnswerMessage);
    CxRegisterAppResources();
    PrinterInstall();
    if (achToday[0]) {
        int y = (achToday[0] - '0') * 1000 + (achToday[1] - '0') * 100 + (achToday[2] - '0') * 10 + (achToday[3] - '0');
        UnitsSetToday(y, (achToday[4] - '0') * 10 + (achToday[5] - '0'), (achToday[6] - '0') * 10 + (achToday[7] - '0'));
    }
    STOREHOST host {};
    host.pfnDataBaseDirectory = DataDirectory;
    StoreSetHost(&host);

    /* Measured against the PDF printer, for the text too, so that both
    ** outputs have the same pages. */
    HDC hic = CreateIC(PDF_PRINTER_DRIVER, PDF_PRINTER_NAME, pdf.empty() ? "report.pdf" : pdf.c_str(), nullptr);
    int rc = TOOL_FAILED;
    TOOLPAGES pages {};
    if (!hic) {
        ToolError(TOOL_FAILED, "no PDF printer to measure the pages on");
    } else {
        if (!pReport->bOwnTransaction)
            EngineBeginTransaction();
        rc = pReport->pfnRun(hic, static_cast<int>(rest.size()), rest.data(), &pages);
        DeleteDC(hic);
        dbnEndRun();
        if (!pReport->bOwnTransaction)
            EngineRollback();
    }
    if (rc == TOOL_OK && pages.nPages <= 0)
        rc = ToolError(TOOL_FAILED, "%s: the report has no pages", pReport->pszName);
    if (rc == TOOL_OK) {
        char szTitle[64];
        std::snprintf(szTitle, sizeof szTitle, "Cardinex: %s", pReport->pszName);
        rc = bText ? WriteText(&pages) : WritePdf(&pages, pdf.c_str(), szTitle);
    }
    DeletePageArray(pages.hPages, pages.nPages);
    StoreSetHost(nullptr);
    PlatformStopWindowSystem();
    BackupUnlockOffice(".", fdLock);
    return rc;
}
