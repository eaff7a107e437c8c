/*
** How a client's projects follow the client: the owner key they are filed
** under, re-keying them when the client is saved under a new name or for
** the first time, and deleting them with the client or with a client whose
** adding was cancelled.
**
** Projects are filed in db_prj under a project owner record whose key is
** the client's name. A client that is being added and has no name in the
** database yet files its projects under a provisional key, "@" followed by
** the number of its open record dialog; no client name can begin with "@".
*/
#pragma once

#include "masters/record_window.h"
#include "platform/wintypes.h"
#include "store/records.h"

/* Writes the provisional owner key of a record dialog into szKey (36 bytes,
** zero-filled). */
void FormatProvisionalKey(LPSTR szKey, HWND hDlg);

/* The owner key under which the record window's projects are filed now: the
** name the client had when the window opened (mode 61), else the provisional
** key of its dialog. szKey is 36 bytes, zero-filled. */
void GetProjectOwnerKey(LPSTR szKey, const MDIDLGDATA* pData);

/* The position of the owner szKey in the list of project owners (a level-1
** list, LT_PROJECTOWNERS), -1 when the owner has no entry. szKey then takes
** the key as the owner record holds it, which may differ from the one asked
** for in letter case. */
LONG FindProjectOwner(HGLOBAL hOwners, char* szKey);

/* Re-keys the projects of the record window's client from its owner key (see
** GetProjectOwnerKey) to the client's name in pClient. Returns the data
** store's result; DBV_OK also when the client had no projects to move. */
SHORT UpdateProjectDataBase(const MDIDLGDATA* pData, const CLIENT* pClient);

/* Deletes every project of an owner and the owner record: the owner is the
** client named by pClient, or, when pClient is null, the record window's
** provisional key. Returns the first failure of the data store, DBV_OK when
** everything went or there was nothing to delete. */
SHORT DeleteProjectDataBase(const MDIDLGDATA* pData, const CLIENT* pClient);
