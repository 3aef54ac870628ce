// What velka-widgets reads (the snapshot and where the widgets stand) when something other than a
// small file stands in the file's place: it reads nothing, at once, and never waits on it.

#include "surfaces/widgetsnapshot.h"
#include "widgets/placements.h"

#include "support/testmain.h"

#include <QFile>
#include <QFuture>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tst_strangefiles {

class TestStrangeFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readAsNothingWithoutWaiting_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("thing");
        for (const char *reader : { "snapshot", "placements" }) {
            for (const char *thing :
                { "a pipe", "a folder", "a link to /dev/zero", "a link loop", "too large" })
                QTest::addRow("%s, %s", reader, thing)
                    << QString::fromLatin1(reader) << QString::fromLatin1(thing);
        }
    }

    void readAsNothingWithoutWaiting()
    {
        QFETCH(QString, reader);
        QFETCH(QString, thing);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("widgets.json"));
        const QByteArray name = QFile::encodeName(path);
        if (thing == u"a pipe") {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (thing == u"a folder") {
            QCOMPARE(::mkdir(name.constData(), 0700), 0);
        } else if (thing == u"a link to /dev/zero") {
            QCOMPARE(::symlink("/dev/zero", name.constData()), 0);
        } else if (thing == u"a link loop") {
            QCOMPARE(::symlink(name.constData(), name.constData()), 0);
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Valid JSON, only longer than either reader takes.
            file.write(
                "{\"widgets\":[],\"padding\":\"" + QByteArray(WidgetSnapshot::largestFile, 'x') + "\"}");
        }

        QFuture<bool> read = QtConcurrent::run([reader, path] {
            if (reader == u"snapshot")
                return !WidgetSnapshot::read(path).has_value();
            return Placements(path).load().isEmpty();
        });
        const bool finished = QTest::qWaitFor([&] { return read.isFinished(); }, 10000);
        if (!finished && thing == u"a pipe") {
            // Lets a reader that waits for a writer go, so the run can end.
            const int writer = ::open(name.constData(), O_WRONLY);
            if (writer >= 0)
                ::close(writer);
            read.waitForFinished();
        }
        QVERIFY2(finished, "the reader waited on what stands in the file's place");
        QVERIFY(read.result());
    }
};

VELKA_TEST_GUILESS_MAIN(TestStrangeFiles)
} // namespace tst_strangefiles
#include "tst_strangefiles.moc"
