/*
** The record side of the Work Forms drawer on real databases: deleting the
** marked work forms (and the folder that loses its last one), removing an
** invoice in process (every form back, all or nothing), and which folders
** the drawer leaves alone.
*/
#include "billing/drawer_records.h"

#include "store/block_bytes.h"
#include "store/engine/integrity.h"
#include "tests/store/store_fixture.h"

#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>
#include <string>
#include <vector>

using namespace storetest;

namespace {

class DrawerRecords : public StoreTest {
public:
    /* For the child process of the kill test. */
    std::vector<LONG> FilePublic(const char* client, int n) { return File(client, n); }
    void InvoicePublic(const char* client, const std::vector<std::vector<LONG>>& groups)
    {
        InvoiceInProcess(client, groups);
    }

protected:
    /* Files n time forms of the client in the Work Forms drawer (its folder
    ** first, with the flag byte given); their addresses. */
    std::vector<LONG> File(const char* client, int n, BYTE bFlags = 0)
    {
        HLOCAL hFolder = FolderBlock(RQ_WIPFOLDER, client, 0, bFlags);
        SHORT r = WriteAndFree(hFolder);
        EXPECT_TRUE(r == DBV_OK || r == DBV_DUPLICATE);
        std::vector<LONG> a;
        for (int i = 0; i < n; ++i) {
            LONG lAddress = 0;
            EXPECT_EQ(WriteAndFree(FormBlock(RQ_WIPTIMEFORM, client, "Lee", "Audit"), &lAddress), DBV_OK);
            a.push_back(lAddress);
        }
        return a;
    }
    static LONG Folder(const char* client)
    {
        std::vector<std::string> names = FolderNames(dbv_BeginList(0, LT_WIPFOLDERS, 0, SORT_NONE));
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == client)
                return static_cast<LONG>(i);
        return -1;
    }
    static std::vector<LONG> Forms(const char* client)
    {
        LONG n = Folder(client);
        return n < 0 ? std::vector<LONG>{} : ChainAddresses(dbv_BeginList(0, LT_WIPFORMS, n, SORT_NONE));
    }
    static std::vector<LONG> Items(const char* client)
    {
        LONG n = Folder(client);
        return n < 0 ? std::vector<LONG>{} : ChainAddresses(dbv_BeginList(0, LT_INVOICEITEMS, n, SORT_NONE));
    }
    /* Marks every work form of the client. */
    static void MarkAll(const char* client)
    {
        ASSERT_EQ(dbv_SetSelection(SEL_SELECTALL, static_cast<SHORT>(Folder(client)), 0, LT_WIPFORMS), 1);
    }
    /* An invoice in process for the client: an item per group of forms,
    ** the invoice record and the in-process flag. */
    void InvoiceInProcess(const char* client, const std::vector<std::vector<LONG>>& groups)
    {
        SHORT r = WriteAndFree(ClientBlock(client));
        ASSERT_TRUE(r == DBV_OK || r == DBV_DUPLICATE);
        SHORT nSequence = 0;
        for (const std::vector<LONG>& group : groups) {
            LONG lItem = 0;
            ASSERT_EQ(WriteAndFree(ItemBlock(client, nSequence++, "item"), &lItem), DBV_OK);
            for (LONG lForm : group) {
                HLOCAL h = FormBlock(RQ_WIPTIMEFORM, client, "Lee", "Audit");
                PutBlockLong(Lock(h) + REQMEMBER_ADDRESS, lForm);
                Unlock(h);
                ASSERT_EQ(dbv_MoveRecord(lItem, h, MOVE_FORMTOITEM), DBV_OK);
                Free(h);
            }
        }
        ASSERT_EQ(WriteAndFree(InvoiceBlock(RQ_WIPINVOICE, client, "00000042", 0)), DBV_OK);
        HLOCAL h = NewBlock(RQ_WIPFOLDERFLAGS, REQFIELDKEY_VALUE + 1);
        PutText(Lock(h) + REQFIELDKEY_KEY, client, 36);
        Lock(h)[REQFIELDKEY_VALUE] = 1;
        Unlock(h);
        ASSERT_EQ(dbv_Update(h), DBV_OK);
        Free(h);
    }
    /* Damages a record behind the data store's back (another program, a
    ** damaged file): it takes the type of a folder record. */
    static void Damage(LONG lAddress, LONG lType = RT_WIPFOLDER)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((DataDir() + "/cardinex.db").c_str(), &db), SQLITE_OK);
        std::string sql = "UPDATE db_fm_rec SET type = " + std::to_string(lType) + " WHERE rowid = " +
                          std::to_string(lAddress);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    /* One number of the office, read through a connection of its own. */
    static int OfficeNumber(const std::string& sql)
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2((DataDir() + "/cardinex.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        int n = -1;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        return n;
    }
    static int Members(LONG set)
    {
        return OfficeNumber("SELECT count(*) FROM db_fm_member WHERE setno = " + std::to_string(set));
    }
    static bool StoredInvoiceInProcess(const char* client)
    {
        HLOCAL h = InvoiceBlock(RQ_WIPINVOICE, client, "", 0);
        PutBlockShort(Lock(h) + REQMEMBER_COMMENT, -1);
        Unlock(h);
        bool bFound = dbv_Read(h) == DBV_OK;
        Free(h);
        return bFound;
    }
    static int FlagsOf(const char* client)
    {
        BYTE bFlags = 0;
        return DrawerFolderEntry(Folder(client), &bFlags, nullptr) ? bFlags : -1;
    }
    /* Every set and key of the office agrees with its records. */
    static void ExpectIntact()
    {
        dbnEndRun();
        std::vector<std::string> problems;
        EngineCheckDirectory(
            DataDir().c_str(),
            [](void* context, const char* database, const char* problem) {
                static_cast<std::vector<std::string>*>(context)->push_back(std::string(database) + ": " + problem);
            },
            &problems);
        EXPECT_TRUE(problems.empty()) << problems.front();
    }
};

TEST_F(DrawerRecords, DeletingTheLastWorkFormsOfAClientRemovesItsFolder)
{
    File("Acme", 2);
    std::vector<LONG> baker = File("Baker", 3);
    MarkAll("Acme");
    /* One of Baker's forms only: Baker keeps the folder and the others. */
    ASSERT_EQ(Forms("Baker"), baker);
    ASSERT_EQ(dbv_SetSelection(SEL_SELECTONE, static_cast<SHORT>(Folder("Baker")), 1, LT_WIPFORMS), 1);

    EXPECT_EQ(DeleteMarkedWorkForms(), 3);
    EXPECT_EQ(Folder("Acme"), -1);
    EXPECT_EQ(Forms("Baker"), (std::vector<LONG>{baker[0], baker[2]}));
    EXPECT_EQ(FolderNames(dbv_BeginList(0, LT_WIPFOLDERS, 0, SORT_NONE)), (std::vector<std::string>{"Baker"}));
    ExpectIntact();
}

TEST_F(DrawerRecords, FormsOfAFolderInProcessAreNeitherDeletedNorOpened)
{
    std::vector<LONG> acme = File("Acme", 2, 1);   /* an invoice in process */
    std::vector<LONG> baker = File("Baker", 1);
    std::vector<LONG> carr = File("Carr", 1);
    /* Carr's invoice window is open: bit 7, kept only in the list. */
    HGLOBAL h = dbv_BeginList(0, LT_WIPFOLDERS, 0, SORT_NONE);
    auto* l = static_cast<LEVEL1LIST*>(GlobalLock(h));
    Level1Entries(l)[Folder("Carr")].bFlags |= FOLDER_WINDOW_OPEN;
    GlobalUnlock(h);
    for (const char* c : {"Acme", "Baker", "Carr"})
        MarkAll(c);

    std::vector<DRAWERFORM> marked = DrawerMarkedForms();
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0].lAddress, baker[0]);
    EXPECT_STREQ(marked[0].szClient, "Baker");

    EXPECT_EQ(DeleteMarkedWorkForms(), 1);
    EXPECT_EQ(Forms("Acme"), acme);
    EXPECT_EQ(Forms("Carr"), carr);
    EXPECT_EQ(Folder("Baker"), -1);
}

TEST_F(DrawerRecords, SelectAllMarksOnlyFoldersNotInProcess)
{
    File("Acme", 2, 1);
    File("Baker", 2);
    SelectAllWorkForms();
    std::vector<DRAWERFORM> marked = DrawerMarkedForms();
    EXPECT_EQ(marked.size(), 2u);
    /* The enumeration sees no mark in Acme's folder either. */
    EXPECT_EQ(dbv_SetSelection(SEL_DESELECTALL, static_cast<SHORT>(Folder("Baker")), 0, LT_WIPFORMS), 1);
    EXPECT_EQ(dbv_EnumStartSelections(LT_WIPFORMS), 0);
}

TEST_F(DrawerRecords, AFormThatCannotBeDeletedLeavesEveryFormAndFolderInPlace)
{
    std::vector<LONG> acme = File("Acme", 2);
    std::vector<LONG> baker = File("Baker", 2);
    MarkAll("Acme");
    MarkAll("Baker");
    /* Baker's second form is damaged: its mark names a record that is no
    ** longer a work form. */
    Damage(baker[1]);

    EXPECT_EQ(DeleteMarkedWorkForms(), -1);
    /* Repaired, the office holds every form and folder as before. */
    Damage(baker[1], RT_TIMEFORM);
    dbnEndRun();
    EXPECT_EQ(Forms("Acme"), acme);
    EXPECT_EQ(Forms("Baker"), baker);
    EXPECT_EQ(FolderNames(dbv_BeginList(0, LT_WIPFOLDERS, 0, SORT_NONE)),
              (std::vector<std::string>{"Acme", "Baker"}));
}

TEST_F(DrawerRecords, RemovingAnInvoiceInProcessReturnsEveryFormAndClearsTheState)
{
    std::vector<LONG> forms = File("Acme", 4);
    InvoiceInProcess("Acme", {{forms[0], forms[1]}, {forms[2]}});
    ASSERT_EQ(Forms("Acme"), (std::vector<LONG>{forms[3]}));
    ASSERT_EQ(Items("Acme").size(), 2u);
    ASSERT_EQ(FlagsOf("Acme") & FOLDER_IN_PROCESS, FOLDER_IN_PROCESS);
    const HWND hwndFolder = 77;
    ASSERT_EQ(dbv_RegisterWindow(hwndFolder, LT_WIPFORMS), 1);
    g_posts.clear();

    EXPECT_EQ(RemoveInvoiceInProcess(Folder("Acme")), REMOVE_DONE);
    std::vector<LONG> back = Forms("Acme");
    std::sort(back.begin(), back.end());
    EXPECT_EQ(back, forms);
    EXPECT_TRUE(Items("Acme").empty());
    EXPECT_FALSE(StoredInvoiceInProcess("Acme"));
    EXPECT_EQ(FlagsOf("Acme"), 0);
    /* The folder window hears of the client's forms once, afterwards. */
    ASSERT_EQ(g_posts.size(), 1u);
    EXPECT_EQ(g_posts[0].hwnd, hwndFolder);
    EXPECT_EQ(g_posts[0].wParam, LT_WIPFORMS);
    dbv_UnRegisterWindow(hwndFolder, LT_WIPFORMS);
    ExpectIntact();
    /* What the lists show is what the database holds. */
    dbnEndRun();
    EXPECT_EQ(FlagsOf("Acme"), 0);
    EXPECT_EQ(Forms("Acme").size(), 4u);
}

TEST_F(DrawerRecords, RemovingDoesNothingWithoutAnInvoiceOrWhileItsWindowIsOpen)
{
    std::vector<LONG> forms = File("Acme", 2);
    File("Baker", 1);
    EXPECT_EQ(RemoveInvoiceInProcess(Folder("Baker")), REMOVE_NOTHING);
    EXPECT_EQ(RemoveInvoiceInProcess(7), REMOVE_NOTHING);

    InvoiceInProcess("Acme", {{forms[0]}});
    HGLOBAL h = dbv_BeginList(0, LT_WIPFOLDERS, 0, SORT_NONE);
    auto* l = static_cast<LEVEL1LIST*>(GlobalLock(h));
    Level1Entries(l)[Folder("Acme")].bFlags |= FOLDER_WINDOW_OPEN;
    GlobalUnlock(h);
    EXPECT_EQ(RemoveInvoiceInProcess(Folder("Acme")), REMOVE_NOTHING);
    EXPECT_EQ(Items("Acme").size(), 1u);
    EXPECT_TRUE(StoredInvoiceInProcess("Acme"));
}

TEST_F(DrawerRecords, AnInvoiceWithNoWorkFormsLeftTakesTheEmptyFolderWithIt)
{
    /* A saved invoice without items and a folder without forms: the flag
    ** alone kept the folder. */
    File("Acme", 0);
    InvoiceInProcess("Acme", {});
    ASSERT_GE(Folder("Acme"), 0);
    EXPECT_EQ(RemoveInvoiceInProcess(Folder("Acme")), REMOVE_DONE);
    EXPECT_EQ(Folder("Acme"), -1);
    EXPECT_FALSE(StoredInvoiceInProcess("Acme"));
    ExpectIntact();
}

TEST_F(DrawerRecords, AFailedRemovalLeavesTheInvoiceWithAllItsForms)
{
    std::vector<LONG> forms = File("Acme", 3);
    InvoiceInProcess("Acme", {{forms[0]}, {forms[1], forms[2]}});
    std::vector<LONG> items = Items("Acme");
    /* The second item's record is damaged: dissolving it fails after the
    ** first item's form went back. */
    Damage(items[1]);

    EXPECT_EQ(RemoveInvoiceInProcess(Folder("Acme")), REMOVE_FAILED);
    Damage(items[1], RT_INVOICEITEM);
    dbnEndRun();
    EXPECT_TRUE(Forms("Acme").empty());
    EXPECT_EQ(Items("Acme"), items);
    EXPECT_TRUE(StoredInvoiceInProcess("Acme"));
    EXPECT_EQ(FlagsOf("Acme") & FOLDER_IN_PROCESS, FOLDER_IN_PROCESS);
    ExpectIntact();
}

/* The child of the kill test: round after round, an invoice in process of
** three items (two forms each) is made in one group and removed again. */
[[noreturn]] void RemoveForever(DrawerRecords* t)
{
    /* The same six forms go round and round: a removal returns them to the
    ** work in process, where the next round finds them. Filing new ones each
    ** round would fill the client's list to its limit on a fast machine. */
    if (!dbv_BeginBulk(LN_NOTIFYOFF))
        _exit(10);
    std::vector<LONG> forms = t->FilePublic("Acme", 6);
    if (dbv_EndBulk(1) != DBV_OK)
        _exit(11);
    for (;;) {
        if (!dbv_BeginBulk(LN_NOTIFYOFF))
            _exit(10);
        t->InvoicePublic("Acme", {{forms[0], forms[1]}, {forms[2], forms[3]}, {forms[4], forms[5]}});
        if (dbv_EndBulk(1) != DBV_OK)
            _exit(11);
        if (SHORT r = RemoveInvoiceInProcess(0); r != REMOVE_DONE)
            _exit(20 + r);
    }
}

TEST_F(DrawerRecords, KillingARemovalLeavesTheInvoiceWholeOrGone)
{
    constexpr int kKills = 12;
    std::mt19937 rng(20261226);
    int nWhole = 0, nGone = 0;
    for (int k = 0; k < kKills; ++k) {
        dbnEndRun();
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            RemoveForever(this);
        std::this_thread::sleep_for(std::chrono::microseconds(20000 + rng() % 200000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with " << WEXITSTATUS(status);

        /* Every form in exactly one place, and the invoice in process with
        ** all three items and its flag, or none of them. */
        int nMisplaced = OfficeNumber("SELECT count(*) FROM db_fm_rec r WHERE r.type = " +
                                      std::to_string(RT_TIMEFORM) +
                                      " AND (SELECT count(*) FROM db_fm_member m WHERE m.rid = r.rid AND m.setno IN (" +
                                      std::to_string(SET_FM_WIPFORMS) + ", " + std::to_string(SET_FM_ITEMFORMS) +
                                      ")) != 1");
        EXPECT_EQ(nMisplaced, 0) << "after kill " << k;
        int nItems = Members(SET_FM_WIPITEMS), nInvoices = Members(SET_FM_WIPINVOICE);
        int nFlag = FlagsOf("Acme") & FOLDER_IN_PROCESS;
        bool bWhole = nItems == 3 && nInvoices == 1 && nFlag && Members(SET_FM_ITEMFORMS) == 6;
        bool bGone = nItems == 0 && nInvoices == 0 && !nFlag && Members(SET_FM_ITEMFORMS) == 0;
        EXPECT_TRUE(bWhole || bGone) << "after kill " << k << ": " << nItems << " items, " << nInvoices
                                     << " invoices, flag " << nFlag;
        nWhole += bWhole;
        nGone += bGone;
        /* The next child starts from this office: remove what is left. */
        if (bWhole) {
            ASSERT_EQ(RemoveInvoiceInProcess(0), REMOVE_DONE);
        }
    }
    ExpectIntact();
    EXPECT_GT(nWhole + nGone, 0);
}

} // namespace
