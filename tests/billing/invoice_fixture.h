/*
** Fixture of the invoice window tests: the whole program on the offscreen
** screen over a fresh office, a client with filed work forms, the invoice
** window opened as a user opens it (the launch pad's Files, the Work Forms
** drawer, the client's folder, F6), and readers of what the databases hold
** afterwards.
*/
#pragma once

#include "billing/invoice_state.h"
#include "store/records.h"
#include "tests/masters/master_fixture.h"

#include <string>
#include <vector>

/* The client the tests invoice. */
constexpr char kClient[] = "Acme";

class InvoiceWindowTest : public MasterWindowTest {
protected:
    void SetUp() override;

    /* Files n time forms of the client (minutes 60, 61, ...; comments
    ** "form 0", "form 1", ...); their addresses. */
    std::vector<LONG> FileForms(int n, const char* client = kClient);
    /* Writes an item of the client's invoice in process and moves the form
    ** under it; its address. */
    LONG MakeItem(SHORT nSequence, const char* description, LONG lAmount, LONG lForm = 0);

    /* Stores an invoice in process for the client, with its in-process flag. */
    void StoreInvoiceInProcess(const char* number = "00000007");

public:
    /* The same for a child process that drives the window by itself. */
    std::vector<LONG> FileFormsPublic(int n) { return FileForms(n); }
    LONG MakeItemPublic(SHORT nSequence, const char* description, LONG lAmount, LONG lForm)
    {
        return MakeItem(nSequence, description, lAmount, lForm);
    }

protected:
    /* Opens the client's invoice window from its folder in the Work Forms
    ** drawer with F6; the window, 0 when none opened. */
    HWND OpenInvoice(const char* client = kClient);
public:
    static HWND Body(HWND hwndInvoice);
protected:
    static HWND Wips(HWND hwndInvoice);
    static HWND Items(HWND hwndInvoice);
    /* The invoice window that is active, 0 when another is. */
    static HWND ActiveInvoice();
    /* Presses a button of the body with the mouse. */
    void ClickButton(HWND hwndInvoice, int id);
    /* Drags with the right button in a list: pressed at (x, yFrom) of its
    ** client area, moved in steps to (x, yTo), released there. */
    void RightDrag(HWND hwndList, int x, int yFrom, int yTo);
    /* Asks the window to close, as its system menu does. */
    void CloseWindow(HWND hwndInvoice);
};

/* What the databases hold of a client's invoice in process. */
struct STOREDINVOICE {
    bool bFound = false;
    INVOICE rec = {};
    std::string intro;
};
STOREDINVOICE ReadInvoiceInProcess(const char* client = kClient);
/* The flags byte of the client's Work Forms folder, -1 without a folder. */
int FolderFlagsOf(const char* client = kClient);
/* The descriptions of the client's invoice items in sequence order, and
** their sequence numbers in the same order, as the database holds them. */
std::vector<std::string> ItemDescriptions(const char* client = kClient);
std::vector<int> ItemSequences(const char* client = kClient);
/* Every invoice record of the office (in process, unpaid or paid). */
std::vector<INVOICE> StoredInvoices();
/* How many records of a type a database table holds. */
int CountRecords(const char* database, LONG type);
