/*
** The program's own window messages, numbered from WM_USER (1024) up, that
** several windows of the system speak. Each says what its parameters carry
** and what the answer means. The data store's change notice (DBVCHANGED,
** 1126) is declared by the store beside the code that posts it.
*/
#pragma once

#include "platform/wintypes.h"

/* A subclassed control asks its parent for its previous procedure; wParam
** the control. */
constexpr UINT PM_GETOLDPROC = WM_USER + 101;
/* Timer to launch pad: wParam the display flags, lParam the elapsed seconds. */
constexpr UINT PM_SETCLOCK = WM_USER + 103;
/* A plain click or Up/Down in a multiple-selection list. */
constexpr UINT PM_LISTCLICK = WM_USER + 104;
/* To a hosted record dialog: move the fields into the request block. */
constexpr UINT PM_STOREFIELDS = WM_USER + 105;
/* Find the entry closest to a text: wParam 1, lParam the text. */
constexpr UINT PM_FIND = WM_USER + 106;
/* Posted to the frame once it exists: the deferred start. */
constexpr UINT PM_STARTUP = WM_USER + 107;
/* The frame's menu queries to the active window; non-zero enables. */
constexpr UINT PM_QUERYSELECTION = WM_USER + 108;  /* wParam 0: open/delete, 3: payments */
constexpr UINT PM_QUERYCUT = WM_USER + 109;
constexpr UINT PM_QUERYPASTE = WM_USER + 110;
constexpr UINT PM_QUERYUNDO = WM_USER + 111;
constexpr UINT PM_QUERYFIND = WM_USER + 112;
constexpr UINT PM_QUERYSELECTALL = WM_USER + 113;
constexpr UINT PM_QUERYSELECTPAGE = WM_USER + 114;
/* Put the focus back on a field in error; to the frame (from a second
** start): activate the modal dialog. */
constexpr UINT PM_FOCUSFIELD = WM_USER + 115;
constexpr UINT PM_MINSIZE = WM_USER + 116;
constexpr UINT PM_PINBOARDCOUNT = WM_USER + 117;
constexpr UINT PM_LISTCREATED = WM_USER + 118;
constexpr UINT PM_GETLISTBOX = WM_USER + 119;
constexpr UINT PM_FILLLIST = WM_USER + 120;
constexpr UINT PM_SHOWITEM = WM_USER + 121;
/* Help-context query: a window that knows its topic stores its context
** number in dwHelpContext. */
constexpr UINT PM_HELPCONTEXT = WM_USER + 122;
constexpr UINT PM_RBUTTONDOWN = WM_USER + 123;
/* wParam 1: record the lists' selections, 0: forget them. */
constexpr UINT PM_SELECTIONS = WM_USER + 124;
/* Placement: wParam the placement code of the window being placed (0 from
** the cascade); the answer is the window's weight, 0 when it takes no part. */
constexpr UINT PM_ARRANGEWEIGHT = WM_USER + 125;
/* lParam a RECT* that the window fills with (0, 0, preferred width,
** preferred height); answers 1. */
constexpr UINT PM_PREFERREDSIZE = WM_USER + 126;
constexpr UINT PM_GETTIMERSECONDS = WM_USER + 127;
constexpr UINT PM_GETTIMERRATE = WM_USER + 128;
/* Does this document window already show a record: wParam the query code
** (1 client, 2 professional, 3 activity, 109 invoice), lParam the datum
** (a name as LPCSTR, or an invoice's identity); answers the window or 0. */
constexpr UINT PM_FINDWINDOW = WM_USER + 129;
/* To the frame, sent once the terminology words in the settings changed:
** the launch pad, the menus and the document windows take the new words up
** (the frame passes it on to each document window). No parameters. */
constexpr UINT PM_TERMINOLOGY = WM_USER + 130;
