/*
** Deleting clients, professionals and activities from their windows: the
** rules that keep a record (year-to-date figures, work forms, invoices), the
** warning that names it, and OK and Cancel on that warning.
*/
#include "tests/masters/master_fixture.h"

#include "kit/commands.h"
#include "kit/private_messages.h"
#include "masters/master_window.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "store/access.h"
#include "store/records.h"
#include "tests/support/dialog_script.h"
#include "tests/support/input.h"

#include <functional>

using namespace rectest;

namespace {

using Names = std::vector<std::string>;
using MasterDelete = MasterWindowTest;

// The leading space joins this text to the record's name, and the tests compare the joined string
// exactly, so "Yearly" must give "Yearly has YTD balances which are not zero." and the rest, with
// both spaces between the sentences.
const char* const YTD = " has YTD balances which are not zero.  The record cannot be deleted until year end.";
const char* const ACTIVE = " has active forms or invoices.  The record cannot be deleted.";

/* The steps that press "Delete" in the delete prompt. */
std::vector<DialogStep> ConfirmDelete()
{
    // One step only: a script left with no steps after the Delete key shows that the prompt came
    // up and took this click.
    return {[](HWND hDlg) { ClickAt(GetDlgItem(hDlg, IDOK), 5, 5); }};
}

// One row of the table below. A row with box set expects the warning and a record that stays; a
// row with nullptr expects no warning and a record that is gone, and its shown text is then not
// used.
struct DeleteCase {
    const char* what;
    int nItem;                          /* launch pad item of the window */
    const char* name;                   /* as Find takes it */
    std::function<void()> make;         /* writes the record and what it has */
    const char* box;                    /* the warning's text after the name, or nullptr */
    const char* shown;                  /* the name the warning shows */
    std::function<bool()> exists;
};

// Runs one delete per row through the real window and checks four things that must agree: the
// prompt was answered, the warning text, the record in the database and the entry in the list box.
TEST_F(MasterDelete, TheRulesKeepRecordsThatFiguresFormsOrInvoicesName)
{
    const DeleteCase cases[] = {
        {"a plain client", 2, "Plain", [] { WriteAndFree(ClientBlock("Plain")); }, nullptr, "",
         [] { return ReadClient("Plain"); }},
        {"a client with year-to-date charges", 2, "Yearly",
         [] {
             // The client has to be written first, because SetClientCharges reads the stored
             // record and updates it.
             WriteAndFree(ClientBlock("Yearly"));
             SetClientCharges("Yearly", 1250.0);
         },
         YTD, "Yearly", [] { return ReadClient("Yearly"); }},
        {"a client with a new work form", 2, "Formed",
         [] {
             WriteAndFree(ClientBlock("Formed"));
             WriteNewForm("Formed", "Doe", "Jane", "Drafting");
         },
         ACTIVE, "Formed", [] { return ReadClient("Formed"); }},
        {"a client with only a paid invoice folder", 2, "Invoiced",
         [] {
             WriteAndFree(ClientBlock("Invoiced"));
             WriteAndFree(FolderBlock(RQ_PAIDFOLDER, "Invoiced"));
         },
         ACTIVE, "Invoiced", [] { return ReadClient("Invoiced"); }},
        {"year-to-date figures are named before forms", 2, "Both",
         [] {
             WriteAndFree(ClientBlock("Both"));
             // A negative figure is used on purpose: -3.0 must block the delete just as 1250.0
             // does. The client also gets a work form, so a single YTD warning shows which rule
             // speaks first.
             SetClientCharges("Both", -3.0);
             WriteNewForm("Both", "Doe", "Jane", "Drafting");
         },
         YTD, "Both", [] { return ReadClient("Both"); }},
        {"a professional with a work form", 3, "Doe, Jane",
         [] { WriteAndFree(ProfessionalBlock("Doe", "Jane")); }, ACTIVE, "Doe, Jane",
         [] { return ReadProfessional("Doe", "Jane"); }},
        {"a professional without a first name", 3, "Roe",
         [] { WriteAndFree(ProfessionalBlock("Roe", "")); }, nullptr, "",
         [] { return ReadProfessional("Roe", ""); }},
        {"an activity with a work form", 4, "Drafting", [] { WriteAndFree(ActivityBlock("Drafting")); }, ACTIVE,
         "Drafting", [] { return ReadActivity("Drafting"); }},
        {"a plain activity", 4, "Filing", [] { WriteAndFree(ActivityBlock("Filing")); }, nullptr, "",
         [] { return ReadActivity("Filing"); }},
    };
    // All records are made before the first delete, because rows lean on each other: the forms
    // that hold "Doe, Jane" and "Drafting" are written by the "Formed" and "Both" rows, whose
    // clients are kept.
    for (const DeleteCase& c : cases)
        c.make();
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.what);
        HWND hwnd = OpenItem(c.nItem);
        ASSERT_TRUE(hwnd);
        SendMessage(hwnd, PM_FIND, 1, reinterpret_cast<LPARAM>(c.name));
        // Stops here if Find marked anything but this one record, since the Delete key would then
        // act on the wrong selection.
        ASSERT_EQ(Selected(hwnd), (Names{c.name}));
        // Throws away boxes shown so far, so that the check below sees just the warnings of this
        // delete.
        TakeBoxTexts();
        // The script must be armed before the key goes out, because the prompt opens and is
        // answered while Press is still running.
        ArmScript(ConfirmDelete());
        Press(VK_DELETE);
        // This holds for kept records too: the prompt is shown and answered with OK whether or not
        // a rule then refuses the delete.
        EXPECT_EQ(StepsLeft(), 0u);
        if (c.box) {
            EXPECT_EQ(TakeBoxTexts(), (Names{std::string(c.shown) + c.box}));
            EXPECT_TRUE(c.exists());
        } else {
            EXPECT_TRUE(TakeBoxTexts().empty());
            EXPECT_FALSE(c.exists());
        }
        /* The window shows what the database holds. */
        Names shown = Shown(hwnd);
        // A kept name must be listed exactly once and a deleted one not at all, which also catches
        // a list that was not refreshed.
        EXPECT_EQ(std::count(shown.begin(), shown.end(), c.name), c.box ? 1 : 0);
    }
}

// Deletes three clients at once with the middle one blocked, so that one goes before the warning
// and one would go after it.
TEST_F(MasterDelete, OkGoesOnPastAKeptClientAndCancelStops)
{
    // Both rounds use the same office and the same three names, so the first round has to clean up
    // after itself before the second writes them again.
    for (bool bCancel : {false, true}) {
        SCOPED_TRACE(bCancel ? "Cancel" : "OK");
        for (const char* name : {"Alpha", "Beta", "Gamma"})
            ASSERT_EQ(WriteAndFree(ClientBlock(name)), DBV_OK);
        SetClientCharges("Beta", 10.0);
        HWND hwnd = OpenItem(2);
        Command(IDM_SELECTALL);
        EXPECT_EQ(Selected(hwnd), (Names{"Alpha", "Beta", "Gamma"}));
        TakeBoxTexts();
        // Two different replies are at work: the script clicks OK in the delete prompt, while this
        // is the answer to the warning about Beta.
        boxes.answers = {bCancel ? IDCANCEL : IDOK};
        ArmScript(ConfirmDelete());
        Press(VK_DELETE);
        EXPECT_EQ(TakeBoxTexts(), (Names{std::string("Beta") + YTD}));
        EXPECT_FALSE(ReadClient("Alpha"));
        EXPECT_TRUE(ReadClient("Beta"));
        // Gamma comes after Beta, so it is still there exactly when the warning was cancelled.
        // Alpha is gone in both rounds: Cancel stops the run but does not bring back what was
        // already deleted.
        EXPECT_EQ(ReadClient("Gamma"), bCancel);
        EXPECT_EQ(Shown(hwnd), bCancel ? (Names{"Beta", "Gamma"}) : (Names{"Beta"}));
        /* The next round starts from an empty list. */
        SetClientCharges("Beta", 0.0);
        // With its charges back at zero Beta no longer blocks, so selecting all and deleting again
        // removes whatever the round left: Beta, and Gamma too after Cancel.
        Command(IDM_SELECTALL);
        ArmScript(ConfirmDelete());
        Press(VK_DELETE);
        EXPECT_TRUE(ClientNames().empty());
    }
}

TEST_F(MasterDelete, ADeletedClientTakesItsProjectsAndLeavesOthersAlone)
{
    for (const char* name : {"Keeper", "Leaver"})
        ASSERT_EQ(WriteAndFree(ClientBlock(name)), DBV_OK);
    // Both clients own a project called "Design", so the test would notice projects being removed
    // by their name alone and not by their client.
    AddProject("Keeper", "Design");
    AddProject("Leaver", "Design");
    AddProject("Leaver", "Build");
    HWND hwnd = OpenItem(2);
    SendMessage(hwnd, PM_FIND, 1, reinterpret_cast<LPARAM>("Leaver"));
    ArmScript(ConfirmDelete());
    Press(VK_DELETE);
    EXPECT_FALSE(ReadClient("Leaver"));
    EXPECT_TRUE(ProjectsOf("Leaver").empty());
    EXPECT_EQ(ProjectsOf("Keeper"), (Names{"Design"}));
}

TEST_F(MasterDelete, CancelInThePromptDeletesNothingAndDeleteWithNothingSelectedAsksNothing)
{
    ASSERT_EQ(WriteAndFree(ClientBlock("Stays")), DBV_OK);
    HWND hwnd = OpenItem(2);
    SendMessage(hwnd, PM_FIND, 1, reinterpret_cast<LPARAM>("Stays"));
    /* Escape, not a click: a posted click that the prompt did not take
    ** would land on whatever lies under it once the prompt is gone. */
    ArmScript({[](HWND hDlg) { PressKey(hDlg, VK_ESCAPE); }});
    Press(VK_DELETE);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_TRUE(ReadClient("Stays"));
    /* With nothing selected the key does nothing at all. */
    Command(IDM_DESELECTALL);
    ArmScript(ConfirmDelete());
    Press(VK_DELETE);
    // The one armed step is still waiting, which proves that no prompt opened to use it up.
    EXPECT_EQ(StepsLeft(), 1u);
    // Replaces the unused step with an empty script, so that it cannot click OK in some later
    // dialog.
    ArmScript({});
    EXPECT_TRUE(ReadClient("Stays"));
}

} // namespace
