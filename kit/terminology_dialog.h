/*
** The terminology words between the settings and the fields of a dialog
** (the terminology dialog, the installer's terminology page). Setting them
** tells the frame, which makes them the words in use everywhere at once.
*/
#pragma once

#include "platform/wintypes.h"

/* Puts the four words in use (client, professional, activity, project) into
** the four fields; returns the terminology group last chosen when bWantGroup,
** else 0. */
int GetTerminologyProfile(HWND hDlg, int nClientID, int nProfessionalID, int nActivityID, int nProjectID,
                          BOOL bWantGroup);

/* Takes the four words from the fields (at most 15 characters each), writes
** them and the group, and makes them the words in use: the frame is sent
** PM_TERMINOLOGY, on which the launch pad's client, professional and
** activity captions, the menus and the document windows change with them.
** 1 when the settings file holds them. */
int SetTerminologyProfile(HWND hDlg, int nClientID, int nProfessionalID, int nActivityID, int nProjectID,
                          int nGroup);
