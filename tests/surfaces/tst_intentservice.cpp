// The intents over a private session bus: the running side (IntentService over a real encrypted
// store) on one connection, `velka intent …` (IntentCommand) on another, as two programs meet.

#include "../platform/privatebus.h"
#include "support/encryptedstore.h"
#include "support/fulldisk.h"
#include "support/testmain.h"
#include "surfaces/intentcommand.h"
#include "surfaces/intentservice.h"

#include "store/network.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace tst_intentservice {

namespace {

// Both ends of the intents on a private bus, over a store with a few people.
struct Fixture
{
    // Members are destroyed in reverse order of declaration. The bus comes first so that it
    // outlives the store, the connections and the service, and the service, declared after them,
    // goes before what it uses.
    PrivateBus bus;
    EncryptedStore data;
    // QDBusConnection has no default constructor, so both connections start as placeholders that
    // the constructor body replaces.
    QDBusConnection server { QString() };
    QDBusConnection client { QString() };
    std::unique_ptr<IntentService> service;
    // Read each time the service asks for the store, so a test can clear it after construction and
    // make the running service meet missing data.
    bool storeOpened = true;

    // From here on the fixture records what the service and the command asked for, in order. The
    // tests compare the whole lists, so an extra call fails as surely as a missing one.
    QList<qint64> shown;
    QStringList notices;
    QStringList undoNames;
    // Kept instead of run, so that a test decides when to undo. Entries line up by index with
    // undoNames.
    QList<std::function<void()>> undos;
    QStringList questions;
    // Looked up when the question is put, so it can change between two runs of one fixture.
    bool answerYes = true;
    // Whether someone is at a terminal to be asked.
    bool canAsk = true;

    // The contacts as the store returned them, with their ids filled in. The tests read ids from
    // these copies and never assume a number.
    Contact ana;
    Contact ben;
    Contact cleo;

    Fixture()
    {
        // Qt keeps connections in a registry by name and hands back the existing one when a name
        // is reused. Numbering the names gives each fixture its own pair: server1 and client1,
        // then server2 and client2.
        static int serial = 0;
        ++serial;
        server = QDBusConnection::connectToBus(bus.address(), QStringLiteral("server%1").arg(serial));
        client = QDBusConnection::connectToBus(bus.address(), QStringLiteral("client%1").arg(serial));

        Contact a;
        a.firstName = QStringLiteral("Ana");
        a.lastName = QStringLiteral("Lee");
        a.role = QStringLiteral("Founder");
        a.cadenceDays = 30;
        // 45 days and an hour ago against a 30-day target makes Ana 15 days over. The host passes
        // no clock to the service, so the date is counted back from the real time and not from a
        // fixed one.
        a.createdAt = QDateTime::currentDateTimeUtc().addDays(-45).addSecs(-3600);
        ana = data.add(a);
        // Ben shares Ana's surname, which makes "Lee" ambiguous, and like Cleo he has no target,
        // so Ana is the one person going cold.
        Contact b;
        b.firstName = QStringLiteral("Ben");
        b.lastName = QStringLiteral("Lee");
        ben = data.add(b);
        Contact c;
        c.firstName = QStringLiteral("Cleo");
        c.lastName = QStringLiteral("Park");
        cleo = data.add(c);

        IntentService::Host host;
        // The callbacks capture this, so a Fixture must stay where it was constructed: a moved or
        // copied one would leave the service talking to the old object.
        host.store = [this]() -> Store * { return storeOpened ? data.store.get() : nullptr; };
        host.showPerson = [this](qint64 id) { shown.append(id); };
        host.showNotice = [this](const QString &notice) { notices.append(notice); };
        host.registerUndo = [this](const QString &name, std::function<void()> undo) {
            undoNames.append(name);
            undos.append(std::move(undo));
        };
        // The text placed in the notice, as in "Ctrl+Z undoes."
        host.undoKeys = QStringLiteral("Ctrl+Z");
        service = std::make_unique<IntentService>(host);
        // The service is put on the connection before the name is claimed, so a caller that sees
        // the name cannot get there ahead of it.
        service->registerOn(server);
        server.registerService(IntentService::serviceName);
    }

    ~Fixture()
    {
        // Removes the names from Qt's registry. This body runs before the members are destroyed,
        // and the connection objects held by the fixture keep their references until then.
        QDBusConnection::disconnectFromBus(client.name());
        QDBusConnection::disconnectFromBus(server.name());
    }

    // False when no bus could be started or reached. Tests check it first and skip, because a
    // machine without dbus-daemon says nothing about the intents.
    bool ready() const { return !bus.address().isEmpty() && server.isConnected() && client.isConnected(); }

    struct Run
    {
        // A value no run is expected to return, so a status that was never set cannot pass for
        // success.
        int status = -1;
        QString out;
        QString err;
    };

    Run run(const QStringList &arguments)
    {
        Run result;
        QTextStream out(&result.out);
        QTextStream err(&result.err);
        IntentCommand::Io io;
        io.out = &out;
        io.err = &err;
        // Leaving confirm unset is how the command learns that nobody can be asked. That differs
        // from a confirm that answers no, and the two lead to different sentences.
        if (canAsk) {
            io.confirm = [this](const QString &question) {
                questions.append(question);
                return answerYes;
            };
        }
        // A new command for each run, as each start of the program would make. It gets the client
        // connection, so its requests reach the service over the bus and not by a direct call.
        IntentCommand command(client, io);
        result.status = command.run(arguments);
        out.flush();
        err.flush();
        return result;
    }

    QList<Interaction> history(const Contact &contact) const
    {
        // The snapshot is brought up to date before it is read, so that a write just made through
        // the service is seen. A person without conversations gives an empty list.
        data.catchUp();
        return data.store->network()->historyByContact.value(*contact.id);
    }
};

} // namespace

class TestIntentService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs initTestCase once before the other slots, so the hook is in place before the
    // first fixture opens a store.
    void initTestCase() { FullDisk::install(); }
    void goingColdFromTheCommandLine();
    void aFullDriveIsNamed();
    void logTouchWritesAndCanBeUndone();
    void logTouchAsksFirst();
    void refusedWithASentence_data();
    void refusedWithASentence();
    void wrongTypesOnTheBusAreRefused();
    void openShowsThePerson();
    void withoutDataEveryIntentSaysSo();
    void peopleAreFoundAndSuggested();
    void aNameStandsForItsPerson_data();
    void aNameStandsForItsPerson();
    void controlCharactersAreWrittenEscaped();
    void peopleByTheirIds();
    void aStartedVelkaThatEndsIsNotWaitedFor();
};

void TestIntentService::goingColdFromTheCommandLine()
{
    Fixture fixture;
    if (!fixture.ready())
        QSKIP("dbus-daemon is not available");
    const Fixture::Run run = fixture.run({ QStringLiteral("going-cold") });
    QCOMPARE(run.status, 0);
    QVERIFY2(run.out.startsWith(QStringLiteral("One person is going cold: Ana Lee, 15 days over.\n")),
        qPrintable(run.out));
    // The listing adds the id to each person because names can be ambiguous, and the other intents
    // accept an id in place of a name.
    QVERIFY2(run.out.contains(QStringLiteral("  Ana Lee — Founder (id %1)").arg(*fixture.ana.id)),
        qPrintable(run.out));
}

void TestIntentService::logTouchWritesAndCanBeUndone()
{
    Fixture fixture;
    if (!fixture.ready())
        QSKIP("dbus-daemon is not available");
    const Fixture::Run run = fixture.run({ QStringLiteral("log-touch"), QStringLiteral("Ana"),
        QStringLiteral("--kind"), QStringLiteral("meeting"), QStringLiteral("--yes") });
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("Logged a met up with Ana Lee.\n"));
    // Someone could have been asked here, so it is --yes that suppressed the question.
    QVERIFY(fixture.questions.isEmpty());

    const QList<Interaction> history = fixture.history(fixture.ana);
    QCOMPARE(history.size(), 1);
    QCOMPARE(history.first().kind, Interaction::Kind::meeting);
    QCOMPARE(history.first().note, QString());
    QCOMPARE(history.first().link, QString());
    // The stored source is this fixed text even though the touch came from the command line, while
    // the notice below does name the command line.
    QCOMPARE(history.first().source, QStringLiteral("Shortcuts"));
    QCOMPARE(fixture.notices,
        QStringList { QStringLiteral(
            "Logged a met up with \u2068Ana Lee\u2069 from the command line. Ctrl+Z undoes.") });
    QCOMPARE(fixture.undoNames, QStringList { QStringLiteral("Log Met up with Ana") });

    // Runs the recorded undo as the host would. The store is drained before the history is read
    // again, so that the removal has taken effect.
    fixture.undos.first()();
    fixture.data.drain();
    QVERIFY(fixture.history(fixture.ana).isEmpty());
}

// A touch that can't be written for want of space says so; nothing is noted or made undoable.
void TestIntentService::aFullDriveIsNamed()
{
    Fixture fixture;
    if (!fixture.ready())
        QSKIP("dbus-daemon is not available");
    Fixture::Run run;
    {
        // The disk counts as full only within this block. The run is declared outside so its
        // result survives, and the checks that read the store come after the block has ended.
        const FullDisk full;
        run = fixture.run({ QStringLiteral("log-touch"), QStringLiteral("Ana"), QStringLiteral("--yes") });
    }
    QCOMPARE(run.status, 1);
    QCOMPARE(
        run.err, QStringLiteral("Velka couldn’t log that touch. There isn’t enough space on that drive.\n"));
    // The three empty lists belong together: a failed write must not leave a notice announcing it
    // or an undo for a touch that does not exist.
    QVERIFY(fixture.history(fixture.ana).isEmpty());
    QVERIFY(fixture.notices.isEmpty());
    QVERIFY(fixture.undos.isEmpty());
}

void TestIntentService::logTouchAsksFirst()
{
    Fixture fixture;
    if (!fixture.ready())
        QSKIP("dbus-daemon is not available");
    fixture.answerYes = false;
    // The person is given by id this time. The question still shows name and role, so whoever
    // answers can see whom the number stands for.
    const Fixture::Run declined = fixture.run({ QStringLiteral("log-touch"), QString::number(*fixture.ana.id),
        QStringLiteral("--kind"), QStringLiteral("meeting") });
    QCOMPARE(declined.status, 1);
    QCOMPARE(fixture.questions, QStringList { QStringLiteral("Log a met up with Ana Lee, Founder?") });
    QCOMPARE(declined.err, QStringLiteral("Nothing was logged.\n"));
    QVERIFY(fixture.history(fixture.ana).isEmpty());
    QVERIFY(fixture.notices.isEmpty());

    // Without a terminal nobody can be asked: the sentence says how to log anyway.
    fixture.canAsk = false;
    const Fixture::Run unasked
        = fixture.run({ QStringLiteral("log-touch"), QString::number(*fixture.ana.id) });
    QCOMPARE(unasked.status, 1);
    QCOMPARE(unasked.err, QStringLiteral("Nothing was logged. Run it with --yes to log without asking.\n"));
    QVERIFY(fixture.history(fixture.ana).isEmpty());
    fixture.canAsk = true;

    fixture.answerYes = true;
    // Without --kind the touch is stored as a text. The ampersand in the note checks that it
    // arrives unchanged, with no escaping added on the way.
    const Fixture::Run agreed = fixture.run({ QStringLiteral("log-touch"), QStringLiteral("Cleo"),
        QStringLiteral("--note"), QStringLiteral("Talked about her move & the new studio") });
    QCOMPARE(agreed.status, 0);
    const QList<Interaction> history = fixture.history(fixture.cleo);
    QCOMPARE(history.size(), 1);
    QCOMPARE(history.first().kind, Interaction::Kind::text);
    QCOMPARE(history.first().note, QStringLiteral("Talked about her move & the new studio"));
}

void TestIntentService::refusedWithASentence_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("unknown kind") << QStringList { "log-touch", "Ana", "--kind", "party", "--yes" }
                                  << "The kind of touch must be text, email, call, meeting or other.";
    QTest::newRow("nobody by that name")
        << QStringList { "log-touch", "Zed", "--yes" } << "Nobody in Velka goes by “Zed”.";
    // The %1 is filled in by the test itself, since the ids are not known until a fixture has
    // stored its people.
    QTest::newRow("two people by that name")
        << QStringList { "open", "Lee" } << "“Lee” could be %1. Name one by its id.";
    // A number is taken as an id and not as a name, so the refusal says the person is gone instead
    // of that nobody goes by it.
    QTest::newRow("a person who is gone")
        << QStringList { "log-touch", "999999", "--yes" } << "That person isn’t in Velka anymore.";
    // One character past the limit, the smallest length that must be refused: 5001 where 5000 are
    // allowed.
    QTest::newRow("a note too long") << QStringList { "log-touch", "Ana", "--note",
        QString(Intents::noteLimit + 1, u'x'), "--yes" }
                                     << "That note is too long: Velka takes up to 5000 characters.";
    QTest::newRow("a text too long") << QStringList { "who-should-get-this",
        QString(Intents::textLimit + 1, u'x') }
                                     << "That link or text is too long: Velka takes up to 20000 characters.";
    // The one row that names no intent at all, so it is refused by the choice of intent and not by
    // a check on its arguments.
    QTest::newRow("no such intent") << QStringList { "dance" } << "Velka has no intent “dance”.";
}

void TestIntentService::refusedWithASentence()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, sentence);
    Fixture fixture;
    if (!fixture.ready())
        QSKIP("dbus-daemon is not available");
    if (sentence.contains(QStringLiteral("%1"))) {
        // The candidates, in the snapshot's (name) order.
        sentence = sentence.arg(
            QStringLiteral("Ana Lee (id %1), Ben Lee (id %2)").arg(*fixture.ana.id).arg(*fixture.ben.id));
    }
    const Fixture::Run run = fixture.run(arguments);
    // The exact status is left open because the rows differ: a refused request ends with 1, an
    // unknown intent with 2.
    QVERIFY(run.status != 0);
    // The added line break makes the sentence match the whole first line, while further lines of
    // help may follow it.
    QVERIFY2(run.err.startsWith(sentence + u'\n'), qPrintable(run.err));
    // A refusal must have no side effect: neither a touch stored for Ana nor a person shown.
    QVERIFY(fixture.history(fixture.ana).isEmpty());
    QVERIFY(fixture.shown.isEmpty());
}

void TestIntentService::wrongTypesOnTheBusAreRefused()
{
    Fixture fixture;
    if (!fixture.ready())
        QSKIP("dbus-daemon is not available");
    // A caller that skips the command line: a text where an id goes matches no method.
    QDBusMessage call = QDBusMessage::createMethodCall(IntentService::serviceName, IntentService::objectPath,
        IntentService::interfaceName, QStringLiteral("LogTouch"));
    call << QStringLiteral("Ana") << QStringLiteral("call") << QString();
    // The service lives in this same thread, so the wait has to keep the event loop running. A
    // plain blocking call would hold up the very code that must answer it.
    const QDBusMessage reply = fixture.client.call(call, QDBus::BlockWithGui);
    QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);

    QDBusMessage wrongKind = QDBusMessage::createMethodCall(IntentService::serviceName,
        IntentService::objectPath, IntentService::interfaceName, QStringLiteral("LogTouch"));
    // The types are right this time, so the call reaches the service and is refused there. It must
    // fail under the service's own error name and with the same sentence the command line prints,
    // since the command's own checks were passed by.
    wrongKind << *fixture.ana.id << QStringLiteral("intro") << QString();
    const QDBusMessage refused = fixture.client.call(wrongKind, QDBus::BlockWithGui);
    QCOMPARE(refused.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(refused.errorName(), IntentService::failureName);
    QCOMPARE(refused.errorMessage(),
        QStringLiteral("The kind of touch must be text, email, call, meeting or other."));
    QVERIFY(fixture.history(fixture.ana).isEmpty());
}

void TestIntentService::openShowsThePerson()
{
    Fixture fixture;
    if (!fixture.ready())
        QSKIP("dbus-daemon is not available");
    // The full name travels as one argument, space included. The host must be asked to show
    // exactly one person.
    const Fixture::Run run = fixture.run({ QStringLiteral("open"), QStringLiteral("Cleo Park") });
    QCOMPARE(run.status, 0);
    QCOMPARE(fixture.shown, QList<qint64> { *fixture.cleo.id });
}

void TestIntentService::withoutDataEveryIntentSaysSo()
{
    Fixture fixture;
    if (!fixture.ready())
        QSKIP("dbus-daemon is not available");
    // The service stays registered and reachable; it merely gets no store from its host. This is a
    // different failure from no Velka running.
    fixture.storeOpened = false;
    // Each run has well-formed arguments, so the missing data is the only thing left to refuse.
    // The id 1 need not belong to anyone, and --yes keeps the log from stopping at a question.
    const QList<QStringList> runs { { "going-cold" }, { "who-should-get-this", "a link" },
        { "log-touch", "1", "--yes" }, { "open", "1" }, { "people" } };
    for (const QStringList &arguments : runs) {
        const Fixture::Run run = fixture.run(arguments);
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err, QStringLiteral("Velka couldn’t open your data.\n"));
    }
}

void TestIntentService::peopleAreFoundAndSuggested()
{
    Fixture fixture;
    if (!fixture.ready())
        QSKIP("dbus-daemon is not available");
    // Matches the start of Park without regard to letter case. Cleo has no role or company, so her
    // line has no dash.
    const Fixture::Run found = fixture.run({ QStringLiteral("people"), QStringLiteral("pa") });
    QCOMPARE(found.status, 0);
    QCOMPARE(found.out, QStringLiteral("  Cleo Park (id %1)\n").arg(*fixture.cleo.id));
    // Before anything is typed: the one going cold first, then the others in name order.
    const Fixture::Run suggested = fixture.run({ QStringLiteral("people") });
    // Three people, three lines: Ana leads because she is the one going cold.
    QCOMPARE(suggested.out.split(u'\n', Qt::SkipEmptyParts).size(), 3);
    QVERIFY(suggested.out.startsWith(QStringLiteral("  Ana Lee — Founder")));
}

// A name given on the command line: an exact fit (the whole name, the first name, whole words of
// the name) wins over names that only start so and over matches elsewhere; what is still ambiguous
// lists the people of the best fit.
void TestIntentService::aNameStandsForItsPerson_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("answer"); // the person opened, or the sentence refusing
    // García17 is also the beginning of García170 and García176, so the complete name has to win
    // over names that merely continue it.
    QTest::newRow("the whole name over longer ones") << "Bo García17"
                                                     << "Bo García17";
    QTest::newRow("letter case and spaces aside") << "  bo   GARCÍA17 "
                                                  << "Bo García17";
    // Competes with Anabel and Anastasia, whose names start the same way, and with Nell, whose
    // notes mention Ana.
    QTest::newRow("a first name over longer ones") << "Ana"
                                                   << "Ana Lee";
    // The surname alone is enough, because it is a whole word of one name.
    QTest::newRow("a whole word of the name") << "García176"
                                              << "Bo García176";
    // Nobody is called Bor, so there is no exact fit. Boris, whose name starts so, is listed
    // before Nell, whose notes mention him.
    QTest::newRow("a name before a mention") << "Bor"
                                             << "“Bor” could be Boris Ek, Nell Ory. Name one by its id.";
    // Zoe Bo is not offered although her surname is a whole-word match: a matching first name
    // ranks above it, and only the people of the best fit are listed.
    QTest::newRow("a first name several have")
        << "Bo"
        << "“Bo” could be Bo García17, Bo García170, Bo García176. Name one by its id.";
    QTest::newRow("a surname several have") << "Lee"
                                            << "“Lee” could be Ana Lee, Ben Lee. Name one by its id.";
    QTest::newRow("only starts, several")
        << "Bonn"
        << "“Bonn” could be Bonnie Xu, Bonnie Yu, Nell Ory. Name one by its id.";
    // More than five: the rest are counted, and the sentence ends in one full stop.
    QTest::newRow("more than five") << "B"
                                    << "“B” could be Ben Lee, Bo García17, Bo García170, Bo García176, "
                                       "Bob Adams, and 5 more. Name one by its id.";
}

void TestIntentService::aNameStandsForItsPerson()
{
    QFETCH(QString, name);
    QFETCH(QString, answer);
    Fixture fixture;
    if (!fixture.ready())
        QSKIP("dbus-daemon is not available");
    // Maps full names to ids so that a row can state its expected person by name.
    QHash<QString, qint64> ids { { QStringLiteral("Ana Lee"), *fixture.ana.id },
        { QStringLiteral("Ben Lee"), *fixture.ben.id } };
    // The order here is deliberately not alphabetical (García170 precedes García17), while the
    // refusals list people by name. Each entry must be exactly two words, as it is split into
    // first and last name at the space.
    for (const char *full : { "Bo García170", "Bo García17", "Bo García176", "Bob Adams", "Bonnie Xu",
             "Bonnie Yu", "Boris Ek", "Anabel Ruiz", "Anastasia Ko", "Zoe Bo" }) {
        const QStringList words = QString::fromUtf8(full).split(u' ');
        Contact person;
        person.firstName = words.at(0);
        person.lastName = words.at(1);
        ids.insert(QString::fromUtf8(full), *fixture.data.add(person).id);
    }
    // Someone whose notes mention the others, so a match elsewhere is among the found.
    Contact mentions;
    mentions.firstName = QStringLiteral("Nell");
    mentions.lastName = QStringLiteral("Ory");
    mentions.notes = QStringLiteral("Met Bo García17, Ana, Boris and Bonnie at the fair");
    fixture.data.add(mentions);
    // The snapshot must hold the people just added before the command runs, or the name would be
    // matched against the three from the fixture.
    QVERIFY(fixture.data.catchUp());

    const Fixture::Run run = fixture.run({ QStringLiteral("open"), name });
    // The opening quotation mark tells the two kinds of row apart: a refusal starts with the
    // quoted name, a success is just the full name of the person opened.
    if (!answer.startsWith(u'“')) {
        QCOMPARE(run.err, QString());
        QCOMPARE(fixture.shown, QList<qint64> { ids.value(answer) });
        return;
    }
    QCOMPARE(run.status, 1);
    // The candidates carry their ids; the sentence is compared without them.
    QString err = run.err;
    // Strips parts such as " (id 12)", since the numbers depend on the store and cannot be written
    // in the table.
    err.replace(QRegularExpression(QStringLiteral(" \\(id \\d+\\)")), QString());
    QCOMPARE(err, answer + u'\n');
    QVERIFY(fixture.shown.isEmpty());
}

// What the command line writes from outside (an intent's name, a person's name) reaches the
// terminal with its control characters escaped: an escape sequence can't retitle the window.
void TestIntentService::controlCharactersAreWrittenEscaped()
{
    Fixture fixture;
    if (!fixture.ready())
        QSKIP("dbus-daemon is not available");
    // The bytes form the terminal sequence that sets a window title, followed by a line break. ESC
    // and BEL must come out as \x1b and \x07, and the line break as \r\n in letters, so that the
    // message stays on one line.
    const Fixture::Run unknown = fixture.run({ QStringLiteral("dance\x1b]0;owned\x07\r\n") });
    QCOMPARE(unknown.status, 2);
    QVERIFY2(unknown.err.startsWith(QStringLiteral("Velka has no intent “dance\\x1b]0;owned\\x07\\r\\n”.\n")),
        qPrintable(unknown.err));

    Contact eve;
    eve.firstName = QStringLiteral("Eve\x1b[2J");
    // U+0085 is a control character beyond ASCII, so a check limited to codes below 32 would let
    // it through. It is written as \x85.
    eve.lastName = QStringLiteral("Ra\u0085y");
    eve.company = QStringLiteral("Ac\tme");
    const qint64 id = *fixture.data.add(eve).id;
    QVERIFY(fixture.data.catchUp());
    const Fixture::Run found = fixture.run({ QStringLiteral("people"), QStringLiteral("Eve") });
    // The contact is stored with its raw characters and the escaping happens on output, so the tab
    // in the company appears as \t here.
    QCOMPARE(found.out, QStringLiteral("  Eve\\x1b[2J Ra\\x85y — Ac\\tme (id %1)\n").arg(id));
    const Fixture::Run logged = fixture.run({ QStringLiteral("log-touch"), QString::number(id) });
    // The question reaches the terminal by another path than the output, through confirm, so it
    // needs the same escaping and is checked separately.
    QCOMPARE(
        fixture.questions, QStringList { QStringLiteral("Log a text with Eve\\x1b[2J Ra\\x85y, Ac\\tme?") });
    QCOMPARE(logged.out, QStringLiteral("Logged a text with Eve\\x1b[2J Ra\\x85y.\n"));
}

// People by their ids, over the bus as an array of int64: gone ids are left out, the order kept.
void TestIntentService::peopleByTheirIds()
{
    Fixture fixture;
    if (!fixture.ready())
        QSKIP("dbus-daemon is not available");
    QDBusMessage call = QDBusMessage::createMethodCall(IntentService::serviceName, IntentService::objectPath,
        IntentService::interfaceName, QStringLiteral("People"));
    // A list of qint64 travels as an array of int64. Cleo is asked for before Ana, against name
    // order, with an id between them that nobody has.
    call << QVariant::fromValue(QList<qint64> { *fixture.cleo.id, 999999, *fixture.ana.id });
    const QDBusMessage reply = fixture.client.call(call, QDBus::BlockWithGui);
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    // An array of structures, each an int64 and two strings: the id, the name and the second line.
    // Callers written in other languages depend on this layout, so it is pinned.
    QCOMPARE(reply.signature(), QStringLiteral("a(xss)"));
    QList<Intents::PersonEntity> people;
    // The array arrives still packed as a QDBusArgument inside the variant, and the stream
    // operator unpacks it into entities.
    reply.arguments().value(0).value<QDBusArgument>() >> people;
    QCOMPARE(people,
        (QList<Intents::PersonEntity> {
            Intents::PersonEntity::of(fixture.cleo), Intents::PersonEntity::of(fixture.ana) }));
}

// Nothing serves the intents and the Velka started for them ends (its data didn't open): the
// command says so as soon as it has ended, not after the whole time a start may take.
void TestIntentService::aStartedVelkaThatEndsIsNotWaitedFor()
{
    // No Fixture here, because it would register the service: the command must find the bus
    // working and the name unowned.
    PrivateBus bus;
    QDBusConnection client = QDBusConnection::connectToBus(bus.address(), QStringLiteral("alone"));
    if (bus.address().isEmpty() || !client.isConnected())
        QSKIP("dbus-daemon is not available");
    QProcess ended;
    // Stands in for a Velka that ends at once: a real process whose id belonged to something
    // started and is now finished.
    ended.start(QStringLiteral("true"), {});
    QVERIFY(ended.waitForStarted());
    // Taken before waiting for the end, because QProcess no longer reports an id once the process
    // has finished.
    const qint64 gone = ended.processId();
    QVERIFY(ended.waitForFinished(10000));
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    IntentCommand::Io io;
    io.out = &outStream;
    io.err = &errStream;
    int starts = 0;
    // Reports a start that seemed to work by returning an id. The counter shows that the command
    // tries once and does not start again after the process has ended.
    io.startVelka = [&]() -> std::optional<qint64> {
        ++starts;
        return gone;
    };
    // Started just before the run, so the time spent on the bus and on the helper process is not
    // counted.
    QElapsedTimer took;
    took.start();
    const int status = IntentCommand(client, io).run({ QStringLiteral("going-cold") });
    errStream.flush();
    QCOMPARE(status, 1);
    QCOMPARE(starts, 1);
    QCOMPARE(err, QStringLiteral("Velka isn’t running, and it couldn’t be started.\n"));
    // Far below the 30 seconds a start may take.
    QVERIFY2(took.elapsed() < 15000, qPrintable(QString::number(took.elapsed())));
    QDBusConnection::disconnectFromBus(client.name());
}

// As the class is declared in a .cpp file, the generated meta-object code is included after it on
// the last line.
VELKA_TEST_GUILESS_MAIN(TestIntentService)
} // namespace tst_intentservice
#include "tst_intentservice.moc"
