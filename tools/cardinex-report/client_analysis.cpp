/*
** cardinex-report client-analysis: the client analysis of a period, as the
** program prints it: every client (--all) or the active ones (the default),
** the period from --from to --to (today when not given), and with
** --year-end the heading of a year-end closing. Nothing is stored: the
** tool's run is rolled back in any case, and the closing mode's roll-over
** is the period close's alone.
*/
#include "tools/cardinex-report/report_tool.h"

#include "forms/units.h"
#include "reports/client_analysis.h"

#include <cstdio>
#include <cstring>

int ToolClientAnalysis(HDC hic, int argc, char** argv, TOOLPAGES* pPages)
{
    static const char* const apszValued[] = {"--from", "--to", nullptr};
    TOOLOPTIONS o;
    ToolOptionsBegin(&o, argc, argv, apszValued);
    CLIENTANALYSISRUN run {};
    run.bInclusion = REPORTFLAG_ACTIVE;
    int nYear, nMonth, nDay;
    UnitsGetToday(&nYear, &nMonth, &nDay);
    char szToday[16];
    std::snprintf(szToday, sizeof szToday, "%04d%02d%02d", nYear % 10000, nMonth % 100, nDay % 100);
    std::memcpy(run.achFrom, szToday, 8);
    std::memcpy(run.achTo, szToday, 8);
    const char* pszValue;
    while (const char* pszOption = ToolNextOption(&o, &pszValue)) {
        if (!*pszOption)
            return TOOL_USAGE;
        if (std::strcmp(pszOption, "--from") == 0) {
            if (!ToolDateOption(pszOption, pszValue, run.achFrom))
                return TOOL_USAGE;
        } else if (std::strcmp(pszOption, "--to") == 0) {
            if (!ToolDateOption(pszOption, pszValue, run.achTo))
                return TOOL_USAGE;
        } else if (std::strcmp(pszOption, "--all") == 0) {
            run.bInclusion = REPORTFLAG_ALL;
        } else if (std::strcmp(pszOption, "--active") == 0) {
            run.bInclusion = REPORTFLAG_ACTIVE;
        } else if (std::strcmp(pszOption, "--year-end") == 0) {
            run.bYearEnd = TRUE;
        } else {
            return ToolUnknownOption("client-analysis", pszOption);
        }
    }
    if (std::memcmp(run.achFrom, run.achTo, 8) > 0)
        return ToolError(TOOL_USAGE, "client-analysis: --from is after --to");
    char szProfessional[16], szActivity[16], szProject[16];
    ToolTerminology(run.szClientWord, szProfessional, szActivity, szProject);
    CLIENTANALYSISRESULT result;
    if (!RunClientAnalysis(hic, &run, &result))
        return ToolError(TOOL_FAILED, "the client analysis could not be laid out");
    if (result.nLeftOut)
        std::fprintf(stderr, "cardinex-report: %d records could not be read and were left out\n", result.nLeftOut);
    pPages->hPages = result.hPages;
    pPages->nPages = result.nPages;
    return TOOL_OK;
}
