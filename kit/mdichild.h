/*
** The document windows (MDI children) as the shell counts and finds them:
** creation through the MDI client with the weighted limit of 15, the count
** that each child lowers when it ends, and the one enumeration procedure
** through which the shell asks every window inside the work area.
*/
#pragma once

#include "platform/wintypes.h"
#include "resources/ids/app.h"

/* Creates a document window of the class named by string idsClass, with the
** title and the program's creation data (left to the MDI client: position
** and size 0, style 0). Refuses ("Too many Cardinex windows open.") when
** the weighted count has no room for it (an invoice window needs two
** places of 15); when the MDI client refuses, "Insufficient Windows
** resource.". Shows the hourglass while it creates. Returns the window or 0. */
HWND InitMDICreate(UINT idsClass, LPCSTR szTitle, LPARAM lCreateData);

/* The weight a document window of this class is counted with. */
SHORT MDIChildWeight(UINT idsClass);

/* The active document window, 0 when there is none (or no work area). */
HWND GetActiveMDIChild();

/* A document window ends: its weight leaves the count (never below 0). */
void TerminateMDIChild(SHORT nWeight);

/* Enumeration codes of GENERICENUMPROC besides the PM_FINDWINDOW queries. */
constexpr WORD ENUM_QUERYCLOSE = 17;     /* the shutdown vote */
constexpr WORD ENUM_CASCADE = 40;        /* collect the cascade's windows */
constexpr WORD ENUM_WEIGHTS = 1149;      /* collect the placement weights */

struct ARRANGEWINDOW;

/* What GENERICENUMPROC is asked (its LPARAM points at one). */
struct ENUMINFO {
    WORD wCode;              /* ENUM_* or a PM_FINDWINDOW query code */
    LPARAM lDatum;           /* the query's datum; for ENUM_WEIGHTS the placement code */
    HWND hwndSkip;           /* ENUM_WEIGHTS: the window being placed */
    HWND hwndFound;          /* out: the first window that answered a query */
    ARRANGEWINDOW* aWindows; /* ENUM_WEIGHTS, ENUM_CASCADE: the windows collected */
    HWND* ahwnd;             /* ENUM_CASCADE: their handles */
    int nWindows;            /* how many were collected */
    int nMax;                /* room in the arrays */
    BOOL bFailed;            /* out: the arrays could not grow */
};

/* The shell's enumeration procedure. Code 17: the window is asked
** WM_QUERYENDSESSION, and a refusal clears bShutdown and stops the walk;
** 40 and 1149 collect arrangement data; every other code is a
** PM_FINDWINDOW query whose first non-zero answer is kept in hwndFound. */
BOOL GENERICENUMPROC(HWND hwnd, LPARAM lParam);

/* Asks every window inside the work area whether it already shows what
** the query names (query code 1 client, 2 professional, 3 activity with the
** record's name; 109 invoice with its identity). Returns the first window
** that answers, 0 when none does. */
HWND CheckForExistingMDIChild(WORD wCode, LPARAM lDatum);
