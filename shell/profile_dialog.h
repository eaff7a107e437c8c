/*
** The settings operations that read or set dialog controls directly: the
** billing option preselected in new time and fixed-charge forms, and the
** reports ticked in the close-period dialog. They are thin: the settings
** rules live in forms/forms_profile and billing/billing_profile. (The
** terminology words' pair is kit/terminology_dialog.h.)
*/
#pragma once

#include "platform/wintypes.h"

/* The billing-option buttons of the form dialogs, for the bits 1, 2, 4 and
** the "None" button (bit 8). */
constexpr int IDC_BILLOPTION1 = 222;
constexpr int IDC_BILLOPTION2 = 223;
constexpr int IDC_BILLOPTION3 = 100;
constexpr int IDC_BILLNONE = 228;

/* The five report check boxes of the close-period dialog, for the bits 1,
** 2, 4, 8 and 16. */
constexpr int IDC_CLOSEFIRST = 292;
constexpr int CLOSE_CHECKBOXES = 5;

/* Form types of FormSetDefaultButton and FormWriteButtonDefault. */
constexpr int FORMTYPE_TIME = 1;
constexpr int FORMTYPE_FIXED = 2;

/* Checks and focuses the billing-option button preselected for new forms of
** the type; "None" when that button has no caption. */
void FormSetDefaultButton(HWND hDlg, int nFormType);

/* Stores the button now checked as the preselection of the form type (the
** stored bits above 8 kept); writes only a change. */
int FormWriteButtonDefault(HWND hDlg, int nFormType);

/* Ticks the close-period check boxes whose bits are stored. */
void GetClosePeriodProfile(HWND hDlg);

/* Reads the check boxes into the low bits, keeps the stored high byte,
** writes only a change and returns the new value. */
WORD SetClosePeriodProfile(HWND hDlg);
