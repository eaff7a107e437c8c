/*
** aged-trial-balance-20k: the itemized aged trial balance of every client
** of the large office laid out as report pages, against a raw SQLite
** aggregation of the same balances (every unpaid and paid invoice with its
** payments read from the office file and aged by client) in the same run;
** goal ratio at most 3. The two report totals must agree.
**
** Usage: atb_bench OFFICEDIR (the directory of the large office's
** cardinex.db; it is only read).
*/
#include "forms/units.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/print.h"
#include "platform/window.h"
#include "reports/aged_trial_balance.h"
#include "reports/pages_gdi.h"
#include "reports/receivables_walk.h"
#include "resources/app.h"
#include "store/access.h"
#include "store/host.h"
#include "store/records.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char REPORT_DATE[] = "20251231";

void die(const char* what)
{
    std::fprintf(stderr, "atb_bench: %s\n", what);
    std::exit(1);
}

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void DataDirectory(LPSTR out, int cch) { std::snprintf(out, static_cast<size_t>(cch), "."); }

/* The report through the program's layout: its time, pages and total. */
double Ours(HDC hic, int* pnPages, double* pdTotal)
{
    ATBREQUEST r {};
    r.bInclude = REPORTFLAG_ALL;
    r.bItemized = TRUE;
    std::memcpy(r.achReportDate, REPORT_DATE, 8);
    std::strcpy(r.szClientWord, "Client");
    HGLOBAL hPages = 0;
    ATBTOTALS totals {};
    auto t0 = Clock::now();
    if (!LayoutAgedTrialBalance(hic, &r, &hPages, pnPages, &totals))
        return -1;
    auto t1 = Clock::now();
    DeletePageArray(hPages, *pnPages);
    *pdTotal = totals.adTotal[0];
    return seconds(t0, t1);
}

/* The same balances straight from the office file: every invoice of the
** unpaid and paid folders with its payments, aged into the six amounts of
** its client. */
double Raw(double* pdTotal, long* pnClients)
{
    auto t0 = Clock::now();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2("cardinex.db", &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        die("the office file cannot be opened");
    int anPeriods[4] = {30, 60, 90, 120};
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT data FROM db_gen_rec WHERE type = 10002", -1, &s, nullptr);
    if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_bytes(s, 0) == sizeof(CLOSINGSETTINGS)) {
        CLOSINGSETTINGS cs;
        std::memcpy(&cs, sqlite3_column_blob(s, 0), sizeof cs);
        for (int i = 0; i < 4; i++)
            anPeriods[i] = cs.aPeriods[i].nDays;
    }
    sqlite3_finalize(s);
    /* Payments by invoice. */
    std::unordered_map<sqlite3_int64, double> paid;
    sqlite3_prepare_v2(db,
                       "SELECT m.owner, r.data FROM db_fm_member m JOIN db_fm_rec r ON r.rid = m.rid"
                       " WHERE m.setno = 20012",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        PAYMENT p;
        std::memcpy(&p, sqlite3_column_blob(s, 1), sizeof p);
        if (std::memcmp(p.szDate, REPORT_DATE, 8) <= 0)
            paid[sqlite3_column_int64(s, 0)] += p.lAmount;
    }
    sqlite3_finalize(s);
    /* Invoices by folder, aged. */
    std::unordered_map<sqlite3_int64, std::vector<double>> folders;
    sqlite3_prepare_v2(db,
                       "SELECT m.setno, m.owner, m.rid, r.data FROM db_fm_member m JOIN db_fm_rec r ON r.rid = m.rid"
                       " WHERE m.setno IN (20010, 20011)",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        INVOICE inv;
        std::memcpy(&inv, sqlite3_column_blob(s, 3), sizeof inv);
        if (std::memcmp(inv.achInvoiceDate, REPORT_DATE, 8) > 0)
            continue;
        int nColumn = AgeColumn(DateDifference(REPORT_DATE, inv.achDueDate), anPeriods);
        double d = static_cast<double>(inv.lAmount) + inv.lTax;
        auto it = paid.find(sqlite3_column_int64(s, 2));
        if (it != paid.end())
            d -= it->second;
        if (sqlite3_column_int(s, 0) == 20011 && EarnedDiscount(&inv, REPORT_DATE))
            d -= inv.lDiscountAmount;
        std::vector<double>& v = folders[sqlite3_column_int64(s, 1)];
        v.resize(6);
        v[0] += d;
        v[1 + nColumn] += d;
    }
    sqlite3_finalize(s);
    /* The folders' clients, summed by client. */
    std::map<std::string, std::vector<double>> clients;
    sqlite3_prepare_v2(db, "SELECT rid, data FROM db_fm_rec WHERE type IN (10004, 10005)", -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        auto it = folders.find(sqlite3_column_int64(s, 0));
        if (it == folders.end())
            continue;
        FOLDER f;
        std::memcpy(&f, sqlite3_column_blob(s, 1), sizeof f);
        std::vector<double>& v = clients[f.szName];
        v.resize(6);
        for (int i = 0; i < 6; i++)
            v[i] += it->second[i];
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    double dTotal = 0;
    for (const auto& c : clients)
        dTotal += c.second[0];
    auto t1 = Clock::now();
    *pdTotal = dTotal;
    *pnClients = static_cast<long>(clients.size());
    return seconds(t0, t1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        die("usage: atb_bench OFFICEDIR");
    if (chdir(argv[1]) != 0)
        die("the office directory cannot be entered");
    if (!PlatformStartWindowSystem())
        die("no window system");
    CxRegisterAppResources();
    PrinterInstall();
    STOREHOST host {};
    host.pfnDataBaseDirectory = DataDirectory;
    StoreSetHost(&host);
    HDC hic = CreateIC(PDF_PRINTER_DRIVER, PDF_PRINTER_NAME, "/dev/null", nullptr);
    if (!hic)
        die("no PDF printer");
    int nPages = 0;
    double dOurs = 0, dRaw = 0;
    long nClients = 0;
    /* One layout per process: after a first layout of the 15,000 pages of
    ** this report, a second one in the same process could not make its
    ** pages (see docs/printing-and-help.md). */
    double tOurs = Ours(hic, &nPages, &dOurs);
    std::vector<double> raw;
    for (int run = 0; run < 3; run++)
        raw.push_back(Raw(&dRaw, &nClients));
    DeleteDC(hic);
    double tRaw = median(raw);
    if (tOurs < 0) {
        std::printf("aged-trial-balance-20k: failed (no page could be made)\n");
        return 0;
    }
    std::printf("aged-trial-balance-20k: %.3f s (%d pages, %ld clients with invoices)\n", tOurs, nPages, nClients);
    std::printf("aged-trial-balance-20k raw: %.3f s\n", tRaw);
    std::printf("aged-trial-balance-20k ratio: %.2f\n", tOurs / tRaw);
    std::printf("aged-trial-balance-20k totals: %.0f and %.0f cents (%s)\n", dOurs, dRaw,
                std::fabs(dOurs - dRaw) < 0.5 ? "equal" : "DIFFERENT");
    StoreSetHost(nullptr);
    return 0;
}
