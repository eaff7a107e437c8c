/*
** The address book "CA" (see address_book.h).
**
** The book is drawn flat: a cover in the accent colour, the two white pages
** on a stack of page edges in the page grey, the spine down the middle
** with its binding marks, each page's letter in its top outer corner, the
** arrows in the bottom outer corners and the tabs standing out at the right
** edge, the current one white like the page it belongs to.
*/
#include "navigators/address_book.h"

#include "navigators/navigator_parts.h"

#include "kit/drawing.h"
#include "kit/private_messages.h"
#include "kit/terminology.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/geometry.h"
#include "platform/keys.h"
#include "platform/metrics.h"
#include "platform/window.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

const char* const szTabStrings[6] = {"A-D", "E-H", "I-L", "M-P", "Q-T", "U-Z"};
const char szCoverText[] = "\nAddress\nBook";
const char szBackCoverText[] = "Meridale Software, Inc.";
constexpr COLORREF rgbPage = RGB(130, 130, 130);

struct ADDRESSBOOK {
    ADDRESSPAGE page;
    HWND hwndList[2];            /* left (12) and right (13) page */
    char cShown[2];              /* the letter each list was last filled with, 0 before */
    int nFocusSide;              /* the list that had the focus last */
    HWND hwndTab[6];
    HWND hwndNext, hwndPrev;
    HPEN hpenPage;
    HBRUSH hbrPage;
    HFONT hfontTab;              /* the tabs' captions */
    HFONT hfontHeading;          /* the pages' letters and the covers */
    NAVPROCS procs;
    /* The layout for the current size. */
    RECT rcCover;                /* the book's cover */
    RECT rcPage[2];              /* the two pages */
    int cyHeading;               /* the band at a page's top that holds its letter */
    int cyChar, cxChar;
};

BOOL IsCover(const ADDRESSBOOK* p)
{
    return p->page.nTab == ADDRESS_FRONTCOVER || p->page.nTab == ADDRESS_BACKCOVER;
}

/* The letter each page lists: the pair, or "0" and "5" on the digits page. */
char PageLetter(const ADDRESSPAGE& page, int nSide)
{
    if (page.nTab == ADDRESS_DIGITS)
        return nSide ? '5' : '0';
    return static_cast<char>(page.cLetter + nSide);
}

/* A page's heading: its letter, or the digits' range. */
void PageHeading(const ADDRESSPAGE& page, int nSide, char* sz, size_t cb)
{
    if (page.nTab == ADDRESS_DIGITS)
        std::snprintf(sz, cb, "%s", nSide ? "5-9" : "0-4");
    else
        std::snprintf(sz, cb, "%c", PageLetter(page, nSide));
}

void Layout(HWND hwnd, ADDRESSBOOK* p)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    const int m = 6;
    /* The tabs are three average characters of their font wide, plus room. */
    int cxTab = 3 * p->cxChar + 10;
    SetRect(&p->rcCover, m, m, rc.right - m - cxTab + 6, rc.bottom - m);
    int l = p->rcCover.left + 8, t = p->rcCover.top + 6, r = p->rcCover.right - 6, b = p->rcCover.bottom - 10;
    int mid = (l + r) / 2;
    SetRect(&p->rcPage[0], l, t, mid, b);
    SetRect(&p->rcPage[1], mid, t, r, b);
    p->cyHeading = p->cyChar + 10;

    /* The page-turn arrow is drawn in twelve half-units of a sixth of its
    ** button's width; the button is as tall as that and its shadow. */
    int cxArrow = 2 * p->cyChar + 2, cyArrow = 12 * (cxArrow / 12) + 4;
    int yArrow = b - cyArrow - 4;
    for (int i = 0; i < 2; ++i) {
        const RECT& pg = p->rcPage[i];
        int x = pg.left + (i ? 8 : 10), cx = pg.right - pg.left - 18;
        int y = pg.top + p->cyHeading, cy = yArrow - 4 - y;
        MoveWindow(p->hwndList[i], x, y, cx > 0 ? cx : 0, cy > 0 ? cy : 0, TRUE);
    }
    MoveWindow(p->hwndPrev, p->rcPage[0].left + 8, yArrow, cxArrow, cyArrow, TRUE);
    MoveWindow(p->hwndNext, p->rcPage[1].right - 8 - cxArrow, yArrow, cxArrow, cyArrow, TRUE);

    /* The tabs share the height of the pages below the heading. */
    int yTab = t + p->cyHeading / 2;
    int cyTab = (b - yTab - 8) / 6;
    if (cyTab > 3 * p->cyChar)
        cyTab = 3 * p->cyChar;
    for (int i = 0; i < 6; ++i)
        MoveWindow(p->hwndTab[i], r - 1, yTab + i * cyTab, rc.right - m - r + 1, cyTab - 2, TRUE);
}

/* Shows what the page calls for: the lists, tabs and arrows only inside. */
void ShowChildren(HWND hwnd, ADDRESSBOOK* p)
{
    BOOL bOpen = !IsCover(p);
    HWND hwndFocus = GetFocus();
    if (!bOpen && hwndFocus && IsChild(hwnd, hwndFocus))
        SetFocus(hwnd);
    int nShow = bOpen ? SW_SHOW : SW_HIDE;
    for (HWND h : p->hwndList)
        ShowWindow(h, nShow);
    for (HWND h : p->hwndTab)
        ShowWindow(h, nShow);
    ShowWindow(p->hwndNext, nShow);
    ShowWindow(p->hwndPrev, nShow);
}

/* Asks the owner to fill both pages. */
void Fill(HWND hwnd, ADDRESSBOOK* p)
{
    for (int i = 0; i < 2; ++i) {
        char cWanted = PageLetter(p->page, i);
        SendMessage(GetParent(hwnd), PM_FILLLIST, p->hwndList[i],
                    MAKELPARAM(static_cast<BYTE>(cWanted), static_cast<BYTE>(p->cShown[i])));
        p->cShown[i] = cWanted;
    }
}

/* Turns to a page: the lists are refilled when it is an open one. */
void TurnTo(HWND hwnd, ADDRESSBOOK* p, ADDRESSPAGE page)
{
    p->page = page;
    ShowChildren(hwnd, p);
    if (!IsCover(p))
        Fill(hwnd, p);
    InvalidateRect(hwnd, nullptr, TRUE);
    for (HWND h : p->hwndTab)
        InvalidateRect(h, nullptr, TRUE);
}

void FocusSide(HWND hwnd, ADDRESSBOOK* p, int nSide)
{
    p->nFocusSide = nSide;
    HWND hwndFocus = GetFocus();
    if (!IsCover(p) && (hwndFocus == hwnd || (hwndFocus && IsChild(hwnd, hwndFocus))))
        SetFocus(p->hwndList[nSide]);
}

void OnCommand(HWND hwnd, ADDRESSBOOK* p, int nId)
{
    if (nId == IDC_ADDRESSNEXT || nId == IDC_ADDRESSPREV) {
        ADDRESSPAGE page = AddressBookStep(p->page, nId == IDC_ADDRESSNEXT ? +1 : -1);
        if (page.nTab != p->page.nTab || page.cLetter != p->page.cLetter)
            TurnTo(hwnd, p, page);
    } else if (nId >= IDC_ADDRESSTAB_FIRST && nId < IDC_ADDRESSTAB_FIRST + 6) {
        ADDRESSPAGE page;
        int nSide;
        AddressBookPairOf(szTabStrings[nId - IDC_ADDRESSTAB_FIRST][0], &page, &nSide);
        TurnTo(hwnd, p, page);
    }
}

BOOL OnKeyDown(HWND hwnd, ADDRESSBOOK* p, WPARAM vk)
{
    if (vk == VK_TAB && !NavControlDown()) {
        if (IsCover(p))
            return FALSE;
        FocusSide(hwnd, p, GetFocus() == p->hwndList[0] ? 1 : 0);
        return TRUE;
    }
    if (!NavControlDown())
        return FALSE;
    switch (vk) {
    case VK_NEXT:
    case VK_RIGHT:
    case VK_DOWN:
        OnCommand(hwnd, p, IDC_ADDRESSNEXT);
        return TRUE;
    case VK_PRIOR:
    case VK_LEFT:
    case VK_UP:
        OnCommand(hwnd, p, IDC_ADDRESSPREV);
        return TRUE;
    case VK_HOME:
        TurnTo(hwnd, p, ADDRESSPAGE{'0', ADDRESS_DIGITS});
        return TRUE;
    case VK_END:
        TurnTo(hwnd, p, ADDRESSPAGE{'Y', AddressBookTabOf('Y')});
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL OnChar(HWND hwnd, ADDRESSBOOK* p, WPARAM wChar)
{
    ADDRESSPAGE page;
    int nSide;
    if (!AddressBookPairOf(NavLetterOrDigit(wChar), &page, &nSide))
        return FALSE;
    if (page.nTab != p->page.nTab || page.cLetter != p->page.cLetter)
        TurnTo(hwnd, p, page);
    FocusSide(hwnd, p, nSide);
    return TRUE;
}

void OnShowItem(HWND hwnd, ADDRESSBOOK* p, WPARAM wIndex, char cKey)
{
    ADDRESSPAGE page;
    int nSide;
    if (!AddressBookPairOf(NavLetterOrDigit(static_cast<BYTE>(cKey)), &page, &nSide))
        return;
    /* The owner has put the selection into the marks already: the lists are
    ** emptied and filled afresh, so that what they showed is not recorded
    ** over the marks and what the marks hold is shown, also on the same pair. */
    for (int i = 0; i < 2; ++i) {
        SendMessage(p->hwndList[i], LB_RESETCONTENT, 0, 0);
        p->cShown[i] = 0;
    }
    TurnTo(hwnd, p, page);
    if (wIndex == 0xFFFF)
        return;
    SendMessage(p->hwndList[1 - nSide], LB_SETSEL, FALSE, -1);
    NavShowItem(p->hwndList[nSide], wIndex);
    FocusSide(hwnd, p, nSide);
}

/* ---- painting ---- */

void PaintCover(HDC hdc, HWND hwnd, const ADDRESSBOOK* p)
{
    COLORREF crInk = GetSysColor(COLOR_WINDOWTEXT);
    RECT rc = p->rcCover;
    NavBox(hdc, rc.left, rc.top, rc.right, rc.bottom, GetSysColor(COLOR_HIGHLIGHT), crInk);
    /* The spine's band on the front, the back's on its right. */
    int cxBand = (rc.right - rc.left) / 12;
    if (p->page.nTab == ADDRESS_FRONTCOVER)
        NavBox(hdc, rc.left, rc.top, rc.left + cxBand, rc.bottom, GetSysColor(COLOR_ACTIVECAPTION), crInk);
    else
        NavBox(hdc, rc.right - cxBand, rc.top, rc.right, rc.bottom, GetSysColor(COLOR_ACTIVECAPTION), crInk);

    char szText[80];
    if (p->page.nTab == ADDRESS_FRONTCOVER) {
        /* The client term: the window's text, else the word in force. */
        char szTerm[40] = {};
        if (!GetWindowText(hwnd, szTerm, sizeof szTerm)) {
            TERMINOLOGY words = {};
            GetTerminologyWords(&words);
            std::snprintf(szTerm, sizeof szTerm, "%s", words.szClient);
        }
        std::snprintf(szText, sizeof szText, "%s%s", szTerm, szCoverText);
    } else {
        std::snprintf(szText, sizeof szText, "%s", szBackCoverText);
    }
    /* A label on the cover, the text centred in it. */
    int cxLabel = (rc.right - rc.left) * 3 / 5;
    int cyLabel = p->page.nTab == ADDRESS_FRONTCOVER ? 4 * p->cyHeading : 2 * p->cyHeading;
    int xMid = (rc.left + rc.right) / 2 + (p->page.nTab == ADDRESS_FRONTCOVER ? cxBand / 2 : -cxBand / 2);
    RECT rcLabel = {xMid - cxLabel / 2, (rc.top + rc.bottom) / 2 - cyLabel / 2, xMid + cxLabel / 2,
                    (rc.top + rc.bottom) / 2 + cyLabel / 2};
    NavBox(hdc, rcLabel.left, rcLabel.top, rcLabel.right, rcLabel.bottom, GetSysColor(COLOR_WINDOW), crInk);
    InflateRect(&rcLabel, -4, -4);
    NavCentredText(hdc, szText, &rcLabel, p->page.nTab == ADDRESS_FRONTCOVER ? p->hfontHeading : p->hfontTab,
                   crInk, TRUE);
}

void PaintOpen(HDC hdc, const ADDRESSBOOK* p)
{
    COLORREF crInk = GetSysColor(COLOR_WINDOWTEXT);
    const RECT& rc = p->rcCover;
    NavBox(hdc, rc.left, rc.top, rc.right, rc.bottom, GetSysColor(COLOR_HIGHLIGHT), crInk);

    /* The edges of the pages under the open pages, in the page grey. */
    SelectObject(hdc, p->hpenPage);
    for (int i = 3; i >= 1; --i) {
        const RECT& l = p->rcPage[0];
        const RECT& r = p->rcPage[1];
        NavBox(hdc, l.left - i, l.top + i, l.right, l.bottom + 2 * i, GetSysColor(COLOR_WINDOW), rgbPage);
        NavBox(hdc, r.left, r.top + i, r.right + i, r.bottom + 2 * i, GetSysColor(COLOR_WINDOW), rgbPage);
    }
    for (int i = 0; i < 2; ++i) {
        const RECT& pg = p->rcPage[i];
        NavBox(hdc, pg.left, pg.top, pg.right, pg.bottom, GetSysColor(COLOR_WINDOW), rgbPage);
        char szHeading[8];
        PageHeading(p->page, i, szHeading, sizeof szHeading);
        RECT rcHeading = {pg.left + 10, pg.top + 2, pg.right - 10, pg.top + p->cyHeading};
        HGDIOBJ hOld = SelectObject(hdc, p->hfontHeading);
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHT));
        DrawText(hdc, szHeading, -1, &rcHeading, (i ? DT_RIGHT : DT_LEFT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(hdc, hOld);
        /* A rule under the heading. */
        NavBox(hdc, pg.left + 8, pg.top + p->cyHeading - 3, pg.right - 8, pg.top + p->cyHeading - 2, rgbPage, rgbPage);
    }

    /* The spine and its binding marks, 5/4 of a text line apart. */
    int xSpine = p->rcPage[1].left;
    NavBox(hdc, xSpine - 1, p->rcPage[0].top, xSpine + 1, p->rcPage[0].bottom, rgbPage, rgbPage);
    int nStep = p->cyChar * 5 / 4;
    if (nStep < 4)
        nStep = 4;
    for (int y = p->rcPage[0].top + nStep; y + 3 < p->rcPage[0].bottom; y += nStep)
        NavBox(hdc, xSpine - 5, y, xSpine + 5, y + 3, GetSysColor(COLOR_BTNFACE), crInk);
}

void Paint(HWND hwnd, ADDRESSBOOK* p)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(hdc, &rc, static_cast<HBRUSH>(COLOR_BTNFACE + 1));
    HGDIOBJ hOldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    if (IsCover(p))
        PaintCover(hdc, hwnd, p);
    else
        PaintOpen(hdc, p);
    SelectObject(hdc, hOldPen);
    EndPaint(hwnd, &ps);
}

/* A tab: white and joined to the page when its pair is shown, grey behind
** it otherwise. */
void DrawTab(const ADDRESSBOOK* p, const DRAWITEMSTRUCT* pdis)
{
    if (pdis->itemAction == ODA_FOCUS)
        return;
    HDC hdc = pdis->hDC;
    RECT rc = pdis->rcItem;
    int nTab = static_cast<int>(pdis->CtlID) - IDC_ADDRESSTAB_FIRST;
    BOOL bFront = nTab == p->page.nTab;
    COLORREF crInk = GetSysColor(COLOR_WINDOWTEXT);
    FillRect(hdc, &rc, static_cast<HBRUSH>(COLOR_BTNFACE + 1));
    POINT apt[5] = {{rc.left, rc.top}, {rc.right - 4, rc.top}, {rc.right - 1, rc.top + 3},
                    {rc.right - 1, rc.bottom - 1}, {rc.left, rc.bottom - 1}};
    NavPolygon(hdc, apt, 5, bFront ? GetSysColor(COLOR_WINDOW) : GetSysColor(COLOR_INACTIVECAPTION),
               bFront ? crInk : rgbPage);
    if (bFront)
        NavBox(hdc, rc.left, rc.top + 1, rc.left + 1, rc.bottom - 1, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOW));
    if (pdis->itemState & ODS_SELECTED)
        OffsetRect(&rc, 1, 1);
    rc.left += 2;
    NavCentredText(hdc, szTabStrings[nTab], &rc, p->hfontTab, bFront ? GetSysColor(COLOR_HIGHLIGHT) : crInk, FALSE);
}

LRESULT OnCreate(HWND hwnd)
{
    if (!NavCreateState(hwnd, sizeof(ADDRESSBOOK)))
        return -1;
    auto* p = static_cast<ADDRESSBOOK*>(NavLockState(hwnd));
    p->page = {'A', 0};
    NavSystemFont(hwnd, &p->cyChar, &p->cxChar);
    p->hpenPage = CreatePen(PS_SOLID, 1, rgbPage);
    p->hbrPage = CreateSolidBrush(rgbPage);
    p->hfontTab = CreateFont(-(p->cyChar * 4 / 5), 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
    p->hfontHeading = CreateFont(-(p->cyChar + 2), 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
    BOOL bMade = TRUE;
    for (int i = 0; i < 2; ++i) {
        p->hwndList[i] = NavCreateList(hwnd, i ? IDC_ADDRESSRIGHT : IDC_ADDRESSLEFT, TRUE, &p->procs);
        bMade = bMade && p->hwndList[i];
    }
    for (int i = 0; i < 6; ++i) {
        p->hwndTab[i] = NavCreateButton(hwnd, IDC_ADDRESSTAB_FIRST + i, szTabStrings[i], TRUE, &p->procs);
        bMade = bMade && p->hwndTab[i];
    }
    p->hwndNext = NavCreateButton(hwnd, IDC_ADDRESSNEXT, "", TRUE, &p->procs);
    p->hwndPrev = NavCreateButton(hwnd, IDC_ADDRESSPREV, "", TRUE, &p->procs);
    bMade = bMade && p->hwndNext && p->hwndPrev;
    if (bMade) {
        Layout(hwnd, p);
        Fill(hwnd, p);
    }
    NavUnlockState(hwnd);
    return bMade ? 0 : -1;
}

void OnDestroy(ADDRESSBOOK* p)
{
    for (HWND h : p->hwndList)
        NavRestoreProc(h, &p->procs, TRUE);
    for (HWND h : p->hwndTab)
        NavRestoreProc(h, &p->procs, FALSE);
    NavRestoreProc(p->hwndNext, &p->procs, FALSE);
    NavRestoreProc(p->hwndPrev, &p->procs, FALSE);
    for (HGDIOBJ h : {static_cast<HGDIOBJ>(p->hpenPage), static_cast<HGDIOBJ>(p->hbrPage),
                      static_cast<HGDIOBJ>(p->hfontTab), static_cast<HGDIOBJ>(p->hfontHeading)})
        if (h)
            DeleteObject(h);
    p->hpenPage = p->hbrPage = p->hfontTab = p->hfontHeading = 0;
}

LRESULT AddressBookMessage(HWND hwnd, ADDRESSBOOK* p, UINT msg, WPARAM wParam, LPARAM lParam, BOOL* pbDone)
{
    *pbDone = TRUE;
    LRESULT lResult = 0;
    if (NavPassToOwner(hwnd, msg, wParam, lParam, &lResult)) {
        if (msg == PM_LISTCLICK)
            p->nFocusSide = static_cast<HWND>(wParam) == p->hwndList[1] ? 1 : 0;
        return lResult;
    }
    switch (msg) {
    case WM_SIZE:
        Layout(hwnd, p);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_PAINT:
        Paint(hwnd, p);
        return 0;
    case WM_SETTEXT:
        /* The client term changed: the front cover shows it. */
        lResult = DefWindowProc(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return lResult;
    case PM_TERMINOLOGY:
        /* The words in force changed; the cover reads them when it paints. */
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        if (!IsCover(p))
            SetFocus(p->hwndList[p->nFocusSide]);
        return 0;
    case WM_LBUTTONDOWN:
        /* A click on a cover opens the book at the page beside it. */
        if (IsCover(p))
            OnCommand(hwnd, p, p->page.nTab == ADDRESS_FRONTCOVER ? IDC_ADDRESSNEXT : IDC_ADDRESSPREV);
        SetFocus(hwnd);
        return 0;
    case WM_DRAWITEM: {
        auto* pdis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (pdis->CtlID == IDC_ADDRESSNEXT || pdis->CtlID == IDC_ADDRESSPREV)
            DrawShadowedArrow(hwnd, pdis);
        else
            DrawTab(p, pdis);
        return TRUE;
    }
    case WM_COMMAND:
        /* A quick second click turns once more. */
        if (HIWORD(lParam) == BN_CLICKED || HIWORD(lParam) == BN_DOUBLECLICKED)
            OnCommand(hwnd, p, wParam);
        return 0;
    case WM_KEYDOWN:
        return OnKeyDown(hwnd, p, wParam);
    case WM_CHAR:
        return OnChar(hwnd, p, wParam);
    case WM_KEYUP:
        return 0;
    case PM_SHOWITEM:
        OnShowItem(hwnd, p, wParam, static_cast<char>(LOWORD(lParam) & 0xFF));
        return 0;
    case PM_GETLISTBOX:
        return MAKELONG(p->hwndList[0], p->hwndList[1]);
    case PM_GETOLDPROC:
        return NavOldProc(&p->procs, static_cast<HWND>(wParam));
    case PM_MINSIZE: {
        /* Two pages of 14 characters, the tabs and the margins; a heading, six
        ** rows and the arrows. */
        int cx = 2 * (14 * p->cxChar + 20) + 3 * p->cxChar + 40;
        int cy = p->cyHeading + 6 * (p->cyChar + 2) + 2 * p->cyChar + 40;
        return MAKELONG(static_cast<WORD>(cx), static_cast<WORD>(cy));
    }
    case WM_DESTROY:
        OnDestroy(p);
        *pbDone = FALSE;
        return 0;
    default:
        *pbDone = FALSE;
        return 0;
    }
}

} // namespace

SHORT AddressBookTabOf(char c)
{
    if (c >= '0' && c <= '9')
        return ADDRESS_DIGITS;
    if (c < 'A' || c > 'Z')
        return ADDRESS_FRONTCOVER;
    for (SHORT i = 0; i < 6; ++i)
        if (c >= szTabStrings[i][0] && c <= szTabStrings[i][2])
            return i;
    return ADDRESS_FRONTCOVER;
}

ADDRESSPAGE AddressBookStep(ADDRESSPAGE page, int nStep)
{
    if (nStep > 0) {
        switch (page.nTab) {
        case ADDRESS_FRONTCOVER: return {'0', ADDRESS_DIGITS};
        case ADDRESS_DIGITS: return {'A', 0};
        case ADDRESS_BACKCOVER: return page;
        default:
            if (page.cLetter >= 'Y')
                return {'Y', ADDRESS_BACKCOVER};
            return {static_cast<char>(page.cLetter + 2), AddressBookTabOf(static_cast<char>(page.cLetter + 2))};
        }
    }
    switch (page.nTab) {
    case ADDRESS_FRONTCOVER: return page;
    case ADDRESS_DIGITS: return {'0', ADDRESS_FRONTCOVER};
    case ADDRESS_BACKCOVER: return {'Y', AddressBookTabOf('Y')};
    default:
        if (page.cLetter <= 'A')
            return {'0', ADDRESS_DIGITS};
        return {static_cast<char>(page.cLetter - 2), AddressBookTabOf(static_cast<char>(page.cLetter - 2))};
    }
}

BOOL AddressBookPairOf(char c, ADDRESSPAGE* pPage, int* pnSide)
{
    if (c >= '0' && c <= '9') {
        *pPage = {'0', ADDRESS_DIGITS};
        *pnSide = c >= '5' ? 1 : 0;
        return TRUE;
    }
    if (c < 'A' || c > 'Z')
        return FALSE;
    int n = c - 'A';
    *pnSide = n % 2;
    char cLeft = static_cast<char>('A' + n - n % 2);
    *pPage = {cLeft, AddressBookTabOf(cLeft)};
    return TRUE;
}

LRESULT ADDRESSBOOKWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return NavDispatch<ADDRESSBOOK>(hwnd, msg, wParam, lParam, OnCreate, AddressBookMessage);
}
