/*
** form-analysis-1m: the form analysis of the large office (1,000,000 work
** forms over three years) grouped by client, every client and the whole
** period, laid out as the program lays it out (the analysis keys entered,
** walked and rolled back): the time of the layout and the peak memory of
** the process.
**
** Usage: form_analysis_bench OFFICE (summary|itemized). The office is only
** read: the layout's keys go with its transaction.
*/
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/message_box.h"
#include "platform/print.h"
#include "platform/window.h"
#include "reports/pages_gdi.h"
#include "reports/report_dialog.h"
#include "reports/work_form_layout.h"
#include "resources/app.h"
#include "store/dbn.h"
#include "store/host.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void die(const char* what)
{
    std::fprintf(stderr, "form_analysis_bench: %s\n", what);
    std::exit(1);
}

void Here(LPSTR out, int cch) { std::snprintf(out, static_cast<size_t>(cch), "."); }

int Quiet(HWND, LPCSTR text, LPCSTR, UINT flags)
{
    std::fprintf(stderr, "form_analysis_bench: %s\n", text);
    return MessageBoxDefaultAnswer(flags);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[2], "summary") != 0 && std::strcmp(argv[2], "itemized") != 0))
        die("usage: form_analysis_bench OFFICE (summary|itemized)");
    if (chdir(argv[1]) != 0)
        die("no office there");
    if (!PlatformStartWindowSystem())
        die("no window system");
    PlatformSetMessageBoxHandler(Quiet);
    CxRegisterAppResources();
    PrinterInstall();
    STOREHOST host {};
    host.pfnDataBaseDirectory = Here;
    StoreSetHost(&host);

    FORMREPORT r {};
    r.bInclusion = REPORTFLAG_ALL;
    r.bItemized = std::strcmp(argv[2], "itemized") == 0;
    r.nPrimary = GROUP_CLIENT;
    r.nSecondary = GROUP_PROFESSIONAL;
    std::memcpy(r.achFromDate, "20000101", 8);
    std::memcpy(r.achToDate, "20791231", 8);
    std::strcpy(r.szClient, "Client");
    std::strcpy(r.szProfessional, "Professional");
    std::strcpy(r.szActivity, "Activity");
    std::strcpy(r.szProject, "Project");

    HDC hic = CreateIC(PDF_PRINTER_DRIVER, PDF_PRINTER_NAME, "bench.pdf", nullptr);
    if (!hic)
        die("no PDF printer");
    auto t0 = std::chrono::steady_clock::now();
    HGLOBAL hPages = 0;
    int nPages = 0;
    int rc = LayoutFormAnalysis(hic, &r, &hPages, &nPages);
    double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (rc != FORMLAYOUT_OK)
        die("the form analysis could not be laid out");
    rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("form-analysis-1m %s: %.2f s (%d pages)\n", argv[2], dSeconds, nPages);
    std::printf("form-analysis-1m %s peak memory: %.0f MB\n", argv[2], ru.ru_maxrss / 1024.0);
    DeletePageArray(hPages, nPages);
    DeleteDC(hic);
    dbnEndRun();
    StoreSetHost(nullptr);
    return 0;
}
