/*
** The timer window and its clock (see timer.h).
**
** The clock owns the time: a CLOCKRUN on the monotonic clock of
** forms/timer_clock, so the time measured follows neither the wall clock
** nor the ticks. The one-second tick (id 6) only makes the clock look
** again: a tick that comes late, or once after a long sleep, shows the
** right time and counts nothing twice. Ticks reach the clock through the
** message queue, which every modal loop empties too, so a running clock
** keeps counting and showing while a dialog or a message box is open.
*/
#include "forms/timer.h"

#include "forms/fields.h"
#include "forms/timer_clock.h"
#include "forms/units.h"
#include "kit/arrange.h"
#include "kit/commands.h"
#include "kit/dialogs.h"
#include "kit/frame_link.h"
#include "kit/globals.h"
#include "kit/mdichild.h"
#include "kit/memory.h"
#include "kit/placement.h"
#include "kit/private_messages.h"
#include "kit/subclass.h"
#include "kit/timepaint.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/keys.h"
#include "platform/mdi.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/metrics.h"
#include "platform/timer.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "resources/ids/app.h"

#include <cmath>
#include <cstdio>
#include <cstring>

const char szStartButton[] = "Start";
const char szStopButton[] = "Stop";
const char szAdjustButton[] = "Adjust...";
const char szResetButton[] = "Reset";
const char szRateText[] = "Rate: ";
const char szClockState[2][8] = {"Started", "Stopped"};
const COLORREF crClockState[2] = {RGB(0, 0, 255), RGB(255, 0, 0)};
const char szTooMany[] = "No Windows' Timers available";

namespace {

const char szButtonClass[] = "Button";
const char szEditClass[] = "Edit";

/* The frame's menu of the timer window (the "&Timer" menu). */
constexpr int kTimerMenu = 4;

/* The blink phases: the colon lit, then unlit. */
constexpr WORD kBlinkLit = 16;
constexpr WORD kBlinkUnlit = 32;

/* The controls in their keyboard order. */
enum { CTL_START, CTL_ADJUST, CTL_RESET, CTL_RATE, CTL_COUNT };
const int aControlIds[CTL_COUNT] = {IDC_CLOCKSTART, IDC_CLOCKADJUST, IDC_CLOCKRESET, IDC_CLOCKRATE};

/* The clock's state, in local memory whose handle is window word 0. */
struct CLOCKSTATE {
    HWND ahwnd[CTL_COUNT];      /* the four controls */
    LONG alOldProc[CTL_COUNT];  /* their procedures before the subclass */
    HWND hwndFocus;             /* the control that has, or last had, the focus */
    CLOCKRUN run;               /* the time measured */
    LONG lDisplayed;            /* displayed seconds, modulo 100 hours */
    WORD wBlink;                /* 16 or 32 */
    LONG lRate;                 /* cents per hour */
    double dAmount;             /* dollars */
    HFONT hfont;                /* the font of the controls and texts */
};

CLOCKSTATE* LockClock(HWND hwnd)
{
    HLOCAL h = static_cast<HLOCAL>(GetWindowWord(hwnd, 0));
    return h ? static_cast<CLOCKSTATE*>(LocalLock(h)) : nullptr;
}

void UnlockClock(HWND hwnd)
{
    if (HLOCAL h = static_cast<HLOCAL>(GetWindowWord(hwnd, 0)))
        LocalUnlock(h);
}

/* ---- the clock face's areas ---- */

RECT TimeArea(int w, int h)
{
    RECT rc;
    SetRect(&rc, w / 6, h / 6, w / 6 + 2 * w / 3, h / 6 + h / 4);
    return rc;
}

/* The amount's line and the state word's line, a text line high. */
RECT TextLine(HWND hwnd, HFONT hfont, int w, int y)
{
    HDC hdc = GetDC(hwnd);
    HGDIOBJ hOld = SelectObject(hdc, hfont ? hfont : GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    SelectObject(hdc, hOld);
    ReleaseDC(hwnd, hdc);
    RECT rc;
    SetRect(&rc, w / 6, y, 5 * w / 6, y + tm.tmHeight);
    return rc;
}

void FormatAmount(double dAmount, char* psz, int cch)
{
    std::snprintf(psz, static_cast<size_t>(cch), "        Amount: $%04.2lf        ", dAmount);
}

/* ---- UpdateClock, SetClockState and the notice ---- */

/* Recomputes the displayed seconds and the amount, invalidates the time and,
** when it changed, the amount; answers the displayed seconds. */
LONG UpdateClock(HWND hwnd, CLOCKSTATE* ps)
{
    ps->lDisplayed = ClockRunSeconds(&ps->run, TimerNow());
    double dAmount = ClockAmount(ps->lDisplayed, ps->lRate);
    RECT rcClient;
    GetClientRect(hwnd, &rcClient);
    RECT rcTime = TimeArea(rcClient.right, rcClient.bottom);
    InvalidateRect(hwnd, &rcTime, FALSE);
    if (dAmount != ps->dAmount) {
        ps->dAmount = dAmount;
        RECT rcAmount = TextLine(hwnd, ps->hfont, rcClient.right, 6 * rcClient.bottom / 13);
        InvalidateRect(hwnd, &rcAmount, FALSE);
    }
    return ps->lDisplayed;
}

void NotifyTimer(HWND hwnd, const CLOCKSTATE* ps)
{
    if (HWND hwndTimer = GetParent(hwnd))
        SendMessage(hwndTimer, PM_SETCLOCK, ps->wBlink, ps->lDisplayed);
}

void SetClockState(HWND hwnd, CLOCKSTATE* ps, BOOL bRunning)
{
    ps->run.bRunning = bRunning;
    SetWindowText(ps->ahwnd[CTL_START], bRunning ? szStopButton : szStartButton);
    RECT rcClient;
    GetClientRect(hwnd, &rcClient);
    RECT rcState = TextLine(hwnd, ps->hfont, rcClient.right, 7 * rcClient.bottom / 8);
    InvalidateRect(hwnd, &rcState, TRUE);
}

/* ---- keyboard: ClockFocus, ToggleButtonStyle, ClockKeys ---- */

int ControlIndex(const CLOCKSTATE* ps, HWND hwndCtl)
{
    for (int i = 0; i < CTL_COUNT; ++i)
        if (ps->ahwnd[i] == hwndCtl)
            return i;
    return -1;
}

/* The focused button is drawn as the default button, the others plainly. */
void ToggleButtonStyle(CLOCKSTATE* ps, HWND hwndNew)
{
    for (int i = CTL_START; i <= CTL_RESET; ++i) {
        DWORD dwStyle = ps->ahwnd[i] == hwndNew ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        SendMessage(ps->ahwnd[i], BM_SETSTYLE, dwStyle, TRUE);
    }
}

/* The control becomes the focused one; the rate field shows its text
** selected. */
void ClockFocus(CLOCKSTATE* ps, HWND hwndCtl)
{
    ps->hwndFocus = hwndCtl;
    ToggleButtonStyle(ps, hwndCtl);
    SetFocus(hwndCtl);
    if (hwndCtl == ps->ahwnd[CTL_RATE])
        SendMessage(hwndCtl, EM_SETSEL, 0, MAKELONG(0, -1));
}

/* A key pressed in one of the controls; TRUE when the clock used it. */
BOOL ClockKeys(CLOCKSTATE* ps, WORD vk)
{
    int i = ControlIndex(ps, GetFocus());
    if (i < 0)
        return FALSE;
    BOOL bInRate = i == CTL_RATE;
    int nStep = 0;
    switch (vk) {
    case VK_LEFT:
    case VK_UP:
        nStep = bInRate ? 0 : -1;
        break;
    case VK_RIGHT:
    case VK_DOWN:
        nStep = bInRate ? 0 : 1;
        break;
    case VK_TAB:
        nStep = GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
        break;
    case VK_RETURN:
        if (bInRate) {
            nStep = 1;
            break;
        }
        /* The focused button is pressed as the space bar presses it. */
        SendMessage(ps->ahwnd[i], WM_KEYDOWN, VK_SPACE, 0);
        SendMessage(ps->ahwnd[i], WM_KEYUP, VK_SPACE, 0);
        return TRUE;
    default:
        return FALSE;
    }
    if (nStep == 0)
        return FALSE;
    ClockFocus(ps, ps->ahwnd[(i + nStep + CTL_COUNT) % CTL_COUNT]);
    return TRUE;
}

void ClockSubClass(CLOCKSTATE* ps)
{
    for (int i = 0; i < CTL_COUNT; ++i)
        ps->alOldProc[i] = SetWindowLong(ps->ahwnd[i], GWL_WNDPROC, WndProcId(KEYSUBCLASSWNDPROC));
}

void ClockUnSubClass(CLOCKSTATE* ps)
{
    for (int i = 0; i < CTL_COUNT; ++i)
        if (ps->alOldProc[i] && IsWindow(ps->ahwnd[i]))
            SetWindowLong(ps->ahwnd[i], GWL_WNDPROC, ps->alOldProc[i]);
}

/* ---- SelectFont and ClockSize ---- */

SIZE MeasureText(HDC hdc, HFONT hfont, const char* psz, int* pcyText)
{
    HGDIOBJ hOld = SelectObject(hdc, hfont);
    SIZE size = {0, 0};
    GetTextExtentPoint(hdc, psz, static_cast<int>(std::strlen(psz)), &size);
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    SelectObject(hdc, hOld);
    *pcyText = tm.tmHeight;
    return size;
}

/* The font in which the sample is narrower than cxTarget: the current one
** when it fits well enough, else a new one of a fitted height (the caller
** deletes the font it replaces). */
HFONT SelectFont(HWND hwnd, HFONT hfont, int cxTarget, const char* pszSample)
{
    HDC hdc = GetDC(hwnd);
    int cyText = 0;
    SIZE size = MeasureText(hdc, hfont, pszSample, &cyText);
    int nHeight = SelectFontHeight(size.cx, cyText, cxTarget, nSystemFontWidth);
    if (nHeight <= 0) {
        ReleaseDC(hwnd, hdc);
        return hfont;
    }
    LOGFONT lf;
    if (!GetObject(hfont, sizeof lf, &lf)) {
        ReleaseDC(hwnd, hdc);
        return hfont;
    }
    HFONT hNew = 0;
    for (;;) {
        lf.lfHeight = nHeight;
        HFONT hMade = CreateFontIndirect(&lf);
        if (!hMade)
            break;
        if (hNew)
            DeleteObject(hNew);
        hNew = hMade;
        size = MeasureText(hdc, hNew, pszSample, &cyText);
        if (size.cx < cxTarget || nHeight <= 1)
            break;
        --nHeight;
    }
    ReleaseDC(hwnd, hdc);
    return hNew ? hNew : hfont;
}

/* Lays the controls out for a clock of w x h and fits the font. */
void ClockSize(HWND hwnd, CLOCKSTATE* ps, int w, int h)
{
    int u = h / 8;
    HFONT hfont = SelectFont(hwnd, ps->hfont, 17 * u / 10, szAdjustButton);
    if (hfont != ps->hfont) {
        HFONT hOld = ps->hfont;
        ps->hfont = hfont;
        for (HWND hwndCtl : ps->ahwnd)
            SendMessage(hwndCtl, WM_SETFONT, hfont, FALSE);
        DeleteObject(hOld);
    }
    HDC hdc = GetDC(hwnd);
    int cyText = 0;
    SIZE sizeRate = MeasureText(hdc, ps->hfont, szRateText, &cyText);
    SIZE sizeField = MeasureText(hdc, ps->hfont, "0000.00 ", &cyText);
    ReleaseDC(hwnd, hdc);
    CLOCKLAYOUT layout;
    ClockLayout(w, h, sizeRate.cx, sizeField.cx, cyText, &layout);
    for (int i = 0; i < 3; ++i) {
        const RECT& rc = layout.aButtons[i];
        MoveWindow(ps->ahwnd[i], rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    }
    const RECT& rc = layout.rcRate;
    MoveWindow(ps->ahwnd[CTL_RATE], rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    for (HWND hwndCtl : ps->ahwnd)
        SendMessage(hwndCtl, WM_SETFONT, ps->hfont, TRUE);
    InvalidateRect(hwnd, nullptr, TRUE);
}

/* ---- ClockPaint ---- */

void CentredText(HDC hdc, int xLeft, int xRight, int y, const char* psz)
{
    SIZE size = {0, 0};
    int cch = static_cast<int>(std::strlen(psz));
    GetTextExtentPoint(hdc, psz, cch, &size);
    TextOut(hdc, xLeft + (xRight - xLeft - size.cx) / 2, y, psz, cch);
}

void ClockPaint(HWND hwnd, CLOCKSTATE* ps)
{
    PAINTSTRUCT paint;
    HDC hdc = BeginPaint(hwnd, &paint);
    if (!hdc) {
        EndPaint(hwnd, &paint);
        return;
    }
    RECT rc;
    GetClientRect(hwnd, &rc);
    int w = rc.right, h = rc.bottom;
    HGDIOBJ hOldBrush = SelectObject(hdc, hbrushWindow);
    Ellipse(hdc, 0, 0, w, h);
    SelectObject(hdc, hOldBrush);

    RECT rcTime = TimeArea(w, h);
    TimePaint(hdc, &rcTime, ps->lDisplayed, static_cast<WORD>(ps->wBlink | TIME_WIDE));

    HGDIOBJ hOldFont = SelectObject(hdc, ps->hfont);
    SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkMode(hdc, OPAQUE);
    TextOut(hdc, w / 3, 3 * h / 4, szRateText, static_cast<int>(std::strlen(szRateText)));
    char szAmount[64];
    FormatAmount(ps->dAmount, szAmount, sizeof szAmount);
    CentredText(hdc, w / 6, 5 * w / 6, 6 * h / 13, szAmount);
    int nState = ps->run.bRunning ? 0 : 1;
    SetTextColor(hdc, crClockState[nState]);
    CentredText(hdc, w / 6, 5 * w / 6, 7 * h / 8, szClockState[nState]);
    SelectObject(hdc, hOldFont);
    EndPaint(hwnd, &paint);
}

/* ---- ClockCommand ---- */

void StartStop(HWND hwnd, CLOCKSTATE* ps)
{
    int64_t llNow = TimerNow();
    if (ps->run.bRunning) {
        KillTimer(hwnd, CLOCK_TICK_ID);
        ClockRunStop(&ps->run, llNow);
        SetClockState(hwnd, ps, FALSE);
        UpdateClock(hwnd, ps);
        NotifyTimer(hwnd, ps);
        return;
    }
    ps->run.llStart = llNow;
    UpdateClock(hwnd, ps);
    NotifyTimer(hwnd, ps);
    if (!SetTimer(hwnd, CLOCK_TICK_ID, 1000, nullptr)) {
        MessageBox(hwnd, szTooMany, nullptr, MB_OK);
        return;
    }
    ClockRunStart(&ps->run, llNow);
    SetClockState(hwnd, ps, TRUE);
}

void Reset(HWND hwnd, CLOCKSTATE* ps)
{
    ClockRunReset(&ps->run, TimerNow());
    UpdateClock(hwnd, ps);
    NotifyTimer(hwnd, ps);
}

/* Adjust stops a running clock first, runs the dialog on the accumulated
** seconds and shows the result. The state is unlocked while the dialog
** runs, since the clock still paints meanwhile. */
void Adjust(HWND hwnd)
{
    CLOCKSTATE* ps = LockClock(hwnd);
    if (!ps)
        return;
    if (ps->run.bRunning) {
        KillTimer(hwnd, CLOCK_TICK_ID);
        ClockRunStop(&ps->run, TimerNow());
        SetClockState(hwnd, ps, FALSE);
    }
    LONG lAccumulated = ps->run.lAccumulated;
    UnlockClock(hwnd);
    int nResult = LoadGenericParamDialog(hwnd, IDS_ADJUSTTIMERDIALOG, ADJUSTTIMERDLG,
                                         reinterpret_cast<LPARAM>(&lAccumulated));
    ps = LockClock(hwnd);
    if (!ps)
        return;
    if (nResult == 1)
        ps->run.lAccumulated = lAccumulated;
    UpdateClock(hwnd, ps);
    NotifyTimer(hwnd, ps);
    ClockFocus(ps, ps->ahwnd[CTL_ADJUST]);
    UnlockClock(hwnd);
}

void RateChanged(HWND hwnd, CLOCKSTATE* ps)
{
    double dRate = EditGetRate(ps->ahwnd[CTL_RATE]) * 100.0;
    LONG lRate = 0;
    if (!TruncToLong(dRate, &lRate)) {
        /* A rate beyond what a rate can hold is no rate. */
        lRate = 0;
        SetWindowText(ps->ahwnd[CTL_RATE], "0.00");
    }
    ps->lRate = lRate;
    UpdateClock(hwnd, ps);
}

/* The buttons and the rate field. Adjust runs with the state unlocked. */
void ClockCommand(HWND hwnd, WPARAM wId, LPARAM lParam)
{
    WORD wNotify = HIWORD(lParam);
    if (wId == IDC_CLOCKADJUST) {
        if (wNotify == BN_CLICKED)
            Adjust(hwnd);
        return;
    }
    CLOCKSTATE* ps = LockClock(hwnd);
    if (!ps)
        return;
    switch (wId) {
    case IDC_CLOCKSTART:
        if (wNotify == BN_CLICKED) {
            ClockFocus(ps, ps->ahwnd[CTL_START]);
            StartStop(hwnd, ps);
        }
        break;
    case IDC_CLOCKRESET:
        if (wNotify == BN_CLICKED) {
            ClockFocus(ps, ps->ahwnd[CTL_RESET]);
            Reset(hwnd, ps);
        }
        break;
    case IDC_CLOCKRATE:
        if (wNotify == EN_KILLFOCUS)
            RateChanged(hwnd, ps);
        else if (wNotify == EN_SETFOCUS && ps->hwndFocus != ps->ahwnd[CTL_RATE]) {
            ps->hwndFocus = ps->ahwnd[CTL_RATE];
            ToggleButtonStyle(ps, ps->hwndFocus);
        }
        break;
    default:
        break;
    }
    UnlockClock(hwnd);
}

/* ---- creation and the end ---- */

LRESULT ClockCreate(HWND hwnd)
{
    HLOCAL h = MerLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(CLOCKSTATE));
    SetWindowWord(hwnd, 0, h);
    if (!h)
        return -1;
    CLOCKSTATE* ps = LockClock(hwnd);
    *ps = CLOCKSTATE{};
    ps->wBlink = kBlinkLit;
    ps->hfont = CreateFont(nSystemFontHeight, 0, 0, 0, 200, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "Helv");
    static const char* const aszTexts[3] = {szStartButton, szAdjustButton, szResetButton};
    for (int i = CTL_START; i <= CTL_RESET; ++i)
        ps->ahwnd[i] = CreateWindow(szButtonClass, aszTexts[i], WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 0, 0,
                                    hwnd, static_cast<HMENU>(aControlIds[i]), hInst, nullptr);
    ps->ahwnd[CTL_RATE] = CreateWindow(szEditClass, "0.00", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 0,
                                       0, 0, 0, hwnd, static_cast<HMENU>(IDC_CLOCKRATE), hInst, nullptr);
    for (HWND hwndCtl : ps->ahwnd)
        if (ps->hfont)
            SendMessage(hwndCtl, WM_SETFONT, ps->hfont, FALSE);
    ClockSubClass(ps);
    ps->hwndFocus = ps->ahwnd[CTL_START];
    ToggleButtonStyle(ps, ps->hwndFocus);
    NotifyTimer(hwnd, ps);
    UnlockClock(hwnd);
    return 0;
}

/* The clock ends: no tick is left, and the timer hears 0 seconds. */
void ClockDestroy(HWND hwnd)
{
    KillTimer(hwnd, CLOCK_TICK_ID);
    HLOCAL h = static_cast<HLOCAL>(GetWindowWord(hwnd, 0));
    if (!h)
        return;
    CLOCKSTATE* ps = static_cast<CLOCKSTATE*>(LocalLock(h));
    ClockUnSubClass(ps);
    ps->lDisplayed = 0;
    NotifyTimer(hwnd, ps);
    for (HWND hwndCtl : ps->ahwnd)
        if (IsWindow(hwndCtl))
            SendMessage(hwndCtl, WM_SETFONT, 0, FALSE);
    if (ps->hfont)
        DeleteObject(ps->hfont);
    LocalUnlock(h);
    SetWindowWord(hwnd, 0, 0);
    LocalFree(h);
}

/* ---- the timer window ---- */

BOOL SmallScreen()
{
    return GetSystemMetrics(SM_CXSCREEN) < 640 || GetSystemMetrics(SM_CYSCREEN) < 480;
}

/* A square of nLines system-font lines inside the timer window's frame. */
void TimerFrameSize(int nLines, RECT* prc)
{
    int nBorder = GetSystemMetrics(SM_CXFRAME);
    int n = nLines * nSystemFontHeight;
    SetRect(prc, 0, 0, n + 2 * nBorder, n + GetSystemMetrics(SM_CYCAPTION) + 2 * nBorder);
}

void TimerCreate(HWND hwnd)
{
    SetWindowLong(hwnd, 0, 0);
    SetWindowWord(hwnd, 4, kBlinkLit);
    char szClock[8];
    LoadString(hInst, IDS_CLOCKCLASS, szClock, sizeof szClock);
    CreateWindow(szClock, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd, static_cast<HMENU>(IDC_CLOCK), hInst,
                 nullptr);
    RECT rcPreferred, rcSmallest, rc;
    TimerFrameSize(SmallScreen() ? 18 : 14, &rcPreferred);
    TimerFrameSize(SmallScreen() ? 16 : 11, &rcSmallest);
    if (!GetBestWindowRect(GetParent(hwnd), hwnd, PLACE_TIMER, &rcPreferred, &rcSmallest, &rc))
        rc = rcPreferred;
    MoveWindow(hwnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

/* The clock takes a centred square, a character narrower than the smaller
** side but never below its least size; where it is larger than the window
** it starts half a character from that edge. */
void TimerSize(HWND hwnd, int cx, int cy)
{
    HWND hwndClock = GetDlgItem(hwnd, IDC_CLOCK);
    if (!hwndClock)
        return;
    int nSide = (cx < cy ? cx : cy) - nSystemFontWidth;
    int nLeast = (SmallScreen() ? 15 : 10) * nSystemFontHeight;
    if (nSide < nLeast)
        nSide = nLeast;
    int x = nSide > cx ? nSystemFontWidth / 2 : (cx - nSide) / 2;
    int y = nSide > cy ? nSystemFontWidth / 2 : (cy - nSide) / 2;
    MoveWindow(hwndClock, x, y, nSide, nSide, TRUE);
}

/* Presses one of the clock's buttons, as the menu's Adjust and Reset do. */
void PressClockButton(HWND hwnd, int idButton)
{
    HWND hwndClock = GetDlgItem(hwnd, IDC_CLOCK);
    HWND hwndButton = hwndClock ? GetDlgItem(hwndClock, idButton) : 0;
    if (hwndButton)
        SendMessage(hwndClock, WM_COMMAND, static_cast<WPARAM>(idButton), MAKELONG(hwndButton, BN_CLICKED));
}

void TimerWindowPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (hdc && IsIconic(hwnd))
        TimerPaint(hwnd, hdc);
    EndPaint(hwnd, &ps);
}

} // namespace

void TimerPaint(HWND hwnd, HDC hdc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    int h = rc.bottom - rc.top;
    RECT rcTime = {rc.left, rc.top + h / 4, rc.right, rc.top + 3 * h / 4};
    RECT rcAbove = {rc.left, rc.top, rc.right, rcTime.top};
    RECT rcBelow = {rc.left, rcTime.bottom, rc.right, rc.bottom};
    FillRect(hdc, &rcAbove, hbrushAppWorkSpace);
    FillRect(hdc, &rcBelow, hbrushAppWorkSpace);
    FillRect(hdc, &rcTime, hbrushWindow);
    TimePaint(hdc, &rcTime, GetWindowLong(hwnd, 0), GetWindowWord(hwnd, 4) | TIME_NO_SECONDS);
}

LRESULT CLOCKWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        return ClockCreate(hwnd);
    case WM_DESTROY:
        ClockDestroy(hwnd);
        return 0;
    case WM_COMMAND:
        ClockCommand(hwnd, wParam, lParam);
        return 0;
    default:
        break;
    }
    CLOCKSTATE* ps = LockClock(hwnd);
    if (!ps)
        return DefWindowProc(hwnd, msg, wParam, lParam);
    LRESULT lResult = 0;
    BOOL bHandled = TRUE;
    switch (msg) {
    case WM_SIZE:
        ClockSize(hwnd, ps, LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_PAINT:
        ClockPaint(hwnd, ps);
        break;
    case WM_TIMER:
        if (wParam == CLOCK_TICK_ID && ps->run.bRunning) {
            ps->wBlink = ps->wBlink == kBlinkLit ? kBlinkUnlit : kBlinkLit;
            UpdateClock(hwnd, ps);
            NotifyTimer(hwnd, ps);
        }
        break;
    case WM_SETFOCUS:
        if (ps->hwndFocus)
            ClockFocus(ps, ps->hwndFocus);
        break;
    case WM_KILLFOCUS:
        /* A control losing the focus: passed on to it (EN_KILLFOCUS reads
        ** the rate). */
        break;
    case WM_KEYDOWN:
        lResult = ClockKeys(ps, static_cast<WORD>(wParam));
        break;
    case WM_CHAR:
        /* Tab and Enter move or press; their characters go no further. */
        lResult = wParam == '\t' || wParam == '\r' ? 1 : 0;
        break;
    case PM_GETOLDPROC: {
        int i = ControlIndex(ps, static_cast<HWND>(wParam));
        lResult = i >= 0 ? ps->alOldProc[i] : 0;
        break;
    }
    case PM_GETTIMERSECONDS:
        lResult = UpdateClock(hwnd, ps);
        break;
    case PM_GETTIMERRATE:
        lResult = ps->lRate;
        break;
    default:
        bHandled = FALSE;
        break;
    }
    UnlockClock(hwnd);
    return bHandled ? lResult : DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT TIMERWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        TimerCreate(hwnd);
        return 0;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED)
            TimerSize(hwnd, LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_PAINT:
        TimerWindowPaint(hwnd);
        return 0;
    case WM_SETFOCUS:
        if (HWND hwndClock = GetDlgItem(hwnd, IDC_CLOCK))
            SetFocus(hwndClock);
        return 0;
    case WM_MDIACTIVATE:
        ActivateDocumentMenu(hwnd, kTimerMenu, wParam, lParam);
        break;
    case WM_COMMAND:
        if (wParam == IDM_TIMERADJUST || wParam == IDM_TIMERRESET) {
            PressClockButton(hwnd, wParam == IDM_TIMERADJUST ? IDC_CLOCKADJUST : IDC_CLOCKRESET);
            return 0;
        }
        break;
    case PM_SETCLOCK:
        SetWindowLong(hwnd, 0, static_cast<LONG>(lParam));
        SetWindowWord(hwnd, 4, static_cast<WORD>(wParam));
        if (IsIconic(hwnd))
            InvalidateRect(hwnd, nullptr, TRUE);
        if (hwndToolBar)
            SendMessage(hwndToolBar, PM_SETCLOCK, wParam, lParam);
        return 0;
    case PM_GETTIMERSECONDS:
    case PM_GETTIMERRATE: {
        HWND hwndClock = GetDlgItem(hwnd, IDC_CLOCK);
        return hwndClock ? SendMessage(hwndClock, msg, wParam, lParam) : 0;
    }
    case PM_ARRANGEWEIGHT:
        return ArrangeWeight(PLACE_TIMER, IsIconic(hwnd), static_cast<int>(wParam));
    case PM_PREFERREDSIZE:
        TimerFrameSize(SmallScreen() ? 18 : 14, reinterpret_cast<RECT*>(lParam));
        return 1;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_TIMER;
        return 1;
    case WM_QUERYENDSESSION:
        return 1;
    case WM_DESTROY:
        FrameEndDocument(hwnd);
        TerminateMDIChild(MDIChildWeight(IDS_TIMERCLASS));
        break;
    default:
        break;
    }
    return DefMDIChildProc(hwnd, msg, wParam, lParam);
}
