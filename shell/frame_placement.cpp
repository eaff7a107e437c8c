/*
** The frame's place between runs (shell/frame_placement.h).
**
** The settings hold "Left", "Top", "Width" and "Height" of the frame's
** normal rectangle in screen coordinates and "Maximized" (1 or 0) in the
** section [Window] of "cardinex.ini". A place is taken back only when a
** usable part of it lies on a screen now, so a frame left on a screen that
** has gone does not open out of reach.
*/
#include "shell/frame_placement.h"

#include "platform/profile.h"
#include "platform/metrics.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kFile[] = "cardinex.ini";
constexpr char kSection[] = "Window";
/* The least of a kept place that must lie on a screen for it to count. */
constexpr int kMinOnScreen = 64;

/* A number of the section; positions left of or above the primary screen
** are negative. FALSE when the key is missing or not a number. */
BOOL ReadNumber(const char* key, long* pn)
{
    char buf[24];
    GetPrivateProfileString(kSection, key, "", buf, sizeof(buf), kFile);
    char* end = nullptr;
    long n = std::strtol(buf, &end, 10);
    if (end == buf || *end != '\0')
        return FALSE;
    *pn = n;
    return TRUE;
}

void WriteNumber(const char* key, long n)
{
    char buf[24];
    std::snprintf(buf, sizeof(buf), "%ld", n);
    WritePrivateProfileString(kSection, key, buf, kFile);
}

/* The kept rectangle (screen coordinates), fitted onto the screen that
** holds most of it; FALSE when there is none or it lies off every screen. */
BOOL KeptRect(RECT* prc)
{
    long x, y, cx, cy;
    if (!ReadNumber("Left", &x) || !ReadNumber("Top", &y) || !ReadNumber("Width", &cx) || !ReadNumber("Height", &cy))
        return FALSE;
    const long kFar = 1L << 20;
    if (cx < GetSystemMetrics(SM_CXMINTRACK) || cy < GetSystemMetrics(SM_CYMINTRACK) || cx > kFar || cy > kFar ||
        x < -kFar || x > kFar || y < -kFar || y > kFar)
        return FALSE;
    RECT rc{static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + cx), static_cast<int>(y + cy)};
    RECT rcWork, rcCommon;
    if (!GetWorkArea(&rc, &rcWork) || !IntersectRect(&rcCommon, &rc, &rcWork) ||
        rcCommon.right - rcCommon.left < kMinOnScreen || rcCommon.bottom - rcCommon.top < kMinOnScreen / 2)
        return FALSE;
    /* The same place, no larger than that screen and moved fully onto it. */
    int w = std::min<int>(rc.right - rc.left, rcWork.right - rcWork.left);
    int h = std::min<int>(rc.bottom - rc.top, rcWork.bottom - rcWork.top);
    int left = std::clamp<int>(rc.left, rcWork.left, rcWork.right - w);
    int top = std::clamp<int>(rc.top, rcWork.top, rcWork.bottom - h);
    SetRect(prc, left, top, left + w, top + h);
    return TRUE;
}

} // namespace

void FrameScreenRect(const RECT* prcWork, const RECT* prcMin, RECT* prc)
{
    int cxWork = prcWork->right - prcWork->left, cyWork = prcWork->bottom - prcWork->top;
    int cx = std::min(std::max<int>(prcMin->right, cxWork * 3 / 4), cxWork);
    int cy = std::min(std::max<int>(prcMin->bottom, cyWork * 3 / 4), cyWork);
    SetRect(prc, prcWork->left + (cxWork - cx) / 2, prcWork->top + (cyWork - cy) / 2, cx, cy);
}

void FrameFirstRect(const RECT* prcMin, RECT* prc)
{
    RECT rc;
    if (KeptRect(&rc)) {
        SetRect(prc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
        return;
    }
    RECT rcWork;
    GetWorkArea(nullptr, &rcWork);
    FrameScreenRect(&rcWork, prcMin, prc);
}

int FrameShowCommand(int nCmdShow)
{
    long nMax = 0;
    RECT rc;
    bool bPlain = nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_SHOW;
    if (bPlain && ReadNumber("Maximized", &nMax) && nMax == 1 && KeptRect(&rc))
        return SW_SHOWMAXIMIZED;
    return nCmdShow;
}

void FrameSavePlacement(HWND hwnd)
{
    WINDOWPLACEMENT wp;
    if (!GetWindowPlacement(hwnd, &wp))
        return;
    const RECT& rc = wp.rcNormalPosition;
    WriteNumber("Left", rc.left);
    WriteNumber("Top", rc.top);
    WriteNumber("Width", rc.right - rc.left);
    WriteNumber("Height", rc.bottom - rc.top);
    WriteNumber("Maximized", wp.showCmd == SW_SHOWMAXIMIZED ? 1 : 0);
}
