/*
** The record side of the period close (see close_records.h).
*/
#include "billing/close_records.h"

#include "billing/billing_blocks.h"
#include "forms/units.h"
#include "platform/memory.h"
#include "store/access.h"
#include "store/cleanup.h"
#include "store/engine/engine.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads exactly n characters, so the text needs no terminator. A character that is not a digit
// counts as 0 but keeps its place: "19 5" gives 1905.
int Digits(const char* p, int n)
{
    int v = 0;
    for (int i = 0; i < n; i++)
        v = v * 10 + (p[i] >= '0' && p[i] <= '9' ? p[i] - '0' : 0);
    return v;
}

} // namespace

void IncrementDate(LPSTR pszResult, const char* pStored, int nStep)
{
    int nYear = Digits(pStored, 4);
    int nMonth = Digits(pStored + 4, 2);
    // The day of pStored is never read. Step 1 from "19951231" makes month 13, which wraps to
    // "19960101"; step 0 from "19950831" gives "19960801".
    if (nStep == 1) {
        if (++nMonth > 12) {
            nMonth = 1;
            nYear++;
        }
    } else {
        nYear++;
    }
    /* Unsigned, so that the compiler sees the eight digits fit. */
    std::snprintf(pszResult, 9, "%04u%02u%02u", static_cast<unsigned>(nYear) % 10000u,
                  static_cast<unsigned>(nMonth) % 100u, 1u);
}

void NextYearEnd(char* pResult, const char* pStored)
{
    // Built in a local buffer because IncrementDate also writes a terminator, a ninth byte for
    // which pResult has no room.
    char sz[9];
    IncrementDate(sz, pStored, 0);
    int nYear = Digits(sz, 4), nMonth = Digits(sz + 4, 2);
    // The length is taken for the new year, not the old one, so a February year end follows leap
    // years: "19950228" becomes "19960229".
    int nDays = DaysInMonth(nMonth, nYear);
    // Keeps the day to two digits, since the lines below write one character for each.
    if (nDays < 1 || nDays > 31)
        nDays = 1;
    sz[6] = static_cast<char>('0' + nDays / 10);
    sz[7] = static_cast<char>('0' + nDays % 10);
    std::memcpy(pResult, sz, DATE_LEN);
}

void FirstOfMonth(char* pResult, const char* pStored)
{
    std::memcpy(pResult, pStored, 6);
    pResult[6] = '0';
    pResult[7] = '1';
}

void ApplyClosingDate(CLOSINGSETTINGS* pSettings, const char* pStored)
{
    std::memcpy(pSettings->achLastClosed, pStored, DATE_LEN);
    // Only an exact match moves the year end. With a year end of 19951231, closing 19951130 leaves
    // it alone and closing 19951231 moves it to 19961231.
    if (std::memcmp(pStored, pSettings->achYearEnd, DATE_LEN) == 0)
        NextYearEnd(pSettings->achYearEnd, pStored);
}

int RecordClosingDate(const char* pClosing)
{
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + sizeof(CLOSINGSETTINGS));
    if (!h)
        return 0;
    auto* b = static_cast<BYTE*>(LocalLock(h));
    SHORT nCode = RQ_CLOSINGSETTINGS;
    std::memcpy(b, &nCode, sizeof nCode);
    LocalUnlock(h);
    SHORT rc = dbv_Read(h);
    // The update sends back the same block the read filled, so the settings that ApplyClosingDate
    // does not touch keep their stored values. The block is movable, hence the second LocalLock.
    if (rc == DBV_OK) {
        ApplyClosingDate(reinterpret_cast<CLOSINGSETTINGS*>(static_cast<BYTE*>(LocalLock(h)) + REQPLAIN_RECORD),
                         pClosing);
        LocalUnlock(h);
        rc = dbv_Update(h);
    }
    LocalFree(h);
    return rc == DBV_OK || rc == DBV_LIMIT ? 1 : 0;
}

/* ---- Deleting the paid invoices --------------------------------------------- */

namespace {

/* One paid invoice of a folder. */
struct PAIDMEMBER {
    LONG lAddress;
    // Both texts are fixed-width and may lack a terminator; compare and copy them by length.
    char achPaidDate[DATE_LEN];
    char achNumber[DATE_LEN];
};

/* The paid folders in key order: their addresses and names. The folders
** are listed before any is deleted, so that no deletion moves the walk. */
SHORT PaidFolders(TASK* pTask, SHORT dbn, std::vector<LONG>* pAddresses, std::vector<std::string>* pNames)
{
    char achNone[KEY_LEN] = {};
    SHORT st = EngineFindKey(KEY_PAIDFOLDER, achNone, pTask, dbn);
    // A miss here is not yet the end: the walk steps on to the next key, and only a further
    // ENGINE_S_NOTFOUND means there are no folders.
    if (st == ENGINE_S_NOTFOUND)
        st = EngineNextKey(KEY_PAIDFOLDER, pTask, dbn);
    while (st == ENGINE_S_OKAY) {
        LONG lAddress = 0;
        char szName[KEY_LEN + 1] = {};
        st = EngineGetAddress(&lAddress, pTask, dbn);
        if (st == ENGINE_S_OKAY)
            st = EngineReadField(FLD_PAIDFOLDER_NAME, szName, pTask, dbn);
        if (st != ENGINE_S_OKAY)
            return st;
        // The two vectors grow together; DeletePaidInvoices relies on the same index meaning the
        // same folder in both.
        pAddresses->push_back(lAddress);
        pNames->push_back(std::string(szName, strnlen(szName, KEY_LEN)));
        st = EngineNextKey(KEY_PAIDFOLDER, pTask, dbn);
    }
    // Running out of keys is the normal end. Any other status goes to the caller, which then
    // deletes nothing.
    return st == ENGINE_S_NOTFOUND ? ENGINE_S_OKAY : st;
}

/* The paid invoices of one folder in set order, read before any of them
** is deleted. */
SHORT PaidMembers(TASK* pTask, SHORT dbn, LONG lFolder, std::vector<PAIDMEMBER>* pMembers)
{
    SHORT st = EngineSetOwner(SET_FM_PAID, lFolder, pTask, dbn);
    if (st == ENGINE_S_OKAY)
        st = EngineFirstMember(SET_FM_PAID, pTask, dbn);
    while (st == ENGINE_S_OKAY) {
        PAIDMEMBER m {};
        st = EngineGetAddress(&m.lAddress, pTask, dbn);
        if (st == ENGINE_S_OKAY)
            st = EngineReadField(FLD_INVOICE_PAIDDATE, m.achPaidDate, pTask, dbn);
        if (st == ENGINE_S_OKAY)
            st = EngineReadField(FLD_INVOICE_NUMBER, m.achNumber, pTask, dbn);
        if (st != ENGINE_S_OKAY)
            return st;
        pMembers->push_back(m);
        st = EngineNextMember(SET_FM_PAID, pTask, dbn);
    }
    // A folder without invoices also ends here, as success with an empty list.
    return st == ENGINE_S_EOS ? ENGINE_S_OKAY : st;
}

/* Deletes the folder record through the store, so that the paid folders'
** list follows. */
SHORT DeletePaidFolder(const std::string& name)
{
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + KEY_LEN);
    if (!h)
        return DBV_NOROOM;
    auto* b = static_cast<BYTE*>(LocalLock(h));
    SHORT nCode = RQ_PAIDFOLDER;
    std::memcpy(b, &nCode, sizeof nCode);
    CopyNameKey(reinterpret_cast<char*>(b + REQPLAIN_RECORD), name.c_str());
    LocalUnlock(h);
    SHORT rc = dbv_Delete(h);
    LocalFree(h);
    return rc;
}

} // namespace

int DeletePaidInvoices(const char* pClosing, CLOSEWALKPROC pfnWalk, void* pContext, LONG* pnDeleted)
{
    if (pnDeleted)
        *pnDeleted = 0;
    /* The scratch block of the deletions: a member block of the largest
    ** form. */
    HLOCAL hScratch = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, 188);
    if (!hScratch)
        return 0;
    SHORT rcOpen = dbv_Open(SLOT_PAID);
    // A slot that was already open is accepted, and rcOpen is kept so that only a slot opened by
    // this call is closed at the end.
    if (rcOpen != DBV_OK && rcOpen != DBV_ALREADYOPEN) {
        LocalFree(hScratch);
        return 0;
    }
    SHORT dbn = -1;
    TASK* pTask = dbv_EngineTask(SLOT_PAID, &dbn);
    dbv_UnRegisterWindow(0, 3000);
    std::vector<LONG> folders;
    std::vector<std::string> names;
    int nOk = pTask && PaidFolders(pTask, dbn, &folders, &names) == ENGINE_S_OKAY;
    LONG nDeleted = 0;
    for (size_t i = 0; nOk && i < folders.size(); i++) {
        std::vector<PAIDMEMBER> members;
        if (PaidMembers(pTask, dbn, folders[i], &members) != ENGINE_S_OKAY) {
            nOk = 0;
            break;
        }
        // Called before the dates are looked at, so a folder is announced even when none of its
        // invoices will be deleted.
        if (pfnWalk)
            pfnWalk(pContext, names[i].c_str(), nullptr, nullptr);
        for (const PAIDMEMBER& m : members) {
            // Stored dates run year, month, day in digits, so byte order is date order. For a
            // closing on 19950831, an invoice paid 19950831 is deleted and one paid 19950901
            // stays.
            if (std::memcmp(m.achPaidDate, pClosing, DATE_LEN) > 0)
                continue;
            // The walk hears of the invoice before its deletion, so it may have been told of one
            // whose deletion then fails.
            if (pfnWalk)
                pfnWalk(pContext, names[i].c_str(), m.achNumber, m.achPaidDate);
            SHORT rc = dbnDeleteInvoice(m.lAddress, SLOT_PAID, hScratch);
            if (rc != DBV_OK && rc != DBV_LIMIT) {
                nOk = 0;
                // Leaves only the invoice loop; nOk at 0 then skips the folder check and ends the
                // folder loop, so the clean-up below still runs.
                break;
            }
            nDeleted++;
        }
        /* A folder that owns no invoice any more goes. */
        if (nOk && EngineSetAddress(folders[i], pTask, dbn) == ENGINE_S_OKAY &&
            EngineHasMembers(SET_FM_PAID, pTask, dbn) == ENGINE_S_EOS) {
            SHORT rc = DeletePaidFolder(names[i]);
            if (rc != DBV_OK && rc != DBV_LIMIT)
                nOk = 0;
        }
    }
    dbv_RegisterWindow(0, 3001);
    dbv_InformRegisteredWindows(LT_PAIDFOLDERS, 0);
    if (rcOpen == DBV_OK)
        dbv_Close(SLOT_PAID);
    LocalFree(hScratch);
    // After a failure this still counts the invoices deleted before it, so the return value
    // decides, not the count.
    if (pnDeleted)
        *pnDeleted = nDeleted;
    return nOk;
}
