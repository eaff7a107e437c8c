/*
** LoadString: texts of the running program's string table by number.
**
** The texts come from the registered resource module (resource.h); the
** instance handle is accepted for the callers' sake and not used, since a
** program has exactly one module.
*/
#include "platform/core/strings.h"

#include <cstring>

#include "platform/core/resource.h"

int LoadString(HINSTANCE /*hInst*/, UINT id, LPSTR buf, int cchMax)
{
    if (!buf || cchMax <= 0)
        return 0;
    const ResString* entry = ResourceFindString(id);
    if (!entry) {
        buf[0] = '\0';
        return 0;
    }
    int n = entry->cch;
    if (n > cchMax - 1)
        n = cchMax - 1;
    std::memcpy(buf, entry->text, static_cast<size_t>(n));
    buf[n] = '\0';
    return n;
}
