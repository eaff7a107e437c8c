/*
** The rolodex "C7" (see rolodex.h).
**
** The drawing is a model 400 units wide, scaled to the window. Close up
** (presentation 1) the near card fills the window: a white card with its
** letter on a tab at the top left and the list box on its face. From a
** distance (presentation 2) the model is two thirds as large and lower; the
** far card stands above the card file, which is drawn after it and clipped
** to the area below the card's bottom edge, so that the card stands in
** front: the drum of cards, the axle with its two knobs and the base.
*/
#include "navigators/rolodex.h"

#include "navigators/navigator_parts.h"

#include "kit/drawing.h"
#include "kit/private_messages.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/geometry.h"
#include "platform/keys.h"
#include "platform/metrics.h"
#include "platform/window.h"

#include <initializer_list>

namespace {

struct ROLODEX {
    WORD wState;                 /* low byte the letter, high byte the presentation */
    char cShown;                 /* the letter the list was last filled with, 0 before */
    HWND hwndList;
    HWND hwndFar, hwndNear, hwndPrev, hwndNext;
    HFONT hfontCard;             /* the letter's font: 4/5 of the title band */
    NAVPROCS procs;
    /* The layout for the current size and presentation. */
    int nNum, nDen, dx, dy;
    POINT aptCard[8];            /* the card with its tab */
    RECT rcTab;                  /* the tab, where the letter goes */
    RECT rcFace;                 /* the card below its title band */
    int nMargin;                 /* between the card's face and the list */
};

/* The two cards of the model: body and tab, left, top, right, bottom. The
** near card fills the model's square; the far card stands above the card
** file, its top out of sight close up. */
struct CARDMODEL {
    int left, top, right, bottom;       /* the body */
    int tabLeft, tabTop, tabRight;      /* the tab, down to the body's top */
};
const CARDMODEL aCards[2] = {
    {12, 56, 388, 388, 24, 12, 140},    /* presentation 1 */
    {40, -200, 360, 60, 52, -244, 152}, /* presentation 2 */
};

/* The card file of presentation 2, under the far card. */
constexpr int nDrumLeft = 24, nDrumTop = -10, nDrumRight = 376, nDrumBottom = 250;
constexpr int nAxleY = 150, nKnobRadius = 34;
const POINT aptBase[4] = {{40, 244}, {360, 244}, {404, 304}, {-4, 304}};

BYTE Letter(const ROLODEX* p) { return LOBYTE(p->wState); }
BYTE Presentation(const ROLODEX* p) { return HIBYTE(p->wState) == ROLODEX_FAR ? ROLODEX_FAR : ROLODEX_NEAR; }

int MapX(const ROLODEX* p, int x) { return x * p->nNum / p->nDen + p->dx; }
int MapY(const ROLODEX* p, int y) { return y * p->nNum / p->nDen + p->dy; }

/* The buttons' side: the band's height less a little, never tiny. */
int ButtonSize(const ROLODEX* p)
{
    int n = (p->rcFace.top - p->rcTab.top) - 6;
    return n < 18 ? 18 : n;
}

void Layout(HWND hwnd, ROLODEX* p)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    BYTE nPres = Presentation(p);
    RolodexScale(rc.right, nPres, &p->nNum, &p->nDen, &p->dx, &p->dy);
    if (p->nNum <= 0)
        p->nNum = 1;
    const CARDMODEL& m = aCards[nPres - 1];
    int l = MapX(p, m.left), t = MapY(p, m.top), r = MapX(p, m.right), b = MapY(p, m.bottom);
    /* A window lower than the model is square keeps the card's bottom in sight. */
    if (b > rc.bottom - 4)
        b = rc.bottom - 4;
    int tl = MapX(p, m.tabLeft), tt = MapY(p, m.tabTop), tr = MapX(p, m.tabRight);
    int slant = (t - tt) / 4;
    p->aptCard[0] = {l, b};
    p->aptCard[1] = {l, t};
    p->aptCard[2] = {tl, t};
    p->aptCard[3] = {tl + slant, tt};
    p->aptCard[4] = {tr - slant, tt};
    p->aptCard[5] = {tr, t};
    p->aptCard[6] = {r, t};
    p->aptCard[7] = {r, b};
    SetRect(&p->rcTab, tl + slant, tt, tr - slant, t);
    SetRect(&p->rcFace, l, t, r, b);
    p->nMargin = nPres == ROLODEX_NEAR ? 5 : 10;

    int cyBand = t - tt;
    if (p->hfontCard)
        DeleteObject(p->hfontCard);
    p->hfontCard = CreateFont(-(cyBand * 4 / 5 > 6 ? cyBand * 4 / 5 : 6), 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0,
                              "Helv");

    int x = l + p->nMargin, y = t + p->nMargin;
    int cx = r - l - 2 * p->nMargin, cy = b - t - 2 * p->nMargin;
    MoveWindow(p->hwndList, x, y, cx > 0 ? cx : 0, cy > 0 ? cy : 0, TRUE);

    /* The buttons: close up on the title band at the card's right; from a
    ** distance on the base of the card file. */
    int s = ButtonSize(p);
    int bx, by;
    if (nPres == ROLODEX_NEAR) {
        bx = r - 3 * (s + 4);
        by = tt + (t - tt - s) / 2;
        if (by < 1)
            by = 1;
    } else {
        int baseTop = MapY(p, aptBase[0].y), baseBottom = MapY(p, aptBase[2].y);
        bx = rc.right / 2 - (3 * (s + 4)) / 2;
        by = baseTop + (baseBottom - baseTop - s) / 2;
        if (by + s > rc.bottom - 2)
            by = rc.bottom - 2 - s;
    }
    MoveWindow(p->hwndPrev, bx, by, s, s, TRUE);
    MoveWindow(p->hwndNext, bx + s + 4, by, s, s, TRUE);
    MoveWindow(p->hwndFar, bx + 2 * (s + 4), by, s, s, TRUE);
    MoveWindow(p->hwndNear, bx + 2 * (s + 4), by, s, s, TRUE);
}

/* Asks the owner for the list of the current letter. */
void Fill(HWND hwnd, ROLODEX* p)
{
    BYTE cWanted = Letter(p);
    SendMessage(GetParent(hwnd), PM_FILLLIST, p->hwndList, MAKELPARAM(cWanted, static_cast<BYTE>(p->cShown)));
    p->cShown = static_cast<char>(cWanted);
}

void TurnTo(HWND hwnd, ROLODEX* p, char c)
{
    if (c < 'A' || c > 'Z')
        return;
    p->wState = MAKEWORD(static_cast<BYTE>(c), Presentation(p));
    Fill(hwnd, p);
    InvalidateRect(hwnd, &p->rcTab, TRUE);
    InvalidateRect(p->hwndList, nullptr, TRUE);
}

void SetPresentation(HWND hwnd, ROLODEX* p, BYTE nPres)
{
    if (Presentation(p) == nPres)
        return;
    p->wState = MAKEWORD(Letter(p), nPres);
    ShowWindow(p->hwndFar, nPres == ROLODEX_NEAR ? SW_SHOW : SW_HIDE);
    ShowWindow(p->hwndNear, nPres == ROLODEX_FAR ? SW_SHOW : SW_HIDE);
    Layout(hwnd, p);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void OnCommand(HWND hwnd, ROLODEX* p, int nId)
{
    switch (nId) {
    case IDC_ROLODEXPREV: TurnTo(hwnd, p, RolodexStepLetter(static_cast<char>(Letter(p)), -1)); break;
    case IDC_ROLODEXNEXT: TurnTo(hwnd, p, RolodexStepLetter(static_cast<char>(Letter(p)), +1)); break;
    case IDC_ROLODEXFAR: SetPresentation(hwnd, p, ROLODEX_FAR); break;
    case IDC_ROLODEXNEAR: SetPresentation(hwnd, p, ROLODEX_NEAR); break;
    default: break;
    }
}

/* Ctrl with the arrows, Home, End, Page Up and Page Down; TRUE when taken. */
BOOL OnKeyDown(HWND hwnd, ROLODEX* p, WPARAM vk)
{
    if (!NavControlDown())
        return FALSE;
    switch (vk) {
    case VK_UP: OnCommand(hwnd, p, IDC_ROLODEXPREV); return TRUE;
    case VK_DOWN: OnCommand(hwnd, p, IDC_ROLODEXNEXT); return TRUE;
    case VK_HOME: TurnTo(hwnd, p, 'A'); return TRUE;
    case VK_END: TurnTo(hwnd, p, 'Z'); return TRUE;
    case VK_PRIOR:
        if (Presentation(p) == ROLODEX_NEAR)
            OnCommand(hwnd, p, IDC_ROLODEXFAR);
        return TRUE;
    case VK_NEXT:
        if (Presentation(p) == ROLODEX_FAR)
            OnCommand(hwnd, p, IDC_ROLODEXNEAR);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL OnChar(HWND hwnd, ROLODEX* p, WPARAM wChar)
{
    char c = NavLetterOrDigit(wChar);
    if (c < 'A' || c > 'Z')
        return FALSE;
    TurnTo(hwnd, p, c);
    return TRUE;
}

/* ---- painting ---- */

void PaintCardFile(HDC hdc, const ROLODEX* p)
{
    COLORREF crInk = GetSysColor(COLOR_WINDOWTEXT);
    /* The base, then the axle behind the drum, the drum with the edges of
    ** its cards, and the knobs at the ends of the axle. */
    POINT apt[4];
    for (int i = 0; i < 4; ++i)
        apt[i] = {MapX(p, aptBase[i].x), MapY(p, aptBase[i].y)};
    NavPolygon(hdc, apt, 4, GetSysColor(COLOR_BTNDKSHADOW), crInk);

    int yAxle = MapY(p, nAxleY);
    NavBox(hdc, MapX(p, -10), yAxle - 2, MapX(p, 410), yAxle + 3, GetSysColor(COLOR_BTNSHADOW), crInk);

    HBRUSH hbr = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    HPEN hpen = CreatePen(PS_SOLID, 1, crInk);
    HGDIOBJ hOldBrush = SelectObject(hdc, hbr);
    HGDIOBJ hOldPen = SelectObject(hdc, hpen);
    int l = MapX(p, nDrumLeft), t = MapY(p, nDrumTop), r = MapX(p, nDrumRight), b = MapY(p, nDrumBottom);
    Ellipse(hdc, l, t, r, b);
    /* The cards filed behind the one shown: their top edges across the drum. */
    for (int i = 1; i <= 3; ++i) {
        int y = MapY(p, nDrumTop + 40 + 24 * i);
        int inset = (r - l) * (4 - i) / 16;
        NavBox(hdc, l + inset, y, r - inset, y + 1, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
    }

    HBRUSH hbrKnob = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
    SelectObject(hdc, hbrKnob);
    int rk = nKnobRadius * p->nNum / p->nDen;
    for (int xModel : {nDrumLeft - 6, nDrumRight + 6}) {
        int xk = MapX(p, xModel);
        Ellipse(hdc, xk - rk, yAxle - rk, xk + rk, yAxle + rk);
    }
    SelectObject(hdc, hOldPen);
    SelectObject(hdc, hOldBrush);
    DeleteObject(hbrKnob);
    DeleteObject(hpen);
    DeleteObject(hbr);
}

void Paint(HWND hwnd, ROLODEX* p)
{
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(hdc, &rc, static_cast<HBRUSH>(COLOR_BTNFACE + 1));

    COLORREF crInk = GetSysColor(COLOR_WINDOWTEXT);
    /* A shadow under the card, then the card and its tab. */
    POINT aptShadow[8];
    for (int i = 0; i < 8; ++i)
        aptShadow[i] = {p->aptCard[i].x + 3, p->aptCard[i].y + 3};
    NavPolygon(hdc, aptShadow, 8, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
    NavPolygon(hdc, p->aptCard, 8, GetSysColor(COLOR_WINDOW), crInk);
    RECT rcTab = p->rcTab;
    InflateRect(&rcTab, -1, 0);
    rcTab.top += 1;
    FillRect(hdc, &rcTab, static_cast<HBRUSH>(COLOR_HIGHLIGHT + 1));
    char szLetter[2] = {static_cast<char>(Letter(p)), 0};
    NavCentredText(hdc, szLetter, &p->rcTab, p->hfontCard, GetSysColor(COLOR_HIGHLIGHTTEXT), FALSE);
    /* The face's frame around the list. */
    RECT rcList = {p->rcFace.left + p->nMargin - 1, p->rcFace.top + p->nMargin - 1,
                   p->rcFace.right - p->nMargin + 1, p->rcFace.bottom - p->nMargin + 1};
    FrameRect(hdc, &rcList, static_cast<HBRUSH>(COLOR_BTNSHADOW + 1));

    if (Presentation(p) == ROLODEX_FAR) {
        IntersectClipRect(hdc, 0, p->rcFace.bottom + 1, rc.right, rc.bottom);
        PaintCardFile(hdc, p);
    }
    EndPaint(hwnd, &ps);
}

LRESULT OnCreate(HWND hwnd)
{
    if (!NavCreateState(hwnd, sizeof(ROLODEX)))
        return -1;
    auto* p = static_cast<ROLODEX*>(NavLockState(hwnd));
    p->wState = MAKEWORD('A', ROLODEX_NEAR);
    p->hwndList = NavCreateList(hwnd, IDC_ROLODEXLIST, TRUE, &p->procs);
    p->hwndFar = NavCreateButton(hwnd, IDC_ROLODEXFAR, "", TRUE, &p->procs);
    p->hwndNear = NavCreateButton(hwnd, IDC_ROLODEXNEAR, "", FALSE, &p->procs);
    p->hwndPrev = NavCreateButton(hwnd, IDC_ROLODEXPREV, "", TRUE, &p->procs);
    p->hwndNext = NavCreateButton(hwnd, IDC_ROLODEXNEXT, "", TRUE, &p->procs);
    BOOL bMade = p->hwndList && p->hwndFar && p->hwndNear && p->hwndPrev && p->hwndNext;
    if (bMade) {
        Layout(hwnd, p);
        Fill(hwnd, p);
    }
    NavUnlockState(hwnd);
    return bMade ? 0 : -1;
}

void OnDestroy(ROLODEX* p)
{
    NavRestoreProc(p->hwndList, &p->procs, TRUE);
    for (HWND h : {p->hwndFar, p->hwndNear, p->hwndPrev, p->hwndNext})
        NavRestoreProc(h, &p->procs, FALSE);
    if (p->hfontCard)
        DeleteObject(p->hfontCard);
    p->hfontCard = 0;
}

LRESULT RolodexMessage(HWND hwnd, ROLODEX* p, UINT msg, WPARAM wParam, LPARAM lParam, BOOL* pbDone)
{
    *pbDone = TRUE;
    LRESULT lResult = 0;
    if (NavPassToOwner(hwnd, msg, wParam, lParam, &lResult))
        return lResult;
    switch (msg) {
    case WM_SIZE:
        Layout(hwnd, p);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_PAINT:
        Paint(hwnd, p);
        return 0;
    case WM_SETFOCUS:
        SetFocus(p->hwndList);
        return 0;
    case WM_DRAWITEM:
        DrawButton(hwnd, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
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
    case PM_SHOWITEM: {
        char c = NavLetterOrDigit(static_cast<WPARAM>(LOWORD(lParam) & 0xFF));
        if (c < 'A' || c > 'Z')
            return 0;
        /* The owner keeps the selection in the marks: the list is filled
        ** afresh from them, also on the same letter. */
        SendMessage(p->hwndList, LB_RESETCONTENT, 0, 0);
        p->cShown = 0;
        TurnTo(hwnd, p, c);
        if (wParam != 0xFFFF)
            NavShowItem(p->hwndList, wParam);
        return 0;
    }
    case PM_GETLISTBOX:
        return MAKELONG(p->hwndList, p->wState);
    case PM_GETOLDPROC:
        return NavOldProc(&p->procs, static_cast<HWND>(wParam));
    case PM_MINSIZE: {
        int cyChar, cxChar;
        NavSystemFont(hwnd, &cyChar, &cxChar);
        return MAKELONG(static_cast<WORD>(12 * cyChar), static_cast<WORD>(12 * cyChar));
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

char RolodexStepLetter(char c, int nStep)
{
    if (c < 'A' || c > 'Z')
        return 'A';
    int n = (c - 'A' + nStep % 26 + 26) % 26;
    return static_cast<char>('A' + n);
}

void RolodexScale(int cxClient, BYTE nPresentation, int* pnNum, int* pnDen, int* pdx, int* pdy)
{
    *pnNum = cxClient;
    if (nPresentation == ROLODEX_FAR) {
        *pnDen = 600;
        *pdx = cxClient / 6 + (cxClient % 6) / 2;
        *pdy = cxClient * 46 / 100;
    } else {
        *pnDen = 400;
        *pdx = 0;
        *pdy = 0;
    }
}

LRESULT ROLODEXWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return NavDispatch<ROLODEX>(hwnd, msg, wParam, lParam, OnCreate, RolodexMessage);
}
