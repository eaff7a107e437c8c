/*
** The message-filter hook chain and accelerator tables.
**
** Hooks form a chain, newest first. CallMsgFilter calls the newest hook
** only; a hook passes a message on by calling DefHookProc with the hook it
** displaced, which SetWindowsHook returned to it. Removing a hook from the
** middle of the chain relinks the hook above it, so the chain stays whole.
**
** Accelerator tables are the resource module's tables, reached through a
** handle table of their own. A key matches an entry when the key and the
** Shift, Ctrl and Alt keys held are exactly those of the entry.
*/
#include <algorithm>
#include <vector>

#include "platform/core/handle_table.h"
#include "platform/core/keys.h"
#include "platform/core/resource.h"
#include "platform/core/window_internal.h"

namespace cx::platform {

namespace {

std::vector<HOOKPROC> g_msgFilters;   /* oldest first */

struct AccelTable {
    const ResAccelTable* table;
};
HandleTable<AccelTable> g_accels;

} // namespace

void HooksReset() { g_msgFilters.clear(); }

} // namespace cx::platform

using namespace cx::platform;

HOOKPROC SetWindowsHook(int idHook, HOOKPROC pfn)
{
    if (idHook != WH_MSGFILTER || !pfn)
        return nullptr;
    HOOKPROC prev = g_msgFilters.empty() ? nullptr : g_msgFilters.back();
    g_msgFilters.push_back(pfn);
    return prev;
}

BOOL UnhookWindowsHook(int idHook, HOOKPROC pfn)
{
    if (idHook != WH_MSGFILTER)
        return FALSE;
    auto it = std::find(g_msgFilters.begin(), g_msgFilters.end(), pfn);
    if (it == g_msgFilters.end())
        return FALSE;
    g_msgFilters.erase(it);
    return TRUE;
}

LRESULT DefHookProc(int nCode, WPARAM wParam, LPARAM lParam, HOOKPROC* ppfnNext)
{
    if (!ppfnNext || !*ppfnNext)
        return 0;
    HOOKPROC next = *ppfnNext;
    /* The hook named may have been removed meanwhile: only a hook still in
    ** the chain is called. */
    if (std::find(g_msgFilters.begin(), g_msgFilters.end(), next) == g_msgFilters.end())
        return 0;
    return next(nCode, wParam, lParam);
}

BOOL CallMsgFilter(MSG* pMsg, int nCode)
{
    if (!pMsg || g_msgFilters.empty())
        return FALSE;
    return g_msgFilters.back()(nCode, 0, reinterpret_cast<LPARAM>(pMsg)) ? TRUE : FALSE;
}

HACCEL LoadAccelerators(HINSTANCE, LPCSTR lpszTableName)
{
    const ResAccelTable* t = IS_INTRESOURCE(lpszTableName) ? nullptr : ResourceFindAccelerators(lpszTableName);
    if (!t)
        return 0;
    HACCEL found = 0;
    g_accels.for_each([&](uint16_t h, const AccelTable& a) {
        if (a.table == t)
            found = h;
    });
    if (found)
        return found;
    return g_accels.add(std::make_unique<AccelTable>(AccelTable{t}));
}

int TranslateAccelerator(HWND hwnd, HACCEL hAccel, MSG* pMsg)
{
    AccelTable* a = g_accels.get(hAccel);
    if (!a || !pMsg || !WndGet(hwnd) || !a->table)
        return 0;
    if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN)
        return 0;
    BYTE mods = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        mods |= RES_ACC_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        mods |= RES_ACC_CONTROL;
    if ((static_cast<uint32_t>(pMsg->lParam) & (1u << 29)) || GetKeyState(VK_MENU) < 0)
        mods |= RES_ACC_ALT;
    for (WORD i = 0; i < a->table->nEntries; ++i) {
        const ResAccel& e = a->table->entries[i];
        if (e.key != pMsg->wParam || e.fMods != mods)
            continue;
        if (!IsWindowEnabled(hwnd))
            return 0;
        SendMessage(hwnd, WM_COMMAND, e.cmd, MAKELPARAM(0, 1));
        return 1;
    }
    return 0;
}
