/*
** Clean-up and reversals: the orphan clean-up that period closing runs, the
** dissolving of an invoice item, the reversal of a paid invoice's payments,
** and the deletion of a paid invoice with all that hangs from it.
**
** They call the engine directly with its currency rules and hand every
** record whose lists and windows must follow to the access layer, so the
** lists and the notices stay right without work of their own.
**
** Every walk here takes the first member again after each move or deletion.
** A record that cannot be moved or deleted would be found first again and
** again, so every such walk ends at the first step that fails, and reports
** that step's result.
*/
#include "store/cleanup.h"

#include "store/block_bytes.h"
#include "store/dbn.h"
#include "store/engine/engine.h"
#include "store/records.h"

#include "platform/memory.h"
#include "store/host.h"

#include <cstring>

namespace {

constexpr UINT MEMBER_BLOCK = sizeof(REQTIMEFORM); /* a member block big enough for any form */
constexpr UINT SHORT_BLOCK = 40;       /* code, name and a folder record or a value */

/* Sets code and address of a member block, then hands it to dbv_Delete. */
SHORT deleteMember(HLOCAL hBlock, WORD code, LONG address)
{
    BYTE* b = static_cast<BYTE*>(LocalLock(hBlock));
    if (!b)
        return DBV_NOROOM;
    PutBlockWord(b, code);
    PutBlockLong(b + REQMEMBER_ADDRESS, address);
    PutBlockWord(b + REQMEMBER_COMMENT, 0);
    LocalUnlock(hBlock);
    return dbv_Delete(hBlock);
}

/* Deletes every member of `set` under `owner` with unlink-and-delete, in one
** transaction. Ends at the first member that cannot be deleted. */
SHORT unlinkAllMembers(SHORT db, LONG set, LONG owner)
{
    BOOL open = FALSE;
    SHORT st = dbnBeginTransaction(&open);
    if (st != S_OKAY)
        return st;
    st = EngineSetOwner(set, owner, &CurrTask, db);
    while (st == S_OKAY && (st = EngineFirstMember(set, &CurrTask, db)) == S_OKAY)
        st = EngineUnlinkAndDelete(&CurrTask, db);
    if (st == S_EOS)
        st = S_OKAY;
    return dbnEndTransaction(open, st);
}

/* The request code of a work form of record type `type`, in the work in
** process (inItem false) or in an invoice item; 0 for another type. */
WORD formCode(LONG type, bool inItem)
{
    switch (type) {
    case RT_TIMEFORM: return inItem ? RQ_ITEMTIMEFORM : RQ_WIPTIMEFORM;
    case RT_FIXEDFORM: return inItem ? RQ_ITEMFIXEDFORM : RQ_WIPFIXEDFORM;
    case RT_EXPENSEFORM: return inItem ? RQ_ITEMEXPENSEFORM : RQ_WIPEXPENSEFORM;
    }
    return 0;
}

} // namespace

/* ---- orphan clean-up ---- */

SHORT dbv_CleanUp()
{
    struct Pass {
        LONG type;
        bool owner;        /* tests: EngineHasMembers, else EngineIsMember */
        LONG sets[3];
        bool unlink;       /* deleted with EngineUnlinkAndDelete */
    };
    static const Pass kPasses[14] = {
        {RT_WIPFOLDER, true, {SET_FM_WIPFORMS, SET_FM_WIPITEMS, SET_FM_WIPINVOICE}, false},
        {RT_UNPAIDFOLDER, true, {SET_FM_UNPAID, 0, 0}, false},
        {RT_PAIDFOLDER, true, {SET_FM_PAID, 0, 0}, false},
        {RT_INVOICE, false, {SET_FM_WIPINVOICE, SET_FM_UNPAID, SET_FM_PAID}, true},
        {RT_INVOICEITEM, false, {SET_FM_WIPITEMS, SET_FM_INVOICEITEMS, 0}, true},
        {RT_TIMEFORM, false, {SET_FM_WIPFORMS, SET_FM_ITEMFORMS, 0}, true},
        {RT_FIXEDFORM, false, {SET_FM_WIPFORMS, SET_FM_ITEMFORMS, 0}, true},
        {RT_EXPENSEFORM, false, {SET_FM_WIPFORMS, SET_FM_ITEMFORMS, 0}, true},
        {RT_PAYMENT, false, {SET_FM_PAYMENTS, 0, 0}, true},
        {RT_INVOICELINE, false, {SET_FM_INVOICECOMMENT, 0, 0}, true},
        {RT_ITEMLINE, false, {SET_FM_ITEMCOMMENT, 0, 0}, true},
        {RT_TIMELINE, false, {SET_FM_TIMECOMMENT, 0, 0}, true},
        {RT_FIXEDLINE, false, {SET_FM_FIXEDCOMMENT, 0, 0}, true},
        {RT_EXPENSELINE, false, {SET_FM_EXPCOMMENT, 0, 0}, true},
    };
    BOOL opened = FALSE;
    SHORT st = dbnOpenOnDemand(SLOT_WIP, &opened);
    if (st != S_OKAY)
        return dbnStatusTranslation(st);
    SHORT db = dbnSlot[SLOT_WIP].dbnDataBase;
    SHORT count = 0;
    BOOL open = FALSE;
    st = dbnBeginTransaction(&open);
    for (const Pass& p : kPasses) {
        if (st != S_OKAY)
            break;
        SHORT walk = EngineFirstOfType(p.type, &CurrTask, db);
        while (walk == S_OKAY) {
            bool orphan = true;
            for (LONG set : p.sets) {
                if (!set)
                    continue;
                SHORT t = p.owner ? EngineHasMembers(set, &CurrTask, db) : EngineIsMember(set, &CurrTask, db);
                if (t != S_EOS)
                    orphan = false;
            }
            if (orphan) {
                if (p.unlink)
                    EngineUnlinkAndDelete(&CurrTask, db);
                else
                    EngineDelete(&CurrTask, db);
                ++count;
            }
            walk = EngineNextOfType(p.type, &CurrTask, db);
        }
        if (walk < 0)
            st = walk;
    }
    st = dbnEndTransaction(open, st);
    if (opened)
        dbnCloseOnDemand(SLOT_WIP);
    if (st != S_OKAY) {
        /* Nothing was deleted after all. */
        dbnStatusTranslation(st);
        return 0;
    }
    return count;
}

/* ---- dissolving an invoice item ---- */

SHORT dbv_ReverseMove(LONG itemAddress, SHORT mode)
{
    /* 1. */
    if (mode != 0)
        return DBV_INVALID;
    /* 2. */
    BOOL opened = FALSE;
    SHORT st = dbnOpenOnDemand(SLOT_ITEMS, &opened);
    if (st != S_OKAY) {
        dbnStatusTranslation(st);
        return 1;
    }
    SHORT db = dbnSlot[SLOT_ITEMS].dbnDataBase;
    /* 3. */
    HLOCAL hBlock = StoreLocalAlloc(LHND, MEMBER_BLOCK);
    SHORT result = DBV_NOROOM;
    if (hBlock) {
        /* 4. Every form of the item goes back to its folder's work in process. */
        result = DBV_OK;
        for (;;) {
            st = EngineSetOwner(SET_FM_ITEMFORMS, itemAddress, &CurrTask, db);
            if (st == S_OKAY)
                st = EngineFirstMember(SET_FM_ITEMFORMS, &CurrTask, db);
            if (st == S_EOS)
                break;
            BYTE* b = static_cast<BYTE*>(LocalLock(hBlock));
            LONG address = 0, type = 0, folder = 0;
            char owner[KEY_LEN] = {};
            if (st == S_OKAY)
                st = EngineReadRecord(b + REQMEMBER_RECORD, &CurrTask, db);
            if (st == S_OKAY)
                st = EngineGetAddress(&address, &CurrTask, db);
            if (st == S_OKAY)
                st = EngineGetMemberType(SET_FM_ITEMFORMS, &type, &CurrTask, db);
            if (st == S_OKAY)
                st = EngineOwnerToCurrent(SET_FM_ITEMFORMS, &CurrTask, db);
            if (st == S_OKAY)
                st = EngineFindOwner(SET_FM_WIPITEMS, &CurrTask, db);
            if (st == S_OKAY)
                st = EngineReadField(FLD_WIPFOLDER_NAME, owner, &CurrTask, db);
            if (st == S_OKAY)
                st = EngineGetAddress(&folder, &CurrTask, db);
            if (st == S_OKAY && !formCode(type, false))
                st = S_INVALIDREQUEST;
            if (st == S_OKAY) {
                PutBlockWord(b, formCode(type, false));
                PutBlockLong(b + REQMEMBER_ADDRESS, address);
                PutBlockWord(b + REQMEMBER_COMMENT, 0);
                std::memcpy(b + REQMEMBER_OWNER, owner, KEY_LEN);
            }
            LocalUnlock(hBlock);
            if (st != S_OKAY) {
                result = dbnStatusTranslation(st);
                break;
            }
            result = dbv_MoveRecord(folder, hBlock, MOVE_FORMTOWIP);
            if (result != DBV_OK && result != DBV_LIMIT)
                break;   /* the same form would come first again: end the walk */
            result = DBV_OK;
        }
        /* 5. The item itself, unless a form stayed behind. */
        if (result == DBV_OK)
            result = deleteMember(hBlock, RQ_WIPITEM, itemAddress);
        /* 6. */
        LocalFree(hBlock);
    }
    if (opened)
        dbnCloseOnDemand(SLOT_ITEMS);
    dbnSetBackupFlag();
    return result;
}

/* ---- reversing the payments of a paid invoice ---- */

SHORT dbv_ReversePayments(HLOCAL hInvoiceBlock)
{
    /* 1. */
    BOOL opened = FALSE;
    SHORT st = dbnOpenOnDemand(SLOT_PAID, &opened);
    if (st != S_OKAY) {
        dbnStatusTranslation(st);
        return 1;
    }
    SHORT db = dbnSlot[SLOT_PAID].dbnDataBase;
    BYTE* b = static_cast<BYTE*>(LocalLock(hInvoiceBlock));
    if (!b) {
        if (opened)
            dbnCloseOnDemand(SLOT_PAID);
        return DBV_INVALID;
    }
    LONG invoice = GetBlockLong(b + REQMEMBER_ADDRESS);
    char client[KEY_LEN];
    std::memcpy(client, b + REQMEMBER_OWNER, KEY_LEN);
    LocalUnlock(hInvoiceBlock);

    SHORT result;
    LONG paidFolder = 0;
    /* 2. The paid folder that holds the invoice. */
    st = EngineSetAddress(invoice, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineFindOwner(SET_FM_PAID, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineGetAddress(&paidFolder, &CurrTask, db);
    /* 3. Every payment, write-off and credit goes. */
    if (st == S_OKAY)
        st = unlinkAllMembers(db, SET_FM_PAYMENTS, invoice);
    result = dbnStatusTranslation(st);
    if (st == S_OKAY) {
        /* 4. The client's unpaid folder, made when it is missing. */
        HLOCAL hFolder = StoreLocalAlloc(LHND, SHORT_BLOCK);
        HLOCAL hColour = 0;
        result = DBV_NOROOM;
        if (hFolder) {
            BYTE* f = static_cast<BYTE*>(LocalLock(hFolder));
            PutBlockWord(f, RQ_UNPAIDFOLDER);
            std::memcpy(f + REQPLAIN_RECORD, client, KEY_LEN);
            LocalUnlock(hFolder);
            result = dbv_Read(hFolder);
            if (result == DBV_NOTFOUND) {
                hColour = StoreLocalAlloc(LHND, SHORT_BLOCK);
                if (!hColour) {
                    result = DBV_NOROOM;
                } else {
                    BYTE* c = static_cast<BYTE*>(LocalLock(hColour));
                    PutBlockWord(c, RQ_UNPAIDCOLOUR);
                    std::memcpy(c + REQFIELDKEY_KEY, client, KEY_LEN);
                    LocalUnlock(hColour);
                    result = dbv_Read(hColour);
                    if (result == DBV_OK) {
                        c = static_cast<BYTE*>(LocalLock(hColour));
                        f = static_cast<BYTE*>(LocalLock(hFolder));
                        f[REQPLAIN_RECORD + offsetof(FOLDER, bColour)] = c[REQFIELDKEY_VALUE];
                        LocalUnlock(hFolder);
                        LocalUnlock(hColour);
                        result = dbv_Write(hFolder);
                    } else {
                        result = DBV_NOTFOUND;
                    }
                }
            }
        }
        if (result == DBV_OK || result == DBV_LIMIT) {
            /* 5. The invoice moves back, with no payments and no paid date. */
            result = dbv_MoveRecord(0, hInvoiceBlock, MOVE_PAIDTOUNPAID);
            if (result == DBV_OK || result == DBV_LIMIT) {
                b = static_cast<BYTE*>(LocalLock(hInvoiceBlock));
                auto* inv = reinterpret_cast<INVOICE*>(b + REQMEMBER_RECORD);
                PutBlockWord(b, RQ_UNPAIDINVOICE);
                std::memset(inv->achPaidDate, 0, sizeof inv->achPaidDate);
                inv->lPayments = 0;
                inv->lWriteOffs = 0;
                LocalUnlock(hInvoiceBlock);
                result = dbv_Update(hInvoiceBlock);
            }
            /* 6. The paid folder goes when it holds no invoice any more. */
            if (result == DBV_OK || result == DBV_LIMIT) {
                st = EngineSetOwner(SET_FM_PAID, paidFolder, &CurrTask, db);
                if (st == S_OKAY && EngineFirstMember(SET_FM_PAID, &CurrTask, db) == S_EOS) {
                    BYTE* f = static_cast<BYTE*>(LocalLock(hFolder));
                    std::memset(f, 0, SHORT_BLOCK);
                    PutBlockWord(f, RQ_PAIDFOLDER);
                    std::memcpy(f + REQPLAIN_RECORD, client, KEY_LEN);
                    LocalUnlock(hFolder);
                    result = dbv_Delete(hFolder);
                }
            }
        }
        if (hColour)
            LocalFree(hColour);
        if (hFolder)
            LocalFree(hFolder);
    }
    /* 7. */
    if (opened)
        dbnCloseOnDemand(SLOT_PAID);
    return result;
}

/* ---- deleting a paid invoice ---- */

SHORT dbnDeleteInvoice(LONG invoiceAddress, SHORT slot, HLOCAL hBlock)
{
    if (slot < 0 || slot >= DBV_SLOTS)
        return DBV_INVALID;
    BOOL opened = FALSE;
    SHORT st = dbnOpenOnDemand(slot, &opened);
    if (st != S_OKAY)
        return dbnStatusTranslation(st);
    SHORT db = dbnSlot[slot].dbnDataBase;
    /* A key list that reached its limit (10) is a success that the data
    ** store has told once: the deletion goes on and reports it at the end,
    ** rather than stopping with the invoice half deleted. */
    bool limitSeen = false;
    auto done = [&limitSeen](SHORT r) {
        if (r == DBV_LIMIT) {
            limitSeen = true;
            return DBV_OK;
        }
        return r;
    };
    /* 1. The payments. */
    SHORT result = done(dbnStatusTranslation(unlinkAllMembers(db, SET_FM_PAYMENTS, invoiceAddress)));
    /* 2. Each item with its forms. */
    while (result == DBV_OK) {
        st = EngineSetOwner(SET_FM_INVOICEITEMS, invoiceAddress, &CurrTask, db);
        if (st == S_OKAY)
            st = EngineFirstMember(SET_FM_INVOICEITEMS, &CurrTask, db);
        if (st == S_EOS)
            break;
        LONG item = 0;
        if (st == S_OKAY)
            st = EngineGetAddress(&item, &CurrTask, db);
        if (st == S_OKAY)
            st = EngineMakeOwner(SET_FM_ITEMFORMS, &CurrTask, db);
        while (st == S_OKAY && (st = EngineFirstMember(SET_FM_ITEMFORMS, &CurrTask, db)) == S_OKAY) {
            LONG type = 0, form = 0;
            st = EngineGetRecordType(&type, &CurrTask, db);
            if (st == S_OKAY)
                st = EngineGetAddress(&form, &CurrTask, db);
            if (st == S_OKAY && !formCode(type, true))
                st = S_INVALIDREQUEST;
            if (st != S_OKAY)
                break;
            result = done(deleteMember(hBlock, formCode(type, true), form));
            if (result != DBV_OK)
                break;   /* it would come first again: end the walk */
            st = EngineSetOwner(SET_FM_ITEMFORMS, item, &CurrTask, db);
        }
        if (result != DBV_OK)
            break;
        if (st != S_EOS) {
            result = done(dbnStatusTranslation(st));
            break;
        }
        result = done(deleteMember(hBlock, RQ_INVOICEITEM, item));
    }
    if (result == DBV_OK && st != S_EOS && st != S_OKAY)
        result = done(dbnStatusTranslation(st));
    /* 3. The invoice itself. */
    if (result == DBV_OK)
        result = done(deleteMember(hBlock, RQ_PAIDINVOICE, invoiceAddress));
    if (opened)
        dbnCloseOnDemand(slot);
    return result == DBV_OK && limitSeen ? DBV_LIMIT : result;
}
