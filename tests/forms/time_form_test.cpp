/*
** The time form dialog on real databases, driven with real keys and clicks:
** defaults by billing option, the billable amount as the fields change, the
** checks of the failure table with the focus where it belongs, saving new
** and stored forms, and the timer's time.
*/
#include "forms/time_form.h"

#include <cstring>
#include <functional>

#include "forms/fields.h"
#include "forms/form_common.h"
#include "forms/units.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/memory.h"
#include "platform/profile.h"
#include "platform/window.h"
#include "store/access.h"
#include "tests/forms/form_fixture.h"

namespace {

using TimeForm = FormDialogTest;

// Drives the time form dialog from scripts and checks both what its controls show and what ends up
// in the form block and the store. A test adds the records it needs, builds or reads a form block,
// arms a list of steps and then calls RunWorkFormDialog, which returns 1 for a saved form and 0
// for one that was cancelled or refused. The script must be armed before that call. Typing,
// leaving a field and reading the results are usually separate steps, since fields are normalised
// and amounts recomputed when the focus moves on. Stored results are checked by reading the form
// again at its address or by copying the record out of the block.
TIMEFORM RecordOf(HLOCAL h)
{
    TIMEFORM rec;
    // The record lies REQMEMBER_RECORD bytes into the block. It is copied out while the block is
    // locked, so the result stays valid after the block is unlocked or freed.
    std::memcpy(&rec, static_cast<BYTE*>(LocalLock(h)) + REQMEMBER_RECORD, sizeof rec);
    LocalUnlock(h);
    return rec;
}

// The length is given explicitly, so the date field needs no terminating null: the result is the
// eight characters yyyymmdd.
std::string Date(const char* ach)
{
    return std::string(ach, 8);
}

TEST_F(TimeForm, ANewFormTakesTheClientsDefaultsAndIsWrittenOnSave)
{
    // The three records have different rates and roundings, so the values on screen show which one
    // supplied the defaults. Rates are in hundredths (7500 shows as 75.00) and the number after
    // the rate is the minimum in minutes.
    AddClient("Acme", 7500, 0, ROUND_UP_QUARTER, 0);
    AddProfessional("Baker", "Ann", 10000, 0, ROUND_NONE, 0);
    AddActivity("Audit", 6000, 30, ROUND_NEAREST_QUARTER, 0, 0);
    // The professional's last and first names are joined by a tab in the block; the dialog shows
    // them as "Baker, Ann".
    HLOCAL h = NewFormBlock(RQ_NEWTIMEFORM, "Acme", "Baker\tAnn", "Audit", "Phase 1");
    ArmScript({
        [](HWND hDlg) {
            /* The names take letters the dialog's own controls leave. */
            EXPECT_EQ(ItemText(hDlg, IDC_FORM_CLIENT), "&Acme");
            EXPECT_EQ(ItemText(hDlg, IDC_FORM_PROFESSIONAL), "&Baker, Ann");
            // Acme already uses the A, so Audit is marked at its second letter.
            EXPECT_EQ(ItemText(hDlg, IDC_FORM_ACTIVITY), "A&udit");
            EXPECT_TRUE(IsDlgButtonChecked(hDlg, IDC_FORM_CLIENT));
            EXPECT_TRUE(Focused(hDlg, IDC_FORM_CLIENT));
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_RATE), "75.00");
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_ROUNDING), "Up to 1/4 hr");
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_MINIMUM), "00:00");
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_AMOUNT), "$0.00");
            EXPECT_EQ(ItemText(hDlg, IDC_FORM_PROJECT), "Phase 1");
            EXPECT_EQ(ItemText(hDlg, IDC_FORM_FROM), "03/15/24");
            EXPECT_EQ(ItemText(hDlg, IDC_FORM_TO), "03/15/24");
            EXPECT_FALSE(Enabled(hDlg, IDC_TIME_GETTIMER)) << "no timer window is open";
            SendMessage(hDlg, PM_HELPCONTEXT, 0, 0);
            EXPECT_EQ(dwHelpContext, 602u);
            Retype(hDlg, IDC_TIME_HOURS, "1:07");
        },
        [](HWND hDlg) { PressKey(hDlg, VK_TAB); },
        [](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_HOURS), "01:07");
            // 1:07 is 67 minutes, which the client's rounding takes up to 75. The amount comes
            // from the billable time: 75 / 60 * 75.00 = 93.75.
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_BILLABLE), "01:15");
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_AMOUNT), "$93.75");
            // The year is left out on purpose; the dialog supplies it, giving 03/01/24.
            Retype(hDlg, IDC_FORM_FROM, "3/1");
            // Typing here takes the focus off the From date, which is what lets the next step see
            // it normalised.
            Retype(hDlg, IDC_COMMENTS, "Drafted the brief");
        },
        [](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_FORM_FROM), "03/01/24") << "normalised when left";
            SaveWindowImage(hDlg, "forms/time-form.png");
            ClickItem(hDlg, IDOK);
        },
    });
    EXPECT_EQ(RunWorkFormDialog(0, h, FORM_NEW), 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(NewForms(), 1);

    // The form is read afresh from the store, so the checks below prove what was written and not
    // just what the dialog left in the caller's block.
    HLOCAL hStored = ReadForm(RQ_NEWTIMEFORM, AddressOf(h));
    TIMEFORM rec = RecordOf(hStored);
    // EXPECT_EQ takes its arguments by reference; the unary plus hands it a temporary value in
    // place of the record's own field.
    EXPECT_EQ(+rec.lRate, 7500);
    EXPECT_EQ(+rec.lHours, 67);
    EXPECT_EQ(+rec.lBillableHours, 75);
    EXPECT_EQ(+rec.nMinimumBillable, 0);
    EXPECT_EQ(+rec.bRounding, ROUND_UP_QUARTER);
    EXPECT_EQ(char(rec.cRateSource), 'C');
    EXPECT_EQ(Date(rec.achFromDate), "20240301");
    // The To date was not touched, so it keeps the 03/15/24 the dialog opened with.
    EXPECT_EQ(Date(rec.achToDate), "20240315");
    EXPECT_EQ(CommentsOf(hStored), "Drafted the brief");
    EXPECT_STREQ(szPrevFromDate, "03/01/24") << "the next new form opens with this form's dates";
    EXPECT_EQ(Setting("FormDefaults", "TimeFormProfile"), "<missing>") << "the default did not change";
    FreeForm(hStored);
    FreeForm(h);
}

// Walks through all four billing options in one dialog. Each choice must replace the rate,
// rounding and minimum, while the hours typed along the way are kept.
TEST_F(TimeForm, ChoosingABillingOptionLoadsThatRecordsDefaults)
{
    AddClient("Acme", 7500, 0, ROUND_UP_QUARTER, 0);
    AddProfessional("Baker", "Ann", 10000, 0, ROUND_NONE, 0);
    AddActivity("Audit", 6000, 30, ROUND_NEAREST_QUARTER, 0, 0);
    HLOCAL h = NewFormBlock(RQ_NEWTIMEFORM, "Acme", "Baker\tAnn", "Audit");
    ArmScript({
        /* The arrow keys move through the options as clicks do. */
        [](HWND hDlg) { PressKey(hDlg, VK_DOWN); },
        [](HWND hDlg) {
            EXPECT_TRUE(IsDlgButtonChecked(hDlg, IDC_FORM_PROFESSIONAL));
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_RATE), "100.00");
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_ROUNDING), "None");
            ClickItem(hDlg, IDC_FORM_ACTIVITY);
        },
        [](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_RATE), "60.00");
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_ROUNDING), "To nearest 1/4 hr");
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_MINIMUM), "00:30");
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_BILLABLE), "00:30") << "no time still bills the minimum";
            Retype(hDlg, IDC_TIME_HOURS, "0:20");
        },
        [](HWND hDlg) { PressKey(hDlg, VK_TAB); },
        [](HWND hDlg) {
            // 20 minutes to the nearest quarter is 15, which is below the minimum of 30, so 30
            // minutes are billed: half an hour at 60.00 is 30.00.
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_BILLABLE), "00:30");
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_AMOUNT), "$30.00");
            ClickItem(hDlg, IDC_FORM_NONE);
        },
        [](HWND hDlg) {
            // The option without a record clears the rate and the minimum, so the 20 minutes typed
            // earlier now cost nothing.
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_RATE), "0.00");
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_MINIMUM), "00:00");
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_AMOUNT), "$0.00");
            // Going back to the activity loads its defaults a second time; the saved record below
            // must show 6000 and 30 again beside the 20 minutes typed before the switch.
            ClickItem(hDlg, IDC_FORM_ACTIVITY);
        },
        [](HWND hDlg) { ClickItem(hDlg, IDOK); },
    });
    EXPECT_EQ(RunWorkFormDialog(0, h, FORM_NEW), 1);
    TIMEFORM rec = RecordOf(h);
    EXPECT_EQ(+rec.lRate, 6000);
    EXPECT_EQ(+rec.lHours, 20);
    EXPECT_EQ(+rec.lBillableHours, 30);
    EXPECT_EQ(+rec.nMinimumBillable, 30);
    EXPECT_EQ(char(rec.cRateSource), 'A');
    // 4 is the activity's value in this setting. It is written because the form was saved with an
    // option other than the one it opened with.
    EXPECT_EQ(Setting("FormDefaults", "TimeFormProfile"), "4");
    FreeForm(h);
}

TEST_F(TimeForm, AnOptionWhoseRecordCannotBeReadKeepsTheValuesShown)
{
    // The client's minimum and rounding are not zero or none, so values that were kept can be told
    // from values that were cleared.
    AddClient("Acme", 7500, 15, ROUND_UP_HOUR, 0);
    // Neither this professional nor this activity has been added, so reading their records finds
    // nothing.
    HLOCAL h = NewFormBlock(RQ_NEWTIMEFORM, "Acme", "Gone\tNot", "Deleted");
    ArmScript({
        [](HWND hDlg) { ClickItem(hDlg, IDC_FORM_PROFESSIONAL); },
        [](HWND hDlg) { ClickItem(hDlg, IDC_FORM_ACTIVITY); },
        [](HWND hDlg) {
            EXPECT_TRUE(IsDlgButtonChecked(hDlg, IDC_FORM_ACTIVITY));
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_RATE), "75.00");
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_ROUNDING), "Up to hr");
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_MINIMUM), "00:15");
            PressKey(hDlg, VK_RETURN);
        },
    });
    EXPECT_EQ(RunWorkFormDialog(0, h, FORM_NEW), 1);
    EXPECT_TRUE(boxes.empty()) << "a record not found is no error to report";
    EXPECT_EQ(+RecordOf(h).lRate, 7500);
    // The letter follows the option chosen, even though the rate still shown came from the client.
    EXPECT_EQ(char(RecordOf(h).cRateSource), 'A');
    FreeForm(h);
}

TEST_F(TimeForm, ANameLessOptionIsHiddenAndItsDefaultFallsToNone)
{
    AddClient("Acme", 7500, 0, ROUND_NONE, 0);
    WritePrivateProfileString("FormDefaults", "TimeFormProfile", "20", "cardinex.ini");   /* activity, bit 16 kept */
    // The empty activity name is what hides that option; the saved default of activity then has
    // nothing to select.
    HLOCAL h = NewFormBlock(RQ_NEWTIMEFORM, "Acme", "Baker\tAnn", "");
    ArmScript({
        [](HWND hDlg) {
            EXPECT_FALSE(Visible(hDlg, IDC_FORM_ACTIVITY));
            EXPECT_TRUE(IsDlgButtonChecked(hDlg, IDC_FORM_NONE));
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_RATE), "0.00");
            /* "&None" closes up below the professional. */
            EXPECT_EQ(Top(hDlg, IDC_FORM_NONE) - Top(hDlg, IDC_FORM_PROFESSIONAL),
                      Top(hDlg, IDC_FORM_PROFESSIONAL) - Top(hDlg, IDC_FORM_CLIENT));
            ClickItem(hDlg, IDOK);
        },
    });
    EXPECT_EQ(RunWorkFormDialog(0, h, FORM_NEW), 1);
    EXPECT_EQ(char(RecordOf(h).cRateSource), 'N');
    // The setting was 20, which is 16 + 4. Saving with no billing option replaces the 4 by 8 and
    // leaves the 16, giving 24.
    EXPECT_EQ(Setting("FormDefaults", "TimeFormProfile"), "24") << "the bits above the option are kept";
    FreeForm(h);
}

TEST_F(TimeForm, EveryCheckOfTheFailureTableWarnsOnceAndPutsTheFocusBack)
{
    AddClient("Acme", 7500, 0, ROUND_NONE, 0);
    // One row of the table: what to type, how to leave the field, and the one message and the
    // focus expected. A null pointer leaves the field at its default, so a row with one date is
    // checked against 03/15/24 in the other.
    struct Case {
        const char* from;      /* nullptr: left as it is */
        const char* to;
        const char* rate;
        bool bTabOut;          /* leave the last field with Tab instead of saving with Enter */
        const char* message;
        int focus;
    };
    // Two-digit years from 80 to 99 belong to the 1900s and 00 to 79 to the 2000s. So 1/1/00
    // (2000) comes after 12/31/99 (1999), and 12/31/79 (2079) after 1/1/80 (1980). 2/29/01 is
    // refused because 2001 is no leap year, and 7-4-24 shows that dashes do not separate a date.
    const Case cases[] = {
        {"13/45/24", nullptr, nullptr, false, "Invalid date.", IDC_FORM_FROM},
        {"7-4-24", nullptr, nullptr, false, "Invalid date.", IDC_FORM_FROM},
        {nullptr, "2/30/24", nullptr, false, "Invalid date.", IDC_FORM_TO},
        {nullptr, "2/29/01", nullptr, false, "Invalid date.", IDC_FORM_TO},
        {"3/20/24", "3/10/24", nullptr, false, "From date should be before To date.", IDC_FORM_TO},
        {"1/1/00", "12/31/99", nullptr, false, "From date should be before To date.", IDC_FORM_TO},
        {"12/31/79", "1/1/80", nullptr, false, "From date should be before To date.", IDC_FORM_TO},
        {nullptr, nullptr, "10000", true, "Maximum value is 9999.99", IDC_TIME_RATE},
        {nullptr, nullptr, "-10000", true, "Maximum value is 9999.99", IDC_TIME_RATE},
        {nullptr, nullptr, "10000", false, "Maximum value is 9999.99", IDC_TIME_RATE},   /* saved from the rate */
    };
    for (const Case& c : cases) {
        // The list is emptied for each row, because the check below compares it with exactly one
        // message; a warning given twice would fail too.
        boxes.clear();
        // The last step only notes what it saw. The checks come after the dialog has closed, where
        // they can name the row that failed.
        std::string sAmount, sFocus;
        bool bFocus = false;
        HLOCAL h = NewFormBlock(RQ_NEWTIMEFORM, "Acme", "", "");
        ArmScript({
            [&c](HWND hDlg) {
                // The hours go in first, so that the field under test is the last one typed in and
                // has the focus when the key is pressed.
                Retype(hDlg, IDC_TIME_HOURS, "2");
                if (c.from)
                    Retype(hDlg, IDC_FORM_FROM, c.from);
                if (c.to)
                    Retype(hDlg, IDC_FORM_TO, c.to);
                if (c.rate)
                    Retype(hDlg, IDC_TIME_RATE, c.rate);
            },
            [&c](HWND hDlg) { PressKey(hDlg, c.bTabOut ? VK_TAB : VK_RETURN); },
            [&](HWND hDlg) {
                bFocus = Focused(hDlg, c.focus);
                sAmount = ItemText(hDlg, IDC_TIME_AMOUNT);
                PressKey(hDlg, VK_ESCAPE);
            },
        });
        // The refused save must leave the dialog open. It is the Escape in the last step that
        // closes it, hence 0.
        EXPECT_EQ(RunWorkFormDialog(0, h, FORM_NEW), 0) << c.message;
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.message}) << (c.from ? c.from : c.to ? c.to : c.rate);
        EXPECT_TRUE(bFocus) << (c.from ? c.from : c.to ? c.to : c.rate);
        if (c.rate) {
            // Two hours at the client's 75.00 make 150.00, the amount from before the bad rate was
            // typed.
            EXPECT_EQ(sAmount, "$150.00") << "a refused rate recomputes nothing";
        }
        EXPECT_EQ(NewForms(), 0);
        FreeForm(h);
    }
}

TEST_F(TimeForm, DatesAcrossTheCenturyAndTheCycleAreStoredInOrder)
{
    AddClient("Acme", 0, 0, ROUND_NONE, 0);
    // The same two-digit year rule from the accepting side: 1/1/80 to 12/31/79 is a valid range
    // running from 1980 to 2079, the reverse of a pair refused in the failure table.
    const struct { const char* from; const char* to; const char* storedFrom; const char* storedTo; } cases[] = {
        {"12/31/99", "1/1/00", "19991231", "20000101"},
        {"2/29/00", "2/29/00", "20000229", "20000229"},
        {"1/1/80", "12/31/79", "19800101", "20791231"},
        {"", "", "\0\0\0\0\0\0\0\0", "\0\0\0\0\0\0\0\0"},
    };
    for (const auto& c : cases) {
        HLOCAL h = NewFormBlock(RQ_NEWTIMEFORM, "Acme", "", "");
        ArmScript({
            [&c](HWND hDlg) {
                Retype(hDlg, IDC_FORM_FROM, c.from);
                Retype(hDlg, IDC_FORM_TO, c.to);
            },
            [](HWND hDlg) { PressKey(hDlg, VK_RETURN); },
        });
        EXPECT_EQ(RunWorkFormDialog(0, h, FORM_NEW), 1) << c.from;
        TIMEFORM rec = RecordOf(h);
        // All eight bytes are compared with memcmp, because a string comparison would stop at the
        // first null of an empty date.
        EXPECT_EQ(std::memcmp(rec.achFromDate, c.storedFrom, 8), 0) << c.from;
        EXPECT_EQ(std::memcmp(rec.achToDate, c.storedTo, 8), 0) << c.to;
        FreeForm(h);
    }
    EXPECT_TRUE(boxes.empty());
    // This relies on the row with empty dates being the last one saved; a row added after it would
    // change the remembered date.
    EXPECT_STREQ(szPrevFromDate, "") << "an empty date is remembered too";
}

// All rows run in a single dialog, so each one also starts from the hours and rate the row before
// it left behind.
TEST_F(TimeForm, RatesAndHoursGiveTheAmountAtAndBeyondTheirLimits)
{
    AddClient("Acme", 0, 0, ROUND_NONE, 0);
    struct Row {
        const char* hours;
        const char* rate;
        const char* rateShown;
        const char* hoursShown;
        const char* billable;
        const char* amount;
    };
    // Amounts are minutes * rate / 60, rounded to the cent: 10 minutes at 33.33 is 5.555, shown as
    // 5.56, and the negative case rounds away from zero in the same way. At the top, 59999 minutes
    // times 999999 hundredths is about 60 billion, more than 32 bits hold, so the calculation
    // needs a wider intermediate value.
    static const Row rows[] = {
        {"2:00", "-50.00", "50.00", "-02:00", "-02:00", "$-100.00"},   /* a negative rate turns the hours */
        {"0:10", "33.33", "33.33", "00:10", "00:10", "$5.56"},
        {"-0:10", "33.33", "33.33", "-00:10", "-00:10", "$-5.56"},
        {"1.5", "10", "10.00", "01:30", "01:30", "$15.00"},
        {"150:00", "10", "10.00", "150:00", "150:00", "$1500.00"},    /* three-digit hours */
        {"999:59", "9999.99", "9999.99", "999:59", "999:59", "$9999823.33"},
        {"1000", "1", "1.00", "00:00", "00:00", "$0.00"},             /* 1000 hours wrap */
    };
    std::vector<DialogStep> steps;
    for (const Row& r : rows) {
        // The steps run later, inside RunWorkFormDialog, so they may refer to the row only because
        // the table outlives the call.
        steps.push_back([&r](HWND hDlg) {
            Retype(hDlg, IDC_TIME_HOURS, r.hours);
            // The rate is typed last, so that Tab leaves it with the new hours already in place; a
            // negative rate then becomes positive and turns the sign of those hours.
            Retype(hDlg, IDC_TIME_RATE, r.rate);
        });
        steps.push_back([](HWND hDlg) { PressKey(hDlg, VK_TAB); });
        steps.push_back([&r](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_RATE), r.rateShown) << r.rate;
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_HOURS), r.hoursShown) << r.hours;
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_BILLABLE), r.billable) << r.hours;
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_AMOUNT), r.amount) << r.rate << " " << r.hours;
        });
    }
    steps.push_back([](HWND hDlg) { PressKey(hDlg, VK_ESCAPE); });
    HLOCAL h = NewFormBlock(RQ_NEWTIMEFORM, "Acme", "", "");
    ArmScript(steps);
    EXPECT_EQ(RunWorkFormDialog(0, h, FORM_NEW), 0);
    // If the dialog closed early, the remaining rows would go unchecked without any failure; this
    // makes sure every step ran.
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_TRUE(boxes.empty());
    FreeForm(h);
}

TEST_F(TimeForm, AStoredFormIsUpdatedOnlyWhenItChangedAndCancelKeepsItsBlock)
{
    AddClient("Acme", 7500, 0, ROUND_NONE, 0);
    HLOCAL hNew = NewFormBlock(RQ_NEWTIMEFORM, "Acme", "", "");
    ArmScript({
        [](HWND hDlg) {
            Retype(hDlg, IDC_TIME_HOURS, "2");
            Retype(hDlg, IDC_COMMENTS, "First draft");
        },
        [](HWND hDlg) { ClickItem(hDlg, IDOK); },
    });
    ASSERT_EQ(RunWorkFormDialog(0, hNew, FORM_NEW), 1);
    // The address is kept because the block is freed next; it is the way back to the same stored
    // form for the rest of the test.
    LONG address = AddressOf(hNew);
    FreeForm(hNew);

    /* Saved as it stands: nothing is written. */
    HLOCAL h = ReadForm(RQ_NEWTIMEFORM, address);
    // The counter is reset after the form is read and before the dialog opens, so what it counts
    // comes from the dialog run.
    ResetWrites();
    ArmScript({
        [](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_HOURS), "02:00");
            EXPECT_EQ(ItemText(hDlg, IDC_COMMENTS), "First draft");
            EXPECT_EQ(ItemText(hDlg, IDC_FORM_FROM), "03/15/24");
            EXPECT_TRUE(IsDlgButtonChecked(hDlg, IDC_FORM_CLIENT));
            ClickItem(hDlg, IDOK);
        },
    });
    // Saving an unchanged form still returns 1; only the write is skipped.
    EXPECT_EQ(RunWorkFormDialog(0, h, FORM_EXISTING), 1);
    EXPECT_EQ(Writes(), 0);

    /* Cancel after a billing option loaded other defaults: the block is as it was. */
    ArmScript({
        [](HWND hDlg) { ClickItem(hDlg, IDC_FORM_NONE); },
        [](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_RATE), "0.00");
            PressKey(hDlg, VK_ESCAPE);
        },
    });
    EXPECT_EQ(RunWorkFormDialog(0, h, FORM_EXISTING), 0);
    // The option put 0.00 in the dialog's rate field, but the caller's block must still hold the
    // 7500 it was read with.
    EXPECT_EQ(+RecordOf(h).lRate, 7500);
    EXPECT_EQ(Writes(), 0);

    /* A change is written. */
    ArmScript({
        [](HWND hDlg) { Retype(hDlg, IDC_TIME_HOURS, "3"); },
        [](HWND hDlg) { ClickItem(hDlg, IDOK); },
    });
    EXPECT_EQ(RunWorkFormDialog(0, h, FORM_EXISTING), 1);
    // Only the fact of writing matters here, not how many writes one update takes.
    EXPECT_GT(Writes(), 0);
    FreeForm(h);
    HLOCAL hStored = ReadForm(RQ_NEWTIMEFORM, address);
    EXPECT_EQ(RecordOf(hStored).lHours, 180);
    EXPECT_EQ(CommentsOf(hStored), "First draft");
    FreeForm(hStored);
    // The change went to the form already stored; a count of 2 would mean that saving had added a
    // copy.
    EXPECT_EQ(NewForms(), 1);
}

TEST_F(TimeForm, AFiledFormIsEditedInItsClientsFolder)
{
    AddClient("Acme", 7500, 0, ROUND_NONE, 0);
    // The block is a plain request header followed by the folder record. The folder is written
    // before the form that names it as owner.
    HLOCAL hFolder = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, REQPLAIN_RECORD + sizeof(FOLDER));
    auto* pFolder = static_cast<BYTE*>(LocalLock(hFolder));
    reinterpret_cast<REQPLAIN*>(pFolder)->nCode = RQ_WIPFOLDER;
    std::strcpy(reinterpret_cast<FOLDER*>(pFolder + REQPLAIN_RECORD)->szName, "Acme");
    LocalUnlock(hFolder);
    ASSERT_EQ(dbv_Write(hFolder), DBV_OK);
    LocalFree(hFolder);
    HLOCAL h = NewFormBlock(RQ_WIPTIMEFORM, "Acme", "", "");
    auto* p = static_cast<REQTIMEFORM*>(LocalLock(h));
    // The owner is the folder written above, which makes this a filed form and not one among the
    // new forms.
    std::strcpy(p->h.szOwner, "Acme");
    p->rec.lRate = 7500;
    p->rec.lHours = 60;
    p->rec.lBillableHours = 60;
    p->rec.cRateSource = 'C';
    // Only the From date is filled in, so the dialog has one stored date and one empty date to
    // show.
    std::memcpy(p->rec.achFromDate, "19991231", 8);
    LocalUnlock(h);
    ASSERT_EQ(dbv_Write(h), DBV_OK);
    LONG address = AddressOf(h);
    FreeForm(h);

    h = ReadForm(RQ_WIPTIMEFORM, address);
    ArmScript({
        [](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_FORM_FROM), "12/31/99");
            EXPECT_EQ(ItemText(hDlg, IDC_FORM_TO), "") << "an empty stored date stays empty";
            EXPECT_EQ(ItemText(hDlg, IDC_TIME_AMOUNT), "$75.00");
            Retype(hDlg, IDC_TIME_HOURS, "1:30");
        },
        [](HWND hDlg) { PressKey(hDlg, VK_RETURN); },
    });
    EXPECT_EQ(RunWorkFormDialog(0, h, FORM_EXISTING), 1);
    FreeForm(h);
    h = ReadForm(RQ_WIPTIMEFORM, address);
    TIMEFORM rec = RecordOf(h);
    EXPECT_EQ(+rec.lHours, 90);
    EXPECT_EQ(+rec.lBillableHours, 90);
    EXPECT_EQ(Date(rec.achFromDate), "19991231");
    FreeForm(h);
    EXPECT_EQ(NewForms(), 0) << "nothing went to the new forms";
    // The edited form is dated 12/31/99, so that date would appear here if saving a filed form
    // changed the remembered one.
    EXPECT_STREQ(szPrevFromDate, "03/15/24") << "only new forms set the next form's dates";
}

TEST_F(TimeForm, CommentsKeepTheirPlaceAfterALongSessionsAllocations)
{
    /* 2026-12-25: local handles were handed out round-robin up to 0xFFFF,
    ** and a comment handle of 0x8000 or more reads as a negative short in
    ** the block: the dialog showed no comments and saving deleted them. */
    AddClient("Acme", 0, 0, ROUND_NONE, 0);
    HLOCAL hNew = NewFormBlock(RQ_NEWTIMEFORM, "Acme", "", "");
    ArmScript({
        [](HWND hDlg) { Retype(hDlg, IDC_COMMENTS, "Keep me"); },
        [](HWND hDlg) { ClickItem(hDlg, IDOK); },
    });
    ASSERT_EQ(RunWorkFormDialog(0, hNew, FORM_NEW), 1);
    LONG address = AddressOf(hNew);
    FreeForm(hNew);
    // 70000 allocations are more than the 65536 values of a 16-bit handle, so handles given out in
    // turn pass through the whole range at least once.
    for (int i = 0; i < 70000; ++i)
        LocalFree(LocalAlloc(LMEM_MOVEABLE, 4));
    // Each round reads, shows and saves the form again, then uses up 20000 more handles. With
    // handles given out in turn, the comments get one from a different part of the range each
    // time. A comment lost on saving would be missing in the next round, or in the final read
    // after the last one.
    for (int round = 0; round < 3; ++round) {
        HLOCAL h = ReadForm(RQ_NEWTIMEFORM, address);
        std::string sShown;
        ArmScript({
            [&sShown](HWND hDlg) {
                sShown = ItemText(hDlg, IDC_COMMENTS);
                ClickItem(hDlg, IDOK);
            },
        });
        EXPECT_EQ(RunWorkFormDialog(0, h, FORM_EXISTING), 1);
        EXPECT_EQ(sShown, "Keep me") << round;
        FreeForm(h);
        for (int i = 0; i < 20000; ++i)
            LocalFree(LocalAlloc(LMEM_MOVEABLE, 4));
    }
    HLOCAL h = ReadForm(RQ_NEWTIMEFORM, address);
    EXPECT_EQ(CommentsOf(h), "Keep me");
    FreeForm(h);
}

/* A stand-in timer window: it answers the two questions as the timer does. */
LONG g_timerSeconds, g_timerRate;

// Answers the two timer questions from the globals, which each case sets before its dialog opens,
// and passes other messages to the default procedure.
LRESULT TIMERSTANDIN(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == PM_GETTIMERSECONDS)
        return g_timerSeconds;
    if (msg == PM_GETTIMERRATE)
        return g_timerRate;
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(TimeForm, GetTimerTakesTheTimersWholeMinutesAndItsRate)
{
    AddClient("Acme", 7500, 0, ROUND_NONE, 0);
    WNDCLASS wc {};
    wc.lpfnWndProc = TIMERSTANDIN;
    wc.lpszClassName = "C5";
    RegisterClass(&wc);
    HWND hwndWorkArea = CreateWindow("TestScript", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    // The window is a child of the work area that is put into hwndMDIClient below, so destroying
    // the work area at the end removes it as well.
    HWND hwndTimer = CreateWindow("C5", "Timer", WS_CHILD, 0, 0, 5, 5, hwndWorkArea, 0, 0, nullptr);
    ASSERT_NE(hwndTimer, 0);
    // The global is put back after the cases, so that later tests do not see a window that has
    // been destroyed.
    HWND hwndWorkAreaBefore = hwndMDIClient;
    hwndMDIClient = hwndWorkArea;

    // Seconds beyond a whole minute are dropped: 3599 is 59 minutes, at 60.00 an hour 59.00. 90
    // seconds is one minute at the client's 75.00, so 1.25. 360060 seconds is 6001 minutes, shown
    // as 100:01, and at 1.00 an hour that is 100.0167, rounded to 100.02.
    const struct { LONG seconds; LONG rate; const char* hours; const char* rateShown; const char* amount; } cases[] = {
        {3599, 6000, "00:59", "60.00", "$59.00"},
        {90, 0, "00:01", "75.00", "$1.25"},          /* no rate on the timer: the form's stays */
        {360000 + 60, 100, "100:01", "1.00", "$100.02"},
    };
    for (const auto& c : cases) {
        g_timerSeconds = c.seconds;
        g_timerRate = c.rate;
        HLOCAL h = NewFormBlock(RQ_NEWTIMEFORM, "Acme", "", "");
        ArmScript({
            [](HWND hDlg) {
                EXPECT_TRUE(Enabled(hDlg, IDC_TIME_GETTIMER));
                ClickItem(hDlg, IDC_TIME_GETTIMER);
            },
            [&c](HWND hDlg) {
                EXPECT_EQ(ItemText(hDlg, IDC_TIME_HOURS), c.hours) << c.seconds;
                EXPECT_EQ(ItemText(hDlg, IDC_TIME_RATE), c.rateShown) << c.seconds;
                EXPECT_EQ(ItemText(hDlg, IDC_TIME_AMOUNT), c.amount) << c.seconds;
                PressKey(hDlg, VK_ESCAPE);
            },
        });
        EXPECT_EQ(RunWorkFormDialog(0, h, FORM_NEW), 0);
        FreeForm(h);
    }
    hwndMDIClient = hwndWorkAreaBefore;
    DestroyWindow(hwndWorkArea);
}

// No script is armed in this test, since each call must return 0 without a dialog for steps to act
// on.
TEST_F(TimeForm, BlocksThatAreNoFormOpenNothing)
{
    HLOCAL hClient = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, 600);
    static_cast<REQPLAIN*>(LocalLock(hClient))->nCode = RQ_CLIENT;
    LocalUnlock(hClient);
    EXPECT_EQ(RunWorkFormDialog(0, hClient, FORM_NEW), 0);
    LocalFree(hClient);
    HLOCAL hShort = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, 60);
    // The code is that of a real time form, so the size of the block is the reason left to refuse
    // it.
    static_cast<REQPLAIN*>(LocalLock(hShort))->nCode = RQ_NEWTIMEFORM;
    LocalUnlock(hShort);
    EXPECT_EQ(RunWorkFormDialog(0, hShort, FORM_NEW), 0) << "a block too small for its form";
    LocalFree(hShort);
    HLOCAL h = NewFormBlock(RQ_NEWTIMEFORM, "Acme", "", "");
    // Here the block is a good one and only the mode is wrong, neither FORM_NEW nor FORM_EXISTING.
    EXPECT_EQ(RunWorkFormDialog(0, h, 59), 0) << "no such mode";
    FreeForm(h);
    EXPECT_EQ(NewForms(), 0);
}

}  // namespace
