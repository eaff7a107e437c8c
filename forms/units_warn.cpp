/*
** The warnings that the computations of units.h show themselves: the
** overflow of an addition of money. The field checks hand their warnings
** back to the dialogs instead.
*/
#include "forms/units.h"

#include "platform/message_box.h"
#include "platform/strings.h"

LONG AddLongs(HWND hwnd, LONG a, LONG b, WORD* pwError)
{
    LONG nSum;
    if (!AddLongsOverflows(a, b, &nSum))
        return nSum;
    char szText[256];
    LoadString(0, IDS_NUMERIC_OVERFLOW, szText, sizeof szText);
    MessageBox(hwnd, szText, nullptr, MB_OK | MB_ICONEXCLAMATION);
    *pwError |= UNITS_ERROR_OVERFLOW;
    return 0;
}
