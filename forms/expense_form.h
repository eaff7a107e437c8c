/*
** The expense form dialog (template "D12", caption "  Expense") with its
** calculator (template "D13", caption "Calculate"): a cost laid out for a
** client, whose default amount is the activity's expense amount.
*/
#pragma once

#include "platform/wintypes.h"

/* Controls of "D12" besides those all form dialogs share. */
constexpr int IDC_EXPENSE_AMOUNT = 232;
constexpr int IDC_EXPENSE_CALCULATE = 236;

/* The dialog procedure; created with MAKELPARAM(request block, mode). */
BOOL EXPENSEFORMDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* Checks the date order, then moves the amount, taxable flag, dates and
** comments into the request block. 0 when the dates are in the wrong order
** (nothing stored), else 1. */
int ExpenseFormStore(HWND hDlg);

/* Controls of "D13". */
constexpr int IDC_CALC_DISPLAY = 237;
constexpr int IDC_CALC_DIGIT0 = 100;       /* to 109 for 9 */
constexpr int IDC_CALC_POINT = 240;
constexpr int IDC_CALC_CLEAR = 238;
constexpr int IDC_CALC_CLEARENTRY = 239;
constexpr int IDC_CALC_SUBTRACT = 241;
constexpr int IDC_CALC_ADD = 242;
constexpr int IDC_CALC_DIVIDE = 243;
constexpr int IDC_CALC_MULTIPLY = 244;
constexpr int IDC_CALC_EQUALS = 245;

/* The calculator: created with the amount field (a window handle) whose
** text it starts from and which OK replaces. Ends with 1 for OK. */
BOOL CALCULATEDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
