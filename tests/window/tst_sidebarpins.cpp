/*
 * Checks how pinned sidebar entries are turned into one text and back, and how stored pins are
 * then matched against the people, circles and projects of a network. The decoding tests give
 * single lines to Pin::decode and whole lists to Pin::decodeList, and compare the result with pins
 * built directly. The last test puts such a text under the "sidebar.pinned" setting through
 * networkWith and reads it with pinnedItems. The tests share no state, so they can run in any
 * order.
 */
#include "people/circles.h"
#include "support/testmain.h"
#include "window/sidebarpins.h"

#include <QTest>

namespace tst_sidebarpins {

namespace {

// One person (12) in two circles, an active project 3 and a done project 4: enough for a pin list
// to name things that resolve and things that don't. The text goes in unparsed, just as the
// setting would hold it.
Network networkWith(const QString &pins)
{
    Network network;
    Contact ana;
    ana.id = 12;
    ana.firstName = QStringLiteral("Ana");
    // The space in front of "Run" counts: resolving() pins both "circle:Run" and "circle: Run" and
    // expects the second alone to match.
    ana.circles = { QStringLiteral("Book club"), QStringLiteral(" Run") };
    network.contacts.append(ana);
    Project active;
    active.id = 3;
    active.status = Project::Status::active;
    Project done;
    done.id = 4;
    done.status = Project::Status::done;
    network.projects = { active, done };
    network.settings.insert(QStringLiteral("sidebar.pinned"), pins);
    return network;
}

} // namespace

class TestSidebarPins : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noPins();
    void roundTrip();
    void malformedLines_data();
    void malformedLines();
    void plainNumbersAfterRewrite();
    void circleNamesKeptWhole();
    void repeatsDropped();
    void forgedCircleNames_data();
    void forgedCircleNames();
    void resolving();
};

void TestSidebarPins::noPins()
{
    QVERIFY(Pin::decodeList(std::nullopt).isEmpty());
    QVERIFY(Pin::decodeList(QString()).isEmpty());
    QCOMPARE(Pin::encodeList({}), QString());
    Network network;
    QVERIFY(pinnedItems(network).isEmpty());
}

void TestSidebarPins::roundTrip()
{
    const QString text = QStringLiteral("person:12\ncircle:Book club");
    const QList<Pin> pins = Pin::decodeList(text);
    QCOMPARE(pins, (QList<Pin> { Pin::person(12), Pin::circle(QStringLiteral("Book club")) }));
    QCOMPARE(Pin::encodeList(pins), text);
    // A negative id keeps its sign in the text.
    QCOMPARE(Pin::encodeList({ Pin::project(-7) }), QStringLiteral("project:-7"));
}

void TestSidebarPins::malformedLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("no colon") << "person12";
    QTest::newRow("nothing after colon") << "person:";
    // Leading colons alone don't spoil a line, as "::project:" shows further down, but here no
    // kind or value follows them.
    QTest::newRow("only colons") << ":::";
    QTest::newRow("capital kind") << "Person:12";
    QTest::newRow("other kind") << "tag:12";
    QTest::newRow("not numeric") << "person:twelve";
    QTest::newRow("spaced id") << "person: 12";
    // One more than the largest signed 64-bit number, which is itself accepted in
    // plainNumbersAfterRewrite().
    QTest::newRow("out of range") << "project:9223372036854775808";
    QTest::newRow("sign alone") << "person:-";
}

void TestSidebarPins::malformedLines()
{
    QFETCH(QString, line);
    QVERIFY(!Pin::decode(line));
    // The bad line stands between two good ones, after a blank line, to show that it costs neither
    // neighbour its pin.
    const QList<Pin> pins
        = Pin::decodeList(QStringLiteral("project:3\n\n") + line + QStringLiteral("\nperson:1"));
    QCOMPARE(pins, (QList<Pin> { Pin::project(3), Pin::person(1) }));
}

void TestSidebarPins::plainNumbersAfterRewrite()
{
    // A plus sign and leading zeros are read as part of the number, so writing the list again
    // gives "person:12" and not the text it came from.
    QCOMPARE(Pin::decode(QStringLiteral("person:+0012")), std::optional(Pin::person(12)));
    QCOMPARE(Pin::decode(QStringLiteral("::project:9223372036854775807")),
        std::optional(Pin::project(9223372036854775807LL)));
    QCOMPARE(Pin::encodeList(Pin::decodeList(QStringLiteral("person:+0012"))), QStringLiteral("person:12"));
}

void TestSidebarPins::circleNamesKeptWhole()
{
    // For a circle, what follows the kind's colon is the name as it stands, later colons and
    // leading spaces included. A person's id is stricter: "person: 12" is refused above.
    QCOMPARE(Pin::decode(QStringLiteral("circle:Team: London")), std::optional(Pin::circle("Team: London")));
    QCOMPARE(Pin::decode(QStringLiteral("circle: Run")), std::optional(Pin::circle(" Run")));
    QVERIFY(Pin::circle(QStringLiteral("Run")) != Pin::circle(QStringLiteral("run")));
}

void TestSidebarPins::repeatsDropped()
{
    // Repeats are found by comparing decoded pins, not text: "person:01" equals "person:1". The
    // first of each stays in its place, so five lines give three pins.
    const QList<Pin> pins
        = Pin::decodeList(QStringLiteral("person:1\ncircle:A\nperson:01\nperson:2\ncircle:A"));
    QCOMPARE(pins, (QList<Pin> { Pin::person(1), Pin::circle("A"), Pin::person(2) }));
}

void TestSidebarPins::forgedCircleNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("line feed") << "Book club\nperson:99";
    QTest::newRow("carriage return") << "Book club\rperson:99";
    QTest::newRow("line separator") << "Book club\u2028person:99";
    QTest::newRow("other control") << "Book\u001Fclub";
}

void TestSidebarPins::forgedCircleNames()
{
    QFETCH(QString, name);
    // A circle name never carries these: the circle rules refuse or flatten them.
    QVERIFY(!Circles::adding(name, {}, {}).contains(name));
    // A pin with such a name writes nothing, so no second pin can be smuggled into the setting.
    const Pin forged = Pin::circle(name);
    QVERIFY(!forged.isStorable());
    QCOMPARE(Pin::encodeList({ Pin::person(1), forged }), QStringLiteral("person:1"));
    QVERIFY(!Pin::decodeList(Pin::encodeList({ forged })).contains(Pin::person(99)));
    // A stored line holding such a name is dropped when read.
    QVERIFY(!Pin::decode(QStringLiteral("circle:") + QString(name).replace(u'\n', u'\r')));
}

void TestSidebarPins::resolving()
{
    // Of these seven, project 4 is done, no circle is called "Run" without the space, and nobody
    // has id 13. The other four come back in stored order.
    Network network = networkWith(QStringLiteral(
        "project:4\ncircle:Run\ncircle: Run\nperson:13\nproject:3\nperson:12\ncircle:Book club"));
    QCOMPARE(pinnedItems(network),
        (QList<Pin> { Pin::circle(" Run"), Pin::project(3), Pin::person(12), Pin::circle("Book club") }));

    // A done project comes back when made active again; a person when someone has the id again.
    network.projects[1].status = Project::Status::active;
    Contact again;
    again.id = 13;
    network.contacts.append(again);
    // Project 4 and person 13 join the earlier four; "circle:Run" still matches nothing.
    QCOMPARE(pinnedItems(network).size(), 6);

    // A circle nobody carries any more disappears.
    network.contacts[0].circles = { QStringLiteral("book club") };
    QVERIFY(!pinnedItems(network).contains(Pin::circle("Book club")));
}

VELKA_TEST_GUILESS_MAIN(TestSidebarPins)
} // namespace tst_sidebarpins
#include "tst_sidebarpins.moc"
