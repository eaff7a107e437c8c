/*
** The company profile dialog with real keys and clicks on a real office:
** new mode writes the record, edit mode updates it and leaves the password
** alone, fields are trimmed and cut at their limits, the state is kept in
** two capitals, and the close box asks before it loses a change.
*/
#include "masters/company_profile.h"

#include "masters/password.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "kit/globals.h"
#include "kit/private_messages.h"
#include "resources/ids/app.h"
#include "tests/masters/settings_test_support.h"

#include <cstring>

namespace {

using ProfileInfo = SettingsDialogTest;

// Gives the editing and closing tests a record with a known password, "secret". The names are
// filled in before the password calls and must survive them, as the editing test finds them in the
// dialog. The caller still has to write the record to the database.
COMPANYPROFILE ProtectedProfile()
{
    COMPANYPROFILE rec {};
    std::strcpy(rec.szYourName, "Ada Hollis");
    std::strcpy(rec.szCompanyName, "Hollis & Dane");
    std::strcpy(rec.szCity, "Albany");
    std::strcpy(rec.szState, "NY");
    PasswordInitProfile(&rec);
    // A function that returns a value cannot use ASSERT_EQ, which returns without one, so a
    // failure here is noted and the record is still handed back.
    EXPECT_EQ(PasswordSet(&rec, "secret"), 1);
    return rec;
}

// Starts with no profile in the database. Limits and trimming are checked twice, on the screen
// after a field is left and in the record after the save.
TEST_F(ProfileInfo, WithoutARecordTheDialogWritesOneTrimmedAndCut)
{
    ArmScript({
        [](HWND hDlg) {
            SendMessage(hDlg, PM_HELPCONTEXT, 0, 0);
            EXPECT_EQ(dwHelpContext, HELP_PROFILEINFO);
            // The global names the dialog while it runs and must be 0 again once the call has
            // returned.
            EXPECT_EQ(hwndModalDLG, hDlg);
            EXPECT_EQ(ItemText(hDlg, IDC_PROFILE_COMPANY), "");
            Retype(hDlg, IDC_PROFILE_YOURNAME, "  Ada Hollis  ");
        },
        [](HWND hDlg) { Retype(hDlg, IDC_PROFILE_COMPANY, "Hollis Dane and Partners of the Upper Hudson"); },
        [](HWND hDlg) { Retype(hDlg, IDC_PROFILE_ADDRESS1, "12 River Street"); },
        [](HWND hDlg) {
            /* Leaving the address trimmed it; the company name was cut at 35. */
            EXPECT_EQ(ItemText(hDlg, IDC_PROFILE_YOURNAME), "Ada Hollis");
            // The typed name has 44 characters; the first 35 end in the middle of "Upper".
            EXPECT_EQ(ItemText(hDlg, IDC_PROFILE_COMPANY), "Hollis Dane and Partners of the Upp");
            Retype(hDlg, IDC_PROFILE_STATE, "ny");
        },
        [](HWND hDlg) { Retype(hDlg, IDC_PROFILE_PHONE, "518-555-01234567"); },
        [](HWND hDlg) {
            // The state was typed as "ny" two steps ago; going on to the phone has turned it into
            // capitals.
            EXPECT_EQ(ItemText(hDlg, IDC_PROFILE_STATE), "NY");
            SaveWindowImage(hDlg, "profile-info.png");
            ClickItem(hDlg, IDOK);
        },
    });
    EXPECT_EQ(ProfileInfoDialog(0), 1);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(hwndModalDLG, 0);
    COMPANYPROFILE rec {};
    // The checks below compare fields of this record, so the test stops here if the save made
    // none.
    ASSERT_TRUE(ReadRecord(RQ_COMPANYPROFILE, &rec, sizeof rec));
    EXPECT_STREQ(rec.szYourName, "Ada Hollis");
    EXPECT_STREQ(rec.szCompanyName, "Hollis Dane and Partners of the Upp");
    EXPECT_STREQ(rec.szAddress1, "12 River Street");
    EXPECT_STREQ(rec.szState, "NY");
    // Of the 16 characters typed, the first 13 are kept.
    EXPECT_STREQ(rec.szPhone, "518-555-01234");
}

// Three runs on one record: a changed city is saved, a save without a change returns 0, and a
// cancelled change is dropped. The password must come through the first of them unharmed, since
// the same record holds it.
TEST_F(ProfileInfo, EditingUpdatesTheRecordAndKeepsThePassword)
{
    COMPANYPROFILE before = ProtectedProfile();
    WriteRecord(RQ_COMPANYPROFILE, &before, sizeof before);
    ArmScript({
        [](HWND hDlg) {
            EXPECT_EQ(ItemText(hDlg, IDC_PROFILE_COMPANY), "Hollis & Dane");
            EXPECT_EQ(ItemText(hDlg, IDC_PROFILE_STATE), "NY");
            Retype(hDlg, IDC_PROFILE_CITY, "Troy");
        },
        [](HWND hDlg) { PressKey(hDlg, VK_RETURN); },   /* Save is the default */
    });
    EXPECT_EQ(ProfileInfoDialog(0), 1);
    COMPANYPROFILE rec {};
    ASSERT_TRUE(ReadRecord(RQ_COMPANYPROFILE, &rec, sizeof rec));
    EXPECT_STREQ(rec.szCity, "Troy");
    EXPECT_STREQ(rec.szCompanyName, "Hollis & Dane");
    // Saving rewrites the record that also carries the password, so both its presence and its
    // value are checked afterwards.
    EXPECT_TRUE(PasswordIsOn(&rec));
    EXPECT_EQ(PasswordMatches(&rec, "secret"), 1);

    /* Nothing changed: nothing is written, Cancel writes nothing either. */
    ArmScript({[](HWND hDlg) { PressKey(hDlg, VK_RETURN); }});
    // The result tells whether something was saved and not which button was used: Return on an
    // unchanged dialog gives 0, just as Escape does below.
    EXPECT_EQ(ProfileInfoDialog(0), 0);
    ArmScript({
        [](HWND hDlg) { Retype(hDlg, IDC_PROFILE_CITY, "Utica"); },
        [](HWND hDlg) { PressKey(hDlg, VK_ESCAPE); },
    });
    EXPECT_EQ(ProfileInfoDialog(0), 0);
    ASSERT_TRUE(ReadRecord(RQ_COMPANYPROFILE, &rec, sizeof rec));
    // Troy comes from the first run; Utica was typed in the third and must not be here.
    EXPECT_STREQ(rec.szCity, "Troy");
}

TEST_F(ProfileInfo, TheCloseBoxAsksBeforeItLosesAChange)
{
    COMPANYPROFILE before = ProtectedProfile();
    WriteRecord(RQ_COMPANYPROFILE, &before, sizeof before);
    struct Case {
        int answer;
        const char* stored;    /* the company name afterwards */
        bool stillOpen;        /* the dialog stays after the answer */
    };
    // The order matters, because the record is written once, before the loop. No and Cancel leave
    // "Hollis & Dane" for the next round. Yes stores "Dane Brothers", and after that typing the
    // same name would be no change and raise no question, so it comes last.
    const Case cases[] = {
        {IDNO, "Hollis & Dane", false},
        {IDCANCEL, "Hollis & Dane", true},
        {IDYES, "Dane Brothers", false},
    };
    for (const Case& c : cases) {
        boxes.clear();
        // The reply is set before the dialog runs, for the question box that the close box brings
        // up.
        answers = {c.answer};
        // Starts as false because after No or Yes the dialog may be gone before the third step can
        // run. False is then the expected value.
        bool bOpen = false;
        ArmScript({
            [](HWND hDlg) { Retype(hDlg, IDC_PROFILE_COMPANY, "Dane Brothers"); },
            [](HWND hDlg) { cx::platform::PlatformRawClose(hDlg); },
            [&bOpen](HWND hDlg) {
                // The handle may no longer name a window, so IsWindow is asked first. If the
                // dialog did stay, Escape has to end it, or the call below would not return.
                bOpen = IsWindow(hDlg) && IsWindowVisible(hDlg);
                if (bOpen)
                    PressKey(hDlg, VK_ESCAPE);
            },
        });
        ProfileInfoDialog(0);
        // One box is expected even after Cancel, where Escape follows with the change still in the
        // field: that key must not ask again. The assertion also guards the use of boxes[0].
        ASSERT_EQ(boxes.size(), 1u) << c.answer;
        EXPECT_EQ(boxes[0].text, "Save changes?");
        EXPECT_EQ(boxes[0].caption, "Closing");
        EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
        EXPECT_EQ(bOpen, c.stillOpen) << c.answer;
        COMPANYPROFILE rec {};
        ASSERT_TRUE(ReadRecord(RQ_COMPANYPROFILE, &rec, sizeof rec));
        EXPECT_STREQ(rec.szCompanyName, c.stored) << c.answer;
    }

    /* Without a change the close box closes at once. */
    boxes.clear();
    // The record now holds "Dane Brothers" from the last round, and nothing is typed over it.
    ArmScript({[](HWND hDlg) { cx::platform::PlatformRawClose(hDlg); }});
    EXPECT_EQ(ProfileInfoDialog(0), 0);
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
