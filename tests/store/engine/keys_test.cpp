/*
** Keys: their order (the key lists' comparison), letter case, unique and
** duplicate keys, compound and optional keys, and the key position after
** each call.
*/
#include "fixture.h"

#include <algorithm>
#include <cstring>
#include <map>

using namespace enginetest;

namespace {

class EngineKeys : public EngineTest {};

TEST(KeyComp, FoldsLettersAndTakesOtherBytesSigned)
{
    struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"abc", "ABC", 0},
        {"Abd", "abC", 1},
        {"Smith", "Smithe", -1},       /* the zero padding sorts first */
        {"\xC9" "clair", "Apple", -1}, /* bytes over 127 are negative */
        {"7up", "Zebra", -1},
        {"[x", "ax", 1},               /* "[" lies above "A" once a folds to A */
        {"_", "a", 1},
    };
    for (const auto& c : cases) {
        int r = EngineKeyComp(NameKey(c.a).b, NameKey(c.b).b, NAMEKEY_LEN);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST_F(EngineKeys, WalkComesInKeyCompOrderWhateverTheCase)
{
    SHORT dbn = Open(DB_CLI);
    std::vector<std::string> names = {"delta", "Alpha", "\xC9" "cole", "charlie", "Bravo", "7 Seas",
                                      "3M",    "_under", "alpha two", "ZULU", "echo"};
    for (const std::string& n : names) {
        CLIENT c = Client(n.c_str());
        Create(RT_CLIENT, &c, dbn);
    }
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end(), [](const std::string& x, const std::string& y) {
        return EngineKeyComp(NameKey(x).b, NameKey(y).b, NAMEKEY_LEN) < 0;
    });
    EXPECT_EQ(Keys(KEY_CLIENT, dbn), sorted);
    EXPECT_EQ(sorted.front(), "\xC9" "cole");   /* "no value" stands before even this one */
}

TEST_F(EngineKeys, UniqueKeyRefusesTheSameNameInAnyCase)
{
    SHORT dbn = Open(DB_CLI);
    CLIENT c = Client("Baker & Sons");
    LONG addr = Create(RT_CLIENT, &c, dbn);
    CLIENT dup = Client("BAKER & SONS");
    dup.lRate = 99;
    EXPECT_EQ(EngineCreateRecord(RT_CLIENT, &dup, &task, dbn), ENGINE_S_DUPLICATE);
    /* Nothing was created, and the current record is still the first one. */
    LONG cur = 0;
    EXPECT_EQ(EngineGetAddress(&cur, &task, dbn), ENGINE_S_OKAY);
    EXPECT_EQ(cur, addr);
    EXPECT_EQ(Keys(KEY_CLIENT, dbn), std::vector<std::string>{"Baker & Sons"});

    /* Renaming another client onto it is refused too; its own case may change. */
    CLIENT other = Client("Carter");
    Create(RT_CLIENT, &other, dbn);
    EXPECT_EQ(EngineWriteField(0, NameKey("baker & sons").b, &task, dbn), ENGINE_S_DUPLICATE);
    ASSERT_EQ(EngineSetAddress(addr, &task, dbn), ENGINE_S_OKAY);
    EXPECT_EQ(EngineWriteField(0, NameKey("BAKER & sons").b, &task, dbn), ENGINE_S_OKAY);
    EXPECT_EQ(Keys(KEY_CLIENT, dbn), (std::vector<std::string>{"BAKER & sons", "Carter"}));
}

TEST_F(EngineKeys, FindLeavesThePositionWhereTheValueWouldStand)
{
    SHORT dbn = Open(DB_CLI);
    LONG addr[3];
    const char* names[] = {"Baker", "Dover", "Fisher"};
    for (int i = 0; i < 3; i++) {
        CLIENT c = Client(names[i]);
        addr[i] = Create(RT_CLIENT, &c, dbn);
    }
    char buf[NAMEKEY_LEN];
    LONG cur = 0;

    /* Found: on the entry, its record current, the stored letter case read. */
    ASSERT_EQ(EngineFindKey(KEY_CLIENT, "dover", &task, dbn), ENGINE_S_OKAY);
    EXPECT_EQ(EngineGetAddress(&cur, &task, dbn), ENGINE_S_OKAY);
    EXPECT_EQ(cur, addr[1]);
    ASSERT_EQ(EngineReadKey(KEY_CLIENT, buf, &task, dbn), ENGINE_S_OKAY);
    EXPECT_STREQ(buf, "Dover");
    ASSERT_EQ(EngineNextKey(KEY_CLIENT, &task, dbn), ENGINE_S_OKAY);
    EXPECT_EQ(EngineReadKey(KEY_CLIENT, buf, &task, dbn), ENGINE_S_OKAY);
    EXPECT_STREQ(buf, "Fisher");

    /* Not found: 2, no entry to read, current record unchanged, next is the greater one. */
    ASSERT_EQ(EngineSetAddress(addr[0], &task, dbn), ENGINE_S_OKAY);
    EXPECT_EQ(EngineFindKey(KEY_CLIENT, "C", &task, dbn), ENGINE_S_NOTFOUND);
    EXPECT_EQ(EngineReadKey(KEY_CLIENT, buf, &task, dbn), ENGINE_S_NOTFOUND);
    EXPECT_EQ(EngineGetAddress(&cur, &task, dbn), ENGINE_S_OKAY);
    EXPECT_EQ(cur, addr[0]);
    ASSERT_EQ(EngineNextKey(KEY_CLIENT, &task, dbn), ENGINE_S_OKAY);
    EXPECT_EQ(EngineGetAddress(&cur, &task, dbn), ENGINE_S_OKAY);
    EXPECT_EQ(cur, addr[1]);

    /* A record added between the failed find and the next key is seen. */
    EXPECT_EQ(EngineFindKey(KEY_CLIENT, "E", &task, dbn), ENGINE_S_NOTFOUND);
    CLIENT e = Client("Eaton");
    LONG eaton = Create(RT_CLIENT, &e, dbn);
    ASSERT_EQ(EngineNextKey(KEY_CLIENT, &task, dbn), ENGINE_S_OKAY);
    EXPECT_EQ(EngineGetAddress(&cur, &task, dbn), ENGINE_S_OKAY);
    EXPECT_EQ(cur, eaton);

    /* Past the end: 2, and 2 again. Past every key from the start. */
    EXPECT_EQ(EngineFindKey(KEY_CLIENT, "Zz", &task, dbn), ENGINE_S_NOTFOUND);
    EXPECT_EQ(EngineNextKey(KEY_CLIENT, &task, dbn), ENGINE_S_NOTFOUND);
    EXPECT_EQ(EngineNextKey(KEY_CLIENT, &task, dbn), ENGINE_S_NOTFOUND);
    ASSERT_EQ(EngineFirstKey(KEY_CLIENT, &task, dbn), ENGINE_S_OKAY);
    EXPECT_EQ(EngineGetAddress(&cur, &task, dbn), ENGINE_S_OKAY);
    EXPECT_EQ(cur, addr[0]);

    /* The walk goes on after its entry was deleted under it. */
    ASSERT_EQ(EngineFindKey(KEY_CLIENT, "Dover", &task, dbn), ENGINE_S_OKAY);
    ASSERT_EQ(EngineDelete(&task, dbn), ENGINE_S_OKAY);
    EXPECT_EQ(EngineReadKey(KEY_CLIENT, buf, &task, dbn), ENGINE_S_NOTFOUND);
    ASSERT_EQ(EngineNextKey(KEY_CLIENT, &task, dbn), ENGINE_S_OKAY);
    EXPECT_EQ(EngineReadKey(KEY_CLIENT, buf, &task, dbn), ENGINE_S_OKAY);
    EXPECT_STREQ(buf, "Eaton");

    /* An empty text is a value (the empty name), not "no value". */
    EXPECT_EQ(EngineFindKey(KEY_CLIENT, "", &task, dbn), ENGINE_S_NOTFOUND);
    EXPECT_EQ(EngineReadKey(KEY_CLIENT, buf, &task, dbn), ENGINE_S_NOTFOUND);
    EXPECT_EQ(EngineFindKey(77, "x", &task, dbn), ENGINE_S_BADFIELD);
}

/* The values of a batch, read from entries of `stride` bytes. */
std::vector<std::string> Batch(const std::vector<BYTE>& buf, size_t stride, LONG count)
{
    std::vector<std::string> out;
    for (LONG i = 0; i < count; i++) {
        const char* v = reinterpret_cast<const char*>(&buf[static_cast<size_t>(i) * stride]);
        out.emplace_back(v, strnlen(v, NAMEKEY_LEN));
    }
    return out;
}

TEST_F(EngineKeys, ReadKeysGoesOnAfterWritesBetweenTwoCalls)
{
    SHORT dbn = Open(DB_CLI);
    std::map<std::string, LONG> addr;
    for (const char* n : {"Baker", "dover", "Fisher", "Hale", "Jones"}) {
        CLIENT c = Client(n);
        addr[n] = Create(RT_CLIENT, &c, dbn);
    }
    constexpr size_t stride = 40;   /* the bytes after each value stay as they were */
    std::vector<BYTE> buf(10 * stride, 0x55);
    LONG count = 0;
    char key[NAMEKEY_LEN];

    /* From no value: the first two, the position on the second. */
    EngineFindKey(KEY_CLIENT, nullptr, &task, dbn);
    ASSERT_EQ(EngineReadKeys(KEY_CLIENT, buf.data(), stride, 2, &count, &task, dbn), ENGINE_S_OKAY);
    EXPECT_EQ(Batch(buf, stride, count), (std::vector<std::string>{"Baker", "dover"}));
    EXPECT_EQ(buf[NAMEKEY_LEN], 0x55);
    ASSERT_EQ(EngineReadKey(KEY_CLIENT, key, &task, dbn), ENGINE_S_OKAY);
    EXPECT_STREQ(key, "dover");

    /* Writes between two calls: a key before the position, one after it,
    ** and the entry under the position deleted. The walk goes on after it. */
    CLIENT carter = Client("Carter"), eaton = Client("Eaton");
    Create(RT_CLIENT, &carter, dbn);
    Create(RT_CLIENT, &eaton, dbn);
    ASSERT_EQ(EngineSetAddress(addr["dover"], &task, dbn), ENGINE_S_OKAY);
    ASSERT_EQ(EngineDelete(&task, dbn), ENGINE_S_OKAY);
    std::fill(buf.begin(), buf.end(), BYTE {0x55});
    EXPECT_EQ(EngineReadKeys(KEY_CLIENT, buf.data(), stride, 10, &count, &task, dbn), ENGINE_S_NOTFOUND);
    EXPECT_EQ(Batch(buf, stride, count), (std::vector<std::string>{"Eaton", "Fisher", "Hale", "Jones"}));
    EXPECT_EQ(EngineNextKey(KEY_CLIENT, &task, dbn), ENGINE_S_NOTFOUND);   /* past the end */
    EXPECT_EQ(EngineReadKeys(KEY_CLIENT, buf.data(), stride, 10, &count, &task, dbn), ENGINE_S_NOTFOUND);
    EXPECT_EQ(count, 0);

    /* After a failed find, from the greater entry; then from no value again. */
    EXPECT_EQ(EngineFindKey(KEY_CLIENT, "F", &task, dbn), ENGINE_S_NOTFOUND);
    ASSERT_EQ(EngineReadKeys(KEY_CLIENT, buf.data(), stride, 1, &count, &task, dbn), ENGINE_S_OKAY);
    EXPECT_EQ(Batch(buf, stride, count), std::vector<std::string>{"Fisher"});
    ASSERT_EQ(EngineNextKey(KEY_CLIENT, &task, dbn), ENGINE_S_OKAY);
    ASSERT_EQ(EngineReadKey(KEY_CLIENT, key, &task, dbn), ENGINE_S_OKAY);
    EXPECT_STREQ(key, "Hale");
    EngineFindKey(KEY_CLIENT, nullptr, &task, dbn);
    ASSERT_EQ(EngineReadKeys(KEY_CLIENT, buf.data(), stride, 3, &count, &task, dbn), ENGINE_S_OKAY);
    EXPECT_EQ(Batch(buf, stride, count), (std::vector<std::string>{"Baker", "Carter", "Eaton"}));
    EXPECT_EQ(EngineReadKeys(77, buf.data(), stride, 3, &count, &task, dbn), ENGINE_S_BADFIELD);
}

TEST_F(EngineKeys, AWalkFromNoValueGivesOnlyItsOwnFieldWhereThereAreMany)
{
    /* db_fm keeps many key fields in one table: the client key of the time
    ** forms must not bring the activity keys with it. */
    SHORT fm = Open(DB_FM);
    FOLDER f = Folder("Zeta");
    LONG folder = Create(RT_WIPFOLDER, &f, fm);
    TIMEFORM a = TimeForm("Zeta", "Audit"), b = TimeForm("Alpha", "Zoning");
    CreateMember(RT_TIMEFORM, &a, SET_FM_WIPFORMS, folder, fm);
    CreateMember(RT_TIMEFORM, &b, SET_FM_WIPFORMS, folder, fm);
    std::vector<BYTE> buf(10 * NAMEKEY_LEN);
    LONG count = 0;
    EngineFindKey(KEY_TIME_CLIENT, nullptr, &task, fm);
    EXPECT_EQ(EngineReadKeys(KEY_TIME_CLIENT, buf.data(), NAMEKEY_LEN, 10, &count, &task, fm), ENGINE_S_NOTFOUND);
    EXPECT_EQ(Batch(buf, NAMEKEY_LEN, count), (std::vector<std::string>{"Alpha", "Zeta"}));
    EXPECT_EQ(Keys(KEY_TIME_ACTIVITY, fm), (std::vector<std::string>{"Audit", "Zoning"}));
}

TEST_F(EngineKeys, DuplicatesComeInCreationOrderAndAnEmptyNameIsFound)
{
    SHORT dbn = Open(DB_FM);
    FOLDER folder = Folder("Kemp");
    LONG owner = Create(RT_WIPFOLDER, &folder, dbn);
    LONG f[4];
    const char* clients[] = {"Kemp", "kemp", "", "KEMP"};
    for (int i = 0; i < 4; i++) {
        TIMEFORM t = TimeForm(clients[i], "Audit");
        f[i] = CreateMember(RT_TIMEFORM, &t, SET_FM_WIPFORMS, owner, dbn);
    }
    char kemp[NAMEKEY_LEN] = "KEMP";
    std::vector<LONG> seen;
    ASSERT_EQ(EngineFindKey(KEY_TIME_CLIENT, kemp, &task, dbn), ENGINE_S_OKAY);
    do {
        char buf[NAMEKEY_LEN];
        ASSERT_EQ(EngineReadKey(KEY_TIME_CLIENT, buf, &task, dbn), ENGINE_S_OKAY);
        if (EngineKeyComp(buf, kemp, NAMEKEY_LEN) != 0)
            break;
        LONG a = 0;
        EngineGetAddress(&a, &task, dbn);
        seen.push_back(a);
    } while (EngineNextKey(KEY_TIME_CLIENT, &task, dbn) == ENGINE_S_OKAY);
    EXPECT_EQ(seen, (std::vector<LONG>{f[0], f[1], f[3]}));
    LONG cur = 0;
    ASSERT_EQ(EngineFindKey(KEY_TIME_CLIENT, "", &task, dbn), ENGINE_S_OKAY);
    EngineGetAddress(&cur, &task, dbn);
    EXPECT_EQ(cur, f[2]);
}

TEST_F(EngineKeys, ProfessionalKeyIsLastNameThenFirstNamePadded)
{
    SHORT dbn = Open(DB_PRO);
    PROFESSIONAL a = Zeroed<PROFESSIONAL>(), b = Zeroed<PROFESSIONAL>();
    SETTEXT(a.szLastName, "Smith");
    SETTEXT(a.szFirstName, "Ann");
    SETTEXT(b.szLastName, "Smit");
    SETTEXT(b.szFirstName, "hAnn");
    Create(RT_PROFESSIONAL, &a, dbn);
    LONG bAddr = Create(RT_PROFESSIONAL, &b, dbn);   /* not the same key */
    PROFESSIONAL c = a;
    SETTEXT(c.szLastName, "SMITH");
    SETTEXT(c.szFirstName, "ann");
    EXPECT_EQ(EngineCreateRecord(RT_PROFESSIONAL, &c, &task, dbn), ENGINE_S_DUPLICATE);

    char key[NAMEKEY_LEN] = {};
    std::memcpy(key, "Smit", 4);
    std::memcpy(key + 21, "hann", 4);
    LONG cur = 0;
    ASSERT_EQ(EngineFindKey(KEY_PROFESSIONAL, key, &task, dbn), ENGINE_S_OKAY);
    EngineGetAddress(&cur, &task, dbn);
    EXPECT_EQ(cur, bAddr);
    char back[NAMEKEY_LEN];
    ASSERT_EQ(EngineReadKey(KEY_PROFESSIONAL, back, &task, dbn), ENGINE_S_OKAY);
    EXPECT_EQ(std::memcmp(back, "Smit\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0hAnn", 25), 0);
    /* The compound field reads as its value too. */
    ASSERT_EQ(EngineReadField(KEY_PROFESSIONAL, back, &task, dbn), ENGINE_S_OKAY);
    EXPECT_EQ(std::memcmp(back + 21, "hAnn", 4), 0);
}

TEST_F(EngineKeys, OptionalKeysAreEnteredRemovedAndFollowTheRecord)
{
    SHORT dbn = Open(DB_FM);
    FOLDER folder = Folder("Kemp");
    LONG owner = Create(RT_WIPFOLDER, &folder, dbn);
    TIMEFORM t1 = TimeForm("Kemp", "Tax", "Lee", "Ann"), t2 = TimeForm("Kemp", "Audit", "Lee", "Ann");
    std::memcpy(t2.achFromDate, "20231201", 8);
    LONG a1 = CreateMember(RT_TIMEFORM, &t1, SET_FM_WIPFORMS, owner, dbn);
    LONG a2 = CreateMember(RT_TIMEFORM, &t2, SET_FM_WIPFORMS, owner, dbn);

    /* Not entered yet: no entries, and removing gives 2. */
    EXPECT_EQ(EngineFirstKey(KEY_TIME_PRO_OTHER, &task, dbn), ENGINE_S_NOTFOUND);
    ASSERT_EQ(EngineSetAddress(a1, &task, dbn), ENGINE_S_OKAY);
    EXPECT_EQ(EngineRemoveOptionalKey(KEY_TIME_PRO_OTHER, &task, dbn), ENGINE_S_NOTFOUND);
    EXPECT_EQ(EngineStoreOptionalKey(KEY_TIME_CLIENT, &task, dbn), ENGINE_S_NOTOPTIONAL);
    ASSERT_EQ(EngineStoreOptionalKey(KEY_TIME_PRO_OTHER, &task, dbn), ENGINE_S_OKAY);
    ASSERT_EQ(EngineStoreOptionalKey(KEY_TIME_PRO_OTHER, &task, dbn), ENGINE_S_OKAY);   /* once only */
    ASSERT_EQ(EngineSetAddress(a2, &task, dbn), ENGINE_S_OKAY);
    ASSERT_EQ(EngineStoreOptionalKey(KEY_TIME_PRO_OTHER, &task, dbn), ENGINE_S_OKAY);

    /* Professional, then activity: Audit before Tax. The value is 80 bytes. */
    BYTE key[ANALYSIS_KEY_SHORT];
    LONG cur = 0;
    ASSERT_EQ(EngineFirstKey(KEY_TIME_PRO_OTHER, &task, dbn), ENGINE_S_OKAY);
    EngineGetAddress(&cur, &task, dbn);
    EXPECT_EQ(cur, a2);
    ASSERT_EQ(EngineReadKey(KEY_TIME_PRO_OTHER, key, &task, dbn), ENGINE_S_OKAY);
    EXPECT_EQ(std::memcmp(key, "Lee", 4), 0);
    EXPECT_EQ(std::memcmp(key + 21, "Ann", 4), 0);
    EXPECT_EQ(std::memcmp(key + 36, "Audit", 6), 0);
    EXPECT_EQ(std::memcmp(key + 72, "20231201", 8), 0);
    ASSERT_EQ(EngineNextKey(KEY_TIME_PRO_OTHER, &task, dbn), ENGINE_S_OKAY);
    EXPECT_EQ(EngineNextKey(KEY_TIME_PRO_OTHER, &task, dbn), ENGINE_S_NOTFOUND);

    /* A rewrite moves the entered key; the integrity check at the end sees it match. */
    ASSERT_EQ(EngineSetAddress(a1, &task, dbn), ENGINE_S_OKAY);
    ASSERT_EQ(EngineWriteField(4, NameKey("Advice").b, &task, dbn), ENGINE_S_OKAY);
    ASSERT_EQ(EngineFirstKey(KEY_TIME_PRO_OTHER, &task, dbn), ENGINE_S_OKAY);
    EngineGetAddress(&cur, &task, dbn);
    EXPECT_EQ(cur, a1);

    /* The form analysis empties the key: while a first entry exists, remove it. */
    int removed = 0;
    while (EngineFirstKey(KEY_TIME_PRO_OTHER, &task, dbn) == ENGINE_S_OKAY && removed < 5) {
        ASSERT_EQ(EngineRemoveOptionalKey(KEY_TIME_PRO_OTHER, &task, dbn), ENGINE_S_OKAY);
        removed++;
    }
    EXPECT_EQ(removed, 2);
}

} // namespace
