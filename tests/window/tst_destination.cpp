/*
 * Checks that places in the window survive being written as text ids and read back. One table
 * pairs places with their exact ids and is run in both directions; a second holds ids that are
 * only read, among them malformed ones that must give no place at all. The last test covers
 * equality and hashing directly, without a table.
 */
#include "support/testmain.h"
#include "window/destination.h"

#include <QTest>

namespace tst_destination {

class TestDestination : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void idsRoundTrip_data();
    void idsRoundTrip();
    void readsBack_data();
    void readsBack();
    void equalityAndHash();
};

void TestDestination::idsRoundTrip_data()
{
    QTest::addColumn<Destination>("place");
    QTest::addColumn<QString>("id");
    QTest::newRow("share") << Destination::share() << "share";
    QTest::newRow("keepWarm") << Destination::keepWarm() << "keepWarm";
    QTest::newRow("contacts") << Destination::contacts() << "contacts";
    QTest::newRow("sources") << Destination::sources() << "sources";
    // Only the first colon separates the kind from the name, so circle:a:b has to read back as the
    // circle named a:b.
    QTest::newRow("circle with colon") << Destination::circle("a:b") << "circle:a:b";
    QTest::newRow("empty circle") << Destination::circle(QString()) << "circle:";
    QTest::newRow("project") << Destination::project(7) << "project:7";
    QTest::newRow("negative person") << Destination::person(-5) << "person:-5";
    // The largest qint64; one more, as in the overflow row of readsBack_data, gives no place.
    QTest::newRow("largest id") << Destination::person(std::numeric_limits<qint64>::max())
                                << "person:9223372036854775807";
}

void TestDestination::idsRoundTrip()
{
    QFETCH(Destination, place);
    QFETCH(QString, id);
    QCOMPARE(place.id(), id);
    QCOMPARE(Destination::fromId(id), std::optional<Destination>(place));
}

void TestDestination::readsBack_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<std::optional<Destination>>("expected");
    const std::optional<Destination> nothing;
    QTest::newRow("project alone") << "project:" << nothing;
    QTest::newRow("project letters") << "project:12x" << nothing;
    QTest::newRow("project spaced") << "project: 12" << nothing;
    // The plus is accepted, but project(12) writes itself as project:12, so this id can't be in
    // the round-trip table.
    QTest::newRow("project plus") << "project:+12" << std::optional(Destination::project(12));
    QTest::newRow("project overflow") << "project:9223372036854775808" << nothing;
    // A find isn't restored from its id: the text after the colon is dropped and Share opens
    // instead.
    QTest::newRow("find reopens share") << "find:example.com/a" << std::optional(Destination::share());
    QTest::newRow("capital Share") << "Share" << nothing;
    QTest::newRow("keep warm spaced") << "keep warm" << nothing;
    QTest::newRow("empty") << "" << nothing;
}

void TestDestination::readsBack()
{
    QFETCH(QString, id);
    QFETCH(std::optional<Destination>, expected);
    QCOMPARE(Destination::fromId(id), expected);
}

void TestDestination::equalityAndHash()
{
    // The number alone doesn't identify a place; the kind must take part in both equality and the
    // id.
    QVERIFY(Destination::project(7) != Destination::person(7));
    QVERIFY(Destination::project(7).id() != Destination::person(7).id());
    QVERIFY(Destination::share() != Destination::circle(QString()));
    QCOMPARE(qHash(Destination::circle("Friends")), qHash(Destination::circle("Friends")));
    QVERIFY(Destination::circle("Friends") != Destination::circle("friends"));
    QVERIFY(Destination::find("x") != Destination::circle("x"));
}

VELKA_TEST_GUILESS_MAIN(TestDestination)
} // namespace tst_destination
#include "tst_destination.moc"
