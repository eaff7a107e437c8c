/*
** The rolodex: its letters and scaling, and the window on a real office
** turned by clicks and keys, in both presentations.
*/
#include "tests/navigators/navigator_test_support.h"

#include "kit/private_messages.h"
#include "navigators/rolodex.h"
#include "platform/controls.h"
#include "platform/keys.h"
#include "platform/metrics.h"
#include "platform/window.h"
#include "store/keylist.h"
#include "tests/support/input.h"

#include <string>
#include <vector>

namespace {

TEST(RolodexLetters, StepsWrapAtAAndZ)
{
    // A step back from A gives Z and a step on from Z gives A, so the result stays a letter at
    // both ends.
    EXPECT_EQ(RolodexStepLetter('A', -1), 'Z');
    EXPECT_EQ(RolodexStepLetter('Z', +1), 'A');
    EXPECT_EQ(RolodexStepLetter('M', +1), 'N');
    EXPECT_EQ(RolodexStepLetter('M', -1), 'L');
}

TEST(RolodexLetters, ThePresentationsScaleTheModel)
{
    // Each row holds a window width and a presentation, then the expected scale num/den and offset
    // dx, dy. Near, a width of 250 scales by 250/400 with no offset. Far, the divisor is 600 and
    // the card is shifted: at 605, dy is 276 * 605 / 600 = 278.3, cut to 278.
    struct Case {
        int w;
        BYTE pres;
        int num, den, dx, dy;
    };
    const Case cases[] = {
        {400, ROLODEX_NEAR, 400, 400, 0, 0},
        {250, ROLODEX_NEAR, 250, 400, 0, 0},
        {600, ROLODEX_FAR, 600, 600, 100, 276},
        {605, ROLODEX_FAR, 605, 600, 100 + 2, 278},   /* 605 / 6 = 100, 605 mod 6 = 5 */
    };
    for (const Case& c : cases) {
        int num, den, dx, dy;
        RolodexScale(c.w, c.pres, &num, &den, &dx, &dy);
        EXPECT_EQ(num, c.num) << c.w;
        EXPECT_EQ(den, c.den) << c.w;
        EXPECT_EQ(dx, c.dx) << c.w;
        EXPECT_EQ(dy, c.dy) << c.w;
    }
}

class Rolodex : public NavigatorTest {
protected:
    HWND hwndRolodex = 0, hwndList = 0;

    // The names start with A, A, B, Y and Z, so A shows two cards and a wrap in either direction
    // lands on a letter that has one. A failed ASSERT returns from this helper alone, and the
    // calling test then runs on.
    void Open(int cx = 300, int cy = 300)
    {
        ASSERT_EQ(AddProfessional("Adams", "Ann"), 0);
        ASSERT_EQ(AddProfessional("Archer", ""), 0);
        ASSERT_EQ(AddProfessional("Brown", "Bob"), 0);
        ASSERT_EQ(AddProfessional("Young", "Yan"), 0);
        ASSERT_EQ(AddProfessional("Zimmer", "Zoe"), 0);
        hwndRolodex = OpenOwner("C7", LT_PROFESSIONALS, cx, cy);
        // The answer is packed: the list's handle is in the low word, and the high word carries
        // what State() reads.
        hwndList = static_cast<HWND>(LOWORD(SendMessage(hwndRolodex, PM_GETLISTBOX, 0, 0)));
        ASSERT_EQ(GetDlgCtrlID(hwndList), IDC_ROLODEXLIST);
    }
    // Writes each logged fill as the new letter followed by the one left behind, with '-' where
    // the high word is 0. The first fill reads "A- " and a turn from A to Z reads "ZA ". The log
    // is emptied, so a call reports just the fills since the previous one.
    std::string TakeFills()
    {
        std::string out;
        for (LPARAM l : g_owner.log.fills) {
            out += static_cast<char>(LOWORD(l));
            out += HIWORD(l) ? static_cast<char>(HIWORD(l)) : '-';
            out += ' ';
        }
        g_owner.log.fills.clear();
        return out;
    }
    // The letter is in the low byte and the presentation in the high byte, the order in which
    // MAKEWORD builds the expected values.
    WORD State() { return HIWORD(SendMessage(hwndRolodex, PM_GETLISTBOX, 0, 0)); }
    HWND Child(int id) { return GetDlgItem(hwndRolodex, id); }
};

TEST_F(Rolodex, TurnsLettersWithButtonsAndKeysAndWrapsBothWays)
{
    Open();
    EXPECT_EQ(TakeFills(), "A- ");
    EXPECT_EQ(ListKeys(hwndList), (std::vector<std::string>{"Adams, Ann", "Archer"}));
    EXPECT_EQ(State(), MAKEWORD('A', ROLODEX_NEAR));
    EXPECT_EQ(GetFocus(), hwndList);

    Key(hwndList, VK_UP, RAW_CONTROL);
    EXPECT_EQ(TakeFills(), "ZA ");
    EXPECT_EQ(ListKeys(hwndList), std::vector<std::string>{"Zimmer, Zoe"});
    Key(hwndList, VK_DOWN, RAW_CONTROL);
    EXPECT_EQ(TakeFills(), "AZ ");
    // Back from A wraps to Z, then two steps on go from Z to A and from A to B, which logs three
    // fills.
    ClickChild(Child(IDC_ROLODEXPREV));
    ClickChild(Child(IDC_ROLODEXNEXT));
    ClickChild(Child(IDC_ROLODEXNEXT));
    EXPECT_EQ(TakeFills(), "ZA AZ BA ");
    EXPECT_EQ(GetFocus(), hwndList) << "the buttons leave the focus in the list";
    // A lower-case letter turns to its capital, jumping straight from B to Y.
    Type(hwndList, "y");
    EXPECT_EQ(TakeFills(), "YB ");
    EXPECT_EQ(ListKeys(hwndList), std::vector<std::string>{"Young, Yan"});
    Type(hwndList, "7#");
    EXPECT_EQ(TakeFills(), "") << "only letters turn the rolodex";
    // Home goes from Y to A and End from A to Z, so two fills are logged.
    Key(hwndList, VK_HOME, RAW_CONTROL);
    Key(hwndList, VK_END, RAW_CONTROL);
    EXPECT_EQ(TakeFills(), "AY ZA ");

    /* The owner's PM_SHOWITEM turns to the key's letter and selects. */
    SendMessage(hwndRolodex, PM_SHOWITEM, 1, 'a');
    Drain();
    // Z was showing before, yet the fill names no previous letter, unlike a turn by key or button.
    EXPECT_EQ(TakeFills(), "A- ") << "the owner's marks are not written over";
    EXPECT_EQ(SelectedKeys(hwndList), std::vector<std::string>{"Archer"});

    // Emptied so that the comparison below sees just what Enter sends.
    g_owner.log.commands.clear();
    Key(hwndList, VK_RETURN);
    EXPECT_EQ(g_owner.log.commands, std::vector<WPARAM>{61});
}

TEST_F(Rolodex, TheTabShowsTheLetterAndThePresentationButtonsSwap)
{
    Open();
    /* The tab lies at the card's top left, in the accent colour. */
    EXPECT_EQ(Pixel(hwndRolodex, 30, 25), GetSysColor(COLOR_HIGHLIGHT));
    Screenshot("rolodex-near-a");

    // Taken before the swap, because the list moves and shrinks when the presentation changes.
    RECT rcNear;
    GetWindowRect(hwndList, &rcNear);
    // The visible button is the one that leads to the other presentation.
    EXPECT_TRUE(IsWindowVisible(Child(IDC_ROLODEXFAR)));
    EXPECT_FALSE(IsWindowVisible(Child(IDC_ROLODEXNEAR)));
    Key(hwndList, VK_PRIOR, RAW_CONTROL);
    EXPECT_EQ(State(), MAKEWORD('A', ROLODEX_FAR));
    EXPECT_FALSE(IsWindowVisible(Child(IDC_ROLODEXFAR)));
    EXPECT_TRUE(IsWindowVisible(Child(IDC_ROLODEXNEAR)));
    RECT rcFar;
    GetWindowRect(hwndList, &rcFar);
    EXPECT_LT(rcFar.right - rcFar.left, rcNear.right - rcNear.left) << "the card is smaller from a distance";
    EXPECT_GT(rcFar.left, rcNear.left);
    Key(hwndList, VK_PRIOR, RAW_CONTROL);
    EXPECT_EQ(State(), MAKEWORD('A', ROLODEX_FAR)) << "already there";
    Type(hwndList, "z");
    Screenshot("rolodex-far-z");

    ClickChild(Child(IDC_ROLODEXNEAR));
    // The swap back keeps the letter Z that was typed while far.
    EXPECT_EQ(State(), MAKEWORD('Z', ROLODEX_NEAR));
    EXPECT_EQ(GetFocus(), hwndList);
    Key(hwndList, VK_NEXT, RAW_CONTROL);
    EXPECT_EQ(State(), MAKEWORD('Z', ROLODEX_NEAR));
    Screenshot("rolodex-near-z");

    // The smallest width and height come packed in the low and high words.
    LRESULT lMin = SendMessage(hwndRolodex, PM_MINSIZE, 0, 0);
    EXPECT_EQ(LOWORD(lMin), HIWORD(lMin)) << "a square";
    EXPECT_GT(LOWORD(lMin), 100);
}

} // namespace
