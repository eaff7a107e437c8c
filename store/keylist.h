/*
** The sorted in-memory key lists that every window of the system shows.
**
** A list is named by a list type (LT_*). The master records (activities,
** professionals, clients) have simple lists: a head of 29 pages, page 0 all
** keys, pages 1-26 the keys beginning with A-Z, page 27 those beginning with
** 0-4 and page 28 those beginning with 5-9. The drawers, the new forms, the
** projects and the invoice items have two levels: a level-1 list of folders
** (one per client, or the single "NEWFORM" folder), and per folder a level-2
** list of its members, built when a window first shows that folder. Level-2
** entries stay where they were appended; their sort order is a chain through
** them, so a change of sort needs no move and no database read.
**
** Every list is one moveable global block. Callers lock a handle that they got
** from dbv_BeginSimpleList or dbv_BeginList only while they read it, through
** the layouts below, and never free it: the end and release calls do.
**
** Counts and positions are 32-bit: a page of all keys holds every client of
** an office, which can be far more than 65535.
*/
#pragma once

#include "platform/wintypes.h"

/* List types. The first of each pair lists folders, the second the members
** of one folder. */
constexpr WORD LT_ACTIVITIES = 0;        /* navigator use */
constexpr WORD LT_PROFESSIONALS = 1;
constexpr WORD LT_CLIENTS = 2;
constexpr WORD LT_ACTIVITYDROPDOWN = 3;  /* drop-down use */
constexpr WORD LT_PROFESSIONALDROPDOWN = 4;
constexpr WORD LT_CLIENTDROPDOWN = 5;
constexpr WORD LT_WIPFOLDERS = 256;
constexpr WORD LT_WIPFORMS = 257;
constexpr WORD LT_UNPAIDFOLDERS = 512;
constexpr WORD LT_UNPAIDINVOICES = 513;
constexpr WORD LT_PAIDFOLDERS = 768;
constexpr WORD LT_PAIDINVOICES = 769;
constexpr WORD LT_NEWFORMFOLDER = 1024;
constexpr WORD LT_NEWFORMS = 1025;
constexpr WORD LT_PROJECTOWNERS = 1280;
constexpr WORD LT_PROJECTS = 1281;
constexpr WORD LT_ITEMFOLDERS = 1536;
constexpr WORD LT_INVOICEITEMS = 1537;

/* Sort codes of the level-2 lists (LEVEL2LIST.bSortCode, dbv_BeginList,
** GetSortType). The form lists number their orders from a base, the new
** forms from 0 and the work in process from 10; order 5 is the client for
** the new forms and "taxable first" for the work in process. */
constexpr BYTE SORT_NEWFORMS = 0;
constexpr BYTE SORT_WIPFORMS = 10;
constexpr BYTE FORMSORT_ARRIVAL = 0;     /* order of connection */
constexpr BYTE FORMSORT_PROFESSIONAL = 1;
constexpr BYTE FORMSORT_ACTIVITY = 2;
constexpr BYTE FORMSORT_FROMDATE = 3;
constexpr BYTE FORMSORT_TODATE = 4;
constexpr BYTE FORMSORT_CLIENT = 5;      /* new forms */
constexpr BYTE FORMSORT_TAXABLE = 5;     /* work in process */
constexpr BYTE FORMSORT_FORMTYPE = 6;
constexpr BYTE FORMSORT_PROJECT = 7;
constexpr BYTE SORT_PROJECTNAME = 20;
constexpr BYTE SORT_ITEMSEQUENCE = 30;
constexpr BYTE SORT_UNPAIDNUMBER = 40;
constexpr BYTE SORT_UNPAIDBALANCE = 41;  /* largest balance due first */
constexpr BYTE SORT_UNPAIDDUEDATE = 42;
constexpr BYTE SORT_PAIDNUMBER = 50;
constexpr BYTE SORT_PAIDAMOUNT = 51;     /* largest amount paid first */
constexpr BYTE SORT_PAIDDATE = 52;
constexpr BYTE SORT_NONE = 255;          /* no code: keep the slot's; on a list, forces a re-sort */

/* The top bit of a list type given to the enumeration: every entry counts. */
constexpr WORD LT_ALLENTRIES = 0x8000;

constexpr int KEY_LEN = 36;              /* every name key */
constexpr int SIMPLE_PAGES = 29;         /* page 0, A-Z, 0-4, 5-9 */
constexpr DWORD LIST_LIMIT = 2700;       /* simple pages and level-1 lists */

/* Users of a simple list (SIMPLELISTHEAD.bUsers). */
constexpr BYTE LIST_USE_NAVIGATOR = 1;   /* paged use */
constexpr BYTE LIST_USE_DROPDOWN = 2;    /* all-keys use */

/* Level-1 entry flags. */
constexpr BYTE FOLDER_IN_PROCESS = 0x01; /* the client has an invoice in process */
constexpr BYTE FOLDER_WINDOW_OPEN = 0x80;/* a window shows the invoice in process */

#pragma pack(push, 1)

/* The head of a simple list (a local block, held by the slot). */
typedef struct tagSIMPLELISTHEAD {
    HGLOBAL hPage[SIMPLE_PAGES];  /* 0 while that page is not built */
    BYTE bUsers;                  /* LIST_USE_* */
    SHORT nEnumPage;              /* enumeration cursor: page ... */
    LONG nEnumPos;                /* ... and position in it */
    BYTE cLetter;                 /* letter the navigator shows, 0 for all keys */
} SIMPLELISTHEAD;

/* A page: its count, then the entries in ascending key order. */
typedef struct tagKEYPAGE {
    DWORD nCount;
} KEYPAGE;
typedef struct tagKEYENTRY {
    char szKey[KEY_LEN];          /* the name key (professionals: last 21 + first 15) */
    BYTE bSelected;               /* selection mark, 0 = not marked */
} KEYENTRY;

/* A level-1 list: its head, then the folders in ascending name order. */
typedef struct tagLEVEL1LIST {
    DWORD nCount;
    BYTE bSortCode;               /* order of the level-2 lists below it */
    LONG nEnumFolder;             /* enumeration cursor: folder ... */
    LONG nEnumPos;                /* ... and array position of its member, -1 before the first */
} LEVEL1LIST;
typedef struct tagLEVEL1ENTRY {
    char szName[KEY_LEN];         /* folder (client) or project owner name */
    BYTE bColour;
    BYTE bFlags;                  /* FOLDER_IN_PROCESS, FOLDER_WINDOW_OPEN */
    HGLOBAL hMembers;             /* the level-2 list, 0 while not built */
    LONG lAddress;                /* database address of the folder record */
} LEVEL1ENTRY;

/* A level-2 list: its head, then nCount entries of cbEntry bytes each in
** order of arrival; the sort order runs from nHead through LEVEL2ENTRY.nNext. */
typedef struct tagLEVEL2LIST {
    DWORD nCount;
    LONG nHead;                   /* first entry in sort order, -1 when empty */
    BYTE bSortCode;               /* code the chain is ordered by; 255 forces a re-sort */
    WORD wListType;               /* the member list type (LT_WIPFORMS, ...) */
    WORD cbEntry;                 /* bytes per entry, LEVEL2ENTRY included */
} LEVEL2LIST;
typedef struct tagLEVEL2ENTRY {
    LONG lAddress;                /* database address of the member */
    LONG nNext;                   /* next entry in sort order, -1 at the end */
    BYTE bSelected;
} LEVEL2ENTRY;

/* The data after LEVEL2ENTRY, by member list type. Dates are CCYYMMDD. */
/* The part the new forms and the work in process share. */
typedef struct tagFORMLISTDATA {
    char cKind;                   /* 'T', 'E', 'F' */
    char szProfessional[KEY_LEN]; /* last name (21) + first name (15) */
    char szActivity[KEY_LEN];
    char szProject[KEY_LEN];
    char achFromDate[8];
    char achToDate[8];
} FORMLISTDATA;
typedef struct tagNEWFORMDATA {  /* LT_NEWFORMS */
    FORMLISTDATA f;
    char szClient[KEY_LEN];
} NEWFORMDATA;
typedef struct tagWIPFORMDATA {  /* LT_WIPFORMS */
    FORMLISTDATA f;
    BYTE bTaxable;
} WIPFORMDATA;
typedef struct tagUNPAIDDATA {    /* LT_UNPAIDINVOICES */
    char szNumber[8];
    char achDueDate[8];
    LONG lBalanceDue;             /* amount + tax - payments - write-offs */
    LONG lDiscountAmount;
    char achDiscountDate[8];
} UNPAIDDATA;
typedef struct tagPAIDDATA {      /* LT_PAIDINVOICES */
    char szNumber[8];
    char achPaidDate[8];
    LONG lAmountPaid;             /* payments + write-offs */
} PAIDDATA;
typedef struct tagPROJECTDATA {   /* LT_PROJECTS */
    char szName[KEY_LEN];
} PROJECTDATA;
typedef struct tagITEMDATA {      /* LT_INVOICEITEMS */
    SHORT nSequence;
    BYTE bKind;
    char szDescription[KEY_LEN];
    LONG lTotal;                  /* amount + tax */
} ITEMDATA;

#pragma pack(pop)

static_assert(sizeof(LEVEL1ENTRY) == 44, "a folder entry is 44 bytes");
static_assert(sizeof(KEYENTRY) == 37, "a key entry is the key and its mark");
static_assert(sizeof(NEWFORMDATA) == 161 && sizeof(WIPFORMDATA) == 126, "form entries are packed");

/* The entries of a locked page, level-1 list or level-2 list. */
inline KEYENTRY* KeyPageEntries(KEYPAGE* p) { return reinterpret_cast<KEYENTRY*>(p + 1); }
inline LEVEL1ENTRY* Level1Entries(LEVEL1LIST* p) { return reinterpret_cast<LEVEL1ENTRY*>(p + 1); }
inline LEVEL2ENTRY* Level2Entry(LEVEL2LIST* p, LONG i)
{
    return reinterpret_cast<LEVEL2ENTRY*>(reinterpret_cast<BYTE*>(p + 1) + static_cast<size_t>(i) * p->cbEntry);
}
/* The kind data of a level-2 entry (cast to NEWFORMDATA, ... by list type). */
inline void* Level2Data(LEVEL2ENTRY* e) { return e + 1; }

/* The slot (0-8) that keeps a list type, -1 for a type that has none. */
SHORT dbnGetDataBaseFromListType(WORD listType);

/*
** Simple lists (list types 0-5; 0-2 the navigators' paged use, 3-5 the
** drop-downs' all-keys use).
**
** dbv_BeginSimpleList: builds the page of `letter` (0 = all keys) when needed
** and, when hwnd is not 0, fills the window: a list box for types 0-2, a
** drop-down for 3-5, one item per entry whose item data is its position. A
** letter of 256 or more fills only as many items as its high byte says.
** Returns the page handle, 0 when the list cannot be built.
*/
HGLOBAL dbv_BeginSimpleList(HWND hwnd, WORD letter, WORD listType);
/* Ends one use; frees what no remaining use needs. 1, or 0 for other types. */
SHORT dbv_EndSimpleList(WORD listType);
/* Frees every letter page except those of the two letters packed in `letters`
** (low and high byte) and except pages that hold a selected entry. 1. */
SHORT dbv_ReleaseSimpleListMem(WORD letters, WORD listType);

/*
** Level lists. dbv_BeginList for a folder list type builds the level-1 list
** when needed and returns it; for a member list type it builds the level-2
** list of the folder at `folder` and, when hwnd is not 0, fills the window (in
** sort order, item data = array position). A sort code other than 255 becomes
** the slot's sort code. 0 when the list cannot be built.
*/
HGLOBAL dbv_BeginList(HWND hwnd, WORD listType, LONG folder, BYTE sortCode);
/* folder -1: frees every level-2 list whose folder is not in use (bit 7) and,
** if all went, the level-1 list; another folder: that folder's level-2 list. 1. */
SHORT dbv_EndList(WORD listType, LONG folder);
/* Frees the level-2 lists of every folder but `keep` that holds no mark. 1. */
SHORT dbv_ReleaseListMem(LONG keep, WORD listType);

/* Nonzero when a new or filed work form names the activity (kind 0),
** professional (1, the 36-byte compound key) or client (2). */
SHORT dbv_CheckForForms(const char* name, SHORT kind);

/* The sort code of a View menu sort command for a list type, 255 for none. */
BYTE GetSortType(WORD command, WORD listType);

/* 1 when the all-keys page of list type 0-5 holds the text, letter case ignored. */
SHORT IsDupKey(const char* text, WORD listType);

/*
** FindClosestKey: position of the entry equal to text, else of the first
** entry greater, else of the last; -1 for an empty list or a list type that
** it does not serve. `hList` is a page (types 0-5), a level-1 list (folder
** types) or, for LT_PROJECTS, a level-2 list of projects.
*/
LONG FindClosestKey(HGLOBAL hList, const char* text, WORD listType);
LONG FindClosestKeyInRange(HGLOBAL hList, const char* text, LONG low, LONG high, WORD listType, LONG count);
/* Compares text with the entry at pos (negative: text sorts first). */
int KeyLstrcmpi(HGLOBAL hList, LONG pos, const char* text, WORD listType);

/* The search's order: texts compared up to their terminator (at most 36
** bytes), letters folded to upper case, other bytes signed, so that names of
** letters, digits, spaces and punctuation order as the key comparison orders
** them. Negative when a sorts before b. */
int dbnTextCompare(const char* a, const char* b);
