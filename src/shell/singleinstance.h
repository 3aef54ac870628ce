#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QLocalServer;
class QLocalSocket;

// Velka runs once per user. The first copy takes an exclusive lock on a file beside its socket and
// holds it for as long as it runs, then listens on the per-user local socket
// ("com.tavemoor.velka.instance" in a folder only the user may enter); a later copy finds the lock
// taken, connects, hands over the addresses it was started with (URLs, backup files) and its working
// folder, learns the first copy's process id, and ends. Taking the lock is the one step that decides
// which copy runs, so copies started together leave exactly one, and only the lock's holder ever
// removes a socket file (one left by a copy that has gone). Only connections from the same user are
// served.
//
// Wire form: the later copy writes one JSON line {"open": [addresses…], "cwd": folder}; the first copy
// answers one JSON line {"pid": n, "accepted": count} and closes. A connection that has not sent its
// line within the read timeout is dropped, and at most `connectionLimit` connections are open at once
// (a new one pushes out the oldest), so a flood of half-sent requests can't use up the first copy's
// file handles.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultConnectionLimit = 32;
    static constexpr int defaultReadTimeoutMs = 5000;

    explicit SingleInstance(const QString &socketPath = defaultSocketPath(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // "$XDG_RUNTIME_DIR/com.tavemoor.velka.instance" when that folder is private to the user; else the
    // same name in "velka-<uid>" under the temporary folder, made with mode 0700 when missing and used
    // only when it is private. Empty when neither folder can be had: then no copy can be found and
    // every copy runs on its own.
    static QString defaultSocketPath();
    // Whether `folder` is a folder itself (not a link to one), owned by this user, that no one else may
    // read, write or enter.
    static bool isPrivateFolder(const QString &folder);

    QString socketPath() const { return m_socketPath; }
    QString lockPath() const;

    // Looks for a running copy. When one answers, hands it `addresses` and returns its process id. While
    // another copy holds the lock but does not listen yet, keeps trying to connect until `timeoutMs`
    // has passed. None when no copy runs or none answered in time.
    std::optional<qint64> forward(
        const QStringList &addresses, const QString &workingFolder, int timeoutMs = 10000);

    // Becomes the running copy: takes the lock, replaces a socket file left by a copy that has gone, and
    // listens. False when another copy holds the lock, or the lock or the socket cannot be made.
    bool listen();
    bool isListening() const;

    // The process id the running copy wrote into the lock file, when another process holds the lock.
    std::optional<qint64> runningCopyPid() const;

    // The one-line message a later copy writes to standard error.
    static QString alreadyRunningMessage(qint64 pid);

    void setConnectionLimit(int limit) { m_connectionLimit = qMax(1, limit); }
    void setReadTimeout(int milliseconds) { m_readTimeoutMs = qMax(1, milliseconds); }
    int openConnections() const { return int(m_connections.size()); }

Q_SIGNALS:
    // Another copy was started with these addresses (possibly none: then it only asks to be brought
    // forward).
    void received(const QStringList &addresses, const QString &workingFolder);

private:
    void accept(QLocalSocket *socket);
    void drop(QLocalSocket *socket);
    bool lockIsHeldElsewhere() const;

    QString m_socketPath;
    QLocalServer *m_server = nullptr;
    int m_lockFd = -1;
    int m_connectionLimit = defaultConnectionLimit;
    int m_readTimeoutMs = defaultReadTimeoutMs;
    // Open connections, oldest first.
    QList<QLocalSocket *> m_connections;
};
