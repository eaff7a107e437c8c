/*
** What the standard controls and the dialog manager share inside the
** platform: the per-window state tables, notifications to the parent, the
** font measurements every control lays its text out with, and the drawing
** helpers of our one visual style.
**
** Control state lives in a table keyed by window handle, made at
** WM_NCCREATE and dropped at WM_NCDESTROY, so a subclassed control keeps
** its state whatever procedure sits in front of it. No state pointer is
** held across a call that may run a window procedure: code looks the
** state up again afterwards, since the window may be gone.
*/
#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/controls.h"
#include "platform/core/wintypes.h"
#include "platform/gdi.h"
#include "platform/window.h"

namespace cx::controls {

/* ---- State tables ----------------------------------------------------------- */

template <typename T>
class StateTable {
public:
    T* get(HWND hwnd)
    {
        auto it = m_map.find(hwnd);
        return it == m_map.end() ? nullptr : it->second.get();
    }
    T* create(HWND hwnd)
    {
        auto& slot = m_map[hwnd];
        slot = std::make_unique<T>();
        return slot.get();
    }
    void erase(HWND hwnd) { m_map.erase(hwnd); }

private:
    std::unordered_map<HWND, std::unique_ptr<T>> m_map;
};

/* ---- Talking to the parent -------------------------------------------------- */

/* Sends the parent WM_COMMAND(id, MAKELPARAM(hwnd, code)). */
void NotifyParent(HWND hwnd, WORD wCode);
/* The state of Shift and Ctrl when the current message was queued. */
bool ShiftDown();
bool CtrlDown();
/* Windows-1252 case mapping. */
BYTE UpperCp1252(BYTE ch);
BYTE LowerCp1252(BYTE ch);
/* Case-blind comparison of two Windows-1252 texts (as strcmp answers). */
int CompareNoCase(const char* a, const char* b);
/* TRUE when text starts with prefix, case ignored. */
bool StartsWithNoCase(const std::string& text, const char* prefix);

/* The "&" letter of a label ("&Name" -> 'N', upper-cased), 0 when none. */
BYTE MnemonicOf(const char* text);

/* ---- Fonts ----------------------------------------------------------------------- */

/* The measurements of a font: the advance of every byte and the metrics,
** taken once per font and kept. */
struct FontInfo {
    int cyChar = 16;            /* tmHeight */
    int cyAscent = 12;
    int cxAve = 7;              /* tmAveCharWidth */
    int cxMax = 14;
    std::array<int, 256> widths{};
};
/* The font a control draws with: its WM_SETFONT font, or the system font. */
HFONT ControlFont(HFONT hfont);
const FontInfo& FontInfoOf(HFONT hfont);
/* The width of cb bytes of text in the font (sum of the advances). */
int TextWidth(const FontInfo& fi, const char* text, int cb);

/* Answers WM_PAINT: BeginPaint, the painter (whose DC is 0 when the window
** cannot paint), EndPaint. */
void PaintWith(HWND hwnd, void (*pfnPaint)(HWND, HDC));

/* ---- Drawing ------------------------------------------------------------------- */

/* Fills with a colour. */
void FillColor(HDC hdc, const RECT& rc, COLORREF color);
/* A one-pixel frame inside rc. */
void FrameColor(HDC hdc, const RECT& rc, COLORREF color);
/* A frame with cut corners (a softly rounded look that stays pixel-exact). */
void FrameRounded(HDC hdc, const RECT& rc, COLORREF color);
/* Draws text through DrawText in a colour, transparently. */
int DrawTextColor(HDC hdc, HFONT hfont, const char* text, RECT rc, UINT uFormat, COLORREF color);
/* A filled triangle pointing in direction 0 up, 1 down, 2 left, 3 right,
** centred in rc with the given half-width. */
void DrawArrowGlyph(HDC hdc, const RECT& rc, int nDirection, int nHalf, COLORREF color);

/* The brush behind a control: its parent's class background, else the
** button face (dialogs). */
HBRUSH ParentBackground(HWND hwnd);
/* The siblings of a control's group, in order: from the nearest WS_GROUP
** control at or before it up to the next one. */
void GroupOf(HWND hwnd, std::vector<HWND>& out);
/* Mixes two colours; nPercent of b. */
COLORREF MixColor(COLORREF a, COLORREF b, int nPercent);

/* The colours of our style. */
COLORREF AccentColor();         /* default button ring, checks, focus */
COLORREF BorderColor();         /* the outline of fields and buttons */
COLORREF FaceColor();           /* buttons and dialog backgrounds */

/* ---- The dialog manager's side ------------------------------------------------ */

/* A control of a dialog got the focus: the dialog remembers it and gives
** the default push button look to it (a push button) or back to the
** default id's button. Does nothing when the parent is not a dialog. */
void DialogControlFocused(HWND hwndCtl);

/* The edit field of a combo box is asked whether it belongs to one. */
bool IsComboEdit(HWND hwndEdit);

/* ---- The shared default ----------------------------------------------------------- */

/* What a control procedure's switch falls to: the answers most controls give
** alike. WM_SETTEXT keeps the text as any window does and repaints;
** WM_SETFONT keeps the font in *phfont (when there is one) and repaints when
** asked to; WM_GETFONT answers *phfont (0 without one); WM_ENABLE repaints.
** Numbers from WM_USER up answer 0, so the program's private messages reach
** a control harmlessly, and everything else goes to DefWindowProc. A control
** that answers one of these messages otherwise handles it in its own switch. */
LRESULT ControlDefault(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, HFONT* phfont);

/* The same for a control whose state (with its hfont) lives in table: the
** state is looked up only for the two font messages. */
template <typename T>
LRESULT ControlDefault(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, StateTable<T>& table)
{
    HFONT* phfont = nullptr;
    if (msg == WM_SETFONT || msg == WM_GETFONT)
        if (T* s = table.get(hwnd))
            phfont = &s->hfont;
    return ControlDefault(hwnd, msg, wParam, lParam, phfont);
}

/* ---- Classes -------------------------------------------------------------------- */

/* One control class as it is registered: its name, class styles, window
** procedure and cursor (0 for the arrow the window system gives). */
struct ControlClass {
    LPCSTR pszName;
    UINT style;
    WNDPROC pfnWndProc;
    LPCSTR pszCursor;
};
/* Registers a control class of the platform from its row. */
ATOM RegisterControlClass(const ControlClass& cls);

void RegisterEditClass();
void RegisterListboxClass();
void RegisterComboBoxClass();
void RegisterButtonClass();
void RegisterStaticClass();
void RegisterScrollBarClass();
void RegisterDialogClass();
void InstallMessageBox();

/* Registers a class of the platform that survives resets. */
ATOM RegisterPlatformClass(const WNDCLASS* pwc);

/* The combo box whose list box is being made (0 otherwise): that list's
** owner-drawn items are drawn and measured by the combo box's parent, and
** it tells the combo box about selections and dismissal. */
extern HWND g_hwndComboMakingList;
LRESULT ComboListEvent(HWND hwndCombo, UINT uEvent, int nIndex);
constexpr UINT kComboListPicked = 1;    /* a click chose nIndex */
constexpr UINT kComboListMoved = 2;     /* the selection moved to nIndex */

} // namespace cx::controls
