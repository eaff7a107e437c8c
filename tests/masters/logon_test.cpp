/*
** The logon and the Security dialog, driven with real keys in their modal
** loops: the date question, three tries at the password in any letter
** case, a missing profile record, and turning protection off and on again
** with every check of the Security dialog. Screenshots of both logons.
*/
#include "masters/logon.h"

#include "masters/password.h"
#include "platform/controls.h"
#include "platform/keys.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "kit/globals.h"
#include "kit/store_host.h"
#include "store/access.h"
#include "store/engine/engine.h"
#include "store/records.h"
#include "tests/support/dialog_script.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <cstring>

namespace {

// The layout the store calls work on: a request header, whose nCode says which record is meant,
// followed directly by the record itself. The same block serves for writing and for reading.
struct PROFILEBLOCK {
    REQPLAIN h;
    COMPANYPROFILE rec;
};

std::string g_db;

/* A fresh db_gen holding one company profile; protection on with the
** password, or off for nullptr. No profile at all with bWrite false. */
void MakeDatabase(const char* szPassword, bool bWrite = true)
{
    DialogTestStart();
    g_db = scratch::shortDirectory("cx-logon");   /* the settings hold 50 characters of it */
    QDir().mkpath(QString::fromStdString(g_db));
    // A directory used by an earlier test may still hold its database files. They are removed so
    // that the new database starts empty.
    for (const QString& f : QDir(QString::fromStdString(g_db)).entryList({"cardinex.db*"}, QDir::Files))
        QFile::remove(QString::fromStdString(g_db) + "/" + f);
    ASSERT_EQ(EngineCreateDatabase(g_db.c_str(), "db_gen"), 0);
    // The store learns the directory from this setting, so it has to be in place before anything
    // is read or written through the store.
    WritePrivateProfileString("Database", "Path", g_db.c_str(), "cardinex.ini");
    KitInstallStoreHost();   /* the store finds the directory as the program does */
    if (!bWrite)
        return;
    // The zeroed block leaves the fields not set below as empty strings. Being moveable, it is
    // known by its handle and has an address only while it is locked.
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(PROFILEBLOCK));
    auto* p = static_cast<PROFILEBLOCK*>(LocalLock(h));
    p->h.nCode = RQ_COMPANYPROFILE;
    std::strcpy(p->rec.szCompanyName, "Hollis & Dane");
    // The password part is initialised in every case, so a profile without protection is also a
    // complete record; PasswordSet then follows only when a password was given.
    PasswordInitProfile(&p->rec);
    if (szPassword) {
        ASSERT_EQ(PasswordSet(&p->rec, szPassword), 1);
    }
    // The pointer is given up before the write, because dbv_Write works from the handle.
    LocalUnlock(h);
    ASSERT_EQ(dbv_Write(h), DBV_OK);
    LocalFree(h);
}

// Fetches the stored profile through the store and not from a dialog, so the tests see what really
// reached the database.
COMPANYPROFILE ReadProfileBack()
{
    HLOCAL h = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(PROFILEBLOCK));
    auto* p = static_cast<PROFILEBLOCK*>(LocalLock(h));
    p->h.nCode = RQ_COMPANYPROFILE;
    LocalUnlock(h);
    // The function returns a record, so a failed read can only be noted here; ASSERT_EQ needs a
    // void function.
    EXPECT_EQ(dbv_Read(h), DBV_OK);
    // The address from before the read may no longer hold, since an unlocked moveable block can be
    // moved. It is locked again for a current one.
    p = static_cast<PROFILEBLOCK*>(LocalLock(h));
    // Copied out while the block is still locked, because the memory is freed before the function
    // returns.
    COMPANYPROFILE rec = p->rec;
    LocalUnlock(h);
    LocalFree(h);
    return rec;
}

std::vector<std::string> BoxTexts()
{
    std::vector<std::string> out;
    for (const ShownBox& b : Boxes())
        out.push_back(b.text);
    return out;
}

const char kWrong[] = "Password incorrect. Please verify your\npassword and reenter.";

class LogonTest : public ::testing::Test {
protected:
    void SetUp() override { DialogTestStart(); }
};

TEST_F(LogonTest, WithoutProtectionOnlyTheDateIsAsked)
{
    MakeDatabase(nullptr);
    // Starts as true, so the check for a hidden field fails if the step never ran.
    bool bPasswordShown = true;
    int nHeightDiff = 0;
    ArmScript({
        [&](HWND hDlg) {
            bPasswordShown = IsWindowVisible(GetDlgItem(hDlg, 102));
            RECT rcYes, rcQuestion;
            GetWindowRect(GetDlgItem(hDlg, IDYES), &rcYes);
            GetWindowRect(GetDlgItem(hDlg, 103), &rcQuestion);
            // Positive when the Yes button stands below the question, which must hold in the
            // layout without the password field too.
            nHeightDiff = rcYes.top - rcQuestion.top;
            EXPECT_EQ(ItemText(hDlg, 105).size(), 8u);   /* MM/DD/YY */
            // Asks the dialog for its help topic, which it leaves in the global dwHelpContext.
            // With a password field a different topic is expected, as the next test shows.
            SendMessage(hDlg, WM_USER + 122, 0, 0);
            EXPECT_EQ(dwHelpContext, HELP_LOGON);
            SaveWindowImage(hDlg, "logon-date.png");
            PressKey(hDlg, VK_RETURN);   /* Yes is the default */
        },
    });
    EXPECT_EQ(Logon(0), 1);
    EXPECT_FALSE(bPasswordShown);
    EXPECT_GT(nHeightDiff, 0);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(LogonTest, APasswordSetInMixedCaseIsTakenInAnyCase)
{
    MakeDatabase("MiXed9");
    ArmScript({
        [](HWND hDlg) {
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(hDlg, 102)));
            // The password field has the focus from the start, so the script can type without
            // choosing a field.
            EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, 102));
            SendMessage(hDlg, WM_USER + 122, 0, 0);
            EXPECT_EQ(dwHelpContext, HELP_LOGONPASSWORD);
            TypeText(hDlg, "mixed9");
        },
        [](HWND hDlg) {
            SaveWindowImage(hDlg, "logon-password.png");
            PressKey(hDlg, VK_RETURN);
        },
    });
    EXPECT_EQ(Logon(0), 1);
    EXPECT_TRUE(Boxes().empty());
}

// The first logon uses up two tries and succeeds on the third; the second fails three times.
// Together they fix the limit at exactly three wrong passwords.
TEST_F(LogonTest, ThreeWrongPasswordsEndTheProgramTwoWrongAndOneRightDoNot)
{
    MakeDatabase("secret");
    // Gives the two steps of one try, typing and then Return. The text is captured by value
    // because the steps run long after this call has returned.
    auto tryPassword = [](const char* text) {
        return std::vector<DialogStep> {
            [text](HWND hDlg) {
                // A refused password may still stand in the field, and typing would add to it.
                SetDlgItemText(hDlg, 102, "");
                TypeText(hDlg, text);
            },
            [](HWND hDlg) { PressKey(hDlg, VK_RETURN); },
        };
    };
    std::vector<DialogStep> steps;
    // One letter too many, one too few, then the right word in mixed case. The first two would
    // pass a comparison that stopped at the end of the shorter word.
    for (const char* t : {"secrets", "SECRE", "seCRet"})
        for (DialogStep& s : tryPassword(t))
            steps.push_back(s);
    ArmScript(steps);
    EXPECT_EQ(Logon(0), 1);
    // The outer parentheses are needed because the macro would otherwise split its arguments at
    // the comma inside the braces.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string> {kWrong, kWrong}));

    ClearBoxes();
    steps.clear();
    for (const char* t : {"one", "two", "three"})
        for (DialogStep& s : tryPassword(t))
            steps.push_back(s);
    ArmScript(steps);
    // The dialog is run directly here, without Logon around it, to see its own result for a
    // refused password.
    EXPECT_EQ(DialogBox(0, "D37", 0, LOGONDLG), LOGON_REFUSED);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string> {kWrong, kWrong, kWrong}));
    EXPECT_EQ(Boxes()[0].caption, "Error");   /* the default caption */
    EXPECT_TRUE(Boxes()[0].flags & MB_ICONEXCLAMATION);
}

// Answering No and closing the dialog both end the logon with 0. They differ in the message: No
// explains how to correct the date, Escape says nothing.
TEST_F(LogonTest, NoForTheDateTellsHowToCorrectItAndEnds)
{
    MakeDatabase(nullptr);
    ArmScript({[](HWND hDlg) { PressKey(hDlg, 'N', RAW_ALT); }});
    EXPECT_EQ(Logon(0), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Please use the Windows Control Panel to\ncorrect the current date.");
    EXPECT_EQ(Boxes()[0].caption, "Help");
    EXPECT_TRUE(Boxes()[0].flags & MB_ICONINFORMATION);

    ClearBoxes();
    ArmScript({[](HWND hDlg) { PressKey(hDlg, VK_ESCAPE); }});
    EXPECT_EQ(Logon(0), 0);   /* closed: ends without a word */
    EXPECT_TRUE(Boxes().empty());
}

// No script is armed, because the logon must give up before any dialog needs an answer.
TEST_F(LogonTest, AMissingProfileRecordEndsTheProgram)
{
    MakeDatabase(nullptr, false);
    EXPECT_EQ(Logon(0), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "Database not found.");
}

/* ---- Security --------------------------------------------------------------- */

class SecurityTest : public LogonTest {};

// Button 306 stands for protection by password and 307 for none; field 303 takes the current
// password, 301 the new one and 302 its repetition. The first run turns protection off, the second
// starts from that record and turns it on with a new password.
TEST_F(SecurityTest, TurningProtectionOffNeedsTheCurrentPasswordAndOnAgainOnlyTheNewOne)
{
    MakeDatabase("Alpha");
    ArmScript({
        [](HWND hDlg) {
            EXPECT_TRUE(IsDlgButtonChecked(hDlg, 306));
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hDlg, 303)));
            SendMessage(hDlg, WM_USER + 122, 0, 0);
            EXPECT_EQ(dwHelpContext, HELP_SECURITY);
            PressKey(hDlg, 'N', RAW_ALT);   /* None without the current password */
        },
        [](HWND hDlg) {
            EXPECT_EQ(BoxTexts(), (std::vector<std::string> {
                                      "Password incorrect.  Cannot change \nsecurity options without valid password."}));
            // The refusal undoes the choice: the buttons are back as they were and the focus waits
            // in the field for the current password.
            EXPECT_TRUE(IsDlgButtonChecked(hDlg, 306));
            EXPECT_FALSE(IsDlgButtonChecked(hDlg, 307));
            EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, 303));
            // The password was set as "Alpha"; capitals must do as well.
            TypeText(hDlg, "ALPHA");
        },
        [](HWND hDlg) { PressKey(hDlg, 'N', RAW_ALT); },
        [](HWND hDlg) {
            EXPECT_TRUE(IsDlgButtonChecked(hDlg, 307));
            // With None chosen there is nothing to type, so the password fields and the controls
            // that go with them are disabled.
            for (int id : {301, 302, 303, 310, 311, 312, 313})
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hDlg, id))) << id;
            SaveWindowImage(hDlg, "security-none.png");
            PressKey(hDlg, VK_RETURN);   /* Set */
        },
    });
    EXPECT_EQ(SecurityDialog(0), 1);
    EXPECT_EQ(StepsLeft(), 0u);
    COMPANYPROFILE rec = ReadProfileBack();
    EXPECT_FALSE(PasswordIsOn(&rec));
    // The write replaces the whole profile record, so a field that has nothing to do with security
    // is checked too.
    EXPECT_STREQ(rec.szCompanyName, "Hollis & Dane");

    ClearBoxes();
    ArmScript({
        [](HWND hDlg) {
            EXPECT_TRUE(IsDlgButtonChecked(hDlg, 307));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hDlg, 301)));
            PressKey(hDlg, 'S', RAW_ALT);
        },
        [](HWND hDlg) {
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hDlg, 303)));   /* nothing to confirm */
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hDlg, 301)));
            SetFocus(GetDlgItem(hDlg, 301));
            TypeText(hDlg, "Beta");
        },
        [](HWND hDlg) {
            SetFocus(GetDlgItem(hDlg, 302));
            // Repeats "Beta" in other letter case on purpose: the verification must accept it just
            // as the logon does.
            TypeText(hDlg, "bEtA");
        },
        [](HWND hDlg) {
            SaveWindowImage(hDlg, "security-set.png");
            PressKey(hDlg, VK_RETURN);
        },
    });
    EXPECT_EQ(SecurityDialog(0), 1);
    EXPECT_TRUE(Boxes().empty());
    rec = ReadProfileBack();
    EXPECT_TRUE(PasswordIsOn(&rec));
    EXPECT_EQ(PasswordMatches(&rec, "BETA"), 1);
    // The old password must not come back into force when protection is turned on again.
    EXPECT_EQ(PasswordMatches(&rec, "alpha"), 0);
}

TEST_F(SecurityTest, ANewPasswordMustBeGivenAndVerifiedAndCancelWritesNothing)
{
    MakeDatabase("gamma");
    // Taken before the dialog opens, for the comparison of the whole record at the end.
    COMPANYPROFILE before = ReadProfileBack();
    // Makes one complete attempt with the three given texts. They are captured by value, since the
    // step runs after this call is over.
    auto setFields = [](const char* current, const char* fresh, const char* verify) {
        return [=](HWND hDlg) {
            SetDlgItemText(hDlg, 303, current);
            SetDlgItemText(hDlg, 301, fresh);
            SetDlgItemText(hDlg, 302, verify);
            // Return is pressed from the verify field each time. The focus found in 303 or 301
            // afterwards was therefore put there by the dialog.
            SetFocus(GetDlgItem(hDlg, 302));
            PressKey(hDlg, VK_RETURN);
        };
    };
    // Each attempt fails in one way only. "wrong" comes with a matching pair, the two empty fields
    // match each other but are blank, and "delts" differs from "delta" in its last letter while
    // the current password is right.
    ArmScript({
        setFields("wrong", "delta", "delta"),
        [](HWND hDlg) { EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, 303)); },
        setFields("gamma", "", ""),
        [](HWND hDlg) { EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, 301)); },
        setFields("GAMMA", "delta", "delts"),
        [](HWND hDlg) {
            EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, 301));
            PressKey(hDlg, VK_ESCAPE);
        },
    });
    EXPECT_EQ(SecurityDialog(0), 0);
    EXPECT_EQ(StepsLeft(), 0u);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string> {
                              "Password incorrect.  Cannot change \nsecurity options without valid password.",
                              "Field cannot be blank.", "Password not verified.  Try again."}));
    COMPANYPROFILE after = ReadProfileBack();
    // Compares every byte, so a change to the stored password would show as well as one to the
    // names.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST_F(SecurityTest, AMissingProfileRecordSaysTheDatabaseIsCorrupt)
{
    MakeDatabase(nullptr, false);
    EXPECT_EQ(SecurityDialog(0), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // opening words and leaves the rest of the message open.
    EXPECT_EQ(Boxes()[0].text.rfind("Database corrupt or missing.", 0), 0u);
}

}  // namespace
