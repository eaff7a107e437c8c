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

// Each call works from the last number recorded and writes nothing, so two calls without a
// SetInvoiceNumber between them give the same number.
void GetNextInvoiceNumber(LPSTR out)
{
    char sz[CCH_INVOICENUMBER];
    ProfileReadText(IDS_SECINVOICE, IDS_KEYINVOICENUMBER, IDS_DEFINVOICENUMBER, nullptr, sz, sizeof(sz));
    NextInvoiceNumberAfter(sz, out);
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
    // GetNextInvoiceNumber steps forward from the stored number, so storing the one before makes
    // it arrive at this one.
    AddToInvoiceNumber(sz, -1);
    return ProfileWriteText(IDS_SECINVOICE, IDS_KEYINVOICENUMBER, sz);
}

WORD GetInvoiceStyleProfile()
{
    return static_cast<WORD>(ProfileReadNumber(IDS_SECINVOICE, IDS_KEYINVOICESTYLES, DEF_INVOICESTYLES));
}

int SetInvoiceStyleProfile(WORD bits)
{
    // An unchanged style counts as success: the profile is not written and the caller still gets
    // 1.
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
    // Bits 5 to 7 are in neither mask and come out clear: stored 0x01FF with checked 0x0003 gives
    // 0x0103, and the default 255 with all five boxes ticked gives 31.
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
