/*
** The rolodex ("C7"): the card navigator of the professional window. It
** shows one letter at a time on a card of a card file; the list box on the
** card (child id 9) holds the professionals of that letter, which the owner
** fills when asked.
**
** Its state is one word: the low byte the current letter ("A"-"Z"), the
** high byte the presentation: 1, the card seen close up, or 2, the whole
** card file with the card standing in it. It starts at "A" in presentation
** 1. Buttons 7 and 8 turn to the previous and next letter (wrapping at "A"
** and "Z"), buttons 5 and 6 switch to presentation 2 and 1; only one of
** those two is shown at a time.
**
** To the owner (its parent):
**   PM_FILLLIST   wParam the list box, lParam MAKELONG(letter wanted, the
**                 letter the list showed until now or 0): fill the list.
**   WM_COMMAND    61 (open) on a double click or Enter in the list.
**   PM_LISTCLICK, WM_DRAWITEM, WM_MEASUREITEM of the list: passed on.
** From the owner:
**   PM_SHOWITEM   wParam an index of the letter's page or 0xFFFF, lParam the
**                 key's first character: turn to its letter and, with an
**                 index, select that entry alone and scroll it to the top.
**   PM_GETLISTBOX answers MAKELONG(the list box, the state word).
**   PM_GETOLDPROC answers the previous procedure of a subclassed control.
**   PM_MINSIZE    answers MAKELONG(width, height) of the smallest client
**                 area: a square of 12 system-font lines.
** Keys (in the list or on the rolodex): Ctrl+Up previous letter, Ctrl+Down
** next, Ctrl+Home "A", Ctrl+End "Z", Ctrl+Page Up and Ctrl+Page Down press
** buttons 5 and 6, a typed letter of either case turns to that letter.
*/
#pragma once

#include "platform/wintypes.h"

/* Child ids. */
constexpr int IDC_ROLODEXLIST = 9;
constexpr int IDC_ROLODEXFAR = 5;      /* to presentation 2 */
constexpr int IDC_ROLODEXNEAR = 6;     /* to presentation 1 */
constexpr int IDC_ROLODEXPREV = 7;
constexpr int IDC_ROLODEXNEXT = 8;

constexpr BYTE ROLODEX_NEAR = 1;
constexpr BYTE ROLODEX_FAR = 2;

/* The window procedure of "C7" (window extra bytes: 2). */
LRESULT ROLODEXWNDPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

/* The letter before or after c ("A"-"Z"), wrapping; nStep -1 or +1. */
char RolodexStepLetter(char c, int nStep);

/* How the drawing's model is scaled for a client width: a model point (x, y)
** is drawn at (x * *pnNum / *pnDen + *pdx, y * *pnNum / *pnDen + *pdy).
** Presentation 1: W / 400, no offset; presentation 2: W / 600, shifted
** right by W / 6 + (W mod 6) / 2 and down by 0.46 W. */
void RolodexScale(int cxClient, BYTE nPresentation, int* pnNum, int* pnDen, int* pdx, int* pdy);
