/*
** The record access layer: every read, write, update, delete and move of a
** record passes through the operations of this header.
**
** Each operation takes a request block (store/records.h: a local memory block
** whose first short is a request code), maps the code onto a short run of
** engine calls, runs them as one engine transaction, keeps the key lists in
** step with what was written after the transaction committed, tells the
** registered windows, marks the data as modified since the last backup, and
** translates the engine's status into a result code, showing the data store's
** message for the errors. Callers never see engine statuses.
**
** Databases are reached through ten slots; slots that share a database file
** share its engine number. A closed slot is opened on demand for one
** operation and closed again; callers open a slot around a batch.
*/
#pragma once

#include "platform/wintypes.h"

/* Result codes. */
constexpr SHORT DBV_OK = 0;
constexpr SHORT DBV_ALREADYOPEN = 1;    /* dbv_Open: the slot was open */
constexpr SHORT DBV_INVALID = 2;        /* request code not valid for the operation */
constexpr SHORT DBV_DUPLICATE = 3;      /* a record with that key exists */
constexpr SHORT DBV_NOTOPEN = 5;        /* dbv_Close: the slot was not open */
constexpr SHORT DBV_NOTFOUND = 6;
constexpr SHORT DBV_NOROOM = 8;         /* out of memory or disk full (message shown) */
constexpr SHORT DBV_FAILED = 9;         /* other failure (message shown) */
constexpr SHORT DBV_LIMIT = 10;         /* success, a key list reached its limit (message shown) */

/* Slots. */
constexpr SHORT SLOT_ACT = 0;           /* db_act: activities */
constexpr SHORT SLOT_PRO = 1;           /* db_pro: professionals */
constexpr SHORT SLOT_CLI = 2;           /* db_cli: clients */
constexpr SHORT SLOT_NFM = 3;           /* db_nfm: new work forms */
constexpr SHORT SLOT_WIP = 4;           /* db_fm: work-forms drawer */
constexpr SHORT SLOT_UNPAID = 5;        /* db_fm: unpaid drawer, payments */
constexpr SHORT SLOT_PAID = 6;          /* db_fm: paid drawer */
constexpr SHORT SLOT_PRJ = 7;           /* db_prj: projects */
constexpr SHORT SLOT_ITEMS = 8;         /* db_fm: items of invoices in process */
constexpr SHORT SLOT_GEN = 9;           /* db_gen: single settings records */
constexpr int DBV_SLOTS = 10;

/* Operations of dbv_MoveRecord. */
constexpr SHORT MOVE_FORMTOITEM = 0;
constexpr SHORT MOVE_FORMTOWIP = 1;
constexpr SHORT MOVE_ITEMTOINVOICE = 2;
constexpr SHORT MOVE_INPROCESSTOUNPAID = 3;
constexpr SHORT MOVE_UNPAIDTOPAID = 4;
constexpr SHORT MOVE_ITEMTOINPROCESS = 5;
constexpr SHORT MOVE_INPROCESSTOPAID = 6;
constexpr SHORT MOVE_PAIDTOUNPAID = 7;

/* 1 when the slot was open already; else opens it and returns the result
** (0 on success). The top bit of the slot number is ignored. */
SHORT dbv_Open(SHORT slot);
/* 5 when the slot was not open; else closes it (and every slot sharing its
** database) and returns 0. */
SHORT dbv_Close(SHORT slot);

/* For the reports that walk sets and keys themselves: the engine task of
** the data store and the engine number of an open slot (open it with
** dbv_Open first). nullptr, and *pDbn -1, for a slot that is not open. */
struct TASK;
TASK* dbv_EngineTask(SHORT slot, SHORT* pDbn /* out */);

/* Each takes a request block (local handle) and returns a result code. */
SHORT dbv_Read(HLOCAL hBlock);
SHORT dbv_Write(HLOCAL hBlock);
SHORT dbv_Update(HLOCAL hBlock);
SHORT dbv_Delete(HLOCAL hBlock);
/* Moves the record whose address is in the block from one owner to another;
** `address` names the new owner where the operation needs one. */
SHORT dbv_MoveRecord(LONG address, HLOCAL hBlock, SHORT operation);

/*
** Bulk operations (import, filing new forms, automatic invoicing, period
** close, clean-up) group their writes into one engine transaction and
** suspend what they ask: LN_NOTIFYOFF (notices) and/or LN_LISTSOFF (list and
** cursor maintenance). dbv_BulkResume resumes them before the last step, so
** that the last write is announced; dbv_EndBulk resumes them if that has
** not happened and commits (commit != 0) or rolls back the group. Each
** operation inside stays atomic on its own: one that fails leaves no trace
** and the group goes on. dbv_BeginBulk returns 0 when the group cannot be
** started (its message shown); dbv_EndBulk returns the result of the commit.
** A failed commit leaves the database as before the group, and every key
** list built meanwhile is refilled from the database.
*/
SHORT dbv_BeginBulk(WORD suspend);
void dbv_BulkResume();
SHORT dbv_EndBulk(SHORT commit);

