/*
** The records of the seven databases and the request blocks that name them.
**
** Every record is a packed structure with the exact byte layout in which the
** engine stores it: no padding, little-endian integers, IEEE doubles, texts
** of width N holding at most N-1 characters and a terminating zero (the bytes
** after the terminator are zero), dates as eight ASCII digits CCYYMMDD with
** no terminator (eight zero bytes when absent). The static_asserts below pin
** the size and every field offset, so a layout can never drift.
**
** Numbering: a record type is 10000 + the record's index within its
** database, a set is 20000 + its index, and a field is record index * 1000 +
** field index (field 3001 is field 1 of record type 10003). The tables at the
** end of this file (recordTypes, requestCodes, keyFields, setTypes) give the
** same facts as data for the engine's dictionary, the access layer, the
** integrity check and the dump tool.
**
** Request blocks start with a short request code (RQ_*) which fixes the
** record meant and one of five layouts (REQLAYOUT_*). Blocks are allocated by
** the caller, zero-filled, and carry the record at the layout's record
** offset. Some records end in reserved bytes so that a record fills the part
** of the request block that the dialogs clear (client 504 bytes,
** professional 286, activity 138).
**
** Fields of packed structures are not aligned: copy a LONG or double out of
** a record before taking its address.
*/
#pragma once

#include <cstddef>

#include "platform/wintypes.h"

/* Text and key widths. */
constexpr int NAMEKEY_LEN = 36;      /* a name key, and every plain key value */
constexpr int DATE_LEN = 8;          /* CCYYMMDD, no terminator */
constexpr int LINE_LEN = 80;         /* one comment line */
constexpr int COMMENT_MAX = 479;     /* characters of one comment text */
constexpr int COMMENT_BUFFER = 480;  /* read buffer of a form, item or invoice comment */
constexpr int PROJECT_COMMENT_BUFFER = 560;
constexpr int ANALYSIS_KEY_LONG = 116;
constexpr int ANALYSIS_KEY_SHORT = 80;
constexpr int KEY_MAX = 116;         /* the longest key value of any field */
constexpr char NEWFORM_FOLDER[] = "NEWFORM";

#pragma pack(push, 1)

/* db_act 10000: one per activity. Key field 0, unique. */
struct ACTIVITY {
    char szName[36];          /* 0 activity name */
    char szNotes[81];         /* 1 free text */
    LONG lRate;               /* 2 default hourly rate, cents per hour */
    LONG lExpenseAmount;      /* 3 default expense amount, cents */
    LONG lFixedAmount;        /* 4 default fixed-charge amount, cents */
    SHORT nMinimumBillable;   /* 5 minutes */
    BYTE bRounding;           /* 6 rounding method 0-12 */
    BYTE abReserved[6];
};

/* db_pro 10000: one per professional. Key field 16, unique: the compound of
** fields 0 and 1 (last name padded to 21 bytes, first name padded to 15). */
struct PROFESSIONAL {
    char szLastName[21];      /* 0 */
    char szFirstName[15];     /* 1 */
    char szNotes[81];         /* 2 */
    LONG lRate;               /* 3 cents per hour */
    LONG lFixedAmount;        /* 4 cents */
    SHORT nMinimumBillable;   /* 5 minutes */
    BYTE bRounding;           /* 6 */
    char szAddress1[36];      /* 7 */
    char szAddress2[36];      /* 8 */
    char szCity[21];          /* 9 */
    char szState[3];          /* 10 */
    char szZip[11];           /* 11 */
    char szWorkPhone[14];     /* 12 */
    char szExtension[5];      /* 13 */
    char szHomePhone[14];     /* 14 */
    BYTE abReserved[18];      /* 15 reserved */
};

/* db_cli 10000: one per client. Key field 0, unique. */
struct CLIENT {
    char szName[36];          /* 0 */
    char szNotes[81];         /* 1 */
    LONG lRate;               /* 2 cents per hour */
    LONG lFixedAmount;        /* 3 cents */
    SHORT nMinimumBillable;   /* 4 minutes */
    BYTE bRounding;           /* 5 */
    char szAddress1[36];      /* 6 */
    char szAddress2[36];      /* 7 */
    char szAddress3[36];      /* 8 */
    char szCity[21];          /* 9 */
    char szState[3];          /* 10 */
    char szZip[11];           /* 11 */
    char szCountry[21];       /* 12 */
    char szPhone[14];         /* 13 */
    char szExtension[5];      /* 14 */
    char szFax[14];           /* 15 */
    char szContactFirst[16];  /* 16 */
    char szContactLast[21];   /* 17 */
    char szGreeting[50];      /* 18 */
    LONG lSalesTaxRate;       /* 19 thousandths of a percent */
    BYTE bLateFeeExempt;      /* 20 1 = exempt */
    SHORT nDueDays;           /* 21 */
    SHORT nDiscountDays;      /* 22 */
    LONG lDiscountPercent;    /* 23 thousandths of a percent */
    SHORT nWipFolderColour;   /* 24 colour 0-7 of the Work Forms folder */
    SHORT nUnpaidFolderColour;/* 25 */
    SHORT nPaidFolderColour;  /* 26 */
    double dClosedCharges;    /* 27 year-to-date figures in cents */
    double dClosedAdjustments;/* 28 */
    double dClosedPayments;   /* 29 */
    double dClosedDiscounts;  /* 30 */
    double dClosedLateFees;   /* 31 */
    double dClosedTax;        /* 32 */
    double dClosedWriteOffs;  /* 33 */
    BYTE abReserved[17];
};

/* Folder records: db_fm 10003 (Work Forms, key 3000), 10004 (Unpaid, key
** 4000), 10005 (Paid, key 5000); db_nfm 10003 (the "NEWFORM" folder, key
** 3000). Field 0 is the unique key. */
struct FOLDER {
    char szName[36];          /* 0 client name, or "NEWFORM" */
    BYTE bColour;             /* 1 colour 0-7 */
    BYTE bFlags;              /* 2 Work Forms folder: 1 while an invoice is in process */
};

/* Fields 0 to 4 of every work form (db_nfm and db_fm, types 10000-10002).
** Keys: client (field 0), activity (field 4), both with duplicates. */
struct FORMCOMMON {
    char szClient[36];        /* 0 */
    char szProject[36];       /* 1 */
    char szProLastName[21];   /* 2 */
    char szProFirstName[15];  /* 3 */
    char szActivity[36];      /* 4 */
};

/* Time form, type 10000. Field 14: professional key (compound of 2 and 3,
** duplicates); 15-20: the optional analysis keys. */
struct TIMEFORM {
    FORMCOMMON c;             /* 0-4 */
    LONG lRate;               /* 5 cents per hour */
    LONG lHours;              /* 6 minutes worked */
    SHORT nMinimumBillable;   /* 7 minutes */
    LONG lBillableHours;      /* 8 minutes billed */
    BYTE bRounding;           /* 9 */
    BYTE bTaxable;            /* 10 */
    char achFromDate[8];      /* 11 */
    char achToDate[8];        /* 12 */
    char cRateSource;         /* 13 'C', 'P', 'A' or 'N' */
};

/* Fixed-charge form, type 10001. Field 10 (1010): professional key;
** 11-16 (1011-1016): analysis keys. */
struct FIXEDFORM {
    FORMCOMMON c;             /* 0-4 */
    LONG lAmount;             /* 5 cents */
    BYTE bTaxable;            /* 6 */
    char achFromDate[8];      /* 7 */
    char achToDate[8];        /* 8 */
    char cRateSource;         /* 9 */
};

/* Expense form, type 10002. Field 9 (2009): professional key;
** 10-15 (2010-2015): analysis keys. */
struct EXPENSEFORM {
    FORMCOMMON c;             /* 0-4 */
    LONG lAmount;             /* 5 cents */
    BYTE bTaxable;            /* 6 */
    char achFromDate[8];      /* 7 */
    char achToDate[8];        /* 8 */
};

/* One line of a comment text: 80 characters, no terminator required. Line
** types: db_nfm 10004; db_fm 10009 time form, 10010 expense form, 10011
** fixed-charge form, 10012 invoice item, 10013 invoice; db_prj 10002. */
struct COMMENTLINE {
    char achText[80];         /* 0 */
};

/* db_fm 10006: one line of an invoice. */
struct INVOICEITEM {
    SHORT nSequence;          /* 0 position on its invoice */
    LONG lAmount;             /* 1 invoiced amount, cents */
    LONG lBillableAmount;     /* 2 amount computed from the forms, cents */
    LONG lTax;                /* 3 cents */
    LONG lTaxRate;            /* 4 thousandths of a percent */
    BYTE bTaxable;            /* 5 */
    BYTE bCommentFlags;       /* 6 allowed sources (low bits), chosen (high nibble) */
    BYTE bKind;               /* 7 'T', 'E', 'F' or 'G'; bit 7: not billable */
    char szDescription[36];   /* 8 */
};

/* db_fm 10007: an invoice in process, unpaid or paid (by the set holding it). */
struct INVOICE {
    LONG lAmount;             /* 0 cents */
    LONG lTax;                /* 1 cents */
    LONG lAdjustments;        /* 2 cents */
    char szNumber[8];         /* 3 invoice number; "Late Fee" fills all 8 bytes */
    LONG lPayments;           /* 4 cents */
    LONG lWriteOffs;          /* 5 cents */
    LONG lDiscountAmount;     /* 6 cents */
    LONG lDiscountPercent;    /* 7 thousandths of a percent */
    char achInvoiceDate[8];   /* 8 */
    char achDueDate[8];       /* 9 */
    char achPaidDate[8];      /* 10 */
    char achDiscountDate[8];  /* 11 */
    char szGreeting[50];      /* 12 */
    BYTE bAddressPosition;    /* 13 */
    BYTE bPrintFlags;         /* 14 1 number, 2 due date, 4 terms, 8 contact only */
};

/* db_fm 10008: a payment, write-off or credit of an invoice. */
struct PAYMENT {
    LONG lAmount;             /* 0 cents */
    char szDate[9];           /* 1 eight digits and a zero byte */
    char szType[9];           /* 2 payment method, or "Writeoff" */
    char szNumber[21];        /* 3 check or card number */
    char szExpiry[6];         /* 4 card expiry */
    char szName[41];          /* 5 name on the card or check */
};

/* db_prj 10000: one per client with projects; field 0 is the unique key. */
struct PROJECTOWNER {
    char szName[36];          /* 0 client name, or the provisional "@%u" */
};

/* db_prj 10001: one project; its comment is a chain of 10002 lines. */
struct PROJECT {
    char szName[36];          /* 0 project name (field 1000) */
};

/* db_gen 10000: the company profile. */
struct COMPANYPROFILE {
    BYTE abReserved[13];      /* 0 not used */
    BYTE abPassword[9];       /* 1 scrambled password in bytes 13-20 */
    char szYourName[36];      /* 2 */
    char szCompanyName[36];   /* 3 */
    char szAddress1[36];      /* 4 */
    char szAddress2[36];      /* 5 */
    char szAddress3[36];      /* 6 */
    char szCity[21];          /* 7 */
    char szState[3];          /* 8 */
    char szZip[11];           /* 9 */
    char szPhone[14];         /* 10 */
    char szFax[14];           /* 11 */
    BYTE bSecurity;           /* 12 password check byte */
    /* Beyond the listed fields: the salted hash of the password
    ** (masters/password.h), a zero-terminated text. */
    char abPasswordHash[128];
};

/* db_gen 10001: invoice settings. */
struct INVOICESETTINGS {
    SHORT nGraceDays;         /* 0 */
    LONG lLateFeePercent;     /* 1 thousandths of a percent per year */
    char szIntroduction[560]; /* 2 standard introduction, at most 479 characters */
};

/* One aging period of the closing settings. */
struct AGINGPERIOD {
    SHORT nDays;
    char szReserved[81];
};

/* db_gen 10002: closing settings. Fields 0-7 are the four periods (days,
** reserved text), 8 the reserved byte, 9-11 the three dates. Absent record:
** the periods count as 30, 60, 90 and 120 days. */
struct CLOSINGSETTINGS {
    AGINGPERIOD aPeriods[4];
    BYTE bReserved;           /* 8 */
    char achYearEnd[8];       /* 9 */
    char achLastClosed[8];    /* 10 */
    char achLateFeesAssessed[8]; /* 11 */
};

/* db_gen 10003: report and invoice print options. */
struct REPORTOPTIONS {
    LONG lTopMargin;          /* 0 hundredths of an inch */
    LONG lBottomMargin;       /* 1 */
    LONG lFirstTopMargin;     /* 2 default 100 */
    SHORT nInvoiceCopies;     /* 3 default 1 */
    BYTE bDetailReport;       /* 4 include the invoice detail report */
    BYTE bReportFlags;        /* 5 1 selected, 2 all, 4 active; 8 summary, 16 itemized */
    SHORT nReportCopies;      /* 6 */
    char achFromDate[8];      /* 7 */
    char achToDate[8];        /* 8 */
};

/* db_gen 10004: mailing label options. */
struct LABELOPTIONS {
    BYTE bFlags;              /* 0 */
    LONG lHeight;             /* 1 hundredths of an inch; negative: not given */
    LONG lWidth;              /* 2 */
    SHORT nAcross;            /* 3 */
    SHORT nDown;              /* 4 */
    LONG lLeftMargin;         /* 5 */
    LONG lTopMargin;          /* 6 */
    LONG lHorizontalGap;      /* 7 */
    LONG lVerticalGap;        /* 8 */
};

/* Comment flags of an invoice item (INVOICEITEM.bCommentFlags): the low
** bits allow a source, the high nibble holds the one chosen. */
constexpr BYTE ITEMCOMMENT_ALLOWNONE = 0x01;
constexpr BYTE ITEMCOMMENT_ALLOWPROJECT = 0x02;
constexpr BYTE ITEMCOMMENT_ALLOWFORM = 0x04;
constexpr BYTE ITEMCOMMENT_OWN = 0x10;        /* its own text (possibly none) */
constexpr BYTE ITEMCOMMENT_PROJECT = 0x20;    /* the project's comment */
constexpr BYTE ITEMCOMMENT_FORM = 0x40;       /* the first form's comment */

/* ---- Request blocks ---------------------------------------------------- */

/* plain and single layouts: code, then the record. */
struct REQPLAIN {
    SHORT nCode;
    /* the record follows at REQPLAIN_RECORD */
};

/* member layout: code, owner name, own address, comment handle, record. The
** comment handle is a local memory handle (0 none; on reading, -1 asks not
** to load the comment). */
struct REQMEMBER {
    SHORT nCode;
    char szOwner[36];
    LONG lAddress;
    SHORT hComment;
    /* the record follows at REQMEMBER_RECORD */
};

/* field layout by key: code, key, value. */
struct REQFIELDKEY {
    SHORT nCode;
    char szKey[36];
    /* the value follows at REQFIELDKEY_VALUE */
};

/* field layout by address: code, address, value. */
struct REQFIELDADDRESS {
    SHORT nCode;
    LONG lAddress;
    /* the value follows at REQFIELDADDRESS_VALUE */
};

/* payment layout: code, owning invoice, payment's own address, record. */
struct REQPAYMENT {
    SHORT nCode;
    LONG lInvoice;
    LONG lAddress;
    PAYMENT rec;
};

/* Complete blocks of the member layout, as the windows allocate them. */
struct REQTIMEFORM { REQMEMBER h; TIMEFORM rec; };
struct REQEXPENSEFORM { REQMEMBER h; EXPENSEFORM rec; };
struct REQFIXEDFORM { REQMEMBER h; FIXEDFORM rec; };
struct REQINVOICEITEM { REQMEMBER h; INVOICEITEM rec; };
struct REQINVOICE { REQMEMBER h; INVOICE rec; };
struct REQPROJECT { REQMEMBER h; PROJECT rec; };

#pragma pack(pop)

constexpr size_t REQPLAIN_RECORD = 2;
constexpr size_t REQMEMBER_OWNER = 2;
constexpr size_t REQMEMBER_ADDRESS = 38;
constexpr size_t REQMEMBER_COMMENT = 42;
constexpr size_t REQMEMBER_RECORD = 44;
constexpr size_t REQFIELDKEY_KEY = 2;
constexpr size_t REQFIELDKEY_VALUE = 38;
constexpr size_t REQFIELDADDRESS_ADDRESS = 2;
constexpr size_t REQFIELDADDRESS_VALUE = 6;
constexpr size_t REQPAYMENT_INVOICE = 2;
constexpr size_t REQPAYMENT_ADDRESS = 6;
constexpr size_t REQPAYMENT_RECORD = 10;

/* ---- Numbers ----------------------------------------------------------- */

/* Record types (10000 + index within the database). */
constexpr LONG RT_ACTIVITY = 10000;          /* db_act */
constexpr LONG RT_PROFESSIONAL = 10000;      /* db_pro */
constexpr LONG RT_CLIENT = 10000;            /* db_cli */
constexpr LONG RT_TIMEFORM = 10000;          /* db_nfm, db_fm */
constexpr LONG RT_FIXEDFORM = 10001;         /* db_nfm, db_fm */
constexpr LONG RT_EXPENSEFORM = 10002;       /* db_nfm, db_fm */
constexpr LONG RT_WIPFOLDER = 10003;         /* db_fm Work Forms folder; db_nfm "NEWFORM" folder */
constexpr LONG RT_NEWFORMFOLDER = 10003;     /* db_nfm */
constexpr LONG RT_NEWFORMLINE = 10004;       /* db_nfm */
constexpr LONG RT_UNPAIDFOLDER = 10004;      /* db_fm */
constexpr LONG RT_PAIDFOLDER = 10005;        /* db_fm */
constexpr LONG RT_INVOICEITEM = 10006;       /* db_fm */
constexpr LONG RT_INVOICE = 10007;           /* db_fm */
constexpr LONG RT_PAYMENT = 10008;           /* db_fm */
constexpr LONG RT_TIMELINE = 10009;          /* db_fm */
constexpr LONG RT_EXPENSELINE = 10010;       /* db_fm */
constexpr LONG RT_FIXEDLINE = 10011;         /* db_fm */
constexpr LONG RT_ITEMLINE = 10012;          /* db_fm */
constexpr LONG RT_INVOICELINE = 10013;       /* db_fm */
constexpr LONG RT_PROJECTOWNER = 10000;      /* db_prj */
constexpr LONG RT_PROJECT = 10001;           /* db_prj */
constexpr LONG RT_PROJECTLINE = 10002;       /* db_prj */
constexpr LONG RT_COMPANYPROFILE = 10000;    /* db_gen */
constexpr LONG RT_INVOICESETTINGS = 10001;   /* db_gen */
constexpr LONG RT_CLOSINGSETTINGS = 10002;   /* db_gen */
constexpr LONG RT_REPORTOPTIONS = 10003;     /* db_gen */
constexpr LONG RT_LABELOPTIONS = 10004;      /* db_gen */

/* Sets (20000 + index within the database). */
constexpr LONG SET_PRJ_PROJECTS = 20000;     /* project owner -> projects */
constexpr LONG SET_PRJ_COMMENT = 20001;      /* project -> lines */
constexpr LONG SET_NFM_FORMS = 20000;        /* "NEWFORM" folder -> forms */
constexpr LONG SET_NFM_TIMECOMMENT = 20001;  /* time form -> lines */
constexpr LONG SET_NFM_EXPCOMMENT = 20002;   /* expense form -> lines */
constexpr LONG SET_NFM_FIXEDCOMMENT = 20003; /* fixed-charge form -> lines */
constexpr LONG SET_FM_WIPFORMS = 20000;      /* Work Forms folder -> forms */
constexpr LONG SET_FM_TIMECOMMENT = 20001;   /* time form -> 10009 lines */
constexpr LONG SET_FM_EXPCOMMENT = 20002;    /* expense form -> 10010 lines */
constexpr LONG SET_FM_FIXEDCOMMENT = 20003;  /* fixed-charge form -> 10011 lines */
constexpr LONG SET_FM_INVOICECOMMENT = 20004;/* invoice -> 10013 lines */
constexpr LONG SET_FM_INVOICEITEMS = 20005;  /* finished invoice -> items */
constexpr LONG SET_FM_ITEMFORMS = 20006;     /* invoice item -> forms */
constexpr LONG SET_FM_ITEMCOMMENT = 20007;   /* invoice item -> 10012 lines */
constexpr LONG SET_FM_WIPITEMS = 20008;      /* Work Forms folder -> items of the invoice in process */
constexpr LONG SET_FM_WIPINVOICE = 20009;    /* Work Forms folder -> invoice in process */
constexpr LONG SET_FM_UNPAID = 20010;        /* Unpaid folder -> invoices */
constexpr LONG SET_FM_PAID = 20011;          /* Paid folder -> invoices */
constexpr LONG SET_FM_PAYMENTS = 20012;      /* invoice -> payments */

/* Key fields. */
constexpr LONG KEY_ACTIVITY = 0;             /* db_act, unique */
constexpr LONG KEY_PROFESSIONAL = 16;        /* db_pro, unique compound of 0 and 1 */
constexpr LONG KEY_CLIENT = 0;               /* db_cli, unique */
constexpr LONG KEY_PROJECTOWNER = 0;         /* db_prj, unique */
constexpr LONG KEY_WIPFOLDER = 3000;         /* db_fm, unique */
constexpr LONG KEY_NEWFORMFOLDER = 3000;     /* db_nfm, unique */
constexpr LONG KEY_UNPAIDFOLDER = 4000;      /* db_fm, unique */
constexpr LONG KEY_PAIDFOLDER = 5000;        /* db_fm, unique */
constexpr LONG KEY_TIME_CLIENT = 0;          /* duplicates allowed */
constexpr LONG KEY_FIXED_CLIENT = 1000;
constexpr LONG KEY_EXPENSE_CLIENT = 2000;
constexpr LONG KEY_TIME_ACTIVITY = 4;
constexpr LONG KEY_FIXED_ACTIVITY = 1004;
constexpr LONG KEY_EXPENSE_ACTIVITY = 2004;
constexpr LONG KEY_TIME_PROFESSIONAL = 14;   /* compound of fields 2 and 3 */
constexpr LONG KEY_FIXED_PROFESSIONAL = 1010;
constexpr LONG KEY_EXPENSE_PROFESSIONAL = 2009;

/* The optional analysis keys of db_fm forms, by primary and secondary
** grouping, as (time, fixed-charge, expense) fields. Each key is the
** concatenation of 36-byte names and, last, the form's from date, compared
** over its full length:
**   client/professional  client, professional, activity, from date (116)
**   client/other         client, project, activity, from date      (116)
**   professional/client  professional, client, project, from date  (116)
**   professional/other   professional, activity, from date         (80)
**   activity/client      activity, client, project, from date      (116)
**   activity/other       activity, professional, from date         (80)
** where "professional" is the 36-byte compound of the last and first name. */
constexpr LONG KEY_TIME_CLIENT_PRO = 15, KEY_FIXED_CLIENT_PRO = 1011, KEY_EXPENSE_CLIENT_PRO = 2010;
constexpr LONG KEY_TIME_CLIENT_OTHER = 16, KEY_FIXED_CLIENT_OTHER = 1012, KEY_EXPENSE_CLIENT_OTHER = 2011;
constexpr LONG KEY_TIME_PRO_CLIENT = 17, KEY_FIXED_PRO_CLIENT = 1013, KEY_EXPENSE_PRO_CLIENT = 2012;
constexpr LONG KEY_TIME_PRO_OTHER = 18, KEY_FIXED_PRO_OTHER = 1014, KEY_EXPENSE_PRO_OTHER = 2013;
constexpr LONG KEY_TIME_ACT_CLIENT = 19, KEY_FIXED_ACT_CLIENT = 1015, KEY_EXPENSE_ACT_CLIENT = 2014;
constexpr LONG KEY_TIME_ACT_OTHER = 20, KEY_FIXED_ACT_OTHER = 1016, KEY_EXPENSE_ACT_OTHER = 2015;

/* Fields that request codes name. */
constexpr LONG FLD_CLIENT_SALESTAX = 19;
constexpr LONG FLD_CLIENT_LATEFEEEXEMPT = 20;
constexpr LONG FLD_CLIENT_WIPCOLOUR = 24;
constexpr LONG FLD_CLIENT_UNPAIDCOLOUR = 25;
constexpr LONG FLD_CLIENT_PAIDCOLOUR = 26;
constexpr LONG FLD_ACTIVITY_NOTES = 1;
constexpr LONG FLD_PROJECTOWNER_NAME = 0;
constexpr LONG FLD_PROJECT_NAME = 1000;
constexpr LONG FLD_WIPFOLDER_NAME = 3000;
constexpr LONG FLD_WIPFOLDER_COLOUR = 3001;
constexpr LONG FLD_WIPFOLDER_FLAGS = 3002;
constexpr LONG FLD_NEWFORMFOLDER_NAME = 3000;
constexpr LONG FLD_UNPAIDFOLDER_NAME = 4000;
constexpr LONG FLD_UNPAIDFOLDER_COLOUR = 4001;
constexpr LONG FLD_PAIDFOLDER_NAME = 5000;
constexpr LONG FLD_PAIDFOLDER_COLOUR = 5001;
constexpr LONG FLD_ITEM_SEQUENCE = 6000;
constexpr LONG FLD_ITEM_AMOUNT = 6001;
constexpr LONG FLD_ITEM_COMMENTFLAGS = 6006;
constexpr LONG FLD_INVOICE_NUMBER = 7003;
constexpr LONG FLD_INVOICE_PAYMENTS = 7004;
constexpr LONG FLD_INVOICE_WRITEOFFS = 7005;
constexpr LONG FLD_INVOICE_PAIDDATE = 7010;
constexpr LONG FLD_TIME_CLIENT = 0, FLD_TIME_PROJECT = 1;
constexpr LONG FLD_FIXED_CLIENT = 1000, FLD_FIXED_PROJECT = 1001;
constexpr LONG FLD_EXPENSE_CLIENT = 2000, FLD_EXPENSE_PROJECT = 2001;

/* Database names, also the file names in the database directory. */
constexpr char DB_ACT[] = "db_act";
constexpr char DB_PRO[] = "db_pro";
constexpr char DB_CLI[] = "db_cli";
constexpr char DB_NFM[] = "db_nfm";
constexpr char DB_FM[] = "db_fm";
constexpr char DB_PRJ[] = "db_prj";
constexpr char DB_GEN[] = "db_gen";
constexpr int DATABASE_COUNT = 7;

/* Request codes. */
enum : SHORT {
    RQ_ACTIVITY = 100,
    RQ_PROFESSIONAL = 101,
    RQ_CLIENT = 102,
    RQ_NEWFORMFOLDER = 103,
    RQ_WIPFOLDER = 107,
    RQ_WIPCOLOUR = 111,
    RQ_UNPAIDCOLOUR = 112,
    RQ_PAIDCOLOUR = 113,
    RQ_WIPFOLDERFLAGS = 114,
    RQ_WIPITEM = 115,
    RQ_CLIENTSALESTAX = 116,
    RQ_PROJECTOWNER = 117,
    RQ_PROJECT = 118,
    RQ_RENAMEPROJECTOWNER = 119,
    RQ_COMPANYPROFILE = 120,
    RQ_INVOICESETTINGS = 121,
    RQ_CLOSINGSETTINGS = 122,
    RQ_FINDPROJECT = 123,
    RQ_ITEMSEQUENCE = 124,
    RQ_ITEMCOMMENTFLAGS = 125,
    RQ_WIPINVOICE = 126,
    RQ_UNPAIDFOLDER = 127,
    RQ_UNPAIDINVOICE = 128,
    RQ_PAIDINVOICE = 129,
    RQ_INVOICEITEM = 130,
    RQ_REPORTOPTIONS = 131,
    RQ_PAYMENT = 132,
    RQ_INVOICEPAYMENTS = 133,
    RQ_INVOICEWRITEOFFS = 134,
    RQ_PAIDFOLDER = 135,
    RQ_LABELOPTIONS = 136,
    RQ_CLIENTLATEFEE = 137,
    RQ_ACTIVITYNOTES = 138,
    RQ_NEWTIMEFORM = 500,
    RQ_NEWEXPENSEFORM = 501,
    RQ_NEWFIXEDFORM = 502,
    RQ_WIPTIMEFORM = 600,
    RQ_WIPEXPENSEFORM = 601,
    RQ_WIPFIXEDFORM = 602,
    RQ_ITEMTIMEFORM = 700,
    RQ_ITEMEXPENSEFORM = 701,
    RQ_ITEMFIXEDFORM = 702,
};

/* The five layouts of a request block. */
enum REQLAYOUT { REQLAYOUT_PLAIN, REQLAYOUT_MEMBER, REQLAYOUT_FIELD, REQLAYOUT_SINGLE, REQLAYOUT_PAYMENT };

/* ---- Tables ------------------------------------------------------------ */

/* One record type of one database. */
struct RECORDTYPEINFO {
    const char* pszDatabase;  /* "db_cli", ... */
    LONG lType;               /* 10000 + index */
    const char* pszName;      /* "client", "time form", ... */
    UINT cbSize;              /* bytes of the record */
};
extern const RECORDTYPEINFO recordTypes[];
extern const int nRecordTypes;

/* What a request code means. For the field layout, pszDatabase/lType name the
** record whose field is addressed first, lField that field (by key when
** lKeyField >= 0, else by address) and cbValue the width of its value. */
struct REQUESTINFO {
    SHORT nCode;
    REQLAYOUT eLayout;
    const char* pszDatabase;
    LONG lType;               /* record type (of the member for the member layout) */
    LONG lKeyField;           /* key of the record or of its owner; -1 none */
    LONG lOwnerSet;           /* member and payment layouts: the set under the owner; 0 none */
    LONG lCommentSet;         /* set of the comment lines; 0 none */
    LONG lField;              /* field layout: the field addressed; 0 otherwise */
    UINT cbValue;             /* field layout: bytes of the value */
    UINT cbBlock;             /* bytes of a complete request block */
};
extern const REQUESTINFO requestCodes[];
extern const int nRequestCodes;

/* The request code's entry, or nullptr for a code that does not exist. */
const REQUESTINFO* RequestInfo(SHORT nCode);

/* The record type's entry in the database, or nullptr. */
const RECORDTYPEINFO* RecordTypeInfo(const char* pszDatabase, LONG lType);

/* ---- Layout checks ----------------------------------------------------- */

static_assert(sizeof(ACTIVITY) == 138);
static_assert(offsetof(ACTIVITY, szNotes) == 36 && offsetof(ACTIVITY, lRate) == 117 &&
              offsetof(ACTIVITY, lExpenseAmount) == 121 && offsetof(ACTIVITY, lFixedAmount) == 125 &&
              offsetof(ACTIVITY, nMinimumBillable) == 129 && offsetof(ACTIVITY, bRounding) == 131 &&
              offsetof(ACTIVITY, abReserved) == 132);

static_assert(sizeof(PROFESSIONAL) == 286);
static_assert(offsetof(PROFESSIONAL, szFirstName) == 21 && offsetof(PROFESSIONAL, szNotes) == 36 &&
              offsetof(PROFESSIONAL, lRate) == 117 && offsetof(PROFESSIONAL, lFixedAmount) == 121 &&
              offsetof(PROFESSIONAL, nMinimumBillable) == 125 && offsetof(PROFESSIONAL, bRounding) == 127 &&
              offsetof(PROFESSIONAL, szAddress1) == 128 && offsetof(PROFESSIONAL, szAddress2) == 164 &&
              offsetof(PROFESSIONAL, szCity) == 200 && offsetof(PROFESSIONAL, szState) == 221 &&
              offsetof(PROFESSIONAL, szZip) == 224 && offsetof(PROFESSIONAL, szWorkPhone) == 235 &&
              offsetof(PROFESSIONAL, szExtension) == 249 && offsetof(PROFESSIONAL, szHomePhone) == 254 &&
              offsetof(PROFESSIONAL, abReserved) == 268);

static_assert(sizeof(CLIENT) == 504);
static_assert(offsetof(CLIENT, szNotes) == 36 && offsetof(CLIENT, lRate) == 117 &&
              offsetof(CLIENT, lFixedAmount) == 121 && offsetof(CLIENT, nMinimumBillable) == 125 &&
              offsetof(CLIENT, bRounding) == 127 && offsetof(CLIENT, szAddress1) == 128 &&
              offsetof(CLIENT, szAddress2) == 164 && offsetof(CLIENT, szAddress3) == 200 &&
              offsetof(CLIENT, szCity) == 236 && offsetof(CLIENT, szState) == 257 &&
              offsetof(CLIENT, szZip) == 260 && offsetof(CLIENT, szCountry) == 271 &&
              offsetof(CLIENT, szPhone) == 292 && offsetof(CLIENT, szExtension) == 306 &&
              offsetof(CLIENT, szFax) == 311 && offsetof(CLIENT, szContactFirst) == 325 &&
              offsetof(CLIENT, szContactLast) == 341 && offsetof(CLIENT, szGreeting) == 362 &&
              offsetof(CLIENT, lSalesTaxRate) == 412 && offsetof(CLIENT, bLateFeeExempt) == 416 &&
              offsetof(CLIENT, nDueDays) == 417 && offsetof(CLIENT, nDiscountDays) == 419 &&
              offsetof(CLIENT, lDiscountPercent) == 421 && offsetof(CLIENT, nWipFolderColour) == 425 &&
              offsetof(CLIENT, nUnpaidFolderColour) == 427 && offsetof(CLIENT, nPaidFolderColour) == 429 &&
              offsetof(CLIENT, dClosedCharges) == 431 && offsetof(CLIENT, dClosedAdjustments) == 439 &&
              offsetof(CLIENT, dClosedPayments) == 447 && offsetof(CLIENT, dClosedDiscounts) == 455 &&
              offsetof(CLIENT, dClosedLateFees) == 463 && offsetof(CLIENT, dClosedTax) == 471 &&
              offsetof(CLIENT, dClosedWriteOffs) == 479 && offsetof(CLIENT, abReserved) == 487);

static_assert(sizeof(FOLDER) == 38 && offsetof(FOLDER, bColour) == 36 && offsetof(FOLDER, bFlags) == 37);

static_assert(sizeof(FORMCOMMON) == 144);
static_assert(offsetof(FORMCOMMON, szProject) == 36 && offsetof(FORMCOMMON, szProLastName) == 72 &&
              offsetof(FORMCOMMON, szProFirstName) == 93 && offsetof(FORMCOMMON, szActivity) == 108);

static_assert(sizeof(TIMEFORM) == 177);
static_assert(offsetof(TIMEFORM, lRate) == 144 && offsetof(TIMEFORM, lHours) == 148 &&
              offsetof(TIMEFORM, nMinimumBillable) == 152 && offsetof(TIMEFORM, lBillableHours) == 154 &&
              offsetof(TIMEFORM, bRounding) == 158 && offsetof(TIMEFORM, bTaxable) == 159 &&
              offsetof(TIMEFORM, achFromDate) == 160 && offsetof(TIMEFORM, achToDate) == 168 &&
              offsetof(TIMEFORM, cRateSource) == 176);

static_assert(sizeof(FIXEDFORM) == 166);
static_assert(offsetof(FIXEDFORM, lAmount) == 144 && offsetof(FIXEDFORM, bTaxable) == 148 &&
              offsetof(FIXEDFORM, achFromDate) == 149 && offsetof(FIXEDFORM, achToDate) == 157 &&
              offsetof(FIXEDFORM, cRateSource) == 165);

static_assert(sizeof(EXPENSEFORM) == 165);
static_assert(offsetof(EXPENSEFORM, lAmount) == 144 && offsetof(EXPENSEFORM, bTaxable) == 148 &&
              offsetof(EXPENSEFORM, achFromDate) == 149 && offsetof(EXPENSEFORM, achToDate) == 157);

static_assert(sizeof(COMMENTLINE) == 80);

static_assert(sizeof(INVOICEITEM) == 57);
static_assert(offsetof(INVOICEITEM, lAmount) == 2 && offsetof(INVOICEITEM, lBillableAmount) == 6 &&
              offsetof(INVOICEITEM, lTax) == 10 && offsetof(INVOICEITEM, lTaxRate) == 14 &&
              offsetof(INVOICEITEM, bTaxable) == 18 && offsetof(INVOICEITEM, bCommentFlags) == 19 &&
              offsetof(INVOICEITEM, bKind) == 20 && offsetof(INVOICEITEM, szDescription) == 21);

static_assert(sizeof(INVOICE) == 120);
static_assert(offsetof(INVOICE, lTax) == 4 && offsetof(INVOICE, lAdjustments) == 8 &&
              offsetof(INVOICE, szNumber) == 12 && offsetof(INVOICE, lPayments) == 20 &&
              offsetof(INVOICE, lWriteOffs) == 24 && offsetof(INVOICE, lDiscountAmount) == 28 &&
              offsetof(INVOICE, lDiscountPercent) == 32 && offsetof(INVOICE, achInvoiceDate) == 36 &&
              offsetof(INVOICE, achDueDate) == 44 && offsetof(INVOICE, achPaidDate) == 52 &&
              offsetof(INVOICE, achDiscountDate) == 60 && offsetof(INVOICE, szGreeting) == 68 &&
              offsetof(INVOICE, bAddressPosition) == 118 && offsetof(INVOICE, bPrintFlags) == 119);

static_assert(sizeof(PAYMENT) == 90);
static_assert(offsetof(PAYMENT, szDate) == 4 && offsetof(PAYMENT, szType) == 13 &&
              offsetof(PAYMENT, szNumber) == 22 && offsetof(PAYMENT, szExpiry) == 43 &&
              offsetof(PAYMENT, szName) == 49);

static_assert(sizeof(PROJECTOWNER) == 36 && sizeof(PROJECT) == 36);

static_assert(sizeof(COMPANYPROFILE) == 394);
static_assert(offsetof(COMPANYPROFILE, abPassword) == 13 && offsetof(COMPANYPROFILE, szYourName) == 22 &&
              offsetof(COMPANYPROFILE, szCompanyName) == 58 && offsetof(COMPANYPROFILE, szAddress1) == 94 &&
              offsetof(COMPANYPROFILE, szAddress2) == 130 && offsetof(COMPANYPROFILE, szAddress3) == 166 &&
              offsetof(COMPANYPROFILE, szCity) == 202 && offsetof(COMPANYPROFILE, szState) == 223 &&
              offsetof(COMPANYPROFILE, szZip) == 226 && offsetof(COMPANYPROFILE, szPhone) == 237 &&
              offsetof(COMPANYPROFILE, szFax) == 251 && offsetof(COMPANYPROFILE, bSecurity) == 265 &&
              offsetof(COMPANYPROFILE, abPasswordHash) == 266);

static_assert(sizeof(INVOICESETTINGS) == 566);
static_assert(offsetof(INVOICESETTINGS, lLateFeePercent) == 2 && offsetof(INVOICESETTINGS, szIntroduction) == 6);

static_assert(sizeof(AGINGPERIOD) == 83);
static_assert(sizeof(CLOSINGSETTINGS) == 357);
static_assert(offsetof(CLOSINGSETTINGS, bReserved) == 332 && offsetof(CLOSINGSETTINGS, achYearEnd) == 333 &&
              offsetof(CLOSINGSETTINGS, achLastClosed) == 341 &&
              offsetof(CLOSINGSETTINGS, achLateFeesAssessed) == 349);

static_assert(sizeof(REPORTOPTIONS) == 34);
static_assert(offsetof(REPORTOPTIONS, lBottomMargin) == 4 && offsetof(REPORTOPTIONS, lFirstTopMargin) == 8 &&
              offsetof(REPORTOPTIONS, nInvoiceCopies) == 12 && offsetof(REPORTOPTIONS, bDetailReport) == 14 &&
              offsetof(REPORTOPTIONS, bReportFlags) == 15 && offsetof(REPORTOPTIONS, nReportCopies) == 16 &&
              offsetof(REPORTOPTIONS, achFromDate) == 18 && offsetof(REPORTOPTIONS, achToDate) == 26);

static_assert(sizeof(LABELOPTIONS) == 29);
static_assert(offsetof(LABELOPTIONS, lHeight) == 1 && offsetof(LABELOPTIONS, lWidth) == 5 &&
              offsetof(LABELOPTIONS, nAcross) == 9 && offsetof(LABELOPTIONS, nDown) == 11 &&
              offsetof(LABELOPTIONS, lLeftMargin) == 13 && offsetof(LABELOPTIONS, lTopMargin) == 17 &&
              offsetof(LABELOPTIONS, lHorizontalGap) == 21 && offsetof(LABELOPTIONS, lVerticalGap) == 25);

static_assert(sizeof(REQPLAIN) == REQPLAIN_RECORD);
static_assert(sizeof(REQMEMBER) == REQMEMBER_RECORD && offsetof(REQMEMBER, szOwner) == REQMEMBER_OWNER &&
              offsetof(REQMEMBER, lAddress) == REQMEMBER_ADDRESS && offsetof(REQMEMBER, hComment) == REQMEMBER_COMMENT);
static_assert(sizeof(REQFIELDKEY) == REQFIELDKEY_VALUE && offsetof(REQFIELDKEY, szKey) == REQFIELDKEY_KEY);
static_assert(sizeof(REQFIELDADDRESS) == REQFIELDADDRESS_VALUE &&
              offsetof(REQFIELDADDRESS, lAddress) == REQFIELDADDRESS_ADDRESS);
static_assert(sizeof(REQPAYMENT) == 100 && offsetof(REQPAYMENT, lInvoice) == REQPAYMENT_INVOICE &&
              offsetof(REQPAYMENT, lAddress) == REQPAYMENT_ADDRESS && offsetof(REQPAYMENT, rec) == REQPAYMENT_RECORD);
/* The work form blocks are the sizes the work form window allocates. */
static_assert(sizeof(REQTIMEFORM) == 221 && sizeof(REQEXPENSEFORM) == 209 && sizeof(REQFIXEDFORM) == 210);
static_assert(sizeof(REQINVOICEITEM) == 101 && sizeof(REQINVOICE) == 164 && sizeof(REQPROJECT) == 80);
static_assert(REQPLAIN_RECORD + sizeof(CLIENT) == 506 && REQPLAIN_RECORD + sizeof(PROFESSIONAL) == 288 &&
              REQPLAIN_RECORD + sizeof(ACTIVITY) == 140);
