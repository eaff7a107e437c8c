/*
** Fixture of the late-fee and period-close tests: a fresh office per test
** on the offscreen window system, the "PDF file" printer, message boxes
** recorded and answered from a list, and builders of clients, unpaid and
** paid invoices and the settings records.
*/
#pragma once

#include "platform/wintypes.h"
#include "store/records.h"
#include "tests/support/message_boxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace closetest {

class CloseTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /* A client, optionally not subject to late fees. */
    void Client(const char* name, BOOL bExempt = FALSE);
    /* An unpaid invoice: number, due date (stored), amount and payments.
    ** Its folder is made when needed. Returns its address. */
    LONG Unpaid(const char* client, const char* number, const char* due, LONG amount, LONG payments = 0);
    /* A paid invoice with a payment, a comment and (nForms > 0) an item
    ** holding that many time forms, paid on the stored date. */
    LONG Paid(const char* client, const char* number, const char* paidDate, int nForms = 0);
    /* n clients with 500.00 overdue each, written in one group: enough fee
    ** invoices that writing them needs new pages. */
    void ManyOverdue(int n);
    /* The settings records. */
    void InvoiceSettings(SHORT nGraceDays, LONG lAnnualThousandths);
    void Closing(const char* yearEnd, const char* lastClosed, const char* lateFeesAssessed);
    CLOSINGSETTINGS ReadClosing();
    /* The charges a client's record carries over from closed periods. */
    double ClosedCharges(const char* client);
    void Company(const char* name);

    /* Rows of the office file: a count of a query. */
    int Count(const std::string& sql);
    int CountOfType(LONG type);
    /* The late-fee invoices: client, amount, comment, invoice date. */
    struct FeeSeen {
        std::string client;
        LONG amount;
        std::string comment;
        std::string date;
    };
    std::vector<FeeSeen> LateFeeInvoices();

    /* The texts a page array draws, in order (freed afterwards). */
    static std::vector<std::string> PageTexts(HGLOBAL hPages, int nPages);
    /* Everything the integrity check finds. */
    std::vector<std::string> Problems();

    std::string dir;
    BoxRecorder boxes;
};

/* A click in the middle of a dialog's control. */
void ClickControl(HWND hDlg, int nID);

} // namespace closetest
