/*
** The "not available" message (see unavailable.h).
*/
#include "kit/unavailable.h"

#include "kit/globals.h"
#include "platform/message_box.h"
#include "platform/strings.h"
#include "resources/ids/app.h"

#include <cstdio>

// Fills the name into a format taken from the string resources; a null name becomes empty text,
// and a result over 159 characters is cut.
void ShowNotAvailable(HWND hwndOwner, LPCSTR pszName)
{
    char szFormat[80];
    char szText[160];
    LoadString(hInst, IDS_NOTAVAILABLE, szFormat, sizeof szFormat);
    std::snprintf(szText, sizeof szText, szFormat, pszName ? pszName : "");
    MessageBox(hwndOwner, szText, nullptr, MB_OK | MB_ICONEXCLAMATION);
}
