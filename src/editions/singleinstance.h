#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

// One program per store: two programs on one store would draw into the same tables under
// each other's exams. The first program on a store holds a lock file named after the
// store's path and listens on a local socket beside it; a later start on the same store asks
// that one to bring its window to the front and ends without touching the store.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // `storePath` names the store (made canonical here, so two spellings of one file are one
    // store); the lock and the socket are kept in `runtimeFolder`, a folder of the user's own.
    SingleInstance(const QString& storePath, const QString& runtimeFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Claim {
        First,    // no other program runs on the store: this one holds it now
        Raised,   // another program runs on it and was asked to come to the front
        Elsewhere // another program holds it but did not answer (still starting, or hung)
    };
    Claim claim();
    // Why the lock could not be taken when it is not another program's, for a message; the
    // program then runs without the guard rather than not at all.
    QString lockProblem() const { return m_lockProblem; }

    // The name of the lock (<key>.lock) and of the socket (<key>.socket) for a store.
    static QString keyFor(const QString& storePath);

    // The runtime folder every program of this user uses, whatever its environment: the
    // session's /run/user/<uid> where it is the user's own, else /tmp/brevantis-<uid>, made
    // for the user alone. Empty when neither is the user's own (someone else made the latter).
    static QString defaultRuntimeFolder();

signals:
    // A later start on the same store asked for this program's window.
    void raiseRequested();

private:
    void listen();
    bool askHolderToRaise();

    QString m_key;
    QString m_runtimeFolder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    QString m_lockProblem;
};

// Brings the program's visible windows to the front (and the last one into focus), as a
// second start on the same store asks.
void raiseVisibleWindows();
