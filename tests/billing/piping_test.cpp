/*
** Piping work forms into items and returning them, on real databases: the
** figures of each item, the forms under it, and a full disk in the middle.
*/
#include "billing/piping.h"

#include "tests/billing/piping_fixture.h"

#include <algorithm>

using namespace storetest;
using namespace pipetest;

namespace {

// Checks the piping functions without a window, by comparing what they return and what they leave
// in state with what the database holds. Each test writes forms through the fixture, marks them
// and pipes them; one then returns the items, and another makes the pipe fail halfway. After
// success the forms have left the work list and items stand in their place; after a return or a
// failure the work list must hold the same form addresses as before.
const char kLongComment[] = "Review of the ledgers for the year ending in June, with notes";

// One form of each kind, each with a different mix: a project and a long comment, a short comment
// only, and neither. The flags and descriptions expected of the items follow from that mix.
std::vector<FormSpec> ThreeForms()
{
    return {
        {600, 10000, 90, 0, "Audit", kLongComment},   /* 1:30 at 100.00 */
        {601, 1234, 0, 1, nullptr, "Taxi"},
        {602, 5000, 0, 0, nullptr, nullptr},
    };
}

TEST_F(PipingTest, PipingMakesOneItemPerFormWithItsOwnFigures)
{
    std::vector<LONG> forms = WriteForms(ThreeForms());
    MarkAllForms();
    // New items are numbered on from nItems, so starting at 4 gives sequences 4, 5 and 6 and
    // leaves 7.
    state.nItems = 4;
    EXPECT_EQ(InvPipeSelectedWips(&state), 3);
    EXPECT_EQ(state.nItems, 7);
    EXPECT_TRUE(Wips().empty());
    std::vector<LONG> items = Items();
    // An ASSERT, since the loop below indexes three items.
    ASSERT_EQ(items.size(), 3u);

    // The time form's 15000 is 10000 cents x 90 / 60 minutes. The tax rate is in thousandths of a
    // percent, so 1234 x 8.250% gives 101.805, rounded to 102. Flag 2 appears only for the form
    // that names a project, and the long comment is cut to 35 characters, which leaves one byte of
    // the 36 for the terminator.
    struct Want {
        SHORT sequence;
        LONG amount, tax, taxRate;
        BYTE taxable, flags;
        char kind;
        const char* description;
        const char* comment;
    } want[] = {
        {4, 15000, 0, 0, 0, 64 | 4 | 2 | 1, 'T', "Review of the ledgers for the year ", kLongComment},
        {5, 1234, 102, 8250, 1, 64 | 4 | 1, 'E', "Taxi", "Taxi"},   /* 101.805 cents */
        {6, 5000, 0, 0, 0, 64 | 4 | 1, 'F', "", ""},
    };
    for (size_t i = 0; i < 3; ++i) {
        ItemSeen s = ReadItem(items[i]);
        const Want& w = want[i];
        EXPECT_EQ(s.sequence, w.sequence) << i;
        EXPECT_EQ(s.amount, w.amount) << i;
        EXPECT_EQ(s.billable, w.amount) << i;
        EXPECT_EQ(s.tax, w.tax) << i;
        EXPECT_EQ(s.taxRate, w.taxRate) << i;
        EXPECT_EQ(s.taxable, w.taxable) << i;
        EXPECT_EQ(s.commentFlags, w.flags) << i;
        EXPECT_EQ(s.kind, w.kind) << i;
        EXPECT_EQ(s.description, w.description) << i;
        EXPECT_EQ(s.comment, w.comment) << i << ": the form's comments, borrowed";
    }
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{});
}

TEST_F(PipingTest, ReturningDissolvesTheItemsAndGivesTheirFormsBack)
{
    std::vector<LONG> forms = WriteForms(ThreeForms());
    /* Nothing marked: nothing happens and the window stays unmodified. */
    EXPECT_TRUE(InvoiceReturnGroups(0, &header, &state, FALSE));
    EXPECT_FALSE(header.bModified);

    MarkAllForms();
    ASSERT_EQ(InvPipeSelectedWips(&state), 3);
    MarkAllItems();
    EXPECT_TRUE(InvoiceReturnGroups(0, &header, &state, FALSE));
    EXPECT_TRUE(header.bModified);
    EXPECT_EQ(state.nItems, 0);
    EXPECT_TRUE(Items().empty());
    std::vector<LONG> back = Wips();
    // Returned forms may be listed in another order than they were written, so both sides are
    // sorted. Equal addresses show that the same records came back, not copies.
    std::sort(back.begin(), back.end());
    std::sort(forms.begin(), forms.end());
    EXPECT_EQ(back, forms);
    EXPECT_EQ(Count("SELECT count(*) FROM db_fm_rec WHERE type = 10006"), 0) << "no item record is left";
}

TEST_F(PipingTest, AFullDiskDuringAPipeLeavesTheFormsAndTheInvoiceAsBefore)
{
    std::vector<FormSpec> many;
    // Enough forms that their items cannot fit into the pages the file already has. The amounts
    // run from 100 to 249 cents.
    for (int i = 0; i < 150; ++i)
        many.push_back({601, 100 + i, 0, 0, "Audit", "An expense with a comment long enough to take a line or two"});
    WriteForms(many);
    std::vector<LONG> before = Wips();
    MarkAllForms();
    ASSERT_EQ(dbv_Open(SLOT_WIP), DBV_OK);
    SHORT db = dbnSlot[SLOT_WIP].dbnDataBase;
    // The limit is set to the file's present size, so the first page the pipe tries to add fails
    // as on a full disk. The forms are written and marked before this, as they need room
    // themselves.
    ASSERT_EQ(EngineSetMaxPageCount(Count("PRAGMA page_count"), &CurrTask, db), 0);
    state.nItems = 2;
    EXPECT_EQ(InvPipeSelectedWips(&state), -1);
    ASSERT_EQ(EngineSetMaxPageCount(0, &CurrTask, db), 0);
    dbv_Close(SLOT_WIP);
    std::vector<std::string> shown = TakeBoxes();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], "Insufficent Disk Space.  Free additional disk space and try again.");
    // The failed pipe has to take back its count as well as its records: nItems is 2 again, so the
    // next item would not skip numbers.
    EXPECT_EQ(state.nItems, 2);
    EXPECT_EQ(Wips(), before);
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(Count("SELECT count(*) FROM db_fm_rec WHERE type = 10006"), 0);
}

} // namespace
