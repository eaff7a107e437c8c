/*
** The work form window: the dialog "D09" hosted in a dialog window (class
** "CJ", kit/dialog_window.h) that the launch pad's "New Form" opens.
**
** The user picks a client, a professional, an activity and a project from
** four lists, opens a time, expense or fixed-charge form for them, and
** every form saved waits in the window's list of new forms until "&Submit"
** files the lot into the Work Forms drawer (forms/form_submit.h). A missing
** client, professional, activity or project is created on the spot through
** the masters' record windows ("++ New ++").
**
** The window keeps its state in a local block whose handle is the first word
** of the dialog window's data block (at least WORKFORM_DATA bytes).
*/
#pragma once

#include "platform/wintypes.h"

/* Bytes of the dialog window's data block that the window needs. */
constexpr int WORKFORM_DATA = 2;

/* The dialog window's kind of the work form window: its menu index. */
constexpr SHORT DLGKIND_WORKFORM = 6;

/* Help context of the window. */
constexpr DWORD HELP_WORKFORM = 601;

/* The dialog procedure of "D09". */
BOOL FORMDLGPROC(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* The window's buttons and list notifications (WM_COMMAND of the dialog). */
void FormDLGCommand(HWND hDlg, WPARAM wParam, LPARAM lParam);

/* The window's menu commands: the dialog window's command handler
** (DLGCOMMANDPROC) of Open, Delete, Import, Export, Count, the selection
** commands, the sorts and Columns. */
void NewWipCommand(HWND hwnd, WPARAM wCommand, LPARAM lParam);

/* Copies the four chosen names into a work form's request block, or opens
** the record window of a missing one ("++ New ++"), or tells that no client
** is chosen. A chosen activity with notes gives the block a comments block
** with them. Answers 0 when the form may be opened, 1 when not (the block's
** comments block is then freed). */
int CheckPrimeFields(HWND hDlg, HLOCAL hBlock);

/* Fills one of the four lists (its control id: 222 clients, 223
** professionals, 100 activities, 107 projects) from the data store, with
** its special entries first. */
void PopulateFormComboBox(HWND hwndList, int nListId);

/* Each copies the chosen entry's name into the request block (the
** professional's 36-byte compound key) and answers the list position
** chosen (-1 for none). */
int FormUpdateClientField(HWND hDlg, HLOCAL hBlock);
int FormUpdateProfessionalField(HWND hDlg, HLOCAL hBlock);
int FormUpdateActivityField(HWND hDlg, HLOCAL hBlock);
int FormUpdateProjectField(HWND hDlg, HLOCAL hBlock);

/* Installs and removes the keyboard subclass (DLGKEYSUBCLASSWNDPROC) on the
** four lists and the form list. */
void NewSlipSubClass(HWND hDlg);
void NewSlipUnSubClass(HWND hDlg);
