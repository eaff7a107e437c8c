/*
** The invoice window when the disk is full: the data store's message, and
** the invoice and its work forms exactly as before the command.
*/
#include "tests/billing/invoice_fixture.h"

#include "billing/invoice.h"
#include "platform/controls.h"
#include "platform/keys.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/dbn.h"
#include "store/engine/engine.h"
#include "tests/support/dialog_script.h"
#include "tests/support/input.h"

#include <sqlite3.h>

#include <ostream>

namespace {

using InvoiceFaults = InvoiceWindowTest;

constexpr char kDiskFull[] = "Insufficent Disk Space.  Free additional disk space and try again.";

/* One number of the office, read through a connection of its own. */
int OfficeCount(const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2((rectest::DataDir() + "/cardinex.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

/* The office file may not grow from now on (0 lifts the bound). */
void BoundTheOffice(bool bBound)
{
    ASSERT_EQ(dbv_Open(SLOT_WIP) <= DBV_ALREADYOPEN, true);
    LONG pages = 0;
    if (bBound) {
        pages = OfficeCount("PRAGMA page_count");
    }
    ASSERT_EQ(EngineSetMaxPageCount(pages, &CurrTask, dbnSlot[SLOT_WIP].dbnDataBase), 0);
}

/* Writes records, large ones and then small ones, until the bounded file
** has no room left even for a small one. */
void FillTheOffice()
{
    int i = 0;
    while (rectest::WriteAndFree(rectest::ClientBlock(("Filler " + std::to_string(i++)).c_str())) == DBV_OK)
        ASSERT_LT(i, 100000) << "the file never filled";
    while (rectest::WriteAndFree(rectest::FolderBlock(RQ_PAIDFOLDER, ("F" + std::to_string(i++)).c_str())) == DBV_OK)
        ASSERT_LT(i, 200000) << "the file never filled";
}

TEST_F(InvoiceFaults, AFullDiskDuringSaveKeepsTheWindowAndStoresNothing)
{
    FileForms(2);
    HWND hwnd = OpenInvoice();
    ASSERT_TRUE(hwnd);
    /* Bound the file and fill what room it has left. */
    BoundTheOffice(true);
    FillTheOffice();
    TakeBoxTexts();
    boxes.answers = {IDYES};
    ArmScript({[](HWND hDlg) { PressKey(hDlg, VK_RETURN); }});
    CloseWindow(hwnd);
    std::vector<std::string> shown = TakeBoxTexts();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Save Invoice - Acme?");
    EXPECT_EQ(shown[1], kDiskFull);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_FALSE(ReadInvoiceInProcess().bFound);
    EXPECT_EQ(FolderFlagsOf(), FOLDER_INPROCESS);

    /* With room again the same window saves. */
    BoundTheOffice(false);
    boxes.answers = {IDYES};
    ArmScript({[](HWND hDlg) { PressKey(hDlg, VK_RETURN); }});
    CloseWindow(hwnd);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_TRUE(ReadInvoiceInProcess().bFound);
}

/* The invoice's records: in process or finalized, items in process or
** attached, forms in the work in process or under items. */
struct PLACES {
    int inProcess, finalized, itemsInProcess, itemsAttached, formsInWip, formsUnderItems;
    bool operator==(const PLACES&) const = default;
};

int Members(LONG set)
{
    return OfficeCount("SELECT count(*) FROM db_fm_member WHERE setno = " + std::to_string(set));
}

PLACES Places()
{
    return PLACES{Members(SET_FM_WIPINVOICE), Members(SET_FM_UNPAID) + Members(SET_FM_PAID),
                  Members(SET_FM_WIPITEMS),   Members(SET_FM_INVOICEITEMS),
                  Members(SET_FM_WIPFORMS),   Members(SET_FM_ITEMFORMS)};
}

void PrintTo(const PLACES& p, std::ostream* os)
{
    *os << "{invoice " << p.inProcess << "/" << p.finalized << ", items " << p.itemsInProcess << "/"
        << p.itemsAttached << ", forms " << p.formsInWip << "/" << p.formsUnderItems << "}";
}

/* A stored invoice in process with three items over three of four forms. */
class InvoiceFullDisk : public InvoiceWindowTest {
protected:
    void SetUp() override
    {
        InvoiceWindowTest::SetUp();
        std::vector<LONG> forms = FileForms(4);
        for (int i = 0; i < 3; ++i)
            MakeItem(static_cast<SHORT>(i), "work", 1000 * (i + 1), forms[static_cast<size_t>(i)]);
        StoreInvoiceInProcess();
        hwnd = OpenInvoice();
        ASSERT_TRUE(hwnd);
        before = Places();
        ASSERT_EQ(before, (PLACES{1, 0, 3, 0, 1, 3}));
        BoundTheOffice(true);
        FillTheOffice();
        TakeBoxTexts();
    }
    HWND hwnd = 0;
    PLACES before = {};
};

TEST_F(InvoiceFullDisk, FinalizeLeavesTheInvoiceInProcessWithEveryItem)
{
    ArmScript({[](HWND hDlg) { PressKey(hDlg, VK_RETURN); }});
    ClickButton(hwnd, IDC_INV_FINALIZE);
    EXPECT_EQ(TakeBoxTexts(), std::vector<std::string>{kDiskFull});
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(Places(), before);
    EXPECT_EQ(SendMessage(Items(hwnd), LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(FolderFlagsOf(), FOLDER_INPROCESS);

    BoundTheOffice(false);
    ArmScript({[](HWND hDlg) { PressKey(hDlg, VK_RETURN); }});
    ClickButton(hwnd, IDC_INV_FINALIZE);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(Places(), (PLACES{0, 1, 0, 3, 1, 3}));
    EXPECT_EQ(FolderFlagsOf(), 0);
}

TEST_F(InvoiceFullDisk, CancelNeedsNoRoomAndReturnsEveryItem)
{
    /* Cancelling only takes records away: it needs no room, and it is done
    ** whole (what a cut cancel would leave is the kill test's matter). */
    boxes.answers = {IDYES};
    ClickButton(hwnd, IDCANCEL);
    EXPECT_EQ(TakeBoxTexts().size(), 1u);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(Places(), (PLACES{0, 0, 0, 0, 4, 0}));
    EXPECT_EQ(FolderFlagsOf(), 0);
}

} // namespace
