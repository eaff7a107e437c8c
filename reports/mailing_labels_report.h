/*
** The mailing labels dialog ("D57", opened by command 93 of the client and
** the professional windows) and ReportMailingLabels, which prints or
** previews the labels. The sheet's arithmetic and the layout are in
** reports/mailing_labels.h.
*/
#pragma once

#include "platform/wintypes.h"
#include "reports/mailing_labels.h"

/* Controls of the dialog beyond the common ones (480, 481, 390, 380, 1, 2). */
constexpr int IDC_LABEL_CUSTOMIZE = 252;
constexpr int IDC_LABEL_HEIGHT = 560;
constexpr int IDC_LABEL_WIDTH = 561;
constexpr int IDC_LABEL_ACROSS = 562;
constexpr int IDC_LABEL_DOWN = 563;
constexpr int IDC_LABEL_LEFTMARGIN = 564;
constexpr int IDC_LABEL_TOPMARGIN = 565;
constexpr int IDC_LABEL_HGAP = 566;
constexpr int IDC_LABEL_VGAP = 567;
constexpr int IDC_LABEL_CONTACT = 568;
constexpr int IDC_LABEL_ALIGNLEFT = 569;
constexpr int IDC_LABEL_ALIGNRIGHT = 570;
constexpr int IDC_LABEL_ALIGNCENTRE = 571;
constexpr int IDC_LABEL_SIZEGROUP = 572;
constexpr int IDC_LABEL_ALIGNGROUP = 573;
constexpr int IDC_LABEL_SPACINGGROUP = 574;

/* Help contexts: the dialog and the preview, for clients and professionals. */
constexpr DWORD HELP_CLIENTLABELSDLG = 500;
constexpr DWORD HELP_CLIENTLABELS = 501;
constexpr DWORD HELP_PROFESSIONALLABELSDLG = 509;
constexpr DWORD HELP_PROFESSIONALLABELS = 510;

/* Prints (REPORT_PRINT) or previews (REPORT_PREVIEW) the labels of the
** kind (LABELS_CLIENTS or LABELS_PROFESSIONALS) with the stored options.
** 1 when the report was produced; 0 when the options cannot be read or no
** page could be made (told). */
int ReportMailingLabels(HWND hwndOwner, SHORT nKind, int nDestination);

/* The dialog for the kind, opened for its master window (the owner answers
** PM_SELECTIONS). */
void RunMailingLabelsDialog(HWND hwndOwner, SHORT nKind);
BOOL MAILINGLABELDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* The dialog's values and the record: loads the options into the
** controls; stores the controls' values (writing the record when it is new
** or changed) and returns 1 when the labels fit the current printer's page,
** 0 when not. */
void GetMailingLabelOptions(HWND hDlg);
int StoreMailingLabelOptions(HWND hDlg);

/* A custom value field read as CustomValueFromText reads its text; the
** text is rewritten with two decimals (an empty field stays empty). */
double GetCustomValue(HWND hwndField);

/* The checks of Print and Preview: 1 when the height or width field
** stores as 0 hundredths, and when the across or down field is empty or
** not a whole number above 0 (with the warning when bReport). */
int VerifyLabelDimension(HWND hDlg, int nID, BOOL bReport);
int VerifyLabels(HWND hDlg, int nID, BOOL bReport);
