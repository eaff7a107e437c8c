/*
** A small office of clients, unpaid and paid invoices and their payments
** for the receivables reports' tests, written through the data store as
** the program writes them, and the reports' pages read back as positioned
** texts and rules.
*/
#pragma once

#include "platform/wintypes.h"
#include "reports/aged_trial_balance.h"
#include "reports/cash_receipts.h"
#include "tests/reports/invoice_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

/* A test with the office's databases, the "PDF file" printer writing
** m_dir/report.pdf, today fixed at 20 March 2024, a frame window to own
** the dialogs, the preview's page area registered, and the message boxes
** recorded. */
class ReceivablesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string m_dir;
};

/* One invoice to write. */
struct TestReceivable {
    std::string number;
    LONG lAmount = 0;
    LONG lTax = 0;
    std::string invoiceDate = "20240101";
    std::string dueDate = "20240131";
    /* Paid invoices move to the paid folder after their payments. */
    BOOL bPaid = FALSE;
    std::string paidDate;
    std::string discountDate;
    LONG lDiscount = 0;
};

struct TestPayment {
    LONG lAmount;
    std::string date;
    std::string type = "Check";
    std::string number;
    std::string expiry;
    std::string name;
};

/* Builders: an unpaid invoice, a paid one, a payment. */
TestReceivable Unpaid(const char* number, LONG lAmount, LONG lTax, const char* invoiceDate, const char* dueDate);
TestReceivable Paid(const char* number, LONG lAmount, const char* invoiceDate, const char* dueDate,
                    const char* paidDate, const char* discountDate = "", LONG lDiscount = 0);
TestPayment Pay(LONG lAmount, const char* date, const char* type = "Check", const char* number = "",
                const char* name = "", const char* expiry = "");

/* Forgets the clients and folders written (a new office per test). */
void ReceivablesFixtureReset();
/* Writes the client record (once per name). */
void AddClient(const std::string& name);
/* Writes an invoice of the client (with its folders as needed) and its
** payments; the invoice's address. */
LONG AddInvoice(const std::string& client, const TestReceivable& inv, const std::vector<TestPayment>& payments = {});
/* The closing settings: the four aging periods and the last closing date
** (empty for none). */
void SetClosing(int p1, int p2, int p3, int p4, const std::string& lastClosed = "");
/* Marks the clients in the client list (the paged list of a navigator). */
void SelectClients(const std::vector<std::string>& names);
/* Marks paid invoices of a client in the paid invoices drawer's list. */
void SelectPaidInvoices(const std::string& client, const std::vector<LONG>& addresses);

/* A laid-out report. */
struct ReportOut {
    BOOL bOk = FALSE;
    HGLOBAL hPages = 0;
    int nPages = 0;
    std::vector<DrawnPage> pages;
    int ox = 0, h = 0, a = 0;    /* the left offset and the 17 cpi font's measures */
    ATBTOTALS atb {};
    CRTOTALS cr {};
    ReportOut() = default;
    ReportOut(ReportOut&& o) noexcept;
    ReportOut(const ReportOut&) = delete;
    ReportOut& operator=(const ReportOut&) = delete;
    ~ReportOut();
    /* Every text of every page, in order. */
    std::vector<DrawnText> Texts() const;
    /* The texts on the line of the first text equal to s (on its page). */
    std::vector<DrawnText> LineOf(const std::string& s) const;
    /* The same for the last text equal to s in the report. */
    std::vector<DrawnText> LastLineOf(const std::string& s) const;
};

/* The text at paper x (the left offset ox taken off) on a line, or "". */
std::string At(const std::vector<DrawnText>& line, int x, int ox);

ReportOut LayAgedTrialBalance(BYTE bInclude, BOOL bItemized, const char* pszReportDate);
ReportOut LayCashReceipts(BYTE bInclude, const char* pszFrom, const char* pszTo);
ReportOut LayPayments();
