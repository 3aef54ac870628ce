// Registering velka: links for this user, as a build-folder run does at start, and the entry as
// xdg-open reads it without a full desktop (a plain window manager: no desktop named, so xdg-open
// reads the entry itself). The program the entry names is a stand-in that writes down the link it
// was given.

#include "platform/desktopregistration.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace tst_desktopregistration {

class TestDesktopRegistration : public QObject
{
    Q_OBJECT

    // A home of its own, and a session with a display but no desktop named.
    void useHome(const QString &home)
    {
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
        qputenv("XDG_DATA_DIRS", (home + QStringLiteral("/system")).toUtf8());
        qputenv("DISPLAY", ":99");
        for (const char *name : { "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                 "GNOME_DESKTOP_SESSION_ID", "XDG_SESSION_DESKTOP" })
            qunsetenv(name);
    }

    static DesktopRegistration::Folders folders(const QString &home)
    {
        return { home + QStringLiteral("/.local/share"), { home + QStringLiteral("/system") } };
    }

    // The stand-in program, writing its arguments to VELKA_TEST_OUT.
    static QString makeProgram(const QString &folder)
    {
        if (!QDir().mkpath(folder))
            return {};
        QFile program(folder + QStringLiteral("/velka"));
        if (!program.open(QIODevice::WriteOnly))
            return {};
        program.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$VELKA_TEST_OUT\"\n");
        program.close();
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return program.fileName();
    }

    static QList<QByteArray> execLines(const QString &path)
    {
        QFile entry(path);
        if (!entry.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> execs;
        for (const QByteArray &line : entry.readAll().split('\n')) {
            if (line.startsWith("Exec="))
                execs.append(line);
        }
        return execs;
    }

private Q_SLOTS:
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
        const QString out = root.filePath(QStringLiteral("opened.txt"));
        QVERIFY(QDir().mkpath(home));
        const QString program = makeProgram(root.filePath(folder));
        QVERIFY(!program.isEmpty());
        useHome(home);

        // An earlier build's entry, under the name it had then.
        const QString applications = home + QStringLiteral("/.local/share/applications/");
        QVERIFY(QDir().mkpath(applications));
        QFile former(applications + QStringLiteral("velka.desktop"));
        QVERIFY(former.open(QIODevice::WriteOnly));
        former.write("[Desktop Entry]\nType=Application\nName=Velka\nExec=" + program.toUtf8()
            + " %u\nMimeType=x-scheme-handler/velka;\n");
        former.close();

        const DesktopRegistration registration(program, folders(home));
        QVERIFY(!registration.isRegistered());
        QCOMPARE(registration.registerForUser("<svg/>"), QStringList());
        QVERIFY(registration.isRegistered());
        // The entry is named after the AppStream id; the old one would show Velka twice.
        QVERIFY(!QFile::exists(applications + QStringLiteral("velka.desktop")));

        const QList<QByteArray> execs
            = execLines(applications + QStringLiteral("com.tavemoor.velka.desktop"));
        // The application's own Exec line comes first; the launcher's action follows.
        QCOMPARE(execs.size(), 2);
        const QByteArray exec = execs.first();
        QCOMPARE(execs.at(1), exec.chopped(3) + " intent going-cold --notify");
        // "Send to Velka" names the same program.
        QVERIFY(execLines(applications + QStringLiteral("velka-share.desktop"))
                    .contains(exec.chopped(3) + " --share %U"));
        // The path stands bare: no quotes, nothing a space could split.
        QVERIFY2(!exec.contains('"'), exec.constData());
        QCOMPARE(exec.count(' '), 1);
        QVERIFY(exec.endsWith(" %u"));
        if (linked)
            QCOMPARE(QFile::symLinkTarget(QString::fromUtf8(exec.mid(5, exec.size() - 8))),
                QFileInfo(program).absoluteFilePath());
        QVERIFY(QFile::exists(home + QStringLiteral("/.local/share/mime/packages/velka.xml")));
        QVERIFY(QFile::exists(home + QStringLiteral("/.local/share/icons/hicolor/scalable/apps/velka.svg")));

        QProcess mime;
        mime.start(QStringLiteral("xdg-mime"),
            { QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/velka") });
        QVERIFY(mime.waitForFinished(60000));
        QCOMPARE(mime.readAllStandardOutput().trimmed(), QByteArray("com.tavemoor.velka.desktop"));
        // "Send to Velka" is offered for links, and never becomes the opener of every text file.
        QProcess text;
        text.start(QStringLiteral("xdg-mime"),
            { QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain") });
        QVERIFY(text.waitForFinished(60000));
        QVERIFY2(!text.readAllStandardOutput().contains("velka"), "velka answers for text/plain");

        QProcess open;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELKA_TEST_OUT"), out);
        open.setProcessEnvironment(env);
        open.setProcessChannelMode(QProcess::MergedChannels);
        open.start(QStringLiteral("xdg-open"), { QStringLiteral("velka://keepwarm") });
        QVERIFY(open.waitForFinished(60000));
        QVERIFY2(open.exitCode() == 0, open.readAll().constData());
        QFile opened(out);
        QVERIFY(opened.open(QIODevice::ReadOnly));
        QCOMPARE(opened.readAll(), QByteArray("velka://keepwarm\n"));
    }

    // Which entries count as Velka taking its links: the first found in the data folders decides.
    void isRegistered_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("mimeTypes");
        QTest::addColumn<bool>("programThere");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<bool>("byName");
        QTest::newRow("nothing") << QString() << QString() << true << false << false;
        QTest::newRow("the system's entry") << "system"
                                            << "x-scheme-handler/velka;" << true << true << false;
        // The package's entry names the program as "velka", found on the search path.
        QTest::newRow("the package's entry, by name")
            << "system"
            << "x-scheme-handler/velka;application/x-velkabackup;" << true << true << true;
        QTest::newRow("the package's entry, program removed")
            << "system"
            << "x-scheme-handler/velka;" << false << false << true;
        QTest::newRow("the user's entry")
            << "user"
            << "x-scheme-handler/velka;application/x-velkabackup;" << true << true << false;
        QTest::newRow("a build folder that is gone") << "user"
                                                     << "x-scheme-handler/velka;" << false << false << false;
        QTest::newRow("an entry without the scheme") << "user"
                                                     << "text/plain;" << true << false << false;
    }

    void isRegistered()
    {
        QFETCH(QString, where);
        QFETCH(QString, mimeTypes);
        QFETCH(bool, programThere);
        QFETCH(bool, registered);
        QFETCH(bool, byName);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString home = root.filePath(QStringLiteral("home"));
        const QString program = root.filePath(QStringLiteral("bin/velka"));
        if (programThere)
            QVERIFY(!makeProgram(root.filePath(QStringLiteral("bin"))).isEmpty());
        if (!where.isEmpty()) {
            const QString folder = where == u"user" ? home + QStringLiteral("/.local/share/applications")
                                                    : home + QStringLiteral("/system/applications");
            QVERIFY(QDir().mkpath(folder));
            QFile entry(folder + QStringLiteral("/com.tavemoor.velka.desktop"));
            QVERIFY(entry.open(QIODevice::WriteOnly));
            entry.write("[Desktop Entry]\nType=Application\nName=Velka\nExec="
                + (byName ? QByteArray("velka") : program.toUtf8()) + " %u\nMimeType=" + mimeTypes.toUtf8()
                + "\n");
        }
        const QByteArray path = qgetenv("PATH");
        if (byName)
            qputenv("PATH", root.filePath(QStringLiteral("bin")).toUtf8());
        const bool found = DesktopRegistration(program, folders(home)).isRegistered();
        qputenv("PATH", path);
        QCOMPARE(found, registered);
    }
};

VELKA_TEST_GUILESS_MAIN(TestDesktopRegistration)
} // namespace tst_desktopregistration
#include "tst_desktopregistration.moc"
