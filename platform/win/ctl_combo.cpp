/*
** The "ComboBox" class: a drop-down list (CBS_DROPDOWNLIST), whose field
** shows the selected item, and an editable drop-down (CBS_DROPDOWN), whose
** field is an edit control (id 1001) the user may type in. Either may be
** owner-drawn; the items then are drawn and measured by the combo box's
** parent (ODT_COMBOBOX), the field as an item with ODS_COMBOBOXEDIT.
**
** The items live in a list box of ours that opens below the field (above
** it when there is no room), as a child of the combo box's parent placed
** over its siblings. A click on the field or the arrow, F4, or Alt+Down
** opens it; a click on an item, Enter or Tab chooses, Escape or a click
** elsewhere closes it unchanged. With the list closed the arrow keys,
** Home, End and the first letter of an item change the selection at once.
**
** The template's height is the height with the list open; the combo box
** itself takes the height of its field.
*/
#include <algorithm>
#include <string>

#include "platform/core/keys.h"
#include "platform/loop.h"
#include "platform/metrics.h"
#include "platform/win/ctl_internal.h"

namespace cx::controls {

// Runs a combo box as a shell around other windows: a list box that holds the items and the
// selection, and for editable styles an edit control. Most CB_ messages are passed on as their LB_
// counterparts, so the record keeps handles, sizes and the open state but no copy of the items. A
// selection change goes to the list box first, then to the edit field through SyncEdit, then to
// the parent as a notification. The list box reports back through ComboListEvent. Calls that run
// outside code may destroy the combo box, so its record is looked up again after them.
HWND g_hwndComboMakingList = 0;

namespace {

constexpr int kEditId = 1001;

struct Combo {
    HWND hwndList = 0;
    // Zero for a plain drop-down list; the code tests this handle to tell whether the field is an
    // edit control.
    HWND hwndEdit = 0;
    bool bDropped = false;
    // Also set while the edit field has the focus, though this window itself does not.
    bool bFocus = false;
    bool bSettingEdit = false;  /* the edit's text is being set by us */
    // The selection when the list was opened, -1 for none; CloseList goes back to it on a cancel.
    int selAtDrop = -1;
    // The greatest height of the open list, and below it the height of the closed box. Both
    // defaults are replaced in WM_CREATE.
    int cyList = 100;
    int cyField = 20;
    HFONT hfont = 0;
};

StateTable<Combo>& Combos()
{
    static StateTable<Combo> table;
    return table;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
// The low two bits are a number, not flags: CBS_DROPDOWNLIST shares a bit with both CBS_SIMPLE and
// CBS_DROPDOWN, so the whole value is compared. CBS_SIMPLE is treated as editable too.
bool IsEditable(HWND hwnd) { return (StyleOf(hwnd) & 0x3) == CBS_DROPDOWN || (StyleOf(hwnd) & 0x3) == CBS_SIMPLE; }
bool IsOwnerDraw(HWND hwnd) { return (StyleOf(hwnd) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
// Owner-drawn items without CBS_HASSTRINGS are values of the program and must not be read as text.
bool HasStrings(HWND hwnd) { return !IsOwnerDraw(hwnd) || (StyleOf(hwnd) & CBS_HASSTRINGS); }

int ButtonWidth() { return GetSystemMetrics(SM_CXVSCROLL) + 2; }

LRESULT ToList(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Combo* c = Combos().get(hwnd);
    // Without a record or a list box the answer is CB_ERR, which is negative, so callers can test
    // for it as for a missing item. This happens during destruction, once WM_DESTROY has cleared
    // the handle.
    return c && c->hwndList ? SendMessage(c->hwndList, msg, wParam, lParam) : CB_ERR;
}

int CurSel(HWND hwnd) { return static_cast<int>(ToList(hwnd, LB_GETCURSEL, 0, 0)); }

std::string ItemText(HWND hwnd, int i)
{
    // No selection gives an empty string, and so does an item that is not text.
    if (i < 0 || !HasStrings(hwnd))
        return std::string();
    LRESULT n = ToList(hwnd, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (n < 0)
        return std::string();
    std::string s(static_cast<size_t>(n) + 1, '\0');
    ToList(hwnd, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(n));
    return s;
}

/* Shows the selected item in the edit field. */
void SyncEdit(HWND hwnd)
{
    Combo* c = Combos().get(hwnd);
    if (!c || !c->hwndEdit)
        return;
    std::string s = ItemText(hwnd, CurSel(hwnd));
    // Setting the text makes the edit control send EN_UPDATE and EN_CHANGE. The flag keeps those
    // from reaching the parent as if the user had typed.
    c->bSettingEdit = true;
    SetWindowText(c->hwndEdit, s.c_str());
    if ((c = Combos().get(hwnd)) != nullptr) {
        c->bSettingEdit = false;
        // Selects the whole text, start 0 and end 0xFFFF packed into lParam, so that typing
        // replaces it.
        SendMessage(c->hwndEdit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    }
}

RECT FieldRect(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    // The arrow's width comes off first, then 2 pixels on each side. A client area of 100 by 22
    // with an arrow 18 wide leaves a field from (2,2) to (80,20).
    rc.right -= ButtonWidth();
    InflateRect(&rc, -2, -2);
    return rc;
}

void Paint(HWND hwnd, HDC hdc)
{
    Combo* c = Combos().get(hwnd);
    if (!c || !hdc)
        return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    bool bEnabled = IsWindowEnabled(hwnd) != FALSE;
    FillColor(hdc, rc, bEnabled ? GetSysColor(COLOR_WINDOW) : MixColor(GetSysColor(COLOR_WINDOW), FaceColor(), 60));
    FrameRounded(hdc, rc, c->bFocus || c->bDropped ? AccentColor() : BorderColor());
    RECT rcButton{rc.right - ButtonWidth(), rc.top + 1, rc.right - 1, rc.bottom - 1};
    FillColor(hdc, rcButton, c->bDropped ? MixColor(FaceColor(), BorderColor(), 30) : FaceColor());
    RECT line{rcButton.left, rcButton.top, rcButton.left + 1, rcButton.bottom};
    FillColor(hdc, line, MixColor(BorderColor(), FaceColor(), 40));
    DrawArrowGlyph(hdc, rcButton, 1, 4, GetSysColor(bEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    // The edit control paints its own area, so just the frame and the arrow are drawn here.
    if (c->hwndEdit)
        return;
    RECT field = FieldRect(hwnd);
    int sel = CurSel(hwnd);
    if (IsOwnerDraw(hwnd)) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_COMBOBOX;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        // With nothing selected the parent still gets the message, with an itemID of -1 and item
        // data 0, and has to draw an empty field.
        dis.itemID = sel < 0 ? static_cast<UINT>(-1) : static_cast<UINT>(sel);
        dis.itemAction = ODA_DRAWENTIRE;
        // The field is shown selected only while the list is closed; once it is open, the list
        // shows the selection.
        dis.itemState = ODS_COMBOBOXEDIT | (c->bFocus && !c->bDropped ? ODS_SELECTED | ODS_FOCUS : 0) |
                        (bEnabled ? 0 : ODS_DISABLED);
        dis.hwndItem = hwnd;
        dis.hDC = hdc;
        dis.rcItem = field;
        dis.itemData = sel < 0 ? 0 : static_cast<DWORD>(ToList(hwnd, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
        SendMessage(GetParent(hwnd), WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
        return;
    }
    bool bHighlight = c->bFocus && !c->bDropped;
    if (bHighlight)
        FillColor(hdc, field, GetSysColor(COLOR_HIGHLIGHT));
    RECT rcText = field;
    rcText.left += 2;
    // DT_NOPREFIX shows an ampersand in an item as it is instead of underlining the next letter.
    DrawTextColor(hdc, c->hfont, ItemText(hwnd, sel).c_str(), rcText, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX,
                  GetSysColor(!bEnabled ? COLOR_GRAYTEXT : bHighlight ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, FALSE); }

void CloseList(HWND hwnd, bool bAccept)
{
    Combo* c = Combos().get(hwnd);
    if (!c || !c->bDropped)
        return;
    // Cleared before anything else is called, so a second CloseList from a notification or a focus
    // change returns at once and the parent hears of the closing once.
    c->bDropped = false;
    // The handle and the old selection are copied out because the calls below may end the record's
    // life.
    HWND hwndList = c->hwndList;
    int before = c->selAtDrop;
    if (GetCapture() == hwndList)
        ReleaseCapture();
    ShowWindow(hwndList, SW_HIDE);
    // Moving through the open list has already told the parent of new selections, so going back
    // needs a CBN_SELCHANGE as well. Opened at item 2, moved to 5 and cancelled, the list is set
    // to 2 again and the parent is told.
    if (!bAccept && CurSel(hwnd) != before) {
        // 0xFFFF is -1 in 16 bits and clears the selection.
        SendMessage(hwndList, LB_SETCURSEL, before < 0 ? 0xFFFF : static_cast<WPARAM>(before), 0);
        SyncEdit(hwnd);
        NotifyParent(hwnd, CBN_SELCHANGE);
    }
    Redraw(hwnd);
    NotifyParent(hwnd, CBN_CLOSEUP);
    NotifyParent(hwnd, bAccept ? CBN_SELENDOK : CBN_SELENDCANCEL);
}

void OpenList(HWND hwnd)
{
    Combo* c = Combos().get(hwnd);
    if (!c || c->bDropped || !c->hwndList)
        return;
    // Sent before the list is measured, so the parent can fill it at this point and the new items
    // count towards its height.
    NotifyParent(hwnd, CBN_DROPDOWN);
    if ((c = Combos().get(hwnd)) == nullptr)
        return;
    HWND hwndParent = GetParent(hwnd);
    RECT rcCombo;
    GetWindowRect(hwnd, &rcCombo);
    POINT pt{rcCombo.left, rcCombo.bottom};
    // The list is a child of the combo box's parent, so its place is given in the parent's client
    // coordinates, not in ours.
    ScreenToClient(hwndParent, &pt);
    RECT rcParent;
    GetClientRect(hwndParent, &rcParent);
    int cx = rcCombo.right - rcCombo.left;
    int count = static_cast<int>(ToList(hwnd, LB_GETCOUNT, 0, 0));
    int cyItem = static_cast<int>(ToList(hwnd, LB_GETITEMHEIGHT, 0, 0));
    // Room for the items plus 2 pixels of border, an empty list counting as one item, with cyList
    // as the limit. At 16 pixels an item, 3 items take 50; 20 items would take 322 and are held to
    // a cyList of 100.
    int cy = std::min(c->cyList, std::max(1, count) * std::max(1, cyItem) + 2);
    int y = pt.y;
    if (y + cy > rcParent.bottom) {
        // The list flips above the field when it fits there whole; otherwise it stays below and
        // shrinks to the room left, but not under one item. With a parent 200 high, a field from
        // 160 to 180 and a list of 50, it opens at 110.
        int yAbove = pt.y - (rcCombo.bottom - rcCombo.top) - cy;
        if (yAbove >= 0)
            y = yAbove;
        else
            cy = std::max(cyItem + 2, static_cast<int>(rcParent.bottom) - y);
    }
    c->bDropped = true;
    c->selAtDrop = CurSel(hwnd);
    // SWP_NOACTIVATE leaves the activation alone, so keys still arrive at the field while the list
    // is open.
    SetWindowPos(c->hwndList, HWND_TOP, pt.x, y, cx, cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    int sel = CurSel(hwnd);
    // Up to two items are kept in view above the selected one: selection 5 puts item 3 at the top,
    // selection 1 puts item 0 there.
    if (sel >= 0)
        SendMessage(c->hwndList, LB_SETTOPINDEX, static_cast<WPARAM>(std::max(0, sel - 2)), 0);
    // With the capture, a click outside the list also goes to the list box, which is how a click
    // elsewhere can close it.
    SetCapture(c->hwndList);
    Redraw(hwnd);
}

/* A key for the combo box (from itself or its edit field). TRUE when used. */
bool Key(HWND hwnd, UINT msg, WPARAM vk)
{
    Combo* c = Combos().get(hwnd);
    if (!c)
        return false;
    bool bAlt = msg == WM_SYSKEYDOWN;
    // The same keys open and close the list, and closing with them keeps the selection. Other Alt
    // combinations are left to the caller.
    if (vk == VK_F4 || (bAlt && (vk == VK_DOWN || vk == VK_UP))) {
        if (c->bDropped)
            CloseList(hwnd, true);
        else
            OpenList(hwnd);
        return true;
    }
    if (bAlt)
        return false;
    if (c->bDropped && (vk == VK_RETURN || vk == VK_TAB)) {
        CloseList(hwnd, true);
        // Tab accepts the item but is reported as unused, so it can still go on to its normal
        // handling; Enter is used up here.
        return vk == VK_RETURN;
    }
    if (c->bDropped && vk == VK_ESCAPE) {
        CloseList(hwnd, false);
        return true;
    }
    int count = static_cast<int>(ToList(hwnd, LB_GETCOUNT, 0, 0));
    // An empty list must not reach the clamp below, whose upper bound would be -1. The arrows
    // still count as used.
    if (count == 0)
        return vk == VK_UP || vk == VK_DOWN;
    int sel = CurSel(hwnd);
    int target;
    switch (vk) {
    // With nothing selected, Up and Down both choose the first item.
    case VK_UP: target = sel < 0 ? 0 : sel - 1; break;
    case VK_DOWN: target = sel < 0 ? 0 : sel + 1; break;
    case VK_PRIOR: target = sel - 8; break;
    case VK_NEXT: target = sel + 8; break;
    case VK_HOME:
        // In an editable box Home and End belong to the caret in the text.
        if (c->hwndEdit)
            return false;
        target = 0;
        break;
    case VK_END:
        if (c->hwndEdit)
            return false;
        target = count - 1;
        break;
    default: return false;
    }
    // Steps past either end stop there: with 10 items, Page Down from 7 gives 15 and then 9, Page
    // Up from 2 gives -6 and then 0.
    target = std::clamp(target, 0, count - 1);
    if (target != sel) {
        // A selection set by message brings no notification from the list box, so the parent is
        // told here, and only when the selection really changed.
        SendMessage(c->hwndList, LB_SETCURSEL, static_cast<WPARAM>(target), 0);
        SyncEdit(hwnd);
        Redraw(hwnd);
        NotifyParent(hwnd, CBN_SELCHANGE);
    }
    return true;
}

void TypeAhead(HWND hwnd, WPARAM ch)
{
    // Codes below 32 are control characters, such as those of Enter and Escape, and start no
    // search.
    if (!HasStrings(hwnd) || ch < 32)
        return;
    char prefix[2] = {static_cast<char>(ch), 0};
    int sel = CurSel(hwnd);
    // The search begins after the selected item and wraps round, so typing the same letter again
    // steps through the items that start with it. 0xFFFF searches from the top.
    LRESULT i = ToList(hwnd, LB_FINDSTRING, sel < 0 ? 0xFFFF : static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(prefix));
    if (i >= 0 && i != sel) {
        ToList(hwnd, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        Redraw(hwnd);
        NotifyParent(hwnd, CBN_SELCHANGE);
    }
}

LRESULT DlgCode(HWND hwnd, LPARAM lParam)
{
    Combo* c = Combos().get(hwnd);
    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    const MSG* pMsg = reinterpret_cast<const MSG*>(lParam);
    // Enter and Escape are claimed only while the list is open, where they choose or cancel. With
    // it closed they stay with the dialog for its default and cancel buttons. lParam is null when
    // the question concerns no particular message.
    if (c && c->bDropped && pMsg && pMsg->message == WM_KEYDOWN &&
        (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        code |= DLGC_WANTMESSAGE;
    return code;
}

LRESULT ComboWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_NCCREATE: {
        Combos().create(hwnd);
        /* The scroll bar styles of a template are the list's, not the field's. */
        DWORD style = StyleOf(hwnd);
        if (style & (WS_VSCROLL | WS_HSCROLL))
            SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(style & ~(WS_VSCROLL | WS_HSCROLL)));
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_CREATE: {
        const CREATESTRUCT* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        Combo* c = Combos().get(hwnd);
        if (!c)
            return -1;
        DWORD style = StyleOf(hwnd);
        // LBS_NOINTEGRALHEIGHT keeps the list at the exact height OpenList gives it. WS_VISIBLE is
        // left out, so the list starts hidden.
        DWORD lbStyle = WS_CHILD | WS_BORDER | WS_VSCROLL | WS_CLIPSIBLINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
        if (style & CBS_OWNERDRAWFIXED)
            lbStyle |= LBS_OWNERDRAWFIXED;
        if (style & CBS_OWNERDRAWVARIABLE)
            lbStyle |= LBS_OWNERDRAWVARIABLE;
        if (style & CBS_HASSTRINGS)
            lbStyle |= LBS_HASSTRINGS;
        HWND hwndParent = GetParent(hwnd);
        // Set for the length of this one CreateWindow call. The new window's parent is our parent,
        // so nothing in its own creation data names the combo box it belongs to.
        g_hwndComboMakingList = hwnd;
        c->hwndList = CreateWindow(kListboxClass, "", lbStyle, 0, 0, cs->cx, 40, hwndParent, 0, cs->hInstance, nullptr);
        g_hwndComboMakingList = 0;
        // Returning -1 from WM_CREATE makes the creation of the combo box fail, so no combo box is
        // left without a list.
        if ((c = Combos().get(hwnd)) == nullptr || !c->hwndList)
            return -1;
        const FontInfo& fi = FontInfoOf(c->hfont);
        int cyItem = static_cast<int>(SendMessage(c->hwndList, LB_GETITEMHEIGHT, 0, 0));
        if (IsOwnerDraw(hwnd)) {
            MEASUREITEMSTRUCT mis{};
            mis.CtlType = ODT_COMBOBOX;
            mis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
            mis.itemID = static_cast<UINT>(-1);
            // Preset with the list's own item height, so a parent that leaves the message
            // unanswered keeps a usable value. The itemID of -1 asks about the field.
            mis.itemHeight = static_cast<UINT>(cyItem);
            SendMessage(hwndParent, WM_MEASUREITEM, static_cast<WPARAM>(mis.CtlID), reinterpret_cast<LPARAM>(&mis));
            cyItem = static_cast<int>(mis.itemHeight);
        }
        if ((c = Combos().get(hwnd)) == nullptr)
            return -1;
        // The taller of item and font plus 6 pixels of margin: an item of 16 and a font of 13 give
        // a field of 22.
        c->cyField = std::max(cyItem, fi.cyChar) + 6;
        // The list gets what the template's height leaves below the field, but room for three
        // items at least. With a field of 22 and items of 16, a template height of 100 gives 78,
        // and one of 30 gives 50 instead of 8.
        c->cyList = std::max(cs->cy - c->cyField, cyItem * 3 + 2);
        if (IsEditable(hwnd)) {
            RECT rcEdit{2, 2, cs->cx - ButtonWidth() - 1, c->cyField - 2};
            c->hwndEdit = CreateWindow(kEditClass, "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, rcEdit.left, rcEdit.top,
                                       rcEdit.right - rcEdit.left, rcEdit.bottom - rcEdit.top, hwnd,
                                       static_cast<HMENU>(kEditId), cs->hInstance, nullptr);
        }
        // Shrinks the window from the template's height to the field. It has to follow the
        // calculation of cyList, which needs the full height.
        if ((c = Combos().get(hwnd)) != nullptr)
            SetWindowPos(hwnd, 0, 0, 0, cs->cx, c->cyField, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DESTROY: {
        Combo* c = Combos().get(hwnd);
        if (c && c->hwndList) {
            HWND hwndList = c->hwndList;
            // The list is not our child and would outlive us, so it is destroyed here. The handle
            // is cleared first, so messages that arrive meanwhile get CB_ERR instead of reaching a
            // dying window.
            c->hwndList = 0;
            DestroyWindow(hwndList);
        }
        return 0;
    }
    case WM_NCDESTROY:
        Combos().erase(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_SIZE: {
        Combo* c = Combos().get(hwnd);
        // The same margins as at creation: a box 100 wide with an arrow of 18 gives an edit 79
        // wide. The lower bound of 1 keeps a tiny box from asking for a negative size.
        if (c && c->hwndEdit)
            MoveWindow(c->hwndEdit, 2, 2, std::max(1, LOWORD(lParam) - ButtonWidth() - 3), std::max(1, HIWORD(lParam) - 4),
                       TRUE);
        return 0;
    }
    case WM_PAINT:
        PaintWith(hwnd, Paint);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DlgCode(hwnd, lParam);
    case WM_SETFONT: {
        Combo* c = Combos().get(hwnd);
        if (!c)
            return 0;
        c->hfont = static_cast<HFONT>(wParam);
        if (c->hwndEdit)
            SendMessage(c->hwndEdit, WM_SETFONT, wParam, lParam);
        if ((c = Combos().get(hwnd)) != nullptr && c->hwndList)
            SendMessage(c->hwndList, WM_SETFONT, wParam, 0);
        Redraw(hwnd);
        return 0;
    }
    case WM_ENABLE: {
        Combo* c = Combos().get(hwnd);
        // The edit control is a window of its own and has to be disabled with us, or it would
        // still look usable.
        if (c && c->hwndEdit)
            EnableWindow(c->hwndEdit, wParam != 0);
        Redraw(hwnd);
        return 0;
    }
    case WM_SETTEXT: {
        Combo* c = Combos().get(hwnd);
        // Only an editable box has a text that can be set; a plain drop-down list shows its
        // selected item and refuses.
        if (c && c->hwndEdit)
            return SendMessage(c->hwndEdit, msg, wParam, lParam);
        return FALSE;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        Combo* c = Combos().get(hwnd);
        if (!c)
            return 0;
        if (c->hwndEdit)
            return SendMessage(c->hwndEdit, msg, wParam, lParam);
        std::string s = ItemText(hwnd, CurSel(hwnd));
        if (msg == WM_GETTEXTLENGTH)
            return static_cast<LRESULT>(s.size());
        char* buf = reinterpret_cast<char*>(lParam);
        // A size of 0 has to stop here, because the subtraction below is unsigned and would wrap
        // to a huge count.
        if (!buf || wParam == 0)
            return 0;
        // The size includes the terminator: "Hello" into 4 bytes gives "Hel" and returns 3.
        size_t n = std::min(s.size(), static_cast<size_t>(wParam) - 1);
        s.copy(buf, n);
        buf[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_SETFOCUS: {
        Combo* c = Combos().get(hwnd);
        if (!c)
            return 0;
        if (c->hwndEdit) {
            // The edit's EN_SETFOCUS then sets bFocus and tells the parent, so neither is done
            // here.
            SetFocus(c->hwndEdit);
            return 0;
        }
        c->bFocus = true;
        Redraw(hwnd);
        DialogControlFocused(hwnd);
        NotifyParent(hwnd, CBN_SETFOCUS);
        return 0;
    }
    case WM_KILLFOCUS: {
        Combo* c = Combos().get(hwnd);
        // In an editable box this message merely means that the focus went on to the edit control;
        // the real loss arrives as EN_KILLFOCUS.
        if (!c || c->hwndEdit)
            return 0;
        c->bFocus = false;
        // Leaving the control accepts the selection made in the open list; it does not undo it.
        CloseList(hwnd, true);
        Redraw(hwnd);
        NotifyParent(hwnd, CBN_KILLFOCUS);
        return 0;
    }
    case WM_COMMAND: {
        Combo* c = Combos().get(hwnd);
        // lParam carries the sender's handle in its low word and the notification code in its high
        // word. Commands from other senders are dropped.
        if (!c || static_cast<HWND>(LOWORD(lParam)) != c->hwndEdit)
            return 0;
        switch (HIWORD(lParam)) {
        case EN_SETFOCUS:
            c->bFocus = true;
            DialogControlFocused(hwnd);
            NotifyParent(hwnd, CBN_SETFOCUS);
            break;
        case EN_KILLFOCUS:
            c->bFocus = false;
            CloseList(hwnd, true);
            NotifyParent(hwnd, CBN_KILLFOCUS);
            break;
        case EN_CHANGE:
            if (!c->bSettingEdit)
                NotifyParent(hwnd, CBN_EDITCHANGE);
            break;
        case EN_UPDATE:
            if (!c->bSettingEdit)
                NotifyParent(hwnd, CBN_EDITUPDATE);
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        Combo* c = Combos().get(hwnd);
        if (!c)
            return 0;
        // Focus in the edit field counts as ours, so a click on the arrow does not take it away
        // and back, which would notify the parent for nothing.
        if (GetFocus() != hwnd && GetFocus() != c->hwndEdit)
            SetFocus(hwnd);
        // The focus change may have run code that destroyed the box.
        if ((c = Combos().get(hwnd)) == nullptr)
            return 0;
        if (c->bDropped)
            CloseList(hwnd, true);
        else
            OpenList(hwnd);
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (Key(hwnd, msg, wParam))
            return 0;
        break;
    case WM_CHAR:
        TypeAhead(hwnd, wParam);
        return 0;
    case CB_GETEDITSEL:
    case CB_SETEDITSEL:
    case CB_LIMITTEXT: {
        Combo* c = Combos().get(hwnd);
        if (!c || !c->hwndEdit)
            return CB_ERR;
        UINT m = msg == CB_GETEDITSEL ? EM_GETSEL : msg == CB_SETEDITSEL ? EM_SETSEL : EM_LIMITTEXT;
        // The selection travels as two words in lParam, the limit in wParam. Only the query
        // returns the edit control's own answer; the other two report TRUE.
        LRESULT r = SendMessage(c->hwndEdit, m, msg == CB_LIMITTEXT ? wParam : 0, lParam);
        return msg == CB_GETEDITSEL ? r : TRUE;
    }
    case CB_ADDSTRING: return ToList(hwnd, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING: return ToList(hwnd, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
        LRESULT r = ToList(hwnd, LB_DELETESTRING, wParam, lParam);
        // The deleted item may have been the one shown in the field.
        Redraw(hwnd);
        return r;
    }
    case CB_GETCOUNT: return ToList(hwnd, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return ToList(hwnd, LB_GETCURSEL, 0, 0);
    case CB_GETLBTEXT: return ToList(hwnd, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return ToList(hwnd, LB_GETTEXTLEN, wParam, 0);
    case CB_GETITEMDATA: return ToList(hwnd, LB_GETITEMDATA, wParam, 0);
    case CB_SETITEMDATA: return ToList(hwnd, LB_SETITEMDATA, wParam, lParam);
    case CB_FINDSTRING: return ToList(hwnd, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return ToList(hwnd, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_RESETCONTENT: {
        ToList(hwnd, LB_RESETCONTENT, 0, 0);
        // With the items gone there is no selection, so this empties the edit field.
        SyncEdit(hwnd);
        Redraw(hwnd);
        return CB_OKAY;
    }
    case CB_SETCURSEL:
    case CB_SELECTSTRING: {
        LRESULT r = msg == CB_SETCURSEL ? ToList(hwnd, LB_SETCURSEL, wParam, 0)
                                        : ToList(hwnd, LB_SELECTSTRING, wParam, lParam);
        // The field follows the list box even when the call failed. The parent gets no
        // CBN_SELCHANGE, since the program made the change itself.
        SyncEdit(hwnd);
        Redraw(hwnd);
        return r;
    }
    case CB_SHOWDROPDOWN:
        if (wParam)
            OpenList(hwnd);
        else
            CloseList(hwnd, true);
        return TRUE;
    case CB_GETDROPPEDSTATE: {
        Combo* c = Combos().get(hwnd);
        return c && c->bDropped ? TRUE : FALSE;
    }
    case CB_GETDROPPEDCONTROLRECT: {
        Combo* c = Combos().get(hwnd);
        RECT* prc = reinterpret_cast<RECT*>(lParam);
        if (!c || !prc)
            return CB_ERR;
        GetWindowRect(hwnd, prc);
        // The rectangle reaches from the field's top to the list's greatest height, as if opened
        // below, whether or not the list is open and however few items it holds.
        prc->bottom = prc->top + c->cyField + c->cyList;
        return TRUE;
    }
    case CB_SETITEMHEIGHT:
        // An index of 0xFFFF, -1 in 16 bits, means the field instead of an item. The margin of 6
        // is added here and taken off in CB_GETITEMHEIGHT: setting 16 makes the box 22 high and
        // reads back as 16.
        if (wParam == 0xFFFF) {
            if (Combo* c = Combos().get(hwnd)) {
                c->cyField = static_cast<int>(LOWORD(lParam)) + 6;
                RECT rc;
                GetWindowRect(hwnd, &rc);
                SetWindowPos(hwnd, 0, 0, 0, rc.right - rc.left, c->cyField, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            return 0;
        }
        return ToList(hwnd, LB_SETITEMHEIGHT, wParam, lParam);
    case CB_GETITEMHEIGHT:
        if (wParam == 0xFFFF) {
            Combo* c = Combos().get(hwnd);
            return c ? c->cyField - 6 : 0;
        }
        return ToList(hwnd, LB_GETITEMHEIGHT, wParam, 0);
    case CB_DIR:
        return ToList(hwnd, LB_DIR, wParam, lParam);
    default:
        break;
    }
    return ControlDefault(hwnd, msg, wParam, lParam, Combos());
}

} // namespace

bool IsComboEdit(HWND hwndEdit)
{
    // Decided by the parent's record, not by the control id, so another edit control with the same
    // id is not mistaken for a combo box's field.
    HWND hwndParent = GetParent(hwndEdit);
    Combo* c = hwndParent ? Combos().get(hwndParent) : nullptr;
    return c && c->hwndEdit == hwndEdit;
}

LRESULT ComboListEvent(HWND hwndCombo, UINT uEvent, int nIndex)
{
    Combo* c = Combos().get(hwndCombo);
    if (!c)
        return 0;
    // The list box has already moved its selection by now; the field and the parent are brought
    // into line with it.
    if (uEvent == kComboListMoved) {
        SyncEdit(hwndCombo);
        Redraw(hwndCombo);
        NotifyParent(hwndCombo, CBN_SELCHANGE);
        return 0;
    }
    if (uEvent == kComboListPicked) {
        // A negative index means the list was left without a choice, and CloseList then restores
        // the earlier selection. An accepted pick sends no CBN_SELCHANGE from here; that comes
        // with kComboListMoved.
        CloseList(hwndCombo, nIndex >= 0);
        if (nIndex < 0)
            return 0;
        // Back to typing after a choice; the record is looked up again because CloseList has
        // notified the parent.
        if ((c = Combos().get(hwndCombo)) != nullptr && c->hwndEdit)
            SetFocus(c->hwndEdit);
    }
    return 0;
}

void RegisterComboBoxClass()
{
    // With CS_DBLCLKS the second press of a fast pair arrives as WM_LBUTTONDBLCLK, which
    // ComboWndProc treats like a single press, so two quick clicks open and close the list.
    RegisterControlClass({kComboBoxClass, CS_DBLCLKS, ComboWndProc, nullptr});
}

} // namespace cx::controls
