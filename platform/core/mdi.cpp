/*
** The MDI client ("MDICLIENT") and the default procedures of MDI frames and
** children.
**
** The client keeps, per window: the window pop-up it lists its children
** in, the first child id, the children in the order they were made (their
** ids follow that order and close up when one goes) and the active child.
** Activation always tells the child that loses first and the one that
** gains second; the list in the window pop-up is rebuilt whenever a child
** comes, goes, is renamed or the pop-up changes.
*/
#include "platform/mdi.h"

#include <algorithm>
#include <map>
#include <string>

#include "platform/core/keys.h"
#include "platform/core/window_internal.h"
#include "platform/cursor.h"
#include "platform/menu.h"
#include "platform/metrics.h"

namespace cx::platform {

namespace {

// One record per client window, held by value in g_clients from WM_CREATE to WM_NCDESTROY. A
// pointer to it goes stale once the client is destroyed, so code that has sent messages fetches it
// again through ClientOf.
struct MdiClient {
    HMENU hWindowMenu = 0;
    UINT idFirst = 0;
    HWND hwndActive = 0;
    // A child's index here plus idFirst is its id. An entry is 0 while CreateChild is still making
    // that child.
    std::vector<HWND> order;    /* children in the order they were made */
    HMENU hListedIn = 0;        /* where the list was put, and how many items it took */
    int nListed = 0;
    int nCascade = 0;
};

std::map<HWND, MdiClient> g_clients;
ATOM g_atomClient = 0;

// Gives nullptr both for a window that has no record and for a record whose window is gone, so
// callers need just the one test.
MdiClient* ClientOf(HWND hwnd)
{
    auto it = g_clients.find(hwnd);
    return it == g_clients.end() || !WndGet(hwnd) ? nullptr : &it->second;
}

bool IsOurChild(MdiClient& c, HWND hwnd)
{
    return std::find(c.order.begin(), c.order.end(), hwnd) != c.order.end() && WndGet(hwnd);
}

// The list is taken off the end of the menu by position, so it must still be the last nListed
// items there. With 7 items and nListed 3, positions 6, 5 and 4 go. Clearing the fields afterwards
// makes a second call harmless.
void UnlistChildren(MdiClient& c)
{
    if (c.hListedIn && IsMenu(c.hListedIn) && c.nListed > 0) {
        int n = GetMenuItemCount(c.hListedIn);
        for (int i = 0; i < c.nListed && n > 0; ++i, --n)
            DeleteMenu(c.hListedIn, static_cast<UINT>(n - 1), MF_BYPOSITION);
    }
    c.hListedIn = 0;
    c.nListed = 0;
}

// Builds the list afresh: the old one is removed from wherever it was put, then a separator and
// one item per child are appended. Three children give nListed 4.
void ListChildren(HWND hwndClient)
{
    MdiClient* c = ClientOf(hwndClient);
    if (!c)
        return;
    UnlistChildren(*c);
    if (!c->hWindowMenu || !IsMenu(c->hWindowMenu) || c->order.empty())
        return;
    AppendMenu(c->hWindowMenu, MF_SEPARATOR, 0, nullptr);
    int n = 1;
    for (size_t i = 0; i < c->order.size(); ++i) {
        HWND h = c->order[i];
        // An owned window gets no item and uses up no number, but the item id still comes from the
        // index i, which is what DefFrameProc looks up. With idFirst 100 and the second of three
        // children owned, the items are "&1" with id 100 and "&2" with id 102.
        if (!WndGet(h) || GetWindow(h, GW_OWNER))
            continue;
        char title[128];
        GetWindowText(h, title, sizeof title);
        // Only 1 to 9 get a mnemonic, as a single key cannot pick a two-digit number.
        std::string item = (n <= 9 ? "&" : "") + std::to_string(n) + " " + title;
        AppendMenu(c->hWindowMenu, MF_STRING | (h == c->hwndActive ? MF_CHECKED : 0), c->idFirst + static_cast<UINT>(i),
                   item.c_str());
        ++n;
    }
    c->hListedIn = c->hWindowMenu;
    c->nListed = n; /* the separator and n - 1 children */
}

// Restores the rule that id equals idFirst plus index after the order has changed; DefFrameProc
// relies on it to find a child from a menu command.
void Renumber(MdiClient& c)
{
    for (size_t i = 0; i < c.order.size(); ++i)
        SetWindowWord(c.order[i], GWW_ID, static_cast<WORD>(c.idFirst + i));
}

// Makes hwndChild the active child, or leaves none active when it is 0. The messages sent here run
// window procedures that may destroy either child or the client, so each handle and the record are
// checked again after them.
void Activate(HWND hwndClient, HWND hwndChild)
{
    MdiClient* c = ClientOf(hwndClient);
    if (!c || (hwndChild && !IsOurChild(*c, hwndChild)))
        return;
    HWND old = c->hwndActive;
    // The child is active already, so no messages go out; the focus is just brought back into it
    // if the frame is active and the focus lies elsewhere.
    if (old == hwndChild) {
        if (hwndChild && GetActiveWindow() == TopLevelOf(hwndClient)) {
            HWND f = GetFocus();
            if (!f || !IsDescendant(hwndChild, f))
                SetFocus(hwndChild);
        }
        return;
    }
    // Read before the old child is told anything, because its handlers may change its state or
    // destroy it.
    bool bWasMax = old && WndGet(old) && IsZoomed(old);
    if (WndGet(old)) {
        SendIfValid(old, WM_NCACTIVATE, FALSE, 0);
        SendIfValid(old, WM_MDIACTIVATE, FALSE, MAKELPARAM(hwndChild, old));
    }
    if ((c = ClientOf(hwndClient)) == nullptr)
        return;
    // Set before the new child hears of it, so that a handler asking for the active child gets the
    // new one, and so that the SetFocus below does not start another activation from the child's
    // WM_SETFOCUS.
    c->hwndActive = WndGet(hwndChild) ? hwndChild : 0;
    if (c->hwndActive) {
        // The maximized state passes from the old child to the new one: the old is restored first,
        // then the new is maximized. A child shown as an icon stays an icon.
        if (bWasMax && WndGet(old) && !IsZoomed(hwndChild)) {
            ShowWindow(old, SW_SHOWNOACTIVATE);
            if (WndGet(hwndChild) && !IsIconic(hwndChild))
                ShowWindow(hwndChild, SW_SHOWMAXIMIZED);
        }
        // The active child goes to the top of the Z order, which also puts it first in what
        // Children returns.
        if (WndGet(hwndChild))
            SetWindowPosImpl(hwndChild, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SendIfValid(hwndChild, WM_NCACTIVATE, TRUE, 0);
        SendIfValid(hwndChild, WM_MDIACTIVATE, TRUE, MAKELPARAM(hwndChild, WndGet(old) ? old : 0));
    }
    // Rebuilding the list moves the check mark to the new active child.
    ListChildren(hwndClient);
    // The focus moves only if this child is still the active one after all those messages, and
    // only while the frame is the active window, so a background frame does not take the focus
    // from another window.
    if (WndGet(hwndChild) && (c = ClientOf(hwndClient)) && c->hwndActive == hwndChild &&
        GetActiveWindow() == TopLevelOf(hwndClient)) {
        HWND f = GetFocus();
        if (!f || !IsDescendant(hwndChild, f))
            SetFocus(hwndChild);
    }
}

/* The children that take part in activation and arrangement, topmost first. */
std::vector<HWND> Children(HWND hwndClient)
{
    // The result is a copy, so callers may change the Z order or destroy windows while they walk
    // it.
    std::vector<HWND> out;
    Wnd* w = WndGet(hwndClient);
    MdiClient* c = ClientOf(hwndClient);
    if (!w || !c)
        return out;
    for (HWND h : w->children)
        if (IsOurChild(*c, h) && !GetWindow(h, GW_OWNER))
            out.push_back(h);
    return out;
}

// Fills cells from the bottom left, along the row and then upwards. With 3 columns, the fifth icon
// (k = 4) lands in column 1 of the second row from the bottom. Icons are taken in creation order,
// so their places do not depend on the Z order.
void ArrangeIcons(HWND hwndClient)
{
    MdiClient* c = ClientOf(hwndClient);
    if (!c)
        return;
    RECT rc;
    GetClientRect(hwndClient, &rc);
    // At least one column, or a client narrower than a cell would make the divisions below divide
    // by zero.
    int cols = std::max(1, static_cast<int>(rc.right / kIconCellWidth));
    int k = 0;
    std::vector<HWND> order = c->order;
    for (HWND h : order) {
        if (!WndGet(h) || !IsIconic(h))
            continue;
        int x = (k % cols) * kIconCellWidth;
        int y = rc.bottom - (k / cols + 1) * kIconCellHeight;
        if (Wnd* w = WndGet(h)) {
            w->ptIcon = POINT{x, y};
            w->bIconPlaced = true;
        }
        SetWindowPosImpl(h, 0, x, y, kIconCellWidth, kIconCellHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        ++k;
    }
}

// Places the children from the bottom of the Z order up, each raised to the top in turn, so the
// stacking order is kept and the topmost child ends up last in the cascade.
void Cascade(HWND hwndClient)
{
    std::vector<HWND> kids = Children(hwndClient);
    RECT rc;
    GetClientRect(hwndClient, &rc);
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CXFRAME);
    // Each child gets two thirds of the client area. In a client of 600 by 450 with a step of 30,
    // children are 400 by 300 and start at 0, 30 and so on to 150; at 180 the bottom would reach
    // 480, so the next one starts at 0 again.
    int cx = rc.right * 2 / 3, cy = rc.bottom * 2 / 3;
    int x = 0, y = 0;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        if (!WndGet(*it) || IsIconic(*it))
            continue;
        // A maximized child is restored first, so that the size given next applies to a normal
        // window.
        if (IsZoomed(*it))
            ShowWindow(*it, SW_SHOWNOACTIVATE);
        SetWindowPosImpl(*it, HWND_TOP, x, y, cx, cy, SWP_NOACTIVATE);
        x += step;
        y += step;
        if (x + cx > rc.right || y + cy > rc.bottom)
            x = y = 0;
    }
}

void Tile(HWND hwndClient)
{
    std::vector<HWND> kids;
    for (HWND h : Children(hwndClient))
        if (!IsIconic(h))
            kids.push_back(h);
    if (kids.empty())
        return;
    RECT rc;
    GetClientRect(hwndClient, &rc);
    int n = static_cast<int>(kids.size());
    // The smallest square grid that holds all children, less the rows not needed. Five children
    // give 3 columns and 2 rows, with the last cell left empty.
    int cols = 1;
    while (cols * cols < n)
        ++cols;
    int rows = (n + cols - 1) / cols;
    for (int i = 0; i < n; ++i) {
        if (IsZoomed(kids[static_cast<size_t>(i)]))
            ShowWindow(kids[static_cast<size_t>(i)], SW_SHOWNOACTIVATE);
        int r = i / cols, col = i % cols;
        // Both edges are computed from the full width, so neighbours share an edge and rounding
        // leaves no gap: a width of 100 in 3 columns gives edges 0, 33, 66 and 100.
        int x0 = rc.right * col / cols, x1 = rc.right * (col + 1) / cols;
        int y0 = rc.bottom * r / rows, y1 = rc.bottom * (r + 1) / rows;
        SetWindowPosImpl(kids[static_cast<size_t>(i)], 0, x0, y0, x1 - x0, y1 - y0, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

HWND CreateChild(HWND hwndClient, MDICREATESTRUCT* mcs)
{
    MdiClient* c = ClientOf(hwndClient);
    if (!c || !mcs)
        return 0;
    RECT rc;
    GetClientRect(hwndClient, &rc);
    int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
    // A default x sets y as well, whatever the caller gave for y. The offset steps down and right
    // and starts over after eight such children.
    if (x == CW_USEDEFAULT) {
        int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CXFRAME);
        x = y = step * (c->nCascade++ % 8);
    }
    // A default width likewise sets the height too.
    if (cx == CW_USEDEFAULT) {
        cx = rc.right * 2 / 3;
        cy = rc.bottom * 2 / 3;
    }
    // The caller's style adds only scroll bars and the disabled state. Minimized and maximized are
    // applied by ShowWindow after creation, once the child has its place in the order.
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_CAPTION | WS_THICKFRAME |
                  WS_MINIMIZEBOX | WS_MAXIMIZEBOX | (mcs->style & (WS_VSCROLL | WS_HSCROLL | WS_DISABLED));
    HWND hwndMax = c->hwndActive && IsZoomed(c->hwndActive) ? c->hwndActive : 0;
    UINT id = c->idFirst + static_cast<UINT>(c->order.size());
    c->order.push_back(0); /* keeps the id taken while the child is made */
    HWND h = CreateWindowEx(0, mcs->szClass, mcs->szTitle, style, x, y, cx, cy, hwndClient, static_cast<HMENU>(id),
                            mcs->hOwner, mcs);
    // Creating the child runs its window procedure, which may destroy the client or other
    // children. The record is therefore fetched again and the slot searched for, as its index may
    // have shifted.
    if ((c = ClientOf(hwndClient)) == nullptr)
        return 0;
    auto slot = std::find(c->order.begin(), c->order.end(), 0);
    // The placeholder is taken out again and the ids close up, so a failed creation leaves no
    // hole.
    if (!h) {
        if (slot != c->order.end())
            c->order.erase(slot);
        Renumber(*c);
        return 0;
    }
    if (slot != c->order.end())
        *slot = h;
    Renumber(*c);
    // Minimized wins over maximized. A child also opens maximized when the active child was so
    // before the creation began.
    if (mcs->style & WS_MINIMIZE)
        ShowWindow(h, SW_SHOWMINNOACTIVE);
    else if ((mcs->style & WS_MAXIMIZE) || hwndMax)
        ShowWindow(h, SW_SHOWMAXIMIZED);
    if (WndGet(h))
        ShowWindow(h, SW_SHOWNA);
    if (WndGet(h))
        Activate(hwndClient, h);
    ListChildren(hwndClient);
    // The child may have been destroyed while it was shown or activated, so the handle is returned
    // only if it is still valid.
    return WndGet(h) ? h : 0;
}

LRESULT MDICLIENTPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE: {
        // Without creation parameters the client has no window pop-up and its child ids start at
        // 0.
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        auto* ccs = cs ? static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams) : nullptr;
        MdiClient c;
        if (ccs) {
            c.hWindowMenu = ccs->hWindowMenu;
            c.idFirst = ccs->idFirstChild;
        }
        g_clients[hwnd] = c;
        return 0;
    }
    case WM_MDICREATE:
        return static_cast<LRESULT>(CreateChild(hwnd, reinterpret_cast<MDICREATESTRUCT*>(lParam)));
    case WM_MDIDESTROY: {
        MdiClient* c = ClientOf(hwnd);
        HWND child = static_cast<HWND>(wParam);
        if (c && IsOurChild(*c, child))
            DestroyWindow(child);
        return 0;
    }
    case WM_MDIACTIVATE:
        Activate(hwnd, static_cast<HWND>(wParam));
        return 0;
    case WM_MDIGETACTIVE: {
        MdiClient* c = ClientOf(hwnd);
        HWND a = c && WndGet(c->hwndActive) ? c->hwndActive : 0;
        // The low word is the active child, the high word 1 if it is maximized; both are 0 when no
        // child is active.
        return MAKELONG(a, a && IsZoomed(a) ? 1 : 0);
    }
    case WM_MDIRESTORE: {
        MdiClient* c = ClientOf(hwnd);
        if (c && IsOurChild(*c, static_cast<HWND>(wParam)))
            ShowWindow(static_cast<HWND>(wParam), SW_RESTORE);
        return 0;
    }
    case WM_MDIMAXIMIZE: {
        MdiClient* c = ClientOf(hwnd);
        if (c && IsOurChild(*c, static_cast<HWND>(wParam)))
            ShowWindow(static_cast<HWND>(wParam), SW_SHOWMAXIMIZED);
        return 0;
    }
    case WM_MDINEXT: {
        std::vector<HWND> kids = Children(hwnd);
        if (kids.size() < 2)
            return 0;
        // This cannot be null here: Children returns an empty list for a window without a record,
        // and that has already returned above.
        MdiClient* c = ClientOf(hwnd);
        HWND from = wParam ? static_cast<HWND>(wParam) : c->hwndActive;
        size_t n = kids.size();
        size_t i = static_cast<size_t>(std::find(kids.begin(), kids.end(), from) - kids.begin());
        // A window that is not among the children counts as the topmost one.
        if (i >= n)
            i = 0;
        if (!lParam) {
            /* Next: the one below comes up and this one goes to the bottom. */
            HWND target = kids[(i + 1) % n];
            // Sending the current child to the bottom makes repeated calls visit every child. With
            // A, B, C from the top, next brings up B and leaves B, C, A.
            SetWindowPosImpl(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            Activate(hwnd, target);
        } else {
            // Previous brings up the child above, wrapping from the topmost to the bottom one: A,
            // B, C from the top becomes C, A, B.
            Activate(hwnd, kids[(i + n - 1) % n == i ? i : (i == 0 ? n - 1 : i - 1)]);
        }
        return 0;
    }
    case WM_MDICASCADE:
        Cascade(hwnd);
        ArrangeIcons(hwnd);
        return TRUE;
    case WM_MDITILE:
        Tile(hwnd);
        ArrangeIcons(hwnd);
        return TRUE;
    case WM_MDIICONARRANGE:
        ArrangeIcons(hwnd);
        return 0;
    case WM_MDISETMENU: {
        MdiClient* c = ClientOf(hwnd);
        HWND frame = GetParent(hwnd);
        HMENU old = GetMenu(frame);
        if (!c)
            return 0;
        // A zero or invalid handle in either word leaves that menu as it is. The list leaves its
        // old pop-up before the new one is recorded, and the frame's former menu is returned.
        HMENU hFrame = LOWORD(lParam), hWin = HIWORD(lParam);
        if (hWin && IsMenu(hWin)) {
            UnlistChildren(*c);
            c->hWindowMenu = hWin;
        }
        if (hFrame && IsMenu(hFrame) && hFrame != old)
            SetMenu(frame, hFrame);
        ListChildren(hwnd);
        if (wParam)
            DrawMenuBar(frame);
        return static_cast<LRESULT>(old);
    }
    case WM_SIZE: {
        MdiClient* c = ClientOf(hwnd);
        // A maximized child has to follow the client's new size; the icons are then lined up
        // again, since their cells are measured from the bottom edge.
        if (c && WndGet(c->hwndActive) && IsZoomed(c->hwndActive))
            SetWindowPosImpl(c->hwndActive, 0, 0, 0, LOWORD(lParam), HIWORD(lParam), SWP_NOZORDER | SWP_NOACTIVATE);
        ArrangeIcons(hwnd);
        return 0;
    }
    case WM_SETFOCUS: {
        MdiClient* c = ClientOf(hwnd);
        // The client does not keep the focus while it has an active child but hands it on.
        if (c && WndGet(c->hwndActive))
            SetFocus(c->hwndActive);
        return 0;
    }
    case WM_DESTROY:
        // The list comes out of the menu while the record still tells where it is; the record
        // itself stays until WM_NCDESTROY.
        if (MdiClient* c = ClientOf(hwnd))
            UnlistChildren(*c);
        return 0;
    case WM_NCDESTROY:
        g_clients.erase(hwnd);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

} // namespace

bool IsMdiClient(HWND hwnd)
{
    Wnd* w = WndGet(hwnd);
    // The atom is 0 until MdiRegisterClass has run, and until then no window counts as a client.
    return w && g_atomClient && w->atomClass == g_atomClient;
}

// Takes a child out of the client's books. It must run while the child's handle is still valid, or
// IsOurChild turns it away and the entry stays in the order.
void MdiChildGoing(HWND hwndClient, HWND hwndChild)
{
    MdiClient* c = ClientOf(hwndClient);
    if (!c || !IsOurChild(*c, hwndChild))
        return;
    bool bWasMax = IsZoomed(hwndChild);
    if (c->hwndActive == hwndChild) {
        HWND next = 0;
        // The successor is the topmost other child that is not itself being destroyed; an icon
        // qualifies too.
        for (HWND h : Children(hwndClient))
            if (h != hwndChild && !(WndGet(h)->bDestroying)) {
                next = h;
                break;
            }
        if (next) {
            Activate(hwndClient, next);
            if (bWasMax && WndGet(next) && !IsZoomed(next) && !IsIconic(next))
                ShowWindow(next, SW_SHOWMAXIMIZED);
        } else {
            SendIfValid(hwndChild, WM_NCACTIVATE, FALSE, 0);
            SendIfValid(hwndChild, WM_MDIACTIVATE, FALSE, MAKELPARAM(0, hwndChild));
            // Cleared before the focus goes to the client, whose WM_SETFOCUS would otherwise pass
            // it straight back to the child that is going.
            if ((c = ClientOf(hwndClient)) != nullptr)
                c->hwndActive = 0;
            HWND f = GetFocus();
            if (f && IsDescendant(hwndChild, f))
                SetFocus(hwndClient);
        }
    }
    if ((c = ClientOf(hwndClient)) == nullptr)
        return;
    // Later children move down one id: with ids 100, 101 and 102, removing the second makes the
    // third 101.
    c->order.erase(std::remove(c->order.begin(), c->order.end(), hwndChild), c->order.end());
    Renumber(*c);
    ListChildren(hwndClient);
}

// Finds the first free cell on the same grid that ArrangeIcons uses. A cell is taken if any icon
// overlaps it even partly, so an icon lying half a cell off the grid blocks both cells it touches.
POINT MdiIconPosition(HWND hwndClient, HWND hwndChild)
{
    RECT rc;
    GetClientRect(hwndClient, &rc);
    int cols = std::max(1, static_cast<int>(rc.right / kIconCellWidth));
    std::vector<POINT> taken;
    if (Wnd* w = WndGet(hwndClient))
        for (HWND h : w->children)
            if (h != hwndChild && IsIconic(h))
                if (Wnd* cw = WndGet(h))
                    taken.push_back(POINT{cw->rc.left, cw->rc.top});
    for (int k = 0; k < 1000; ++k) {
        POINT p{(k % cols) * kIconCellWidth, rc.bottom - (k / cols + 1) * kIconCellHeight};
        bool bFree = std::none_of(taken.begin(), taken.end(), [&](const POINT& t) {
            return std::abs(t.x - p.x) < kIconCellWidth && std::abs(t.y - p.y) < kIconCellHeight;
        });
        if (bFree)
            return p;
    }
    // After 1000 cells without a free one the search ends and the icon goes to the bottom left
    // cell, on top of whatever is there.
    return POINT{0, rc.bottom - kIconCellHeight};
}

void MdiRegisterClass()
{
    WNDCLASS wc{};
    wc.lpfnWndProc = MDICLIENTPROC;
    // A class background may be a system colour index plus one in place of a brush handle.
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.hCursor = 1;
    wc.lpszClassName = "MDICLIENT";
    g_atomClient = RegisterSystemClass(&wc);
}

} // namespace cx::platform

using namespace cx::platform;

LRESULT DefFrameProc(HWND hwnd, HWND hwndMDIClient, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MdiClient* c = ClientOf(hwndMDIClient);
    switch (msg) {
    case WM_COMMAND:
        // With idFirst 100 and three children, 100 to 102 are taken as picks from the window list;
        // other commands go on to DefWindowProc.
        if (c && wParam >= c->idFirst && wParam < c->idFirst + c->order.size()) {
            HWND child = c->order[wParam - c->idFirst];
            if (WndGet(child)) {
                if (IsIconic(child))
                    ShowWindow(child, SW_RESTORE);
                Activate(hwndMDIClient, child);
            }
            return 0;
        }
        break;
    case WM_SIZE:
        // Resizing the client sends it WM_SIZE in turn, which refits a maximized child and the
        // icons.
        if (c)
            MoveWindow(hwndMDIClient, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        if (c)
            SetFocus(hwndMDIClient);
        return 0;
    case WM_NCACTIVATE:
        /* The active child's caption follows the frame's activation. */
        if (c && WndGet(c->hwndActive))
            SendMessage(c->hwndActive, WM_NCACTIVATE, wParam, 0);
        break;
    case WM_MENUCHAR:
        if (wParam == '-' && c && WndGet(c->hwndActive)) {
            // Posted, not sent, so that the menu now open can close, as MC_CLOSE asks, before the
            // child's own system menu opens.
            PostMessage(c->hwndActive, WM_SYSCOMMAND, SC_KEYMENU, '-');
            return MAKELONG(0, MC_CLOSE);
        }
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT DefMDIChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND client = GetParent(hwnd);
    switch (msg) {
    case WM_SETTEXT: {
        // The default procedure stores the new text first; listing before that would show the old
        // title.
        LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        ListChildren(client);
        return r;
    }
    case WM_MOUSEACTIVATE:
        Activate(client, hwnd);
        // Activation may have destroyed the child, in which case the click is swallowed.
        return WndGet(hwnd) ? DefWindowProc(hwnd, msg, wParam, lParam) : MA_NOACTIVATEANDEAT;
    case WM_CHILDACTIVATE:
        Activate(client, hwnd);
        return 0;
    case WM_SETFOCUS: {
        MdiClient* c = ClientOf(client);
        // Activate itself sets the focus, so this test stops the two from calling each other
        // without end.
        if (c && c->hwndActive != hwnd)
            Activate(client, hwnd);
        return 0;
    }
    case WM_CLOSE:
        SendMessage(client, WM_MDIDESTROY, hwnd, 0);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are used by the system and must be masked off
        // before comparing.
        switch (wParam & 0xFFF0) {
        case SC_NEXTWINDOW:
            SendMessage(client, WM_MDINEXT, hwnd, 0);
            return 0;
        case SC_PREVWINDOW:
            SendMessage(client, WM_MDINEXT, hwnd, 1);
            return 0;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_SHOWMINNOACTIVE);
            return 0;
        case SC_KEYMENU:
            // Alt with "-" opens this child's own system menu through the default procedure; any
            // other key is meant for the menu bar and goes to the frame.
            if ((lParam & 0xFF) != '-') {
                if (HWND frame = GetParent(client))
                    SendMessage(frame, WM_SYSCOMMAND, wParam, lParam);
                return 0;
            }
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Meant for the message loop: TRUE says the key was used up and must not be dispatched as well.
// The keys become system commands to the active child, so its own procedure can still step in.
BOOL TranslateMDISysAccel(HWND hwndClient, MSG* pMsg)
{
    MdiClient* c = ClientOf(hwndClient);
    if (!c || !pMsg || (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN))
        return FALSE;
    HWND active = c->hwndActive;
    if (!WndGet(active) || !IsWindowEnabled(active))
        return FALSE;
    bool bCtrl = GetKeyState(VK_CONTROL) < 0;
    bool bShift = GetKeyState(VK_SHIFT) < 0;
    // Bit 29 of a key message is set while Alt is held.
    bool bAlt = (static_cast<uint32_t>(pMsg->lParam) & (1u << 29)) != 0;
    WPARAM vk = pMsg->wParam;
    if (bCtrl && !bAlt && vk == VK_F4) {
        SendMessage(active, WM_SYSCOMMAND, SC_CLOSE, 0);
        return TRUE;
    }
    if (bCtrl && !bAlt && (vk == VK_F6 || vk == VK_TAB)) {
        SendMessage(active, WM_SYSCOMMAND, bShift ? SC_PREVWINDOW : SC_NEXTWINDOW, 0);
        return TRUE;
    }
    constexpr WPARAM kMinusKey = 0xBD; /* the "-" key of the main keyboard */
    if (bAlt && !bCtrl && (vk == VK_SUBTRACT || vk == kMinusKey)) {
        SendMessage(active, WM_SYSCOMMAND, SC_KEYMENU, '-');
        return TRUE;
    }
    return FALSE;
}

HWND CreateMDIWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, int x, int y, int cx, int cy,
                     HWND hwndParent, HINSTANCE hInstance, LPARAM lParam)
{
    // The structure may live on the stack because SendMessage returns only after the child has
    // been made.
    MDICREATESTRUCT mcs{lpszClassName, lpszWindowName, hInstance, x, y, cx, cy, dwStyle, lParam};
    return static_cast<HWND>(SendMessage(hwndParent, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
}
