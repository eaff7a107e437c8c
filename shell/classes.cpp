/*
** The registration table: the 22 window classes of the program, in the order
** in which they are registered. Every class has the arrow cursor, the window
** colour as background, no menu and no class extra bytes; the class names are
** string-table entries.
**
** A class whose window procedure belongs to a module that the program does
** not have yet is registered with PLACEHOLDERWNDPROC, which is only the
** default window procedure, so that its name is taken and known; such a
** class is not "available" and nothing opens a window of it. Each module
** replaces its placeholder in this table when it arrives.
*/
#include "shell/classes.h"

#include "platform/strings.h"
#include "platform/cursor.h"
#include "platform/gdi.h"
#include "platform/metrics.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "shell/frame.h"
#include "billing/auto_invoice.h"
#include "billing/billing_window.h"
#include "billing/invoice_window.h"
#include "forms/timer.h"
#include "kit/dialog_window.h"
#include "kit/drawer_window.h"
#include "kit/globals.h"
#include "kit/list_view.h"
#include "kit/unavailable.h"
#include "billing/piping.h"
#include "masters/master_window.h"
#include "navigators/address_book.h"
#include "navigators/file_cabinet.h"
#include "navigators/folders.h"
#include "navigators/navigator_parts.h"
#include "navigators/pinboard.h"
#include "navigators/rolodex.h"
#include "reports/preview.h"
#include "shell/toolbar.h"

#include <cstring>

static LRESULT PLACEHOLDERWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

/* Which icon a class shows when minimised. */
enum CLASSICON { ICON_NONE, ICON_RESOURCE, ICON_APPLICATION };

struct CLASSDEF {
    UINT idsName;          /* string number of the class name */
    WNDPROC pfnWndProc;
    UINT style;
    int cbWndExtra;
    CLASSICON eIcon;
    const char* pszIcon;   /* ICON_RESOURCE: the icon's name */
    const char* pszName;   /* what the user calls its window, for the "not available" message */
};

static const CLASSDEF aClasses[] = {
    /* 1 */ {IDS_FRAMECLASS, MAINWNDPROC, 0, 0, ICON_RESOURCE, "I1", "Cardinex"}, /* "CRDXMAIN" frame */
    /* 2 */ {IDS_TOOLBARCLASS, TOOLBARWNDPROC, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, 0, ICON_NONE, nullptr, "The launch pad"}, /* "C9" launch pad */
    /* 3 */ {IDS_TOOLBARTIMECLASS, TOOLBARTIMEWNDPROC, CS_DBLCLKS, 6, ICON_NONE, nullptr, "The launch pad clock"}, /* "C0" launch pad clock */
    /* 4 */ {IDS_DRAWERSCLASS, BILLINGWNDPROC, 0, 2, ICON_RESOURCE, "I2", "Billing"}, /* "C1" billing drawers */
    /* 5 */ {IDS_CLIENTSCLASS, CLIENTWNDPROC, 0, MASTERWND_EXTRA, ICON_RESOURCE, "I3", "The client list"}, /* "C2" clients */
    /* 6 */ {IDS_PROFESSIONALSCLASS, PROFESSIONALWNDPROC, 0, MASTERWND_EXTRA, ICON_RESOURCE, "I4", "The professional list"}, /* "C3" professionals */
    /* 7 */ {IDS_ACTIVITIESCLASS, ACTIVITYWNDPROC, 0, MASTERWND_EXTRA, ICON_RESOURCE, "I5", "The activity list"}, /* "C4" activities */
    /* 8 */ {IDS_TIMERCLASS, TIMERWNDPROC, CS_HREDRAW | CS_VREDRAW, TIMERWND_EXTRA, ICON_NONE, nullptr, "The timer"}, /* "C5" timer */
    /* 9 */ {IDS_LISTVIEWCLASS, LISTVIEWWNDPROC, CS_HREDRAW | CS_VREDRAW, LISTVIEW_EXTRA, ICON_NONE, nullptr, "The list view"}, /* "CL" list view */
    /* 10 */ {IDS_ROLODEXCLASS, ROLODEXWNDPROC, CS_HREDRAW | CS_VREDRAW, NAV_EXTRA, ICON_NONE, nullptr, "The rolodex"}, /* "C7" rolodex */
    /* 11 */ {IDS_ADDRESSBOOKCLASS, ADDRESSBOOKWNDPROC, CS_HREDRAW | CS_VREDRAW, NAV_EXTRA, ICON_NONE, nullptr, "The address book"}, /* "CA" address book */
    /* 12 */ {IDS_CLOCKCLASS, CLOCKWNDPROC, 0, CLOCKWND_EXTRA, ICON_NONE, nullptr, "The clock"}, /* "CB" clock */
    /* 13 */ {IDS_FILECABINETCLASS, FILECABINETWNDPROC, CS_HREDRAW | CS_VREDRAW, CABINET_EXTRA, ICON_NONE, nullptr, "The file cabinet"}, /* "CC" file cabinet */
    /* 14 */ {IDS_DRAWERCLASS, DRAWERFRONTWNDPROC, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, DRAWERFRONT_EXTRA, ICON_NONE, nullptr, "The drawer"}, /* "CD" drawer */
    /* 15 */ {IDS_DRAWERWINDOWCLASS, MDIDRAWERWNDPROC, 0, 2, ICON_APPLICATION, nullptr, "The drawer window"}, /* "CE" drawer window */
    /* 16 */ {IDS_FOLDERCLASS, FOLDERWNDPROC, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, FOLDERWND_EXTRA, ICON_NONE, nullptr, "The folder"}, /* "CH" folder */
    /* 17 */ {IDS_PINBOARDCLASS, PINBOARDWNDPROC, CS_HREDRAW | CS_VREDRAW, NAV_EXTRA, ICON_NONE, nullptr, "The pin board"}, /* "CI" pin board */
    /* 18 */ {IDS_FORMCLASS, MDIDLGWNDPROC, 0, 2, ICON_APPLICATION, nullptr, "The work form"}, /* "CJ" dialog window */
    /* 19 */ {IDS_INVOICECLASS, INVOICEWNDPROC, 0, INVOICEWND_EXTRA, ICON_RESOURCE, "II", "The invoice window"}, /* "CK" invoice window */
    /* 20 */ {IDS_PREVIEWCLASS, PREVIEWWNDPROC, 0, 2, ICON_NONE, nullptr, "Print preview"}, /* "CM" print preview */
    /* 21 */ {IDS_SWATCHCLASS, STATICCOLORWNDPROC, 0, 4, ICON_NONE, nullptr, "The colour swatch"}, /* "CN" colour swatch */
    /* 22 */ {IDS_INVOICETOTALCLASS, INVOICETOTALWNDPROC, 0, 2, ICON_NONE, nullptr, "The invoice total"}, /* "CP" invoice total */
};
static constexpr int nClasses = static_cast<int>(sizeof(aClasses) / sizeof(aClasses[0]));

BOOL InitRegisterClass()
{
    for (const CLASSDEF& def : aClasses) {
        char szName[24];
        if (!LoadString(hInst, def.idsName, szName, sizeof(szName)))
            return FALSE;
        WNDCLASS wc = {};
        wc.style = def.style;
        wc.lpfnWndProc = def.pfnWndProc;
        wc.cbClsExtra = 0;
        wc.cbWndExtra = def.cbWndExtra;
        wc.hInstance = hInst;
        switch (def.eIcon) {
        case ICON_RESOURCE: wc.hIcon = LoadIcon(hInst, def.pszIcon); break;
        case ICON_APPLICATION: wc.hIcon = LoadIcon(0, IDI_APPLICATION); break;
        default: wc.hIcon = 0; break;
        }
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszMenuName = nullptr;
        wc.lpszClassName = szName;
        if (!RegisterClass(&wc))
            return FALSE;
    }
    return TRUE;
}

BOOL IsClassAvailable(UINT idsClass)
{
    /* The class as registered now: a module may have put its own procedure
    ** in place of the placeholder. */
    char szName[24];
    WNDCLASS wc;
    if (!LoadString(hInst, idsClass, szName, sizeof(szName)) || !GetClassInfo(hInst, szName, &wc))
        return FALSE;
    return wc.lpfnWndProc != PLACEHOLDERWNDPROC;
}

void ShowClassNotAvailable(HWND hwndOwner, UINT idsClass)
{
    for (const CLASSDEF& def : aClasses) {
        if (def.idsName == idsClass) {
            ShowNotAvailable(hwndOwner, def.pszName);
            return;
        }
    }
    ShowNotAvailable(hwndOwner, "This window");
}
