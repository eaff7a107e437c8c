/*
** Selections, enumeration and the change notices.
*/
#include "tests/store/store_fixture.h"

#include <set>

using namespace storetest;

namespace {

// Exercises marking list entries, walking the marked ones and telling windows about changes,
// mostly through the store's dbv_ calls. StoreTest gives every test fresh databases; the selection
// tests then write records and build a list before they mark anything in it. Enumeration is a
// start call followed by a do-while loop, because each step's return value tells whether another
// entry follows the one just delivered. The notice tests register made-up window numbers and read
// what the fixture's sink recorded in g_posts.
class SelectionTest : public StoreTest {};

// Copies one window's DBVCHANGED posts in the order they came, so index 1 is its second change and
// back() the latest. The copy does not grow with later writes; call it again after each one.
std::vector<Post> NoticesTo(HWND hwnd)
{
    std::vector<Post> out;
    for (const Post& p : g_posts)
        if (p.hwnd == hwnd && p.msg == DBVCHANGED)
            out.push_back(p);
    return out;
}

// Kappa and kilo share a letter but differ in case, and 7up starts with a digit, so the names
// spread over several pages. The list is opened at K, yet letter 0 must mark all five clients, not
// just the two under K.
TEST_F(SelectionTest, SelectAllWithLetterZeroOnALetterPageMarksEveryClient)
{
    for (const char* n : {"Kappa", "kilo", "Alpha", "7up", "Zulu"})
        ASSERT_EQ(WriteAndFree(ClientBlock(n)), DBV_OK);
    dbv_BeginSimpleList(0, 'K', LT_CLIENTS);
    ASSERT_EQ(dbv_SetSelection(SEL_SELECTALL, 0, 0, LT_CLIENTS), 1);
    SIMPLELISTHEAD* head = dbnLockHead(SLOT_CLI);
    int marked = 0;
    // The count leaves page 0 out. Each client is expected once over the pages from 1 up, which
    // gives the 5 checked below.
    for (SHORT p = 1; p < SIMPLE_PAGES; ++p) {
        ASSERT_NE(head->hPage[p], 0) << "every letter page is built, " << p;
        auto* page = static_cast<KEYPAGE*>(GlobalLock(head->hPage[p]));
        for (DWORD i = 0; i < page->nCount; ++i)
            marked += KeyPageEntries(page)[i].bSelected != 0;
        GlobalUnlock(head->hPage[p]);
    }
    EXPECT_EQ(marked, 5);
    dbnUnlockHead(SLOT_CLI);

    ASSERT_EQ(dbv_SetSelection(SEL_DESELECTALL, 0, 0, LT_CLIENTS), 1);
    EXPECT_EQ(dbv_EnumStartSelections(LT_CLIENTS), 0) << "no mark is left";
}

TEST_F(SelectionTest, EnumerationDeliversMarkedClientsAsRequestBlocks)
{
    for (const char* n : {"Alpha", "Bravo", "Charlie"})
        ASSERT_EQ(WriteAndFree(ClientBlock(n, 7)), DBV_OK);
    dbv_BeginSimpleList(0, 0, LT_CLIENTS);
    EXPECT_EQ(dbv_SetSelection(SEL_SELECTONE, 0, 0, LT_CLIENTS), 1);
    EXPECT_EQ(dbv_SetSelection(SEL_SELECTONE, 0, 2, LT_CLIENTS), 1);
    EXPECT_EQ(dbv_SetSelection(SEL_SELECTONE, 0, 3, LT_CLIENTS), 0) << "beyond the count";
    // ENUM_READ fills in the record, so the block needs room for a whole CLIENT behind the
    // request's header. The same block takes every delivery, so the loops copy out what they need
    // before the next call.
    HLOCAL h = NewBlock(0, REQPLAIN_RECORD + sizeof(CLIENT));
    std::vector<std::string> got;
    ASSERT_NE(dbv_EnumStartSelections(LT_CLIENTS), 0);
    SHORT more;
    do {
        more = dbv_EnumSelections(ENUM_READ, h, LT_CLIENTS);
        EXPECT_EQ(CodeOf(h), 102);
        LONG rate;
        std::memcpy(&rate, Lock(h) + REQPLAIN_RECORD + offsetof(CLIENT, lRate), 4);
        EXPECT_EQ(rate, 7) << "the whole record was read";
        got.emplace_back(reinterpret_cast<char*>(Lock(h) + 2));
        // Two locks are open here, one from reading the rate and one from reading the name, so two
        // unlocks balance them. CodeOf has already undone its own.
        Unlock(h);
        Unlock(h);
    } while (more);
    EXPECT_EQ(got, (std::vector<std::string>{"Alpha", "Charlie"}));

    /* The top bit: every entry. */
    got.clear();
    // Bravo was never marked, but with this flag it is delivered too: three names instead of two.
    // The start call and each step both carry the flag.
    ASSERT_NE(dbv_EnumStartSelections(LT_CLIENTS | LT_ALLENTRIES), 0);
    do {
        more = dbv_EnumSelections(ENUM_NAMES, h, LT_CLIENTS | LT_ALLENTRIES);
        got.emplace_back(reinterpret_cast<char*>(Lock(h) + 2));
        Unlock(h);
    } while (more);
    EXPECT_EQ(got.size(), 3u);
    Free(h);
}

TEST_F(SelectionTest, OnlyFoldersWhoseMemberListWasBuiltAreWalked)
{
    // Two addresses for each folder in writing order: Acme has 0 and 1, Beta 2 and 3, Gamma 4 and
    // 5.
    std::vector<LONG> forms;
    for (const char* n : {"Acme", "Beta", "Gamma"}) {
        ASSERT_EQ(WriteAndFree(FolderBlock(107, n)), DBV_OK);
        for (int i = 0; i < 2; ++i) {
            LONG a;
            ASSERT_EQ(WriteAndFree(FormBlock(600, n, "Lee", "Audit"), &a), DBV_OK);
            forms.push_back(a);
        }
    }
    dbv_BeginList(0, LT_WIPFOLDERS, 0, 10);
    // For forms the second argument is the folder's position, so 0 is Acme and 2 is Gamma. Beta at
    // position 1 is left alone, which is why forms[2] and forms[3] must be missing from the
    // result.
    dbv_SetSelection(SEL_SELECTALL, 0, 0, LT_WIPFORMS);
    dbv_SetSelection(SEL_SELECTALL, 2, 0, LT_WIPFORMS);
    HLOCAL h = NewBlock(0, 221);
    std::vector<LONG> got;
    ASSERT_NE(dbv_EnumStartSelections(LT_WIPFORMS), 0);
    SHORT more;
    do {
        more = dbv_EnumSelections(ENUM_NAMES, h, LT_WIPFORMS);
        EXPECT_EQ(CodeOf(h), 600);
        got.push_back(AddressOf(h));
    } while (more);
    EXPECT_EQ(got, (std::vector<LONG>{forms[0], forms[1], forms[4], forms[5]}));
    Free(h);
}

TEST_F(SelectionTest, DeletingEachDeliveredFormDeliversEverySelectedFormOnce)
{
    std::vector<LONG> forms;
    for (const char* n : {"Acme", "Beta"}) {
        ASSERT_EQ(WriteAndFree(FolderBlock(107, n)), DBV_OK);
        for (const char* prof : {"Young", "Adams", "Moore", "Baker"}) {
            LONG a;
            ASSERT_EQ(WriteAndFree(FormBlock(600, n, prof, "Audit"), &a), DBV_OK);
            forms.push_back(a);
        }
    }
    dbv_BeginList(0, LT_WIPFOLDERS, 0, 11);   /* by professional: the chain is not the array */
    // Folder -1 means every folder, so this marks 2 x 4 = 8 forms.
    dbv_SetSelection(SEL_SELECTALL, -1, 0, LT_WIPFORMS);
    // By surname Acme holds Adams, Baker, Moore and Young, so position 2 is Moore. Moore was also
    // the third form written, hence forms[2] below, and 7 marked forms remain.
    dbv_SetSelection(SEL_DESELECTONE, 0, 2, LT_WIPFORMS);   /* Acme's Moore stays */
    HLOCAL h = NewBlock(0, 221);
    std::vector<LONG> got;
    ASSERT_NE(dbv_EnumStartSelections(LT_WIPFORMS), 0);
    SHORT more;
    do {
        more = dbv_EnumSelections(ENUM_READ, h, LT_WIPFORMS);
        got.push_back(AddressOf(h));
        // A read can hand over a comment handle, which has to be freed before h receives the next
        // form. Zero and negative values carry no handle.
        if (CommentOf(h) > 0)
            LocalFree(static_cast<HLOCAL>(CommentOf(h)));
        ASSERT_EQ(dbv_Delete(h), DBV_OK);
    } while (more);
    // The set drops repeats. Seven in both counts, with forms[2] absent, means that no form came
    // twice and none was missed.
    std::set<LONG> unique(got.begin(), got.end());
    EXPECT_EQ(got.size(), 7u);
    EXPECT_EQ(unique.size(), 7u);
    EXPECT_EQ(unique.count(forms[2]), 0u);
    Free(h);
}

TEST_F(SelectionTest, DeletingTheEntryUnderTheCursorNeitherRepeatsNorSkips)
{
    for (const char* n : {"A1", "B1", "C1", "D1"})
        ASSERT_EQ(WriteAndFree(ClientBlock(n)), DBV_OK);
    dbv_BeginSimpleList(0, 0, LT_CLIENTS);
    dbv_SetSelection(SEL_SELECTALL, 0, 0, LT_CLIENTS);
    HLOCAL h = NewBlock(0, REQPLAIN_RECORD + sizeof(CLIENT));
    std::vector<std::string> got;
    ASSERT_NE(dbv_EnumStartSelections(LT_CLIENTS), 0);
    // The result can be dropped: C1 and D1 still follow after B1 is gone, so the loop below has
    // something to fetch on its first pass.
    dbv_EnumSelections(ENUM_NAMES, h, LT_CLIENTS);      /* A1; the cursor is on B1 */
    got.emplace_back(reinterpret_cast<char*>(Lock(h) + 2));
    Unlock(h);
    HLOCAL b1 = ClientBlock("B1");
    ASSERT_EQ(dbv_Delete(b1), DBV_OK);                  /* the next one goes */
    Free(b1);
    SHORT more;
    do {
        more = dbv_EnumSelections(ENUM_NAMES, h, LT_CLIENTS);
        got.emplace_back(reinterpret_cast<char*>(Lock(h) + 2));
        Unlock(h);
    } while (more);
    EXPECT_EQ(got, (std::vector<std::string>{"A1", "C1", "D1"}));
    Free(h);
}

TEST_F(SelectionTest, NoticesNameTheListThePositionTheChangeAndTheInitial)
{
    // Any nonzero number will do as a window, since the fixture's anyWindow accepts it and posts
    // are only recorded.
    const HWND clients = 11, dropdown = 12, forms = 13, other = 14;
    ASSERT_EQ(dbv_RegisterWindow(clients, LT_CLIENTS), 1);
    ASSERT_EQ(dbv_RegisterWindow(dropdown, LT_CLIENTDROPDOWN), 1);
    ASSERT_EQ(dbv_RegisterWindow(forms, LT_WIPFORMS), 1);
    ASSERT_EQ(dbv_RegisterWindow(other, LT_PAIDINVOICES), 1);
    dbv_BeginSimpleList(0, 0, LT_CLIENTS);
    ASSERT_EQ(WriteAndFree(ClientBlock("beta")), DBV_OK);
    ASSERT_EQ(WriteAndFree(ClientBlock("alpha")), DBV_OK);
    ASSERT_EQ(NoticesTo(clients).size(), 2u);
    // beta was written first, so index 1 is alpha's notice. The high word of lParam is the
    // position, the high byte of the low word the change, and the low byte the initial in upper
    // case: 0, DBV_ADDED and 'A' here.
    Post p = NoticesTo(clients)[1];
    EXPECT_EQ(p.wParam, LT_CLIENTS);
    EXPECT_EQ(HIWORD(p.lParam), 0) << "alpha went to position 0";
    EXPECT_EQ(HIBYTE(LOWORD(p.lParam)), DBV_ADDED);
    EXPECT_EQ(LOBYTE(LOWORD(p.lParam)), 'A');
    EXPECT_EQ(NoticesTo(dropdown).size(), 2u);
    EXPECT_EQ(NoticesTo(dropdown)[1].wParam, LT_CLIENTDROPDOWN);

    HLOCAL d = ClientBlock("beta");
    ASSERT_EQ(dbv_Delete(d), DBV_OK);
    Free(d);
    // alpha stands at 0 and beta at 1, so the notice carries the position beta held before it was
    // deleted.
    p = NoticesTo(clients).back();
    EXPECT_EQ(HIBYTE(LOWORD(p.lParam)), DBV_DELETED);
    EXPECT_EQ(HIWORD(p.lParam), 1);
    EXPECT_EQ(LOBYTE(LOWORD(p.lParam)), 'B');

    ASSERT_EQ(WriteAndFree(FolderBlock(107, "Acme")), DBV_OK);
    dbv_BeginList(0, LT_WIPFORMS, 0, 10);
    ASSERT_EQ(WriteAndFree(FormBlock(601, "Acme", "Lee", "Audit")), DBV_OK);
    // One notice, not two: writing the folder does not count as a change to the list of forms.
    ASSERT_EQ(NoticesTo(forms).size(), 1u);
    EXPECT_EQ(HIWORD(NoticesTo(forms)[0].lParam), 0) << "the folder's position";
    EXPECT_TRUE(NoticesTo(other).empty());
    /* A failed write tells nobody. */
    size_t before = g_posts.size();
    // Names are compared without regard to case, so ALPHA collides with the alpha written above.
    EXPECT_EQ(WriteAndFree(ClientBlock("ALPHA")), DBV_DUPLICATE);
    EXPECT_EQ(g_posts.size(), before);
}

TEST_F(SelectionTest, SuspendedNoticesPostNothingUntilResumedAndAnnounced)
{
    const HWND a = 21, b = 22;
    dbv_RegisterWindow(a, LT_CLIENTS);
    dbv_RegisterWindow(b, LT_CLIENTS);
    EXPECT_EQ(dbv_UnRegisterWindow(0, REG_SUSPENDNOTIFY), 1);
    char name[8];
    for (int i = 0; i < 50; ++i) {
        std::snprintf(name, sizeof name, "C%02d", i);
        ASSERT_EQ(WriteAndFree(ClientBlock(name)), DBV_OK);
    }
    EXPECT_TRUE(g_posts.empty());
    EXPECT_EQ(dbv_RegisterWindow(0, REG_RESUMENOTIFY), 0) << "the new ListNotify";
    // Resuming replays none of the 50 writes. This call alone posts, once to each of the two
    // windows, with position and initial both 0.
    dbv_InformRegisteredWindows(LT_CLIENTS, 0);
    ASSERT_EQ(g_posts.size(), 2u);
    for (const Post& p : g_posts) {
        EXPECT_EQ(p.msg, DBVCHANGED);
        EXPECT_EQ(p.lParam, MAKELPARAM(MAKEWORD(0, DBV_ADDED), 0));
    }
}

TEST_F(SelectionTest, TheTableHoldsThirtyTwoWindows)
{
    for (HWND w = 1; w <= 32; ++w)
        ASSERT_EQ(dbv_RegisterWindow(w, LT_CLIENTS), 1);
    // A full table answers 0. Window 5 has to be removed, by its window and list together, before
    // 33 finds room; removing it a second time matches nothing.
    EXPECT_EQ(dbv_RegisterWindow(33, LT_CLIENTS), 0);
    EXPECT_EQ(dbv_UnRegisterWindow(5, LT_PAIDINVOICES), 0) << "not that pair";
    EXPECT_EQ(dbv_UnRegisterWindow(5, LT_CLIENTS), 1);
    EXPECT_EQ(dbv_UnRegisterWindow(5, LT_CLIENTS), 0);
    EXPECT_EQ(dbv_RegisterWindow(33, LT_CLIENTS), 1);
}

TEST_F(SelectionTest, SuspendedListMaintenanceLeavesTheListsAlone)
{
    HGLOBAL page = dbv_BeginSimpleList(0, 0, LT_CLIENTDROPDOWN);
    EXPECT_EQ(dbv_UnRegisterWindow(0, REG_SUSPENDLISTS), 1);
    ASSERT_EQ(WriteAndFree(ClientBlock("Alpha")), DBV_OK);
    EXPECT_TRUE(PageKeys(page).empty());
    EXPECT_EQ(dbv_RegisterWindow(0, REG_RESUMELISTS), 0);
    ASSERT_EQ(WriteAndFree(ClientBlock("Beta")), DBV_OK);
    // Resuming does not catch up on what was missed. Alpha was written but stays off the page,
    // which takes in only later writes; the handle from the start still shows them.
    EXPECT_EQ(PageKeys(page), std::vector<std::string>{"Beta"});
}

} // namespace
