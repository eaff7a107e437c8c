/*
** Fixture of the form dialog tests (form_fixture.h).
*/
#include "tests/forms/form_fixture.h"

#include <cstring>

#include "forms/units.h"
#include "platform/memory.h"
#include "platform/profile.h"
#include "platform/window.h"
#include "store/access.h"
#include "store/engine/engine.h"
#include "store/host.h"
#include "store/keylist.h"

namespace {

// Runs the store behind the form dialogs against databases made afresh for each test. The store
// reaches its host through plain function pointers, which carry no object, so the data directory
// and the write count live in file-level variables shared by the callbacks and the fixture. SetUp
// must come first: it creates the databases and installs the host before any record is written.
// The Add methods fill a zeroed record and pass it to WritePlain, while the form methods work on
// movable blocks that the test owns and frees.
int g_writes = 0;
char g_szDataDir[64];

void DataDirectory(LPSTR out, int cch)
{
    // strncpy writes no terminator when the path fills the room it is given, so the next line sets
    // one. cch must be at least 1.
    std::strncpy(out, g_szDataDir, static_cast<size_t>(cch) - 1);
    out[cch - 1] = '\0';
}

void CountWrite()
{
    ++g_writes;
}

/* Writes a plain record. */
void WritePlain(SHORT code, const void* record, UINT cb)
{
    // The block is a header of REQPLAIN_RECORD bytes with the record right behind it; zero-filling
    // leaves the header fields other than nCode at 0.
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + cb);
    auto* p = static_cast<BYTE*>(LocalLock(h));
    reinterpret_cast<REQPLAIN*>(p)->nCode = code;
    std::memcpy(p + REQPLAIN_RECORD, record, cb);
    LocalUnlock(h);
    // EXPECT rather than ASSERT, because a failed ASSERT would return here and leave the block
    // unfreed.
    EXPECT_EQ(dbv_Write(h), DBV_OK);
    LocalFree(h);
}

}  // namespace

void FormDialogTest::SetUp()
{
    SettingsDialogTest::SetUp();
    GetPrivateProfileString("Database", "Path", "", g_szDataDir, sizeof g_szDataDir, "cardinex.ini");
    // A failed ASSERT leaves SetUp at once, and the test body is then not run on an incomplete set
    // of databases.
    for (const char* db : {"db_pro", "db_act", "db_nfm", "db_fm", "db_prj"})
        ASSERT_EQ(EngineCreateDatabase(g_szDataDir, db), 0) << db;
    STOREHOST host {};
    host.pfnDataBaseDirectory = DataDirectory;
    host.pfnMarkModified = CountWrite;
    StoreSetHost(&host);
    FOLDER folder {};
    std::strcpy(folder.szName, NEWFORM_FOLDER);
    WritePlain(RQ_NEWFORMFOLDER, &folder, sizeof folder);
    UnitsSetToday(2024, 3, 15);
    GetTodaysDate(szPrevFromDate);
    GetTodaysDate(szPrevToDate);
    // Comes last, so that nothing counted while the folder record was written shows up in a test's
    // Writes().
    g_writes = 0;
}

void FormDialogTest::TearDown()
{
    // Replaces the fixed day, so that 15 March 2024 does not stay set for later tests in the same
    // process.
    UnitsSetToday(0, 0, 0);
    SettingsDialogTest::TearDown();
}

int FormDialogTest::Writes() const
{
    return g_writes;
}

void FormDialogTest::ResetWrites()
{
    g_writes = 0;
}

// Fields without a parameter stay 0. The name is copied without a length check and must fit szName
// with its terminator.
void FormDialogTest::AddClient(const char* name, LONG rate, SHORT minimum, BYTE rounding, LONG fixed)
{
    CLIENT c {};
    std::strcpy(c.szName, name);
    c.lRate = rate;
    c.nMinimumBillable = minimum;
    c.bRounding = rounding;
    c.lFixedAmount = fixed;
    WritePlain(RQ_CLIENT, &c, sizeof c);
}

void FormDialogTest::AddProfessional(const char* last, const char* first, LONG rate, SHORT minimum, BYTE rounding,
                                     LONG fixed)
{
    PROFESSIONAL p {};
    std::strcpy(p.szLastName, last);
    std::strcpy(p.szFirstName, first);
    p.lRate = rate;
    p.nMinimumBillable = minimum;
    p.bRounding = rounding;
    p.lFixedAmount = fixed;
    WritePlain(RQ_PROFESSIONAL, &p, sizeof p);
}

void FormDialogTest::AddActivity(const char* name, LONG rate, SHORT minimum, BYTE rounding, LONG fixed, LONG expense,
                                 const char* notes)
{
    ACTIVITY a {};
    std::strcpy(a.szName, name);
    std::strcpy(a.szNotes, notes);
    a.lRate = rate;
    a.nMinimumBillable = minimum;
    a.bRounding = rounding;
    a.lFixedAmount = fixed;
    a.lExpenseAmount = expense;
    WritePlain(RQ_ACTIVITY, &a, sizeof a);
}

// The block's size depends on the form code, but the names sit in the part the form types share.
// The caller owns the block.
HLOCAL FormDialogTest::NewFormBlock(SHORT code, const char* client, const char* pro, const char* activity,
                                    const char* project)
{
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, RequestInfo(code)->cbBlock);
    auto* p = static_cast<REQTIMEFORM*>(LocalLock(h));   /* the common part is laid out alike */
    p->h.nCode = code;
    std::strcpy(p->h.szOwner, NEWFORM_FOLDER);
    std::strcpy(p->rec.c.szClient, client);
    std::strcpy(p->rec.c.szProject, project);
    std::strcpy(p->rec.c.szActivity, activity);
    const char* tab = std::strchr(pro, '\t');
    // "Lee\tAnn" copies the 3 bytes before the tab as last name and the rest as first name;
    // without a tab the whole text is the last name. memcpy adds no terminator, so the zero-filled
    // block has to supply it.
    std::memcpy(p->rec.c.szProLastName, pro, tab ? static_cast<size_t>(tab - pro) : std::strlen(pro));
    if (tab)
        std::strcpy(p->rec.c.szProFirstName, tab + 1);
    LocalUnlock(h);
    return h;
}

// The form is looked up by code and address alone; the owner stays blank. The block comes back
// even when the read fails, and the caller releases it with FreeForm.
HLOCAL FormDialogTest::ReadForm(SHORT code, LONG address)
{
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, RequestInfo(code)->cbBlock);
    auto* p = static_cast<REQMEMBER*>(LocalLock(h));
    p->nCode = code;
    p->lAddress = address;
    LocalUnlock(h);
    EXPECT_EQ(dbv_Read(h), DBV_OK);
    return h;
}

LONG FormDialogTest::AddressOf(HLOCAL hBlock)
{
    auto* p = static_cast<REQMEMBER*>(LocalLock(hBlock));
    LONG a = p->lAddress;
    LocalUnlock(hBlock);
    return a;
}

std::string FormDialogTest::CommentsOf(HLOCAL hBlock)
{
    auto* p = static_cast<REQMEMBER*>(LocalLock(hBlock));
    // Only a positive value is taken as a handle; 0 and negative values mean no comments.
    HLOCAL hComment = p->hComment > 0 ? static_cast<HLOCAL>(p->hComment) : 0;
    LocalUnlock(hBlock);
    if (!hComment)
        return "";
    std::string s = static_cast<const char*>(LocalLock(hComment));
    LocalUnlock(hComment);
    return s;
}

void FormDialogTest::FreeForm(HLOCAL hBlock)
{
    auto* p = static_cast<REQMEMBER*>(LocalLock(hBlock));
    // The comments handle is stored inside the block, so it is taken out before the block is
    // freed.
    HLOCAL hComment = p->hComment > 0 ? static_cast<HLOCAL>(p->hComment) : 0;
    LocalUnlock(hBlock);
    if (hComment)
        LocalFree(hComment);
    LocalFree(hBlock);
}

int FormDialogTest::NewForms()
{
    HGLOBAL h = dbv_BeginList(0, LT_NEWFORMS, 0, 255);
    auto* list = static_cast<LEVEL2LIST*>(GlobalLock(h));
    // -1 tells a list that could not be had from an empty one, which gives 0. The count is copied
    // before dbv_EndList gives the list up.
    int n = list ? static_cast<int>(list->nCount) : -1;
    GlobalUnlock(h);
    dbv_EndList(LT_NEWFORMS, 0);
    return n;
}

bool FormDialogTest::Visible(HWND hDlg, int nID)
{
    return IsWindowVisible(GetDlgItem(hDlg, nID));
}

bool FormDialogTest::Enabled(HWND hDlg, int nID)
{
    return IsWindowEnabled(GetDlgItem(hDlg, nID));
}

int FormDialogTest::Top(HWND hDlg, int nID)
{
    RECT rc;
    // The result is in screen coordinates, so tops can be compared with each other only while the
    // dialog stays where it is.
    GetWindowRect(GetDlgItem(hDlg, nID), &rc);
    return rc.top;
}
