/*
** One running program per user and installation: a later start finds the
** first one and hands it a request to come forward, then ends.
**
** The first start listens on a local socket in a directory that only its
** user may enter (the session's runtime directory, or a 0700 one of our
** own), named after the program and its settings directory; a later start
** that reaches it, and finds its own user at the other end, writes the
** request and is done. The listener holds a few connections at a time and
** closes one that stays silent. Requests are answered inside
** the first program's message loop, as a message sent by another program
** would be.
*/
#pragma once

#include "platform/core/wintypes.h"

/* TRUE when a program of this name already runs for this user and
** installation and took the request to come forward. */
BOOL PlatformFindPreviousInstance(LPCSTR lpszName);

/* Makes this program the one later starts find; each of their requests
** calls pfnRequest. FALSE when the socket cannot be made (later starts then
** run on their own) or the window system has not started. */
BOOL PlatformListenForInstances(LPCSTR lpszName, void (*pfnRequest)());

/* Stops answering later starts. */
void PlatformStopListeningForInstances();
