/*
** The data store's test fixture.
*/
#include "tests/store/store_fixture.h"

#include "store/engine/integrity.h"
#include "store/host.h"
#include "resources/app.h"
#include "tests/support/scratch.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace storetest {

// Gives each store test new databases, a host for the store to call and recorders for what it
// sends out. SetUp installs the callbacks and sinks, ends any earlier run and creates the
// databases; TearDown checks for open transactions and takes the hooks away again. In between, the
// block builders lay out request blocks, WriteAndFree passes them to dbv_Write, and the readers at
// the end turn list pages into vectors a test can compare. Posts, sends, boxes and allocation
// failures collect in globals that SetUp empties, so a test sees only its own.
BoxRecorder g_boxes;
std::vector<Post> g_posts;
std::vector<Post> g_sends;
// SetUp does not reset this count, so a test should compare it with a value taken earlier rather
// than with a fixed number.
int g_modified = 0;

namespace {

// Answers TRUE so that the caller takes the message as posted, though no window ever receives it.
BOOL recordPost(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    g_posts.push_back({hwnd, msg, wParam, lParam});
    return TRUE;
}
LRESULT recordSend(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    g_sends.push_back({hwnd, msg, wParam, lParam});
    return 0;
}
// Tests use plain numbers as windows, so everything but 0 passes as an existing one.
BOOL anyWindow(HWND hwnd) { return hwnd != 0; }

/* The store's host in these tests: the databases of DataDir(), and a
** count of the changes that reached them. */
void hostDirectory(LPSTR out, int cch) { std::snprintf(out, static_cast<size_t>(cch), "%s", DataDir().c_str()); }
void hostMarkModified() { ++g_modified; }

/* Allocation as the host gives it, with each failure recorded. */
std::vector<std::string> g_allocFailures;
HLOCAL hostLocalAlloc(UINT flags, UINT bytes)
{
    HLOCAL h = LocalAlloc(flags, bytes);
    if (!h)
        g_allocFailures.push_back("local");
    return h;
}
HGLOBAL hostGlobalAlloc(UINT flags, DWORD bytes)
{
    HGLOBAL h = GlobalAlloc(flags, bytes);
    if (!h)
        g_allocFailures.push_back("global");
    return h;
}
// When this fails, the old handle is still valid and still belongs to the caller; only the failure
// is noted.
HGLOBAL hostGlobalReAlloc(HGLOBAL handle, DWORD bytes, UINT flags)
{
    HGLOBAL h = GlobalReAlloc(handle, bytes, flags);
    if (!h)
        g_allocFailures.push_back("global");
    return h;
}

} // namespace

/* The database directory must fit the settings' 50 characters, which the
** program's scratch directory may not. */
std::string DataDir()
{
    return scratch::shortDirectory("cx-store");
}

void CreateDatabases()
{
    namespace fs = std::filesystem;
    // Removing the whole directory first keeps one test's records from reaching the next. The
    // store must not be in a run at this point, which is why SetUp calls dbnEndRun before.
    fs::remove_all(DataDir());
    fs::create_directories(DataDir());
    ASSERT_EQ(EngineCreateDatabases(DataDir().c_str()), 0);
    /* The single folder of the new forms. */
    HLOCAL h = FolderBlock(103, "NEWFORM");
    dbv_Write(h);
    Free(h);
}

void StoreTest::SetUp()
{
    namespace fs = std::filesystem;
    CxRegisterAppResources();
    std::string win = scratch::root() + "/windows";
    fs::create_directories(win);
    setenv("CARDINEX_WINDIR", win.c_str(), 1);
    // Starts with every callback null, so only those assigned below are supplied.
    STOREHOST host = {};
    host.pfnDataBaseDirectory = hostDirectory;
    host.pfnMarkModified = hostMarkModified;
    host.pfnLocalAlloc = hostLocalAlloc;
    host.pfnGlobalAlloc = hostGlobalAlloc;
    host.pfnGlobalReAlloc = hostGlobalReAlloc;
    // The host has to be in place before CreateDatabases, which already writes a folder through
    // the store.
    StoreSetHost(&host);
    g_boxes = BoxRecorder{};
    RecordBoxes(&g_boxes);
    PlatformSetMessageSinks(recordPost, recordSend, anyWindow);
    dbnEndRun();
    CreateDatabases();
    // Cleared last, so that nothing caused by creating the databases and writing the NEWFORM
    // folder counts as the test's own traffic.
    g_posts.clear();
    g_sends.clear();
    g_allocFailures.clear();
}

void StoreTest::TearDown()
{
    // Checked before dbnEndRun, so that the depth is the one the test itself left behind.
    EXPECT_EQ(EngineTransactionDepth(), 0) << "every transaction ended";
    dbnEndRun();
    PlatformSetMessageSinks(nullptr, nullptr, nullptr);
    StopRecordingBoxes();
    StoreSetHost(nullptr);
}

std::vector<std::string> StoreTest::TakeAllocationFailures()
{
    std::vector<std::string> out;
    // The swap also empties the record, so a second call returns only failures that came after the
    // first.
    out.swap(g_allocFailures);
    return out;
}

std::vector<std::string> StoreTest::TakeBoxes()
{
    std::vector<std::string> out = g_boxes.Texts();
    g_boxes.shown.clear();
    return out;
}

/* ---- blocks ---- */

HLOCAL NewBlock(WORD code, UINT size)
{
    // LHND gives a movable block filled with zeros, so fields a builder does not set read as 0.
    // The size must be at least 2 for the code, and the caller owns the handle.
    HLOCAL h = LocalAlloc(LHND, size);
    BYTE* b = Lock(h);
    std::memcpy(b, &code, sizeof code);
    Unlock(h);
    return h;
}
// Locks are counted, so each call needs its own Unlock, even when the pointer is used only once
// within an expression.
BYTE* Lock(HLOCAL h) { return static_cast<BYTE*>(LocalLock(h)); }
void Unlock(HLOCAL h) { LocalUnlock(h); }
void Free(HLOCAL h) { LocalFree(h); }
void PutText(BYTE* at, const char* text, size_t width)
{
    // Clears the whole field and copies at most width - 1 characters, so a terminator always
    // remains: a width of 36 keeps 35 characters. The width must be at least 1, or the subtraction
    // wraps.
    std::memset(at, 0, width);
    std::memcpy(at, text, strnlen(text, width - 1));
}

HLOCAL ClientBlock(const char* name, LONG rate)
{
    HLOCAL h = NewBlock(102, REQPLAIN_RECORD + sizeof(CLIENT));
    BYTE* b = Lock(h);
    PutText(b + 2, name, 36);
    std::memcpy(b + REQPLAIN_RECORD + offsetof(CLIENT, lRate), &rate, 4);
    Unlock(h);
    return h;
}
HLOCAL ActivityBlock(const char* name)
{
    HLOCAL h = NewBlock(100, REQPLAIN_RECORD + sizeof(ACTIVITY));
    PutText(Lock(h) + 2, name, 36);
    Unlock(h);
    return h;
}
HLOCAL ProfessionalBlock(const char* last, const char* first)
{
    HLOCAL h = NewBlock(101, REQPLAIN_RECORD + sizeof(PROFESSIONAL));
    BYTE* b = Lock(h);
    PutText(b + 2, last, 21);
    // The first name follows the 21 bytes of the last name, at offset 23.
    PutText(b + 2 + 21, first, 15);
    Unlock(h);
    return h;
}
HLOCAL FolderBlock(WORD code, const char* name, BYTE colour, BYTE flags)
{
    // 40 bytes in all: the code at 0, the name from 2 to 37, the colour at 38 and the flags at 39.
    HLOCAL h = NewBlock(code, 2 + 38);
    BYTE* b = Lock(h);
    PutText(b + 2, name, 36);
    b[2 + 36] = colour;
    b[2 + 37] = flags;
    Unlock(h);
    return h;
}
HLOCAL CommentHandle(const char* text)
{
    size_t n = std::strlen(text);
    // The extra byte is the terminator. It is never copied, as the block is already zeroed.
    HLOCAL h = LocalAlloc(LHND, static_cast<UINT>(n + 1));
    std::memcpy(LocalLock(h), text, n);
    LocalUnlock(h);
    return h;
}
HLOCAL FormBlock(WORD code, const char* client, const char* profLast, const char* activity, const char* fromDate,
                 const char* comment, const char* profFirst)
{
    HLOCAL hc = comment ? CommentHandle(comment) : 0;
    HLOCAL h = NewBlock(code, 221);
    BYTE* b = Lock(h);
    // New forms, codes 500 to 502, belong to the NEWFORM folder made by CreateDatabases, whichever
    // client they name. The client still goes into the record itself.
    PutText(b + REQMEMBER_OWNER, (code >= 500 && code <= 502) ? "NEWFORM" : client, 36);
    // The request has two bytes for the comment handle, 0 meaning none. The block now carries the
    // handle, and WriteAndFree releases it along with the block.
    std::memcpy(b + REQMEMBER_COMMENT, &hc, 2);
    auto* f = reinterpret_cast<FORMCOMMON*>(b + REQMEMBER_RECORD);
    PutText(reinterpret_cast<BYTE*>(f->szClient), client, 36);
    PutText(reinterpret_cast<BYTE*>(f->szProLastName), profLast, 21);
    PutText(reinterpret_cast<BYTE*>(f->szProFirstName), profFirst, 15);
    PutText(reinterpret_cast<BYTE*>(f->szActivity), activity, 36);
    char* from = nullptr;
    // The last two digits choose the record layout that holds the date: 600 gives 0 and a
    // TIMEFORM, 601 gives 1 and an EXPENSEFORM, and everything else is treated as a FIXEDFORM.
    switch (code % 100) {
    case 0: from = reinterpret_cast<TIMEFORM*>(f)->achFromDate; break;
    case 1: from = reinterpret_cast<EXPENSEFORM*>(f)->achFromDate; break;
    default: from = reinterpret_cast<FIXEDFORM*>(f)->achFromDate; break;
    }
    // Copies exactly 8 characters and no terminator, so fromDate must be at least that long.
    std::memcpy(from, fromDate, 8);
    Unlock(h);
    return h;
}
HLOCAL InvoiceBlock(WORD code, const char* client, const char* number, LONG amount, LONG payments,
                    const char* comment)
{
    HLOCAL hc = comment ? CommentHandle(comment) : 0;
    HLOCAL h = NewBlock(code, 44 + 120);
    BYTE* b = Lock(h);
    PutText(b + REQMEMBER_OWNER, client, 36);
    std::memcpy(b + REQMEMBER_COMMENT, &hc, 2);
    auto* inv = reinterpret_cast<INVOICE*>(b + REQMEMBER_RECORD);
    // A number of 8 characters fills the field without a terminator; a shorter one is followed by
    // the zeros from NewBlock.
    std::memcpy(inv->szNumber, number, strnlen(number, 8));
    inv->lAmount = amount;
    inv->lPayments = payments;
    Unlock(h);
    return h;
}
HLOCAL ItemBlock(const char* client, SHORT sequence, const char* description, BYTE commentFlags, const char* comment)
{
    HLOCAL hc = comment ? CommentHandle(comment) : 0;
    HLOCAL h = NewBlock(115, 44 + 57);
    BYTE* b = Lock(h);
    PutText(b + REQMEMBER_OWNER, client, 36);
    std::memcpy(b + REQMEMBER_COMMENT, &hc, 2);
    auto* it = reinterpret_cast<INVOICEITEM*>(b + REQMEMBER_RECORD);
    it->nSequence = sequence;
    it->bCommentFlags = commentFlags;
    PutText(reinterpret_cast<BYTE*>(it->szDescription), description, 36);
    Unlock(h);
    return h;
}
HLOCAL ProjectBlock(const char* client, const char* project, const char* comment)
{
    HLOCAL hc = comment ? CommentHandle(comment) : 0;
    HLOCAL h = NewBlock(118, 44 + 36);
    BYTE* b = Lock(h);
    PutText(b + REQMEMBER_OWNER, client, 36);
    std::memcpy(b + REQMEMBER_COMMENT, &hc, 2);
    PutText(b + REQMEMBER_RECORD, project, 36);
    Unlock(h);
    return h;
}

LONG AddressOf(HLOCAL h)
{
    LONG a;
    std::memcpy(&a, Lock(h) + REQMEMBER_ADDRESS, 4);
    Unlock(h);
    return a;
}
// Read as a signed value, so that -1 can be told from a handle; CommentText treats both 0 and -1
// as no comment.
SHORT CommentOf(HLOCAL h)
{
    SHORT c;
    std::memcpy(&c, Lock(h) + REQMEMBER_COMMENT, 2);
    Unlock(h);
    return c;
}
WORD CodeOf(HLOCAL h)
{
    WORD c;
    std::memcpy(&c, Lock(h), 2);
    Unlock(h);
    return c;
}
std::string CommentText(SHORT handle)
{
    if (handle == 0 || handle == -1)
        return "";
    HLOCAL h = static_cast<HLOCAL>(handle);
    const char* t = static_cast<const char*>(LocalLock(h));
    // The block's size bounds the search, so text without a terminator ends with the block.
    std::string s(t, strnlen(t, LocalSize(h)));
    LocalUnlock(h);
    return s;
}

// Frees the block whatever dbv_Write returns, so the caller must not use h again. Code, address
// and comment are therefore read between the write and the Free.
SHORT WriteAndFree(HLOCAL h, LONG* address)
{
    SHORT r = dbv_Write(h);
    WORD code = CodeOf(h);
    // Only these codes use the layout with an address and a comment handle. For others, such as a
    // client's 102, those offsets hold different data, so the address is reported as 0 and no
    // handle is freed.
    bool member = code == 115 || code == 118 || code == 126 || code == 128 || code >= 500;
    if (address)
        *address = member ? AddressOf(h) : 0;
    if (member && CommentOf(h) > 0)
        LocalFree(static_cast<HLOCAL>(CommentOf(h)));
    Free(h);
    return r;
}

// Returns an empty vector both for a page without entries and for a handle that cannot be locked.
// Keys are cut at KEY_LEN, as one that fills its field has no terminator.
std::vector<std::string> PageKeys(HGLOBAL page)
{
    std::vector<std::string> out;
    auto* p = static_cast<KEYPAGE*>(GlobalLock(page));
    if (!p)
        return out;
    for (DWORD i = 0; i < p->nCount; ++i)
        out.emplace_back(KeyPageEntries(p)[i].szKey, strnlen(KeyPageEntries(p)[i].szKey, KEY_LEN));
    GlobalUnlock(page);
    return out;
}
std::vector<std::string> FolderNames(HGLOBAL list)
{
    std::vector<std::string> out;
    auto* l = static_cast<LEVEL1LIST*>(GlobalLock(list));
    if (!l)
        return out;
    for (DWORD i = 0; i < l->nCount; ++i)
        out.emplace_back(Level1Entries(l)[i].szName, strnlen(Level1Entries(l)[i].szName, KEY_LEN));
    GlobalUnlock(list);
    return out;
}
std::vector<LONG> ChainAddresses(HGLOBAL list)
{
    std::vector<LONG> out;
    auto* l = static_cast<LEVEL2LIST*>(GlobalLock(list));
    if (!l)
        return out;
    // Follows the links from nHead, not the order of the array, until -1. The size test stops a
    // chain that loops: with nCount 3 at most 4 addresses come back, one too many, so a comparison
    // fails instead of hanging.
    for (LONG c = l->nHead; c != -1 && out.size() <= l->nCount; c = Level2Entry(l, c)->nNext)
        { LONG a = Level2Entry(l, c)->lAddress; out.push_back(a); }
    GlobalUnlock(list);
    return out;
}

} // namespace storetest
