/*
** The display name of a professional (see professional_name.h).
*/
#include "kit/professional_name.h"

#include <cstring>

// Overwrites szDest instead of appending, each field's length capped below its width: "Smith" and
// "Ann" give "Smith, Ann", an empty first name just "Smith".
void ProfessionalStringCat(LPSTR szDest, const char* pName)
{
    size_t nLast = strnlen(pName, PRO_LASTNAME - 1);
    size_t nFirst = strnlen(pName + PRO_LASTNAME, PRO_FIRSTNAME - 1);
    std::memcpy(szDest, pName, nLast);
    char* p = szDest + nLast;
    if (nFirst) {
        *p++ = ',';
        *p++ = ' ';
        std::memcpy(p, pName + PRO_LASTNAME, nFirst);
        p += nFirst;
    }
    *p = 0;
}
