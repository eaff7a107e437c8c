/*
** The message box dispatch: the installed handler, or a line on standard
** error answering the default button.
*/
#include "platform/core/message_box.h"

#include <cstdio>

namespace {
// Answers message box and beep calls through two replaceable function pointers, so both work
// before a window system exists. MessageBox fills in a missing caption or text first, then returns
// the handler's answer, or prints the line and derives the answer from the flags.
MessageBoxHandler g_handler = nullptr;
} // namespace

MessageBoxHandler PlatformSetMessageBoxHandler(MessageBoxHandler handler)
{
    MessageBoxHandler old = g_handler;
    g_handler = handler;
    return old;
}

int MessageBoxDefaultAnswer(UINT flags)
{
    // Rows follow the MB_ type values, columns the default button; boxes with fewer than three
    // buttons repeat the last one. MB_YESNO | MB_DEFBUTTON2 is 0x0104: row 4, column 1, IDNO.
    static const int buttons[6][3] = {
        {IDOK, IDOK, IDOK},
        {IDOK, IDCANCEL, IDCANCEL},
        {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL},
        {IDYES, IDNO, IDNO},
        {IDRETRY, IDCANCEL, IDCANCEL},
    };
    UINT type = flags & MB_TYPEMASK;
    if (type > 5)
        type = 0;
    UINT def = (flags & MB_DEFMASK) >> 8;
    if (def > 2)
        def = 0;
    return buttons[type][def];
}

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags)
{
    if (!caption)
        caption = kDefaultMessageBoxCaption;
    if (!text)
        text = "";
    if (g_handler)
        return g_handler(owner, text, caption, flags);
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return MessageBoxDefaultAnswer(flags);
}

namespace {
void (*g_beep)(UINT) = nullptr;
} // namespace

void PlatformSetBeepHandler(void (*beep)(UINT type))
{
    g_beep = beep;
}

void MessageBeep(UINT type)
{
    if (g_beep)
        g_beep(type);
}
