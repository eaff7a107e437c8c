/*
** The page of a management report (report_lines.h).
*/
#include "reports/report_lines.h"

#include "forms/units.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/strings.h"
#include "reports/formats.h"
#include "store/access.h"
#include "store/records.h"

#include <cstdio>
#include <cstring>

// Draws a report page by page and reads the small settings records that its headings need.
// ReportPageBegin must come first, as it sets the measures, font and first page that the drawing
// calls share through REPORTPAGE; ReportPageFinish or ReportPageAbort ends the run. In between,
// callers ask ReportNeed for room, draw a heading when it reports a new page, and place text and
// rules at paper positions.
BOOL ReportPageBegin(HDC hic, REPORTPAGE* p)
{
    MeasurePage(hic, &p->m);
    p->ox = p->m.ptOffset.x;
    SetTopBottom(p->m.lHeight, p->m.ptOffset.y, &p->nTop, &p->nBottom);
    p->hFont = GetReportFont(hic, REPORT_FONT_17CPI, "Courier 17cpi");
    HGDIOBJ hOld = SelectObject(hic, p->hFont);
    TEXTMETRIC tm {};
    GetTextMetrics(hic, &tm);
    // The font is selected only to be measured; putting the old one back leaves it free to be
    // deleted later.
    SelectObject(hic, hOld);
    p->nHeight = tm.tmHeight;
    p->h = tm.tmHeight + tm.tmExternalLeading;
    // A line height of at least 1 keeps y moving down from line to line.
    if (p->h <= 0)
        p->h = 1;
    p->a = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 1;
    p->A = tm.tmMaxCharWidth > 0 ? tm.tmMaxCharWidth : 1;
    p->nPage = 1;
    char sz[40] = {};
    GetCompanyName(sz);
    p->company = sz;
    char szToday[UNITS_DATE_TEXT] = {};
    GetTodaysDate(szToday);
    p->today = szToday;
    if (!LayoutBegin(&p->pages, p->hFont)) {
        DeleteObject(p->hFont);
        p->hFont = 0;
        return FALSE;
    }
    return TRUE;
}

BOOL ReportPageFinish(REPORTPAGE* p, HGLOBAL* phPages, int* pnPages)
{
    BOOL bOk = LayoutFinish(&p->pages, phPages, pnPages);
    if (p->hFont)
        DeleteObject(p->hFont);
    // Cleared so that a later finish or abort does not delete the font twice.
    p->hFont = 0;
    return bOk;
}

void ReportPageAbort(REPORTPAGE* p)
{
    LayoutAbort(&p->pages);
    if (p->hFont)
        DeleteObject(p->hFont);
    p->hFont = 0;
}

// With an offset of 240, paper x 720 is drawn at 480. Alignment goes back to TA_LEFT afterwards,
// because left-aligned calls do not set it.
void ReportText(REPORTPAGE* p, int xPaper, int y, const std::string& s, UINT nAlign)
{
    if (s.empty())
        return;
    HDC hdc = p->pages.hdcMeta;
    if (nAlign != TA_LEFT)
        SetTextAlign(hdc, nAlign);
    TextOut(hdc, xPaper - p->ox, y, s.c_str(), static_cast<int>(s.size()));
    if (nAlign != TA_LEFT)
        SetTextAlign(hdc, TA_LEFT);
}

void ReportRule(REPORTPAGE* p, int x1Paper, int x2Paper, int y)
{
    MoveTo(p->pages.hdcMeta, x1Paper - p->ox, y);
    LineTo(p->pages.hdcMeta, x2Paper - p->ox, y);
}

BOOL ReportNeed(REPORTPAGE* p, int* pY, int nHeight)
{
    if (PageHasRoom(*pY, nHeight, p->nBottom))
        return FALSE;
    *pY = GetY(*pY, nHeight, p->nBottom, p->nTop, &p->pages);
    // Counted before the caller draws the new heading, which prints nPage.
    p->nPage++;
    return TRUE;
}

void ReportFirstHeadingLine(REPORTPAGE* p, int y, BOOL bHalfOffset)
{
    ReportText(p, REPORT_LEFT, y, p->today);
    ReportText(p, REPORT_RIGHT, y, std::to_string(p->nPage), TA_RIGHT);
    ReportText(p, ReportCentre(p, bHalfOffset), y, p->company, TA_CENTER);
}

// With an offset of 240 the result is 6120 + 120 = 6240; ReportText takes off 240 and the text is
// centred at 6000, which is 6120 - 120.
int ReportCentre(const REPORTPAGE* p, BOOL bHalfOffset)
{
    /* ReportText takes the whole offset off a paper x: half of it is put
    ** back for the heading lines centred at 6120 less half the offset. */
    return bHalfOffset ? REPORT_CENTRE + p->ox / 2 : REPORT_CENTRE;
}

std::string ReportMoney(double dCents, WORD wFlags)
{
    char sz[48];
    FormatDoubleAmount(dCents, wFlags, sz, sizeof sz);
    return sz;
}

std::string ReportCents(LONG lCents, WORD wFlags)
{
    char sz[48];
    FormatAmount(lCents, wFlags, sz, sizeof sz);
    return sz;
}

std::string ReportString(UINT id)
{
    char sz[256];
    LoadString(0, id, sz, sizeof sz);
    return sz;
}

BOOL ReadSingleRecord(SHORT nCode, void* pRecord, UINT cbRecord)
{
    std::memset(pRecord, 0, cbRecord);
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + cbRecord);
    if (!h)
        return FALSE;
    auto* b = static_cast<BYTE*>(LocalLock(h));
    std::memcpy(b, &nCode, sizeof nCode);
    LocalUnlock(h);
    BOOL bOk = dbv_Read(h) == DBV_OK;
    if (bOk)
        std::memcpy(pRecord, static_cast<BYTE*>(LocalLock(h)) + REQPLAIN_RECORD, cbRecord);
    LocalUnlock(h);
    LocalFree(h);
    return bOk;
}

void GetLastClosingDate(char* pOut)
{
    CLOSINGSETTINGS cs;
    // The result can be ignored: a failed read leaves zeros, which are the empty date.
    ReadSingleRecord(RQ_CLOSINGSETTINGS, &cs, sizeof cs);
    std::memcpy(pOut, cs.achLastClosed, DATE_LEN);
}

void GetCompanyName(LPSTR pszOut)
{
    COMPANYPROFILE co;
    ReadSingleRecord(RQ_COMPANYPROFILE, &co, sizeof co);
    // At most 35 bytes are read, so the stored name need not be terminated, and 36 are written.
    std::snprintf(pszOut, 36, "%.35s", co.szCompanyName);
}

int ReportLeftOutLine(REPORTPAGE* p, int y, long nLeftOut, int (*pHeading)(void* pContext, int y), void* pContext)
{
    if (nLeftOut <= 0)
        return y;
    // With y 1000 and a line height of 180 the line goes to 1360 and 1540 is returned. On a new
    // page the heading's y replaces 1360.
    y += 2 * p->h;
    if (ReportNeed(p, &y, p->h))
        y = pHeading(pContext, y);
    char sz[256];
    std::snprintf(sz, sizeof sz, ReportString(IDS_RECORDSLEFTOUT).c_str(), static_cast<int>(nLeftOut));
    ReportText(p, REPORT_LEFT, y, sz);
    return y + p->h;
}
