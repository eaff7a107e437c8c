/*
** The message box: a small modal dialog of ours with an icon, the text and
** a row of buttons, installed as the core's MessageBox handler.
**
** The caption is the one given, "Error" when there is none. The buttons
** follow MB_OK ... MB_RETRYCANCEL, the default one MB_DEFBUTTON1..3 (it has
** the focus, so Enter chooses it); the icon MB_ICONSTOP, QUESTION,
** EXCLAMATION or INFORMATION. Escape chooses Cancel when there is one, and
** OK in a box that has only OK; otherwise it does nothing, as does closing
** the box from its system menu. MB_SYSTEMMODAL disables every other window
** of the program while the box is up; otherwise only the owner is. The
** loop passes its messages to the message-filter hook with
** MSGF_MESSAGEBOX, so a hook that takes F1 in dialogs (MSGF_DIALOGBOX)
** leaves message boxes alone.
*/
#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/message_box.h"
#include "platform/metrics.h"
#include "platform/win/dlg_internal.h"

namespace cx::controls {
namespace {

constexpr int kIconId = 20;
constexpr int kTextId = 21;

struct BoxParams {
    const char* text;
    UINT flags;
    HWND hwndOwner;
    int cyBand = 0;             /* height of the button band at the bottom */
};

struct ButtonSpec {
    int id;
    const char* label;
};

std::vector<ButtonSpec> ButtonsOf(UINT flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
    }
}

LPCSTR IconOf(UINT flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
    }
}

/* The height of each open box's button band, for its background. */
std::unordered_map<HWND, int>& Bands()
{
    static std::unordered_map<HWND, int> bands;
    return bands;
}

/* Lays the box out: icon and text in the upper part, buttons right-aligned
** in a band below, the box over its owner (or the screen), fully on the
** screen. */
void Layout(HWND hDlg, BoxParams& p)
{
    const FontInfo& fi = FontInfoOf(0);
    int margin = fi.cxAve * 2 + 4;
    int xText = margin;
    LPCSTR icon = IconOf(p.flags);
    if (icon) {
        HICON hicon = LoadIcon(0, icon);
        HWND hIcon = CreateWindow(kStaticClass, "", WS_CHILD | WS_VISIBLE | SS_ICON, margin, margin, 32, 32, hDlg,
                                  static_cast<HMENU>(kIconId), 0, nullptr);
        SendMessage(hIcon, STM_SETICON, hicon, 0);
        xText = margin + 32 + margin - 4;
    }
    /* The text: as wide as it needs, at most about 60 characters. */
    int cxMax = std::max(200, fi.cxAve * 60);
    RECT calc{0, 0, cxMax, 0};
    HDC hdc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    if (hdc) {
        HGDIOBJ old = SelectObject(hdc, ControlFont(0));
        DrawText(hdc, p.text, -1, &calc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
        SelectObject(hdc, old);
        DeleteDC(hdc);
    } else {
        calc.right = static_cast<int>(std::string(p.text).size()) * fi.cxAve;
        calc.bottom = fi.cyChar;
    }
    int cxText = calc.right - calc.left + 2, cyText = calc.bottom - calc.top;
    int cyUpper = std::max(icon ? 32 : 0, cyText);
    int yText = margin + (cyUpper - cyText) / 2;
    CreateWindow(kStaticClass, p.text, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, xText, yText, cxText, cyText,
                 hDlg, static_cast<HMENU>(kTextId), 0, nullptr);
    /* The buttons. */
    std::vector<ButtonSpec> buttons = ButtonsOf(p.flags);
    int cyButton = fi.cyChar + 12;
    int cxButton = fi.cxAve * 10 + 16;
    for (const ButtonSpec& b : buttons)
        cxButton = std::max(cxButton, TextWidth(fi, b.label, static_cast<int>(std::string(b.label).size())) + 24);
    int gap = fi.cxAve + 2;
    int nButtons = static_cast<int>(buttons.size());
    int cxRow = nButtons * cxButton + (nButtons - 1) * gap;
    p.cyBand = cyButton + margin;
    Bands()[hDlg] = p.cyBand;
    int cxClient = std::max(xText + cxText + margin, cxRow + 2 * margin);
    cxClient = std::max(cxClient, fi.cxAve * 30);
    int cyClient = margin + cyUpper + margin + p.cyBand;
    int xButton = cxClient - margin - cxRow;
    int yButton = cyClient - p.cyBand + margin / 2;
    int nDefault = static_cast<int>((p.flags & MB_DEFMASK) >> 8);
    if (nDefault >= nButtons)
        nDefault = 0;
    HWND hwndDefault = 0;
    for (int i = 0; i < nButtons; ++i) {
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                      (i == nDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND h = CreateWindow(kButtonClass, buttons[static_cast<size_t>(i)].label, style,
                              xButton + i * (cxButton + gap), yButton, cxButton, cyButton, hDlg,
                              static_cast<HMENU>(buttons[static_cast<size_t>(i)].id), 0, nullptr);
        if (i == nDefault)
            hwndDefault = h;
    }
    SendMessage(hDlg, DM_SETDEFID, static_cast<WPARAM>(buttons[static_cast<size_t>(nDefault)].id), 0);
    /* Size and place the box. */
    RECT rcWindow{0, 0, cxClient, cyClient};
    AdjustWindowRect(&rcWindow, static_cast<DWORD>(GetWindowLong(hDlg, GWL_STYLE)), FALSE);
    int cxw = rcWindow.right - rcWindow.left, cyw = rcWindow.bottom - rcWindow.top;
    /* Over the owner, else in the middle of the screen. */
    RECT rcScreen;
    GetWorkArea(nullptr, &rcScreen);
    int x = rcScreen.left + (rcScreen.right - rcScreen.left - cxw) / 2;
    int y = rcScreen.top + (rcScreen.bottom - rcScreen.top - cyw) / 3;
    RECT rcPlace{x, y, x + cxw, y + cyw};
    DialogPlace(p.hwndOwner, &rcPlace, true, true);
    SetWindowPos(hDlg, 0, rcPlace.left, rcPlace.top, cxw, cyw, SWP_NOZORDER | SWP_NOACTIVATE);
    if (Dialog* d = DialogGet(hDlg))
        d->hwndFocus = hwndDefault;
}

bool HasButton(UINT flags, int id)
{
    for (const ButtonSpec& b : ButtonsOf(flags))
        if (b.id == id)
            return true;
    return false;
}

BOOL MessageBoxProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        BoxParams* p = reinterpret_cast<BoxParams*>(lParam);
        Layout(hDlg, *p);
        SetFocus(GetDlgItem(hDlg, static_cast<int>(LOWORD(SendMessage(hDlg, DM_GETDEFID, 0, 0)))));
        return FALSE;
    }
    case WM_ERASEBKGND: {
        HDC hdc = static_cast<HDC>(wParam);
        RECT rc;
        GetClientRect(hDlg, &rc);
        auto it = Bands().find(hDlg);
        int cyBand = it == Bands().end() ? 0 : it->second;
        RECT upper = rc, band = rc;
        upper.bottom = band.top = std::max(0, static_cast<int>(rc.bottom) - cyBand);
        FillColor(hdc, upper, GetSysColor(COLOR_WINDOW));
        FillColor(hdc, band, FaceColor());
        RECT line{band.left, band.top, band.right, band.top + 1};
        FillColor(hdc, line, MixColor(BorderColor(), FaceColor(), 50));
        return TRUE;
    }
    case WM_NCDESTROY:
        Bands().erase(hDlg);
        return FALSE;
    case WM_COMMAND: {
        int id = static_cast<int>(wParam);
        /* Which buttons the box has: read back from its children. */
        bool bHasCancel = GetDlgItem(hDlg, IDCANCEL) != 0;
        bool bOkOnly = GetDlgItem(hDlg, IDOK) && !bHasCancel && !GetDlgItem(hDlg, IDYES) && !GetDlgItem(hDlg, IDRETRY);
        if (id == IDCANCEL && !bHasCancel) {
            if (bOkOnly)
                EndDialog(hDlg, IDOK);
            return TRUE;
        }
        if (id >= IDOK && id <= IDNO && GetDlgItem(hDlg, id))
            EndDialog(hDlg, id);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

int ShowMessageBox(HWND hwndOwner, LPCSTR text, LPCSTR caption, UINT flags)
{
    BoxParams p{text ? text : "", flags, hwndOwner};
    ResDialog t{};
    t.name = "MESSAGEBOX";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | ((flags & MB_SYSTEMMODAL) ? DS_SYSMODAL : 0);
    t.cx = 100;
    t.cy = 40;
    t.caption = caption ? caption : kDefaultMessageBoxCaption;
    t.fontFace = "";
    t.menu = "";
    t.className = kMessageBoxClass;
    if (hwndOwner && !IsWindow(hwndOwner))
        hwndOwner = 0;
    HWND hDlg = DialogCreate(0, &t, hwndOwner, MessageBoxProc, reinterpret_cast<LPARAM>(&p), true);
    if (!hDlg)
        return MessageBoxDefaultAnswer(flags);
    if (flags & MB_SYSTEMMODAL)
        SetWindowPos(hDlg, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    int r = DialogRunModal(hDlg, hwndOwner, MSGF_MESSAGEBOX, (flags & MB_SYSTEMMODAL) != 0);
    if (r < IDOK || !HasButton(flags, r))
        r = MessageBoxDefaultAnswer(flags);
    return r;
}

} // namespace

void InstallMessageBox() { PlatformSetMessageBoxHandler(ShowMessageBox); }

} // namespace cx::controls
