/*
** Local and global memory over the C++ heap. Both heaps are handle tables of
** Block; the address of a block stays put while it is locked and may change
** when it is re-allocated unlocked.
*/
#include "platform/core/memory.h"

#include "platform/core/handle_table.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using cx::platform::HandleTable;

struct Block {
    unsigned char* data = nullptr;
    size_t size = 0;
    unsigned lockCount = 0;
    ~Block() { std::free(data); }
};

constexpr size_t kLocalLimit = 0xFFFF;
constexpr size_t kGlobalLimit = 16u * 1024u * 1024u;

/* Local handles stay below 0x8000: request blocks carry them in signed
** 16-bit fields (a form's comment handle), where 0 means none and -1 "not
** read", so a handle must read as a positive short there. */
constexpr uint32_t kLocalHandles = 0x7FFF;

HandleTable<Block>& localHeap()
{
    static HandleTable<Block> t(kLocalHandles);
    return t;
}
HandleTable<Block>& globalHeap()
{
    static HandleTable<Block> t;
    return t;
}

int g_failIn = 0;      /* allocations until the next injected failure; 0 = none */
int g_failCount = 0;   /* how many consecutive allocations fail from then on */

bool injectedFailure()
{
    if (g_failIn <= 0)
        return false;
    if (--g_failIn > 0)
        return false;
    if (--g_failCount > 0)
        g_failIn = 1;
    return true;
}

uint16_t heapAlloc(HandleTable<Block>& heap, size_t limit, UINT flags, size_t bytes)
{
    if (bytes > limit || injectedFailure())
        return 0;
    auto b = std::make_unique<Block>();
    size_t n = bytes ? bytes : 1;
    b->data = static_cast<unsigned char*>((flags & LMEM_ZEROINIT) ? std::calloc(n, 1) : std::malloc(n));
    if (!b->data)
        return 0;
    b->size = bytes;
    return heap.add(std::move(b));
}

uint16_t heapReAlloc(HandleTable<Block>& heap, size_t limit, uint16_t h, size_t bytes, UINT flags)
{
    Block* b = heap.get(h);
    if (!b || bytes > limit)
        return 0;
    /* A locked block cannot move; growing it in place is all we could do,
    ** and realloc gives no such promise, so growing a locked block fails and
    ** leaves it as it was (callers unlock a block before they grow it). */
    if (b->lockCount > 0 && bytes > b->size)
        return 0;
    if (injectedFailure())
        return 0;
    if (b->lockCount > 0) {
        /* Shrinking a locked block keeps it where it is. */
        b->size = bytes;
        return h;
    }
    size_t n = bytes ? bytes : 1;
    auto* p = static_cast<unsigned char*>(std::realloc(b->data, n));
    if (!p)
        return 0;
    if ((flags & LMEM_ZEROINIT) && bytes > b->size)
        std::memset(p + b->size, 0, bytes - b->size);
    b->data = p;
    b->size = bytes;
    return h;
}

void* heapLock(HandleTable<Block>& heap, uint16_t h)
{
    Block* b = heap.get(h);
    if (!b)
        return nullptr;
    if (b->lockCount < 0xFF)
        ++b->lockCount;
    return b->data;
}

BOOL heapUnlock(HandleTable<Block>& heap, uint16_t h)
{
    Block* b = heap.get(h);
    if (!b || b->lockCount == 0)
        return FALSE;
    --b->lockCount;
    return b->lockCount > 0;
}

} // namespace

HLOCAL LocalAlloc(UINT flags, UINT bytes) { return heapAlloc(localHeap(), kLocalLimit, flags, bytes); }
HLOCAL LocalReAlloc(HLOCAL h, UINT bytes, UINT flags) { return heapReAlloc(localHeap(), kLocalLimit, h, bytes, flags); }
void* LocalLock(HLOCAL h) { return heapLock(localHeap(), h); }
BOOL LocalUnlock(HLOCAL h) { return heapUnlock(localHeap(), h); }
HLOCAL LocalFree(HLOCAL h) { return localHeap().remove(h) ? 0 : h; }
UINT LocalSize(HLOCAL h)
{
    Block* b = localHeap().get(h);
    return b ? static_cast<UINT>(b->size) : 0;
}
UINT LocalFlags(HLOCAL h)
{
    Block* b = localHeap().get(h);
    return b ? (b->lockCount & LMEM_LOCKCOUNT) : 0;
}
UINT LocalCompact(UINT) { return static_cast<UINT>(kLocalLimit); }

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) { return heapAlloc(globalHeap(), kGlobalLimit, flags, bytes); }
HGLOBAL GlobalReAlloc(HGLOBAL h, DWORD bytes, UINT flags) { return heapReAlloc(globalHeap(), kGlobalLimit, h, bytes, flags); }
void* GlobalLock(HGLOBAL h) { return heapLock(globalHeap(), h); }
BOOL GlobalUnlock(HGLOBAL h) { return heapUnlock(globalHeap(), h); }
HGLOBAL GlobalFree(HGLOBAL h) { return globalHeap().remove(h) ? 0 : h; }
DWORD GlobalSize(HGLOBAL h)
{
    Block* b = globalHeap().get(h);
    return b ? static_cast<DWORD>(b->size) : 0;
}
UINT GlobalFlags(HGLOBAL h)
{
    Block* b = globalHeap().get(h);
    return b ? (b->lockCount & GMEM_LOCKCOUNT) : 0;
}
DWORD GlobalCompact(DWORD) { return static_cast<DWORD>(kGlobalLimit); }

void PlatformFailAllocations(int n, int count)
{
    g_failIn = n;
    g_failCount = count < 1 ? 1 : count;
}
UINT PlatformLocalBlocksInUse() { return localHeap().count(); }
UINT PlatformGlobalBlocksInUse() { return globalHeap().count(); }
