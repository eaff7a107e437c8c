/*
** What the document windows of every module ask of the frame that the kit
** does not own: the frame's menu for the window that is being activated.
**
** The menus follow the launch pad's words and the view flags, so they live
** with the frame in the shell, above the kit. The shell installs its
** answers here at start-up (KitInstallFrameLink); without them (a program
** or test that has no frame) a document window keeps the menu bar it has.
*/
#pragma once

#include "platform/wintypes.h"

/* The frame's services, as the shell fills them. */
struct FRAMELINK {
    /* The frame's ActivateMenu: MAKELONG(menu, its "&Window" pop-up) for
    ** WM_MDISETMENU, or 0 when the menu bar stays as it is. */
    DWORD (*pfnActivateMenu)(int nMenu, BOOL bActivate, HWND hwndOther, HWND hwnd);
    /* A document window that the launch pad opened ends: the launch pad
    ** forgets it and takes the focus when no document window is left. */
    void (*pfnEndDocument)(HWND hwnd);
};

/* Installs the frame's services (nullptr: none). The structure is copied. */
void KitInstallFrameLink(const FRAMELINK* pLink);

/* The frame's ActivateMenu through the link; 0 when none is installed. */
DWORD FrameActivateMenu(int nMenu, BOOL bActivate, HWND hwndOther, HWND hwnd);

/* The frame's end of a document window through the link; nothing when none
** is installed. */
void FrameEndDocument(HWND hwnd);

/* The activation step of a document window, for its WM_MDIACTIVATE: the
** frame's menu of index nMenu is asked for (the window gaining or losing the
** activation and the other window are read from wParam and lParam) and,
** when there is one, set with WM_MDISETMENU and the menu bar drawn again. */
void ActivateDocumentMenu(HWND hwnd, int nMenu, WPARAM wParam, LPARAM lParam);
