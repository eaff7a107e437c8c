/*
** cardinex-report's work-form reports: the form analysis, the work in
** process and the input detail, through the program's layouts
** (reports/work_form_layout.h). Without a window there is no selection, so
** they report all items or, for the form analysis, active items; the sort
** that the program takes from its lists is an option here.
*/
#include "tools/cardinex-report/report_tool.h"

#include "forms/units.h"
#include "reports/report_dialog.h"
#include "reports/work_form_layout.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Pairs a word of the command line with the value the layouts take for it. Lookup searches these
// tables and lists their words when none fits, so a new entry is at once accepted and named in the
// message.
struct NAMED {
    const char* pszName;
    int nValue;
};

const NAMED aGroupings[] = {
    {"client", GROUP_CLIENT},
    {"professional", GROUP_PROFESSIONAL},
    {"activity", GROUP_ACTIVITY},
};

/* The sort commands of the lists, by the names of their menu items. */
const NAMED aSorts[] = {
    {"professional", SORTCMD_PROFESSIONAL}, {"from-date", 122}, {"to-date", 123}, {"form-type", 124},
    {"activity", SORTCMD_ACTIVITY},         {"client", SORTCMD_CLIENT}, {"none", 131}, {"taxable", 132},
    {"project", SORTCMD_PROJECT},
};

// The size N comes from the array itself, so the tables need no end marker. The match is exact and
// case-sensitive; on failure *pnValue keeps its old value and the message lists the known words,
// for --by "client, professional, activity".
template <size_t N>
BOOL Lookup(const NAMED (&aNames)[N], const char* pszOption, const char* pszValue, int* pnValue)
{
    for (const NAMED& n : aNames)
        if (std::strcmp(n.pszName, pszValue) == 0) {
            *pnValue = n.nValue;
            return TRUE;
        }
    std::string known;
    for (const NAMED& n : aNames)
        known += std::string(known.empty() ? "" : ", ") + n.pszName;
    ToolError(TOOL_USAGE, "%s: %s is none of %s", pszOption, pszValue, known.c_str());
    return FALSE;
}

/* The options every work-form report takes; TRUE when pszOption was one
** of them. */
BOOL CommonOption(FORMREPORT* p, const char* pszOption, BOOL bActive)
{
    // Each option simply overwrites the field, so the last one wins: --summary --itemized prints
    // itemized. With bActive FALSE, --active falls through to FALSE and the caller reports it as
    // unknown.
    if (std::strcmp(pszOption, "--summary") == 0)
        p->bItemized = FALSE;
    else if (std::strcmp(pszOption, "--itemized") == 0)
        p->bItemized = TRUE;
    else if (std::strcmp(pszOption, "--all") == 0)
        p->bInclusion = REPORTFLAG_ALL;
    else if (bActive && std::strcmp(pszOption, "--active") == 0)
        p->bInclusion = REPORTFLAG_ACTIVE;
    else
        return FALSE;
    return TRUE;
}

// Clears the whole report and fills in the defaults, so it must run before any option is read or a
// caller sets a field.
void Begin(FORMREPORT* p, BYTE bInclusion)
{
    *p = FORMREPORT {};
    p->bInclusion = bInclusion;
    p->bItemized = TRUE;
    // The value of "none" in aSorts; the form analysis has no --sort and keeps it.
    p->nSortCmd = 131;
    char szToday[UNITS_DATE_TEXT];
    GetTodaysDate(szToday);
    ConvertDate(p->achFromDate, szToday, 10);
    // Both ends start as today, a period of one day. The stored date is eight bytes, copied
    // without a terminator.
    std::memcpy(p->achToDate, p->achFromDate, 8);
    ToolTerminology(p->szClient, p->szProfessional, p->szActivity, p->szProject);
}

// Turns a layout's result into an exit code. *pPages is written only on success, so a caller must
// not use it after any other code.
int Finish(int rc, const char* pszReport, TOOLPAGES* pPages, HGLOBAL hPages, int nPages)
{
    if (rc == FORMLAYOUT_NODATA)
        return ToolError(TOOL_FAILED, "%s: the work forms cannot be read", pszReport);
    if (rc != FORMLAYOUT_OK)
        return ToolError(TOOL_FAILED, "%s could not be laid out", pszReport);
    pPages->hPages = hPages;
    pPages->nPages = nPages;
    return TOOL_OK;
}

} // namespace

int ToolFormAnalysis(HDC hic, int argc, char** argv, TOOLPAGES* pPages)
{
    FORMREPORT r;
    Begin(&r, REPORTFLAG_ACTIVE);
    r.nPrimary = GROUP_CLIENT;
    r.nSecondary = 0;
    // An option with a value must be named here as well as handled in the loop; otherwise it
    // arrives with pszValue null and ends as unknown.
    static const char* const apszValued[] = {"--by", "--then", "--from", "--to", nullptr};
    TOOLOPTIONS o;
    ToolOptionsBegin(&o, argc, argv, apszValued);
    const char* pszValue;
    while (const char* pszOption = ToolNextOption(&o, &pszValue)) {
        if (CommonOption(&r, pszOption, TRUE))
            continue;
        // Without a value no branch below can match, so a stray word or an unknown flag reaches
        // ToolUnknownOption.
        BOOL bOk = pszValue != nullptr;
        if (bOk && std::strcmp(pszOption, "--by") == 0)
            bOk = Lookup(aGroupings, pszOption, pszValue, &r.nPrimary);
        else if (bOk && std::strcmp(pszOption, "--then") == 0)
            bOk = Lookup(aGroupings, pszOption, pszValue, &r.nSecondary);
        else if (bOk && std::strcmp(pszOption, "--from") == 0)
            bOk = ToolDateOption(pszOption, pszValue, r.achFromDate);
        else if (bOk && std::strcmp(pszOption, "--to") == 0)
            bOk = ToolDateOption(pszOption, pszValue, r.achToDate);
        else
            return ToolUnknownOption("form-analysis", pszOption);
        if (!bOk)
            return TOOL_USAGE;
    }
    // Waits until all options are read, since --then may come before --by. --by activity alone
    // gives client as the second grouping, --by client gives professional.
    if (r.nSecondary == 0)
        r.nSecondary = r.nPrimary == GROUP_CLIENT ? GROUP_PROFESSIONAL : GROUP_CLIENT;
    // The default above always differs from nPrimary, so only a --then that was given can fail
    // here.
    if (r.nSecondary == r.nPrimary)
        return ToolError(TOOL_USAGE, "form-analysis: --then must name another grouping than --by");
    // CCYYMMDD digits compare as bytes in date order: 20240131 lies before 20240201. As the other
    // end stays today, --to with a past date and no --from is refused.
    if (std::memcmp(r.achFromDate, r.achToDate, 8) > 0)
        return ToolError(TOOL_USAGE, "form-analysis: the period ends before it begins");
    HGLOBAL hPages = 0;
    int nPages = 0;
    int rc = LayoutFormAnalysis(hic, &r, &hPages, &nPages);
    return Finish(rc, "form-analysis", pPages, hPages, nPages);
}

/* The work in process and the input detail take the same options. */
static int FormsReport(HDC hic, int argc, char** argv, TOOLPAGES* pPages, const char* pszReport,
                       int (*pfnLayout)(HDC, const FORMREPORT*, HGLOBAL*, int*))
{
    FORMREPORT r;
    // Stays at all items, because CommonOption is called with FALSE below and refuses --active.
    Begin(&r, REPORTFLAG_ALL);
    static const char* const apszValued[] = {"--sort", nullptr};
    TOOLOPTIONS o;
    ToolOptionsBegin(&o, argc, argv, apszValued);
    const char* pszValue;
    while (const char* pszOption = ToolNextOption(&o, &pszValue)) {
        if (CommonOption(&r, pszOption, FALSE))
            continue;
        if (std::strcmp(pszOption, "--sort") == 0 && pszValue) {
            if (!Lookup(aSorts, pszOption, pszValue, &r.nSortCmd))
                return TOOL_USAGE;
            continue;
        }
        return ToolUnknownOption(pszReport, pszOption);
    }
    HGLOBAL hPages = 0;
    int nPages = 0;
    int rc = pfnLayout(hic, &r, &hPages, &nPages);
    return Finish(rc, pszReport, pPages, hPages, nPages);
}

// The name passed on serves only the messages; it matches the row in aToolReports.
int ToolWorkInProcess(HDC hic, int argc, char** argv, TOOLPAGES* pPages)
{
    return FormsReport(hic, argc, argv, pPages, "work-in-process", LayoutWorkInProcess);
}

int ToolInputDetail(HDC hic, int argc, char** argv, TOOLPAGES* pPages)
{
    return FormsReport(hic, argc, argv, pPages, "input-detail", LayoutInputDetail);
}
