/*
** Records and the dictionary: every record type comes back byte for byte,
** and the tables of store/records.h agree with the engine's dictionary.
*/
#include "fixture.h"

#include <random>

#include "store/engine/dictionary.h"

using namespace enginetest;

namespace {

// Round-trips generated records through the engine and holds the constant tables against its
// dictionary. The two Records tests open databases through the fixture's task and depend on
// currency: creating a record leaves it current, and the reads, field writes and deletes that
// follow name no record. The RecordTables test needs no task: it walks recordTypes and
// requestCodes and looks every entry up in the dictionary.
class Records : public EngineTest {};

TEST_F(Records, EveryRecordTypeComesBackByteForByte)
{
    // The fixed seed gives every run the same bytes, so a failing record type fails again in the
    // same way.
    std::mt19937 rng(7);
    for (int d = 0; d < nDatabaseDefs; d++) {
        const DBDEF* def = &aDatabaseDefs[d];
        SHORT dbn = Open(def->pszName);
        for (int r = 0; r < def->nRecords; r++) {
            const RECORDDEF* rec = &def->aRecords[r];
            /* Random bytes everywhere, also after the terminators: the engine
            ** stores the record as it is given. */
            std::vector<BYTE> data(rec->cbSize), back(rec->cbSize, 0xEE);
            for (BYTE& b : data)
                b = (BYTE)rng();
            SCOPED_TRACE(std::string(def->pszName) + " " + rec->pszName);
            ASSERT_EQ(EngineCreateRecord(rec->lType, data.data(), &task, dbn), ENGINE_S_OKAY);
            LONG addr = 0;
            // The address is fetched and set again so that the read goes through a lookup by
            // address and not only through the currency the create left.
            ASSERT_EQ(EngineGetAddress(&addr, &task, dbn), ENGINE_S_OKAY);
            ASSERT_EQ(EngineSetAddress(addr, &task, dbn), ENGINE_S_OKAY);
            // The buffer starts as 0xEE throughout, so a read that fills too few bytes shows up in
            // the comparison with the random data.
            ASSERT_EQ(EngineReadRecord(back.data(), &task, dbn), ENGINE_S_OKAY);
            EXPECT_EQ(data, back);
            LONG type = 0;
            EXPECT_EQ(EngineGetRecordType(&type, &task, dbn), ENGINE_S_OKAY);
            EXPECT_EQ(type, rec->lType);
            /* Member-only records would break the integrity check unlinked. */
            EXPECT_EQ(EngineDelete(&task, dbn), ENGINE_S_OKAY);
        }
    }
}

TEST_F(Records, FieldsReadAndWriteInPlace)
{
    SHORT dbn = Open(DB_CLI);
    CLIENT c = Client("Baker");
    c.lSalesTaxRate = 7250;
    c.dClosedTax = 1234.5;
    Create(RT_CLIENT, &c, dbn);
    LONG rate = 0;
    ASSERT_EQ(EngineReadField(FLD_CLIENT_SALESTAX, &rate, &task, dbn), ENGINE_S_OKAY);
    EXPECT_EQ(rate, 7250);
    SHORT colour = 5;
    ASSERT_EQ(EngineWriteField(FLD_CLIENT_UNPAIDCOLOUR, &colour, &task, dbn), ENGINE_S_OKAY);
    CLIENT back = Zeroed<CLIENT>();
    ASSERT_EQ(EngineReadRecord(&back, &task, dbn), ENGINE_S_OKAY);
    // The expected copy gets the same change, so comparing the whole record also proves that the
    // field write touched no neighbouring byte.
    c.nUnpaidFolderColour = 5;
    EXPECT_EQ(std::memcmp(&c, &back, sizeof c), 0);
    /* A field of another record type, or no field at all. */
    EXPECT_EQ(EngineReadField(1001, &rate, &task, dbn), ENGINE_S_BADFIELD);
    EXPECT_EQ(EngineReadField(99, &rate, &task, dbn), ENGINE_S_BADFIELD);
}

TEST(RecordTables, AgreeWithTheDictionary)
{
    for (int i = 0; i < nRecordTypes; i++) {
        const RECORDTYPEINFO& t = recordTypes[i];
        const RECORDDEF* r = DictRecord(DictDatabase(t.pszDatabase), t.lType);
        ASSERT_NE(r, nullptr) << t.pszDatabase << " " << t.lType;
        EXPECT_EQ(r->cbSize, t.cbSize) << t.pszName;
        /* Fields lie inside the record and do not overlap. */
        std::vector<int> owner(r->cbSize, -1);
        // The map holds one entry per byte of the record: -1 while free, otherwise the index of
        // the field that claimed it.
        for (int f = 0; f < r->nFields; f++) {
            const FIELDDEF& fd = r->aFields[f];
            EXPECT_EQ(DictFieldType(fd.lField), t.lType) << fd.pszName;
            // A compound field is checked only for its record type; it claims no bytes in the map.
            if (fd.eKind == FK_COMPOUND)
                continue;
            // This has to stop the test, because the loop below indexes the map up to offset +
            // length - 1. A field at offset 10 with length 4 claims bytes 10 to 13 and needs a
            // record of at least 14.
            ASSERT_LE(fd.offset + fd.length, r->cbSize) << fd.pszName;
            for (int b = fd.offset; b < fd.offset + fd.length; b++) {
                EXPECT_EQ(owner[b], -1) << t.pszName << ": " << fd.pszName << " overlaps";
                owner[b] = f;
            }
        }
    }
    for (int i = 0; i < nRequestCodes; i++) {
        const REQUESTINFO& q = requestCodes[i];
        const DBDEF* def = DictDatabase(q.pszDatabase);
        const RECORDTYPEINFO* t = RecordTypeInfo(q.pszDatabase, q.lType);
        ASSERT_NE(t, nullptr) << q.nCode;
        SCOPED_TRACE(q.nCode);
        // Only a negative key field means that the request has none; 0 would be looked up like any
        // other number.
        if (q.lKeyField >= 0) {
            EXPECT_EQ(EngineKeyLength(q.pszDatabase, q.lKeyField), NAMEKEY_LEN);
        }
        // The request's record type must be a member in the owner set but the owner in the comment
        // set, hence the two different lookups. A set number of 0 skips the check.
        if (q.lOwnerSet) {
            EXPECT_TRUE(DictSetAdmits(DictSet(def, q.lOwnerSet), q.lType));
        }
        if (q.lCommentSet) {
            EXPECT_EQ(DictSet(def, q.lCommentSet)->lOwnerType, q.lType);
        }
        if (q.eLayout == REQLAYOUT_FIELD) {
            EXPECT_EQ(DictField(def, q.lField)->length, q.cbValue);
        }
        if (q.eLayout == REQLAYOUT_MEMBER) {
            EXPECT_EQ(q.cbBlock, REQMEMBER_RECORD + t->cbSize);
        }
    }
    EXPECT_EQ(RequestInfo(RQ_NEWTIMEFORM)->cbBlock, 221u);
    EXPECT_EQ(RequestInfo(104), nullptr);
    /* The analysis keys have the lengths the form analysis compares. */
    EXPECT_EQ(EngineKeyLength(DB_FM, KEY_TIME_CLIENT_PRO), ANALYSIS_KEY_LONG);
    EXPECT_EQ(EngineKeyLength(DB_FM, KEY_EXPENSE_PRO_OTHER), ANALYSIS_KEY_SHORT);
    EXPECT_EQ(EngineKeyLength(DB_FM, KEY_FIXED_ACT_OTHER), ANALYSIS_KEY_SHORT);
    // The same key field has a length in DB_FM and 0 here: key lengths belong to a database, not
    // to the field number alone.
    EXPECT_EQ(EngineKeyLength(DB_NFM, KEY_TIME_CLIENT_PRO), 0);
    EXPECT_EQ(EngineKeyLength(DB_PRO, KEY_PROFESSIONAL), NAMEKEY_LEN);
}

} // namespace
