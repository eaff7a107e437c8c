/*
** The frame's services for the document windows (see frame_link.h).
*/
#include "kit/frame_link.h"

#include "kit/globals.h"
#include "platform/mdi.h"
#include "platform/menu.h"
#include "platform/window.h"

// Keeps one table of the frame's callbacks and forwards calls through it, so document windows also
// work when a callback is absent: the call then gives 0 or does nothing.
static FRAMELINK frameLink = {};

void KitInstallFrameLink(const FRAMELINK* pLink)
{
    frameLink = pLink ? *pLink : FRAMELINK{};
}

DWORD FrameActivateMenu(int nMenu, BOOL bActivate, HWND hwndOther, HWND hwnd)
{
    return frameLink.pfnActivateMenu ? frameLink.pfnActivateMenu(nMenu, bActivate, hwndOther, hwnd) : 0;
}

void FrameEndDocument(HWND hwnd)
{
    if (frameLink.pfnEndDocument)
        frameLink.pfnEndDocument(hwnd);
}

void ActivateDocumentMenu(HWND hwnd, int nMenu, WPARAM wParam, LPARAM lParam)
{
    /* lParam is MAKELPARAM(the window activated, the window deactivated). */
    BOOL bActivate = wParam != 0;
    HWND hwndOther = bActivate ? static_cast<HWND>(HIWORD(lParam)) : static_cast<HWND>(LOWORD(lParam));
    DWORD dwMenu = FrameActivateMenu(nMenu, bActivate, hwndOther, hwnd);
    // With no menu or no MDI client, the present menu bar stays.
    if (!dwMenu || !hwndMDIClient)
        return;
    SendMessage(hwndMDIClient, WM_MDISETMENU, TRUE, static_cast<LPARAM>(dwMenu));
    // WM_MDISETMENU does not redraw the bar itself, so the new menu shows only after this call.
    if (hwndFrame)
        DrawMenuBar(hwndFrame);
}
