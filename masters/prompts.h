/*
** The small prompts that every list window uses: Find, the delete and
** count prompts over the list's selected items, and the question that a
** settings dialog asks when it is closed with changes.
*/
#pragma once

#include "platform/wintypes.h"

/* Help contexts. */
constexpr DWORD HELP_FIND = 20;

/* Characters the Find prompt takes; its buffer holds them and a terminator. */
constexpr int FIND_TEXT_MAX = 35;
constexpr int FIND_BUFFER = 36;

/* Runs the Find prompt ("D33"): 1 with the text to find (trimmed) in
** szBuffer (FIND_BUFFER bytes), 0 on Cancel. */
int FindDialog(HWND hwndOwner, LPSTR szBuffer);
BOOL FINDDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* The number of selected items of a list (an LT_ list type): the entries
** the data store's enumeration delivers. */
int CountSelectedItems(WORD wListType);

/* The help contexts of the two prompts for a list: by the kind of records
** it holds; 0 for a list without one. */
DWORD DeletePromptHelp(WORD wListType);
DWORD CountPromptHelp(WORD wListType);

/* Counts the list's selected items and asks "D36" whether to delete them
** (Cancel is the default button); 1 when the user chose "Delete". */
int DeletePrompt(HWND hwnd, WORD wListType);
BOOL DELETEPROMPTDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* Counts the list's selected items and shows the count in "D51"; returns
** the count. */
int CountItems(HWND hwnd, WORD wListType);
/* Shows nCount in "D51" with the help context of the list; returns it. */
int ShowCount(HWND hwnd, WORD wListType, int nCount);
BOOL COUNTDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* A settings dialog closed by its system menu: when bModified, asks "Save
** changes?" (caption "Closing", question icon, Yes, No, Cancel) and sends
** the dialog IDOK for Yes and IDCANCEL for No; Cancel leaves it open. With
** nothing changed the dialog is sent IDCANCEL. Returns the answer (IDYES,
** IDNO, IDCANCEL; IDNO when nothing changed). */
int PromptForClose(HWND hDlg, BOOL bModified);
