/*
** Clean-up and reversals: the orphan clean-up that period closing runs, the
** dissolving of an invoice item, the reversal of a paid invoice's payments,
** the deletion of a paid invoice with all that hangs from it, and the
** comment an invoice item borrows from its first form or its project.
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

#include "store/dbn.h"
#include "store/engine/engine.h"
#include "store/records.h"

#include "platform/memory.h"
#include "store/host.h"

#include <cstring>

namespace {

constexpr UINT MEMBER_BLOCK = 221;     /* a member block big enough for any form */
constexpr UINT SHORT_BLOCK = 40;       /* code, name and a folder record or a value */
constexpr UINT SEARCH_BLOCK = 82;      /* code 123: owner, address, handle, project name */

void putWord(BYTE* p, WORD v) { std::memcpy(p, &v, sizeof v); }
void putLong(BYTE* p, LONG v) { std::memcpy(p, &v, sizeof v); }
LONG getLong(const BYTE* p)
{
    LONG v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
SHORT getShort(const BYTE* p)
{
    SHORT v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

/* Sets code and address of a member block, then hands it to dbv_Delete. */
SHORT deleteMember(HLOCAL hBlock, WORD code, LONG address)
{
    BYTE* b = static_cast<BYTE*>(LocalLock(hBlock));
    if (!b)
        return DBV_NOROOM;
    putWord(b, code);
    putLong(b + REQMEMBER_ADDRESS, address);
    putWord(b + REQMEMBER_COMMENT, 0);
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

/* The request code of a work form of record type `type`, `base` 600 or 700. */
WORD formCode(LONG type, WORD base)
{
    if (type == 10000) return base;
    if (type == 10001) return static_cast<WORD>(base + 2);
    if (type == 10002) return static_cast<WORD>(base + 1);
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
        {10003, true, {20000, 20008, 20009}, false}, {10004, true, {20010, 0, 0}, false},
        {10005, true, {20011, 0, 0}, false},         {10007, false, {20009, 20010, 20011}, true},
        {10006, false, {20008, 20005, 0}, true},     {10000, false, {20000, 20006, 0}, true},
        {10001, false, {20000, 20006, 0}, true},     {10002, false, {20000, 20006, 0}, true},
        {10008, false, {20012, 0, 0}, true},         {10013, false, {20004, 0, 0}, true},
        {10012, false, {20007, 0, 0}, true},         {10009, false, {20001, 0, 0}, true},
        {10011, false, {20003, 0, 0}, true},         {10010, false, {20002, 0, 0}, true},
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
            st = EngineSetOwner(20006, itemAddress, &CurrTask, db);
            if (st == S_OKAY)
                st = EngineFirstMember(20006, &CurrTask, db);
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
                st = EngineGetMemberType(20006, &type, &CurrTask, db);
            if (st == S_OKAY)
                st = EngineOwnerToCurrent(20006, &CurrTask, db);
            if (st == S_OKAY)
                st = EngineFindOwner(20008, &CurrTask, db);
            if (st == S_OKAY)
                st = EngineReadField(3000, owner, &CurrTask, db);
            if (st == S_OKAY)
                st = EngineGetAddress(&folder, &CurrTask, db);
            if (st == S_OKAY && !formCode(type, 600))
                st = S_INVALIDREQUEST;
            if (st == S_OKAY) {
                putWord(b, formCode(type, 600));
                putLong(b + REQMEMBER_ADDRESS, address);
                putWord(b + REQMEMBER_COMMENT, 0);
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
            result = deleteMember(hBlock, 115, itemAddress);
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
    LONG invoice = getLong(b + REQMEMBER_ADDRESS);
    char client[KEY_LEN];
    std::memcpy(client, b + REQMEMBER_OWNER, KEY_LEN);
    LocalUnlock(hInvoiceBlock);

    SHORT result;
    LONG paidFolder = 0;
    /* 2. The paid folder that holds the invoice. */
    st = EngineSetAddress(invoice, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineFindOwner(20011, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineGetAddress(&paidFolder, &CurrTask, db);
    /* 3. Every payment, write-off and credit goes. */
    if (st == S_OKAY)
        st = unlinkAllMembers(db, 20012, invoice);
    result = dbnStatusTranslation(st);
    if (st == S_OKAY) {
        /* 4. The client's unpaid folder, made when it is missing. */
        HLOCAL hFolder = StoreLocalAlloc(LHND, SHORT_BLOCK);
        HLOCAL hColour = 0;
        result = DBV_NOROOM;
        if (hFolder) {
            BYTE* f = static_cast<BYTE*>(LocalLock(hFolder));
            putWord(f, 127);
            std::memcpy(f + REQPLAIN_RECORD, client, KEY_LEN);
            LocalUnlock(hFolder);
            result = dbv_Read(hFolder);
            if (result == DBV_NOTFOUND) {
                hColour = StoreLocalAlloc(LHND, SHORT_BLOCK);
                if (!hColour) {
                    result = DBV_NOROOM;
                } else {
                    BYTE* c = static_cast<BYTE*>(LocalLock(hColour));
                    putWord(c, 112);
                    std::memcpy(c + REQFIELDKEY_KEY, client, KEY_LEN);
                    LocalUnlock(hColour);
                    result = dbv_Read(hColour);
                    if (result == DBV_OK) {
                        c = static_cast<BYTE*>(LocalLock(hColour));
                        f = static_cast<BYTE*>(LocalLock(hFolder));
                        f[REQPLAIN_RECORD + KEY_LEN] = c[REQFIELDKEY_KEY + KEY_LEN];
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
                putWord(b, 128);
                std::memset(inv->achPaidDate, 0, sizeof inv->achPaidDate);
                inv->lPayments = 0;
                inv->lWriteOffs = 0;
                LocalUnlock(hInvoiceBlock);
                result = dbv_Update(hInvoiceBlock);
            }
            /* 6. The paid folder goes when it holds no invoice any more. */
            if (result == DBV_OK || result == DBV_LIMIT) {
                st = EngineSetOwner(20011, paidFolder, &CurrTask, db);
                if (st == S_OKAY && EngineFirstMember(20011, &CurrTask, db) == S_EOS) {
                    BYTE* f = static_cast<BYTE*>(LocalLock(hFolder));
                    std::memset(f, 0, SHORT_BLOCK);
                    putWord(f, 135);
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
    /* 1. The payments. */
    SHORT result = dbnStatusTranslation(unlinkAllMembers(db, 20012, invoiceAddress));
    /* 2. Each item with its forms. */
    while (result == DBV_OK) {
        st = EngineSetOwner(20005, invoiceAddress, &CurrTask, db);
        if (st == S_OKAY)
            st = EngineFirstMember(20005, &CurrTask, db);
        if (st == S_EOS)
            break;
        LONG item = 0;
        if (st == S_OKAY)
            st = EngineGetAddress(&item, &CurrTask, db);
        if (st == S_OKAY)
            st = EngineMakeOwner(20006, &CurrTask, db);
        while (st == S_OKAY && (st = EngineFirstMember(20006, &CurrTask, db)) == S_OKAY) {
            LONG type = 0, form = 0;
            st = EngineGetRecordType(&type, &CurrTask, db);
            if (st == S_OKAY)
                st = EngineGetAddress(&form, &CurrTask, db);
            if (st == S_OKAY && !formCode(type, 700))
                st = S_INVALIDREQUEST;
            if (st != S_OKAY)
                break;
            result = deleteMember(hBlock, formCode(type, 700), form);
            if (result != DBV_OK)
                break;   /* it would come first again: end the walk */
            st = EngineSetOwner(20006, item, &CurrTask, db);
        }
        if (result != DBV_OK)
            break;
        if (st != S_EOS) {
            result = dbnStatusTranslation(st);
            break;
        }
        result = deleteMember(hBlock, 130, item);
    }
    if (result == DBV_OK && st != S_EOS && st != S_OKAY)
        result = dbnStatusTranslation(st);
    /* 3. The invoice itself. */
    if (result == DBV_OK)
        result = deleteMember(hBlock, 129, invoiceAddress);
    if (opened)
        dbnCloseOnDemand(slot);
    return result;
}

/* ---- an item's borrowed comment ---- */

void dbnGetGroupComments(HLOCAL hBlock, SHORT slot)
{
    BYTE* b = static_cast<BYTE*>(LocalLock(hBlock));
    if (!b)
        return;
    auto* item = reinterpret_cast<INVOICEITEM*>(b + REQMEMBER_RECORD);
    LONG address = getLong(b + REQMEMBER_ADDRESS);
    SHORT handle = getShort(b + REQMEMBER_COMMENT);
    BYTE flags = item->bCommentFlags;
    LocalUnlock(hBlock);
    /* 1. */
    if (handle != 0 || (flags & 0x10))
        return;
    /* 2. The item's first form. */
    SHORT db = dbnSlot[slot].dbnDataBase;
    if (db < 0)
        return;
    LONG type = 0;
    SHORT st = EngineSetOwner(20006, address, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineFirstMember(20006, &CurrTask, db);
    if (st == S_OKAY)
        st = EngineGetMemberType(20006, &type, &CurrTask, db);
    if (st != S_OKAY)
        return;
    LONG clientField, projectField, commentSet;
    switch (type) {
    case 10000: clientField = 0; projectField = 1; commentSet = 20001; break;
    case 10001: clientField = 1000; projectField = 1001; commentSet = 20003; break;
    case 10002: clientField = 2000; projectField = 2001; commentSet = 20002; break;
    default: return;
    }
    HLOCAL borrowed = 0;
    if (flags & 0x20) {
        /* 3. The project's comment, by a search read of the project. */
        HLOCAL hSearch = StoreLocalAlloc(LHND, SEARCH_BLOCK);
        if (!hSearch)
            return;
        BYTE* s = static_cast<BYTE*>(LocalLock(hSearch));
        putWord(s, 123);
        char text[KEY_LEN + 1] = {};
        EngineReadField(clientField, text, &CurrTask, db);
        std::memcpy(s + REQMEMBER_OWNER, text, KEY_LEN);
        std::memset(text, 0, sizeof text);
        EngineReadField(projectField, text, &CurrTask, db);
        std::memcpy(s + REQMEMBER_RECORD, text, KEY_LEN);
        LocalUnlock(hSearch);
        dbv_Read(hSearch);
        s = static_cast<BYTE*>(LocalLock(hSearch));
        borrowed = static_cast<HLOCAL>(getShort(s + REQMEMBER_COMMENT));
        LocalUnlock(hSearch);
        LocalFree(hSearch);
    } else {
        /* 4. The form's own comment, at most six lines. */
        st = EngineMakeOwner(commentSet, &CurrTask, db);
        if (st == S_OKAY)
            st = EngineFirstMember(commentSet, &CurrTask, db);
        if (st == S_OKAY) {
            borrowed = StoreLocalAlloc(LHND, 480);
            if (borrowed) {
                char* text = static_cast<char*>(LocalLock(borrowed));
                for (int i = 0; i < 6 && st == S_OKAY; ++i) {
                    st = EngineReadRecord(text + i * 80, &CurrTask, db);
                    if (st == S_OKAY)
                        st = EngineNextMember(commentSet, &CurrTask, db);
                }
                LocalUnlock(borrowed);
            }
        }
    }
    b = static_cast<BYTE*>(LocalLock(hBlock));
    if (b) {
        std::memcpy(b + REQMEMBER_COMMENT, &borrowed, sizeof(SHORT));
        LocalUnlock(hBlock);
    } else if (borrowed) {
        LocalFree(borrowed);
    }
}
