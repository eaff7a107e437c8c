/*
** The page of a management report in the 17 cpi font: its measures, the
** texts and rules drawn on it at paper positions (the printer's left offset
** taken off), page breaks, the first heading line that every management
** report shares (today's date, the page number, the company name), and the
** closing line that says how many records a report had to leave out.
*/
#pragma once

#include "platform/wintypes.h"
#include "platform/gdi.h"
#include "reports/pages_gdi.h"

#include <string>

struct REPORTPAGE {
    PAGEMEASURE m;
    REPORTPAGES pages;
    HFONT hFont;
    int ox;                      /* the printer's left offset, twips */
    int nTop, nBottom;           /* first and last usable y */
    int h;                       /* line height */
    int nHeight;                 /* font height */
    int a;                       /* average character width */
    int A;                       /* maximum character width */
    int nPage;                   /* number of the page being drawn */
    std::string company;         /* the company name */
    std::string today;           /* today's date, display form */
};

/* Measures the device, picks the 17 cpi font and opens the first page.
** FALSE when no page picture could be made (nothing to free then). */
BOOL ReportPageBegin(HDC hic, REPORTPAGE* p);
/* Hands over the pages (ReportPageFinish) or throws them away
** (ReportPageAbort); both free the font. */
BOOL ReportPageFinish(REPORTPAGE* p, HGLOBAL* phPages, int* pnPages);
void ReportPageAbort(REPORTPAGE* p);

/* Text at paper x (the offset taken off here), aligned TA_LEFT, TA_RIGHT or
** TA_CENTER. */
void ReportText(REPORTPAGE* p, int xPaper, int y, const std::string& s, UINT nAlign = TA_LEFT);
/* A rule from paper x1 to paper x2 at y. */
void ReportRule(REPORTPAGE* p, int x1Paper, int x2Paper, int y);

/* GetY for nHeight twips at y: TRUE when a new page began (*pY is then its
** top and nPage counts it), FALSE when the item fits where it is. */
BOOL ReportNeed(REPORTPAGE* p, int* pY, int nHeight);

/* The first heading line at y: today at 720, the page number right-aligned
** at 11520, the company name centred at ReportCentre. */
void ReportFirstHeadingLine(REPORTPAGE* p, int y, BOOL bHalfOffset);

/* The paper x of the heading's centre line: 6120, or with bHalfOffset the x
** that lands at 6120 less half the printer's left offset on the page (the
** centre of the printable part of a page whose offsets are equal). */
int ReportCentre(const REPORTPAGE* p, BOOL bHalfOffset);

/* Money in a report column: FormatDoubleAmount / FormatAmount. */
std::string ReportMoney(double dCents, WORD wFlags);
std::string ReportCents(LONG lCents, WORD wFlags);

/* A string of the string table. */
std::string ReportString(UINT id);

/* The single settings record of request code nCode (company profile,
** closing settings, ...) read into pRecord (cbRecord bytes). TRUE when it
** exists and was read; else the record is zero-filled. */
BOOL ReadSingleRecord(SHORT nCode, void* pRecord, UINT cbRecord);

/* The date of the last period closed from the closing settings record, or
** eight zero bytes when there is none (out: 8 bytes, a stored date). */
void GetLastClosingDate(char* pOut);

/* The company name of the company profile record, an empty text when it
** cannot be read (pszOut: at least 36 bytes). */
void GetCompanyName(LPSTR pszOut);

/* After the last line at y: when nLeftOut records could not be read, one
** line saying so at 720, two lines down (on a new page when it does not
** fit; pHeading draws that page's heading and returns the y below it). */
int ReportLeftOutLine(REPORTPAGE* p, int y, long nLeftOut, int (*pHeading)(void* pContext, int y), void* pContext);
