/*
** Payments, write-offs and credits of the Unpaid Invoices drawer, the move
** of a paid invoice to the Paid Invoices drawer, the client's "Credit"
** pseudo-invoice and the reversal of the payments of paid invoices.
**
** The record side (payments_store.cpp) works on the data store alone: it
** takes the index of the client's folder in list 512 and the entries of
** that folder marked in list 513, so that it runs without the drawer's
** windows. Each payment, write-off, credit and reversal is one group of the
** data store (dbv_BeginBulk): a failure or a crash at any step leaves it
** applied in full or not at all.
**
** The dialog side (payments.cpp) is the Apply Payment ("D20"), Write off
** ("D21") and Apply Credit ("D52") dialog and the commands of the drawers.
*/
#pragma once

#include "billing/payment_rules.h"
#include "platform/wintypes.h"
#include "store/keylist.h"

/* What the user asked for in a payment or write-off. */
struct PAYMENTREQUEST {
    UINT idCommand;            /* PAYCMD_PAYMENT or PAYCMD_WRITEOFF */
    LONG nFolder;              /* the client's folder in list 512 */
    LONG lAmount;              /* R, cents (negative: refund or reversing write-off) */
    char achPayday[8];         /* the payment date, stored form */
    char szMethod[9];          /* payment: as typed or chosen; write-off: ignored */
    char szNumber[21];
    char szExpiry[6];
    char szName[41];
};

/* The passes of PaymentStore. */
constexpr int PAYPASS_APPLY = 1;
constexpr int PAYPASS_CHECK = 2;

/* ---- Record side ----------------------------------------------------------- */

/* The entries of the folder marked in list 513, in the folder's list order,
** each read afresh from its record (an entry that is no longer unpaid is
** left out), with T the total payments, or the write-offs for a write-off.
** A new global block of nEntries PAYENTRY (0 when none is marked or no
** memory can be had). */
HGLOBAL ReadPaymentEntries(LONG nFolder, BOOL bWriteOff, int* pnEntries);

/*
** The application rules on the marked entries of the request's folder.
** Pass 2 writes nothing: it shows the refusal, or asks about an
** overpayment, and answers 1 to go on or 0 to stop. Pass 1 applies, as one
** group of the data store, and answers 1 when it was applied, 0 when it
** was refused or a step failed (nothing written; the data store's message
** shown, or IDS_PAY_NOTAPPLIED when a record it needs was not found). *pbFolderRemoved (may be nullptr) is set when the client's
** last unpaid entry left and the folder was removed.
*/
int PaymentStoreRecords(HWND hwndOwner, const PAYMENTREQUEST* pRequest, int nPass, BOOL* pbFolderRemoved);

/* Applies the marked credit or credit memo (or both) of the folder to the
** marked invoice, as one group. 1 when applied; 0 when nothing could be
** (IDS_PAY_NOTHINGDUE shown) or a step failed. With bRefresh the folder's
** list is rebuilt, an emptied folder removed and the windows told. */
int CreditStoreRecords(HWND hwndOwner, LONG nFolder, const char* pPayday, BOOL bRefresh, BOOL* pbFolderRemoved);

/* Sets the invoice's paid date and, with bMove, moves it to the client's
** Paid Invoices folder (made in the client's remembered colour when it is
** missing). The data store's result; on a failure the invoice stays. */
SHORT MoveToPaidDrawer(LONG lAddress, const char* pDate, BOOL bMove);

/* Deletes the folder record that the request code (127 unpaid, 135 paid,
** 107 work forms) names for the entry's client. */
SHORT RemoveFolder(const LEVEL1ENTRY* pEntry, SHORT nCode);
/* Deletes the client's Unpaid Invoices folder at the index of list 512. */
SHORT RemoveUnpaidFolder(LONG nFolder);

/* Writes a credit record numbered pszNumber for the client of the folder at
** the index of list 512, dated pDate (stored form), every amount 0. Its
** database address, 0 when it could not be written. */
LONG CreateCreditRecord(const char* pszNumber, const char* pDate, LONG nFolder);

/* Reverses every payment and write-off of the paid invoices at the
** addresses and brings them back to the Unpaid Invoices drawer, all as one
** group. The data store's result (0 when every one was reversed). */
SHORT ReversePaidInvoices(const LONG* aAddress, int nInvoices);

/* ---- Dialog side ------------------------------------------------------------ */

/* The Apply Payment, Write off and Apply Credit dialog; created with the
** command (111, 112 or 113) in the low word of lParam and the client's
** folder index in list 512 in the high word. */
BOOL APPLYPAYMENTDLG(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);

/* The application rules from the dialog's fields (PaymentStoreRecords). */
int PaymentStore(HWND hDlg, const char* pPayday, int nPass);
/* The credit from the dialog's list (CreditStoreRecords). */
int CreditStore(HWND hDlg, const char* pPayday, BOOL bRefresh);
/* The sum of the listed balances at the date; 0 after an overflow
** ("Numeric overflow." shown, owned by hDlg). */
LONG SumInvoices(HWND hDlg, const PAYENTRY* aEntry, int nEntries, const char* pPayday);

/* Commands 111, 112 and 113 of the Unpaid Invoices drawer: the folder
** window records its list box selection (PM_SELECTIONS) and the dialog
** runs on its front folder. */
void RunPaymentDialog(HWND hwndDrawer, UINT idCommand);
/* The same for a folder index and marks already in the data store. */
int RunPaymentDialogForFolder(HWND hwndOwner, UINT idCommand, LONG nFolder);

/* Command 170 of the Paid Invoices drawer: after the Reverse Payments report
** and the question, the payments and write-offs of every selected paid
** invoice are reversed. */
void ReversePaymentsCommand(HWND hwndDrawer);
/* The question and the reversal of the marked paid invoices. */
void ReverseMarkedPayments(HWND hwndOwner);

/* The folder window of a drawer window (child 13) answers 1025 with its
** item list box (low word) and its front folder index (high word). The
** front index, -1 when the drawer has no folder window; *phwndList (may be
** nullptr) gets the list box. */
LONG DrawerFrontFolder(HWND hwndDrawer, HWND* phwndList);
