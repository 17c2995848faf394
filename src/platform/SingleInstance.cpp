#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

constexpr const char* kRequest = "come forward\n";

// A name that is safe for files and sockets, different for each user.
QString instanceName(const QString& key) {
    const QByteArray user = qgetenv("USER");
    const QByteArray digest =
        QCryptographicHash::hash(key.toUtf8() + '\0' + user, QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("qingzhu-") + QString::fromLatin1(digest);
}

QString lockFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

} // namespace

TSingleInstance::TSingleInstance(const QString& key, QObject* parent)
    : QObject(parent), m_name(instanceName(key)) {}

TSingleInstance::~TSingleInstance() {
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

bool TSingleInstance::TryBecomeFirst() {
    if (m_server)
        return true;
    m_lock = std::make_unique<QLockFile>(QDir(lockFolder()).filePath(m_name + QStringLiteral(".lock")));
    m_lock->setStaleLockTime(0); // a lock left by a crashed copy is taken over (its process is gone)
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        return false;
    }
    QLocalServer::removeServer(m_name); // a socket file left by a crashed copy
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name))
        return true; // still the only copy; it just cannot be called forward
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().startsWith(QByteArray(kRequest).trimmed()))
                    Q_EMIT comeForwardRequested();
                socket->disconnectFromServer();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return true;
}

bool TSingleInstance::AskFirstToComeForward() {
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(kRequest);
    const bool sent = socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    return sent;
}
