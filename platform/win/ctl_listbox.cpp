/*
** The "Listbox" class: lists of strings or, owner-drawn, of 32-bit item
** data, with single, multiple (LBS_MULTIPLESEL) or extended
** (LBS_EXTENDEDSEL) selection.
**
** Selection rules, as the user knows them:
**   single    a click or an arrow key selects that item;
**   multiple  a click or Space toggles an item; the arrows move the focus;
**   extended  a click selects that item alone and sets the anchor;
**             Shift+click selects from the anchor to it; Ctrl+click
**             toggles it and moves the anchor; dragging with the button
**             held extends from the anchor; the arrows, Page Up and Down,
**             Home and End select the item they reach alone, with Shift
**             from the anchor to it, with Ctrl they move only the focus,
**             and Ctrl+Space toggles the focused item.
** The parent hears of every change the user makes (LBN_SELCHANGE), never
** of changes made by messages.
**
** Owner-drawn items are measured by the owner (WM_MEASUREITEM: once for
** fixed heights, per item for variable ones) and drawn by it (WM_DRAWITEM):
** the whole item when the list paints, ODA_SELECT when an item's selection
** changes and ODA_FOCUS when the focus rectangle comes or goes. An empty
** list draws item -1 (the place of the first item), so the owner can show
** the focus there. Every drawing follows one rule: after a whole drawing
** the focus rectangle is there exactly when the state says ODS_FOCUS, and
** ODA_FOCUS is sent only when that changes, so an owner that toggles the
** focus rectangle with DrawFocusRect stays right.
**
** WM_SETREDRAW FALSE stops every drawing and scroll bar update until TRUE,
** which draws the whole list again. Without LBS_NOINTEGRALHEIGHT a list
** of fixed item height trims its height to whole items.
*/
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/drives.h"
#include "platform/core/files.h"
#include "platform/core/keys.h"
#include "platform/loop.h"
#include "platform/metrics.h"
#include "platform/win/ctl_internal.h"

namespace cx::controls {
namespace {

// Window messages enter at ListboxWndProc, which hands mouse, key and scroll messages to small
// helpers and the LB_ numbers to ListMessage. The helpers share one record per window, found
// through Lists() by handle. User input mostly runs through UserSelect, which works out the wanted
// selection, then ChangeSelection, which stores it and draws the difference, then Notify. A drag
// in an extended list calls ChangeSelection itself. Drawing, notifying, measuring and resizing can
// run other window procedures that destroy the list, which is why so many steps look the record up
// again.
struct Item {
    std::string text;
    // Filled from lParam at insertion when the list keeps no strings. In a list with strings it
    // stays 0 until LB_SETITEMDATA.
    DWORD data = 0;
    // Used by multiple and extended lists only; a single-selection list goes by Listbox::curSel.
    bool bSel = false;
    // Height in pixels for LBS_OWNERDRAWVARIABLE lists, from WM_MEASUREITEM or LB_SETITEMHEIGHT.
    // With fixed heights it stays 0 and cyItem counts.
    int cy = 0;
};

// State of one list window. With single selection curSel holds the answer and the bSel flags are
// not touched; with multiple or extended selection the flags hold it and curSel stays -1.
struct Listbox {
    std::vector<Item> items;
    int caret = 0;              /* the item with the focus rectangle */
    int anchor = 0;             /* where range selections start */
    int curSel = -1;            /* single selection */
    // Index of the item drawn at the upper edge. SetTop keeps it between 0 and MaxTop.
    int top = 0;
    int cyItem = 16;            /* fixed item height */
    // Width in pixels set by LB_SETHORIZONTALEXTENT. Whatever exceeds the client width becomes the
    // horizontal scroll range.
    int xExtent = 0;
    // Pixels scrolled off at the left; item rectangles start at minus this value.
    int xScroll = 0;
    bool bFocus = false;
    bool bRedraw = true;
    bool bMouseDown = false;
    bool bCtrlAtPress = false;
    // Set while the list itself resizes the window or updates its bars. A WM_SIZE arriving in that
    // time finds it set, so FitHeight and UpdateScrollBars do not re-enter.
    bool bSizing = false;
    bool bDrawFocus = true;     /* false while a selection change is being drawn */
    std::vector<bool> baseSel;  /* the selection when a drag began (Ctrl+drag adds) */
    HFONT hfont = 0;
    bool bVScroll = false;      /* made with WS_VSCROLL / WS_HSCROLL: the style bits */
    bool bHScroll = false;      /* come and go with the bars, these stay */
    // Non-zero for the list of a combo box. It changes who owns the items, who is notified and how
    // the mouse behaves.
    HWND hwndCombo = 0;
    bool bComboArmed = false;   /* the pointer went into the dropped list */
};

// One table for all list windows, built on first use. A pointer taken from it is valid until
// WM_NCDESTROY erases the entry.
StateTable<Listbox>& Lists()
{
    static StateTable<Listbox> table;
    return table;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
bool IsOwnerDraw(HWND hwnd) { return (StyleOf(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
bool IsVariable(HWND hwnd) { return (StyleOf(hwnd) & LBS_OWNERDRAWVARIABLE) != 0; }
// An owner-drawn list without LBS_HASSTRINGS keeps just the 32-bit value, so text lookups, sorting
// and type-ahead do not apply to it.
bool HasStrings(HWND hwnd) { return !IsOwnerDraw(hwnd) || (StyleOf(hwnd) & LBS_HASSTRINGS); }
bool IsExtended(HWND hwnd) { return (StyleOf(hwnd) & LBS_EXTENDEDSEL) != 0; }
// True for extended lists as well, so code that treats the two kinds differently must also ask
// IsExtended.
bool IsMultiple(HWND hwnd) { return (StyleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

int Count(const Listbox& lb) { return static_cast<int>(lb.items.size()); }

// The result is at least 1, so loops that add up heights always advance and divisions have a
// divisor. In a variable list an index outside the items, such as -1, falls back to cyItem.
int ItemHeight(HWND hwnd, const Listbox& lb, int i)
{
    if (IsVariable(hwnd) && i >= 0 && i < Count(lb))
        return std::max(1, lb.items[static_cast<size_t>(i)].cy);
    return std::max(1, lb.cyItem);
}

/* Items that fit wholly from the top. */
int FullyVisible(HWND hwnd, const Listbox& lb)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    int y = 0, n = 0;
    for (int i = lb.top; i < Count(lb); ++i) {
        y += ItemHeight(hwnd, lb, i);
        if (y > rc.bottom)
            break;
        ++n;
    }
    // When the last item of a fixed-height list is in view, the empty places below it count too.
    // With a client height of 160, items of 16 and 3 items from top 0, the answer is 10 and not 3,
    // so paging goes by the window's size.
    if (!IsVariable(hwnd) && lb.top + n >= Count(lb))
        n = std::max(n, static_cast<int>(rc.bottom / std::max(1, lb.cyItem)));
    // An item taller than the window still counts as one, so paging and EnsureVisible have a step
    // to work with.
    return std::max(1, n);
}

// The largest useful top index: walks back from the last item while whole items still fit. With a
// client height of 100 and 10 items of 30, three fit (90), so the answer is 7 and the list ends at
// its last item.
int MaxTop(HWND hwnd, const Listbox& lb)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    int y = 0, i = Count(lb);
    while (i > 0 && y + ItemHeight(hwnd, lb, i - 1) <= rc.bottom) {
        y += ItemHeight(hwnd, lb, i - 1);
        --i;
    }
    return std::max(0, i);
}

// Gives the item's rectangle in client coordinates, even when it is scrolled out of view. With top
// 5 and height 16, item 7 lies at 32 to 48 and item 3 at -32 to -16. A negative index gives the
// first place, used by the empty list; an index past the end gives FALSE.
bool ItemRect(HWND hwnd, const Listbox& lb, int i, RECT* prc)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    // The wider of window and extent, so the selection bar still reaches the right edge after
    // horizontal scrolling.
    int width = std::max(static_cast<int>(rc.right), lb.xExtent);
    if (i < 0) {
        *prc = RECT{-lb.xScroll, 0, width - lb.xScroll, ItemHeight(hwnd, lb, 0)};
        return true;
    }
    if (i >= Count(lb))
        return false;
    int y = 0;
    if (i >= lb.top) {
        for (int k = lb.top; k < i; ++k)
            y += ItemHeight(hwnd, lb, k);
    } else {
        for (int k = i; k < lb.top; ++k)
            y -= ItemHeight(hwnd, lb, k);
    }
    *prc = RECT{-lb.xScroll, y, width - lb.xScroll, y + ItemHeight(hwnd, lb, i)};
    return true;
}

bool IsSelected(HWND hwnd, const Listbox& lb, int i)
{
    if (i < 0 || i >= Count(lb))
        return false;
    if (IsMultiple(hwnd))
        return lb.items[static_cast<size_t>(i)].bSel;
    return lb.curSel == i;
}

/* The window that measures and draws the items, and the id and type it is
** told: the parent, or for a combo box's list the combo box's parent. */
HWND OwnerOf(HWND hwnd, const Listbox& lb, UINT* pType, UINT* pId, HWND* phwndItem)
{
    if (lb.hwndCombo) {
        *pType = ODT_COMBOBOX;
        *pId = static_cast<UINT>(GetDlgCtrlID(lb.hwndCombo));
        *phwndItem = lb.hwndCombo;
        return GetParent(lb.hwndCombo);
    }
    *pType = ODT_LISTBOX;
    *pId = static_cast<UINT>(GetDlgCtrlID(hwnd));
    *phwndItem = hwnd;
    return GetParent(hwnd);
}

void DrawStringItem(HWND hwnd, const Listbox& lb, HDC hdc, int i, const RECT& rc, bool bSel, bool bFocusRect)
{
    bool bEnabled = IsWindowEnabled(hwnd) != FALSE;
    FillColor(hdc, rc, GetSysColor(bSel ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // For item -1 of an empty list there is no text, just the background and perhaps the focus
    // rectangle.
    if (i >= 0 && i < Count(lb)) {
        RECT rcText = rc;
        rcText.left += 3;
        // Disabled wins over selected for the text colour, while the background above still shows
        // the selection.
        COLORREF color = !bEnabled ? GetSysColor(COLOR_GRAYTEXT)
                         : bSel    ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                   : GetSysColor(COLOR_WINDOWTEXT);
        DrawTextColor(hdc, lb.hfont, lb.items[static_cast<size_t>(i)].text.c_str(), rcText,
                      DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS, color);
    }
    if (bFocusRect)
        DrawFocusRect(hdc, &rc);
}

/* Draws one item (i -1: the empty list's focus place) on hdc. */
void DrawItem(HWND hwnd, HDC hdc, int i, UINT uAction)
{
    Listbox* lb = Lists().get(hwnd);
    if (!lb || !hdc)
        return;
    RECT rc;
    if (!ItemRect(hwnd, *lb, i, &rc))
        return;
    // Three things must hold for the focus rectangle: the window has the focus, ChangeSelection
    // has not suppressed it for the moment, and this is the caret item, or the place -1 of a list
    // that is really empty.
    bool bFocusItem = lb->bFocus && lb->bDrawFocus && (i < 0 ? Count(*lb) == 0 : i == lb->caret);
    bool bSel = IsSelected(hwnd, *lb, i);
    if (!IsOwnerDraw(hwnd)) {
        // DrawFocusRect inverts pixels, so the same call shows the rectangle when the focus
        // arrives and removes it when the focus leaves. Real items take the other branch and are
        // drawn afresh.
        if (i < 0 && uAction != ODA_DRAWENTIRE)
            DrawFocusRect(hdc, &rc);
        else if (i >= 0 || bFocusItem)
            DrawStringItem(hwnd, *lb, hdc, i, rc, bSel, bFocusItem);
        return;
    }
    DRAWITEMSTRUCT dis{};
    HWND hwndOwner = OwnerOf(hwnd, *lb, &dis.CtlType, &dis.CtlID, &dis.hwndItem);
    // The owner sees the empty list's place as item number -1 in unsigned form, with itemData 0.
    dis.itemID = i < 0 ? static_cast<UINT>(-1) : static_cast<UINT>(i);
    dis.itemAction = uAction;
    dis.itemState = (bSel ? ODS_SELECTED : 0) | (bFocusItem ? ODS_FOCUS : 0) |
                    (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    dis.hDC = hdc;
    dis.rcItem = rc;
    dis.itemData = i >= 0 ? lb->items[static_cast<size_t>(i)].data : 0;
    // This comes last because the owner may do anything in its handler, including destroying the
    // list; lb is not used afterwards.
    SendMessage(hwndOwner, WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
}

// While this is false, changes are only stored; the drawing follows from a later invalidation or
// from WM_SETREDRAW TRUE.
bool CanDrawNow(HWND hwnd, const Listbox& lb) { return lb.bRedraw && IsWindowVisible(hwnd); }

/* Draws items at once through a window DC. */
void DrawNow(HWND hwnd, const std::vector<int>& which, UINT uAction)
{
    Listbox* lb = Lists().get(hwnd);
    if (!lb || !CanDrawNow(hwnd, *lb) || which.empty())
        return;
    HDC hdc = GetDC(hwnd);
    if (!hdc)
        return;
    for (int i : which) {
        RECT rc;
        // Drawing the item before this one may have run the owner's code, so the state is fetched
        // again on each turn. Leaving by break still reaches ReleaseDC.
        lb = Lists().get(hwnd);
        if (!lb)
            break;
        RECT rcClient;
        GetClientRect(hwnd, &rcClient);
        // Items wholly above or below the client area are passed over, so the owner gets no
        // WM_DRAWITEM for them. ItemRect also turns down an index that has meanwhile gone past the
        // end.
        if (ItemRect(hwnd, *lb, i, &rc) && rc.bottom > 0 && rc.top < rcClient.bottom)
            DrawItem(hwnd, hdc, i, uAction);
    }
    ReleaseDC(hwnd, hdc);
}

void Paint(HWND hwnd, HDC hdc)
{
    Listbox* lb = Lists().get(hwnd);
    if (!lb || !hdc)
        return;
    RECT rcClient;
    GetClientRect(hwnd, &rcClient);
    // WM_ERASEBKGND is answered without painting, so this fill is what clears the area below the
    // last item.
    FillColor(hdc, rcClient, GetSysColor(COLOR_WINDOW));
    if (Count(*lb) == 0) {
        if (lb->bFocus)
            DrawItem(hwnd, hdc, -1, ODA_DRAWENTIRE);
        return;
    }
    for (int i = lb->top; i < Count(*lb); ++i) {
        RECT rc;
        lb = Lists().get(hwnd);
        // Stops at the first item that starts below the window, so a long list costs no more than
        // its visible part.
        if (!lb || !ItemRect(hwnd, *lb, i, &rc) || rc.top >= rcClient.bottom)
            break;
        DrawItem(hwnd, hdc, i, ODA_DRAWENTIRE);
    }
}

void InvalidateAll(HWND hwnd)
{
    Listbox* lb = Lists().get(hwnd);
    // With redraw off nothing is queued; WM_SETREDRAW TRUE invalidates the whole list later.
    if (lb && lb->bRedraw)
        InvalidateRect(hwnd, nullptr, TRUE);
}

void UpdateScrollBars(HWND hwnd)
{
    Listbox* lb = Lists().get(hwnd);
    if (!lb || !lb->bRedraw || lb->bSizing)
        return;
    // Showing or hiding a bar changes the client area and can send WM_SIZE, which calls this
    // function again; the flag turns that inner call away.
    lb->bSizing = true;
    bool bHScroll = lb->bHScroll;
    if (lb->bVScroll) {
        int nMax = MaxTop(hwnd, *lb);
        // The range is set without drawing and the position with it, so the bar is drawn once with
        // both values right.
        SetScrollRange(hwnd, SB_VERT, 0, nMax, FALSE);
        SetScrollPos(hwnd, SB_VERT, std::min(lb->top, nMax), TRUE);
    }
    if ((lb = Lists().get(hwnd)) != nullptr && bHScroll) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        // With an extent of 300 and a client width of 200 the range is 0 to 100. When the window
        // has grown, xScroll is pulled back into the range so no blank strip stays at the right.
        int nMax = std::max(0, lb->xExtent - static_cast<int>(rc.right));
        if (lb->xScroll > nMax)
            lb->xScroll = nMax;
        SetScrollRange(hwnd, SB_HORZ, 0, nMax, FALSE);
        SetScrollPos(hwnd, SB_HORZ, lb->xScroll, TRUE);
    }
    if ((lb = Lists().get(hwnd)) != nullptr)
        lb->bSizing = false;
}

void SetTop(HWND hwnd, int top)
{
    Listbox* lb = Lists().get(hwnd);
    if (!lb)
        return;
    // Callers may pass any number, for example top - page or the item count; the clamp here is
    // what keeps it in range.
    top = std::clamp(top, 0, MaxTop(hwnd, *lb));
    if (top == lb->top)
        return;
    // Must be stored before UpdateScrollBars, which reads it for the thumb position.
    lb->top = top;
    UpdateScrollBars(hwnd);
    InvalidateAll(hwnd);
}

/* Scrolls so that item i can be seen; TRUE when the list scrolled. */
bool EnsureVisible(HWND hwnd, int i)
{
    Listbox* lb = Lists().get(hwnd);
    if (!lb || i < 0 || i >= Count(*lb))
        return false;
    int top = lb->top;
    if (i < top)
        top = i;
    else {
        int nVisible = FullyVisible(hwnd, *lb);
        // Scrolls just far enough to make i the last visible item: with top 0, 10 visible and i =
        // 12, the new top is 3.
        if (i >= top + nVisible)
            top = i - nVisible + 1;
    }
    if (top == lb->top)
        return false;
    SetTop(hwnd, top);
    return true;
}

void Notify(HWND hwnd, WORD wCode)
{
    Listbox* lb = Lists().get(hwnd);
    if (!lb)
        return;
    // A combo box's list reports selection moves to the combo box and drops every other code, so
    // the dialog hears from the combo box instead.
    if (lb->hwndCombo) {
        if (wCode == LBN_SELCHANGE)
            ComboListEvent(lb->hwndCombo, kComboListMoved, IsMultiple(hwnd) ? lb->caret : lb->curSel);
        return;
    }
    bool bFocusCode = wCode == LBN_SETFOCUS || wCode == LBN_KILLFOCUS;
    // The two focus codes go to the parent even without LBS_NOTIFY; the others need that style.
    if (bFocusCode || (StyleOf(hwnd) & LBS_NOTIFY))
        NotifyParent(hwnd, wCode);
}

/* Moves the focus to newCaret and changes the selection to wanted (one flag
** per item), drawing what changed: the old focus off, the selections, the
** new focus on. */
void ChangeSelection(HWND hwnd, int newCaret, const std::vector<bool>& wanted, int newCurSel)
{
    Listbox* lb = Lists().get(hwnd);
    if (!lb)
        return;
    int n = Count(*lb);
    // An empty list has its caret at 0, which is not a valid item index, so users of the caret
    // check the count first.
    newCaret = n ? std::clamp(newCaret, 0, n - 1) : 0;
    int oldCaret = lb->caret;
    bool bMulti = IsMultiple(hwnd);
    std::vector<int> changed;
    for (int i = 0; i < n; ++i) {
        bool bNow = bMulti ? lb->items[static_cast<size_t>(i)].bSel : lb->curSel == i;
        // A wanted vector shorter than the list means "not selected" for the rest.
        // Single-selection callers pass an empty one, since newCurSel decides there.
        bool bWant = bMulti ? (i < static_cast<int>(wanted.size()) && wanted[static_cast<size_t>(i)]) : newCurSel == i;
        if (bNow != bWant)
            changed.push_back(i);
    }
    bool bScrolls = false;
    {
        int top = lb->top;
        int nVisible = FullyVisible(hwnd, *lb);
        bScrolls = n && (newCaret < top || newCaret >= top + nVisible);
    }
    // If the view has to scroll or drawing is not possible now, drawing item by item would be
    // wasted. The state is changed first and one repaint shows the result.
    if (bScrolls || !CanDrawNow(hwnd, *lb)) {
        for (int i : changed) {
            // Flipping is enough, because changed lists exactly the items whose flag differs from
            // the wanted one.
            if (bMulti)
                lb->items[static_cast<size_t>(i)].bSel = !lb->items[static_cast<size_t>(i)].bSel;
        }
        if (!bMulti)
            lb->curSel = newCurSel;
        lb->caret = newCaret;
        // A scroll has already invalidated the list through SetTop, so it is done here only when
        // nothing scrolled.
        if (!EnsureVisible(hwnd, newCaret))
            InvalidateAll(hwnd);
        return;
    }
    if (lb->bFocus && oldCaret != newCaret) {
        // lb->caret still names the old item here, so the flag is what makes DrawItem leave out
        // ODS_FOCUS and the rectangle go away.
        lb->bDrawFocus = false;
        DrawNow(hwnd, {oldCaret}, ODA_FOCUS);
    }
    if ((lb = Lists().get(hwnd)) == nullptr)
        return;
    for (int i : changed)
        if (bMulti)
            lb->items[static_cast<size_t>(i)].bSel = !lb->items[static_cast<size_t>(i)].bSel;
    if (!bMulti)
        lb->curSel = newCurSel;
    bool bMoved = oldCaret != newCaret;
    if (bMoved)
        lb->caret = newCaret;
    lb->bDrawFocus = true;
    /* The focus rectangle is off on the old caret; a changed item that is
    ** the new caret is drawn without it first when the caret moved. */
    if (bMoved) {
        lb->bDrawFocus = false;
        // Example: a plain click in a focused extended list moves from item 2 to item 5. The owner
        // gets ODA_FOCUS for 2 without the focus state, ODA_SELECT for 2 and 5 without it, and
        // finally ODA_FOCUS for 5 with ODS_FOCUS. An owner that toggles the rectangle thus draws
        // it once on each side.
        DrawNow(hwnd, changed, ODA_SELECT);
        if ((lb = Lists().get(hwnd)) == nullptr)
            return;
        lb->bDrawFocus = true;
        if (lb->bFocus)
            DrawNow(hwnd, {newCaret}, ODA_FOCUS);
    } else {
        // The caret stayed where it was, so a changed caret item is drawn with its ODS_FOCUS state
        // unaltered and no ODA_FOCUS is sent.
        DrawNow(hwnd, changed, ODA_SELECT);
    }
}

std::vector<bool> CurrentSel(const Listbox& lb)
{
    std::vector<bool> v(lb.items.size());
    for (size_t i = 0; i < lb.items.size(); ++i)
        v[i] = lb.items[i].bSel;
    return v;
}

// Flags for all items between a and b, both included and in either order, clipped to the list: n
// 5, a 3, b 1 marks items 1, 2 and 3.
std::vector<bool> RangeSel(int n, int a, int b)
{
    std::vector<bool> v(static_cast<size_t>(n));
    for (int i = std::min(a, b); i <= std::max(a, b) && i < n; ++i)
        if (i >= 0)
            v[static_cast<size_t>(i)] = true;
    return v;
}

/* A user action that moves the focus to i with the modifiers given. */
void UserSelect(HWND hwnd, int i, bool bShift, bool bCtrl, bool bToggle)
{
    Listbox* lb = Lists().get(hwnd);
    if (!lb || Count(*lb) == 0)
        return;
    int n = Count(*lb);
    i = std::clamp(i, 0, n - 1);
    // The snapshot is compared at the end, so the parent is told about a real change and not about
    // every click.
    std::vector<bool> before = CurrentSel(*lb);
    int curBefore = lb->curSel;
    if (!IsMultiple(hwnd)) {
        ChangeSelection(hwnd, i, {}, i);
    } else if (!IsExtended(hwnd)) {
        std::vector<bool> v = before;
        // Without bToggle the flags pass through unchanged and only the caret moves; that is how
        // the arrow keys work in a plain multiple list.
        if (bToggle)
            v[static_cast<size_t>(i)] = !v[static_cast<size_t>(i)];
        ChangeSelection(hwnd, i, v, -1);
    } else if (bToggle) {
        std::vector<bool> v = before;
        v[static_cast<size_t>(i)] = !v[static_cast<size_t>(i)];
        lb->anchor = i;
        ChangeSelection(hwnd, i, v, -1);
    } else if (bShift) {
        // The anchor is left alone, so successive Shift selections turn around the same item: from
        // anchor 3, Shift+click on 6 gives 3 to 6, and then on 1 gives 1 to 3.
        std::vector<bool> v = RangeSel(n, lb->anchor, i);
        // Ctrl together with Shift adds the range to what was selected before instead of replacing
        // it.
        if (bCtrl)
            for (int k = 0; k < n; ++k)
                v[static_cast<size_t>(k)] = v[static_cast<size_t>(k)] || before[static_cast<size_t>(k)];
        ChangeSelection(hwnd, i, v, -1);
    } else if (bCtrl) {
        ChangeSelection(hwnd, i, before, -1);
    } else {
        lb->anchor = i;
        ChangeSelection(hwnd, i, RangeSel(n, i, i), -1);
    }
    lb = Lists().get(hwnd);
    if (!lb)
        return;
    // Clicking the item that is already selected alone, or moving the focus with Ctrl, ends here
    // without a message.
    if (CurrentSel(*lb) != before || lb->curSel != curBefore)
        Notify(hwnd, LBN_SELCHANGE);
}

// Finds the item at height y. An empty list gives -1; a y above the window gives the item before
// top. Below the last item it gives the last one with *pbOutside set: with 3 items of 16 from top
// 0, y = 50 answers item 2, outside. Callers must look at both results.
int ItemAt(HWND hwnd, const Listbox& lb, int y, bool* pbOutside)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    *pbOutside = y < 0 || y >= rc.bottom;
    if (Count(lb) == 0)
        return -1;
    if (y < 0)
        return std::max(0, lb.top - 1);
    int yy = 0;
    for (int i = lb.top; i < Count(lb); ++i) {
        yy += ItemHeight(hwnd, lb, i);
        if (y < yy)
            return i;
    }
    *pbOutside = true;
    return Count(lb) - 1;
}

void MouseDown(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    Listbox* lb = Lists().get(hwnd);
    if (!lb)
        return;
    // The cast to SHORT keeps the sign: while the mouse is captured, positions above or left of
    // the window are negative.
    int y = static_cast<SHORT>(HIWORD(lParam));
    int x = static_cast<SHORT>(LOWORD(lParam));
    if (lb->hwndCombo) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        if (x < 0 || y < 0 || x >= rc.right || y >= rc.bottom) {
            // A press outside the dropped list tells the combo box that nothing was chosen, with
            // index -1.
            ComboListEvent(lb->hwndCombo, kComboListPicked, -1);
            return;
        }
        bool bOut;
        int i = ItemAt(hwnd, *lb, y, &bOut);
        lb->bComboArmed = true;
        lb->bMouseDown = true;
        if (i >= 0 && !bOut)
            UserSelect(hwnd, i, false, false, false);
        return;
    }
    // SetFocus runs WM_SETFOCUS and the parent's handlers at once, which is why the state is
    // looked up again below.
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    if ((lb = Lists().get(hwnd)) == nullptr)
        return;
    bool bOut;
    int i = ItemAt(hwnd, *lb, y, &bOut);
    lb->bMouseDown = true;
    lb->bCtrlAtPress = (wParam & MK_CONTROL) != 0;
    // Capture keeps the moves coming when the pointer leaves the window, which scrolling by
    // dragging depends on. It is taken even when the press hits the blank space below the items.
    SetCapture(hwnd);
    if (i < 0 || bOut)
        return;
    bool bShift = (wParam & MK_SHIFT) != 0, bCtrl = (wParam & MK_CONTROL) != 0;
    if (IsExtended(hwnd)) {
        UserSelect(hwnd, i, bShift, bCtrl, bCtrl && !bShift);
        // Taken after the click has been applied, so the anchor's flag in baseSel tells whether
        // this press switched the item on or off.
        if ((lb = Lists().get(hwnd)) != nullptr)
            lb->baseSel = CurrentSel(*lb);
    } else {
        UserSelect(hwnd, i, false, false, IsMultiple(hwnd));
    }
}

void MouseMove(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    Listbox* lb = Lists().get(hwnd);
    if (!lb)
        return;
    int y = static_cast<SHORT>(HIWORD(lParam));
    int x = static_cast<SHORT>(LOWORD(lParam));
    // In a dropped list the selection follows the pointer with no button held, and positions
    // outside the list leave it as it is.
    if (lb->hwndCombo) {
        RECT rc;
        GetClientRect(hwnd, &rc);
        if (x < 0 || x >= rc.right || y < 0 || y >= rc.bottom)
            return;
        bool bOut;
        int i = ItemAt(hwnd, *lb, y, &bOut);
        lb->bComboArmed = true;
        if (i >= 0 && i != lb->curSel)
            UserSelect(hwnd, i, false, false, false);
        return;
    }
    if (!lb->bMouseDown || !(wParam & MK_LBUTTON))
        return;
    /* Above or below the list the drag reaches one item further and the
    ** list scrolls to it: the selection grows step by step. */
    RECT rcClient;
    GetClientRect(hwnd, &rcClient);
    bool bOut;
    int i;
    if (y < 0)
        i = std::max(0, lb->top - 1);
    else if (y >= rcClient.bottom)
        i = std::min(Count(*lb) - 1, lb->top + FullyVisible(hwnd, *lb));
    else
        i = ItemAt(hwnd, *lb, y, &bOut);
    // Moves within the same item end here. So does an empty list, where i is -1.
    if (i < 0 || i == lb->caret)
        return;
    // Scroll first: the item is then in view and ChangeSelection can draw just the changed items.
    if (y < 0 || y >= rcClient.bottom)
        EnsureVisible(hwnd, i);
    if ((lb = Lists().get(hwnd)) == nullptr)
        return;
    if (!IsMultiple(hwnd)) {
        UserSelect(hwnd, i, false, false, false);
    } else if (IsExtended(hwnd)) {
        int n = Count(*lb);
        std::vector<bool> v = RangeSel(n, lb->anchor, i);
        // A Ctrl+drag gives the whole range the state the press gave the anchor and keeps the
        // rest. With 0 and 4 selected, pressing on 2 and dragging to 3 selects 0, 2, 3 and 4; had
        // 2 been selected before, 2 and 3 would be cleared. The size test drops baseSel when items
        // were added or removed meanwhile.
        if (lb->bCtrlAtPress && lb->baseSel.size() == static_cast<size_t>(n)) {
            bool bAnchorSel = lb->anchor < n && lb->baseSel[static_cast<size_t>(lb->anchor)];
            std::vector<bool> w = lb->baseSel;
            for (int k = 0; k < n; ++k)
                if (v[static_cast<size_t>(k)])
                    w[static_cast<size_t>(k)] = bAnchorSel;
            v = w;
        }
        std::vector<bool> before = CurrentSel(*lb);
        ChangeSelection(hwnd, i, v, -1);
        // This path bypasses UserSelect, so it makes the same comparison and sends the
        // notification itself.
        if ((lb = Lists().get(hwnd)) != nullptr && CurrentSel(*lb) != before)
            Notify(hwnd, LBN_SELCHANGE);
    }
}

void MouseUp(HWND hwnd, LPARAM lParam)
{
    Listbox* lb = Lists().get(hwnd);
    if (!lb)
        return;
    if (lb->hwndCombo) {
        int y = static_cast<SHORT>(HIWORD(lParam));
        int x = static_cast<SHORT>(LOWORD(lParam));
        RECT rc;
        GetClientRect(hwnd, &rc);
        lb->bMouseDown = false;
        // The release picks the current item only inside the list and after the pointer has been
        // over it; otherwise it does nothing.
        if (x >= 0 && y >= 0 && x < rc.right && y < rc.bottom && lb->bComboArmed)
            ComboListEvent(lb->hwndCombo, kComboListPicked, lb->curSel);
        return;
    }
    if (lb->bMouseDown) {
        lb->bMouseDown = false;
        // Another window may have taken the capture since the press, so it is released only if it
        // is still ours.
        if (GetCapture() == hwnd)
            ReleaseCapture();
    }
}

void KeyDown(HWND hwnd, WPARAM vk)
{
    Listbox* lb = Lists().get(hwnd);
    if (!lb || Count(*lb) == 0)
        return;
    bool bShift = ShiftDown(), bCtrl = CtrlDown();
    int n = Count(*lb);
    // A single-selection list with nothing selected starts from -1, and an arrow key then goes to
    // item 0.
    int cur = IsMultiple(hwnd) ? lb->caret : (lb->curSel < 0 ? -1 : lb->curSel);
    // One item less than the window shows, so a line of the old page stays in view: 10 visible
    // items make a page of 9.
    int page = std::max(1, FullyVisible(hwnd, *lb) - 1);
    int target;
    switch (vk) {
    case VK_UP:
    case VK_LEFT: target = cur < 0 ? 0 : cur - 1; break;
    case VK_DOWN:
    case VK_RIGHT: target = cur < 0 ? 0 : cur + 1; break;
    case VK_PRIOR: target = cur - page; break;
    case VK_NEXT: target = cur + page; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = n - 1; break;
    case VK_SPACE:
        if (!IsMultiple(hwnd))
            return;
        if (IsExtended(hwnd))
            UserSelect(hwnd, lb->caret, bShift, bCtrl && !bShift ? false : bCtrl, bCtrl && !bShift);
        else
            UserSelect(hwnd, lb->caret, false, false, true);
        return;
    default:
        return;
    }
    target = std::clamp(target, 0, n - 1);
    if (IsExtended(hwnd))
        UserSelect(hwnd, target, bShift, bCtrl, false);
    else if (IsMultiple(hwnd))
        UserSelect(hwnd, target, false, true, false);
    else
        UserSelect(hwnd, target, false, false, false);
    if (IsMultiple(hwnd) && !IsExtended(hwnd)) {
        /* Multiple selection: the arrows only move the focus. */
        EnsureVisible(hwnd, target);
    }
}

/* Type-ahead: the next item after the focus whose text starts with ch. */
void CharKey(HWND hwnd, WPARAM ch)
{
    Listbox* lb = Lists().get(hwnd);
    if (!lb || !HasStrings(hwnd) || ch < 32 || Count(*lb) == 0)
        return;
    char prefix[2] = {static_cast<char>(ch), 0};
    int n = Count(*lb);
    int start = IsMultiple(hwnd) ? lb->caret : lb->curSel;
    for (int k = 1; k <= n; ++k) {
        // Begins behind the current item, wraps round and tries the current one last: with 5 items
        // and start 3 the order is 4, 0, 1, 2, 3. With no selection start is -1 and the search
        // begins at 0.
        int i = (start + k + n) % n;
        if (StartsWithNoCase(lb->items[static_cast<size_t>(i)].text, prefix)) {
            UserSelect(hwnd, i, false, false, false);
            return;
        }
    }
}

int MeasureItem(HWND hwnd, Listbox& lb, int i, DWORD data)
{
    MEASUREITEMSTRUCT mis{};
    HWND hwndItem;
    HWND hwndOwner = OwnerOf(hwnd, lb, &mis.CtlType, &mis.CtlID, &hwndItem);
    mis.itemID = static_cast<UINT>(i);
    // A default of the font height plus 2, set before asking, so an owner that does not answer
    // still gets a usable height.
    mis.itemHeight = static_cast<UINT>(FontInfoOf(lb.hfont).cyChar + 2);
    mis.itemData = data;
    SendMessage(hwndOwner, WM_MEASUREITEM, static_cast<WPARAM>(mis.CtlID), reinterpret_cast<LPARAM>(&mis));
    // Only the local mis is read after the message, since the owner may have destroyed the list
    // that lb refers to.
    return std::max(1, static_cast<int>(mis.itemHeight));
}

/* Fits the height to whole items unless the list says otherwise. */
void FitHeight(HWND hwnd)
{
    Listbox* lb = Lists().get(hwnd);
    DWORD style = StyleOf(hwnd);
    if (!lb || lb->bSizing || lb->hwndCombo || (style & LBS_NOINTEGRALHEIGHT) || IsVariable(hwnd))
        return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    // With a client height of 100 and items of 18, extra is 10 and the client shrinks to 90, five
    // whole items. A window lower than one item is left alone, as trimming would bring it to
    // nothing.
    int extra = rc.bottom % std::max(1, lb->cyItem);
    if (extra == 0 || rc.bottom < lb->cyItem)
        return;
    RECT rcw;
    GetWindowRect(hwnd, &rcw);
    lb->bSizing = true;
    // SetWindowPos takes the outer size, so extra comes off the window's height and the border
    // stays as it is. The WM_SIZE this sends is ignored through bSizing; callers update the scroll
    // bars afterwards.
    SetWindowPos(hwnd, 0, 0, 0, rcw.right - rcw.left, rcw.bottom - rcw.top - extra,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if ((lb = Lists().get(hwnd)) != nullptr)
        lb->bSizing = false;
}

int Insert(HWND hwnd, int at, LPARAM lParam)
{
    Listbox* lb = Lists().get(hwnd);
    if (!lb)
        return static_cast<int>(LB_ERR);
    Item item;
    bool bStrings = HasStrings(hwnd);
    if (bStrings)
        item.text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
    else
        item.data = static_cast<DWORD>(lParam);
    int n = Count(*lb);
    // A position of -1 or past the end means append, and only an append can be turned into a
    // sorted insertion below.
    if (at < 0 || at > n)
        at = n;
    if (at == n && bStrings && (StyleOf(hwnd) & LBS_SORT) && !lb->hwndCombo) {
        at = 0;
        // Passing over equal texts puts a new one behind them, so duplicates keep the order they
        // were added in. Adding "b" to "a", "c" stops at position 1.
        while (at < n && CompareNoCase(lb->items[static_cast<size_t>(at)].text.c_str(), item.text.c_str()) <= 0)
            ++at;
    } else if (at == n && bStrings && lb->hwndCombo && (GetWindowLong(lb->hwndCombo, GWL_STYLE) & CBS_SORT)) {
        at = 0;
        while (at < n && CompareNoCase(lb->items[static_cast<size_t>(at)].text.c_str(), item.text.c_str()) <= 0)
            ++at;
    }
    // Measured before the item is stored, with the index it will get. The owner's handler runs
    // here, so the state is fetched again afterwards.
    if (IsVariable(hwnd))
        item.cy = MeasureItem(hwnd, *lb, at, item.data);
    if ((lb = Lists().get(hwnd)) == nullptr)
        return static_cast<int>(LB_ERR);
    lb->items.insert(lb->items.begin() + at, item);
    // Selection, caret and anchor move along with their items. For the caret and anchor the count
    // test keeps them at 0 when the first item goes into an empty list.
    if (lb->curSel >= at)
        ++lb->curSel;
    if (lb->caret >= at && Count(*lb) > 1)
        ++lb->caret;
    if (lb->anchor >= at && Count(*lb) > 1)
        ++lb->anchor;
    UpdateScrollBars(hwnd);
    InvalidateAll(hwnd);
    return at;
}

int FindString(const Listbox& lb, HWND hwnd, int after, LPARAM lParam, bool bExact)
{
    int n = Count(lb);
    if (n == 0)
        return static_cast<int>(LB_ERR);
    int start = (after < 0 || after >= n) ? -1 : after;
    // Looks behind the given item first, wraps and ends with that item itself: with 4 items and
    // after = 2 the order is 3, 0, 1, 2. Any position outside the list means from the start.
    for (int k = 1; k <= n; ++k) {
        int i = (start + k) % n;
        const Item& it = lb.items[static_cast<size_t>(i)];
        if (!HasStrings(hwnd)) {
            if (it.data == static_cast<DWORD>(lParam))
                return i;
            continue;
        }
        const char* s = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        if (bExact ? CompareNoCase(it.text.c_str(), s) == 0 : StartsWithNoCase(it.text, s))
            return i;
    }
    return static_cast<int>(LB_ERR);
}

/* LB_DIR: the subdirectories (all of them, whatever the pattern, so that
** the user can go on from there), the files the pattern matches, then the
** drives. */
LRESULT ListDirectory(HWND hwnd, UINT attrs, const char* pattern)
{
    struct Context {
        HWND hwnd;
        LRESULT last;
    } ctx{hwnd, LB_ERR};
    // Works without captures so that it converts to a plain callback; window and result travel
    // through ctx. Names go in through Insert with -1, so a sorted list sorts them, and the
    // message answers the index of the last one added, or LB_ERR if there was none.
    auto add = [](const DIRENTRYINFO* e, LPVOID pv) -> BOOL {
        auto* c = static_cast<Context*>(pv);
        std::string name = e->szName;
        if (e->dwAttributes & FILE_ATTRIBUTE_DIRECTORY)
            name = "[" + name + "]";
        c->last = Insert(c->hwnd, -1, reinterpret_cast<LPARAM>(name.c_str()));
        return TRUE;
    };
    std::string path = pattern && *pattern ? pattern : "*.*";
    // Keeps the path part, so that "C:\DOCS\*.TXT" lists its directories with "C:\DOCS\*.*".
    size_t cut = path.find_last_of("\\/:");
    std::string dir = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    if (attrs & DDL_DIRECTORY)
        PlatformListDirectory((dir + "*.*").c_str(), DDL_DIRECTORY | DDL_EXCLUSIVE | (attrs & DDL_HIDDEN), add, &ctx);
    UINT fileAttrs = attrs & ~(DDL_DIRECTORY | DDL_DRIVES);
    // Skipped when an exclusive request names nothing beyond directories and drives, because
    // fileAttrs is then just DDL_EXCLUSIVE.
    if (!(attrs & DDL_EXCLUSIVE) || (fileAttrs & ~DDL_EXCLUSIVE))
        PlatformListDirectory(path.c_str(), fileAttrs, add, &ctx);
    if (attrs & DDL_DRIVES) {
        DWORD drives = PlatformGetLogicalDrives();
        // Bit 0 is drive a and is listed as "[-a-]"; bit 2 gives "[-c-]".
        for (int d = 0; d < 26; ++d)
            if (drives & (1u << d)) {
                char name[6] = {'[', '-', static_cast<char>('a' + d), '-', ']', 0};
                ctx.last = Insert(hwnd, -1, reinterpret_cast<LPARAM>(name));
            }
    }
    return ctx.last;
}

LRESULT ListMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Listbox* lb = Lists().get(hwnd);
    if (!lb)
        return LB_ERR;
    int n = Count(*lb);
    // Indices are signed 16-bit: 0xFFFF becomes -1, and anything above 32767 turns negative and
    // fails valid().
    int idx = static_cast<SHORT>(wParam);
    auto valid = [&](int i) { return i >= 0 && i < n; };
    switch (msg) {
    case LB_ADDSTRING:
        return Insert(hwnd, -1, lParam);
    case LB_INSERTSTRING:
        return Insert(hwnd, wParam == 0xFFFF ? -1 : idx, lParam);
    case LB_DELETESTRING: {
        if (!valid(idx))
            return LB_ERR;
        lb->items.erase(lb->items.begin() + idx);
        if (lb->curSel == idx)
            lb->curSel = -1;
        else if (lb->curSel > idx)
            --lb->curSel;
        // The caret follows its item. With 5 items and the caret at 4, deleting 1 moves it to 3;
        // deleting the caret item 2 leaves it at 2, now on the next item. The anchor goes by the
        // same rule.
        if (lb->caret > idx || lb->caret >= Count(*lb))
            lb->caret = std::max(0, lb->caret - 1);
        if (lb->anchor > idx || lb->anchor >= Count(*lb))
            lb->anchor = std::max(0, lb->anchor - 1);
        lb->top = std::min(lb->top, MaxTop(hwnd, *lb));
        UpdateScrollBars(hwnd);
        InvalidateAll(hwnd);
        return Count(*lb);
    }
    case LB_RESETCONTENT:
        lb->items.clear();
        lb->curSel = -1;
        lb->caret = lb->anchor = lb->top = 0;
        UpdateScrollBars(hwnd);
        InvalidateAll(hwnd);
        return 0;
    case LB_SETSEL: {
        if (!IsMultiple(hwnd))
            return LB_ERR;
        int i = static_cast<int>(static_cast<SHORT>(LOWORD(lParam)));
        std::vector<bool> v = CurrentSel(*lb);
        // Index -1 sets or clears every item.
        if (i == -1) {
            std::fill(v.begin(), v.end(), wParam != 0);
        } else {
            if (!valid(i))
                return LB_ERR;
            v[static_cast<size_t>(i)] = wParam != 0;
        }
        int caret = lb->caret;
        if (!CanDrawNow(hwnd, *lb)) {
            for (int k = 0; k < n; ++k)
                lb->items[static_cast<size_t>(k)].bSel = v[static_cast<size_t>(k)];
            InvalidateAll(hwnd);
            return 0;
        }
        /* Keep the view: a selection made by a message does not scroll. */
        std::vector<int> changed;
        for (int k = 0; k < n; ++k)
            if (lb->items[static_cast<size_t>(k)].bSel != v[static_cast<size_t>(k)]) {
                lb->items[static_cast<size_t>(k)].bSel = v[static_cast<size_t>(k)];
                changed.push_back(k);
            }
        (void)caret;
        DrawNow(hwnd, changed, ODA_SELECT);
        return 0;
    }
    case LB_SETCURSEL: {
        if (IsMultiple(hwnd))
            return LB_ERR;
        int i = wParam == 0xFFFF ? -1 : idx;
        if (i >= n)
            return LB_ERR;
        // Index -1 clears the selection and leaves the caret where it is; the answer is then
        // LB_ERR although the message was carried out. The parent is not notified.
        ChangeSelection(hwnd, i < 0 ? lb->caret : i, {}, i);
        if (i >= 0)
            EnsureVisible(hwnd, i);
        return i < 0 ? LB_ERR : i;
    }
    case LB_GETSEL:
        return valid(idx) ? (IsSelected(hwnd, *lb, idx) ? 1 : 0) : LB_ERR;
    case LB_GETCURSEL:
        if (IsMultiple(hwnd))
            return n ? lb->caret : LB_ERR;
        return lb->curSel < 0 ? LB_ERR : lb->curSel;
    case LB_GETTEXT: {
        if (!valid(idx) || !lParam)
            return LB_ERR;
        const Item& it = lb->items[static_cast<size_t>(idx)];
        if (!HasStrings(hwnd)) {
            *reinterpret_cast<DWORD*>(lParam) = it.data;
            return sizeof(DWORD);
        }
        // Copies the terminator too, so the caller needs room for LB_GETTEXTLEN + 1 bytes.
        std::memcpy(reinterpret_cast<char*>(lParam), it.text.c_str(), it.text.size() + 1);
        return static_cast<LRESULT>(it.text.size());
    }
    case LB_GETTEXTLEN:
        if (!valid(idx))
            return LB_ERR;
        return HasStrings(hwnd) ? static_cast<LRESULT>(lb->items[static_cast<size_t>(idx)].text.size())
                                : static_cast<LRESULT>(sizeof(DWORD));
    case LB_GETCOUNT:
        return n;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return FindString(*lb, hwnd, wParam == 0xFFFF ? -1 : idx, lParam, msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        int i = FindString(*lb, hwnd, wParam == 0xFFFF ? -1 : idx, lParam, false);
        if (i < 0)
            return LB_ERR;
        // A multiple-selection list gains the found item and keeps its other selections; a single
        // one replaces its selection.
        if (IsMultiple(hwnd))
            return ListMessage(hwnd, LB_SETSEL, TRUE, i);
        return ListMessage(hwnd, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    }
    case LB_DIR:
        return HasStrings(hwnd) ? ListDirectory(hwnd, wParam, reinterpret_cast<LPCSTR>(lParam)) : LB_ERR;
    case LB_GETTOPINDEX:
        return lb->top;
    case LB_SETTOPINDEX:
        // Index 0 is accepted in an empty list as well.
        if (!valid(idx) && !(idx == 0 && n == 0))
            return LB_ERR;
        SetTop(hwnd, idx);
        return 0;
    case LB_GETSELCOUNT: {
        if (!IsMultiple(hwnd))
            return LB_ERR;
        int c = 0;
        for (const Item& it : lb->items)
            c += it.bSel ? 1 : 0;
        return c;
    }
    case LB_GETSELITEMS: {
        if (!IsMultiple(hwnd))
            return LB_ERR;
        int* out = reinterpret_cast<int*>(lParam);
        int room = static_cast<int>(wParam), c = 0;
        // Writes at most wParam indices, in ascending order, and returns how many were written.
        for (int i = 0; i < n && c < room && out; ++i)
            if (lb->items[static_cast<size_t>(i)].bSel)
                out[c++] = i;
        return c;
    }
    case LB_SETTABSTOPS:
        return TRUE;
    case LB_GETHORIZONTALEXTENT:
        return lb->xExtent;
    case LB_SETHORIZONTALEXTENT:
        lb->xExtent = static_cast<int>(wParam);
        UpdateScrollBars(hwnd);
        InvalidateAll(hwnd);
        return 0;
    case LB_GETITEMRECT: {
        RECT* prc = reinterpret_cast<RECT*>(lParam);
        if (!prc || !ItemRect(hwnd, *lb, idx, prc))
            return LB_ERR;
        return 0;
    }
    case LB_GETITEMDATA:
        return valid(idx) ? static_cast<LRESULT>(lb->items[static_cast<size_t>(idx)].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!valid(idx))
            return LB_ERR;
        lb->items[static_cast<size_t>(idx)].data = static_cast<DWORD>(lParam);
        return 0;
    case LB_SELITEMRANGE: {
        if (!IsMultiple(hwnd))
            return LB_ERR;
        int a = LOWORD(lParam), b = HIWORD(lParam);
        for (int i = std::min(a, b); i <= std::max(a, b) && i < n; ++i)
            lb->items[static_cast<size_t>(i)].bSel = wParam != 0;
        InvalidateAll(hwnd);
        return 0;
    }
    case LB_SETCARETINDEX: {
        if (!valid(idx))
            return LB_ERR;
        // Passing the present selection back as the wanted one makes ChangeSelection move the
        // focus alone.
        std::vector<bool> v = CurrentSel(*lb);
        ChangeSelection(hwnd, idx, v, lb->curSel);
        EnsureVisible(hwnd, idx);
        return 0;
    }
    case LB_GETCARETINDEX:
        return lb->caret;
    case LB_GETANCHORINDEX:
        return lb->anchor;
    case LB_SETITEMHEIGHT:
        if (IsVariable(hwnd)) {
            if (!valid(idx))
                return LB_ERR;
            lb->items[static_cast<size_t>(idx)].cy = std::max(1, static_cast<int>(LOWORD(lParam)));
        } else {
            lb->cyItem = std::max(1, static_cast<int>(LOWORD(lParam)));
        }
        UpdateScrollBars(hwnd);
        InvalidateAll(hwnd);
        return 0;
    case LB_GETITEMHEIGHT:
        return ItemHeight(hwnd, *lb, idx);
    case LB_ITEMFROMPOINT: {
        bool bOut;
        int i = ItemAt(hwnd, *lb, static_cast<SHORT>(HIWORD(lParam)), &bOut);
        // The low word is the item and the high word is 1 when the point lies outside the items;
        // an empty list gives item 0 with the high word 1. Only the vertical position is looked
        // at.
        return MAKELONG(static_cast<WORD>(i < 0 ? 0 : i), bOut ? 1 : 0);
    }
    default:
        break;
    }
    return 0;
}

LRESULT ListboxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NCCREATE: {
        Listbox* lb = Lists().create(hwnd);
        // Noted at creation, because the style bits change when the bars are shown or hidden.
        lb->bVScroll = (StyleOf(hwnd) & WS_VSCROLL) != 0;
        lb->bHScroll = (StyleOf(hwnd) & WS_HSCROLL) != 0;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_CREATE: {
        Listbox* lb = Lists().get(hwnd);
        if (!lb)
            return -1;
        lb->cyItem = FontInfoOf(0).cyChar + 2;
        // The handle is taken over and cleared at once, so the next list created is not taken for
        // the combo box's. It must be set before MeasureItem, which uses it to find the owner.
        lb->hwndCombo = g_hwndComboMakingList;
        g_hwndComboMakingList = 0;
        if (StyleOf(hwnd) & LBS_OWNERDRAWFIXED)
            lb->cyItem = MeasureItem(hwnd, *lb, 0, 0);
        return 0;
    }
    case WM_NCDESTROY:
        Lists().erase(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SIZE:
        FitHeight(hwnd);
        UpdateScrollBars(hwnd);
        return 0;
    case WM_PAINT:
        PaintWith(hwnd, Paint);
        return 0;
    case WM_ERASEBKGND:
        // Says the background is done; Paint fills it, which avoids a flash between erasing and
        // drawing.
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETREDRAW: {
        Listbox* lb = Lists().get(hwnd);
        if (!lb)
            return 0;
        lb->bRedraw = wParam != 0;
        if (lb->bRedraw) {
            // Items may have gone while redraw was off, so top is brought back into range before
            // the bars and the repaint use it.
            lb->top = std::min(lb->top, MaxTop(hwnd, *lb));
            UpdateScrollBars(hwnd);
            InvalidateAll(hwnd);
        }
        return 0;
    }
    case WM_SETFONT: {
        Listbox* lb = Lists().get(hwnd);
        if (!lb)
            return 0;
        lb->hfont = static_cast<HFONT>(wParam);
        // Owner-drawn lists keep the height their owner gave. The others take the new font's, and
        // FitHeight must run before the bars are updated, because their range depends on the
        // client height.
        if (!IsOwnerDraw(hwnd))
            lb->cyItem = FontInfoOf(lb->hfont).cyChar + 2;
        FitHeight(hwnd);
        UpdateScrollBars(hwnd);
        if (LOWORD(lParam))
            InvalidateAll(hwnd);
        return 0;
    }
    case WM_ENABLE:
        InvalidateAll(hwnd);
        return 0;
    case WM_SETFOCUS: {
        Listbox* lb = Lists().get(hwnd);
        if (!lb)
            return 0;
        // Set before drawing, since DrawItem reads it to decide on the focus rectangle.
        lb->bFocus = true;
        DrawNow(hwnd, {Count(*lb) ? lb->caret : -1}, ODA_FOCUS);
        DialogControlFocused(hwnd);
        Notify(hwnd, LBN_SETFOCUS);
        return 0;
    }
    case WM_KILLFOCUS: {
        Listbox* lb = Lists().get(hwnd);
        if (!lb)
            return 0;
        int which = Count(*lb) ? lb->caret : -1;
        lb->bFocus = false;
        DrawNow(hwnd, {which}, ODA_FOCUS);
        // Losing the focus ends a drag, so later moves do not go on selecting. A dropped list is
        // excepted.
        if ((lb = Lists().get(hwnd)) != nullptr && lb->bMouseDown && !lb->hwndCombo) {
            lb->bMouseDown = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
        }
        Notify(hwnd, LBN_KILLFOCUS);
        return 0;
    }
    case WM_LBUTTONDOWN:
        MouseDown(hwnd, wParam, lParam);
        return 0;
    case WM_LBUTTONDBLCLK:
        // The second press of a double click arrives as this message instead of WM_LBUTTONDOWN, so
        // it is handled as a press first; a plain multiple list therefore toggles the item again.
        MouseDown(hwnd, wParam, lParam);
        Notify(hwnd, LBN_DBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(hwnd, wParam, lParam);
        return 0;
    case WM_LBUTTONUP:
        MouseUp(hwnd, lParam);
        return 0;
    case WM_KEYDOWN:
        KeyDown(hwnd, wParam);
        return 0;
    case WM_CHAR:
        CharKey(hwnd, wParam);
        return 0;
    case WM_VSCROLL: {
        Listbox* lb = Lists().get(hwnd);
        if (!lb)
            return 0;
        int page = std::max(1, FullyVisible(hwnd, *lb) - 1);
        int top = lb->top;
        switch (wParam) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= page; break;
        case SB_PAGEDOWN: top += page; break;
        case SB_THUMBTRACK:
        // The thumb position comes in the low word of lParam, the scroll code in wParam.
        case SB_THUMBPOSITION: top = static_cast<SHORT>(LOWORD(lParam)); break;
        case SB_TOP: top = 0; break;
        // The count lies beyond the last valid top; SetTop cuts it down to MaxTop.
        case SB_BOTTOM: top = Count(*lb); break;
        default: return 0;
        }
        SetTop(hwnd, top);
        return 0;
    }
    case WM_HSCROLL: {
        Listbox* lb = Lists().get(hwnd);
        if (!lb)
            return 0;
        RECT rc;
        GetClientRect(hwnd, &rc);
        int nMax = std::max(0, lb->xExtent - static_cast<int>(rc.right));
        int x = lb->xScroll;
        // One line step sideways is the average character width of the list's font.
        int step = FontInfoOf(lb->hfont).cxAve;
        switch (wParam) {
        case SB_LINELEFT: x -= step; break;
        case SB_LINERIGHT: x += step; break;
        case SB_PAGELEFT: x -= rc.right; break;
        case SB_PAGERIGHT: x += rc.right; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: x = static_cast<SHORT>(LOWORD(lParam)); break;
        case SB_LEFT: x = 0; break;
        case SB_RIGHT: x = nMax; break;
        default: return 0;
        }
        x = std::clamp(x, 0, nMax);
        if (x != lb->xScroll) {
            lb->xScroll = x;
            UpdateScrollBars(hwnd);
            InvalidateAll(hwnd);
        }
        return 0;
    }
    default:
        break;
    }
    // Only this range of numbers reaches ListMessage, which answers 0 for those it has no case
    // for. Everything else goes to ControlDefault, which uses the table to find the font for
    // WM_GETFONT.
    if (msg >= LB_ADDSTRING && msg <= LB_GETANCHORINDEX)
        return ListMessage(hwnd, msg, wParam, lParam);
    return ControlDefault(hwnd, msg, wParam, lParam, Lists());
}

} // namespace

void RegisterListboxClass()
{
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all, and with it LBN_DBLCLK.
    RegisterControlClass({kListboxClass, CS_DBLCLKS, ListboxWndProc, nullptr});
}

} // namespace cx::controls
