/*
** The command numbers of the menus, the accelerators and the launch pad:
** what the frame dispatches (shell/commands.cpp) and what document windows
** answer. Every module speaks them, so they live below all of them.
*/
#pragma once

#include "platform/wintypes.h"

/* Menu commands. */
constexpr UINT IDM_TOOLBARCAPTIONS = 9;
constexpr UINT IDM_TOOLBARKEYS = 10;
constexpr UINT IDM_ROLODEX = 12;
constexpr UINT IDM_PROLISTBOX = 13;
constexpr UINT IDM_ADDRESSBOOK = 15;
constexpr UINT IDM_CLILISTBOX = 16;
constexpr UINT IDM_PINBOARD = 18;
constexpr UINT IDM_ACTLISTBOX = 19;
constexpr UINT IDM_BACKUP = 30;
constexpr UINT IDM_RESTORE = 31;
constexpr UINT IDM_CLOSEPERIOD = 32;
constexpr UINT IDM_TERMINOLOGY = 34;
constexpr UINT IDM_PROFILEINFO = 35;
constexpr UINT IDM_SECURITY = 36;
constexpr UINT IDM_CLOSINGINFO = 37;
constexpr UINT IDM_INVOICEINFO = 38;
constexpr UINT IDM_ARRANGEICONS = 40;
constexpr UINT IDM_ARRANGEWINDOWS = 41;
constexpr UINT IDM_HELPONHELP = 50;
constexpr UINT IDM_HELPGENERAL = 51;
constexpr UINT IDM_HELPINDEX = 52;
constexpr UINT IDM_HELPGETTINGSTARTED = 53;
constexpr UINT IDM_ABOUT = 54;
constexpr UINT IDM_HELPCONTEXT = 55;
constexpr UINT IDM_NEW = 60;
constexpr UINT IDM_OPEN = 61;
constexpr UINT IDM_DELETE = 62;
constexpr UINT IDM_IMPORT = 64;
constexpr UINT IDM_EXPORT = 65;
constexpr UINT IDM_COUNT = 66;
constexpr UINT IDM_UNDO = 70;
constexpr UINT IDM_COPY = 71;
constexpr UINT IDM_PASTE = 72;
constexpr UINT IDM_CUT = 73;
constexpr UINT IDM_SELECTALL = 74;
constexpr UINT IDM_DESELECTALL = 75;
constexpr UINT IDM_SELECTPAGE = 76;
constexpr UINT IDM_DESELECTPAGE = 77;
constexpr UINT IDM_FIND = 80;
constexpr UINT IDM_WIPREPORT = 90;
constexpr UINT IDM_CASHRECEIPTS = 91;
constexpr UINT IDM_CLIENTANALYSIS = 92;
constexpr UINT IDM_MAILINGLABELS = 93;
constexpr UINT IDM_AGEDTRIALBALANCE = 94;
constexpr UINT IDM_MAKEINVOICE = 109;
constexpr UINT IDM_AUTOINVOICE = 110;
constexpr UINT IDM_APPLYPAYMENT = 111;
constexpr UINT IDM_WRITEOFF = 112;
constexpr UINT IDM_APPLYCREDIT = 113;
constexpr UINT IDM_LATEFEES = 114;
constexpr UINT IDM_REVERSEPAYMENTS = 170;
/* The sort commands are also stored data: a column layout keeps its chosen sort as three decimal
   digits in the profile. Renumbering one changes what saved layouts mean, and a value above 999
   would not fit. */
constexpr UINT IDM_SORTAMOUNT = 120;
/* Built-in sort of COLLAYOUT_WIPS. kit/column_layout.cpp repeats it as the plain number 121, so
   both must change together. */
constexpr UINT IDM_SORTPROFESSIONAL = 121;
constexpr UINT IDM_SORTFROMDATE = 122;
constexpr UINT IDM_SORTTODATE = 123;
constexpr UINT IDM_SORTFORMTYPE = 124;
constexpr UINT IDM_SORTACTIVITY = 125;
/* Built-in sort of both invoice lists, paid and unpaid, again written there as a plain 126. */
constexpr UINT IDM_SORTINVOICENUMBER = 126;
constexpr UINT IDM_SORTDUEDATE = 127;
constexpr UINT IDM_SORTDATEPAID = 128;
constexpr UINT IDM_SORTCLIENT = 130;
/* Built-in sort of the new work forms, and the fallback for an unknown layout type. */
constexpr UINT IDM_SORTNONE = 131;
constexpr UINT IDM_SORTTAXABLE = 132;
constexpr UINT IDM_SORTPROJECT = 133;
constexpr UINT IDM_COLUMNS = 140;
constexpr UINT IDM_TIMERADJUST = 161;
constexpr UINT IDM_TIMERRESET = 162;
/* The last number below IDM_FIRSTCHILD; the window system numbers the MDI children upward from
   there. */
constexpr UINT IDM_EXIT = 199;
/* Starting at 400 leaves 200 to 399 to the MDI children, so 200 of them fit before an id would
   meet a toolbar command. */
constexpr UINT IDM_FOCUSTOOLBAR = 400;
/* Item n has the command IDM_TOOLBARITEM0 + n, so item 3 is 404. */
constexpr UINT IDM_TOOLBARITEM0 = 401;  /* ... 406 for items 0 to 5 */

/* The first command id of the MDI children in the "&Window" pop-up. */
constexpr UINT IDM_FIRSTCHILD = 200;
