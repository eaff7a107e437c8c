/*
** The work forms' settings: the billing option preselected in new time and
** fixed-charge forms ([FormDefaults]).
*/
#pragma once

#include "platform/wintypes.h"

/* The billing option preselected in new forms: form type 1 time forms,
** 2 fixed-charge forms (default 1). ButtonBit is the first of the bits 1, 2,
** 4 that is set, else 8 ("None"). Set stores the checked button's bit with
** the stored bits above 8, when that changes the value. */
WORD GetFormDefaultBits(int formType);
WORD FormDefaultButtonBit(WORD bits);
int SetFormDefaultBits(int formType, WORD buttonBit);
