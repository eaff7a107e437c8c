/*
** Local and global memory: moveable blocks reached through 16-bit handles.
**
** Blocks are zero-filled when asked (LMEM_ZEROINIT/GMEM_ZEROINIT) and keep a
** lock count; Lock returns the block's address, Unlock lowers the count. A
** block may move only while it is unlocked (ReAlloc), so callers lock a
** block only while they use its address. Local blocks are limited
** to 65535 bytes each, global blocks to 16 MiB.
**
** Tests reach every "Insufficient ... Memory" path through
** PlatformFailAllocations, which makes a chosen later allocation fail.
*/
#pragma once

#include "platform/core/wintypes.h"

constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_MOVEABLE = 0x0002;
constexpr UINT LMEM_ZEROINIT = 0x0040;
constexpr UINT LHND = LMEM_MOVEABLE | LMEM_ZEROINIT;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = GMEM_SHARE;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

/* LocalFlags/GlobalFlags: the lock count is in the low byte. */
constexpr UINT LMEM_LOCKCOUNT = 0x00FF;
constexpr UINT GMEM_LOCKCOUNT = 0x00FF;

HLOCAL LocalAlloc(UINT flags, UINT bytes);
HLOCAL LocalReAlloc(HLOCAL h, UINT bytes, UINT flags);
void* LocalLock(HLOCAL h);
BOOL LocalUnlock(HLOCAL h);               /* TRUE while the block stays locked */
HLOCAL LocalFree(HLOCAL h);               /* 0 on success, the handle on failure */
UINT LocalSize(HLOCAL h);                 /* 0 for an invalid handle */
UINT LocalFlags(HLOCAL h);
UINT LocalCompact(UINT bytesWanted);      /* the largest block that could be had */

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
HGLOBAL GlobalReAlloc(HGLOBAL h, DWORD bytes, UINT flags);
void* GlobalLock(HGLOBAL h);
BOOL GlobalUnlock(HGLOBAL h);
HGLOBAL GlobalFree(HGLOBAL h);
DWORD GlobalSize(HGLOBAL h);
UINT GlobalFlags(HGLOBAL h);
DWORD GlobalCompact(DWORD bytesWanted);

/* Test seam: the n-th allocation or re-allocation from now (1 = the next one)
** fails, and with count > 1 the following count-1 as well. n = 0 turns failures off. */
void PlatformFailAllocations(int n, int count = 1);
/* Number of local and global blocks in use (for leak checks in tests). */
UINT PlatformLocalBlocksInUse();
UINT PlatformGlobalBlocksInUse();
