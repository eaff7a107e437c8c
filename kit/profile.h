/*
** The settings profile: every section and key of "cardinex.ini" and the
** operations that read and write them. The rest of the program reaches the
** settings file only through these operations.
**
** Every operation loads the file, section and key names from the string
** table, reads or writes one key and returns; a missing file, section or key
** reads as its default. The operations that write return 1 when the file
** holds the change, 0 when it could not be written (the platform has told
** the user, and the running program keeps the change).
*/
#pragma once

#include "platform/core/wintypes.h"

/* Column layout types: the four list windows. */
constexpr SHORT COLLAYOUT_NEWWIPS = 1;  /* new work forms */
constexpr SHORT COLLAYOUT_WIPS = 2;     /* the work forms of a client */
constexpr SHORT COLLAYOUT_PAID = 3;     /* paid invoices */
constexpr SHORT COLLAYOUT_UNPAID = 4;   /* unpaid invoices */

/* Length of a column layout's stored text (without terminator). */
constexpr int COLLAYOUT_TEXTLEN = 24;

/* Which data columns a list shows, in which order (column number from 0, or
** -1 when not shown), how wide its text columns are (in characters) and which
** sort is chosen (the command number of the "Sort" menu). */
struct COLLAYOUT {
    SHORT nType;          /* COLLAYOUT_ type, set by the reader */
    SHORT nProCol;        /* professional */
    SHORT nProWidth;
    SHORT nFromCol;       /* from date */
    SHORT nToCol;         /* to date */
    SHORT nActCol;        /* activity */
    SHORT nActWidth;
    SHORT nCliCol;        /* client (new work forms only) */
    SHORT nCliWidth;
    SHORT nPrjCol;        /* project */
    SHORT nPrjWidth;
    SHORT nTaxCol;        /* taxable (work forms of a client only) */
    SHORT nTaxWidth;
    SHORT nInvNumCol;     /* invoice number (invoices) */
    SHORT nInvDateCol;    /* date paid (paid) or due date (unpaid) */
    SHORT nAmountCol;     /* amount (invoices) */
    SHORT nStatusCol;     /* status, never offered by the columns dialog */
    SHORT nSortCmd;       /* sort command */
};

/* The layouts of the four lists, read at start. */
extern COLLAYOUT NEWWIPScolLayout;
extern COLLAYOUT WIPScolLayout;
extern COLLAYOUT UNPAIDcolLayout;
extern COLLAYOUT PAIDcolLayout;

/* The launch pad's captions (items 0 to 5) and their font. */
struct TOOLBARPROFILE {
    char szCaption[6][50];
    char szFontFace[32];
    int nFontSize;        /* the font's logical height */
};

/* The office's words for client, professional, activity and project. */
struct TERMINOLOGY {
    char szClient[16];
    char szProfessional[16];
    char szActivity[16];
    char szProject[16];
};

/* Kinds of export file names. */
constexpr int EXPORT_NEWFORMS = 0;
constexpr int EXPORT_WORKFORMS = 1;
constexpr int EXPORT_CLIENTS = 2;
constexpr int EXPORT_PROFESSIONALS = 3;
constexpr int EXPORT_ACTIVITIES = 4;

/* Start-up: ViewBitFlags (default 15) and the four column layouts; clears
** IsHelpStarted and dwHelpContext. */
void InitLoadProfile();

/* Writes ViewBitFlags; called after every change of a view option. */
int UpdateViewProfile();

/* The getting-started flag (default 1); Set writes "0", so that the
** getting-started help opens on the first start only. */
int GetGettingStartedFlag();
int SetGettingStartedFlag();

/* The launch pad's captions, font face and font size. */
void InitLoadToolBarProfile(TOOLBARPROFILE* profile);

/* The terminology words in force (at most 15 characters each) and the
** terminology group last chosen (the string number of its name, default IDS_TERMGROUP_FIRST).
** Write stores the four words (cut to 15 characters) and the group. */
void GetTerminologyWords(TERMINOLOGY* words);
int GetTerminologyGroup();
int WriteTerminologyProfile(const TERMINOLOGY* words, int group);

/* Column layouts. Get fills the layout of type 1 to 4 from its key (the
** built-in layout when the text is missing, short or damaged); Set writes the
** 24-character form. Other types are ignored. */
void GetColLayoutProfile(COLLAYOUT* layout, int type);
int SetColLayoutProfile(const COLLAYOUT* layout, int type);

/* The pure halves of the above: the built-in layout of a type; the layout a
** text stands for (FALSE and the built-in layout when the text is short or
** damaged); the 24-character text of a layout (out holds 25 characters). */
void BuiltInColLayout(COLLAYOUT* layout, int type);
BOOL ParseColLayout(LPCSTR text, COLLAYOUT* layout, int type);
void FormatColLayout(const COLLAYOUT* layout, LPSTR out);

/* Invoice numbers (8 characters at most; out holds 9). Get gives the last
** number given out increased by 1; Set records a number as the last given
** out; SetNext records number - 1, so that number is given out next. */
void GetNextInvoiceNumber(LPSTR out);
int SetInvoiceNumber(LPCSTR number);
int SetNextInvoiceNumber(LPCSTR number);

/* Adds delta to the run of trailing digits of number, in place, keeping the
** run's length: results wrap ("9999" + 1 is "0000", "0000" - 1 is "9999"),
** what stands before the run stays, and a number without trailing digits is
** left as it is. */
void AddToInvoiceNumber(LPSTR number, LONG delta);

/* The print style of new invoices (default 71); Set writes only a change. */
WORD GetInvoiceStyleProfile();
int SetInvoiceStyleProfile(WORD bits);

/* The reports ticked in the close-period dialog (default 255). Merge keeps
** the high byte of the stored value and takes the five low bits from the
** check boxes; Set stores the merged value when it changed and returns it. */
WORD GetClosePeriodBits();
WORD ClosePeriodMergeBits(WORD stored, WORD checked);
WORD SetClosePeriodBits(WORD checked);

/* The billing option preselected in new forms: form type 1 time forms,
** 2 fixed-charge forms (default 1). ButtonBit is the first of the bits 1, 2,
** 4 that is set, else 8 ("None"). Set stores the checked button's bit with
** the stored bits above 8, when that changes the value. */
WORD GetFormDefaultBits(int formType);
WORD FormDefaultButtonBit(WORD bits);
int SetFormDefaultBits(int formType, WORD buttonBit);

/* Places. */
void GetDataBasePath(LPSTR out);            /* out holds 50 */
void GetHelpFileName(LPSTR out, int size);  /* "HelpPath" directory + "cardinex.hlp" */
void GetEncodeTableName(LPSTR out);         /* out holds 64 */
void GetDecodeTableName(LPSTR out);         /* out holds 64 */
void GetBackupPathName(LPSTR out);          /* out holds 64 */

/* Stores the directory part of a file name (up to and including its last
** "\" or "/", else its ":") as the backup directory; a name with none of
** these is not written (the result is 0 then). */
int SetBackupFilePath(LPCSTR fileName);

/* The backup flag: Get reads it into bBackupFlag (default 1), Set writes
** bBackupFlag. */
void GetBackupFlag();
int SetBackupFlag();

/* The last export or import file of a kind (EXPORT_; out holds 50). Other
** kinds give "" and are not written. */
void GetExportFileName(LPSTR out, int kind);
int SetExportFileName(LPCSTR name, int kind);
