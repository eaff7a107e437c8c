/*
** The data of a record window: the dialog window (kit/dialog_window.h) that
** hosts one record dialog (masters/generic.h) and shares its window data
** with it.
**
** The window keeps the data's handle in its extra word 0. The dialog reads
** and writes it through its parent: the request block it edits, the kind and
** the mode come from the window; the dialog keeps the closing flag, the
** modified value and the opening name.
*/
#pragma once

#include "kit/dialog_window.h"
#include "platform/wintypes.h"

/* Kinds of record windows: the dialog kinds of the dialog window. */
constexpr SHORT RECORD_CLIENT = DLGKIND_CLIENT;
constexpr SHORT RECORD_PROFESSIONAL = DLGKIND_PROFESSIONAL;
constexpr SHORT RECORD_ACTIVITY = DLGKIND_ACTIVITY;

/* Modes of a record window. */
constexpr SHORT RECORD_NEWFROMFORM = DLGMODE_NEWFROMFORM;   /* a new record asked for from the work form window */
constexpr SHORT RECORD_NEW = DLGMODE_NEW;
constexpr SHORT RECORD_OPEN = DLGMODE_OPEN;

/* The modified value: 0 unchanged, 1 to 99 changed, 100 or more the name changed. */
constexpr SHORT MODIFIED_NAME = 100;
