#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

// A copy of an app that is running now.
struct RunningApp
{
    qint64 pid = 0;
    // When it started; none when that can't be read (counted as long ago).
    std::optional<QDateTime> launched;
};

// The running copies of apps, and quitting and opening them. The system's version reads /proc;
// tests hand in their own.
class RunningApps
{
public:
    virtual ~RunningApps() = default;
    // The processes of this user whose program is `program` (its links resolved).
    virtual QList<RunningApp> running(const QString &program) const = 0;
    // Asks the process to quit (SIGTERM).
    virtual void terminate(qint64 pid) = 0;
    virtual bool isRunning(qint64 pid) const = 0;
    // Starts the program with its arguments, detached. False when it couldn't be started.
    virtual bool open(const QString &program, const QStringList &arguments) = 0;
};

class SystemRunningApps : public RunningApps
{
public:
    QList<RunningApp> running(const QString &program) const override;
    void terminate(qint64 pid) override;
    bool isRunning(qint64 pid) const override;
    bool open(const QString &program, const QStringList &arguments) override;
};

// Where the AI apps are looked for and their settings read: the home folder, the folders of desktop
// entries, the folders that hold installed programs. Tests make one over a temporary home, so the
// real home folder is never read or changed.
struct AIAppEnvironment
{
    QString home;
    // Folders of desktop entries ("applications" folders), most personal first.
    QStringList applicationFolders;
    // Folders where a desktop entry's program named without a folder is looked for.
    QStringList programFolders;
    // Folders where command-line tools are looked for besides the home folder's ".local/bin".
    QStringList toolFolders;
    std::chrono::milliseconds toolTimeout { 60000 };
    // The pause between two looks at whether a quitting app has gone.
    std::chrono::milliseconds quitCheckInterval { 250 };
    std::shared_ptr<RunningApps> running;

    // This account's: its home from the password database, the XDG data folders, PATH.
    static AIAppEnvironment system();
    // A bare one over `home`: only the home folder's own folders are looked in.
    static AIAppEnvironment inHome(const QString &home);
};

// The few lines of a desktop entry that matter here.
struct DesktopEntry
{
    QString name;
    // The Icon key: a theme icon name or a file.
    QString icon;
    // The program as written in Exec, and its arguments without field codes.
    QString program;
    QStringList arguments;

    // None when the file can't be read or has no [Desktop Entry] group with Name and Exec.
    static std::optional<DesktopEntry> read(const QString &path);
};
