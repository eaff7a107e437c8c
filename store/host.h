/*
** What the data store asks of the program it runs in: the window that owns
** its messages, allocation that tells the user when memory is exhausted, the
** database directory, and the mark that the databases changed since the last
** backup. The store owns this interface and knows nothing of the program
** behind it: the application kit installs its answers at start-up
** (KitInstallStoreHost), tests and tools install their own or none.
**
** With no host, or a host that leaves an answer out, the store stands alone:
** its messages have no owner, allocation is the platform's plain one (0 on
** failure, nothing shown), the directory is "." and the mark goes nowhere.
*/
#pragma once

#include "platform/wintypes.h"

struct STOREHOST {
    /* The owner of the store's message boxes (the frame), or 0. */
    HWND (*pfnMessageOwner)();
    /* Allocation as LocalAlloc, GlobalAlloc and GlobalReAlloc, with the
    ** program's retry and its "Insufficient ... Memory" messages. */
    HLOCAL (*pfnLocalAlloc)(UINT flags, UINT bytes);
    HGLOBAL (*pfnGlobalAlloc)(UINT flags, DWORD bytes);
    HGLOBAL (*pfnGlobalReAlloc)(HGLOBAL handle, DWORD bytes, UINT flags);
    /* The directory of the databases; out holds cch characters with the
    ** terminator. */
    void (*pfnDataBaseDirectory)(LPSTR out, int cch);
    /* A change reached the databases: they differ from the last backup. */
    void (*pfnMarkModified)();
};

/* Installs the host (copied; nullptr removes it). */
void StoreSetHost(const STOREHOST* host);

/* The store's side: each asks the host, or stands alone as described above. */
HWND StoreMessageOwner();
HLOCAL StoreLocalAlloc(UINT flags, UINT bytes);
HGLOBAL StoreGlobalAlloc(UINT flags, DWORD bytes);
HGLOBAL StoreGlobalReAlloc(HGLOBAL handle, DWORD bytes, UINT flags);
void StoreDataBaseDirectory(LPSTR out, int cch);
void StoreMarkModified();
