/*
** The menus M1-M9 and the accelerator table A1: the menu bars, the positions
** the shell relies on, every command with its text, and the keys of A1.
*/
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/resource.h"
#include "resources/app.h"
#include "tests/resources/app_module.h"

namespace {

// Checks the compiled menus and accelerators against tables written out by hand. The fixture base
// registers the application's resource module before each test, which lets the lookups by name
// find its resources. One test compares the menu bars title by title, another compares the full
// set of commands and texts in each menu, and a third pins items that are reached by index or must
// share a pop-up. The last compares the accelerator table as a set, so the order of its entries
// does not matter.
class Menus : public AppResources {};

struct Bar {
    const char* name;
    std::vector<std::string> titles;
    // Counted from 0; in every row it is the place before "&Help", so M1 with four titles has 2
    // and M2 with seven has 5.
    int windowPos;   // position of the "&Window" pop-up
};

const Bar kBars[] = {
    {"M1", {"&View", "&System", "&Window", "&Help"}, 2},
    {"M2", {"&Client", "&Edit", "&View", "&Reports", "&System", "&Window", "&Help"}, 5},
    {"M3", {"&Professional", "&Edit", "&View", "&Reports", "&System", "&Window", "&Help"}, 5},
    {"M4", {"&Activity", "&Edit", "&View", "&Reports", "&System", "&Window", "&Help"}, 5},
    {"M5", {"&Timer", "&Edit", "&View", "&System", "&Window", "&Help"}, 4},
    {"M6", {"&View", "&System", "&Window", "&Help"}, 2},
    {"M7", {"&Form", "&Edit", "&View", "&Reports", "&System", "&Window", "&Help"}, 5},
    {"M8", {"&Invoice", "&Edit", "&View", "&System", "&Window", "&Help"}, 4},
    {"M9", {"&Invoice", "&Edit", "&View", "&System", "&Window", "&Help"}, 4},
};

TEST_F(Menus, EveryMenuBarHasItsPopUpsInOrder)
{
    for (const Bar& bar : kBars) {
        const ResMenu* menu = ResourceFindMenu(bar.name);
        ASSERT_NE(menu, nullptr) << bar.name;
        // Must stop the test on a mismatch, because the loop below indexes the menu's items by the
        // expected count.
        ASSERT_EQ(menu->nItems, bar.titles.size()) << bar.name;
        for (size_t i = 0; i < bar.titles.size(); i++) {
            // One side is a std::string, so this compares the characters and not the pointers.
            EXPECT_EQ(menu->items[i].text, bar.titles[i]) << bar.name;
            EXPECT_TRUE(menu->items[i].flags & RES_MF_POPUP) << bar.name << " " << i;
        }
        const ResMenuItem& window = menu->items[bar.windowPos];
        EXPECT_STREQ(window.text, "&Window");
        ASSERT_EQ(window.nItems, 2);
        EXPECT_EQ(window.items[0].id, 40);
        EXPECT_EQ(window.items[1].id, 41);
    }
    // Both spellings must yield the same object, not just equal contents.
    EXPECT_EQ(ResourceFindMenu("m3"), ResourceFindMenu("M3"));   // names ignore case
    // An unknown name gives null, and "M10" must not be taken for "M1" on the strength of its
    // first two characters.
    EXPECT_EQ(ResourceFindMenu("M10"), nullptr);
}

// An id may have several rows when its text differs between menus: 61 is "&Open...\tEnter" in M2,
// M3, M4, M8 and M9, but "&Open..." in M7. A given menu should appear in just one row per id,
// since each row's text is compared with the same item.
struct Command {
    const char* menus;   // the menus that hold it, as digits of their numbers
    WORD id;
    const char* text;
};

// Every command of every menu with its text; a menu not listed must not hold it.
const Command kCommands[] = {
    {"123456789", 9, "&Launch pad titles"}, {"123456789", 10, "Launch pad &keys"},
    {"13", 12, "&Rolodex"}, {"13", 13, "&List box"}, {"12", 15, "&Address book"}, {"12", 16, "&List box"},
    {"14", 18, "&Pin board"}, {"14", 19, "&List box"},
    {"234789", 80, "&Find...\tF2"}, {"789", 140, "&Columns..."},
    {"7", 122, "&From date"}, {"7", 123, "&To date"}, {"7", 124, "F&orm type"}, {"7", 131, "&None"},
    {"89", 126, "&Invoice Number"}, {"8", 127, "&Due date"}, {"9", 128, "&Date paid"},
    {"8", 120, "&Amount due"}, {"9", 120, "&Amount"},
    {"2347", 60, "&New...\tF5"}, {"23489", 61, "&Open...\tEnter"}, {"7", 61, "&Open..."},
    {"2347", 62, "&Delete...\tDel"}, {"2347", 64, "&Import..."}, {"2347", 65, "&Export..."},
    {"234789", 66, "&Count..."}, {"7", 109, "&Make invoice...\tF6"}, {"7", 110, "&Automatic invoicing..."},
    {"8", 111, "&Apply payment...\tF7"}, {"8", 113, "&Apply credit..."}, {"8", 112, "&Write off..."},
    {"8", 114, "Assess &late fees..."}, {"9", 170, "&Reverse payments..."},
    {"5", 161, "&Adjust..."}, {"5", 162, "&Reset"}, {"123456789", 199, "E&xit Cardinex"},
    {"2345789", 70, "&Undo\tAlt+BkSp"}, {"2345789", 73, "Cu&t\tShft+Del"},
    {"2345789", 71, "&Copy\tCtrl+Ins"}, {"2345789", 72, "&Paste\tShift+Ins"},
    {"234", 76, "&Select page"}, {"234", 77, "&Deselect page"},
    {"789", 76, "&Select folder"}, {"789", 77, "&Deselect folder"},
    {"234789", 74, "S&elect all"}, {"234789", 75, "Dese&lect all"},
    {"234", 90, "&Form analysis..."}, {"7", 90, "&Work in process..."}, {"2", 91, "Cash &receipts..."},
    {"23", 93, "&Mailing labels..."}, {"2", 94, "&Aged trial balance..."},
    {"123456789", 30, "&Backup..."}, {"1", 31, "&Restore..."}, {"123456789", 32, "&Close period..."},
    {"1", 34, "&Terminology..."}, {"123456789", 35, "&Profile info..."}, {"123456789", 38, "&Invoice info..."},
    {"123456789", 37, "C&losing info..."}, {"123456789", 36, "&Security..."},
    {"123456789", 40, "&Arrange icons"}, {"123456789", 41, "Arrange &windows"},
    {"123456789", 52, "&Index..."}, {"123456789", 51, "&General help...\tF1"},
    {"123456789", 53, "Getting &started..."}, {"123456789", 50, "&Help for help..."},
    {"123456789", 54, "&About Cardinex..."},
};

// Adds the ids of all commands below the given items, going down into nested pop-ups. Pop-ups and
// separators contribute no id of their own. The set is not cleared first, and an id that occurs
// twice is kept once.
void collect(const ResMenuItem* items, WORD n, std::set<WORD>& ids)
{
    for (WORD i = 0; i < n; i++) {
        if (items[i].flags & RES_MF_POPUP)
            collect(items[i].items, items[i].nItems, ids);
        else if (!(items[i].flags & RES_MF_SEPARATOR))
            ids.insert(items[i].id);
    }
}

TEST_F(Menus, EveryCommandHasItsTextInTheMenusThatHoldIt)
{
    // The digit serves both as the end of the menu's name and as the character searched for in
    // each row's list, which works because every menu number has a single digit.
    for (char m = '1'; m <= '9'; m++) {
        std::string name = std::string("M") + m;
        const ResMenu* menu = ResourceFindMenu(name.c_str());
        ASSERT_NE(menu, nullptr);
        std::set<WORD> expected, present;
        for (const Command& c : kCommands) {
            if (std::string(c.menus).find(m) == std::string::npos)
                continue;
            expected.insert(c.id);
            const ResMenuItem* item = ResourceFindMenuItem(menu, c.id);
            ASSERT_NE(item, nullptr) << name << " lacks " << c.id;
            EXPECT_STREQ(item->text, c.text) << name << " " << c.id;
        }
        // The loop above finds commands that are missing or have the wrong text; comparing the two
        // sets also finds commands that the menu holds but the table does not list.
        collect(menu->items, menu->nItems, present);
        // The table has no row for 92, so it would otherwise count as an extra command. Erasing it
        // does nothing in a menu that lacks it.
        present.erase(92);   // its text is set at run time
        EXPECT_EQ(present, expected) << name;
    }
}

// Returns the first top-level pop-up with the id directly among its items, or null. It does not
// look into nested pop-ups, unlike collect().
const ResMenuItem* popup_holding(const ResMenu* menu, WORD id)
{
    for (WORD i = 0; i < menu->nItems; i++) {
        const ResMenuItem& p = menu->items[i];
        for (WORD k = 0; k < p.nItems; k++)
            if (p.items[k].id == id)
                return &p;
    }
    return nullptr;
}

// Where the shell looks things up by position, and how it enables pop-ups.
TEST_F(Menus, ThePositionsTheShellReliesOnHoldWhatItExpects)
{
    const ResMenu* m1 = ResourceFindMenu("M1");
    const ResMenuItem& view = m1->items[0];
    // Each pair belongs to one submenu of M1's "&View", at indexes 3, 4 and 5 in this order.
    // Inserting an item before them shifts all three.
    const WORD words[3][2] = {{15, 16}, {12, 13}, {18, 19}};   // client, professional, activity
    for (int k = 0; k < 3; k++) {
        const ResMenuItem& sub = view.items[3 + k];
        ASSERT_TRUE(sub.flags & RES_MF_POPUP);
        ASSERT_EQ(sub.nItems, 2);
        EXPECT_EQ(sub.items[0].id, words[k][0]);
        EXPECT_EQ(sub.items[1].id, words[k][1]);
    }
    for (const char* name : {"M7", "M8", "M9"}) {
        // Index 2 is "&View" in all three menus, and index 3 is its fourth entry, separators
        // included if there are any.
        const ResMenuItem& sort = ResourceFindMenu(name)->items[2].items[3];
        EXPECT_STREQ(sort.text, "&Sort") << name;
        EXPECT_TRUE(sort.flags & RES_MF_POPUP) << name;
    }
    // No Find where an item of the record or edit pop-ups would claim the pop-up first.
    for (const Bar& bar : kBars) {
        const ResMenu* menu = ResourceFindMenu(bar.name);
        // A menu without command 80 directly in a top-level pop-up gives null here and is skipped.
        if (const ResMenuItem* p = popup_holding(menu, 80)) {
            std::set<WORD> ids;
            // Collecting goes into nested pop-ups, so 61 or 70 in a submenu beside Find is caught
            // as well.
            collect(p->items, p->nItems, ids);
            EXPECT_FALSE(ids.count(61) || ids.count(70)) << bar.name;
        }
    }
    const ResMenu* m8 = ResourceFindMenu("M8");
    // Compares addresses: the two commands must sit in the very same pop-up, not in two that look
    // alike.
    EXPECT_EQ(popup_holding(m8, 111), popup_holding(m8, 61));
    EXPECT_EQ(popup_holding(m8, 113), popup_holding(m8, 61));
    const ResMenu* m9 = ResourceFindMenu("M9");
    EXPECT_EQ(popup_holding(m9, 170), popup_holding(m9, 61));
    // The text stored in the resource, before it is replaced at run time; the command table leaves
    // this one out.
    EXPECT_STREQ(ResourceFindMenuItem(ResourceFindMenu("M2"), 92)->text, "Client a&nalysis...");
}

TEST_F(Menus, AcceleratorTableA1)
{
    const ResAccelTable* a1 = ResourceFindAccelerators("A1");
    ASSERT_NE(a1, nullptr);
    std::set<std::tuple<WORD, BYTE, WORD>> expected = {
        {VK_F1, 0, 55}, {VK_F2, 0, 80}, {VK_F5, 0, 60}, {VK_F6, 0, 109}, {VK_F7, 0, 111}};
    // Alt with a digit from 0 to 6 sends 400 plus that digit, from the main row and the numeric
    // keypad alike: Alt+3 gives 403 on both. With the five function keys that makes 5 + 14 = 19
    // entries.
    for (WORD k = 0; k <= 6; k++) {
        expected.insert({static_cast<WORD>('0' + k), RES_ACC_ALT, static_cast<WORD>(400 + k)});
        expected.insert({static_cast<WORD>(VK_NUMPAD0 + k), RES_ACC_ALT, static_cast<WORD>(400 + k)});
    }
    std::set<std::tuple<WORD, BYTE, WORD>> actual;
    for (WORD i = 0; i < a1->nEntries; i++)
        actual.insert({a1->entries[i].key, a1->entries[i].fMods, a1->entries[i].cmd});
    EXPECT_EQ(actual, expected);
    // The set folds repeated entries together, so a duplicate in the table would pass the
    // comparison above and shows only in this count.
    EXPECT_EQ(a1->nEntries, expected.size());
}

}  // namespace
