/*
** The address book ("CA"): the card navigator of the client window. The
** open book shows two letters at a time, counted in pairs from "A" (A and
** B, C and D, ..., Y and Z), each page a list box that the owner fills with
** the clients of its letter; the digits page shows the keys beginning with
** "0"-"4" on the left and "5"-"9" on the right. Before the digits page lies
** the front cover (the client term over "Address" and "Book": the window's
** text, or the word in force when it has none), after "Z" the back cover; on the covers the tabs, the arrows and
** the lists are hidden.
**
** Six tabs at the right edge ("A-D" ... "U-Z", ids 1-6) go to the first pair
** of their range; the arrows turn one pair forward (id 10) and back (id
** 11). The tab of the pair shown is drawn in front. A click on a cover
** opens the book at the page next to it.
**
** To the owner (its parent):
**   PM_FILLLIST   wParam a list box (12 the left page, 13 the right),
**                 lParam MAKELONG(letter wanted, the letter the list showed
**                 until now or 0): fill the list. The left list gets the
**                 current letter, the right one the next; "0" and "5" on the
**                 digits page.
**   WM_COMMAND    61 (open) on a double click or Enter in a list.
**   PM_LISTCLICK, WM_DRAWITEM, WM_MEASUREITEM of the lists: passed on.
** From the owner:
**   PM_SHOWITEM   wParam an index of the character's page or 0xFFFF, lParam
**                 the key's first character: turn to its pair and, with an
**                 index, select that entry alone in its page's list, scroll
**                 it to the top and give that list the focus.
**   PM_GETLISTBOX answers MAKELONG(left list, right list).
**   PM_GETOLDPROC answers the previous procedure of a subclassed control.
**   PM_MINSIZE    answers MAKELONG(width, height) of the smallest client area.
**   PM_TERMINOLOGY the words in force changed: the cover is drawn again.
** Keys: Ctrl with Page Down, Right or Down the next pair, with Page Up, Left
** or Up the previous one, Ctrl+Home the digits page, Ctrl+End "Y"/"Z", Tab
** from one list to the other; a typed letter or digit turns to its pair
** and puts the focus on its page's list.
*/
#pragma once

#include "platform/wintypes.h"

/* Child ids. */
constexpr int IDC_ADDRESSTAB_FIRST = 1;   /* 1-6 the tabs */
constexpr int IDC_ADDRESSNEXT = 10;
constexpr int IDC_ADDRESSPREV = 11;
constexpr int IDC_ADDRESSLEFT = 12;
constexpr int IDC_ADDRESSRIGHT = 13;

/* The page indexes beside the six tabs (0-5). */
constexpr SHORT ADDRESS_FRONTCOVER = -2;
constexpr SHORT ADDRESS_DIGITS = -1;
constexpr SHORT ADDRESS_BACKCOVER = 6;

/* The window procedure of "CA" (window extra bytes: 2). */
LRESULT ADDRESSBOOKWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

/* Where the book stands: the left letter ("A", "C", ... "Y", or "0" on the
** digits page) and the page index (a tab 0-5, or one of the values above). */
struct ADDRESSPAGE {
    char cLetter;
    SHORT nTab;
};

/* The tab whose caption range holds the letter (0-5), ADDRESS_DIGITS for a
** digit, ADDRESS_FRONTCOVER for any other character. */
SHORT AddressBookTabOf(char c);
/* One pair forward (nStep +1) or back (-1), as the arrows turn. */
ADDRESSPAGE AddressBookStep(ADDRESSPAGE page, int nStep);
/* The pair that holds a letter or digit, and the side (0 left, 1 right) of
** its list; FALSE for any other character. */
BOOL AddressBookPairOf(char c, ADDRESSPAGE* pPage, int* pnSide);
