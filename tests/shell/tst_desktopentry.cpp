// The installed desktop entry as xdg-open reads it without a full desktop (a plain window manager:
// no desktop named, so xdg-open reads the entry itself). The program the entry names is a stand-in
// that writes down the link it was given.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace tst_desktopentry {

class TestDesktopEntry : public QObject
{
    Q_OBJECT

    static QString script() { return QStringLiteral(VELKA_FIXTURES "/../../packaging/install-desktop.sh"); }

    // A session with a display but no desktop: only what xdg-open and the install script need.
    static QProcessEnvironment plainSession(const QString &home, const QString &out)
    {
        // Begins empty instead of copying the system's environment, so no variable naming a
        // desktop or a browser can steer xdg-open.
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/share"));
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":99"));
        env.insert(QStringLiteral("VELKA_TEST_OUT"), out);
        return env;
    }

    // True only for a normal exit with status 0 within a minute. The output is handed over for a
    // failed exit too, but stays untouched after a time-out.
    static bool run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
        QByteArray *output = nullptr)
    {
        QProcess process;
        process.setProcessEnvironment(env);
        // Error messages join the normal output, so a failure can be reported from one text.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (!process.waitForFinished(60000)) {
            process.kill();
            // Lets the killed process end before its QProcess is destroyed.
            process.waitForFinished();
            return false;
        }
        const QByteArray said = process.readAll();
        if (output)
            *output = said;
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            qWarning().noquote() << program << arguments << "failed:" << said;
            return false;
        }
        return true;
    }

private Q_SLOTS:
    // The second column says whether the entry is expected to name a link to the program instead
    // of the program itself, which is the case when the folder's path has a space.
    void xdgOpenRunsTheEntry_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("linked");
        QTest::newRow("plain path") << "build/bin" << false;
        QTest::newRow("path with a space") << "Velka build/bin" << true;
    }

    void xdgOpenRunsTheEntry()
    {
        QFETCH(QString, folder);
        QFETCH(bool, linked);
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
            QSKIP("xdg-utils is not installed");

        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString home = root.filePath(QStringLiteral("home"));
        const QString bin = root.filePath(folder);
        const QString out = root.filePath(QStringLiteral("opened.txt"));
        QVERIFY(QDir().mkpath(home));
        QVERIFY(QDir().mkpath(bin));
        QFile program(bin + QStringLiteral("/velka"));
        QVERIFY(program.open(QIODevice::WriteOnly));
        // Writes each argument on a line of its own, so a link split in two would show up as two
        // lines.
        program.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$VELKA_TEST_OUT\"\n");
        // The script must be fully written and closed before anything can run it.
        program.close();
        QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        const QProcessEnvironment env = plainSession(home, out);
        // Started through bash, so the script needs no executable permission of its own.
        QVERIFY(run(QStringLiteral("bash"), { script(), bin }, env));

        QFile entry(home + QStringLiteral("/.local/share/applications/velka.desktop"));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = entry.readAll().split('\n');
        // The application's own Exec line comes first; the launcher's actions follow.
        QByteArray exec;
        QList<QByteArray> actionExecs;
        for (const QByteArray &line : lines) {
            if (line.startsWith("Exec=")) {
                if (exec.isEmpty())
                    exec = line;
                else
                    actionExecs.append(line);
            }
        }
        QCOMPARE(actionExecs.size(), 1);
        // chopped(3) drops the closing " %u": "Exec=/x/velka %u" becomes "Exec=/x/velka", to which
        // the action's arguments are added.
        QCOMPARE(actionExecs.first(), exec.chopped(3) + " intent going-cold --notify");
        // "Send to Velka" names the same program.
        QFile share(home + QStringLiteral("/.local/share/applications/velka-share.desktop"));
        QVERIFY(share.open(QIODevice::ReadOnly));
        // %U takes any number of links, where the main entry's %u takes one.
        QVERIFY(share.readAll().split('\n').contains(exec.chopped(3) + " --share %U"));
        // The path stands bare: no quotes, nothing a space could split.
        QVERIFY2(!exec.contains('"'), exec.constData());
        // The single space is the one before %u, so the path itself has none.
        QCOMPARE(exec.count(' '), 1);
        QVERIFY(exec.endsWith(" %u"));
        if (linked)
            QCOMPARE(QFile::symLinkTarget(QString::fromUtf8(exec.mid(5, exec.size() - 8))),
                QFileInfo(program.fileName()).absoluteFilePath());

        QByteArray said;
        QVERIFY2(run(QStringLiteral("xdg-open"), { QStringLiteral("velka://keepwarm") }, env, &said),
            said.constData());
        QFile opened(out);
        QVERIFY(opened.open(QIODevice::ReadOnly));
        // Read straight after xdg-open returns, which relies on it waiting for the program it
        // starts. The exact match shows that the link arrived whole and as the only argument.
        QCOMPARE(opened.readAll(), QByteArray("velka://keepwarm\n"));
    }
};

VELKA_TEST_GUILESS_MAIN(TestDesktopEntry)
} // namespace tst_desktopentry
#include "support/testmain.h"
#include "tst_desktopentry.moc"
