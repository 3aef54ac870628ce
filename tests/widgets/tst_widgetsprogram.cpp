/*
 * Runs the widgets program inside the test process against a private session bus and temporary
 * files. The long test follows one program through its life: it restores saved placements, claims
 * its bus name, turns a second copy away, follows changes of the snapshot file, saves a move, and
 * gives up the name when the last widget is removed. Its steps build on each other, so their order
 * matters. The short test covers a start with no saved placements and no bus.
 */
#include "widgets/views/widgetsprogram.h"
#include "widgets/views/widgetwindow.h"

#include "../platform/privatebus.h"
#include "support/eventloop.h"
#include "support/testmain.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace tst_widgetsprogram {

const QString widgetsName = QStringLiteral("com.tavemoor.velka.widgets");
const QString fixture = QStringLiteral(VELKA_FIXTURES "/widgets/widgets.json");

// Asks the bus itself whether the name is taken, so it can be called on a connection other than
// the program's and shows what another process would see.
bool owned(const QDBusConnection &bus)
{
    return bus.interface()->isServiceRegistered(widgetsName).value();
}

// Replaces the file the way Velka does: a new file renamed over the old one.
void replaceSnapshot(const QString &path, const QByteArray &bytes)
{
    // The bytes go to a temporary file, and the path keeps its old content until commit(), so a
    // reader does not meet a half-written snapshot.
    QSaveFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    QVERIFY(out.commit());
}

// The program as a whole: its name on a private session bus, its widgets following the file.
class TestWidgetsProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placedWidgetsHoldTheNameAndFollowTheFile()
    {
        PrivateBus bus;
        if (bus.address().isEmpty())
            QSKIP("dbus-daemon could not be started");
        // Separately named connections count as separate clients of the bus, even within one
        // process. Without that, the second copy below could not find the name taken by someone
        // else.
        QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), QStringLiteral("widgets"));
        QDBusConnection velka = QDBusConnection::connectToBus(bus.address(), QStringLiteral("velka"));
        QTemporaryDir dir;
        const QString snapshot = WidgetSnapshot::fileIn(dir.path());
        const Placements placements(dir.filePath(QStringLiteral("placements.json")));
        QVERIFY(placements.save({ { WidgetKind::goingCold, WidgetFamily::medium, QPoint(300, 20) },
            { WidgetKind::intro, WidgetFamily::small, QPoint(20, 20) } }));

        WidgetsProgram program(snapshot, placements, connection);
        QList<QUrl> opened;
        program.setOpener([&opened](const QUrl &link) { opened.append(link); });
        QVERIFY(program.start());
        QVERIFY(owned(velka));
        const QList<WidgetWindow *> windows = program.windows();
        QCOMPARE(windows.size(), 2);
        QCOMPARE(windows.at(0)->kind(), WidgetKind::goingCold);
        QCOMPARE(windows.at(0)->pos(), QPoint(300, 20));
        WidgetWindow *intro = windows.at(1);
        // No snapshot file has been written yet, so the intro widget falls back to the general
        // link.
        QCOMPARE(intro->link(), QUrl(QStringLiteral("velka://keepwarm")));

        // A second copy finds the name taken.
        QDBusConnection again = QDBusConnection::connectToBus(bus.address(), QStringLiteral("again"));
        {
            WidgetsProgram second(snapshot, placements, again);
            QVERIFY(!second.start());
            QVERIFY(second.windows().isEmpty());
        }

        // Velka writes the file: the widgets show it.
        QFile in(fixture);
        QVERIFY(in.open(QIODevice::ReadOnly));
        replaceSnapshot(snapshot, in.readAll());
        // The change arrives through the event loop, so the test waits for the new link instead of
        // reading it at once.
        QVERIFY(
            settle([&] { return intro->link() == QUrl(QStringLiteral("velka://intro?key=intro:3-27")); }));
        // Another program spoils it: the widgets refuse it and show their no-data state.
        replaceSnapshot(snapshot, QByteArray(R"({"coldCount":"many"})"));
        // A count that is not a number spoils the whole snapshot: the earlier intro must not
        // linger.
        QVERIFY(settle([&] { return intro->link() == QUrl(QStringLiteral("velka://keepwarm")); }));

        // A widget moved stays where the user left it.
        intro->move(QPoint(50, 400));
        // The signal is emitted by hand in place of a real drag, and the program answers it by
        // saving the new position. Index 1 is the intro widget, as in the saved list.
        Q_EMIT intro->moved(intro->pos());
        QCOMPARE(placements.load().at(1).position, QPoint(50, 400));

        QSignalSpy allRemoved(&program, &WidgetsProgram::allRemoved);
        program.add(WidgetKind::intro, WidgetFamily::medium);
        QCOMPARE(placements.load().size(), 3);
        for (WidgetWindow *window : program.windows())
            program.remove(window);
        // Three widgets are removed, but the signal comes once, for the last of them.
        QCOMPARE(allRemoved.size(), 1);
        QVERIFY(placements.load().isEmpty());
        // No widget placed: Velka sees the name go.
        QVERIFY(!owned(velka));
    }

    void aFirstStartPlacesTheGoingColdWidget()
    {
        QTemporaryDir dir;
        // A QDBusConnection made from a name that was never connected is a disconnected one.
        // Starting must still succeed without a bus and without a snapshot path.
        WidgetsProgram program(std::nullopt, Placements(dir.filePath(QStringLiteral("placements.json"))),
            QDBusConnection(QStringLiteral("nowhere")));
        QVERIFY(program.start());
        QCOMPARE(program.windows().size(), 1);
        QCOMPARE(program.windows().first()->kind(), WidgetKind::goingCold);
        QCOMPARE(program.windows().first()->family(), WidgetFamily::small);
    }
};

VELKA_TEST_WIDGETS_MAIN(TestWidgetsProgram)
} // namespace tst_widgetsprogram
#include "tst_widgetsprogram.moc"
