#include "editions/singleinstance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

const QByteArray raiseRequest("raise\n");
const QByteArray raiseAnswer("raised\n");
// How long a second start waits for the first one's answer.
constexpr int answerWaitMs = 3000;

// The store's path as the file system resolves it: a symbolic link or a "../" in the path
// still names the same store. A store not made yet keeps its clean absolute path.
QString canonicalStorePath(const QString& storePath)
{
    const QFileInfo info(storePath);
    const QString canonicalFolder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (canonicalFolder.isEmpty())
        return QDir::cleanPath(info.absoluteFilePath());
    return QDir(canonicalFolder).filePath(info.fileName());
}

// A folder that only its owner, this user, may write into and that is no symbolic link: the
// lock and the socket in it cannot be made or taken away by anyone else.
bool ownFolder(const QString& path)
{
    struct stat status {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::getuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

SingleInstance::SingleInstance(const QString& storePath, const QString& runtimeFolder, QObject* parent)
    : QObject(parent), m_key(keyFor(storePath)), m_runtimeFolder(runtimeFolder)
{
}

QString SingleInstance::keyFor(const QString& storePath)
{
    const QByteArray digest =
        QCryptographicHash::hash(canonicalStorePath(storePath).toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("brevantis-") + QString::fromLatin1(digest.left(24));
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::defaultRuntimeFolder()
{
    // Found from the user alone, never from the environment: a program started from the
    // desktop has XDG_RUNTIME_DIR, one started from su, cron or a bare ssh login often has
    // none (or TMPDIR elsewhere), and both must meet at the same lock.
    const QString user = QString::number(::getuid());
    QString session = QStringLiteral("/run/user/") + user;
    if (ownFolder(session))
        return session;
    const QString own = QStringLiteral("/tmp/brevantis-") + user;
    ::mkdir(QFile::encodeName(own).constData(), S_IRWXU);
    return ownFolder(own) ? own : QString();
}

SingleInstance::Claim SingleInstance::claim()
{
    if (m_runtimeFolder.isEmpty()) {
        m_lockProblem = QStringLiteral("there is no folder of your own for its lock file");
        return Claim::First;
    }
    const QDir folder(m_runtimeFolder);
    m_lock = std::make_unique<QLockFile>(folder.filePath(m_key + QStringLiteral(".lock")));
    // The lock lasts as long as its program: only a dead holder's lock is stale.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        listen();
        return Claim::First;
    }
    if (m_lock->error() != QLockFile::LockFailedError) {
        m_lockProblem = QStringLiteral("the lock file %1 cannot be made")
                            .arg(QDir::toNativeSeparators(folder.filePath(m_key + QStringLiteral(".lock"))));
        return Claim::First;
    }
    return askHolderToRaise() ? Claim::Raised : Claim::Elsewhere;
}

void SingleInstance::listen()
{
    const QString name = QDir(m_runtimeFolder).filePath(m_key + QStringLiteral(".socket"));
    // The lock is ours, so a socket file left there belongs to a program that is gone.
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine())
                    return;
                if (socket->readLine() == raiseRequest) {
                    socket->write(raiseAnswer);
                    socket->flush();
                    emit raiseRequested();
                }
                socket->disconnectFromServer();
            });
        }
    });
    // Without the socket the store is still guarded by the lock; later starts then say
    // that the practice test is open instead of raising its window.
    m_server->listen(name);
}

bool SingleInstance::askHolderToRaise()
{
    QLocalSocket socket;
    socket.connectToServer(QDir(m_runtimeFolder).filePath(m_key + QStringLiteral(".socket")));
    if (!socket.waitForConnected(answerWaitMs))
        return false;
    socket.write(raiseRequest);
    if (!socket.waitForBytesWritten(answerWaitMs))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(answerWaitMs))
            return false;
    }
    return socket.readLine() == raiseAnswer;
}

void raiseVisibleWindows()
{
    QWidget* last = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        last = window;
    }
    if (QWidget* active = QApplication::activeModalWidget())
        last = active;
    if (last)
        last->activateWindow();
}
