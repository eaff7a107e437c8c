/*
** The page state of the late-fee report and the closing statistics (see
** close_pages.h).
*/
#include "billing/close_pages.h"

#include "forms/units.h"
#include "kit/globals.h"
#include "masters/settings_records.h"
#include "platform/cursor.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/strings.h"
#include "reports/print.h"
#include "reports/report_dialog.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/records.h"

#include <cstdio>
#include <cstring>

// Lays a report out page by page for the printer or the preview. CloseReportBegin measures the
// device and opens the first page; CloseReportY then decides for each item whether it still fits
// or starts a page with its heading, and the text and rule functions draw at the y it returned.
// All of them share the CLOSEREPORT. A report that was begun ends with either CloseReportFinish or
// CloseReportAbort, which release its font and information context.
std::string CloseText(UINT id)
{
    char sz[256];
    LoadString(hInst, id, sz, sizeof sz);
    return sz;
}

/* The company name of the profile record; empty when it cannot be read. */
static void ReadCompanyName(char* pszOut, size_t cch)
{
    *pszOut = 0;
    SHORT rc;
    HLOCAL h = ReadSettingsRecord(RQ_COMPANYPROFILE, sizeof(COMPANYPROFILE), &rc);
    if (!h)
        return;
    // A handle can come back together with an error code; the record is read only on DBV_OK, but
    // the handle is freed either way.
    if (rc == DBV_OK) {
        auto* p = static_cast<COMPANYPROFILE*>(SettingsRecordOf(LocalLock(h)));
        // The precision bounds the read to the field, which may be full without a terminator.
        std::snprintf(pszOut, cch, "%.*s", static_cast<int>(strnlen(p->szCompanyName, sizeof p->szCompanyName)),
                      p->szCompanyName);
        LocalUnlock(h);
    }
    FreeSettingsRecord(h);
}

BOOL CloseReportBegin(CLOSEREPORT* pr, CLOSEHEADINGPROC pfnHeading, const void* pContext)
{
    *pr = CLOSEREPORT {};
    pr->pfnHeading = pfnHeading;
    pr->pContext = pContext;
    pr->hic = GetCurrentReportIC();
    if (!pr->hic)
        return FALSE;
    MeasurePage(pr->hic, &pr->m);
    pr->nOffsetX = pr->m.ptOffset.x;
    SetTopBottom(pr->m.lHeight, pr->m.ptOffset.y, &pr->nTop, &pr->nBottom);
    pr->hFont = GetReportFont(pr->hic, REPORT_FONT_17CPI, "Courier 17cpi");
    HGDIOBJ hOld = SelectObject(pr->hic, pr->hFont);
    TEXTMETRIC tm {};
    GetTextMetrics(pr->hic, &tm);
    // The old font goes back in because a GDI font must not be deleted while it is selected into a
    // context.
    SelectObject(pr->hic, hOld);
    // Kept at 1 or more, so that stepping by lines always moves down the page.
    pr->h = tm.tmHeight + tm.tmExternalLeading > 0 ? tm.tmHeight + tm.tmExternalLeading : 1;
    pr->a = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 1;
    if (!LayoutBegin(&pr->pages, pr->hFont)) {
        DeleteObject(pr->hFont);
        DeleteDC(pr->hic);
        *pr = CLOSEREPORT {};
        return FALSE;
    }
    ReadCompanyName(pr->szCompany, sizeof pr->szCompany);
    GetTodaysDate(pr->szToday);
    return TRUE;
}

void CloseReportText(CLOSEREPORT* pr, int x, int y, const std::string& s, UINT nAlign)
{
    HDC hdc = pr->pages.hdcMeta;
    if (s.empty() || !hdc)
        return;
    SetTextAlign(hdc, nAlign);
    // Callers measure from the paper's edge, the page from the printer's offset: with an offset of
    // 360, x = 9000 is drawn at 8640.
    TextOut(hdc, x - pr->nOffsetX, y, s.c_str(), static_cast<int>(s.size()));
    SetTextAlign(hdc, TA_LEFT);
}

void CloseReportRule(CLOSEREPORT* pr, int x1, int x2, int y)
{
    HDC hdc = pr->pages.hdcMeta;
    if (!hdc)
        return;
    MoveTo(hdc, x1 - pr->nOffsetX, y);
    LineTo(hdc, x2 - pr->nOffsetX, y);
}

/* The standard heading, then the report's own lines. */
static int Heading(CLOSEREPORT* pr, int y)
{
    pr->nPage++;
    CloseReportText(pr, REPORT_LEFT, y, pr->szToday, TA_LEFT);
    CloseReportText(pr, REPORT_RIGHT, y, std::to_string(pr->nPage), TA_RIGHT);
    CloseReportText(pr, REPORT_CENTRE, y, pr->szCompany, TA_CENTER);
    y += pr->h;
    return pr->pfnHeading ? pr->pfnHeading(pr, y) : y;
}

int CloseReportY(CLOSEREPORT* pr, int y, int nLines)
{
    // A negative y means that no heading stands yet: the page opened by CloseReportBegin gets one
    // without a page break.
    if (y < 0)
        return Heading(pr, pr->nTop);
    int nBefore = pr->pages.nPages;
    int yNew = GetY(y, nLines * pr->h, pr->nBottom, pr->nTop, &pr->pages);
    // A changed page count is the sign that GetY broke the page, and only then is a heading due.
    if (pr->pages.nPages == nBefore)
        return yNew;
    return Heading(pr, yNew);
}

static void Release(CLOSEREPORT* pr)
{
    if (pr->hFont)
        DeleteObject(pr->hFont);
    if (pr->hic)
        DeleteDC(pr->hic);
    // The cleared handles keep a second call from deleting them again.
    pr->hFont = 0;
    pr->hic = 0;
}

void CloseReportAbort(CLOSEREPORT* pr)
{
    LayoutAbort(&pr->pages);
    Release(pr);
}

int CloseReportFinish(CLOSEREPORT* pr, HWND hwndOwner, int nDestination, LPCSTR pszName, DWORD dwHelp)
{
    HGLOBAL hPages = 0;
    int nPages = 0;
    BOOL bOk = LayoutFinish(&pr->pages, &hPages, &nPages);
    // LayoutBegin was given the font, so it is released only once the layout has ended.
    Release(pr);
    if (!bOk) {
        ReportResourceError(hwndOwner);
        return 0;
    }
    char szTitle[32];
    BuildReportTitle(pszName, szTitle);
    ReportMetaFiles(hwndOwner, hPages, nPages, 1, nDestination, pr->m.lWidth, pr->m.lHeight, pr->m.ptOffset.y,
                    pr->m.ptOffset.x, szTitle, dwHelp);
    return 1;
}
