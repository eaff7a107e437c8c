/*
** The record dialog of a client hosted in the real dialog window inside the
** frame, on a real database: the window takes the dialog's size and the
** client menu, and closing it from outside asks, saves or drops as the
** answer says.
*/
#include "tests/kit/kit_test_support.h"

#include "kit/dialog_window.h"
#include "kit/globals.h"
#include "kit/mdichild.h"
#include "masters/generic.h"
#include "masters/record_window.h"
#include "platform/dialog.h"
#include "platform/mdi.h"
#include "platform/memory.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "platform/win/window_surface.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "shell/menus.h"
#include "store/access.h"
#include "store/records.h"
#include "tests/support/input.h"

#include <QCoreApplication>
#include <QImage>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The client must be on file before OpenClient or Notes is called, as both fetch it through
// ReadClient. The caller of ReadClient owns the block it returns.
class RecordWindowTest : public KitStoreTest {
protected:
    /* A client's request block as the data store holds it. */
    HLOCAL ReadClient(const char* szName)
    {
        // The block is a request header followed by the CLIENT record. LHND zeroes it, so the
        // copied name is terminated and the other fields start empty. The read then fills the same
        // block, found by the type code at its front and the name.
        HLOCAL h = LocalAlloc(LHND, REQPLAIN_RECORD + sizeof(CLIENT));
        auto* b = static_cast<BYTE*>(LocalLock(h));
        WORD code = 102;
        std::memcpy(b, &code, 2);
        std::memcpy(b + REQPLAIN_RECORD, szName, std::strlen(szName));
        LocalUnlock(h);
        EXPECT_EQ(dbv_Read(h), DBV_OK) << szName;
        return h;
    }
    std::string Notes(const char* szName)
    {
        HLOCAL h = ReadClient(szName);
        auto* c = reinterpret_cast<const CLIENT*>(static_cast<BYTE*>(LocalLock(h)) + REQPLAIN_RECORD);
        // The text is copied out before the block is unlocked and freed, since c points into it.
        std::string notes(c->szNotes);
        LocalUnlock(h);
        LocalFree(h);
        return notes;
    }
    /* Opens the client's record window as the client window would. */
    HWND OpenClient(const char* szName)
    {
        // The record block goes to the window with the request and is not freed here. The request
        // itself is a local, so its address holds only until this function returns.
        MDIDLGCREATE rec = {GENERICDLG, IDS_WORKFORMICON, IDS_CLIENTDIALOG, 0, ReadClient(szName), RECORD_CLIENT,
                            RECORD_OPEN, nullptr, nullptr};
        HWND hwnd = InitMDICreate(IDS_FORMCLASS, szName, reinterpret_cast<LPARAM>(&rec));
        Drain();
        return hwnd;
    }
    // Gives 0 when the window has no dialog data. The handle is copied while the data is locked,
    // and the unlock follows in either case.
    HWND Dialog(HWND hwnd)
    {
        HWND hDlg = 0;
        if (MDIDLGDATA* p = LockDlgWindowData(hwnd))
            hDlg = p->hDlg;
        UnlockDlgWindowData(hwnd);
        return hDlg;
    }
    // Focus must have reached the notes field before the typing, hence the first Drain; the second
    // lets the typed characters arrive before a test goes on.
    void TypeNotes(HWND hwnd, const char* szText)
    {
        HWND hwndNotes = GetDlgItem(Dialog(hwnd), IDC_GEN_NOTES);
        SetFocus(hwndNotes);
        Drain();
        TypeText(hwndNotes, szText);
        Drain();
    }
    // Ctrl+F4 goes to the frame and not to the dialog, so the close comes from outside the record.
    // It is finished only after Drain.
    void CloseFromOutside()
    {
        PressKeyText(hwndFrame, VK_F4, "", RAW_CONTROL);
        Drain();
    }
};

TEST_F(RecordWindowTest, AClientRecordLivesInTheDialogWindow)
{
    Write(102, "Acme");
    HWND hwnd = OpenClient("Acme");
    ASSERT_NE(hwnd, 0);
    HWND hDlg = Dialog(hwnd);
    ASSERT_NE(hDlg, 0);
    char sz[40] = {};
    GetDlgItemText(hDlg, IDC_GEN_CLIENTNAME, sz, sizeof(sz));
    EXPECT_STREQ(sz, "Acme") << "the dialog shows the window's record";
    RECT rcClient, rcDlg;
    GetClientRect(hwnd, &rcClient);
    GetClientRect(hDlg, &rcDlg);
    EXPECT_EQ(rcClient.right, rcDlg.right);
    EXPECT_EQ(rcClient.bottom, rcDlg.bottom);
    EXPECT_EQ(GetMenu(hwndFrame), GetLoadedMenu(MENU_CLIENTS));
    // The window was opened as "Acme", so finding it by "ACME" shows that the lookup ignores case.
    EXPECT_EQ(CheckForExistingMDIChild(RECORD_CLIENT, reinterpret_cast<LPARAM>("ACME")), hwnd);

    TypeNotes(hwnd, "Pays late");
    // A picture is saved only when the variable names a directory. The frame is painted first, so
    // that the image shows the typed notes.
    const char* szDir = std::getenv("CX_SCREENSHOT_DIR");
    if (szDir) {
        UpdateWindow(hwndFrame);
        Drain();
        const QImage* pImage = cx::platform::SurfaceImage(hwndFrame);
        ASSERT_NE(pImage, nullptr);
        EXPECT_TRUE(pImage->save(QString::fromLocal8Bit(szDir) + "/kit-record-window.png"));
    }
}

TEST_F(RecordWindowTest, ClosingAChangedClientAsksAndSavesOrDrops)
{
    struct CloseCase {
        int nAnswer;
        bool bOpen;          /* the window stays */
        const char* szNotes; /* the notes on file afterwards */
    };
    // The cases share one client, so their order matters: Cancel and No must leave its notes
    // empty, and Yes, which changes the file, comes last.
    const CloseCase cases[] = {
        {IDCANCEL, true, ""},
        {IDNO, false, ""},
        {IDYES, false, "Pays late"},
    };
    Write(102, "Acme");
    for (const CloseCase& c : cases) {
        HWND hwnd = OpenClient("Acme");
        ASSERT_NE(hwnd, 0);
        TypeNotes(hwnd, "Pays late");
        boxes.shown.clear();
        // The answer is queued before the close, because the question is asked while the close is
        // running.
        boxes.answers = {c.nAnswer};
        CloseFromOutside();
        ASSERT_EQ(boxes.shown.size(), 1u) << c.nAnswer;
        EXPECT_EQ(boxes.shown[0].text, "Save changes to Acme?");
        EXPECT_EQ(IsWindow(hwnd) != 0, c.bOpen) << c.nAnswer;
        EXPECT_EQ(Notes("Acme"), c.szNotes) << c.nAnswer;
        // After Cancel the window is still open with its changes. It is closed with No, so that
        // the next case starts with no open window and the notes on file still empty.
        if (IsWindow(hwnd)) {
            boxes.answers = {IDNO};
            CloseFromOutside();
            EXPECT_FALSE(IsWindow(hwnd));
        }
    }

    /* Untouched, it closes without a question. */
    HWND hwnd = OpenClient("Acme");
    boxes.shown.clear();
    CloseFromOutside();
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(IsWindow(hwnd));
    // Four windows were opened in this test, so 0 shows that each close was also counted.
    EXPECT_EQ(NumberOfMDIChildren, 0);
}

} // namespace
