/*
** The data store's host (see host.h): one installed answer per need, or the
** store's own stand-alone behaviour.
*/
#include "store/host.h"

#include "platform/memory.h"

#include <cstdio>

namespace {

// Zero-initialised, so a call made before StoreSetHost finds null pointers and takes the fallback;
// each function tests its own pointer at every call.
STOREHOST host = {};

} // namespace

void StoreSetHost(const STOREHOST* pHost)
{
    // Replaces the whole table: an answer the new host leaves null falls back, rather than keeping
    // the previous host's.
    host = pHost ? *pHost : STOREHOST {};
}

HWND StoreMessageOwner()
{
    return host.pfnMessageOwner ? host.pfnMessageOwner() : 0;
}

HLOCAL StoreLocalAlloc(UINT flags, UINT bytes)
{
    return host.pfnLocalAlloc ? host.pfnLocalAlloc(flags, bytes) : LocalAlloc(flags, bytes);
}

HGLOBAL StoreGlobalAlloc(UINT flags, DWORD bytes)
{
    return host.pfnGlobalAlloc ? host.pfnGlobalAlloc(flags, bytes) : GlobalAlloc(flags, bytes);
}

HGLOBAL StoreGlobalReAlloc(HGLOBAL handle, DWORD bytes, UINT flags)
{
    return host.pfnGlobalReAlloc ? host.pfnGlobalReAlloc(handle, bytes, flags) : GlobalReAlloc(handle, bytes, flags);
}

void StoreDataBaseDirectory(LPSTR out, int cch)
{
    // A negative cch would turn into a huge size_t below; with cch 1 the fallback writes just the
    // terminator.
    if (!out || cch <= 0)
        return;
    if (host.pfnDataBaseDirectory)
        host.pfnDataBaseDirectory(out, cch);
    else
        std::snprintf(out, static_cast<size_t>(cch), ".");
}

void StoreMarkModified()
{
    if (host.pfnMarkModified)
        host.pfnMarkModified();
}
