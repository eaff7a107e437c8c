/*
** The system password: how the company profile record keeps it, and how a
** typed password is checked against it. The application (logon and the
** Security dialog) and the installer use these functions, and only these.
**
** Storage. The password is never kept in a form that gives it back. The
** record keeps a salted, deliberately slow hash of it (Argon2id through
** libsodium, in libsodium's self-describing text form with its parameters
** and salt) in abPasswordHash, beyond the listed fields of the record. The
** old 9-byte password field (bytes 13-21) holds zeros. Passwords are
** compared without regard to letter case, so the hash is taken of the
** password folded to lower case (Windows-1252 letters included) and cut to
** its first PASSWORD_MAX characters.
**
** Protection on or off. The check byte (bSecurity, the listed part's last
** byte) keeps its meaning: protection is on exactly when the byte differs
** from the check value of the eight stored password-field bytes, taken over
** all eight positions as stored (letters folded to lower case, an 8-bit sum,
** reduced modulo PASSWORD_CHECK_MODULUS). Turning protection on stores the
** check value plus PASSWORD_CHECK_OFFSET, turning it off the check value
** itself. A record whose check byte says "on" but whose hash is missing or
** damaged accepts no password at all: it fails closed.
**
** Memory. Callers keep a typed password only in their own buffers for as
** long as the check needs it and wipe them with PasswordWipe; the functions
** here wipe their own copies before they return.
*/
#pragma once

#include "platform/wintypes.h"
#include "store/records.h"

constexpr int PASSWORD_MAX = 8;            /* characters of a password */
constexpr int PASSWORD_CHECK_MODULUS = 241;
constexpr BYTE PASSWORD_CHECK_OFFSET = 0x35;

/* The check value of the eight password-field bytes as stored. */
BYTE DisablePassword(const BYTE* pbField /* 8 bytes */);

/* Non-zero when the check byte says protection is on for this field. */
BOOL IsPasswordEnabled(const BYTE* pbField /* 8 bytes */, BYTE bCheck);

/* Protection on or off in a company profile record. */
BOOL PasswordIsOn(const COMPANYPROFILE* pProfile);

/* Turns protection on with a new password: the hash of szPassword (its first
** PASSWORD_MAX characters, folded to lower case) goes into the record, the
** password field is cleared and the check byte says "on". Returns 1, or 0
** (record unchanged) for an empty password or when hashing failed (out of
** memory). */
int PasswordSet(COMPANYPROFILE* pProfile, LPCSTR szPassword);

/* Turns protection off: the hash is cleared and the check byte says "off". */
void PasswordTurnOff(COMPANYPROFILE* pProfile);

/* 1 when szTyped (its first PASSWORD_MAX characters, any letter case) is the
** record's password, 0 otherwise, also when the record holds no valid hash.
** It does not look at whether protection is on. */
int PasswordMatches(const COMPANYPROFILE* pProfile, LPCSTR szTyped);

/* 1 when two typed passwords are the same (their first PASSWORD_MAX
** characters, any letter case): the new password and its verification. */
int PasswordSame(LPCSTR szA, LPCSTR szB);

/* The installer's first state of a new record: no password, protection off. */
void PasswordInitProfile(COMPANYPROFILE* pProfile);

/* What restoring a backup must keep of the current record, so that the
** password and the protection never change by a restore. */
struct PASSWORDSTATE {
    BYTE abPassword[9];
    BYTE bSecurity;
    char szHash[sizeof(COMPANYPROFILE::abPasswordHash)];
};
void PasswordSaveState(const COMPANYPROFILE* pProfile, PASSWORDSTATE* pState /* out */);
void PasswordRestoreState(COMPANYPROFILE* pProfile, const PASSWORDSTATE* pState);

/* Overwrites cb bytes so that the compiler cannot drop the stores. */
void PasswordWipe(void* pv, size_t cb);
