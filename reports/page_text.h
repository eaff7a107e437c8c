/*
** A recorded report page as plain text: the page's texts placed on a grid
** of character cells of the font it was drawn in, line by line from the top
** of the page and, within a line, from left to right, so that a report can
** be compared, searched and diffed as text. The texts come from the page
** picture itself (its TEXTOUT records, their alignment and the font), so the
** text shows exactly what the layout drew; rules and other shapes are left
** out.
*/
#pragma once

#include "platform/wintypes.h"

/* One text of a page: where the layout drew it and how it was aligned. */
struct PAGETEXT {
    int x, y;             /* the reference point, page units (twips) */
    UINT nAlign;          /* TA_LEFT, TA_RIGHT or TA_CENTER */
    int nCharWidth;       /* the font's character width, page units */
    LPCSTR pszText;
    int cchText;
};

/* The lines of a page made of nTexts texts: texts with the same y form one
** line, in the order of their y; each text stands in the column of its left
** edge (the reference point for left-aligned text, n characters before it
** for right-aligned, n / 2 before it for centred), moved right where it
** would overlap the text before it so that no text hides another. Trailing
** spaces are dropped and every line ends in "\n". Writes at most cchOut
** bytes with a terminator and returns the length of the whole text (a call
** with cchOut 0 gives the size needed). */
int PageTextLines(const PAGETEXT* aTexts, int nTexts, LPSTR pszOut, int cchOut);

/* The same for a recorded page picture: its texts, with the character
** width of the font selected when each was drawn (nDefaultWidth before any
** font). -1 for a handle that is not a picture. */
int MetaFileTextLines(HMETAFILE hmf, int nDefaultWidth, LPSTR pszOut, int cchOut);
