// People found from the desktop's search: who may be found and how terms match, then GNOME Shell's
// and KRunner's calls over a private session bus, following the Settings switch.

#include "../platform/privatebus.h"
#include "support/encryptedstore.h"
#include "support/testmain.h"
#include "surfaces/peoplesearchprovider.h"

#include "platform/defaults.h"
#include "store/network.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QTest>

namespace tst_peoplesearch {

namespace {

// Sets just the fields named here. The id is a plain number, so 0 is stored as an id of 0 and not
// as a missing one; a test that wants a person without an id has to reset it afterwards.
Contact person(qint64 id, const QString &first, const QString &last, const QString &role = {},
    const QString &company = {})
{
    Contact contact;
    contact.id = id;
    contact.firstName = first;
    contact.lastName = last;
    contact.role = role;
    contact.company = company;
    return contact;
}

} // namespace

// The first three tests call DesktopSearch directly and need no bus. The last two go through a
// BusFixture and are skipped when its private bus can't be reached.
class TestPeopleSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void whoMayBeFound();
    void termsMatchTheStartOfWords_data();
    void termsMatchTheStartOfWords();
    void identifiers_data();
    void identifiers();
    void gnomeShellFollowsTheSwitch();
    void krunnerFindsAndRuns();
};

// Six people go in and three come out, in the order of the network: ids 1, 2 and 5. The sample
// person, the one without an id and the one whose name is only white space are left out.
void TestPeopleSearch::whoMayBeFound()
{
    Network network;
    Contact sample = person(4, QStringLiteral("Sam"), QStringLiteral("Ple"));
    sample.isSample = true;
    Contact unsaved = person(0, QStringLiteral("New"), QString());
    // An id of 0 would still count as having one, so the id is taken away to make this a person
    // not yet saved.
    unsaved.id.reset();
    network.contacts = { person(1, QStringLiteral("Ana"), QStringLiteral("Lee"), QStringLiteral("Founder"),
                             QStringLiteral("Acme")),
        person(2, QString(), QString()), person(3, QStringLiteral("  "), QStringLiteral("\t")), sample,
        unsaved, person(5, QStringLiteral("Bo"), QString(), QStringLiteral("Chef")) };
    const QList<DesktopSearch::Entry> entries = DesktopSearch::entries(network);
    QCOMPARE(entries.size(), 3);
    // Role and company are joined by a middle dot. The parentheses around the entry keep the
    // commas in its braces from being read as further arguments of the macro.
    QCOMPARE(entries.at(0),
        (DesktopSearch::Entry { 1, QStringLiteral("Ana Lee"), QStringLiteral("Founder · Acme") }));
    // Without a name, found as "(no name)"; with a name of only spaces and tabs, not at all.
    QCOMPARE(entries.at(1).name, QStringLiteral("(no name)"));
    // With neither role nor company the description falls back to a fixed text, so a result has a
    // second line even then. With a role alone, as for Bo below, no dot is added.
    QCOMPARE(DesktopSearch::description(entries.at(1)), QStringLiteral("In Velka"));
    QCOMPARE(DesktopSearch::description(entries.at(2)), QStringLiteral("Chef"));
}

void TestPeopleSearch::termsMatchTheStartOfWords_data()
{
    QTest::addColumn<QStringList>("terms");
    QTest::addColumn<QList<qint64>>("found");
    // Found in the surnames Lee and Leeds. The ids are compared as a list, so their order counts
    // too.
    QTest::newRow("start of a surname") << QStringList { "le" } << QList<qint64> { 1, 2 };
    // The terms may match in different fields: “lee” in the surname and “acme” in the company. Ben
    // Leeds has the first but not the second, so he drops out.
    QTest::newRow("every term must match") << QStringList { "lee", "acme" } << QList<qint64> { 1 };
    QTest::newRow("the company") << QStringList { "ACM" } << QList<qint64> { 1 };
    // Letter case is ignored beyond ASCII too, so the capital Ë has to match the small ë in Zoë.
    QTest::newRow("accented, any case") << QStringList { "ZOË" } << QList<qint64> { 3 };
    QTest::newRow("the middle of a word") << QStringList { "cme" } << QList<qint64> {};
    // An empty search finds nobody, where a plain “all terms match” test would hold for everybody.
    QTest::newRow("no terms") << QStringList {} << QList<qint64> {};
    // A term with no letter or digit in it counts for nothing, so this ends like the row without
    // terms.
    QTest::newRow("punctuation only") << QStringList { "--" } << QList<qint64> {};
    QTest::newRow("notes are never searched") << QStringList { "secret" } << QList<qint64> {};
}

void TestPeopleSearch::termsMatchTheStartOfWords()
{
    QFETCH(QStringList, terms);
    QFETCH(QList<qint64>, found);
    Network network;
    Contact ana = person(
        1, QStringLiteral("Ana"), QStringLiteral("Lee"), QStringLiteral("Founder"), QStringLiteral("Acme"));
    // “secret” is the start of a word here, so the row that looks for it would find Ana if the
    // notes were part of the search.
    ana.notes = QStringLiteral("secret plans");
    network.contacts = { ana, person(2, QStringLiteral("Ben"), QStringLiteral("Leeds")),
        person(3, QStringLiteral("Zoë"), QStringLiteral("Park")) };
    QList<qint64> ids;
    // The search runs over the entries and not over the network, so it sees just what entries()
    // put into them.
    for (const DesktopSearch::Entry &entry : DesktopSearch::find(DesktopSearch::entries(network), terms))
        ids.append(entry.id);
    QCOMPARE(ids, found);
}

void TestPeopleSearch::identifiers_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<qint64>("id"); // -2: none
    QTest::newRow("a person") << "person:42" << qint64(42);
    QTest::newRow("the prefix alone") << "person:" << qint64(-2);
    QTest::newRow("letters") << "person:abc" << qint64(-2);
    QTest::newRow("another prefix") << "people:42" << qint64(-2);
    // Twenty digits are more than a qint64 holds, whose largest value has nineteen. The identifier
    // must be refused, not cut down to some other person's id.
    QTest::newRow("too big") << "person:99999999999999999999" << qint64(-2);
    // The digits are good, but person:42 is the one spelling that identifier() gives for 42, so a
    // looser one is refused.
    QTest::newRow("a space") << "person: 42" << qint64(-2);
}

void TestPeopleSearch::identifiers()
{
    QFETCH(QString, identifier);
    QFETCH(qint64, id);
    const std::optional<qint64> parsed = DesktopSearch::personId(identifier);
    QCOMPARE(parsed.value_or(-2), id);
    // What is accepted must come back as the same text, since the desktop hands these identifiers
    // back later to name the person.
    if (parsed)
        QCOMPARE(DesktopSearch::identifier(*parsed), identifier);
}

namespace {

// One process plays both sides: the provider answers on the server connection and the tests ask on
// the client connection, as a desktop would. The bus is declared first and so is destroyed last,
// after what depends on it.
struct BusFixture
{
    PrivateBus bus;
    EncryptedStore data;
    Defaults defaults;
    // A QDBusConnection can't be made without a name, so these two are placeholders until the
    // constructor connects them.
    QDBusConnection server { QString() };
    QDBusConnection client { QString() };
    std::unique_ptr<PeopleSearchProvider> provider;
    // Ids the provider asked the host to show, in order, so a test sees a missing call as well as
    // one too many.
    QList<qint64> shown;
    int peopleShown = 0;
    Contact ana;

    BusFixture()
    {
        // Qt keeps connections by name for the whole process, and connecting under a name in use
        // gives back the old connection. Counting up gives the second fixture searchserver2 and
        // searchclient2, on its own bus.
        static int serial = 0;
        ++serial;
        server = QDBusConnection::connectToBus(bus.address(), QStringLiteral("searchserver%1").arg(serial));
        client = QDBusConnection::connectToBus(bus.address(), QStringLiteral("searchclient%1").arg(serial));
        Contact a;
        a.firstName = QStringLiteral("Ana");
        a.lastName = QStringLiteral("Lee");
        a.company = QStringLiteral("Acme");
        a.notes = QStringLiteral("allergic to cats");
        // The stored copy is kept because it carries the id, which the tests need to build
        // identifiers.
        ana = data.add(a);
        PeopleSearchProvider::Host host;
        // The callbacks hold a pointer to this fixture, so it has to stay where it was made.
        host.store = [this]() -> Store * { return data.store.get(); };
        host.showPerson = [this](qint64 id) { shown.append(id); };
        host.showPeople = [this] { ++peopleShown; };
        provider = std::make_unique<PeopleSearchProvider>(host, defaults, server);
        server.registerService(QStringLiteral("com.tavemoor.velka"));
    }

    ~BusFixture()
    {
        // The provider goes while its connection is still open; the connections are closed by name
        // after that.
        provider.reset();
        QDBusConnection::disconnectFromBus(client.name());
        QDBusConnection::disconnectFromBus(server.name());
    }

    bool ready() const { return !bus.address().isEmpty() && server.isConnected() && client.isConnected(); }

    QDBusMessage call(
        const QString &path, const QString &interface, const QString &method, const QVariantList &arguments)
    {
        QDBusMessage message
            = QDBusMessage::createMethodCall(QStringLiteral("com.tavemoor.velka"), path, interface, method);
        message.setArguments(arguments);
        // The provider lives in this same thread, so a call that simply blocked would wait for an
        // answer nobody could give. This mode keeps the event loop running meanwhile. A failed
        // call comes back as an error message, which the tests look at.
        return client.call(message, QDBus::BlockWithGui);
    }

    QDBusMessage gnome(const QString &method, const QVariantList &arguments)
    {
        return call(PeopleSearchProvider::gnomePath, QStringLiteral("org.gnome.Shell.SearchProvider2"),
            method, arguments);
    }
};

} // namespace

void TestPeopleSearch::gnomeShellFollowsTheSwitch()
{
    BusFixture fixture;
    if (!fixture.ready())
        QSKIP("dbus-daemon is not available");
    // One argument that is itself a list of strings. Without the outer list the terms would be
    // sent as separate arguments.
    const QVariantList terms { QStringList { QStringLiteral("ana") } };

    // Off until the user turns it on: nothing is there to ask.
    QVERIFY(!fixture.provider->isServing());
    QCOMPARE(fixture.gnome(QStringLiteral("GetInitialResultSet"), terms).type(), QDBusMessage::ErrorMessage);

    // The switch takes effect at once: the next line checks it without a turn of the event loop.
    fixture.defaults.setBool(QStringLiteral("spotlight.people"), true);
    QVERIFY(fixture.provider->isServing());
    const QString id = QStringLiteral("person:%1").arg(*fixture.ana.id);
    const QDBusMessage results = fixture.gnome(QStringLiteral("GetInitialResultSet"), terms);
    QCOMPARE(results.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(results.arguments().value(0).toStringList(), QStringList { id });
    // The shell narrows an earlier result by sending its ids back with the longer list of terms.
    // “acm” is found in the company.
    const QDBusMessage narrowed = fixture.gnome(QStringLiteral("GetSubsearchResultSet"),
        { QStringList { id }, QStringList { QStringLiteral("ana"), QStringLiteral("acm") } });
    QCOMPARE(narrowed.arguments().value(0).toStringList(), QStringList { id });
    // The notes are never searched.
    QCOMPARE(fixture.gnome(QStringLiteral("GetInitialResultSet"), { QStringList { QStringLiteral("cats") } })
                 .arguments()
                 .value(0)
                 .toStringList(),
        QStringList());

    // An id that belongs to nobody is left out of the answer; it doesn't turn the whole answer
    // into an error.
    const QDBusMessage metas = fixture.gnome(
        QStringLiteral("GetResultMetas"), { QStringList { id, QStringLiteral("person:999999") } });
    QCOMPARE(metas.type(), QDBusMessage::ReplyMessage);
    // A list of maps reaches the caller still packed, so it has to be streamed out by hand.
    QList<QVariantMap> maps;
    metas.arguments().value(0).value<QDBusArgument>() >> maps;
    QCOMPARE(maps.size(), 1);
    QCOMPARE(maps.first().value(QStringLiteral("id")).toString(), id);
    QCOMPARE(maps.first().value(QStringLiteral("name")).toString(), QStringLiteral("Ana Lee"));
    QCOMPARE(maps.first().value(QStringLiteral("description")).toString(), QStringLiteral("Acme"));
    // The three keys read above and one more; a key added to the answer has to be counted here.
    QCOMPARE(maps.first().size(), 4);

    // The last argument is a uint on purpose: Qt would send a plain 0 as a signed number, and the
    // argument types decide which method is called.
    fixture.gnome(QStringLiteral("ActivateResult"), { id, QStringList(), uint(0) });
    fixture.gnome(
        QStringLiteral("ActivateResult"), { QStringLiteral("person:999999"), QStringList(), uint(0) });
    // Two calls but one person shown: the unknown id opened nothing.
    QCOMPARE(fixture.shown, QList<qint64> { *fixture.ana.id });
    fixture.gnome(QStringLiteral("LaunchSearch"), { QStringList { QStringLiteral("ana") }, uint(0) });
    QCOMPARE(fixture.peopleShown, 1);

    // Off again: gone from the bus.
    fixture.defaults.setBool(QStringLiteral("spotlight.people"), false);
    QVERIFY(!fixture.provider->isServing());
    QCOMPARE(fixture.gnome(QStringLiteral("GetInitialResultSet"), terms).type(), QDBusMessage::ErrorMessage);
}

void TestPeopleSearch::krunnerFindsAndRuns()
{
    BusFixture fixture;
    if (!fixture.ready())
        QSKIP("dbus-daemon is not available");
    fixture.defaults.setBool(QStringLiteral("spotlight.people"), true);
    // KRunner sends what was typed as one string, where GNOME Shell sends a list of terms.
    const QDBusMessage reply = fixture.call(PeopleSearchProvider::krunnerPath,
        QStringLiteral("org.kde.krunner1"), QStringLiteral("Match"), { QStringLiteral("lee") });
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    // Three strings, an int, a double and a map of variants, in that order. Reordering or retyping
    // the fields as they are streamed changes this signature, and the caller could no longer read
    // the matches.
    QCOMPARE(reply.signature(), QStringLiteral("a(sssida{sv})"));
    QList<KRunnerMatch> matches;
    reply.arguments().value(0).value<QDBusArgument>() >> matches;
    QCOMPARE(matches.size(), 1);
    QCOMPARE(matches.first().id, QStringLiteral("person:%1").arg(*fixture.ana.id));
    QCOMPARE(matches.first().text, QStringLiteral("Ana Lee"));
    QCOMPARE(matches.first().properties.value(QStringLiteral("subtext")).toString(), QStringLiteral("Acme"));

    const QDBusMessage actions = fixture.call(
        PeopleSearchProvider::krunnerPath, QStringLiteral("org.kde.krunner1"), QStringLiteral("Actions"), {});
    // Just the type is checked, so the list of actions may be empty but must still be sent as a
    // list of three strings each.
    QCOMPARE(actions.signature(), QStringLiteral("a(sss)"));

    // Run gets the id exactly as Match gave it, which closes the circle from typed text to opened
    // person.
    fixture.call(PeopleSearchProvider::krunnerPath, QStringLiteral("org.kde.krunner1"), QStringLiteral("Run"),
        { matches.first().id, QString() });
    QCOMPARE(fixture.shown, QList<qint64> { *fixture.ana.id });
}

VELKA_TEST_GUILESS_MAIN(TestPeopleSearch)
} // namespace tst_peoplesearch
#include "tst_peoplesearch.moc"
