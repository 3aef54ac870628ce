#include "history/calendarwatch.h"
#include "support/eventloop.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace tst_calendarwatch {

namespace {

// Long enough for the system's file notices on a loaded machine; a notice ends the wait at once.
constexpr int noticeMs = 10'000;

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(text) == text.size();
}

bool appendFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return file.write(text) == text.size();
}

// Writes a new file beside the path and renames it over the path, as careful programs save.
bool replaceFile(const QString &path, const QByteArray &text)
{
    const QString temporary = path + QStringLiteral(".new");
    return writeFile(temporary, text)
        && std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0;
}

// Returns once the notices of every change made so far have been handled: a change made now to a
// file that a watch of its own follows is told after them.
bool noticesHandled()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sentinel");
    if (!writeFile(path, "s"))
        return false;
    CalendarWatch sentinel;
    sentinel.setFiles({ path });
    QSignalSpy told(&sentinel, &CalendarWatch::changed);
    if (!appendFile(path, "s") || !told.wait(noticeMs))
        return false;
    flush();
    return true;
}

} // namespace

class TestCalendarWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writeInPlace();
    void replacedByRenameIsWatchedAgain();
    void fileCreatedLater();
    void folderCreatedLater();
    void removedFile();
    void otherFilesInTheFolderDontCount();
    void setFilesRearms();
};

void TestCalendarWatch::writeInPlace()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("calendar.ics");
    QVERIFY(writeFile(path, "BEGIN:VCALENDAR\n"));
    CalendarWatch watch;
    QSignalSpy changed(&watch, &CalendarWatch::changed);
    watch.setFiles({ path });
    QCOMPARE(changed.count(), 0);

    QVERIFY(appendFile(path, "END:VCALENDAR\n"));
    QVERIFY(changed.wait(noticeMs));
}

void TestCalendarWatch::replacedByRenameIsWatchedAgain()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("calendar.ics");
    QVERIFY(writeFile(path, "one"));
    CalendarWatch watch;
    QSignalSpy changed(&watch, &CalendarWatch::changed);
    watch.setFiles({ path });

    QVERIFY(replaceFile(path, "two"));
    QVERIFY(changed.wait(noticeMs));
    // The new file is watched: a write in place to it is told too.
    QVERIFY(noticesHandled());
    changed.clear();
    QVERIFY(appendFile(path, " three"));
    QVERIFY(changed.wait(noticeMs));

    // Replaced while another program still holds the old file open, so the old file lives on.
    QVERIFY(noticesHandled());
    changed.clear();
    QFile held(path);
    QVERIFY(held.open(QIODevice::ReadOnly));
    QVERIFY(replaceFile(path, "four"));
    QVERIFY(changed.wait(noticeMs));
    QVERIFY(noticesHandled());
    changed.clear();
    QVERIFY(appendFile(path, " five"));
    QVERIFY(changed.wait(noticeMs));
}

void TestCalendarWatch::fileCreatedLater()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("calendar.ics");
    CalendarWatch watch;
    QSignalSpy changed(&watch, &CalendarWatch::changed);
    watch.setFiles({ path });

    QVERIFY(writeFile(path, "BEGIN:VCALENDAR\n"));
    QVERIFY(changed.wait(noticeMs));
    QVERIFY(noticesHandled());
    changed.clear();
    QVERIFY(appendFile(path, "END:VCALENDAR\n"));
    QVERIFY(changed.wait(noticeMs));
}

void TestCalendarWatch::folderCreatedLater()
{
    // The desktop's calendar app makes its folders only when it first runs.
    QTemporaryDir dir;
    const QString folder = dir.filePath("evolution/calendar/system");
    const QString path = folder + QStringLiteral("/calendar.ics");
    CalendarWatch watch;
    QSignalSpy changed(&watch, &CalendarWatch::changed);
    watch.setFiles({ path });

    // Each new folder moves the watch one step closer; the file itself is a change.
    QVERIFY(QDir().mkpath(dir.filePath("evolution")));
    QVERIFY(noticesHandled());
    QVERIFY(QDir().mkpath(dir.filePath("evolution/calendar")));
    QVERIFY(noticesHandled());
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(noticesHandled());
    QCOMPARE(changed.count(), 0);
    QVERIFY(writeFile(path, "BEGIN:VCALENDAR\n"));
    QVERIFY(changed.wait(noticeMs));
    QVERIFY(noticesHandled());
    changed.clear();
    QVERIFY(appendFile(path, "END:VCALENDAR\n"));
    QVERIFY(changed.wait(noticeMs));
}

void TestCalendarWatch::removedFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("calendar.ics");
    QVERIFY(writeFile(path, "x"));
    CalendarWatch watch;
    QSignalSpy changed(&watch, &CalendarWatch::changed);
    watch.setFiles({ path });

    QVERIFY(QFile::remove(path));
    QVERIFY(changed.wait(noticeMs));
    // And when it comes back.
    QVERIFY(noticesHandled());
    changed.clear();
    QVERIFY(writeFile(path, "y"));
    QVERIFY(changed.wait(noticeMs));
}

void TestCalendarWatch::otherFilesInTheFolderDontCount()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("calendar.ics");
    QVERIFY(writeFile(path, "x"));
    CalendarWatch watch;
    QSignalSpy changed(&watch, &CalendarWatch::changed);
    watch.setFiles({ path });

    // A backup beside the calendar changes the folder, not the calendar.
    QVERIFY(writeFile(dir.filePath("calendar.ics~"), "backup"));
    QVERIFY(replaceFile(dir.filePath("other.txt"), "other"));
    QVERIFY(QFile::remove(dir.filePath("calendar.ics~")));
    QVERIFY(noticesHandled());
    QCOMPARE(changed.count(), 0);
    QVERIFY(appendFile(path, "y"));
    QVERIFY(changed.wait(noticeMs));
}

void TestCalendarWatch::setFilesRearms()
{
    QTemporaryDir first;
    QTemporaryDir second;
    const QString a = first.filePath("a.ics");
    const QString b = second.filePath("b.ics");
    QVERIFY(writeFile(a, "a"));
    QVERIFY(writeFile(b, "b"));
    CalendarWatch watch;
    QSignalSpy changed(&watch, &CalendarWatch::changed);
    watch.setFiles({ a, b, a });
    QCOMPARE(watch.files(), (QStringList { a, b }));

    watch.setFiles({ b });
    QCOMPARE(watch.files(), QStringList { b });
    // The file no longer named is no longer watched; the one still named is.
    QVERIFY(appendFile(a, "more"));
    QVERIFY(noticesHandled());
    QCOMPARE(changed.count(), 0);
    QVERIFY(appendFile(b, "more"));
    QVERIFY(changed.wait(noticeMs));
}

VELKA_TEST_GUILESS_MAIN(TestCalendarWatch)
} // namespace tst_calendarwatch
#include "tst_calendarwatch.moc"
