/*
** The reports of cardinex-report, one row each: the name on the command
** line, its arguments and options, what it prints, and its function
** (report_tool.h). A report is added by adding its row here and its
** function in a file of its own beside this one.
*/
#include "tools/cardinex-report/report_tool.h"

const TOOLREPORT aToolReports[] = {
    {"invoice", "NUMBER [--detail]",
     "an invoice by its number: a finished one as it stands, one in process as a draft;"
     " --detail adds the invoice detail report",
     ToolInvoice},
    {"client-analysis", "[--from DATE] [--to DATE] [--all | --active] [--year-end]",
     "the period- and year-to-date figures of every client (--all) or the active ones",
     ToolClientAnalysis},
};

const int nToolReports = static_cast<int>(sizeof aToolReports / sizeof aToolReports[0]);
