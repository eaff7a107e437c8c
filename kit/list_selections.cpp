/*
** List-box selections into the data store's marks (see list_selections.h).
*/
#include "kit/list_selections.h"

#include "kit/memory.h"
#include "platform/controls.h"
#include "platform/memory.h"
#include "platform/window.h"
#include "store/keylist.h"
#include "store/selection.h"

namespace {

/* The position behind an item, -1 for a special entry. */
LONG ItemPosition(HWND hwndList, int nItem)
{
    LRESULT lData = SendMessage(hwndList, LB_GETITEMDATA, static_cast<WPARAM>(nItem), 0);
    if (lData == LB_ERR)
        return -1;
    LONG lPos = static_cast<LONG>(static_cast<DWORD>(lData));
    return lPos < 0 ? -1 : lPos;
}

/* Applies op (SEL_SELECTONE or SEL_DESELECTONE) to the entries of the
** selected items. Nothing happens when none is selected or the buffer of
** item numbers cannot be had. */
void MarkSelectedItems(HWND hwndList, SHORT op, SHORT nWhere, WORD listType)
{
    LRESULT nSelected = SendMessage(hwndList, LB_GETSELCOUNT, 0, 0);
    if (nSelected <= 0)
        return;
    /* A list of all clients can have tens of thousands selected: the item
    ** numbers go into a global block. */
    HGLOBAL hItems = MerGlobalAlloc(GHND, static_cast<DWORD>(nSelected) * sizeof(int));
    if (!hItems)
        return;
    int* aItems = static_cast<int*>(GlobalLock(hItems));
    int nGot = static_cast<int>(SendMessage(hwndList, LB_GETSELITEMS, static_cast<WPARAM>(nSelected > 0xFFFF ? 0xFFFF : nSelected),
                                            reinterpret_cast<LPARAM>(aItems)));
    for (int i = 0; i < nGot; ++i) {
        LONG lPos = ItemPosition(hwndList, aItems[i]);
        if (lPos >= 0)
            dbv_SetSelection(op, nWhere, lPos, listType);
    }
    GlobalUnlock(hItems);
    GlobalFree(hItems);
}

} // namespace

void RecordListBoxSelections(HWND hwndList, WORD listType, SHORT nWhere)
{
    /* The marks of an earlier selection go first, also when nothing is
    ** selected now: a command must not act on entries the user left. */
    dbv_SetSelection(SEL_DESELECTALL, nWhere, 0, listType);
    MarkSelectedItems(hwndList, SEL_SELECTONE, nWhere, listType);
}

void ForgetListBoxSelections(HWND hwndList, WORD listType, SHORT nWhere)
{
    MarkSelectedItems(hwndList, SEL_DESELECTONE, nWhere, listType);
}

void RecordPinboardSelections(HWND hwndList)
{
    int nCount = static_cast<int>(SendMessage(hwndList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < nCount; ++i) {
        LONG lPos = ItemPosition(hwndList, i);
        if (lPos >= 0)
            dbv_SetSelection(SEL_DESELECTONE, 0, lPos, LT_ACTIVITIES);
    }
    MarkSelectedItems(hwndList, SEL_SELECTONE, 0, LT_ACTIVITIES);
}
