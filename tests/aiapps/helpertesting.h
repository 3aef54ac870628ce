#pragma once

// Running the built helper program against a test data folder. The helper
// finds its data folder from the account's home folder in the password
// database and reads no environment, so the test gives it a private view of
// the file system instead: a user and mount namespace of its own in which a
// temporary folder stands in the home folder's place, and in which the Velka
// program beside the helper is the test program (so that the helper takes
// the test's listener for Velka).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <fcntl.h>
#include <memory>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

struct HelperSandbox
{
    QString home; // stands in for the home folder
    QString dataFolder;
    QString helper; // the helper's copy, as installed
    QString velka; // what the helper takes for Velka (the test program)

    // Lays out root: root/home/.local/share/com.tavemoor.velka (0700) and
    // root/bin/velka-mcp (a copy of the built helper).
    static HelperSandbox make(const QString &root, const QString &builtHelper)
    {
        HelperSandbox box;
        box.home = root + QStringLiteral("/home");
        box.dataFolder = box.home + QStringLiteral("/.local/share/com.tavemoor.velka");
        QDir().mkpath(box.dataFolder);
        QFile::setPermissions(
            box.dataFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir().mkpath(root + QStringLiteral("/bin"));
        box.helper = root + QStringLiteral("/bin/velka-mcp");
        QFile::copy(builtHelper, box.helper);
        QFile::setPermissions(box.helper, QFile::permissions(box.helper) | QFileDevice::ExeOwner);
        box.velka = root + QStringLiteral("/bin/velka");
        QFile placeholder(box.velka);
        placeholder.open(QIODevice::WriteOnly);
        return box;
    }

    // Whether this system lets a test make the mount namespace.
    static bool available()
    {
        if (::getuid() != 0)
            return false;
        QProcess probe;
        probe.setChildProcessModifier([] {
            if (::unshare(CLONE_NEWNS) != 0)
                ::_exit(3);
        });
        probe.start(QStringLiteral("/bin/true"));
        probe.waitForFinished();
        return probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    }

    // Starts program (the helper, or a copy elsewhere) in the sandbox; with
    // bindVelka off, the Velka beside it is an empty file that can't run.
    void start(QProcess &process, const QString &program, bool bindVelka = true) const
    {
        struct Paths
        {
            QByteArray realHome, home, self, velka;
            bool bindVelka = true;
        };
        auto paths = std::make_shared<Paths>();
        paths->bindVelka = bindVelka;
        const passwd *entry = ::getpwuid(::getuid());
        paths->realHome = entry ? QByteArray(entry->pw_dir) : QByteArray("/");
        paths->home = QFile::encodeName(home);
        paths->self = QFile::encodeName(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
        paths->velka = QFile::encodeName(QFileInfo(program).absolutePath() + QStringLiteral("/velka"));
        if (!QFileInfo::exists(QFile::decodeName(paths->velka))) {
            QFile placeholder(QFile::decodeName(paths->velka));
            placeholder.open(QIODevice::WriteOnly);
        }
        process.setChildProcessModifier([paths] {
            if (::unshare(CLONE_NEWNS) != 0)
                ::_exit(91);
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || ::mount(paths->home.constData(), paths->realHome.constData(), nullptr, MS_BIND, nullptr)
                    != 0
                || (paths->bindVelka
                    && ::mount(paths->self.constData(), paths->velka.constData(), nullptr, MS_BIND, nullptr)
                        != 0))
                ::_exit(92);
        });
        process.start(program, {});
    }
};
