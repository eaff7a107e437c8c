/*
** The dialog manager: dialogs from templates, the dialog class "#32770"
** and its window procedure DefDlgProc, the modal loop of DialogBox, and the
** helpers that reach controls by id.
**
** Making a dialog, in order:
**   1. the template's font is made (its face and points) and measured:
**      the dialog units follow from its average width and height;
**   2. the dialog window is made hidden, in pixels from the units, relative
**      to its parent's client area (a child) or its owner's (a pop-up); a
**      pop-up that would hang off its owner is centred over it instead,
**      and it is kept fully on the owner's screen;
**   3. each control is made by class name with its style, text and id;
**      controls get the dialog font and edit fields their template limit;
**   4. the default id becomes the first default push button's, else IDOK;
**   5. WM_INITDIALOG goes to the dialog procedure with the first tab stop
**      and the creation parameter; unless the procedure set the focus
**      itself, that first tab stop is the control to focus;
**   6. a modeless dialog whose template says WS_VISIBLE is shown and
**      focused; a modal one is shown by its loop.
**
** The modal loop (DialogRunModal), for every message until EndDialog:
**   1. the message-filter hook (MSGF_DIALOGBOX) may take it;
**   2. else the dialog's keyboard interface (IsDialogMessage);
**   3. else it is translated and dispatched, whatever window it is for.
** WM_QUIT ends the loop and is posted again for the program's loop.
*/
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/drives.h"
#include "platform/core/message_box.h"
#include "platform/cursor.h"
#include "platform/menu.h"
#include "platform/metrics.h"
#include "platform/win/dlg_internal.h"

namespace cx::controls {
namespace {

constexpr const char* kDialogClass = "#32770";

// A window counts as a dialog just when it has an entry here. Window and dialog procedures can
// destroy a dialog while they run, so code that calls them fetches its pointer again afterwards.
StateTable<Dialog>& Dialogs()
{
    static StateTable<Dialog> table;
    return table;
}

/* The state of the dialog being made, picked up by its first message. */
Dialog* g_pPending = nullptr;

LRESULT DialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefDlgProc(hwnd, msg, wParam, lParam);
}

// Asks the control itself and does not look at its class, so any control that answers with one of
// the two codes takes part in the default button handling.
bool IsPushButton(HWND hwnd)
{
    return (SendMessage(hwnd, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

/* The control of a dialog that a window belongs to (itself, or the combo
** box around a combo's edit field). */
HWND DirectChild(HWND hDlg, HWND hwnd)
{
    // Climbs until the parent is the dialog; a window outside the dialog ends as 0.
    while (hwnd && GetParent(hwnd) != hDlg)
        hwnd = GetParent(hwnd);
    return hwnd;
}

void RestoreFocus(HWND hDlg)
{
    Dialog* d = DialogGet(hDlg);
    if (!d)
        return;
    HWND h = d->hwndFocus;
    // The remembered control may since have been destroyed, hidden or disabled; the first tab stop
    // then takes its place. Usability is asked of the dialog's direct child, so for a combo's edit
    // field the combo box decides.
    if (!h || !IsWindow(h) || !IsChild(hDlg, h) || !ControlUsable(DirectChild(hDlg, h)))
        h = GetNextDlgTabItem(hDlg, 0, FALSE);
    if (h)
        SetFocus(h);
}

void SaveFocus(HWND hDlg)
{
    Dialog* d = DialogGet(hDlg);
    HWND h = GetFocus();
    // A focus outside the dialog is not recorded, so the control remembered earlier stays.
    if (d && h && IsChild(hDlg, h))
        d->hwndFocus = h;
}

} // namespace

Dialog* DialogGet(HWND hDlg) { return hDlg ? Dialogs().get(hDlg) : nullptr; }

bool ControlUsable(HWND hwnd)
{
    if (!hwnd)
        return false;
    LONG style = GetWindowLong(hwnd, GWL_STYLE);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

void DialogSetFocus(HWND hDlg, HWND hwndCtl)
{
    (void)hDlg;
    if (!hwndCtl)
        return;
    // Selecting from 0 to 0xFFFF takes in the whole text, so typing replaces it.
    if (SendMessage(hwndCtl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessage(hwndCtl, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    SetFocus(hwndCtl);
}

// Picks one button to look like the default, the focused push button or else that of defId, and
// takes the look from the others. With OK as default, moving to Cancel makes Cancel the default in
// looks; moving on to an edit field gives it back to OK. defId itself does not change.
void DialogUpdateDefault(HWND hDlg, HWND hwndFocus)
{
    Dialog* d = DialogGet(hDlg);
    if (!d)
        return;
    HWND hwndNewDef = 0;
    if (hwndFocus && IsPushButton(hwndFocus) && GetParent(hwndFocus) == hDlg)
        hwndNewDef = hwndFocus;
    else {
        HWND h = GetDlgItem(hDlg, d->defId);
        if (h && IsPushButton(h))
            hwndNewDef = h;
    }
    for (HWND h = GetWindow(hDlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        LRESULT code = SendMessage(h, WM_GETDLGCODE, 0, 0);
        if (h == hwndNewDef) {
            // The style is sent only when the look has to change, which spares the other buttons a
            // redraw.
            if (code & DLGC_UNDEFPUSHBUTTON)
                SendMessage(h, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        } else if (code & DLGC_DEFPUSHBUTTON) {
            SendMessage(h, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        }
    }
}

void DialogControlFocused(HWND hwndCtl)
{
    HWND hwndParent = GetParent(hwndCtl);
    if (IsComboEdit(hwndCtl))
        return;     /* the combo box reports for its field */
    Dialog* d = DialogGet(hwndParent);
    if (!d)
        return;
    // Takes the real focus window and not hwndCtl: when a combo box reports for its field, the
    // focus is in the edit field inside it.
    d->hwndFocus = GetFocus();
    DialogUpdateDefault(hwndParent, hwndCtl);
}

HWND DialogCreate(HINSTANCE hInstance, const ResDialog* t, HWND hwndParent, DLGPROC pfnDlg, LPARAM lParamInit,
                  bool bModal)
{
    // CreateDialogParam hands the result of its template search straight on, so a template that
    // was not found ends here.
    if (!t)
        return 0;
    auto pending = std::make_unique<Dialog>();
    Dialog* d = pending.get();
    d->pfn = pfnDlg;
    d->bModal = bModal;
    /* 1. The font and the dialog units. */
    if (t->fontFace && *t->fontFace) {
        // Points become pixels at 96 to the inch, and the minus sign asks for character height and
        // not cell height: 8 points give -11.
        d->hfont = CreateFont(-MulDiv(std::max<int>(t->fontSize, 1), 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                              t->fontFace);
        // Marks the font as the dialog's own, to be deleted with it; the system font must not be.
        d->bOwnFont = d->hfont != 0;
    }
    const FontInfo& fi = FontInfoOf(d->hfont);
    d->cxBase = std::max(1, fi.cxAve);
    d->cyBase = std::max(1, fi.cyChar);
    // Copies, because the lambda still serves the controls after the pending state that d points
    // to has been freed.
    const int cxBase = d->cxBase, cyBase = d->cyBase;
    auto units = [cxBase, cyBase](int x, int y, int cx, int cy) {
        // Converts the edges and not the sizes, so items that touch in units also touch in pixels.
        // With an average width of 7, an item at 2 with width 1 runs from 4 to 5, and its
        // neighbour at 3 starts at 5; a width converted alone would be 2 and overlap it.
        return RECT{MulDiv(x, cxBase, 4), MulDiv(y, cyBase, 8), MulDiv(x + cx, cxBase, 4), MulDiv(y + cy, cyBase, 8)};
    };
    /* 2. The dialog window. */
    DWORD style = t->style & ~WS_VISIBLE;
    bool bChild = (style & WS_CHILD) != 0;
    if (!bChild && !(style & WS_POPUP))
        style |= WS_POPUP;
    RECT rc = units(t->x, t->y, t->cx, t->cy);
    int cxClient = rc.right - rc.left, cyClient = rc.bottom - rc.top;
    HMENU hMenu = (t->menu && *t->menu && !bChild) ? LoadMenu(hInstance, t->menu) : 0;
    RECT rcWindow{0, 0, cxClient, cyClient};
    // Turns the client size into a window size. The left and top come out negative by the width of
    // the frame, caption and menu, so adding them below puts the client area, not the frame, at
    // the place asked for.
    AdjustWindowRect(&rcWindow, style, hMenu != 0);
    int x = rc.left + rcWindow.left, y = rc.top + rcWindow.top;
    if (!bChild) {
        // With DS_ABSALIGN the template's position is already in screen coordinates.
        if (hwndParent && !(t->style & DS_ABSALIGN)) {
            POINT pt{0, 0};
            ClientToScreen(hwndParent, &pt);
            x += pt.x;
            y += pt.y;
        }
        RECT rcPlace{x, y, x + rcWindow.right - rcWindow.left, y + rcWindow.bottom - rcWindow.top};
        DialogPlace(hwndParent, &rcPlace, false, false);
        x = rcPlace.left;
        y = rcPlace.top;
    }
    const char* cls = (t->className && *t->className) ? t->className : kDialogClass;
    DWORD exStyle = (t->style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
    // Set only around the creation call. DefDlgProc copies the state at WM_NCCREATE and clears the
    // pointer at once, so a dialog made from a later creation message does not pick up this one's
    // state.
    g_pPending = d;
    HWND hDlg = CreateWindowEx(exStyle, cls, t->caption ? t->caption : "", style, x, y,
                               rcWindow.right - rcWindow.left, rcWindow.bottom - rcWindow.top, hwndParent,
                               bChild ? 0 : hMenu, hInstance, nullptr);
    g_pPending = nullptr;
    Dialog* made = DialogGet(hDlg);
    // A window without an entry belongs to a class whose procedure did not pass WM_NCCREATE on to
    // DefDlgProc; it cannot work as a dialog and is given up.
    if (!hDlg || !made) {
        if (hDlg)
            DestroyWindow(hDlg);
        if (d->bOwnFont)
            DeleteObject(d->hfont);
        if (hMenu)
            DestroyMenu(hMenu);
        return 0;
    }
    /* The table holds a copy of the state now (made at WM_NCCREATE). */
    pending.reset();
    /* 3. The controls. */
    bool bDefFound = false;
    for (WORD i = 0; i < t->nControls; ++i) {
        const ResControl& c = t->controls[i];
        RECT r = units(c.x, c.y, c.cx, c.cy);
        DWORD cstyle = c.style | WS_CHILD;
        HWND hCtl = CreateWindow(c.className, c.text ? c.text : "", cstyle, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, hDlg, static_cast<HMENU>(c.id), hInstance, nullptr);
        // Making a control runs window procedures, and one of them may have destroyed the dialog.
        if (!IsWindow(hDlg))
            return 0;
        if (!hCtl) {
            // A control that cannot be made is reported and left out; the rest of the dialog is
            // still built.
            std::fprintf(stderr, "dialog %s: control %u of class \"%s\" could not be made\n", t->name ? t->name : "",
                         c.id, c.className ? c.className : "");
            continue;
        }
        if ((made = DialogGet(hDlg)) != nullptr && made->hfont)
            SendMessage(hCtl, WM_SETFONT, made->hfont, FALSE);
        if (c.limit) {
            char cls2[32] = {};
            // The class is read back from the window and picks the message, as edit fields and
            // combo boxes take their limit by different ones. Other classes ignore the template's
            // limit.
            GetClassName(hCtl, cls2, sizeof cls2);
            if (CompareNoCase(cls2, kEditClass) == 0)
                SendMessage(hCtl, EM_LIMITTEXT, c.limit, 0);
            else if (CompareNoCase(cls2, kComboBoxClass) == 0)
                SendMessage(hCtl, CB_LIMITTEXT, c.limit, 0);
        }
        /* 4. The default id. */
        if (!bDefFound && (SendMessage(hCtl, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) {
            bDefFound = true;
            if ((made = DialogGet(hDlg)) != nullptr)
                made->defId = c.id;
        }
    }
    /* 5. WM_INITDIALOG. */
    HWND hwndFirst = GetNextDlgTabItem(hDlg, 0, FALSE);
    BOOL bFocusIt = TRUE;
    // Called directly, with the first tab stop in wParam. A FALSE result means that the procedure
    // has placed the focus itself; a dialog without a procedure counts as TRUE.
    if ((made = DialogGet(hDlg)) != nullptr && made->pfn)
        bFocusIt = made->pfn(hDlg, WM_INITDIALOG, hwndFirst, lParamInit);
    if (!IsWindow(hDlg))
        return 0;
    if ((made = DialogGet(hDlg)) == nullptr)
        return 0;
    if (bFocusIt) {
        // Only remembered for now, since the dialog is still hidden. RestoreFocus sets the real
        // focus once it is shown, below or in DialogRunModal.
        made->hwndFocus = hwndFirst;
        if (hwndFirst && (SendMessage(hwndFirst, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
            SendMessage(hwndFirst, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    } else if (HWND h = GetFocus(); h && IsChild(hDlg, h)) {
        made->hwndFocus = h;
    }
    /* 6. Showing. */
    if (!bModal && (t->style & WS_VISIBLE) && !made->bEnded) {
        ShowWindow(hDlg, bChild ? SW_SHOW : SW_SHOWNORMAL);
        if (bFocusIt && IsWindow(hDlg))
            RestoreFocus(hDlg);
    }
    if (IsWindow(hDlg))
        DialogUpdateDefault(hDlg, GetFocus());
    return IsWindow(hDlg) ? hDlg : 0;
}

void DialogPlace(HWND hwndOwner, RECT* prc, bool bCentre, bool bHigh)
{
    while (hwndOwner && (GetWindowLong(hwndOwner, GWL_STYLE) & WS_CHILD))
        hwndOwner = GetParent(hwndOwner);
    int cx = prc->right - prc->left, cy = prc->bottom - prc->top;
    RECT rcOwner{};
    // The rectangle is fetched last, so rcOwner is filled only for an owner that is visible and
    // not minimized.
    bool bOwner = hwndOwner && IsWindowVisible(hwndOwner) && !IsIconic(hwndOwner) && GetWindowRect(hwndOwner, &rcOwner);
    if (bOwner) {
        RECT rcCommon;
        IntersectRect(&rcCommon, prc, &rcOwner);
        // The intersection equals the dialog's rectangle only when the dialog lies wholly inside
        // its owner.
        if (bCentre || !EqualRect(&rcCommon, prc)) {
            int x = rcOwner.left + (rcOwner.right - rcOwner.left - cx) / 2;
            // With an owner 600 high and a dialog 150 high, the gap above is 225, or 150 for a
            // message box.
            int y = rcOwner.top + (rcOwner.bottom - rcOwner.top - cy) / (bHigh ? 3 : 2);
            SetRect(prc, x, y, x + cx, y + cy);
        }
    }
    RECT rcWork;
    GetWorkArea(bOwner ? &rcOwner : prc, &rcWork);
    // The right limit is applied first and the left one last, so a dialog too wide for the work
    // area keeps its left edge in view. In a work area from 0 to 1000, a width of 300 moves a left
    // edge of 900 to 700, while a width of 1200 starts at 0. The top edge works the same way.
    int x = std::max<int>(rcWork.left, std::min<int>(prc->left, rcWork.right - cx));
    int y = std::max<int>(rcWork.top, std::min<int>(prc->top, rcWork.bottom - cy));
    SetRect(prc, x, y, x + cx, y + cy);
}

int DialogRunModal(HWND hDlg, HWND hwndOwner, int nFilterCode, bool bSystemModal)
{
    /* The owner's top-level window is the one disabled. */
    while (hwndOwner && (GetWindowLong(hwndOwner, GWL_STYLE) & WS_CHILD))
        hwndOwner = GetParent(hwndOwner);
    // An owner that was already disabled, perhaps by an outer modal dialog, must stay so when this
    // one ends.
    bool bOwnerWasEnabled = hwndOwner && IsWindowEnabled(hwndOwner) && hwndOwner != hDlg;
    if (bOwnerWasEnabled)
        EnableWindow(hwndOwner, FALSE);
    std::vector<HWND> disabled;
    if (bSystemModal) {
        // The windows are gathered first and disabled afterwards, so no window procedure runs in
        // the middle of the enumeration.
        EnumWindows(
            [](HWND h, LPARAM l) -> BOOL {
                auto* v = reinterpret_cast<std::vector<HWND>*>(l);
                v->push_back(h);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&disabled));
        std::vector<HWND> kept;
        for (HWND h : disabled)
            if (h != hDlg && IsWindowEnabled(h)) {
                EnableWindow(h, FALSE);
                kept.push_back(h);
            }
        // Only the windows disabled here are kept for enabling again. The owner is not among them,
        // as it was disabled above and has its own flag.
        disabled.swap(kept);
    }
    // A window in the middle of a drag would otherwise go on receiving the mouse input meant for
    // the dialog.
    if (GetCapture())
        ReleaseCapture();
    Dialog* d = DialogGet(hDlg);
    if (d && !d->bEnded) {
        ShowWindow(hDlg, SW_SHOWNORMAL);
        if (IsWindow(hDlg)) {
            RestoreFocus(hDlg);
            DialogUpdateDefault(hDlg, GetFocus());
        }
    }
    MSG msg;
    // The state is looked up on each round because a message may destroy the dialog. EndDialog
    // only sets bEnded, so the message in hand is finished before the loop stops.
    while ((d = DialogGet(hDlg)) != nullptr && !d->bEnded) {
        if (!GetMessage(&msg, 0, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (CallMsgFilter(&msg, nFilterCode))
            continue;
        if (!IsDialogMessage(hDlg, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    d = DialogGet(hDlg);
    // The result is -1 when the dialog was destroyed without the loop's help, and still the
    // initial 0 when WM_QUIT broke the loop before EndDialog was called.
    int nResult = d ? d->nResult : -1;
    /* Enable before destroying, so the activation goes back to the owner. */
    for (HWND h : disabled)
        if (IsWindow(h))
            EnableWindow(h, TRUE);
    if (bOwnerWasEnabled && IsWindow(hwndOwner))
        EnableWindow(hwndOwner, TRUE);
    if (IsWindow(hDlg)) {
        // Activation is handed to the owner only if the dialog still has it, so a window the user
        // has switched to meanwhile is left in front.
        if (hwndOwner && IsWindow(hwndOwner) && GetActiveWindow() == hDlg)
            SetActiveWindow(hwndOwner);
        DestroyWindow(hDlg);
    }
    return nResult;
}

void RegisterDialogClass()
{
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = DialogClassProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    // A class brush may be a system colour index plus one; the one keeps index 0 apart from having
    // no brush.
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = kDialogClass;
    RegisterPlatformClass(&wc);
    /* Message boxes: the same on a window-coloured ground. */
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kMessageBoxClass;
    RegisterPlatformClass(&wc);
}

} // namespace cx::controls

using namespace cx::controls;

/* ---- The public API ------------------------------------------------------------ */

LRESULT DefDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // This must come before the dialog procedure gets anything, as the lookup below finds no state
    // until the copy is made. A window of this class created without DialogCreate gets no state
    // and is handled by the plain defaults.
    if (msg == WM_NCCREATE && g_pPending) {
        Dialog* d = Dialogs().create(hDlg);
        *d = *g_pPending;
        g_pPending = nullptr;
        return DefWindowProc(hDlg, msg, wParam, lParam);
    }
    Dialog* d = DialogGet(hDlg);
    // The dialog procedure sees each message first, and a non-zero answer ends the matter.
    // WM_NCDESTROY is left to its own case, so that the cleanup runs whatever the procedure
    // returns.
    if (d && d->pfn && msg != WM_NCDESTROY) {
        BOOL r = d->pfn(hDlg, msg, wParam, lParam);
        if (r)
            return r;
        d = DialogGet(hDlg);
    }
    switch (msg) {
    case WM_NCDESTROY: {
        if (d && d->pfn)
            d->pfn(hDlg, msg, wParam, lParam);
        // The font handle is read before the entry is erased, because d is gone after that. The
        // font itself goes last, when the controls that used it have already been destroyed.
        d = DialogGet(hDlg);
        HFONT hfont = d && d->bOwnFont ? d->hfont : 0;
        Dialogs().erase(hDlg);
        if (hfont)
            DeleteObject(hfont);
        return DefWindowProc(hDlg, msg, wParam, lParam);
    }
    case WM_SETFOCUS:
        RestoreFocus(hDlg);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            SaveFocus(hDlg);
        else
            RestoreFocus(hDlg);
        return 0;
    case WM_SHOWWINDOW:
        if (!wParam)
            SaveFocus(hDlg);
        return DefWindowProc(hDlg, msg, wParam, lParam);
    case WM_CLOSE: {
        // Closing acts like pressing Cancel and destroys nothing by itself. A disabled Cancel
        // button blocks it; a dialog without one still gets the IDCANCEL command, with 0 as the
        // control.
        HWND hwndCancel = GetDlgItem(hDlg, IDCANCEL);
        if (!hwndCancel || IsWindowEnabled(hwndCancel))
            SendMessage(hDlg, WM_COMMAND, static_cast<WPARAM>(IDCANCEL), MAKELPARAM(hwndCancel, BN_CLICKED));
        return 0;
    }
    case DM_GETDEFID:
        return d && d->defId ? MAKELONG(d->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID: {
        if (!d)
            return FALSE;
        WORD old = d->defId;
        d->defId = static_cast<WORD>(wParam);
        HWND hOld = GetDlgItem(hDlg, old);
        // The old default button loses its look only if the id really changes, which avoids
        // drawing the same button twice.
        if (hOld && old != wParam && (SendMessage(hOld, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
            SendMessage(hOld, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        HWND hNew = GetDlgItem(hDlg, wParam);
        if (hNew && (SendMessage(hNew, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
            SendMessage(hNew, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        return TRUE;
    }
    case WM_NEXTDLGCTL: {
        // A non-zero low word of lParam means that wParam is the control itself; otherwise wParam
        // picks the direction, non-zero for the previous tab stop.
        HWND h = LOWORD(lParam) ? static_cast<HWND>(wParam) : GetNextDlgTabItem(hDlg, GetFocus(), wParam != 0);
        DialogSetFocus(hDlg, h);
        return 0;
    }
    case WM_GETDLGCODE:
        return 0;
    default:
        break;
    }
    // Messages in the private range that the procedure left alone are answered with 0. The DM_
    // messages fall in this range too, so they have to be handled in the switch above.
    if (msg >= WM_USER && msg < 0x8000)
        return 0;
    return DefWindowProc(hDlg, msg, wParam, lParam);
}

BOOL IsDialogWindow(HWND hwnd) { return DialogGet(hwnd) ? TRUE : FALSE; }

int DialogBox(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC pfnDlg)
{
    return DialogBoxParam(hInstance, lpszTemplate, hwndOwner, pfnDlg, 0);
}

int DialogBoxParam(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndOwner, DLGPROC pfnDlg, LPARAM lParamInit)
{
    const ResDialog* t = ResourceFindDialog(lpszTemplate);
    if (!t)
        return -1;
    return DialogBoxIndirectParam(hInstance, t, hwndOwner, pfnDlg, lParamInit);
}

int DialogBoxIndirectParam(HINSTANCE hInstance, const ResDialog* pTemplate, HWND hwndOwner, DLGPROC pfnDlg,
                           LPARAM lParamInit)
{
    HWND hDlg = DialogCreate(hInstance, pTemplate, hwndOwner, pfnDlg, lParamInit, true);
    // Also the outcome when the dialog was destroyed during WM_INITDIALOG, so -1 does not always
    // mean a bad template.
    if (!hDlg)
        return -1;
    return DialogRunModal(hDlg, hwndOwner, MSGF_DIALOGBOX, (pTemplate->style & DS_SYSMODAL) != 0);
}

HWND CreateDialog(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndParent, DLGPROC pfnDlg)
{
    return CreateDialogParam(hInstance, lpszTemplate, hwndParent, pfnDlg, 0);
}

HWND CreateDialogParam(HINSTANCE hInstance, LPCSTR lpszTemplate, HWND hwndParent, DLGPROC pfnDlg, LPARAM lParamInit)
{
    return CreateDialogIndirectParam(hInstance, ResourceFindDialog(lpszTemplate), hwndParent, pfnDlg, lParamInit);
}

HWND CreateDialogIndirectParam(HINSTANCE hInstance, const ResDialog* pTemplate, HWND hwndParent, DLGPROC pfnDlg,
                               LPARAM lParamInit)
{
    return DialogCreate(hInstance, pTemplate, hwndParent, pfnDlg, lParamInit, false);
}

// Only records the result and marks the end. A modal dialog is destroyed by DialogRunModal once
// control is back in its loop, so this may be called from WM_INITDIALOG too. A modeless one is
// merely hidden and remains for its creator to destroy.
BOOL EndDialog(HWND hDlg, int nResult)
{
    Dialog* d = DialogGet(hDlg);
    if (!d)
        return FALSE;
    d->nResult = nResult;
    d->bEnded = true;
    if (!d->bModal)
        ShowWindow(hDlg, SW_HIDE);
    return TRUE;
}

LRESULT SendDlgItemMessage(HWND hDlg, int nID, UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND h = GetDlgItem(hDlg, nID);
    return h ? SendMessage(h, msg, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND hDlg, int nID, LPCSTR lpszText)
{
    HWND h = GetDlgItem(hDlg, nID);
    return h ? SetWindowText(h, lpszText) : FALSE;
}

int GetDlgItemText(HWND hDlg, int nID, LPSTR lpszBuf, int cchMax)
{
    // Emptied first, so the caller reads an empty string when the control does not exist.
    if (lpszBuf && cchMax > 0)
        lpszBuf[0] = '\0';
    HWND h = GetDlgItem(hDlg, nID);
    return h ? GetWindowText(h, lpszBuf, cchMax) : 0;
}

BOOL SetDlgItemInt(HWND hDlg, int nID, UINT uValue, BOOL bSigned)
{
    char buf[16];
    if (bSigned)
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(uValue));
    else
        std::snprintf(buf, sizeof buf, "%u", uValue);
    return SetDlgItemText(hDlg, nID, buf);
}

// Accepts blanks, a minus sign if bSigned, digits and blanks again, and nothing else: "12a" gives
// 0. As 0 is also a valid number, only *pbTranslated tells the two apart; it stays FALSE until the
// whole text has passed.
UINT GetDlgItemInt(HWND hDlg, int nID, BOOL* pbTranslated, BOOL bSigned)
{
    if (pbTranslated)
        *pbTranslated = FALSE;
    char buf[64];
    if (!GetDlgItem(hDlg, nID))
        return 0;
    GetDlgItemText(hDlg, nID, buf, sizeof buf);
    const char* p = buf;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool bNeg = false;
    if (bSigned && *p == '-') {
        bNeg = true;
        ++p;
    }
    if (*p < '0' || *p > '9')
        return 0;
    unsigned long long v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + static_cast<unsigned>(*p - '0');
        // Tested after each digit, so v never gets near the 64-bit limit however many digits
        // follow.
        if (v > 0xFFFFFFFFull)
            return 0;
        ++p;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p)
        return 0;
    if (bSigned) {
        long long s = bNeg ? -static_cast<long long>(v) : static_cast<long long>(v);
        // The sign is applied before the test, so -2147483648 is accepted while 2147483648 is
        // refused.
        if (s < INT32_MIN || s > INT32_MAX)
            return 0;
        if (pbTranslated)
            *pbTranslated = TRUE;
        return static_cast<UINT>(static_cast<int>(s));
    }
    if (pbTranslated)
        *pbTranslated = TRUE;
    return static_cast<UINT>(v);
}

BOOL CheckDlgButton(HWND hDlg, int nID, UINT uCheck)
{
    HWND h = GetDlgItem(hDlg, nID);
    if (!h)
        return FALSE;
    SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(uCheck), 0);
    return TRUE;
}

BOOL CheckRadioButton(HWND hDlg, int nIDFirst, int nIDLast, int nIDCheck)
{
    // The ids of a group must follow one another. Gaps without a control are skipped, and an
    // nIDCheck outside the range clears the whole group.
    for (int id = nIDFirst; id <= nIDLast; ++id)
        if (HWND h = GetDlgItem(hDlg, id))
            SendMessage(h, BM_SETCHECK, id == nIDCheck ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int nID)
{
    HWND h = GetDlgItem(hDlg, nID);
    return h ? static_cast<UINT>(SendMessage(h, BM_GETCHECK, 0, 0)) : 0;
}

BOOL MapDialogRect(HWND hDlg, RECT* prc)
{
    Dialog* d = DialogGet(hDlg);
    if (!d || !prc)
        return FALSE;
    // Uses the base units the dialog was built with, so the result matches its controls: with an
    // average width of 8, 50 units become 100 pixels.
    prc->left = MulDiv(prc->left, d->cxBase, 4);
    prc->right = MulDiv(prc->right, d->cxBase, 4);
    prc->top = MulDiv(prc->top, d->cyBase, 8);
    prc->bottom = MulDiv(prc->bottom, d->cyBase, 8);
    return TRUE;
}

LONG GetDialogBaseUnits()
{
    // Measures the system font. For a dialog with a font of its own, MapDialogRect gives the right
    // figures.
    const FontInfo& fi = FontInfoOf(0);
    return MAKELONG(static_cast<WORD>(fi.cxAve), static_cast<WORD>(fi.cyChar));
}

// Lists the files matching a path in a list box. On the way it makes the path's drive and
// directory current, and they stay so after the return; the list is then filled by the bare
// pattern.
int DlgDirList(HWND hDlg, LPSTR lpszPathSpec, int nIDListBox, int nIDStaticPath, UINT uFileType)
{
    std::string path = lpszPathSpec ? lpszPathSpec : "";
    /* Split the path into its directory and its file pattern. */
    size_t cut = path.find_last_of("\\/:");
    // The separator stays with the directory: "C:\DOCS\*.TXT" becomes "C:\DOCS\" and "*.TXT".
    std::string dir = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    std::string pattern = cut == std::string::npos ? path : path.substr(cut + 1);
    if (!pattern.empty() && pattern.find_first_of("*?") == std::string::npos) {
        /* A name without wildcards may be a directory of its own. */
        HANDLE saved = PlatformSaveWorkingDirectory();
        // Tries the name by changing to it, then goes back to where it was. If that worked, the
        // whole path is the directory and the pattern becomes "*.*".
        bool bDir = PlatformChangeDirectory(path.c_str()) != FALSE;
        if (saved)
            PlatformRestoreWorkingDirectory(saved);
        if (bDir) {
            dir = path;
            pattern.clear();
        }
    }
    if (pattern.empty())
        pattern = "*.*";
    if (!dir.empty()) {
        // A drive alone, such as "C:", only switches drives, without naming a directory on it.
        // Drives are numbered from 1 for A, so C is 3.
        if (dir.size() == 2 && dir[1] == ':') {
            int letter = UpperCp1252(static_cast<BYTE>(dir[0]));
            if (letter < 'A' || letter > 'Z' || !PlatformSetCurrentDrive(letter - 'A' + 1))
                return FALSE;
        } else {
            std::string target = dir;
            // Drops the trailing separator, except from a root: "C:\DOCS\" loses it, while "\" and
            // "C:\" need it to mean the root.
            if (target.size() > 1 && (target.back() == '\\' || target.back() == '/') &&
                !(target.size() == 3 && target[1] == ':'))
                target.pop_back();
            if (target.size() >= 2 && target[1] == ':') {
                int letter = UpperCp1252(static_cast<BYTE>(target[0]));
                if (letter < 'A' || letter > 'Z' || !PlatformSetCurrentDrive(letter - 'A' + 1))
                    return FALSE;
            }
            if (!PlatformChangeDirectory(target.c_str()))
                return FALSE;
        }
    }
    /* The caller's buffer is only known to hold the path it gave: the
    ** pattern goes back only where it fits (a path naming a directory or a
    ** drive alone may be shorter than "*.*"). */
    if (lpszPathSpec && pattern.size() <= path.size())
        std::memcpy(lpszPathSpec, pattern.c_str(), pattern.size() + 1);
    if (nIDListBox) {
        SendDlgItemMessage(hDlg, nIDListBox, LB_RESETCONTENT, 0, 0);
        SendDlgItemMessage(hDlg, nIDListBox, LB_DIR, static_cast<WPARAM>(uFileType),
                           reinterpret_cast<LPARAM>(pattern.c_str()));
    }
    if (nIDStaticPath) {
        char cwd[260];
        if (PlatformGetCurrentDirectory(0, cwd, sizeof cwd))
            SetDlgItemText(hDlg, nIDStaticPath, cwd);
    }
    return TRUE;
}

BOOL DlgDirSelect(HWND hDlg, LPSTR lpszBuf, int nIDListBox)
{
    constexpr size_t kBufMax = 128;
    if (lpszBuf)
        lpszBuf[0] = '\0';
    LRESULT sel = SendDlgItemMessage(hDlg, nIDListBox, LB_GETCURSEL, 0, 0);
    // With nothing selected the text is not asked for, and the call returns FALSE with an empty
    // buffer.
    LRESULT len = sel < 0 ? -1 : SendDlgItemMessage(hDlg, nIDListBox, LB_GETTEXTLEN, static_cast<WPARAM>(sel), 0);
    if (!lpszBuf || len < 0)
        return FALSE;
    std::string text(static_cast<size_t>(len) + 1, '\0');
    SendDlgItemMessage(hDlg, nIDListBox, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(len));
    std::string out = text;
    BOOL bDir = FALSE;
    // A drive entry, "[-c-]", becomes "c:". It has to be tested before the directory form, whose
    // brackets it also matches.
    if (text.size() == 5 && text[0] == '[' && text[1] == '-' && text[3] == '-' && text[4] == ']') {
        out = std::string(1, text[2]) + ":";
        bDir = TRUE;
    } else if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        // A directory entry, "[docs]", becomes "docs\", ready for a file pattern to be added.
        out = text.substr(1, text.size() - 2) + "\\";
        bDir = TRUE;
    }
    // The caller's buffer size is not passed in, so it must have room for 128 characters; longer
    // names are cut to 127 and the closing zero.
    size_t n = std::min(out.size(), kBufMax - 1);
    out.copy(lpszBuf, n);
    lpszBuf[n] = '\0';
    return bDir;
}
