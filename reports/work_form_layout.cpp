/*
** The work-form reports on paper (work_form_layout.h).
**
** Every page starts with the heading (date, page number, company, the
** report's name, the period and the inclusion where they apply, four lines
** of column heads and a rule). A group prints its name, then its forms
** (itemized: three lines each and the comments, word-wrapped), then its
** subtotal; the report ends with the totals, the taxable totals and, when
** itemized, the legend of the billing-option digits. Figures are summed as
** doubles, so that no total of an office can overflow.
**
** The form analysis walks the filed forms through three optional "analysis
** keys" (one per kind of form), each ordered by the primary item's name and
** then by the secondary grouping. It enters the forms of the period into
** those keys, walks them in step, and removes them again. It does this
** inside a transaction of the engine that it rolls back at the end: the
** rollback takes every entry away at once, whatever happens in between, so
** no entry of one report can ever show up in the next, and removing the
** entries one by one (FormRemoveOptionalKeys) is left to find nothing.
*/
#include "reports/work_form_layout.h"

#include "forms/units.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/metafile.h"
#include "platform/strings.h"
#include "reports/formats.h"
#include "reports/formatted_text.h"
#include "reports/pages_gdi.h"
#include "reports/report_dialog.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/engine/engine.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

/* ---- The pure parts ----------------------------------------------------------- */

double WipTimeAmount(LONG lBillableMinutes, LONG lRate)
{
    double d = lBillableMinutes * 0.016666666666666666 * (lRate * 0.01);
    d += lBillableMinutes >= 0 ? 0.005001 : -0.005001;
    double dCents = d * 100.0;
    return dCents < 0 ? -static_cast<double>(static_cast<long long>(-dCents))
                      : static_cast<double>(static_cast<long long>(dCents));
}

void FormLabelGroupings(int nPrimary, int nKind, int aLabel[3])
{
    const int C = GROUP_CLIENT, P = GROUP_PROFESSIONAL, A = GROUP_ACTIVITY, J = GROUP_PROJECT;
    struct ROW {
        int nPrimary, nKind;
        int a[3];
    };
    static const ROW aRows[] = {
        {C, J, {J, P, A}}, {C, P, {P, J, A}}, {C, A, {A, J, P}},
        {P, C, {C, J, A}}, {P, J, {C, J, A}}, {P, A, {A, C, J}},
        {A, C, {C, J, P}}, {A, J, {C, J, P}}, {A, P, {P, C, J}},
    };
    const ROW* pRow = &aRows[0];
    for (const ROW& r : aRows)
        if (r.nPrimary == nPrimary && r.nKind == nKind)
            pRow = &r;
    std::copy(pRow->a, pRow->a + 3, aLabel);
}

BOOL InputDetailGrouping(int nSortCmd, int* pnPrimary, int* pnKind)
{
    switch (nSortCmd) {
    case SORTCMD_PROFESSIONAL: *pnPrimary = GROUP_PROFESSIONAL; *pnKind = GROUP_CLIENT; return TRUE;
    case SORTCMD_ACTIVITY: *pnPrimary = GROUP_ACTIVITY; *pnKind = GROUP_CLIENT; return TRUE;
    case SORTCMD_CLIENT: *pnPrimary = GROUP_CLIENT; *pnKind = GROUP_PROJECT; return TRUE;
    default: *pnPrimary = GROUP_CLIENT; *pnKind = GROUP_PROJECT; return FALSE;
    }
}

int WorkInProcessKind(int nSortCmd)
{
    if (nSortCmd == SORTCMD_ACTIVITY)
        return GROUP_ACTIVITY;
    if (nSortCmd == SORTCMD_PROJECT)
        return GROUP_PROJECT;
    return GROUP_PROFESSIONAL;
}

namespace {

/* ---- One form ------------------------------------------------------------------ */

constexpr SHORT KIND_TIME = 1, KIND_EXPENSE = 2, KIND_FIXED = 3;

/* A work form as the reports print it. */
struct WIPFORM {
    SHORT nKind;
    FORMCOMMON c;
    char achFromDate[8];
    char achToDate[8];
    BOOL bTaxable;
    char cRateSource;            /* 0 for expense forms */
    LONG lHours, lBillable, lRate;
    LONG lAmount;                /* expense and fixed-charge forms */
    char szComments[COMMENT_BUFFER];
};

/* The record type, comment set and request code of a kind (the same set
** numbers in the new forms' and the filed forms' databases). */
LONG RecordTypeOf(SHORT nKind)
{
    return nKind == KIND_TIME ? RT_TIMEFORM : nKind == KIND_EXPENSE ? RT_EXPENSEFORM : RT_FIXEDFORM;
}
LONG CommentSetOf(SHORT nKind)
{
    return nKind == KIND_TIME ? SET_FM_TIMECOMMENT : nKind == KIND_EXPENSE ? SET_FM_EXPCOMMENT : SET_FM_FIXEDCOMMENT;
}

/* The form's comment lines, 80 characters each, into a 480-byte buffer. */
void ReadComments(TASK* pTask, SHORT dbn, SHORT nKind, LONG lAddress, char* psz)
{
    std::memset(psz, 0, COMMENT_BUFFER);
    LONG lSet = CommentSetOf(nKind);
    if (EngineSetOwner(lSet, lAddress, pTask, dbn) != ENGINE_S_OKAY)
        return;
    int n = 0;
    for (SHORT st = EngineFirstMember(lSet, pTask, dbn); st == ENGINE_S_OKAY && n + LINE_LEN < COMMENT_BUFFER;
         st = EngineNextMember(lSet, pTask, dbn)) {
        COMMENTLINE line {};
        if (EngineReadRecord(&line, pTask, dbn) != ENGINE_S_OKAY)
            break;
        std::memcpy(psz + n, line.achText, LINE_LEN);
        n += LINE_LEN;
    }
    psz[COMMENT_BUFFER - 1] = '\0';
    EngineSetAddress(lAddress, pTask, dbn);
}

/* Reads the form of that kind at lAddress, with its comments when they are
** printed (bComments). An address from a list is checked to be a form of
** that kind (bCheckType); one from a form key of the kind is one. */
BOOL ReadWipForm(TASK* pTask, SHORT dbn, SHORT nKind, LONG lAddress, BOOL bComments, BOOL bCheckType,
                 WIPFORM* pForm)
{
    pForm->nKind = nKind;
    pForm->szComments[0] = '\0';
    LONG lType = 0;
    if (EngineSetAddress(lAddress, pTask, dbn) != ENGINE_S_OKAY ||
        (bCheckType && (EngineGetRecordType(&lType, pTask, dbn) != 0 || lType != RecordTypeOf(nKind))))
        return FALSE;
    union {
        TIMEFORM t;
        EXPENSEFORM e;
        FIXEDFORM f;
    } rec {};
    if (EngineReadRecord(&rec, pTask, dbn) != ENGINE_S_OKAY)
        return FALSE;
    if (nKind == KIND_TIME) {
        pForm->c = rec.t.c;
        std::memcpy(pForm->achFromDate, rec.t.achFromDate, 8);
        std::memcpy(pForm->achToDate, rec.t.achToDate, 8);
        pForm->bTaxable = rec.t.bTaxable != 0;
        pForm->cRateSource = rec.t.cRateSource;
        pForm->lHours = rec.t.lHours;
        pForm->lBillable = rec.t.lBillableHours;
        pForm->lRate = rec.t.lRate;
    } else if (nKind == KIND_EXPENSE) {
        pForm->c = rec.e.c;
        std::memcpy(pForm->achFromDate, rec.e.achFromDate, 8);
        std::memcpy(pForm->achToDate, rec.e.achToDate, 8);
        pForm->bTaxable = rec.e.bTaxable != 0;
        pForm->lAmount = rec.e.lAmount;
    } else {
        pForm->c = rec.f.c;
        std::memcpy(pForm->achFromDate, rec.f.achFromDate, 8);
        std::memcpy(pForm->achToDate, rec.f.achToDate, 8);
        pForm->bTaxable = rec.f.bTaxable != 0;
        pForm->cRateSource = rec.f.cRateSource;
        pForm->lAmount = rec.f.lAmount;
    }
    if (bComments)
        ReadComments(pTask, dbn, nKind, lAddress, pForm->szComments);
    return TRUE;
}

/* A record text of at most n bytes, which need not be terminated. */
std::string Field(const char* p, size_t n)
{
    return std::string(p, strnlen(p, n));
}

/* A professional as the lists show one: last name, ", ", first name. */
std::string ProfessionalName(const char* pszLast, const char* pszFirst)
{
    std::string last = Field(pszLast, 21), first = Field(pszFirst, 15);
    if (last.empty() || first.empty())
        return last + first;
    return last + ", " + first;
}

/* The value of a grouping on a form. */
std::string FormValue(const WIPFORM& form, int nGrouping)
{
    switch (nGrouping) {
    case GROUP_CLIENT: return Field(form.c.szClient, 36);
    case GROUP_PROJECT: return Field(form.c.szProject, 36);
    case GROUP_ACTIVITY: return Field(form.c.szActivity, 36);
    default: return ProfessionalName(form.c.szProLastName, form.c.szProFirstName);
    }
}

/* The 36-byte key of a grouping on a form (the professional's compound of
** last and first name), as the lists and keys compare it. */
void FormKey(const WIPFORM& form, int nGrouping, char* pKey)
{
    std::memset(pKey, 0, NAMEKEY_LEN);
    switch (nGrouping) {
    case GROUP_CLIENT: std::memcpy(pKey, form.c.szClient, 36); break;
    case GROUP_ACTIVITY: std::memcpy(pKey, form.c.szActivity, 36); break;
    case GROUP_PROJECT: std::memcpy(pKey, form.c.szProject, 36); break;
    default:
        std::memcpy(pKey, form.c.szProLastName, 21);
        std::memcpy(pKey + 21, form.c.szProFirstName, 15);
        break;
    }
}

/* ---- The figures --------------------------------------------------------------- */

struct FIGURES {
    double dInput, dBillable, dTime, dFixed, dExpense;
};
void AddFigures(FIGURES* pTo, const FIGURES& f)
{
    pTo->dInput += f.dInput;
    pTo->dBillable += f.dBillable;
    pTo->dTime += f.dTime;
    pTo->dFixed += f.dFixed;
    pTo->dExpense += f.dExpense;
}
struct TOTALS {
    FIGURES f;
    double dTaxTime, dTaxFixed, dTaxExpense;
};

/* ---- The page ------------------------------------------------------------------- */

struct LAYOUT {
    HDC hic;
    const FORMREPORT* p;
    PAGEMEASURE m;
    REPORTPAGES pages;
    int nTop, nBottom;
    int lh;                      /* line height */
    int cw;                      /* average character width */
    int nFontHeight;             /* height without external leading */
    int ox;                      /* the printer's left offset */
    int nReportCode;
    int nPrimary, nKind;
    int nPage;
    char szCompany[40];
    char szToday[UNITS_DATE_TEXT];
    std::string group;           /* the group a page break inside it repeats, or "" */
    TOTALS totals;
};

std::string Text(UINT id)
{
    char sz[128];
    LoadString(0, id, sz, sizeof sz);
    return sz;
}

const char* Word(const LAYOUT* pl, int nGrouping)
{
    switch (nGrouping) {
    case GROUP_CLIENT: return pl->p->szClient;
    case GROUP_PROFESSIONAL: return pl->p->szProfessional;
    case GROUP_ACTIVITY: return pl->p->szActivity;
    default: return pl->p->szProject;
    }
}

/* Draws a text at x measured from the paper's left edge. */
void DrawAt(LAYOUT* pl, int x, int y, const std::string& s, UINT nAlign = TA_LEFT)
{
    if (s.empty())
        return;
    HDC hdc = pl->pages.hdcMeta;
    if (nAlign != TA_LEFT)
        SetTextAlign(hdc, nAlign);
    TextOut(hdc, x - pl->ox, y, s.c_str(), static_cast<int>(s.size()));
    if (nAlign != TA_LEFT)
        SetTextAlign(hdc, TA_LEFT);
}

void Rule(LAYOUT* pl, int x1, int x2, int y)
{
    MoveTo(pl->pages.hdcMeta, x1 - pl->ox, y);
    LineTo(pl->pages.hdcMeta, x2 - pl->ox, y);
}

void DoubleRule(LAYOUT* pl, int x1, int x2, int y)
{
    Rule(pl, x1, x2, y);
    Rule(pl, x1, x2, y + 40);
}

std::string Amount(double dCents)
{
    char sz[48];
    FormatDoubleAmount(dCents, FMT_DOLLAR | FMT_NO_COMMAS, sz, sizeof sz);
    return sz;
}

std::string Minutes(double dMinutes)
{
    char sz[24];
    FormatDoubleTime(dMinutes, sz, sizeof sz);
    return sz;
}

std::string DisplayDate(const char* pStored)
{
    if (IsEmptyDate(pStored))
        return std::string();
    char sz[UNITS_DATE_TEXT] = {};
    ConvertDate(sz, pStored, 20);
    return Field(sz, 8);
}

/* The page heading (DrawFormHeading): returns the y of the first data line. */
int DrawFormHeading(LAYOUT* pl, int y)
{
    const FORMREPORT* p = pl->p;
    int lh = pl->lh, cw = pl->cw;
    int xCentre = REPORT_CENTRE - pl->ox / 2 + pl->ox;   /* DrawAt subtracts the offset again */
    DrawAt(pl, REPORT_LEFT, y, pl->szToday);
    DrawAt(pl, REPORT_RIGHT, y, std::to_string(pl->nPage), TA_RIGHT);
    DrawAt(pl, xCentre, y, pl->szCompany, TA_CENTER);
    y += lh;
    std::string title = Text(p->bItemized ? IDS_ITEMIZED : IDS_SUMMARY);
    if (pl->nReportCode == FORMREPORT_WORKINPROCESS)
        title += Text(IDS_WORKINPROCESS);
    else if (pl->nReportCode == FORMREPORT_INPUTDETAIL)
        title += Text(IDS_INPUTDETAIL);
    else
        title += Text(IDS_FORMANALYSIS) + Text(IDS_WF_BY) + Word(pl, pl->nPrimary);
    DrawAt(pl, xCentre, y, title, TA_CENTER);
    y += lh;
    if (pl->nReportCode != FORMREPORT_WORKINPROCESS && pl->nReportCode != FORMREPORT_INPUTDETAIL) {
        std::string period = Text(IDS_INV_FROM) + " " + DisplayDate(p->achFromDate) + " " + Text(IDS_INV_TO) + " " +
                             DisplayDate(p->achToDate);
        DrawAt(pl, xCentre, y, period, TA_CENTER);
        y += lh;
    }
    if (p->bInclusion == REPORTFLAG_SELECTED || p->bInclusion == REPORTFLAG_ACTIVE) {
        DrawAt(pl, xCentre, y, Text(p->bInclusion == REPORTFLAG_SELECTED ? IDS_SELECTEDITEMSONLY : IDS_ACTIVEITEMSONLY),
               TA_CENTER);
        y += lh;
    }
    int aLabel[3];
    FormLabelGroupings(pl->nPrimary, pl->nKind, aLabel);
    int r0 = y, r1 = y + lh, r2 = y + 2 * lh, r3 = y + 3 * lh;
    if (p->bItemized) {
        DrawAt(pl, REPORT_LEFT, r0, Word(pl, pl->nPrimary));
        DrawAt(pl, REPORT_LEFT + 2 * cw, r1, Text(IDS_INV_FROM));
        DrawAt(pl, 1584, r1, Word(pl, aLabel[0]));
        DrawAt(pl, 4620, r1, Text(IDS_WF_TX));
        DrawAt(pl, 5760 - cw, r1, Text(IDS_INV_HOURS), TA_RIGHT);
        DrawAt(pl, 7200 - 2 * cw, r1, Text(IDS_INV_RATE), TA_RIGHT);
        DrawAt(pl, 8640 - 2 * cw, r1, Text(IDS_INV_TIME), TA_RIGHT);
        DrawAt(pl, 10080 - 3 * cw, r1, Text(IDS_INV_FIXED), TA_RIGHT);
        DrawAt(pl, REPORT_RIGHT - 2 * cw, r1, Text(IDS_INV_EXPENSE), TA_RIGHT);
        DrawAt(pl, REPORT_LEFT + 3 * cw, r2, Text(IDS_INV_TO));
        DrawAt(pl, 1584, r2, Word(pl, aLabel[1]));
        DrawAt(pl, 4620, r2, Text(IDS_WF_BO));
        DrawAt(pl, 5760 - cw, r2, Text(IDS_WF_INPUT), TA_RIGHT);
        DrawAt(pl, 10080 - 2 * cw, r2, Text(IDS_INV_CHARGE), TA_RIGHT);
        DrawAt(pl, 1584, r3, Word(pl, aLabel[2]));
        DrawAt(pl, 5760, r3, Text(IDS_WF_BILLABLE), TA_RIGHT);
    } else {
        DrawAt(pl, REPORT_LEFT, r1, Word(pl, pl->nPrimary));
        DrawAt(pl, 5760 - cw, r1, Text(IDS_INV_HOURS), TA_RIGHT);
        DrawAt(pl, 7200 - cw, r1, Text(IDS_INV_HOURS), TA_RIGHT);
        DrawAt(pl, 8640 - 2 * cw, r1, Text(IDS_INV_TIME), TA_RIGHT);
        DrawAt(pl, 10080 - 3 * cw, r1, Text(IDS_INV_FIXED), TA_RIGHT);
        DrawAt(pl, REPORT_RIGHT - 2 * cw, r1, Text(IDS_INV_EXPENSE), TA_RIGHT);
        DrawAt(pl, 5760 - cw, r2, Text(IDS_WF_INPUT), TA_RIGHT);
        DrawAt(pl, 7200, r2, Text(IDS_WF_BILLABLE), TA_RIGHT);
        DrawAt(pl, 10080 - 2 * cw, r2, Text(IDS_INV_CHARGE), TA_RIGHT);
    }
    Rule(pl, REPORT_LEFT, REPORT_RIGHT, y + 4 * lh);
    return y + 5 * lh;
}

/* Where an item of nLines lines (plus nExtra twips) goes: on this page, or
** below the heading of a new one; with bGroup the group's name is repeated
** there, two lines above the item. */
int PageY(LAYOUT* pl, int y, int nHeight, BOOL bGroup)
{
    int nBefore = pl->pages.nPages;
    int yNew = GetY(y, nHeight, pl->nBottom, pl->nTop, &pl->pages);
    if (pl->pages.nPages == nBefore && !pl->pages.bFailed)
        return yNew;
    pl->nPage++;
    y = DrawFormHeading(pl, yNew);
    if (bGroup && !pl->group.empty()) {
        DrawAt(pl, REPORT_LEFT, y, pl->group);
        y += 2 * pl->lh;
    }
    return y;
}

/* One form (ProcessTimeWip, ProcessExpWip, ProcessFcWip): printed when
** itemized, its figures added to the group's and the taxable ones to the
** report's. Returns the y after it. */
int ProcessWip(LAYOUT* pl, const WIPFORM& form, FIGURES* pGroup, int y)
{
    FIGURES f {};
    if (form.nKind == KIND_TIME) {
        f.dInput = form.lHours;
        f.dBillable = form.lBillable;
        f.dTime = WipTimeAmount(form.lBillable, form.lRate);
    } else if (form.nKind == KIND_EXPENSE) {
        f.dExpense = form.lAmount;
    } else {
        f.dFixed = form.lAmount;
    }
    AddFigures(pGroup, f);
    if (form.bTaxable) {
        pl->totals.dTaxTime += f.dTime;
        pl->totals.dTaxFixed += f.dFixed;
        pl->totals.dTaxExpense += f.dExpense;
    }
    if (!pl->p->bItemized)
        return y;
    int lh = pl->lh, cw = pl->cw;
    int xCommentL = REPORT_LEFT + 8 * cw, xCommentR = 4620 - 2 * cw;
    int nComments = GetFormattedTextHeight(form.szComments, xCommentL, xCommentR, cw, lh);
    y = PageY(pl, y, 3 * lh + nComments, TRUE);
    int aLabel[3];
    FormLabelGroupings(pl->nPrimary, pl->nKind, aLabel);
    std::string na = Text(IDS_NA);
    auto label = [&](int i) {
        std::string s = FormValue(form, aLabel[i]);
        return s.empty() ? na : s;
    };
    DrawAt(pl, REPORT_LEFT, y, DisplayDate(form.achFromDate));
    DrawAt(pl, 1584, y, label(0));
    if (form.bTaxable)
        DrawAt(pl, 4620, y, Text(IDS_WF_TX));
    int y2 = y + lh;
    DrawAt(pl, REPORT_LEFT, y2, DisplayDate(form.achToDate));
    DrawAt(pl, 1584, y2, label(1));
    DrawAt(pl, 1584, y + 2 * lh, label(2));
    char szDigit[4];
    GetBillingOptions(form.cRateSource, szDigit, sizeof szDigit);
    std::string zero = Amount(0);
    if (form.nKind == KIND_TIME) {
        DrawAt(pl, 5760, y, Minutes(f.dInput), TA_RIGHT);
        DrawAt(pl, 4620, y2, szDigit);
        DrawAt(pl, 5760, y2, Minutes(f.dBillable), TA_RIGHT);
        DrawAt(pl, 7200, y2, Amount(form.lRate), TA_RIGHT);
        DrawAt(pl, 8640, y2, Amount(f.dTime), TA_RIGHT);
        DrawAt(pl, 10080, y2, zero, TA_RIGHT);
        DrawAt(pl, REPORT_RIGHT, y2, zero, TA_RIGHT);
    } else if (form.nKind == KIND_EXPENSE) {
        for (int x : {5760, 7200, 8640, 10080})
            DrawAt(pl, x, y2, zero, TA_RIGHT);
        DrawAt(pl, REPORT_RIGHT, y2, Amount(f.dExpense), TA_RIGHT);
    } else {
        DrawAt(pl, 4620, y2, szDigit);
        for (int x : {5760, 7200, 8640})
            DrawAt(pl, x, y2, zero, TA_RIGHT);
        DrawAt(pl, 10080, y2, Amount(f.dFixed), TA_RIGHT);
        DrawAt(pl, REPORT_RIGHT, y2, zero, TA_RIGHT);
    }
    y = DrawFormattedText(pl->pages.hdcMeta, form.szComments, xCommentL - pl->ox, xCommentR - pl->ox, y + 3 * lh, cw,
                          lh);
    return y + lh;
}

/* The three short rules over the money columns (DrawSubTotalLines). */
void DrawSubTotalLines(LAYOUT* pl, int y)
{
    int cw = pl->cw;
    Rule(pl, 7200 + 2 * cw, 8640, y);
    Rule(pl, 8640 + 2 * cw, 10080, y);
    Rule(pl, 10080 + 2 * cw, REPORT_RIGHT, y);
}

/* A group's subtotal after its last form (DrawDetailedSubTotal). */
int DrawDetailedSubTotal(LAYOUT* pl, const FIGURES& f, int y)
{
    int lh = pl->lh;
    y = PageY(pl, y, 4 * lh, TRUE);
    DrawAt(pl, 1584, y, Text(IDS_SUBTOTAL));
    DrawAt(pl, 5760, y, Minutes(f.dInput), TA_RIGHT);
    DrawSubTotalLines(pl, y);
    DrawAt(pl, 1584, y + lh, pl->group);
    DrawAt(pl, 5760, y + lh, Minutes(f.dBillable), TA_RIGHT);
    DrawAt(pl, 8640, y + lh, Amount(f.dTime), TA_RIGHT);
    DrawAt(pl, 10080, y + lh, Amount(f.dFixed), TA_RIGHT);
    DrawAt(pl, REPORT_RIGHT, y + lh, Amount(f.dExpense), TA_RIGHT);
    Rule(pl, REPORT_LEFT, REPORT_RIGHT, y + 3 * lh);
    return y + 4 * lh;
}

/* A group's one line in a summary, on the line of its name
** (DrawSummarySubTotal). */
int DrawSummarySubTotal(LAYOUT* pl, const FIGURES& f, int y)
{
    DrawAt(pl, 5760, y, Minutes(f.dInput), TA_RIGHT);
    DrawAt(pl, 7200, y, Minutes(f.dBillable), TA_RIGHT);
    DrawAt(pl, 8640, y, Amount(f.dTime), TA_RIGHT);
    DrawAt(pl, 10080, y, Amount(f.dFixed), TA_RIGHT);
    DrawAt(pl, REPORT_RIGHT, y, Amount(f.dExpense), TA_RIGHT);
    return y + 2 * pl->lh;
}

/* The end of a group: its subtotal, and its figures into the totals. */
int EndGroup(LAYOUT* pl, const FIGURES& f, int y)
{
    AddFigures(&pl->totals.f, f);
    return pl->p->bItemized ? DrawDetailedSubTotal(pl, f, y) : DrawSummarySubTotal(pl, f, y);
}

/* A group's name at the left margin, with room for what follows it. */
int BeginGroup(LAYOUT* pl, const std::string& name, int nLines, int y)
{
    pl->group.clear();
    y = PageY(pl, y, nLines * pl->lh, FALSE);
    pl->group = name;
    DrawAt(pl, REPORT_LEFT, y, name);
    return pl->p->bItemized ? y + 2 * pl->lh : y;
}

/* The report totals (DrawFormTotals), three lines below the last group. */
int DrawFormTotals(LAYOUT* pl, int y)
{
    const TOTALS& t = pl->totals;
    const BOOL bItemized = pl->p->bItemized;
    int lh = pl->lh, cw = pl->cw, fh = pl->nFontHeight;
    pl->group.clear();
    y += (bItemized ? 2 : 1) * lh;
    y = PageY(pl, y, (bItemized ? 14 : 5) * lh, FALSE);
    DrawAt(pl, REPORT_LEFT + 2 * cw, y, Text(IDS_REPORT_TOTAL));
    int yCharge;
    if (bItemized) {
        DrawAt(pl, 3180, y, Text(IDS_HOURSINPUT));
        DrawAt(pl, 5760, y, Minutes(t.f.dInput), TA_RIGHT);
        yCharge = y + lh;
        DrawAt(pl, 3180, yCharge, Text(IDS_BILLABLEHOURS));
        DrawAt(pl, 5760, yCharge, Minutes(t.f.dBillable), TA_RIGHT);
        DoubleRule(pl, 4620 + 4 * cw, 5760, yCharge + fh);
    } else {
        yCharge = y;
        DrawAt(pl, 5760, y, Minutes(t.f.dInput), TA_RIGHT);
        DrawAt(pl, 7200, y, Minutes(t.f.dBillable), TA_RIGHT);
        DoubleRule(pl, 4620 + 4 * cw, 5760, y + fh);
        DoubleRule(pl, 5760 + 4 * cw, 7200, y + fh);
    }
    auto charges = [&](int yLine, double dTime, double dFixed, double dExpense) {
        DrawAt(pl, 8640, yLine, Amount(dTime), TA_RIGHT);
        DrawAt(pl, 10080, yLine, Amount(dFixed), TA_RIGHT);
        DrawAt(pl, REPORT_RIGHT, yLine, Amount(dExpense), TA_RIGHT);
        DoubleRule(pl, 7200 + 2 * cw, 8640, yLine + fh);
        DoubleRule(pl, 8640 + 2 * cw, 10080, yLine + fh);
        DoubleRule(pl, 10080 + 2 * cw, REPORT_RIGHT, yLine + fh);
    };
    charges(yCharge, t.f.dTime, t.f.dFixed, t.f.dExpense);
    int yTax = yCharge + 3 * lh;
    DrawAt(pl, REPORT_LEFT + 2 * cw, yTax, Text(IDS_TOTALTAXABLE));
    charges(yTax, t.dTaxTime, t.dTaxFixed, t.dTaxExpense);
    return yTax + fh + 40 + lh;
}

/* The legend of the billing-option digits (DrawBillingOptionsLegend). */
int DrawBillingOptionsLegend(LAYOUT* pl, int y)
{
    int lh = pl->lh;
    y = PageY(pl, y, 5 * lh, FALSE);
    DrawAt(pl, 1584, y, Text(IDS_BILLINGOPTIONS));
    const std::string aWords[] = {pl->p->szClient, pl->p->szProfessional, pl->p->szActivity, Text(IDS_NONE)};
    for (int i = 0; i < 4; i++) {
        y += lh;
        DrawAt(pl, 1584 + 2 * pl->cw, y, Text(IDS_WF_LEGEND_FIRST + static_cast<UINT>(i)) + aWords[i]);
    }
    return y + lh;
}

/* "Unspecified " and the word of a grouping. */
std::string Unspecified(const LAYOUT* pl, int nGrouping)
{
    return Text(IDS_WF_UNSPECIFIED) + Word(pl, nGrouping);
}

/* Measures the device, picks the font and opens the first page with its
** heading. FALSE when no page picture can be made. */
BOOL BeginReport(LAYOUT* pl, HDC hic, const FORMREPORT* p, int nReportCode, int nPrimary, int nKind, HFONT* phFont)
{
    pl->hic = hic;
    pl->p = p;
    pl->nReportCode = nReportCode;
    pl->nPrimary = nPrimary;
    pl->nKind = nKind;
    MeasurePage(hic, &pl->m);
    pl->ox = pl->m.ptOffset.x;
    SetTopBottom(pl->m.lHeight, pl->m.ptOffset.y, &pl->nTop, &pl->nBottom);
    *phFont = GetReportFont(hic, REPORT_FONT_17CPI, "Courier 17cpi");
    HGDIOBJ hOld = SelectObject(hic, *phFont);
    TEXTMETRIC tm {};
    GetTextMetrics(hic, &tm);
    SelectObject(hic, hOld);
    pl->nFontHeight = tm.tmHeight;
    pl->lh = tm.tmHeight + tm.tmExternalLeading;
    pl->cw = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 1;
    if (pl->lh <= 0)
        pl->lh = 1;
    GetTodaysDate(pl->szToday);
    /* The company name (GetCompanyName): empty when the profile cannot be read. */
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + sizeof(COMPANYPROFILE));
    if (h) {
        auto* b = static_cast<BYTE*>(LocalLock(h));
        SHORT nCode = RQ_COMPANYPROFILE;
        std::memcpy(b, &nCode, sizeof nCode);
        LocalUnlock(h);
        if (dbv_Read(h) == DBV_OK) {
            const auto* pco = reinterpret_cast<const COMPANYPROFILE*>(static_cast<BYTE*>(LocalLock(h)) + REQPLAIN_RECORD);
            std::snprintf(pl->szCompany, sizeof pl->szCompany, "%.35s", pco->szCompanyName);
            LocalUnlock(h);
        }
        LocalFree(h);
    }
    if (!LayoutBegin(&pl->pages, *phFont)) {
        DeleteObject(*phFont);
        *phFont = 0;
        return FALSE;
    }
    pl->nPage = 1;
    return TRUE;
}

/* The totals, the legend, and the pages handed over. */
int FinishReport(LAYOUT* pl, int y, HFONT hFont, HGLOBAL* phPages, int* pnPages)
{
    y = DrawFormTotals(pl, y);
    if (pl->p->bItemized)
        DrawBillingOptionsLegend(pl, y);
    BOOL bOk = LayoutFinish(&pl->pages, phPages, pnPages);
    DeleteObject(hFont);
    return bOk ? FORMLAYOUT_OK : FORMLAYOUT_NOPAGE;
}

void AbortReport(LAYOUT* pl, HFONT hFont)
{
    LayoutAbort(&pl->pages);
    DeleteObject(hFont);
}

/* A level list's members one by one, as the enumeration delivers them:
** request code, owner (folder) name and address. */
struct MEMBERWALK {
    HLOCAL hBlock;
    WORD wList;
    BOOL bMore;
};
BOOL WalkBegin(MEMBERWALK* pw, WORD wList, BYTE bInclusion)
{
    pw->wList = static_cast<WORD>(wList | (bInclusion == REPORTFLAG_SELECTED ? 0 : LT_ALLENTRIES));
    pw->hBlock = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQMEMBER_RECORD + 221);
    pw->bMore = pw->hBlock && dbv_EnumStartSelections(pw->wList) != 0;
    return pw->hBlock != 0;
}
BOOL WalkNext(MEMBERWALK* pw, SHORT* pnCode, char* pszOwner, LONG* plAddress)
{
    if (!pw->bMore)
        return FALSE;
    pw->bMore = dbv_EnumSelections(ENUM_NAMES, pw->hBlock, pw->wList) != 0;
    const auto* b = static_cast<const BYTE*>(LocalLock(pw->hBlock));
    std::memcpy(pnCode, b, sizeof *pnCode);
    std::memcpy(pszOwner, b + REQMEMBER_OWNER, NAMEKEY_LEN);
    pszOwner[NAMEKEY_LEN - 1] = '\0';
    std::memcpy(plAddress, b + REQMEMBER_ADDRESS, sizeof *plAddress);
    LocalUnlock(pw->hBlock);
    return TRUE;
}
void WalkEnd(MEMBERWALK* pw)
{
    if (pw->hBlock)
        LocalFree(pw->hBlock);
    pw->hBlock = 0;
}

SHORT KindOfCode(SHORT nCode)
{
    switch (nCode % 100) {
    case 0: return KIND_TIME;
    case 1: return KIND_EXPENSE;
    default: return KIND_FIXED;
    }
}

/* The client's in-process flag (request code 114): TRUE when the client
** has an invoice in process. */
BOOL ClientInProcess(const char* pszClient)
{
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQFIELDKEY_VALUE + 4);
    if (!h)
        return FALSE;
    auto* b = static_cast<BYTE*>(LocalLock(h));
    SHORT nCode = RQ_WIPFOLDERFLAGS;
    std::memcpy(b, &nCode, sizeof nCode);
    std::memcpy(b + REQFIELDKEY_KEY, pszClient, strnlen(pszClient, NAMEKEY_LEN - 1));
    LocalUnlock(h);
    BOOL bInProcess = FALSE;
    if (dbv_Read(h) == DBV_OK) {
        bInProcess = static_cast<BYTE*>(LocalLock(h))[REQFIELDKEY_VALUE] != 0;
        LocalUnlock(h);
    }
    LocalFree(h);
    return bInProcess;
}

} // namespace

void GetWipComments(SHORT nKind, LONG lAddress, LPSTR pszBuffer)
{
    std::memset(pszBuffer, 0, COMMENT_BUFFER);
    SHORT dbn = -1;
    if (TASK* pTask = dbv_EngineTask(SLOT_WIP, &dbn))
        ReadComments(pTask, dbn, nKind, lAddress, pszBuffer);
}

/* ---- The forms of a list --------------------------------------------------------- */

namespace {

/* A walk over the forms of a level list (the work in process, the new
** forms) with the forms' database open. */
struct FORMSWALK {
    SHORT nSlot;
    BOOL bOpened;                /* opened for the walk: closed after it */
    TASK* pTask;
    SHORT dbn;
    HFONT hFont;
    MEMBERWALK walk;
};

void EndFormsWalk(FORMSWALK* pw)
{
    WalkEnd(&pw->walk);
    if (pw->bOpened)
        dbv_Close(pw->nSlot);
    pw->bOpened = FALSE;
}

/* Opens the forms' database, the report's first page with its heading
** (*py the first data line) and the walk over the list, in the sort of the
** report's sort command. FORMLAYOUT_OK, else the layout's result with
** nothing left open. */
int BeginFormsWalk(LAYOUT* pl, HDC hic, const FORMREPORT* p, SHORT nSlot, WORD wFolders, WORD wMembers,
                   int nReportCode, int nPrimary, int nKind, FORMSWALK* pw, int* py)
{
    pw->nSlot = nSlot;
    SHORT st = dbv_Open(nSlot);
    if (st != DBV_OK && st != DBV_ALREADYOPEN)
        return FORMLAYOUT_NODATA;
    pw->bOpened = st == DBV_OK;
    pw->pTask = dbv_EngineTask(nSlot, &pw->dbn);
    if (!pw->pTask) {
        EndFormsWalk(pw);
        return FORMLAYOUT_NODATA;
    }
    if (!BeginReport(pl, hic, p, nReportCode, nPrimary, nKind, &pw->hFont)) {
        EndFormsWalk(pw);
        return FORMLAYOUT_NOPAGE;
    }
    *py = DrawFormHeading(pl, pl->nTop);
    /* The list in the sort the window shows (a command that stands for
    ** none keeps the list's own). */
    dbv_BeginList(0, wFolders, 0, GetSortType(static_cast<WORD>(p->nSortCmd), wMembers));
    if (!WalkBegin(&pw->walk, wMembers, p->bInclusion)) {
        AbortReport(pl, pw->hFont);
        EndFormsWalk(pw);
        return FORMLAYOUT_NOPAGE;
    }
    return FORMLAYOUT_OK;
}

} // namespace

/* ---- Work in process ------------------------------------------------------------ */

int LayoutWorkInProcess(HDC hic, const FORMREPORT* p, HGLOBAL* phPages, int* pnPages)
{
    *phPages = 0;
    *pnPages = 0;
    int nKind = WorkInProcessKind(p->nSortCmd);
    LAYOUT l {};
    FORMSWALK w {};
    int y = 0;
    int rc = BeginFormsWalk(&l, hic, p, SLOT_WIP, LT_WIPFOLDERS, LT_WIPFORMS, FORMREPORT_WORKINPROCESS, GROUP_CLIENT,
                            nKind, &w, &y);
    if (rc != FORMLAYOUT_OK)
        return rc;
    TASK* pTask = w.pTask;
    SHORT dbn = w.dbn;
    MEMBERWALK& walk = w.walk;
    char szClient[NAMEKEY_LEN] = {};
    BOOL bHaveClient = FALSE, bInProcess = FALSE;
    FIGURES group {};
    SHORT nCode;
    char szOwner[NAMEKEY_LEN];
    LONG lAddress;
    WIPFORM form;
    BOOL bMore;
    do {
        bMore = WalkNext(&walk, &nCode, szOwner, &lAddress);
        if (!bMore || !bHaveClient || EngineKeyComp(szOwner, szClient, NAMEKEY_LEN) != 0) {
            if (bHaveClient && !bInProcess)
                y = EndGroup(&l, group, y);
            if (!bMore)
                break;
            std::memcpy(szClient, szOwner, NAMEKEY_LEN);
            bHaveClient = TRUE;
            bInProcess = ClientInProcess(szClient);
            group = FIGURES {};
            if (bInProcess) {
                /* Only the name and the words: its forms are on their way
                ** to an invoice and count nowhere. */
                l.group.clear();
                y = PageY(&l, y, 2 * l.lh, FALSE);
                DrawAt(&l, REPORT_LEFT, y, szClient);
                DrawAt(&l, 4620, y, Text(IDS_INVOICEINPROCESS));
                y += 2 * l.lh;
                if (p->bItemized) {
                    Rule(&l, REPORT_LEFT, REPORT_RIGHT, y);
                    y += l.lh;
                }
            } else {
                y = BeginGroup(&l, szClient, p->bItemized ? 8 : 2, y);
            }
        }
        if (bInProcess)
            continue;
        if (ReadWipForm(pTask, dbn, KindOfCode(nCode), lAddress, p->bItemized, TRUE, &form))
            y = ProcessWip(&l, form, &group, y);
    } while (bMore);
    EndFormsWalk(&w);
    return FinishReport(&l, y, w.hFont, phPages, pnPages);
}

/* ---- Input detail --------------------------------------------------------------- */

int LayoutInputDetail(HDC hic, const FORMREPORT* p, HGLOBAL* phPages, int* pnPages)
{
    *phPages = 0;
    *pnPages = 0;
    int nPrimary, nKind;
    BOOL bGrouped = InputDetailGrouping(p->nSortCmd, &nPrimary, &nKind);
    LAYOUT l {};
    FORMSWALK w {};
    int y = 0;
    int rc = BeginFormsWalk(&l, hic, p, SLOT_NFM, LT_NEWFORMFOLDER, LT_NEWFORMS, FORMREPORT_INPUTDETAIL, nPrimary,
                            nKind, &w, &y);
    if (rc != FORMLAYOUT_OK)
        return rc;
    TASK* pTask = w.pTask;
    SHORT dbn = w.dbn;
    MEMBERWALK& walk = w.walk;
    char achGroup[NAMEKEY_LEN] = {};
    BOOL bHaveGroup = FALSE;
    FIGURES group {};
    SHORT nCode;
    char szOwner[NAMEKEY_LEN];
    LONG lAddress;
    WIPFORM form;
    while (WalkNext(&walk, &nCode, szOwner, &lAddress)) {
        if (!ReadWipForm(pTask, dbn, KindOfCode(nCode), lAddress, p->bItemized, TRUE, &form))
            continue;
        if (!bGrouped) {
            if (p->bItemized) {
                l.group.clear();
                y = PageY(&l, y, 8 * l.lh, FALSE);
                DrawAt(&l, REPORT_LEFT, y, FormValue(form, GROUP_CLIENT));
                y += l.lh;
            }
            FIGURES f {};
            y = ProcessWip(&l, form, &f, y);
            AddFigures(&l.totals.f, f);
            continue;
        }
        char achKey[NAMEKEY_LEN];
        FormKey(form, nPrimary, achKey);
        if (!bHaveGroup || EngineKeyComp(achKey, achGroup, NAMEKEY_LEN) != 0) {
            if (bHaveGroup)
                y = EndGroup(&l, group, y);
            std::memcpy(achGroup, achKey, NAMEKEY_LEN);
            bHaveGroup = TRUE;
            group = FIGURES {};
            std::string name = FormValue(form, nPrimary);
            y = BeginGroup(&l, name.empty() ? Unspecified(&l, nPrimary) : name, p->bItemized ? 8 : 2, y);
        }
        y = ProcessWip(&l, form, &group, y);
    }
    if (bHaveGroup)
        y = EndGroup(&l, group, y);
    EndFormsWalk(&w);
    return FinishReport(&l, y, w.hFont, phPages, pnPages);
}

/* ---- Form analysis -------------------------------------------------------------- */

namespace {

/* The keys of one grouping, as (time, expense, fixed charge). */
struct ANALYSISKEYS {
    LONG aPlain[3];              /* the forms' plain keys of the primary item */
    LONG aAnalysis[3];           /* the analysis keys of primary and secondary */
    int nLength;                 /* compared length of the analysis keys */
    WORD wList;                  /* the primary list (its marks: selected items) */
    SHORT nMasterSlot;           /* the primary records' database ... */
    LONG lMasterKey;             /* ... and their name key */
};

void ChooseKeys(int nPrimary, int nSecondary, ANALYSISKEYS* pk)
{
    struct ROW {
        int nPrimary;
        BOOL bByClient;          /* the secondary is the client (professional for a client primary) */
        LONG t, e, f;
        int nLength;
    };
    static const ROW aRows[] = {
        {GROUP_ACTIVITY, TRUE, KEY_TIME_ACT_CLIENT, KEY_EXPENSE_ACT_CLIENT, KEY_FIXED_ACT_CLIENT, ANALYSIS_KEY_LONG},
        {GROUP_ACTIVITY, FALSE, KEY_TIME_ACT_OTHER, KEY_EXPENSE_ACT_OTHER, KEY_FIXED_ACT_OTHER, ANALYSIS_KEY_SHORT},
        {GROUP_PROFESSIONAL, TRUE, KEY_TIME_PRO_CLIENT, KEY_EXPENSE_PRO_CLIENT, KEY_FIXED_PRO_CLIENT, ANALYSIS_KEY_LONG},
        {GROUP_PROFESSIONAL, FALSE, KEY_TIME_PRO_OTHER, KEY_EXPENSE_PRO_OTHER, KEY_FIXED_PRO_OTHER, ANALYSIS_KEY_SHORT},
        {GROUP_CLIENT, TRUE, KEY_TIME_CLIENT_PRO, KEY_EXPENSE_CLIENT_PRO, KEY_FIXED_CLIENT_PRO, ANALYSIS_KEY_LONG},
        {GROUP_CLIENT, FALSE, KEY_TIME_CLIENT_OTHER, KEY_EXPENSE_CLIENT_OTHER, KEY_FIXED_CLIENT_OTHER, ANALYSIS_KEY_LONG},
    };
    BOOL bByClient = nPrimary == GROUP_CLIENT ? nSecondary == GROUP_PROFESSIONAL : nSecondary == GROUP_CLIENT;
    for (const ROW& r : aRows) {
        if (r.nPrimary != nPrimary || r.bByClient != bByClient)
            continue;
        pk->aAnalysis[0] = r.t;
        pk->aAnalysis[1] = r.e;
        pk->aAnalysis[2] = r.f;
        pk->nLength = r.nLength;
    }
    if (nPrimary == GROUP_ACTIVITY) {
        pk->aPlain[0] = KEY_TIME_ACTIVITY, pk->aPlain[1] = KEY_EXPENSE_ACTIVITY, pk->aPlain[2] = KEY_FIXED_ACTIVITY;
        pk->wList = LT_ACTIVITIES;
        pk->nMasterSlot = SLOT_ACT;
        pk->lMasterKey = KEY_ACTIVITY;
    } else if (nPrimary == GROUP_PROFESSIONAL) {
        pk->aPlain[0] = KEY_TIME_PROFESSIONAL, pk->aPlain[1] = KEY_EXPENSE_PROFESSIONAL;
        pk->aPlain[2] = KEY_FIXED_PROFESSIONAL;
        pk->wList = LT_PROFESSIONALS;
        pk->nMasterSlot = SLOT_PRO;
        pk->lMasterKey = KEY_PROFESSIONAL;
    } else {
        pk->aPlain[0] = KEY_TIME_CLIENT, pk->aPlain[1] = KEY_EXPENSE_CLIENT, pk->aPlain[2] = KEY_FIXED_CLIENT;
        pk->wList = LT_CLIENTS;
        pk->nMasterSlot = SLOT_CLI;
        pk->lMasterKey = KEY_CLIENT;
    }
}

const SHORT aKinds[3] = {KIND_TIME, KIND_EXPENSE, KIND_FIXED};

/* The from date of the current form of that kind. */
BOOL CurrentFromDate(TASK* pTask, SHORT dbn, SHORT nKind, char* pDate)
{
    union {
        TIMEFORM t;
        EXPENSEFORM e;
        FIXEDFORM f;
    } rec {};
    if (EngineReadRecord(&rec, pTask, dbn) != ENGINE_S_OKAY)
        return FALSE;
    std::memcpy(pDate, nKind == KIND_TIME ? rec.t.achFromDate
                       : nKind == KIND_EXPENSE ? rec.e.achFromDate : rec.f.achFromDate, 8);
    return TRUE;
}

/* One form to enter into an analysis key: its kind (0 time, 1 expense, 2
** fixed charge) and its address. */
struct PERIODFORM {
    int iKind;
    LONG lAddress;
};

/* Notes the forms of one primary item (its 36-byte key) whose from date
** lies in the period (the first step of FormSetOptionalKeys). The keys are
** entered afterwards, all at once: a key entered during the walk of a key
** would make the engine find the walk's place again at every step. FALSE
** when the engine failed. */
BOOL NoteFormsOfItem(TASK* pTask, SHORT dbn, const ANALYSISKEYS& k, const char* pKey, const FORMREPORT* p,
                     std::vector<PERIODFORM>* pForms)
{
    for (int i = 0; i < 3; i++) {
        SHORT st = EngineFindKey(k.aPlain[i], pKey, pTask, dbn);
        while (st == ENGINE_S_OKAY) {
            char achValue[NAMEKEY_LEN];
            if (EngineReadKey(k.aPlain[i], achValue, pTask, dbn) != ENGINE_S_OKAY ||
                EngineKeyComp(achValue, pKey, NAMEKEY_LEN) != 0)
                break;
            char achDate[8];
            LONG lAddress = 0;
            if (!CurrentFromDate(pTask, dbn, aKinds[i], achDate) || EngineGetAddress(&lAddress, pTask, dbn) != 0)
                return FALSE;
            if (std::memcmp(achDate, p->achFromDate, 8) >= 0 && std::memcmp(achDate, p->achToDate, 8) <= 0)
                pForms->push_back({i, lAddress});
            st = EngineNextKey(k.aPlain[i], pTask, dbn);
        }
        if (st < 0)
            return FALSE;
    }
    return TRUE;
}

/* Enters the noted forms into the analysis keys (the second step). */
BOOL StoreNotedForms(TASK* pTask, SHORT dbn, const ANALYSISKEYS& k, const std::vector<PERIODFORM>& forms)
{
    for (const PERIODFORM& f : forms)
        if (EngineSetAddress(f.lAddress, pTask, dbn) != ENGINE_S_OKAY ||
            EngineStoreOptionalKey(k.aAnalysis[f.iKind], pTask, dbn) < 0)
            return FALSE;
    return TRUE;
}

/* One analysis key as the walk steps it. */
struct KEYCURSOR {
    LONG lField;
    int nLength;
    BOOL bOn;                    /* on an entry */
    LONG lAddress;               /* that entry's form */
    BYTE ab[KEY_MAX];            /* its value */
};

BOOL EmptyName(const BYTE* p)
{
    for (int i = 0; i < NAMEKEY_LEN; i++)
        if (p[i])
            return FALSE;
    return TRUE;
}

/* Reads the entry the key's position is on after st. */
void TakeEntry(TASK* pTask, SHORT dbn, KEYCURSOR* pc, SHORT st)
{
    pc->bOn = st == ENGINE_S_OKAY && EngineReadKey(pc->lField, pc->ab, pTask, dbn) == ENGINE_S_OKAY &&
              EngineGetAddress(&pc->lAddress, pTask, dbn) == ENGINE_S_OKAY;
    if (!pc->bOn)
        std::memset(pc->ab, 0, sizeof pc->ab);
}

/* The next entry. */
void StepKey(TASK* pTask, SHORT dbn, KEYCURSOR* pc)
{
    TakeEntry(pTask, dbn, pc, EngineNextKey(pc->lField, pTask, dbn));
}

/* The key's first entry of a primary item (its 36-byte key, all zero for
** the forms without one): the item's name followed by the smallest value
** the rest of the key can have, or the first entry after it. */
void PositionAt(TASK* pTask, SHORT dbn, KEYCURSOR* pc, const char* pKey)
{
    BYTE abValue[KEY_MAX] = {};
    std::memcpy(abValue, pKey, NAMEKEY_LEN);
    SHORT st = EngineFindKey(pc->lField, abValue, pTask, dbn);
    if (st == ENGINE_S_NOTFOUND)
        StepKey(pTask, dbn, pc);
    else
        TakeEntry(pTask, dbn, pc, st);
}

BOOL Matches(const KEYCURSOR& c, const char* pKey)
{
    return c.bOn && EngineKeyComp(c.ab, pKey, NAMEKEY_LEN) == 0;
}

/* The display name of a primary item from its 36-byte key. */
std::string ItemName(const LAYOUT* pl, const char* pKey)
{
    if (EmptyName(reinterpret_cast<const BYTE*>(pKey)))
        return Unspecified(pl, pl->nPrimary);
    if (pl->nPrimary == GROUP_PROFESSIONAL)
        return ProfessionalName(pKey, pKey + 21);
    return Field(pKey, NAMEKEY_LEN);
}

/* One primary item (the empty name: the forms without one): its name, its
** forms in key order, its subtotal. */
int AnalyseItem(LAYOUT* pl, TASK* pTask, SHORT dbn, KEYCURSOR* ac, const char* pKey, int y)
{
    const FORMREPORT* p = pl->p;
    BOOL abMatch[3];
    BOOL bAny = FALSE;
    for (int i = 0; i < 3; i++) {
        PositionAt(pTask, dbn, &ac[i], pKey);
        abMatch[i] = Matches(ac[i], pKey);
        bAny = bAny || abMatch[i];
    }
    if (p->bInclusion == REPORTFLAG_ACTIVE && !bAny)
        return y;
    int nRoom = !p->bItemized ? 2 : bAny ? 8 : 4;
    y = BeginGroup(pl, ItemName(pl, pKey), nRoom, y);
    FIGURES group {};
    while (abMatch[0] || abMatch[1] || abMatch[2]) {
        int k = -1;
        for (int i = 0; i < 3; i++)
            if (abMatch[i] && (k < 0 || EngineKeyComp(ac[i].ab, ac[k].ab, ac[i].nLength) < 0))
                k = i;
        WIPFORM form;
        if (ReadWipForm(pTask, dbn, aKinds[k], ac[k].lAddress, p->bItemized, FALSE, &form))
            y = ProcessWip(pl, form, &group, y);
        /* The key's position is its own: the reads in between did not move it. */
        StepKey(pTask, dbn, &ac[k]);
        abMatch[k] = Matches(ac[k], pKey);
    }
    return EndGroup(pl, group, y);
}

/* The primary items (36-byte keys) in key order: the marked entries of the
** primary list for selected items, else every record, read from its name
** key (the lists keep at most a page of names at once, which is not every
** client of a large office). FALSE when the records cannot be read. */
BOOL CollectItems(const FORMREPORT* p, const ANALYSISKEYS& k, std::vector<char>* pItems)
{
    if (p->bInclusion == REPORTFLAG_SELECTED) {
        HLOCAL hBlock = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + NAMEKEY_LEN + 2);
        if (!hBlock)
            return FALSE;
        BOOL bMore = dbv_EnumStartSelections(k.wList) != 0;
        while (bMore) {
            bMore = dbv_EnumSelections(ENUM_NAMES, hBlock, k.wList) != 0;
            const auto* b = static_cast<const char*>(LocalLock(hBlock));
            pItems->insert(pItems->end(), b + REQPLAIN_RECORD, b + REQPLAIN_RECORD + NAMEKEY_LEN);
            LocalUnlock(hBlock);
        }
        LocalFree(hBlock);
        return TRUE;
    }
    SHORT st = dbv_Open(k.nMasterSlot);
    if (st != DBV_OK && st != DBV_ALREADYOPEN)
        return FALSE;
    SHORT dbn = -1;
    TASK* pTask = dbv_EngineTask(k.nMasterSlot, &dbn);
    BOOL bOk = pTask != nullptr;
    if (bOk) {
        /* No value: the position before the first entry. */
        EngineFindKey(k.lMasterKey, nullptr, pTask, dbn);
        constexpr LONG BATCH = 1024;
        std::vector<char> batch(static_cast<size_t>(BATCH) * NAMEKEY_LEN);
        for (;;) {
            LONG n = 0;
            SHORT rc = EngineReadKeys(k.lMasterKey, batch.data(), NAMEKEY_LEN, BATCH, &n, pTask, dbn);
            if (rc < 0) {
                bOk = FALSE;
                break;
            }
            pItems->insert(pItems->end(), batch.begin(), batch.begin() + n * NAMEKEY_LEN);
            if (rc != ENGINE_S_OKAY)
                break;
        }
    }
    if (st == DBV_OK)
        dbv_Close(k.nMasterSlot);
    return bOk;
}

} // namespace

void FormRemoveOptionalKeys(int nPrimary, int nSecondary)
{
    ANALYSISKEYS k {};
    ChooseKeys(nPrimary, nSecondary, &k);
    SHORT dbn = -1;
    TASK* pTask = dbv_EngineTask(SLOT_WIP, &dbn);
    if (!pTask)
        return;
    for (LONG lField : k.aAnalysis)
        while (EngineFirstKey(lField, pTask, dbn) == ENGINE_S_OKAY)
            if (EngineRemoveOptionalKey(lField, pTask, dbn) != ENGINE_S_OKAY)
                break;
}

int LayoutFormAnalysis(HDC hic, const FORMREPORT* p, HGLOBAL* phPages, int* pnPages)
{
    *phPages = 0;
    *pnPages = 0;
    ANALYSISKEYS k {};
    ChooseKeys(p->nPrimary, p->nSecondary, &k);

    /* The primary items in key order. */
    std::vector<char> items;
    if (!CollectItems(p, k, &items))
        return FORMLAYOUT_NODATA;
    size_t nItems = items.size() / NAMEKEY_LEN;

    SHORT st = dbv_Open(SLOT_WIP);
    if (st != DBV_OK && st != DBV_ALREADYOPEN)
        return FORMLAYOUT_NODATA;
    BOOL bOpened = st == DBV_OK;
    SHORT dbn = -1;
    TASK* pTask = dbv_EngineTask(SLOT_WIP, &dbn);

    /* 1-2. The forms of the period into the analysis keys (FormSetOptionalKeys),
    ** inside a transaction that is rolled back at the end. */
    EngineBeginTransaction();
    BOOL bKeys = pTask != nullptr;
    const char achEmpty[NAMEKEY_LEN] = {};
    std::vector<PERIODFORM> forms;
    for (size_t i = 0; bKeys && i < nItems; i++)
        bKeys = NoteFormsOfItem(pTask, dbn, k, &items[i * NAMEKEY_LEN], p, &forms);
    if (bKeys && p->bInclusion != REPORTFLAG_SELECTED)
        bKeys = NoteFormsOfItem(pTask, dbn, k, achEmpty, p, &forms);
    bKeys = bKeys && StoreNotedForms(pTask, dbn, k, forms);
    std::vector<PERIODFORM>().swap(forms);

    LAYOUT l {};
    HFONT hFont = 0;
    int rc = FORMLAYOUT_NODATA;
    if (bKeys && BeginReport(&l, hic, p, p->nPrimary, p->nPrimary, p->nSecondary, &hFont)) {
        /* 3-4. The first heading; every item with its forms, each key
        ** positioned at the item's first entry (so that the walk follows
        ** the keys' order whatever the order of the items). */
        int y = DrawFormHeading(&l, l.nTop);
        KEYCURSOR ac[3];
        BOOL bAnyEntries = FALSE;
        for (int i = 0; i < 3; i++) {
            ac[i] = KEYCURSOR {};
            ac[i].lField = k.aAnalysis[i];
            ac[i].nLength = k.nLength;
            bAnyEntries = bAnyEntries || EngineFirstKey(ac[i].lField, pTask, dbn) == ENGINE_S_OKAY;
        }
        for (size_t i = 0; i < nItems; i++)
            y = AnalyseItem(&l, pTask, dbn, ac, &items[i * NAMEKEY_LEN], y);
        /* 5. The forms without a primary item, last. */
        if (p->bInclusion != REPORTFLAG_SELECTED && p->nPrimary != GROUP_CLIENT && bAnyEntries)
            y = AnalyseItem(&l, pTask, dbn, ac, achEmpty, y);
        rc = FinishReport(&l, y, hFont, phPages, pnPages);
    } else if (bKeys) {
        rc = FORMLAYOUT_NOPAGE;
    }
    /* 6. The keys emptied again: rolled back, and anything left removed. */
    EngineRollback();

    if (pTask)
        FormRemoveOptionalKeys(p->nPrimary, p->nSecondary);
    if (bOpened)
        dbv_Close(SLOT_WIP);
    return rc;
}
