/*
** Test support for the kit's document windows (see kit_test_support.h).
*/
#include "tests/kit/kit_test_support.h"

#include "kit/dialog_window.h"
#include "kit/frame_link.h"
#include "kit/globals.h"
#include "kit/list_draw.h"
#include "kit/mdichild.h"
#include "kit/private_messages.h"
#include "kit/subclass.h"
#include "platform/controls.h"
#include "platform/message_box.h"
#include "platform/core/window_internal.h"
#include "platform/dialog.h"
#include "platform/mdi.h"
#include "platform/memory.h"
#include "platform/metrics.h"
#include "platform/resource.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/dbn.h"
#include "store/engine/integrity.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"
#include "tests/support/input.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

// Backs the kit's window tests with extra resources and with a dialog procedure and an MDI child
// procedure that record what they receive. Both procedures write to the two globals here, so they
// track one dialog and one owner at a time, and SetUp resets both before a test runs. The fixture
// methods open windows or send input and then drain the message queue, after which the test reads
// the globals. The store fixture adds a database directory, which must exist before the program
// starts and is removed once the run has ended.
TESTDIALOG g_testDialog;
LISTOWNER g_owner;

namespace {

constexpr char kOwnerClass[] = "KITOWNER";

/* The hosted test dialog: a name field and the two buttons of a record
** dialog. The template says WS_CHILD, as every hosted dialog's does. */
const ResControl aTestControls[] = {
    {"Static", "&Name:", 0xFFFF, 6, 8, 30, 8, SS_LEFT | WS_CHILD | WS_VISIBLE, 0, 0},
    {"Edit", "", IDC_KITTESTNAME, 40, 6, 120, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_CHILD | WS_VISIBLE, 35, 0},
    {"Button", "&Save", IDOK, 20, 28, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE, 0, 0},
    {"Button", "Cancel", IDCANCEL, 96, 28, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE, 0, 0},
    {"Listbox", "", IDC_KITTESTLIST, 6, 48, 154, 30,
     LBS_NOTIFY | LBS_EXTENDEDSEL | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_CHILD | WS_VISIBLE, 0, 0},
};
const ResDialog testDialog = {"DKTEST", WS_CHILD | WS_VISIBLE, 0, 0, 168, 84, "", "Helv", 8, "", "",
                              aTestControls, static_cast<WORD>(sizeof(aTestControls) / sizeof(aTestControls[0]))};
const ResString testDialogName = {IDS_KITTESTDIALOG, 6, "DKTEST"};

/* The program's resources with the test dialog and its name added. */
void RegisterTestResources()
{
    // Static because the module keeps bare pointers into both vectors and stays installed after
    // this function returns.
    static std::vector<ResString> strings;
    static std::vector<ResDialog> dialogs;
    static ResourceModule module;
    const ResourceModule* app = PlatformGetResourceModule();
    ASSERT_NE(app, nullptr);
    // Later tests find the module already in place. Going on would add the dialog twice and assign
    // the vectors from their own storage.
    if (app == &module)
        return;
    strings.assign(app->strings, app->strings + app->nStrings);
    strings.push_back(testDialogName);
    std::sort(strings.begin(), strings.end(), [](const ResString& a, const ResString& b) { return a.id < b.id; });
    dialogs.assign(app->dialogs, app->dialogs + app->nDialogs);
    dialogs.push_back(testDialog);
    // Names are compared in upper case, so case does not affect the order. The cast to unsigned
    // char matters because toupper is undefined for most negative values.
    std::sort(dialogs.begin(), dialogs.end(), [](const ResDialog& a, const ResDialog& b) {
        std::string x(a.name), y(b.name);
        for (char& c : x)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        for (char& c : y)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        return x < y;
    });
    // The copy keeps the program's other tables. The pointers are taken only now because push_back
    // may move a vector's storage.
    module = *app;
    module.strings = strings.data();
    module.nStrings = static_cast<UINT>(strings.size());
    module.dialogs = dialogs.data();
    module.nDialogs = static_cast<UINT>(dialogs.size());
    PlatformSetResourceModule(&module);
}

LRESULT KITOWNERPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE: {
        g_owner.hwndOwner = hwnd;
        RECT rc;
        GetClientRect(hwnd, &rc);
        g_owner.hwndView = CreateWindow("CL", "", WS_CHILD | WS_VISIBLE, 0, 0, rc.right, rc.bottom, hwnd,
                                        static_cast<HMENU>(5), hInst, nullptr);
        return 0;
    }
    case WM_SIZE:
        MoveWindow(g_owner.hwndView, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        SetFocus(g_owner.hwndView);
        return 0;
    case WM_MDIACTIVATE:
        ActivateDocumentMenu(hwnd, 1, wParam, lParam);
        return 0;
    case PM_LISTCREATED:
        ++g_owner.nListCreated;
        g_owner.hwndList = static_cast<HWND>(wParam);
        // A page from the store is not the test's to free, and TearDown checks the same flag to
        // leave it alone.
        if (g_owner.bFillFromStore)
            g_owner.hPage = dbv_BeginSimpleList(g_owner.hwndList, 0, g_owner.listType);
        else
            FillOwnerList();
        return 0;
    case WM_MEASUREITEM:
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = static_cast<UINT>(nSystemFontHeight + 2);
        return TRUE;
    case WM_DRAWITEM:
        // FillOwnerList stores page indexes as item data, so the page has to stay allocated while
        // the list can still paint.
        DrawSimpleListItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), g_owner.hPage, g_owner.listType, 1);
        return TRUE;
    case PM_FIND:
        g_owner.finds.emplace_back(reinterpret_cast<LPCSTR>(lParam));
        return 1;
    case PM_LISTCLICK:
        ++g_owner.nListClicks;
        return 0;
    case PM_QUERYSELECTION:
        return SendMessage(g_owner.hwndList, LB_GETSELCOUNT, 0, 0) > 0;
    case WM_COMMAND:
        g_owner.commands.push_back(wParam);
        return 0;
    case WM_QUERYENDSESSION:
        return 1;
    case PM_ARRANGEWEIGHT:
        /* As a client window: record windows of clients keep off it. */
        return wParam == 1 ? 6 : 2;
    default:
        break;
    }
    return DefMDIChildProc(hwnd, msg, wParam, lParam);
}

} // namespace

// A dialog procedure's result only says whether the message was handled, so real answers go out
// through globals such as lDlgAnswer and dwHelpContext.
BOOL KITTESTDLGPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TESTDIALOG& t = g_testDialog;
    switch (msg) {
    case WM_INITDIALOG: {
        t.hDlg = hDlg;
        t.lInit = lParam;
        HWND hwndList = GetDlgItem(hDlg, IDC_KITTESTLIST);
        for (const char* psz : {"Lunch meeting", "Site visit", "Travel"})
            SendMessage(hwndList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(psz));
        // SetWindowLong returns the procedure it replaces. It is kept so that PM_GETOLDPROC can
        // hand it to the subclass.
        t.lListProc = SetWindowLong(hwndList, GWL_WNDPROC, WndProcId(DLGKEYSUBCLASSWNDPROC));
        return TRUE;
    }
    case PM_GETOLDPROC:
        /* A dialog cannot answer with a value: it leaves the procedure where
        ** the subclass reads it. */
        OldDlgSubClassProc = t.lListProc;
        return TRUE;
    case PM_STOREFIELDS: {
        ++t.nStoreFields;
        MDIDLGDATA* p = LockDlgWindowData(hDlg);
        if (p)
            p->nModified = static_cast<SHORT>(p->nModified | t.nModifiedOnStore);
        UnlockDlgWindowData(hDlg);
        return TRUE;
    }
    case PM_FOCUSFIELD:
        ++t.nFocusField;
        return TRUE;
    case PM_QUERYSELECTION:
    case PM_QUERYSELECTALL:
    case PM_SELECTIONS:
    case PM_HELPCONTEXT:
    case PM_TERMINOLOGY:
        t.queries.push_back(msg);
        if (msg == PM_QUERYSELECTION)
            lDlgAnswer = t.lQuerySelection;
        if (msg == PM_QUERYSELECTALL)
            lDlgAnswer = 1;
        if (msg == PM_HELPCONTEXT)
            dwHelpContext = 4242;
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            // Recorded before the outcome is decided, so a refused save shows up too. bSaveFails
            // holds back only IDOK; Cancel still closes the window.
            t.commands.push_back(wParam);
            if (wParam == IDOK && t.bSaveFails)
                return TRUE;
            CloseDlgWindow(hDlg);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// Returns a page the caller must free. GHND zero-fills it, so a shorter name is padded with zeros,
// while a longer one is cut at KEY_LEN. Lengths come from the strings, so a name may contain zero
// bytes, as professionals' keys do.
HGLOBAL MakeKeyPage(const std::vector<std::string>& names)
{
    HGLOBAL h = GlobalAlloc(GHND, static_cast<DWORD>(sizeof(KEYPAGE) + names.size() * sizeof(KEYENTRY)));
    auto* page = static_cast<KEYPAGE*>(GlobalLock(h));
    page->nCount = static_cast<DWORD>(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        std::memcpy(KeyPageEntries(page)[i].szKey, names[i].data(), std::min<size_t>(names[i].size(), KEY_LEN));
    GlobalUnlock(h);
    return h;
}

// Clears the list before filling, so a repeated call replaces the items; with no page the list
// stays empty. An item holds its entry's index instead of text, so three names give items 0, 1 and
// 2.
void FillOwnerList()
{
    HWND hwndList = g_owner.hwndList;
    SendMessage(hwndList, LB_RESETCONTENT, 0, 0);
    if (!g_owner.hPage)
        return;
    auto* page = static_cast<KEYPAGE*>(GlobalLock(g_owner.hPage));
    for (DWORD i = 0; i < page->nCount; ++i)
        SendMessage(hwndList, LB_ADDSTRING, 0, static_cast<LPARAM>(i));
    GlobalUnlock(g_owner.hPage);
}

void KitWindowTest::SetUp()
{
    ShellWindowTest::SetUp();
    RegisterTestResources();
    g_testDialog = TESTDIALOG{};
    g_owner = LISTOWNER{};
    // Frees the name for the RegisterClass below, which would fail on a class left by an earlier
    // test. The result is ignored because the first test has none to remove.
    UnregisterClass(kOwnerClass, 1);
    WNDCLASS wc = {};
    wc.lpfnWndProc = KITOWNERPROC;
    wc.hInstance = 1;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kOwnerClass;
    ASSERT_NE(RegisterClass(&wc), 0);
}

void KitWindowTest::TearDown()
{
    ShellWindowTest::TearDown();
    if (g_owner.hPage && !g_owner.bFillFromStore)
        GlobalFree(g_owner.hPage);
    g_owner = LISTOWNER{};
}

HWND KitWindowTest::OpenDialogWindow(const char* szTitle, SHORT nKind, SHORT nMode, int cbData, HLOCAL hData)
{
    // The record sits on the stack, so whatever reads it through the pointer must be done before
    // this function returns.
    MDIDLGCREATE rec = {KITTESTDLGPROC, IDS_WORKFORMICON, IDS_KITTESTDIALOG, cbData, hData, nKind, nMode,
                        nullptr, nullptr};
    HWND hwnd = InitMDICreate(IDS_FORMCLASS, szTitle, reinterpret_cast<LPARAM>(&rec));
    Drain();
    return hwnd;
}

// To have the list filled when it is created, set hPage or bFillFromStore in g_owner before the
// call; otherwise set the page and call FillOwnerList afterwards.
HWND KitWindowTest::OpenListOwner(int x, int y, int cx, int cy)
{
    HWND hwnd = CreateMDIWindow(kOwnerClass, "Owner", 0, x, y, cx, cy, hwndMDIClient, 1, 0);
    Drain();
    return hwnd;
}

void KitWindowTest::KeyText(WORD vk, const char* text, WORD mods)
{
    PressKeyText(hwndFrame, vk, text, mods);
    Drain();
}

void KitWindowTest::ClickMods(HWND hwnd, int x, int y, WORD mods, bool bDouble)
{
    ClickAt(hwnd, x, y, mods, bDouble);
    Drain();
}

void KitStoreTest::SetUp()
{
    KitWindowTest::SetUp();
    /* The settings hold at most 50 characters of the database path. */
    char sz[] = "/tmp/cx-kit-XXXXXX";
    // mkdtemp overwrites the X characters in place, hence a writable array.
    ASSERT_NE(mkdtemp(sz), nullptr);
    dataDir = sz;
    ASSERT_EQ(EngineCreateDatabases(dataDir.c_str()), 0);
    WriteSettings("[Database]\nPath=" + dataDir + "\n");
    Start();
}

void KitStoreTest::TearDown()
{
    KitWindowTest::TearDown();
    dbnEndRun();
    std::filesystem::remove_all(dataDir);
}

// Builds a request with the two-byte code in front and the record at REQPLAIN_RECORD, whose first
// field takes the name. LHND zeroes the rest, so the other fields stay empty. Only 102 gets the
// size of a CLIENT; any other code is sized as an ACTIVITY.
void KitStoreTest::Write(WORD code, const char* name)
{
    UINT size = static_cast<UINT>(REQPLAIN_RECORD + (code == 102 ? sizeof(CLIENT) : sizeof(ACTIVITY)));
    HLOCAL h = LocalAlloc(LHND, size);
    auto* b = static_cast<BYTE*>(LocalLock(h));
    std::memcpy(b, &code, 2);
    std::memcpy(b + REQPLAIN_RECORD, name, std::strlen(name));
    LocalUnlock(h);
    ASSERT_EQ(dbv_Write(h), DBV_OK) << name;
    LocalFree(h);
}

std::set<std::string> KitStoreTest::Marked(WORD listType)
{
    std::set<std::string> out;
    HLOCAL h = LocalAlloc(LHND, REQPLAIN_RECORD + sizeof(CLIENT));
    if (dbv_EnumStartSelections(listType)) {
        SHORT more;
        do {
            // The call delivers a name and tells whether another follows, so the last name comes
            // with 0 and the loop must test afterwards. Three marks give non-zero, non-zero, 0.
            more = dbv_EnumSelections(ENUM_NAMES, h, listType);
            auto* b = static_cast<const char*>(LocalLock(h));
            // The length is capped at 36 because a name that fills its field has no terminator.
            out.insert(std::string(b + REQPLAIN_RECORD, strnlen(b + REQPLAIN_RECORD, 36)));
            LocalUnlock(h);
        } while (more);
    }
    LocalFree(h);
    return out;
}
