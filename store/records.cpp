/*
** The tables of store/records.h: every record type of the seven databases
** with its size, and every request code with its layout, record and sets.
** The access layer, the engine's dictionary, the integrity check and the
** dump tool read these instead of repeating the numbers.
*/
#include "store/records.h"

#include <cstring>

// Turns a request code, or a database name with a record type, into sizes, keys and sets by
// looking them up in two constant tables. RequestInfo finds the row of a code, and the database
// and type in that row are the pair RecordTypeInfo needs to find the record's name and size. Code
// 600, for example, leads to db_fm and 10000, and from there to "time form" with 177 bytes. Record
// sizes are taken with sizeof, so they follow the structures of the header. Nothing here changes
// at run time, so the lookups need no setup and no order of calls.
const RECORDTYPEINFO recordTypes[] = {
    {DB_ACT, RT_ACTIVITY, "activity", sizeof(ACTIVITY)},
    {DB_PRO, RT_PROFESSIONAL, "professional", sizeof(PROFESSIONAL)},
    {DB_CLI, RT_CLIENT, "client", sizeof(CLIENT)},
    {DB_NFM, RT_TIMEFORM, "time form", sizeof(TIMEFORM)},
    {DB_NFM, RT_FIXEDFORM, "fixed-charge form", sizeof(FIXEDFORM)},
    {DB_NFM, RT_EXPENSEFORM, "expense form", sizeof(EXPENSEFORM)},
    {DB_NFM, RT_NEWFORMFOLDER, "new-forms folder", sizeof(FOLDER)},
    {DB_NFM, RT_NEWFORMLINE, "form comment line", sizeof(COMMENTLINE)},
    {DB_FM, RT_TIMEFORM, "time form", sizeof(TIMEFORM)},
    {DB_FM, RT_FIXEDFORM, "fixed-charge form", sizeof(FIXEDFORM)},
    {DB_FM, RT_EXPENSEFORM, "expense form", sizeof(EXPENSEFORM)},
    {DB_FM, RT_WIPFOLDER, "work-forms folder", sizeof(FOLDER)},
    {DB_FM, RT_UNPAIDFOLDER, "unpaid folder", sizeof(FOLDER)},
    {DB_FM, RT_PAIDFOLDER, "paid folder", sizeof(FOLDER)},
    {DB_FM, RT_INVOICEITEM, "invoice item", sizeof(INVOICEITEM)},
    {DB_FM, RT_INVOICE, "invoice", sizeof(INVOICE)},
    {DB_FM, RT_PAYMENT, "payment", sizeof(PAYMENT)},
    {DB_FM, RT_TIMELINE, "time form comment line", sizeof(COMMENTLINE)},
    {DB_FM, RT_EXPENSELINE, "expense form comment line", sizeof(COMMENTLINE)},
    {DB_FM, RT_FIXEDLINE, "fixed-charge form comment line", sizeof(COMMENTLINE)},
    {DB_FM, RT_ITEMLINE, "invoice item comment line", sizeof(COMMENTLINE)},
    {DB_FM, RT_INVOICELINE, "invoice introduction line", sizeof(COMMENTLINE)},
    {DB_PRJ, RT_PROJECTOWNER, "project owner", sizeof(PROJECTOWNER)},
    {DB_PRJ, RT_PROJECT, "project", sizeof(PROJECT)},
    {DB_PRJ, RT_PROJECTLINE, "project comment line", sizeof(COMMENTLINE)},
    {DB_GEN, RT_COMPANYPROFILE, "company profile", sizeof(COMPANYPROFILE)},
    {DB_GEN, RT_INVOICESETTINGS, "invoice settings", sizeof(INVOICESETTINGS)},
    {DB_GEN, RT_CLOSINGSETTINGS, "closing settings", sizeof(CLOSINGSETTINGS)},
    {DB_GEN, RT_REPORTOPTIONS, "report options", sizeof(REPORTOPTIONS)},
    {DB_GEN, RT_LABELOPTIONS, "label options", sizeof(LABELOPTIONS)},
};
// The header declares the array without a bound, so other sources cannot apply sizeof to it and
// need this count. The extern declaration there also gives the constant external linkage, which a
// namespace-scope const would otherwise lack.
const int nRecordTypes = sizeof(recordTypes) / sizeof(recordTypes[0]);

/* Sizes of whole blocks by layout. */
static constexpr UINT plain(UINT cbRecord) { return REQPLAIN_RECORD + cbRecord; }
// The record starts after the 44 bytes of code, owner name, address and comment handle: a time
// form block is 44 + 177 = 221 bytes.
static constexpr UINT member(UINT cbRecord) { return REQMEMBER_RECORD + cbRecord; }
// The value follows the 2-byte code and the 36-byte key, so a 4-byte tax rate makes a block of 38
// + 4 = 42 bytes.
static constexpr UINT byKey(UINT cbValue) { return REQFIELDKEY_VALUE + cbValue; }
// Here a 4-byte address replaces the key, so a 2-byte sequence number makes a block of 6 + 2 = 8
// bytes.
static constexpr UINT byAddress(UINT cbValue) { return REQFIELDADDRESS_VALUE + cbValue; }

// In member rows the type is that of the member but the key is that of its owner: RQ_WIPITEM pairs
// type 10006 with key 3000. A missing key is -1 because 0 is a real key field, as for clients.
// Field 0 is real too (the project owner's name), so only the layout tells whether the field
// column counts. In field rows the value width appears twice and must agree, and the helper must
// suit the key column: byKey with a key, byAddress with -1. RQ_NEWFORMFOLDER can use KEY_WIPFOLDER
// because both folder keys are 3000.
const REQUESTINFO requestCodes[] = {
    /* code, layout, database, type, key, owner set, comment set, field, value, block */
    {RQ_ACTIVITY, REQLAYOUT_PLAIN, DB_ACT, RT_ACTIVITY, KEY_ACTIVITY, 0, 0, 0, 0, plain(sizeof(ACTIVITY))},
    {RQ_PROFESSIONAL, REQLAYOUT_PLAIN, DB_PRO, RT_PROFESSIONAL, KEY_PROFESSIONAL, 0, 0, 0, 0, plain(sizeof(PROFESSIONAL))},
    {RQ_CLIENT, REQLAYOUT_PLAIN, DB_CLI, RT_CLIENT, KEY_CLIENT, 0, 0, 0, 0, plain(sizeof(CLIENT))},
    {RQ_NEWFORMFOLDER, REQLAYOUT_PLAIN, DB_NFM, RT_NEWFORMFOLDER, KEY_WIPFOLDER, 0, 0, 0, 0, plain(sizeof(FOLDER))},
    {RQ_WIPFOLDER, REQLAYOUT_PLAIN, DB_FM, RT_WIPFOLDER, KEY_WIPFOLDER, 0, 0, 0, 0, plain(sizeof(FOLDER))},
    /* 111-113 also set the folder colour (3001, 4001, 5001) of the client's folder. */
    {RQ_WIPCOLOUR, REQLAYOUT_FIELD, DB_CLI, RT_CLIENT, KEY_CLIENT, 0, 0, FLD_CLIENT_WIPCOLOUR, 2, byKey(2)},
    {RQ_UNPAIDCOLOUR, REQLAYOUT_FIELD, DB_CLI, RT_CLIENT, KEY_CLIENT, 0, 0, FLD_CLIENT_UNPAIDCOLOUR, 2, byKey(2)},
    {RQ_PAIDCOLOUR, REQLAYOUT_FIELD, DB_CLI, RT_CLIENT, KEY_CLIENT, 0, 0, FLD_CLIENT_PAIDCOLOUR, 2, byKey(2)},
    {RQ_WIPFOLDERFLAGS, REQLAYOUT_FIELD, DB_FM, RT_WIPFOLDER, KEY_WIPFOLDER, 0, 0, FLD_WIPFOLDER_FLAGS, 1, byKey(1)},
    {RQ_WIPITEM, REQLAYOUT_MEMBER, DB_FM, RT_INVOICEITEM, KEY_WIPFOLDER, SET_FM_WIPITEMS, SET_FM_ITEMCOMMENT, 0, 0, member(sizeof(INVOICEITEM))},
    {RQ_CLIENTSALESTAX, REQLAYOUT_FIELD, DB_CLI, RT_CLIENT, KEY_CLIENT, 0, 0, FLD_CLIENT_SALESTAX, 4, byKey(4)},
    {RQ_PROJECTOWNER, REQLAYOUT_PLAIN, DB_PRJ, RT_PROJECTOWNER, KEY_PROJECTOWNER, 0, 0, 0, 0, plain(sizeof(PROJECTOWNER))},
    {RQ_PROJECT, REQLAYOUT_MEMBER, DB_PRJ, RT_PROJECT, KEY_PROJECTOWNER, SET_PRJ_PROJECTS, SET_PRJ_COMMENT, 0, 0, member(sizeof(PROJECT))},
    {RQ_RENAMEPROJECTOWNER, REQLAYOUT_FIELD, DB_PRJ, RT_PROJECTOWNER, KEY_PROJECTOWNER, 0, 0, FLD_PROJECTOWNER_NAME, 36, byKey(36)},
    {RQ_COMPANYPROFILE, REQLAYOUT_SINGLE, DB_GEN, RT_COMPANYPROFILE, -1, 0, 0, 0, 0, plain(sizeof(COMPANYPROFILE))},
    {RQ_INVOICESETTINGS, REQLAYOUT_SINGLE, DB_GEN, RT_INVOICESETTINGS, -1, 0, 0, 0, 0, plain(sizeof(INVOICESETTINGS))},
    {RQ_CLOSINGSETTINGS, REQLAYOUT_SINGLE, DB_GEN, RT_CLOSINGSETTINGS, -1, 0, 0, 0, 0, plain(sizeof(CLOSINGSETTINGS))},
    {RQ_FINDPROJECT, REQLAYOUT_MEMBER, DB_PRJ, RT_PROJECT, KEY_PROJECTOWNER, SET_PRJ_PROJECTS, SET_PRJ_COMMENT, 0, 0, member(sizeof(PROJECT))},
    {RQ_ITEMSEQUENCE, REQLAYOUT_FIELD, DB_FM, RT_INVOICEITEM, -1, 0, 0, FLD_ITEM_SEQUENCE, 2, byAddress(2)},
    {RQ_ITEMCOMMENTFLAGS, REQLAYOUT_FIELD, DB_FM, RT_INVOICEITEM, -1, 0, 0, FLD_ITEM_COMMENTFLAGS, 1, byAddress(1)},
    {RQ_WIPINVOICE, REQLAYOUT_MEMBER, DB_FM, RT_INVOICE, KEY_WIPFOLDER, SET_FM_WIPINVOICE, SET_FM_INVOICECOMMENT, 0, 0, member(sizeof(INVOICE))},
    {RQ_UNPAIDFOLDER, REQLAYOUT_PLAIN, DB_FM, RT_UNPAIDFOLDER, KEY_UNPAIDFOLDER, 0, 0, 0, 0, plain(sizeof(FOLDER))},
    {RQ_UNPAIDINVOICE, REQLAYOUT_MEMBER, DB_FM, RT_INVOICE, KEY_UNPAIDFOLDER, SET_FM_UNPAID, SET_FM_INVOICECOMMENT, 0, 0, member(sizeof(INVOICE))},
    {RQ_PAIDINVOICE, REQLAYOUT_MEMBER, DB_FM, RT_INVOICE, KEY_PAIDFOLDER, SET_FM_PAID, SET_FM_INVOICECOMMENT, 0, 0, member(sizeof(INVOICE))},
    {RQ_INVOICEITEM, REQLAYOUT_MEMBER, DB_FM, RT_INVOICEITEM, -1, SET_FM_INVOICEITEMS, SET_FM_ITEMCOMMENT, 0, 0, member(sizeof(INVOICEITEM))},
    {RQ_REPORTOPTIONS, REQLAYOUT_SINGLE, DB_GEN, RT_REPORTOPTIONS, -1, 0, 0, 0, 0, plain(sizeof(REPORTOPTIONS))},
    {RQ_PAYMENT, REQLAYOUT_PAYMENT, DB_FM, RT_PAYMENT, -1, SET_FM_PAYMENTS, 0, 0, 0, sizeof(REQPAYMENT)},
    {RQ_INVOICEPAYMENTS, REQLAYOUT_FIELD, DB_FM, RT_INVOICE, -1, 0, 0, FLD_INVOICE_PAYMENTS, 4, byAddress(4)},
    {RQ_INVOICEWRITEOFFS, REQLAYOUT_FIELD, DB_FM, RT_INVOICE, -1, 0, 0, FLD_INVOICE_WRITEOFFS, 4, byAddress(4)},
    {RQ_PAIDFOLDER, REQLAYOUT_PLAIN, DB_FM, RT_PAIDFOLDER, KEY_PAIDFOLDER, 0, 0, 0, 0, plain(sizeof(FOLDER))},
    {RQ_LABELOPTIONS, REQLAYOUT_SINGLE, DB_GEN, RT_LABELOPTIONS, -1, 0, 0, 0, 0, plain(sizeof(LABELOPTIONS))},
    {RQ_CLIENTLATEFEE, REQLAYOUT_FIELD, DB_CLI, RT_CLIENT, KEY_CLIENT, 0, 0, FLD_CLIENT_LATEFEEEXEMPT, 1, byKey(1)},
    {RQ_ACTIVITYNOTES, REQLAYOUT_FIELD, DB_ACT, RT_ACTIVITY, KEY_ACTIVITY, 0, 0, FLD_ACTIVITY_NOTES, 81, byKey(81)},
    {RQ_NEWTIMEFORM, REQLAYOUT_MEMBER, DB_NFM, RT_TIMEFORM, KEY_WIPFOLDER, SET_NFM_FORMS, SET_NFM_TIMECOMMENT, 0, 0, member(sizeof(TIMEFORM))},
    {RQ_NEWEXPENSEFORM, REQLAYOUT_MEMBER, DB_NFM, RT_EXPENSEFORM, KEY_WIPFOLDER, SET_NFM_FORMS, SET_NFM_EXPCOMMENT, 0, 0, member(sizeof(EXPENSEFORM))},
    {RQ_NEWFIXEDFORM, REQLAYOUT_MEMBER, DB_NFM, RT_FIXEDFORM, KEY_WIPFOLDER, SET_NFM_FORMS, SET_NFM_FIXEDCOMMENT, 0, 0, member(sizeof(FIXEDFORM))},
    {RQ_WIPTIMEFORM, REQLAYOUT_MEMBER, DB_FM, RT_TIMEFORM, KEY_WIPFOLDER, SET_FM_WIPFORMS, SET_FM_TIMECOMMENT, 0, 0, member(sizeof(TIMEFORM))},
    {RQ_WIPEXPENSEFORM, REQLAYOUT_MEMBER, DB_FM, RT_EXPENSEFORM, KEY_WIPFOLDER, SET_FM_WIPFORMS, SET_FM_EXPCOMMENT, 0, 0, member(sizeof(EXPENSEFORM))},
    {RQ_WIPFIXEDFORM, REQLAYOUT_MEMBER, DB_FM, RT_FIXEDFORM, KEY_WIPFOLDER, SET_FM_WIPFORMS, SET_FM_FIXEDCOMMENT, 0, 0, member(sizeof(FIXEDFORM))},
    {RQ_ITEMTIMEFORM, REQLAYOUT_MEMBER, DB_FM, RT_TIMEFORM, -1, SET_FM_ITEMFORMS, SET_FM_TIMECOMMENT, 0, 0, member(sizeof(TIMEFORM))},
    {RQ_ITEMEXPENSEFORM, REQLAYOUT_MEMBER, DB_FM, RT_EXPENSEFORM, -1, SET_FM_ITEMFORMS, SET_FM_EXPCOMMENT, 0, 0, member(sizeof(EXPENSEFORM))},
    {RQ_ITEMFIXEDFORM, REQLAYOUT_MEMBER, DB_FM, RT_FIXEDFORM, -1, SET_FM_ITEMFORMS, SET_FM_FIXEDCOMMENT, 0, 0, member(sizeof(FIXEDFORM))},
};
// Taken from the array itself, so a new row is within reach of RequestInfo without a second edit.
const int nRequestCodes = sizeof(requestCodes) / sizeof(requestCodes[0]);

// The result points into the constant table: it stays valid for the whole run and must not be
// freed. The caller has to test for nullptr before reading the layout or block size.
const REQUESTINFO* RequestInfo(SHORT nCode)
{
    // The codes have gaps (103 is followed by 107, 138 by 500), so they cannot serve as array
    // indexes and the rows are scanned. The first match wins, which means a second row with the
    // same code would never be returned.
    for (int i = 0; i < nRequestCodes; i++)
        if (requestCodes[i].nCode == nCode)
            return &requestCodes[i];
    return nullptr;
}

// Both arguments are needed because type numbers repeat between databases: 10004 is a form comment
// line in db_nfm but the unpaid folder in db_fm.
const RECORDTYPEINFO* RecordTypeInfo(const char* pszDatabase, LONG lType)
{
    // strcmp must not be given a null pointer, so a missing name is answered like an unknown one.
    if (!pszDatabase)
        return nullptr;
    // The names are compared by content because the DB_ constants are separate arrays in each
    // source that includes the header, so equal names can have different addresses. The comparison
    // is case-sensitive, and it runs only for rows whose type number already matches.
    for (int i = 0; i < nRecordTypes; i++)
        if (recordTypes[i].lType == lType && std::strcmp(recordTypes[i].pszDatabase, pszDatabase) == 0)
            return &recordTypes[i];
    // Also reached when the type exists but in another database, such as 10005 with db_nfm.
    return nullptr;
}
