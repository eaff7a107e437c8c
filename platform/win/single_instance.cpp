/*
** The single-instance rule on a per-user local socket (platform/instance.h).
**
** The socket's name joins the program's name, the user id and a hash of the
** settings directory, so that another user or another installation (a test's
** scratch directory) is another program. The server accepts its own user
** only, and a connection counts as a request only when it says so.
*/
#include "platform/instance.h"

#include "platform/core/windir.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QVariant>

#include <unistd.h>

namespace {

constexpr char kRequest[] = "FOCUS\n";
constexpr int kWaitMs = 1000;

QLocalServer* g_server = nullptr;
void (*g_request)() = nullptr;

QString SocketName(LPCSTR name)
{
    char dir[512] = {};
    GetWindowsDirectory(dir, sizeof(dir));
    QByteArray hash = QCryptographicHash::hash(QByteArray(dir), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("%1-%2-%3")
        .arg(QString::fromLatin1(name ? name : "app").toLower())
        .arg(static_cast<qulonglong>(getuid()))
        .arg(QString::fromLatin1(hash));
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

void Accept()
{
    while (QLocalSocket* socket = g_server->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] { ReadRequest(socket); });
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        ReadRequest(socket);
    }
}

} // namespace

BOOL PlatformFindPreviousInstance(LPCSTR lpszName)
{
    if (!QCoreApplication::instance())
        return FALSE;
    QLocalSocket socket;
    socket.connectToServer(SocketName(lpszName));
    if (!socket.waitForConnected(kWaitMs))
        return FALSE;
    socket.write(kRequest, sizeof(kRequest) - 1);
    BOOL ok = socket.waitForBytesWritten(kWaitMs);
    socket.disconnectFromServer();
    return ok;
}

BOOL PlatformListenForInstances(LPCSTR lpszName, void (*pfnRequest)())
{
    if (!QCoreApplication::instance())
        return FALSE;
    PlatformStopListeningForInstances();
    g_request = pfnRequest;
    g_server = new QLocalServer();
    g_server->setSocketOptions(QLocalServer::UserAccessOption);
    QString name = SocketName(lpszName);
    if (!g_server->listen(name)) {
        /* No one answered on it (PlatformFindPreviousInstance came first),
        ** so the name is left over from a program that ended abruptly. */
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
