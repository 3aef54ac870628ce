/*
 * Checks what answering a nudge does to the window's state. Each table row gives a nudge's kind,
 * action, person and meeting, with the state expected afterwards. The test starts a workspace from
 * a known place and selection, passes the responder callbacks that count window openings and note
 * check-ins, then compares everything the answer could have changed. The same answer is then given
 * once more with no network loaded.
 */
#include "store/network.h"
#include "support/testmain.h"
#include "window/nudgeresponder.h"
#include "window/workspace.h"

#include <QTest>

namespace tst_nudgeresponder {

// What answering a nudge opens: routed by its kind and action to the right place and person.
class TestNudgeResponder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void routes_data();
    void routes();
};

void TestNudgeResponder::routes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("action");
    QTest::addColumn<std::optional<qint64>>("contact");
    QTest::addColumn<std::optional<QString>>("meeting");
    QTest::addColumn<int>("shown");
    QTest::addColumn<std::optional<Destination>>("destination");
    QTest::addColumn<std::optional<KeepWarmItem>>("selection");
    QTest::addColumn<QSet<qint64>>("selected");
    QTest::addColumn<std::optional<LogRequest>>("logRequest");
    QTest::addColumn<QList<qint64>>("checkedIn");

    // The selection routes() starts with. A row that expects it says the answer must leave the
    // selection alone, while an empty one says it must be cleared.
    const std::optional<KeepWarmItem> previous = KeepWarmItem::cold(3);
    // Person 7 exists, yet a plain click doesn't select them; it only opens Keep Warm and clears
    // the earlier selection.
    QTest::newRow("going cold, clicked: Keep Warm, nothing selected")
        << "goingCold"
        << "default" << std::optional<qint64>(7) << std::optional<QString>(QString()) << 1
        << std::optional(Destination::keepWarm()) << std::optional<KeepWarmItem>() << QSet<qint64> {}
        << std::optional<LogRequest>() << QList<qint64> {};
    // The check-in happens without the window: it is shown 0 times, and the place stays at Share,
    // where the test began.
    QTest::newRow("going cold, act: a check-in, no window")
        << "goingCold"
        << "act" << std::optional<qint64>(7) << std::optional<QString>(QString()) << 0
        << std::optional(Destination::share()) << previous << QSet<qint64> {} << std::optional<LogRequest>()
        << QList<qint64> { 7 };
    // Nobody in the network has id 42, so there is no check-in, and the window isn't opened in its
    // place.
    QTest::newRow("going cold, act for a deleted person: nothing")
        << "goingCold"
        << "act" << std::optional<qint64>(42) << std::optional<QString>(QString()) << 0
        << std::optional(Destination::share()) << previous << QSet<qint64> {} << std::optional<LogRequest>()
        << QList<qint64> {};
    QTest::newRow("brief: that meeting's brief")
        << "brief"
        << "act" << std::optional<qint64>(7) << std::optional<QString>("m1") << 1
        << std::optional(Destination::keepWarm()) << std::optional(KeepWarmItem::meeting("m1"))
        << QSet<qint64> {} << std::optional<LogRequest>() << QList<qint64> {};
    // Without a meeting to select, the brief falls back to Keep Warm with the selection cleared,
    // like a clicked goingCold nudge.
    QTest::newRow("brief without a meeting: Keep Warm")
        << "brief"
        << "default" << std::optional<qint64>(7) << std::optional<QString>() << 1
        << std::optional(Destination::keepWarm()) << std::optional<KeepWarmItem>() << QSet<qint64> {}
        << std::optional<LogRequest>() << QList<qint64> {};
    // Three things change together: the place becomes Contacts, person 7 is selected, and a
    // meeting is ready to be logged for them. The Keep Warm selection isn't touched.
    QTest::newRow("after a meeting: the person, logging the meeting")
        << "afterMeeting"
        << "act" << std::optional<qint64>(7) << std::optional<QString>("m1") << 1
        << std::optional(Destination::contacts()) << previous << QSet<qint64> { 7 }
        << std::optional(LogRequest { 7, Interaction::Kind::meeting }) << QList<qint64> {};
    // The window is still shown once, unlike for goingCold with act, but the place stays at Share
    // and no log is requested.
    QTest::newRow("after a meeting, the person deleted meanwhile: only the window")
        << "afterMeeting"
        << "default" << std::optional<qint64>(42) << std::optional<QString>("m1") << 1
        << std::optional(Destination::share()) << previous << QSet<qint64> {} << std::optional<LogRequest>()
        << QList<qint64> {};
    QTest::newRow("after a meeting without a person")
        << "afterMeeting"
        << "act" << std::optional<qint64>(-1) << std::optional<QString>("m1") << 1
        << std::optional(Destination::share()) << previous << QSet<qint64> {} << std::optional<LogRequest>()
        << QList<qint64> {};
}

void TestNudgeResponder::routes()
{
    QFETCH(QString, kind);
    QFETCH(QString, action);
    QFETCH(std::optional<qint64>, contact);
    QFETCH(std::optional<QString>, meeting);
    QFETCH(int, shown);
    QFETCH(std::optional<Destination>, destination);
    QFETCH(std::optional<KeepWarmItem>, selection);
    QFETCH(QSet<qint64>, selected);
    QFETCH(std::optional<LogRequest>, logRequest);
    QFETCH(QList<qint64>, checkedIn);

    // Grace, id 7, is the only person, so the rows' 42 and -1 find nobody.
    auto network = std::make_shared<Network>();
    Contact grace;
    grace.id = 7;
    grace.firstName = QStringLiteral("Grace");
    network->contacts = { grace };
    Workspace workspace;
    // Share is a place none of the routes leads to, so a row expecting it proves that the place
    // was left as it was.
    workspace.setDestination(Destination::share());
    workspace.setKeepWarmSelection(KeepWarmItem::cold(3));
    int windowShown = 0;
    QList<qint64> checks;
    // The callbacks work on the two locals above by reference, so those must outlive the
    // responder.
    const NudgeResponder respond(
        workspace, [network] { return network; }, [&] { ++windowShown; },
        [&](const Contact &person) { checks.append(*person.id); });

    respond({ kind, action, contact, meeting });
    QCOMPARE(windowShown, shown);
    QCOMPARE(workspace.destination(), destination);
    QCOMPARE(workspace.keepWarmSelection(), selection);
    QCOMPARE(workspace.selectedContactIds(), selected);
    QCOMPARE(workspace.logRequest(), logRequest);
    QCOMPARE(checks, checkedIn);

    // Without a network yet, nobody is found.
    const NudgeResponder early(workspace, [] { return std::shared_ptr<const Network>(); }, {}, {});
    // Runs after all comparisons because it shares the workspace and could change it. It only has
    // to return, with a null network and neither of the other callbacks given.
    early({ kind, action, contact, meeting });
}

VELKA_TEST_GUILESS_MAIN(TestNudgeResponder)
} // namespace tst_nudgeresponder
#include "tst_nudgeresponder.moc"
