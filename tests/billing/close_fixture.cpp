/*
** Fixture of the late-fee and period-close tests (close_fixture.h).
*/
#include "tests/billing/close_fixture.h"

#include "forms/units.h"
#include "kit/globals.h"
#include "platform/core/profile.h"
#include "platform/memory.h"
#include "platform/metafile.h"
#include "platform/print.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "reports/preview.h"
#include "tests/support/input.h"
#include "store/access.h"
#include "store/dbn.h"
#include "store/engine/engine.h"
#include "store/engine/integrity.h"
#include "store/host.h"
#include "store/selection.h"
#include "tests/store/store_fixture.h"
#include "tests/support/dialog_script.h"
#include "tests/support/office.h"
#include "tests/support/print_fixture.h"

#include <cstdio>
#include <cstring>

namespace closetest {

using namespace storetest;

namespace {

// Callback that SetUp puts into the STOREHOST. snprintf cuts the path at cch - 1 characters and
// terminates it.
void DataDirectory(LPSTR out, int cch)
{
    std::snprintf(out, static_cast<size_t>(cch), "%s", DataDir().c_str());
}

// Clears the whole field before copying, so no stray bytes follow the text. At most n - 1
// characters are taken, which leaves the last byte as terminator; n must be at least 1, since n -
// 1 is unsigned and would wrap at 0.
void Put(char* p, size_t n, const char* s)
{
    std::memset(p, 0, n);
    std::memcpy(p, s, strnlen(s, n - 1));
}

// Builds a request block with the record placed behind a header of REQPLAIN_RECORD bytes. The
// caller has to know whether the record exists, because bUpdate picks dbv_Update over dbv_Write; a
// refused request is reported as a test failure that names nCode.
void WriteSingle(SHORT nCode, const void* pRecord, UINT cb, BOOL bUpdate)
{
    HLOCAL h = NewBlock(static_cast<WORD>(nCode), REQPLAIN_RECORD + cb);
    std::memcpy(Lock(h) + REQPLAIN_RECORD, pRecord, cb);
    Unlock(h);
    SHORT rc = bUpdate ? dbv_Update(h) : dbv_Write(h);
    EXPECT_EQ(rc, DBV_OK) << nCode;
    Free(h);
}

// On failure pRecord is left as it was, so a caller that zeroed its structure first gets an empty
// record. Closing also uses the result to choose between update and write.
BOOL ReadSingle(SHORT nCode, void* pRecord, UINT cb)
{
    HLOCAL h = NewBlock(static_cast<WORD>(nCode), REQPLAIN_RECORD + cb);
    BOOL bOk = dbv_Read(h) == DBV_OK;
    if (bOk)
        std::memcpy(pRecord, Lock(h) + REQPLAIN_RECORD, cb);
    Unlock(h);
    Free(h);
    return bOk;
}

} // namespace

// The client rectangle starts at 0,0, so half of right and bottom is the middle in the control's
// own coordinates: a control of 80 by 24 is clicked at 40,12.
void ClickControl(HWND hDlg, int nID)
{
    HWND hwnd = GetDlgItem(hDlg, nID);
    RECT rc {};
    GetClientRect(hwnd, &rc);
    ClickAt(hwnd, rc.right / 2, rc.bottom / 2);
}

void CloseTest::SetUp()
{
    dir = PrintTestSetUp();
    DialogTestStart();
    // The flag is static because a window class stays registered for the process, while gtest
    // builds a new fixture object for each test.
    static bool bRegistered = false;
    if (!bRegistered) {
        /* The page area of the preview, as the program's class table
        ** registers it. */
        WNDCLASS area {};
        area.lpfnWndProc = PREVIEWWNDPROC;
        area.cbWndExtra = 2;
        area.lpszClassName = "CM";
        RegisterClass(&area);
        bRegistered = true;
    }
    // Each test starts with an empty recorder. A test that needs particular replies fills
    // boxes.answers itself.
    boxes = BoxRecorder {};
    boxes.fallback = MessageBoxDefaultAnswer;
    boxes.limit = 50;
    RecordBoxes(&boxes);
    PrinterLimitOutput(-1);
    // The host comes before CreateDatabases so that the directory callback is in place when the
    // databases are made.
    STOREHOST host {};
    host.pfnDataBaseDirectory = DataDirectory;
    StoreSetHost(&host);
    dbnEndRun();
    CreateDatabases();
    // The device entry reads name, driver, port. The port is a file in this test's directory,
    // which is where a test finds the printed report.
    WriteProfileString("windows", "device", ("PDF file,PDF," + dir + "/report.pdf").c_str());
    // A fixed today makes date-dependent results repeatable; TearDown clears it with zeros.
    UnitsSetToday(2026, 3, 31);
    bBackupFlag = 0;
    bShutdown = 0;
}

void CloseTest::TearDown()
{
    // Checked before dbnEndRun, while the depth still shows what the test itself left open.
    EXPECT_EQ(EngineTransactionDepth(), 0) << "every transaction ended";
    UnitsSetToday(0, 0, 0);
    PrinterLimitOutput(-1);
    StopRecordingBoxes();
    dbnEndRun();
    StoreSetHost(nullptr);
}

// Patches the exemption flag straight into the block at header size plus field offset. The ASSERT
// leaves only this helper on failure, so the calling test goes on.
void CloseTest::Client(const char* name, BOOL bExempt)
{
    HLOCAL h = ClientBlock(name);
    Lock(h)[REQPLAIN_RECORD + offsetof(CLIENT, bLateFeeExempt)] = bExempt ? 1 : 0;
    Unlock(h);
    ASSERT_EQ(WriteAndFree(h), DBV_OK);
}

// The result of the folder write is not checked, so a second invoice for the same client may find
// its folder there already. The due date also serves as invoice date; both are 8 digits copied
// without a terminator.
LONG CloseTest::Unpaid(const char* client, const char* number, const char* due, LONG amount, LONG payments)
{
    WriteAndFree(FolderBlock(RQ_UNPAIDFOLDER, client));
    HLOCAL h = InvoiceBlock(RQ_UNPAIDINVOICE, client, number, amount, payments);
    auto* inv = reinterpret_cast<INVOICE*>(Lock(h) + REQMEMBER_RECORD);
    std::memcpy(inv->achDueDate, due, 8);
    std::memcpy(inv->achInvoiceDate, due, 8);
    Unlock(h);
    LONG address = 0;
    EXPECT_EQ(WriteAndFree(h, &address), DBV_OK);
    return address;
}

// The invoice is built as work in process, gets its item and forms there, and is then moved to the
// paid set; the payment is written last, linked by the invoice's address. Amount and payments are
// both 500, the figure that later shows up in ClosedCharges.
LONG CloseTest::Paid(const char* client, const char* number, const char* paidDate, int nForms)
{
    WriteAndFree(FolderBlock(RQ_PAIDFOLDER, client));
    WriteAndFree(FolderBlock(RQ_WIPFOLDER, client));
    HLOCAL inv = InvoiceBlock(RQ_WIPINVOICE, client, number, 500, 500, "with thanks");
    std::memcpy(reinterpret_cast<INVOICE*>(Lock(inv) + REQMEMBER_RECORD)->achPaidDate, paidDate, 8);
    Unlock(inv);
    // Not WriteAndFree, because the same block is needed again for its address and for the move to
    // paid. Its comment is a separate handle and has to be freed on its own.
    EXPECT_EQ(dbv_Write(inv), DBV_OK);
    LocalFree(static_cast<HLOCAL>(CommentOf(inv)));
    LONG invoice = AddressOf(inv);
    if (nForms > 0) {
        LONG item = 0;
        EXPECT_EQ(WriteAndFree(ItemBlock(client, 1, "Work", 0, "item note"), &item), DBV_OK);
        for (int i = 0; i < nForms; ++i) {
            HLOCAL f = FormBlock(RQ_WIPTIMEFORM, client, "Lee", "Audit", "20260101", "form note");
            EXPECT_EQ(dbv_Write(f), DBV_OK);
            LocalFree(static_cast<HLOCAL>(CommentOf(f)));
            EXPECT_EQ(dbv_MoveRecord(item, f, MOVE_FORMTOITEM), DBV_OK);
            Free(f);
        }
        // A move needs just the item's address in the block, so the rest of the record is not
        // filled in.
        HLOCAL it = NewBlock(RQ_WIPITEM, 221);
        std::memcpy(Lock(it) + REQMEMBER_ADDRESS, &item, 4);
        Unlock(it);
        EXPECT_EQ(dbv_MoveRecord(invoice, it, MOVE_ITEMTOINVOICE), DBV_OK);
        Free(it);
    }
    EXPECT_EQ(dbv_MoveRecord(0, inv, MOVE_INPROCESSTOPAID), DBV_OK);
    Free(inv);
    HLOCAL pay = NewBlock(RQ_PAYMENT, 100);
    std::memcpy(Lock(pay) + REQPAYMENT_INVOICE, &invoice, 4);
    Unlock(pay);
    EXPECT_EQ(dbv_Write(pay), DBV_OK);
    Free(pay);
    return invoice;
}

// Every name is distinct through its three-digit number, "Overdue client 000" onwards, and each
// client gets one invoice of 50000 due on 2025-12-01.
void CloseTest::ManyOverdue(int n)
{
    ASSERT_TRUE(dbv_BeginBulk(LN_NOTIFYOFF));
    for (int i = 0; i < n; i++) {
        char name[32];
        std::snprintf(name, sizeof name, "Overdue client %03d", i);
        Client(name);
        Unpaid(name, "9000", "20251201", 50000);
    }
    ASSERT_EQ(dbv_EndBulk(1), DBV_OK);
}

// The rate is in thousandths of a percent: 18000 stands for 18 percent a year.
void CloseTest::InvoiceSettings(SHORT nGraceDays, LONG lAnnualThousandths)
{
    INVOICESETTINGS s {};
    s.nGraceDays = nGraceDays;
    s.lLateFeePercent = lAnnualThousandths;
    WriteSingle(RQ_INVOICESETTINGS, &s, sizeof s, FALSE);
}

// Reads the stored record first so that fields not set here keep their values, then updates or
// writes depending on whether it was found. The four aging periods become 30, 60, 90 and 120 days.
// A null date is stored as eight zero bytes, which means not set.
void CloseTest::Closing(const char* yearEnd, const char* lastClosed, const char* lateFeesAssessed)
{
    CLOSINGSETTINGS c {};
    BOOL bExists = ReadSingle(RQ_CLOSINGSETTINGS, &c, sizeof c);
    for (int i = 0; i < 4; i++)
        c.aPeriods[i].nDays = static_cast<SHORT>(30 * (i + 1));
    std::memset(c.achYearEnd, 0, 8);
    std::memset(c.achLastClosed, 0, 8);
    std::memset(c.achLateFeesAssessed, 0, 8);
    if (yearEnd)
        std::memcpy(c.achYearEnd, yearEnd, 8);
    if (lastClosed)
        std::memcpy(c.achLastClosed, lastClosed, 8);
    if (lateFeesAssessed)
        std::memcpy(c.achLateFeesAssessed, lateFeesAssessed, 8);
    WriteSingle(RQ_CLOSINGSETTINGS, &c, sizeof c, bExists);
}

CLOSINGSETTINGS CloseTest::ReadClosing()
{
    CLOSINGSETTINGS c {};
    ReadSingle(RQ_CLOSINGSETTINGS, &c, sizeof c);
    return c;
}

// Returns -1 when the client can't be read, which tells a missing client apart from one with 0
// carried over.
double CloseTest::ClosedCharges(const char* client)
{
    HLOCAL h = ClientBlock(client);
    double d = -1;
    if (dbv_Read(h) == DBV_OK)
        std::memcpy(&d, Lock(h) + REQPLAIN_RECORD + offsetof(CLIENT, dClosedCharges), sizeof d);
    Unlock(h);
    Free(h);
    return d;
}

void CloseTest::Company(const char* name)
{
    COMPANYPROFILE co {};
    Put(co.szCompanyName, sizeof co.szCompanyName, name);
    WriteSingle(RQ_COMPANYPROFILE, &co, sizeof co, FALSE);
}

int CloseTest::Count(const std::string& sql)
{
    return OfficeNumber(DataDir(), sql.c_str());
}

int CloseTest::CountOfType(LONG type)
{
    return Count("SELECT count(*) FROM db_fm_rec WHERE type = " + std::to_string(type));
}

// Walks two list levels: the index of a folder in the first list selects the invoices of the
// second and also finds the client's name. Each invoice is then read whole by its address.
std::vector<CloseTest::FeeSeen> CloseTest::LateFeeInvoices()
{
    std::vector<FeeSeen> out;
    HGLOBAL h1 = dbv_BeginList(0, LT_UNPAIDFOLDERS, 0, SORT_NONE);
    if (!h1)
        return out;
    auto* l1 = static_cast<LEVEL1LIST*>(GlobalLock(h1));
    DWORD nFolders = l1->nCount;
    GlobalUnlock(h1);
    for (DWORD i = 0; i < nFolders; i++) {
        HGLOBAL h2 = dbv_BeginList(0, LT_UNPAIDINVOICES, static_cast<LONG>(i), SORT_NONE);
        // The list is locked anew in each round, since the earlier pointer is not valid after the
        // unlock.
        l1 = static_cast<LEVEL1LIST*>(GlobalLock(h1));
        std::string client(Level1Entries(l1)[i].szName, strnlen(Level1Entries(l1)[i].szName, 36));
        GlobalUnlock(h1);
        for (LONG address : ChainAddresses(h2)) {
            HLOCAL b = NewBlock(RQ_UNPAIDINVOICE, sizeof(REQINVOICE));
            std::memcpy(Lock(b) + REQMEMBER_ADDRESS, &address, 4);
            Unlock(b);
            EXPECT_EQ(dbv_Read(b), DBV_OK);
            auto* p = reinterpret_cast<REQINVOICE*>(Lock(b));
            // Compares the first 8 characters only, so a number with something after "Late Fee"
            // counts too.
            if (std::memcmp(p->rec.szNumber, "Late Fee", 8) == 0) {
                FeeSeen f {client, p->rec.lAmount, CommentText(p->h.hComment),
                           std::string(p->rec.achInvoiceDate, 8)};
                out.push_back(f);
            }
            if (p->h.hComment > 0)
                LocalFree(static_cast<HLOCAL>(p->h.hComment));
            Unlock(b);
            Free(b);
        }
    }
    return out;
}

// The lambda captures nothing so that it can serve as a plain callback; the vector travels through
// the LPARAM. Returning 1 keeps the enumeration going. The array is only unlocked here, and
// deleting the pages stays with the caller.
std::vector<std::string> CloseTest::PageTexts(HGLOBAL hPages, int nPages)
{
    std::vector<std::string> out;
    auto* a = static_cast<HMETAFILE*>(GlobalLock(hPages));
    for (int i = 0; i < nPages; i++) {
        EnumMetaFile(
            a[i],
            [](const METARECORD* r, int, LPARAM l) {
                if (r->rdFunction == META_TEXTOUT || r->rdFunction == META_EXTTEXTOUT)
                    reinterpret_cast<std::vector<std::string>*>(l)->push_back(std::string(r->text, r->cbText));
                return 1;
            },
            reinterpret_cast<LPARAM>(&out));
    }
    GlobalUnlock(hPages);
    return out;
}

// Ends the run before the check looks at the files. Tests also call this midway and go on using
// the store afterwards.
std::vector<std::string> CloseTest::Problems()
{
    dbnEndRun();
    return OfficeProblems(DataDir());
}

} // namespace closetest
