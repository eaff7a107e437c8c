/*
** Test support for the office's settings dialogs: a fresh office (db_gen
** and db_cli in a short directory of their own) and settings file per
** test, message boxes recorded and answered from a list, clicks on a
** dialog's controls, and the settings records read back.
*/
#pragma once

#include "platform/message_box.h"
#include "platform/profile.h"
#include "platform/wintypes.h"
#include "store/records.h"
#include "tests/support/dialog_script.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

struct AskedBox {
    std::string text;
    std::string caption;    /* "" for the default caption */
    UINT flags;
};

class SettingsDialogTest : public ::testing::Test {
public:
    static SettingsDialogTest* current;
    std::vector<AskedBox> boxes;
    std::deque<int> answers;     /* the next boxes' answers; the default button when empty */

protected:
    void SetUp() override;
    void TearDown() override;

    /* The texts of the boxes shown. */
    std::vector<std::string> BoxTexts() const;

    /* A settings record read back: FALSE when it is not there. */
    BOOL ReadRecord(SHORT nCode, void* pRecord, UINT cbRecord);
    /* Writes a settings record (a new one). */
    void WriteRecord(SHORT nCode, const void* pRecord, UINT cbRecord);
    /* Writes a client and returns the store's result. */
    SHORT WriteClient(const char* szName);

    /* A key of the settings file ("<missing>" when absent). */
    std::string Setting(const char* section, const char* key);
};

/* A click of the left button in the middle of a dialog's control, handled
** before the call returns. */
void ClickItem(HWND hDlg, int nID);
/* Replaces a field's text as a user does: a click into it, its text
** selected and deleted, the new text typed. */
void Retype(HWND hDlg, int nID, const char* text);
/* The control that has the focus is the dialog's control nID. */
bool Focused(HWND hDlg, int nID);
