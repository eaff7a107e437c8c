/*
** The launch pad ("C9") and its clock ("C0").
**
** The launch pad is a column of six items, each an icon with an optional
** caption and an optional key number ("&1" to "&6", the Alt+digit that opens
** it). When the frame is too low for all six, two owner-drawn scroll buttons
** appear at its top and bottom and the items scroll by one. The timer item
** has no icon: the clock window stands in its place and shows the time that
** the timer window reports (PM_SETCLOCK).
**
** The layout is kept in one TOOLBARSTATE whose arithmetic (sizes, scrolling,
** keys, hit-testing) lives in pure functions at the top of this file; the
** window procedures below only apply it.
*/
#include "shell/toolbar.h"

#include "platform/atoms.h"
#include "platform/geometry.h"
#include "platform/keys.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/gdi.h"
#include "platform/loop.h"
#include "platform/mdi.h"
#include "platform/metrics.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "shell/classes.h"
#include "kit/drawing.h"
#include "kit/globals.h"
#include "kit/mdichild.h"
#include "shell/menus.h"
#include "shell/pending.h"
#include "kit/private_messages.h"
#include "kit/profile.h"
#include "kit/terminology.h"
#include "kit/timepaint.h"

#include <cstdio>
#include <cstring>

static const char szAccelerators[] = "A1";
static const char szButtonClass[] = "Button";

/* The three Shift+letters that open the credits. */
static const WORD aCreditsKeys[3] = {'C', 'D', 'X'};

/* What each item opens: its window class (string number) and its icon. */
struct TOOLBARITEMDEF {
    UINT idsClass;
    const char* pszIcon;      /* nullptr: the clock stands in its place */
};
static const TOOLBARITEMDEF aItemDefs[TOOLBAR_ITEMS] = {
    {IDS_FORMCLASS, "I6"},            /* the work form window (hosted dialog) */
    {IDS_DRAWERSCLASS, "I2"},         /* billing drawers */
    {IDS_CLIENTSCLASS, "I3"},
    {IDS_PROFESSIONALSCLASS, "I4"},
    {IDS_ACTIVITIESCLASS, "I5"},
    {IDS_TIMERCLASS, nullptr},
};

/* Per item: its caption and icon, and the window it opened. */
struct TOOLBARITEM {
    ATOM atomCaption;
    HICON hIcon;
    HWND hwndToolBarMDIChild;
};

/* The launch pad's state; it exists once, with the frame. */
static TOOLBARSTATE tb;
static TOOLBARITEM aItems[TOOLBAR_ITEMS];
static HFONT hfontToolBarFont;      /* the captions' font (stock when the settings' failed) */
static BOOL bOwnFont;               /* hfontToolBarFont must be deleted */
static BOOL bCaptionsLoaded;        /* aItems hold the captions */
static char szProjectWord[16];
static int nCreditsMatched;         /* letters of the credits sequence typed so far */

/* ---- pure layout ---- */

static int ItemPitch(const TOOLBARSTATE* ps)
{
    return ps->nMaxToolBarItemHeight + TOOLBAR_GAP;
}

void ToolBarItemSize(TOOLBARSTATE* ps, BYTE viewFlags)
{
    BOOL bCaptions = (viewFlags & VIEW_TOOLBARCAPTIONS) != 0;
    ps->nMaxToolBarItemHeight = TOOLBAR_ICON + (bCaptions ? ps->nFontHeight : 0);
    int cx = TOOLBAR_MINWIDTH;
    if (bCaptions && ps->nTextToolBarWidth > cx)
        cx = ps->nTextToolBarWidth;
    if ((viewFlags & VIEW_TOOLBARKEYS) && cx < TOOLBAR_KEYSWIDTH)
        cx = TOOLBAR_KEYSWIDTH;
    ps->nMaxToolBarItemWidth = cx;
}

void ToolBarLayout(TOOLBARSTATE* ps, int cyClient)
{
    int nPitch = ItemPitch(ps);
    /* The items start one gap down and end one gap short of the last
    ** pitch, so they all fit with a gap to spare below. */
    if (cyClient < TOOLBAR_ITEMS * nPitch + TOOLBAR_GAP) {
        ps->bScrollButtons = TRUE;
        ps->nToolBarItemsPerScreen = (cyClient - 2 * TOOLBAR_BUTTONHEIGHT) / nPitch;
        /* A launch pad lower than one item still scrolls one at a time. */
        if (ps->nToolBarItemsPerScreen < 1)
            ps->nToolBarItemsPerScreen = 1;
    } else {
        ps->bScrollButtons = FALSE;
        ps->nToolBarItemsPerScreen = TOOLBAR_ITEMS;
        ps->nCurToolBarScrollPos = 0;
    }
    int nMaxScroll = TOOLBAR_ITEMS - ps->nToolBarItemsPerScreen;
    if (ps->nCurToolBarScrollPos > nMaxScroll)
        ps->nCurToolBarScrollPos = nMaxScroll;
}

int ToolBarItemFromPoint(const TOOLBARSTATE* ps, int y)
{
    int yItems = y - (ps->bScrollButtons ? TOOLBAR_BUTTONHEIGHT : 5);
    int nItem = yItems / ItemPitch(ps) + ps->nCurToolBarScrollPos;
    if (nItem < 0 || nItem >= TOOLBAR_ITEMS)
        return -1;
    return nItem;
}

BOOL ToolBarNavigate(TOOLBARSTATE* ps, WORD vk)
{
    int& sel = ps->nCurToolBarSelectPos;
    int& top = ps->nCurToolBarScrollPos;
    const int nPer = ps->nToolBarItemsPerScreen;
    switch (vk) {
    case VK_UP:
        if (sel > 0)
            --sel;
        if (sel < top)
            --top;
        return TRUE;
    case VK_DOWN:
        if (sel < TOOLBAR_ITEMS - 1)
            ++sel;
        if (sel - top >= nPer)
            ++top;
        return TRUE;
    case VK_PRIOR:
        if (top > 0)
            --top;
        sel = top;
        return TRUE;
    case VK_NEXT:
        if (top + nPer <= TOOLBAR_ITEMS - 1)
            ++top;
        sel = top + nPer - 1;
        if (sel > TOOLBAR_ITEMS - 1)
            sel = TOOLBAR_ITEMS - 1;
        return TRUE;
    case VK_HOME:
        sel = 0;
        top = 0;
        return TRUE;
    case VK_END:
        sel = TOOLBAR_ITEMS - 1;
        top = TOOLBAR_ITEMS - nPer;
        if (top < 0)
            top = 0;
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL ToolBarScroll(TOOLBARSTATE* ps, WPARAM code, int nPos)
{
    int nOld = ps->nCurToolBarScrollPos;
    int nMax = TOOLBAR_ITEMS - ps->nToolBarItemsPerScreen;
    switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP:
        if (ps->nCurToolBarScrollPos > 0)
            --ps->nCurToolBarScrollPos;
        break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        if (ps->nCurToolBarScrollPos + ps->nToolBarItemsPerScreen <= TOOLBAR_ITEMS - 1)
            ++ps->nCurToolBarScrollPos;
        break;
    case SB_THUMBPOSITION:
        /* A position from outside is kept inside the items. */
        ps->nCurToolBarScrollPos = nPos < 0 ? 0 : (nPos > nMax ? (nMax < 0 ? 0 : nMax) : nPos);
        break;
    default:
        break;
    }
    return ps->nCurToolBarScrollPos != nOld;
}

BOOL ToolBarCreditsKey(int* pnMatched, WORD vk, BOOL bShift)
{
    if (vk == VK_SHIFT)
        return FALSE;
    if (bShift && *pnMatched < 3 && vk == aCreditsKeys[*pnMatched]) {
        if (++*pnMatched == 3) {
            *pnMatched = 0;
            return TRUE;
        }
        return FALSE;
    }
    *pnMatched = (bShift && vk == aCreditsKeys[0]) ? 1 : 0;
    return FALSE;
}

/* ---- captions and terminology ---- */

/* The captions as the settings hold them. */
static void LoadCaptions()
{
    TOOLBARPROFILE prof;
    TERMINOLOGY terms;
    InitLoadToolBarProfile(&prof);
    GetTerminologyWords(&terms);
    for (int i = 0; i < TOOLBAR_ITEMS; ++i) {
        if (aItems[i].atomCaption)
            DeleteAtom(aItems[i].atomCaption);
        aItems[i].atomCaption = AddAtom(prof.szCaption[i]);
    }
    std::snprintf(szProjectWord, sizeof(szProjectWord), "%s", terms.szProject);
    bCaptionsLoaded = TRUE;
}

void ToolBarGetCaption(int nItem, LPSTR szOut, int cchOut)
{
    if (cchOut <= 0)
        return;
    szOut[0] = '\0';
    if (nItem < 0 || nItem >= TOOLBAR_ITEMS)
        return;
    if (bCaptionsLoaded) {
        GetAtomName(aItems[nItem].atomCaption, szOut, cchOut);
        return;
    }
    TOOLBARPROFILE prof;
    InitLoadToolBarProfile(&prof);
    std::snprintf(szOut, cchOut, "%s", prof.szCaption[nItem]);
}

void GetProjectWord(LPSTR szOut, int cchOut)
{
    if (cchOut <= 0)
        return;
    if (bCaptionsLoaded) {
        std::snprintf(szOut, cchOut, "%s", szProjectWord);
        return;
    }
    TERMINOLOGY terms;
    GetTerminologyWords(&terms);
    std::snprintf(szOut, cchOut, "%s", terms.szProject);
}

/* The width of the widest caption and the captions' font height
** (ComputeToolBarTextWidth). */
static void ComputeToolBarTextWidth(HWND hwnd)
{
    HDC hdc = GetDC(hwnd);
    if (!hdc)
        return;
    HGDIOBJ hOld = SelectObject(hdc, hfontToolBarFont);
    TEXTMETRIC tm;
    if (GetTextMetrics(hdc, &tm))
        tb.nFontHeight = tm.tmHeight;
    int cxWidest = 0;
    for (int i = 0; i < TOOLBAR_ITEMS; ++i) {
        char sz[64];
        int cch = static_cast<int>(GetAtomName(aItems[i].atomCaption, sz, sizeof(sz)));
        SIZE size;
        if (cch > 0 && GetTextExtentPoint(hdc, sz, cch, &size) && size.cx > cxWidest)
            cxWidest = size.cx;
    }
    tb.nTextToolBarWidth = cxWidest;
    SelectObject(hdc, hOld);
    ReleaseDC(hwnd, hdc);
}

/* ---- layout of the window ---- */

const TOOLBARSTATE* ToolBarState()
{
    return &tb;
}

int ToolBarWidth()
{
    return tb.nMaxToolBarItemWidth + TOOLBAR_GAP;
}

/* Lays the launch pad out for its client size: the scroll buttons and the
** items per screen. */
static void ApplyLayout(HWND hwnd, int cx, int cy)
{
    ToolBarLayout(&tb, cy);
    HWND hwndUp = GetDlgItem(hwnd, IDC_TOOLBARUP);
    HWND hwndDown = GetDlgItem(hwnd, IDC_TOOLBARDOWN);
    if (tb.bScrollButtons) {
        MoveWindow(hwndUp, 0, 0, cx, TOOLBAR_BUTTONHEIGHT, TRUE);
        MoveWindow(hwndDown, 0, cy - TOOLBAR_BUTTONHEIGHT, cx, TOOLBAR_BUTTONHEIGHT, TRUE);
        ShowWindow(hwndUp, SW_SHOWNA);
        ShowWindow(hwndDown, SW_SHOWNA);
    } else {
        ShowWindow(hwndUp, SW_HIDE);
        ShowWindow(hwndDown, SW_HIDE);
    }
}

/* Lays the frame out again after the item size changed. */
static void RelayoutFrame(HWND hwnd)
{
    if (hwndFrame) {
        RECT rc;
        GetClientRect(hwndFrame, &rc);
        SendMessage(hwndFrame, WM_SIZE, SIZE_RESTORED, MAKELONG(rc.right, rc.bottom));
    }
    RECT rc;
    GetClientRect(hwnd, &rc);
    ApplyLayout(hwnd, rc.right, rc.bottom);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void ToolBarToggleView(BYTE flag)
{
    ViewBitFlags ^= flag;
    ToolBarItemSize(&tb, ViewBitFlags);
    if (hwndToolBar)
        RelayoutFrame(hwndToolBar);
    UpdateMenus(GetActiveMDIChild());
    UpdateViewProfile();
}

void ToolBarSetTerminology(LPCSTR szClient, LPCSTR szProfessional, LPCSTR szActivity, LPCSTR szProject)
{
    if (!bCaptionsLoaded)
        LoadCaptions();
    LPCSTR apsz[3] = {szClient, szProfessional, szActivity};
    for (int i = 0; i < 3; ++i) {
        TOOLBARITEM* pItem = &aItems[TOOLBAR_CLIENT + i];
        ATOM atomNew = AddAtom(apsz[i]);
        if (pItem->atomCaption)
            DeleteAtom(pItem->atomCaption);
        pItem->atomCaption = atomNew;
    }
    std::snprintf(szProjectWord, sizeof(szProjectWord), "%s", szProject);
    if (hwndToolBar) {
        ComputeToolBarTextWidth(hwndToolBar);
        ToolBarItemSize(&tb, ViewBitFlags);
        if (ViewBitFlags & VIEW_TOOLBARCAPTIONS)
            RelayoutFrame(hwndToolBar);
    }
}

/* ---- painting ---- */

/* The clock's place in the launch pad for the item row at y. */
static RECT ClockRect(int xIcon, int y)
{
    RECT rc;
    rc.left = xIcon - 2;
    rc.top = y - 2;
    rc.right = rc.left + TOOLBAR_CLOCKSIZE;
    rc.bottom = rc.top + TOOLBAR_CLOCKSIZE;
    return rc;
}

/* ToolBarPaint: the right edge, then every item from the scroll position on:
** key number, icon (or the clock's place), caption, and the frame that is
** the focus mark of the selected item. */
static void ToolBarPaint(HWND hwnd)
{
    BOOL bKeys = (ViewBitFlags & VIEW_TOOLBARKEYS) != 0;
    BOOL bCaptions = (ViewBitFlags & VIEW_TOOLBARCAPTIONS) != 0;

    /* The clock leaves its place while the items are drawn. */
    RECT rcClockOld = {0, 0, 0, 0};
    if (hwndToolBarTime) {
        GetWindowRect(hwndToolBarTime, &rcClockOld);
        MapWindowPoints(0, hwnd, reinterpret_cast<POINT*>(&rcClockOld), 2);
        MoveWindow(hwndToolBarTime, 0, 0, 0, 0, FALSE);
    }

    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    RECT rcClock = {0, 0, 0, 0};
    /* The items are laid out even when the window cannot draw now: the
    ** clock's place depends on them. */
    {
        RECT rcEdge = {rc.right - 1, 0, rc.right, rc.bottom};
        FillRect(hdc, &rcEdge, hbrushBTNShadow);

        HGDIOBJ hOldFont = SelectObject(hdc, hfontToolBarFont);
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));

        int xIcon = (rc.right - TOOLBAR_ICON) / 2 + (bKeys ? 2 : 0);
        if (bKeys && tb.nMaxToolBarItemWidth < TOOLBAR_KEYSWIDTH)
            xIcon += 2;
        int y = tb.bScrollButtons ? 30 : 10;
        for (int i = tb.nCurToolBarScrollPos; i < TOOLBAR_ITEMS; ++i) {
            if (bKeys) {
                char szKey[16];
                std::snprintf(szKey, sizeof(szKey), "&%d", i + 1);
                RECT rcKey = {2, y - 2, 2 + TOOLBAR_ICON, y - 2 + tb.nFontHeight};
                DrawText(hdc, szKey, -1, &rcKey, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
            }
            if (aItems[i].hIcon)
                DrawIcon(hdc, xIcon, y, aItems[i].hIcon);
            else if (i == TOOLBAR_TIMER)
                rcClock = ClockRect(xIcon, y);
            if (bCaptions) {
                char sz[64];
                GetAtomName(aItems[i].atomCaption, sz, sizeof(sz));
                RECT rcText = {1, y + TOOLBAR_ICON, rc.right - 1, y + tb.nMaxToolBarItemHeight};
                DrawText(hdc, sz, -1, &rcText, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
            }
            RECT rcFrame = {1, y - 4, rc.right - 1, y + tb.nMaxToolBarItemHeight + 4};
            FrameRect(hdc, &rcFrame, hbrushWindow);
            if (i == tb.nCurToolBarSelectPos && GetFocus() == hwnd)
                DrawFocusRect(hdc, &rcFrame);
            y += ItemPitch(&tb);
        }
        SelectObject(hdc, hOldFont);
    }
    EndPaint(hwnd, &ps);

    if (hwndToolBarTime) {
        MoveWindow(hwndToolBarTime, rcClock.left, rcClock.top, rcClock.right - rcClock.left,
                   rcClock.bottom - rcClock.top, FALSE);
        InvalidateRect(hwndToolBarTime, nullptr, TRUE);
        /* Where the clock stood before is the launch pad's to paint now. */
        if (!EqualRect(&rcClockOld, &rcClock) && !IsRectEmpty(&rcClockOld))
            InvalidateRect(hwnd, &rcClockOld, TRUE);
    }
}

/* Repaints the items after a scroll: the client area less its last column
** and its bottom button. */
static void InvalidateItems(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    rc.right -= 1;
    rc.bottom -= TOOLBAR_BUTTONHEIGHT;
    InvalidateRect(hwnd, &rc, TRUE);
}

/* ---- selection and opening ---- */

/* ToolBarSelect: makes an item the selected one; the focus mark follows. */
static void ToolBarSelect(HWND hwnd, int nItem)
{
    if (nItem < 0 || nItem >= TOOLBAR_ITEMS)
        return;
    tb.nCurToolBarSelectPos = nItem;
    InvalidateRect(hwnd, nullptr, TRUE);
}

HWND ToolBarItemWindow(int nItem)
{
    if (nItem < 0 || nItem >= TOOLBAR_ITEMS)
        return 0;
    return aItems[nItem].hwndToolBarMDIChild;
}

/* Bytes of the data block of the work form window. */
static constexpr int kWorkFormData = 20;

void StartMDIChild(int nItem)
{
    if (nItem < 0 || nItem >= TOOLBAR_ITEMS)
        return;
    TOOLBARITEM* pItem = &aItems[nItem];
    if (pItem->hwndToolBarMDIChild && !IsWindow(pItem->hwndToolBarMDIChild))
        pItem->hwndToolBarMDIChild = 0;
    if (!pItem->hwndToolBarMDIChild) {
        /* The windows of the items arrive with their own modules (item 0
        ** with its creation record for the hosted work form dialog); until
        ** then the item has nothing to open, and says so. */
        BOOL bAvailable = IsClassAvailable(aItemDefs[nItem].idsClass);
        /* Item 0 hosts the work form dialog in a dialog window. */
        MDIDLGCREATE workForm = {WorkFormDialogProc(), IDS_WORKFORMICON, IDS_WORKFORMDIALOG, kWorkFormData, 0,
                                 MENU_FORMS, DLGMODE_NEW, WorkFormCommandProc(), EndToolBarMDIChild};
        if (nItem == TOOLBAR_NEWFORM && !workForm.lpfnDlgProc)
            bAvailable = FALSE;
        if (!bAvailable) {
            ShowClassNotAvailable(hwndFrame, aItemDefs[nItem].idsClass);
            return;
        }
        char szTitle[64];
        ToolBarGetCaption(nItem, szTitle, sizeof(szTitle));
        LPARAM lCreate = nItem == TOOLBAR_NEWFORM ? reinterpret_cast<LPARAM>(&workForm) : 0;
        HWND hwndNew = InitMDICreate(aItemDefs[nItem].idsClass, szTitle, lCreate);
        if (!hwndNew)
            return;
        pItem->hwndToolBarMDIChild = hwndNew;
    }
    HWND hwndChild = pItem->hwndToolBarMDIChild;
    if (IsIconic(hwndChild))
        SendMessage(hwndMDIClient, WM_MDIRESTORE, hwndChild, 0);
    SendMessage(hwndMDIClient, WM_MDIACTIVATE, hwndChild, 0);
    BringWindowToTop(hwndChild);
    SetFocus(hwndChild);
}

void SelectToolBarItem(int nItem)
{
    if (nItem < 0 || nItem >= TOOLBAR_ITEMS)
        return;
    if (hwndToolBar)
        ToolBarSelect(hwndToolBar, nItem);
    StartMDIChild(nItem);
}

void EndToolBarMDIChild(HWND hwnd)
{
    for (TOOLBARITEM& item : aItems) {
        if (item.hwndToolBarMDIChild == hwnd)
            item.hwndToolBarMDIChild = 0;
    }
    /* The launch pad takes the focus when no other document window is left
    ** to be active. */
    for (HWND h = hwndMDIClient ? GetWindow(hwndMDIClient, GW_CHILD) : 0; h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (h != hwnd && !GetWindow(h, GW_OWNER))
            return;
    }
    if (hwndToolBar && IsWindow(hwndToolBar))
        SetFocus(hwndToolBar);
}

/* ---- the launch pad's window procedure ---- */

static LRESULT ToolBarCreate(HWND hwnd)
{
    hwndToolBar = hwnd;
    LoadCaptions();
    for (int i = 0; i < TOOLBAR_ITEMS; ++i) {
        aItems[i].hIcon = aItemDefs[i].pszIcon ? LoadIcon(hInst, aItemDefs[i].pszIcon) : 0;
        aItems[i].hwndToolBarMDIChild = 0;
    }
    tb = TOOLBARSTATE{};

    /* "FontSize" is the launch pad's font size in the settings (8 by
    ** default). Taken as pixels it would be too small to read on today's
    ** screens, so it is taken as points of the screen, which keeps the
    ** captions legible at every screen resolution. */
    TOOLBARPROFILE prof;
    InitLoadToolBarProfile(&prof);
    HDC hdcScreen = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    int nLogPixels = hdcScreen ? GetDeviceCaps(hdcScreen, LOGPIXELSY) : 96;
    if (hdcScreen)
        DeleteDC(hdcScreen);
    int nHeight = -MulDiv(prof.nFontSize, nLogPixels > 0 ? nLogPixels : 96, 72);
    hfontToolBarFont = CreateFont(nHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, prof.szFontFace);
    bOwnFont = hfontToolBarFont != 0;
    if (!hfontToolBarFont) {
        char sz[64];
        LoadString(hInst, IDS_TOOLBARFONTINVALID, sz, sizeof(sz));
        MessageBox(hwndFrame, sz, nullptr, MB_OK);
        hfontToolBarFont = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
    }
    ComputeToolBarTextWidth(hwnd);
    ToolBarItemSize(&tb, ViewBitFlags);

    hToolBarAccelerators = LoadAccelerators(hInst, szAccelerators);

    CreateWindow(szButtonClass, "", WS_CHILD | BS_OWNERDRAW, 0, 0, 0, 0, hwnd, IDC_TOOLBARUP, hInst, nullptr);
    CreateWindow(szButtonClass, "", WS_CHILD | BS_OWNERDRAW, 0, 0, 0, 0, hwnd, IDC_TOOLBARDOWN, hInst, nullptr);

    char szClock[8];
    LoadString(hInst, IDS_TOOLBARTIMECLASS, szClock, sizeof(szClock));
    hwndToolBarTime =
        CreateWindow(szClock, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd, IDC_TOOLBARTIME, hInst, nullptr);
    if (hwndToolBarTime)
        SetWindowWord(hwndToolBarTime, 4, TIME_COLON_LIT);
    return 0;
}

static void ToolBarDestroy()
{
    if (bOwnFont && hfontToolBarFont)
        DeleteObject(hfontToolBarFont);
    hfontToolBarFont = 0;
    bOwnFont = FALSE;
    for (TOOLBARITEM& item : aItems) {
        if (item.atomCaption)
            DeleteAtom(item.atomCaption);
        item = TOOLBARITEM{};
    }
    bCaptionsLoaded = FALSE;
    nCreditsMatched = 0;
}

/* ToolBarKeys: the keys of the launch pad while it has the focus. */
static BOOL ToolBarKeys(HWND hwnd, WORD vk)
{
    if (ToolBarCreditsKey(&nCreditsMatched, vk, GetKeyState(VK_SHIFT) < 0)) {
        ShowCreditsDialog(hwnd);
        return TRUE;
    }
    if (vk == VK_RETURN) {
        StartMDIChild(tb.nCurToolBarSelectPos);
        return TRUE;
    }
    int nOldScroll = tb.nCurToolBarScrollPos;
    int nOldSelect = tb.nCurToolBarSelectPos;
    if (!ToolBarNavigate(&tb, vk))
        return FALSE;
    if (tb.nCurToolBarScrollPos != nOldScroll || tb.nCurToolBarSelectPos != nOldSelect)
        InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

/* A press selects the item under the pointer; a double click opens it. */
static void ToolBarMouse(HWND hwnd, UINT msg, LPARAM lParam)
{
    SetFocus(hwnd);
    int nItem = ToolBarItemFromPoint(&tb, static_cast<SHORT>(HIWORD(lParam)));
    if (nItem < 0)
        return;
    ToolBarSelect(hwnd, nItem);
    if (msg == WM_LBUTTONDBLCLK)
        StartMDIChild(nItem);
}

LRESULT TOOLBARWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        return ToolBarCreate(hwnd);
    case WM_SIZE:
        ApplyLayout(hwnd, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_PAINT:
        ToolBarPaint(hwnd);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        ToolBarMouse(hwnd, msg, lParam);
        return 0;
    case WM_KEYDOWN:
        if (ToolBarKeys(hwnd, static_cast<WORD>(wParam)))
            return 0;
        break;
    case WM_VSCROLL:
        if (ToolBarScroll(&tb, wParam, static_cast<SHORT>(LOWORD(lParam))))
            InvalidateItems(hwnd);
        return 0;
    case WM_COMMAND:
        /* ToolBarCommand: the scroll buttons. */
        if (wParam == IDC_TOOLBARUP || wParam == IDC_TOOLBARDOWN) {
            SetFocus(hwnd);
            SendMessage(hwnd, WM_VSCROLL, wParam == IDC_TOOLBARUP ? SB_LINEUP : SB_LINEDOWN, 0);
            return 0;
        }
        break;
    case WM_DRAWITEM:
        DrawButton(hwnd, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case PM_SETCLOCK:
        if (hwndToolBarTime) {
            SetWindowLong(hwndToolBarTime, 0, static_cast<LONG>(lParam));
            SetWindowWord(hwndToolBarTime, 4, static_cast<WORD>(wParam));
            InvalidateRect(hwndToolBarTime, nullptr, TRUE);
        }
        return 0;
    case WM_DESTROY:
        ToolBarDestroy();
        return 0;
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

/* ---- the clock ---- */

/* Paints the time in the middle half of the clock's height, without
** seconds, clipped away from the launch pad's down button. */
static void ToolBarTimePaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    if (hdc) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        HWND hwndDown = GetDlgItem(GetParent(hwnd), IDC_TOOLBARDOWN);
        if (hwndDown && IsWindowVisible(hwndDown)) {
            RECT rcDown;
            GetWindowRect(hwndDown, &rcDown);
            MapWindowPoints(0, hwnd, reinterpret_cast<POINT*>(&rcDown), 2);
            ExcludeClipRect(hdc, rcDown.left, rcDown.top, rcDown.right, rcDown.bottom);
        }
        RECT rcTime = {rc.left, rc.bottom / 4, rc.right, rc.bottom * 3 / 4};
        LONG lSeconds = GetWindowLong(hwnd, 0);
        WORD wFlags = GetWindowWord(hwnd, 4) | TIME_NO_SECONDS;
        TimePaint(hdc, &rcTime, lSeconds, wFlags);
    }
    EndPaint(hwnd, &ps);
}

LRESULT TOOLBARTIMEWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT:
        ToolBarTimePaint(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: {
        /* The launch pad answers presses on the clock as its own. */
        POINT pt = {static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
        HWND hwndParent = GetParent(hwnd);
        MapWindowPoints(hwnd, hwndParent, &pt, 1);
        return SendMessage(hwndParent, msg, wParam, MAKELONG(pt.x, pt.y));
    }
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}
