/*
** The single-instance rule on a per-user local socket (platform/instance.h).
**
** The socket lives in a directory only its user can enter: the session's
** runtime directory, or one of our own made 0700; a directory that another
** user owns or that others may enter is refused, and the program then runs
** without the rule rather than on a socket others could reach or take. Its
** name joins the program's name and a hash of the settings directory, so
** that another installation (a test's scratch directory) is another program.
**
** Both ends check who is at the other end: a later start hands its request
** only to a listener of its own user, and the listener serves only its own
** user. The listener holds a few connections at a time and closes one that
** stays silent, so that idle connections cannot pile up descriptors.
*/
#include "platform/instance.h"
#include "platform/win/instance_internal.h"

#include "platform/core/windir.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace cx::platform {

namespace {

constexpr char kRequest[] = "FOCUS\n";
constexpr int kWaitMs = 1000;

QLocalServer* g_server = nullptr;
void (*g_request)() = nullptr;
int g_maxConnections = 8;
int g_idleMs = 2000;
int g_open = 0;

BOOL CopyPath(const char* path, char* buf, UINT cchBuf)
{
    size_t n = std::strlen(path);
    if (n + 1 > cchBuf)
        return FALSE;
    std::memcpy(buf, path, n + 1);
    return TRUE;
}

/* Reads what a later start wrote; its request is answered once complete. */
void ReadRequest(QLocalSocket* socket)
{
    if (socket->property("cx-answered").toBool())
        return;
    QByteArray data = socket->peek(sizeof(kRequest) - 1);
    if (data.size() < static_cast<int>(sizeof(kRequest) - 1))
        return;
    socket->setProperty("cx-answered", true);
    socket->disconnectFromServer();
    if (data == QByteArray(kRequest) && g_request)
        g_request();
}

/* Closes a connection at once; it is freed once control is back in the loop. */
void Drop(QLocalSocket* socket)
{
    socket->abort();
    socket->deleteLater();
}

void Accept()
{
    while (QLocalSocket* socket = g_server->nextPendingConnection()) {
        ++g_open;
        QObject::connect(socket, &QObject::destroyed, [] { --g_open; });
        if (g_open > g_maxConnections || !InstancePeerIsUser(static_cast<int>(socket->socketDescriptor()), getuid())) {
            Drop(socket);
            continue;
        }
        auto* idle = new QTimer(socket);
        idle->setSingleShot(true);
        QObject::connect(idle, &QTimer::timeout, socket, [socket] { Drop(socket); });
        idle->start(g_idleMs);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] { ReadRequest(socket); });
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        ReadRequest(socket);
    }
}

} // namespace

BOOL InstanceDirectoryIsPrivate(const char* path, uid_t uid)
{
    struct stat st = {};
    if (!path || !*path || lstat(path, &st) != 0)
        return FALSE;
    return S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & 07777) == 0700;
}

BOOL InstanceSocketDirectory(char* buf, UINT cchBuf)
{
    if (cchBuf)
        buf[0] = '\0';
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && InstanceDirectoryIsPrivate(runtime, getuid()))
        return CopyPath(runtime, buf, cchBuf);

    const char* tmp = std::getenv("TMPDIR");
    char own[512];
    int n = std::snprintf(own, sizeof(own), "%s/cardinex-%lu", tmp && *tmp ? tmp : "/tmp",
                          static_cast<unsigned long>(getuid()));
    if (n <= 0 || static_cast<size_t>(n) >= sizeof(own))
        return FALSE;
    /* Made here, the directory is ours; its mode is set past the umask. A
    ** directory that was already there is taken only if it passes the check. */
    if (mkdir(own, 0700) == 0)
        chmod(own, 0700);
    else if (errno != EEXIST)
        return FALSE;
    if (!InstanceDirectoryIsPrivate(own, getuid()))
        return FALSE;
    return CopyPath(own, buf, cchBuf);
}

BOOL InstanceSocketPath(LPCSTR lpszName, char* buf, UINT cchBuf)
{
    char dir[512];
    if (!InstanceSocketDirectory(dir, sizeof(dir)))
        return FALSE;
    char windir[512] = {};
    GetWindowsDirectory(windir, sizeof(windir));
    QByteArray hash = QCryptographicHash::hash(QByteArray(windir), QCryptographicHash::Sha1).toHex().left(12);
    QByteArray path = QByteArray(dir) + '/' + QByteArray(lpszName ? lpszName : "app").toLower() + '-' + hash;
    if (static_cast<size_t>(path.size()) >= sizeof(sockaddr_un::sun_path))
        return FALSE;
    return CopyPath(path.constData(), buf, cchBuf);
}

BOOL InstancePeerIsUser(int fd, uid_t uid)
{
    struct ucred cred = {};
    socklen_t len = sizeof(cred);
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof(cred))
        return FALSE;
    return cred.uid == uid;
}

BOOL InstanceFindPreviousAs(LPCSTR lpszName, uid_t uid)
{
    char path[sizeof(sockaddr_un::sun_path)];
    if (!QCoreApplication::instance() || !InstanceSocketPath(lpszName, path, sizeof(path)))
        return FALSE;
    QLocalSocket socket;
    socket.connectToServer(QString::fromLocal8Bit(path));
    if (!socket.waitForConnected(kWaitMs))
        return FALSE;
    /* A listener of another user hears nothing and does not count. */
    if (!InstancePeerIsUser(static_cast<int>(socket.socketDescriptor()), uid)) {
        socket.abort();
        return FALSE;
    }
    socket.write(kRequest, sizeof(kRequest) - 1);
    BOOL ok = socket.waitForBytesWritten(kWaitMs);
    socket.disconnectFromServer();
    return ok;
}

void InstanceSetLimits(int nMaxConnections, int nIdleMs)
{
    g_maxConnections = nMaxConnections;
    g_idleMs = nIdleMs;
}

int InstanceOpenConnections()
{
    return g_open;
}

} // namespace cx::platform

using namespace cx::platform;

BOOL PlatformFindPreviousInstance(LPCSTR lpszName)
{
    return InstanceFindPreviousAs(lpszName, getuid());
}

BOOL PlatformListenForInstances(LPCSTR lpszName, void (*pfnRequest)())
{
    char path[sizeof(sockaddr_un::sun_path)];
    if (!QCoreApplication::instance() || !InstanceSocketPath(lpszName, path, sizeof(path)))
        return FALSE;
    PlatformStopListeningForInstances();
    g_request = pfnRequest;
    g_server = new QLocalServer();
    g_server->setSocketOptions(QLocalServer::UserAccessOption);
    QString name = QString::fromLocal8Bit(path);
    if (!g_server->listen(name)) {
        /* No one answered on it (PlatformFindPreviousInstance came first),
        ** so the name is left over from a program that ended abruptly; in
        ** our private directory no one else can have made it. */
        QLocalServer::removeServer(name);
        if (!g_server->listen(name)) {
            delete g_server;
            g_server = nullptr;
            return FALSE;
        }
    }
    QObject::connect(g_server, &QLocalServer::newConnection, g_server, [] { Accept(); });
    return TRUE;
}

void PlatformStopListeningForInstances()
{
    if (g_server) {
        g_server->close();
        delete g_server;
        g_server = nullptr;
    }
    g_request = nullptr;
}
