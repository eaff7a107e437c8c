/*
** The dictionary of the seven databases (see dictionary.h): record types,
** fields with their offsets from store/records.h, keys and sets.
**
** The form layouts of db_nfm and db_fm are the same; only db_fm has the
** optional analysis keys, which therefore come last in the forms' field
** lists so that db_nfm can use the same lists without them.
*/
#include "store/engine/dictionary.h"

#include <cstddef>
#include <cstring>

#include "store/records.h"

// Describes record layouts, keys, sets and homes as constant tables, with lookups and byte-moving
// functions that work over them. The tables build on one another: macros turn struct members into
// field entries, field lists go into record tables, and these join the set and home tables in
// aDatabaseDefs. A caller gets a database from DictDatabase, passes it to DictRecord, DictField or
// DictSet, and hands the field found to DictExtract, DictInsert or DictKeyFromValue, which move
// bytes between a record and a packed value. The tables are never written and the lookups return
// pointers into them, so a result needs no freeing.
#define FLD(S, num, member, kind, name) \
    {num, name, kind, (WORD)offsetof(S, member), (WORD)sizeof(((S*)nullptr)->member), KK_NONE, nullptr, 0}
// Differs from FLD only in taking a key kind. Offset and length come from the struct member, so an
// entry follows its member when the struct changes; the null pointer is never read, because sizeof
// does not evaluate its operand.
#define KEY(S, num, member, kind, name, key) \
    {num, name, kind, (WORD)offsetof(S, member), (WORD)sizeof(((S*)nullptr)->member), key, nullptr, 0}
// Takes offset and length as numbers, for places that FLD cannot name by a plain member, such as
// the parts of an array element (see PERIOD).
#define RAW(num, off, len, kind, name) {num, name, kind, (WORD)(off), (WORD)(len), KK_NONE, nullptr, 0}
// A compound key has no place of its own in the record, hence offset 0; its bytes are found
// through the segments alone. segs must be the array itself, because its sizeof supplies the
// segment count and a pointer would give a wrong one.
#define CMP(num, name, key, segs) \
    {num, name, FK_COMPOUND, 0, keyLength(segs, sizeof(segs) / sizeof(segs[0])), key, segs, sizeof(segs) / sizeof(segs[0])}
// Works on arrays only. The cast gives the signed int that the lookup loops compare against.
#define COUNT(a) ((int)(sizeof(a) / sizeof((a)[0])))

// Adds up the segment lengths so that the length of a compound key cannot disagree with its
// segments: proNameSegs gives 21 + 15 = 36. Being constexpr, it can be used in constant
// initialisers. CMP may name it earlier because a macro is expanded only where the tables use it.
static constexpr WORD keyLength(const SEGMENT* segs, size_t n)
{
    WORD len = 0;
    for (size_t i = 0; i < n; i++)
        len = (WORD)(len + segs[i].length);
    // With no segments the sum stays 0.
    return len;
}

/* ---- db_act ---- */
static const FIELDDEF activityFields[] = {
    KEY(ACTIVITY, 0, szName, FK_TEXT, "name", KK_UNIQUE),
    FLD(ACTIVITY, 1, szNotes, FK_TEXT, "notes"),
    FLD(ACTIVITY, 2, lRate, FK_LONG, "rate"),
    FLD(ACTIVITY, 3, lExpenseAmount, FK_LONG, "expense amount"),
    FLD(ACTIVITY, 4, lFixedAmount, FK_LONG, "fixed amount"),
    FLD(ACTIVITY, 5, nMinimumBillable, FK_SHORT, "minimum billable"),
    FLD(ACTIVITY, 6, bRounding, FK_BYTE, "rounding"),
};
// The field count comes from the array, so a field added to the list is picked up here without a
// second edit.
static const RECORDDEF actRecords[] = {
    {RT_ACTIVITY, "activity", sizeof(ACTIVITY), activityFields, COUNT(activityFields)},
};

/* ---- db_pro ---- */
static const SEGMENT proNameSegs[] = {{0, 21, TRUE}, {21, 15, TRUE}};
// The unique key spans two fields: bytes 0-20 hold the last name and bytes 21-35 the first name,
// so two professionals may share a last name but not both names. proNameSegs gives these places as
// plain numbers, so it must be changed by hand if the name members move or change width, while the
// FLD entries adjust themselves.
static const FIELDDEF professionalFields[] = {
    FLD(PROFESSIONAL, 0, szLastName, FK_TEXT, "last name"),
    FLD(PROFESSIONAL, 1, szFirstName, FK_TEXT, "first name"),
    FLD(PROFESSIONAL, 2, szNotes, FK_TEXT, "notes"),
    FLD(PROFESSIONAL, 3, lRate, FK_LONG, "rate"),
    FLD(PROFESSIONAL, 4, lFixedAmount, FK_LONG, "fixed amount"),
    FLD(PROFESSIONAL, 5, nMinimumBillable, FK_SHORT, "minimum billable"),
    FLD(PROFESSIONAL, 6, bRounding, FK_BYTE, "rounding"),
    FLD(PROFESSIONAL, 7, szAddress1, FK_TEXT, "address 1"),
    FLD(PROFESSIONAL, 8, szAddress2, FK_TEXT, "address 2"),
    FLD(PROFESSIONAL, 9, szCity, FK_TEXT, "city"),
    FLD(PROFESSIONAL, 10, szState, FK_TEXT, "state"),
    FLD(PROFESSIONAL, 11, szZip, FK_TEXT, "zip"),
    FLD(PROFESSIONAL, 12, szWorkPhone, FK_TEXT, "work phone"),
    FLD(PROFESSIONAL, 13, szExtension, FK_TEXT, "extension"),
    FLD(PROFESSIONAL, 14, szHomePhone, FK_TEXT, "home phone"),
    FLD(PROFESSIONAL, 15, abReserved, FK_BYTES, "reserved"),
    CMP(16, "name key", KK_UNIQUE, proNameSegs),
};
// The compound name key is one of the counted fields, so DictField finds it by its number, 16,
// like a plain field.
static const RECORDDEF proRecords[] = {
    {RT_PROFESSIONAL, "professional", sizeof(PROFESSIONAL), professionalFields, COUNT(professionalFields)},
};

/* ---- db_cli ---- */
static const FIELDDEF clientFields[] = {
    KEY(CLIENT, 0, szName, FK_TEXT, "name", KK_UNIQUE),
    FLD(CLIENT, 1, szNotes, FK_TEXT, "notes"),
    FLD(CLIENT, 2, lRate, FK_LONG, "rate"),
    FLD(CLIENT, 3, lFixedAmount, FK_LONG, "fixed amount"),
    FLD(CLIENT, 4, nMinimumBillable, FK_SHORT, "minimum billable"),
    FLD(CLIENT, 5, bRounding, FK_BYTE, "rounding"),
    FLD(CLIENT, 6, szAddress1, FK_TEXT, "address 1"),
    FLD(CLIENT, 7, szAddress2, FK_TEXT, "address 2"),
    FLD(CLIENT, 8, szAddress3, FK_TEXT, "address 3"),
    FLD(CLIENT, 9, szCity, FK_TEXT, "city"),
    FLD(CLIENT, 10, szState, FK_TEXT, "state"),
    FLD(CLIENT, 11, szZip, FK_TEXT, "zip"),
    FLD(CLIENT, 12, szCountry, FK_TEXT, "country"),
    FLD(CLIENT, 13, szPhone, FK_TEXT, "phone"),
    FLD(CLIENT, 14, szExtension, FK_TEXT, "extension"),
    FLD(CLIENT, 15, szFax, FK_TEXT, "fax"),
    FLD(CLIENT, 16, szContactFirst, FK_TEXT, "contact first name"),
    FLD(CLIENT, 17, szContactLast, FK_TEXT, "contact last name"),
    FLD(CLIENT, 18, szGreeting, FK_TEXT, "greeting"),
    FLD(CLIENT, 19, lSalesTaxRate, FK_LONG, "sales tax rate"),
    FLD(CLIENT, 20, bLateFeeExempt, FK_BYTE, "late-fee exemption"),
    FLD(CLIENT, 21, nDueDays, FK_SHORT, "due days"),
    FLD(CLIENT, 22, nDiscountDays, FK_SHORT, "discount days"),
    FLD(CLIENT, 23, lDiscountPercent, FK_LONG, "discount percentage"),
    FLD(CLIENT, 24, nWipFolderColour, FK_SHORT, "work-forms folder colour"),
    FLD(CLIENT, 25, nUnpaidFolderColour, FK_SHORT, "unpaid folder colour"),
    FLD(CLIENT, 26, nPaidFolderColour, FK_SHORT, "paid folder colour"),
    FLD(CLIENT, 27, dClosedCharges, FK_DOUBLE, "closed charges"),
    FLD(CLIENT, 28, dClosedAdjustments, FK_DOUBLE, "closed adjustments"),
    FLD(CLIENT, 29, dClosedPayments, FK_DOUBLE, "closed payments"),
    FLD(CLIENT, 30, dClosedDiscounts, FK_DOUBLE, "closed discounts"),
    FLD(CLIENT, 31, dClosedLateFees, FK_DOUBLE, "closed late fees"),
    FLD(CLIENT, 32, dClosedTax, FK_DOUBLE, "closed tax"),
    FLD(CLIENT, 33, dClosedWriteOffs, FK_DOUBLE, "closed write-offs"),
};
// The one key of a client is its name, field 0; the other fields can be read and written but not
// searched by key.
static const RECORDDEF cliRecords[] = {
    {RT_CLIENT, "client", sizeof(CLIENT), clientFields, COUNT(clientFields)},
};

/* ---- Folders (db_fm 10003-10005, db_nfm 10003) ---- */
#define FOLDERFIELDS(base)                                                \
    {                                                                     \
        KEY(FOLDER, base + 0, szName, FK_TEXT, "name", KK_UNIQUE),        \
        FLD(FOLDER, base + 1, bColour, FK_BYTE, "colour"),                \
        FLD(FOLDER, base + 2, bFlags, FK_BYTE, "flags"),                  \
    }
// Gives the numbers 3000-3002. Both db_nfm and db_fm use this list for their folder of type 10003,
// so a change here changes both databases.
static const FIELDDEF wipFolderFields[] = FOLDERFIELDS(3000);
// The same FOLDER struct under the numbers 4000-4002. The lists differ only in their numbers,
// because a field number has to lead to one record type within a database.
static const FIELDDEF unpaidFolderFields[] = FOLDERFIELDS(4000);
// Numbers 5000-5002. The name is unique within one folder type, so a client can have an unpaid and
// a paid folder of the same name.
static const FIELDDEF paidFolderFields[] = FOLDERFIELDS(5000);

/* ---- Work forms ---- */
/* Segments of the compound keys, by record offsets of FORMCOMMON. */
#define SEG_CLIENT {0, 36, TRUE}
// The segments follow one another without gaps: client 0-35, project 36-71, last name 72-92, first
// name 93-107, activity 108-143. They are plain numbers, so a change of a width in FORMCOMMON
// means changing the later offsets here too.
#define SEG_PROJECT {36, 36, TRUE}
// Expands to two segments, last name and first name, which keeps the professional's 36 bytes in
// the same 21 + 15 split as the name key of db_pro.
#define SEG_PROFESSIONAL {72, 21, TRUE}, {93, 15, TRUE}
// The TRUE marks a text, whose bytes after the first zero are cleared when a key is built.
#define SEG_ACTIVITY {108, 36, TRUE}
// Builds the six segment lists of one form type; the order of the segments is the sort order, so
// the first list groups by client, then professional, then activity, then from date. The 8 date
// bytes come last and are marked FALSE, so they are copied unchanged. The lists with client and
// project, or with client, professional and activity, make keys of 36 + 36 + 36 + 8 = 116 bytes;
// ProOther and ActOther make 36 + 36 + 8 = 80.
#define ANALYSISSEGS(prefix, from)                                                        \
    static const SEGMENT prefix##ClientPro[] = {SEG_CLIENT, SEG_PROFESSIONAL, SEG_ACTIVITY, {from, 8, FALSE}}; \
    static const SEGMENT prefix##ClientOther[] = {SEG_CLIENT, SEG_PROJECT, SEG_ACTIVITY, {from, 8, FALSE}};    \
    static const SEGMENT prefix##ProClient[] = {SEG_PROFESSIONAL, SEG_CLIENT, SEG_PROJECT, {from, 8, FALSE}};  \
    static const SEGMENT prefix##ProOther[] = {SEG_PROFESSIONAL, SEG_ACTIVITY, {from, 8, FALSE}};              \
    static const SEGMENT prefix##ActClient[] = {SEG_ACTIVITY, SEG_CLIENT, SEG_PROJECT, {from, 8, FALSE}};      \
    static const SEGMENT prefix##ActOther[] = {SEG_ACTIVITY, SEG_PROFESSIONAL, {from, 8, FALSE}};
// One list serves the three form types, because it touches only the common part at the start of
// the record. Its key is 21 + 15 = 36 bytes long.
static const SEGMENT formProSegs[] = {SEG_PROFESSIONAL};
// The from date does not belong to the common part, so its offset is taken from the struct of each
// form type and the six lists are made once per type.
ANALYSISSEGS(time, offsetof(TIMEFORM, achFromDate))
ANALYSISSEGS(fixed, offsetof(FIXEDFORM, achFromDate))
ANALYSISSEGS(expense, offsetof(EXPENSEFORM, achFromDate))

#define COMMONFIELDS(S, base)                                                      \
    KEY(S, base + 0, c.szClient, FK_TEXT, "client", KK_DUPLICATES),                \
    FLD(S, base + 1, c.szProject, FK_TEXT, "project"),                             \
    FLD(S, base + 2, c.szProLastName, FK_TEXT, "professional last name"),          \
    FLD(S, base + 3, c.szProFirstName, FK_TEXT, "professional first name"),        \
    KEY(S, base + 4, c.szActivity, FK_TEXT, "activity", KK_DUPLICATES)
#define ANALYSISFIELDS(prefix, first)                                              \
    CMP(first + 0, "analysis key client/professional", KK_OPTIONAL, prefix##ClientPro), \
    CMP(first + 1, "analysis key client/other", KK_OPTIONAL, prefix##ClientOther),      \
    CMP(first + 2, "analysis key professional/client", KK_OPTIONAL, prefix##ProClient), \
    CMP(first + 3, "analysis key professional/other", KK_OPTIONAL, prefix##ProOther),   \
    CMP(first + 4, "analysis key activity/client", KK_OPTIONAL, prefix##ActClient),     \
    CMP(first + 5, "analysis key activity/other", KK_OPTIONAL, prefix##ActOther)

static const FIELDDEF timeFormFields[] = {
    COMMONFIELDS(TIMEFORM, 0),
    FLD(TIMEFORM, 5, lRate, FK_LONG, "rate"),
    FLD(TIMEFORM, 6, lHours, FK_LONG, "hours"),
    FLD(TIMEFORM, 7, nMinimumBillable, FK_SHORT, "minimum billable"),
    FLD(TIMEFORM, 8, lBillableHours, FK_LONG, "billable hours"),
    FLD(TIMEFORM, 9, bRounding, FK_BYTE, "rounding"),
    FLD(TIMEFORM, 10, bTaxable, FK_BYTE, "taxable"),
    FLD(TIMEFORM, 11, achFromDate, FK_CHARS, "from date"),
    FLD(TIMEFORM, 12, achToDate, FK_CHARS, "to date"),
    FLD(TIMEFORM, 13, cRateSource, FK_CHAR, "rate source"),
    CMP(14, "professional key", KK_DUPLICATES, formProSegs),
    ANALYSISFIELDS(time, 15),
};
// The numbers repeat the pattern of the time form from 1000 on: common fields 1000-1004, own
// fields 1005-1009, professional key 1010, analysis keys 1011-1016. The analysis keys must stay
// last, since db_nfm drops them by shortening the count.
static const FIELDDEF fixedFormFields[] = {
    COMMONFIELDS(FIXEDFORM, 1000),
    FLD(FIXEDFORM, 1005, lAmount, FK_LONG, "amount"),
    FLD(FIXEDFORM, 1006, bTaxable, FK_BYTE, "taxable"),
    FLD(FIXEDFORM, 1007, achFromDate, FK_CHARS, "from date"),
    FLD(FIXEDFORM, 1008, achToDate, FK_CHARS, "to date"),
    FLD(FIXEDFORM, 1009, cRateSource, FK_CHAR, "rate source"),
    CMP(1010, "professional key", KK_DUPLICATES, formProSegs),
    ANALYSISFIELDS(fixed, 1011),
};
// An expense form has no rate source, so its professional key is 2009 and its analysis keys run
// from 2010 to 2015, one lower in their thousand than those of a fixed-charge form.
static const FIELDDEF expenseFormFields[] = {
    COMMONFIELDS(EXPENSEFORM, 2000),
    FLD(EXPENSEFORM, 2005, lAmount, FK_LONG, "amount"),
    FLD(EXPENSEFORM, 2006, bTaxable, FK_BYTE, "taxable"),
    FLD(EXPENSEFORM, 2007, achFromDate, FK_CHARS, "from date"),
    FLD(EXPENSEFORM, 2008, achToDate, FK_CHARS, "to date"),
    CMP(2009, "professional key", KK_DUPLICATES, formProSegs),
    ANALYSISFIELDS(expense, 2010),
};
// Must equal the number of entries in ANALYSISFIELDS. If a key is added there without raising
// this, db_nfm would take in the first analysis key as well.
constexpr int ANALYSIS_FIELDS = 6;

/* ---- Comment lines ---- */
#define LINEFIELDS(base) {FLD(COMMENTLINE, base, achText, FK_CHARS, "text")}
// Number 4000 is also the unpaid folder's name in db_fm and the label flags in db_gen. Field
// numbers are unique only within one database, which is why DictField needs the database too.
static const FIELDDEF nfmLineFields[] = LINEFIELDS(4000);
// In db_fm the comment lines have one record type per kind of owner, so the same COMMENTLINE text
// needs a number for each type, here 9000 to 13000.
static const FIELDDEF timeLineFields[] = LINEFIELDS(9000);
static const FIELDDEF expenseLineFields[] = LINEFIELDS(10000);
static const FIELDDEF fixedLineFields[] = LINEFIELDS(11000);
static const FIELDDEF itemLineFields[] = LINEFIELDS(12000);
static const FIELDDEF invoiceLineFields[] = LINEFIELDS(13000);
// Belongs to db_prj, where 2000 is free; the expense forms that use the same number are in other
// databases.
static const FIELDDEF projectLineFields[] = LINEFIELDS(2000);

/* ---- db_fm: items, invoices, payments ---- */
static const FIELDDEF itemFields[] = {
    FLD(INVOICEITEM, 6000, nSequence, FK_SHORT, "sequence"),
    FLD(INVOICEITEM, 6001, lAmount, FK_LONG, "amount"),
    FLD(INVOICEITEM, 6002, lBillableAmount, FK_LONG, "billable amount"),
    FLD(INVOICEITEM, 6003, lTax, FK_LONG, "tax"),
    FLD(INVOICEITEM, 6004, lTaxRate, FK_LONG, "tax rate"),
    FLD(INVOICEITEM, 6005, bTaxable, FK_BYTE, "taxable"),
    FLD(INVOICEITEM, 6006, bCommentFlags, FK_BYTE, "comment flags"),
    FLD(INVOICEITEM, 6007, bKind, FK_BYTE, "kind"),
    FLD(INVOICEITEM, 6008, szDescription, FK_TEXT, "description"),
};
// No field here is a key, not even the invoice number, so the dictionary neither orders invoices
// by number nor forbids two with the same one. The number is FK_CHARS, not FK_TEXT: DictExtract
// copies its full width and keeps what follows a zero.
static const FIELDDEF invoiceFields[] = {
    FLD(INVOICE, 7000, lAmount, FK_LONG, "amount"),
    FLD(INVOICE, 7001, lTax, FK_LONG, "tax"),
    FLD(INVOICE, 7002, lAdjustments, FK_LONG, "adjustments"),
    FLD(INVOICE, 7003, szNumber, FK_CHARS, "number"),
    FLD(INVOICE, 7004, lPayments, FK_LONG, "payments"),
    FLD(INVOICE, 7005, lWriteOffs, FK_LONG, "write-offs"),
    FLD(INVOICE, 7006, lDiscountAmount, FK_LONG, "discount amount"),
    FLD(INVOICE, 7007, lDiscountPercent, FK_LONG, "discount percentage"),
    FLD(INVOICE, 7008, achInvoiceDate, FK_CHARS, "invoice date"),
    FLD(INVOICE, 7009, achDueDate, FK_CHARS, "due date"),
    FLD(INVOICE, 7010, achPaidDate, FK_CHARS, "paid date"),
    FLD(INVOICE, 7011, achDiscountDate, FK_CHARS, "discount date"),
    FLD(INVOICE, 7012, szGreeting, FK_TEXT, "greeting"),
    FLD(INVOICE, 7013, bAddressPosition, FK_CHAR, "address position"),
    FLD(INVOICE, 7014, bPrintFlags, FK_BYTE, "print flags"),
};
// The date is a text here, while the invoice dates are FK_CHARS, so extracting it clears the bytes
// after its terminator.
static const FIELDDEF paymentFields[] = {
    FLD(PAYMENT, 8000, lAmount, FK_LONG, "amount"),
    FLD(PAYMENT, 8001, szDate, FK_TEXT, "date"),
    FLD(PAYMENT, 8002, szType, FK_TEXT, "type"),
    FLD(PAYMENT, 8003, szNumber, FK_TEXT, "number"),
    FLD(PAYMENT, 8004, szExpiry, FK_TEXT, "expiry"),
    FLD(PAYMENT, 8005, szName, FK_TEXT, "name"),
};

// Shortening the count cuts the analysis keys off the shared lists: the time form has 21 fields,
// and 21 - 6 = 15 leaves numbers 0 to 14. A lookup of field 15 in db_nfm therefore returns null.
static const RECORDDEF nfmRecords[] = {
    {RT_TIMEFORM, "time form", sizeof(TIMEFORM), timeFormFields, COUNT(timeFormFields) - ANALYSIS_FIELDS},
    {RT_FIXEDFORM, "fixed-charge form", sizeof(FIXEDFORM), fixedFormFields, COUNT(fixedFormFields) - ANALYSIS_FIELDS},
    {RT_EXPENSEFORM, "expense form", sizeof(EXPENSEFORM), expenseFormFields, COUNT(expenseFormFields) - ANALYSIS_FIELDS},
    {RT_NEWFORMFOLDER, "new-forms folder", sizeof(FOLDER), wipFolderFields, COUNT(wipFolderFields)},
    {RT_NEWFORMLINE, "comment line", sizeof(COMMENTLINE), nfmLineFields, COUNT(nfmLineFields)},
};
// Uses the full form lists, so fields 15-20, 1011-1016 and 2010-2015 exist in this database only
// as analysis keys.
static const RECORDDEF fmRecords[] = {
    {RT_TIMEFORM, "time form", sizeof(TIMEFORM), timeFormFields, COUNT(timeFormFields)},
    {RT_FIXEDFORM, "fixed-charge form", sizeof(FIXEDFORM), fixedFormFields, COUNT(fixedFormFields)},
    {RT_EXPENSEFORM, "expense form", sizeof(EXPENSEFORM), expenseFormFields, COUNT(expenseFormFields)},
    {RT_WIPFOLDER, "work-forms folder", sizeof(FOLDER), wipFolderFields, COUNT(wipFolderFields)},
    {RT_UNPAIDFOLDER, "unpaid folder", sizeof(FOLDER), unpaidFolderFields, COUNT(unpaidFolderFields)},
    {RT_PAIDFOLDER, "paid folder", sizeof(FOLDER), paidFolderFields, COUNT(paidFolderFields)},
    {RT_INVOICEITEM, "invoice item", sizeof(INVOICEITEM), itemFields, COUNT(itemFields)},
    {RT_INVOICE, "invoice", sizeof(INVOICE), invoiceFields, COUNT(invoiceFields)},
    {RT_PAYMENT, "payment", sizeof(PAYMENT), paymentFields, COUNT(paymentFields)},
    {RT_TIMELINE, "time form comment line", sizeof(COMMENTLINE), timeLineFields, COUNT(timeLineFields)},
    {RT_EXPENSELINE, "expense form comment line", sizeof(COMMENTLINE), expenseLineFields, COUNT(expenseLineFields)},
    {RT_FIXEDLINE, "fixed-charge form comment line", sizeof(COMMENTLINE), fixedLineFields, COUNT(fixedLineFields)},
    {RT_ITEMLINE, "invoice item comment line", sizeof(COMMENTLINE), itemLineFields, COUNT(itemLineFields)},
    {RT_INVOICELINE, "invoice introduction line", sizeof(COMMENTLINE), invoiceLineFields, COUNT(invoiceLineFields)},
};

/* ---- db_prj ---- */
static const FIELDDEF projectOwnerFields[] = {
    KEY(PROJECTOWNER, 0, szName, FK_TEXT, "name", KK_UNIQUE),
};
// The name is a plain field and not a key, so two projects may carry the same name as far as the
// dictionary is concerned; only the owner's name is unique.
static const FIELDDEF projectFields[] = {
    FLD(PROJECT, 1000, szName, FK_TEXT, "name"),
};
// The three record types form a chain through prjSets: an owner has projects, and a project has
// comment lines.
static const RECORDDEF prjRecords[] = {
    {RT_PROJECTOWNER, "project owner", sizeof(PROJECTOWNER), projectOwnerFields, COUNT(projectOwnerFields)},
    {RT_PROJECT, "project", sizeof(PROJECT), projectFields, COUNT(projectFields)},
    {RT_PROJECTLINE, "project comment line", sizeof(COMMENTLINE), projectLineFields, COUNT(projectLineFields)},
};

/* ---- db_gen ---- */
static const FIELDDEF profileFields[] = {
    FLD(COMPANYPROFILE, 0, abReserved, FK_BYTES, "reserved"),
    FLD(COMPANYPROFILE, 1, abPassword, FK_SECRET, "password"),
    FLD(COMPANYPROFILE, 2, szYourName, FK_TEXT, "your name"),
    FLD(COMPANYPROFILE, 3, szCompanyName, FK_TEXT, "company name"),
    FLD(COMPANYPROFILE, 4, szAddress1, FK_TEXT, "address 1"),
    FLD(COMPANYPROFILE, 5, szAddress2, FK_TEXT, "address 2"),
    FLD(COMPANYPROFILE, 6, szAddress3, FK_TEXT, "address 3"),
    FLD(COMPANYPROFILE, 7, szCity, FK_TEXT, "city"),
    FLD(COMPANYPROFILE, 8, szState, FK_TEXT, "state"),
    FLD(COMPANYPROFILE, 9, szZip, FK_TEXT, "zip"),
    FLD(COMPANYPROFILE, 10, szPhone, FK_TEXT, "phone"),
    FLD(COMPANYPROFILE, 11, szFax, FK_TEXT, "fax"),
    FLD(COMPANYPROFILE, 12, bSecurity, FK_BYTE, "security byte"),
    FLD(COMPANYPROFILE, 13, abPasswordHash, FK_SECRET, "password hash"),
};
// Numbers restart at 1000 because the company profile holds the range from 0 in the same database.
static const FIELDDEF invoiceSettingsFields[] = {
    FLD(INVOICESETTINGS, 1000, nGraceDays, FK_SHORT, "grace period"),
    FLD(INVOICESETTINGS, 1001, lLateFeePercent, FK_LONG, "late-fee percentage"),
    FLD(INVOICESETTINGS, 1002, szIntroduction, FK_TEXT, "standard introduction"),
};
// Describes one element of aPeriods as two fields, a 2-byte number and the 81 bytes right behind
// it. PERIOD(2) gives the numbers 2004 and 2005, at two element sizes into the array and 2 bytes
// further. The argument must be a plain digit, because it also becomes part of the field names.
#define PERIOD(i)                                                                      \
    RAW(2000 + 2 * i, offsetof(CLOSINGSETTINGS, aPeriods) + i * sizeof(AGINGPERIOD), 2, \
        FK_SHORT, "aging period " #i),                                                 \
    RAW(2001 + 2 * i, offsetof(CLOSINGSETTINGS, aPeriods) + i * sizeof(AGINGPERIOD) + 2, 81, \
        FK_TEXT, "reserved " #i)
// The four periods use up 2000 to 2007, so the next field is 2008. A fifth period would collide
// with it.
static const FIELDDEF closingSettingsFields[] = {
    PERIOD(0), PERIOD(1), PERIOD(2), PERIOD(3),
    FLD(CLOSINGSETTINGS, 2008, bReserved, FK_BYTE, "reserved"),
    FLD(CLOSINGSETTINGS, 2009, achYearEnd, FK_CHARS, "year-end date"),
    FLD(CLOSINGSETTINGS, 2010, achLastClosed, FK_CHARS, "last period closed"),
    FLD(CLOSINGSETTINGS, 2011, achLateFeesAssessed, FK_CHARS, "late fees assessed"),
};
static const FIELDDEF reportOptionsFields[] = {
    FLD(REPORTOPTIONS, 3000, lTopMargin, FK_LONG, "top margin"),
    FLD(REPORTOPTIONS, 3001, lBottomMargin, FK_LONG, "bottom margin"),
    FLD(REPORTOPTIONS, 3002, lFirstTopMargin, FK_LONG, "first-page top margin"),
    FLD(REPORTOPTIONS, 3003, nInvoiceCopies, FK_SHORT, "invoice copies"),
    FLD(REPORTOPTIONS, 3004, bDetailReport, FK_BYTE, "include detail report"),
    FLD(REPORTOPTIONS, 3005, bReportFlags, FK_BYTE, "report flags"),
    FLD(REPORTOPTIONS, 3006, nReportCopies, FK_SHORT, "report copies"),
    FLD(REPORTOPTIONS, 3007, achFromDate, FK_CHARS, "from date"),
    FLD(REPORTOPTIONS, 3008, achToDate, FK_CHARS, "to date"),
};
static const FIELDDEF labelOptionsFields[] = {
    FLD(LABELOPTIONS, 4000, bFlags, FK_BYTE, "flags"),
    FLD(LABELOPTIONS, 4001, lHeight, FK_LONG, "label height"),
    FLD(LABELOPTIONS, 4002, lWidth, FK_LONG, "label width"),
    FLD(LABELOPTIONS, 4003, nAcross, FK_SHORT, "labels across"),
    FLD(LABELOPTIONS, 4004, nDown, FK_SHORT, "labels down"),
    FLD(LABELOPTIONS, 4005, lLeftMargin, FK_LONG, "left margin"),
    FLD(LABELOPTIONS, 4006, lTopMargin, FK_LONG, "top margin"),
    FLD(LABELOPTIONS, 4007, lHorizontalGap, FK_LONG, "horizontal gap"),
    FLD(LABELOPTIONS, 4008, lVerticalGap, FK_LONG, "vertical gap"),
};
// No record of this database has a key field, and aDatabaseDefs gives it no sets either.
static const RECORDDEF genRecords[] = {
    {RT_COMPANYPROFILE, "company profile", sizeof(COMPANYPROFILE), profileFields, COUNT(profileFields)},
    {RT_INVOICESETTINGS, "invoice settings", sizeof(INVOICESETTINGS), invoiceSettingsFields, COUNT(invoiceSettingsFields)},
    {RT_CLOSINGSETTINGS, "closing settings", sizeof(CLOSINGSETTINGS), closingSettingsFields, COUNT(closingSettingsFields)},
    {RT_REPORTOPTIONS, "report options", sizeof(REPORTOPTIONS), reportOptionsFields, COUNT(reportOptionsFields)},
    {RT_LABELOPTIONS, "label options", sizeof(LABELOPTIONS), labelOptionsFields, COUNT(labelOptionsFields)},
};

/* ---- Sets ---- */
#define FORMS {RT_TIMEFORM, RT_FIXEDFORM, RT_EXPENSEFORM}, 3
// Both sets have a single member type, whose count of 1 follows the braces; DictSetAdmits reads no
// further than that count.
static const SETDEF prjSets[] = {
    {SET_PRJ_PROJECTS, "projects", RT_PROJECTOWNER, {RT_PROJECT}, 1},
    {SET_PRJ_COMMENT, "project comment", RT_PROJECT, {RT_PROJECTLINE}, 1},
};
// FORMS fills two members of the entry at once, the list of three form types and its count, so the
// two cannot drift apart. The three comment sets share one line type, unlike those of db_fm.
static const SETDEF nfmSets[] = {
    {SET_NFM_FORMS, "new forms", RT_NEWFORMFOLDER, FORMS},
    {SET_NFM_TIMECOMMENT, "time form comment", RT_TIMEFORM, {RT_NEWFORMLINE}, 1},
    {SET_NFM_EXPCOMMENT, "expense form comment", RT_EXPENSEFORM, {RT_NEWFORMLINE}, 1},
    {SET_NFM_FIXEDCOMMENT, "fixed-charge form comment", RT_FIXEDFORM, {RT_NEWFORMLINE}, 1},
};
// A record type can be a member of several sets: an invoice belongs to the set in process, the
// unpaid or the paid one, an item to the items in process or those of a finished invoice. Moving a
// record from one stage to the next means changing its set, not its type.
static const SETDEF fmSets[] = {
    {SET_FM_WIPFORMS, "work in process", RT_WIPFOLDER, FORMS},
    {SET_FM_TIMECOMMENT, "time form comment", RT_TIMEFORM, {RT_TIMELINE}, 1},
    {SET_FM_EXPCOMMENT, "expense form comment", RT_EXPENSEFORM, {RT_EXPENSELINE}, 1},
    {SET_FM_FIXEDCOMMENT, "fixed-charge form comment", RT_FIXEDFORM, {RT_FIXEDLINE}, 1},
    {SET_FM_INVOICECOMMENT, "invoice introduction", RT_INVOICE, {RT_INVOICELINE}, 1},
    {SET_FM_INVOICEITEMS, "items of a finished invoice", RT_INVOICE, {RT_INVOICEITEM}, 1},
    {SET_FM_ITEMFORMS, "forms of an item", RT_INVOICEITEM, FORMS},
    {SET_FM_ITEMCOMMENT, "item comment", RT_INVOICEITEM, {RT_ITEMLINE}, 1},
    {SET_FM_WIPITEMS, "items in process", RT_WIPFOLDER, {RT_INVOICEITEM}, 1},
    {SET_FM_WIPINVOICE, "invoice in process", RT_WIPFOLDER, {RT_INVOICE}, 1},
    {SET_FM_UNPAID, "unpaid invoices", RT_UNPAIDFOLDER, {RT_INVOICE}, 1},
    {SET_FM_PAID, "paid invoices", RT_PAIDFOLDER, {RT_INVOICE}, 1},
    {SET_FM_PAYMENTS, "payments", RT_INVOICE, {RT_PAYMENT}, 1},
};

/* ---- Homes: where a member-only record must live ---- */
static const HOMEDEF prjHomes[] = {
    {RT_PROJECT, {SET_PRJ_PROJECTS}, 1},
    {RT_PROJECTLINE, {SET_PRJ_COMMENT}, 1},
};
// A comment line has three possible homes here because the same line type serves time, expense and
// fixed-charge forms.
static const HOMEDEF nfmHomes[] = {
    {RT_TIMEFORM, {SET_NFM_FORMS}, 1},
    {RT_FIXEDFORM, {SET_NFM_FORMS}, 1},
    {RT_EXPENSEFORM, {SET_NFM_FORMS}, 1},
    {RT_NEWFORMLINE, {SET_NFM_TIMECOMMENT, SET_NFM_EXPCOMMENT, SET_NFM_FIXEDCOMMENT}, 3},
};
// Mirrors fmSets from the member's side: each set appears under each of its member types, so a set
// added there needs its entry here as well. The three folder types have no entry, as they are
// owners and never members.
static const HOMEDEF fmHomes[] = {
    {RT_TIMEFORM, {SET_FM_WIPFORMS, SET_FM_ITEMFORMS}, 2},
    {RT_FIXEDFORM, {SET_FM_WIPFORMS, SET_FM_ITEMFORMS}, 2},
    {RT_EXPENSEFORM, {SET_FM_WIPFORMS, SET_FM_ITEMFORMS}, 2},
    {RT_INVOICE, {SET_FM_WIPINVOICE, SET_FM_UNPAID, SET_FM_PAID}, 3},
    {RT_INVOICEITEM, {SET_FM_WIPITEMS, SET_FM_INVOICEITEMS}, 2},
    {RT_PAYMENT, {SET_FM_PAYMENTS}, 1},
    {RT_TIMELINE, {SET_FM_TIMECOMMENT}, 1},
    {RT_EXPENSELINE, {SET_FM_EXPCOMMENT}, 1},
    {RT_FIXEDLINE, {SET_FM_FIXEDCOMMENT}, 1},
    {RT_ITEMLINE, {SET_FM_ITEMCOMMENT}, 1},
    {RT_INVOICELINE, {SET_FM_INVOICECOMMENT}, 1},
};

// The databases without sets pass null pointers with a count of 0, so loops over their sets end at
// once without touching the pointer.
const DBDEF aDatabaseDefs[] = {
    {DB_ACT, actRecords, COUNT(actRecords), nullptr, 0, nullptr, 0},
    {DB_PRO, proRecords, COUNT(proRecords), nullptr, 0, nullptr, 0},
    {DB_CLI, cliRecords, COUNT(cliRecords), nullptr, 0, nullptr, 0},
    {DB_NFM, nfmRecords, COUNT(nfmRecords), nfmSets, COUNT(nfmSets), nfmHomes, COUNT(nfmHomes)},
    {DB_FM, fmRecords, COUNT(fmRecords), fmSets, COUNT(fmSets), fmHomes, COUNT(fmHomes)},
    {DB_PRJ, prjRecords, COUNT(prjRecords), prjSets, COUNT(prjSets), prjHomes, COUNT(prjHomes)},
    {DB_GEN, genRecords, COUNT(genRecords), nullptr, 0, nullptr, 0},
};
const int nDatabaseDefs = COUNT(aDatabaseDefs);

// Compares names exactly, including case. An unknown or null name gives null, which the record,
// field and set lookups accept and turn into null again, so a caller can chain them and test only
// the last result.
const DBDEF* DictDatabase(const char* pszName)
{
    if (!pszName)
        return nullptr;
    for (int i = 0; i < nDatabaseDefs; i++)
        if (std::strcmp(aDatabaseDefs[i].pszName, pszName) == 0)
            return &aDatabaseDefs[i];
    return nullptr;
}

// The test of pDb sits in the loop condition, so a null database ends the loop before its first
// use.
const RECORDDEF* DictRecord(const DBDEF* pDb, LONG lType)
{
    for (int i = 0; pDb && i < pDb->nRecords; i++)
        if (pDb->aRecords[i].lType == lType)
            return &pDb->aRecords[i];
    return nullptr;
}

// Finds the record type from the number first and then searches only that record's fields. In
// db_fm, 7004 leads to the invoice and there to its payments field. A table must therefore keep
// its numbers in the range that DictFieldType maps to its record type, or its fields cannot be
// found.
const FIELDDEF* DictField(const DBDEF* pDb, LONG lField)
{
    // A negative number is rejected before a type is derived from it. A null database or a type it
    // does not contain also leaves pRec null, which skips the loop below.
    const RECORDDEF* pRec = lField >= 0 ? DictRecord(pDb, DictFieldType(lField)) : nullptr;
    for (int i = 0; pRec && i < pRec->nFields; i++)
        if (pRec->aFields[i].lField == lField)
            return &pRec->aFields[i];
    return nullptr;
}

// Set numbers are looked up within the given database only; null for an unknown set or a null
// database.
const SETDEF* DictSet(const DBDEF* pDb, LONG lSet)
{
    for (int i = 0; pDb && i < pDb->nSets; i++)
        if (pDb->aSets[i].lSet == lSet)
            return &pDb->aSets[i];
    return nullptr;
}

// pSet must not be null: unlike the lookups above, this reads it without a test, so check the
// result of DictSet first.
BOOL DictSetAdmits(const SETDEF* pSet, LONG lType)
{
    for (int i = 0; i < pSet->nMemberTypes; i++)
        if (pSet->alMemberTypes[i] == lType)
            return TRUE;
    return FALSE;
}

/* Copies one segment, clearing what follows the first zero of a text. */
static void copySegment(const SEGMENT& seg, const BYTE* src, BYTE* dst)
{
    // The caller has already added the source offset, so only the length and the text mark of the
    // segment matter here. Source and target must not overlap.
    std::memcpy(dst, src, seg.length);
    // Bytes left behind a terminator would make equal names compare as different keys: "Ann",
    // zero, "xyz" must give the same 7 bytes as "Ann" followed by four zeros. Other kinds are left
    // alone, since a zero byte can be part of their value, as in most small numbers.
    if (seg.bText) {
        const void* z = std::memchr(dst, 0, seg.length);
        // Without a zero the text fills its whole width and is kept as it is, with no terminator.
        if (z) {
            BYTE* p = (BYTE*)z;
            std::memset(p, 0, seg.length - (size_t)(p - dst));
        }
    }
}

// Writes exactly pField->length bytes to out, which must have that room. The result is the packed
// form that DictInsert and DictKeyFromValue also work with.
void DictExtract(const FIELDDEF* pField, const BYTE* record, BYTE* out)
{
    if (pField->eKind != FK_COMPOUND) {
        // Treats a plain field as a single segment, so that texts are cleared by the same rule in
        // a field and in a compound key.
        SEGMENT seg = {pField->offset, pField->length, pField->eKind == FK_TEXT};
        copySegment(seg, record + pField->offset, out);
        return;
    }
    // Packs the segments in key order, whatever their order in the record. For the key
    // activity/other of a time form, the activity at 108 goes to 0, the last name at 72 to 36, the
    // first name at 93 to 57 and the date to 72, 80 bytes in all.
    for (int i = 0; i < pField->nSegments; i++) {
        copySegment(pField->aSegments[i], record + pField->aSegments[i].offset, out);
        out += pField->aSegments[i].length;
    }
}

// The reverse of DictExtract. It copies the full width and clears nothing, so value must provide
// pField->length bytes and a text is stored with whatever follows its terminator.
void DictInsert(const FIELDDEF* pField, BYTE* record, const BYTE* value)
{
    if (pField->eKind != FK_COMPOUND) {
        std::memcpy(record + pField->offset, value, pField->length);
        return;
    }
    // Writing a compound key overwrites the fields it is made of; the professional key of a form,
    // for example, replaces the last and the first name.
    for (int i = 0; i < pField->nSegments; i++) {
        std::memcpy(record + pField->aSegments[i].offset, value, pField->aSegments[i].length);
        value += pField->aSegments[i].length;
    }
}

// Turns a caller's search value into the same bytes that DictExtract takes from a record, so the
// two can be compared over the full key length. out must hold pField->length bytes.
void DictKeyFromValue(const FIELDDEF* pField, const void* value, BYTE* out)
{
    const BYTE* in = (const BYTE*)value;
    if (pField->eKind == FK_TEXT) {
        /* A plain text key: read at most its width, stopping at the terminator. */
        WORD n = 0;
        // The width is tested before the byte, so a value without a terminator is not read past
        // the field's width, and a short string is not read past its end. "Smith" for a 36-byte
        // name stops at n = 5, and 31 zeros follow.
        while (n < pField->length && in[n])
            n++;
        std::memcpy(out, in, n);
        // When the text fills the whole width, n equals the length and nothing is added; a longer
        // text is cut there.
        std::memset(out + n, 0, pField->length - n);
        return;
    }
    // These kinds have no terminator to stop at, so value must be pField->length bytes long.
    if (pField->eKind != FK_COMPOUND) {
        std::memcpy(out, in, pField->length);
        return;
    }
    // The value must already be packed, segment after segment at full width: for a professional's
    // name, the last name in bytes 0-20 and the first name from byte 21, even when the last name
    // is short. Segment offsets in the record play no part.
    for (int i = 0; i < pField->nSegments; i++) {
        SEGMENT seg = pField->aSegments[i];
        // Clears behind the terminator of each text segment separately, so the caller need not
        // zero the rest of its buffer, and a short last name leaves the first name untouched.
        copySegment(seg, in, out);
        in += seg.length;
        // Both pointers advance by the full segment width, not by the text's length, which keeps
        // the later segments at their fixed places in the key.
        out += seg.length;
    }
}
