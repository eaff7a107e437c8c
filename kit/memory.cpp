/*
** Allocation with retry and the "Insufficient ... Memory" messages.
*/
#include "kit/memory.h"

#include "platform/memory.h"
#include "platform/message_box.h"
#include "kit/globals.h"

#include <cstdio>

// Wraps the heap calls so that a failure is first met by compaction and a second attempt, then
// reported to the user. The local path reports and gives up, while the two global paths let the
// user repeat the round. CheckLockCount stands apart and only reports.
static const char szNoLocalMemory[] = "Insufficient Local Memory";
static const char szNoGlobalMemory[] = "Insufficient Global Memory";

HLOCAL MerLocalAlloc(UINT flags, UINT bytes)
{
    HLOCAL h = LocalAlloc(flags, bytes);
    if (h)
        return h;
    // Compaction returns the largest free block, so a retry that could not fit is skipped.
    if (LocalCompact(bytes) >= bytes)
        h = LocalAlloc(flags, bytes);
    /* A retry that fails is exhaustion too: the caller gives up, so say why. */
    if (!h)
        MessageBox(hwndFrame, szNoLocalMemory, nullptr, MB_OK);
    return h;
}

/* Asks whether to try again after an allocation failed twice. */
static BOOL RetryGlobalMemory()
{
    return MessageBox(hwndFrame, szNoGlobalMemory, nullptr, MB_ICONSTOP | MB_RETRYCANCEL) == IDRETRY;
}

HGLOBAL MerGlobalAlloc(UINT flags, DWORD bytes)
{
    // Each round makes two attempts; only success or Cancel leaves the loop.
    do {
        HGLOBAL h = GlobalAlloc(flags, bytes);
        if (h)
            return h;
        GlobalCompact(bytes);
        h = GlobalAlloc(flags, bytes);
        if (h)
            return h;
    } while (RetryGlobalMemory());
    return 0;
}

HGLOBAL MerGlobalReAlloc(HGLOBAL handle, DWORD bytes, UINT flags)
{
    do {
        // The result stays in h because a failed call leaves the old handle valid, and the next
        // attempt needs it.
        HGLOBAL h = GlobalReAlloc(handle, bytes, flags);
        if (h)
            return h;
        GlobalCompact(bytes);
        h = GlobalReAlloc(handle, bytes, flags);
        if (h)
            return h;
    } while (RetryGlobalMemory());
    return 0;
}

void CheckLockCount(HGLOBAL handle)
{
    if (!handle)
        return;
    UINT count = GlobalFlags(handle) & GMEM_LOCKCOUNT;
    if (count == 0)
        return;
    char text[32];
    std::snprintf(text, sizeof(text), "Lock Count %d", static_cast<int>(count));
    MessageBox(hwndFrame, text, nullptr, MB_OK);
}
