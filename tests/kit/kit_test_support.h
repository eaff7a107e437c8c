/*
** Test support for the kit's document windows: the frame of the shell's
** tests, a resource module that adds a small dialog to the program's own
** for the dialog window to host, that dialog's procedure with what it was
** sent, a document window of the tests' own that owns a list view, and
** input with the modifier keys.
*/
#pragma once

#include "tests/shell/shell_test_support.h"

#include "platform/wintypes.h"

#include <set>
#include <string>
#include <vector>

/* The hosted test dialog: string number of its template name, its ids. */
constexpr UINT IDS_KITTESTDIALOG = 9001;
constexpr int IDC_KITTESTNAME = 101;
constexpr int IDC_KITTESTLIST = 102;     /* a list with the dialogs' keyboard subclass */

/* What the test dialog was sent and how it answers. */
struct TESTDIALOG {
    HWND hDlg = 0;
    LPARAM lInit = 0;               /* the lParam of WM_INITDIALOG */
    int nStoreFields = 0;           /* PM_STOREFIELDS received */
    int nFocusField = 0;            /* PM_FOCUSFIELD received */
    std::vector<int> commands;      /* IDOK, IDCANCEL received */
    SHORT nModifiedOnStore = 0;     /* the modified value PM_STOREFIELDS sets */
    BOOL bSaveFails = FALSE;        /* IDOK leaves the window open */
    LRESULT lQuerySelection = 0;    /* what it leaves in the answer slot */
    std::vector<UINT> queries;      /* the queries passed on to it */
    LONG lListProc = 0;             /* its list's own procedure */
};
extern TESTDIALOG g_testDialog;
BOOL KITTESTDLGPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* The owner of a list view, as a record window would own one. */
struct LISTOWNER {
    HWND hwndOwner = 0;
    HWND hwndView = 0;
    HWND hwndList = 0;
    HGLOBAL hPage = 0;              /* the page it draws; filled by the test */
    WORD listType = 2;
    int nListCreated = 0;           /* PM_LISTCREATED received */
    std::vector<std::string> finds; /* PM_FIND texts */
    std::vector<WPARAM> commands;   /* WM_COMMAND received */
    int nListClicks = 0;
    BOOL bFillFromStore = FALSE;    /* PM_LISTCREATED fills from the data store */
};
extern LISTOWNER g_owner;

/* A page of keys (the store's layout) holding the names in order. */
HGLOBAL MakeKeyPage(const std::vector<std::string>& names);
/* Fills g_owner's list with one item per entry of its page. */
void FillOwnerList();

class KitWindowTest : public ShellWindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /* Opens a dialog window hosting the test dialog. */
    HWND OpenDialogWindow(const char* szTitle, SHORT nKind, SHORT nMode, int cbData = 64, HLOCAL hData = 0);
    /* Opens the tests' document window with its list view at (x, y). */
    HWND OpenListOwner(int x = 10, int y = 10, int cx = 260, int cy = 200);

    /* A key press with text and modifiers, to the focused window. */
    void KeyText(WORD vk, const char* text, WORD mods = 0);
    /* A click with modifiers held. */
    void ClickMods(HWND hwnd, int x, int y, WORD mods, bool bDouble = false);
};

/* The same with the program started on empty databases of its own. */
class KitStoreTest : public KitWindowTest {
protected:
    std::string dataDir;

    void SetUp() override;
    void TearDown() override;

    /* Writes a client (request code 102) or activity (100) of that name. */
    void Write(WORD code, const char* name);
    /* The names the data store has marked in a simple list. */
    std::set<std::string> Marked(WORD listType);
};
