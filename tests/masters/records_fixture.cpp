/*
** Fixture of the record dialog tests (records_fixture.h).
**
** The record windows are the program's dialog windows ("CJ",
** kit/dialog_window.h) in the work area of a frame of the tests' own, opened
** as the master windows open them: through InitMDICreate with a creation
** record naming GENERICDLG and the kind's template.
*/
#include "tests/masters/records_fixture.h"

#include "kit/dialog_window.h"
#include "kit/globals.h"
#include "kit/mdichild.h"
#include "kit/private_messages.h"
#include "platform/controls.h"
#include "platform/core/window_internal.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/loop.h"
#include "platform/mdi.h"
#include "platform/memory.h"
#include "platform/metrics.h"
#include "platform/strings.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/timer.h"
#include "platform/window.h"
#include "resources/app.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/dbn.h"
#include "store/engine/engine.h"
#include "store/engine/integrity.h"
#include "store/host.h"
#include "store/keylist.h"

#include "tests/support/dialog_script.h"
#include "tests/support/input.h"
#include "tests/support/message_boxes.h"
#include "tests/support/scratch.h"
#include "tests/support/screen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <unistd.h>


namespace rectest {

namespace {

// Gives a test a frame window with a work area and newly created databases, and drives record
// windows there by simulated keys and clicks. SetUp builds the profile directory, the windows, the
// store and the box recorder in that order, and TearDown takes them down. Open keeps its window in
// hwndWindow, on which the input methods act; they drain the queue so that the effects are there
// when they return. Input for a modal page has to be armed with Script before the page opens. The
// free functions build request blocks, a code followed by a record, and pass them to the store
// without any dialog.
constexpr char FRAME_CLASS[] = "TestRecordFrame";

// One recorder for the whole process: RecordBoxes is given its address, so it has to outlive the
// test object. SetUp resets its contents.
BoxRecorder g_boxes;

/* The frame of the tests: a top-level window with the work area. */
LRESULT TESTFRAMEPROC(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The work area's handle is read anew for each message, since SetUp creates the frame before
    // the work area and TearDown sets the handle to 0.
    return DefFrameProc(hwnd, hwndMDIClient, msg, wParam, lParam);
}

/* The template string of a kind's record dialog. */
UINT TemplateOf(SHORT kind)
{
    // Any kind other than client and professional is taken as an activity.
    return kind == RECORD_CLIENT ? IDS_CLIENTDIALOG : kind == RECORD_PROFESSIONAL ? IDS_PROFESSIONALDIALOG
                                                                               : IDS_ACTIVITYDIALOG;
}

// Only presses the key. Key drains the queue afterwards, while PageKey leaves the input to the
// modal loop in which its step runs.
void KeyTo(HWND hwnd, WORD vk, WORD mods)
{
    if (mods & RAW_ALT)
        PressKeyText(hwnd, vk, "", mods);
    else
        PressKey(hwnd, vk, mods);
}

/* Clicks the middle of a control. */
void ClickControl(HWND hwndControl)
{
    RECT rc;
    GetClientRect(hwndControl, &rc);
    // The point is in the control's own coordinates: a control of 100 by 20 is clicked at (50,
    // 10).
    ClickAt(hwndControl, (rc.right - rc.left) / 2, (rc.bottom - rc.top) / 2);
}

// Callback for the store. A path longer than cch - 1 characters is cut, and the result is
// terminated for any cch above 0.
void HostDirectory(LPSTR out, int cch)
{
    std::snprintf(out, static_cast<size_t>(cch), "%s", DataDir().c_str());
}

// The store's host structure gets a function here, but modifications need no marking in these
// tests.
void HostModified() {}

} // namespace

/* The database directory must fit the settings' 50 characters. */
std::string DataDir()
{
    // SetUp empties, recreates and fills this directory through separate calls, and HostDirectory
    // asks for it again, so the path has to be the same on every call within a test.
    return scratch::shortDirectory("cx-rec");
}

void RecordTest::SetUp()
{
    namespace fs = std::filesystem;
    DialogTestStart();
    std::string win = scratch::freshDirectory() + "/windows";
    fs::create_directories(win);
    // The directory is set before the profile cache is reset, so that nothing read under the
    // previous test's directory is used again. The 1 lets the new value replace the old one.
    setenv("CARDINEX_WINDIR", win.c_str(), 1);
    PlatformResetProfileCache();

    // Window classes stay registered for the life of the process, while SetUp runs for every test;
    // a second registration of the same name would fail.
    static bool bRegistered = false;
    if (!bRegistered) {
        bRegistered = true;
        WNDCLASS wc {};
        wc.lpfnWndProc = TESTFRAMEPROC;
        // In a window class, a system colour's index plus one stands for the brush of that colour.
        wc.hbrBackground = static_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
        wc.lpszClassName = FRAME_CLASS;
        RegisterClass(&wc);
        char szClass[16];
        // Open names the same string, IDS_FORMCLASS, when it creates a window, so the class has to
        // be registered under the text found there.
        LoadString(hInst, IDS_FORMCLASS, szClass, sizeof szClass);
        WNDCLASS dw {};
        dw.lpfnWndProc = MDIDLGWNDPROC;
        dw.cbWndExtra = 2;
        dw.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
        dw.lpszClassName = szClass;
        RegisterClass(&dw);
    }
    hwndFrame = CreateWindow(FRAME_CLASS, "Cardinex", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 760, 520, 0, 0, 0,
                             nullptr);
    RECT rcFrame;
    GetClientRect(hwndFrame, &rcFrame);
    // No window menu, and the ids of the child windows start at 1000.
    CLIENTCREATESTRUCT ccs = {0, 1000};
    // The work area fills the frame's client area. For a child window the menu argument carries
    // its id, here 1.
    hwndMDIClient = CreateWindow("MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, rcFrame.right,
                                 rcFrame.bottom, hwndFrame, static_cast<HMENU>(1), 0, &ccs);
    ASSERT_NE(hwndMDIClient, 0);
    // A global count that would otherwise carry over from the test before.
    NumberOfMDIChildren = 0;
    SetActiveWindow(hwndFrame);

    STOREHOST host = {};
    host.pfnDataBaseDirectory = HostDirectory;
    host.pfnMarkModified = HostModified;
    StoreSetHost(&host);
    // The store's run is ended before its directory is deleted under it; the engine then creates
    // its databases in an empty directory.
    dbnEndRun();
    fs::remove_all(DataDir());
    fs::create_directories(DataDir());
    ASSERT_EQ(EngineCreateDatabases(DataDir().c_str()), 0);
    // WriteNewForm files its forms under this folder's name, so the folder is written before any
    // test body runs.
    ASSERT_EQ(WriteAndFree(FolderBlock(RQ_NEWFORMFOLDER, NEWFORM_FOLDER)), DBV_OK);

    // Drops boxes and unused answers left by an earlier test before recording starts.
    g_boxes = BoxRecorder();
    g_boxes.fallback = MessageBoxDefaultAnswer;
    RecordBoxes(&g_boxes);
}

void RecordTest::TearDown()
{
    // Destroying the frame also destroys the work area and any record window still open in it.
    if (IsWindow(hwndFrame))
        DestroyWindow(hwndFrame);
    hwndFrame = hwndMDIClient = 0;
    hwndWindow = 0;
    // Cleared before Drain, which would otherwise offer the remaining messages to a dialog that is
    // gone.
    hwndActiveDLG = 0;
    Drain();
    // Looked at before dbnEndRun, while the state the test left behind is still there to be
    // checked.
    EXPECT_EQ(EngineTransactionDepth(), 0) << "every transaction ended";
    dbnEndRun();
    StopRecordingBoxes();
    StoreSetHost(nullptr);
    // Drops steps that never ran, so that a modal loop of the next test does not run them.
    ArmScript({});
}

std::vector<ShownBox> RecordTest::TakeBoxes()
{
    std::vector<ShownBox> out;
    // The swap leaves the recorder's list empty, so a box is reported by one call only.
    out.swap(g_boxes.shown);
    return out;
}

std::vector<std::string> RecordTest::TakeBoxTexts()
{
    std::vector<std::string> out;
    // Goes through TakeBoxes, so the captions are lost with this call; a test that needs them has
    // to call TakeBoxes instead.
    for (const ShownBox& b : TakeBoxes())
        out.push_back(b.text);
    return out;
}

void RecordTest::AnswerBoxes(std::initializer_list<int> answers)
{
    // Replaces the waiting answers rather than adding to them, so an answer not used by an earlier
    // case cannot reach a later box.
    g_boxes.answers.assign(answers.begin(), answers.end());
}

HWND RecordTest::Open(SHORT kind, SHORT mode, HLOCAL hBlock, const char* title)
{
    /* A new record gets a zero-filled block that the window allocates. */
    int cbNew = kind == RECORD_CLIENT ? 506 : kind == RECORD_PROFESSIONAL ? 288 : 140;
    // Either a size or a block is passed, never both: with a block the size is 0. The structure is
    // a local and is valid only until this method returns.
    MDIDLGCREATE rec = {GENERICDLG, 0, TemplateOf(kind), hBlock ? 0 : cbNew, hBlock, kind, mode, nullptr, nullptr};
    hwndWindow = InitMDICreate(IDS_FORMCLASS, title, reinterpret_cast<LPARAM>(&rec));
    // An EXPECT, because the ASSERT macros return without a value and cannot be used in a method
    // that returns one.
    EXPECT_NE(hwndWindow, 0);
    Drain();
    return hwndWindow;
}

void RecordTest::CloseNow()
{
    // Sent to the work area instead of WM_CLOSE to the window, so a changed record is dropped
    // without the question about saving. hwndWindow keeps its old value, which is why other
    // methods test it with IsWindow.
    if (IsWindow(hwndWindow))
        SendMessage(hwndMDIClient, WM_MDIDESTROY, static_cast<WPARAM>(hwndWindow), 0);
    Drain();
}

HWND RecordTest::OpenSaved(SHORT kind, const char* name, const char* first)
{
    // The block holds only the request code and the key at first; dbv_Read looks the record up by
    // them and fills in the rest of the same block.
    HLOCAL h = kind == RECORD_CLIENT         ? ClientBlock(name)
               : kind == RECORD_PROFESSIONAL ? ProfessionalBlock(name, first)
                                             : ActivityBlock(name);
    EXPECT_EQ(dbv_Read(h), DBV_OK) << name;
    return Open(kind, RECORD_OPEN, h, name);
}

HWND RecordTest::Dlg() const
{
    HWND hDlg = 0;
    if (IsWindow(hwndWindow)) {
        if (MDIDLGDATA* p = LockDlgWindowData(hwndWindow))
            hDlg = p->hDlg;
        UnlockDlgWindowData(hwndWindow);
    }
    return hDlg;
}

bool RecordTest::WindowOpen() const
{
    return IsWindow(hwndWindow);
}

SHORT RecordTest::Modified() const
{
    // -1 means that there is no window or no data, which keeps it apart from 0 for an unchanged
    // record.
    SHORT n = -1;
    if (IsWindow(hwndWindow)) {
        if (MDIDLGDATA* p = LockDlgWindowData(hwndWindow))
            n = p->nModified;
        UnlockDlgWindowData(hwndWindow);
    }
    return n;
}

void RecordTest::Drain()
{
    MSG m;
    // The limit ends the loop even if handling a message keeps posting another one.
    for (int i = 0; i < 4000 && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++i) {
        if (m.message == WM_QUIT)
            return;
        /* The program's loop gives the active record dialog its keys. */
        if (hwndActiveDLG && IsDialogMessage(hwndActiveDLG, &m))
            continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

void RecordTest::Key(WORD vk, WORD mods)
{
    KeyTo(hwndWindow, vk, mods);
    Drain();
}

void RecordTest::Type(const char* text)
{
    TypeText(hwndWindow, text);
    Drain();
}

void RecordTest::TypeInto(int nID, const char* text)
{
    HWND hwndField = GetDlgItem(Dlg(), nID);
    ClickControl(hwndField);
    Drain();
    // The selection travels in lParam, start in the low word and end in the high word: 0 to 0xFFFF
    // covers the whole text, which Delete then removes.
    SendMessage(hwndField, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    PressKey(hwndWindow, VK_DELETE);
    Drain();
    Type(text);
}

void RecordTest::ClickItem(HWND hDlg, int nID)
{
    ClickControl(GetDlgItem(hDlg, nID));
    Drain();
}

int RecordTest::FocusId() const
{
    HWND h = GetFocus();
    return h ? GetDlgCtrlID(h) : 0;
}

void RecordTest::Script(std::vector<Step> steps)
{
    // The steps run later, inside the modal loop, so whatever they capture by reference must still
    // exist then.
    ArmScript(std::move(steps));
}

size_t RecordTest::StepsLeft() const
{
    // The leading :: is needed: without it the name would find this method and call it endlessly.
    return ::StepsLeft();
}

std::vector<RecordTest::Step> RecordTest::Fill(int nID, const char* text)
{
    // A copy, because the steps run after this method has returned, when the caller's text may be
    // gone.
    std::string typed = text;
    // Two steps rather than one, so that the click is handled and the field has the focus before
    // the second step deletes and types.
    return {[nID](HWND hPage) { ClickControl(GetDlgItem(hPage, nID)); },
            [nID, typed](HWND hPage) {
                SendMessage(GetDlgItem(hPage, nID), EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
                PressKey(hPage, VK_DELETE);
                TypeText(hPage, typed.c_str());
            }};
}

std::vector<RecordTest::Step> RecordTest::Join(std::initializer_list<std::vector<Step>> parts)
{
    std::vector<Step> all;
    for (const std::vector<Step>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Does not drain, as it is meant for steps: the page's own modal loop handles the click before the
// next step.
void RecordTest::PageClick(HWND hPage, int nID)
{
    ClickControl(GetDlgItem(hPage, nID));
}

void RecordTest::PageKey(HWND hPage, WORD vk, WORD mods)
{
    KeyTo(hPage, vk, mods);
}

std::string RecordTest::Shot(HWND hwnd, const char* name)
{
    return SaveWindowImage(TopLevelOf(hwnd), (std::string("shots/") + name).c_str());
}

/* ---- records ---- */

HLOCAL RecordBlock(SHORT kind)
{
    // The same sizes as in Open, request code included; the two places have to be changed
    // together.
    UINT size = kind == RECORD_CLIENT ? 506 : kind == RECORD_PROFESSIONAL ? 288 : 140;
    SHORT code = kind == RECORD_CLIENT ? RQ_CLIENT : kind == RECORD_PROFESSIONAL ? RQ_PROFESSIONAL : RQ_ACTIVITY;
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, size);
    auto* p = static_cast<BYTE*>(LocalLock(h));
    std::memcpy(p, &code, sizeof code);
    LocalUnlock(h);
    return h;
}

// Fills in the key of a block. width is the size of the name field with its final zero, and the
// second name starts right behind it: a professional's last name takes 21 bytes, so the first name
// begins at byte 21 of the record.
static HLOCAL NamedBlock(SHORT kind, const char* name, size_t width, const char* second = nullptr)
{
    HLOCAL h = RecordBlock(kind);
    auto* p = static_cast<BYTE*>(LocalLock(h));
    // At most width - 1 characters are copied into the zeroed block, so the name stays terminated.
    // A client name of 39 characters is cut to 35.
    std::strncpy(reinterpret_cast<char*>(p + REQPLAIN_RECORD), name, width - 1);
    if (second)
        std::strncpy(reinterpret_cast<char*>(p + REQPLAIN_RECORD + width), second, 14);
    LocalUnlock(h);
    return h;
}

HLOCAL ClientBlock(const char* name) { return NamedBlock(RECORD_CLIENT, name, 36); }
HLOCAL ProfessionalBlock(const char* last, const char* first) { return NamedBlock(RECORD_PROFESSIONAL, last, 21, first); }
HLOCAL ActivityBlock(const char* name) { return NamedBlock(RECORD_ACTIVITY, name, 36); }

// Unlike RecordBlock, takes the request code itself, since different kinds of folder share one
// record layout.
HLOCAL FolderBlock(SHORT code, const char* name)
{
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + sizeof(FOLDER));
    auto* p = static_cast<BYTE*>(LocalLock(h));
    std::memcpy(p, &code, sizeof code);
    std::strncpy(reinterpret_cast<char*>(p + REQPLAIN_RECORD), name, 35);
    LocalUnlock(h);
    return h;
}

SHORT WriteAndFree(HLOCAL h)
{
    // The block is freed whether or not the write succeeds, so callers must not use the handle
    // afterwards.
    SHORT rc = dbv_Write(h);
    LocalFree(h);
    return rc;
}

// Takes over the block and frees it in every case. T has to be the record type of the block's
// kind, since sizeof(T) bytes are copied from behind the request code. When the read fails, *pOut
// is left untouched; a null pOut only asks whether the record exists.
template <typename T>
static bool ReadAndCopy(HLOCAL h, T* pOut)
{
    bool found = dbv_Read(h) == DBV_OK;
    if (found && pOut)
        std::memcpy(pOut, static_cast<BYTE*>(LocalLock(h)) + REQPLAIN_RECORD, sizeof(T));
    if (found && pOut)
        LocalUnlock(h);
    LocalFree(h);
    return found;
}

bool ReadClient(const char* name, CLIENT* pOut) { return ReadAndCopy(ClientBlock(name), pOut); }
bool ReadProfessional(const char* last, const char* first, PROFESSIONAL* pOut)
{
    return ReadAndCopy(ProfessionalBlock(last, first), pOut);
}
bool ReadActivity(const char* name, ACTIVITY* pOut) { return ReadAndCopy(ActivityBlock(name), pOut); }

SHORT WriteNewForm(const char* client, const char* last, const char* first, const char* activity)
{
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(REQTIMEFORM));
    auto* p = static_cast<REQTIMEFORM*>(LocalLock(h));
    p->h.nCode = RQ_NEWTIMEFORM;
    // Files the form under the folder that SetUp has written.
    std::strcpy(p->h.szOwner, NEWFORM_FOLDER);
    std::strncpy(p->rec.c.szClient, client, 35);
    std::strncpy(p->rec.c.szProLastName, last, 20);
    std::strncpy(p->rec.c.szProFirstName, first, 14);
    std::strncpy(p->rec.c.szActivity, activity, 35);
    // Exactly eight digits are copied, without a terminating zero.
    std::memcpy(p->rec.achFromDate, "20240101", 8);
    std::memcpy(p->rec.achToDate, "20240101", 8);
    LocalUnlock(h);
    return WriteAndFree(h);
}

/* The owner's position in the list of project owners, -1 when it has none. */
static LONG OwnerPosition(const char* owner)
{
    // Gives the index that ProjectsOf needs to ask for one owner's projects.
    HGLOBAL hOwners = dbv_BeginList(0, LT_PROJECTOWNERS, 0, 255);
    if (!hOwners)
        return -1;
    auto* l = static_cast<LEVEL1LIST*>(GlobalLock(hOwners));
    LONG pos = -1;
    // Compares without regard to case: with Acme first and Zenith second in the list, "zenith"
    // gives 1.
    for (LONG i = 0; i < static_cast<LONG>(l->nCount); ++i)
        if (strncasecmp(Level1Entries(l)[i].szName, owner, 36) == 0)
            pos = i;
    GlobalUnlock(hOwners);
    return pos;
}

std::vector<std::string> ProjectsOf(const char* owner)
{
    std::vector<std::string> names;
    LONG pos = OwnerPosition(owner);
    if (pos < 0)
        return names;
    HGLOBAL hProjects = dbv_BeginList(0, LT_PROJECTS, pos, 20);
    auto* l = static_cast<LEVEL2LIST*>(GlobalLock(hProjects));
    // The entries are chained by index, not by address: nHead gives the first and nNext the
    // following one, and a negative index ends the chain, or means an empty list at once.
    for (LONG i = l->nHead; i >= 0; i = Level2Entry(l, i)->nNext)
        names.push_back(static_cast<PROJECTDATA*>(Level2Data(Level2Entry(l, i)))->szName);
    GlobalUnlock(hProjects);
    return names;
}

void AddProject(const char* owner, const char* project)
{
    // The owner record is written once: adding Bridge and then Tunnel to a new owner writes the
    // owner and Bridge, then only Tunnel.
    if (OwnerPosition(owner) < 0) {
        // Two bytes for the request code and 36 for the owner's name.
        HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, 2 + 36);
        auto* p = static_cast<BYTE*>(LocalLock(h));
        SHORT code = RQ_PROJECTOWNER;
        std::memcpy(p, &code, sizeof code);
        std::strncpy(reinterpret_cast<char*>(p + REQPLAIN_RECORD), owner, 35);
        LocalUnlock(h);
        ASSERT_EQ(WriteAndFree(h), DBV_OK);
    }
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(REQPROJECT));
    auto* p = static_cast<REQPROJECT*>(LocalLock(h));
    p->h.nCode = RQ_PROJECT;
    // The owner's name in the header is what ties the project to its owner.
    std::strncpy(p->h.szOwner, owner, 35);
    std::strncpy(p->rec.szName, project, 35);
    LocalUnlock(h);
    ASSERT_EQ(WriteAndFree(h), DBV_OK);
}

std::vector<std::string> ClientNames()
{
    std::vector<std::string> names;
    HGLOBAL hPage = dbv_BeginSimpleList(0, 0, LT_CLIENTDROPDOWN);
    if (!hPage)
        return names;
    auto* p = static_cast<KEYPAGE*>(GlobalLock(hPage));
    for (DWORD i = 0; i < p->nCount; ++i)
        names.push_back(KeyPageEntries(p)[i].szKey);
    GlobalUnlock(hPage);
    // The list is ended only after the names have been copied into strings of their own.
    dbv_EndSimpleList(LT_CLIENTDROPDOWN);
    return names;
}

} // namespace rectest
