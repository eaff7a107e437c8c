/*
** Filing the waiting new forms into the Work Forms drawer (form_submit.h).
**
** A new form and its work form are the same record under two owners: the
** single "NEWFORM" folder of db_nfm and the client's work-forms folder of
** db_fm. Submitting writes the work form and deletes the new form inside one
** group of the data store, so that the databases hold every form in exactly
** one of the two places whatever moment the program stops at.
*/
#include "forms/form_submit.h"

#include "platform/memory.h"
#include "store/access.h"
#include "store/block_bytes.h"
#include "store/host.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"

#include <cstring>

namespace {

/* Bytes of a request block of a folder (107) and of the colour field by
** key (111): code, key, the 2-byte colour. */
constexpr UINT FOLDER_BLOCK = REQPLAIN_RECORD + sizeof(FOLDER);
constexpr UINT COLOUR_BLOCK = REQFIELDKEY_VALUE + sizeof(SHORT);

/* A zero-filled block with its request code and a 36-byte name at offset
** nNameAt; 0 when memory runs out (the host has told the user). */
HLOCAL NamedBlock(UINT cb, SHORT nCode, const char* pszName, size_t nNameAt)
{
    HLOCAL h = StoreLocalAlloc(LHND, cb);
    if (!h)
        return 0;
    auto* p = static_cast<BYTE*>(LocalLock(h));
    PutBlockShort(p, nCode);
    std::memcpy(p + nNameAt, pszName, NAMEKEY_LEN);
    LocalUnlock(h);
    return h;
}

/* Steps 1 and 2 of AddNewWIP: the client's work-forms folder exists
** afterwards; the data store's result. */
SHORT EnsureWorkFormsFolder(const char* pszClient)
{
    HLOCAL hFolder = NamedBlock(FOLDER_BLOCK, RQ_WIPFOLDER, pszClient, REQPLAIN_RECORD);
    if (!hFolder)
        return DBV_NOROOM;
    SHORT rc = dbv_Read(hFolder);
    if (rc == DBV_NOTFOUND) {
        HLOCAL hColour = NamedBlock(COLOUR_BLOCK, RQ_WIPCOLOUR, pszClient, REQFIELDKEY_KEY);
        if (!hColour) {
            LocalFree(hFolder);
            return DBV_NOROOM;
        }
        rc = dbv_Read(hColour);
        if (rc == DBV_OK) {
            auto* pc = static_cast<const BYTE*>(LocalLock(hColour));
            SHORT nColour = GetBlockShort(pc + REQFIELDKEY_VALUE);
            LocalUnlock(hColour);
            auto* pf = static_cast<BYTE*>(LocalLock(hFolder));
            reinterpret_cast<FOLDER*>(pf + REQPLAIN_RECORD)->bColour = static_cast<BYTE>(nColour);
            LocalUnlock(hFolder);
            rc = dbv_Write(hFolder);
        }
        LocalFree(hColour);
    }
    LocalFree(hFolder);
    return rc;
}

/* Forgets the comments handle of a request block. */
void ClearComment(HLOCAL hBlock)
{
    auto* p = static_cast<BYTE*>(LocalLock(hBlock));
    PutBlockShort(p + REQMEMBER_COMMENT, 0);
    LocalUnlock(hBlock);
}

/* Frees the comments block a form's request block holds and forgets it. */
void FreeComment(HLOCAL hBlock)
{
    auto* p = static_cast<BYTE*>(LocalLock(hBlock));
    SHORT hComment = GetBlockShort(p + REQMEMBER_COMMENT);
    PutBlockShort(p + REQMEMBER_COMMENT, 0);
    LocalUnlock(hBlock);
    if (hComment > 0)
        LocalFree(static_cast<HLOCAL>(hComment));
}

/* Deletes the filed new form, with list maintenance suspended so that the
** list the walk goes through does not change under it. */
SHORT DeleteFiledForm(HLOCAL hNewForm)
{
    dbv_UnRegisterWindow(0, REG_SUSPENDLISTS);
    SHORT rc = dbv_Delete(hNewForm);
    dbv_RegisterWindow(0, REG_RESUMELISTS);
    return rc;
}

/* The last step before the last filing (or after a failed one): notices
** resume and the walked list goes, to be built afresh by whoever shows it. */
void EndWalk(BOOL* pbEnded)
{
    if (*pbEnded)
        return;
    *pbEnded = TRUE;
    dbv_BulkResume();
    dbv_EndList(LT_NEWFORMS, 0);
}

} // namespace

SHORT AddNewWIP(HLOCAL hNewForm, HLOCAL hScratch)
{
    char szClient[NAMEKEY_LEN];
    auto* pNew = static_cast<BYTE*>(LocalLock(hNewForm));
    if (!pNew)
        return DBV_INVALID;
    std::memcpy(szClient, pNew + REQMEMBER_RECORD, NAMEKEY_LEN);
    szClient[NAMEKEY_LEN - 1] = '\0';
    LocalUnlock(hNewForm);

    SHORT rc = EnsureWorkFormsFolder(szClient);
    if (rc != DBV_OK && rc != DBV_LIMIT)
        return rc;

    UINT cbNew = LocalSize(hNewForm);
    auto* pScratch = static_cast<BYTE*>(LocalLock(hScratch));
    pNew = static_cast<BYTE*>(LocalLock(hNewForm));
    if (!pScratch || !pNew || LocalSize(hScratch) < FORMBLOCK_MAX) {
        if (pNew)
            LocalUnlock(hNewForm);
        if (pScratch)
            LocalUnlock(hScratch);
        return DBV_INVALID;
    }
    std::memset(pScratch, 0, FORMBLOCK_MAX);
    std::memcpy(pScratch, pNew, cbNew < FORMBLOCK_MAX ? cbNew : FORMBLOCK_MAX);
    LocalUnlock(hNewForm);
    std::memset(pScratch + REQMEMBER_OWNER, 0, NAMEKEY_LEN);
    std::memcpy(pScratch + REQMEMBER_OWNER, szClient, NAMEKEY_LEN);
    PutBlockShort(pScratch, static_cast<SHORT>(GetBlockShort(pScratch) + 100));
    PutBlockLong(pScratch + REQMEMBER_ADDRESS, 0);
    LocalUnlock(hScratch);

    rc = dbv_Write(hScratch);
    /* The copy refers to the new form's comments block: it goes once. */
    FreeComment(hScratch);
    ClearComment(hNewForm);
    return rc == DBV_LIMIT ? DBV_OK : rc;
}

SHORT SubmitNewForms(int* pnFiled)
{
    if (pnFiled)
        *pnFiled = 0;
    const SHORT aSlots[] = {SLOT_NFM, SLOT_WIP, SLOT_CLI};
    SHORT aOpened[3];
    for (int i = 0; i < 3; ++i)
        aOpened[i] = dbv_Open(aSlots[i]);

    SHORT rc = DBV_OK;
    int nFiled = 0;
    const WORD wAll = static_cast<WORD>(LT_NEWFORMS | LT_ALLENTRIES);
    HLOCAL hForm = StoreLocalAlloc(LHND, FORMBLOCK_MAX);
    HLOCAL hScratch = StoreLocalAlloc(LHND, FORMBLOCK_MAX);
    /* The walk goes through list 1025, which is built when no window
    ** shows it. */
    if (!hForm || !hScratch) {
        rc = DBV_NOROOM;
    } else if (dbv_BeginList(0, LT_NEWFORMS, 0, SORT_NONE) && dbv_EnumStartSelections(wAll)) {
        if (!dbv_BeginBulk(LN_NOTIFYOFF)) {
            rc = DBV_FAILED;
        } else {
            BOOL bEnded = FALSE;
            SHORT bMore;
            do {
                std::memset(LocalLock(hForm), 0, FORMBLOCK_MAX);
                LocalUnlock(hForm);
                bMore = dbv_EnumSelections(ENUM_READ, hForm, wAll);
                if (!bMore)
                    EndWalk(&bEnded);
                rc = AddNewWIP(hForm, hScratch);
                if (rc == DBV_OK)
                    rc = DeleteFiledForm(hForm);
                FreeComment(hForm);
                if (rc != DBV_OK && rc != DBV_LIMIT)
                    break;
                rc = DBV_OK;
                ++nFiled;
            } while (bMore);
            EndWalk(&bEnded);
            /* The forms filed before a failure stay filed: each filing is
            ** whole by itself, and the group commits them together. */
            SHORT rcCommit = dbv_EndBulk(1);
            if (rcCommit != DBV_OK && rcCommit != DBV_LIMIT) {
                nFiled = 0;
                if (rc == DBV_OK)
                    rc = rcCommit;
            }
        }
    }
    if (hForm)
        LocalFree(hForm);
    if (hScratch)
        LocalFree(hScratch);
    for (int i = 2; i >= 0; --i)
        if (aOpened[i] == DBV_OK)
            dbv_Close(aSlots[i]);
    if (pnFiled)
        *pnFiled = nFiled;
    return rc;
}
