/*
** The receivables rows of cardinex-report: the aged trial balance and the
** cash receipts, laid out by the program's own layouts. The tool has no
** client window and so no marked clients: its inclusions are all clients
** or active ones.
*/
#include "tools/cardinex-report/report_tool.h"

#include "forms/units.h"
#include "reports/aged_trial_balance.h"
#include "reports/cash_receipts.h"

#include <cstdio>
#include <cstring>

namespace {

/* "--all" or "--active" as the report's inclusion; 0 for another option. */
BYTE IncludeOption(const char* pszOption)
{
    if (std::strcmp(pszOption, "--all") == 0)
        return REPORTFLAG_ALL;
    if (std::strcmp(pszOption, "--active") == 0)
        return REPORTFLAG_ACTIVE;
    // Both callers use the result as an else-if condition, so 0 passes the option on to their next
    // branch.
    return 0;
}

// Goes through the display text, because ConvertDate with 10 turns that into the eight digits
// CCYYMMDD. pStored needs room for eight characters and is not to be read as a terminated string.
void Today(char* pStored)
{
    char sz[UNITS_DATE_TEXT];
    GetTodaysDate(sz);
    ConvertDate(pStored, sz, 10);
}

} // namespace

// Defaults are set first and the options then overwrite them in command-line order, so the last
// one wins: "--all --active" reports active clients.
int ToolAgedTrialBalance(HDC hic, int argc, char** argv, TOOLPAGES* pPages)
{
    static const char* const apszValued[] = {"--date", nullptr};
    ATBREQUEST r {};
    r.bInclude = REPORTFLAG_ACTIVE;
    Today(r.achReportDate);
    TOOLOPTIONS o;
    ToolOptionsBegin(&o, argc, argv, apszValued);
    const char* pszValue;
    while (const char* pszOption = ToolNextOption(&o, &pszValue)) {
        if (std::strcmp(pszOption, "--date") == 0 && pszValue) {
            // ToolDateOption has already printed the message when it fails, so only the exit code
            // is left to return.
            if (!ToolDateOption(pszOption, pszValue, r.achReportDate))
                return TOOL_USAGE;
        } else if (BYTE bInclude = IncludeOption(pszOption)) {
            r.bInclude = bInclude;
        } else if (std::strcmp(pszOption, "--itemized") == 0) {
            r.bItemized = TRUE;
        } else if (std::strcmp(pszOption, "--summary") == 0) {
            r.bItemized = FALSE;
        } else {
            // A --date without its value also ends here: ToolNextOption reports it and returns "",
            // for which ToolUnknownOption gives TOOL_USAGE without a second message.
            return ToolUnknownOption("aged-trial-balance", pszOption);
        }
    }
    char szOther[16];
    char szClient[16];
    // Only the client word is used; the other three overwrite each other in szOther. Each buffer
    // needs 16 bytes, the size ToolTerminology fills.
    ToolTerminology(szClient, szOther, szOther, szOther);
    std::snprintf(r.szClientWord, sizeof r.szClientWord, "%s", szClient);
    ATBTOTALS totals;
    if (!LayoutAgedTrialBalance(hic, &r, &pPages->hPages, &pPages->nPages, &totals))
        return ToolError(TOOL_FAILED, "the aged trial balance could not be laid out");
    // Records left out are a warning on stderr; the report still counts as printed.
    if (totals.nLeftOut > 0)
        ToolError(0, "%ld invoice or payment records could not be read and are left out", static_cast<long>(totals.nLeftOut));
    return TOOL_OK;
}

int ToolCashReceipts(HDC hic, int argc, char** argv, TOOLPAGES* pPages)
{
    static const char* const apszValued[] = {"--from", "--to", nullptr};
    CRREQUEST r {};
    r.bInclude = REPORTFLAG_ACTIVE;
    Today(r.achFrom);
    Today(r.achTo);
    TOOLOPTIONS o;
    ToolOptionsBegin(&o, argc, argv, apszValued);
    const char* pszValue;
    while (const char* pszOption = ToolNextOption(&o, &pszValue)) {
        if (std::strcmp(pszOption, "--from") == 0 && pszValue) {
            if (!ToolDateOption(pszOption, pszValue, r.achFrom))
                return TOOL_USAGE;
        } else if (std::strcmp(pszOption, "--to") == 0 && pszValue) {
            if (!ToolDateOption(pszOption, pszValue, r.achTo))
                return TOOL_USAGE;
        } else if (BYTE bInclude = IncludeOption(pszOption)) {
            r.bInclude = bInclude;
        } else {
            return ToolUnknownOption("cash-receipts", pszOption);
        }
    }
    // Checked after the loop, since the options come in either order. Both are CCYYMMDD digits, so
    // byte order is date order: 20240131 sorts before 20240201 at the sixth digit. Equal dates
    // pass as a one-day period, while a lone --from later than today fails against the default
    // --to.
    if (std::memcmp(r.achFrom, r.achTo, 8) > 0)
        return ToolError(TOOL_USAGE, "cash-receipts: --from is after --to");
    char szOther[16];
    char szClient[16];
    ToolTerminology(szClient, szOther, szOther, szOther);
    std::snprintf(r.szClientWord, sizeof r.szClientWord, "%s", szClient);
    CRTOTALS totals;
    if (!LayoutCashReceipts(hic, &r, &pPages->hPages, &pPages->nPages, &totals))
        return ToolError(TOOL_FAILED, "the cash receipts could not be laid out");
    if (totals.nLeftOut > 0)
        ToolError(0, "%ld invoice or payment records could not be read and are left out", static_cast<long>(totals.nLeftOut));
    return TOOL_OK;
}
