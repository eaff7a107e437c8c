/*
** The fixed-charge form dialog (template "D11", caption "  Fixed Charge"):
** an agreed amount for a task, whose default is the fixed-charge amount of
** the client, the professional or the activity by the billing option.
*/
#pragma once

#include "platform/wintypes.h"

/* The amount field of "D11". */
constexpr int IDC_FIXED_AMOUNT = 232;

/* The dialog procedure; created with MAKELPARAM(request block, mode). */
BOOL FIXEDCHARGEFORMDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* As ExpenseFormStore, and the billing option of the checked radio. */
int FixedChargeFormStore(HWND hDlg);
