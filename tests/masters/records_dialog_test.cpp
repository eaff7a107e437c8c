/*
** The record dialogs of clients, professionals and activities: saving new
** and saved records, the checks of the name and their warnings, the pages'
** limits, renaming with the projects following, the close question and a
** full disk during a save. Real keys and clicks on the offscreen screen,
** real SQLite files.
*/
#include "tests/masters/records_fixture.h"

#include "kit/globals.h"
#include "kit/private_messages.h"
#include "kit/terminology.h"
#include "forms/units.h"
#include "platform/controls.h"
#include "platform/core/window_internal.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "tests/support/input.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/dbn.h"
#include "store/engine/engine.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cstring>

using namespace rectest;


namespace {

class RecordDialogTest : public RecordTest {};

/* ---- saving ---------------------------------------------------------------- */

TEST_F(RecordDialogTest, ANewClientIsAddedWithItsOptionsInfoAndPaymentTerms)
{
    Open(RECORD_CLIENT, RECORD_NEW, 0, "New Client");
    HWND hDlg = Dlg();
    EXPECT_EQ(ItemText(hDlg, IDOK), "Add");
    EXPECT_TRUE(IsDlgButtonChecked(hDlg, IDC_GEN_CLOSEAFTER));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(hDlg, IDC_GEN_CLOSEAFTER)));
    TypeInto(IDC_GEN_CLIENTNAME, "Acme Tools");
    TypeInto(IDC_GEN_NOTES, "  prefers mornings  ");

    // The rate and the minimum are read in a step after the fills, because a field is rewritten
    // only when it loses the focus, which happens as the next one is filled. "1.5" hours then read
    // 01:30 and "125.5" reads 125.50.
    Script(Join({{[&](HWND hPage) {
                      EXPECT_EQ(ItemText(hPage, IDC_GEN_RATE), "0.00");
                      EXPECT_EQ(ItemText(hPage, IDC_GEN_MINIMUM), "00:00");
                      Shot(hPage, "options-client.png");
                  }},
                 Fill(IDC_GEN_RATE, "125.5"), Fill(IDC_GEN_MINIMUM, "1.5"), Fill(IDC_GEN_FIXED, "40"),
                 {[&](HWND hPage) {
                     EXPECT_EQ(ItemText(hPage, IDC_GEN_MINIMUM), "01:30") << "normalised when it lost the focus";
                     EXPECT_EQ(ItemText(hPage, IDC_GEN_RATE), "125.50");
                     // CB_SETCURSEL sends no selection notice to the page, so the rounding can
                     // reach the record only if the page reads the list box when it ends. The
                     // index in the list is also the value stored.
                     SendDlgItemMessage(hPage, IDC_GEN_ROUNDING, CB_SETCURSEL, ROUND_UP_QUARTER, 0);
                     PageKey(hPage, VK_RETURN);
                 }}}));
    ClickItem(hDlg, IDC_GEN_OPTIONS);
    EXPECT_EQ(StepsLeft(), 0u);
    // Leaving a page with OK marks the dialog as modified, though nothing is in the store until
    // Add is pressed.
    EXPECT_EQ(Modified(), 1);

    Script(Join({{[&](HWND hPage) { Shot(hPage, "info-client.png"); }}, Fill(IDC_GEN_ADDRESS1, "1 Main Street"),
                 Fill(IDC_GEN_STATE, "ny"), Fill(IDC_GEN_SALESTAX, "8.375"), Fill(IDC_GEN_GREETING, "Dear Sir"),
                 {[&](HWND hPage) {
                     EXPECT_EQ(ItemText(hPage, IDC_GEN_STATE), "NY");
                     PageKey(hPage, VK_RETURN);
                 }}}));
    ClickItem(hDlg, IDC_GEN_INFO);
    EXPECT_EQ(StepsLeft(), 0u);

    Script(Join({{[&](HWND hPage) {
                      EXPECT_TRUE(IsDlgButtonChecked(hPage, IDC_GEN_LATEFEES));
                      Shot(hPage, "payment.png");
                  }},
                 Fill(IDC_GEN_DUEDAYS, "thirty"), Fill(IDC_GEN_DISCOUNTDAYS, "10"), Fill(IDC_GEN_DISCOUNT, "2"),
                 {[&](HWND hPage) {
                      // This step both checks the days field and clears the check box; Enter is
                      // left to a step of its own, so the click has been handled before the page
                      // closes.
                      EXPECT_EQ(ItemText(hPage, IDC_GEN_DUEDAYS), "0") << "a days field typed in words reads 0";
                      PageClick(hPage, IDC_GEN_LATEFEES);
                  },
                  [&](HWND hPage) { PageKey(hPage, VK_RETURN); }}}));
    ClickItem(hDlg, IDC_GEN_PAYMENT);
    EXPECT_EQ(StepsLeft(), 0u);
    Shot(hDlg, "client-new.png");

    ClickItem(hDlg, IDOK);
    EXPECT_EQ(TakeBoxTexts(), std::vector<std::string>{});
    EXPECT_FALSE(WindowOpen()) << "Close after adding was checked";
    CLIENT c;
    // The three pages have filled one record, which is written in a single save. Amounts are
    // stored in hundredths (125.5 gives 12550), the minimum in minutes (90) and percentages in
    // thousandths (8.375 gives 8375, 2 gives 2000). The blanks around the note are gone.
    ASSERT_TRUE(ReadClient("Acme Tools", &c));
    EXPECT_STREQ(c.szNotes, "prefers mornings");
    EXPECT_EQ(+c.lRate, 12550);
    EXPECT_EQ(+c.nMinimumBillable, 90);
    EXPECT_EQ(+c.bRounding, ROUND_UP_QUARTER);
    EXPECT_EQ(+c.lFixedAmount, 4000);
    EXPECT_STREQ(c.szAddress1, "1 Main Street");
    EXPECT_STREQ(c.szState, "NY");
    EXPECT_STREQ(c.szGreeting, "Dear Sir");
    EXPECT_EQ(+c.lSalesTaxRate, 8375);
    EXPECT_EQ(+c.nDueDays, 0);
    EXPECT_EQ(+c.nDiscountDays, 10);
    EXPECT_EQ(+c.lDiscountPercent, 2000);
    // The flag is the reverse of the check box: the box says the client pays late fees, the field
    // says the client is exempt.
    EXPECT_EQ(+c.bLateFeeExempt, 1) << "Subject to late fees was unchecked";
}

TEST_F(RecordDialogTest, ASavedProfessionalIsUpdatedInPlace)
{
    HLOCAL h = ProfessionalBlock("Smith", "Jane");
    ASSERT_EQ(WriteAndFree(h), DBV_OK);
    // A professional is found by last and first name together. The dialog opens on the stored
    // record, so the button reads Save and the box for closing after adding is hidden.
    OpenSaved(RECORD_PROFESSIONAL, "Smith", "Jane");
    HWND hDlg = Dlg();
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(hDlg, IDC_GEN_CLOSEAFTER)));
    EXPECT_EQ(ItemText(hDlg, IDOK), "&Save");
    EXPECT_EQ(ItemText(hDlg, IDC_GEN_LASTNAME), "Smith");
    EXPECT_EQ(ItemText(hDlg, IDC_GEN_FIRSTNAME), "Jane");
    Shot(hDlg, "professional-open.png");
    TypeInto(IDC_GEN_NOTES, "partner");
    Script(Join({{[&](HWND hPage) { Shot(hPage, "info-professional.png"); }}, Fill(IDC_GEN_PHONE, "555-0100"),
                 Fill(IDC_GEN_FAX, "555-0199"), {[&](HWND hPage) { PageKey(hPage, VK_RETURN); }}}));
    ClickItem(hDlg, IDC_GEN_INFO);
    ClickItem(Dlg(), IDOK);   /* the focus is on the page's button */
    EXPECT_FALSE(WindowOpen());
    PROFESSIONAL p;
    ASSERT_TRUE(ReadProfessional("Smith", "Jane", &p));
    EXPECT_STREQ(p.szNotes, "partner");
    EXPECT_STREQ(p.szWorkPhone, "555-0100");
    // For a professional the page's fax number is kept in szHomePhone, and the phone number in
    // szWorkPhone.
    EXPECT_STREQ(p.szHomePhone, "555-0199");
}

TEST_F(RecordDialogTest, SavingAnUntouchedRecordWritesNothing)
{
    ASSERT_EQ(WriteAndFree(ActivityBlock("Research")), DBV_OK);
    OpenSaved(RECORD_ACTIVITY, "Research");
    EXPECT_EQ(ItemText(Dlg(), IDC_GEN_ACTLABEL), "&Activity:");
    Shot(Dlg(), "activity-open.png");
    // No field was touched, so Enter simply closes the window, and the activity can still be read
    // under its name.
    Key(VK_RETURN);
    EXPECT_FALSE(WindowOpen());
    EXPECT_TRUE(ReadActivity("Research"));
}

TEST_F(RecordDialogTest, ActivitiesAddedInARowStartEmptyEachTime)
{
    Open(RECORD_ACTIVITY, RECORD_NEW, 0, "New Activity");
    HWND hDlg = Dlg();
    // With the box cleared, Add stores the record and keeps the window open with empty fields;
    // checked, it would close the window after the first activity.
    ClickItem(hDlg, IDC_GEN_CLOSEAFTER);
    ASSERT_FALSE(IsDlgButtonChecked(hDlg, IDC_GEN_CLOSEAFTER));
    const char* names[] = {"Drafting", "Filing", "Meeting"};
    for (int i = 0; i < 3; ++i) {
        TypeInto(IDC_GEN_ACTNAME, names[i]);
        std::vector<Step> steps = {[&](HWND hPage) {
            EXPECT_EQ(ItemText(hPage, IDC_GEN_RATE), "0.00") << "nothing carried over from the one before";
            EXPECT_EQ(ItemText(hPage, IDC_GEN_EXPENSE), "0.00");
            Shot(hPage, "options-activity.png");
        }};
        // Only the first activity gets a rate and an expense. The opening step of the second and
        // third rounds would therefore see 80.00 and 12.50 if the dialog kept its old record.
        if (i == 0)
            steps = Join({steps, Fill(IDC_GEN_RATE, "80"), Fill(IDC_GEN_EXPENSE, "12.50")});
        steps.push_back([&](HWND hPage) { PageKey(hPage, VK_RETURN); });
        Script(steps);
        ClickItem(hDlg, IDC_GEN_OPTIONS);
        ClickItem(hDlg, IDOK);
        // This has to stop the test on failure, because the lines after it and the next round go
        // on using hDlg.
        ASSERT_TRUE(WindowOpen());
        EXPECT_EQ(ItemText(hDlg, IDC_GEN_ACTNAME), "");
        EXPECT_EQ(ItemText(hDlg, IDC_GEN_NOTES), "");
        // Right after an add the emptied dialog counts as unmodified, so the Cancel at the end
        // closes it without a question.
        EXPECT_EQ(Modified(), 0);
    }
    ACTIVITY a;
    ASSERT_TRUE(ReadActivity("Drafting", &a));
    EXPECT_EQ(+a.lRate, 8000);
    EXPECT_EQ(+a.lExpenseAmount, 1250);
    // The last activity is read back as well: the zeros must be in the store and not merely on the
    // page.
    ASSERT_TRUE(ReadActivity("Meeting", &a));
    EXPECT_EQ(+a.lRate, 0);
    EXPECT_EQ(+a.lExpenseAmount, 0);
    ClickItem(hDlg, IDCANCEL);
    EXPECT_FALSE(WindowOpen());
}

TEST_F(RecordDialogTest, TheLabelsTakeTheOfficesWordsWithLettersOfTheirOwn)
{
    // The words stand in the order client, professional, activity, project. They are written
    // before the dialog opens, which takes its labels from them.
    TERMINOLOGY words = {"Patient", "Physician", "Procedure", "Program"};
    ASSERT_TRUE(WriteTerminologyProfile(&words, IDS_TERMGROUP_FIRST));
    Open(RECORD_CLIENT, RECORD_NEW, 0, "New Patient");
    /* P, and then every letter up to t, belong to the dialog's buttons. */
    EXPECT_EQ(ItemText(Dlg(), IDC_GEN_CLIENTLABEL), "P&atient:");
    Shot(Dlg(), "client-new-patient.png");
    CloseNow();
    // The same letter P is free in the activity dialog, so "Procedure" keeps its first letter as
    // the access key where "Patient" had to move on to the second.
    Open(RECORD_ACTIVITY, RECORD_OPEN, ActivityBlock("X"), "X");
    EXPECT_EQ(ItemText(Dlg(), IDC_GEN_ACTLABEL), "&Procedure:");
}

TEST_F(RecordDialogTest, AnOpenDialogFollowsANewTerminology)
{
    Open(RECORD_CLIENT, RECORD_NEW, 0, "New Client");
    // The next Open puts its own window into hwndWindow, so the first window and its dialog are
    // kept here to be asked again later.
    HWND hwndClient = hwndWindow;
    HWND hClientDlg = Dlg();
    Open(RECORD_ACTIVITY, RECORD_NEW, 0, "New Activity");
    EXPECT_EQ(ItemText(hClientDlg, IDC_GEN_CLIENTLABEL), "C&lient:");
    EXPECT_EQ(ItemText(hClientDlg, IDC_GEN_PROJECTS), "P&roject...");
    TERMINOLOGY words = {"Patient", "Physician", "Procedure", "Program"};
    ASSERT_TRUE(WriteTerminologyProfile(&words, IDS_TERMGROUP_FIRST));
    /* The frame tells every document window; each passes it to its dialog. */
    for (HWND hwnd : {hwndClient, hwndWindow})
        SendMessage(hwnd, PM_TERMINOLOGY, 0, 0);
    Drain();
    EXPECT_EQ(ItemText(hClientDlg, IDC_GEN_CLIENTLABEL), "P&atient:");
    EXPECT_EQ(ItemText(hClientDlg, IDC_GEN_PROJECTS), "P&rogram...");
    EXPECT_EQ(ItemText(Dlg(), IDC_GEN_ACTLABEL), "&Procedure:");
    /* The warnings speak the new words too. */
    ClickItem(hClientDlg, IDOK);
    EXPECT_EQ(TakeBoxTexts(), std::vector<std::string>{"Cannot add blank Patient"});
}

} // namespace

namespace {

class RecordLayoutTest : public RecordTest {};

// The rectangle is measured within the dialog, so its edges can be set against those of
// GetClientRect and the left edge of Save is the dialog's left margin.
RECT RectIn(HWND hDlg, int nID)
{
    RECT rc;
    GetDlgRect(hDlg, nID, &rc);
    return rc;
}

TEST_F(RecordLayoutTest, TheClientsLowerButtonsStandWithEqualGaps)
{
    // Only the project word is long, so any change in the row of buttons comes from that one
    // caption.
    TERMINOLOGY words = {"Client", "Professional", "Activity", "Engagement ltr"};
    ASSERT_TRUE(WriteTerminologyProfile(&words, IDS_TERMGROUP_FIRST));
    Open(RECORD_CLIENT, RECORD_NEW);
    HWND hDlg = Dlg();
    /* O, I, P, N, C and the label's l belong to other controls. */
    EXPECT_EQ(ItemText(hDlg, IDC_GEN_CLIENTLABEL), "C&lient:");
    EXPECT_EQ(ItemText(hDlg, IDC_GEN_PROJECTS), "&Engagement ltr...");
    RECT dlg, save = RectIn(hDlg, IDOK), project = RectIn(hDlg, IDC_GEN_PROJECTS), cancel = RectIn(hDlg, IDCANCEL);
    GetClientRect(hDlg, &dlg);
    // The left margin is the measure for the other gaps. One unit of slack allows for rounding
    // between the buttons; the right margin, where the differences add up, may be off by four.
    int g = save.left;
    EXPECT_GT(g, 0);
    EXPECT_NEAR(project.left - save.right, g, 1);
    EXPECT_NEAR(cancel.left - project.right, g, 1);
    EXPECT_NEAR(dlg.right - cancel.right, g, 4);
    // Only the project button grows. Save and Cancel stay equally wide, so widening one of them
    // for a long caption would fail here.
    EXPECT_EQ(save.right - save.left, cancel.right - cancel.left);
    EXPECT_GT(project.right - project.left, save.right - save.left) << "the long word gets a wider button";
    Shot(hDlg, "client-new-long-project-word.png");
}

// Measures each kind of dialog in mode new, where the check box is visible, and compares the other
// two modes with it. All three kinds must follow the same rule.
TEST_F(RecordLayoutTest, OutsideModeNewTheButtonsMoveUpByTheCheckBoxsPlace)
{
    for (SHORT kind : {RECORD_CLIENT, RECORD_PROFESSIONAL, RECORD_ACTIVITY}) {
        SCOPED_TRACE(kind);
        Open(kind, RECORD_NEW);
        RECT newDlg, newSave = RectIn(Dlg(), IDOK), check = RectIn(Dlg(), IDC_GEN_CLOSEAFTER);
        RECT newOptions = RectIn(Dlg(), IDC_GEN_OPTIONS);
        GetClientRect(Dlg(), &newDlg);
        CloseNow();
        for (SHORT mode : {RECORD_OPEN, RECORD_NEWFROMFORM}) {
            Open(kind, mode);
            RECT dlg, save = RectIn(Dlg(), IDOK);
            GetClientRect(Dlg(), &dlg);
            // The shift is the distance from the check box to the Options button. With the box at
            // 60 and Options at 76, for example, it is 16: Options moves to 60, Save goes up by 16
            // and the dialog gets 16 shorter, so no gap is left.
            int dy = newOptions.top - check.top;
            EXPECT_EQ(save.top, newSave.top - dy);
            EXPECT_EQ(RectIn(Dlg(), IDC_GEN_OPTIONS).top, check.top);
            EXPECT_EQ(dlg.bottom, newDlg.bottom - dy);
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(Dlg(), IDC_GEN_CLOSEAFTER)));
            EXPECT_EQ(ItemText(Dlg(), IDOK), "&Save");
            CloseNow();
        }
    }
}

TEST_F(RecordLayoutTest, EachDialogAndPageNamesItsHelpTopic)
{
    // The dialog's number depends on the mode, while its pages keep theirs in both modes. An info
    // of 0 marks the activity, for which no such page is opened.
    struct Case {
        SHORT kind;
        SHORT mode;
        DWORD dialog;
        DWORD options;
        DWORD info;
    };
    const Case cases[] = {
        {RECORD_CLIENT, RECORD_NEW, 105, 107, 108},       {RECORD_CLIENT, RECORD_OPEN, 106, 107, 108},
        {RECORD_PROFESSIONAL, RECORD_NEW, 201, 202, 203}, {RECORD_PROFESSIONAL, RECORD_OPEN, 225, 202, 203},
        {RECORD_ACTIVITY, RECORD_NEW, 301, 302, 0},        {RECORD_ACTIVITY, RECORD_OPEN, 322, 302, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.mode));
        Open(c.kind, c.mode);
        // Cleared first, because the global keeps its last value: a dialog that ignored the
        // message would otherwise pass on the number of the one before.
        dwHelpContext = 0;
        SendMessage(Dlg(), PM_HELPCONTEXT, 0, 0);
        EXPECT_EQ(dwHelpContext, c.dialog);
        DWORD shown = 0;
        // The page is open only while the click below is running, so its number is fetched by a
        // step of the script and carried out in shown. The step ends with Escape, without which
        // the click would not return.
        Script({[&](HWND hPage) {
            dwHelpContext = 0;
            SendMessage(hPage, PM_HELPCONTEXT, 0, 0);
            shown = dwHelpContext;
            PageKey(hPage, VK_ESCAPE);
        }});
        ClickItem(Dlg(), IDC_GEN_OPTIONS);
        EXPECT_EQ(shown, c.options);
        if (c.info) {
            Script({[&](HWND hPage) {
                dwHelpContext = 0;
                SendMessage(hPage, PM_HELPCONTEXT, 0, 0);
                shown = dwHelpContext;
                PageKey(hPage, VK_ESCAPE);
            }});
            ClickItem(Dlg(), IDC_GEN_INFO);
            EXPECT_EQ(shown, c.info);
        }
        // Only a client has payment terms, so only that dialog is asked for a third page.
        if (c.kind == RECORD_CLIENT) {
            Script({[&](HWND hPage) {
                dwHelpContext = 0;
                SendMessage(hPage, PM_HELPCONTEXT, 0, 0);
                shown = dwHelpContext;
                PageKey(hPage, VK_ESCAPE);
            }});
            ClickItem(Dlg(), IDC_GEN_PAYMENT);
            EXPECT_EQ(shown, 109u);
        }
        // Three pages at most were opened and left with Escape, and none of them may have marked
        // the record, so closing needs no question.
        EXPECT_EQ(Modified(), 0);
        CloseNow();
    }
}

} // namespace

namespace {

class RecordKeyboardTest : public RecordTest {};

TEST_F(RecordKeyboardTest, AClientIsAddedWithTheKeyboardAlone)
{
    Open(RECORD_CLIENT, RECORD_NEW, 0, "New Client");
    // Type sends its keys to whatever has the focus, so the test goes on only if a new dialog
    // starts in the name field.
    ASSERT_EQ(FocusId(), IDC_GEN_CLIENTNAME);
    Type("Keyed Inc");
    Key(VK_TAB);
    Type("by keys");
    /* Alt+O opens the options; the rate is the first field, Tab goes on. */
    bool bRateFirst = false;
    // The focus is noted before the first key. No field is named for the typed text, so the stored
    // values prove the tab order: 90 becomes a rate of 9000 hundredths and 0.25 hours a minimum of
    // 15 minutes.
    Script({[&](HWND hPage) {
                bRateFirst = GetFocus() == GetDlgItem(hPage, IDC_GEN_RATE);
                TypeText(hPage, "90");
            },
            [&](HWND hPage) { PageKey(hPage, VK_TAB); },
            [&](HWND hPage) { TypeText(hPage, "0.25"); },
            [&](HWND hPage) { PageKey(hPage, VK_RETURN); }});
    Key('O', RAW_ALT);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_TRUE(bRateFirst);
    /* Alt+P the payment terms: Escape leaves them unchanged. */
    Script({[&](HWND hPage) {
        TypeText(hPage, "45");
        PageKey(hPage, VK_ESCAPE);
    }});
    Key('P', RAW_ALT);
    EXPECT_EQ(StepsLeft(), 0u);
    // After both pages the dialog still takes Enter as Add, and with the check box at its default
    // the window closes.
    Key(VK_RETURN);
    EXPECT_FALSE(WindowOpen());
    CLIENT c;
    ASSERT_TRUE(ReadClient("Keyed Inc", &c));
    EXPECT_STREQ(c.szNotes, "by keys");
    EXPECT_EQ(+c.lRate, 9000);
    EXPECT_EQ(+c.nMinimumBillable, 15);
    EXPECT_EQ(+c.nDueDays, 0);
}

} // namespace
