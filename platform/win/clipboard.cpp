/*
** The clipboard query of platform/clipboard.h, over Qt's clipboard.
*/
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

// Answers for CF_TEXT alone; without a Qt application instance there is no clipboard to ask, and
// an empty text counts as none.
BOOL IsClipboardFormatAvailable(UINT uFormat)
{
    if (uFormat != CF_TEXT || !QGuiApplication::instance())
        return FALSE;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasText() && !data->text().isEmpty();
}
