/*
** The folder window ("CH"): the stack of client folders of one drawer of
** the file cabinet, child id 13 of its drawer window.
**
** One folder per client of the drawer's folder list (list types 256, 768,
** 512). The front folder stands at the bottom left with its coloured tab
** and the client's name, and holds the item list: the client's work forms,
** paid or unpaid invoices (257, 769, 513), owner-drawn with the drawer's
** column layout, multiple selection. Above it, each offset right and up,
** the tabs of the folders that follow, as many as fit. A scroll bar over
** the folders and a button that steps back to the previous folder stand
** at the bottom while there is more than one folder; a drawer without
** folders shows its "No ... on file." text instead.
**
** The folder window asks its parent which drawer it shows, once, on
** creation: FOLDERWND_QUERYKIND (WM_USER) answers the kind below, as the
** drawer window answers WM_USER with its drawer type.
**
** To the parent (the drawer window):
**   WM_COMMAND 61 (open) on a double click or Enter in the item list.
**   WM_COMMAND 62 (delete), posted by the item list for the Delete key when
**              PM_QUERYSELECTION is answered non-zero.
** From the parent:
**   FOLDERWND_GETLIST    (WM_USER + 1) answers MAKELONG(the item list box,
**                     the front folder's index).
**   FOLDERWND_INPROCESS  (WM_USER + 2) puts the front folder into the
**                     invoice-in-process state: the item list shows only
**                     "Invoice in Process", commands 109, 61 and 62 are
**                     greyed.
**   DBVCHANGED        the folder list (the folder count is read again) or
**                     the front folder's item list changed (it is filled
**                     again, the selections kept); the drawer also posts
**                     it with the item list type after a change of sort or
**                     columns.
**   PM_LISTCLICK      a plain click in the item list.
**   PM_FIND           lParam a text: the folder whose name is closest
**                     becomes the front folder; answers 1 when there is one.
**   PM_QUERYSELECTION wParam 0 open/delete, 1, 2 record only, 3 payments:
**                     is there a selection to act on.
**   PM_SELECTIONS     wParam 1 record the item list's selections into the
**                     data store's marks, 0 forget them.
**   PM_QUERYFIND, PM_QUERYSELECTALL, PM_QUERYSELECTPAGE: non-zero when
**                     there are folders (select folder: and the front one
**                     is not in process).
**   PM_GETOLDPROC     the previous procedure of a subclassed control.
** Keys: with Ctrl, Left and Up the previous folder, Right and Down the next,
** Page Up and Page Down as many as there are tabs in view, Home and End the
** first and last, P the colour menu of the front folder; a typed letter or
** digit goes to the closest client. A right click on a tab opens the colour
** menu of that folder; the colour chosen is saved with the client.
*/
#pragma once

#include "platform/wintypes.h"

/* What drawer a folder window shows. */
constexpr WORD FOLDERKIND_WORKFORMS = 0;
constexpr WORD FOLDERKIND_PAID = 1;
constexpr WORD FOLDERKIND_UNPAID = 2;

/* The folder window's child id in its drawer window. */
constexpr int FOLDERWND_CHILDID = 13;
/* Its own children. */
constexpr int IDC_FOLDERITEMS = 1;
constexpr int IDC_FOLDERSCROLL = 2;
constexpr int IDC_FOLDERSTEP = 11;   /* drawn as the arrow pointing left */

constexpr UINT FOLDERWND_QUERYKIND = WM_USER;
constexpr UINT FOLDERWND_GETLIST = WM_USER + 1;
constexpr UINT FOLDERWND_INPROCESS = WM_USER + 2;

/* The colour menu's commands: item k shows and stores colour 107 - k. */
constexpr UINT IDM_FOLDERCOLOUR_FIRST = 100;
constexpr UINT IDM_FOLDERCOLOUR_LAST = 107;

constexpr int FOLDERWND_EXTRA = 2;

LRESULT FOLDERWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

/* The folder and item list types of a kind (256/257, 768/769, 512/513),
** and the request code that saves a folder's colour (111, 113, 112). */
WORD FolderListType(WORD wKind);
WORD FolderItemListType(WORD wKind);
SHORT FolderColourRequest(WORD wKind);

/* The colour index that colour menu command id stands for. */
inline BYTE FolderColourOfCommand(UINT id)
{
    return static_cast<BYTE>(IDM_FOLDERCOLOUR_LAST - id);
}

/* The geometry of the stack for a client area, a folder count and a front
** index, from the system font's character width and height. */
struct FOLDERLAYOUT {
    int cxFolder, cyFolder;   /* the folder's nominal size: 42 characters, 8 lines */
    int cyTab, cyFrontTab;    /* tab heights: 9/8 and 3/2 of a line */
    int cxMargin;             /* 3/2 of a character */
    int cxTabStep;            /* how far right each tab behind stands */
    int nFit;                 /* tabs that fit above the front folder */
    int nVisible;             /* tabs drawn: nFit, or fewer near the last folder */
    RECT rcFront;             /* the front folder, its tab included */
    RECT rcList;              /* the item list inside it */
    RECT rcStep, rcScroll;    /* the step button and the scroll bar */
    BOOL bBar;                /* the button and the scroll bar are shown */
};
void FolderComputeLayout(int cx, int cy, int cxChar, int cyChar, int cyScroll, LONG nCount, LONG nFront,
                         FOLDERLAYOUT* pl);
/* The tab of the folder nBehind places behind the front one (0: the front
** folder's own tab). */
void FolderTabRect(const FOLDERLAYOUT* pl, int nBehind, RECT* prc);
/* Which folder a point hits: the number of places behind the front folder
** (0 the front folder's tab), -1 for none. */
int FolderHitTest(const FOLDERLAYOUT* pl, POINT pt);
