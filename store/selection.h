/*
** Selections, enumeration and change notification.
**
** Every entry of a key list carries a selection mark. Windows set and clear
** the marks, and commands walk the marked entries (or every entry) one at a
** time, each delivered as a ready request block. A table of 32 windows says
** which window wants to hear about which list type; every successful change
** of the access layer posts DBVCHANGED to those windows. Both services can be
** suspended around bulk work.
*/
#pragma once

#include "platform/wintypes.h"

/* The change notice: wParam the list type, lParam position * 65536 +
** change * 256 + the first character of the name, folded to upper case. */
constexpr UINT DBVCHANGED = WM_USER + 102;
constexpr WORD DBV_ADDED = 1;
constexpr WORD DBV_DELETED = 2;

/* Marking operations of dbv_SetSelection. */
constexpr SHORT SEL_SELECTALL = 1;
constexpr SHORT SEL_DESELECTALL = 2;
constexpr SHORT SEL_SELECTONE = 4;
constexpr SHORT SEL_DESELECTONE = 8;

/* Delivery operations of dbv_EnumSelections. */
constexpr SHORT ENUM_NAMES = 1;          /* code, names and address only */
constexpr SHORT ENUM_READ = 2;           /* also the whole record (dbv_Read) */

/* Pseudo list types of the registration calls. */
constexpr WORD REG_SUSPENDNOTIFY = 3000;   /* dbv_UnRegisterWindow */
constexpr WORD REG_RESUMENOTIFY = 3001;    /* dbv_RegisterWindow */
constexpr WORD REG_SUSPENDLISTS = 3002;    /* dbv_UnRegisterWindow */
constexpr WORD REG_RESUMELISTS = 3003;     /* dbv_RegisterWindow */

/* ListNotify bits. */
constexpr WORD LN_NOTIFYOFF = 1;         /* notifications suspended */
constexpr WORD LN_LISTSOFF = 2;          /* list and cursor maintenance suspended */

constexpr int REGISTERED_WINDOWS = 32;

/*
** Marks. op SEL_*; for simple lists `where` is the letter (0 = the whole list)
** and `pos` the position in that letter's page; for level lists `where` is
** the folder position (-1 = every folder, for the "all" operations) and `pos`
** the array position of the member. 1 done, 0 not possible.
*/
SHORT dbv_SetSelection(SHORT op, SHORT where, LONG pos, WORD listType);

/* Starts a walk; nonzero when there is an entry to deliver. LT_ALLENTRIES in
** the list type: every entry counts, and every page or member list is built. */
SHORT dbv_EnumStartSelections(WORD listType);
/* Fills the local block hBlock with the current entry (ENUM_READ: the whole
** record) and moves on; nonzero when another entry follows. */
SHORT dbv_EnumSelections(SHORT op, HLOCAL hBlock, WORD listType);

/* 1, or 0 when all 32 slots are taken. REG_RESUMENOTIFY and REG_RESUMELISTS
** resume instead and return the new ListNotify. */
SHORT dbv_RegisterWindow(HWND hwnd, WORD listType);
/* 1, or 0 when that pair is not registered. REG_SUSPENDNOTIFY and
** REG_SUSPENDLISTS suspend instead (hwnd ignored) and return 1. */
SHORT dbv_UnRegisterWindow(HWND hwnd, WORD listType);
/* Posts DBVCHANGED (change 1, this position, character 0) to the windows of
** the list type, and for 0-5 to those of the partner type as well. */
void dbv_InformRegisteredWindows(WORD listType, LONG pos);

/* The current ListNotify bits. */
WORD dbv_GetListNotify();
