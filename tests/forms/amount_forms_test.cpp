/*
** The expense and fixed-charge form dialogs and the calculator, on real
** databases with real keys and clicks: default amounts, the amount's
** limit, the checks of the failure table, and the calculator handing its
** result to the amount field.
*/
#include "forms/expense_form.h"
#include "forms/fixed_form.h"

#include <cstring>

#include "forms/fields.h"
#include "forms/form_common.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/memory.h"
#include "platform/window.h"
#include "tests/forms/form_fixture.h"

namespace {

using AmountForms = FormDialogTest;

// Copies the record out of a form block, so the result stays valid after the block is freed. T
// must be the record type that belongs to the block's request code, as nothing here checks it.
template <typename T>
T RecordOf(HLOCAL h)
{
    T rec;
    std::memcpy(&rec, static_cast<BYTE*>(LocalLock(h)) + REQMEMBER_RECORD, sizeof rec);
    LocalUnlock(h);
    return rec;
}

// Each case takes a new form through the whole round trip: the dialog fills in the amount, the
// form is saved, and the record is read back from the database. Copies has 1250 cents, shown as
// 12.50; a form without an activity starts at 0.00.
TEST_F(AmountForms, ANewExpenseTakesItsActivitysExpenseAmount)
{
    AddClient("Acme", 7500, 0, 0, 0);
    AddActivity("Copies", 0, 0, 0, 0, 1250);
    const struct { const char* activity; const char* amount; LONG stored; } cases[] = {
        {"Copies", "12.50", 1250},
        {"", "0.00", 0},
    };
    for (const auto& c : cases) {
        // The professional's two names are separated by a tab in the block, and the dialog shows
        // them as "Baker, Ann".
        HLOCAL h = NewFormBlock(RQ_NEWEXPENSEFORM, "Acme", "Baker\tAnn", c.activity, "Phase 1");
        /* The comments a new form brings along (its activity's notes). */
        HLOCAL hNotes = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, COMMENT_BLOCK);
        std::strcpy(static_cast<char*>(LocalLock(hNotes)), "Copy shop receipts");
        LocalUnlock(hNotes);
        // The block holds the notes by handle, narrowed to a SHORT, so the text has to be in place
        // before the dialog runs.
        static_cast<REQMEMBER*>(LocalLock(h))->hComment = static_cast<SHORT>(hNotes);
        LocalUnlock(h);
        // The steps run while RunWorkFormDialog is busy, one after the other. The taxable click
        // and the OK click are separate steps.
        ArmScript({
            [&c](HWND hDlg) {
                EXPECT_EQ(ItemText(hDlg, IDC_COMMENTS), "Copy shop receipts");
                EXPECT_EQ(ItemText(hDlg, IDC_EXPENSE_AMOUNT), c.amount);
                EXPECT_EQ(ItemText(hDlg, IDC_FORM_CLIENT), "Acme");
                EXPECT_EQ(ItemText(hDlg, IDC_FORM_PROFESSIONAL), "Baker, Ann");
                EXPECT_EQ(ItemText(hDlg, IDC_FORM_ACTIVITY), c.activity);
                EXPECT_EQ(ItemText(hDlg, IDC_FORM_PROJECT), "Phase 1");
                EXPECT_EQ(ItemText(hDlg, IDC_EXP_CLIENTLABEL), "Client:");
                EXPECT_EQ(ItemText(hDlg, IDC_FORM_FROM), "03/15/24");
                SaveWindowImage(hDlg, "forms/expense-form.png");
                ClickItem(hDlg, IDC_FORM_TAXABLE);
            },
            [](HWND hDlg) { ClickItem(hDlg, IDOK); },
        });
        EXPECT_EQ(RunWorkFormDialog(0, h, FORM_NEW), 1) << c.activity;
        // The form is read again by the address it was stored at, so the checks below see what the
        // database holds and not the block the dialog worked on.
        HLOCAL hStored = ReadForm(RQ_NEWEXPENSEFORM, AddressOf(h));
        auto rec = RecordOf<EXPENSEFORM>(hStored);
        // The plus turns the field into a plain value, because EXPECT_EQ takes its arguments by
        // reference and would otherwise bind to the record's field itself.
        EXPECT_EQ(+rec.lAmount, c.stored);
        EXPECT_EQ(+rec.bTaxable, 1);
        // The date is compared by its eight characters, without relying on a terminating zero:
        // 03/15/24 is stored as 20240315.
        EXPECT_EQ(std::string(rec.achFromDate, 8), "20240315");
        EXPECT_EQ(CommentsOf(hStored), "Copy shop receipts");
        FreeForm(hStored);
        FreeForm(h);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AmountForms, TheAmountIsAcceptedUpToItsLimitAndTheFailuresKeepTheFormOpen)
{
    AddClient("Acme", 0, 0, 0, 25000);
    struct Case {
        SHORT code;
        const char* amount;
        const char* from;
        const char* to;
        const char* message;   /* nullptr: saved */
        int focus;
        LONG stored;
    };
    // "-999999.99" has ten characters, so the field keeps "-999999.9", which is -99999990 cents.
    // "1000000" has only seven and reaches the limit check uncut. April has no 31st day. The pair
    // 1/1/00 and 12/31/99 fails only because 00 is read as a later year than 99.
    const Case cases[] = {
        {RQ_NEWEXPENSEFORM, "999999.99", nullptr, nullptr, nullptr, 0, 99999999},
        {RQ_NEWEXPENSEFORM, "-999999.99", nullptr, nullptr, nullptr, 0, -99999990},   /* nine characters are taken */
        {RQ_NEWEXPENSEFORM, "1000000", nullptr, nullptr, "Maximum value is 999999.99", IDC_EXPENSE_AMOUNT, 0},
        {RQ_NEWEXPENSEFORM, "-1000000", nullptr, nullptr, "Maximum value is 999999.99", IDC_EXPENSE_AMOUNT, 0},
        {RQ_NEWEXPENSEFORM, "5", "4/31/95", nullptr, "Invalid date.", IDC_FORM_FROM, 0},
        {RQ_NEWEXPENSEFORM, "5", "3/16/24", nullptr, "From date should be before To date.", IDC_FORM_TO, 0},
        {RQ_NEWFIXEDFORM, "999999.99", nullptr, nullptr, nullptr, 0, 99999999},
        {RQ_NEWFIXEDFORM, "1000000", nullptr, nullptr, "Maximum value is 999999.99", IDC_FIXED_AMOUNT, 0},
        {RQ_NEWFIXEDFORM, "5", nullptr, "1/2/3/4", "Invalid date.", IDC_FORM_TO, 0},
        {RQ_NEWFIXEDFORM, "5", "1/1/00", "12/31/99", "From date should be before To date.", IDC_FORM_TO, 0},
    };
    int nSaved = 0;
    for (const Case& c : cases) {
        boxes.clear();
        bool bFocus = false;
        HLOCAL h = NewFormBlock(c.code, "Acme", "", "");
        // The steps are kept in a vector because a failing case needs one more than a saving case.
        std::vector<DialogStep> steps = {
            [&c](HWND hDlg) {
                // The same id reaches the amount field of both kinds of form.
                Retype(hDlg, IDC_FORM_AMOUNT, c.amount);
                if (c.from)
                    Retype(hDlg, IDC_FORM_FROM, c.from);
                if (c.to)
                    Retype(hDlg, IDC_FORM_TO, c.to);
            },
            [](HWND hDlg) { PressKey(hDlg, VK_RETURN); },
        };
        if (c.message) {
            // This step finds the form still open after the refused save. It notes the focus
            // before Escape closes the dialog, since the field can't be asked afterwards.
            steps.push_back([&](HWND hDlg) {
                bFocus = Focused(hDlg, c.focus);
                PressKey(hDlg, VK_ESCAPE);
            });
        }
        ArmScript(steps);
        // The dialog answers 1 when the form was saved and 0 when it was left by Escape.
        EXPECT_EQ(RunWorkFormDialog(0, h, FORM_NEW), c.message ? 0 : 1) << c.amount;
        if (c.message) {
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.message}) << c.amount;
            EXPECT_TRUE(bFocus) << c.amount << " " << (c.from ? c.from : "");
        } else {
            EXPECT_TRUE(boxes.empty());
            ++nSaved;
            LONG n;
            // The offset comes from EXPENSEFORM but is used for fixed charges too, so lAmount must
            // stay at the same place in both records.
            std::memcpy(&n, static_cast<BYTE*>(LocalLock(h)) + REQMEMBER_RECORD + offsetof(EXPENSEFORM, lAmount), 4);
            LocalUnlock(h);
            EXPECT_EQ(n, c.stored) << c.amount;
        }
        FreeForm(h);
    }
    // Three of the ten cases save, so a refused form that was stored all the same would show up
    // here.
    EXPECT_EQ(NewForms(), nSaved);
}

// The steps follow the active dialog: the form first, then the calculator opened over it, then the
// form again once the calculator has closed.
TEST_F(AmountForms, TheCalculatorsResultBecomesTheAmount)
{
    AddClient("Acme", 0, 0, 0, 0);
    struct Case {
        // Control ids of the calculator's buttons; the digits 0 to 9 are 100 to 109.
        std::vector<int> keys;
        const char* display;    /* before OK */
        const char* amount;     /* the amount field afterwards */
        bool bOk;
        const char* message;    /* on Save, nullptr: saved */
    };
    const Case cases[] = {
        {{101, 102, IDC_CALC_ADD, 103, IDC_CALC_POINT, 105, IDC_CALC_EQUALS}, "  15.50", "15.50", true, nullptr},
        /* Ten characters shown, nine passed on, and the field keeps nine. */
        {{101, 102, 103, 104, 105, 106, 107, IDC_CALC_ADD, IDC_CALC_POINT, 108, 109, IDC_CALC_EQUALS}, "1234567.89",
         "1234567.8", true, "Maximum value is 999999.99"},
        {{105, IDC_CALC_DIVIDE, 100}, "0.", "0.00", false, nullptr},   /* OK divides by zero: stays; Cancel */
    };
    for (const Case& c : cases) {
        boxes.clear();
        std::string sAfterOk;
        HLOCAL h = NewFormBlock(RQ_NEWEXPENSEFORM, "Acme", "", "");
        std::vector<DialogStep> steps = {
            /* Alt+L: the calculator runs once this step has returned. */
            [](HWND hDlg) { PressKey(hDlg, 'L', RAW_ALT); },
            [&c](HWND hCalc) {
                EXPECT_EQ(ItemText(hCalc, IDC_CALC_DISPLAY), "0.00") << "the amount field's text";
                for (int nID : c.keys)
                    ClickItem(hCalc, nID);
            },
            [&c](HWND hCalc) {
                EXPECT_EQ(ItemText(hCalc, IDC_CALC_DISPLAY), c.display);
                if (c.bOk)
                    SaveWindowImage(hCalc, "forms/calculator.png");
                // OK also carries out an operation still pending: in the last case 5 / 0 was typed
                // without the equals key, and the division is tried only here.
                ClickItem(hCalc, IDOK);
            },
        };
        // After the error the calculator stays open and needs a step of its own to close it.
        // Escape hands nothing over, so the amount remains 0.00.
        if (!c.bOk) {
            steps.push_back([](HWND hCalc) {
                EXPECT_EQ(ItemText(hCalc, IDC_CALC_DISPLAY), "Divide by zero");
                PressKey(hCalc, VK_ESCAPE);
            });
        }
        steps.push_back([](HWND hDlg) {
            EXPECT_TRUE(Focused(hDlg, IDC_EXPENSE_AMOUNT));
            PressKey(hDlg, VK_TAB);   /* the amount is normalised when left */
        });
        // The text is read one step after the Tab, when leaving the field has already turned "
        // 15.50" into "15.50".
        steps.push_back([&sAfterOk](HWND hDlg) {
            sAfterOk = ItemText(hDlg, IDC_EXPENSE_AMOUNT);
            ClickItem(hDlg, IDOK);
        });
        // The refused save leaves the form open, so Escape has to end it.
        if (c.message)
            steps.push_back([](HWND hDlg) { PressKey(hDlg, VK_ESCAPE); });
        ArmScript(steps);
        EXPECT_EQ(RunWorkFormDialog(0, h, FORM_NEW), c.message ? 0 : 1) << c.display;
        // A step that never ran would take its checks with it unnoticed, so none may be left over.
        EXPECT_EQ(StepsLeft(), 0u) << c.display;
        EXPECT_EQ(sAfterOk, c.amount) << c.display;
        if (c.message) {
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.message});
        } else {
            EXPECT_TRUE(boxes.empty()) << c.display;
        }
        FreeForm(h);
    }
}

TEST_F(AmountForms, TheCalculatorsKeysAnswerTheirCharacters)
{
    AddClient("Acme", 0, 0, 0, 0);
    HLOCAL h = NewFormBlock(RQ_NEWEXPENSEFORM, "Acme", "", "");
    std::string sDisplay, sAmount;
    ArmScript({
        [](HWND hDlg) { PressKey(hDlg, 'L', RAW_ALT); },
        [](HWND hCalc) { TypeText(hCalc, "12+3.5*2="); },
        [&sDisplay](HWND hCalc) {
            sDisplay = ItemText(hCalc, IDC_CALC_DISPLAY);
            PressKey(hCalc, VK_RETURN);
        },
        [&sAmount](HWND hDlg) {
            // The field is read before it loses the focus, so the calculator's leading spaces are
            // still there.
            sAmount = ItemText(hDlg, IDC_EXPENSE_AMOUNT);
            PressKey(hDlg, VK_ESCAPE);
        },
    });
    EXPECT_EQ(RunWorkFormDialog(0, h, FORM_NEW), 0);
    EXPECT_EQ(sDisplay, "  31.00") << "operations apply in the order typed";
    EXPECT_EQ(sAmount, "  31.00");
    FreeForm(h);
}

// The amount follows the chosen option: 25000 cents from the client, 4000 from the professional,
// and zero for none. The same stored form is then opened twice more, first left alone and then
// changed.
TEST_F(AmountForms, AFixedChargeTakesTheAmountOfItsBillingOption)
{
    AddClient("Acme", 0, 0, 0, 25000);
    AddProfessional("Baker", "Ann", 0, 0, 0, 4000);
    HLOCAL h = NewFormBlock(RQ_NEWFIXEDFORM, "Acme", "Baker\tAnn", "");
    ArmScript({
        [](HWND hDlg) {
            EXPECT_TRUE(IsDlgButtonChecked(hDlg, IDC_FORM_CLIENT));
            EXPECT_EQ(ItemText(hDlg, IDC_FIXED_AMOUNT), "250.00");
            EXPECT_EQ(ItemText(hDlg, IDC_FORM_CLIENT), "Ac&me") << "A and C are the amount's and the comments' letters";
            EXPECT_FALSE(Visible(hDlg, IDC_FORM_ACTIVITY));
            SaveWindowImage(hDlg, "forms/fixed-form.png");
            // The amount is refilled by the click, which the next step checks.
            ClickItem(hDlg, IDC_FORM_NONE);
        },
        [](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_FIXED_AMOUNT), "0.00");
            ClickItem(hDlg, IDOK);
        },
    });
    EXPECT_EQ(RunWorkFormDialog(0, h, FORM_NEW), 1);
    auto rec = RecordOf<FIXEDFORM>(h);
    EXPECT_EQ(+rec.lAmount, 0);
    EXPECT_EQ(char(rec.cRateSource), 'N');
    // The setting follows the option of the form saved last: "8" after none, and "2" after the
    // professional at the end of the test.
    EXPECT_EQ(Setting("FormDefaults", "FixedFormProfile"), "8");
    // The address is taken from the block, so it must be fetched before the block is freed.
    LONG address = AddressOf(h);
    FreeForm(h);

    /* The stored form: unchanged, nothing is written; its option shown. */
    h = ReadForm(RQ_NEWFIXEDFORM, address);
    // Counting starts after the form has been read, so only writes made from the dialog onwards
    // are seen.
    ResetWrites();
    ArmScript({
        [](HWND hDlg) {
            EXPECT_TRUE(IsDlgButtonChecked(hDlg, IDC_FORM_NONE));
            ClickItem(hDlg, IDOK);
        },
    });
    EXPECT_EQ(RunWorkFormDialog(0, h, FORM_EXISTING), 1);
    EXPECT_EQ(Writes(), 0);
    /* Choosing the professional marks it changed, and it is written. */
    ArmScript({
        [](HWND hDlg) { ClickItem(hDlg, IDC_FORM_PROFESSIONAL); },
        [](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_FIXED_AMOUNT), "40.00");
            ClickItem(hDlg, IDOK);
        },
    });
    EXPECT_EQ(RunWorkFormDialog(0, h, FORM_EXISTING), 1);
    // The count was still 0 after the unchanged run, so these writes belong to the second run.
    EXPECT_GT(Writes(), 0);
    FreeForm(h);
    // A fresh read shows that the new amount and its source reached the database, not just the
    // block in memory.
    h = ReadForm(RQ_NEWFIXEDFORM, address);
    EXPECT_EQ(+RecordOf<FIXEDFORM>(h).lAmount, 4000);
    EXPECT_EQ(char(RecordOf<FIXEDFORM>(h).cRateSource), 'P');
    FreeForm(h);
    EXPECT_EQ(Setting("FormDefaults", "FixedFormProfile"), "2");
}

}  // namespace
