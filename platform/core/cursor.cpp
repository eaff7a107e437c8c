/*
** The mouse cursor. The system cursors are small fixed handles; SetCursor
** hands the shape to the surface, which shows it on the screen before it
** returns, so the wait cursor appears at once even when the handler that
** set it runs for a long time without reading the queue.
*/
#include "platform/cursor.h"

#include "platform/core/window_internal.h"

using namespace cx::platform;

namespace {

constexpr WORD kSystemCursors[] = {32512, 32513, 32514, 32515, 32516, 32642, 32643, 32644, 32645, 32646, 32648, 32649};
HCURSOR g_current = 1;          /* the arrow */
int g_showCount = 0;

} // namespace

HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpszCursorName)
{
    if (hInstance || !IS_INTRESOURCE(lpszCursorName))
        return 0;
    WORD id = static_cast<WORD>(reinterpret_cast<uintptr_t>(lpszCursorName));
    for (size_t i = 0; i < sizeof kSystemCursors / sizeof kSystemCursors[0]; ++i)
        if (kSystemCursors[i] == id)
            return static_cast<HCURSOR>(i + 1);
    return 0;
}

HCURSOR SetCursor(HCURSOR hCursor)
{
    if (hCursor > sizeof kSystemCursors / sizeof kSystemCursors[0])
        hCursor = 0;
    HCURSOR old = g_current;
    g_current = hCursor;
    if (old != hCursor && Surface().setCursor)
        Surface().setCursor(g_showCount >= 0 ? hCursor : 0);
    return old;
}

HCURSOR GetCursor() { return g_current; }

int ShowCursor(BOOL bShow)
{
    int before = g_showCount;
    g_showCount += bShow ? 1 : -1;
    if ((before >= 0) != (g_showCount >= 0) && Surface().setCursor)
        Surface().setCursor(g_showCount >= 0 ? g_current : 0);
    return g_showCount;
}

BOOL GetCursorPos(POINT* ppt)
{
    if (!ppt)
        return FALSE;
    *ppt = POINT{0, 0};
    if (Surface().cursorPos)
        Surface().cursorPos(ppt);
    return TRUE;
}
