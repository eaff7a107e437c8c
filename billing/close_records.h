/*
** The record side of the period close, with no window and none of the
** kit: the date steps of the closing, the deletion of the paid invoices of
** the period, and the recording of the closing date. The Close dialog
** (close_period.h) and the benchmarks share it.
*/
#pragma once

#include "platform/wintypes.h"

struct CLOSINGSETTINGS;

/* The first day of the next month (nStep 1) or of the same month a year
** later (any other step) of a stored date, written "%04d%02d%02d" with its
** terminator into pszResult (9 bytes). */
void IncrementDate(LPSTR pszResult, const char* pStored, int nStep);

/* The year end after a year closing on pStored: the end of the same month
** one year later, as a stored date (8 bytes, no terminator). */
void NextYearEnd(char* pResult, const char* pStored);

/* The first day of the month of a stored date (8 bytes, no terminator). */
void FirstOfMonth(char* pResult, const char* pStored);

/* Records a closing on the stored date in the closing settings: it becomes
** the last period closed, and a closing on the year-end date moves the year
** end on by a year. */
void ApplyClosingDate(CLOSINGSETTINGS* pSettings, const char* pStored);

/* Reads the closing settings record, applies the closing date (stored) and
** updates it. 1 when it was stored; 0 when there is no record or the store
** failed (its message shown). */
int RecordClosingDate(const char* pClosing);

/* What the deletion tells about each folder and invoice, for the closing
** statistics: a folder's name before its invoices (nullptr number), then
** each deleted invoice's number (8 bytes) and paid date (stored). */
typedef void (*CLOSEWALKPROC)(void* pContext, const char* pszFolder, const char* pNumber, const char* pPaidDate);

/* Deletes every paid invoice paid on or before the closing date (stored)
** with its items, their work forms, its payments and every comment line,
** and the paid folders left without invoices, visiting the folders in key
** order. Change notices are suspended meanwhile and the paid folders'
** windows told at the end. 1 when every deletion was done, 0 when one
** failed (the walk ends there; callers roll their group back). *pnDeleted
** (may be null) gets the number of invoices deleted. */
int DeletePaidInvoices(const char* pClosing, CLOSEWALKPROC pfnWalk, void* pContext, LONG* pnDeleted);
