/*
** Piping and grouping from real list boxes, the Invoice Item and Comments
** dialogs in their modal loops with real keys, and the total bar, on the
** offscreen screen over real databases.
*/
#include "billing/piping.h"

#include "billing/invoice_math.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/metrics.h"
#include "platform/strings.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "tests/billing/window_fixture.h"
#include "tests/support/dialog_script.h"

using namespace storetest;
using namespace pipetest;

namespace {

// Drives piping, grouping and the item and comments dialogs through real windows, then compares
// the controls with the stored items. A test writes forms, arms a list of steps, and starts the
// modal dialog; the steps run inside its loop, copy out what the controls show and press the keys
// that end it. The checks on those copies follow once the dialog has closed, and StepsLeft tells
// whether every armed step had its turn. Keys pressed in one step show their effect in the next,
// so steps often come in pairs of act and look.
TEST_F(PipingWindowTest, PipingTheSelectedFormsFillsTheTotalBar)
{
    WriteForms({{600, 10000, 90, 0, nullptr, "Review"}, {601, 1234, 0, 0, nullptr, "Taxi"},
                {602, 5000, 0, 0, nullptr, "Filing"}});
    // The list box is emptied and filled again through the list call, because the forms were
    // written after the window was set up.
    SendMessage(state.hwndWips, LB_RESETCONTENT, 0, 0);
    dbv_BeginList(state.hwndWips, LT_WIPFORMS, 0, SORT_NONE);
    ASSERT_EQ(SendMessage(state.hwndWips, LB_GETCOUNT, 0, 0), 3);
    SendMessage(state.hwndWips, LB_SETSEL, TRUE, 0);
    // Indexes 0 and 2 are picked with a gap between them, so the test would notice if the range or
    // the whole list were taken.
    SendMessage(state.hwndWips, LB_SETSEL, TRUE, 2);
    InvoicePipeWips(hwndTop, &state);
    EXPECT_EQ(state.nItems, 2);
    EXPECT_EQ(Items().size(), 2u);
    EXPECT_EQ(Wips().size(), 1u) << "the form not selected stays";
    // The second item comes from the third form, the fixed charge of 5000. With the time form's
    // 10000 x 90 / 60 = 15000 the bar shows 200.00.
    EXPECT_EQ(ReadItem(Items()[1]).amount, 5000);
    EXPECT_EQ(TotalText(), "$ 200.00 ");
    EXPECT_EQ(GetFocus(), state.hwndItems);
    EXPECT_FALSE(header.bModified) << "piping does not mark the window";
    SaveWindowImage(hwndTop, "piping-total.png");
}

TEST_F(PipingWindowTest, TheTotalBarShowsOverflowAfterTheWarning)
{
    // Each amount fits a 32-bit LONG, whose limit is 2147483647, but their sum of 4000000000 does
    // not. Piping therefore succeeds and only the summing overflows.
    WriteForms({{602, 2000000000, 0, 0, nullptr, nullptr}, {602, 2000000000, 0, 0, nullptr, nullptr}});
    MarkAllForms();
    ASSERT_EQ(InvPipeSelectedWips(&state), 2);
    // Empties the collected boxes, so the check below sees only those of the summing.
    TakeBoxes();
    EXPECT_EQ(InvoiceSumGroups(hwndTop, &state, ItemList()), 0);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"Numeric overflow."});
    EXPECT_EQ(TotalText(), "Overflow");
    SaveWindowImage(hwndTop, "piping-overflow.png");
}

TEST_F(PipingWindowTest, GroupingFormsOfSeveralKindsMakesOneItemThroughTheDialog)
{
    WriteForms({{600, 10000, 90, 0, nullptr, "Review"}, {601, 1234, 0, 0, nullptr, "Taxi"}});
    std::string caption, amount, billable;
    // Starts as true, so the later check for false also fails if the step never ran.
    bool taxShown = true;
    Group({[&](HWND hDlg) {
        char sz[80];
        GetWindowText(hDlg, sz, sizeof sz);
        caption = sz;
        amount = ItemText(hDlg, IDC_ITEM_AMOUNT);
        billable = ItemText(hDlg, IDC_ITEM_BILLABLE);
        taxShown = IsWindowVisible(GetDlgItem(hDlg, IDC_ITEM_TAXRATE));
        SaveWindowImage(hDlg, "item-add.png");
        PressKey(hDlg, VK_RETURN);
    }});
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(caption, "Add Invoice Item");
    // 15000 for the time form plus 1234 for the expense make 16234 cents. Neither form is taxable,
    // so the tax rate field is hidden.
    EXPECT_EQ(amount, "162.34");
    EXPECT_EQ(billable, "162.34");
    EXPECT_FALSE(taxShown);
    ASSERT_EQ(Items().size(), 1u);
    ItemSeen s = ReadItem(Items()[0]);
    // A group of different kinds gets 'G'; a group of one kind keeps that kind's letter, as the
    // test of one project shows with 'F'.
    EXPECT_EQ(s.kind, 'G');
    EXPECT_EQ(s.amount, 16234);
    EXPECT_EQ(s.billable, 16234);
    EXPECT_EQ(s.commentFlags, ITEMCOMMENT_OWN | ITEMCOMMENT_ALLOWNONE);
    EXPECT_TRUE(Wips().empty());
    EXPECT_EQ(state.nItems, 1);
    // Grouping marks the window as modified, unlike plain piping.
    EXPECT_TRUE(header.bModified);
    EXPECT_EQ(TotalText(), "$ 162.34 ");
}

TEST_F(PipingWindowTest, GroupingFormsOfOneProjectTakesTheProjectsComments)
{
    ASSERT_EQ(WriteAndFree(FolderBlock(117, "Acme")), DBV_OK);
    ASSERT_EQ(WriteAndFree(ProjectBlock("Acme", "Audit", "Annual audit notes")), DBV_OK);
    // The names differ in case only and still count as one project, so the group takes that
    // project's comments and description.
    WriteForms({{602, 100, 0, 0, "Audit", "One"}, {602, 200, 0, 0, "audit", "Two"}});
    std::string comments;
    Group({[&](HWND hDlg) {
        comments = ItemText(hDlg, IDC_ITEM_COMMENTS);
        PressKey(hDlg, VK_RETURN);
    }});
    EXPECT_EQ(comments, "Annual audit notes");
    ASSERT_EQ(Items().size(), 1u);
    ItemSeen s = ReadItem(Items()[0]);
    EXPECT_EQ(s.commentFlags, ITEMCOMMENT_PROJECT | ITEMCOMMENT_ALLOWPROJECT | ITEMCOMMENT_ALLOWNONE);
    EXPECT_EQ(s.kind, 'F');
    EXPECT_EQ(s.amount, 300);
    EXPECT_EQ(s.comment, "Annual audit notes");
    EXPECT_EQ(s.description, "Annual audit notes");

    /* Forms of two projects: no project to take comments from. */
    WriteForms({{602, 100, 0, 0, "Audit", "One"}, {602, 200, 0, 0, "Tax", "Two"}});
    Group({[&](HWND hDlg) {
        comments = ItemText(hDlg, IDC_ITEM_COMMENTS);
        PressKey(hDlg, VK_RETURN);
    }});
    EXPECT_EQ(comments, "");
    // The first group is still on the invoice, so the new item is the second one.
    ASSERT_EQ(Items().size(), 2u);
    s = ReadItem(Items()[1]);
    EXPECT_EQ(s.commentFlags, ITEMCOMMENT_OWN | ITEMCOMMENT_ALLOWNONE);
    EXPECT_EQ(s.description, "Audit") << "the first form's project";
}

// Each case is refused before any dialog opens, and forms, items, window state and focus must be
// as they were. The case then clears its forms away so that the next one starts clean.
TEST_F(PipingWindowTest, GroupsThatCannotBeMadeWarnAndLeaveTheFormsAlone)
{
    struct Case {
        std::vector<FormSpec> forms;
        const char* warning;
    } cases[] = {
        {{{601, 500, 0, 1, nullptr, nullptr}, {601, 700, 0, 0, nullptr, nullptr}},
         "Cannot group taxable and non-taxable items."},
        {{{602, 600000000, 0, 0, nullptr, nullptr}, {602, 600000000, 0, 0, nullptr, nullptr}},
         "Maximum value is 9999999.99"},
    };
    for (const Case& c : cases) {
        std::vector<LONG> forms = WriteForms(c.forms);
        std::vector<LONG> before = Wips();
        TakeBoxes();
        /* A dialog that opened would be cancelled: it must not open. */
        Group({[](HWND hDlg) { PressKey(hDlg, VK_ESCAPE); }});
        // The one armed step is still waiting, which proves that no dialog opened.
        EXPECT_EQ(StepsLeft(), 1u) << c.warning;
        EXPECT_EQ(TakeBoxes(), std::vector<std::string>{c.warning});
        EXPECT_TRUE(Items().empty()) << c.warning;
        EXPECT_EQ(Wips(), before) << c.warning;
        EXPECT_FALSE(header.bModified);
        EXPECT_EQ(GetFocus(), state.hwndWips);
        /* The next case starts from an empty folder. */
        MarkAllForms();
        // Piping one form per item has neither limit of a group, so the same forms go through
        // here.
        ASSERT_EQ(InvPipeSelectedWips(&state), static_cast<int>(before.size()));
        MarkAllItems();
        // No header is passed, so header.bModified stays clear for the check in the next case.
        InvoiceReturnGroups(0, nullptr, &state, FALSE);
        // Wips() is evaluated once and returns its own vector, so deleting forms inside the loop
        // does not disturb the walk.
        for (LONG a : Wips()) {
            // Both forms of a case share a code, so the first one's serves for each delete; the
            // address put in below selects the record.
            HLOCAL h = FormBlock(c.forms[0].code, "Acme", "Lee", "Audit");
            std::memcpy(Lock(h) + REQMEMBER_ADDRESS, &a, 4);
            Unlock(h);
            ASSERT_EQ(dbv_Delete(h), DBV_OK);
            Free(h);
        }
    }
}

// Walks one grouped item through a refused tax rate, a corrected one, a lowered amount and typed
// comments. A check that runs as focus leaves a field shows in the following step, so each field
// has a step of its own.
TEST_F(PipingWindowTest, TheInvoiceItemDialogChecksAndStoresWhatIsTyped)
{
    WriteForms({{601, 1001, 0, 1, nullptr, "Taxi"}, {601, 1001, 0, 1, nullptr, "Train"}});
    std::string rate, tax, boxes;
    Group({
        [&](HWND hDlg) {
            rate = ItemText(hDlg, IDC_ITEM_TAXRATE);
            tax = ItemText(hDlg, IDC_ITEM_TAX);
            /* A negative percentage is refused and the focus comes back. */
            SetFocus(GetDlgItem(hDlg, IDC_ITEM_TAXRATE));
            // The field is cleared first, because typing adds to what is there.
            SetDlgItemText(hDlg, IDC_ITEM_TAXRATE, "");
            TypeText(hDlg, "-1");
            PressKey(hDlg, VK_TAB);
        },
        [&](HWND hDlg) {
            EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, IDC_ITEM_TAXRATE));
            SetDlgItemText(hDlg, IDC_ITEM_TAXRATE, "");
            TypeText(hDlg, "5");
            PressKey(hDlg, VK_TAB);
        },
        [&](HWND hDlg) {
            /* The amount lowered, and the comments typed over. */
            SetFocus(GetDlgItem(hDlg, IDC_ITEM_AMOUNT));
            SetDlgItemText(hDlg, IDC_ITEM_AMOUNT, "");
            TypeText(hDlg, "15");
            PressKey(hDlg, VK_TAB);
        },
        [&](HWND hDlg) {
            SetFocus(GetDlgItem(hDlg, IDC_ITEM_COMMENTS));
            TypeText(hDlg, "Travel in May");
            SaveWindowImage(hDlg, "item-typed.png");
            PressKey(hDlg, VK_RETURN, RAW_CONTROL);   /* the comments field takes plain Enter */
        },
    });
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(rate, "8.250");
    // The tax is taken on the grouped amount: 2002 x 8.250% is 165.165 cents, rounded to 165.
    EXPECT_EQ(tax, "1.65");    /* 83 + 83 cents */
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{"Percentage cannot be negative."});
    ASSERT_EQ(Items().size(), 1u);
    ItemSeen s = ReadItem(Items()[0]);
    // The 5 typed is 5%, stored in thousandths of a percent. The tax follows both edits: 1500 x 5%
    // = 75.
    EXPECT_EQ(s.taxRate, 5000);
    EXPECT_EQ(s.amount, 1500);
    // Lowering the amount leaves the billable amount at the forms' sum, 1001 + 1001.
    EXPECT_EQ(s.billable, 2002);
    EXPECT_EQ(s.tax, 75);
    // The mask 0x70 keeps the bits that name the comments' source and drops the low bits that say
    // which sources are allowed.
    EXPECT_EQ(s.commentFlags & 0x70, ITEMCOMMENT_OWN);
    EXPECT_EQ(s.comment, "Travel in May");
    EXPECT_EQ(s.description, "Travel in May");
}

TEST_F(PipingWindowTest, ANonBillableItemChargesNothingAndKeepsItsBillableAmount)
{
    WriteForms({{602, 4000, 0, 1, nullptr, "Call"}, {602, 1000, 0, 1, nullptr, "Letter"}});
    std::string shown, again;
    // Alt+N is pressed three times: off, on again, off. Each step looks at the result of the press
    // before it, and the item is stored in the non-billable state.
    Group({
        [&](HWND hDlg) {
            PressKey(hDlg, 'N', RAW_ALT);   /* "&Non-billable" */
        },
        [&](HWND hDlg) {
            shown = ItemText(hDlg, IDC_ITEM_AMOUNT);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hDlg, IDC_ITEM_AMOUNT)));
            PressKey(hDlg, 'N', RAW_ALT);
        },
        [&](HWND hDlg) {
            again = ItemText(hDlg, IDC_ITEM_AMOUNT);
            PressKey(hDlg, 'N', RAW_ALT);
        },
        [&](HWND hDlg) { PressKey(hDlg, VK_RETURN); },
    });
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(shown, "0.00");
    // The amount comes back from the billable amount, 4000 + 1000 cents, which the switch does not
    // touch.
    EXPECT_EQ(again, "50.00");
    ASSERT_EQ(Items().size(), 1u);
    ItemSeen s = ReadItem(Items()[0]);
    EXPECT_EQ(s.amount, 0);
    EXPECT_EQ(s.tax, 0);
    EXPECT_EQ(s.billable, 5000);
    // Bit 0x80 on the kind marks the item as non-billable; the letter below it stays.
    EXPECT_EQ(s.kind, 'F' | 0x80);
}

TEST_F(PipingWindowTest, TheCommentsDialogOffersOnlyTheAllowedSources)
{
    // The high bits of flags name the source in use, and that button starts checked: 0x40 form,
    // 0x20 project, 0x10 none. The low bits 0x04, 0x02 and 0x01 enable the same three buttons.
    struct Case {
        BYTE flags;
        bool form, project, none;
        int checked;
        BYTE result;
    } cases[] = {
        {0x40 | 0x04 | 0x01, true, false, true, IDC_COMMENTS_FORM, 0x40},
        {0x20 | 0x02 | 0x01, false, true, true, IDC_COMMENTS_PROJECT, 0x20},
        {0x10 | 0x01, false, false, true, IDC_COMMENTS_NONE, 0x10},
    };
    char szName[8];
    LoadString(0, IDS_COMMENTSDIALOG, szName, sizeof szName);
    for (const Case& c : cases) {
        bool form = false, project = false, none = false, checked = false;
        std::string word;
        ArmScript({[&](HWND hDlg) {
            form = IsWindowEnabled(GetDlgItem(hDlg, IDC_COMMENTS_FORM));
            project = IsWindowEnabled(GetDlgItem(hDlg, IDC_COMMENTS_PROJECT));
            none = IsWindowEnabled(GetDlgItem(hDlg, IDC_COMMENTS_NONE));
            checked = IsDlgButtonChecked(hDlg, c.checked) == BST_CHECKED;
            word = ItemText(hDlg, IDC_COMMENTS_PROJECT);
            if (c.flags == (0x10 | 0x01))
                SaveWindowImage(hDlg, "comments.png");
            PressKey(hDlg, VK_RETURN);
        }});
        // Enter without a change returns the source bit alone, without the allowed bits: 0x45
        // gives 0x40.
        EXPECT_EQ(DialogBoxParam(0, szName, hwndTop, COMMENTSDLG, c.flags), c.result);
        EXPECT_EQ(form, c.form);
        EXPECT_EQ(project, c.project);
        EXPECT_EQ(none, c.none);
        EXPECT_TRUE(checked);
        EXPECT_EQ(word, "&Project");
    }
    ArmScript({[](HWND hDlg) { PressKey(hDlg, VK_ESCAPE); }});
    // Cancelling returns 0, which is none of the source bits, so it cannot be mistaken for a
    // choice.
    EXPECT_EQ(DialogBoxParam(0, szName, hwndTop, COMMENTSDLG, 0x45), 0);
}

} // namespace

namespace {

// Takes one piped item from its form's comments to none, to typed words, and back to the form's.
// Both rounds read the item afresh from the store, so the second starts from what the first one
// saved.
TEST_F(PipingWindowTest, EditingAStoredItemSwitchesItsCommentsBetweenSources)
{
    WriteForms({{602, 2500, 0, 0, "Audit", "Form note"}});
    MarkAllForms();
    ASSERT_EQ(InvPipeSelectedWips(&state), 1);
    LONG address = Items()[0];
    // Reads the item into a request, opens the dialog on it and returns the dialog's result. The
    // dialog keeps the comment text and leaves a zero handle, so only the request is freed here.
    // param is a local, which is enough because the modal call ends before it goes away.
    auto edit = [&](std::vector<DialogStep> steps) {
        HLOCAL h = ItemBlock("Acme", 0, "");
        std::memcpy(Lock(h) + REQMEMBER_ADDRESS, &address, 4);
        Unlock(h);
        EXPECT_EQ(dbv_Read(h), DBV_OK);
        FILTERDLGPARAM param {h, INVOICE_MODE_OPEN, "Acme"};
        char szName[8];
        LoadString(0, IDS_ITEMDIALOG, szName, sizeof szName);
        ArmScript(std::move(steps));
        int rc = DialogBoxParam(0, szName, hwndTop, FILTERDLG, reinterpret_cast<LPARAM>(&param));
        EXPECT_EQ(CommentOf(h), 0) << "the dialog took the text over";
        Free(h);
        return rc;
    };

    std::string caption, shown, afterChoice;
    bool projectAllowed = false;
    int rc = edit({
        [&](HWND hDlg) {
            char sz[80];
            GetWindowText(hDlg, sz, sizeof sz);
            caption = sz;
            shown = ItemText(hDlg, IDC_ITEM_COMMENTS);
            PressKey(hDlg, 'M', RAW_ALT);   /* "Co&mments..." */
        },
        [&](HWND hComments) {
            projectAllowed = IsWindowEnabled(GetDlgItem(hComments, IDC_COMMENTS_PROJECT));
            PressKey(hComments, 'N', RAW_ALT);   /* "&None" */
        },
        [](HWND hComments) { PressKey(hComments, VK_RETURN); },
        [&](HWND hDlg) {
            afterChoice = ItemText(hDlg, IDC_ITEM_COMMENTS);
            TypeText(hDlg, "Own words");
        },
        [](HWND hDlg) { PressKey(hDlg, VK_RETURN, RAW_CONTROL); },
    });
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(rc, 1);
    // An item that is already stored is saved under this caption, while grouping opens the same
    // fields as "Add Invoice Item".
    EXPECT_EQ(caption, "Save Invoice Item");
    EXPECT_EQ(shown, "Form note");
    // The form names the project Audit, and that is enough to offer the choice; this test writes
    // no project record.
    EXPECT_TRUE(projectAllowed);
    EXPECT_EQ(afterChoice, "");
    ItemSeen s = ReadItem(address);
    EXPECT_EQ(s.commentFlags & 0x70, ITEMCOMMENT_OWN);
    EXPECT_EQ(s.comment, "Own words");
    EXPECT_EQ(s.description, "Own words");

    /* Back to the form's comments: the store supplies them again. */
    rc = edit({
        [](HWND hDlg) { PressKey(hDlg, 'M', RAW_ALT); },
        [](HWND hComments) { PressKey(hComments, 'F', RAW_ALT); },
        [](HWND hComments) { PressKey(hComments, VK_RETURN); },
        [&](HWND hDlg) {
            // Read before Enter, so the form's text is already back in the field while the dialog
            // is open, not just after saving.
            shown = ItemText(hDlg, IDC_ITEM_COMMENTS);
            PressKey(hDlg, VK_RETURN, RAW_CONTROL);
        },
    });
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(shown, "Form note");
    s = ReadItem(address);
    EXPECT_EQ(s.commentFlags & 0x70, ITEMCOMMENT_FORM);
    EXPECT_EQ(s.comment, "Form note");
}

} // namespace
