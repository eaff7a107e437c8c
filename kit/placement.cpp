/*
** Placement of new document windows and the cascade, on the window side:
** each document window answers PM_ARRANGEWEIGHT and PM_PREFERREDSIZE, and
** this module collects the answers and moves the windows; shell/arrange
** decides where they go.
*/
#include "kit/placement.h"

#include "platform/loop.h"
#include "platform/mdi.h"
#include "platform/metrics.h"
#include "platform/window.h"
#include "kit/arrange.h"
#include "kit/mdichild.h"
#include "kit/private_messages.h"

#include <cstdlib>

/* Makes room for one more window in the collection; FALSE (and bFailed)
** when it cannot grow. */
static BOOL GrowCollection(ENUMINFO* pInfo)
{
    if (pInfo->bFailed)
        return FALSE;
    if (pInfo->nWindows < pInfo->nMax)
        return TRUE;
    int nMax = pInfo->nMax ? pInfo->nMax * 2 : 16;
    void* pWindows = std::realloc(pInfo->aWindows, sizeof(ARRANGEWINDOW) * nMax);
    if (!pWindows) {
        pInfo->bFailed = TRUE;
        return FALSE;
    }
    pInfo->aWindows = static_cast<ARRANGEWINDOW*>(pWindows);
    void* phwnd = std::realloc(pInfo->ahwnd, sizeof(HWND) * nMax);
    if (!phwnd) {
        pInfo->bFailed = TRUE;
        return FALSE;
    }
    pInfo->ahwnd = static_cast<HWND*>(phwnd);
    pInfo->nMax = nMax;
    return TRUE;
}

static void FreeCollection(ENUMINFO* pInfo)
{
    std::free(pInfo->aWindows);
    std::free(pInfo->ahwnd);
    pInfo->aWindows = nullptr;
    pInfo->ahwnd = nullptr;
    pInfo->nWindows = pInfo->nMax = 0;
}

/* The window's rectangle in the client coordinates of the MDI client. */
static RECT RectInClient(HWND hwnd, HWND hwndClient)
{
    RECT rc;
    GetWindowRect(hwnd, &rc);
    MapWindowPoints(0, hwndClient, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

void GetWindowWeight(HWND hwnd, ENUMINFO* pInfo)
{
    if (hwnd == pInfo->hwndSkip)
        return;
    LRESULT lWeight = SendMessage(hwnd, PM_ARRANGEWEIGHT, static_cast<WPARAM>(pInfo->lDatum), 0);
    if (lWeight <= 0 || !GrowCollection(pInfo))
        return;
    ARRANGEWINDOW* pw = &pInfo->aWindows[pInfo->nWindows];
    SetRectEmpty(&pw->rc); /* the caller maps the rectangles once the walk is done */
    pw->nWeight = static_cast<int>(lWeight > 0x7FFF ? 0x7FFF : lWeight);
    pInfo->ahwnd[pInfo->nWindows] = hwnd;
    ++pInfo->nWindows;
}

void GetArrangeInfo(HWND hwnd, ENUMINFO* pInfo)
{
    if (GetParent(hwnd) != static_cast<HWND>(pInfo->lDatum) || IsIconic(hwnd))
        return;
    if (!SendMessage(hwnd, PM_ARRANGEWEIGHT, 0, 0) || !GrowCollection(pInfo))
        return;
    pInfo->ahwnd[pInfo->nWindows] = hwnd;
    ++pInfo->nWindows;
}

BOOL GetBestWindowRect(HWND hwndClient, HWND hwnd, int nCode, const RECT* prcPreferred, const RECT* prcSecond,
                       RECT* prcOut)
{
    RECT rcClient;
    if (!GetClientRect(hwndClient, &rcClient))
        return FALSE;

    /* PopulateHistogram: every window inside the work area is asked for its
    ** weight against this code, the window being placed aside. */
    ENUMINFO info = {};
    info.wCode = ENUM_WEIGHTS;
    info.lDatum = nCode;
    info.hwndSkip = hwnd;
    EnumChildWindows(hwndClient, GENERICENUMPROC, reinterpret_cast<LPARAM>(&info));
    for (int i = 0; i < info.nWindows; ++i)
        info.aWindows[i].rc = RectInClient(info.ahwnd[i], hwndClient);

    BOOL bOk = ArrangeBestRect(&rcClient, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), info.aWindows,
                               info.nWindows, prcPreferred, prcSecond, prcOut);
    FreeCollection(&info);
    return bOk;
}

void MerArrangeMDIChildren(HWND hwndClient)
{
    if (!IsWindow(hwndClient))
        return;
    ENUMINFO info = {};
    info.wCode = ENUM_CASCADE;
    info.lDatum = static_cast<LPARAM>(hwndClient);
    EnumChildWindows(hwndClient, GENERICENUMPROC, reinterpret_cast<LPARAM>(&info));

    int n = info.nWindows;
    SIZE* aSizes = n ? static_cast<SIZE*>(std::calloc(n, sizeof(SIZE))) : nullptr;
    RECT* aRects = n ? static_cast<RECT*>(std::calloc(n, sizeof(RECT))) : nullptr;
    if (n && !info.bFailed && aSizes && aRects) {
        for (int i = 0; i < n; ++i) {
            RECT rc = {0, 0, 0, 0};
            SendMessage(info.ahwnd[i], PM_PREFERREDSIZE, 0, reinterpret_cast<LPARAM>(&rc));
            aSizes[i].cx = rc.right - rc.left;
            aSizes[i].cy = rc.bottom - rc.top;
        }
        RECT rcClient;
        GetClientRect(hwndClient, &rcClient);
        CascadeRects(n, aSizes, rcClient.right, rcClient.bottom, GetSystemMetrics(SM_CYCAPTION), aRects);

        /* The bottom window first, each one put on top: the stacking order
        ** stays and the topmost window ends at the largest offset. */
        HDWP hdwp = BeginDeferWindowPos(n);
        for (int i = n - 1; i >= 0 && hdwp; --i) {
            const RECT* prc = &aRects[i];
            hdwp = DeferWindowPos(hdwp, info.ahwnd[i], HWND_TOP, prc->left, prc->top, prc->right - prc->left,
                                  prc->bottom - prc->top, SWP_NOACTIVATE);
            if (IsZoomed(info.ahwnd[i]))
                SendMessage(hwndClient, WM_MDIRESTORE, info.ahwnd[i], 0);
        }
        if (hdwp)
            EndDeferWindowPos(hdwp);
    }
    std::free(aSizes);
    std::free(aRects);
    BOOL bCollected = !info.bFailed;
    FreeCollection(&info);
    if (bCollected)
        PostMessage(hwndClient, WM_MDIICONARRANGE, 0, 0);
}
