/*
** Fixture of the payment tests on real databases: a fresh office per test
** with clients, their unpaid invoices written into the Unpaid Invoices
** drawer, the marks of list 513 set as a drawer's list box would set them,
** and readers of where each invoice is and what payments it has.
*/
#pragma once

#include "billing/payments.h"
#include "tests/store/store_fixture.h"

#include <string>
#include <vector>

namespace paytest {

/* An unpaid invoice to write. */
struct InvoiceSpec {
    const char* number;
    LONG amount;
    LONG tax = 0;
    LONG payments = 0;
    LONG writeOffs = 0;
    LONG discount = 0;
    const char* discountDate = nullptr;
};

/* Where an invoice is and what it holds. */
struct Seen {
    std::string where;       /* "unpaid", "paid" or "gone" */
    INVOICE rec {};
    std::string client;
};

/* One stored payment record. */
struct PaymentSeen {
    LONG amount;
    std::string date, method, number, expiry, name;
};

class PaymentsTest : public storetest::StoreTest {
protected:
    void SetUp() override;

    /* Writes a client (unpaid folder colour 3, paid 5). */
    void AddClient(const char* client);
    /* Writes an unpaid invoice of the client, making its folder; its address. */
    LONG AddInvoice(const char* client, const InvoiceSpec& spec);
    /* The client's index in list 512, -1 without a folder. */
    static LONG FolderOf(const char* client);
    /* Marks these entries of the client's folder (and clears the others). */
    static void Mark(const char* client, const std::vector<LONG>& addresses);
    /* A request of the command for the client's folder. */
    static PAYMENTREQUEST Request(const char* client, LONG amount, UINT idCommand = PAYCMD_PAYMENT,
                                  const char* payday = "20240310");
    /* Both passes as the dialog runs them: 1 when applied. */
    static int Pay(const PAYMENTREQUEST& request);

    static Seen Look(LONG address);
    static std::vector<PaymentSeen> PaymentsOf(LONG address);
    /* Every record, member and key of db_fm and the client folders, as text:
    ** equal snapshots mean nothing was written. */
    static std::string Snapshot();
    static int Count(const std::string& sql);

    static constexpr char kClient[] = "Acme";
};

} // namespace paytest
