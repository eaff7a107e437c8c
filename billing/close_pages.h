/*
** The page state that the late-fee report and the closing statistics
** share: a report measured on the current printer in the 17 cpi font, its
** standard heading (today's date, the page number, the company name) and
** its text and rules placed in twips from the paper's left edge.
*/
#pragma once

#include "platform/gdi.h"
#include "platform/wintypes.h"
#include "reports/pages_gdi.h"

#include <string>

struct CLOSEREPORT;

/* Draws the report's own heading lines from y; returns the y below them. */
typedef int (*CLOSEHEADINGPROC)(CLOSEREPORT* pr, int y);

struct CLOSEREPORT {
    HDC hic;                 /* the information context measured on */
    PAGEMEASURE m;
    REPORTPAGES pages;
    HFONT hFont;
    int nTop, nBottom;       /* first line and last usable y of every page */
    int h;                   /* line height */
    int a;                   /* average character width */
    int nPage;               /* pages begun */
    int nOffsetX;            /* the printer's left offset */
    char szCompany[40];
    char szToday[12];
    CLOSEHEADINGPROC pfnHeading;
    const void* pContext;    /* the report's own data, for its heading */
};

/* Measures the printer (or the display), picks the 17 cpi font and opens
** the first page. FALSE, with nothing left to free, when no information
** context or page could be had. */
BOOL CloseReportBegin(CLOSEREPORT* pr, CLOSEHEADINGPROC pfnHeading, const void* pContext);

/* Where an item of nLines lines goes: y when it fits, else the top of a new
** page; every page, the first included, starts with the standard heading
** and the report's own. The first call should pass y = -1. */
int CloseReportY(CLOSEREPORT* pr, int y, int nLines);

/* Text at x twips from the paper's left edge (TA_LEFT, TA_RIGHT or
** TA_CENTER) and a rule from x1 to x2. */
void CloseReportText(CLOSEREPORT* pr, int x, int y, const std::string& s, UINT nAlign);
void CloseReportRule(CLOSEREPORT* pr, int x1, int x2, int y);

/* Hands the pages to the printer (REPORT_PRINT) or the preview with the
** report's name (made the title "Cardinex: " + name) and help context, and
** frees what the report held. 1 when pages were handed over; 0 after the
** resource message when the pages could not be made. */
int CloseReportFinish(CLOSEREPORT* pr, HWND hwndOwner, int nDestination, LPCSTR pszName, DWORD dwHelp);

/* Throws the report away (no output). */
void CloseReportAbort(CLOSEREPORT* pr);

/* A string of the table. */
std::string CloseText(UINT id);
