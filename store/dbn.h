/*
** The data store's internal interface: the slot table, the state shared by
** the access layer, the key lists and the notifications, and the steps one
** module calls in another. Nothing outside store/ includes this header.
*/
#pragma once

#include "platform/wintypes.h"
#include "store/access.h"
#include "store/keylist.h"
#include "store/selection.h"
#include "store/engine/engine.h"
#include "store/records.h"

/* One slot of the access layer. */
typedef struct tagDBNSLOT {
    const char* szDBName;     /* database name */
    SHORT dbnDataBase;        /* engine database number while open, else -1 */
    HANDLE hMemDataBaseList;  /* key list: SIMPLELISTHEAD (local) for 0-2, LEVEL1LIST (global) for 3-8 */
} DBNSLOT;

extern DBNSLOT dbnSlot[DBV_SLOTS];
extern TASK CurrTask;         /* the engine task of the data store */

/* Sizes the layer works with. */
constexpr size_t RECORD_MAX = 1024;                     /* bigger than any record */
constexpr size_t BLOCK_MAX = REQMEMBER_RECORD + RECORD_MAX; /* bigger than any request block */
constexpr size_t DBPATH_MAX = 50;                       /* the database directory */

/* The key order of every list: the engine's over a name key's 36 bytes. */
inline int dbnKeyComp(const char* a, const char* b) { return EngineKeyComp(a, b, NAMEKEY_LEN); }

/* Shared state. */
extern WORD ListNotify;       /* LN_NOTIFYOFF, LN_LISTSOFF */
extern LONG ndbnIndex;        /* position of the last insertion or removal in a list */
extern LONG ndbnPage;         /* page or level-1 position concerned */
extern BOOL dbnOverflow;      /* a list reached its limit since the last translation */

/* Engine statuses. */
constexpr SHORT S_OKAY = ENGINE_S_OKAY;
constexpr SHORT S_EOS = ENGINE_S_EOS;            /* end of set */
constexpr SHORT S_NOTFOUND = ENGINE_S_NOTFOUND;
constexpr SHORT S_DUPLICATE = ENGINE_S_DUPLICATE;
constexpr SHORT S_INVALIDREQUEST = ENGINE_S_INVALIDREQUEST;
constexpr SHORT S_NOMEMORY = ENGINE_S_NOMEMORY;

/* --- access layer (access.cpp) --- */

/* Translates an engine status into a result code, showing its message. */
SHORT dbnStatusTranslation(SHORT status);
/* Shows string `id` of the string table in the data store's message box. */
void dbnMessageBox(UINT id);
/* Opens a slot (and every slot sharing its database); engine status. */
SHORT dbnOpen(SHORT slot);
void dbnClose(SHORT slot);
/* Marks the data as modified since the last backup. */
void dbnSetBackupFlag();
/* After a read of an invoice item (RQ_WIPITEM, RQ_INVOICEITEM): an item
** without a comment of its own borrows the comment of its first work form
** or of its project. */
void dbnGetGroupComments(HLOCAL hBlock, SHORT slot);

/* Opens `slot` for one step when it is closed: *pOpened tells the caller
** to close it again. Returns the engine status of the open (0 when it was
** open already). */
SHORT dbnOpenOnDemand(SHORT slot, BOOL* pOpened);
/* One engine transaction (a savepoint inside a bulk group): a begin that
** fails leaves nothing open; the end commits on success, else rolls back,
** and returns the final status. */
SHORT dbnBeginTransaction(BOOL* pOpen);
SHORT dbnEndTransaction(BOOL open, SHORT status);
/* Closes a slot that dbnOpenOnDemand opened (inside a bulk group: at its end). */
void dbnCloseOnDemand(SHORT slot);

/* Ends a run of the data store: frees every list, closes every slot and
** forgets the registered windows, the suspensions and the limit flag. */
void dbnEndRun();
/* Forgets the registered windows and the suspensions (selection.cpp). */
void dbnResetNotify();

/* --- key lists (keylist.cpp) --- */

/* The key field of a simple list's slot (0-2) and of a level list's folders (3-8). */
LONG dbnListKeyField(SHORT slot);

/* Maintenance after a committed change; all of it skipped while LN_LISTSOFF. */
void dbnInsertNewKey(SHORT slot, const char* key);
void dbnDeleteKey(SHORT slot, const char* key);
void dbnInsertNewLevel1Key(SHORT slot, const char* name, BYTE colour, BYTE flags, LONG address);
void dbnDeleteLevel1Key(SHORT slot, const char* name);
/* A folder record changed in place: colour and/or flags (bit 7 kept). */
void dbnUpdateLevel1Key(SHORT slot, const char* name, const BYTE* colour, const BYTE* flags);
/* A project owner was renamed: its entry moves with its member list. */
void dbnRenameLevel1Key(SHORT slot, const char* oldName, const char* newName);
/* kind data from the record of a member request block; code picks the kind */
void dbnInsertNewLevel2Key(SHORT slot, WORD code, const char* owner, LONG address, const BYTE* record);
void dbnUpdateLevel2Key(SHORT slot, WORD code, const char* owner, LONG address, const BYTE* record);
void dbnDeleteLevel2Key(SHORT slot, const char* owner, LONG address);

/* Refills every built list from the database (after a bulk group was rolled back). */
void dbnRefillAllLists();
/* Frees every list (the end of a run). */
void dbnFreeAllLists();

/* The lists used by the enumeration (selection.cpp). */
SIMPLELISTHEAD* dbnLockHead(SHORT slot);
void dbnUnlockHead(SHORT slot);
/* Builds a page when missing; its handle or 0. */
HGLOBAL dbnBuildPage(SHORT slot, SHORT page);
/* Builds the level-1 list when missing; its handle or 0. */
HGLOBAL dbnBuildLevel1(SHORT slot);
/* Builds the level-2 list of a folder when missing; its handle or 0. */
HGLOBAL dbnBuildLevel2(SHORT slot, LONG folder);
/* The page of a letter: 1-26 A-Z, 27 for 0-4, 28 for 5-9, 0 for 0; -1 for none. */
SHORT dbnGetListHandle(int letter);

/* --- selections and notices (selection.cpp) --- */

/* Tells the registered windows of a committed change of the record named by
** the block (code at offset 0, name at offset 2). */
void dbnInformRegisteredWindows(const BYTE* block, WORD change);
/* Cursor maintenance of simple lists and level lists. */
void dbnUpdateSelectionCursor(SHORT slot, SHORT page, LONG pos, WORD change);
void dbnUpdateSubCursor(SHORT slot, LONG folder, LONG pos, LONG nextPos);
void dbnUpdatePageCursor(SHORT slot, LONG folder, WORD change);
