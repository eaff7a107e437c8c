/*
** The "Button" class: push buttons (plain and default), check boxes (plain,
** automatic, three-state), radio buttons (plain and automatic), group boxes
** and owner-drawn buttons.
**
** A click is a press and a release of the left button over the button, or
** Space pressed and released while it has the focus (also when the keys
** are synthesized by the program). On a click an automatic check box
** toggles and an automatic radio button checks itself and unchecks the
** other automatic radio buttons of its group, and then the parent gets
** BN_CLICKED. Owner-drawn buttons are drawn by the parent through
** WM_DRAWITEM: the whole button on paint, ODA_SELECT when the pressed state
** changes, ODA_FOCUS when the focus comes or goes.
*/
#include <string>

#include "platform/core/keys.h"
#include "platform/loop.h"
#include "platform/metrics.h"
#include "platform/win/ctl_internal.h"

namespace cx::controls {
namespace {

// Keeps a state record for each button window in a table keyed by its handle. Mouse, key and focus
// messages enter through ButtonWndProc and change the record through SetPushed and SetCheck, which
// show the change at once; a completed press ends in Click, which applies the automatic check
// rules before it tells the parent. The kind of button is not stored but read from the window
// style when needed, so a changed style takes effect with the next message. Drawing runs from the
// record and the style to one painter per family of buttons, or to the parent for owner-drawn
// ones.
struct Button {
    LRESULT nCheck = BST_UNCHECKED;
    bool bPushed = false;       /* drawn pressed */
    bool bFocus = false;
    bool bMouseDown = false;    /* the left button went down on us and is held */
    // Kept apart from bPushed, which BM_SETSTATE can change with no key or mouse press behind it.
    bool bSpaceDown = false;
    HFONT hfont = 0;
};

// The table is built on first use, so it does not depend on the order in which static objects are
// initialized. get gives null for a window without a record, and callers test for that.
StateTable<Button>& Buttons()
{
    static StateTable<Button> table;
    return table;
}

// The kind is a number in the masked bits, not a set of flags, so it has to be compared with ==
// and not tested bit by bit.
DWORD KindOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & BS_TYPEMASK; }

bool IsCheck(DWORD kind)
{
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}
bool IsRadio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }

std::string TextOf(HWND hwnd)
{
    int n = GetWindowTextLength(hwnd);
    // One byte more than the text, for the terminator GetWindowText writes; the resize below drops
    // it again. "Save" takes a buffer of 5 and ends as a string of 4.
    std::string s(static_cast<size_t>(n) + 1, '\0');
    GetWindowText(hwnd, s.data(), n + 1);
    s.resize(static_cast<size_t>(n));
    return s;
}

/* Sends the owner-drawn button's parent one WM_DRAWITEM. */
void SendDrawItem(HWND hwnd, HDC hdc, UINT uAction)
{
    Button* b = Buttons().get(hwnd);
    if (!b || !hdc)
        return;
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemID = 0;
    dis.itemAction = uAction;
    // The state is read from the record at this moment, so callers change the record first and
    // send afterwards. A pressed, focused and enabled button gives ODS_SELECTED | ODS_FOCUS.
    dis.itemState = (b->bPushed ? ODS_SELECTED : 0) | (b->bFocus ? ODS_FOCUS : 0) |
                    (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    dis.hwndItem = hwnd;
    dis.hDC = hdc;
    GetClientRect(hwnd, &dis.rcItem);
    // SendMessage returns after the parent has handled the message, so passing the address of a
    // local structure is fine; the parent must not keep the pointer.
    SendMessage(GetParent(hwnd), WM_DRAWITEM, static_cast<WPARAM>(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
}

void PaintPush(HWND hwnd, HDC hdc, const Button& b, const RECT& rc, DWORD kind)
{
    bool bEnabled = IsWindowEnabled(hwnd) != FALSE;
    bool bDefault = kind == BS_DEFPUSHBUTTON;
    // The face below is one pixel smaller on each side, so this fill is what shows in the
    // outermost ring wherever the frame leaves a pixel undrawn.
    FillRect(hdc, &rc, ParentBackground(hwnd));
    RECT face = rc;
    COLORREF faceColor = b.bPushed ? MixColor(FaceColor(), BorderColor(), 35)
                                   : MixColor(FaceColor(), RGB(255, 255, 255), 65);
    InflateRect(&face, -1, -1);
    FillColor(hdc, face, faceColor);
    // The default button gets a second ring one pixel further in, which makes its border two
    // pixels thick. A disabled default button is drawn like a plain disabled one.
    if (bDefault && bEnabled) {
        FrameRounded(hdc, rc, AccentColor());
        RECT inner = rc;
        InflateRect(&inner, -1, -1);
        FrameColor(hdc, inner, AccentColor());
    } else {
        FrameRounded(hdc, rc, bEnabled ? BorderColor() : MixColor(BorderColor(), FaceColor(), 50));
    }
    // The caption moves one pixel right and down while pressed, so the button seems to sink.
    RECT rcText = rc;
    if (b.bPushed)
        OffsetRect(&rcText, 1, 1);
    std::string text = TextOf(hwnd);
    DrawTextColor(hdc, b.hfont, text.c_str(), rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                  GetSysColor(bEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    if (b.bFocus) {
        RECT focus = rc;
        InflateRect(&focus, -4, -4);
        // The inset takes 8 pixels off each dimension; a button 8 pixels high would give a
        // rectangle with top equal to bottom, so small buttons show no focus rectangle.
        if (focus.right > focus.left && focus.bottom > focus.top)
            DrawFocusRect(hdc, &focus);
    }
}

/* A check box or radio button: the mark and the text beside it. */
void PaintCheck(HWND hwnd, HDC hdc, const Button& b, const RECT& rc, DWORD kind)
{
    bool bEnabled = IsWindowEnabled(hwnd) != FALSE;
    bool bLeftText = (GetWindowLong(hwnd, GWL_STYLE) & BS_LEFTTEXT) != 0;
    const FontInfo& fi = FontInfoOf(b.hfont);
    FillRect(hdc, &rc, ParentBackground(hwnd));
    // The mark follows the font's ascent, is cut to the control's height, and is then kept at 8
    // pixels or more, the last rule winning. An ascent of 12 in a control 10 high gives 13, then
    // 10; in one 6 high it gives 6, then 8, and the box starts one pixel above the control.
    int nBox = fi.cyAscent + 1;
    if (nBox > rc.bottom - rc.top)
        nBox = rc.bottom - rc.top;
    if (nBox < 8)
        nBox = 8;
    int yBox = rc.top + (rc.bottom - rc.top - nBox) / 2;
    int xBox = bLeftText ? rc.right - nBox : rc.left;
    RECT box{xBox, yBox, xBox + nBox, yBox + nBox};
    COLORREF border = bEnabled ? BorderColor() : MixColor(BorderColor(), FaceColor(), 50);
    COLORREF accent = bEnabled ? AccentColor() : MixColor(AccentColor(), FaceColor(), 55);
    // This is the system's window colour, whatever the name says, so the mark follows the colour
    // scheme.
    COLORREF white = GetSysColor(COLOR_WINDOW);
    // The indeterminate state counts as checked here; the branch for check boxes tells the two
    // apart later.
    bool bChecked = b.nCheck != BST_UNCHECKED;
    if (IsRadio(kind)) {
        HBRUSH hbr = CreateSolidBrush(b.bPushed ? MixColor(white, border, 30) : white);
        HPEN hpen = CreatePen(PS_SOLID, 1, bChecked ? accent : border);
        HGDIOBJ oldBrush = SelectObject(hdc, hbr);
        HGDIOBJ oldPen = SelectObject(hdc, hpen);
        Ellipse(hdc, box.left, box.top, box.right, box.bottom);
        // The old pen and brush go back before the new ones are deleted, because GDI does not free
        // an object properly while it is selected into a device context.
        SelectObject(hdc, oldPen);
        SelectObject(hdc, oldBrush);
        DeleteObject(hpen);
        DeleteObject(hbr);
        if (bChecked) {
            // The dot scales with the circle: a 13-pixel box gives an inset of 4 and a dot 5
            // pixels across, an 8-pixel box an inset of 3 and a dot 2 across.
            int inset = nBox / 4 + 1;
            HBRUSH hbrDot = CreateSolidBrush(accent);
            HPEN hpenDot = CreatePen(PS_SOLID, 1, accent);
            oldBrush = SelectObject(hdc, hbrDot);
            oldPen = SelectObject(hdc, hpenDot);
            Ellipse(hdc, box.left + inset, box.top + inset, box.right - inset, box.bottom - inset);
            SelectObject(hdc, oldPen);
            SelectObject(hdc, oldBrush);
            DeleteObject(hpenDot);
            DeleteObject(hbrDot);
        }
    } else {
        if (bChecked) {
            RECT inner = box;
            InflateRect(&inner, -1, -1);
            FillColor(hdc, inner, accent);
            FrameRounded(hdc, box, accent);
            HPEN hpen = CreatePen(PS_SOLID, nBox >= 14 ? 2 : 1, white);
            HGDIOBJ oldPen = SelectObject(hdc, hpen);
            // The third state is a level dash at half height, with 3 pixels kept clear at either
            // end.
            if (b.nCheck == BST_INDETERMINATE) {
                MoveTo(hdc, box.left + 3, box.top + nBox / 2);
                LineTo(hdc, box.right - 3, box.top + nBox / 2);
            } else {
                /* A check mark in three points, scaled to the box. */
                POINT pts[3] = {
                    {box.left + nBox * 3 / 14, box.top + nBox * 7 / 14},
                    {box.left + nBox * 6 / 14, box.top + nBox * 10 / 14},
                    {box.left + nBox * 11 / 14, box.top + nBox * 4 / 14},
                };
                // In a 14-pixel box the points lie at (3,7), (6,10) and (11,4) from its corner.
                // Each product is formed before the division, since 3 / 14 alone would be 0 in
                // integers.
                Polyline(hdc, pts, 3);
                /* Polyline leaves the last point out; set it too. */
                SetPixel(hdc, pts[2].x, pts[2].y, white);
            }
            SelectObject(hdc, oldPen);
            DeleteObject(hpen);
        } else {
            RECT inner = box;
            InflateRect(&inner, -1, -1);
            FillColor(hdc, inner, b.bPushed ? MixColor(white, border, 30) : white);
            FrameRounded(hdc, box, border);
        }
    }
    int gap = fi.cxAve / 2 + 3;
    RECT rcText = rc;
    if (bLeftText)
        rcText.right = box.left - gap;
    else
        rcText.left = box.right + gap;
    std::string text = TextOf(hwnd);
    UINT fmt = DT_LEFT;
    // Text wraps only where two lines fit: with a line height of 16, a control 32 high wraps and
    // one 31 high stays on a single line.
    if (rc.bottom - rc.top >= fi.cyChar * 2)
        fmt |= DT_WORDBREAK | DT_VCENTER;
    else
        fmt |= DT_SINGLELINE | DT_VCENTER;
    DrawTextColor(hdc, b.hfont, text.c_str(), rcText, fmt, GetSysColor(bEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    if (b.bFocus && !text.empty()) {
        RECT calc = rcText;
        // DT_CALCRECT measures with the font selected in the device context, so the control's font
        // has to be selected here or the focus rectangle would not fit the text.
        HGDIOBJ old = SelectObject(hdc, ControlFont(b.hfont));
        DrawText(hdc, text.c_str(), -1, &calc, (fmt & ~DT_VCENTER) | DT_CALCRECT);
        SelectObject(hdc, old);
        int cy = calc.bottom - calc.top;
        // The measured height is centred in the text area, as the text was, with one pixel to
        // spare above and below. An area from 0 to 40 and text 16 high give a top of 11 and a
        // bottom of 29.
        RECT focus{rcText.left - 2, rcText.top + (rcText.bottom - rcText.top - cy) / 2 - 1,
                   calc.right + 2, 0};
        focus.bottom = focus.top + cy + 2;
        // Long text can measure wider than the control, so the right edge is held inside it.
        if (focus.right > rc.right)
            focus.right = rc.right;
        DrawFocusRect(hdc, &focus);
    }
}

void PaintGroup(HWND hwnd, HDC hdc, const Button& b, const RECT& rc)
{
    /* Only the frame and the caption: the inside belongs to the controls
    ** the box groups, which may lie under it. */
    const FontInfo& fi = FontInfoOf(b.hfont);
    RECT frame = rc;
    // The top line is lowered by half a text line so that it runs through the middle of the
    // caption.
    frame.top += fi.cyChar / 2;
    FrameRounded(hdc, frame, MixColor(BorderColor(), FaceColor(), 30));
    std::string text = TextOf(hwnd);
    if (text.empty())
        return;
    RECT calc{0, 0, rc.right - rc.left - 16, fi.cyChar};
    HGDIOBJ old = SelectObject(hdc, ControlFont(b.hfont));
    DrawText(hdc, text.c_str(), -1, &calc, DT_SINGLELINE | DT_CALCRECT);
    SelectObject(hdc, old);
    // The caption's patch is 8 pixels wider than the text, 4 on either side once left is moved
    // below. With cxAve 7 and text 40 wide it spans 7 to 55 and the text starts at 11.
    RECT rcText{rc.left + fi.cxAve, rc.top, rc.left + fi.cxAve + (calc.right - calc.left) + 8, rc.top + fi.cyChar};
    // A long caption is cut short so that the frame's right corner stays in view.
    if (rcText.right > rc.right - 4)
        rcText.right = rc.right - 4;
    // This wipes the frame line behind the caption, so it must come after the frame and before the
    // text.
    FillRect(hdc, &rcText, ParentBackground(hwnd));
    rcText.left += 4;
    DrawTextColor(hdc, b.hfont, text.c_str(), rcText, DT_LEFT | DT_SINGLELINE | DT_VCENTER,
                  GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
}

void Paint(HWND hwnd, HDC hdc)
{
    Button* b = Buttons().get(hwnd);
    if (!b || !hdc)
        return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Kinds not named below, BS_USERBUTTON among them, are drawn as push buttons.
    DWORD kind = KindOf(hwnd);
    if (kind == BS_OWNERDRAW)
        SendDrawItem(hwnd, hdc, ODA_DRAWENTIRE);
    else if (kind == BS_GROUPBOX)
        PaintGroup(hwnd, hdc, *b, rc);
    else if (IsCheck(kind) || IsRadio(kind))
        PaintCheck(hwnd, hdc, *b, rc, kind);
    else
        PaintPush(hwnd, hdc, *b, rc, kind);
}

/* Shows a change at once: owner-drawn buttons get the action given,
** the others are drawn again. */
void Redraw(HWND hwnd, UINT uAction)
{
    // A hidden button sends and draws nothing; its record has already changed, so the next paint
    // shows the new state.
    if (!IsWindowVisible(hwnd))
        return;
    // This draws outside WM_PAINT, on a device context of our own, so that the parent receives the
    // specific action instead of ODA_DRAWENTIRE.
    if (KindOf(hwnd) == BS_OWNERDRAW) {
        HDC hdc = GetDC(hwnd);
        SendDrawItem(hwnd, hdc, uAction);
        if (hdc)
            ReleaseDC(hwnd, hdc);
        return;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    // UpdateWindow has WM_PAINT handled before it returns. Without it the pressed look would wait
    // until the queue is empty, and a quick press might not show.
    UpdateWindow(hwnd);
}

void SetPushed(HWND hwnd, bool bPushed)
{
    Button* b = Buttons().get(hwnd);
    // An unchanged state stops here, so a stream of mouse moves over a held button causes neither
    // repaints nor repeated WM_DRAWITEM messages.
    if (!b || b->bPushed == bPushed)
        return;
    b->bPushed = bPushed;
    Redraw(hwnd, ODA_SELECT);
}

void SetCheck(HWND hwnd, LRESULT nCheck)
{
    Button* b = Buttons().get(hwnd);
    if (!b)
        return;
    DWORD kind = KindOf(hwnd);
    if (!IsCheck(kind) && !IsRadio(kind))
        return;
    // Kinds with two states take the indeterminate value as checked, and so does a value above it
    // for every kind: 7 becomes BST_CHECKED.
    if (nCheck == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE)
        nCheck = BST_CHECKED;
    if (nCheck > BST_INDETERMINATE)
        nCheck = BST_CHECKED;
    if (b->nCheck == nCheck)
        return;
    b->nCheck = nCheck;
    Redraw(hwnd, ODA_DRAWENTIRE);
}

/* The effect of a click, then BN_CLICKED. */
void Click(HWND hwnd)
{
    Button* b = Buttons().get(hwnd);
    if (!b)
        return;
    DWORD kind = KindOf(hwnd);
    // Check boxes and radio buttons that are not automatic fall through unchanged; their parent
    // sets the mark itself with BM_SETCHECK when it gets BN_CLICKED.
    if (kind == BS_AUTOCHECKBOX) {
        SetCheck(hwnd, b->nCheck ? BST_UNCHECKED : BST_CHECKED);
    } else if (kind == BS_AUTO3STATE) {
        // Steps from unchecked to checked to indeterminate and back: 0, 1, 2, 0.
        SetCheck(hwnd, (b->nCheck + 1) % 3);
    } else if (kind == BS_AUTORADIOBUTTON) {
        std::vector<HWND> group;
        GroupOf(hwnd, group);
        // The group may hold windows of other classes; having a record in our table is what marks
        // a window as a button. The others are cleared first, so two marks of the group do not
        // show together.
        for (HWND h : group)
            if (h != hwnd && Buttons().get(h) && KindOf(h) == BS_AUTORADIOBUTTON)
                SetCheck(h, BST_UNCHECKED);
        SetCheck(hwnd, BST_CHECKED);
    }
    // The notification comes last, so a parent that asks BM_GETCHECK sees the new state. The
    // parent may also destroy the button here, which is why the record is not touched afterwards.
    NotifyParent(hwnd, BN_CLICKED);
}

LRESULT DlgCode(HWND hwnd)
{
    // The dialog code uses these answers to find and move the default button and to treat radio
    // buttons as a group. A group box answers as static, since it takes no input.
    DWORD kind = KindOf(hwnd);
    if (kind == BS_DEFPUSHBUTTON)
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (kind == BS_PUSHBUTTON || kind == BS_USERBUTTON)
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    if (IsRadio(kind))
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    if (kind == BS_GROUPBOX)
        return DLGC_STATIC;
    return DLGC_BUTTON;
}

bool InClient(HWND hwnd, LPARAM lParam)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    // The coordinates are signed: with the mouse captured the pointer may be left of or above the
    // button. A low word of 0xFFFB means -5; read unsigned it would be 65531.
    POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    return PtInRect(&rc, pt) != FALSE;
}

/* A group box lies over the controls it groups (it was made before them);
** it hands the mouse to the control under the pointer, the way a pane of
** glass would. TRUE when one took it. */
bool PassMouseBelow(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    ClientToScreen(hwnd, &pt);
    // GW_HWNDNEXT walks down the z-order, so the first visible sibling under the pointer is the
    // topmost one below the box.
    for (HWND h = GetWindow(hwnd, GW_HWNDNEXT); h; h = GetWindow(h, GW_HWNDNEXT)) {
        RECT rc;
        if (!IsWindowVisible(h) || !GetWindowRect(h, &rc) || !PtInRect(&rc, pt))
            continue;
        // A disabled control swallows the mouse instead of letting it through to whatever lies
        // beneath it.
        if (!IsWindowEnabled(h))
            return true;
        POINT pc = pt;
        ScreenToClient(h, &pc);
        // The point was converted through screen coordinates to the target's own client area. The
        // casts keep the low 16 bits, from which a receiver reads a negative value back.
        SendMessage(h, msg, wParam, MAKELPARAM(static_cast<WORD>(pc.x), static_cast<WORD>(pc.y)));
        return true;
    }
    return false;
}

LRESULT ButtonWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Mouse messages to a group box end here whether or not a control took them, so the box itself
    // never takes the focus or the capture from a click.
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && KindOf(hwnd) == BS_GROUPBOX) {
        PassMouseBelow(hwnd, msg, wParam, lParam);
        return 0;
    }
    switch (msg) {
    case WM_NCCREATE:
        // The record has to exist before the creation messages that follow, and it stays until
        // WM_NCDESTROY, the last message a window gets.
        Buttons().create(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_NCDESTROY:
        Buttons().erase(hwnd);
        return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_PAINT:
        PaintWith(hwnd, Paint);
        return 0;
    case WM_ERASEBKGND:
        // Nonzero says the background is done. The painters fill what they need themselves, which
        // avoids flicker, and a group box leaves its inside alone.
        return 1;
    case WM_GETDLGCODE:
        return DlgCode(hwnd);
    case WM_SETFOCUS:
        if (Button* b = Buttons().get(hwnd))
            b->bFocus = true;
        DialogControlFocused(hwnd);
        Redraw(hwnd, ODA_FOCUS);
        return 0;
    case WM_KILLFOCUS: {
        Button* b = Buttons().get(hwnd);
        if (!b)
            return 0;
        // Losing the focus abandons a half-finished press: with both flags cleared, a later
        // release of the key or the mouse button finds nothing to complete and does not click.
        b->bFocus = false;
        b->bSpaceDown = false;
        if (b->bMouseDown) {
            b->bMouseDown = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
        }
        Redraw(hwnd, ODA_FOCUS);
        SetPushed(hwnd, false);
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        // These kinds report the double click instead of starting a press, so the release that
        // follows is ignored. For the others the second press of a fast pair counts as an ordinary
        // one, so rapid clicking loses none.
        if (KindOf(hwnd) == BS_OWNERDRAW || IsRadio(KindOf(hwnd))) {
            NotifyParent(hwnd, BN_DOUBLECLICKED);
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN: {
        if (KindOf(hwnd) == BS_GROUPBOX)
            return 0;
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        // The record is looked up after SetFocus, since the focus messages run the program's code,
        // which may destroy this button.
        Button* b = Buttons().get(hwnd);
        if (!b)
            return 0;
        b->bMouseDown = true;
        // The capture brings moves and the release here even when the pointer has left the button.
        SetCapture(hwnd);
        SetPushed(hwnd, true);
        return 0;
    }
    case WM_MOUSEMOVE: {
        Button* b = Buttons().get(hwnd);
        // While the mouse button is held, dragging off raises the button and dragging back presses
        // it again.
        if (b && b->bMouseDown)
            SetPushed(hwnd, InClient(hwnd, lParam));
        return 0;
    }
    case WM_LBUTTONUP: {
        Button* b = Buttons().get(hwnd);
        if (!b || !b->bMouseDown)
            return 0;
        b->bMouseDown = false;
        bool bClick = InClient(hwnd, lParam);
        if (GetCapture() == hwnd)
            ReleaseCapture();
        // The button is drawn up before Click runs, so it does not look stuck while the parent
        // carries out a long command. A release outside ends the press with no click.
        SetPushed(hwnd, false);
        if (bClick)
            Click(hwnd);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && KindOf(hwnd) != BS_GROUPBOX) {
            Button* b = Buttons().get(hwnd);
            // A held key repeats WM_KEYDOWN; the flag lets just the first one through.
            if (b && !b->bSpaceDown) {
                b->bSpaceDown = true;
                SetPushed(hwnd, true);
            }
            return 0;
        }
        break;
    case WM_KEYUP:
        if (wParam == VK_SPACE) {
            Button* b = Buttons().get(hwnd);
            // Space counts only if it also went down here. A key pressed in another control, with
            // the focus moving over before the release, does not click.
            if (b && b->bSpaceDown) {
                b->bSpaceDown = false;
                SetPushed(hwnd, false);
                Click(hwnd);
            }
            return 0;
        }
        break;
    case BM_GETCHECK: {
        Button* b = Buttons().get(hwnd);
        return b ? b->nCheck : 0;
    }
    case BM_SETCHECK:
        SetCheck(hwnd, static_cast<LRESULT>(wParam));
        return 0;
    case BM_GETSTATE: {
        Button* b = Buttons().get(hwnd);
        if (!b)
            return 0;
        // The check state and the flags share one result: a checked button with the focus returns
        // BST_CHECKED | BST_FOCUS.
        return b->nCheck | (b->bPushed ? BST_PUSHED : 0) | (b->bFocus ? BST_FOCUS : 0);
    }
    case BM_SETSTATE:
        // This changes the look alone: no check mark moves and no BN_CLICKED is sent.
        SetPushed(hwnd, wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
        // Only the kind is replaced; the remaining style bits are kept whatever wParam holds.
        DWORD newStyle = (style & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK);
        if (newStyle != style) {
            SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(newStyle));
            if (LOWORD(lParam))
                Redraw(hwnd, ODA_DRAWENTIRE);
            else
                InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    }
    case BM_CLICK:
        // A click by message skips the pressed look and goes straight to its effect. Disabled
        // buttons and group boxes ignore it.
        if (KindOf(hwnd) != BS_GROUPBOX && IsWindowEnabled(hwnd))
            Click(hwnd);
        return 0;
    default:
        break;
    }
    return ControlDefault(hwnd, msg, wParam, lParam, Buttons());
}

} // namespace

void RegisterButtonClass()
{
    // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive. The redraw styles repaint the whole button
    // on a size change, which centred text and a frame along the edge need.
    RegisterControlClass({kButtonClass, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ButtonWndProc, nullptr});
}

} // namespace cx::controls
