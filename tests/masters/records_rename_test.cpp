/*
** Renaming a record, which is a change of its key; a client's projects
** following it when it is renamed, added or cancelled; the question asked
** when a changed record window is closed; and a full disk during a save.
*/
#include "tests/masters/records_fixture.h"

#include "masters/projects.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/dbn.h"
#include "store/engine/engine.h"

#include <cstdio>
#include <cstring>

using namespace rectest;

namespace {

// Changes records through the dialogs with simulated typing, then checks the database with the
// fixture's read functions rather than what a window shows. A typical test writes records, opens
// one by name, edits fields and presses Enter, then looks at the message boxes, at whether the
// window is still open and at what is stored. Taking the box texts also forgets them, so an empty
// list shows that nothing was shown since they were last taken. Tests that loop over cases keep
// one database throughout, so what one case stores is there for the next.
class RecordRenameTest : public RecordTest {};

TEST_F(RecordRenameTest, ARenamedClientTakesItsProjectsWithIt)
{
    ASSERT_EQ(WriteAndFree(ClientBlock("Acme")), DBV_OK);
    // Filed under the client's name, not under some number of the client, which is why a rename
    // has to move the projects too.
    AddProject("Acme", "Bridge");
    AddProject("Acme", "Tunnel");
    OpenSaved(RECORD_CLIENT, "Acme");
    TypeInto(IDC_GEN_CLIENTNAME, "Zenith");
    // A second field is changed so that the test also sees the other edits arrive in the record
    // under the new key.
    TypeInto(IDC_GEN_NOTES, "renamed");
    Key(VK_RETURN);
    EXPECT_EQ(TakeBoxTexts(), std::vector<std::string>{});
    EXPECT_FALSE(WindowOpen());
    // The complete list is compared: a copy left under the old name would show up here.
    EXPECT_EQ(ClientNames(), std::vector<std::string>{"Zenith"});
    CLIENT c;
    ASSERT_TRUE(ReadClient("Zenith", &c));
    EXPECT_STREQ(c.szNotes, "renamed");
    EXPECT_EQ(ProjectsOf("Zenith"), (std::vector<std::string>{"Bridge", "Tunnel"}));
    EXPECT_EQ(ProjectsOf("Acme"), std::vector<std::string>{});
}

TEST_F(RecordRenameTest, ChangingOnlyTheLetterCaseUpdatesTheRecordInPlace)
{
    ASSERT_EQ(WriteAndFree(ClientBlock("acme")), DBV_OK);
    AddProject("acme", "Bridge");
    OpenSaved(RECORD_CLIENT, "acme");
    TypeInto(IDC_GEN_CLIENTNAME, "ACME");
    Key(VK_RETURN);
    EXPECT_FALSE(WindowOpen());
    // One entry in the new spelling: the record was neither left as it was nor stored a second
    // time.
    EXPECT_EQ(ClientNames(), std::vector<std::string>{"ACME"});
    // ProjectsOf ignores case when it looks for the owner, so this shows that the project is still
    // filed, whichever spelling the owner record has.
    EXPECT_EQ(ProjectsOf("ACME"), std::vector<std::string>{"Bridge"}) << "names differing in case are one name";
}

TEST_F(RecordRenameTest, ARecordWithWorkFormsIsNotRenamed)
{
    struct Case {
        SHORT kind;
        const char* name;
        const char* first;
        // The control whose text is replaced by newName; for the professional it is the first
        // name, which is part of the key as well.
        int field;
        const char* newName;
        const char* warning;
    };
    const Case cases[] = {
        {RECORD_CLIENT, "Acme", "", IDC_GEN_CLIENTNAME, "Zenith",
         "Acme has active forms or invoices.  The record cannot be deleted."},
        {RECORD_PROFESSIONAL, "Smith", "Jane", IDC_GEN_FIRSTNAME, "Janet",
         "Smith, Jane has active forms or invoices.  The record cannot be deleted."},
        {RECORD_ACTIVITY, "Research", "", IDC_GEN_ACTNAME, "Study",
         "Research has active forms or invoices.  The record cannot be deleted."},
        /* Invoices without forms: a credit or a late fee. */
        {RECORD_CLIENT, "Credited", "", IDC_GEN_CLIENTNAME, "Debited",
         "Credited has active forms or invoices.  The record cannot be deleted."},
        {RECORD_CLIENT, "Settled", "", IDC_GEN_CLIENTNAME, "Unsettled",
         "Settled has active forms or invoices.  The record cannot be deleted."},
    };
    ASSERT_EQ(WriteAndFree(ClientBlock("Acme")), DBV_OK);
    ASSERT_EQ(WriteAndFree(ProfessionalBlock("Smith", "Jane")), DBV_OK);
    ASSERT_EQ(WriteAndFree(ActivityBlock("Research")), DBV_OK);
    // A single form names the client, the professional and the activity, and so blocks the
    // renaming of all three.
    ASSERT_EQ(WriteNewForm("Acme", "Smith", "Jane", "Research"), DBV_OK);
    ASSERT_EQ(WriteAndFree(ClientBlock("Credited")), DBV_OK);
    // For these two clients a folder named after them, unpaid here and paid below, is enough to
    // block the rename; no form is written.
    ASSERT_EQ(WriteAndFree(FolderBlock(RQ_UNPAIDFOLDER, "Credited")), DBV_OK);
    ASSERT_EQ(WriteAndFree(ClientBlock("Settled")), DBV_OK);
    ASSERT_EQ(WriteAndFree(FolderBlock(RQ_PAIDFOLDER, "Settled")), DBV_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSaved(c.kind, c.name, c.first);
        TypeInto(c.field, c.newName);
        Key(VK_RETURN);
        // A refused rename shows the same warning about deleting for all three kinds, with a
        // professional named as "Last, First".
        EXPECT_EQ(TakeBoxTexts(), std::vector<std::string>{c.warning});
        EXPECT_TRUE(WindowOpen());
        // The edit is still pending in the open window, so nothing typed is lost by the refusal.
        EXPECT_EQ(Modified(), 1);
        // Ends the window without the question about saving, so that the next case starts with no
        // window and no waiting box.
        CloseNow();
    }
    // The names are as they were written, so no refused rename left a new record behind or removed
    // an old one.
    EXPECT_EQ(ClientNames(), (std::vector<std::string>{"Acme", "Credited", "Settled"}));
    EXPECT_TRUE(ReadProfessional("Smith", "Jane"));
    EXPECT_FALSE(ReadProfessional("Smith", "Janet"));
    EXPECT_TRUE(ReadActivity("Research"));
    EXPECT_FALSE(ReadActivity("Study"));
}

TEST_F(RecordRenameTest, RenamingOntoAnotherRecordsNameIsADuplicate)
{
    ASSERT_EQ(WriteAndFree(ClientBlock("Acme")), DBV_OK);
    ASSERT_EQ(WriteAndFree(ClientBlock("Zenith")), DBV_OK);
    AddProject("Acme", "Bridge");
    OpenSaved(RECORD_CLIENT, "Acme");
    // Typed in lower case on purpose: "zenith" has to collide with the stored "Zenith".
    TypeInto(IDC_GEN_CLIENTNAME, "zenith");
    Key(VK_RETURN);
    EXPECT_EQ(TakeBoxTexts(), std::vector<std::string>{"Cannot add a duplicate Client"});
    EXPECT_TRUE(WindowOpen());
    EXPECT_EQ(ClientNames(), (std::vector<std::string>{"Acme", "Zenith"}));
    // The refusal must come before the projects are moved, or must undo the move.
    EXPECT_EQ(ProjectsOf("Acme"), std::vector<std::string>{"Bridge"});
    /* Putting the old name back saves the other changes in place. */
    TypeInto(IDC_GEN_CLIENTNAME, "Acme");
    TypeInto(IDC_GEN_NOTES, "kept");
    Key(VK_RETURN);
    EXPECT_FALSE(WindowOpen());
    CLIENT c;
    ASSERT_TRUE(ReadClient("Acme", &c));
    EXPECT_STREQ(c.szNotes, "kept");
}

TEST_F(RecordRenameTest, ANewClientsProjectsMoveToItsNameOrGoWithCancel)
{
    // Both passes use the same database, first saving and then cancelling, so the client saved in
    // the first is still there in the second.
    for (bool bSave : {true, false}) {
        SCOPED_TRACE(bSave ? "save" : "cancel");
        Open(RECORD_CLIENT, RECORD_NEW, 0, "New Client");
        char szKey[36];
        // The client has no name yet, so its projects are filed under a key made from the dialog's
        // handle. Dlg() must therefore be asked while the window is open, and the key kept for the
        // checks after it has closed.
        FormatProvisionalKey(szKey, Dlg());
        ASSERT_EQ(szKey[0], '@');
        /* What the project dialog files while the client is being added. */
        AddProject(szKey, "Design");
        AddProject(szKey, "Build");
        TypeInto(IDC_GEN_CLIENTNAME, bSave ? "Newco" : "Gone");
        Key(bSave ? VK_RETURN : VK_ESCAPE);
        EXPECT_FALSE(WindowOpen());
        EXPECT_EQ(ProjectsOf(szKey), std::vector<std::string>{}) << "no trace under the provisional key";
        if (bSave) {
            // Filed as Design, Build but expected as Build, Design: the list comes in the order of
            // the names.
            EXPECT_EQ(ProjectsOf("Newco"), (std::vector<std::string>{"Build", "Design"}));
        }
        // Holds in both passes: the name is not used when saving, and when cancelling the projects
        // must not be moved to it.
        EXPECT_EQ(ProjectsOf("Gone"), std::vector<std::string>{});
    }
    EXPECT_EQ(ClientNames(), std::vector<std::string>{"Newco"});
}

TEST_F(RecordRenameTest, DeletingAClientsProjectsLeavesOtherClientsProjects)
{
    AddProject("Acme", "Design");
    // The same project name except for case, under another owner: a deletion that went by the
    // project's name alone would remove it too.
    AddProject("Zenith", "design");
    // The owner was filed as "Acme"; the capitals check that the deletion finds it regardless of
    // case.
    HLOCAL h = ClientBlock("ACME");
    // Skips the two bytes of the request code. The pointer leads into the locked block, so the
    // block is unlocked only after the call.
    auto* pClient = reinterpret_cast<CLIENT*>(static_cast<BYTE*>(LocalLock(h)) + 2);
    // The function is called directly, with zeroed window data and no window open.
    MDIDLGDATA data = {};
    EXPECT_EQ(DeleteProjectDataBase(&data, pClient), DBV_OK);
    LocalUnlock(h);
    LocalFree(h);
    EXPECT_EQ(ProjectsOf("Acme"), std::vector<std::string>{});
    EXPECT_EQ(ProjectsOf("Zenith"), std::vector<std::string>{"design"});
}

/* ---- closing from outside ---- */

TEST_F(RecordRenameTest, ClosingAChangedWindowAsksWhetherToSave)
{
    ASSERT_EQ(WriteAndFree(ClientBlock("Acme")), DBV_OK);
    struct Case {
        const char* typed;     /* notes typed, nullptr for none */
        int answer;            /* to the question */
        bool bAsked;
        bool bOpenAfter;
        const char* notes;     /* in the database afterwards */
    };
    // All the cases edit the same stored client, so the one that saves comes last; earlier it
    // would change the notes that the others expect to be empty.
    const Case cases[] = {
        {nullptr, 0, false, false, ""},
        {"first", IDCANCEL, true, true, ""},
        {"second", IDNO, true, false, ""},
        {"third", IDYES, true, false, "third"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "untouched");
        OpenSaved(RECORD_CLIENT, "Acme");
        if (c.typed)
            TypeInto(IDC_GEN_NOTES, c.typed);
        // The untouched case arms an answer that no box uses up; the next call replaces it.
        AnswerBoxes({c.answer});
        // Goes to the record window itself, not through a key or button of its dialog.
        SendMessage(hwndWindow, WM_CLOSE, 0, 0);
        Drain();
        std::vector<ShownBox> boxes = TakeBoxes();
        if (c.bAsked) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, "Save changes to Acme?");
            EXPECT_EQ(boxes[0].caption, "Cardinex");
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(WindowOpen(), c.bOpenAfter);
        // After Cancel the window is still open with its change. It is ended without saving, so
        // the next case reads the stored record again.
        if (WindowOpen())
            CloseNow();
        CLIENT rec;
        ASSERT_TRUE(ReadClient("Acme", &rec));
        EXPECT_STREQ(rec.szNotes, c.notes);
    }
}

TEST_F(RecordRenameTest, AChangeMadeOnlyOnAPageIsAskedAboutToo)
{
    Open(RECORD_PROFESSIONAL, RECORD_NEW, 0, "New Professional");
    TypeInto(IDC_GEN_LASTNAME, "Doe");
    // Armed before the click on the options button, because ClickItem drains the queue and the
    // page's modal loop runs inside that call. The steps fill in the rate and close the page with
    // Enter.
    Script(Join({Fill(IDC_GEN_RATE, "150"), {[&](HWND hPage) { PageKey(hPage, VK_RETURN); }}}));
    ClickItem(Dlg(), IDC_GEN_OPTIONS);
    AnswerBoxes({IDYES});
    SendMessage(hwndWindow, WM_CLOSE, 0, 0);
    Drain();
    // A new record has no stored name, and the question uses the title given to Open.
    EXPECT_EQ(TakeBoxTexts(), std::vector<std::string>{"Save changes to New Professional?"});
    PROFESSIONAL p;
    ASSERT_TRUE(ReadProfessional("Doe", "", &p));
    // The rate is kept in hundredths: 150 typed becomes 15000. The unary plus hands the macro a
    // plain value instead of a reference to the field.
    EXPECT_EQ(+p.lRate, 15000);
}

/* ---- a full disk ---- */

/* Fills db_cli until a write finds the disk full; the store's message is
** taken. */
void FillClients()
{
    // Opened here because the page limit is set on the database handle in this slot. The slot
    // stays open on return, and the test closes it at its end.
    ASSERT_EQ(dbv_Open(SLOT_CLI), DBV_OK);
    // A limit of 12 pages makes the database run out of room as a full disk would.
    ASSERT_EQ(EngineSetMaxPageCount(12, &CurrTask, dbnSlot[SLOT_CLI].dbnDataBase), 0);
    char name[40];
    SHORT rc = DBV_OK;
    // Stops at the first write that fails. Should all 5000 succeed, the check below fails instead
    // of the loop running on.
    for (int i = 0; i < 5000 && rc == DBV_OK; ++i) {
        // The number keeps the keys distinct: the name has 29 characters, within the 35 that
        // ClientBlock keeps.
        std::snprintf(name, sizeof name, "Filler %05d with a long name", i);
        rc = WriteAndFree(ClientBlock(name));
    }
    ASSERT_EQ(rc, DBV_NOROOM);
}

TEST_F(RecordRenameTest, AFullDiskDuringASaveShowsTheStoresMessageAndKeepsTheOldRecord)
{
    const std::string full = "Insufficent Disk Space.  Free additional disk space and try again.";
    ASSERT_EQ(WriteAndFree(ClientBlock("Acme")), DBV_OK);
    // Written before the client database is filled up; the failed rename below must leave this
    // project alone.
    AddProject("Acme", "Bridge");
    FillClients();
    // Discards the message from the write that ended the filling, so that the checks below see
    // only boxes from the dialogs.
    TakeBoxes();
    // Counted after the filling, as the number that the failed saves must not change.
    size_t nClients = ClientNames().size();

    /* A new client. */
    Open(RECORD_CLIENT, RECORD_NEW, 0, "New Client");
    TypeInto(IDC_GEN_CLIENTNAME, "Newco with a name as long as they come");
    Key(VK_RETURN);
    EXPECT_EQ(TakeBoxTexts(), std::vector<std::string>{full});
    EXPECT_TRUE(WindowOpen()) << "the dialog stays open to try again";
    CloseNow();

    /* A rename: the old record and its projects stay as they were. */
    OpenSaved(RECORD_CLIENT, "Acme");
    TypeInto(IDC_GEN_CLIENTNAME, "Zenith with a name as long as they come");
    // Makes the record larger as well as renaming it, so the save needs room that the full
    // database cannot give.
    TypeInto(IDC_GEN_NOTES, "a long note that makes the record grow beyond what the disk has room for");
    Key(VK_RETURN);
    EXPECT_EQ(TakeBoxTexts(), std::vector<std::string>{full});
    EXPECT_TRUE(WindowOpen());
    CloseNow();
    CLIENT c;
    EXPECT_TRUE(ReadClient("Acme", &c));
    // The note typed in the failed save must not have reached the old record either.
    EXPECT_STREQ(c.szNotes, "");
    // ClientBlock cuts this name to 35 characters, so the search is for the shortened key.
    EXPECT_FALSE(ReadClient("Zenith with a name as long as they come"));
    EXPECT_EQ(ProjectsOf("Acme"), std::vector<std::string>{"Bridge"});
    EXPECT_EQ(ClientNames().size(), nClients);

    /* With room again the same save goes through. */
    ASSERT_EQ(EngineSetMaxPageCount(0, &CurrTask, dbnSlot[SLOT_CLI].dbnDataBase), 0);
    OpenSaved(RECORD_CLIENT, "Acme");
    TypeInto(IDC_GEN_CLIENTNAME, "Zenith");
    Key(VK_RETURN);
    EXPECT_EQ(TakeBoxTexts(), std::vector<std::string>{});
    EXPECT_TRUE(ReadClient("Zenith"));
    EXPECT_FALSE(ReadClient("Acme"));
    // The project has followed the client, so the failed attempt did not stand in the way of a
    // later rename.
    EXPECT_EQ(ProjectsOf("Zenith"), std::vector<std::string>{"Bridge"});
    // Matches the dbv_Open in FillClients.
    dbv_Close(SLOT_CLI);
}

} // namespace
