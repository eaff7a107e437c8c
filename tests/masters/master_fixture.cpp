/*
** Fixture of the master list window tests (master_fixture.h).
*/
#include "tests/masters/master_fixture.h"

#include "kit/commands.h"
#include "kit/dialog_window.h"
#include "kit/globals.h"
#include "kit/mdichild.h"
#include "kit/professional_name.h"
#include "masters/master_window.h"
#include "platform/controls.h"
#include "platform/core/window_internal.h"
#include "platform/keys.h"
#include "platform/memory.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/dbn.h"
#include "store/engine/engine.h"
#include "store/engine/integrity.h"
#include "store/keylist.h"
#include "store/records.h"
#include "tests/support/input.h"
#include "tests/support/scratch.h"
#include "tests/support/screen.h"

#include <cstring>
#include <filesystem>

using namespace rectest;

// The order matters. The old directory is emptied and new databases are created before the
// settings name their path, and both are in place before Start brings the program up on them. The
// folder for new forms is written last, through the running program's own store calls. The ASSERT
// lines end the setup at the first step that fails.
void MasterWindowTest::SetUp()
{
    namespace fs = std::filesystem;
    ShellWindowTest::SetUp();
    dbnEndRun();
    fs::remove_all(DataDir());
    fs::create_directories(DataDir());
    ASSERT_EQ(EngineCreateDatabases(DataDir().c_str()), 0);
    /* The list views, and the launch pad with its captions and keys. */
    WriteSettings("[Database]\nPath=" + DataDir() + "\n[ViewFlagDefaults]\nViewFlags=3\n");
    ASSERT_TRUE(Start());
    ASSERT_EQ(WriteAndFree(FolderBlock(RQ_NEWFORMFOLDER, NEWFORM_FOLDER)), DBV_OK);
}

// The base class takes the program down first and the database run is ended after it, the reverse
// of the order in which SetUp needs them.
void MasterWindowTest::TearDown()
{
    ShellWindowTest::TearDown();
    dbnEndRun();
}

HWND MasterWindowTest::OpenItem(int nItem)
{
    // Items count from 0 and the keys from 1, so item 2 sends Alt+3, item 3 Alt+4 and item 4
    // Alt+5. The result is the MDI child that is active after the key; its class is not checked
    // here.
    Key(static_cast<WORD>('1' + nItem), false, true);
    return GetActiveMDIChild();
}

HWND MasterWindowTest::ListOf(HWND hwndMaster)
{
    // Two levels down: the list view is a child of the master window, and the list box is the
    // child of that view with ID 1.
    return GetDlgItem(GetDlgItem(hwndMaster, IDC_MASTERLISTVIEW), 1);
}

/* The list type the class of the window shows. */
static WORD ListTypeOf(HWND hwndMaster)
{
    char sz[8] = {};
    GetClassName(hwndMaster, sz, sizeof sz);
    // Any class other than C2 and C3 counts as activities, so pass only master windows.
    return std::strcmp(sz, "C2") == 0 ? LT_CLIENTS : std::strcmp(sz, "C3") == 0 ? LT_PROFESSIONALS : LT_ACTIVITIES;
}

/* The name of the entry at pos of a locked page, as the list shows it. */
static std::string EntryName(KEYPAGE* p, DWORD pos, bool bProfessional)
{
    // The position comes from a list box and may be older than the page. The marker makes the
    // test's comparison fail with a readable name, where reading on would leave the page's
    // entries.
    if (pos >= p->nCount)
        return "<stale>";
    // The zero fill serves both branches: ProfessionalStringCat appends and needs an empty string
    // to start from, and the plain copy leaves out the key's last byte and relies on the zeros to
    // end the text.
    char sz[64] = {};
    if (bProfessional)
        ProfessionalStringCat(sz, KeyPageEntries(p)[pos].szKey);
    else
        std::memcpy(sz, KeyPageEntries(p)[pos].szKey, KEY_LEN - 1);
    return sz;
}

// A list box item holds only a position as its item data; the name comes from a key page asked for
// here. If the page has two entries and the box still has items at positions 0, 1 and 2, the third
// reads "<stale>", so a window that missed a change shows up in the result.
static std::vector<std::string> Items(HWND hwndMaster, bool bSelectedOnly)
{
    std::vector<std::string> names;
    HWND hwndList = MasterWindowTest::ListOf(hwndMaster);
    WORD lt = ListTypeOf(hwndMaster);
    HGLOBAL hPage = dbv_BeginSimpleList(0, 0, lt);
    auto* p = hPage ? static_cast<KEYPAGE*>(GlobalLock(hPage)) : nullptr;
    // Without a page the result is empty, which a caller cannot tell from an empty list.
    if (!p)
        return names;
    int n = static_cast<int>(SendMessage(hwndList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        // LB_GETSEL answers above zero for a selected item, 0 for an unselected one and a negative
        // value on error, so this skips both of the latter.
        if (bSelectedOnly && SendMessage(hwndList, LB_GETSEL, static_cast<WPARAM>(i), 0) <= 0)
            continue;
        DWORD pos = static_cast<DWORD>(SendMessage(hwndList, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        names.push_back(EntryName(p, pos, lt == LT_PROFESSIONALS));
    }
    GlobalUnlock(hPage);
    return names;
}

std::vector<std::string> MasterWindowTest::Shown(HWND hwndMaster) { return Items(hwndMaster, false); }
std::vector<std::string> MasterWindowTest::Selected(HWND hwndMaster) { return Items(hwndMaster, true); }

void MasterWindowTest::ClickItem(HWND hwndMaster, int nItem, bool bCtrl)
{
    // The click lands 10 pixels in from the left and halfway down the item: one that spans 32 to
    // 48 is hit at 40. The item has to be scrolled into view for the click to reach it.
    HWND hwndList = ListOf(hwndMaster);
    RECT rc {};
    SendMessage(hwndList, LB_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&rc));
    ClickAt(hwndList, rc.left + 10, (rc.top + rc.bottom) / 2, bCtrl ? RAW_CONTROL : 0);
    Drain();
}

void MasterWindowTest::Press(WORD vk, WORD mods)
{
    // With no focus window the key goes to the frame. The queue is drained before returning, so
    // callers can check the outcome at once.
    HWND hwndFocus = GetFocus();
    PressKey(hwndFocus ? hwndFocus : hwndFrame, vk, mods);
    Drain();
}

void MasterWindowTest::Type(const char* text)
{
    HWND hwndFocus = GetFocus();
    TypeText(hwndFocus ? hwndFocus : hwndFrame, text);
    Drain();
}

HWND MasterWindowTest::ActiveRecordWindow()
{
    HWND hwnd = GetActiveMDIChild();
    char sz[8] = {};
    GetClassName(hwnd, sz, sizeof sz);
    return std::strcmp(sz, "CJ") == 0 ? hwnd : 0;
}

HWND MasterWindowTest::DialogOf(HWND hwndRecord)
{
    // The handle is copied while the window data is locked; the pointer is not used after the
    // unlock.
    MDIDLGDATA* p = LockDlgWindowData(hwndRecord);
    HWND hDlg = p ? p->hDlg : 0;
    UnlockDlgWindowData(hwndRecord);
    return hDlg;
}

std::vector<std::string> MasterWindowTest::TakeBoxTexts()
{
    // The texts are copied before the record of shown boxes is cleared, so each box is reported by
    // one call only.
    std::vector<std::string> texts = boxes.Texts();
    boxes.shown.clear();
    return texts;
}

std::string MasterWindowTest::Shot(const char* name)
{
    return SaveWindowImage(hwndFrame, (std::string("shots/") + name).c_str());
}

// Reads the database list directly, with no window involved, so tests can compare it with what
// Shown finds in a list box.
static std::vector<std::string> AllKeys(WORD lt)
{
    std::vector<std::string> names;
    HGLOBAL hPage = dbv_BeginSimpleList(0, 0, lt);
    auto* p = hPage ? static_cast<KEYPAGE*>(GlobalLock(hPage)) : nullptr;
    if (!p)
        return names;
    for (DWORD i = 0; i < p->nCount; ++i)
        names.push_back(EntryName(p, i, lt == LT_PROFESSIONALDROPDOWN));
    GlobalUnlock(hPage);
    return names;
}

std::vector<std::string> ProfessionalNames() { return AllKeys(LT_PROFESSIONALDROPDOWN); }
std::vector<std::string> ActivityNames() { return AllKeys(LT_ACTIVITYDROPDOWN); }

// Reads the stored client, changes the one figure and writes the whole record back, so its other
// fields keep their values. A failed ASSERT in here marks the test as failed but leaves only this
// helper; the calling test runs on.
void SetClientCharges(const char* name, double dCharges)
{
    CLIENT client {};
    ASSERT_TRUE(ReadClient(name, &client));
    client.dClosedCharges = dCharges;
    // The request block is a header of REQPLAIN_RECORD bytes, with the request code at its start,
    // followed by the record. Zeroing the block clears the rest of the header. The block is still
    // this function's to free after dbv_Update.
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + sizeof(CLIENT));
    auto* p = static_cast<BYTE*>(LocalLock(h));
    SHORT code = RQ_CLIENT;
    std::memcpy(p, &code, sizeof code);
    std::memcpy(p + REQPLAIN_RECORD, &client, sizeof client);
    LocalUnlock(h);
    ASSERT_EQ(dbv_Update(h), DBV_OK);
    LocalFree(h);
}
