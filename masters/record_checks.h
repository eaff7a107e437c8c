/*
** What the record dialogs and the master list windows ask of a record
** before they rename or delete it, and the name it is shown by.
*/
#pragma once

#include "platform/wintypes.h"

/* The kind of dbv_CheckForForms for a record kind (1 client, 2 professional,
** 3 activity): 2, 1 and 0. */
SHORT FormCheckKind(SHORT nKind);

/* TRUE when work forms or invoices name the record (its 36-byte name, a
** professional's compound key), so that it may be neither renamed nor
** deleted. A client with a folder in the Unpaid or Paid Invoices drawer
** counts as well: credits, write-offs, retainers and late fees are invoices
** without work forms. */
BOOL HasFormsOrInvoices(SHORT nKind, const char* pName);

/* The name a record is shown by: a professional's display name (last name,
** ", ", first name), else the name. pszOut holds 37 bytes. */
void RecordDisplayName(SHORT nKind, const char* pName, LPSTR pszOut);

/* TRUE when a name (at most cb bytes) holds a double quote. Names travel in
** export files between double quotes, with no way to write one inside, so
** the dialogs refuse such a name where it is typed. */
BOOL NameHoldsQuote(const char* pName, int cb);
