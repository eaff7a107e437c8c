/*
** The work form window inside the started program, over a real office:
** opened from the launch pad, its pick lists and their special entries, a
** missing record created on the spot, the waiting forms' list and its
** commands, and Submit into the Work Forms drawer, with real keys and
** clicks where a user would use them.
*/
#include "tests/masters/master_fixture.h"

#include "forms/form_window.h"
#include "archive/transfer_format.h"
#include "kit/column_layout.h"
#include "kit/commands.h"
#include "kit/dialog_window.h"
#include "kit/globals.h"
#include "kit/list_draw.h"
#include "kit/mdichild.h"
#include "kit/private_messages.h"
#include "kit/professional_name.h"
#include "masters/projects.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/keys.h"
#include "platform/memory.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/dbn.h"
#include "store/engine/integrity.h"
#include "store/keylist.h"
#include "store/records.h"
#include "store/selection.h"
#include "tests/support/dialog_script.h"
#include "tests/support/input.h"
#include "tests/support/scratch.h"
#include "tests/support/office.h"
#include "tests/support/windows.h"

#include <cstring>
#include <filesystem>

using namespace rectest;

namespace {

using Names = std::vector<std::string>;

// Drives the work form window as a user would and compares what it shows with what the store
// holds. A test usually writes its records first, calls OpenForms, acts through Pick, clicks or
// keys, and then reads lists, message boxes or database counts. The pick lists and the form list
// carry positions in the store's lists as item data, so the helpers turn those positions back into
// names. Input is followed by Drain where its messages must be handled before the next check.
// Dialogs that run their own modal loop need ArmScript before the command that opens them, since
// that command returns only once the dialog has closed.
class FormWindow : public MasterWindowTest {
protected:
    /* Opens "New Form" from the launch pad (Alt+1); its hosted dialog. */
    HWND OpenForms()
    {
        Key('1', false, true);
        Drain();
        // Kept for the tests' later checks on the window itself. With no active child the method
        // returns 0, which is why tests assert the handle before using it.
        hwndWindow = GetActiveMDIChild();
        return hwndWindow ? DialogOf(hwndWindow) : 0;
    }

    /* What a pick list shows, item by item. */
    static Names Shown(HWND hDlg, int nId)
    {
        Names names;
        HWND hwndList = GetDlgItem(hDlg, nId);
        int n = static_cast<int>(SendMessage(hwndList, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i)
            names.push_back(ItemName(hDlg, nId, i));
        return names;
    }

    /* The name of one item, as the list draws it. */
    static std::string ItemName(HWND hDlg, int nId, int i)
    {
        if (i < 0)
            return "<none>";
        // The item data is either one of the two special marks or a position in a store list, so
        // the marks must be ruled out before the value is used as an index.
        DWORD data = static_cast<DWORD>(SendDlgItemMessage(hDlg, nId, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        if (data == LISTITEM_NEW)
            return "++ New ++";
        if (data == LISTITEM_NONE)
            return " ";
        char sz[80] = {};
        // A project's position counts only within its own client's projects, so the chosen
        // client's name is worked out first by calling ItemName again for the client list. That
        // inner call never enters this branch, so the recursion is one level deep.
        if (nId == IDC_WORK_PROJECTS) {
            HGLOBAL hOwners = dbv_BeginList(0, LT_PROJECTOWNERS, 0, SORT_NONE);
            // The key is zero-filled and at most NAMEKEY_LEN - 1 characters are copied, so it
            // stays terminated whatever the name's length.
            char szKey[NAMEKEY_LEN] = {};
            std::string client = ItemName(hDlg, IDC_WORK_CLIENTS, Sel(hDlg, IDC_WORK_CLIENTS));
            std::strncpy(szKey, client.c_str(), NAMEKEY_LEN - 1);
            LONG nOwner = FindProjectOwner(hOwners, szKey);
            HGLOBAL h = dbv_BeginList(0, LT_PROJECTS, nOwner, SORT_NONE);
            auto* l = static_cast<LEVEL2LIST*>(GlobalLock(h));
            // The name is copied while the list is locked; the zeroed sz supplies the terminator.
            std::memcpy(sz, static_cast<PROJECTDATA*>(Level2Data(Level2Entry(l, static_cast<LONG>(data))))->szName,
                        NAMEKEY_LEN - 1);
            GlobalUnlock(h);
            return sz;
        }
        // Any control other than the client and professional lists is taken for the activity list;
        // projects have already returned above.
        WORD lt = nId == IDC_WORK_CLIENTS ? LT_CLIENTDROPDOWN
                  : nId == IDC_WORK_PROS  ? LT_PROFESSIONALDROPDOWN
                                          : LT_ACTIVITYDROPDOWN;
        HGLOBAL hPage = dbv_BeginSimpleList(0, 0, lt);
        auto* p = static_cast<KEYPAGE*>(GlobalLock(hPage));
        // A professional's key holds last and first name, which are joined for display as "Lee,
        // Ann". The other keys are a single name and are copied as they are.
        if (lt == LT_PROFESSIONALDROPDOWN)
            ProfessionalStringCat(sz, KeyPageEntries(p)[data].szKey);
        else
            std::memcpy(sz, KeyPageEntries(p)[data].szKey, NAMEKEY_LEN - 1);
        GlobalUnlock(hPage);
        return sz;
    }

    static int Sel(HWND hDlg, int nId)
    {
        return static_cast<int>(SendDlgItemMessage(hDlg, nId, CB_GETCURSEL, 0, 0));
    }

    static std::string Chosen(HWND hDlg, int nId) { return ItemName(hDlg, nId, Sel(hDlg, nId)); }

    /* Chooses an item as the mouse does: the selection and its notice. */
    void Pick(HWND hDlg, int nId, const char* name)
    {
        Names shown = Shown(hDlg, nId);
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i] == name) {
                // Setting the selection by message does not notify the dialog, so the
                // CBN_SELCHANGE a mouse choice would cause is sent by hand on the next line.
                // Without it the window would not react to the new choice.
                SendDlgItemMessage(hDlg, nId, CB_SETCURSEL, i, 0);
                SendMessage(hDlg, WM_COMMAND, static_cast<WPARAM>(nId),
                            MAKELPARAM(GetDlgItem(hDlg, nId), CBN_SELCHANGE));
                Drain();
                return;
            }
        // This marks the test as failed but does not stop it; the old selection stays in place.
        ADD_FAILURE() << name << " is not in list " << nId;
    }

    /* The clients of the waiting forms as the form list shows them. */
    static Names FormClients(HWND hDlg)
    {
        Names names;
        HWND hwndForms = GetDlgItem(hDlg, IDC_WORK_FORMS);
        // The store's list is asked for unsorted and serves only to look names up. The order of
        // the result comes from the list box, which is what lets the tests check sorting.
        HGLOBAL h = dbv_BeginList(0, LT_NEWFORMS, 0, SORT_NONE);
        auto* l = h ? static_cast<LEVEL2LIST*>(GlobalLock(h)) : nullptr;
        int n = static_cast<int>(SendMessage(hwndForms, LB_GETCOUNT, 0, 0));
        // A missing list ends the loop before its first round, so the result is empty rather than
        // a null pointer being read.
        for (int i = 0; l && i < n; ++i) {
            LONG pos = static_cast<LONG>(SendMessage(hwndForms, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
            names.push_back(static_cast<NEWFORMDATA*>(Level2Data(Level2Entry(l, pos)))->szClient);
        }
        if (l)
            GlobalUnlock(h);
        return names;
    }

    void ClickButton(HWND hDlg, int nId)
    {
        HWND hwndButton = GetDlgItem(hDlg, nId);
        RECT rc {};
        GetClientRect(hwndButton, &rc);
        // Aims at the middle of the button in its own client coordinates: one of 80 by 20 is
        // clicked at 40, 10.
        Click(hwndButton, rc.right / 2, rc.bottom / 2);
        Drain();
    }

    void ClickForm(HWND hDlg, int nItem, bool bCtrl = false)
    {
        HWND hwndForms = GetDlgItem(hDlg, IDC_WORK_FORMS);
        RECT rc {};
        SendMessage(hwndForms, LB_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&rc));
        // Clicks 10 pixels in from the left, halfway down the row: a row from 16 to 32 is hit at
        // 24. With Ctrl the row joins the rows already selected; without it the click starts a new
        // selection.
        ClickAt(hwndForms, rc.left + 10, (rc.top + rc.bottom) / 2, bCtrl ? RAW_CONTROL : 0);
        Drain();
    }

    // Stays set after the window is destroyed, so a test can ask IsWindow whether it has closed.
    // The next OpenForms replaces it.
    HWND hwndWindow = 0;
};

/* A time form of a client in db_nfm, with a project. */
SHORT WriteForm(const char* client, const char* project, const char* from)
{
    HLOCAL h = LocalAlloc(LHND, sizeof(REQTIMEFORM));
    auto* p = static_cast<REQTIMEFORM*>(LocalLock(h));
    p->h.nCode = RQ_NEWTIMEFORM;
    std::strcpy(p->h.szOwner, NEWFORM_FOLDER);
    std::strcpy(p->rec.c.szClient, client);
    std::strcpy(p->rec.c.szProject, project);
    std::strcpy(p->rec.c.szProLastName, "Lee");
    // Dates are 8 digits, year first, without a terminator, so `from` must hold at least 8
    // characters. The same day serves as both ends of the period.
    std::memcpy(p->rec.achFromDate, from, 8);
    std::memcpy(p->rec.achToDate, from, 8);
    p->rec.lHours = 90;
    LocalUnlock(h);
    // The result is kept until the block is freed, so a refused write leaks nothing and the caller
    // can still assert on it.
    SHORT rc = dbv_Write(h);
    LocalFree(h);
    return rc;
}

int CountOf(const char* sql)
{
    // The store's run is ended before the query reads the databases from the data directory.
    dbnEndRun();
    return OfficeNumber(DataDir(), sql);
}

std::vector<std::string> CheckOffice()
{
    // An empty result means the check found no problem; otherwise each entry describes one.
    dbnEndRun();
    return OfficeProblems(DataDir());
}

TEST_F(FormWindow, TheLaunchPadOpensTheWindowWithTheFourListsAndTheWords)
{
    // The names go in out of order, so the sorted list expected below cannot simply be the order
    // of writing.
    for (const char* name : {"Baker", "Adams"})
        ASSERT_EQ(WriteAndFree(ClientBlock(name)), DBV_OK);
    ASSERT_EQ(WriteAndFree(ProfessionalBlock("Lee", "Ann")), DBV_OK);
    ASSERT_EQ(WriteAndFree(ActivityBlock("Research")), DBV_OK);
    AddProject("Baker", "Bridge");
    AddProject("Baker", "Arch");
    HWND hDlg = OpenForms();
    ASSERT_TRUE(hDlg);
    EXPECT_EQ(WindowText(hwndWindow), "New Form");
    // The client list has no blank entry, unlike the other lists, because a form cannot do without
    // a client.
    EXPECT_EQ(Shown(hDlg, IDC_WORK_CLIENTS), (Names{"++ New ++", "Adams", "Baker"}));
    EXPECT_EQ(Shown(hDlg, IDC_WORK_PROS), (Names{" ", "++ New ++", "Lee, Ann"}));
    EXPECT_EQ(Shown(hDlg, IDC_WORK_ACTS), (Names{" ", "++ New ++", "Research"}));
    /* The labels' letters keep clear of T, E, F, S, P and of each other. */
    EXPECT_EQ(WindowText(GetDlgItem(hDlg, IDC_WORK_CLIENTLABEL)), "&Client:");
    EXPECT_EQ(WindowText(GetDlgItem(hDlg, IDC_WORK_PROLABEL)), "P&rofessional:");
    EXPECT_EQ(WindowText(GetDlgItem(hDlg, IDC_WORK_ACTLABEL)), "&Activity:");
    EXPECT_EQ(WindowText(GetDlgItem(hDlg, IDC_WORK_PRJLABEL)), "Pr&oject:");

    /* A client without projects: only the two special entries. */
    Pick(hDlg, IDC_WORK_CLIENTS, "Adams");
    // The project list is filled when it receives the focus, so it is focused and the messages
    // drained before its entries are read.
    SetFocus(GetDlgItem(hDlg, IDC_WORK_PROJECTS));
    Drain();
    EXPECT_EQ(Shown(hDlg, IDC_WORK_PROJECTS), (Names{" ", "++ New ++"}));
    /* Baker's projects in name order once the list gets the focus again. */
    Pick(hDlg, IDC_WORK_CLIENTS, "Baker");
    // The focus has to leave the project list first: focusing a control that already has the focus
    // brings no new notice, and the list would still show the projects of Adams.
    SetFocus(GetDlgItem(hDlg, IDC_WORK_CLIENTS));
    SetFocus(GetDlgItem(hDlg, IDC_WORK_PROJECTS));
    Drain();
    EXPECT_EQ(Shown(hDlg, IDC_WORK_PROJECTS), (Names{" ", "++ New ++", "Arch", "Bridge"}));
    Shot("work_form_window.png");
}

TEST_F(FormWindow, TypedLettersGoToTheClosestEntryPastTheSpecialOnes)
{
    for (const char* name : {"Adams", "Baker", "Carter"})
        ASSERT_EQ(WriteAndFree(ClientBlock(name)), DBV_OK);
    for (const char* name : {"Drafting", "Research"})
        ASSERT_EQ(WriteAndFree(ActivityBlock(name)), DBV_OK);
    HWND hDlg = OpenForms();
    ASSERT_TRUE(hDlg);
    /* Alt and the label's letter go to the list after it. */
    Press('C', RAW_ALT);
    EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, IDC_WORK_CLIENTS));
    Type("b");
    EXPECT_EQ(Chosen(hDlg, IDC_WORK_CLIENTS), "Baker");
    // No client starts with z or a later letter, so the choice falls on the last entry, Carter.
    Type("z");
    EXPECT_EQ(Chosen(hDlg, IDC_WORK_CLIENTS), "Carter");
    Press('A', RAW_ALT);
    // Neither Drafting nor Research starts with e. The first name after it is taken, which is
    // Research, and the blank and "++ New ++" entries are passed over.
    Type("e");
    EXPECT_EQ(Chosen(hDlg, IDC_WORK_ACTS), "Research");
    /* In the project list, among the chosen client's projects. */
    AddProject("Baker", "Cellar");
    AddProject("Baker", "Attic");
    // A project of another client that would match "b" exactly. Since Bridge belongs to Adams,
    // typing b among Baker's projects has to land on Cellar.
    AddProject("Adams", "Bridge");
    Pick(hDlg, IDC_WORK_CLIENTS, "Baker");
    Press('O', RAW_ALT);
    EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, IDC_WORK_PROJECTS));
    Type("b");
    EXPECT_EQ(Chosen(hDlg, IDC_WORK_PROJECTS), "Cellar");
    // The letter starts a search of its own. Run together with the one before it as "ba", it would
    // stay on Cellar, the first name not before "ba".
    Type("a");
    EXPECT_EQ(Chosen(hDlg, IDC_WORK_PROJECTS), "Attic");
}

TEST_F(FormWindow, AFormWithoutAClientIsRefusedWithTheClientWord)
{
    HWND hDlg = OpenForms();
    ASSERT_TRUE(hDlg);
    // Drops any texts recorded so far, so that the comparison below sees only the box caused by
    // the click.
    TakeBoxTexts();
    ClickButton(hDlg, IDC_WORK_TIME);
    EXPECT_EQ(TakeBoxTexts(), (Names{"Client must not be blank."}));
    EXPECT_EQ(GetActiveMDIChild(), hwndWindow);
    // The low word of the answer is the default button's id; the high word holds a flag and is
    // masked off.
    EXPECT_EQ(SendMessage(hDlg, DM_GETDEFID, 0, 0) & 0xFFFF, IDC_WORK_TIME);
}

TEST_F(FormWindow, NewProfessionalOpensItsRecordWindowAndTheListSelectsIt)
{
    ASSERT_EQ(WriteAndFree(ClientBlock("Adams")), DBV_OK);
    ASSERT_EQ(WriteAndFree(ProfessionalBlock("Moss", "Kim")), DBV_OK);
    HWND hDlg = OpenForms();
    ASSERT_TRUE(hDlg);
    Pick(hDlg, IDC_WORK_CLIENTS, "Adams");
    Pick(hDlg, IDC_WORK_PROS, "++ New ++");
    // With "++ New ++" chosen, the Time button opens a record window for the missing professional
    // instead of the form.
    ClickButton(hDlg, IDC_WORK_TIME);
    HWND hwndRecord = ActiveRecordWindow();
    // The second condition rules out that the work form window is simply still the active one.
    ASSERT_TRUE(hwndRecord && hwndRecord != hwndWindow);
    MDIDLGDATA* p = LockDlgWindowData(hwndRecord);
    EXPECT_EQ(p->nMode, DLGMODE_NEWFROMFORM);
    EXPECT_EQ(p->nKind, DLGKIND_PROFESSIONAL);
    UnlockDlgWindowData(hwndRecord);
    // Typing begins without choosing a field, so the test also relies on the record window
    // starting in the last name.
    Type("Abel");
    Press(VK_TAB);
    Type("Joe");
    Press(VK_RETURN);
    EXPECT_TRUE(ReadProfessional("Abel", "Joe"));
    EXPECT_FALSE(IsWindow(hwndRecord)) << "a record window asked for by the work form window closes after one save";
    EXPECT_EQ(Shown(hDlg, IDC_WORK_PROS), (Names{" ", "++ New ++", "Abel, Joe", "Moss, Kim"}));
    EXPECT_EQ(Chosen(hDlg, IDC_WORK_PROS), "Abel, Joe");
}

TEST_F(FormWindow, TheChosenNamesAndTheActivityNotesGoIntoTheForm)
{
    ASSERT_EQ(WriteAndFree(ClientBlock("Adams")), DBV_OK);
    ASSERT_EQ(WriteAndFree(ProfessionalBlock("Lee", "Ann")), DBV_OK);
    HLOCAL hAct = ActivityBlock("Research");
    // The notes are put straight into the block before it is written; WriteAndFree then disposes
    // of the block, so hAct must not be used afterwards.
    std::strcpy(reinterpret_cast<ACTIVITY*>(static_cast<BYTE*>(LocalLock(hAct)) + REQPLAIN_RECORD)->szNotes,
                "Library visits");
    LocalUnlock(hAct);
    ASSERT_EQ(WriteAndFree(hAct), DBV_OK);
    ASSERT_EQ(WriteAndFree(ActivityBlock("Typing")), DBV_OK);
    AddProject("Adams", "Ledger");
    HWND hDlg = OpenForms();
    ASSERT_TRUE(hDlg);
    Pick(hDlg, IDC_WORK_CLIENTS, "Adams");
    Pick(hDlg, IDC_WORK_PROS, "Lee, Ann");
    Pick(hDlg, IDC_WORK_ACTS, "Research");
    SetFocus(GetDlgItem(hDlg, IDC_WORK_PROJECTS));
    Drain();
    Pick(hDlg, IDC_WORK_PROJECTS, "Ledger");

    HLOCAL h = LocalAlloc(LHND, sizeof(REQTIMEFORM));
    // 0 means the fields were accepted and copied into the block. Besides the names, the call
    // hangs a newly made comments block on the form when the activity has notes.
    ASSERT_EQ(CheckPrimeFields(hDlg, h), 0);
    auto* p = static_cast<REQTIMEFORM*>(LocalLock(h));
    EXPECT_STREQ(p->rec.c.szClient, "Adams");
    EXPECT_EQ(std::string(p->rec.c.szProLastName), "Lee");
    EXPECT_EQ(std::string(p->rec.c.szProFirstName), "Ann");
    EXPECT_STREQ(p->rec.c.szActivity, "Research");
    EXPECT_STREQ(p->rec.c.szProject, "Ledger");
    HLOCAL hComment = static_cast<HLOCAL>(p->h.hComment);
    ASSERT_TRUE(hComment);
    EXPECT_STREQ(static_cast<const char*>(LocalLock(hComment)), "Library visits");
    LocalUnlock(hComment);
    // The test owns the comments block here because the form is never written. The handle is
    // cleared after the free, so the form does not keep one that is no longer valid.
    LocalFree(hComment);
    p->h.hComment = 0;
    LocalUnlock(h);

    /* An activity without notes, no project and no professional: no
    ** comments, and blank names. */
    Pick(hDlg, IDC_WORK_ACTS, "Typing");
    Pick(hDlg, IDC_WORK_PROS, " ");
    Pick(hDlg, IDC_WORK_PROJECTS, " ");
    // The block is used a second time, so it is emptied first; otherwise names left from the first
    // call could hide a field that CheckPrimeFields fails to blank.
    std::memset(LocalLock(h), 0, sizeof(REQTIMEFORM));
    LocalUnlock(h);
    ASSERT_EQ(CheckPrimeFields(hDlg, h), 0);
    p = static_cast<REQTIMEFORM*>(LocalLock(h));
    EXPECT_EQ(p->h.hComment, 0);
    EXPECT_STREQ(p->rec.c.szProLastName, "");
    EXPECT_STREQ(p->rec.c.szProject, "");
    LocalUnlock(h);
    LocalFree(h);
}

TEST_F(FormWindow, NewProjectOpensTheClientsOwnWindow)
{
    ASSERT_EQ(WriteAndFree(ClientBlock("Adams")), DBV_OK);
    HWND hDlg = OpenForms();
    ASSERT_TRUE(hDlg);
    Pick(hDlg, IDC_WORK_CLIENTS, "Adams");
    SetFocus(GetDlgItem(hDlg, IDC_WORK_PROJECTS));
    Drain();
    Pick(hDlg, IDC_WORK_PROJECTS, "++ New ++");
    ClickButton(hDlg, IDC_WORK_EXPENSE);
    HWND hwndRecord = ActiveRecordWindow();
    ASSERT_TRUE(hwndRecord && hwndRecord != hwndWindow);
    // The caption is the client's name, which shows that the existing client's window was opened,
    // not one for a new record.
    EXPECT_EQ(WindowText(hwndRecord), "Adams");
    /* A project added there becomes the choice. */
    AddProject("Adams", "Ledger");
    // The project was added while the work form window was open; draining lets the window hear of
    // the change and update its choice.
    Drain();
    EXPECT_EQ(Chosen(hDlg, IDC_WORK_PROJECTS), "Ledger");
}

TEST_F(FormWindow, ATimeFormSavedInItsDialogWaitsInTheListAndOpensAgain)
{
    HLOCAL hClient = ClientBlock("Adams");
    reinterpret_cast<CLIENT*>(static_cast<BYTE*>(LocalLock(hClient)) + REQPLAIN_RECORD)->lRate = 12000;
    LocalUnlock(hClient);
    ASSERT_EQ(WriteAndFree(hClient), DBV_OK);
    HWND hDlg = OpenForms();
    ASSERT_TRUE(hDlg);
    Pick(hDlg, IDC_WORK_CLIENTS, "Adams");
    std::string caption;
    // The script is armed before the button is clicked, because ClickButton does not return until
    // the form's dialog has closed. One step types the hours, the next saves.
    ArmScript({[](HWND hForm) {
                   HWND hwndHours = GetDlgItem(hForm, 229);
                   SetFocus(hwndHours);
                   // The field is emptied first so that the typed text replaces its contents
                   // rather than joining them.
                   SetDlgItemText(hForm, 229, "");
                   TypeText(hForm, "1:30");
               },
               [&](HWND hForm) {
                   caption = WindowText(hForm);
                   SaveWindowImage(hForm, "shots/work_form_time.png");
                   ClickAt(GetDlgItem(hForm, IDOK), 5, 5);
               }});
    ClickButton(hDlg, IDC_WORK_TIME);
    // No steps left proves that the dialog really opened and took the whole script; otherwise the
    // checks on it would mean nothing.
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_TRUE(TakeBoxTexts().empty());
    EXPECT_EQ(FormClients(hDlg), (Names{"Adams"}));
    EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, IDC_WORK_TIME));

    /* A double click on it opens it again, with what was saved. */
    std::string hours;
    ArmScript({[&](HWND hForm) {
        hours = ItemText(hForm, 229);
        ClickAt(GetDlgItem(hForm, IDCANCEL), 5, 5);
    }});
    HWND hwndForms = GetDlgItem(hDlg, IDC_WORK_FORMS);
    RECT rc {};
    SendMessage(hwndForms, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rc));
    // The last argument makes this a double click. The coordinates come from the first row's
    // rectangle, as in ClickForm.
    ClickAt(hwndForms, rc.left + 10, (rc.top + rc.bottom) / 2, 0, true);
    Drain();
    EXPECT_EQ(StepsLeft(), 0u);
    // "1:30" was typed, but the stored value comes back with two digits for the hour. This shows
    // that it was read from the store and formatted anew.
    EXPECT_EQ(hours, "01:30");
    Shot("work_form_waiting.png");
}

TEST_F(FormWindow, WaitingFormsAreListedSortedCountedAndDeleted)
{
    ASSERT_EQ(WriteForm("Carter", "", "20240301"), DBV_OK);
    ASSERT_EQ(WriteForm("Adams", "", "20240201"), DBV_OK);
    HWND hDlg = OpenForms();
    ASSERT_TRUE(hDlg);
    EXPECT_EQ(FormClients(hDlg).size(), 2u);
    /* A form saved meanwhile joins the list. */
    ASSERT_EQ(WriteForm("Baker", "", "20240101"), DBV_OK);
    // Lets the notice of the new form reach the window, which then adds it to the list without
    // being opened again.
    Drain();
    Command(IDM_SORTCLIENT);
    EXPECT_EQ(FormClients(hDlg), (Names{"Adams", "Baker", "Carter"}));
    // The chosen order is also kept in the list's column layout, not only applied to the rows on
    // screen.
    EXPECT_EQ(NEWWIPScolLayout.nSortCmd, static_cast<SHORT>(IDM_SORTCLIENT));
    Command(IDM_SORTFROMDATE);
    // By date the order is Baker on 1 January, Adams on 1 February and Carter on 1 March, which
    // differs from the order by name just checked.
    EXPECT_EQ(FormClients(hDlg), (Names{"Baker", "Adams", "Carter"}));

    /* Nothing selected: Open and Delete have nothing to act on. */
    EXPECT_EQ(SendMessage(hwndWindow, PM_QUERYSELECTION, 0, 0), 0);
    ClickForm(hDlg, 0);
    // Rows 0 and 2 of the date order are Baker and Carter, so Adams in the middle is the form that
    // must survive the deletion.
    ClickForm(hDlg, 2, true);
    EXPECT_EQ(SendMessage(hwndWindow, PM_QUERYSELECTION, 0, 0), 1);
    std::string counted;
    ArmScript({[&](HWND hPrompt) {
        counted = ItemText(hPrompt, IDC_COUNT_COUNT);
        ClickAt(GetDlgItem(hPrompt, IDOK), 5, 5);
    }});
    Command(IDM_COUNT);
    EXPECT_EQ(counted, "2");
    /* Delete asks first; "Delete" goes on. */
    ArmScript({[](HWND hPrompt) { ClickAt(GetDlgItem(hPrompt, IDOK), 5, 5); }});
    Press(VK_DELETE);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(FormClients(hDlg), (Names{"Adams"}));
    // Asks the database as well, so a row that vanished only from the window would not pass.
    EXPECT_EQ(CountOf("SELECT count(*) FROM db_nfm_rec WHERE type = 10000"), 1);
    Command(IDM_SELECTALL);
    EXPECT_EQ(SendDlgItemMessage(hDlg, IDC_WORK_FORMS, LB_GETSELCOUNT, 0, 0), 1);
}

TEST_F(FormWindow, SubmitFilesEveryFormIntoItsClientsFolderAndCloses)
{
    for (const char* name : {"Adams", "Baker"})
        ASSERT_EQ(WriteAndFree(ClientBlock(name)), DBV_OK);
    /* Adams has a folder already; Baker's is made, in its colour. */
    ASSERT_EQ(WriteAndFree(FolderBlock(RQ_WIPFOLDER, "Adams")), DBV_OK);
    ASSERT_EQ(WriteForm("Adams", "", "20240101"), DBV_OK);
    ASSERT_EQ(WriteForm("Baker", "", "20240102"), DBV_OK);
    ASSERT_EQ(WriteForm("Adams", "", "20240103"), DBV_OK);
    HWND hDlg = OpenForms();
    ASSERT_TRUE(hDlg);
    EXPECT_EQ(FormClients(hDlg).size(), 3u);
    ClickButton(hDlg, IDOK);
    // A submission that files everything closes the window by itself; the old handle is good only
    // for this question.
    EXPECT_FALSE(IsWindow(hwndWindow));
    EXPECT_EQ(CountOf("SELECT count(*) FROM db_nfm_rec WHERE type BETWEEN 10000 AND 10002"), 0);
    EXPECT_EQ(CountOf("SELECT count(*) FROM db_fm_rec WHERE type = 10000"), 3);
    // Two folders are expected: the one Adams had before and the one made for Baker. The two forms
    // of Adams share a folder.
    EXPECT_EQ(CountOf("SELECT count(*) FROM db_fm_rec WHERE type = 10003"), 2);
    EXPECT_EQ(CheckOffice(), Names{});
    /* Opened again, the window has nothing waiting. */
    hDlg = OpenForms();
    // OpenForms has set hwndWindow anew, and hDlg was replaced too, since the handles of the
    // closed window are no longer valid.
    ASSERT_TRUE(hDlg);
    EXPECT_TRUE(FormClients(hDlg).empty());
    EXPECT_TRUE(TakeBoxTexts().empty());
}

/* Export writes the selected waiting forms; Import reads them back as new
** forms, which the window lists. */
TEST_F(FormWindow, ExportAndImportCarryTheSelectedForms)
{
    for (const char* name : {"Adams", "Carter"})
        ASSERT_EQ(WriteAndFree(ClientBlock(name)), DBV_OK);
    // Matches the professional that WriteForm puts into each form: last name Lee and no first
    // name.
    ASSERT_EQ(WriteAndFree(ProfessionalBlock("Lee", "")), DBV_OK);
    ASSERT_EQ(WriteForm("Carter", "", "20240301"), DBV_OK);
    ASSERT_EQ(WriteForm("Adams", "", "20240201"), DBV_OK);
    HWND hDlg = OpenForms();
    ASSERT_TRUE(hDlg);
    Command(IDM_SORTCLIENT);
    // Sorted by client the rows are Adams and Carter, so row 1 selects the form of Carter for
    // export.
    ClickForm(hDlg, 1);
    const std::string dir = scratch::shortDirectory("cx-rec") + "/files";
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/FORM.ASC";
    // Starts as FALSE, so the check below passes only if the script ran and found the option for
    // selected forms already ticked.
    BOOL bSelected = FALSE;
    ArmScript({[&](HWND d) { bSelected = IsDlgButtonChecked(d, IDC_EXP_SELECTED); },
               [](HWND d) { ClickAt(GetDlgItem(d, IDC_EXP_FILENAME), 5, 5); },
               [](HWND d) {
                   HWND h = GetDlgItem(d, IDC_EXP_FILENAME);
                   // The packed range runs from 0 to 0xFFFF and so covers the whole proposed name,
                   // which the Delete key then removes before the test's own path is typed.
                   SendMessage(h, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
                   PressKey(h, VK_DELETE);
               },
               [&](HWND d) { TypeText(GetDlgItem(d, IDC_EXP_FILENAME), file.c_str()); },
               [](HWND d) { PressKey(GetDlgItem(d, IDC_EXP_FILENAME), VK_RETURN); }});
    Command(IDM_EXPORT);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_TRUE(bSelected);
    std::string text = scratch::readFile(file);
    // The compared text is 12 characters long: 3 for "T" with its quotes, 1 for the comma and 8
    // for "Carter" with its quotes.
    EXPECT_EQ(text.substr(0, 12), "\"T\",\"Carter\"");
    EXPECT_EQ(text.find("Adams"), std::string::npos);

    // Starts as TRUE, the opposite of what is expected, so a script that never ran cannot pass as
    // a hidden prompt.
    BOOL bPromptShown = TRUE;
    ArmScript({[&](HWND d) { bPromptShown = IsWindowVisible(GetDlgItem(d, IDC_IMP_PROMPT)); },
               [](HWND d) { PressKey(GetDlgItem(d, IDC_IMP_FILENAME), VK_RETURN); }});
    Command(IDM_IMPORT);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_FALSE(bPromptShown);
    EXPECT_TRUE(TakeBoxTexts().empty());
    // The import adds a form and replaces none, so Carter appears twice, and the list keeps its
    // order by client.
    EXPECT_EQ(FormClients(hDlg), (Names{"Adams", "Carter", "Carter"}));
}

} // namespace
