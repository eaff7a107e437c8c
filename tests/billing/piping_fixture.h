/*
** Fixture of the piping and totals tests: the data store's fixture (a fresh
** office per test), one client "Acme" with a Work Forms folder, work forms
** written straight into it, the client's lists 257 and 1537 built, and the
** window state of an invoice window on that client.
*/
#pragma once

#include "billing/invoice_state.h"
#include "tests/store/store_fixture.h"

#include <string>
#include <vector>

namespace pipetest {

/* One work form to write into the client's folder. */
struct FormSpec {
    WORD code;               /* 600 time, 601 expense, 602 fixed charge */
    LONG rateOrAmount;       /* cents per hour, or cents */
    LONG minutes;            /* billable minutes of a time form */
    BYTE taxable;
    const char* project;
    const char* comment;     /* nullptr: none */
};

/* What an item holds, read back from the store. */
struct ItemSeen {
    SHORT sequence;
    LONG amount, billable, tax, taxRate;
    BYTE taxable, commentFlags, kind;
    std::string description;
    std::string comment;     /* as the store gives it (borrowed or its own) */
};

class PipingTest : public storetest::StoreTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /* Writes the forms into Acme's folder; their addresses. */
    std::vector<LONG> WriteForms(const std::vector<FormSpec>& forms);
    /* Marks every form of Acme's work in process. */
    void MarkAllForms();
    void MarkAllItems();
    /* Addresses of Acme's lists in their order. */
    std::vector<LONG> Wips();
    std::vector<LONG> Items();
    HGLOBAL ItemList();
    ItemSeen ReadItem(LONG address);
    /* Writes Acme's invoice in process with the number; the address is
    ** kept in the state's record. */
    void StoreInvoice(const char* number, LONG discountPercent = 0);
    /* Rows of a table of the office file. */
    static int Count(const char* sql);

    INVOICESTATE state {};
    INVOICEHEADER header {};
    LONG lSalesTax = 8250;
};

} // namespace pipetest
