/*
** The report commands of the client, professional and activity windows and
** of their record windows: form analysis (90), cash receipts (91), client
** analysis (92), mailing labels (93) and the aged trial balance (94).
**
** Each report brings its own dialog; this is only the switch from a window's
** command to the report's entry point, kept in one place so that the two
** windows that carry the commands cannot drift apart.
*/
#pragma once

#include "platform/wintypes.h"

/* Runs report command wCommand for a window of kind nKind (DLGKIND_*). The
** window has recorded its list boxes' selections into the data store's marks
** before the call, so "Selected items" means what the user sees selected. */
void RunMasterReport(HWND hwndOwner, SHORT nKind, UINT wCommand);
