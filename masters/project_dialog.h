/*
** The project dialog ("D44"), opened from the project button of a client's
** record dialog: the projects filed under the client's owner key, and Add,
** Update and Delete on them. Also the two questions about projects that the
** dialog and the work form window ask: the owner key of the client being
** edited, and whether an owner has a project of a name already.
*/
#pragma once

#include "platform/wintypes.h"

/* Set by IsDupProject: the owner's position in the list of project owners
** and the database address of the project found. */
extern LONG GlobalProjectIndex;
extern LONG GlobalProjectDBA;

/* The dialog procedure; its creation parameter is the record window. */
BOOL PROJECTDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* Runs the project dialog for the client of the record dialog hDlgRecord. */
int ProjectDialog(HWND hDlgRecord);

/* The owner key of the client that the record window edits (its name as
** saved, or the provisional key of a new client) into szKey (36 bytes,
** zero-filled); writes a project owner record for it when there is none.
** Returns the data store's result of that write, DBV_OK when none was
** needed. */
SHORT GetClientName(HWND hwndRecord, LPSTR szKey);

/* 1 when the owner has a project of that name, letter case ignored: then
** GlobalProjectIndex and GlobalProjectDBA are set and, when hwnd is given,
** "Cannot add a duplicate " and the project word are shown. 0 otherwise,
** also when the owner has no entry. */
int IsDupProject(HWND hwnd, const char* pszProject, const char* szOwner);
