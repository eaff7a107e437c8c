/*
** Fixture of the form dialog tests: a fresh office (clients, professionals,
** activities, new forms and the settings) per test, the "NEWFORM" folder,
** today fixed at 03/15/24, message boxes recorded, and the store's writes
** counted. The dialogs run in their own modal loops, driven by scripts of
** real keys and clicks (tests/support/dialog_script.h).
*/
#pragma once

#include <string>
#include <vector>

#include "forms/form_dialogs.h"
#include "platform/wintypes.h"
#include "store/records.h"
#include "tests/masters/settings_test_support.h"

class FormDialogTest : public SettingsDialogTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /* The store's writes since the test began (or since ResetWrites). */
    int Writes() const;
    void ResetWrites();

    /* Master records with the options new forms take. */
    void AddClient(const char* name, LONG rate, SHORT minimum, BYTE rounding, LONG fixed);
    void AddProfessional(const char* last, const char* first, LONG rate, SHORT minimum, BYTE rounding, LONG fixed);
    void AddActivity(const char* name, LONG rate, SHORT minimum, BYTE rounding, LONG fixed, LONG expense,
                     const char* notes = "");

    /* A zero-filled block of a new form (500, 501, 502) as the work form
    ** window makes it: owner "NEWFORM", the names (pro "Last\tFirst"). */
    HLOCAL NewFormBlock(SHORT code, const char* client, const char* pro, const char* activity,
                        const char* project = "");
    /* A stored form read back by its address, with its comments. */
    HLOCAL ReadForm(SHORT code, LONG address);
    /* The address the store gave a written block. */
    static LONG AddressOf(HLOCAL hBlock);
    /* The comments of a block ("" for none). */
    static std::string CommentsOf(HLOCAL hBlock);
    /* Frees a block and its comments. */
    static void FreeForm(HLOCAL hBlock);
    /* The number of new forms waiting. */
    int NewForms();

    /* A dialog's control: is it visible, enabled, where is its top. */
    static bool Visible(HWND hDlg, int nID);
    static bool Enabled(HWND hDlg, int nID);
    static int Top(HWND hDlg, int nID);
};
