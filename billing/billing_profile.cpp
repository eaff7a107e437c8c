/*
** The billing's settings over the profile core (see billing_profile.h).
*/
#include "billing/billing_profile.h"

#include "kit/profile_core.h"
#include "resources/ids/app.h"

#include <cstring>

/* Integer defaults. */
#define DEF_INVOICESTYLES 71
#define DEF_CLOSEBITS 255

/* Buffer size of an invoice number, terminator included. */
#define CCH_INVOICENUMBER 9

void AddToInvoiceNumber(LPSTR number, LONG delta)
{
    size_t len = std::strlen(number);
    size_t start = len;
    while (start > 0 && ProfileIsDigit(number[start - 1]))
        --start;
    if (start == len || delta == 0)
        return;
    /* Digit by digit from the right: what carries or borrows past the run's
    ** first digit is dropped, which is the wrap by 10 to the run's length. */
    long long magnitude = delta < 0 ? -static_cast<long long>(delta) : delta;
    int carry = 0;
    for (size_t i = len; i-- > start;) {
        int d = number[i] - '0';
        int step = static_cast<int>(magnitude % 10);
        magnitude /= 10;
        if (delta > 0) {
            d += step + carry;
            carry = d / 10;
            d %= 10;
        } else {
            d -= step + carry;
            carry = d < 0 ? 1 : 0;
            if (d < 0)
                d += 10;
        }
        number[i] = static_cast<char>('0' + d);
    }
}

void GetNextInvoiceNumber(LPSTR out)
{
    char sz[CCH_INVOICENUMBER];
    ProfileReadText(IDS_SECINVOICE, IDS_KEYINVOICENUMBER, IDS_DEFINVOICENUMBER, nullptr, sz, sizeof(sz));
    AddToInvoiceNumber(sz, 1);
    std::memcpy(out, sz, std::strlen(sz) + 1);
}

int SetInvoiceNumber(LPCSTR number)
{
    char sz[CCH_INVOICENUMBER];
    ProfileCopyCut(sz, number, sizeof(sz));
    return ProfileWriteText(IDS_SECINVOICE, IDS_KEYINVOICENUMBER, sz);
}

int SetNextInvoiceNumber(LPCSTR number)
{
    char sz[CCH_INVOICENUMBER];
    ProfileCopyCut(sz, number, sizeof(sz));
    AddToInvoiceNumber(sz, -1);
    return ProfileWriteText(IDS_SECINVOICE, IDS_KEYINVOICENUMBER, sz);
}

WORD GetInvoiceStyleProfile()
{
    return static_cast<WORD>(ProfileReadNumber(IDS_SECINVOICE, IDS_KEYINVOICESTYLES, DEF_INVOICESTYLES));
}

int SetInvoiceStyleProfile(WORD bits)
{
    if (GetInvoiceStyleProfile() == bits)
        return 1;
    return ProfileWriteNumber(IDS_SECINVOICE, IDS_KEYINVOICESTYLES, bits);
}

/* ---- close period and form defaults ---- */

WORD GetClosePeriodBits()
{
    return static_cast<WORD>(ProfileReadNumber(IDS_SECCLOSING, IDS_KEYCLOSEREAD, DEF_CLOSEBITS));
}

WORD ClosePeriodMergeBits(WORD stored, WORD checked)
{
    return static_cast<WORD>((stored & 0xFF00) | (checked & 0x001F));
}

WORD SetClosePeriodBits(WORD checked)
{
    WORD stored = GetClosePeriodBits();
    WORD bits = ClosePeriodMergeBits(stored, checked);
    if (bits != stored)
        ProfileWriteNumber(IDS_SECCLOSING, IDS_KEYCLOSEWRITE, bits);
    return bits;
}
