/*
** The record side of the Work Forms drawer's commands, with no window and
** none of the kit: removing a client's invoice in process, deleting the
** marked work forms, and marking every work form that the drawer may act
** on.
**
** Both changes run as one group of the data store (dbv_BeginBulk): either
** every step is stored or, after a failure anywhere (a full disk among
** them, with the data store's message), none is and the lists are refilled
** from the databases.
*/
#pragma once

#include "platform/wintypes.h"
#include "store/records.h"

#include <vector>

/* The client's folder at index nFolder of list 256 counts as in process:
** it has an invoice in process (bit 0) or its invoice window is open
** (bit 7). FALSE for an index without a folder. */
BOOL DrawerFolderInProcess(LONG nFolder);

/* The flag byte of the folder at index nFolder of list 256 and, when
** pszClient is not null, its client key (NAMEKEY_LEN bytes with a
** terminator). FALSE for an index without a folder. */
BOOL DrawerFolderEntry(LONG nFolder, BYTE* pbFlags, char* pszClient);

/* A marked work form: its request code (600 to 602), address and client. */
struct DRAWERFORM {
    SHORT nCode;
    LONG lAddress;
    char szClient[NAMEKEY_LEN];
};

/* The marked work forms (marks of list 257) whose client folder is found
** and not in process, in the order of the enumeration. */
std::vector<DRAWERFORM> DrawerMarkedForms();

/* Results of RemoveInvoiceInProcess. */
constexpr SHORT REMOVE_DONE = 1;        /* the invoice in process is gone */
constexpr SHORT REMOVE_NOTHING = 0;     /* no invoice in process, or its window is open */
constexpr SHORT REMOVE_FAILED = -1;     /* a step failed: nothing changed (message shown) */

/* Removes the invoice in process of the client at nFolder of list 256:
** every item is dissolved (its work forms return to the work in process),
** the invoice in process is deleted and the in-process flag written as 0;
** a folder left without work forms leaves the drawer. Nothing happens
** while the client's invoice window is open. The invoice numbers are not
** given back. The client's work forms list (257), and the folder list when
** the folder went, are announced afterwards. */
SHORT RemoveInvoiceInProcess(LONG nFolder);

/* Deletes every marked work form (marks of list 257) whose client folder
** is found and not in process; a client left without work forms loses its
** folder record (request code 107) as well. Returns how many forms were
** deleted, or -1 when a step failed and nothing was deleted. The notices
** are held back until the last step, which is announced. */
LONG DeleteMarkedWorkForms();

/* Marks every work form of every folder that is not in process. */
void SelectAllWorkForms();
