/*
** Report pages on a device (pages_gdi.h).
**
** The font choice, in order:
**   1. list the device's faces, then look at every size of every face with
**      the device in twips, so that widths come in twips; only fixed-pitch
**      fonts count;
**   2. a face of the wanted name is taken at once;
**   3. otherwise the closest width wins (FontIsBetter of pages.h);
**   4. with no fixed-pitch font at all, a synthesized fixed font of the
**      width, else the stock fixed font.
*/
#include "reports/pages_gdi.h"

#include "platform/gdi.h"
#include "platform/geometry.h"
#include "platform/memory.h"
#include "platform/metafile.h"
#include "platform/print.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

// Connects the page arithmetic to real devices: it sets up twips coordinates, measures the
// printable area, searches for a fixed-pitch font, records pages as metafiles and plays one back
// for the preview. A report's state lives in REPORTPAGES: LayoutBegin opens the first page, GetY
// closes a full one and opens the next, and LayoutFinish or LayoutAbort ends the recording.
// OpenPage and ClosePage do the work for these calls, and a failure at a page break is remembered
// in bFailed until the end. The font search passes a FONTSEARCH through the enumeration callback.
void SetPrinterTwipsMapMode(HDC hdc)
{
    // The mode has to come first, as GDI ignores extents set under a fixed mapping mode.
    // Afterwards 1440 units cover one inch of device pixels.
    SetMapMode(hdc, MM_ANISOTROPIC);
    SetWindowExt(hdc, TWIPS_PER_INCH, TWIPS_PER_INCH);
    SetViewportExt(hdc, GetDeviceCaps(hdc, LOGPIXELSX), GetDeviceCaps(hdc, LOGPIXELSY));
}

void SetLogTwipsMapMode(HDC hdc)
{
    /* A screen's logical pixels per inch are what LOGPIXELSX/Y answer. */
    SetPrinterTwipsMapMode(hdc);
}

void SetWidthHeight(HDC hdc, LONG* plWidth, LONG* plHeight, int* pnPixelsX, int* pnPixelsY)
{
    *pnPixelsX = GetDeviceCaps(hdc, LOGPIXELSX);
    *pnPixelsY = GetDeviceCaps(hdc, LOGPIXELSY);
    *plWidth = TwipsFromPixels(GetDeviceCaps(hdc, HORZRES), *pnPixelsX);
    *plHeight = TwipsFromPixels(GetDeviceCaps(hdc, VERTRES), *pnPixelsY);
}

void GetPrinterOffset(HDC hdc, POINT* ppt)
{
    ppt->x = 0;
    ppt->y = 0;
    int nEscape = GETPRINTINGOFFSET;
    if (Escape(hdc, QUERYESCSUPPORT, sizeof nEscape, reinterpret_cast<LPCSTR>(&nEscape), nullptr) <= 0)
        return;
    // The answer goes into a local point, so a failed escape leaves the caller's 0,0.
    POINT pt {};
    if (Escape(hdc, GETPRINTINGOFFSET, 0, nullptr, &pt) > 0)
        *ppt = pt;
}

void MeasurePage(HDC hdc, PAGEMEASURE* pMeasure)
{
    SetWidthHeight(hdc, &pMeasure->lWidth, &pMeasure->lHeight, &pMeasure->nPixelsX, &pMeasure->nPixelsY);
    POINT pt;
    GetPrinterOffset(hdc, &pt);
    pMeasure->ptOffset.x = static_cast<int>(TwipsFromPixels(pt.x, pMeasure->nPixelsX));
    pMeasure->ptOffset.y = static_cast<int>(TwipsFromPixels(pt.y, pMeasure->nPixelsY));
}

/* ---- The font choice ------------------------------------------------------ */

struct FONTSEARCH {
    WORD wWanted;
    LPCSTR szFace;
    BOOL bHaveBest;
    BOOL bNamed;          /* the wanted face was found: the search is over */
    LOGFONT lfBest;
};

static int CollectFace(const LOGFONT* plf, const TEXTMETRIC*, int, LPARAM lParam)
{
    auto* pFaces = reinterpret_cast<std::vector<std::string>*>(lParam);
    pFaces->emplace_back(plf->lfFaceName, strnlen(plf->lfFaceName, LF_FACESIZE));
    return 1;
}

static int ConsiderFont(const LOGFONT* plf, const TEXTMETRIC* ptm, int, LPARAM lParam)
{
    auto* pSearch = reinterpret_cast<FONTSEARCH*>(lParam);
    /* The bit is clear for a fixed-pitch font (gdi.h). */
    if (ptm->tmPitchAndFamily & TMPF_FIXED_PITCH)
        return 1;
    if (strncasecmp(plf->lfFaceName, pSearch->szFace, LF_FACESIZE) == 0) {
        pSearch->lfBest = *plf;
        pSearch->bHaveBest = TRUE;
        pSearch->bNamed = TRUE;
        // Returning 0 ends this enumeration, and bNamed ends the loop over the faces. The width is
        // not compared here.
        return 0;
    }
    WORD wBest = static_cast<WORD>(pSearch->lfBest.lfWidth);
    if (FontIsBetter(pSearch->bHaveBest, wBest, static_cast<WORD>(ptm->tmAveCharWidth), pSearch->wWanted)) {
        pSearch->lfBest = *plf;
        // The measured width replaces the one in the LOGFONT, since the next comparison reads it
        // back as wBest and the font is created from it.
        pSearch->lfBest.lfWidth = ptm->tmAveCharWidth;
        pSearch->bHaveBest = TRUE;
    }
    return 1;
}

HFONT GetReportFont(HDC hdc, int nCharWidth, LPCSTR szFace)
{
    // The names are gathered first because an enumeration without a face gives one font per face;
    // the second pass, by name, gives each face's sizes.
    std::vector<std::string> faces;
    EnumFonts(hdc, nullptr, CollectFace, reinterpret_cast<LPARAM>(&faces));
    SetPrinterTwipsMapMode(hdc);
    FONTSEARCH search {};
    search.wWanted = static_cast<WORD>(nCharWidth);
    search.szFace = szFace ? szFace : "";
    for (const std::string& face : faces) {
        EnumFonts(hdc, face.c_str(), ConsiderFont, reinterpret_cast<LPARAM>(&search));
        if (search.bNamed)
            break;
    }
    HFONT hFont = 0;
    if (search.bHaveBest)
        hFont = CreateFontIndirect(&search.lfBest);
    // Reached without a fixed-pitch font and also when the chosen one could not be created.
    if (!hFont) {
        LOGFONT lf {};
        lf.lfWidth = nCharWidth;
        lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        hFont = CreateFontIndirect(&lf);
    }
    if (!hFont)
        hFont = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
    return hFont;
}

/* ---- The page array ------------------------------------------------------- */

static BOOL OpenPage(REPORTPAGES* pPages)
{
    pPages->hdcMeta = CreateMetaFile(nullptr);
    if (!pPages->hdcMeta)
        return FALSE;
    // A new metafile has its own selection, so the font is selected again for each page and the
    // recording carries it.
    if (pPages->hFont)
        SelectObject(pPages->hdcMeta, pPages->hFont);
    return TRUE;
}

/* Closes the open page and appends it to the array, which grows by one. */
static BOOL ClosePage(REPORTPAGES* pPages)
{
    HMETAFILE hmf = CloseMetaFile(pPages->hdcMeta);
    // Cleared at once, since the DC is gone whether or not a picture came back.
    pPages->hdcMeta = 0;
    if (!hmf)
        return FALSE;
    DWORD cb = static_cast<DWORD>(sizeof(HMETAFILE)) * static_cast<DWORD>(pPages->nPages + 1);
    HGLOBAL h = pPages->hPages ? GlobalReAlloc(pPages->hPages, cb, GMEM_MOVEABLE) : GlobalAlloc(GMEM_MOVEABLE, cb);
    // A failed GlobalReAlloc leaves the old block valid, and hPages still names it, so the earlier
    // pages stay for LayoutAbort to delete; only the new picture is dropped here.
    if (!h) {
        DeleteMetaFile(hmf);
        return FALSE;
    }
    pPages->hPages = h;
    auto* aPages = static_cast<HMETAFILE*>(GlobalLock(h));
    aPages[pPages->nPages++] = hmf;
    GlobalUnlock(h);
    return TRUE;
}

// The record is overwritten without freeing anything, so an earlier report in it must be finished
// or aborted first.
BOOL LayoutBegin(REPORTPAGES* pPages, HFONT hFont)
{
    *pPages = REPORTPAGES {};
    pPages->hFont = hFont;
    return OpenPage(pPages);
}

int GetY(int nY, int nHeight, int nBottom, int nTop, REPORTPAGES* pPages)
{
    if (PageHasRoom(nY, nHeight, nBottom))
        return nY;
    if (pPages->hdcMeta && !ClosePage(pPages))
        pPages->bFailed = TRUE;
    if (!pPages->bFailed && !OpenPage(pPages))
        pPages->bFailed = TRUE;
    if (pPages->bFailed && !pPages->hdcMeta) {
        /* Go on drawing into a picture that is thrown away, so that the
        ** layout runs to its end and reports the failure once. */
        pPages->hdcMeta = CreateMetaFile(nullptr);
    }
    // The height is not tested again: an item taller than the page also goes to nTop.
    return nTop;
}

void DeletePageArray(HGLOBAL hPages, int nPages)
{
    if (!hPages)
        return;
    auto* aPages = static_cast<HMETAFILE*>(GlobalLock(hPages));
    for (int i = 0; aPages && i < nPages; i++)
        DeleteMetaFile(aPages[i]);
    GlobalUnlock(hPages);
    GlobalFree(hPages);
}

void LayoutAbort(REPORTPAGES* pPages)
{
    if (pPages->hdcMeta) {
        HMETAFILE hmf = CloseMetaFile(pPages->hdcMeta);
        if (hmf)
            DeleteMetaFile(hmf);
    }
    DeletePageArray(pPages->hPages, pPages->nPages);
    // The font survives the reset, since the caller still has to delete it.
    HFONT hFont = pPages->hFont;
    *pPages = REPORTPAGES {};
    pPages->hFont = hFont;
}

BOOL LayoutFinish(REPORTPAGES* pPages, HGLOBAL* phPages, int* pnPages)
{
    *phPages = 0;
    *pnPages = 0;
    // ClosePage stands last so that it runs only when the layout has not failed; it appends the
    // final page.
    if (pPages->bFailed || !pPages->hdcMeta || !ClosePage(pPages)) {
        LayoutAbort(pPages);
        return FALSE;
    }
    *phPages = pPages->hPages;
    *pnPages = pPages->nPages;
    // The caller owns the array now; clearing the fields keeps a later LayoutAbort from deleting
    // it.
    pPages->hPages = 0;
    pPages->nPages = 0;
    return TRUE;
}

/* ---- The preview's page ---------------------------------------------------- */

void DrawPreviewPage(HDC hdc, HMETAFILE hmf, LONG lWidth, LONG lHeight, BOOL bActualSize, int nOriginX, int nOriginY,
                     const RECT* prc)
{
    SaveDC(hdc);
    if (bActualSize) {
        // prc is in pixels, so the fill comes before the mapping changes.
        FillRect(hdc, prc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetLogTwipsMapMode(hdc);
        SetViewportOrg(hdc, nOriginX, nOriginY);
        PlayMetaFile(hdc, hmf);
        RestoreDC(hdc, -1);
        return;
    }
    FillRect(hdc, prc, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    int nPageX, nPageY;
    PreviewPagePixels(lWidth, lHeight, GetDeviceCaps(hdc, LOGPIXELSX), GetDeviceCaps(hdc, LOGPIXELSY), &nPageX,
                      &nPageY);
    RECT rcPage;
    PreviewWholePageRect(prc->right - prc->left, prc->bottom - prc->top, nPageX, nPageY, &rcPage);
    OffsetRect(&rcPage, prc->left, prc->top);
    FrameRect(hdc, &rcPage, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&rcPage, -2, -2);
    FillRect(hdc, &rcPage, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Cuts off whatever the picture draws beyond the page, so that the frame and the grey stay
    // intact.
    IntersectClipRect(hdc, rcPage.left, rcPage.top, rcPage.right, rcPage.bottom);
    SetMapMode(hdc, MM_ANISOTROPIC);
    // The page's twips map onto the white interior, each axis by its own ratio: a page of 12240
    // twips across 612 pixels gets 20 twips to the pixel.
    SetWindowExt(hdc, static_cast<int>(lWidth), static_cast<int>(lHeight));
    SetViewportExt(hdc, rcPage.right - rcPage.left, rcPage.bottom - rcPage.top);
    SetViewportOrg(hdc, rcPage.left, rcPage.top);
    PlayMetaFile(hdc, hmf);
    RestoreDC(hdc, -1);
}
