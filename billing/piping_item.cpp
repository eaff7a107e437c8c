/*
** Grouping work forms into one invoice item, the Invoice Item dialog
** ("D17") that reviews or edits an item, the choice of its comments and
** the Comments dialog ("D19") (piping.h).
**
** An item's comments come from one of three sources: the comments of its
** first work form (64), those of the forms' project (32), or a text of its
** own (16). The dialog keeps one text slot per source, so that switching
** sources back and forth loses nothing the user typed; it takes over the
** item's comment text when it starts and frees every slot when it ends.
*/
#include "billing/piping.h"

#include "billing/billing_blocks.h"
#include "billing/invoice_math.h"
#include "forms/fields.h"
#include "forms/units.h"
#include "kit/globals.h"
#include "kit/list_selections.h"
#include "kit/memory.h"
#include "kit/private_messages.h"
#include "kit/terminology.h"
#include "platform/controls.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

/* Help contexts of the dialogs. */
constexpr DWORD HELP_ITEMADD = 616;
constexpr DWORD HELP_ITEMEDIT = 619;
constexpr DWORD HELP_COMMENTSDLG = 611;

/* The source bits of the comment byte, and its choices. */
constexpr BYTE COMMENT_SOURCES = ITEMCOMMENT_FORM | ITEMCOMMENT_PROJECT | ITEMCOMMENT_OWN;
// Shares the byte with the kind letter: 'T' (0x54) marked non-billable is stored as 0xD4, so mask
// this bit off before comparing letters.
constexpr BYTE KIND_NONBILLABLE = 0x80;

/* The text slots of the dialog, one per source. */
enum { SLOT_FORMTEXT, SLOT_OWNTEXT, SLOT_PROJECTTEXT, TEXT_SLOTS };

/* Bytes of a request block that holds any work form. */
constexpr UINT FORMBLOCK_BYTES = sizeof(REQMEMBER) + sizeof(TIMEFORM);

/* The Invoice Item dialog being shown (modal: one at a time). */
struct ITEMDLGSTATE {
    // The block belongs to the caller, who frees it after the dialog ends. Its comment handle
    // stays 0 while the slots own the texts.
    HLOCAL hMemDialogData;        /* the REQINVOICEITEM block */
    SHORT nMenuID;                /* 60 adding, 61 editing */
    // When editing, ItemSave skips the store update unless this is set, so a new way of changing
    // the item must set it too.
    BOOL nDlgModified;
    BOOL bCommentsEdited;         /* the user typed over the comments shown */
    HLOCAL ahSlot[TEXT_SLOTS];    /* 0: no text in that slot */
    // Survives while the amount field shows 0.00 for a non-billable item, so that clearing the box
    // can bring the amount back.
    double dAmount;               /* the remembered invoice amount, dollars */
    char szClient[NAMEKEY_LEN];
};
// Shared by the dialog's helpers in place of a window property. ItemInit resets it for each run,
// and CheckComments reads it without being handed any state.
static ITEMDLGSTATE item;

/* ---- Texts ------------------------------------------------------------------ */

static int SlotOfSource(BYTE bSource)
{
    // Expects one source bit, already masked with COMMENT_SOURCES. A value with other bits mixed
    // in would land in the own-text slot.
    switch (bSource) {
    case ITEMCOMMENT_FORM: return SLOT_FORMTEXT;
    case ITEMCOMMENT_PROJECT: return SLOT_PROJECTTEXT;
    default: return SLOT_OWNTEXT;
    }
}

/* A text block holding text (480 bytes at least, so that any comment fits). */
static HLOCAL NewText(const char* pszText)
{
    // A null pointer counts as empty text and still yields a block, so an own-text slot can be
    // nonzero and yet hold nothing.
    size_t n = pszText ? std::strlen(pszText) : 0;
    if (n > COMMENT_MAX)
        n = COMMENT_MAX;
    // LHND clears the block, which supplies the terminator after the copied characters. The caller
    // owns the handle; 0 means there was no memory.
    HLOCAL h = MerLocalAlloc(LHND, COMMENT_BLOCK);
    if (h && n) {
        std::memcpy(LocalLock(h), pszText, n);
        LocalUnlock(h);
    }
    return h;
}

/* Copies a text block's text (bounded by its size) into buf (480 bytes). */
static void TextOf(HLOCAL h, char* pszBuf)
{
    pszBuf[0] = '\0';
    // Handles are tested as signed numbers here: zero or less means no text, and the buffer is
    // already an empty string.
    if (h <= 0)
        return;
    auto* p = static_cast<const char*>(LocalLock(h));
    if (p) {
        // The text may fill its block without a terminator, so the scan stops at the block's size
        // and the terminator is added in the buffer.
        size_t n = strnlen(p, std::min<size_t>(LocalSize(h), COMMENT_MAX));
        std::memcpy(pszBuf, p, n);
        pszBuf[n] = '\0';
    }
    LocalUnlock(h);
}

static void FreeText(HLOCAL* ph)
{
    // Setting the handle to 0 afterwards makes a second call harmless. The paths that release a
    // text twice over, such as the group's error path, depend on that.
    if (*ph > 0)
        LocalFree(*ph);
    *ph = 0;
}

/* The comments of a client's project (request code 123); 0 when it has
** none or cannot be read. */
static HLOCAL ReadProjectComments(const char* pszClient, const char* pszProject)
{
    HLOCAL h = MerLocalAlloc(LHND, sizeof(REQPROJECT));
    if (!h)
        return 0;
    // The same block carries the question and the answer: the client and project names go in, and
    // the read fills in the record and the comment handle.
    auto* p = static_cast<REQPROJECT*>(LocalLock(h));
    p->h.nCode = RQ_FINDPROJECT;
    CopyNameKey(p->h.szOwner, pszClient);
    CopyNameKey(p->rec.szName, pszProject);
    LocalUnlock(h);
    HLOCAL hText = 0;
    if (dbv_Read(h) == DBV_OK) {
        p = static_cast<REQPROJECT*>(LocalLock(h));
        hText = static_cast<HLOCAL>(p->h.hComment > 0 ? p->h.hComment : 0);
        LocalUnlock(h);
    }
    // Frees only the request block. The comment text is a separate block that now belongs to the
    // caller.
    LocalFree(h);
    return hText;
}

/* ---- Group ------------------------------------------------------------------ */

/* The amount of a work form as the group adds it: unrounded for a time
** form, which the running total truncates. */
static double FormCents(const BYTE* pBlock, char* pcKind, BYTE* pbTaxable, char* pszProject)
{
    auto* h = reinterpret_cast<const REQMEMBER*>(pBlock);
    const BYTE* rec = pBlock + REQMEMBER_RECORD;
    auto* c = reinterpret_cast<const FORMCOMMON*>(rec);
    CopyNameKey(pszProject, c->szProject);
    // The request code left by the enumeration tells which record layout follows the header. Any
    // code other than the two named is read as a fixed form.
    switch (h->nCode) {
    case RQ_WIPTIMEFORM: {
        auto* t = reinterpret_cast<const TIMEFORM*>(rec);
        *pcKind = 'T';
        *pbTaxable = t->bTaxable;
        return TimeFormCents(t->lRate, t->lBillableHours);
    }
    case RQ_WIPEXPENSEFORM: {
        auto* e = reinterpret_cast<const EXPENSEFORM*>(rec);
        *pcKind = 'E';
        *pbTaxable = e->bTaxable;
        return e->lAmount;
    }
    default: {
        auto* f = reinterpret_cast<const FIXEDFORM*>(rec);
        *pcKind = 'F';
        *pbTaxable = f->bTaxable;
        return f->lAmount;
    }
    }
}

/* The outcome of walking the selected forms into one item. */
enum GROUPWALK { GROUP_MADE, GROUP_OVERFLOW, GROUP_TAXMIX };

/* Fills the item in memory from every marked form of list 257, as the
** first form decides and the others follow; *phFormText gets the first
** form's comment text. */
static GROUPWALK WalkGroup(REQINVOICEITEM* pItem, HLOCAL hForm, char* pszProject, HLOCAL* phFormText)
{
    int nMismatch = 0;
    BOOL bFirst = TRUE;
    double dTotal = 0.0;
    SHORT more;
    do {
        // The last form arrives together with a zero result, so the body must handle the block
        // before the loop tests it. An empty selection must be ruled out beforehand by
        // dbv_EnumStartSelections.
        more = dbv_EnumSelections(ENUM_READ, hForm, LT_WIPFORMS);
        auto* pBlock = static_cast<BYTE*>(LocalLock(hForm));
        auto* h = reinterpret_cast<REQMEMBER*>(pBlock);
        // Takes the comment text out of the block, which the next read reuses. From here this loop
        // must either keep the text or free it.
        HLOCAL hText = static_cast<HLOCAL>(h->hComment > 0 ? h->hComment : 0);
        h->hComment = 0;
        char cKind;
        BYTE bTaxable;
        char szProject[NAMEKEY_LEN];
        double dCents = FormCents(pBlock, &cKind, &bTaxable, szProject);
        LocalUnlock(hForm);
        INVOICEITEM& r = pItem->rec;
        // The first form sets the project, the taxable flag, the kind and the starting amount
        // against which the later forms are compared.
        if (bFirst) {
            bFirst = FALSE;
            r.bCommentFlags = ITEMCOMMENT_FORM | ITEMCOMMENT_ALLOWFORM | ITEMCOMMENT_ALLOWNONE;
            *phFormText = hText;
            CopyNameKey(pszProject, szProject);
            if (pszProject[0])
                r.bCommentFlags |= ITEMCOMMENT_ALLOWPROJECT;
            r.bTaxable = bTaxable;
            r.bKind = static_cast<BYTE>(cKind);
            LONG lFirst;
            TruncToLong(dCents, &lFirst);
            r.lAmount = lFirst;
            dTotal = lFirst;
            // In a do loop this jumps to the test of more, so a single selected form ends the walk
            // here with its own comments still the source.
            continue;
        }
        // Only the first form's text can become the item's comments; the texts of later forms are
        // dropped at once.
        FreeText(&hText);
        /* Several forms: the form's own comments are no longer a choice. */
        r.bCommentFlags &= static_cast<BYTE>(~(ITEMCOMMENT_FORM | ITEMCOMMENT_ALLOWFORM));
        FreeText(phFormText);
        BYTE bSource = ITEMCOMMENT_OWN;
        // The permission bit doubles as memory: the first form with a different project clears it,
        // and a later form that matches again cannot restore it. An empty first project leaves it
        // clear from the start.
        if ((r.bCommentFlags & ITEMCOMMENT_ALLOWPROJECT) && dbnTextCompare(szProject, pszProject) == 0)
            bSource = ITEMCOMMENT_PROJECT;
        else
            r.bCommentFlags &= static_cast<BYTE>(~ITEMCOMMENT_ALLOWPROJECT);
        // Swaps the source bits and leaves the permission bits alone, so exactly one source is set
        // after each form.
        r.bCommentFlags = static_cast<BYTE>((r.bCommentFlags & ~COMMENT_SOURCES) | bSource);
        if (bTaxable != r.bTaxable) {
            // The walk goes on without adding this amount. The total is then incomplete, but the
            // GROUP_TAXMIX result makes the caller discard the item.
            ++nMismatch;
            continue;
        }
        // Once the kind is 'G' it stays so, since no form has that letter: 'T', 'E', 'T' gives
        // 'T', 'G', 'G'.
        if (r.bKind != static_cast<BYTE>(cKind))
            r.bKind = 'G';
        LONG lTotal;
        // The fraction is dropped at each step and not carried on: 1050.6 and 200.6 cents give
        // 1050, then 1250.6, which becomes 1250 and not 1251.
        TruncToLong(dTotal + dCents, &lTotal);
        dTotal = lTotal;
        // Leaves before the remaining forms are read. No text is left behind, because the first
        // form's text was freed when the second form came.
        if (dTotal > ITEM_AMOUNT_MAX) {
            r.lAmount = ITEM_AMOUNT_MAX;
            return GROUP_OVERFLOW;
        }
        r.lAmount = lTotal;
    } while (more);
    return nMismatch ? GROUP_TAXMIX : GROUP_MADE;
}

/* Moves every marked form under the new item, as one group; on failure
** the item goes again, so that no item stands without its forms. */
static BOOL MoveGroupForms(HLOCAL hItem, HLOCAL hForm)
{
    auto* p = static_cast<REQINVOICEITEM*>(LocalLock(hItem));
    // The item's address in the store, which the moves need as their target. The block must
    // therefore have been written before this is called.
    LONG lItem = p->h.lAddress;
    LocalUnlock(hItem);
    SHORT st = DBV_OK;
    // The walk has used up the first enumeration, so it is started anew. If either call fails no
    // group is open, and dbv_EndBulk must not be reached.
    if (!dbv_EnumStartSelections(LT_WIPFORMS) || !dbv_BeginBulk(LN_NOTIFYOFF))
        st = DBV_FAILED;
    if (st == DBV_OK) {
        SHORT more;
        do {
            more = dbv_EnumSelections(ENUM_NAMES, hForm, LT_WIPFORMS);
            // Must come before the last move, so that this move is made with notices on again and
            // the lists hear of the change.
            if (!more)
                dbv_BulkResume();
            // The block is passed on as the enumeration filled it. DBV_LIMIT counts as a completed
            // move and is turned into DBV_OK so that the loop continues.
            st = dbv_MoveRecord(lItem, hForm, MOVE_FORMTOITEM);
            if (st == DBV_LIMIT)
                st = DBV_OK;
        } while (more && st == DBV_OK);
        // Called after a failed move too, with FALSE, because the open group has to be closed
        // either way.
        SHORT end = dbv_EndBulk(st == DBV_OK);
        // A failed move keeps its own result; only when the moves succeeded does the outcome of
        // closing the group decide.
        if (st == DBV_OK)
            st = end;
    }
    if (st == DBV_OK)
        return TRUE;
    p = static_cast<REQINVOICEITEM*>(LocalLock(hItem));
    p->h.hComment = 0;
    LocalUnlock(hItem);
    // The dialog wrote the item before the group began, so ending the group does not remove it and
    // it has to be deleted separately.
    dbv_Delete(hItem);
    return FALSE;
}

// Works in three stages: WalkGroup fills the item in memory, the dialog writes it to the store,
// and MoveGroupForms puts the forms under it. Until the dialog ends with 1 the store holds no new
// item, so the earlier exits have only memory and marks to tidy up.
void InvoiceFilterWips(HWND hwndBody, INVOICEHEADER* pHeader, INVOICESTATE* pState)
{
    HCURSOR hOld = SetCursor(LoadCursor(0, IDC_WAIT));
    SHORT nFolder = static_cast<SHORT>(pState->nClientIndex);
    RecordListBoxSelections(pState->hwndWips, LT_WIPFORMS, nFolder);
    if (!dbv_EnumStartSelections(LT_WIPFORMS)) {
        SetCursor(hOld);
        return;
    }
    HLOCAL hItem = MerLocalAlloc(LHND, sizeof(REQINVOICEITEM));
    HLOCAL hForm = MerLocalAlloc(LHND, FORMBLOCK_BYTES);
    if (!hItem || !hForm) {
        if (hItem)
            LocalFree(hItem);
        if (hForm)
            LocalFree(hForm);
        // The marks were set by RecordListBoxSelections above, so this exit must clear them just
        // as the normal end does.
        dbv_SetSelection(SEL_DESELECTALL, nFolder, 0, LT_WIPFORMS);
        SetCursor(hOld);
        return;
    }
    auto* p = static_cast<REQINVOICEITEM*>(LocalLock(hItem));
    p->h.nCode = RQ_WIPITEM;
    CopyNameKey(p->h.szOwner, pState->szClientKey);
    // The current item count serves as the new item's sequence number: with three items present
    // the new one gets 3.
    p->rec.nSequence = static_cast<SHORT>(pState->nItems);
    char szProject[NAMEKEY_LEN] = {};
    HLOCAL hFormText = 0;
    // WalkGroup writes through p, so the item block stays locked for the whole walk.
    GROUPWALK walk = WalkGroup(p, hForm, szProject, &hFormText);
    LocalUnlock(hItem);
    SetCursor(hOld);

    BOOL bAdded = FALSE;
    if (walk == GROUP_OVERFLOW || walk == GROUP_TAXMIX) {
        BillingWarn(hwndBody, walk == GROUP_OVERFLOW ? IDS_MAX_9999999 : IDS_GROUP_TAXMIX);
        FreeText(&hFormText);
    } else {
        p = static_cast<REQINVOICEITEM*>(LocalLock(hItem));
        INVOICEITEM& r = p->rec;
        // The billable amount keeps the sum of the forms, while the invoice amount may be changed
        // in the dialog.
        r.lBillableAmount = r.lAmount;
        std::memset(r.szDescription, 0, sizeof r.szDescription);
        // The description starts as the project name, cut to 35 characters. ChooseComments relies
        // on this when it looks up the project's comments for an item not yet written.
        std::memcpy(r.szDescription, szProject, strnlen(szProject, 35));
        if (r.bTaxable) {
            r.lTaxRate = InvoiceClientTaxRate(pState->szClientKey);
            r.lTax = ItemTax(r.lTaxRate, r.lAmount);
        }
        // The source left by the walk tells how many forms there were: the form source remains
        // with one form, while several give the project or an own text.
        switch (r.bCommentFlags & COMMENT_SOURCES) {
        case ITEMCOMMENT_OWN:
            FreeText(&hFormText);
            p->h.hComment = static_cast<SHORT>(NewText(""));
            break;
        case ITEMCOMMENT_PROJECT:
            FreeText(&hFormText);
            p->h.hComment = static_cast<SHORT>(ReadProjectComments(pState->szClientKey, szProject));
            break;
        default:
            p->h.hComment = static_cast<SHORT>(hFormText);
            break;
        }
        LocalUnlock(hItem);
        FILTERDLGPARAM param {hItem, INVOICE_MODE_NEW, pState->szClientKey};
        // Reuses the project buffer for the dialog's template name, so the project name must not
        // be needed after this point.
        LoadString(hInst, IDS_ITEMDIALOG, szProject, sizeof szProject);
        // A result of 1 means the item is already in the store and its address is in the block, as
        // MoveGroupForms requires.
        if (DialogBoxParam(hInst, szProject, hwndBody, FILTERDLG, reinterpret_cast<LPARAM>(&param)) == 1) {
            hOld = SetCursor(LoadCursor(0, IDC_WAIT));
            if (MoveGroupForms(hItem, hForm)) {
                if (pHeader)
                    pHeader->bModified = TRUE;
                // Counted only after the forms have moved, so that a failed move leaves the next
                // sequence number unchanged.
                pState->nItems++;
                bAdded = TRUE;
            }
            SetCursor(hOld);
        }
        /* The dialog took over the text; a text it never saw goes here. */
        p = static_cast<REQINVOICEITEM*>(LocalLock(hItem));
        HLOCAL hText = static_cast<HLOCAL>(p->h.hComment > 0 ? p->h.hComment : 0);
        p->h.hComment = 0;
        LocalUnlock(hItem);
        FreeText(&hText);
    }
    // Reached after success, cancellation and refusal alike, so no marks remain for a later
    // command to pick up.
    dbv_SetSelection(SEL_DESELECTALL, nFolder, 0, LT_WIPFORMS);
    LocalFree(hForm);
    LocalFree(hItem);
    if (bAdded) {
        InvoiceSumGroups(hwndBody, pState, dbv_BeginList(0, LT_INVOICEITEMS, pState->nWipIndex, SORT_NONE));
        EnableWindow(pState->hwndItems, TRUE);
        SetFocus(pState->hwndItems);
    } else {
        SetFocus(pState->hwndWips);
    }
}

/* ---- The Invoice Item dialog ------------------------------------------------ */

static REQINVOICEITEM* LockItem()
{
    // Each call needs a matching UnlockItem, and the pointer must not be used after it.
    return static_cast<REQINVOICEITEM*>(LocalLock(item.hMemDialogData));
}
static void UnlockItem()
{
    LocalUnlock(item.hMemDialogData);
}

static BYTE ItemSource()
{
    BYTE b = LockItem()->rec.bCommentFlags;
    UnlockItem();
    return static_cast<BYTE>(b & COMMENT_SOURCES);
}

static void SetItemSource(BYTE bSource)
{
    REQINVOICEITEM* p = LockItem();
    // Clears the three source bits before setting the new one, so that two sources are never set
    // together; the permission bits stay.
    p->rec.bCommentFlags = static_cast<BYTE>((p->rec.bCommentFlags & ~COMMENT_SOURCES) | bSource);
    UnlockItem();
}

static void SetMoney(HWND hDlg, int nID, double dDollars)
{
    char sz[UNITS_NUMBER_TEXT];
    std::snprintf(sz, sizeof sz, "%.2f", dDollars);
    SetDlgItemText(hDlg, nID, sz);
}

/* "Tax:" for an amount in dollars at the percentage of the tax field. */
static void ShowTax(HWND hDlg)
{
    double p = EditGetPercentage(GetDlgItem(hDlg, IDC_ITEM_TAXRATE));
    // For display only, using the remembered amount: 200.00 dollars at 8.25 percent shows 16.50.
    // The tax that is stored is computed in cents by ItemSave.
    SetMoney(hDlg, IDC_ITEM_TAX, item.dAmount * p * 0.01);
}

/* The stored item read back, so that the data store supplies the comments
** of its form or project (mode 61): the item is updated without a text of
** its own first. The text read goes into the slot. */
static void FetchBorrowedText(int nSlot)
{
    REQINVOICEITEM* p = LockItem();
    // The caller has already set the new source in the block, so the update tells the store whose
    // comments the following read should deliver.
    p->h.hComment = 0;
    UnlockItem();
    if (dbv_Update(item.hMemDialogData) == DBV_OK) {
        p = LockItem();
        p->h.hComment = 0;
        UnlockItem();
        if (dbv_Read(item.hMemDialogData) == DBV_OK) {
            p = LockItem();
            item.ahSlot[nSlot] = static_cast<HLOCAL>(p->h.hComment > 0 ? p->h.hComment : 0);
            UnlockItem();
        }
    }
    // Runs on failure as well. After a good read the slot owns the text, and a handle left in the
    // block would give it two owners.
    p = LockItem();
    p->h.hComment = 0;
    UnlockItem();
}

void CheckComments(HWND hDlg)
{
    // Once an edit is known, further comparisons are pointless. ChooseComments resets the flag
    // when it shows another source's text.
    if (item.bCommentsEdited)
        return;
    char szField[COMMENT_BLOCK], szCurrent[COMMENT_BLOCK];
    GetDlgItemText(hDlg, IDC_ITEM_COMMENTS, szField, sizeof szField);
    BYTE bSource = ItemSource();
    // Compares the field with the slot it was filled from, so merely passing through the field
    // does not count as an edit.
    TextOf(item.ahSlot[SlotOfSource(bSource)], szCurrent);
    if (std::strcmp(szField, szCurrent) == 0)
        return;
    // The borrowed text stays untouched in its slot and can be chosen again. The typed text is
    // still only in the field; ItemSave or ChooseComments copies it to the own slot.
    if (bSource != ITEMCOMMENT_OWN) {
        SetItemSource(ITEMCOMMENT_OWN);
        if (!item.ahSlot[SLOT_OWNTEXT])
            item.ahSlot[SLOT_OWNTEXT] = NewText("");
    }
    item.bCommentsEdited = TRUE;
}

static BOOL ItemInit(HWND hDlg, const FILTERDLGPARAM* pParam)
{
    hwndModalDLG = hDlg;
    item = ITEMDLGSTATE {};
    item.hMemDialogData = pParam->hItem;
    item.nMenuID = pParam->nMode;
    CopyNameKey(item.szClient, pParam->pszClientKey);

    char szButton[32], szCaption[80], szNew[112];
    // The button's label must be set before the caption is put together below, because the caption
    // begins with that label.
    if (item.nMenuID == INVOICE_MODE_NEW) {
        LoadString(hInst, IDS_ADD, szButton, sizeof szButton);
        SetDlgItemText(hDlg, IDOK, szButton);
    }
    GetDlgItemText(hDlg, IDOK, szButton, sizeof szButton);
    GetWindowText(hDlg, szCaption, sizeof szCaption);
    std::snprintf(szNew, sizeof szNew, "%s%s", szButton, szCaption);
    SetWindowText(hDlg, szNew);

    REQINVOICEITEM* p = LockItem();
    // A copy of the record, so that the block can be unlocked before the calls that fill the
    // controls.
    INVOICEITEM r = p->rec;
    BYTE bSource = static_cast<BYTE>(r.bCommentFlags & COMMENT_SOURCES);
    // The text changes owner here: the slot will free it, and clearing the block's handle keeps
    // the caller from freeing it as well.
    item.ahSlot[SlotOfSource(bSource)] = static_cast<HLOCAL>(p->h.hComment > 0 ? p->h.hComment : 0);
    p->h.hComment = 0;
    UnlockItem();

    if (r.bTaxable) {
        char sz[UNITS_NUMBER_TEXT];
        // The rate is held in thousandths of a percent: 8250 is shown as 8.250. The tax is in
        // cents, hence the factor 0.01.
        std::snprintf(sz, sizeof sz, "%.3f", r.lTaxRate * 0.001);
        SetDlgItemText(hDlg, IDC_ITEM_TAXRATE, sz);
        SetMoney(hDlg, IDC_ITEM_TAX, r.lTax * 0.01);
    } else {
        for (int id : {IDC_ITEM_TAXLABEL, IDC_ITEM_TAXRATE, IDC_ITEM_PERCENT, IDC_ITEM_TAXTEXT, IDC_ITEM_TAX})
            ShowWindow(GetDlgItem(hDlg, id), SW_HIDE);
    }
    char szText[COMMENT_BLOCK];
    TextOf(item.ahSlot[SlotOfSource(bSource)], szText);
    SetDlgItemText(hDlg, IDC_ITEM_COMMENTS, szText);
    SetMoney(hDlg, IDC_ITEM_BILLABLE, r.lBillableAmount * 0.01);
    SetMoney(hDlg, IDC_ITEM_AMOUNT, r.lAmount * 0.01);
    item.dAmount = r.lAmount * 0.01;
    BOOL bNonBillable = (r.bKind & KIND_NONBILLABLE) != 0;
    CheckDlgButton(hDlg, IDC_ITEM_NONBILLABLE, bNonBillable);
    if (bNonBillable) {
        SetDlgItemText(hDlg, IDC_ITEM_AMOUNT, "0.00");
        EnableWindow(GetDlgItem(hDlg, IDC_ITEM_AMOUNT), FALSE);
        // A non-billable item was saved with an amount of 0, so the amount to restore is taken
        // from the billable amount.
        item.dAmount = r.lBillableAmount * 0.01;
    }
    // This flag is shared with the field checks and ItemSave; one left set from earlier would
    // block saving.
    bErrorReported = FALSE;
    CenterDialogBox(hDlg);
    return TRUE;
}

/* "Co&mments...": the Comments dialog chooses the source. */
static void ChooseComments(HWND hDlg)
{
    REQINVOICEITEM* p = LockItem();
    BYTE bFlags = p->rec.bCommentFlags;
    char szDescription[NAMEKEY_LEN];
    CopyNameKey(szDescription, p->rec.szDescription);
    UnlockItem();
    char szName[8];
    LoadString(hInst, IDS_COMMENTSDIALOG, szName, sizeof szName);
    // Cancel gives 0, and a dialog that cannot be created gives -1, which becomes 255 in a byte.
    // Neither matches a source below, so nothing changes.
    BYTE bChosen = static_cast<BYTE>(DialogBoxParam(hInst, szName, hDlg, COMMENTSDLG, bFlags));
    if (bChosen == ITEMCOMMENT_FORM || bChosen == ITEMCOMMENT_PROJECT || bChosen == ITEMCOMMENT_OWN) {
        BYTE bPrevious = static_cast<BYTE>(bFlags & COMMENT_SOURCES);
        // Typing over borrowed comments has already made the source the own text, since leaving
        // the field runs CheckComments. Saving the field here therefore keeps that typing before
        // the field is refilled.
        if (bPrevious == ITEMCOMMENT_OWN) {
            char szField[COMMENT_BLOCK];
            GetDlgItemText(hDlg, IDC_ITEM_COMMENTS, szField, sizeof szField);
            FreeText(&item.ahSlot[SLOT_OWNTEXT]);
            item.ahSlot[SLOT_OWNTEXT] = NewText(szField);
        }
        // Must precede the fetch below, because FetchBorrowedText sends this source to the store
        // with the item.
        SetItemSource(bChosen);
        if (bChosen != bPrevious) {
            int nSlot = SlotOfSource(bChosen);
            // A slot is filled the first time its source is chosen; later choices show the text
            // kept there. When adding, the form's text needs no fetch, as ItemInit has put it in
            // its slot.
            if (!item.ahSlot[nSlot]) {
                if (bChosen == ITEMCOMMENT_OWN)
                    item.ahSlot[nSlot] = NewText("");
                else if (item.nMenuID == INVOICE_MODE_OPEN)
                    FetchBorrowedText(nSlot);
                else if (bChosen == ITEMCOMMENT_PROJECT)
                    item.ahSlot[nSlot] = ReadProjectComments(item.szClient, szDescription);
            }
            char szText[COMMENT_BLOCK];
            TextOf(item.ahSlot[nSlot], szText);
            SetDlgItemText(hDlg, IDC_ITEM_COMMENTS, szText);
            // The field now matches its slot again, so a new edit has to be detected afresh.
            item.bCommentsEdited = FALSE;
            item.nDlgModified = TRUE;
        }
    }
    SetFocus(GetDlgItem(hDlg, IDC_ITEM_COMMENTS));
}

static void NonBillableClicked(HWND hDlg)
{
    // Leaves item.dAmount alone: with 125.50 remembered, checking the box shows 0.00 and clearing
    // it shows 125.50 again.
    BOOL bChecked = IsDlgButtonChecked(hDlg, IDC_ITEM_NONBILLABLE) == BST_CHECKED;
    if (bChecked)
        SetDlgItemText(hDlg, IDC_ITEM_AMOUNT, "0.00");
    else
        SetMoney(hDlg, IDC_ITEM_AMOUNT, item.dAmount);
    EnableWindow(GetDlgItem(hDlg, IDC_ITEM_AMOUNT), !bChecked);
}

/* "Save" or "Add". */
static void ItemSave(HWND hDlg)
{
    // Set while a field holds a value that failed its check; the dialog stays open until the field
    // is corrected.
    if (bErrorReported)
        return;
    REQINVOICEITEM* p = LockItem();
    INVOICEITEM& r = p->rec;
    // Replaces only the top bit, so the letter of the kind survives the box being checked and
    // cleared.
    BYTE bKind = static_cast<BYTE>((r.bKind & ~KIND_NONBILLABLE) |
                                   (IsDlgButtonChecked(hDlg, IDC_ITEM_NONBILLABLE) == BST_CHECKED ? KIND_NONBILLABLE : 0));
    if (bKind != r.bKind) {
        r.bKind = bKind;
        item.nDlgModified = TRUE;
    }
    if (r.bTaxable) {
        // The rate is handled before the amount, so that a changed amount below is taxed at the
        // new rate.
        LONG lRate = PercentageToThousandths(EditGetPercentage(GetDlgItem(hDlg, IDC_ITEM_TAXRATE)));
        if (lRate != r.lTaxRate) {
            r.lTaxRate = lRate;
            r.lTax = ItemTax(lRate, r.lAmount);
            item.nDlgModified = TRUE;
        }
    }
    // A non-billable item shows 0.00, so its invoice amount and tax are computed from 0 while its
    // billable amount is kept.
    LONG lAmount = MoneyToCents(EditGetRate(GetDlgItem(hDlg, IDC_ITEM_AMOUNT)));
    if (lAmount != r.lAmount) {
        r.lAmount = lAmount;
        r.lTax = ItemTax(r.lTaxRate, lAmount);
        item.nDlgModified = TRUE;
    }
    UnlockItem();

    // Catches typing when the comments field still has the focus, as when Enter presses the
    // default button and no focus loss has been reported.
    CheckComments(hDlg);
    if (item.bCommentsEdited) {
        char szField[COMMENT_BLOCK];
        GetDlgItemText(hDlg, IDC_ITEM_COMMENTS, szField, sizeof szField);
        FreeText(&item.ahSlot[SLOT_OWNTEXT]);
        item.ahSlot[SLOT_OWNTEXT] = NewText(szField);
        SetItemSource(ITEMCOMMENT_OWN);
        item.nDlgModified = TRUE;
    }
    BYTE bSource = ItemSource();
    char szText[COMMENT_BLOCK];
    TextOf(item.ahSlot[SlotOfSource(bSource)], szText);
    p = LockItem();
    // The description follows the first 35 characters of the comments; with empty comments the
    // earlier one, such as the project name, stays.
    if (szText[0]) {
        std::memset(p->rec.szDescription, 0, sizeof p->rec.szDescription);
        std::memcpy(p->rec.szDescription, szText, strnlen(szText, 35));
    }
    /* An item whose comments come from its form stores no text. */
    p->h.hComment = static_cast<SHORT>(bSource == ITEMCOMMENT_FORM ? 0 : item.ahSlot[SlotOfSource(bSource)]);
    UnlockItem();

    SHORT st;
    // A new item is written in any case. An unchanged edited item gets -1, which skips the store
    // and ends the dialog with 0, as Cancel does.
    if (item.nMenuID == INVOICE_MODE_NEW)
        st = dbv_Write(item.hMemDialogData);
    else if (!item.nDlgModified)
        st = -1;
    else
        st = dbv_Update(item.hMemDialogData);
    // The slots still own the texts and free them at WM_DESTROY. A handle left in the block would
    // be freed a second time by InvoiceFilterWips.
    p = LockItem();
    p->h.hComment = 0;
    UnlockItem();
    EndDialog(hDlg, st == DBV_OK || st == DBV_LIMIT ? 1 : 0);
}

/* Edits losing the focus: the checks of the fields and the comments. */
static void ItemFieldLeft(HWND hDlg, int nID)
{
    switch (nID) {
    case IDC_ITEM_TAXRATE:
        // The result is kept as the new error state, and the last argument tells the check whether
        // an error was already outstanding.
        bErrorReported = DlgCheckPercentage(hDlg, nID, !bErrorReported);
        if (bErrorReported)
            DlgFocusFieldLater(hDlg, nID);
        else
            ShowTax(hDlg);
        break;
    case IDC_ITEM_AMOUNT:
        bErrorReported = DlgCheckAmount(hDlg, nID, AMOUNT_LIMIT_9999999, IDS_MAX_9999999, !bErrorReported);
        if (bErrorReported) {
            DlgFocusFieldLater(hDlg, nID);
        } else {
            // Only an amount that passed its check is remembered. The 0.00 of a non-billable item
            // does not get here, since its field is disabled and cannot lose the focus.
            item.dAmount = EditGetRate(GetDlgItem(hDlg, nID));
            ShowTax(hDlg);
        }
        break;
    case IDC_ITEM_COMMENTS:
        CheckComments(hDlg);
        break;
    }
}

BOOL FILTERDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        return ItemInit(hDlg, reinterpret_cast<const FILTERDLGPARAM*>(lParam));
    case WM_COMMAND:
        // Here wParam is the control's id alone, and the notification code is in the high word of
        // lParam.
        switch (wParam) {
        case IDOK:
            ItemSave(hDlg);
            return TRUE;
        case IDCANCEL:
            // Nothing is freed here; the slots are released in WM_DESTROY, which follows every way
            // of ending the dialog.
            EndDialog(hDlg, 0);
            return TRUE;
        case IDC_ITEM_COMMENTSBUTTON:
            ChooseComments(hDlg);
            return TRUE;
        case IDC_ITEM_NONBILLABLE:
            if (HIWORD(lParam) == BN_CLICKED)
                NonBillableClicked(hDlg);
            return TRUE;
        default:
            if (HIWORD(lParam) == EN_KILLFOCUS)
                ItemFieldLeft(hDlg, static_cast<int>(wParam));
            return FALSE;
        }
    // Completes the request made in ItemFieldLeft. Setting the focus while a control is still
    // losing it is unreliable in Windows, so it is done by this later message.
    case PM_FOCUSFIELD:
        DlgFocusField(hDlg, static_cast<int>(wParam));
        return TRUE;
    case PM_HELPCONTEXT:
        dwHelpContext = item.nMenuID == INVOICE_MODE_NEW ? HELP_ITEMADD : HELP_ITEMEDIT;
        return TRUE;
    case WM_DESTROY:
        for (HLOCAL& h : item.ahSlot)
            FreeText(&h);
        // Clears the global only if it still names this dialog, so that another dialog's handle is
        // not wiped out.
        if (hwndModalDLG == hDlg)
            hwndModalDLG = 0;
        return FALSE;
    }
    return FALSE;
}

/* ---- The Comments dialog ---------------------------------------------------- */

BOOL COMMENTSDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG: {
        // The whole comment byte arrives as the parameter: its permission bits enable the buttons,
        // and its source bits choose the one checked.
        BYTE bFlags = static_cast<BYTE>(lParam);
        TERMINOLOGY words;
        GetTerminologyWords(&words);
        // One byte longer than the word itself, because SetAccKey changes this copy in place to
        // mark the access key.
        char szProject[sizeof words.szProject + 1];
        std::strcpy(szProject, words.szProject);
        SetAccKey(szProject, "FN");
        SetDlgItemText(hDlg, IDC_COMMENTS_PROJECT, szProject);
        EnableWindow(GetDlgItem(hDlg, IDC_COMMENTS_FORM), (bFlags & ITEMCOMMENT_ALLOWFORM) != 0);
        EnableWindow(GetDlgItem(hDlg, IDC_COMMENTS_PROJECT), (bFlags & ITEMCOMMENT_ALLOWPROJECT) != 0);
        EnableWindow(GetDlgItem(hDlg, IDC_COMMENTS_NONE), (bFlags & ITEMCOMMENT_ALLOWNONE) != 0);
        // With neither the form nor the project bit set, the choice falls to the third button,
        // which stands for the item's own text.
        int nChecked = (bFlags & ITEMCOMMENT_FORM)      ? IDC_COMMENTS_FORM
                       : (bFlags & ITEMCOMMENT_PROJECT) ? IDC_COMMENTS_PROJECT
                                                        : IDC_COMMENTS_NONE;
        CheckDlgButton(hDlg, nChecked, BST_CHECKED);
        CenterDialogBox(hDlg);
        return TRUE;
    }
    case WM_COMMAND:
        switch (wParam) {
        case IDOK:
            // The result is the source bit itself, ready for SetItemSource; with neither of the
            // first two buttons checked it is the own text.
            EndDialog(hDlg, IsDlgButtonChecked(hDlg, IDC_COMMENTS_FORM) == BST_CHECKED      ? ITEMCOMMENT_FORM
                            : IsDlgButtonChecked(hDlg, IDC_COMMENTS_PROJECT) == BST_CHECKED ? ITEMCOMMENT_PROJECT
                                                                                            : ITEMCOMMENT_OWN);
            return TRUE;
        case IDCANCEL:
            // 0 is not a source bit, so ChooseComments reads it as no choice and leaves the item
            // as it was.
            EndDialog(hDlg, 0);
            return TRUE;
        }
        return FALSE;
    case PM_HELPCONTEXT:
        dwHelpContext = HELP_COMMENTSDLG;
        return TRUE;
    }
    return FALSE;
}
