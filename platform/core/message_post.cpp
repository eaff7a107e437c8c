/*
** The message sinks behind PostMessage, SendMessage and IsWindow for code
** that links the platform core only.
*/
#include "platform/core/message_post.h"

namespace {
PostMessageSink g_post = nullptr;
SendMessageSink g_send = nullptr;
IsWindowSink g_isWindow = nullptr;
} // namespace

PostMessageSink PlatformSetMessageSinks(PostMessageSink post, SendMessageSink send, IsWindowSink isWindow)
{
    PostMessageSink old = g_post;
    g_post = post;
    g_send = send;
    g_isWindow = isWindow;
    return old;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return g_post ? g_post(hwnd, msg, wParam, lParam) : FALSE;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return g_send ? g_send(hwnd, msg, wParam, lParam) : 0;
}

BOOL IsWindow(HWND hwnd)
{
    return g_isWindow ? g_isWindow(hwnd) : FALSE;
}
