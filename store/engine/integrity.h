/*
** The integrity check of the databases, and the creation of a complete set
** of empty ones. cardinex-db (check, init), the tests and the installer's
** tools call these; the check reads through a connection of its own and
** changes nothing.
**
** The check verifies SQLite's own integrity (PRAGMA integrity_check) and
** every invariant of the engine's design notes (store/engine/engine.cpp):
** record types and sizes; every key row names a live record of its field's
** type and holds the value computed from it; every non-optional key of every
** record is present once; unique keys are unique; every set member has a live
** owner and a type that the set admits; and every record that lives in sets
** (work forms, invoices, items, payments, projects, comment lines) is a
** member of exactly one of its sets, so comment chains are complete.
*/
#pragma once

#include "platform/wintypes.h"

/* Receives one problem: the database's name and a readable sentence. */
typedef void (*ENGINEPROBLEMPROC)(void* context, const char* database, const char* problem);

/* The result of a check that could not read the office here: the directory
** is read-only and a write-ahead log waits to be applied, or the disk is too
** full for SQLite's side files. The reason goes to proc; it says nothing
** about damage. */
constexpr int ENGINE_CHECK_CANNOTOPEN = -1;

/* Checks the database name in dir. Returns the number of problems (each
** handed to proc when it is not nullptr, with the database's name; problems
** of the office file come with its name, "cardinex.db"); a missing or
** damaged office file is one problem; ENGINE_CHECK_CANNOTOPEN. */
int EngineCheckDatabase(const char* dir, const char* name, ENGINEPROBLEMPROC proc, void* context);

/* Checks the seven databases of dir and, when each is sound by itself, the
** invariants that span them; the sum of the problems, or
** ENGINE_CHECK_CANNOTOPEN. */
int EngineCheckDirectory(const char* dir, ENGINEPROBLEMPROC proc, void* context);

/* Creates the seven empty databases in dir (which must exist), in a new
** office file; ENGINE_S_EXISTS when the office file is there already
** (nothing is overwritten), or the status of the failure. */
SHORT EngineCreateDatabases(const char* dir);
