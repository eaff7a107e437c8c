/*
** Menus: the item lists behind HMENU handles, building them from the
** resource module's templates, changing them, the system menu of a child
** window, and the layout of the menu bar and of pop-ups.
**
** A menu owns the pop-ups its items open: DestroyMenu and DeleteMenu free
** them, RemoveMenu hands them back. A menu shown in a window's bar is
** known to that window; destroying it takes it out of the bar first, so a
** window never shows a freed menu.
*/
#include "platform/menu.h"

#include <algorithm>
#include <cctype>

#include "platform/core/handle_table.h"
#include "platform/core/resource.h"
#include "platform/core/window_internal.h"
#include "platform/metrics.h"

namespace cx::platform {

// An item that opens a pop-up has a non-zero hSub and an id of 0; a command carries its id and
// leaves hSub at 0. MakeItem and BuildFromTemplate both keep to this.
struct MenuItem {
    UINT flags = 0;
    UINT id = 0;
    HMENU hSub = 0;
    std::string text;
    // The program's own value for an owner-drawn item. It goes back to the owner window in the
    // WM_MEASUREITEM and WM_DRAWITEM structures.
    DWORD itemData = 0;
};

// bSystem and hwndSystemOwner go together: GetSystemMenu sets both, and readers call SystemGray
// with the owner only when bSystem is set.
struct Menu {
    bool bPopup = false;
    bool bSystem = false;       /* a window's system menu */
    HWND hwndSystemOwner = 0;
    std::vector<MenuItem> items;
};

namespace {

// Menus are reached by handle, and get answers null for one that is gone. That is why the
// functions below test the result instead of relying on the handle.
HandleTable<Menu> g_menus;

/* Finds an item: by position in hmenu, or by command anywhere below it
** (pop-ups searched depth first). */
bool FindItem(HMENU hmenu, UINT uItem, UINT uFlags, HMENU* phOwner, size_t* pIndex)
{
    Menu* m = g_menus.get(hmenu);
    if (!m)
        return false;
    // A position counts in hmenu itself and does not descend into pop-ups. The two outputs are
    // written only when an item is found, so callers must not read them after a false answer.
    if (uFlags & MF_BYPOSITION) {
        if (uItem >= m->items.size())
            return false;
        *phOwner = hmenu;
        *pIndex = uItem;
        return true;
    }
    // This menu's own commands are tried before its pop-ups, so when the same id occurs at both
    // depths the upper one wins. Pop-up items and separators are skipped because their id does not
    // name a command.
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == uItem) {
            *phOwner = hmenu;
            *pIndex = i;
            return true;
        }
    }
    // The sub != hmenu test stops a menu that lists itself directly from recursing without end.
    for (size_t i = 0; i < m->items.size(); ++i) {
        HMENU sub = m->items[i].hSub;
        if (sub && sub != hmenu && FindItem(sub, uItem, uFlags, phOwner, pIndex))
            return true;
    }
    return false;
}

// Turns the arguments shared by AppendMenu, InsertMenu and ModifyMenu into an item. The work is
// done in a local copy, so *pItem is unchanged when the answer is false.
bool MakeItem(UINT uFlags, UINT idNewItem, LPCSTR lpNewItem, MenuItem* pItem)
{
    MenuItem it;
    // MF_BYPOSITION says how the caller finds the place and MF_HILITE is set through
    // HiliteMenuItem, so neither is stored with a new item.
    it.flags = uFlags & ~(MF_BYPOSITION | MF_HILITE);
    if (uFlags & MF_SEPARATOR) {
        it.flags = MF_SEPARATOR;
    } else if (uFlags & MF_OWNERDRAW) {
        // For an owner-drawn item the pointer argument is a value of the program, not text, so it
        // is stored without being read.
        it.itemData = static_cast<DWORD>(reinterpret_cast<uintptr_t>(lpNewItem));
    } else if (lpNewItem && !IS_INTRESOURCE(lpNewItem)) {
        // The string is copied, so the caller may reuse its buffer after the call.
        it.text = lpNewItem;
    } else if (lpNewItem) {
        return false; /* pictures in menus are not offered */
    }
    if (uFlags & MF_POPUP) {
        // With MF_POPUP, idNewItem is a menu handle and must name an existing menu at this moment.
        // The menu is then marked as a pop-up, however it was created.
        if (!g_menus.get(static_cast<HMENU>(idNewItem)))
            return false;
        it.hSub = static_cast<HMENU>(idNewItem);
        if (Menu* sub = g_menus.get(it.hSub))
            sub->bPopup = true;
        it.id = 0;
    } else {
        it.id = idNewItem;
    }
    *pItem = it;
    return true;
}

// Builds a menu and, by recursion, the pop-ups below it. The answer is 0 if one of the menus
// cannot be added to the table.
HMENU BuildFromTemplate(const ResMenuItem* items, WORD n, bool bPopup)
{
    auto m = std::make_unique<Menu>();
    m->bPopup = bPopup;
    HMENU h = g_menus.add(std::move(m));
    if (!h)
        return 0;
    for (WORD i = 0; i < n; ++i) {
        const ResMenuItem& r = items[i];
        MenuItem it;
        // Only these state and layout bits are taken over from the template; the remaining
        // template bits are dropped.
        it.flags = r.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_MENUBARBREAK | MF_MENUBREAK |
                              MF_SEPARATOR | MF_HELP);
        it.text = r.text ? r.text : "";
        it.id = r.id;
        if (r.flags & RES_MF_POPUP) {
            it.hSub = BuildFromTemplate(r.items, r.nItems, true);
            if (!it.hSub) {
                // The pop-ups built so far already hang on h, so destroying h frees them too. The
                // one that failed has cleaned up after itself in its own call.
                DestroyMenu(h);
                return 0;
            }
            it.id = 0;
        }
        if (it.flags & MF_SEPARATOR)
            it.text.clear();
        // The menu has to be looked up by its handle, because m handed its ownership to the table
        // above.
        g_menus.get(h)->items.push_back(it);
    }
    return h;
}

// Splits at the first tab and takes the "&" marks out of the label. "&Close\tAlt+F4" gives "Close"
// with the shortcut "Alt+F4", and "A && B" gives "A & B". Without a tab the shortcut is empty.
std::string Visible(const std::string& text, std::string* pShortcut)
{
    std::string label = text;
    size_t tab = label.find('\t');
    if (pShortcut)
        *pShortcut = tab == std::string::npos ? "" : label.substr(tab + 1);
    if (tab != std::string::npos)
        label.resize(tab);
    std::string out;
    for (size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '&') {
            // A doubled "&" puts out one and steps over the second, which would otherwise be taken
            // for a mark of its own. A single "&", also at the very end, puts out nothing.
            if (i + 1 < label.size() && label[i + 1] == '&')
                out += '&', ++i;
            continue;
        }
        out += label[i];
    }
    return out;
}

int TextWidth(const std::string& s)
{
    // The surface measures the text if it can. Otherwise a character counts as 7 wide, so "File"
    // comes to 28.
    if (Surface().menuTextWidth)
        return Surface().menuTextWidth(s.c_str(), static_cast<int>(s.size()));
    return static_cast<int>(s.size()) * 7;
}

/* The state the system adds to an item of a window's system menu. */
UINT SystemGray(const Menu& m, UINT id)
{
    // The state is worked out from the window's present style at each query and is not stored in
    // the item, so it cannot go stale when the window is minimized or maximized. With the window
    // gone nothing is added.
    Wnd* w = WndGet(m.hwndSystemOwner);
    if (!w)
        return 0;
    bool bMin = w->style & WS_MINIMIZE, bMax = w->style & WS_MAXIMIZE;
    bool bGray = false;
    // For a maximized window with a thick frame and both boxes, Move, Size and Maximize come out
    // grey while Restore and Minimize stay available. A minimized window may still be moved, so
    // Move looks at bMax alone.
    switch (id) {
    case SC_RESTORE:
        bGray = !bMin && !bMax;
        break;
    case SC_MOVE:
        bGray = bMax;
        break;
    case SC_SIZE:
        bGray = bMin || bMax || !(w->style & WS_THICKFRAME);
        break;
    case SC_MINIMIZE:
        bGray = bMin || !(w->style & WS_MINIMIZEBOX);
        break;
    case SC_MAXIMIZE:
        bGray = bMax || !(w->style & WS_MAXIMIZEBOX);
        break;
    case SC_CLOSE: {
        WndClass* c = ClassGet(w->atomClass);
        bGray = c && (c->style & CS_NOCLOSE);
        break;
    }
    // Other ids, such as SC_NEXTWINDOW or items the program has added, keep just the flags stored
    // with them.
    default:
        break;
    }
    return bGray ? MF_GRAYED : 0;
}

} // namespace

bool MenuIsSystem(HMENU h)
{
    Menu* m = g_menus.get(h);
    return m && m->bSystem;
}

// The handles are gathered first so that the table is not changed while for_each walks it. Pop-ups
// have entries of their own in the table, so no descent is needed; windows are not told.
void MenusReset()
{
    std::vector<HMENU> all;
    g_menus.for_each([&](uint16_t h, const Menu&) { all.push_back(h); });
    for (HMENU h : all)
        g_menus.remove(h);
}

// Answers copies of the items, empty for an unknown handle. The rectangles are left for the two
// layout functions to fill, and an open pop-up keeps working from its copy even if the menu
// changes.
std::vector<MenuItemView> MenuItemsOf(HMENU hmenu)
{
    std::vector<MenuItemView> out;
    Menu* m = g_menus.get(hmenu);
    if (!m)
        return out;
    for (const MenuItem& it : m->items) {
        MenuItemView v;
        // The window's state is only ORed in: it can grey an item that the program enabled, but
        // cannot enable one that the program greyed.
        v.flags = it.flags | (m->bSystem ? SystemGray(*m, it.id) : 0);
        v.id = it.id;
        v.hSub = it.hSub;
        v.text = it.text;
        v.itemData = it.itemData;
        out.push_back(v);
    }
    return out;
}

// Places the items from left to right, wrapping as needed, and answers the height of the lines.
// pItems may be null when just the height is wanted; an empty menu answers 0.
int MenuLayoutBar(HMENU hmenu, int cxWidth, std::vector<MenuItemView>* pItems)
{
    std::vector<MenuItemView> items = MenuItemsOf(hmenu);
    int lineH = GetSystemMetrics(SM_CYMENU);
    int x = 4, y = 0;
    int lines = items.empty() ? 0 : 1;
    std::vector<size_t> helpItems;
    for (size_t i = 0; i < items.size(); ++i) {
        MenuItemView& v = items[i];
        // Beside the text an item gets 20 of padding. "File" at the fallback width is 28 + 20 = 48
        // wide, so as first item it runs from 4 to 52.
        int w = (v.flags & MF_SEPARATOR) ? 8 : TextWidth(Visible(v.text, nullptr)) + 20;
        // An item wraps if it would pass the right margin: at a width of 200 the limit is 196, so
        // 48 more from x = 160 goes to the next line. The x > 4 test leaves an item wider than the
        // whole bar at the start of its line instead of adding an empty line before it.
        if (((v.flags & (MF_MENUBREAK | MF_MENUBARBREAK)) && i > 0) || (x + w > cxWidth - 4 && x > 4)) {
            x = 4;
            y += lineH;
            ++lines;
        }
        v.rc = RECT{x, y + 1, x + w, y + lineH - 1};
        x += w;
        if (v.flags & MF_HELP)
            helpItems.push_back(i);
    }
    /* Help items and what follows them move to the right end of their line. */
    if (!helpItems.empty()) {
        size_t first = helpItems.front();
        // With a width of 300 and the last item ending at 150, the shift is 146 and the last item
        // then ends at 296. The move is made only if the first help item and the last item share a
        // line.
        int shift = cxWidth - 4 - items.back().rc.right;
        if (shift > 0 && items[first].rc.top == items.back().rc.top)
            for (size_t i = first; i < items.size(); ++i)
                OffsetRect(&items[i].rc, shift, 0);
    }
    if (pItems)
        *pItems = items;
    return lines * lineH;
}

// Works in two passes, since a column's width is known only after its last item is measured: the
// first collects heights and column widths, the second places the rectangles. Owner-drawn items
// are measured by asking hwndOwner.
int MenuLayoutPopup(HMENU hmenu, HWND hwndOwner, std::vector<MenuItemView>* pItems, SIZE* pSize)
{
    std::vector<MenuItemView> items = MenuItemsOf(hmenu);
    // Covers the items from first up to but not including last.
    struct Column {
        size_t first, last;
        int width;
    };
    std::vector<Column> cols;
    std::vector<int> heights(items.size());
    size_t start = 0;
    int colW = 0;
    // Ends the current column before item end and starts the next one there. The label and
    // shortcut widths are not reset here; the loop does that after a break.
    auto close = [&](size_t end) {
        cols.push_back(Column{start, end, colW});
        start = end;
        colW = 0;
    };
    int labelW = 0, shortW = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        MenuItemView& v = items[i];
        // The i > start test keeps a break flag on a column's first item from producing an empty
        // column.
        if (i > start && (v.flags & (MF_MENUBREAK | MF_MENUBARBREAK))) {
            // Labels and shortcuts are maximized separately so that the shortcuts can line up. A
            // widest label of 35 and a widest shortcut of 42 need 35 + 28 + 42 = 105 plus the
            // check and arrow areas; without shortcuts the gap of 28 is left out.
            colW = std::max(colW, kMenuCheckWidth + labelW + (shortW ? 28 + shortW : 0) + kMenuArrowWidth);
            close(i);
            labelW = shortW = 0;
        }
        if (v.flags & MF_SEPARATOR) {
            heights[i] = 9;
        } else if (v.flags & MF_OWNERDRAW) {
            // The height is preset to that of a menu line and the width to 0, so an owner that
            // leaves the structure alone still gets a usable item.
            MEASUREITEMSTRUCT mis{ODT_MENU, 0, v.id, 0, static_cast<UINT>(GetSystemMetrics(SM_CYMENU)), v.itemData};
            if (WndGet(hwndOwner))
                SendMessage(hwndOwner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
            // At least 1, because an item of height 0 would have an empty rectangle that the mouse
            // could not hit.
            heights[i] = std::max<int>(static_cast<int>(mis.itemHeight), 1);
            colW = std::max(colW, static_cast<int>(mis.itemWidth) + kMenuCheckWidth);
        } else {
            heights[i] = 26;
            std::string sc;
            std::string label = Visible(v.text, &sc);
            labelW = std::max(labelW, TextWidth(label));
            if (!sc.empty())
                shortW = std::max(shortW, TextWidth(sc));
        }
    }
    colW = std::max(colW, kMenuCheckWidth + labelW + (shortW ? 28 + shortW : 0) + kMenuArrowWidth);
    // The last column has no break after it and is closed here. An empty menu thus still gets one
    // column and a size.
    close(items.size());
    int x = 0, maxH = 0;
    constexpr int kPad = 4;
    for (const Column& c : cols) {
        int y = kPad;
        int w = std::max(c.width, 120);
        for (size_t i = c.first; i < c.last; ++i) {
            items[i].rc = RECT{x + kPad, y, x + kPad + w, y + heights[i]};
            y += heights[i];
        }
        maxH = std::max(maxH, y + kPad);
        // One unit separates neighbouring columns; the last column has none after it.
        x += w + (c.last < items.size() ? 1 : 0);
    }
    if (pItems)
        *pItems = items;
    // One column of three text items at the minimum width of 120 ends at 4 + 3 * 26 = 82, which
    // makes the size 128 by 86. An empty menu comes to 128 by 8.
    if (pSize)
        *pSize = SIZE{x + 2 * kPad, std::max(maxH, 2 * kPad)};
    return static_cast<int>(items.size());
}

/* The letter after "&" in an item's text, upper-cased, or 0. */
BYTE MenuMnemonic(const std::string& text)
{
    // Stopping one short of the end means that a closing "&" has no letter to offer, and stopping
    // at the tab keeps the shortcut text out of the search. "Save && E&xit" steps over the pair
    // and answers 'X'.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\t')
            break;
        if (text[i] == '&') {
            if (text[i + 1] == '&') {
                ++i;
                continue;
            }
            // The cast to unsigned char is needed because toupper is undefined for negative
            // values, which a plain char above 127 may have.
            return static_cast<BYTE>(std::toupper(static_cast<unsigned char>(text[i + 1])));
        }
    }
    return 0;
}

// Runs the whole bar layout just to learn how many lines this width needs. A menu without items
// still takes one line, while no menu or a stale handle takes 0.
int MenuBarHeight(HWND hwnd, int cxWidth)
{
    Wnd* w = WndGet(hwnd);
    if (!w || !w->hMenu || !g_menus.get(w->hMenu))
        return 0;
    return std::max(MenuLayoutBar(w->hMenu, cxWidth, nullptr), GetSystemMetrics(SM_CYMENU));
}

/* Takes a menu out of every window bar that shows it. */
void MenuDetachFromWindows(HMENU hmenu)
{
    // Compares handle values without looking the menu up, so DestroyMenu can call this after the
    // menu has left the table.
    std::vector<HWND> all;
    CollectTree(DesktopWindow(), all);
    for (HWND h : all) {
        Wnd* w = WndGet(h);
        if (w && w->hMenu == hmenu) {
            w->hMenu = 0;
            InvalidateFrame(h);
        }
        if (w && w->hSysMenu == hmenu)
            w->hSysMenu = 0;
    }
}

} // namespace cx::platform

using namespace cx::platform;

HMENU CreateMenu()
{
    EnsureStarted();
    return g_menus.add(std::make_unique<Menu>());
}

HMENU CreatePopupMenu()
{
    EnsureStarted();
    auto m = std::make_unique<Menu>();
    m->bPopup = true;
    return g_menus.add(std::move(m));
}

// Only names are looked up; a null name or a resource number answers 0. The whole tree belongs to
// the caller, and DestroyMenu on the result frees it.
HMENU LoadMenu(HINSTANCE, LPCSTR lpszMenuName)
{
    EnsureStarted();
    if (!lpszMenuName || IS_INTRESOURCE(lpszMenuName))
        return 0;
    const ResMenu* rm = ResourceFindMenu(lpszMenuName);
    if (!rm)
        return 0;
    return BuildFromTemplate(rm->items, rm->nItems, false);
}

BOOL DestroyMenu(HMENU hmenu)
{
    Menu* m = g_menus.get(hmenu);
    if (!m)
        return FALSE;
    // The pop-up handles are saved first because m is not valid after the remove. Removing the
    // menu before descending also ends the recursion if a pop-up leads back here: the handle is
    // then unknown and the inner call answers FALSE.
    std::vector<HMENU> subs;
    for (const MenuItem& it : m->items)
        if (it.hSub && it.hSub != hmenu)
            subs.push_back(it.hSub);
    g_menus.remove(hmenu);
    MenuDetachFromWindows(hmenu);
    for (HMENU s : subs)
        DestroyMenu(s);
    return TRUE;
}

BOOL IsMenu(HMENU hmenu) { return g_menus.get(hmenu) ? TRUE : FALSE; }

BOOL AppendMenu(HMENU hmenu, UINT uFlags, UINT idNewItem, LPCSTR lpNewItem)
{
    Menu* m = g_menus.get(hmenu);
    MenuItem it;
    if (!m || !MakeItem(uFlags, idNewItem, lpNewItem, &it) || it.hSub == hmenu)
        return FALSE;
    m = g_menus.get(hmenu);
    m->items.push_back(it);
    return TRUE;
}

// Inserts before the item found, which for a search by command may lie in a pop-up further down. A
// command that is not found puts the item at the end of hmenu instead of failing.
BOOL InsertMenu(HMENU hmenu, UINT uPosition, UINT uFlags, UINT idNewItem, LPCSTR lpNewItem)
{
    Menu* m = g_menus.get(hmenu);
    MenuItem it;
    if (!m || !MakeItem(uFlags, idNewItem, lpNewItem, &it) || it.hSub == hmenu)
        return FALSE;
    // Position -1 or one past the last item means append: with three items, position 3 adds a
    // fourth.
    if ((uFlags & MF_BYPOSITION) && (uPosition == static_cast<UINT>(-1) || uPosition >= m->items.size())) {
        g_menus.get(hmenu)->items.push_back(it);
        return TRUE;
    }
    HMENU owner;
    size_t idx;
    if (!FindItem(hmenu, uPosition, uFlags, &owner, &idx)) {
        if (uFlags & MF_BYPOSITION)
            return FALSE;
        g_menus.get(hmenu)->items.push_back(it);
        return TRUE;
    }
    auto& items = g_menus.get(owner)->items;
    items.insert(items.begin() + static_cast<long>(idx), it);
    return TRUE;
}

// Replaces the whole item, so flags, id and text not passed again are lost. uFlags serves twice,
// for finding the old item and as the state of the new one. If the new item cannot be made, the
// old one stays.
BOOL ModifyMenu(HMENU hmenu, UINT uPosition, UINT uFlags, UINT idNewItem, LPCSTR lpNewItem)
{
    HMENU owner;
    size_t idx;
    if (!FindItem(hmenu, uPosition, uFlags, &owner, &idx))
        return FALSE;
    MenuItem it;
    if (!MakeItem(uFlags, idNewItem, lpNewItem, &it) || it.hSub == owner)
        return FALSE;
    MenuItem& old = g_menus.get(owner)->items[idx];
    HMENU oldSub = old.hSub;
    old = it;
    // The replaced item owned its pop-up, so it is freed here, unless the new item opens the same
    // one and takes it over.
    if (oldSub && oldSub != it.hSub)
        DestroyMenu(oldSub);
    return TRUE;
}

// The pop-up's handle is read before the erase and freed after it, so the list does not hold a
// freed menu. With bDestroySub false the pop-up stays alive and the caller has to free it.
static BOOL RemoveItem(HMENU hmenu, UINT uPosition, UINT uFlags, bool bDestroySub)
{
    HMENU owner;
    size_t idx;
    if (!FindItem(hmenu, uPosition, uFlags, &owner, &idx))
        return FALSE;
    auto& items = g_menus.get(owner)->items;
    HMENU sub = items[idx].hSub;
    items.erase(items.begin() + static_cast<long>(idx));
    if (bDestroySub && sub)
        DestroyMenu(sub);
    return TRUE;
}

BOOL DeleteMenu(HMENU hmenu, UINT uPosition, UINT uFlags) { return RemoveItem(hmenu, uPosition, uFlags, true); }

BOOL RemoveMenu(HMENU hmenu, UINT uPosition, UINT uFlags) { return RemoveItem(hmenu, uPosition, uFlags, false); }

// uCheck says both how to find the item and what its new state is; without MF_CHECKED the mark is
// taken away. The answer is the former mark, or -1 if there is no such item.
int CheckMenuItem(HMENU hmenu, UINT uIDCheckItem, UINT uCheck)
{
    HMENU owner;
    size_t idx;
    if (!FindItem(hmenu, uIDCheckItem, uCheck, &owner, &idx))
        return -1;
    MenuItem& it = g_menus.get(owner)->items[idx];
    int old = static_cast<int>(it.flags & MF_CHECKED);
    it.flags = (it.flags & ~MF_CHECKED) | (uCheck & MF_CHECKED);
    return old;
}

// Replaces both bits, so passing neither enables the item. In a system menu it may still show
// grey, because SystemGray is added when the state is read.
int EnableMenuItem(HMENU hmenu, UINT uIDEnableItem, UINT uEnable)
{
    HMENU owner;
    size_t idx;
    if (!FindItem(hmenu, uIDEnableItem, uEnable, &owner, &idx))
        return -1;
    MenuItem& it = g_menus.get(owner)->items[idx];
    int old = static_cast<int>(it.flags & (MF_GRAYED | MF_DISABLED));
    it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (uEnable & (MF_GRAYED | MF_DISABLED));
    return old;
}

UINT GetMenuState(HMENU hmenu, UINT uId, UINT uFlags)
{
    HMENU owner;
    size_t idx;
    if (!FindItem(hmenu, uId, uFlags, &owner, &idx))
        return static_cast<UINT>(-1);
    Menu* m = g_menus.get(owner);
    const MenuItem& it = m->items[idx];
    UINT f = it.flags | (m->bSystem ? SystemGray(*m, it.id) : 0);
    if (it.hSub) {
        Menu* sub = g_menus.get(it.hSub);
        UINT n = sub ? static_cast<UINT>(std::min<size_t>(sub->items.size(), 255)) : 0;
        // A pop-up's item count goes in the high byte and its flags in the low byte: five items
        // with MF_POPUP (0x10) give 0x510. The limit of 255 keeps the count within its byte.
        return (n << 8) | (f & 0xFF);
    }
    return f;
}

int GetMenuItemCount(HMENU hmenu)
{
    Menu* m = g_menus.get(hmenu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

// Answers -1 both for a bad position and for an item that opens a pop-up, and 0 for a separator.
UINT GetMenuItemID(HMENU hmenu, int nPos)
{
    Menu* m = g_menus.get(hmenu);
    if (!m || nPos < 0 || static_cast<size_t>(nPos) >= m->items.size())
        return static_cast<UINT>(-1);
    const MenuItem& it = m->items[static_cast<size_t>(nPos)];
    if (it.hSub)
        return static_cast<UINT>(-1);
    if (it.flags & MF_SEPARATOR)
        return 0;
    return it.id;
}

HMENU GetSubMenu(HMENU hmenu, int nPos)
{
    Menu* m = g_menus.get(hmenu);
    if (!m || nPos < 0 || static_cast<size_t>(nPos) >= m->items.size())
        return 0;
    return m->items[static_cast<size_t>(nPos)].hSub;
}

int GetMenuString(HMENU hmenu, UINT uIDItem, LPSTR lpsz, int cchMax, UINT uFlags)
{
    HMENU owner;
    size_t idx;
    // Ends the string before the search, so the caller has an empty text even when the item is not
    // found.
    if (lpsz && cchMax > 0)
        lpsz[0] = '\0';
    if (!FindItem(hmenu, uIDItem, uFlags, &owner, &idx))
        return 0;
    const std::string& t = g_menus.get(owner)->items[idx].text;
    // Without a usable buffer the answer is the full length, which a caller can use to size one.
    if (!lpsz || cchMax <= 0)
        return static_cast<int>(t.size());
    // One place is kept for the closing zero: "&Restore" with cchMax 5 copies 4 characters,
    // "&Res". The text is the stored one, with its "&" and tab.
    int n = std::min(static_cast<int>(t.size()), cchMax - 1);
    t.copy(lpsz, static_cast<size_t>(n));
    lpsz[n] = '\0';
    return n;
}

// A child window answers 0 whatever its hMenu holds, in step with SetMenu, which refuses child
// windows.
HMENU GetMenu(HWND hwnd)
{
    Wnd* w = WndGet(hwnd);
    return w && !(w->style & WS_CHILD) && g_menus.get(w->hMenu) ? w->hMenu : 0;
}

// A handle of 0 takes the bar away. The former menu is not destroyed and stays with the caller.
// Since the bar takes room from the client area, that area is measured before and after, and a
// size message goes out only if it changed.
BOOL SetMenu(HWND hwnd, HMENU hmenu)
{
    Wnd* w = WndGet(hwnd);
    if (!w || (w->style & WS_CHILD) || (hmenu && !g_menus.get(hmenu)))
        return FALSE;
    RECT before;
    GetClientRect(hwnd, &before);
    w->hMenu = hmenu;
    InvalidateFrame(hwnd);
    InvalidateRect(hwnd, nullptr, TRUE);
    RECT after;
    GetClientRect(hwnd, &after);
    if (after.right != before.right || after.bottom != before.bottom)
        SendSizeMessage(hwnd);
    return TRUE;
}

BOOL DrawMenuBar(HWND hwnd)
{
    Wnd* w = WndGet(hwnd);
    if (!w || (w->style & WS_CHILD))
        return FALSE;
    RECT before;
    GetClientRect(hwnd, &before);
    InvalidateFrame(hwnd);
    RECT after;
    GetClientRect(hwnd, &after);
    if (after.bottom != before.bottom) {
        InvalidateRect(hwnd, nullptr, TRUE);
        SendSizeMessage(hwnd);
    }
    return TRUE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL bRevert)
{
    Wnd* w = WndGet(hwnd);
    if (!w)
        return 0;
    // Reverting destroys the changed menu and answers 0; the next call without bRevert builds a
    // fresh one. The window's handle is cleared first, so it does not name a menu that is being
    // destroyed.
    if (bRevert) {
        if (w->hSysMenu) {
            HMENU old = w->hSysMenu;
            w->hSysMenu = 0;
            DestroyMenu(old);
        }
        return 0;
    }
    if (w->hSysMenu && g_menus.get(w->hSysMenu))
        return w->hSysMenu;
    HMENU h = CreatePopupMenu();
    if (!h)
        return 0;
    // An MDI child closes with Ctrl+F4 instead of Alt+F4 and gets an extra item for moving on to
    // the next window.
    bool bMdi = IsMdiClient(w->hwndParent);
    AppendMenu(h, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenu(h, MF_STRING, SC_MOVE, "&Move");
    AppendMenu(h, MF_STRING, SC_SIZE, "&Size");
    AppendMenu(h, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenu(h, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenu(h, MF_SEPARATOR, 0, nullptr);
    AppendMenu(h, MF_STRING, SC_CLOSE, bMdi ? "&Close\tCtrl+F4" : "&Close\tAlt+F4");
    if (bMdi) {
        AppendMenu(h, MF_SEPARATOR, 0, nullptr);
        AppendMenu(h, MF_STRING, SC_NEXTWINDOW, "Nex&t\tCtrl+F6");
    }
    // From here on the items take their grey state from the window's style, and the tracker
    // reports choices from this menu as WM_SYSCOMMAND.
    Menu* m = g_menus.get(h);
    m->bSystem = true;
    m->hwndSystemOwner = hwnd;
    w = WndGet(hwnd);
    w->hSysMenu = h;
    return h;
}

// Stores the highlight in the item itself. MenuBarView falls back on this bit when no tracking
// selection exists for the bar.
BOOL HiliteMenuItem(HWND hwnd, HMENU hmenu, UINT uIDHiliteItem, UINT uHilite)
{
    HMENU owner;
    size_t idx;
    if (!WndGet(hwnd) || !FindItem(hmenu, uIDHiliteItem, uHilite, &owner, &idx))
        return FALSE;
    MenuItem& it = g_menus.get(owner)->items[idx];
    it.flags = (it.flags & ~MF_HILITE) | (uHilite & MF_HILITE);
    InvalidateFrame(hwnd);
    return TRUE;
}

DWORD GetMenuCheckMarkDimensions() { return static_cast<DWORD>(MAKELONG(14, 14)); }
