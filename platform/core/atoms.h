/*
** Atoms: short texts (at most 255 characters) stored once and named by a
** 16-bit number, with a reference count per text. Texts are compared without
** regard to case, and an atom keeps the spelling it was first added with.
** String atoms are 0xC000 and above; 0 is never an atom. The local table
** serves the program itself (launch pad captions, menu name, terminology);
** the global table is separate and holds the names that programs share
** with each other (the DDE names of the installer).
*/
#pragma once

#include "platform/core/wintypes.h"

/* Sizes the local table; every size works, the table grows as needed. */
BOOL InitAtomTable(int size);

/* Adds a reference to the text's atom (creating it with count 1); 0 for an
** empty or too long text or a full table. */
ATOM AddAtom(LPCSTR text);

/* The text's atom without adding a reference; 0 when there is none. */
ATOM FindAtom(LPCSTR text);

/* Copies the atom's text into buf, cut to cchBuf - 1 characters; returns the
** number of characters copied, 0 for an invalid atom. */
UINT GetAtomName(ATOM atom, LPSTR buf, int cchBuf);

/* Drops one reference; the atom goes with the last one. Returns 0 on
** success, the atom when it is not valid. */
ATOM DeleteAtom(ATOM atom);

/* The same over the global table. */
ATOM GlobalAddAtom(LPCSTR text);
ATOM GlobalFindAtom(LPCSTR text);
UINT GlobalGetAtomName(ATOM atom, LPSTR buf, int cchBuf);
ATOM GlobalDeleteAtom(ATOM atom);
