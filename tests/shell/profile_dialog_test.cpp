/*
** The dialog-bound settings: the terminology words between the settings,
** the launch pad and the dialog fields; the billing option preselected in
** new forms; the close-period reports. Writes happen only on a change and
** keep the stored high bits.
*/
#include <sys/stat.h>

#include "tests/forms/fields_fixture.h"
#include "kit/terminology_dialog.h"
#include "shell/profile_dialog.h"
#include "shell/toolbar.h"

namespace {

// Checks that settings travel both ways between cardinex.ini and the controls of the dialog hDlg.
// The tests store a value or set the controls, call the function under test and look at the other
// side. Key reads the stored text, while Inode shows whether the file was replaced, so an equal
// inode after a call means that nothing was written. The terminology test also follows the words
// into the launch pad's captions.
class ProfileDialog : public FieldsTest {
protected:
    // The default "<missing>" tells a key that was never written from one stored empty.
    std::string Key(const char* section, const char* key)
    {
        char buf[128];
        GetPrivateProfileString(section, key, "<missing>", buf, sizeof buf, "cardinex.ini");
        return buf;
    }
    /* The settings file's identity: a write replaces the file. */
    ino_t Inode()
    {
        struct stat st {};
        // 0 stands for no file. The tests store a key before they first ask, so two zeros are
        // never taken for an unchanged file.
        return stat((dir + "/cardinex.ini").c_str(), &st) == 0 ? st.st_ino : 0;
    }
};

TEST_F(ProfileDialog, TerminologyGoesFromTheFieldsToTheSettingsAndTheLaunchPad)
{
    // With TRUE the call returns 464 here; with FALSE, further down, it returns 0 although 499 is
    // stored by then. The fields are filled either way.
    EXPECT_EQ(GetTerminologyProfile(hDlg, kTermClient, kTermPro, kTermAct, kTermPrj, TRUE), 464);
    EXPECT_EQ(ItemText(kTermClient), "Client");
    EXPECT_EQ(ItemText(kTermPro), "Professional");
    EXPECT_EQ(ItemText(kTermAct), "Activity");
    EXPECT_EQ(ItemText(kTermPrj), "Project");

    SetDlgItemText(hDlg, kTermClient, "Patient");
    SetDlgItemText(hDlg, kTermPro, "Physician of the house");   /* cut to 15 */
    SetDlgItemText(hDlg, kTermAct, "Procedure");
    SetDlgItemText(hDlg, kTermPrj, "Program");
    EXPECT_EQ(SetTerminologyProfile(hDlg, kTermClient, kTermPro, kTermAct, kTermPrj, 499), 1);
    EXPECT_EQ(Key("LaunchPadDefaults", "AddressBook"), "Patient");
    // "Physician" is 9 characters, " of " brings it to 13 and "th" to 15.
    EXPECT_EQ(Key("LaunchPadDefaults", "Rolodex"), "Physician of th");
    EXPECT_EQ(Key("LaunchPadDefaults", "Pinboard"), "Procedure");
    EXPECT_EQ(Key("LaunchPadDefaults", "Project"), "Program");
    EXPECT_EQ(Key("LaunchPadDefaults", "TerminologyGroup"), "499");

    char sz[50];
    ToolBarGetCaption(TOOLBAR_CLIENT, sz, sizeof sz);
    EXPECT_STREQ(sz, "Patient");
    ToolBarGetCaption(TOOLBAR_PROFESSIONAL, sz, sizeof sz);
    EXPECT_STREQ(sz, "Physician of th");

    // Emptied so that the word found afterwards must come from the settings and not from the text
    // set above.
    SetDlgItemText(hDlg, kTermClient, "");
    EXPECT_EQ(GetTerminologyProfile(hDlg, kTermClient, kTermPro, kTermAct, kTermPrj, FALSE), 0);
    EXPECT_EQ(ItemText(kTermClient), "Patient");
    EXPECT_EQ(ItemText(kTermPrj), "Program");
}

TEST_F(ProfileDialog, TheStoredBillingOptionIsCheckedAndFocused)
{
    struct Case {
        const char* stored;
        int checked;
    };
    // 2 and 6 both give 223, so the 2 bit goes before the 4 bit; 4 alone gives 100. With neither
    // bit, as in 16 and 0, "None" is checked.
    const Case cases[] = {
        {nullptr, 222}, {"2", 223}, {"6", 223}, {"4", 100}, {"16", 228}, {"0", 228},
    };
    for (const Case& c : cases) {
        // A null value deletes the key, so the first case tests a form with nothing stored.
        WritePrivateProfileString("FormDefaults", "TimeFormProfile", c.stored, "cardinex.ini");
        FormSetDefaultButton(hDlg, FORMTYPE_TIME);
        for (int id : {222, 223, 100, 228})
            EXPECT_EQ(IsDlgButtonChecked(hDlg, id), id == c.checked ? 1u : 0u) << (c.stored ? c.stored : "none");
        EXPECT_EQ(GetFocus(), Item(c.checked));
    }
    /* A form that does not offer the option shows "None". */
    WritePrivateProfileString("FormDefaults", "FixedFormProfile", "4", "cardinex.ini");
    // A button without a label counts as not offered; otherwise the stored 4 would check 100, as
    // in the table above.
    SetDlgItemText(hDlg, 100, "");
    FormSetDefaultButton(hDlg, FORMTYPE_FIXED);
    EXPECT_EQ(IsDlgButtonChecked(hDlg, 228), 1u);
    EXPECT_EQ(IsDlgButtonChecked(hDlg, 100), 0u);
}

TEST_F(ProfileDialog, TheCheckedBillingOptionIsWrittenOnlyWhenItChanges)
{
    WritePrivateProfileString("FormDefaults", "FixedFormProfile", "50", "cardinex.ini");   /* 32 | 16 | 2 */
    CheckDlgButton(hDlg, 100, 1);
    EXPECT_EQ(FormWriteButtonDefault(hDlg, FORMTYPE_FIXED), 1);
    // The choice's bit takes the place of the 2 and the rest stays: 32 + 16 + 4 = 52.
    EXPECT_EQ(Key("FormDefaults", "FixedFormProfile"), "52");

    ino_t before = Inode();
    // The result is 1 whether or not anything is written, so only the inode can show that the file
    // was left alone.
    EXPECT_EQ(FormWriteButtonDefault(hDlg, FORMTYPE_FIXED), 1);
    EXPECT_EQ(Inode(), before);

    // CheckDlgButton sets one button and leaves the others, so the old choice is cleared by hand.
    CheckDlgButton(hDlg, 100, 0);
    CheckDlgButton(hDlg, 228, 1);
    FormWriteButtonDefault(hDlg, FORMTYPE_FIXED);
    // "None" is written as the 8 bit: 32 + 16 + 8 = 56.
    EXPECT_EQ(Key("FormDefaults", "FixedFormProfile"), "56");
    // Each form type has its own key; saving the fixed form must not create the other.
    EXPECT_EQ(Key("FormDefaults", "TimeFormProfile"), "<missing>");
}

TEST_F(ProfileDialog, CloseProcessBoxesFollowTheBitsAndKeepTheHighByte)
{
    GetClosePeriodProfile(hDlg);   /* default 255: all five */
    for (int id = 292; id <= 296; ++id)
        EXPECT_EQ(IsDlgButtonChecked(hDlg, id), 1u);

    WritePrivateProfileString("ClosingDefaults", "CloseProcessProfile", "7941", "cardinex.ini");   /* 0x1F05 */
    GetClosePeriodProfile(hDlg);
    // Bit i belongs to box 292 + i. The low byte 0x05 has bits 0 and 2, so 292 and 294 are
    // checked.
    const UINT expected[5] = {1, 0, 1, 0, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(IsDlgButtonChecked(hDlg, 292 + i), expected[i]);

    ino_t before = Inode();
    EXPECT_EQ(SetClosePeriodProfile(hDlg), 0x1F05);
    EXPECT_EQ(Inode(), before);   /* the same choice is not written again */

    CheckDlgButton(hDlg, 292, 0);
    CheckDlgButton(hDlg, 294, 0);
    CheckDlgButton(hDlg, 293, 1);
    CheckDlgButton(hDlg, 296, 1);
    // Boxes 293 and 296 are bits 1 and 4, which make 0x12. The high byte 0x1F is kept, and 0x1F12
    // is 7954.
    EXPECT_EQ(SetClosePeriodProfile(hDlg), 0x1F12);
    EXPECT_EQ(Key("ClosingDefaults", "CloseProcessProfile"), "7954");
}

} // namespace
