/*
** Key lists and pages: building, paging, sort chains, limits, searches, and
** a random walk of operations after which every built list must equal a
** list read afresh from the database.
*/
#include "tests/store/store_fixture.h"

#include <algorithm>
#include <random>

using namespace storetest;

namespace {

// Checks the in-memory lists that the store keeps beside its databases: simple lists cut into
// pages by first character, and two-level lists of folders with their members. Tests write, update
// and delete through request blocks while lists are built, then look at the pages or follow the
// sort chain. ExpectListsEqualDatabase is the common yardstick: it reads keys and members afresh
// from the engine and compares every list that is built at that time. Lists are reached through
// global memory handles, so each lock is paired with an unlock before the store is called again to
// change them.
class KeyListTest : public StoreTest {};

/* ---- the database as the lists should show it ---- */

/* Opens a slot for a check; true when this opened it. */
bool openForCheck(SHORT slot) { return dbv_Open(slot) == DBV_OK; }

// Gives all keys of a field in the engine's key order. The first lookup only sets the starting
// point, so its status is not used; the loop ends at the first step that does not succeed.
std::vector<std::string> dbKeys(SHORT slot, LONG field)
{
    bool opened = openForCheck(slot);
    SHORT db = dbnSlot[slot].dbnDataBase;
    std::vector<std::string> out;
    char none[KEY_LEN] = {};
    EngineFindKey(field, none, &CurrTask, db);
    while (EngineNextKey(field, &CurrTask, db) == 0) {
        char k[KEY_LEN + 1] = {};
        EngineReadKey(field, k, &CurrTask, db);
        // A key may fill all KEY_LEN bytes without a terminator, so its length is bounded; the
        // buffer has one byte more.
        out.emplace_back(k, strnlen(k, KEY_LEN));
    }
    // Only an open that succeeded here is closed again, so uses held by the test stay as they
    // were.
    if (opened)
        dbv_Close(slot);
    return out;
}

bool onPage(const std::string& key, SHORT page)
{
    // Page 0 holds every key. A key whose first character has no page, such as '#', gets -1 from
    // the lookup and so belongs to no other page.
    if (page == 0)
        return true;
    return dbnGetListHandle(static_cast<BYTE>(key[0])) == page;
}

/* The members of the folder `name` in connection order. */
std::vector<LONG> dbMembers(SHORT slot, LONG keyField, LONG set, const std::string& name)
{
    bool opened = openForCheck(slot);
    SHORT db = dbnSlot[slot].dbnDataBase;
    std::vector<LONG> out;
    char key[KEY_LEN] = {};
    // The name must fit into KEY_LEN bytes; the rest of the key stays zero.
    std::memcpy(key, name.data(), name.size());
    // Finding the key makes the folder current, and make owner takes the current record, so the
    // second call may run only after the first succeeded. An unknown folder gives an empty list.
    if (EngineFindKey(keyField, key, &CurrTask, db) == 0 && EngineMakeOwner(set, &CurrTask, db) == 0) {
        for (SHORT st = EngineFirstMember(set, &CurrTask, db); st == 0; st = EngineNextMember(set, &CurrTask, db)) {
            LONG a;
            EngineGetAddress(&a, &CurrTask, db);
            out.push_back(a);
        }
    }
    if (opened)
        dbv_Close(slot);
    return out;
}

/* Checks every built list of every slot against the database. */
void ExpectListsEqualDatabase()
{
    // Both tables are indexed by slot. Slots 0 to 2 are simple lists without a member set; slot 4,
    // for example, reads folder names by field 3000 and members through set 20000.
    static const LONG kKeyField[9] = {0, 16, 0, 3000, 3000, 4000, 5000, 0, 3000};
    static const LONG kSet[9] = {0, 0, 0, 20000, 20000, 20010, 20011, 20000, 20008};
    for (SHORT slot = 0; slot <= 2; ++slot) {
        SIMPLELISTHEAD* head = dbnLockHead(slot);
        // A slot without a head has no list built and nothing to compare; there is no lock to give
        // back either.
        if (!head)
            continue;
        std::vector<std::string> all = dbKeys(slot, kKeyField[slot]);
        for (SHORT page = 0; page < SIMPLE_PAGES; ++page) {
            // Pages are built when first asked for, so a missing one is no error.
            if (!head->hPage[page])
                continue;
            std::vector<std::string> want;
            for (const std::string& k : all)
                if (onPage(k, page))
                    want.push_back(k);
            EXPECT_EQ(PageKeys(head->hPage[page]), want) << "slot " << slot << " page " << page;
        }
        dbnUnlockHead(slot);
    }
    for (SHORT slot = 3; slot <= 8; ++slot) {
        HGLOBAL h1 = dbnSlot[slot].hMemDataBaseList;
        if (!h1)
            continue;
        std::vector<std::string> names = FolderNames(h1);
        // This also secures the loop below, which takes the name of entry f from the same position
        // in names.
        EXPECT_EQ(names, dbKeys(slot, kKeyField[slot])) << "folders of slot " << slot;
        auto* l1 = static_cast<LEVEL1LIST*>(GlobalLock(h1));
        for (DWORD f = 0; f < l1->nCount; ++f) {
            HGLOBAL h2 = Level1Entries(l1)[f].hMembers;
            // A folder's members are loaded only once its list is opened; until then the handle is
            // 0.
            if (!h2)
                continue;
            std::vector<LONG> want = dbMembers(slot, kKeyField[slot], kSet[slot], names[f]);
            auto* l2 = static_cast<LEVEL2LIST*>(GlobalLock(h2));
            std::vector<LONG> arrival;
            // Entries are stored in the order they arrived, which must equal the connection order
            // in the database. The sort order lives in the chain, not in the storage.
            for (DWORD i = 0; i < l2->nCount; ++i)
                { LONG a = Level2Entry(l2, static_cast<LONG>(i))->lAddress; arrival.push_back(a); }
            GlobalUnlock(h2);
            EXPECT_EQ(arrival, want) << "members of " << names[f] << " in slot " << slot;
            std::vector<LONG> chain = ChainAddresses(h2);
            // Both sides are sorted because only completeness counts here: a lost entry, or one
            // visited twice, makes them differ, whatever the sort code is.
            std::sort(chain.begin(), chain.end());
            std::sort(arrival.begin(), arrival.end());
            EXPECT_EQ(chain, arrival) << "the chain visits every member once";
        }
        GlobalUnlock(h1);
    }
}

TEST_F(KeyListTest, RandomOperationsKeepEveryBuiltListEqualToTheDatabase)
{
    // The fixed seed repeats the same operations in every run of a build, so a failing step can be
    // reached again.
    std::mt19937 rng(1234);
    const char* names[] = {"acme", "Beta", "bravo", "Delta", "dune", "echo", "3M", "7up", "Zulu", "zeta"};
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // These lists are built while the database is still empty, so their content comes from the
    // store's upkeep during the operations and not from a fresh read.
    dbv_BeginSimpleList(0, 'B', LT_CLIENTS);
    dbv_BeginSimpleList(0, 0, LT_CLIENTDROPDOWN);
    dbv_BeginList(0, LT_WIPFOLDERS, 0, 11);
    dbv_BeginList(0, LT_UNPAIDFOLDERS, 0, 41);
    dbv_BeginList(0, LT_PAIDFOLDERS, 0, 50);
    std::vector<LONG> forms;
    for (int step = 0; step < 400; ++step) {
        const char* client = names[pick(10)];
        int op = pick(10);
        if (op == 0) {
            WriteAndFree(ClientBlock(client));
        } else if (op == 1) {
            HLOCAL h = ClientBlock(client);
            dbv_Delete(h);
            Free(h);
        } else if (op == 2) {
            std::string upper = client;
            // Half of the updates write the key in capitals, "acme" as "ACME", so that a key
            // changing only in case is covered.
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            HLOCAL h = ClientBlock(pick(2) ? upper.c_str() : client);
            dbv_Update(h);
            Free(h);
        } else if (op == 3) {
            // The three folder kinds come equally often: 107 in one case of three, and the other
            // two share the rest evenly.
            WriteAndFree(FolderBlock(static_cast<WORD>(pick(3) == 0 ? 107 : (pick(2) ? 127 : 135)), client,
                                     static_cast<BYTE>(pick(8))));
        } else if (op == 4 || op == 5) {
            LONG a = 0;
            char prof[8] = {static_cast<char>('A' + pick(5)), 0};
            // Only forms that were really stored are remembered, since operation 6 picks its
            // victims by address.
            if (WriteAndFree(FormBlock(static_cast<WORD>(600 + pick(3)), client, prof, "Audit", "20240101"), &a) ==
                DBV_OK)
                forms.push_back(a);
        } else if (op == 6 && !forms.empty()) {
            // With no forms yet, operation 6 matches no branch at all; the comparison after the
            // step still runs.
            size_t i = static_cast<size_t>(pick(static_cast<int>(forms.size())));
            HLOCAL h = NewBlock(600, 221);
            // The address alone says which form is meant; the read then fills the block that the
            // update or delete works with.
            std::memcpy(Lock(h) + REQMEMBER_ADDRESS, &forms[i], 4);
            Unlock(h);
            SHORT minus = -1;
            std::memcpy(Lock(h) + REQMEMBER_COMMENT, &minus, 2);
            Unlock(h);
            if (dbv_Read(h) == DBV_OK) {
                if (pick(2)) {
                    // A new first letter, A to E, can move the form to another place in a list
                    // sorted by professional.
                    reinterpret_cast<TIMEFORM*>(Lock(h) + REQMEMBER_RECORD)->c.szProLastName[0] =
                        static_cast<char>('A' + pick(5));
                    Unlock(h);
                    dbv_Update(h);
                } else {
                    dbv_Delete(h);
                    forms.erase(forms.begin() + static_cast<long>(i));
                }
            } else {
                // An address that no longer reads is dropped, so later steps do not pick it again.
                forms.erase(forms.begin() + static_cast<long>(i));
            }
            Free(h);
        } else if (op == 7) {
            WriteAndFree(InvoiceBlock(128, client, "0001", pick(1000)));
        } else if (op == 8) {
            /* Open some member lists and move the letter. */
            dbv_BeginList(0, LT_WIPFORMS, pick(4), 255);
            dbv_BeginList(0, LT_UNPAIDINVOICES, pick(4), 255);
            // The digit 0 stands for the page of all keys and is passed on as 0. Changing between
            // it and a letter forces the pages to be split and merged in the middle of the walk.
            char letter = "BD3Z0"[pick(5)];
            dbv_BeginSimpleList(0, static_cast<WORD>(letter == '0' ? 0 : letter), LT_CLIENTS);
        } else if (op == 9) {
            HLOCAL h = FolderBlock(static_cast<WORD>(pick(2) ? 107 : 127), client);
            dbv_Delete(h);
            Free(h);
        }
        ExpectListsEqualDatabase();
        // The comparison only records failures, so this check stops the test at the first bad
        // step, before later steps bury the cause.
        if (HasFailure())
            FAIL() << "after step " << step << " (op " << op << ", " << client << ")";
    }
}

TEST_F(KeyListTest, KeysGoToThePageOfTheirFirstCharacter)
{
    for (const char* n : {"delta", "Dune", "Alpha", "7up", "3M", "Zulu"})
        ASSERT_EQ(WriteAndFree(ClientBlock(n)), DBV_OK);
    HGLOBAL d = dbv_BeginSimpleList(0, 'D', LT_CLIENTS);
    // Case is ignored both in choosing the page and in ordering it: "delta" comes before "Dune".
    EXPECT_EQ(PageKeys(d), (std::vector<std::string>{"delta", "Dune"}));
    /* A lower-case d while page D is shown: in order among the D entries,
    ** and in the all-keys page of the drop-down too. */
    HGLOBAL all = dbv_BeginSimpleList(0, 0, LT_CLIENTDROPDOWN);
    ASSERT_EQ(WriteAndFree(ClientBlock("dorado")), DBV_OK);
    // The page handle is taken from the head again after the write, so the check looks at the page
    // the store now holds.
    SIMPLELISTHEAD* head = dbnLockHead(SLOT_CLI);
    d = head->hPage[dbnGetListHandle('D')];
    dbnUnlockHead(SLOT_CLI);
    EXPECT_EQ(PageKeys(d), (std::vector<std::string>{"delta", "dorado", "Dune"}));
    EXPECT_EQ(PageKeys(all), (std::vector<std::string>{"3M", "7up", "Alpha", "delta", "dorado", "Dune", "Zulu"}));
    // Letters start at page 1 with A, and digits lie behind them, spread over more than one page:
    // 3 and 7 do not meet. A character without a page gives -1.
    EXPECT_EQ(dbnGetListHandle('7'), 28);
    EXPECT_EQ(dbnGetListHandle('3'), 27);
    EXPECT_EQ(dbnGetListHandle('#'), -1);
    EXPECT_EQ(PageKeys(dbv_BeginSimpleList(0, '7', LT_CLIENTS)), (std::vector<std::string>{"7up"}));
    EXPECT_EQ(PageKeys(dbv_BeginSimpleList(0, '3', LT_CLIENTS)), (std::vector<std::string>{"3M"}));
}

TEST_F(KeyListTest, SwitchingBetweenAllKeysAndLettersSplitsAndMergesThePages)
{
    for (const char* n : {"Mango", "melon", "Apple", "Zest", "#1 Partner"})
        ASSERT_EQ(WriteAndFree(ClientBlock(n)), DBV_OK);
    HGLOBAL all = dbv_BeginSimpleList(0, 0, LT_CLIENTS);
    EXPECT_EQ(PageKeys(all).size(), 5u);
    // Asking for a letter while page 0 is built splits that page. Only the two names with M are
    // shown, in order without regard to case.
    HGLOBAL m = dbv_BeginSimpleList(0, 'M', LT_CLIENTS);
    EXPECT_EQ(PageKeys(m), (std::vector<std::string>{"Mango", "melon"}));
    SIMPLELISTHEAD* head = dbnLockHead(SLOT_CLI);
    EXPECT_EQ(head->hPage[0], 0) << "page 0 went to the letter pages";
    EXPECT_NE(head->hPage[1], 0) << "page A came from the split";
    dbnUnlockHead(SLOT_CLI);

    // Written while the letter pages are in force, so the merge must bring together old entries
    // and one added after the split.
    ASSERT_EQ(WriteAndFree(ClientBlock("Kiwi")), DBV_OK);
    all = dbv_BeginSimpleList(0, 0, LT_CLIENTS);
    EXPECT_EQ(PageKeys(all), (std::vector<std::string>{"#1 Partner", "Apple", "Kiwi", "Mango", "melon", "Zest"}))
        << "the merge keeps a name whose first character has no page";
    head = dbnLockHead(SLOT_CLI);
    // No letter page may survive the merge, or an entry would be kept in two places.
    for (SHORT p = 1; p < SIMPLE_PAGES; ++p)
        EXPECT_EQ(head->hPage[p], 0);
    EXPECT_EQ(head->cLetter, 0);
    dbnUnlockHead(SLOT_CLI);
    // The list was begun three times for the same type but is ended once: repeated begins of a
    // type count as one use.
    EXPECT_EQ(dbv_EndSimpleList(LT_CLIENTS), 1);
    EXPECT_EQ(dbnSlot[SLOT_CLI].hMemDataBaseList, 0) << "no use left frees the head";
    // 256 is not the type of a simple list, so there is nothing to end.
    EXPECT_EQ(dbv_EndSimpleList(256), 0);
}

TEST_F(KeyListTest, SortCodesOrderTheChainAndEqualEntriesKeepTheirArrival)
{
    ASSERT_EQ(WriteAndFree(FolderBlock(127, "Acme")), DBV_OK);
    LONG a[4];
    // Amounts and numbers run differently. Arrival order is 0004 with 100, 0003 with 500, 0002
    // with 100 and 0001 with 300, so each sort code gives a chain of its own.
    const LONG amounts[4] = {100, 500, 100, 300};
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(WriteAndFree(InvoiceBlock(128, "Acme", ("000" + std::to_string(4 - i)).c_str(), amounts[i]), &a[i]),
                  DBV_OK);
    HGLOBAL l = dbv_BeginList(0, LT_UNPAIDINVOICES, 0, GetSortType(120, LT_UNPAIDINVOICES));
    // The two balances of 100 stay in arrival order, a[0] before a[2].
    EXPECT_EQ(ChainAddresses(l), (std::vector<LONG>{a[1], a[3], a[0], a[2]})) << "largest balance first";
    // Beginning the list again with another code reorders the chain of the entries already there.
    l = dbv_BeginList(0, LT_UNPAIDINVOICES, 0, GetSortType(126, LT_UNPAIDFOLDERS));
    EXPECT_EQ(ChainAddresses(l), (std::vector<LONG>{a[3], a[2], a[1], a[0]})) << "by number";
    /* A new entry goes after its equals. */
    LONG e;
    ASSERT_EQ(WriteAndFree(InvoiceBlock(128, "Acme", "0002", 1), &e), DBV_OK);
    // Invoice "0002" exists already as a[2], so e goes directly behind it and before "0003".
    EXPECT_EQ(ChainAddresses(l), (std::vector<LONG>{a[3], a[2], e, a[1], a[0]}));
}

TEST_F(KeyListTest, UpdatingAShownFormKeepsItsMarkAndMovesItToItsNewPlace)
{
    ASSERT_EQ(WriteAndFree(FolderBlock(107, "Acme")), DBV_OK);
    LONG a, b, c;
    ASSERT_EQ(WriteAndFree(FormBlock(600, "Acme", "Adams", "Audit"), &a), DBV_OK);
    ASSERT_EQ(WriteAndFree(FormBlock(600, "Acme", "Brown", "Audit"), &b), DBV_OK);
    ASSERT_EQ(WriteAndFree(FormBlock(600, "Acme", "Clark", "Audit"), &c), DBV_OK);
    HGLOBAL l = dbv_BeginList(0, LT_WIPFORMS, 0, 11);
    EXPECT_EQ(ChainAddresses(l), (std::vector<LONG>{a, b, c}));
    // Marks the entry in the first place, form a, which the update below then moves to the end.
    ASSERT_EQ(dbv_SetSelection(SEL_SELECTONE, 0, 0, LT_WIPFORMS), 1);

    HLOCAL h = FormBlock(600, "Acme", "Zimmer", "Audit");
    // The address tells the update which stored form to replace; the names in the block are the
    // new content.
    std::memcpy(Lock(h) + REQMEMBER_ADDRESS, &a, 4);
    Unlock(h);
    ASSERT_EQ(dbv_Update(h), DBV_OK);
    Free(h);
    EXPECT_EQ(ChainAddresses(l), (std::vector<LONG>{b, c, a}));
    auto* list = static_cast<LEVEL2LIST*>(GlobalLock(l));
    // Index 0 is the place in storage, not in the chain. The form keeps it although it is now
    // shown last, and its mark and data are found there.
    EXPECT_NE(Level2Entry(list, 0)->bSelected, 0) << "the mark stays";
    auto* data = static_cast<WIPFORMDATA*>(Level2Data(Level2Entry(list, 0)));
    EXPECT_EQ(std::string(data->f.szProfessional), "Zimmer");
    GlobalUnlock(l);
}

TEST_F(KeyListTest, TheLimitStoresTheEntryAndTheNextOperationShowsTheMessageOnce)
{
    HGLOBAL page = dbv_BeginSimpleList(0, 0, LT_CLIENTDROPDOWN);
    char name[16];
    ASSERT_EQ(dbv_BeginBulk(0), 1);   /* one transaction, lists kept */
    for (int i = 0; i < 2700; ++i) {
        std::snprintf(name, sizeof name, "C%05d", i);
        ASSERT_EQ(WriteAndFree(ClientBlock(name)), DBV_OK) << i;
    }
    ASSERT_EQ(dbv_EndBulk(1), DBV_OK);
    // 2700 clients are still within the limit, so nothing has been reported up to here.
    EXPECT_TRUE(TakeBoxes().empty());
    // The status does not mean that the client was refused: it is stored, and the page below has
    // 2701 keys.
    EXPECT_EQ(WriteAndFree(ClientBlock("C99999")), DBV_LIMIT);
    page = dbv_BeginSimpleList(0, 0, LT_CLIENTDROPDOWN);
    EXPECT_EQ(PageKeys(page).size(), 2701u) << "the 2701st client is shown";
    // The message waits for the next list operation after the write and comes just once.
    EXPECT_EQ(TakeBoxes().size(), 1u);
    HLOCAL r = ClientBlock("C00001");
    EXPECT_EQ(dbv_Read(r), DBV_OK) << "the next translation is plain again";
    Free(r);
}

TEST_F(KeyListTest, FindClosestKeyFindsTheEqualTheNextGreaterOrTheLastEntry)
{
    for (const char* n : {"Baker", "Clark", "Evans"})
        ASSERT_EQ(WriteAndFree(ClientBlock(n)), DBV_OK);
    HGLOBAL page = dbv_BeginSimpleList(0, 0, LT_CLIENTDROPDOWN);
    struct Case {
        const char* text;
        LONG pos;
    };
    // With Baker, Clark and Evans at 0, 1 and 2, "Bz" falls between the first two and gives the
    // greater, 1. "Zed" is beyond the end and gives the last, 2. Case does not count.
    for (const Case& c : {Case{"clark", 1}, Case{"A", 0}, Case{"Bz", 1}, Case{"D", 2}, Case{"Zed", 2},
                          Case{"Baker", 0}, Case{"evans", 2}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FindClosestKey(page, c.text, LT_CLIENTDROPDOWN), c.pos);
    }
    // A duplicate is an equal key without regard to case; a key that only begins the same is none.
    EXPECT_EQ(IsDupKey("CLARK", LT_CLIENTDROPDOWN), 1);
    EXPECT_EQ(IsDupKey("Clarke", LT_CLIENTDROPDOWN), 0);

    /* Professionals are compared in their display form. */
    for (auto [last, first] : {std::pair{"Lee", "Ann"}, std::pair{"Lee", ""}, std::pair{"Leeds", "Bo"}})
        ASSERT_EQ(WriteAndFree(ProfessionalBlock(last, first)), DBV_OK);
    HGLOBAL pros = dbv_BeginSimpleList(0, 0, LT_PROFESSIONALDROPDOWN);
    ASSERT_EQ(PageKeys(pros).size(), 3u);
    // The display form joins last and first name with a comma. The Lee without a first name sorts
    // before "Lee, Ann", so the bare "lee" finds position 0.
    EXPECT_EQ(FindClosestKey(pros, "Lee, Ann", LT_PROFESSIONALDROPDOWN), 1);
    EXPECT_EQ(FindClosestKey(pros, "lee", LT_PROFESSIONALDROPDOWN), 0);
    EXPECT_EQ(FindClosestKey(pros, "Leeds, Bo", LT_PROFESSIONALDROPDOWN), 2);

    /* Empty lists and types it does not serve. */
    HGLOBAL acts = dbv_BeginSimpleList(0, 0, LT_ACTIVITYDROPDOWN);
    // With no entry there is no last one to fall back on, so an empty list gives -1, as does a
    // list type the search does not know.
    EXPECT_EQ(FindClosestKey(acts, "x", LT_ACTIVITYDROPDOWN), -1);
    EXPECT_EQ(FindClosestKey(page, "x", LT_WIPFORMS), -1);
}

TEST_F(KeyListTest, FindingAProjectCountsTheEntriesBeforeItsInitial)
{
    ASSERT_EQ(WriteAndFree(FolderBlock(117, "Acme")), DBV_OK);
    for (const char* p : {"delta", "Alpha", "charlie", "Bravo"})
        ASSERT_EQ(WriteAndFree(ProjectBlock("Acme", p)), DBV_OK);
    HGLOBAL l = dbv_BeginList(0, LT_PROJECTS, 0, 20);
    // Sorted, the projects are Alpha, Bravo, charlie, delta. Two begin before "c", so the answer
    // is position 2; for "z" all four do, and the answer is held at the last position, 3.
    EXPECT_EQ(FindClosestKey(l, "c", LT_PROJECTS), 2);
    EXPECT_EQ(FindClosestKey(l, "A", LT_PROJECTS), 0);
    EXPECT_EQ(FindClosestKey(l, "z", LT_PROJECTS), 3);
}

TEST_F(KeyListTest, SortCommandsMapToCodesByListType)
{
    struct Case {
        WORD command, listType;
        BYTE code;
    };
    // 255 marks a command that does not apply to the list type, as with 120 on 256, and a command
    // that does not exist. 0 cannot serve for that, since 131 on 1024 maps to it as a real code.
    const Case kCases[] = {
        {120, 512, 41}, {120, 769, 51}, {120, 256, 255}, {121, 1025, 1}, {121, 257, 11}, {126, 513, 40},
        {127, 512, 42}, {127, 768, 255}, {128, 768, 52}, {130, 1024, 5}, {130, 256, 255}, {131, 256, 10},
        {131, 1024, 0}, {132, 257, 15}, {133, 1025, 7}, {133, 256, 17}, {122, 2, 255}, {999, 256, 255},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(GetSortType(c.command, c.listType), c.code) << c.command << " " << c.listType;
}

TEST_F(KeyListTest, CheckForFormsLooksInTheNewAndTheFiledForms)
{
    ASSERT_EQ(WriteAndFree(FolderBlock(107, "Acme")), DBV_OK);
    // Beta has a new form but no folder, Acme a folder with a filed form, so a hit for either name
    // shows which of the two places was searched.
    ASSERT_EQ(WriteAndFree(FormBlock(501, "Beta", "Lee", "Design", "20240101", nullptr, "Ann")), DBV_OK);
    ASSERT_EQ(WriteAndFree(FormBlock(602, "Acme", "Kim", "Audit")), DBV_OK);
    char prof[KEY_LEN] = {};
    std::memcpy(prof, "Lee", 3);
    // The professional's key has fixed places: the last name at 0, the first name at 21, zeros
    // between.
    std::memcpy(prof + 21, "Ann", 3);
    EXPECT_NE(dbv_CheckForForms("Design", 0), 0);
    // The second argument selects what the text is compared with: 0 the activity, 1 the
    // professional, 2 the client. Case is ignored.
    EXPECT_NE(dbv_CheckForForms("audit", 0), 0);
    EXPECT_EQ(dbv_CheckForForms("Travel", 0), 0);
    EXPECT_NE(dbv_CheckForForms(prof, 1), 0);
    EXPECT_NE(dbv_CheckForForms("Acme", 2), 0);
    EXPECT_NE(dbv_CheckForForms("Beta", 2), 0);
    EXPECT_EQ(dbv_CheckForForms("Gamma", 2), 0);
}

TEST_F(KeyListTest, EndingAndReleasingFreeOnlyWhatNoUseNeeds)
{
    for (const char* n : {"Acme", "Beta"}) {
        ASSERT_EQ(WriteAndFree(FolderBlock(107, n)), DBV_OK);
        ASSERT_EQ(WriteAndFree(FormBlock(600, n, "Lee", "Audit")), DBV_OK);
    }
    HGLOBAL l1 = dbv_BeginList(0, LT_WIPFOLDERS, 0, 10);
    ASSERT_NE(dbv_BeginList(0, LT_WIPFORMS, 0, 255), 0);
    ASSERT_NE(dbv_BeginList(0, LT_WIPFORMS, 1, 255), 0);
    // Each call locks the list and returns a copy of the entry, so the result outlives the lock;
    // one GlobalUnlock has to follow every call.
    auto entry = [&](int i) { return Level1Entries(static_cast<LEVEL1LIST*>(GlobalLock(l1)))[i]; };
    // Marks a form in the second folder only, so the release below treats the two folders
    // differently.
    dbv_SetSelection(SEL_SELECTONE, 1, 0, LT_WIPFORMS);
    // The -1 covers all folders. The first gives up its member list, the second keeps its own
    // because of the mark.
    dbv_ReleaseListMem(-1, LT_WIPFOLDERS);
    EXPECT_EQ(entry(0).hMembers, 0);
    GlobalUnlock(l1);
    EXPECT_NE(entry(1).hMembers, 0) << "a list with a mark is kept";
    GlobalUnlock(l1);

    /* A folder whose invoice window is open keeps its list and the level-1 list. */
    Level1Entries(static_cast<LEVEL1LIST*>(GlobalLock(l1)))[1].bFlags |= FOLDER_WINDOW_OPEN;
    GlobalUnlock(l1);
    dbv_EndList(LT_WIPFOLDERS, -1);
    // The open window counts as a use, so ending the list leaves the very same handle in place.
    EXPECT_EQ(dbnSlot[SLOT_WIP].hMemDataBaseList, l1);
    Level1Entries(static_cast<LEVEL1LIST*>(GlobalLock(l1)))[1].bFlags = 0;
    GlobalUnlock(l1);
    // With the flag cleared nothing holds the list any more, and the same call now frees it.
    dbv_EndList(LT_WIPFOLDERS, -1);
    EXPECT_EQ(dbnSlot[SLOT_WIP].hMemDataBaseList, 0);
}

} // namespace

namespace {

TEST_F(KeyListTest, ABulkGroupRolledBackLeavesTheListsAsTheDatabaseAndTheirHandles)
{
    ASSERT_EQ(WriteAndFree(ClientBlock("Kept")), DBV_OK);
    ASSERT_EQ(WriteAndFree(FolderBlock(107, "Kept")), DBV_OK);
    // All three kinds of list are built before the group starts, so each has to be taken back when
    // it is undone.
    HGLOBAL page = dbv_BeginSimpleList(0, 0, LT_CLIENTDROPDOWN);
    HGLOBAL folders = dbv_BeginList(0, LT_WIPFOLDERS, 0, 11);
    HGLOBAL forms = dbv_BeginList(0, LT_WIPFORMS, 0, 255);
    ASSERT_EQ(dbv_BeginBulk(LN_NOTIFYOFF), 1);
    for (const char* n : {"Gone1", "Gone2"}) {
        ASSERT_EQ(WriteAndFree(ClientBlock(n)), DBV_OK);
        ASSERT_EQ(WriteAndFree(FolderBlock(107, n)), DBV_OK);
    }
    ASSERT_EQ(WriteAndFree(FormBlock(600, "Kept", "Lee", "Audit")), DBV_OK);
    // Lists follow the writes inside the group already, before it is known whether it will be
    // kept.
    EXPECT_EQ(PageKeys(page).size(), 3u);
    // 0 rolls the group back where 1 would commit it; undoing on request is a success and not an
    // error.
    EXPECT_EQ(dbv_EndBulk(0), DBV_OK);
    EXPECT_EQ(PageKeys(page), std::vector<std::string>{"Kept"});
    EXPECT_EQ(FolderNames(folders), std::vector<std::string>{"Kept"});
    EXPECT_TRUE(ChainAddresses(forms).empty());
    // Windows hold on to the handle, so the list must be refilled in place and not replaced by a
    // new one.
    EXPECT_EQ(dbnSlot[SLOT_WIP].hMemDataBaseList, folders) << "the windows' handles stay valid";
    ExpectListsEqualDatabase();
    // The group was begun with LN_NOTIFYOFF; its end must take that setting back.
    EXPECT_EQ(dbv_GetListNotify(), 0);
}

} // namespace

namespace {

TEST_F(KeyListTest, FillingAWindowGivesOneItemPerEntryWithItsPositionAsData)
{
    for (const char* n : {"Baker", "Brown", "Bush"})
        ASSERT_EQ(WriteAndFree(ClientBlock(n)), DBV_OK);
    // The window handles are plain numbers: the messages sent to them are only recorded in
    // g_sends.
    const HWND list = 61, drop = 62;
    g_sends.clear();
    dbv_BeginSimpleList(list, 'B', LT_CLIENTS);
    std::vector<UINT> msgs;
    std::vector<LPARAM> items;
    for (const Post& p : g_sends) {
        EXPECT_EQ(p.hwnd, list);
        msgs.push_back(p.msg);
        if (p.msg == LB_ADDSTRING)
            items.push_back(p.lParam);
    }
    // Redrawing comes back on just before the last of the three items, so the window is painted
    // with that one and not once per item.
    EXPECT_EQ(msgs, (std::vector<UINT>{WM_SETREDRAW, LB_RESETCONTENT, LB_ADDSTRING, LB_ADDSTRING, WM_SETREDRAW,
                                       LB_ADDSTRING}))
        << "redrawing stays off until the last item";
    EXPECT_EQ(items, (std::vector<LPARAM>{0, 1, 2}));

    g_sends.clear();
    dbv_BeginSimpleList(drop, MAKEWORD(0, 2), LT_CLIENTDROPDOWN);   /* at most two items */
    // The high byte of the word limits the items: three clients match, but one reset and two adds
    // are all that is sent.
    ASSERT_EQ(g_sends.size(), 3u);
    EXPECT_EQ(g_sends[0].msg, CB_RESETCONTENT);
    EXPECT_EQ(g_sends[2].msg, CB_ADDSTRING);

    /* A member list fills in its sort order. */
    ASSERT_EQ(WriteAndFree(FolderBlock(107, "Baker")), DBV_OK);
    LONG a, b;
    ASSERT_EQ(WriteAndFree(FormBlock(600, "Baker", "Young", "Audit"), &a), DBV_OK);
    ASSERT_EQ(WriteAndFree(FormBlock(600, "Baker", "Adams", "Audit"), &b), DBV_OK);
    g_sends.clear();
    // Sort code 11 orders by professional. The item data is still the place in storage, so Young,
    // stored first, has 0 and Adams has 1.
    dbv_BeginList(list, LT_WIPFORMS, 0, 11);
    items.clear();
    for (const Post& p : g_sends)
        if (p.msg == LB_ADDSTRING)
            items.push_back(p.lParam);
    EXPECT_EQ(items, (std::vector<LPARAM>{1, 0})) << "Adams (arrived second) first";
}

} // namespace
