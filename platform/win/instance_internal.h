/*
** The pieces of the single-instance rule (platform/instance.h) that its
** tests reach: where the socket lives, the checks of directory and peer, and
** the limits on connections a listener holds.
*/
#pragma once

#include "platform/core/wintypes.h"

#include <sys/types.h>

namespace cx::platform {

/* TRUE when path is a directory (not a link to one) owned by uid with mode
** 0700 exactly, so that no other user can bind or connect a socket there. */
BOOL InstanceDirectoryIsPrivate(const char* path, uid_t uid);

/* Copies into buf the directory that holds the socket: $XDG_RUNTIME_DIR
** when it is private, else a directory "cardinex-<uid>" of our own under
** $TMPDIR (or /tmp), made 0700 when missing. Returns FALSE, leaving buf
** empty, when neither is private (another user made ours first). */
BOOL InstanceSocketDirectory(char* buf, UINT cchBuf);

/* The full path of the socket for a program of this name and this
** installation, or FALSE when there is no private directory or the path
** would not fit a socket address. */
BOOL InstanceSocketPath(LPCSTR lpszName, char* buf, UINT cchBuf);

/* TRUE when the process at the other end of the connected local socket fd
** runs as uid. */
BOOL InstancePeerIsUser(int fd, uid_t uid);

/* PlatformFindPreviousInstance trusting only a listener that runs as uid. */
BOOL InstanceFindPreviousAs(LPCSTR lpszName, uid_t uid);

/* How many connections the listener holds open at most (later ones are
** closed at once) and how long one may stay silent before it is closed. */
void InstanceSetLimits(int nMaxConnections, int nIdleMs);
/* The connections the listener holds open now. */
int InstanceOpenConnections();

} // namespace cx::platform
