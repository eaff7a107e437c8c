/*
** Shared pieces of the standard controls: notifications, key state, the
** Windows-1252 case rules, font measurements and the drawing helpers of our
** visual style, and PlatformStartControls, which registers every class.
**
** The style: flat faces in the button-face colour, one-pixel outlines in a
** soft grey with cut corners, the one blue accent (the highlight colour) for
** the default button ring, checks, radio dots and the focus. Everything is
** drawn in logical pixels through the GDI, which renders at the screen's
** resolution, so it stays crisp at any scale.
*/
#include <cstring>
#include <map>
#include <vector>

#include "platform/core/keys.h"
#include "platform/core/window_internal.h"
#include "platform/cursor.h"
#include "platform/loop.h"
#include "platform/metrics.h"
#include "platform/win/ctl_internal.h"

namespace cx::controls {

// The window handle and the code share lParam and the control's id goes in wParam. SendMessage
// returns after the parent has handled the message, so the parent's handler may change or destroy
// the control before this returns; callers should look their state up again afterwards.
void NotifyParent(HWND hwnd, WORD wCode)
{
    HWND hwndParent = GetParent(hwnd);
    if (!hwndParent)
        return;
    SendMessage(hwndParent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), MAKELPARAM(hwnd, wCode));
}

// GetKeyState sets the high bit of its signed result while the key is down, which makes the value
// negative. It reports the state as of the message being handled, not the keyboard at this
// instant.
bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }
bool CtrlDown() { return GetKeyState(VK_CONTROL) < 0; }

BYTE UpperCp1252(BYTE ch)
{
    if (ch >= 'a' && ch <= 'z')
        return static_cast<BYTE>(ch - 32);
    // The accented small letters lie 32 above their capitals, for example 0xE9 becomes 0xC9. 0xF7
    // is the division sign inside that range and has no capital, so it must stay as it is.
    if (ch >= 0xE0 && ch <= 0xFE && ch != 0xF7)
        return static_cast<BYTE>(ch - 32);
    // These four pairs lie outside the regular blocks. The last one is easy to miss: 0xFF has its
    // capital at 0x9F, since 0xFF - 32 would be 0xDF, a different letter.
    switch (ch) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return ch;
    }
}

BYTE LowerCp1252(BYTE ch)
{
    if (ch >= 'A' && ch <= 'Z')
        return static_cast<BYTE>(ch + 32);
    // Mirror of the range in UpperCp1252: 0xD7 is the multiplication sign, and 0xDF is left out
    // because it is already a small letter.
    if (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7)
        return static_cast<BYTE>(ch + 32);
    switch (ch) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return ch;
    }
}

// Orders by the capital's byte value, not by a language's alphabet, so accented letters sort after
// Z. Neither pointer may be null.
int CompareNoCase(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        BYTE ca = UpperCp1252(static_cast<BYTE>(*a));
        BYTE cb = UpperCp1252(static_cast<BYTE>(*b));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        // Reached with both bytes equal, so a zero here means both strings ended together. A
        // shorter string has already lost above, its 0 being less than the other's byte.
        if (!ca)
            return 0;
    }
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    size_t n = std::strlen(prefix);
    if (text.size() < n)
        return false;
    // The length test above keeps text[i] in range. An empty prefix matches every text.
    for (size_t i = 0; i < n; ++i)
        if (UpperCp1252(static_cast<BYTE>(text[i])) != UpperCp1252(static_cast<BYTE>(prefix[i])))
            return false;
    return true;
}

// Returns the capital of the letter after the first single "&", or 0 if there is none. "Save &&
// E&xit" skips the doubled "&" and gives 'X'; a lone "&" at the very end gives 0.
BYTE MnemonicOf(const char* text)
{
    if (!text)
        return 0;
    for (const char* p = text; *p; ++p) {
        if (*p != '&')
            continue;
        if (p[1] == '&') {
            // Together with the loop's own step this passes both characters of "&&", so the second
            // one is not taken for a marker.
            ++p;
            continue;
        }
        return p[1] ? UpperCp1252(static_cast<BYTE>(p[1])) : 0;
    }
    return 0;
}

/* ---- Fonts ------------------------------------------------------------------- */

namespace {

/* Measurements by the font's description, so that a deleted font whose
** handle is reused is never confused with its successor. */
std::map<std::string, FontInfo>& FontCache()
{
    static std::map<std::string, FontInfo> cache;
    return cache;
}

} // namespace

// Null and handles that are not fonts, such as one already deleted, fall back to the system font.
// The stock font belongs to the system and must not be deleted.
HFONT ControlFont(HFONT hfont)
{
    if (hfont && GetObjectType(hfont) == OBJ_FONT)
        return hfont;
    return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

const FontInfo& FontInfoOf(HFONT hfont)
{
    hfont = ControlFont(hfont);
    LOGFONT lf{};
    GetObject(hfont, sizeof(lf), &lf);
    // The raw bytes of the LOGFONT are the key, which is why lf is zeroed first: leftover bytes
    // would make equal fonts look different. Two handles with the same description share one
    // entry.
    std::string key(reinterpret_cast<const char*>(&lf), sizeof(lf));
    auto& cache = FontCache();
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    FontInfo fi;
    // An information context is enough for measuring and needs no window. If it cannot be had, the
    // widths below all take the average width that FontInfo starts with.
    HDC hdc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    if (hdc) {
        HGDIOBJ old = SelectObject(hdc, hfont);
        TEXTMETRIC tm{};
        if (GetTextMetrics(hdc, &tm)) {
            fi.cyChar = tm.tmHeight;
            fi.cyAscent = tm.tmAscent;
            fi.cxAve = tm.tmAveCharWidth;
            fi.cxMax = tm.tmMaxCharWidth;
        }
        GetCharWidth(hdc, 0, 255, fi.widths.data());
        // The font must be out of the context before the context goes, because the caller still
        // owns it.
        SelectObject(hdc, old);
        DeleteDC(hdc);
    } else {
        fi.widths.fill(fi.cxAve);
    }
    // Map nodes do not move when others are added and no entry is removed here, so callers may
    // hold on to the reference.
    return cache.emplace(key, fi).first->second;
}

int TextWidth(const FontInfo& fi, const char* text, int cb)
{
    int cx = 0;
    // The cast to BYTE matters: a plain char above 0x7F may be negative and would index before the
    // table. Widths are simply added, without kerning, so the sum for a text equals the sum for
    // its pieces.
    for (int i = 0; i < cb; ++i)
        cx += fi.widths[static_cast<BYTE>(text[i])];
    return cx;
}

void PaintWith(HWND hwnd, void (*pfnPaint)(HWND, HDC))
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint must both run even if the painter draws nothing, as they validate
    // the window; otherwise WM_PAINT would keep coming.
    HDC hdc = BeginPaint(hwnd, &ps);
    pfnPaint(hwnd, hdc);
    EndPaint(hwnd, &ps);
}

/* ---- Drawing ------------------------------------------------------------------- */

void FillColor(HDC hdc, const RECT& rc, COLORREF color)
{
    HBRUSH hbr = CreateSolidBrush(color);
    FillRect(hdc, &rc, hbr);
    DeleteObject(hbr);
}

void FrameColor(HDC hdc, const RECT& rc, COLORREF color)
{
    HBRUSH hbr = CreateSolidBrush(color);
    FrameRect(hdc, &rc, hbr);
    DeleteObject(hbr);
}

void FrameRounded(HDC hdc, const RECT& rc, COLORREF color)
{
    // Below four pixels in either direction, cutting the corners would leave hardly any edge, so a
    // plain frame is drawn.
    if (rc.right - rc.left < 4 || rc.bottom - rc.top < 4) {
        FrameColor(hdc, rc, color);
        return;
    }
    // Each edge stops one pixel short of the corners. For a 10 by 6 rectangle at 0,0 the top runs
    // from x 1 to 9 and the left side from y 1 to 5, leaving the four corner pixels untouched.
    RECT edges[4] = {
        {rc.left + 1, rc.top, rc.right - 1, rc.top + 1},
        {rc.left + 1, rc.bottom - 1, rc.right - 1, rc.bottom},
        {rc.left, rc.top + 1, rc.left + 1, rc.bottom - 1},
        {rc.right - 1, rc.top + 1, rc.right, rc.bottom - 1},
    };
    for (const RECT& r : edges)
        FillColor(hdc, r, color);
}

// rc is a copy, so with DT_CALCRECT the caller gets the height as the result but not the changed
// rectangle. The text must end in a zero, and the context's font, colour and mode are put back.
int DrawTextColor(HDC hdc, HFONT hfont, const char* text, RECT rc, UINT uFormat, COLORREF color)
{
    HGDIOBJ old = SelectObject(hdc, ControlFont(hfont));
    COLORREF oldColor = SetTextColor(hdc, color);
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    int cy = DrawText(hdc, text, -1, &rc, uFormat);
    SetBkMode(hdc, oldMode);
    SetTextColor(hdc, oldColor);
    SelectObject(hdc, old);
    return cy;
}

void DrawArrowGlyph(HDC hdc, const RECT& rc, int nDirection, int nHalf, COLORREF color)
{
    int cx = (rc.left + rc.right) / 2;
    int cy = (rc.top + rc.bottom) / 2;
    int h = nHalf;
    // The height is about half the base. With nHalf 4, d is (4 + 1) / 2 = 2: the up arrow has its
    // base from cx - 4 to cx + 4 at cy + 2 and its tip at cy - 2. Directions 0 to 3 are up, down,
    // left and right.
    int d = (h + 1) / 2;
    POINT pts[3];
    switch (nDirection) {
    case 0: pts[0] = {cx - h, cy + d}; pts[1] = {cx + h, cy + d}; pts[2] = {cx, cy - d}; break;
    case 1: pts[0] = {cx - h, cy - d}; pts[1] = {cx + h, cy - d}; pts[2] = {cx, cy + d}; break;
    case 2: pts[0] = {cx + d, cy - h}; pts[1] = {cx + d, cy + h}; pts[2] = {cx - d, cy}; break;
    default: pts[0] = {cx - d, cy - h}; pts[1] = {cx - d, cy + h}; pts[2] = {cx + d, cy}; break;
    }
    HBRUSH hbr = CreateSolidBrush(color);
    HPEN hpen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldBrush = SelectObject(hdc, hbr);
    HGDIOBJ oldPen = SelectObject(hdc, hpen);
    Polygon(hdc, pts, 3);
    // GDI objects cannot be deleted properly while selected, so the old pen and brush go back in
    // first.
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    DeleteObject(hpen);
    DeleteObject(hbr);
}

HBRUSH ParentBackground(HWND hwnd)
{
    HWND hwndParent = GetParent(hwnd);
    if (hwndParent) {
        HBRUSH hbr = static_cast<HBRUSH>(GetClassWord(hwndParent, GCW_HBRBACKGROUND));
        if (hbr)
            return hbr;
    }
    // A system colour index plus one stands for a brush wherever FillRect takes one; the one is
    // added because index 0 would look like no brush. The caller owns neither kind of result and
    // must not delete it.
    return static_cast<HBRUSH>(COLOR_BTNFACE + 1);
}

void GroupOf(HWND hwnd, std::vector<HWND>& out)
{
    out.clear();
    HWND hwndParent = GetParent(hwnd);
    if (!hwndParent)
        return;
    /* Find the start: walk back to the nearest WS_GROUP window. */
    HWND hwndStart = hwnd;
    // If no window on the way back has WS_GROUP, the first sibling starts the group.
    while (!(GetWindowLong(hwndStart, GWL_STYLE) & WS_GROUP)) {
        HWND hwndPrev = GetWindow(hwndStart, GW_HWNDPREV);
        if (!hwndPrev)
            break;
        hwndStart = hwndPrev;
    }
    for (HWND h = hwndStart; h; h = GetWindow(h, GW_HWNDNEXT)) {
        // The start normally has WS_GROUP itself, so it is exempt from the test. With A and D
        // marked among A B C D, asking for C gives A, B and C.
        if (h != hwndStart && (GetWindowLong(h, GWL_STYLE) & WS_GROUP))
            break;
        out.push_back(h);
    }
}

COLORREF MixColor(COLORREF a, COLORREF b, int nPercent)
{
    // nPercent is the share of b and must lie in 0 to 100 for the result to fit a byte. Mixing 255
    // with 192 at 60 gives (10200 + 11520) / 100 = 217.
    auto mix = [&](BYTE x, BYTE y) { return static_cast<BYTE>((x * (100 - nPercent) + y * nPercent) / 100); };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

COLORREF AccentColor() { return GetSysColor(COLOR_HIGHLIGHT); }
COLORREF BorderColor() { return GetSysColor(COLOR_BTNSHADOW); }
COLORREF FaceColor() { return GetSysColor(COLOR_BTNFACE); }

/* ---- The shared default ----------------------------------------------------------- */

LRESULT ControlDefault(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, HFONT* phfont)
{
    switch (msg) {
    case WM_SETTEXT: {
        // The default procedure stores the text before the repaint is requested, so the next
        // painting shows the new one.
        LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return r;
    }
    case WM_SETFONT:
        // Just the handle is kept; the sender goes on owning the font. A class that passes no slot
        // ignores the font and answers 0 to WM_GETFONT.
        if (phfont)
            *phfont = static_cast<HFONT>(wParam);
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return phfont ? *phfont : 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    default:
        break;
    }
    // Messages from WM_USER up have a meaning private to a class, so an unknown one is answered
    // with 0 instead of being handed to the system default.
    if (msg >= WM_USER)
        return 0;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

/* ---- Classes -------------------------------------------------------------------- */

ATOM RegisterPlatformClass(const WNDCLASS* pwc) { return cx::platform::RegisterSystemClass(pwc); }

ATOM RegisterControlClass(const ControlClass& cls)
{
    // Fields not set below stay zero, including the background brush, so a control paints its own
    // background.
    WNDCLASS wc{};
    wc.style = cls.style;
    wc.lpfnWndProc = cls.pfnWndProc;
    if (cls.pszCursor)
        wc.hCursor = LoadCursor(0, cls.pszCursor);
    wc.lpszClassName = cls.pszName;
    return RegisterPlatformClass(&wc);
}

} // namespace cx::controls

void PlatformStartControls()
{
    using namespace cx::controls;
    static bool bStarted = false;
    if (bStarted)
        return;
    // Set before the registrations, so a call arriving from inside one of them returns at once.
    bStarted = true;
    RegisterEditClass();
    RegisterListboxClass();
    RegisterComboBoxClass();
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterScrollBarClass();
    RegisterDialogClass();
    InstallMessageBox();
}
