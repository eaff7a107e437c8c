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
    {"form-analysis",
     "[--by client|professional|activity] [--then GROUPING] [--from DATE] [--to DATE]\n"
     "      [--summary|--itemized] [--all|--active]",
     "the work forms whose from date lies in the period (default today), grouped by --by (client) and"
     " ordered by --then; itemized and active items unless told",
     ToolFormAnalysis, TRUE},
    {"work-in-process", "[--summary|--itemized] [--sort SORT]",
     "the forms of the Work Forms drawer, client by client, in the drawer's order (--sort professional,"
     " activity, project, from-date, to-date, form-type, taxable or none)",
     ToolWorkInProcess},
    {"input-detail", "[--summary|--itemized] [--sort SORT]",
     "the new forms waiting in the work form window, grouped as --sort client, professional or activity"
     " groups them (other sorts: each form under its client)",
     ToolInputDetail},
    {"mailing-labels", "[--clients | --professionals]",
     "the address labels of every client or professional, on the office's label sheet", ToolMailingLabels},
    {"aged-trial-balance", "[--date DATE] [--summary | --itemized] [--all | --active]",
     "what each client owed on DATE (default today) by age of the debt; summary and active clients by default",
     ToolAgedTrialBalance},
    {"cash-receipts", "[--from DATE] [--to DATE] [--all | --active]",
     "the payments, write-offs and discounts of the period (default today), per client, with the method split",
     ToolCashReceipts},
};

const int nToolReports = static_cast<int>(sizeof aToolReports / sizeof aToolReports[0]);
