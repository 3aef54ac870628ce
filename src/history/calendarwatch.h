#pragma once

// Tells when a calendar file may have changed: written in place, replaced by another file renamed
// over it, created after the watch began, or removed. Each change is told at once; whoever listens
// waits for the changes to settle before reading again.

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QStringList>

class CalendarWatch : public QObject
{
    Q_OBJECT

public:
    explicit CalendarWatch(QObject *parent = nullptr);

    // Watches these files from now on (and no others); a missing file is watched for.
    void setFiles(const QStringList &files);
    QStringList files() const { return m_files; }

Q_SIGNALS:
    void changed();

private:
    // What tells one version of a file from the next, and a file from the one renamed over it.
    struct Signature
    {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        friend bool operator==(const Signature &, const Signature &) = default;
    };
    static Signature signatureOf(const QString &path);

    void arm();
    // Looks again after the system reported a change; true when a watched file is not as it was.
    bool refresh();

    QFileSystemWatcher m_watcher;
    QStringList m_files;
    QHash<QString, Signature> m_seen;
};
