/*
** The system password: protection on and off through the check byte, the
** hash that is checked without regard to case, and what the record never
** holds (the password itself).
*/
#include "masters/password.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

namespace {

// The memset matters because RecordHolds and the memcmp of the empty-password test read the record
// byte by byte; bytes left over from the stack would make their answers a matter of chance.
COMPANYPROFILE NewProfile()
{
    COMPANYPROFILE p;
    std::memset(&p, 0, sizeof p);
    std::strcpy(p.szCompanyName, "Hollis & Dane");
    PasswordInitProfile(&p);
    return p;
}

// Slides a window of strlen(sz) bytes over the raw record, ignoring case. A string search would
// stop at the first zero byte and miss the fields behind it. An empty sz counts as found at once.
bool RecordHolds(const COMPANYPROFILE& p, const char* sz)
{
    const BYTE* b = reinterpret_cast<const BYTE*>(&p);
    size_t n = std::strlen(sz);
    for (size_t i = 0; i + n <= sizeof p; i++) {
        size_t k = 0;
        // The bound on k is tested first, so sz is not read past its end. The cast keeps letters
        // above 0x7F from reaching tolower as negative numbers, for which it is undefined.
        while (k < n && std::tolower(b[i + k]) == std::tolower(static_cast<BYTE>(sz[k])))
            k++;
        if (k == n)
            return true;
    }
    return false;
}

TEST(Password, NewRecordHasProtectionOff)
{
    COMPANYPROFILE p = NewProfile();
    EXPECT_FALSE(PasswordIsOn(&p));
    // With protection off even the empty text gives 0, so a 0 alone does not tell a wrong password
    // from a record that has none.
    EXPECT_EQ(PasswordMatches(&p, ""), 0);
    EXPECT_EQ(PasswordMatches(&p, "anything"), 0);
}

TEST(Password, SetPasswordTurnsProtectionOnAndMatchesInAnyCase)
{
    COMPANYPROFILE p = NewProfile();
    ASSERT_EQ(PasswordSet(&p, "SeCrEt7"), 1);
    EXPECT_TRUE(PasswordIsOn(&p));
    for (const char* typed : {"SeCrEt7", "secret7", "SECRET7"})
        EXPECT_EQ(PasswordMatches(&p, typed), 1) << typed;
    // Near misses: one character short, one too many (still within the eight that count), nothing,
    // and a different last character.
    for (const char* typed : {"secret", "secret77", "", "Secret8"})
        EXPECT_EQ(PasswordMatches(&p, typed), 0) << typed;
    /* The listed fields keep their values; the password itself is nowhere. */
    EXPECT_STREQ(p.szCompanyName, "Hollis & Dane");
    // RecordHolds folds case, so this one search would also find the password as it was typed,
    // "SeCrEt7".
    EXPECT_FALSE(RecordHolds(p, "secret7"));
    for (BYTE b : p.abPassword)
        EXPECT_EQ(b, 0);
}

TEST(Password, OnlyTheFirstEightCharactersCount)
{
    COMPANYPROFILE p = NewProfile();
    // Eleven characters are given and "abcdefgh" is what counts. "abcdefghij" differs only from
    // the ninth on and matches; the seven of "abcdefg" do not, so a mere prefix is not enough.
    ASSERT_EQ(PasswordSet(&p, "abcdefghXYZ"), 1);
    EXPECT_EQ(PasswordMatches(&p, "ABCDEFGH"), 1);
    EXPECT_EQ(PasswordMatches(&p, "abcdefghij"), 1);
    EXPECT_EQ(PasswordMatches(&p, "abcdefg"), 0);
}

TEST(Password, Windows1252LettersFoldToo)
{
    COMPANYPROFILE p = NewProfile();
    // The literal is split because a hex escape takes every hex digit that follows: \xC9 would
    // swallow the C of COLE. The two pairs need different folding: C9 and E9 lie 0x20 apart, 8A
    // and 9A only 0x10.
    ASSERT_EQ(PasswordSet(&p, "\xC9" "COLE\x8A"), 1);   /* ÉCOLEŠ */
    EXPECT_EQ(PasswordMatches(&p, "\xE9" "cole\x9A"), 1);  /* écoleš */
    EXPECT_EQ(PasswordMatches(&p, "ecoles"), 0);
}

TEST(Password, EmptyPasswordIsRefusedAndLeavesTheRecord)
{
    COMPANYPROFILE p = NewProfile();
    COMPANYPROFILE before = p;
    EXPECT_EQ(PasswordSet(&p, ""), 0);
    EXPECT_EQ(PasswordSet(&p, nullptr), 0);
    // Comparing the whole record also catches a refusal that had already touched the hash or the
    // check byte.
    EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
}

TEST(Password, OffOnOffRoundTrip)
{
    COMPANYPROFILE p = NewProfile();
    ASSERT_EQ(PasswordSet(&p, "first"), 1);
    PasswordTurnOff(&p);
    EXPECT_FALSE(PasswordIsOn(&p));
    EXPECT_EQ(PasswordMatches(&p, "first"), 0);
    ASSERT_EQ(PasswordSet(&p, "second"), 1);
    EXPECT_TRUE(PasswordIsOn(&p));
    EXPECT_EQ(PasswordMatches(&p, "first"), 0);
    EXPECT_EQ(PasswordMatches(&p, "SECOND"), 1);
}

TEST(Password, DamagedHashMatchesNothing)
{
    COMPANYPROFILE p = NewProfile();
    ASSERT_EQ(PasswordSet(&p, "pw"), 1);
    COMPANYPROFILE unterminated = p;
    // No terminating zero is left in the field, so the check has to stop at the field's end by
    // itself.
    std::memset(unterminated.abPasswordHash, 'x', sizeof unterminated.abPasswordHash);
    COMPANYPROFILE altered = p;
    altered.abPasswordHash[std::strlen(altered.abPasswordHash) - 2] ^= 1;
    COMPANYPROFILE empty = p;
    empty.abPasswordHash[0] = 0;
    for (const COMPANYPROFILE* q : {&unterminated, &altered, &empty}) {
        // Damage to the hash does not switch protection off: the record stays locked and the right
        // password fails as well.
        EXPECT_TRUE(PasswordIsOn(q));
        EXPECT_EQ(PasswordMatches(q, "pw"), 0);
    }
}

/* The check value runs over all eight stored positions, letters folded. */
TEST(Password, CheckByteSaysOnWhenItDiffersFromTheFieldsCheckValue)
{
    // The sum of 'a' and 'b' is 97 + 98 = 195, for capitals too. Three times 'z' is 366, which
    // wraps to 110 in a byte before the modulus is applied.
    struct Case {
        BYTE field[8];
        BYTE check;
        BOOL on;
    } cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0}, 0, FALSE},
        {{0, 0, 0, 0, 0, 0, 0, 0}, PASSWORD_CHECK_OFFSET, TRUE},
        {{'a', 'b', 0, 0, 0, 0, 0, 0}, 'a' + 'b', FALSE},
        {{'A', 'B', 0, 0, 0, 0, 0, 0}, 'a' + 'b', FALSE},
        {{'a', 'b', 0, 0, 0, 0, 0, 'z'}, 'a' + 'b', TRUE},  /* padding counts as stored */
        {{'z', 'z', 'z', 0, 0, 0, 0, 0}, static_cast<BYTE>((3 * 'z') % 256 % PASSWORD_CHECK_MODULUS), FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPasswordEnabled(c.field, c.check), c.on) << int(c.check);
}

TEST(Password, RestoreKeepsThePasswordOfTheCurrentRecord)
{
    COMPANYPROFILE current = NewProfile();
    ASSERT_EQ(PasswordSet(&current, "keep"), 1);
    PASSWORDSTATE state;
    // The state is taken from the current record before the other one is prepared. Restoring it
    // replaces only the password part, so "other" stops working while the backup's company name
    // stays.
    PasswordSaveState(&current, &state);
    COMPANYPROFILE restored = NewProfile();
    std::strcpy(restored.szCompanyName, "From the backup");
    ASSERT_EQ(PasswordSet(&restored, "other"), 1);
    PasswordRestoreState(&restored, &state);
    EXPECT_TRUE(PasswordIsOn(&restored));
    EXPECT_EQ(PasswordMatches(&restored, "KEEP"), 1);
    EXPECT_EQ(PasswordMatches(&restored, "other"), 0);
    EXPECT_STREQ(restored.szCompanyName, "From the backup");
}

}  // namespace
