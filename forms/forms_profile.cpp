/*
** The work forms' settings over the profile core (see forms_profile.h).
*/
#include "forms/forms_profile.h"

#include "kit/profile_core.h"
#include "resources/ids/app.h"

/* The default of both keys: the first billing option. */
#define DEF_FORMBITS 1

static UINT FormDefaultKey(int formType)
{
    return formType == 2 ? IDS_KEYFIXEDFORM : IDS_KEYTIMEFORM;
}

WORD GetFormDefaultBits(int formType)
{
    return static_cast<WORD>(ProfileReadNumber(IDS_SECFORMS, FormDefaultKey(formType), DEF_FORMBITS));
}

WORD FormDefaultButtonBit(WORD bits)
{
    if (bits & 1)
        return 1;
    if (bits & 2)
        return 2;
    if (bits & 4)
        return 4;
    return 8;
}

int SetFormDefaultBits(int formType, WORD buttonBit)
{
    WORD stored = GetFormDefaultBits(formType);
    WORD bits = static_cast<WORD>((stored & ~0x000F) | (buttonBit & 0x000F));
    if (bits == stored)
        return 1;
    return ProfileWriteNumber(IDS_SECFORMS, FormDefaultKey(formType), bits);
}
