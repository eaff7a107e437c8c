/*
** The record access layer: request codes, slots, result codes and messages.
*/
#include "tests/store/store_fixture.h"


#include <algorithm>

using namespace storetest;

namespace {

// Adds nothing to StoreTest; it gives the tests here a suite name of their own, used by the later
// namespaces too.
class AccessTest : public StoreTest {};

/* A plain block of `code` whose record starts with `name` (and a marker byte
** further on, to see updates). */
HLOCAL PlainBlock(WORD code, const char* name, BYTE marker, UINT recordSize)
{
    // The request code takes the first two bytes and the record follows, so record byte n lies at
    // n + 2.
    HLOCAL h = NewBlock(code, 2 + recordSize);
    BYTE* b = Lock(h);
    // Code 101 has a name field of 21 bytes, the others at most 36. The smaller of 36 and the
    // record size keeps short records in bounds: 29 bytes for code 136.
    PutText(b + 2, name, code == 101 ? 21 : std::min<size_t>(36, recordSize));
    if (code != 117)   /* the project owner is its name only */
        b[2 + recordSize - 1] = marker;
    Unlock(h);
    return h;
}

struct PlainCase {
    WORD code;
    UINT size;
};
// Sizes are those of the record alone, without the two code bytes. PlainBlock puts its marker in
// the last byte, so a wrong size would test a wrong place.
const PlainCase kPlainCases[] = {
    {100, sizeof(ACTIVITY)}, {101, sizeof(PROFESSIONAL)}, {102, sizeof(CLIENT)}, {103, 38}, {107, 38}, {117, 36}, {127, 38}, {135, 38},
};

TEST_F(AccessTest, EveryPlainCodeWritesReadsUpdatesAndDeletesItsRecord)
{
    for (const PlainCase& c : kPlainCases) {
        SCOPED_TRACE(c.code);
        HLOCAL w = PlainBlock(c.code, "Kestrel", 7, c.size);
        EXPECT_EQ(dbv_Write(w), DBV_OK);
        EXPECT_EQ(dbv_Write(w), DBV_DUPLICATE) << "a second record with the key";
        Free(w);

        // The request holds marker 0 and the name in capitals, so a 7 and the spelling "Kestrel"
        // can only have come from the store.
        HLOCAL r = PlainBlock(c.code, "KESTREL", 0, c.size);
        ASSERT_EQ(dbv_Read(r), DBV_OK) << "keys ignore letter case";
        // Both branches lock once, and the name check below locks again, which is why two Unlock
        // calls follow.
        if (c.code != 117)
            EXPECT_EQ(Lock(r)[2 + c.size - 1], 7);
        else
            Lock(r);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(Lock(r) + 2)), "Kestrel");
        Unlock(r);
        Unlock(r);
        Free(r);

        HLOCAL u = PlainBlock(c.code, "Kestrel", 9, c.size);
        EXPECT_EQ(dbv_Update(u), DBV_OK);
        Free(u);
        r = PlainBlock(c.code, "Kestrel", 0, c.size);
        EXPECT_EQ(dbv_Read(r), DBV_OK);
        if (c.code != 117)
            EXPECT_EQ(Lock(r)[2 + c.size - 1], 9);
        else
            Lock(r);
        Unlock(r);

        // The same block serves all three calls. The read and the second delete must miss, which
        // shows that the first delete took the record away.
        EXPECT_EQ(dbv_Delete(r), DBV_OK);
        EXPECT_EQ(dbv_Read(r), DBV_NOTFOUND);
        EXPECT_EQ(dbv_Delete(r), DBV_NOTFOUND);
        Free(r);
    }
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(AccessTest, SingleRecordsAreNotFoundUntilWrittenAndAreNeverDeleted)
{
    const PlainCase kSingles[] = {{120, 266}, {121, 566}, {122, 357}, {131, 34}, {136, 29}};
    for (const PlainCase& c : kSingles) {
        SCOPED_TRACE(c.code);
        HLOCAL h = PlainBlock(c.code, "", 5, c.size);
        EXPECT_EQ(dbv_Read(h), DBV_NOTFOUND);
        // An update must not create the record; only the write that follows does.
        EXPECT_EQ(dbv_Update(h), DBV_NOTFOUND);
        EXPECT_EQ(dbv_Write(h), DBV_OK);
        Lock(h)[2 + c.size - 1] = 6;
        Unlock(h);
        EXPECT_EQ(dbv_Update(h), DBV_OK);
        // The 6 just stored is wiped from the block, so finding it after the read proves that the
        // update reached the store and replaced the 5.
        Lock(h)[2 + c.size - 1] = 0;
        Unlock(h);
        EXPECT_EQ(dbv_Read(h), DBV_OK);
        EXPECT_EQ(Lock(h)[2 + c.size - 1], 6);
        Unlock(h);
        // Refused as an invalid request although the record exists at this point.
        EXPECT_EQ(dbv_Delete(h), DBV_INVALID);
        Free(h);
    }
}

TEST_F(AccessTest, RequestCodesThatAnOperationDoesNotKnowGiveTwo)
{
    struct Case {
        const char* op;
        WORD code;
    };
    // Several of these codes are good for other operations: 120 can be written but not deleted,
    // 132 can be written and read but neither updated nor deleted, and 119 and 124 serve updates
    // only.
    const Case kCases[] = {
        {"write", 111}, {"write", 119}, {"write", 129}, {"write", 130}, {"write", 700}, {"write", 123}, {"write", 999},
        {"update", 123}, {"update", 129}, {"update", 130}, {"update", 132}, {"update", 700}, {"update", 138},
        {"delete", 128}, {"delete", 120}, {"delete", 111}, {"delete", 132}, {"delete", 123}, {"delete", 0},
        {"read", 119},   {"read", 124},   {"read", 999},   {"read", 501 + 300},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.code));
        // 600 bytes hold even the largest single record, 566 and the two code bytes, so a refusal
        // is not due to a short block.
        HLOCAL h = NewBlock(c.code, 600);
        SHORT r = 0;
        // The last branch takes whatever is left, so a misspelt operation name in the table would
        // run as a read.
        if (!std::strcmp(c.op, "write"))
            r = dbv_Write(h);
        else if (!std::strcmp(c.op, "update"))
            r = dbv_Update(h);
        else if (!std::strcmp(c.op, "delete"))
            r = dbv_Delete(h);
        else
            r = dbv_Read(h);
        EXPECT_EQ(r, DBV_INVALID);
        Free(h);
    }
    HLOCAL h = FormBlock(600, "Acme", "Lee", "Audit");
    EXPECT_EQ(dbv_MoveRecord(0, h, 8), DBV_INVALID);
    EXPECT_EQ(dbv_MoveRecord(0, h, -1), DBV_INVALID);
    Free(h);
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(AccessTest, AClientNameThatExistsInAnyLetterCaseGivesThreeAndChangesNothing)
{
    ASSERT_EQ(WriteAndFree(ClientBlock("Acme", 100)), DBV_OK);
    EXPECT_EQ(WriteAndFree(ClientBlock("ACME", 200)), DBV_DUPLICATE);
    HLOCAL r = ClientBlock("acme");
    ASSERT_EQ(dbv_Read(r), DBV_OK);
    LONG rate;
    // Copied bytewise, because the record's place in the block need not be aligned for a LONG. The
    // rate must be the 100 of the first write, not the 200 of the refused one.
    std::memcpy(&rate, Lock(r) + REQPLAIN_RECORD + offsetof(CLIENT, lRate), 4);
    Unlock(r);
    EXPECT_EQ(rate, 100);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Lock(r) + 2)), "Acme");
    Unlock(r);
    Free(r);
}

TEST_F(AccessTest, ChangingOnlyTheLetterCaseOfANameReplacesTheRecordAndResortsIt)
{
    HGLOBAL page = dbv_BeginSimpleList(0, 0, LT_CLIENTDROPDOWN);
    for (const char* n : {"alpha", "Beta", "charlie"})
        ASSERT_EQ(WriteAndFree(ClientBlock(n)), DBV_OK);
    page = dbv_BeginSimpleList(0, 0, LT_CLIENTDROPDOWN);
    // The order ignores letter case: by plain character values "Beta" would come first, as 'B' is
    // 66 and 'a' is 97.
    EXPECT_EQ(PageKeys(page), (std::vector<std::string>{"alpha", "Beta", "charlie"}));

    HLOCAL u = ClientBlock("ALPHA", 55);
    EXPECT_EQ(dbv_Update(u), DBV_OK);
    Free(u);
    // The page handle is the one obtained before the update, so the open list itself must have
    // taken the new spelling.
    EXPECT_EQ(PageKeys(page), (std::vector<std::string>{"ALPHA", "Beta", "charlie"}));
    HLOCAL r = ClientBlock("alpha");
    ASSERT_EQ(dbv_Read(r), DBV_OK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Lock(r) + 2)), "ALPHA");
    Unlock(r);
    Free(r);

    // "Alphas" differs by a letter, not just by case, so it is another key and no record has it.
    u = ClientBlock("Alphas");
    EXPECT_EQ(dbv_Update(u), DBV_NOTFOUND) << "an update changes a name only in letter case";
    Free(u);
    dbv_EndSimpleList(LT_CLIENTDROPDOWN);
}

TEST_F(AccessTest, CommentsAreStoredAsEightyCharacterLinesAndReadBack)
{
    ASSERT_EQ(WriteAndFree(FolderBlock(107, "Acme")), DBV_OK);
    // The lengths sit on the edges of the layout: 80 fills one line, 81 puts the 'z' alone on a
    // second, 479 leaves one byte of the 480-byte block for a terminator, and the 480 used below
    // leaves none.
    const std::string k80(80, 'x'), k81 = std::string(80, 'y') + "z", k479(479, 'q');
    for (const std::string& text : {std::string("short"), k80, k81, k479, std::string(480, 'w')}) {
        SCOPED_TRACE(text.size());
        HLOCAL w = FormBlock(600, "Acme", "Lee", "Audit", "20240101", text.c_str());
        ASSERT_EQ(dbv_Write(w), DBV_OK);
        LONG addr = AddressOf(w);
        // The request block holds only a handle; the comment is a block of its own, so freeing the
        // request would not free it.
        LocalFree(static_cast<HLOCAL>(CommentOf(w)));
        Free(w);
        HLOCAL r = NewBlock(600, 221);
        // The address that the write left in its block is the key for reading the record back.
        std::memcpy(Lock(r) + REQMEMBER_ADDRESS, &addr, 4);
        Unlock(r);
        ASSERT_EQ(dbv_Read(r), DBV_OK);
        SHORT hc = CommentOf(r);
        ASSERT_NE(hc, 0);
        EXPECT_EQ(LocalSize(static_cast<HLOCAL>(hc)), 480u);
        EXPECT_EQ(CommentText(hc), text);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(Lock(r) + REQMEMBER_OWNER)), "Acme");
        Unlock(r);
        LocalFree(static_cast<HLOCAL>(hc));
        Free(r);
    }
}

TEST_F(AccessTest, AnInvoicesIntroductionOfFiveHundredEightyCharactersSurvivesEveryStep)
{
    ASSERT_EQ(WriteAndFree(FolderBlock(107, "Acme")), DBV_OK);
    ASSERT_EQ(WriteAndFree(FolderBlock(127, "Acme")), DBV_OK);
    std::string intro;
    // The alphabet runs on across 80-character lines, and 80 % 26 is 2, so the first line starts
    // with 'a', the second with 'c', the third with 'e'. A lost or swapped line therefore shows.
    // 580 characters make seven full lines and one of 20.
    for (int i = 0; i < 580; ++i)
        intro += static_cast<char>('a' + i % 26);
    // Only ten characters are written at first, so the update must make the stored text longer,
    // not just replace it.
    HLOCAL w = InvoiceBlock(126, "Acme", "00000042", 100, 0, intro.substr(0, 10).c_str());
    ASSERT_EQ(dbv_Write(w), DBV_OK);
    LocalFree(static_cast<HLOCAL>(CommentOf(w)));
    /* The update carries the whole text, as the Customize dialog leaves it. */
    HLOCAL hIntro = CommentHandle(intro.c_str());
    // The comment field is a 16-bit handle, so exactly two bytes are copied.
    std::memcpy(Lock(w) + REQMEMBER_COMMENT, &hIntro, 2);
    Unlock(w);
    ASSERT_EQ(dbv_Update(w), DBV_OK);
    // The handle still belongs to the caller after the update. The text read back later comes
    // after this free, so the store must have kept a copy.
    LocalFree(hIntro);
    LONG address = AddressOf(w);
    Free(w);

    /* Read back by the client's key, as a reopened invoice window reads it. */
    HLOCAL r = NewBlock(126, 164);
    PutText(Lock(r) + REQMEMBER_OWNER, "Acme", 36);
    Unlock(r);
    ASSERT_EQ(dbv_Read(r), DBV_OK);
    // Only the client's name was put in the request; the read itself filled in the address.
    EXPECT_EQ(AddressOf(r), address);
    EXPECT_EQ(CommentText(CommentOf(r)), intro);
    // Larger than the text by at least one byte, which leaves room for a terminator.
    EXPECT_GT(LocalSize(static_cast<HLOCAL>(CommentOf(r))), intro.size());
    LocalFree(static_cast<HLOCAL>(CommentOf(r)));
    // The handle was just freed, so it is cleared before the block goes to dbv_MoveRecord, which
    // must not meet a stale one.
    std::memset(Lock(r) + REQMEMBER_COMMENT, 0, 2);
    Unlock(r);

    /* Finalized into the unpaid drawer, the lines go with it. */
    ASSERT_EQ(dbv_MoveRecord(0, r, MOVE_INPROCESSTOUNPAID), DBV_OK);
    Free(r);
    HLOCAL u = NewBlock(128, 164);
    // The address from before the move still finds the invoice, now under the unpaid code 128.
    std::memcpy(Lock(u) + REQMEMBER_ADDRESS, &address, 4);
    Unlock(u);
    ASSERT_EQ(dbv_Read(u), DBV_OK);
    EXPECT_EQ(CommentText(CommentOf(u)), intro);
    LocalFree(static_cast<HLOCAL>(CommentOf(u)));
    Free(u);
}

TEST_F(AccessTest, ACommentHandleOfMinusOneSkipsTheCommentAndAnUpdateKeepsIt)
{
    ASSERT_EQ(WriteAndFree(FolderBlock(107, "Acme")), DBV_OK);
    LONG addr = 0;
    ASSERT_EQ(WriteAndFree(FormBlock(600, "Acme", "Lee", "Audit", "20240101", "keep me"), &addr), DBV_OK);

    HLOCAL r = NewBlock(600, 221);
    BYTE* b = Lock(r);
    std::memcpy(b + REQMEMBER_ADDRESS, &addr, 4);
    SHORT minus = -1;
    // The read leaves -1 as it is, so the same block can go straight into an update, where -1
    // means that the stored comment stays.
    std::memcpy(b + REQMEMBER_COMMENT, &minus, 2);
    Unlock(r);
    ASSERT_EQ(dbv_Read(r), DBV_OK);
    EXPECT_EQ(CommentOf(r), -1);
    /* Updating the record read without its comment keeps the comment. */
    reinterpret_cast<TIMEFORM*>(Lock(r) + REQMEMBER_RECORD)->lHours = 90;
    Unlock(r);
    EXPECT_EQ(dbv_Update(r), DBV_OK);
    // For a read, 0 asks for the comment to be fetched, so the -1 has to be replaced first.
    std::memset(Lock(r) + REQMEMBER_COMMENT, 0, 2);
    Unlock(r);
    ASSERT_EQ(dbv_Read(r), DBV_OK);
    EXPECT_EQ(CommentText(CommentOf(r)), "keep me");
    // The hours came through the same update that left the comment alone, so the update was not
    // skipped as a whole.
    EXPECT_EQ(reinterpret_cast<TIMEFORM*>(Lock(r) + REQMEMBER_RECORD)->lHours, 90);
    Unlock(r);
    LocalFree(static_cast<HLOCAL>(CommentOf(r)));

    /* A handle of 0 removes it. */
    std::memset(Lock(r) + REQMEMBER_COMMENT, 0, 2);
    Unlock(r);
    // In an update 0 means no comment, unlike in a read. A block whose comment was merely not
    // fetched must carry -1, or its update deletes the stored text.
    EXPECT_EQ(dbv_Update(r), DBV_OK);
    ASSERT_EQ(dbv_Read(r), DBV_OK);
    EXPECT_EQ(CommentOf(r), 0);
    Free(r);
}

TEST_F(AccessTest, MemberCodesWriteUnderTheirOwnerAndReadTheOwnerNameBack)
{
    struct Case {
        WORD code;
        const char* owner;      /* the folder written first, by code */
        WORD ownerCode;
    };
    // An owner code of 0 means that no folder has to be written first. Codes 500 to 502 are built
    // with "Acme" below yet must read back "NEWFORM": they are filed under that owner whatever
    // name the request gives.
    const Case kCases[] = {
        {500, "NEWFORM", 0}, {501, "NEWFORM", 0}, {502, "NEWFORM", 0}, {600, "Acme", 107},
        {601, "Acme", 107},  {602, "Acme", 107},  {128, "Acme", 127},  {126, "Acme", 107},
        {115, "Acme", 107},  {118, "Acme", 117},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        if (c.ownerCode)
            WriteAndFree(FolderBlock(c.ownerCode, c.owner));
        // Codes from 500 up are forms; 115 and 118 have builders of their own, and what remains,
        // 126 and 128, are invoices.
        HLOCAL w = c.code >= 500 ? FormBlock(c.code, "Acme", "Lee", "Audit")
                 : c.code == 115 ? ItemBlock("Acme", 1, "Item")
                 : c.code == 118 ? ProjectBlock("Acme", "Bridge")
                                 : InvoiceBlock(c.code, "Acme", "0001", 500);
        ASSERT_EQ(dbv_Write(w), DBV_OK);
        LONG addr = AddressOf(w);
        EXPECT_NE(addr, 0);
        Free(w);
        HLOCAL r = NewBlock(c.code, 221);
        std::memcpy(Lock(r) + REQMEMBER_ADDRESS, &addr, 4);
        Unlock(r);
        if (c.code == 126) {
            PutText(Lock(r) + REQMEMBER_OWNER, "acme", 36);   /* the search read finds it by client */
            Unlock(r);
        }
        ASSERT_EQ(dbv_Read(r), DBV_OK);
        EXPECT_EQ(AddressOf(r), addr);
        if (c.code != 126) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(Lock(r) + REQMEMBER_OWNER)), c.owner);
            Unlock(r);
        }
        if (c.code != 128) {
            EXPECT_EQ(dbv_Delete(r), DBV_OK);
            EXPECT_EQ(dbv_Read(r), DBV_NOTFOUND);
        } else {
            EXPECT_EQ(dbv_Delete(r), DBV_INVALID) << "unpaid invoices are moved, never deleted";
        }
        Free(r);
        // Ends the run and creates the databases again, so that what a case leaves, such as the
        // unpaid invoice that cannot be deleted, does not reach the next case.
        dbnEndRun();
        CreateDatabases();
    }
    /* A missing owner gives 6 and writes nothing. */
    HLOCAL w = FormBlock(600, "Nobody", "Lee", "Audit");
    EXPECT_EQ(dbv_Write(w), DBV_NOTFOUND);
    // A failed write leaves the address at 0, so the caller cannot take it for a stored record.
    EXPECT_EQ(AddressOf(w), 0);
    Free(w);
}

TEST_F(AccessTest, FieldCodesReadAndWriteOneFieldAndTheFolderColourFollowsTheClient)
{
    ASSERT_EQ(WriteAndFree(ClientBlock("Acme")), DBV_OK);
    ASSERT_EQ(WriteAndFree(FolderBlock(127, "Acme", 2)), DBV_OK);
    // Two code bytes, a 36-byte key and a two-byte value: the key starts at 2 and the value at 38.
    HLOCAL f = NewBlock(112, 40);
    PutText(Lock(f) + 2, "Acme", 36);
    SHORT colour = 5;
    std::memcpy(Lock(f) + 38, &colour, 2);
    // Lock was called twice above, for the key and for the colour, and each call needs its own
    // Unlock.
    Unlock(f);
    Unlock(f);
    EXPECT_EQ(dbv_Update(f), DBV_OK);
    // Wiped so that the 5 found below can only come from the store.
    std::memset(Lock(f) + 38, 0, 2);
    Unlock(f);
    EXPECT_EQ(dbv_Read(f), DBV_OK);
    EXPECT_EQ(Lock(f)[38], 5);
    Unlock(f);
    Free(f);
    HLOCAL folder = FolderBlock(127, "Acme");
    ASSERT_EQ(dbv_Read(folder), DBV_OK);
    // The folder was written with 2, and the update named only the client's code 112, never the
    // folder.
    EXPECT_EQ(Lock(folder)[2 + 36], 5) << "the unpaid folder took the colour";
    Unlock(folder);
    Free(folder);

    /* Code 111 on a client without a work-forms folder: the folder step fails. */
    HLOCAL g = NewBlock(111, 40);
    PutText(Lock(g) + 2, "Acme", 36);
    Unlock(g);
    EXPECT_EQ(dbv_Update(g), DBV_NOTFOUND);
    Free(g);
}

TEST_F(AccessTest, SlotsThatShareADatabaseShareItsNumber)
{
    // Numbers follow the order of opening: SLOT_ACT takes 0, the four slots that share a database
    // take 1 together, and SLOT_GEN takes 2. Opening SLOT_UNPAID after SLOT_WIP therefore finds
    // the database open already, and the 0x8000 bit does not hide that.
    EXPECT_EQ(dbv_Close(SLOT_WIP), DBV_NOTOPEN);
    EXPECT_EQ(dbv_Open(SLOT_ACT), DBV_OK);
    EXPECT_EQ(dbv_Open(SLOT_WIP), DBV_OK);
    EXPECT_EQ(dbv_Open(SLOT_UNPAID | 0x8000), DBV_ALREADYOPEN);
    EXPECT_EQ(dbv_Open(SLOT_GEN), DBV_OK);
    EXPECT_EQ(dbnSlot[SLOT_ACT].dbnDataBase, 0);
    for (SHORT s : {SLOT_WIP, SLOT_UNPAID, SLOT_PAID, SLOT_ITEMS})
        EXPECT_EQ(dbnSlot[s].dbnDataBase, 1);
    EXPECT_EQ(dbnSlot[SLOT_GEN].dbnDataBase, 2);

    // Closing through one of the four slots closes the database for all of them. SLOT_GEN then
    // drops from 2 to 1, so a number copied out of dbnSlot is stale after any such close.
    EXPECT_EQ(dbv_Close(SLOT_ITEMS), DBV_OK);
    for (SHORT s : {SLOT_WIP, SLOT_UNPAID, SLOT_PAID, SLOT_ITEMS})
        EXPECT_EQ(dbnSlot[s].dbnDataBase, -1);
    EXPECT_EQ(dbnSlot[SLOT_ACT].dbnDataBase, 0);
    EXPECT_EQ(dbnSlot[SLOT_GEN].dbnDataBase, 1) << "later numbers move down";
    EXPECT_EQ(dbv_Close(SLOT_PAID), DBV_NOTOPEN);
    EXPECT_EQ(dbv_Close(SLOT_ACT), DBV_OK);
    EXPECT_EQ(dbv_Close(SLOT_GEN), DBV_OK);
    EXPECT_EQ(dbv_Open(42), DBV_INVALID);
}

TEST_F(AccessTest, StatusTranslationGivesTheResultAndTheMessageOfEachStatus)
{
    struct Case {
        SHORT status;
        SHORT result;
        const char* message;   /* nullptr: none */
    };
    // The statuses without a message show no box, so there the caller learns of the outcome from
    // the result alone.
    const Case kCases[] = {
        {0, DBV_OK, nullptr},
        {1, DBV_NOTFOUND, nullptr},
        {2, DBV_NOTFOUND, nullptr},
        {3, DBV_DUPLICATE, nullptr},
        {5, DBV_FAILED, nullptr},
        {-2000, DBV_INVALID, nullptr},
        {-919, DBV_FAILED, "Error writing to file."},
        {-914, DBV_FAILED, "Error reading from file."},
        {-912, DBV_FAILED, "Error reading from file."},
        {-904, DBV_NOROOM, "Not enough memory to complete request."},
        {-900, DBV_NOROOM, "Insufficent Disk Space.  Free additional disk space and try again."},
        {-35, DBV_FAILED, "Path to the database is greater than 47 characters."},
        {-4, DBV_FAILED, "Database corrupt or missing.  Retry.  If this error persists reinstall Cardinex then "
                         "restore from your most recent backup."},
        {-77, DBV_FAILED, "Unexpected database error.  Retry.  If this error persists, restore from your most recent "
                          "backup."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(dbnStatusTranslation(c.status), c.result);
        // Taking the boxes also empties the record, so a box is not counted again for the next
        // status.
        std::vector<std::string> shown = TakeBoxes();
        if (c.message)
            EXPECT_EQ(shown, std::vector<std::string>{c.message});
        else
            EXPECT_TRUE(shown.empty());
    }
    /* The limit flag: 10 with its message once, then 0 again. */
    dbnOverflow = TRUE;
    EXPECT_EQ(dbnStatusTranslation(0), DBV_LIMIT);
    ASSERT_EQ(g_boxes.shown.size(), 1u);
    // The flags are checked before TakeBoxes below empties the record.
    EXPECT_EQ(g_boxes.shown[0].flags & MB_ICONMASK, MB_ICONEXCLAMATION);
    EXPECT_EQ(TakeBoxes()[0].substr(0, 35), "You have exceeded a database limit.");
    EXPECT_EQ(dbnStatusTranslation(0), DBV_OK);
}

TEST_F(AccessTest, PaymentsAreWrittenAndReadByTheirInvoicesAddress)
{
    ASSERT_EQ(WriteAndFree(FolderBlock(127, "Acme")), DBV_OK);
    LONG invoice = 0;
    ASSERT_EQ(WriteAndFree(InvoiceBlock(128, "Acme", "0007", 900), &invoice), DBV_OK);
    // Ten bytes precede the record: two for the code and four each for the payment's own address
    // and its invoice's.
    HLOCAL p = NewBlock(132, 10 + 90);
    BYTE* b = Lock(p);
    std::memcpy(b + REQPAYMENT_INVOICE, &invoice, 4);
    LONG amount = 250;
    std::memcpy(b + REQPAYMENT_RECORD, &amount, 4);
    Unlock(p);
    ASSERT_EQ(dbv_Write(p), DBV_OK);
    // The write filled in the payment's own address, which is all the read below is given.
    LONG payment;
    std::memcpy(&payment, Lock(p) + REQPAYMENT_ADDRESS, 4);
    Unlock(p);
    Free(p);

    HLOCAL r = NewBlock(132, 10 + 90);
    std::memcpy(Lock(r) + REQPAYMENT_ADDRESS, &payment, 4);
    Unlock(r);
    ASSERT_EQ(dbv_Read(r), DBV_OK);
    LONG owner, got;
    // The request left the invoice's address out, so a match shows that the read found the
    // payment's owner by itself.
    std::memcpy(&owner, Lock(r) + REQPAYMENT_INVOICE, 4);
    std::memcpy(&got, Lock(r) + REQPAYMENT_RECORD, 4);
    Unlock(r);
    Unlock(r);
    EXPECT_EQ(owner, invoice);
    EXPECT_EQ(got, 250);
    Free(r);

    HLOCAL bad = NewBlock(132, 10 + 90);
    // An address with no invoice behind it: the write must refuse rather than store a payment
    // without an owner.
    LONG nowhere = 999999;
    std::memcpy(Lock(bad) + REQPAYMENT_INVOICE, &nowhere, 4);
    Unlock(bad);
    EXPECT_EQ(dbv_Write(bad), DBV_NOTFOUND);
    Free(bad);
}

TEST_F(AccessTest, NamesInBlocksAreBoundedByTheirFieldWidths)
{
    /* A 36-byte name with no terminator, then more bytes: the key is the
    ** 36 bytes, nothing beyond. */
    HLOCAL h = NewBlock(102, REQPLAIN_RECORD + sizeof(CLIENT));
    std::memset(Lock(h) + 2, 'N', 36);
    // These bytes directly follow the unterminated name, so a key read too far would end in 'Z'.
    std::memset(Lock(h) + 2 + 36, 'Z', 81);
    Unlock(h);
    Unlock(h);
    ASSERT_EQ(dbv_Write(h), DBV_OK);
    Free(h);
    HGLOBAL page = dbv_BeginSimpleList(0, 0, LT_CLIENTDROPDOWN);
    EXPECT_EQ(PageKeys(page), (std::vector<std::string>{std::string(36, 'N')}));
    dbv_EndSimpleList(LT_CLIENTDROPDOWN);

    /* A block shorter than its layout is not overrun. */
    HLOCAL tiny = NewBlock(102, 10);
    PutText(Lock(tiny) + 2, "Short", 8);
    Unlock(tiny);
    EXPECT_EQ(dbv_Read(tiny), DBV_NOTFOUND);
    Free(tiny);
}

TEST_F(AccessTest, EveryChangeMarksTheDataModified)
{
    g_modified = 0;
    HLOCAL r = ClientBlock("Acme");
    dbv_Read(r);
    EXPECT_EQ(g_modified, 0) << "a read changes nothing";
    dbv_Write(r);
    // One write counts once; the read before it, which found nothing, left the count at 0.
    EXPECT_EQ(g_modified, 1);
    Free(r);
}

} // namespace

namespace {

/* A field block: code, key or address, then the value. */
HLOCAL FieldBlock(WORD code, const char* key, LONG address, const void* value, size_t n)
{
    HLOCAL h = NewBlock(code, 2 + 36 + 80);
    BYTE* b = Lock(h);
    size_t at;
    // A key selects the layout code, 36-byte key, value; a null key selects code, 4-byte address,
    // value. The address argument is ignored when a key is given. A null value leaves the value
    // field unset, as a read request wants it.
    if (key) {
        PutText(b + REQFIELDKEY_KEY, key, 36);
        at = REQFIELDKEY_VALUE;
    } else {
        std::memcpy(b + REQFIELDADDRESS_ADDRESS, &address, 4);
        at = REQFIELDADDRESS_VALUE;
    }
    if (value)
        std::memcpy(b + at, value, n);
    Unlock(h);
    return h;
}

TEST_F(AccessTest, EveryFieldCodeReadsWhatItsUpdateWrote)
{
    ASSERT_EQ(WriteAndFree(ClientBlock("Acme")), DBV_OK);
    ASSERT_EQ(WriteAndFree(ActivityBlock("Audit")), DBV_OK);
    for (WORD folder : {107, 127})
        ASSERT_EQ(WriteAndFree(FolderBlock(folder, "Acme")), DBV_OK);
    LONG item = 0, invoice = 0;
    ASSERT_EQ(WriteAndFree(ItemBlock("Acme", 1, "Work"), &item), DBV_OK);
    ASSERT_EQ(WriteAndFree(InvoiceBlock(128, "Acme", "0001", 100), &invoice), DBV_OK);
    struct Case {
        WORD write, read;    /* the update code and the read code (0: none) */
        bool byKey;
        const char* key;
        LONG address;
        size_t width;
    };
    // The order of the cases matters, as the value written by each is derived from its index; see
    // the check of nSequence at the end.
    const Case kCases[] = {
        {0, 116, true, "Acme", 0, 4},      {0, 137, true, "Acme", 0, 1},     {112, 112, true, "Acme", 0, 2},
        {114, 114, true, "Acme", 0, 1},    {124, 0, false, nullptr, item, 2}, {125, 0, false, nullptr, item, 1},
        {133, 133, false, nullptr, invoice, 4}, {134, 134, false, nullptr, invoice, 4}, {0, 138, true, "Audit", 0, 20},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.write ? c.write : c.read);
        BYTE value[20];
        // Each case fills its value with one repeated byte, 0x21 plus its index, so no two cases
        // write the same. Code 124 has index 4 and writes 0x25.
        std::memset(value, 0x21 + static_cast<int>(&c - kCases), sizeof value);
        if (c.write) {
            HLOCAL w = FieldBlock(c.write, c.byKey ? c.key : nullptr, c.address, value, c.width);
            EXPECT_EQ(dbv_Update(w), DBV_OK);
            Free(w);
        }
        // Codes 124 and 125 have no read code of their own; the sequence that 124 writes is
        // checked after the loop by reading the whole item.
        if (!c.read)
            continue;
        HLOCAL r = FieldBlock(c.read, c.byKey ? c.key : nullptr, c.address, nullptr, 0);
        EXPECT_EQ(dbv_Read(r), DBV_OK);
        // A code without an update has no known value to compare, so only its result is tested.
        // The other branch still locks, to match the Unlock below.
        if (c.write)
            EXPECT_EQ(std::memcmp(Lock(r) + (c.byKey ? REQFIELDKEY_VALUE : REQFIELDADDRESS_VALUE), value, c.width), 0);
        else
            Lock(r);
        Unlock(r);
        Free(r);
        // Keyed codes miss through the name, the others through the address 999999; FieldBlock
        // uses only one of the two.
        HLOCAL missing = FieldBlock(c.read, c.byKey ? "Nobody" : nullptr, 999999, nullptr, 0);
        EXPECT_EQ(dbv_Read(missing), DBV_NOTFOUND);
        Free(missing);
    }
    /* The item's new sequence and the invoice's totals were written. */
    HLOCAL h = NewBlock(115, 221);
    std::memcpy(Lock(h) + REQMEMBER_ADDRESS, &item, 4);
    Unlock(h);
    ASSERT_EQ(dbv_Read(h), DBV_OK);
    // Two bytes of 0x25 from the case with index 4. A case inserted ahead of code 124 changes this
    // number.
    EXPECT_EQ(reinterpret_cast<INVOICEITEM*>(Lock(h) + REQMEMBER_RECORD)->nSequence, 0x2525);
    Unlock(h);
    Free(h);
}

TEST_F(AccessTest, RenamingAProjectOwnerMovesItsFolderWithItsProjects)
{
    ASSERT_EQ(WriteAndFree(FolderBlock(117, "@4711")), DBV_OK);
    ASSERT_EQ(WriteAndFree(FolderBlock(117, "Mid")), DBV_OK);
    ASSERT_EQ(WriteAndFree(ProjectBlock("@4711", "Bridge")), DBV_OK);
    // Both lists are open before the rename, so the rename has to bring open lists up to date, not
    // just the stored records.
    HGLOBAL owners = dbv_BeginList(0, LT_PROJECTOWNERS, 0, 20);
    HGLOBAL projects = dbv_BeginList(0, LT_PROJECTS, 0, 20);
    ASSERT_EQ(FolderNames(owners), (std::vector<std::string>{"@4711", "Mid"}));
    // The initializer zeroes the rest of the array, so all 36 bytes can be copied as the new name.
    char name[36] = "Zenith";
    HLOCAL r = FieldBlock(119, "@4711", 0, name, 36);
    EXPECT_EQ(dbv_Update(r), DBV_OK);
    Free(r);
    // '@' sorts before 'M' and 'Z' after it, so the renamed folder moves from the first place to
    // the second.
    EXPECT_EQ(FolderNames(owners), (std::vector<std::string>{"Mid", "Zenith"}));
    auto* l1 = static_cast<LEVEL1LIST*>(GlobalLock(owners));
    // Entry 1 is now "Zenith". Its member handle is copied out while the list is locked, since l1
    // may not be used after GlobalUnlock.
    HGLOBAL moved = Level1Entries(l1)[1].hMembers;
    EXPECT_EQ(moved, projects) << "its projects moved with it";
    GlobalUnlock(owners);
    r = FieldBlock(119, "Mid", 0, name, 36);
    // "Zenith" is taken by now, so the rename is refused and the list must stay as it was.
    EXPECT_EQ(dbv_Update(r), DBV_DUPLICATE);
    Free(r);
    EXPECT_EQ(FolderNames(owners), (std::vector<std::string>{"Mid", "Zenith"}));
}

} // namespace

namespace {

TEST_F(AccessTest, MemoryThatRunsOutIsReportedAndLeavesNothingHalfDone)
{
    /* The store asks its host for memory; the host tells the user. */
    ASSERT_EQ(WriteAndFree(FolderBlock(107, "Acme")), DBV_OK);
    LONG addr = 0;
    ASSERT_EQ(WriteAndFree(FormBlock(600, "Acme", "Lee", "Audit", "20240101", "a note"), &addr), DBV_OK);
    /* The comment block cannot be had: the read still succeeds, without it. */
    HLOCAL r = NewBlock(600, 221);
    std::memcpy(Lock(r) + REQMEMBER_ADDRESS, &addr, 4);
    Unlock(r);
    // Armed only after the request block exists, so the one failure falls on the comment block. A
    // single failure is enough here, and the host is told of it as "local".
    PlatformFailAllocations(1);
    EXPECT_EQ(dbv_Read(r), DBV_OK);
    // Disarmed at once, so that the checks below can allocate again.
    PlatformFailAllocations(0);
    EXPECT_EQ(CommentOf(r), 0);
    EXPECT_EQ(TakeAllocationFailures(), std::vector<std::string>{"local"});
    Free(r);

    /* A list that cannot be built gives 0. */
    PlatformFailAllocations(1);
    EXPECT_EQ(dbv_BeginList(0, LT_WIPFOLDERS, 0, 10), 0);
    PlatformFailAllocations(0);
    EXPECT_EQ(TakeAllocationFailures(), std::vector<std::string>{"global"});
    // The slot must not keep a handle to a list that was never finished; with 0 here the next
    // dbv_BeginList builds a new one.
    EXPECT_EQ(dbnSlot[SLOT_WIP].hMemDataBaseList, 0);
    HGLOBAL l = dbv_BeginList(0, LT_WIPFOLDERS, 0, 10);
    EXPECT_EQ(FolderNames(l), std::vector<std::string>{"Acme"}) << "built once memory is back";
}

} // namespace

namespace {

TEST_F(AccessTest, ABulkGroupKeepsItsSlotsOpenToItsEndAndLeavesOpenWhatTheCallerOpened)
{
    ASSERT_EQ(WriteAndFree(FolderBlock(107, "Acme")), DBV_OK);
    ASSERT_EQ(dbv_BeginBulk(LN_NOTIFYOFF), 1);
    ASSERT_EQ(WriteAndFree(FormBlock(600, "Acme", "Lee", "Audit")), DBV_OK);
    EXPECT_GE(dbnSlot[SLOT_WIP].dbnDataBase, 0) << "opened on demand, kept for the group";
    // SLOT_UNPAID shares the database that the form's write opened, so it is reported as open
    // already. The call still counts as the caller's own claim, which dbv_EndBulk has to respect.
    EXPECT_EQ(dbv_Open(SLOT_UNPAID), DBV_ALREADYOPEN);   /* the caller wants db_fm now */
    // This write opens the client database for the group. The caller never opens SLOT_CLI, so it
    // is closed at the end of the group.
    ASSERT_EQ(WriteAndFree(ClientBlock("Acme")), DBV_OK);
    EXPECT_EQ(dbv_EndBulk(1), DBV_OK);
    EXPECT_EQ(dbnSlot[SLOT_CLI].dbnDataBase, -1) << "what the group opened closes with it";
    EXPECT_GE(dbnSlot[SLOT_UNPAID].dbnDataBase, 0) << "what the caller opened stays open";
    // The caller's claim outlived the group, so the caller has to close the slot; DBV_OK shows
    // that it was really still open.
    EXPECT_EQ(dbv_Close(SLOT_UNPAID), DBV_OK);
    HLOCAL c = ClientBlock("Acme");
    EXPECT_EQ(dbv_Read(c), DBV_OK) << "the group committed";
    Free(c);
}

} // namespace
