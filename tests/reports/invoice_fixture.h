/*
** An office with one invoice for the invoice layout's tests: databases in
** a scratch directory, the company profile, the client with its Work Forms
** folder, the invoice with its groups and their work forms attached as
** finalizing attaches them, and the recorded pages read back as positioned
** texts and rules.
*/
#pragma once

#include "platform/wintypes.h"
#include "reports/invoice_layout.h"
#include "store/records.h"

#include <string>
#include <vector>

/* One work form of a group. */
struct TestForm {
    LONG lType;              /* RT_TIMEFORM, RT_FIXEDFORM, RT_EXPENSEFORM */
    LONG lAmount;            /* cents; time forms: the rate */
    LONG lMinutes;           /* time forms: billable minutes */
    std::string professional;
    std::string comment;
};

/* One group of the invoice. */
struct TestGroup {
    std::string description;
    LONG lAmount;
    LONG lBillable;
    BOOL bNonBillable;
    BOOL bTaxable;
    LONG lTax;
    std::vector<TestForm> forms;
};

struct TestInvoice {
    std::string client = "Harrow & Finch";
    std::string number = "00001042";
    LONG lAmount = 0;
    LONG lTax = 0;
    char cPlace = 'L';
    BYTE bFlags = INVPRINT_NUMBER | INVPRINT_DUEDATE | INVPRINT_TERMS;
    std::string greeting = "Dear Ms. Finch,";
    std::string intro = "Thank you for your business.";
    BOOL bCompany = TRUE;    /* write the company profile */
    BOOL bClient = TRUE;     /* write the client record */
    std::vector<TestGroup> groups;
};

/* Starts printing and the databases (once per test): the scratch
** directory, the "PDF file" printer writing to file in it. */
std::string InvoiceTestStart(const char* pdfName);
void InvoiceTestEnd();

/* A frame window (hwndFrame) and the preview's page area class, as the
** program registers it, for tests that print or preview; End destroys the
** frame. */
void ReportFrameStart();
void ReportFrameEnd();

/* The text of a PDF file laid out as on its pages (pdftotext -layout). */
std::string PdfText(const std::string& path);

/* Writes the office of the invoice; returns the in-memory invoice record
** (its comment handle holds the introduction). Free with FreeInvoice. */
HLOCAL WriteTestInvoice(const TestInvoice& t);
void FreeInvoice(HLOCAL h);

/* A drawing operation of a page. */
struct DrawnText {
    int x, y;
    UINT nAlign;             /* TA_LEFT, TA_RIGHT, TA_CENTER */
    std::string text;
};
struct DrawnRule {
    int x1, x2, y;
};
struct DrawnPage {
    std::vector<DrawnText> texts;
    std::vector<DrawnRule> rules;
    /* The first text equal to s (or starting with it when bPrefix), or nullptr. */
    const DrawnText* Find(const std::string& s, bool bPrefix = false) const;
};
std::vector<DrawnPage> ReadPages(HGLOBAL hPages, int nPages);

/* The layout of the invoice on the current printer's information context. */
struct LaidOut {
    BOOL bOk = FALSE;
    HGLOBAL hPages = 0;
    int nPages = 0;
    std::vector<DrawnPage> pages;
    PAGEMEASURE m {};
    int h = 0, A = 0, a = 0, nHeight = 0;   /* the 10 cpi font's measures */
};
LaidOut LayOut(HLOCAL hInvoice, const char* pszClient, LONG lFirstTop, LONG lTop, LONG lBottom, BOOL bDetail);
void FreeLaidOut(LaidOut* p);
