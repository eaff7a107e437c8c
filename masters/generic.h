/*
** The record dialogs of clients, professionals and activities.
**
** One dialog procedure edits the three kinds of master record. It lives in a
** record window (masters/record_window.h), which hands it the request block
** of the record, the kind and the mode, and it carries the record's name and
** notes. Three modal pages edit the rest: the options (rate, minimum,
** rounding, amounts), the information (address and contact) and, for
** clients, the payment terms. Saving checks the name, writes the record and
** handles a change of name, which is a change of key: the record is written
** under the new name and the old one deleted, in one transaction, and a
** client's projects follow.
**
** Dialog templates: "D06" client, "D01" professional, "D04" activity; the
** pages "D02" (options of clients and professionals), "D05" (options of
** activities), "D07" and "D03" (information of clients and professionals),
** "D08" (payment terms).
*/
#pragma once

#include "kit/professional_name.h"
#include "platform/wintypes.h"

/* The record dialog's procedure. */
BOOL GENERICDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* Sets the entry limits of the name and notes fields of the record dialog
** of `kind` and shows the name and notes of the request block. */
void InitGenericDlgEdits(HWND hDlg, SHORT kind, HLOCAL hBlock);
/* The record dialog's buttons and field notifications. TRUE when handled. */
BOOL GenericDLGCommand(HWND hDlg, WPARAM wParam, LPARAM lParam);
/* Moves name and notes from the fields into the request block; a change
** sets bit 0 of the window's modified value. */
void DialogStore(HWND hDlg);
/* Shows the warning of a failed save: 3 a duplicate, 4 a blank name, 7 an
** invalid first character, each with the office's word for the kind; any
** other non-zero result was reported by the data store. 0 when rc is 0,
** else 1. */
int DialogErrorCheck(HWND hwnd, SHORT rc, SHORT kind);

/* The pages. Each is modal, gets MAKELPARAM(request block, kind) and ends
** with 1 when OK changed anything, else 0. */
BOOL GENERICOPTIONSDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL GenericOptionsDLGCommand(HWND hDlg, WPARAM wParam, LPARAM lParam);
void DialogOptionsStore(HWND hDlg);
BOOL GENERICINFODLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL GenericInfoDLGCommand(HWND hDlg, WPARAM wParam, LPARAM lParam);
void DialogInfoStore(HWND hDlg);
BOOL GENERICPAYMENTDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL GenericPaymentDLGCommand(HWND hDlg, WPARAM wParam, LPARAM lParam);
void DialogPaymentStore(HWND hDlg);

/* Lays out the client dialog's lower row: Save, the project button sized to
** its text, Cancel, with equal gaps. */
void ClientPositionLowerButtons(HWND hDlg);
/* Moves a control up by dy pixels. */
void PositionDlgControl(HWND hDlg, int nID, int dy);
/* A control's rectangle in its dialog's client coordinates. */
void GetDlgRect(HWND hDlg, int nID, RECT* prc);

