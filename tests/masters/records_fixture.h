/*
** Fixture of the record dialog tests: the window system on the offscreen
** screen, a fresh office of seven databases per test, message boxes recorded
** and answered from a script, the record windows (the program's dialog
** windows, in the work area of a frame of the tests' own) hosting the record
** dialogs, real keys and clicks, and scripts that run inside the modal loops
** of the pages.
*/
#pragma once

#include "masters/generic.h"
#include "masters/record_window.h"
#include "platform/wintypes.h"
#include "store/records.h"
#include "tests/support/dialog_script.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace rectest {

class RecordTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /* The message boxes shown since the last call, then forgotten. */
    std::vector<ShownBox> TakeBoxes();
    std::vector<std::string> TakeBoxTexts();
    /* Answers for the next message boxes, in turn; then IDOK (the default
    ** button for question boxes). */
    void AnswerBoxes(std::initializer_list<int> answers);

    /* Opens a record window of the kind and mode on a request block (taken
    ** over by the window; 0: a new zero-filled block of the kind). */
    HWND Open(SHORT kind, SHORT mode, HLOCAL hBlock = 0, const char* title = "Record");
    /* Opens a saved record by its name (a professional's "Last", "First"). */
    HWND OpenSaved(SHORT kind, const char* name, const char* first = "");
    /* Ends the record window at once, as the work area ends a child. */
    void CloseNow();
    /* The record window's dialog; 0 once the window is gone. */
    HWND Dlg() const;
    bool WindowOpen() const;
    SHORT Modified() const;

    /* Runs the waiting messages through the dialog's keyboard interface. */
    void Drain();
    void Key(WORD vk, WORD mods = 0);
    void Type(const char* text);
    /* Focuses a field of the dialog with a click, empties it and types. */
    void TypeInto(int nID, const char* text);
    void ClickItem(HWND hDlg, int nID);
    int FocusId() const;

public:
    using Step = std::function<void(HWND hPage)>;

protected:
    /* Steps run one after another inside the next modal loop (a page), each
    ** given the active window, after the input of the one before. */
    void Script(std::vector<Step> steps);
    size_t StepsLeft() const;
    /* The steps that click a field of the page, empty it and type text. */
    static std::vector<Step> Fill(int nID, const char* text);
    /* Steps one after another. */
    static std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts);
    static void PageKey(HWND hPage, WORD vk, WORD mods = 0);
    static void PageClick(HWND hPage, int nID);

    /* Saves the top-level window of hwnd as a PNG under the scratch
    ** directory's "shots". */
    std::string Shot(HWND hwnd, const char* name);

    HWND hwndWindow = 0;
};

/* Request blocks and records. */
HLOCAL RecordBlock(SHORT kind);
HLOCAL ClientBlock(const char* name);
HLOCAL ProfessionalBlock(const char* last, const char* first);
HLOCAL ActivityBlock(const char* name);
/* A folder of the file cabinet (request codes 107, 127, 135). */
HLOCAL FolderBlock(SHORT code, const char* name);
/* Writes and frees a block; the result. */
SHORT WriteAndFree(HLOCAL h);
/* Reads a record by name: true when it is there, its record in *pOut. */
bool ReadClient(const char* name, CLIENT* pOut = nullptr);
bool ReadProfessional(const char* last, const char* first, PROFESSIONAL* pOut = nullptr);
bool ReadActivity(const char* name, ACTIVITY* pOut = nullptr);
/* A new time form naming the client, professional and activity. */
SHORT WriteNewForm(const char* client, const char* last, const char* first, const char* activity);
/* The projects filed under an owner key, by name (in list order). */
std::vector<std::string> ProjectsOf(const char* owner);
/* Files a project under an owner key, writing the owner record when needed. */
void AddProject(const char* owner, const char* project);
/* The names of every client, in key order. */
std::vector<std::string> ClientNames();
/* The database directory of this process. */
std::string DataDir();

} // namespace rectest
