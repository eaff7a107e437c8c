/*
** The terminology of the System menu ("&Terminology...", dialog "D29"):
** the office chooses one of the named sets of words for client,
** professional, activity and project, or types its own ("Customized").
** Saving makes the words the words in use everywhere at once.
*/
#pragma once

#include "platform/wintypes.h"

constexpr DWORD HELP_TERMINOLOGY = 15;

/* The terminology groups: eleven, at the string numbers IDS_TERMGROUP_FIRST
** + 5 x i; group 0 stands for the default words, the last one for the words
** in force ("Customized"). */
constexpr int TERM_GROUPS = 11;
constexpr int TERMGROUP_DEFAULTS = 0;
constexpr int TERMGROUP_CUSTOMIZED = 10;

/* Runs the dialog (command 34); 1 when the words were saved. */
int TerminologyDialog(HWND hwndOwner);
BOOL TERMINOLOGYDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* Fills the group list with the eleven group names and selects the group
** remembered by its string number (Customized when it names none). */
void InitTerminologyCombo(HWND hDlg, int nID, int nGroupString);

/* The four words of group i (0 to 10) into words[4] (16 characters each):
** the default words for group 0, the words in force for Customized, the
** string table's for the others. */
void TerminologyGroupWords(int nGroup, char words[4][16]);
