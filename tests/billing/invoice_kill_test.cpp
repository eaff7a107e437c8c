/*
** Finalizing and cancelling invoices in process, killed at random moments:
** after every kill the office passes the integrity check, every work form
** is in exactly one place, and each invoice is either finalized with all of
** its items or still in process with all of them, never half.
*/
#include "tests/billing/invoice_fixture.h"

#include "billing/invoice.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "resources/ids/app.h"
#include "store/access.h"
#include "store/dbn.h"
#include "store/engine/integrity.h"
#include "tests/support/dialog_script.h"
#include "tests/support/input.h"
#include "tests/support/kill_timing.h"

#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <thread>

namespace {

using InvoiceKill = InvoiceWindowTest;

constexpr int ITEMS_PER_INVOICE = 3;

/* One number of the office, read through a connection of its own. */
int OfficeNumber(const std::string& sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2((rectest::DataDir() + "/cardinex.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return n;
}

std::string Members(LONG set) { return "SELECT count(*) FROM db_fm_member WHERE setno = " + std::to_string(set); }

/* Boxes in the child: Yes to the cancel question, OK to anything else. */
int AnswerYes(UINT flags) { return (flags & 0x0F) == MB_YESNO ? IDYES : IDOK; }

/* The child: round after round, three forms filed and piped into three
** items, the client's invoice window opened, and the invoice finalized
** (even rounds) or cancelled (odd rounds) with its buttons. */
[[noreturn]] void WorkForever(InvoiceWindowTest* t, int round)
{
    t->boxes.fallback = AnswerYes;
    for (;; ++round) {
        if (!dbv_BeginBulk(LN_NOTIFYOFF))
            _exit(10);
        rectest::WriteAndFree(rectest::FolderBlock(RQ_WIPFOLDER, kClient));
        std::vector<LONG> forms = t->FileFormsPublic(ITEMS_PER_INVOICE);
        for (int i = 0; i < ITEMS_PER_INVOICE; ++i)
            t->MakeItemPublic(static_cast<SHORT>(i), "work", 1000 + i, forms[static_cast<size_t>(i)]);
        if (dbv_EndBulk(1) != DBV_OK)
            _exit(11);
        HWND hwnd = MakeInvoiceForFolder(InvoiceFindFolder(kClient));
        if (!hwnd)
            _exit(12);
        HWND hDlg = InvoiceWindowTest::Body(hwnd);
        if (round % 2 == 0) {
            ArmScript({[](HWND hFinalize) { PressKey(hFinalize, VK_RETURN); }});
            SendMessage(hDlg, WM_COMMAND, IDC_INV_FINALIZE, MAKELPARAM(GetDlgItem(hDlg, IDC_INV_FINALIZE), BN_CLICKED));
        } else {
            SendMessage(hDlg, WM_COMMAND, IDCANCEL, MAKELPARAM(GetDlgItem(hDlg, IDCANCEL), BN_CLICKED));
        }
        if (IsWindow(hwnd))
            _exit(13);
    }
}

/* What a killed child left: problems of the check, and broken invariants. */
std::vector<std::string> Inspect()
{
    std::vector<std::string> problems;
    EngineCheckDirectory(
        rectest::DataDir().c_str(),
        [](void* context, const char* database, const char* problem) {
            static_cast<std::vector<std::string>*>(context)->push_back(std::string(database) + ": " + problem);
        },
        &problems);
    /* Every form in exactly one place: the work in process or an item. */
    auto outOfPlace = [](LONG type, LONG setA, LONG setB) {
        return OfficeNumber("SELECT count(*) FROM db_fm_rec r WHERE r.type = " + std::to_string(type) +
                            " AND (SELECT count(*) FROM db_fm_member m WHERE m.rid = r.rid AND m.setno IN (" +
                            std::to_string(setA) + ", " + std::to_string(setB) + ")) != 1");
    };
    if (int n = outOfPlace(RT_TIMEFORM, SET_FM_WIPFORMS, SET_FM_ITEMFORMS))
        problems.push_back(std::to_string(n) + " forms not in exactly one place");
    /* Every item in process or on a finalized invoice, never both, never neither. */
    if (int n = outOfPlace(RT_INVOICEITEM, SET_FM_WIPITEMS, SET_FM_INVOICEITEMS))
        problems.push_back(std::to_string(n) + " items not in exactly one place");
    int inProcess = OfficeNumber(Members(SET_FM_WIPITEMS));
    int attached = OfficeNumber(Members(SET_FM_INVOICEITEMS));
    if (inProcess % ITEMS_PER_INVOICE != 0)
        problems.push_back(std::to_string(inProcess) + " items in process: a cancel was cut");
    /* Items come in threes and move in threes: a finalize or cancel that was
    ** cut would leave a part of them behind. Each finalized invoice has
    ** items, and none is attached to an invoice still in process. */
    if (attached % ITEMS_PER_INVOICE != 0)
        problems.push_back(std::to_string(attached) + " items attached: a finalize was cut");
    int empty = OfficeNumber("SELECT count(*) FROM db_fm_member i WHERE i.setno IN (" + std::to_string(SET_FM_UNPAID) +
                             ", " + std::to_string(SET_FM_PAID) + ") AND NOT EXISTS (SELECT 1 FROM db_fm_member m " +
                             "WHERE m.setno = " + std::to_string(SET_FM_INVOICEITEMS) + " AND m.owner = i.rid)");
    if (empty != 0)
        problems.push_back(std::to_string(empty) + " finalized invoices without items");
    int attachedInProcess = OfficeNumber(
        "SELECT count(*) FROM db_fm_member a JOIN db_fm_member b ON a.owner = b.rid WHERE a.setno = " +
        std::to_string(SET_FM_INVOICEITEMS) + " AND b.setno = " + std::to_string(SET_FM_WIPINVOICE));
    if (attachedInProcess != 0)
        problems.push_back("items attached to an invoice in process");
    return problems;
}

TEST_F(InvoiceKill, KillingTheProgramWhileItFinalizesOrCancelsNeverLeavesHalfAnInvoice)
{
    /* CX_KILLS asks for more kills when run by hand. */
    const char* want = std::getenv("CX_KILLS");
    const int kills = want && std::atoi(want) > 0 ? std::atoi(want) : 25;
    std::mt19937 rng(20261225);
    auto finalized = [] { return OfficeNumber(Members(SET_FM_UNPAID)) + OfficeNumber(Members(SET_FM_PAID)) > 0; };
    /* A first child runs until it has finalized an invoice. Three times
    ** that spans the moments of the kills, so that they land in every step
    ** of the first rounds however busy the machine is. */
    dbnEndRun();
    pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0)
        WorkForever(this, 0);
    auto untilFinalized = killtest::TimeUntil(first, finalized, std::chrono::seconds(120));
    ASSERT_TRUE(killtest::KillChild(first)) << "the first child stopped by itself";
    ASSERT_GE(untilFinalized.count(), 0) << "no round got as far as finalizing";
    ASSERT_EQ(Inspect(), std::vector<std::string>{}) << "after the first kill";
    Restart();
    const unsigned span = static_cast<unsigned>(std::max<long long>(untilFinalized.count() * 3, 250000));
    for (int k = 0; k < kills; ++k) {
        dbnEndRun();
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            WorkForever(this, k);
        std::this_thread::sleep_for(std::chrono::microseconds(5000 + rng() % span));
        ASSERT_TRUE(killtest::KillChild(pid)) << "the child stopped by itself";
        ASSERT_EQ(Inspect(), std::vector<std::string>{}) << "after kill " << k;
        /* The next child starts from what this one left: the office as the
        ** data store finds it after a crash, the lists built afresh. */
        Restart();
    }
}

} // namespace
