/*
** Moves between owners, the orphan clean-up and the reversals.
*/
#include "tests/store/store_fixture.h"

using namespace storetest;

namespace {

// Builds small trees of folders, invoices, items, forms and payments in db_fm, then runs the
// moves, the clean-up and the reversals on them. A test fills a block, writes it, and hands the
// same block or the record's address to the call under test. The outcome is then read from three
// sides: the live lists, the posted notices in g_posts, and the records left in the database.
// Records are counted by type through the engine, so leftovers that no list would show are found
// too. Damage that the dbv_ calls are not asked to make is done with engine calls inside OnFm.
class CleanupTest : public StoreTest {
protected:
    /* Counts the records of a type in db_fm. */
    int CountOfType(LONG type)
    {
        // Only a DBV_OK here leads to the close below, so a caller that holds the database open
        // keeps it open.
        bool opened = dbv_Open(SLOT_WIP) == DBV_OK;
        // Read after the open, because engine numbers follow the order of opening and can shift
        // when another database closes.
        SHORT db = dbnSlot[SLOT_WIP].dbnDataBase;
        int n = 0;
        // Any status but 0 ends the count, so a type without records gives 0.
        for (SHORT st = EngineFirstOfType(type, &CurrTask, db); st == 0; st = EngineNextOfType(type, &CurrTask, db))
            ++n;
        if (opened)
            dbv_Close(SLOT_WIP);
        return n;
    }
    /* Reads a member block by address; the caller frees it and its comment. */
    HLOCAL ReadMember(WORD code, LONG address, SHORT comment = 0)
    {
        // Only the address and the comment member are filled in; the read finds the record by its
        // address and fills the rest. A comment of -1 asks for no comment to be loaded.
        HLOCAL h = NewBlock(code, 221);
        BYTE* b = Lock(h);
        std::memcpy(b + REQMEMBER_ADDRESS, &address, 4);
        std::memcpy(b + REQMEMBER_COMMENT, &comment, 2);
        Unlock(h);
        last = dbv_Read(h);
        return h;
    }
    // Status of the latest ReadMember, which returns the block and so has no other way to report
    // it. Test it before using the block.
    SHORT last = 0;
    /* Runs an engine call on db_fm with the database open. */
    template <typename F>
    void OnFm(F f)
    {
        bool opened = dbv_Open(SLOT_WIP) == DBV_OK;
        // An ASSERT that fails inside f leaves only f, not this helper, so the close below still
        // happens. The calling test also carries on after it.
        f(dbnSlot[SLOT_WIP].dbnDataBase);
        if (opened)
            dbv_Close(SLOT_WIP);
    }
    /* A client with a work-forms folder, an item of its invoice in process
    ** holding `forms` time forms. Returns the item's address. */
    LONG ItemWithForms(const char* client, int forms, std::vector<LONG>* formAddrs = nullptr)
    {
        // The status is not checked, since some tests have already written this folder for the
        // client.
        WriteAndFree(FolderBlock(107, client));
        LONG item = 0;
        // EXPECT is used in this helper because ASSERT needs a function that returns void.
        EXPECT_EQ(WriteAndFree(ItemBlock(client, 1, "Work", 0, "item note"), &item), DBV_OK);
        for (int i = 0; i < forms; ++i) {
            HLOCAL f = FormBlock(600, client, "Lee", "Audit", "20240101", "form note");
            EXPECT_EQ(dbv_Write(f), DBV_OK);
            // The comment has a handle of its own, apart from the block, so it is released
            // separately. The move below needs only the block.
            LocalFree(static_cast<HLOCAL>(CommentOf(f)));
            // The new owner is passed by address here. Moves between folders pass 0 instead and
            // find the folder by the owner name in the block.
            EXPECT_EQ(dbv_MoveRecord(item, f, MOVE_FORMTOITEM), DBV_OK);
            if (formAddrs)
                formAddrs->push_back(AddressOf(f));
            Free(f);
        }
        return item;
    }
};

// Takes one invoice from in process to unpaid, to paid and back, with both lists begun beforehand,
// so the entries seen later must come from the moves themselves.
TEST_F(CleanupTest, MovesCarryTheListEntriesAndTheNotices)
{
    const HWND unpaidWnd = 31, paidWnd = 32, wipWnd = 33;
    dbv_RegisterWindow(unpaidWnd, LT_UNPAIDINVOICES);
    dbv_RegisterWindow(paidWnd, LT_PAIDINVOICES);
    dbv_RegisterWindow(wipWnd, LT_WIPFORMS);
    // One folder for each state the invoice passes through: 107 in process, 127 unpaid, 135 paid.
    // A move does not succeed without its target folder.
    for (WORD code : {107, 127, 135})
        ASSERT_EQ(WriteAndFree(FolderBlock(code, "Acme")), DBV_OK);
    HLOCAL inv = InvoiceBlock(126, "Acme", "0042", 700);
    ASSERT_EQ(dbv_Write(inv), DBV_OK);
    HGLOBAL unpaid = dbv_BeginList(0, LT_UNPAIDINVOICES, 0, 40);
    HGLOBAL paid = dbv_BeginList(0, LT_PAIDINVOICES, 0, 50);
    LONG addr = AddressOf(inv);

    ASSERT_EQ(dbv_MoveRecord(0, inv, MOVE_INPROCESSTOUNPAID), DBV_OK);
    // The move also updates the code in the caller's block, from 126 to 128 and then 129, so the
    // same block can go straight into the next move.
    EXPECT_EQ(CodeOf(inv), 128);
    EXPECT_EQ(ChainAddresses(unpaid), std::vector<LONG>{addr});
    ASSERT_EQ(dbv_MoveRecord(0, inv, MOVE_UNPAIDTOPAID), DBV_OK);
    EXPECT_EQ(CodeOf(inv), 129);
    EXPECT_TRUE(ChainAddresses(unpaid).empty()) << "the invoice left the unpaid list";
    EXPECT_EQ(ChainAddresses(paid), std::vector<LONG>{addr});
    ASSERT_EQ(dbv_MoveRecord(0, inv, MOVE_PAIDTOUNPAID), DBV_OK);
    EXPECT_EQ(ChainAddresses(unpaid), std::vector<LONG>{addr});
    EXPECT_TRUE(ChainAddresses(paid).empty());
    // A list begun now must agree with the one that was kept up to date by the moves.
    EXPECT_EQ(ChainAddresses(dbv_BeginList(0, LT_UNPAIDINVOICES, 0, 255)), std::vector<LONG>{addr});

    int unpaidNotices = 0, paidNotices = 0;
    // The notices are counted before the moves further down, which would add to them. Each
    // comparison adds 1 or 0.
    for (const Post& p : g_posts) {
        unpaidNotices += p.hwnd == unpaidWnd;
        paidNotices += p.hwnd == paidWnd;
    }
    EXPECT_EQ(unpaidNotices, 3);   /* added, removed, added */
    EXPECT_EQ(paidNotices, 2);     /* added, removed */

    /* A move from a set the record is not in changes nothing. */
    EXPECT_EQ(dbv_MoveRecord(0, inv, MOVE_UNPAIDTOPAID), DBV_OK);
    // The invoice has just left the unpaid set, so the same move now finds nothing, and the paid
    // list must not gain a second entry.
    EXPECT_EQ(dbv_MoveRecord(0, inv, MOVE_UNPAIDTOPAID), DBV_NOTFOUND);
    EXPECT_EQ(ChainAddresses(paid), std::vector<LONG>{addr});
    Free(inv);
    /* A folder that cannot be found ends the move. */
    HLOCAL other = InvoiceBlock(126, "Acme", "0043", 1);
    ASSERT_EQ(dbv_Write(other), DBV_OK);
    // Only the block is changed; the stored invoice still belongs to Acme. The move looks for a
    // folder named Nobody and stops there.
    PutText(Lock(other) + REQMEMBER_OWNER, "Nobody", 36);
    Unlock(other);
    EXPECT_EQ(dbv_MoveRecord(0, other, MOVE_INPROCESSTOPAID), DBV_NOTFOUND);
    Free(other);
}

// Hangs an invoice with a comment, a payment and an item with a form under one unpaid folder,
// removes just that folder, and expects one clean-up to take the whole tree.
TEST_F(CleanupTest, AnInvoiceWhoseFolderWasLostGoesWithAllThatHangsFromIt)
{
    ASSERT_EQ(WriteAndFree(FolderBlock(127, "Acme")), DBV_OK);
    LONG invoice = 0;
    // The comment of 100 characters does not fit in one comment line, so it is stored as two, and
    // both count in the total below.
    ASSERT_EQ(WriteAndFree(InvoiceBlock(128, "Acme", "0001", 500, 0, std::string(100, 'i').c_str()), &invoice),
              DBV_OK);
    HLOCAL pay = NewBlock(132, 100);
    // A payment names its invoice by address, so the invoice must be written first.
    std::memcpy(Lock(pay) + REQPAYMENT_INVOICE, &invoice, 4);
    Unlock(pay);
    ASSERT_EQ(dbv_Write(pay), DBV_OK);
    Free(pay);
    LONG item = ItemWithForms("Acme", 1);
    HLOCAL it = NewBlock(115, 221);
    // The address alone is enough to identify the item to the move.
    std::memcpy(Lock(it) + REQMEMBER_ADDRESS, &item, 4);
    Unlock(it);
    ASSERT_EQ(dbv_MoveRecord(invoice, it, MOVE_ITEMTOINVOICE), DBV_OK);
    Free(it);
    /* The unpaid folder is lost; its invoice hangs in the air. */
    OnFm([&](SHORT db) {
        HLOCAL f = FolderBlock(127, "Acme");
        // The key is a full 36 bytes padded with zeros, the width of a name key.
        char key[36] = "Acme";
        ASSERT_EQ(EngineFindKey(4000, key, &CurrTask, db), 0);
        // Works on the current record, which the key search above has just set. It takes the
        // folder out and leaves its invoice behind without an owner.
        ASSERT_EQ(EngineUnlinkAndDelete(&CurrTask, db), 0);
        Free(f);
    });
    /* invoice, its 2 lines, payment, item, its line, form, its line, and the
    ** emptied work-forms folder */
    EXPECT_EQ(dbv_CleanUp(), 9);
    // Goes through the whole range of types, so a leftover of a kind not thought of above also
    // fails the test.
    for (LONG type = 10000; type <= 10013; ++type)
        EXPECT_EQ(CountOfType(type), 0) << type;
    // A second run finds nothing, which shows that the first also took the folder that became
    // empty while it ran.
    EXPECT_EQ(dbv_CleanUp(), 0);
}

// Of three folders, Empty and Paid hold nothing and go, which makes 2. Busy stays because an
// invoice in process counts as content, even with no form in the folder.
TEST_F(CleanupTest, AnEmptyFolderGoesAndOneWithAnInvoiceInProcessStays)
{
    ASSERT_EQ(WriteAndFree(FolderBlock(107, "Empty")), DBV_OK);
    ASSERT_EQ(WriteAndFree(FolderBlock(107, "Busy")), DBV_OK);
    ASSERT_EQ(WriteAndFree(FolderBlock(135, "Paid")), DBV_OK);
    ASSERT_EQ(WriteAndFree(InvoiceBlock(126, "Busy", "0001", 5)), DBV_OK);
    EXPECT_EQ(dbv_CleanUp(), 2);
    EXPECT_EQ(CountOfType(10003), 1);
    EXPECT_EQ(CountOfType(10007), 1);
}

// Reverses an item with three forms and checks that they return to the work in process with their
// comments, while the lists and windows are told of each step.
TEST_F(CleanupTest, DissolvingAnItemSendsEachFormBackAndRemovesTheItem)
{
    const HWND wip = 41, items = 42;
    dbv_RegisterWindow(wip, LT_WIPFORMS);
    dbv_RegisterWindow(items, LT_INVOICEITEMS);
    std::vector<LONG> forms;
    LONG item = ItemWithForms("Acme", 3, &forms);
    // Begun after the forms went into the item, so it starts empty and can only fill through the
    // reversal.
    HGLOBAL list = dbv_BeginList(0, LT_WIPFORMS, 0, 10);
    EXPECT_TRUE(ChainAddresses(list).empty());
    HGLOBAL itemList = dbv_BeginList(0, LT_INVOICEITEMS, 0, 30);
    EXPECT_EQ(ChainAddresses(itemList), std::vector<LONG>{item});
    // Drops the notices of the set-up, so that the counts below belong to the reversal alone.
    g_posts.clear();

    // Refused without touching the item; otherwise the valid call on the next line would have
    // nothing left to reverse.
    EXPECT_EQ(dbv_ReverseMove(item, 1), DBV_INVALID);
    EXPECT_EQ(dbv_ReverseMove(item, 0), DBV_OK);
    // Compares the order too: the forms come back in the order in which they were written.
    EXPECT_EQ(ChainAddresses(list), forms);
    EXPECT_TRUE(ChainAddresses(itemList).empty());
    int additions = 0, deletions = 0;
    for (const Post& p : g_posts) {
        // The kind of change is in the high byte of the low word of lParam.
        if (p.hwnd == wip && HIBYTE(LOWORD(p.lParam)) == DBV_ADDED)
            ++additions;
        if (p.hwnd == items && HIBYTE(LOWORD(p.lParam)) == DBV_DELETED)
            ++deletions;
    }
    EXPECT_EQ(additions, 3);
    EXPECT_EQ(deletions, 1);
    for (LONG f : forms) {
        HLOCAL h = ReadMember(600, f);
        EXPECT_EQ(last, DBV_OK);
        EXPECT_EQ(CommentText(CommentOf(h)), "form note") << "written back unchanged";
        LocalFree(static_cast<HLOCAL>(CommentOf(h)));
        Free(h);
    }
    EXPECT_EQ(CountOfType(10006), 0);
    EXPECT_EQ(CountOfType(10012), 0) << "the item's comment went with it";

    // With no forms there is nothing to send back, but the item itself must still go.
    LONG empty = ItemWithForms("Beta", 0);
    EXPECT_EQ(dbv_ReverseMove(empty, 0), DBV_OK);
    EXPECT_EQ(CountOfType(10006), 0);
}

TEST_F(CleanupTest, AFormThatCannotBeMovedEndsTheWalkWithAFailure)
{
    std::vector<LONG> forms;
    LONG item = ItemWithForms("Acme", 2, &forms);
    /* Damage: the first form is also still in the work in process, so it
    ** cannot join it again. */
    OnFm([&](SHORT db) {
        char key[36] = "Acme";
        // The order of these four calls matters. The search makes the folder current,
        // EngineMakeOwner makes it the owner in set 20000, EngineSetAddress makes the form
        // current, and EngineConnect joins the two.
        ASSERT_EQ(EngineFindKey(3000, key, &CurrTask, db), 0);
        ASSERT_EQ(EngineMakeOwner(20000, &CurrTask, db), 0);
        ASSERT_EQ(EngineSetAddress(forms[0], &CurrTask, db), 0);
        ASSERT_EQ(EngineConnect(20000, &CurrTask, db), 0);
    });
    SHORT r = dbv_ReverseMove(item, 0);
    // Only the failure is required, not a certain status.
    EXPECT_NE(r, DBV_OK);
    EXPECT_EQ(CountOfType(10006), 1) << "the item with its forms stays";
    TakeBoxes();
}

// Deletes a paid invoice twice over: once with a sound tree, which must vanish except for the
// folder, and once with a form that cannot be deleted, where the call has to return a failure.
TEST_F(CleanupTest, DeletingAPaidInvoiceTakesEverythingAndEndsOnAFormThatStays)
{
    ASSERT_EQ(WriteAndFree(FolderBlock(135, "Acme")), DBV_OK);
    ASSERT_EQ(WriteAndFree(FolderBlock(107, "Acme")), DBV_OK);
    const HWND paidWnd = 51;
    dbv_RegisterWindow(paidWnd, LT_PAIDINVOICES);
    HLOCAL inv = InvoiceBlock(126, "Acme", "0001", 500, 500, "intro");
    ASSERT_EQ(dbv_Write(inv), DBV_OK);
    LocalFree(static_cast<HLOCAL>(CommentOf(inv)));
    LONG invoice = AddressOf(inv);
    LONG item = ItemWithForms("Acme", 2);
    HLOCAL it = NewBlock(115, 221);
    std::memcpy(Lock(it) + REQMEMBER_ADDRESS, &item, 4);
    Unlock(it);
    // The item joins the invoice while that is still in process, and then goes along with it to
    // the paid folder, as items hang from the invoice and not from the folder.
    ASSERT_EQ(dbv_MoveRecord(invoice, it, MOVE_ITEMTOINVOICE), DBV_OK);
    Free(it);
    ASSERT_EQ(dbv_MoveRecord(0, inv, MOVE_INPROCESSTOPAID), DBV_OK);
    Free(inv);
    HGLOBAL paid = dbv_BeginList(0, LT_PAIDINVOICES, 0, 50);
    EXPECT_EQ(ChainAddresses(paid), std::vector<LONG>{invoice});

    // A working block that the caller supplies and frees; dbnDeleteInvoice does not take it over.
    HLOCAL scratch = NewBlock(0, 188);
    EXPECT_EQ(dbnDeleteInvoice(invoice, SLOT_PAID, scratch), DBV_OK);
    Free(scratch);
    for (LONG type : {10000, 10006, 10007, 10009, 10012, 10013})
        EXPECT_EQ(CountOfType(type), 0) << type;
    EXPECT_TRUE(ChainAddresses(paid).empty());
    EXPECT_EQ(CountOfType(10005), 1) << "the folder is left to the caller";

    /* A form that cannot be deleted (it is still in the work in process as
    ** well) ends the walk instead of being tried again without end. */
    inv = InvoiceBlock(126, "Acme", "0002", 5);
    ASSERT_EQ(dbv_Write(inv), DBV_OK);
    invoice = AddressOf(inv);
    std::vector<LONG> forms;
    // The address of the form is kept for the damage below, which connects it to the work-forms
    // folder a second time.
    item = ItemWithForms("Acme", 1, &forms);
    it = NewBlock(115, 221);
    std::memcpy(Lock(it) + REQMEMBER_ADDRESS, &item, 4);
    Unlock(it);
    ASSERT_EQ(dbv_MoveRecord(invoice, it, MOVE_ITEMTOINVOICE), DBV_OK);
    Free(it);
    ASSERT_EQ(dbv_MoveRecord(0, inv, MOVE_INPROCESSTOPAID), DBV_OK);
    Free(inv);
    OnFm([&](SHORT db) {
        char key[36] = "Acme";
        ASSERT_EQ(EngineFindKey(3000, key, &CurrTask, db), 0);
        ASSERT_EQ(EngineMakeOwner(20000, &CurrTask, db), 0);
        ASSERT_EQ(EngineSetAddress(forms[0], &CurrTask, db), 0);
        ASSERT_EQ(EngineConnect(20000, &CurrTask, db), 0);
    });
    scratch = NewBlock(0, 188);
    EXPECT_NE(dbnDeleteInvoice(invoice, SLOT_PAID, scratch), DBV_OK);
    Free(scratch);
    EXPECT_EQ(CountOfType(10007), 1) << "the invoice stays with what could not go";
    TakeBoxes();
}

// Follows one paid invoice through the reversal: the payment goes, the amounts and the date are
// cleared, an unpaid folder is made from the client's colour, and the emptied paid folder is
// dropped.
TEST_F(CleanupTest, ReversingTheOnlyPaidInvoiceRemakesTheUnpaidFolderAndDropsThePaidOne)
{
    HLOCAL c = ClientBlock("Acme");
    SHORT colour = 6;
    std::memcpy(Lock(c) + REQPLAIN_RECORD + offsetof(CLIENT, nUnpaidFolderColour), &colour, 2);   /* unpaid-folder colour, field 25 */
    Unlock(c);
    ASSERT_EQ(WriteAndFree(c), DBV_OK);
    ASSERT_EQ(WriteAndFree(FolderBlock(135, "Acme")), DBV_OK);
    ASSERT_EQ(WriteAndFree(FolderBlock(107, "Acme")), DBV_OK);
    HLOCAL inv = InvoiceBlock(126, "Acme", "0009", 400, 400, "thanks");
    // The date fills all 8 bytes and has no terminating zero, so it is copied and compared by
    // length.
    std::memcpy(reinterpret_cast<INVOICE*>(Lock(inv) + REQMEMBER_RECORD)->achPaidDate, "20240301", 8);
    Unlock(inv);
    ASSERT_EQ(dbv_Write(inv), DBV_OK);
    LocalFree(static_cast<HLOCAL>(CommentOf(inv)));
    LONG invoice = AddressOf(inv);
    ASSERT_EQ(dbv_MoveRecord(0, inv, MOVE_INPROCESSTOPAID), DBV_OK);
    Free(inv);
    HLOCAL pay = NewBlock(132, 100);
    std::memcpy(Lock(pay) + REQPAYMENT_INVOICE, &invoice, 4);
    Unlock(pay);
    ASSERT_EQ(dbv_Write(pay), DBV_OK);
    Free(pay);

    HLOCAL b = ReadMember(129, invoice);
    ASSERT_EQ(last, DBV_OK);
    // Kept aside before the call, so that the handle can be freed whatever the block holds
    // afterwards.
    SHORT intro = CommentOf(b);
    EXPECT_EQ(dbv_ReversePayments(b), DBV_OK);
    EXPECT_EQ(CodeOf(b), 128);
    LocalFree(static_cast<HLOCAL>(intro));
    Free(b);
    EXPECT_EQ(CountOfType(10008), 0) << "the payment went";
    EXPECT_EQ(CountOfType(10005), 0) << "the empty paid folder went";
    // The test never wrote a 127 folder, so one that can be read here was made by the reversal.
    HLOCAL folder = FolderBlock(127, "Acme");
    ASSERT_EQ(dbv_Read(folder), DBV_OK);
    // The colour follows the two-byte code and the 36-byte name, at offset 38.
    EXPECT_EQ(Lock(folder)[2 + 36], 6) << "made with the client's colour";
    Unlock(folder);
    Free(folder);
    b = ReadMember(128, invoice);
    ASSERT_EQ(last, DBV_OK);
    auto* rec = reinterpret_cast<INVOICE*>(Lock(b) + REQMEMBER_RECORD);
    // Written as 400 above, so 0 here shows that the reversal changed the stored record.
    EXPECT_EQ(rec->lPayments, 0);
    EXPECT_EQ(std::string(rec->achPaidDate, 8), std::string(8, '\0'));
    Unlock(b);
    EXPECT_EQ(CommentText(CommentOf(b)), "thanks");
    LocalFree(static_cast<HLOCAL>(CommentOf(b)));
    Free(b);
}

// With two invoices in the paid folder, one reversal leaves the other in place, so the folder
// stays. The unpaid folder exists already and must not be made a second time.
TEST_F(CleanupTest, ReversingOneOfTwoPaidInvoicesKeepsThePaidFolder)
{
    ASSERT_EQ(WriteAndFree(ClientBlock("Acme")), DBV_OK);
    for (WORD code : {107, 127, 135})
        ASSERT_EQ(WriteAndFree(FolderBlock(code, "Acme")), DBV_OK);
    LONG first = 0;
    for (int i = 0; i < 2; ++i) {
        HLOCAL inv = InvoiceBlock(126, "Acme", "0001", 10, 10);
        ASSERT_EQ(dbv_Write(inv), DBV_OK);
        // Address 0 means none yet, so only the first invoice is remembered.
        if (!first)
            first = AddressOf(inv);
        ASSERT_EQ(dbv_MoveRecord(0, inv, MOVE_INPROCESSTOPAID), DBV_OK);
        Free(inv);
    }
    HLOCAL b = ReadMember(129, first);
    EXPECT_EQ(dbv_ReversePayments(b), DBV_OK);
    Free(b);
    EXPECT_EQ(CountOfType(10005), 1);
    EXPECT_EQ(CountOfType(10004), 1);
}

// The item has no comment of its own, and its flags decide what is read in its place: 0x20 takes
// the project's, 0x00 the first form's, and 0x10 none.
TEST_F(CleanupTest, AnItemBorrowsTheCommentOfItsProjectOrOfItsFirstForm)
{
    ASSERT_EQ(WriteAndFree(FolderBlock(117, "Acme")), DBV_OK);
    ASSERT_EQ(WriteAndFree(ProjectBlock("Acme", "Bridge", "project note")), DBV_OK);
    LONG item = 0;
    WriteAndFree(FolderBlock(107, "Acme"));
    for (BYTE flags : {BYTE(0x20), BYTE(0x00), BYTE(0x10)}) {
        SCOPED_TRACE(flags);
        ASSERT_EQ(WriteAndFree(ItemBlock("Acme", 1, "Work", flags), &item), DBV_OK);
        HLOCAL f = FormBlock(600, "Acme", "Lee", "Audit", "20240101", "form note");
        // Written in lower case while the project is "Bridge", so the project must be found
        // without regard to case.
        PutText(reinterpret_cast<BYTE*>(reinterpret_cast<FORMCOMMON*>(Lock(f) + REQMEMBER_RECORD)->szProject),
                "bridge", 36);
        Unlock(f);
        ASSERT_EQ(dbv_Write(f), DBV_OK);
        LocalFree(static_cast<HLOCAL>(CommentOf(f)));
        ASSERT_EQ(dbv_MoveRecord(item, f, MOVE_FORMTOITEM), DBV_OK);
        Free(f);

        HLOCAL h = ReadMember(115, item);
        ASSERT_EQ(last, DBV_OK);
        // The form carries its note in all three rounds, so with 0x20 the project's comment has to
        // win over it.
        const char* want = flags == 0x20 ? "project note" : (flags == 0 ? "form note" : "");
        EXPECT_EQ(CommentText(CommentOf(h)), want);
        // Only a positive value is a handle to free; the round with 0x10 may have none.
        if (CommentOf(h) > 0)
            LocalFree(static_cast<HLOCAL>(CommentOf(h)));
        Free(h);
        // The -1 must come back untouched, even for flags that would otherwise borrow a comment.
        h = ReadMember(115, item, -1);
        EXPECT_EQ(CommentOf(h), -1) << "asked not to load comments";
        Free(h);
    }
}

} // namespace
