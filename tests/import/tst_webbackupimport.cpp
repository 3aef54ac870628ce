// Bringing the web version's backup into a real encrypted store: people recognised or added (and
// tidied like every person stored), touches logged once, projects by name, the share template and
// the idea marks, the sample network giving way in the same write, and a file or a write that
// fails leaving everything as it was.

#include "import/importgate.h"
#include "import/importlimits.h"
#include "import/webbackupimport.h"
#include "platform/clock.h"
#include "store/linkforms.h"
#include "store/network.h"
#include "store/samplenetwork.h"
#include "support/encryptedstore.h"
#include "support/testmain.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace tst_webbackupimport {

using Summary = WebBackupImport::Summary;

// The time the clock is held at. It is later than the date in the fixture's name, and it is what
// the import must use wherever the file gives no readable date.
const QDateTime importTime(QDate(2024, 6, 10), QTime(12, 0), Qt::UTC);

// Stops the run if the file is missing, since every expected count below is taken from its
// contents.
QByteArray fixture()
{
    QFile file(QStringLiteral(VELKA_FIXTURES "/webbackup/velka-backup-2024-06-02.json"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing web backup fixture");
    return file.readAll();
}

// Compares exactly, so a name stored with its spaces or in another letter case is not found. The
// result is a copy and stays good after the network it came from is replaced.
std::optional<Contact> named(const Network &network, const QString &first, const QString &last)
{
    for (const Contact &c : network.contacts) {
        if (c.firstName == first && c.lastName == last)
            return c;
    }
    return std::nullopt;
}

// Sets no id; tests that need one take it from the contact that add() returns.
Contact person(
    const QString &first, const QString &last, const QString &email = {}, const QString &phone = {})
{
    Contact c;
    c.firstName = first;
    c.lastName = last;
    c.email = email;
    c.phone = phone;
    return c;
}

// An exact comparison as well: projectsByName() relies on it to tell "Design meetup" from "design
// meetup".
std::optional<Project> project(const Network &network, const QString &name)
{
    for (const Project &p : network.projects) {
        if (p.name == name)
            return p;
    }
    return std::nullopt;
}

// Histories are kept per person, so the total is the sum over all of them.
qsizetype touchCount(const Network &network)
{
    qsizetype count = 0;
    for (const QList<Interaction> &history : network.historyByContact)
        count += history.size();
    return count;
}

class TestWebBackupImport : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EncryptedStore> m_fixture;
    std::unique_ptr<FixedClock> m_clock;

    Store &store() { return *m_fixture->store; }
    // For imports that should succeed. It waits for the import and then for the store to catch up,
    // so store().network() shows the result on return. A failed import throws out of await()
    // before catchUp() runs, so the failure tests call start() themselves and catch up afterwards.
    Summary import(const QByteArray &bytes)
    {
        const Summary summary = await(WebBackupImport::start(store(), bytes));
        m_fixture->catchUp();
        return summary;
    }
    // Writes the sample network through the store, as the app's data would be. Clock::now() gives
    // the held time here, so the sample is the same in each run.
    void seedSample()
    {
        await(store().write<int>([](db::Connection &c) {
            SampleNetwork::insert(c, Clock::now());
            // write<int>() has to return something; the value is not used.
            return 0;
        }));
        m_fixture->catchUp();
    }

private Q_SLOTS:
    void init();
    void cleanup();
    void bringsTheFileAcross();
    void importingTwiceAddsNobody();
    void sampleNetworkGivesWay();
    void onlySamplePeopleKeepTheSample();
    void recognisingStoredPeople_data();
    void recognisingStoredPeople();
    void twoIdenticalRecordsAreTwoPeople();
    void longValuesAreCut();
    void touchesOfRecognisedPeople();
    void projectsByName();
    void settings();
    void ideaKeys_data();
    void ideaKeys();
    void fileThatIsNoBackupWritesNothing();
    void failedWriteKeepsNothing();
    void oneImportAtATime();
};

// The clock is set before the store is made, so nothing the store does on opening sees the real
// time. cleanup() goes the other way round and closes the store while the clock is still held.
void TestWebBackupImport::init()
{
    m_clock = std::make_unique<FixedClock>(importTime);
    m_fixture = std::make_unique<EncryptedStore>();
    QVERIFY(m_fixture->loaded());
}

void TestWebBackupImport::cleanup()
{
    m_fixture.reset();
    m_clock.reset();
}

void TestWebBackupImport::bringsTheFileAcross()
{
    // A Summary lists, in order, people added, people already here, touches added, projects added
    // and whether the sample was replaced. The file holds 5 people, 6 touches and 4 projects; one
    // demo person, two touches and two projects stay behind, which leaves 4, 4 and 2.
    const Summary summary = import(fixture());
    // Ana, Ben, Chen and Dana; the web version's demo person stays behind, and so do its touch and
    // the touch of a person the file does not hold.
    QCOMPARE(summary, (Summary { 4, 0, 4, 2, false }));
    // Holding the pointer keeps this one snapshot alive, so all checks below look at the same
    // state.
    const std::shared_ptr<const Network> n = store().network();
    QCOMPARE(n->contacts.size(), 4);
    QVERIFY(!named(*n, QStringLiteral("Demo"), QStringLiteral("Person")));

    // Tidied like every stored person: tags folded, and the company website from a work address.
    const Contact ana = *named(*n, QStringLiteral("Ana"), QStringLiteral("Souza"));
    // The file has "Design", " product " and "design". Trimmed and folded, the first and last are
    // the same tag.
    QCOMPARE(ana.tags, (QStringList { QStringLiteral("design"), QStringLiteral("product") }));
    QCOMPARE(ana.circles, QStringList { QStringLiteral("Lisbon trip") });
    // The two are the LinkedIn profile and the website derived from the e-mail address, which the
    // file does not list as a link.
    QCOMPARE(ana.links.size(), 2); // one LinkedIn profile written twice, and no "not a link"
    QCOMPARE(
        ana.links.first(), *LinkForms::canonical(QStringLiteral("https://www.linkedin.com/in/anasouza/")));
    QCOMPARE(ana.links.last(), *LinkForms::websiteFromEmail(QStringLiteral("ana@brightwater.io")));
    QCOMPARE(ana.cadenceDays, 45);
    // The file's own creation date is kept, milliseconds included, because it reads and lies
    // before the import.
    QCOMPARE(ana.createdAt, QDateTime(QDate(2023, 11, 14), QTime(9, 30, 0, 250), Qt::UTC));
    QCOMPARE(ana.metDate, QStringLiteral("Nov 2023"));
    QVERIFY(ana.city.isEmpty() && !ana.isSample && !ana.touchClockFrom);

    // Trimmed; the target clamped; a creation date in the future is the time of the import.
    const Contact ben = *named(*n, QStringLiteral("Ben"), QStringLiteral("Okafor"));
    // 3650 is the upper end of the clamp.
    QCOMPARE(ben.cadenceDays, 3650);
    QCOMPARE(ben.createdAt, importTime);
    QVERIFY(ben.links.isEmpty());
    const Contact chen = *named(*n, QStringLiteral("Chen"), QStringLiteral("Wei"));
    QCOMPARE(chen.cadenceDays, 0);
    QCOMPARE(chen.createdAt, importTime); // a date without a time does not read
    const Contact dana = *named(*n, QStringLiteral("Dana"), QStringLiteral("Ilves"));
    QCOMPARE(dana.links.size(), 1); // Twitter's bare domain and the same path on X
    QCOMPARE(dana.cadenceDays, 0);

    // Touches.
    const QList<Interaction> anaTouches = n->historyByContact.value(*ana.id);
    QCOMPARE(anaTouches.size(), 2);
    const Interaction shared = anaTouches.first(); // newest first
    QCOMPARE(shared.kind, Interaction::Kind::sharedLink);
    QCOMPARE(shared.link, QStringLiteral("https://example.org/type"));
    QVERIFY(shared.source.isEmpty());
    const Interaction meeting = anaTouches.last();
    QCOMPARE(meeting.kind, Interaction::Kind::meeting);
    // The moment is kept in UTC, so a time written with an offset compares by its moment and not
    // by its digits.
    QCOMPARE(meeting.date, QDateTime(QDate(2024, 5, 1), QTime(7, 30), Qt::UTC));
    QCOMPARE(meeting.note, QStringLiteral("Coffee at the harbour"));
    // Kinds match exactly: with a capital letter "Call" is not the kind "call", and the touch is
    // kept as other rather than dropped.
    QCOMPARE(n->historyByContact.value(*ben.id).first().kind, Interaction::Kind::other); // "Call"
    const Interaction undated = n->historyByContact.value(*chen.id).first();
    // A touch without a readable date is still logged, at the time of the import.
    // importingTwiceAddsNobody() shows what follows from that.
    QCOMPARE(undated.date, importTime);
    QCOMPARE(undated.kind, Interaction::Kind::email);
    QVERIFY(undated.link.isEmpty()); // an ftp address is no web link
    // A person without touches has no entry in the map at all, not an empty list.
    QVERIFY(!n->historyByContact.contains(*dana.id));

    // Projects: the demo one and the nameless one stay behind.
    QCOMPARE(n->projects.size(), 2);
    const Project meetup = *project(*n, QStringLiteral("Design meetup"));
    QCOMPARE(meetup.need, QStringLiteral("a venue for 40 people"));
    QCOMPARE(meetup.status, Project::Status::active);
    const Project newsletter = *project(*n, QStringLiteral("Old newsletter"));
    QCOMPARE(newsletter.name, QStringLiteral("Old newsletter"));
    QCOMPARE(newsletter.status, Project::Status::done);
    QCOMPARE(newsletter.createdAt, importTime);
    QVERIFY(!newsletter.isSample && !newsletter.isEvent && newsletter.audience.isEmpty());

    // The share template, and the idea marks whose people and project came across.
    QCOMPARE(n->settings.value(QStringLiteral("shareTemplate")),
        QStringLiteral("Hi {first}, thought of you: {phrase}"));
    // Settings the app has no use for, such as the theme, are not carried over.
    QVERIFY(!n->settings.contains(QStringLiteral("theme")));
    const qint64 projectId = *meetup.id;
    // The stored ids are not known beforehand, so the keys are built from them. An intro key puts
    // the smaller id first, whatever order the file had, hence min and max.
    const QString intro
        = QStringLiteral("intro:%1-%2").arg(std::min(*ana.id, *ben.id)).arg(std::max(*ana.id, *ben.id));
    const QString loop = QStringLiteral("loop:%1:a:b").arg(*chen.id);
    // An ask key names the project first and the person second.
    const QString ask = QStringLiteral("ask:%1:%2").arg(projectId).arg(*ana.id);
    QCOMPARE(n->ideaMarks.size(), 3);
    QCOMPARE(n->ideaMarks.value(intro).state, IdeaMark::State::done);
    QCOMPARE(n->ideaMarks.value(intro).at, QDateTime(QDate(2024, 5, 2), QTime(10, 0), Qt::UTC));
    QCOMPARE(n->ideaMarks.value(loop).state, IdeaMark::State::dismissed);
    // A mark without a usable time gets the time of the import, as an undated touch does.
    QCOMPARE(n->ideaMarks.value(loop).at, importTime);
    QCOMPARE(n->ideaMarks.value(ask).state, IdeaMark::State::picked);
}

void TestWebBackupImport::importingTwiceAddsNobody()
{
    import(fixture());
    // A copy of the network, not a pointer to it, so there is something to compare with after the
    // next import.
    const Network before = *store().network();

    // Everyone is recognised; a touch whose date does not read gets the time of the import, which
    // is the same time here, so it is no new touch either.
    QCOMPARE(import(fixture()), (Summary { 0, 4, 0, 0, false }));
    // The whole network can be compared because the clock has not moved: whatever is stamped with
    // the time of the import gets the same stamp again.
    QCOMPARE(*store().network(), before);

    // A later import dates that touch anew, so it is logged once more: the web file gives no date
    // to recognise it by.
    m_clock->advanceSeconds(3600);
    QCOMPARE(import(fixture()), (Summary { 0, 4, 1, 0, false }));
    QCOMPARE(store().network()->contacts.size(), 4);
    // Counts are compared from here on instead of the whole network, since the clock is now an
    // hour further and the new touch is dated 13:00 instead of 12:00.
    QCOMPARE(touchCount(*store().network()), touchCount(before) + 1);
}

void TestWebBackupImport::sampleNetworkGivesWay()
{
    seedSample();
    // Makes sure that the sample has people and projects; without them the checks after the import
    // would hold for an empty store as well.
    QVERIFY(store().network()->sampleCount() > 0);
    QVERIFY(!store().network()->projects.isEmpty());

    const Summary summary = import(fixture());
    QVERIFY(summary.replacedSample);
    QCOMPARE(summary.contactsAdded, 4);
    const std::shared_ptr<const Network> n = store().network();
    // Four people and no sample among them means that the sample was removed, not merely
    // outnumbered.
    QCOMPARE(n->sampleCount(), 0);
    QCOMPARE(n->contacts.size(), 4);
    for (const Project &p : n->projects)
        QVERIFY(!p.isSample);
    QVERIFY(n->profileChanges.isEmpty()); // the sample's job change went with its person
}

void TestWebBackupImport::onlySamplePeopleKeepTheSample()
{
    seedSample();
    const Network before = *store().network();
    // The one person is marked as demo and stays behind, and the touch goes with them, so the file
    // brings nothing.
    const Summary summary = import(R"({"contacts": [{"id": 1, "firstName": "Web", "demo": true}],
        "interactions": [{"contactId": 1, "date": "2024-01-01T00:00:00Z", "note": "hi"}]})");
    // Equal to a default Summary: nothing added and replacedSample false. The sample gives way to
    // real people, not to an import that has none.
    QCOMPARE(summary, Summary {});
    QCOMPARE(*store().network(), before);
}

void TestWebBackupImport::recognisingStoredPeople_data()
{
    QTest::addColumn<Contact>("stored");
    QTest::addColumn<QByteArray>("record");
    // True when the record must be matched to the stored person, false when it must become a
    // second one.
    QTest::addColumn<bool>("alreadyHere");

    const QString ana = QStringLiteral("Ana");
    const QString souza = QStringLiteral("Souza");
    QTest::newRow("e-mail in another letter case")
        << person(ana, souza, QStringLiteral("ana@brightwater.io"))
        << QByteArray(R"({"firstName": "Ana", "lastName": "Souza", "email": "ANA@Brightwater.io"})") << true;
    // The e-mail is the same, but names are compared with their letter case, so a matching address
    // alone is not enough.
    QTest::newRow("names in another letter case")
        << person(ana, souza, QStringLiteral("ana@brightwater.io"))
        << QByteArray(R"({"firstName": "ana", "lastName": "souza", "email": "ana@brightwater.io"})") << false;
    // With equal names, one of e-mail and phone is enough; the other may differ.
    QTest::newRow("same phone, other e-mail")
        << person(ana, souza, QStringLiteral("ana@brightwater.io"), QStringLiteral("+1 555 0142"))
        << QByteArray(
               R"({"firstName": "Ana", "lastName": "Souza", "email": "ana@home.org", "phone": "+1 555 0142"})")
        << true;
    // Phones are compared as written: the digits agree, but the plus sign and the spaces do not.
    QTest::newRow("phone written otherwise")
        << person(ana, souza, QString(), QStringLiteral("+1 555 0142"))
        << QByteArray(R"({"firstName": "Ana", "lastName": "Souza", "phone": "15550142"})") << false;
    // An address on one side and none on the other is no match, even though the names agree.
    QTest::newRow("stored e-mail, none in the file")
        << person(ana, souza, QStringLiteral("ana@brightwater.io"))
        << QByteArray(R"({"firstName": "Ana", "lastName": "Souza"})") << false;
    // With neither e-mail nor phone on either side, equal names are all there is to go by, and
    // they suffice.
    QTest::newRow("neither on both sides")
        << person(ana, souza) << QByteArray(R"({"firstName": "Ana", "lastName": "Souza"})") << true;
    // The record is trimmed before it is compared, so stray spaces don't make a second person.
    QTest::newRow("names with spaces around them")
        << person(ana, souza, QStringLiteral("ana@brightwater.io"))
        << QByteArray(R"({"firstName": " Ana", "lastName": "Souza  ", "email": " ana@brightwater.io "})")
        << true;
}

void TestWebBackupImport::recognisingStoredPeople()
{
    QFETCH(Contact, stored);
    QFETCH(QByteArray, record);
    QFETCH(bool, alreadyHere);

    // Differs from the notes in the file, so a recognised person being overwritten would show in
    // the comparison with kept.
    stored.notes = QStringLiteral("Stored notes");
    const Contact kept = m_fixture->add(stored);
    // chopped(1) takes off the record's closing brace so that more keys can follow. {"firstName":
    // "Ana", "lastName": "Souza"} becomes {"firstName": "Ana", "lastName": "Souza", "id": 1,
    // "notes": "File notes", "tags": ["web"]}.
    const Summary summary = import(
        R"({"contacts": [)" + record.chopped(1) + R"(, "id": 1, "notes": "File notes", "tags": ["web"]}],
            "interactions": [{"contactId": 1, "date": "2024-01-01T00:00:00Z", "note": "hi"}]})");
    QCOMPARE(summary.contactsAlreadyHere, alreadyHere ? 1 : 0);
    QCOMPARE(summary.contactsAdded, alreadyHere ? 0 : 1);
    // The touch is logged either way; what differs is whether it goes to the stored person or to
    // the new one.
    QCOMPARE(summary.interactionsAdded, 1);
    const std::shared_ptr<const Network> n = store().network();
    QCOMPARE(n->contacts.size(), alreadyHere ? 1 : 2);
    // A recognised person keeps every stored field; the touch joins them.
    QCOMPARE(*n->contact(*kept.id), kept);
    // For a new person the stored one must have no history, which shows that the touch did not go
    // to the wrong Ana.
    QCOMPARE(n->historyByContact.value(*kept.id).size(), alreadyHere ? 1 : 0);
}

void TestWebBackupImport::twoIdenticalRecordsAreTwoPeople()
{
    const QByteArray bytes = R"({"contacts": [{"id": 1, "firstName": "Ana", "email": "a@b.org"},
        {"id": 2, "firstName": "Ana", "email": "a@b.org"}],
        "interactions": [{"contactId": 1, "date": "2024-01-01T00:00:00Z", "note": "hi"}]})";
    // Records are matched against the people stored before the import, not against each other, so
    // both are added although they agree in name and e-mail.
    QCOMPARE(import(bytes), (Summary { 2, 0, 1, 0, false }));
    // Each later import finds the first of them for both records.
    QCOMPARE(import(bytes), (Summary { 0, 2, 0, 0, false }));
    // Still two after the second import. Its touch was not logged again either: record 1 leads to
    // the first Ana, whose history already holds it.
    QCOMPARE(store().network()->contacts.size(), 2);
}

// A backup's people are held to the same limits as every other import.
void TestWebBackupImport::longValuesAreCut()
{
    // Both texts have to be longer than their limits for the test to show anything. They are plain
    // ASCII, so one byte is one character in the sizes compared below.
    const QByteArray where(1000 * 1000, 'w');
    const QByteArray note(300 * 1000, 'n');
    // An overlong value is shortened and the person still counts as added; it does not refuse the
    // file.
    QCOMPARE(import(R"({"contacts": [{"id": 1, "firstName": "Ana", "metEvent": ")" + where
                 + R"(", "notes": ")" + note + R"("}], "interactions": []})"),
        (Summary { 1, 0, 0, 0, false }));
    const Contact ana = store().network()->contacts.first();
    QCOMPARE(ana.metEvent.size(), ImportLimits::fieldLength);
    // Notes have a limit of their own, apart from the one for the other fields.
    QCOMPARE(ana.notes.size(), ImportLimits::noteLength);
}

void TestWebBackupImport::touchesOfRecognisedPeople()
{
    const Contact ana = m_fixture->add(person(QStringLiteral("Ana"), QString(), QStringLiteral("a@b.org")));
    const QDateTime date(QDate(2024, 1, 1), QTime(9, 0), Qt::UTC);
    // Capturing by reference is fine because await() does not return until the write is done, so
    // ana and date outlive it.
    await(store().write<int>([&](db::Connection &c) {
        Store::insertInteraction(c, *ana.id, date, Interaction::Kind::call, QStringLiteral("hi"), {}, {});
        return 0;
    }));
    // The same kind, note and date is the same touch; any of them different is another.
    const Summary summary = import(R"({"contacts": [{"id": 5, "firstName": "Ana", "email": "a@b.org"}],
        "interactions": [
          {"contactId": 5, "date": "2024-01-01T10:00:00+01:00", "type": "call", "note": "hi"},
          {"contactId": 5, "date": "2024-01-01T09:00:00Z", "type": "text", "note": "hi"},
          {"contactId": 5, "date": "2024-01-01T09:00:00Z", "type": "call", "note": "hi!"},
          {"contactId": 5, "date": "2024-01-01T09:00:01Z", "type": "call", "note": "hi", "link": "http://x.org/a"}]})");
    // The first touch is 10:00 at +01:00, which is 09:00 UTC, the same moment as the stored one,
    // so it is skipped. The others differ in type, in note and by one second, which makes 3 added
    // and, with the stored one, 4 in the history.
    QCOMPARE(summary, (Summary { 0, 1, 3, 0, false }));
    QCOMPARE(store().network()->historyByContact.value(*ana.id).size(), 4);
    // History is newest first, so the touch at 09:00:01 leads, and its link came along.
    QCOMPARE(
        store().network()->historyByContact.value(*ana.id).first().link, QStringLiteral("http://x.org/a"));

    // A touch written twice in one file is logged once, for a new person too.
    const Summary twice = import(R"({"contacts": [{"id": 6, "firstName": "Ben"}], "interactions": [
          {"contactId": 6, "date": "2024-02-01T09:00:00Z", "type": "text", "note": "yo"},
          {"contactId": 6, "date": "2024-02-01T09:00:00Z", "type": "text", "note": "yo"}]})");
    // The file is checked against itself too: the second copy finds the first one just logged.
    // People are treated differently, see twoIdenticalRecordsAreTwoPeople().
    QCOMPARE(twice, (Summary { 1, 0, 1, 0, false }));
}

void TestWebBackupImport::projectsByName()
{
    Project stored;
    stored.name = QStringLiteral("Design meetup");
    stored.need = QStringLiteral("Stored need");
    // The project is captured by value, so the write has its own copy. The id it returns is needed
    // to recognise the project below.
    const qint64 storedId = await(
        store().write<qint64>([stored](db::Connection &c) { return Store::insertProject(c, stored); }));
    m_fixture->catchUp();

    const Summary summary = import(R"({"contacts": [{"id": 1, "firstName": "Ana"}], "interactions": [],
        "projects": [{"id": 7, "name": "Design meetup", "need": "File need"},
                     {"id": 8, "name": "Zine", "status": "Done", "createdAt": "2024-02-10T08:00:00Z"},
                     {"id": 9, "name": "design meetup"}],
        "settings": [{"key": "idea-state", "value": "{\"ask:7:1\": {\"state\": \"asked\"}}"}]})");
    // "Zine" and "design meetup" are new; "Design meetup" is already stored.
    QCOMPARE(summary.projectsAdded, 2);
    const std::shared_ptr<const Network> n = store().network();
    QCOMPARE(n->projects.size(), 3);
    const Project kept = *project(*n, QStringLiteral("Design meetup"));
    QCOMPARE(kept.id, storedId);
    // As with people, a recognised project keeps its stored fields and the file's need is ignored.
    QCOMPARE(kept.need, QStringLiteral("Stored need"));
    const Project zine = *project(*n, QStringLiteral("Zine"));
    QCOMPARE(zine.status, Project::Status::active); // only "done" exactly is done
    QCOMPARE(zine.createdAt, QDateTime(QDate(2024, 2, 10), QTime(8, 0), Qt::UTC));
    QVERIFY(project(*n, QStringLiteral("design meetup"))); // names compare exactly
    // The idea key naming the file's project points at the stored one.
    const qint64 ana = *n->contacts.first().id;
    // The file's ask:7:1 names project 7 and person 1. Project 7 was not added but matched, so its
    // id must still translate to storedId, or the mark would be lost.
    QVERIFY(n->ideaMarks.contains(QStringLiteral("ask:%1:%2").arg(storedId).arg(ana)));
}

void TestWebBackupImport::settings()
{
    // Puts a template in place first, so that the next check can tell "left alone" from "never
    // set".
    await(store().write<int>([](db::Connection &c) {
        Table<Setting>::upsert(c, Setting { QStringLiteral("shareTemplate"), QStringLiteral("Stored") });
        return 0;
    }));
    m_fixture->catchUp();

    // The web version's own key names only: "shareTemplate" is not one of them.
    import(R"({"contacts": [], "interactions": [], "settings": [{"key": "shareTemplate", "value": "No"}]})");
    // The file used the app's own key name, and the stored template did not change.
    QCOMPARE(store().network()->settings.value(QStringLiteral("shareTemplate")), QStringLiteral("Stored"));

    // The later template wins, and an idea state that does not decode is passed over.
    const Summary summary
        = import(R"({"contacts": [{"id": 1, "firstName": "Ana"}, {"id": 2, "firstName": "Ben"}],
        "interactions": [], "settings": [
          {"key": "share-template", "value": "First"},
          {"key": "idea-state", "value": "{\"intro:1-2\": {\"at\": \"2024-01-01T00:00:00Z\"}}"},
          {"key": "idea-state", "value": "not json"},
          {"key": "share-template", "value": "Second"}]})");
    // A bad idea state costs its marks and nothing else: the people and the template from the same
    // file are still saved.
    QCOMPARE(summary.contactsAdded, 2);
    QCOMPARE(store().network()->settings.value(QStringLiteral("shareTemplate")), QStringLiteral("Second"));
    // The first idea state has an entry without "state" and the second is not JSON, so neither
    // decodes.
    QVERIFY(store().network()->ideaMarks.isEmpty());
}

void TestWebBackupImport::ideaKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected"); // empty: none

    // People 12 → 101 and 5 → 102, 7 → 103; project 3 → 201.
    QTest::newRow("intro, larger id first")
        << QStringLiteral("intro:12-5") << QStringLiteral("intro:101-102");
    // An intro needs two people, and one number is left after the split.
    QTest::newRow("intro, one person") << QStringLiteral("intro:5") << QString();
    // The piece "x" is dropped, which leaves one number, so this fails for the same reason as the
    // row above.
    QTest::newRow("intro, a piece that is no number") << QStringLiteral("intro:5-x") << QString();
    // Here two numbers remain once "x" is dropped. They become 102 and 101 and are put in order
    // again, giving 101-102.
    QTest::newRow("intro, pieces that are no number dropped")
        << QStringLiteral("intro:x-5-12") << QStringLiteral("intro:101-102");
    // All three people are known, yet exactly two numbers are required.
    QTest::newRow("intro, three numbers") << QStringLiteral("intro:5-7-12") << QString();
    QTest::newRow("intro, a person not in the file") << QStringLiteral("intro:5-99") << QString();
    // Splitting at "-" gives "+5", an empty piece and "12". The empty piece is dropped and "+5"
    // reads as 5.
    QTest::newRow("intro, signed numbers")
        << QStringLiteral("intro:+5--12") << QStringLiteral("intro:101-102");
    QTest::newRow("intro, no second part") << QStringLiteral("intro") << QString();
    QTest::newRow("loop keeps the rest") << QStringLiteral("loop:12:a:b") << QStringLiteral("loop:101:a:b");
    // The empty part between the two colons is skipped before the parts are counted, so 12 is
    // still taken as the person.
    QTest::newRow("loop, empty parts skipped")
        << QStringLiteral("loop::12:a") << QStringLiteral("loop:101:a");
    // A loop key needs something after the person; two parts are too few.
    QTest::newRow("loop, two parts") << QStringLiteral("loop:12") << QString();
    QTest::newRow("loop, unknown person") << QStringLiteral("loop:99:a") << QString();
    // Each id goes through its own map: project 3 becomes 201 and person 12 becomes 101. Swapping
    // the maps would find neither.
    QTest::newRow("ask") << QStringLiteral("ask:3:12") << QStringLiteral("ask:201:101");
    QTest::newRow("ask, unknown project") << QStringLiteral("ask:4:12") << QString();
    QTest::newRow("ask, unknown person") << QStringLiteral("ask:3:99") << QString();
    QTest::newRow("ask, too many parts") << QStringLiteral("ask:3:12:x") << QString();
    // The space makes the person unreadable, and an ask key has no spare pieces to drop.
    QTest::newRow("ask, person with a space") << QStringLiteral("ask:3: 12") << QString();
    QTest::newRow("another kind") << QStringLiteral("followup:12") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestWebBackupImport::ideaKeys()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const WebBackupImport::IdMap people { { 12, 101 }, { 5, 102 }, { 7, 103 } };
    const WebBackupImport::IdMap projects { { 3, 201 } };
    // "No key" is turned into an empty string, which is how the rows write it.
    QCOMPARE(WebBackupImport::translatedIdeaKey(key, people, projects).value_or(QString()), expected);
}

void TestWebBackupImport::fileThatIsNoBackupWritesNothing()
{
    seedSample();
    const Network before = *store().network();
    // Three ways to fail: no bytes, JSON cut off after 300 bytes, and whole JSON with an id of the
    // wrong type. All must give the same error.
    for (const QByteArray &bytes : { QByteArray(), fixture().left(300),
             QByteArray(R"({"contacts": [{"id": "1"}], "interactions": []})") }) {
        // start() stands outside the try block: it must return a future even for bad bytes, and
        // the error arrives when the future is awaited.
        QFuture<Summary> future = WebBackupImport::start(store(), bytes);
        try {
            await(future);
            // QFAIL returns from the test, so a wrongly accepted file is not followed by
            // misleading errors.
            QFAIL("a file that is no backup was imported");
        } catch (const WebBackupImport::ImportError &error) {
            QCOMPARE(error.kind(), WebBackupImport::ImportError::Kind::notABackup);
            // what() holds UTF-8 bytes, which have to be decoded before the curly apostrophe and
            // the arrow can compare equal.
            QCOMPARE(QString::fromUtf8(error.what()),
                QStringLiteral(
                    "That file isn’t a Velka backup. In Velka for the web, use More → Back up data, then "
                    "import the file it downloads."));
        }
    }
    QVERIFY(m_fixture->catchUp());
    // The sample is still there too: it is not cleared for a file that can't be read.
    QCOMPARE(*store().network(), before);
}

// A write that fails part way (here at the projects, after the sample's removal and the people)
// keeps nothing of the import.
void TestWebBackupImport::failedWriteKeepsNothing()
{
    seedSample();
    const Network before = *store().network();
    // Set after seedSample(), which inserts projects itself and would be refused otherwise.
    m_fixture->refuse({ QStringLiteral("project") }, { QStringLiteral("INSERT") });
    try {
        await(WebBackupImport::start(store(), fixture()));
        QFAIL("the refused write went through");
    } catch (const db::DatabaseError &error) {
        // The database error reaches the caller as it is, not wrapped in an ImportError.
        QCOMPARE(error.message(), RefusedWrites::diskRefused());
    }
    QVERIFY(m_fixture->catchUp());
    // Equal to the state before, so the sample removed earlier in the same write is back as well.
    QCOMPARE(*store().network(), before);

    m_fixture->allow({ QStringLiteral("project") }, { QStringLiteral("INSERT") });
    // The same store takes the same file once inserts are allowed, so the failure left nothing
    // behind that blocks a later import.
    QCOMPARE(import(fixture()).contactsAdded, 4);
}

// While another import is being saved, the web backup waits its turn: refused with a sentence,
// nothing written; once the other is done it goes through.
void TestWebBackupImport::oneImportAtATime()
{
    // Stands in for another import by holding the gate's ticket. The gate stays closed for as long
    // as this pointer lives.
    std::shared_ptr<ImportGate::Ticket> other = ImportGate::tryEnter();
    QVERIFY(other);
    const Network before = *store().network();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused while another import")));
    try {
        // The file itself is good, so the held ticket is the reason for the refusal.
        await(WebBackupImport::start(store(), fixture()));
        QFAIL("two imports ran at once");
    } catch (const ImportGate::Busy &busy) {
        QCOMPARE(busy.sentence(), ImportGate::busySentence());
    }
    QVERIFY(m_fixture->catchUp());
    QCOMPARE(*store().network(), before);

    // Dropping the ticket opens the gate; without this the import below would be refused too.
    other.reset();
    QCOMPARE(import(fixture()).contactsAdded, 4);
    // The import took a ticket of its own and must have given it back by the time it is done.
    QVERIFY(!ImportGate::busy());
}

VELKA_TEST_GUILESS_MAIN(TestWebBackupImport)
} // namespace tst_webbackupimport
#include "tst_webbackupimport.moc"
