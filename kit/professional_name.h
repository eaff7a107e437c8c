/*
** The name of a professional as the user sees it everywhere (window titles,
** lists, warnings, reports): the last name, then ", " and the first name
** when there is one.
*/
#pragma once

#include "platform/wintypes.h"

/* The last name field (at most 20 characters) and the first name field (at
** most 14) that follows it; together they are the professional's key. */
constexpr int PRO_LASTNAME = 21;
constexpr int PRO_FIRSTNAME = 15;
/* Room for a display name and its terminator. */
constexpr int PRO_DISPLAYNAME = PRO_LASTNAME - 1 + 2 + PRO_FIRSTNAME;

/* Writes the display name of the name block pName (last name, then the
** first name PRO_LASTNAME bytes further) into szDest, which holds
** PRO_DISPLAYNAME bytes. A field without its terminator is read to its end. */
void ProfessionalStringCat(LPSTR szDest, const char* pName);
