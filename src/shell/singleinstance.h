#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QLocalServer;
class QLocalSocket;

// Velka runs once per user. The first copy listens on a per-user local socket
// ("com.tavemoor.velka.instance" in the user's runtime folder); a later copy connects, hands over the
// addresses it was started with (URLs, backup files) and its working folder, learns the first copy's
// process id from the socket's peer credentials, and ends. Only connections from the same user are
// served.
//
// Wire form: the later copy writes one JSON line {"open": [addresses…], "cwd": folder}; the first copy
// answers one JSON line {"pid": n, "accepted": count} and closes.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(const QString &socketPath = defaultSocketPath(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // "$XDG_RUNTIME_DIR/com.tavemoor.velka.instance", or a per-user name in the temporary folder when
    // the session has no runtime folder.
    static QString defaultSocketPath();

    QString socketPath() const { return m_socketPath; }

    // Looks for a running copy. When one answers, hands it `addresses` and returns its process id
    // (waiting at most `timeoutMs` for it to take them); none when no copy runs.
    std::optional<qint64> forward(
        const QStringList &addresses, const QString &workingFolder, int timeoutMs = 3000);

    // Becomes the running copy. A socket file left by a copy that no longer runs is replaced. Returns
    // false when another copy took the name first or the socket cannot be made.
    bool listen();
    bool isListening() const;

    // The one-line message a later copy writes to standard error.
    static QString alreadyRunningMessage(qint64 pid);

Q_SIGNALS:
    // Another copy was started with these addresses (possibly none: then it only asks to be brought
    // forward).
    void received(const QStringList &addresses, const QString &workingFolder);

private:
    void serve(QLocalSocket *socket);

    QString m_socketPath;
    QLocalServer *m_server = nullptr;
};
