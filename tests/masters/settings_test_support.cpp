/*
** Test support for the office's settings dialogs (settings_test_support.h).
*/
#include "tests/masters/settings_test_support.h"

#include "platform/controls.h"
#include "platform/core/window_internal.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/loop.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/window.h"
#include "kit/store_host.h"
#include "store/access.h"
#include "store/engine/engine.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <cstring>

// Gives each settings dialog test its own databases and settings file, stands in for the user at
// message boxes and drives controls with raw input. SetUp publishes the running fixture through
// this static pointer, because the message box callback is a plain function with no other way to
// the fixture's lists; TearDown closes the store's slots and clears the pointer. Records travel in
// a movable block, with a REQPLAIN header in front and the record's bytes at REQPLAIN_RECORD.
SettingsDialogTest* SettingsDialogTest::current = nullptr;

namespace {

/* The database directory must fit the settings' 50 characters, which the
** build's scratch directory may not: a short directory of our own in /tmp,
** removed when the program ends. */
char g_szDatabaseDir[32];   /* a plain array: the exit handler runs after static strings are gone */

const char* DatabaseDir()
{
    // An empty first byte means that no directory has been made yet, so the first call does the
    // work and later calls return the same path. The template's 23 characters and terminator fit
    // the 32 bytes, and mkdtemp fills in the X's in place.
    if (!g_szDatabaseDir[0]) {
        std::strcpy(g_szDatabaseDir, "/tmp/cx-settings-XXXXXX");
        if (!mkdtemp(g_szDatabaseDir))
            std::strcpy(g_szDatabaseDir, "/tmp/cx-settings");
        std::atexit([] { QDir(QString::fromLatin1(g_szDatabaseDir)).removeRecursively(); });
    }
    return g_szDatabaseDir;
}

int AnswerBox(HWND, LPCSTR text, LPCSTR caption, UINT flags)
{
    SettingsDialogTest* t = SettingsDialogTest::current;
    if (!t)
        return MessageBoxDefaultAnswer(flags);
    // The box is recorded before an answer is picked, so a test sees it whichever answer is used.
    // Null pointers become "" because a std::string cannot be built from null.
    t->boxes.push_back(AskedBox {text ? text : "", caption ? caption : "", flags});
    if (!t->answers.empty()) {
        int answer = t->answers.front();
        t->answers.pop_front();
        return answer;
    }
    return MessageBoxDefaultAnswer(flags);
}

HWND TopOf(HWND hwnd)
{
    // Climbs from a control to the first window without WS_CHILD, since the raw mouse input is
    // addressed to the top window.
    while (hwnd && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD))
        hwnd = GetParent(hwnd);
    return hwnd;
}

}  // namespace

void SettingsDialogTest::SetUp()
{
    current = this;
    std::string dir = DialogTestStart();
    PlatformSetMessageBoxHandler(AnswerBox);
    QFile::remove(QString::fromStdString(dir + "/windows/cardinex.ini"));
    // Reset after the file is removed, or values of the test before could still be read.
    PlatformResetProfileCache();
    QString db = QString::fromLatin1(DatabaseDir());
    QDir().mkpath(db);
    // One directory serves the whole run, so the database files of the test before must go before
    // new ones are created.
    for (const QString& f : QDir(db).entryList({"cardinex.db*"}, QDir::Files))
        QFile::remove(db + "/" + f);
    ASSERT_EQ(EngineCreateDatabase(DatabaseDir(), "db_gen"), 0);
    ASSERT_EQ(EngineCreateDatabase(DatabaseDir(), "db_cli"), 0);
    WritePrivateProfileString("Database", "Path", DatabaseDir(), "cardinex.ini");
    KitInstallStoreHost();   /* the store finds the directory as the program does */
}

void SettingsDialogTest::TearDown()
{
    for (SHORT slot = 0; slot < DBV_SLOTS; ++slot)
        dbv_Close(slot);
    current = nullptr;
}

std::vector<std::string> SettingsDialogTest::BoxTexts() const
{
    std::vector<std::string> out;
    for (const AskedBox& b : boxes)
        out.push_back(b.text);
    return out;
}

BOOL SettingsDialogTest::ReadRecord(SHORT nCode, void* pRecord, UINT cbRecord)
{
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + cbRecord);
    auto* p = static_cast<BYTE*>(LocalLock(h));
    reinterpret_cast<REQPLAIN*>(p)->nCode = nCode;
    // The block is unlocked while the store works on the handle and locked again afterwards, since
    // a movable block may lie elsewhere by then. The bytes are copied out whatever the result, so
    // callers check the return value before using pRecord.
    LocalUnlock(h);
    SHORT rc = dbv_Read(h);
    p = static_cast<BYTE*>(LocalLock(h));
    std::memcpy(pRecord, p + REQPLAIN_RECORD, cbRecord);
    LocalUnlock(h);
    LocalFree(h);
    return rc == DBV_OK;
}

void SettingsDialogTest::WriteRecord(SHORT nCode, const void* pRecord, UINT cbRecord)
{
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + cbRecord);
    auto* p = static_cast<BYTE*>(LocalLock(h));
    reinterpret_cast<REQPLAIN*>(p)->nCode = nCode;
    std::memcpy(p + REQPLAIN_RECORD, pRecord, cbRecord);
    LocalUnlock(h);
    // EXPECT rather than ASSERT, so that the block is still freed when the write fails.
    EXPECT_EQ(dbv_Write(h), DBV_OK);
    LocalFree(h);
}

SHORT SettingsDialogTest::WriteClient(const char* szName)
{
    CLIENT client {};
    std::strcpy(client.szName, szName);
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + sizeof(CLIENT));
    auto* p = static_cast<BYTE*>(LocalLock(h));
    reinterpret_cast<REQPLAIN*>(p)->nCode = RQ_CLIENT;
    std::memcpy(p + REQPLAIN_RECORD, &client, sizeof client);
    LocalUnlock(h);
    SHORT rc = dbv_Write(h);
    LocalFree(h);
    return rc;
}

std::string SettingsDialogTest::Setting(const char* section, const char* key)
{
    char buf[128];
    GetPrivateProfileString(section, key, "<missing>", buf, sizeof buf, "cardinex.ini");
    return buf;
}

void ClickItem(HWND hDlg, int nID)
{
    HWND hwnd = GetDlgItem(hDlg, nID);
    RECT rc;
    GetWindowRect(hwnd, &rc);
    POINT pt {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    cx::platform::PlatformRawMouse(TopOf(hwnd), WM_LBUTTONDOWN, pt, cx::platform::RAW_LBUTTON);
    cx::platform::PlatformRawMouse(TopOf(hwnd), WM_LBUTTONUP, pt, 0);
    /* The click is handled now, so that what the step does next (select a
    ** field's text, type) finds the focus where the click put it. */
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void Retype(HWND hDlg, int nID, const char* text)
{
    ClickItem(hDlg, nID);
    SendDlgItemMessage(hDlg, nID, EM_SETSEL, 0, MAKELPARAM(0, -1));
    // The old text is deleted rather than typed over, so that an empty new text still leaves the
    // field empty.
    PressKey(hDlg, VK_DELETE);
    TypeText(hDlg, text);
}

bool Focused(HWND hDlg, int nID)
{
    return GetFocus() == GetDlgItem(hDlg, nID);
}
