/*
** cardinex-db generate: a large made-up office written through the data
** store's own access layer, in bulk groups, exactly as the program writes
** its records: masters, projects with their comments, work forms new, in
** process and billed, invoices in process, unpaid and paid with their items
** and payments, credits and late fees.
**
** The same seed and counts give the same records, byte for byte.
*/
#pragma once

#include <cstddef>
#include <cstdint>

/* What to generate. The defaults are the large office. */
struct GENERATEOPTIONS {
    long nClients = 20000;        /* each with two projects on average */
    long nProfessionals = 200;
    long nActivities = 300;
    long nForms = 1000000;
    long nYears = 3;              /* the years of work, ending 31 December 2025 */
    uint64_t nSeed = 1;
};

/* What was written. */
struct GENERATECOUNTS {
    long nClients, nProjects, nProfessionals, nActivities;
    long nForms;                  /* all work forms, the four below together */
    long nNewForms;               /* waiting in the new-forms folder */
    long nWipForms;               /* in the work in process */
    long nInProcessForms;         /* in items of invoices in process */
    long nBilledForms;            /* in items of unpaid and paid invoices */
    long nInvoicesInProcess, nUnpaidInvoices, nPaidInvoices;  /* finalized invoices only */
    long nItems, nPayments, nCredits, nLateFees;
};

/* Parses the arguments after "generate": DIR [--scale X] [--clients N]
** [--professionals N] [--activities N] [--forms N] [--years N] [--seed N].
** --scale multiplies the default counts; the counts given explicitly win.
** Returns 0, or 1 with a sentence in err. */
int GenerateParseArguments(int argc, char** argv, const char** pDir, GENERATEOPTIONS* pOptions, char* err,
                           size_t cbErr);

/* Makes the office in dir, which must be new or empty. Progress goes to
** stderr when bProgress. Returns 0, or 1 after a message on stderr. */
int GenerateOffice(const char* dir, const GENERATEOPTIONS* pOptions, GENERATECOUNTS* pCounts, bool bProgress);

/* The command: parses, generates, and prints what was made. */
int GenerateCommand(int argc, char** argv);
