/*
** Posting and sending messages to window handles, as seen by the layers that
** have no window system of their own (the data store, the archive code, the
** tools). The window system installs its queue as the sink when it starts;
** tests install a recorder. With no sink installed a post fails (FALSE) and a
** send answers 0, as for a window that does not exist.
*/
#pragma once

#include "platform/core/wintypes.h"

typedef BOOL (*PostMessageSink)(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
typedef LRESULT (*SendMessageSink)(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
typedef BOOL (*IsWindowSink)(HWND hwnd);

/* Installs the sinks; returns the previous post sink. Any may be nullptr. */
PostMessageSink PlatformSetMessageSinks(PostMessageSink post, SendMessageSink send, IsWindowSink isWindow);

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL IsWindow(HWND hwnd);
