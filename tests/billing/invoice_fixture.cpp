/*
** Fixture of the invoice window tests (invoice_fixture.h).
*/
#include "tests/billing/invoice_fixture.h"

#include "billing/billing_window.h"
#include "billing/invoice.h"
#include "kit/commands.h"
#include "kit/drawer_window.h"
#include "kit/private_messages.h"
#include "kit/globals.h"
#include "kit/mdichild.h"
#include "platform/controls.h"
#include "platform/keys.h"
#include "platform/memory.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/block_bytes.h"
#include "store/dbn.h"
#include "platform/core/window_internal.h"
#include "tests/support/input.h"
#include "tests/support/windows.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

using namespace rectest;

namespace {

// Builds the request block that the member calls below share: the code in front, the owner's name
// at REQMEMBER_OWNER. LHND zeroes the memory, so a field the caller does not set goes out as zero.
// strncpy writes exactly 35 bytes, cutting a longer name, so size must reach past the owner field.
// The block comes back unlocked and the caller frees it.
HLOCAL NewMemberBlock(SHORT code, UINT size, const char* owner)
{
    HLOCAL h = LocalAlloc(LHND, size);
    BYTE* b = static_cast<BYTE*>(LocalLock(h));
    PutBlockShort(b, code);
    std::strncpy(reinterpret_cast<char*>(b + REQMEMBER_OWNER), owner, 35);
    LocalUnlock(h);
    return h;
}

HLOCAL TextHandle(const std::string& text)
{
    // One byte more than the text: memcpy brings no terminator, the zeroed allocation supplies it.
    HLOCAL h = LocalAlloc(LHND, static_cast<UINT>(text.size() + 1));
    std::memcpy(LocalLock(h), text.data(), text.size());
    LocalUnlock(h);
    return h;
}

// Copies the raw bytes of every record of one type, whatever client it belongs to, past the data
// store through a read-only connection. The database name is the prefix of the table name, with
// "_rec" added. The query has no ORDER BY, so callers that need an order must sort. A statement
// that cannot be prepared gives an empty list, just as no records do.
std::vector<std::string> Blobs(const char* database, LONG type)
{
    std::vector<std::string> out;
    dbnEndRun();
    sqlite3* db = nullptr;
    sqlite3_open_v2((DataDir() + "/cardinex.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string sql = std::string("SELECT data FROM ") + database + "_rec WHERE type = " + std::to_string(type);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            out.emplace_back(static_cast<const char*>(sqlite3_column_blob(s, 0)),
                             static_cast<size_t>(sqlite3_column_bytes(s, 0)));
    // The statement goes first: sqlite3_close refuses to close a connection that still has one.
    // Both calls accept null.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

std::vector<INVOICEITEM> StoredItems()
{
    std::vector<INVOICEITEM> items;
    for (const std::string& blob : Blobs(DB_FM, RT_INVOICEITEM)) {
        INVOICEITEM item = {};
        // A blob shorter than the struct leaves the rest zero, and a longer one is cut, so the
        // copy never runs past either side.
        std::memcpy(&item, blob.data(), std::min(blob.size(), sizeof item));
        items.push_back(item);
    }
    // Items that share a sequence number keep the order in which they were read.
    std::stable_sort(items.begin(), items.end(),
                     [](const INVOICEITEM& a, const INVOICEITEM& b) { return a.nSequence < b.nSequence; });
    return items;
}

} // namespace

void InvoiceWindowTest::SetUp()
{
    // The base fixture comes first, since the writes below need its office. A failed ASSERT here
    // ends the setup and the test body does not run.
    MasterWindowTest::SetUp();
    CLIENT client = {};
    std::strcpy(client.szName, kClient);
    std::strcpy(client.szContactFirst, "Ada");
    std::strcpy(client.szContactLast, "Lovelace");
    client.nDueDays = 30;
    client.nDiscountDays = 10;
    client.lDiscountPercent = 2000;
    HLOCAL h = LocalAlloc(LHND, REQPLAIN_RECORD + sizeof(CLIENT));
    BYTE* b = static_cast<BYTE*>(LocalLock(h));
    PutBlockShort(b, RQ_CLIENT);
    std::memcpy(b + REQPLAIN_RECORD, &client, sizeof client);
    LocalUnlock(h);
    ASSERT_EQ(dbv_Write(h), DBV_OK);
    LocalFree(h);
    ASSERT_EQ(WriteAndFree(FolderBlock(RQ_WIPFOLDER, kClient)), DBV_OK);
    /* The standard introduction of the invoice settings. */
    h = LocalAlloc(LHND, REQPLAIN_RECORD + sizeof(INVOICESETTINGS));
    b = static_cast<BYTE*>(LocalLock(h));
    PutBlockShort(b, RQ_INVOICESETTINGS);
    std::strcpy(reinterpret_cast<INVOICESETTINGS*>(b + REQPLAIN_RECORD)->szIntroduction, "Thank you for your business.");
    LocalUnlock(h);
    ASSERT_EQ(dbv_Write(h), DBV_OK);
    LocalFree(h);
}

// Writes the forms one by one, so entry i of the result is the form with comment "form i" and 60 +
// i minutes: n = 2 gives 60 and 61. Tests rely on that order when they hand forms[i] to MakeItem.
std::vector<LONG> InvoiceWindowTest::FileForms(int n, const char* client)
{
    std::vector<LONG> addresses;
    for (int i = 0; i < n; ++i) {
        HLOCAL h = NewMemberBlock(RQ_WIPTIMEFORM, sizeof(REQTIMEFORM), client);
        BYTE* b = static_cast<BYTE*>(LocalLock(h));
        auto* f = reinterpret_cast<TIMEFORM*>(b + REQMEMBER_RECORD);
        std::strcpy(f->c.szClient, client);
        std::strcpy(f->c.szProLastName, "Lee");
        std::strcpy(f->c.szActivity, "Audit");
        f->lRate = 6000;
        f->lHours = f->lBillableHours = 60 + i;
        // Eight characters and no terminator are copied into the date fields.
        std::memcpy(f->achFromDate, "20240101", 8);
        std::memcpy(f->achToDate, "20240101", 8);
        HLOCAL hc = TextHandle("form " + std::to_string(i));
        // The block carries only the handle of the comment, so the text has to stay allocated
        // until dbv_Write has run. That is why hc is freed at the end.
        PutBlockShort(b + REQMEMBER_COMMENT, static_cast<SHORT>(hc));
        LocalUnlock(h);
        EXPECT_EQ(dbv_Write(h), DBV_OK);
        // The address is read from the block after the write, which fills it in; before that the
        // field is zero.
        addresses.push_back(GetBlockLong(static_cast<BYTE*>(LocalLock(h)) + REQMEMBER_ADDRESS));
        LocalUnlock(h);
        LocalFree(hc);
        LocalFree(h);
    }
    return addresses;
}

// Writes the item first, because its address is the target of the form's move. With lForm 0 the
// item stays without a form.
LONG InvoiceWindowTest::MakeItem(SHORT nSequence, const char* description, LONG lAmount, LONG lForm)
{
    HLOCAL h = NewMemberBlock(RQ_WIPITEM, sizeof(REQINVOICEITEM), kClient);
    BYTE* b = static_cast<BYTE*>(LocalLock(h));
    auto* item = reinterpret_cast<INVOICEITEM*>(b + REQMEMBER_RECORD);
    item->nSequence = nSequence;
    item->lAmount = item->lBillableAmount = lAmount;
    item->bKind = 'T';
    item->bCommentFlags = ITEMCOMMENT_OWN | ITEMCOMMENT_ALLOWNONE;
    std::strncpy(item->szDescription, description, 35);
    LocalUnlock(h);
    EXPECT_EQ(dbv_Write(h), DBV_OK);
    LONG lItem = GetBlockLong(static_cast<BYTE*>(LocalLock(h)) + REQMEMBER_ADDRESS);
    LocalUnlock(h);
    LocalFree(h);
    if (lForm) {
        HLOCAL f = NewMemberBlock(RQ_WIPTIMEFORM, sizeof(REQTIMEFORM), kClient);
        // Owner and address are enough to name the form to move; the record part of the block
        // stays zero.
        PutBlockLong(static_cast<BYTE*>(LocalLock(f)) + REQMEMBER_ADDRESS, lForm);
        LocalUnlock(f);
        EXPECT_EQ(dbv_MoveRecord(lItem, f, MOVE_FORMTOITEM), DBV_OK);
        LocalFree(f);
    }
    return lItem;
}

// Stores only the invoice record and the folder's flag, in two separate writes. The items come
// from MakeItem.
void InvoiceWindowTest::StoreInvoiceInProcess(const char* number)
{
    HLOCAL h = NewMemberBlock(RQ_WIPINVOICE, sizeof(REQINVOICE), kClient);
    auto* p = static_cast<REQINVOICE*>(LocalLock(h));
    // At most eight characters are taken. "00000007" fills all eight without a terminator, and a
    // shorter number is followed by zeros.
    std::memcpy(p->rec.szNumber, number, strnlen(number, 8));
    std::memcpy(p->rec.achInvoiceDate, "20261201", 8);
    LocalUnlock(h);
    ASSERT_EQ(dbv_Write(h), DBV_OK);
    LocalFree(h);
    // An update of a single field: the folder's name as the key, then one byte of value, hence the
    // size.
    HLOCAL f = LocalAlloc(LHND, REQFIELDKEY_VALUE + 1);
    BYTE* b = static_cast<BYTE*>(LocalLock(f));
    PutBlockShort(b, RQ_WIPFOLDERFLAGS);
    std::strcpy(reinterpret_cast<char*>(b + REQFIELDKEY_KEY), kClient);
    b[REQFIELDKEY_VALUE] = 1;
    LocalUnlock(f);
    ASSERT_EQ(dbv_Update(f), DBV_OK);
    LocalFree(f);
}

HWND InvoiceWindowTest::OpenInvoice(const char* client)
{
    /* The launch pad's Files, the Work Forms front of the cabinet, the
    ** client's folder brought to the front as the frame's Find does, F6. */
    if (!hwndWips || !IsWindow(hwndWips)) {
        // The long way through the launch pad is needed only while no Work Forms drawer is open; a
        // later call in the same test reuses the drawer.
        Key('2', false, true);
        HWND hwndFront = GetDlgItem(GetDlgItem(GetActiveMDIChild(), IDC_CABINET), 1);
        if (!hwndFront)
            return 0;
        SetFocus(hwndFront);
        Key(VK_RETURN);
        if (!hwndWips)
            return 0;
    } else {
        SendMessage(hwndMDIClient, WM_MDIACTIVATE, hwndWips, 0);
        Drain();
    }
    SendMessage(hwndWips, PM_FIND, 1, reinterpret_cast<LPARAM>(client));
    HWND hwndList = 0;
    LONG nFront = -1;
    DrawerFront(hwndWips, &hwndList, &nFront);
    // F6 acts on the folder in front, so a find that missed would open another client's invoice.
    // The test for a negative number matters when both sides are -1, which would compare equal.
    if (InvoiceFindFolder(client) != nFront || nFront < 0)
        return 0;
    Key(VK_F6);
    Drain();
    return ActiveInvoice();
}

HWND InvoiceWindowTest::Body(HWND hwndInvoice)
{
    // The body's handle is copied out while the header is locked, and a window without a header
    // gives 0.
    INVOICEHEADER* ph = LockInvoiceHeader(hwndInvoice);
    HWND hDlg = ph ? ph->hwndBody : 0;
    UnlockInvoiceHeader(hwndInvoice);
    return hDlg;
}

HWND InvoiceWindowTest::Wips(HWND hwndInvoice) { return GetDlgItem(Body(hwndInvoice), IDC_INV_WIPS); }
HWND InvoiceWindowTest::Items(HWND hwndInvoice) { return GetDlgItem(Body(hwndInvoice), IDC_INV_ITEMS); }

HWND InvoiceWindowTest::ActiveInvoice()
{
    HWND hwnd = GetActiveMDIChild();
    char sz[8] = {};
    GetClassName(hwnd, sz, sizeof sz);
    // Invoice windows are known by their class name "CK". A longer name is cut to seven characters
    // and still differs.
    return std::strcmp(sz, "CK") == 0 ? hwnd : 0;
}

// Clicks the middle of the button and drains the queue, so the command has run on return. Answers
// to boxes and dialogs it raises must be set up beforehand.
void InvoiceWindowTest::ClickButton(HWND hwndInvoice, int id)
{
    HWND hwndButton = GetDlgItem(Body(hwndInvoice), id);
    RECT rc = {};
    GetClientRect(hwndButton, &rc);
    ClickAt(hwndButton, rc.right / 2, rc.bottom / 2);
    Drain();
}

void InvoiceWindowTest::RightDrag(HWND hwndList, int x, int yFrom, int yTo)
{
    using cx::platform::PlatformRawMouse;
    HWND top = TopLevelOf(hwndList);
    // The raw mouse takes screen positions, while callers give client positions of the list.
    auto screen = [&](int y) {
        POINT pt{x, y};
        ClientToScreen(hwndList, &pt);
        return pt;
    };
    PlatformRawMouse(top, WM_RBUTTONDOWN, screen(yFrom), cx::platform::RAW_RBUTTON);
    Drain();
    const int steps = 4;
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on yTo: from 0 to 10 the
        // moves go to 2, 5, 7 and 10.
        PlatformRawMouse(top, WM_MOUSEMOVE, screen(yFrom + (yTo - yFrom) * i / steps), cx::platform::RAW_RBUTTON);
        Drain();
    }
    PlatformRawMouse(top, WM_RBUTTONUP, screen(yTo), 0);
    Drain();
}

// The window may outlive this call, for instance when the save fails on a full disk, so tests
// check IsWindow afterwards.
void InvoiceWindowTest::CloseWindow(HWND hwndInvoice)
{
    SendMessage(hwndInvoice, WM_SYSCOMMAND, SC_CLOSE, 0);
    Drain();
}

// Reads through the data store by the client's name. Any result but DBV_OK leaves bFound false and
// the record zero.
STOREDINVOICE ReadInvoiceInProcess(const char* client)
{
    STOREDINVOICE out;
    HLOCAL h = NewMemberBlock(RQ_WIPINVOICE, sizeof(REQINVOICE), client);
    if (dbv_Read(h) == DBV_OK) {
        BYTE* b = static_cast<BYTE*>(LocalLock(h));
        out.bFound = true;
        std::memcpy(&out.rec, b + REQMEMBER_RECORD, sizeof out.rec);
        // The read hands back the introduction as a handle of its own, 0 when there is none, and
        // it is freed here apart from the block. strnlen keeps within the allocation should the
        // text have no terminator.
        if (HLOCAL hc = static_cast<HLOCAL>(GetBlockShort(b + REQMEMBER_COMMENT))) {
            const char* text = static_cast<const char*>(LocalLock(hc));
            out.intro.assign(text, strnlen(text, LocalSize(hc)));
            LocalUnlock(hc);
            LocalFree(hc);
        }
        LocalUnlock(h);
    }
    LocalFree(h);
    return out;
}

int FolderFlagsOf(const char* client)
{
    HLOCAL h = LocalAlloc(LHND, REQPLAIN_RECORD + sizeof(FOLDER));
    BYTE* b = static_cast<BYTE*>(LocalLock(h));
    PutBlockShort(b, RQ_WIPFOLDER);
    // The name at the start of the record is the key of the read; the folder found is then read
    // back from the same place.
    std::strncpy(reinterpret_cast<char*>(b + REQPLAIN_RECORD), client, 35);
    LocalUnlock(h);
    // -1 keeps a missing folder apart from one whose flags are 0.
    int flags = -1;
    if (dbv_Read(h) == DBV_OK)
        flags = reinterpret_cast<FOLDER*>(static_cast<BYTE*>(LocalLock(h)) + REQPLAIN_RECORD)->bFlags;
    LocalUnlock(h);
    LocalFree(h);
    return flags;
}

std::vector<std::string> ItemDescriptions(const char*)
{
    std::vector<std::string> out;
    for (const INVOICEITEM& item : StoredItems())
        out.emplace_back(item.szDescription);
    return out;
}

// Uses the same sorted read as ItemDescriptions, so with distinct sequence numbers entry i of both
// lists is the same item.
std::vector<int> ItemSequences(const char*)
{
    std::vector<int> out;
    for (const INVOICEITEM& item : StoredItems())
        out.push_back(item.nSequence);
    return out;
}

// Selects by record type and not by set, so an invoice is found whatever its state. The order is
// not defined.
std::vector<INVOICE> StoredInvoices()
{
    std::vector<INVOICE> out;
    for (const std::string& blob : Blobs(DB_FM, RT_INVOICE)) {
        INVOICE rec = {};
        std::memcpy(&rec, blob.data(), std::min(blob.size(), sizeof rec));
        out.push_back(rec);
    }
    return out;
}

int CountRecords(const char* database, LONG type)
{
    return static_cast<int>(Blobs(database, type).size());
}

