/*
** Fixture of the master list window tests: the whole program started on
** the offscreen screen over a fresh office of real databases, the client,
** professional and activity windows opened from the launch pad, and what
** their list boxes show read back by name.
*/
#pragma once

#include "tests/masters/records_fixture.h"
#include "tests/shell/shell_test_support.h"

#include <string>
#include <vector>

class MasterWindowTest : public ShellWindowTest {
public:
    /* The list box of a master window's list view. */
    static HWND ListOf(HWND hwndMaster);

protected:
    void SetUp() override;
    void TearDown() override;

    /* Opens the launch pad's item 2 (clients), 3 or 4 with Alt and its
    ** number; the window, 0 when none opened. */
    HWND OpenItem(int nItem);
    /* The names the list box shows, in order, and those selected. */
    static std::vector<std::string> Shown(HWND hwndMaster);
    static std::vector<std::string> Selected(HWND hwndMaster);
    /* Clicks item nItem of the list (with Ctrl: adds it to the selection). */
    void ClickItem(HWND hwndMaster, int nItem, bool bCtrl = false);
    /* A key typed into the window that has the focus. */
    void Press(WORD vk, WORD mods = 0);
    void Type(const char* text);
    /* The record window that is active, 0 when the active window is another. */
    HWND ActiveRecordWindow();
    /* Its hosted dialog. */
    static HWND DialogOf(HWND hwndRecord);
    /* The texts of the message boxes shown since the last call, then forgotten. */
    std::vector<std::string> TakeBoxTexts();
    /* Saves the frame as a PNG under the scratch directory's "shots". */
    std::string Shot(const char* name);
};

/* The names of the professionals, activities and clients in the database. */
std::vector<std::string> ProfessionalNames();
std::vector<std::string> ActivityNames();
/* Sets a client's year-to-date charges (a figure that blocks deleting). */
void SetClientCharges(const char* name, double dCharges);
