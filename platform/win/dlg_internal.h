/*
** The dialog manager's private side: the state of each dialog, shared by
** the making of dialogs and their modal loop (dlg_manager.cpp), the
** keyboard interface (dlg_navigate.cpp) and the message box
** (msgbox_box.cpp).
*/
#pragma once

#include "platform/dialog.h"
#include "platform/win/ctl_internal.h"

namespace cx::controls {

/* The class of message boxes: a dialog class on the window colour. */
constexpr const char* kMessageBoxClass = "CxMessageBox";

struct Dialog {
    DLGPROC pfn = nullptr;
    int nResult = 0;
    bool bEnded = false;
    bool bModal = false;
    HWND hwndFocus = 0;         /* the control to give the focus back to */
    WORD defId = 1;             /* IDOK until the template or DM_SETDEFID says otherwise */
    HFONT hfont = 0;            /* the template's font (0: the system font) */
    bool bOwnFont = false;
    int cxBase = 8;             /* average character width of the dialog font */
    int cyBase = 16;            /* its height */
};

Dialog* DialogGet(HWND hDlg);

/* Makes a dialog from a template; bModal marks it for a modal loop (it is
** then not shown here). 0 on failure. */
HWND DialogCreate(HINSTANCE hInstance, const ResDialog* pTemplate, HWND hwndParent, DLGPROC pfnDlg, LPARAM lParamInit,
                  bool bModal);

/* Runs the modal loop of a dialog made with bModal, with the message-filter
** code given; disables hwndOwner while it runs (when it was enabled) and,
** with bSystemModal, every other top-level window too. Destroys the dialog
** and returns its result. */
int DialogRunModal(HWND hDlg, HWND hwndOwner, int nFilterCode, bool bSystemModal);

/* Where a top-level dialog opens, given the place it asks for in *prc:
** there when that lies within its owner's window, else centred over the
** owner (bCentre: always), a third of the way down for a message box
** (bHigh); then moved fully onto the work area of the owner's screen. A
** dialog without a visible owner stays where it asked, on the screen. */
void DialogPlace(HWND hwndOwner, RECT* prc, bool bCentre, bool bHigh);

/* Gives the focus to a control as the keyboard interface does: an edit
** field has its text selected. */
void DialogSetFocus(HWND hDlg, HWND hwndCtl);

/* The push button look follows the focus (see dialog.h). */
void DialogUpdateDefault(HWND hDlg, HWND hwndFocus);

/* TRUE for a control shown in its own right (its WS_VISIBLE bit, whatever
** its dialog's state) and enabled. */
bool ControlUsable(HWND hwnd);

} // namespace cx::controls
