/*
** The settings records' blocks (see settings_records.h).
*/
#include "masters/settings_records.h"

#include "platform/memory.h"
#include "kit/memory.h"
#include "store/access.h"
#include "store/records.h"

// Allocates a request header with the record's bytes right behind it, has the data store read into
// it, and leaves the block for the caller to free.
HLOCAL ReadSettingsRecord(SHORT nCode, UINT cbRecord, SHORT* pnResult)
{
    HLOCAL hBlock = MerLocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, static_cast<UINT>(REQPLAIN_RECORD) + cbRecord);
    if (!hBlock) {
        *pnResult = DBV_NOROOM;
        return 0;
    }
    auto* p = static_cast<REQPLAIN*>(LocalLock(hBlock));
    p->nCode = nCode;
    LocalUnlock(hBlock);
    *pnResult = dbv_Read(hBlock);
    // Returned even when the read failed, so a nonzero handle says nothing about *pnResult.
    return hBlock;
}

void* SettingsRecordOf(void* pBlock)
{
    return static_cast<BYTE*>(pBlock) + REQPLAIN_RECORD;
}

void FreeSettingsRecord(HLOCAL hBlock)
{
    if (hBlock)
        LocalFree(hBlock);
}
