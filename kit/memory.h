/*
** The application's allocation helpers. Every allocation of the program goes
** through them: they retry after compacting the heap and tell the user when
** memory is exhausted, so a caller only checks for 0 and gives up its
** operation.
*/
#pragma once

#include "platform/wintypes.h"

/* LocalAlloc; when that fails and LocalCompact reports enough free bytes,
** once more. When no block can be had, shows "Insufficient Local Memory"
** (owner the frame, default caption, OK) and returns 0. */
HLOCAL MerLocalAlloc(UINT flags, UINT bytes);

/* GlobalAlloc; on failure GlobalCompact of that size and one more
** GlobalAlloc. When that fails too, asks "Insufficient Global Memory" with a
** stop icon, Retry and Cancel: Retry starts again, Cancel returns 0. */
HGLOBAL MerGlobalAlloc(UINT flags, DWORD bytes);

/* The same steps and message around GlobalReAlloc; the block is unchanged
** when 0 is returned. */
HGLOBAL MerGlobalReAlloc(HGLOBAL handle, DWORD bytes, UINT flags);

/* Consistency aid: shows "Lock Count %d" when a non-zero handle is still
** locked. */
void CheckLockCount(HGLOBAL handle);
