/*
** The single settings records of db_gen (company profile, invoice
** settings, closing settings) as the settings dialogs hold them: one
** request block each, read when the dialog opens and written or updated
** when it saves.
*/
#pragma once

#include "platform/wintypes.h"

/* A new zeroed request block of cbRecord record bytes for the single-record
** code nCode, read from the database. *pnResult gets the read's result
** (DBV_OK, DBV_NOTFOUND: the block stays empty, or a failure whose message
** the data store has shown). 0 when no memory could be had (its message
** shown), *pnResult then DBV_NOROOM. */
HLOCAL ReadSettingsRecord(SHORT nCode, UINT cbRecord, SHORT* pnResult);

/* The record part of a locked block. */
void* SettingsRecordOf(void* pBlock);

/* Frees a block (0 is ignored). */
void FreeSettingsRecord(HLOCAL hBlock);
