/*
** Menu tracking: the modal loop that runs while the menu bar, a system
** menu or a tracked pop-up is open, and the pop-up menu windows.
**
** The tracker keeps a stack of open pop-ups over an optional bar. Every
** message of the loop first passes the message-filter hook (MSGF_MENU);
** mouse and key messages then steer the menus, everything else (paint,
** timers, posted messages) is dispatched as usual so the program keeps
** drawing. The capture stays on the window that owns the bar (or on the
** first pop-up), so every mouse message comes to the loop; it works in
** screen coordinates throughout.
**
** The owner hears WM_INITMENU once, WM_INITMENUPOPUP before each pop-up
** opens (it may still change the items), WM_MENUSELECT whenever the
** selection moves and, after the menus have closed, the chosen command as
** a posted WM_COMMAND (WM_SYSCOMMAND for a system menu).
*/
#include "platform/menu.h"

#include <algorithm>
#include <cctype>

#include "platform/core/keys.h"
#include "platform/core/message_box.h"
#include "platform/core/window_internal.h"
#include "platform/metrics.h"

namespace cx::platform {

namespace {

// One open pop-up. items is the copy laid out by OpenPopup, with rectangles in the client
// coordinates of hwndPopup; nSel is an index into it, or -1 for no selection.
struct Level {
    HMENU hmenu = 0;
    HWND hwndPopup = 0;
    int nSel = -1;
    std::vector<MenuItemView> items;
};

// The state of one tracking session, a local variable of the function that starts it. Without open
// levels the keys act on the bar; with levels they act on the deepest one.
struct Tracker {
    HWND hwndOwner = 0;         /* gets the menu messages */
    HWND hwndBar = 0;           /* the window whose bar is tracked, or 0 */
    HMENU hBar = 0;
    int nBarSel = -1;
    bool bBarOpen = false;      /* the selected bar item shows its pop-up */
    bool bSystem = false;
    UINT uFlags = 0;
    std::vector<Level> levels;
    // The handlers do not close the menus on a choice or cancel but set this; RunLoop sees it
    // before fetching the next message and does the closing in one place.
    bool bDone = false;
    // 0 means that nothing was chosen, and PostResult then stays silent.
    UINT idResult = 0;
    bool bResultSystem = false;
    // The last press and whether the mouse has left its surroundings since. OnMouse uses them to
    // tell a click that leaves the menu open from a drag that ends it.
    POINT ptPress{};
    bool bButtonDown = false;
    bool bMoved = false;
};

// Non-null while a session opens pop-ups or runs its loop. It keeps a second session from starting
// and is how the painting code finds the open levels and the selection.
Tracker* g_tracker = nullptr;
ATOM g_atomMenuClass = 0;

// Greyed items can be selected, so that the owner hears WM_MENUSELECT for them, but Choosable
// keeps them from being carried out.
bool Selectable(const MenuItemView& v) { return !(v.flags & MF_SEPARATOR); }
bool Choosable(const MenuItemView& v) { return Selectable(v) && !(v.flags & (MF_GRAYED | MF_DISABLED)); }

// Tells the owner about the selection: wParam is the pop-up's handle or the command, lParam holds
// the flags low and the menu high. A null v sends the 0xFFFF form with menu 0, which says that the
// menus have closed.
void NotifySelect(Tracker& t, HMENU hmenu, const MenuItemView* v)
{
    if (!WndGet(t.hwndOwner))
        return;
    if (!v) {
        SendMessage(t.hwndOwner, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
        return;
    }
    UINT flags = (v->flags & 0xFFFF) | (MenuIsSystem(hmenu) ? MF_SYSMENU : 0);
    WPARAM w = v->hSub ? static_cast<WPARAM>(v->hSub) : static_cast<WPARAM>(v->id);
    SendMessage(t.hwndOwner, WM_MENUSELECT, w, MAKELPARAM(static_cast<WORD>(flags), hmenu));
}

void RedrawBar(Tracker& t)
{
    if (t.hwndBar)
        DrawFrameNow(t.hwndBar);
}

void RedrawLevel(Level& l)
{
    if (WndGet(l.hwndPopup)) {
        InvalidateRect(l.hwndPopup, nullptr, TRUE);
        UpdateWindow(l.hwndPopup);
    }
}

// Closes the deepest level first until n remain; with three open and n = 1 the third goes, then
// the second. A level leaves the stack before its window is destroyed, so messages sent by the
// destruction do not find it there.
void CloseLevelsFrom(Tracker& t, size_t n)
{
    while (t.levels.size() > n) {
        HWND h = t.levels.back().hwndPopup;
        t.levels.pop_back();
        if (WndGet(h))
            DestroyWindow(h);
    }
}

/* Opens hmenu as a new level with its top left at pt (screen); nParentPos
** is the item's position in the menu it comes from. */
void OpenPopup(Tracker& t, HMENU hmenu, POINT pt, int nParentPos, bool bSelectFirst, const RECT* prcAvoid,
               UINT uAlign = TPM_LEFTALIGN)
{
    if (!IsMenu(hmenu))
        return;
    // Must come before the layout, because the owner may add, remove or grey items in its handler.
    SendMessage(t.hwndOwner, WM_INITMENUPOPUP, hmenu, MAKELPARAM(static_cast<WORD>(nParentPos), MenuIsSystem(hmenu) ? 1 : 0));
    // That handler may also have destroyed the menu or the owner, so both are tested again.
    if (!IsMenu(hmenu) || !WndGet(t.hwndOwner))
        return;
    Level l;
    l.hmenu = hmenu;
    SIZE sz{};
    MenuLayoutPopup(hmenu, t.hwndOwner, &l.items, &sz);
    if (uAlign & TPM_RIGHTALIGN)
        pt.x -= sz.cx;
    else if (uAlign & TPM_CENTERALIGN)
        pt.x -= sz.cx / 2;
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // A pop-up that would pass the right edge goes to the left of the item it came from. On a
    // screen 800 wide, one of 200 at x = 650 whose item starts at 500 moves to 300. Without such
    // an item it is pushed back to the edge.
    if (pt.x + sz.cx > sw)
        pt.x = prcAvoid ? std::max(0, static_cast<int>(prcAvoid->left - sz.cx)) : std::max(0, sw - sz.cx);
    // Downwards the pop-up flips above the item if it fits there: 100 tall below an item at 570 to
    // 590 on a screen 600 high, it moves to 470. Otherwise it rests against the bottom edge, but
    // not above 0.
    if (pt.y + sz.cy > sh)
        pt.y = prcAvoid && prcAvoid->top - sz.cy >= 0 ? prcAvoid->top - sz.cy : std::max(0, sh - sz.cy);
    HWND top = TopLevelOf(t.hwndOwner);
    HWND h = CreateWindowEx(WS_EX_TOPMOST, MAKEINTRESOURCE(g_atomMenuClass), "", WS_POPUP, pt.x, pt.y, sz.cx, sz.cy,
                            top, 0, 0, nullptr);
    if (!h)
        return;
    l.hwndPopup = h;
    if (bSelectFirst)
        for (size_t i = 0; i < l.items.size(); ++i)
            if (Selectable(l.items[i])) {
                l.nSel = static_cast<int>(i);
                break;
            }
    // The level must be on the stack before the window is shown and painted, since MENUWNDPROC
    // gets the items through MenuPopupView, which searches the stack.
    t.levels.push_back(l);
    // SWP_NOACTIVATE leaves the activation with the program's window while the pop-up comes to the
    // top.
    SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    UpdateWindow(h);
    if (l.nSel >= 0)
        NotifySelect(t, hmenu, &t.levels.back().items[static_cast<size_t>(l.nSel)]);
}

/* The screen rectangle of an item of a level. */
RECT ItemScreenRect(const Level& l, int i)
{
    // i must be a valid index; callers test for -1 beforehand.
    RECT r = l.items[static_cast<size_t>(i)].rc;
    POINT o{0, 0};
    ClientToScreen(l.hwndPopup, &o);
    OffsetRect(&r, o.x, o.y);
    return r;
}

// Laid out afresh at each call, unlike the stored items of a level, so changes to the bar's menu
// show up while it is tracked.
std::vector<MenuItemView> BarItems(Tracker& t)
{
    std::vector<MenuItemView> items;
    int sel;
    MenuBarView(t.hwndBar, &items, &sel);
    return items;
}

// An index outside the bar gives an empty rectangle.
RECT BarItemScreenRect(Tracker& t, int i)
{
    std::vector<MenuItemView> items = BarItems(t);
    if (i < 0 || static_cast<size_t>(i) >= items.size())
        return RECT{};
    RECT r = items[static_cast<size_t>(i)].rc;
    RECT wr;
    GetWindowRect(t.hwndBar, &wr);
    OffsetRect(&r, wr.left, wr.top);
    return r;
}

// Shows the pop-up of the selected bar item in place of the levels open now. An item without a
// pop-up leaves the bar selected but not open.
void OpenBarPopup(Tracker& t, bool bSelectFirst)
{
    CloseLevelsFrom(t, 0);
    std::vector<MenuItemView> items = BarItems(t);
    if (t.nBarSel < 0 || static_cast<size_t>(t.nBarSel) >= items.size())
        return;
    const MenuItemView& v = items[static_cast<size_t>(t.nBarSel)];
    if (!v.hSub) {
        t.bBarOpen = false;
        return;
    }
    RECT r = BarItemScreenRect(t, t.nBarSel);
    t.bBarOpen = true;
    OpenPopup(t, v.hSub, POINT{r.left, r.bottom}, t.nBarSel, bSelectFirst, &r);
}

// Moves the bar selection, redraws and tells the owner before a pop-up opens, so WM_MENUSELECT for
// the bar item comes ahead of WM_INITMENUPOPUP.
void SelectBar(Tracker& t, int i, bool bOpen, bool bSelectFirst)
{
    std::vector<MenuItemView> items = BarItems(t);
    if (items.empty())
        return;
    // Nothing is done if neither the selection nor the open state changes, which spares the owner
    // repeated messages and the pop-up a needless reopening.
    if (i == t.nBarSel && (bOpen == t.bBarOpen))
        return;
    t.nBarSel = i;
    RedrawBar(t);
    if (i >= 0 && static_cast<size_t>(i) < items.size())
        NotifySelect(t, t.hBar, &items[static_cast<size_t>(i)]);
    if (bOpen)
        OpenBarPopup(t, bSelectFirst);
    else {
        CloseLevelsFrom(t, 0);
        t.bBarOpen = false;
    }
}

// Selects item i of a level, or none with -1, and closes the levels below it, which belonged to
// the former selection. With bOpenSub the item's own pop-up follows.
void SelectItem(Tracker& t, size_t level, int i, bool bOpenSub, bool bSelectFirst)
{
    if (level >= t.levels.size())
        return;
    CloseLevelsFrom(t, level + 1);
    Level& l = t.levels[level];
    if (l.nSel != i) {
        l.nSel = i;
        RedrawLevel(l);
        if (i >= 0)
            NotifySelect(t, l.hmenu, &l.items[static_cast<size_t>(i)]);
    }
    if (i >= 0 && bOpenSub && l.items[static_cast<size_t>(i)].hSub) {
        RECT r = ItemScreenRect(l, i);
        // The pop-up overlaps its parent by 2 and starts 4 higher, matching the padding of 4 in
        // MenuLayoutPopup, so its first item lines up with the parent item. OpenPopup adds to
        // t.levels and may move the levels in memory, so l must not be used after it.
        OpenPopup(t, l.items[static_cast<size_t>(i)].hSub, POINT{r.right - 2, r.top - 4}, i, bSelectFirst, &r);
    }
}

// Only records the choice. Greyed items, separators and items with a pop-up are ignored and the
// menu stays open.
void Choose(Tracker& t, const MenuItemView& v, HMENU hFrom)
{
    if (!Choosable(v) || v.hSub)
        return;
    t.idResult = v.id;
    // Noted now, so that PostResult can pick the message after the menus have closed without
    // asking the menu again.
    t.bResultSystem = MenuIsSystem(hFrom);
    t.bDone = true;
}

// pt must be in the same coordinates as the rectangles. PtInRect leaves out the right and bottom
// edges, so a point on the border of two neighbours hits one of them.
int ItemAt(const std::vector<MenuItemView>& items, POINT pt)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (PtInRect(&items[i].rc, pt))
            return static_cast<int>(i);
    return -1;
}

void MoveSelection(Tracker& t, int dir)
{
    if (t.levels.empty())
        return;
    Level& l = t.levels.back();
    int n = static_cast<int>(l.items.size());
    if (n == 0)
        return;
    int i = l.nSel;
    // At most n steps, so a menu of nothing but separators ends the loop without a selection.
    for (int step = 0; step < n; ++step) {
        // Without a selection the search starts at the end that dir comes from. Otherwise it
        // wraps: in a menu of 5, going up from 0 gives (0 - 1 + 5) % 5 = 4.
        i = (i < 0) ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n;
        if (Selectable(l.items[static_cast<size_t>(i)])) {
            SelectItem(t, t.levels.size() - 1, i, false, false);
            return;
        }
    }
}

void MoveBar(Tracker& t, int dir)
{
    std::vector<MenuItemView> items = BarItems(t);
    int n = static_cast<int>(items.size());
    if (n == 0)
        return;
    // Wraps at both ends: with 4 items, going left from 0 gives 3. From -1, going right gives 0.
    // The neighbour opens its pop-up only if one was open before.
    int i = (t.nBarSel + dir + n) % n;
    SelectBar(t, i, t.bBarOpen, true);
}

// Looks for the letter in the deepest open pop-up, or in the bar if none is open. The first
// selectable item with that letter wins; if there is none, the owner is asked.
void OnChar(Tracker& t, BYTE ch)
{
    BYTE up = static_cast<BYTE>(std::toupper(ch));
    const std::vector<MenuItemView>* items = nullptr;
    HMENU hmenu = 0;
    // Keeps the bar's items alive for as long as the pointer items refers to them.
    std::vector<MenuItemView> bar;
    if (!t.levels.empty()) {
        items = &t.levels.back().items;
        hmenu = t.levels.back().hmenu;
    } else if (t.hwndBar) {
        bar = BarItems(t);
        items = &bar;
        hmenu = t.hBar;
    }
    if (!items)
        return;
    for (size_t i = 0; i < items->size(); ++i) {
        const MenuItemView& v = (*items)[i];
        if (!Selectable(v) || MenuMnemonic(v.text) != up)
            continue;
        if (t.levels.empty()) {
            SelectBar(t, static_cast<int>(i), true, true);
        } else if (v.hSub) {
            SelectItem(t, t.levels.size() - 1, static_cast<int>(i), true, true);
        } else {
            // v refers to the level's own items. It stays valid here because this call opens no
            // pop-up, so nothing is added to t.levels before Choose reads it.
            SelectItem(t, t.levels.size() - 1, static_cast<int>(i), false, false);
            Choose(t, v, hmenu);
        }
        return;
    }
    // The owner's answer has a code in the high word and an item position in the low word. The
    // position is checked against the item count before use, and an answer that fits no case ends
    // in a beep.
    LRESULT r = SendMessage(t.hwndOwner, WM_MENUCHAR, ch,
                            MAKELPARAM(static_cast<WORD>(t.levels.empty() ? 0 : MF_POPUP), hmenu));
    WORD code = HIWORD(r);
    WORD item = LOWORD(r);
    if (code == MC_CLOSE) {
        t.bDone = true;
    } else if ((code == MC_EXECUTE || code == MC_SELECT) && item < items->size()) {
        if (t.levels.empty()) {
            SelectBar(t, item, true, true);
        } else {
            // MC_SELECT opens the item's pop-up if it has one; MC_EXECUTE just selects the item
            // and then chooses it.
            SelectItem(t, t.levels.size() - 1, item, code == MC_SELECT, true);
            if (code == MC_EXECUTE)
                Choose(t, (*items)[item], hmenu);
        }
    } else {
        MessageBeep(0);
    }
}

void OnKey(Tracker& t, WORD vk)
{
    switch (vk) {
    // Escape goes back one step at a time: a nested pop-up closes first, then the pop-up under the
    // bar while the bar item stays selected, and then tracking ends.
    case VK_ESCAPE:
        if (t.levels.size() > 1) {
            CloseLevelsFrom(t, t.levels.size() - 1);
        } else if (!t.levels.empty() && t.hwndBar) {
            CloseLevelsFrom(t, 0);
            t.bBarOpen = false;
        } else {
            t.bDone = true;
        }
        break;
    case VK_MENU:
    case VK_F10:
        t.bDone = true;
        break;
    case VK_UP:
    case VK_DOWN:
        // On a closed bar both keys open the selected item's pop-up with its first item selected.
        if (t.levels.empty() && t.hwndBar)
            OpenBarPopup(t, true);
        else
            MoveSelection(t, vk == VK_DOWN ? 1 : -1);
        break;
    // In a nested pop-up the key goes back to the parent. From the first level or the bar itself
    // it moves to the neighbouring bar item; without a bar it does nothing there.
    case VK_LEFT:
        if (t.levels.size() > 1)
            CloseLevelsFrom(t, t.levels.size() - 1);
        else if (t.hwndBar)
            MoveBar(t, -1);
        break;
    case VK_RIGHT:
        if (!t.levels.empty()) {
            Level& l = t.levels.back();
            // An item with a pop-up takes the key first and opens it; otherwise the key falls
            // through to the bar.
            if (l.nSel >= 0 && l.items[static_cast<size_t>(l.nSel)].hSub) {
                SelectItem(t, t.levels.size() - 1, l.nSel, true, true);
                break;
            }
        }
        if (t.hwndBar)
            MoveBar(t, 1);
        break;
    case VK_RETURN:
        if (t.levels.empty()) {
            if (t.hwndBar)
                OpenBarPopup(t, true);
        } else {
            Level& l = t.levels.back();
            if (l.nSel >= 0) {
                // A copy, because SelectItem can add a level and thereby move the items in memory.
                const MenuItemView v = l.items[static_cast<size_t>(l.nSel)];
                if (v.hSub)
                    SelectItem(t, t.levels.size() - 1, l.nSel, true, true);
                else
                    Choose(t, v, l.hmenu);
            }
        }
        break;
    default:
        break;
    }
}

void OnMouse(Tracker& t, UINT msg, POINT pt)
{
    // Double clicks count as presses, since the second of two quick clicks may arrive in that
    // form.
    bool bPress = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK;
    // Releasing the right button counts only if the pop-up was tracked with TPM_RIGHTBUTTON.
    bool bRelease = msg == WM_LBUTTONUP || (msg == WM_RBUTTONUP && (t.uFlags & TPM_RIGHTBUTTON));
    if (bPress) {
        t.ptPress = pt;
        t.bButtonDown = true;
        t.bMoved = false;
    }
    // More than 3 in either direction makes a drag; a shake of exactly 3 is still a click.
    if (msg == WM_MOUSEMOVE && t.bButtonDown && (std::abs(pt.x - t.ptPress.x) > 3 || std::abs(pt.y - t.ptPress.y) > 3))
        t.bMoved = true;

    /* The pop-ups, deepest first. */
    for (size_t lv = t.levels.size(); lv-- > 0;) {
        Level& l = t.levels[lv];
        RECT wr;
        GetWindowRect(l.hwndPopup, &wr);
        if (!PtInRect(&wr, pt))
            continue;
        POINT pc = pt;
        ScreenToClient(l.hwndPopup, &pc);
        int i = ItemAt(l.items, pc);
        if (i >= 0 && !Selectable(l.items[static_cast<size_t>(i)]))
            i = -1;
        if (msg == WM_MOUSEMOVE || bPress) {
            // Staying on an item with a pop-up counts only while this is the deepest level, that
            // is, while the pop-up is not open. Otherwise each small move would close and reopen
            // it.
            if (i != l.nSel || (i >= 0 && l.items[static_cast<size_t>(i)].hSub && lv + 1 == t.levels.size()))
                SelectItem(t, lv, i, true, false);
        } else if (bRelease && i >= 0) {
            const MenuItemView v = l.items[static_cast<size_t>(i)];
            if (!v.hSub)
                Choose(t, v, l.hmenu);
        }
        if (bRelease)
            t.bButtonDown = false;
        return;
    }

    /* The bar. */
    if (t.hwndBar) {
        std::vector<MenuItemView> items = BarItems(t);
        RECT wr;
        GetWindowRect(t.hwndBar, &wr);
        POINT pw{pt.x - wr.left, pt.y - wr.top};
        int i = ItemAt(items, pw);
        if (i >= 0) {
            if (bPress) {
                // A second press on the bar item whose pop-up is open closes the menus.
                if (i == t.nBarSel && t.bBarOpen && !t.levels.empty())
                    t.bDone = true;
                else
                    SelectBar(t, i, true, false);
            } else if (msg == WM_MOUSEMOVE && i != t.nBarSel && (t.bBarOpen || t.bButtonDown)) {
                SelectBar(t, i, true, false);
            }
            if (bRelease)
                t.bButtonDown = false;
            return;
        }
    }

    /* Outside every menu. */
    if (bPress)
        t.bDone = true;
    // A release outside ends tracking only after a drag. The release of the very click that opened
    // the menu, made on the spot, leaves it open.
    if (bRelease) {
        if (t.bMoved)
            t.bDone = true;
        t.bButtonDown = false;
    }
    // Leaving the pop-ups drops the selection of a plain command, but an item with a pop-up keeps
    // its selection.
    if (msg == WM_MOUSEMOVE && !t.levels.empty()) {
        Level& l = t.levels.back();
        if (l.nSel >= 0 && !l.items[static_cast<size_t>(l.nSel)].hSub)
            SelectItem(t, t.levels.size() - 1, -1, false, false);
    }
}

/* Runs the loop until the menus close; answers the command chosen. */
UINT RunLoop(Tracker& t)
{
    // The former value is put back at the end. Callers clear g_tracker beforehand, so it ends up
    // null instead of pointing to their finished local variable.
    Tracker* outer = g_tracker;
    g_tracker = &t;
    HWND hwndCapture = t.hwndBar ? t.hwndBar : (!t.levels.empty() ? t.levels.front().hwndPopup : t.hwndOwner);
    SetCapture(hwndCapture);
    MSG m;
    while (!t.bDone) {
        // Messages handled in the last round may have destroyed the owner or the bar's window, so
        // both are tested before the next fetch.
        if (!WndGet(t.hwndOwner) || (t.hwndBar && !WndGet(t.hwndBar)))
            break;
        // Without a bar the session lives on its pop-ups alone and ends when the last one has
        // closed.
        if (t.levels.empty() && !t.hwndBar)
            break;
        // Something dispatched below may have taken the capture; without it the loop would miss
        // presses outside the menus.
        if (GetCapture() != hwndCapture)
            SetCapture(hwndCapture);
        if (!ModalGetMessage(&m))
            break;
        if (CallMsgFilter(&m, MSGF_MENU))
            continue;
        if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) {
            OnMouse(t, m.message, m.pt);
            continue;
        }
        if (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCRBUTTONDBLCLK) {
            // The non-client mouse messages run in the same order as the client ones, so a fixed
            // offset converts them: WM_NCLBUTTONDOWN is 0xA1 - 0xA0 + 0x200 = 0x201,
            // WM_LBUTTONDOWN.
            OnMouse(t, m.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE, m.pt);
            continue;
        }
        if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
            // Puts the matching character message in the queue, which comes back through this loop
            // and reaches OnChar.
            TranslateMessage(&m);
            OnKey(t, m.wParam);
            continue;
        }
        if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
            // Enter and Escape were handled as keys already; sent on as letters they would match
            // no item and cause a beep.
            if (m.wParam != '\r' && m.wParam != 27 && m.wParam != '\t' && m.wParam != ' ')
                OnChar(t, static_cast<BYTE>(m.wParam));
            continue;
        }
        // Key releases are swallowed so that the program does not get the end of a key press it
        // never saw.
        if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP)
            continue;
        DispatchMessage(&m);
    }
    CloseLevelsFrom(t, 0);
    // Released only if it is still the loop's own, so a capture taken by another window is left
    // alone.
    if (GetCapture() == hwndCapture)
        ReleaseCapture();
    // The selection is cleared before the redraw because MenuBarView still reads it through
    // g_tracker.
    t.nBarSel = -1;
    RedrawBar(t);
    NotifySelect(t, 0, nullptr);
    g_tracker = outer;
    return t.idResult;
}

void PostResult(Tracker& t)
{
    // The owner may have been destroyed while the menus were closing.
    if (!t.idResult || !WndGet(t.hwndOwner))
        return;
    if (t.bResultSystem)
        PostMessage(t.hwndOwner, WM_SYSCOMMAND, static_cast<WPARAM>(t.idResult), 0);
    else
        PostMessage(t.hwndOwner, WM_COMMAND, static_cast<WPARAM>(t.idResult), 0);
}

LRESULT MENUWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    // A click in a pop-up must not take the activation away from the program's window.
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    // Says that the background is done; the drawing takes place in WM_PAINT.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        // The surface paints the window first, and the owner-drawn items are then drawn over it by
        // the owner.
        if (hdc && Surface().paintMenuWindow)
            Surface().paintMenuWindow(hwnd, hdc);
        std::vector<MenuItemView> items;
        int sel = -1;
        HWND owner = 0;
        if (hdc && MenuPopupView(hwnd, &items, &sel, &owner)) {
            for (size_t i = 0; i < items.size(); ++i) {
                const MenuItemView& v = items[i];
                if (!(v.flags & MF_OWNERDRAW))
                    continue;
                UINT state = 0;
                if (static_cast<int>(i) == sel)
                    state |= ODS_SELECTED;
                if (v.flags & MF_GRAYED)
                    state |= ODS_GRAYED;
                if (v.flags & MF_DISABLED)
                    state |= ODS_DISABLED;
                if (v.flags & MF_CHECKED)
                    state |= ODS_CHECKED;
                DRAWITEMSTRUCT dis{ODT_MENU, 0, v.id, ODA_DRAWENTIRE, state, 0, hdc, v.rc, v.itemData};
                // For menus hwndItem carries the menu's handle, which is found through the level
                // that belongs to this window.
                for (const Level& l : g_tracker ? g_tracker->levels : std::vector<Level>{})
                    if (l.hwndPopup == hwnd)
                        dis.hwndItem = l.hmenu;
                if (WndGet(owner))
                    SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
            }
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

// Must run before the first pop-up opens, since OpenPopup creates its windows from the atom stored
// here.
void MenuRegisterClass()
{
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = MENUWNDPROC;
    wc.lpszClassName = "#32768";
    g_atomMenuClass = RegisterSystemClass(&wc);
}

bool MenuIsTracking() { return g_tracker != nullptr; }

bool MenuBarView(HWND hwndTop, std::vector<MenuItemView>* pItems, int* pnSel)
{
    HMENU h = GetMenu(hwndTop);
    if (!h)
        return false;
    RECT wr;
    GetWindowRect(hwndTop, &wr);
    MenuLayoutBar(h, wr.right - wr.left, pItems);
    // A running session's selection comes first; without one the item marked by HiliteMenuItem is
    // taken, the last if several are marked. The search needs pItems, so without it the answer may
    // stay -1.
    if (pnSel) {
        *pnSel = g_tracker && g_tracker->hwndBar == hwndTop ? g_tracker->nBarSel : -1;
        if (*pnSel < 0 && pItems)
            for (size_t i = 0; i < pItems->size(); ++i)
                if ((*pItems)[i].flags & MF_HILITE)
                    *pnSel = static_cast<int>(i);
    }
    return true;
}

// Answers copies of what the tracker holds for this window, or false, with the outputs untouched,
// if it is not one of the open pop-ups.
bool MenuPopupView(HWND hwndPopup, std::vector<MenuItemView>* pItems, int* pnSel, HWND* phwndOwner)
{
    if (!g_tracker)
        return false;
    for (const Level& l : g_tracker->levels) {
        if (l.hwndPopup != hwndPopup)
            continue;
        if (pItems)
            *pItems = l.items;
        if (pnSel)
            *pnSel = l.nSel;
        if (phwndOwner)
            *phwndOwner = g_tracker->hwndOwner;
        return true;
    }
    return false;
}

// Starts tracking from the keyboard. A letter opens the matching item; 0 selects the first item
// without opening it.
void MenuTrackBarKey(HWND hwndTop, BYTE chKey)
{
    if (g_tracker || !GetMenu(hwndTop) || !IsWindowEnabled(hwndTop))
        return;
    Tracker t;
    t.hwndOwner = hwndTop;
    t.hwndBar = hwndTop;
    t.hBar = GetMenu(hwndTop);
    SendMessage(hwndTop, WM_INITMENU, t.hBar, 0);
    if (!WndGet(hwndTop) || !GetMenu(hwndTop))
        return;
    // Fetched again because the owner may have set another menu while handling WM_INITMENU.
    t.hBar = GetMenu(hwndTop);
    // Set before the loop runs, since OnChar may open a pop-up here and its window paints from the
    // tracker.
    g_tracker = &t;
    if (chKey) {
        OnChar(t, chKey);
        // The letter led nowhere, neither in the bar nor through WM_MENUCHAR, so the loop is not
        // entered.
        if (t.nBarSel < 0 && t.levels.empty()) {
            g_tracker = nullptr;
            RedrawBar(t);
            return;
        }
    } else {
        SelectBar(t, 0, false, false);
    }
    g_tracker = nullptr;
    RunLoop(t);
    PostResult(t);
}

void MenuTrackBarMouse(HWND hwndTop, POINT ptScreen)
{
    if (g_tracker || !GetMenu(hwndTop) || !IsWindowEnabled(hwndTop))
        return;
    Tracker t;
    t.hwndOwner = hwndTop;
    t.hwndBar = hwndTop;
    SendMessage(hwndTop, WM_INITMENU, GetMenu(hwndTop), 0);
    if (!WndGet(hwndTop) || !GetMenu(hwndTop))
        return;
    t.hBar = GetMenu(hwndTop);
    // The press that led here did not pass through OnMouse, so it is entered by hand. Dragging
    // from the bar to an item and releasing there then works in one motion.
    t.bButtonDown = true;
    t.ptPress = ptScreen;
    g_tracker = &t;
    std::vector<MenuItemView> items = BarItems(t);
    RECT wr;
    GetWindowRect(hwndTop, &wr);
    int i = ItemAt(items, POINT{ptScreen.x - wr.left, ptScreen.y - wr.top});
    // WM_INITMENU may have changed the bar, so the point is tested against the layout as it is
    // now.
    if (i < 0) {
        g_tracker = nullptr;
        return;
    }
    SelectBar(t, i, true, false);
    g_tracker = nullptr;
    RunLoop(t);
    PostResult(t);
}

void MenuTrackSystemMenu(HWND hwnd)
{
    if (g_tracker || !WndGet(hwnd))
        return;
    HMENU h = GetSystemMenu(hwnd, FALSE);
    if (!h)
        return;
    Tracker t;
    t.hwndOwner = hwnd;
    t.bSystem = true;
    SendMessage(hwnd, WM_INITMENU, h, 0);
    if (!WndGet(hwnd))
        return;
    FrameLayout fl = ComputeFrameLayout(hwnd);
    RECT wr;
    GetWindowRect(hwnd, &wr);
    // A minimized window opens the menu at its whole rectangle, another one at its system box. The
    // rectangle is also passed to OpenPopup, which moves the menu above it if there is no room
    // below.
    RECT box = fl.bIconic ? fl.rcWindow : fl.rcSysBox;
    OffsetRect(&box, wr.left, wr.top);
    g_tracker = &t;
    OpenPopup(t, h, POINT{box.left, box.bottom}, 0, true, &box);
    g_tracker = nullptr;
    // Without a bar an empty stack means that the pop-up could not be opened, so there is nothing
    // to track.
    if (t.levels.empty())
        return;
    RunLoop(t);
    PostResult(t);
}

} // namespace cx::platform

using namespace cx::platform;

// Tracks a free pop-up without a bar. The answer is FALSE for a bad menu or owner, during another
// session, or if the pop-up does not open.
BOOL TrackPopupMenu(HMENU hmenu, UINT uFlags, int x, int y, int, HWND hwndOwner, const RECT*)
{
    if (!IsMenu(hmenu) || !WndGet(hwndOwner) || g_tracker)
        return FALSE;
    Tracker t;
    t.hwndOwner = hwndOwner;
    t.uFlags = uFlags;
    SendMessage(hwndOwner, WM_INITMENU, hmenu, 0);
    if (!IsMenu(hmenu) || !WndGet(hwndOwner))
        return FALSE;
    g_tracker = &t;
    OpenPopup(t, hmenu, POINT{x, y}, 0, false, nullptr, uFlags & (TPM_RIGHTALIGN | TPM_CENTERALIGN));
    g_tracker = nullptr;
    if (t.levels.empty())
        return FALSE;
    // The menu may be opened while a button is still down, so the real state is read and (x, y)
    // taken as the press point. Dragging to an item and releasing then chooses it.
    t.bButtonDown = (GetAsyncKeyState(VK_LBUTTON) < 0) || (GetAsyncKeyState(VK_RBUTTON) < 0);
    t.ptPress = POINT{x, y};
    UINT id = RunLoop(t);
    // The command is answered instead of posted, and 0 means that nothing was chosen. Without this
    // flag TRUE says only that the menu was shown.
    if (uFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(id);
    PostResult(t);
    return TRUE;
}
