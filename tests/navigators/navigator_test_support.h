/*
** Test support for the card navigators: an office of the tests' own (real
** databases in a scratch directory, records written through the data
** store) and an owner window of the tests' own that hosts one navigator as
** the client, professional and activity windows do: it fills the list
** boxes from the data store's key lists when asked, keeps the selection in
** the data store's marks across page turns, draws the entries, and records
** every message the navigator sends it.
*/
#pragma once

#include "platform/wintypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct OWNERLOG {
    std::vector<LPARAM> fills;        /* PM_FILLLIST lParams, in order */
    std::vector<HWND> fillLists;      /* ... and their list boxes */
    std::vector<LPARAM> pages;        /* PM_LISTCREATED lParams (pin board) */
    int nCounts = 0;                  /* PM_PINBOARDCOUNT asked */
    std::vector<std::string> finds;   /* PM_FIND texts */
    std::vector<WPARAM> commands;     /* WM_COMMAND ids */
    std::vector<HWND> clicks;         /* PM_LISTCLICK: the list box */
};

/* What the owner window is and what it saw. */
struct TESTOWNER {
    HWND hwnd = 0;
    HWND hwndNav = 0;
    WORD listType = 0;                /* 0 activities, 1 professionals, 2 clients */
    OWNERLOG log;
};
extern TESTOWNER g_owner;

/* Registers a window class of the tests (instance 1, the arrow, the window
** colour); a failed registration fails the test. */
void RegisterTestClass(const char* name, WNDPROC proc, int cbExtra, UINT style);

class NavigatorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /* Writes one record through the data store (0 on success). */
    SHORT AddClient(const char* name);
    SHORT AddProfessional(const char* last, const char* first);
    SHORT AddActivity(const char* name);

    /* Opens the owner window (a top-level window, client area cx x cy)
    ** with a navigator of the class ("CA", "C7", "CI") filling it; the
    ** navigator's window text is szText. */
    HWND OpenOwner(const char* szClass, WORD listType, int cx, int cy, const char* szText = "");

    /* Dispatches what waits. */
    void Drain(int nMax = 2000);
    /* Keys and clicks as the surface gives them. */
    void Key(HWND hwnd, WORD vk, WORD mods = 0);
    void Type(HWND hwnd, const char* text);
    void Click(HWND hwnd, int x, int y, bool bDouble = false);
    /* Clicks the middle of a child window. */
    void ClickChild(HWND hwndChild, bool bDouble = false);

    /* The keys a list box shows, in order (the entries of the owner's
    ** pages), and the selected ones. */
    std::vector<std::string> ListKeys(HWND hwndList);
    std::vector<std::string> SelectedKeys(HWND hwndList);

    /* The colour of a point of a window's client area as it is on the screen. */
    COLORREF Pixel(HWND hwnd, int x, int y);
    /* Saves a picture of the owner window as screens/<name>.png in the
    ** scratch directory; returns its path. */
    std::string Screenshot(const char* name);
};
