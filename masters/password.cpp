/*
** The system password (see password.h): the check byte that says whether
** protection is on, and the salted hash that replaces the scrambled copy of
** the password in the company profile record.
**
** The hash is libsodium's crypto_pwhash_str (Argon2id) at its "interactive"
** cost: about 64 MiB and a fraction of a second per check, which the logon
** pays once per try and an attacker with a copy of the database pays for
** every guess. The text form carries its own parameters and salt, so a
** later change of cost still verifies records written before it.
*/
#include "masters/password.h"

#include <sodium.h>

#include <cstring>

/* The letter case fold of Windows-1252: A-Z, the accented capitals
** 0xC0-0xDE except the multiplication sign, and the four capitals of the
** 0x80 row (S and Z with caron, the OE ligature, Y with diaeresis). */
static BYTE FoldLower(BYTE c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<BYTE>(c + ('a' - 'A'));
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<BYTE>(c + 0x20);
    switch (c) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return c;
    }
}

/* Copies the first PASSWORD_MAX characters of sz, folded, into buf and
** returns their count. The caller wipes buf. */
static int FoldPassword(LPCSTR sz, char buf[PASSWORD_MAX])
{
    int n = 0;
    if (sz)
        for (; n < PASSWORD_MAX && sz[n]; n++)
            buf[n] = static_cast<char>(FoldLower(static_cast<BYTE>(sz[n])));
    return n;
}

static bool SodiumReady()
{
    static const bool bReady = sodium_init() >= 0;
    return bReady;
}

void PasswordWipe(void* pv, size_t cb)
{
    if (pv && cb)
        sodium_memzero(pv, cb);
}

BYTE DisablePassword(const BYTE* pbField)
{
    BYTE bSum = 0;
    for (int i = 0; i < PASSWORD_MAX; i++)
        bSum = static_cast<BYTE>(bSum + FoldLower(pbField[i]));
    return static_cast<BYTE>(bSum % PASSWORD_CHECK_MODULUS);
}

BOOL IsPasswordEnabled(const BYTE* pbField, BYTE bCheck)
{
    return bCheck != DisablePassword(pbField);
}

BOOL PasswordIsOn(const COMPANYPROFILE* pProfile)
{
    return IsPasswordEnabled(pProfile->abPassword, pProfile->bSecurity);
}

int PasswordSet(COMPANYPROFILE* pProfile, LPCSTR szPassword)
{
    char buf[PASSWORD_MAX];
    char szHash[sizeof pProfile->abPasswordHash];
    static_assert(sizeof szHash >= crypto_pwhash_STRBYTES);
    int n = FoldPassword(szPassword, buf);
    int rc = 0;
    if (n > 0 && SodiumReady() &&
        crypto_pwhash_str(szHash, buf, static_cast<unsigned long long>(n), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0) {
        std::memcpy(pProfile->abPasswordHash, szHash, sizeof szHash);
        std::memset(pProfile->abPassword, 0, sizeof pProfile->abPassword);
        pProfile->bSecurity = static_cast<BYTE>(DisablePassword(pProfile->abPassword) + PASSWORD_CHECK_OFFSET);
        rc = 1;
    }
    PasswordWipe(buf, sizeof buf);
    return rc;
}

void PasswordTurnOff(COMPANYPROFILE* pProfile)
{
    PasswordWipe(pProfile->abPasswordHash, sizeof pProfile->abPasswordHash);
    pProfile->bSecurity = DisablePassword(pProfile->abPassword);
}

int PasswordMatches(const COMPANYPROFILE* pProfile, LPCSTR szTyped)
{
    char szHash[sizeof pProfile->abPasswordHash];
    char buf[PASSWORD_MAX];
    /* A hash that is not a terminated text is damaged and matches nothing. */
    std::memcpy(szHash, pProfile->abPasswordHash, sizeof szHash);
    if (!std::memchr(szHash, 0, sizeof szHash) || szHash[0] == 0 || !SodiumReady())
        return 0;
    int n = FoldPassword(szTyped, buf);
    int rc = crypto_pwhash_str_verify(szHash, buf, static_cast<unsigned long long>(n)) == 0 ? 1 : 0;
    PasswordWipe(buf, sizeof buf);
    return rc;
}

int PasswordSame(LPCSTR szA, LPCSTR szB)
{
    char a[PASSWORD_MAX], b[PASSWORD_MAX];
    int na = FoldPassword(szA, a);
    int nb = FoldPassword(szB, b);
    int rc = na == nb && sodium_memcmp(a, b, static_cast<size_t>(na)) == 0 ? 1 : 0;
    PasswordWipe(a, sizeof a);
    PasswordWipe(b, sizeof b);
    return rc;
}

void PasswordInitProfile(COMPANYPROFILE* pProfile)
{
    std::memset(pProfile->abPassword, 0, sizeof pProfile->abPassword);
    PasswordTurnOff(pProfile);
}

void PasswordSaveState(const COMPANYPROFILE* pProfile, PASSWORDSTATE* pState)
{
    std::memcpy(pState->abPassword, pProfile->abPassword, sizeof pState->abPassword);
    pState->bSecurity = pProfile->bSecurity;
    std::memcpy(pState->szHash, pProfile->abPasswordHash, sizeof pState->szHash);
}

void PasswordRestoreState(COMPANYPROFILE* pProfile, const PASSWORDSTATE* pState)
{
    std::memcpy(pProfile->abPassword, pState->abPassword, sizeof pState->abPassword);
    pProfile->bSecurity = pState->bSecurity;
    std::memcpy(pProfile->abPasswordHash, pState->szHash, sizeof pState->szHash);
}
