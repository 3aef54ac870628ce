// The answer pages AI apps receive, built from hand-made snapshots and ideas.

#include "aiapps/assistantpages.h"
#include "ideas/followup.h"
#include "ideas/ideas.h"
#include "ideas/introidea.h"
#include "ideas/introlist.h"
#include "ideas/matchresult.h"
#include "ideas/projectfit.h"
#include "store/network.h"
#include "support/fitreasonstexts.h"
#include "support/testmain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

namespace tst_assistantpages {

namespace {

// The one clock of these tests, handed to each function that works out an age. Being fixed and in
// UTC, it lets the expected days be written out as text.
const QDateTime now(QDate(2025, 3, 17), QTime(15, 0), QTimeZone::utc());

// Takes fractions of a day: 0.5 is 43,200,000 milliseconds, or twelve hours. Most tests use ages
// such as 20.5 so that they don't sit right on the edge between two whole days.
QDateTime daysAgo(double days)
{
    return now.addMSecs(qint64(-days * 86400.0 * 1000.0));
}

// A cadence of 0 means no target for staying in touch, so a person isn't going cold unless a test
// sets one. The creation date, 400 days back, becomes the starting point for someone who was never
// touched.
Contact person(qint64 id, const QString &first, const QString &last = {})
{
    Contact contact;
    contact.id = id;
    contact.firstName = first;
    contact.lastName = last;
    contact.cadenceDays = 0;
    contact.createdAt = daysAgo(400);
    return contact;
}

Interaction touch(qint64 contactId, const QDateTime &date, Interaction::Kind kind = Interaction::Kind::text,
    const QString &note = {}, const QString &source = {})
{
    Interaction interaction;
    interaction.id = 0;
    interaction.contactId = contactId;
    interaction.date = date;
    interaction.kind = kind;
    interaction.note = note;
    interaction.source = source;
    return interaction;
}

// Both people must have an id, because the key is made from the two. The idea holds its own
// copies, so changing the contacts afterwards doesn't alter it.
IntroIdea intro(const Contact &a, const Contact &b, const QStringList &reasons, const QString &why = {})
{
    IntroIdea idea;
    idea.key = IntroIdea::makeKey(*a.id, *b.id);
    idea.a = std::make_shared<const Contact>(a);
    idea.b = std::make_shared<const Contact>(b);
    idea.reasons = reasons;
    idea.why = why;
    return idea;
}

ProjectFit fit(const Project &project, const Contact &contact, const QStringList &reasons)
{
    ProjectFit projectFit;
    projectFit.project = project;
    projectFit.contact = contact;
    return fitWithReasons(projectFit, reasons);
}

} // namespace

// Builds small networks by hand and compares the cards, pages and lists made from them, down to
// the exact wording. Nothing is read from a database: what a test doesn't put into its Network or
// Ideas can't turn up in the answer.
class TestAssistantPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cardFields();
    void lastTouchAndGoingCold_data();
    void lastTouchAndGoingCold();
    void unsavedPerson();
    void pageMasksAndLimits();
    void howYouMet_data();
    void howYouMet();
    void pageIdeas();
    void goingColdList();
    void ideaLists();
    void matchStrength_data();
    void matchStrength();
    void daysAreInUtc();
    void jsonForms();
};

void TestAssistantPages::cardFields()
{
    Contact ana = person(4, QStringLiteral("Ana"), QStringLiteral("Lee"));
    // A role of spaces alone counts as missing, just like the null city. The company shows the
    // other half of the rule: only the test for blankness ignores spaces, and the value " Acme "
    // is passed on untrimmed.
    ana.role = QStringLiteral("   ");
    ana.company = QStringLiteral(" Acme ");
    ana.city = QString();
    ana.tags = { QStringLiteral("design"), QStringLiteral("climbing") };
    Network network;
    network.contacts = { ana };
    const Assistant::Person card = Assistant::Person::make(ana, network, now);
    QCOMPARE(card.id, 4);
    QCOMPARE(card.name, QStringLiteral("Ana Lee"));
    QCOMPARE(card.role, std::nullopt);
    QCOMPARE(card.company, QStringLiteral(" Acme "));
    QCOMPARE(card.city, std::nullopt);
    const QJsonObject json = card.toJson();
    // Missing values are left out of the JSON altogether instead of being written as null. Lists
    // are different: a person in no circle still gets an empty array.
    QVERIFY(!json.contains(QStringLiteral("role")));
    QVERIFY(!json.contains(QStringLiteral("lastTouch")));
    QVERIFY(!json.contains(QStringLiteral("goingColdBy")));
    QCOMPARE(json.value(QStringLiteral("circles")), QJsonValue(QJsonArray()));
    QCOMPARE(json.value(QStringLiteral("tags")), QJsonValue(QJsonArray({ "design", "climbing" })));
    QCOMPARE(Assistant::Person::make(person(5, QString()), network, now).name, QStringLiteral("(no name)"));
}

void TestAssistantPages::lastTouchAndGoingCold_data()
{
    QTest::addColumn<qint64>("cadence");
    QTest::addColumn<double>("touchedDaysAgo"); // negative: never touched
    QTest::addColumn<QString>("lastTouch");
    QTest::addColumn<qint64>("goingColdBy"); // 0: none

    // With no touch the days are counted from the creation date: 400 days less the target of 30
    // leaves 370.
    QTest::newRow("never touched, clock from the day added")
        << qint64(30) << -1.0 << QString() << qint64(370);
    // 30.2 days count as 30 whole days, and 30 less the target of 30 leaves nothing overdue. The
    // touch falls on 15 February at 10:12 UTC.
    QTest::newRow("exactly at the target") << qint64(30) << 30.2 << "2025-02-15 (1mo ago)" << qint64(0);
    // 31 whole days less 30 gives 1, the smallest value that counts as going cold.
    QTest::newRow("one day past") << qint64(30) << 31.2 << "2025-02-14 (1mo ago)" << qint64(1);
    QTest::newRow("three days ago") << qint64(30) << 3.0 << "2025-03-14 (3d ago)" << qint64(0);
    // Without a target even 300 days of silence don't make a person go cold, although the last
    // touch is still shown.
    QTest::newRow("no target") << qint64(0) << 300.0 << "2024-05-21 (10mo ago)" << qint64(0);
}

void TestAssistantPages::lastTouchAndGoingCold()
{
    QFETCH(qint64, cadence);
    QFETCH(double, touchedDaysAgo);
    QFETCH(QString, lastTouch);
    QFETCH(qint64, goingColdBy);

    Contact ana = person(4, QStringLiteral("Ana"));
    ana.cadenceDays = cadence;
    Network network;
    network.contacts = { ana };
    // History is looked up by contact id. The row for someone never touched adds no entry at all,
    // not even an empty list.
    if (touchedDaysAgo >= 0)
        network.historyByContact.insert(4, { touch(4, daysAgo(touchedDaysAgo)) });
    const Assistant::Person card = Assistant::Person::make(ana, network, now);
    QCOMPARE(card.lastTouch.value_or(QString()), lastTouch);
    QCOMPARE(card.goingColdBy.value_or(0), goingColdBy);
    const Assistant::Page page = Assistant::page(ana, network, Ideas(), now);
    QCOMPARE(page.stayInTouchEveryDays, cadence > 0 ? std::optional<qint64>(cadence) : std::nullopt);
    // The list has to agree with the card: a person is in it exactly when the card carries a
    // number of days overdue.
    QCOMPARE(Assistant::goingCold(network, now).size(), goingColdBy > 0 ? 1 : 0);
}

// A person without an id gets -1 on the card. A touch is stored under 0 as a trap: if the missing
// id were read as 0, it would show up in the history.
void TestAssistantPages::unsavedPerson()
{
    Contact nobody = person(0, QStringLiteral("Sam"));
    nobody.id.reset();
    nobody.cadenceDays = 10;
    Network network;
    network.contacts = { nobody };
    network.historyByContact.insert(0, { touch(0, daysAgo(1)) });
    const Assistant::Page page = Assistant::page(nobody, network, Ideas(), now);
    QCOMPARE(page.person.id, -1);
    QVERIFY(page.history.isEmpty());
    QCOMPARE(page.person.lastTouch, std::nullopt);
    // A saved person with this target and creation date would be 390 days overdue; without an id
    // no such count is made.
    QCOMPARE(page.person.goingColdBy, std::nullopt);
}

void TestAssistantPages::pageMasksAndLimits()
{
    Contact ana = person(4, QStringLiteral("Ana"), QStringLiteral("Lee"));
    ana.notes = QStringLiteral("Mobile +44 7700 900123, work ana@acme.example");
    // The second and fourth links differ in kind: the tel and wa.me entries both carry the number
    // and must be dropped, while the two web pages stay in their order.
    ana.links = { QStringLiteral("https://linkedin.com/in/ana"), QStringLiteral("tel:+447700900123"),
        QStringLiteral("https://wa.me/447700900123"), QStringLiteral("https://ana.example/") };
    ana.phone = QStringLiteral("+44 7700 900123");
    ana.email = QStringLiteral("ana@acme.example");
    Network network;
    network.contacts = { ana };
    QList<Interaction> history;
    // Thirty touches, newest first, each a day apart. Only the newest has a note and a named
    // source; the others have a source of two spaces, which must count as none.
    for (int i = 0; i < 30; ++i) {
        history.append(
            touch(4, daysAgo(i + 0.5), i == 0 ? Interaction::Kind::meeting : Interaction::Kind::sharedLink,
                i == 0 ? QStringLiteral("Texted me from 07700 900124") : QString(),
                i == 0 ? QStringLiteral("Claude") : QStringLiteral("  ")));
    }
    network.historyByContact.insert(4, history);

    const Assistant::Page page = Assistant::page(ana, network, Ideas(), now);
    QCOMPARE(page.notes, QStringLiteral("Mobile [phone], work [email]"));
    QCOMPARE(page.links, QStringList({ "https://linkedin.com/in/ana", "https://ana.example/" }));
    // A page holds the twelve newest touches. The last of them is i = 11, which is 11.5 days
    // before the clock, at 03:00 on 6 March.
    QCOMPARE(page.history.size(), 12);
    QCOMPARE(page.history.first().kind, QStringLiteral("Met up"));
    QCOMPARE(page.history.first().note, QStringLiteral("Texted me from [phone]"));
    QCOMPARE(page.history.first().loggedBy, QStringLiteral("Claude"));
    QCOMPARE(page.history.at(1).kind, QStringLiteral("Shared a link"));
    QCOMPARE(page.history.at(1).loggedBy, std::nullopt);
    QCOMPARE(page.history.at(1).note, QString());
    QCOMPARE(page.history.last().date, QStringLiteral("2025-03-06"));
    // The stored phone and address are never on a page.
    const QByteArray json = QJsonDocument(page.toJson()).toJson();
    // These four digits occur in the phone field, the notes, the first touch's note and two of the
    // links, so one search covers every way the number could slip through.
    QVERIFY(!json.contains("7700"));
    QVERIFY(!json.contains("acme.example"));
}

// The expected form is event, a middle dot, date, a dash and then the context. A missing part
// takes its separator with it, as "Through Sam" and "Meetup — gave me [phone]" show.
void TestAssistantPages::howYouMet_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("howYouMet"); // empty: absent

    QTest::newRow("all three") << "Config"
                               << "2023"
                               << "She gave the talk on type"
                               << "Config · 2023 — She gave the talk on type";
    QTest::newRow("context alone") << ""
                                   << ""
                                   << "Through Sam"
                                   << "Through Sam";
    QTest::newRow("none") << ""
                          << ""
                          << ""
                          << "";
    QTest::newRow("white space only") << ""
                                      << ""
                                      << "   "
                                      << "";
    QTest::newRow("phone in the context") << "Meetup"
                                          << ""
                                          << "gave me 555-123-4567"
                                          << "Meetup — gave me [phone]";
}

void TestAssistantPages::howYouMet()
{
    QFETCH(QString, event);
    QFETCH(QString, date);
    QFETCH(QString, context);
    QFETCH(QString, howYouMet);
    Contact ana = person(4, QStringLiteral("Ana"));
    ana.metEvent = event;
    ana.metDate = date;
    ana.metContext = context;
    Network network;
    network.contacts = { ana };
    const Assistant::Page page = Assistant::page(ana, network, Ideas(), now);
    QCOMPARE(page.howYouMet.value_or(QString()), howYouMet);
    // When nothing is known the key itself is absent from the JSON, not present with an empty
    // text.
    QCOMPARE(page.toJson().contains(QStringLiteral("howYouMet")), !howYouMet.isEmpty());
}

// Ana is the second person of one introduction and the first of the other, so the page has to name
// whichever of the two isn't its own subject.
void TestAssistantPages::pageIdeas()
{
    const Contact ana = person(4, QStringLiteral("Ana"), QStringLiteral("Lee"));
    const Contact sam = person(9, QStringLiteral("Sam"), QStringLiteral("Park"));
    const Contact bo = person(2, QStringLiteral("Bo"));
    Project garden;
    garden.id = 1;
    garden.name = QStringLiteral("Community garden");
    Ideas ideas;
    // The two introductions differ in where their explanation comes from. Bo's has no reasons and
    // shows its why text; Sam's has no why, and only the first of its two reasons appears.
    ideas.intros = IntroList({ intro(bo, ana, {}, QStringLiteral("Both into ceramics")),
        intro(ana, sam, { QStringLiteral("Both wrote to ana@acme.example"), QStringLiteral("second") }) });
    // Ana's fit has no reasons, so her line ends right after the colon and the space. That
    // trailing space is part of the expected text.
    ideas.fits.insert(1, { fit(garden, ana, {}), fit(garden, sam, { QStringLiteral("Gardener") }) });
    FollowUp followUp;
    followUp.contact = ana;
    followUp.phrase = QStringLiteral("moving flat, new number 07700 900555");
    followUp.date = daysAgo(12);
    ideas.followUps = { followUp };
    Network network;
    network.contacts = { bo, ana, sam };

    const Assistant::Page page = Assistant::page(ana, network, ideas, now);
    QCOMPARE(page.ideas,
        QStringList(
            { "Introduce them to Bo: Both into ceramics", "Introduce them to Sam Park: Both wrote to [email]",
                "They could help with Community garden: " }));
    // What the person was in the middle of comes from a note: masked like the note.
    QCOMPARE(page.followUp, QStringLiteral("they were moving flat, new number [phone] (12d ago)"));
    // The same ideas seen from Sam's side: the introduction to Bo is gone because Sam isn't in it,
    // and the follow-up belongs to Ana alone.
    const Assistant::Page samPage = Assistant::page(sam, network, ideas, now);
    QCOMPARE(samPage.ideas,
        QStringList({ "Introduce them to Ana Lee: Both wrote to [email]",
            "They could help with Community garden: Gardener" }));
    QCOMPARE(samPage.followUp, std::nullopt);
    QVERIFY(!samPage.toJson().contains(QStringLiteral("followUp")));
}

// All but D have a target of ten days. A and B are each 10 days overdue and C is 30. The order
// must be 2, 1, 3: longest overdue first, and for equal counts the lower id. Neither the names nor
// the order in the network would put 1 before 3.
void TestAssistantPages::goingColdList()
{
    Contact a = person(3, QStringLiteral("A"));
    Contact b = person(1, QStringLiteral("B"));
    Contact c = person(2, QStringLiteral("C"));
    Contact d = person(4, QStringLiteral("D"));
    for (Contact *contact : { &a, &b, &c, &d })
        contact->cadenceDays = 10;
    d.cadenceDays = 0;
    Network network;
    network.contacts = { a, b, c, d };
    network.historyByContact.insert(3, { touch(3, daysAgo(20.5)) });
    network.historyByContact.insert(1, { touch(1, daysAgo(20.5)) });
    network.historyByContact.insert(2, { touch(2, daysAgo(40.5)) });
    QList<qint64> ids;
    for (const Assistant::Person &card : Assistant::goingCold(network, now))
        ids.append(card.id);
    QCOMPARE(ids, QList<qint64>({ 2, 1, 3 }));
    QCOMPARE(Assistant::goingCold(network, now).first().goingColdBy, 30);

    // Holds only D, who has no target, so the list is empty even though D was never touched.
    Network calm;
    calm.contacts = { d };
    QVERIFY(Assistant::goingCold(calm, now).isEmpty());
}

void TestAssistantPages::ideaLists()
{
    Contact ana = person(4, QStringLiteral("Ana"), QStringLiteral("Lee"));
    Contact sam = person(9, QStringLiteral("Sam"));
    FollowUp followUp;
    followUp.contact = ana;
    followUp.phrase = QStringLiteral("starting a new job");
    followUp.date = daysAgo(12);
    // A follow-up for a person who isn't saved is still listed, with -1 as the id. Its phrase
    // contains an address, to check that these lines are masked too.
    FollowUp unsaved;
    unsaved.contact = person(0, QStringLiteral("Kim"));
    unsaved.contact.id.reset();
    unsaved.phrase = QStringLiteral("at kim@example.org");
    unsaved.date = daysAgo(1);

    Project active;
    active.id = 1;
    active.name = QStringLiteral("Podcast");
    Project done = active;
    done.id = 2;
    done.name = QStringLiteral("Old");
    // The finished project gets the same five fits as the active one, so it would have something
    // to offer if its status were ignored.
    done.status = Project::Status::done;
    QHash<qint64, FitList> fits;
    QList<ProjectFit> five;
    for (int i = 0; i < 5; ++i)
        five.append(fit(active, person(10 + i, QStringLiteral("P%1").arg(i)),
            { QStringLiteral("tagged r1"), QStringLiteral("mentions r2") }));
    fits.insert(1, five);
    fits.insert(2, five);
    Network network;
    network.projects = { active, done };

    const Assistant::Ideas lists = Assistant::ideas(
        IntroList({ intro(ana, sam, {}, QStringLiteral("why")) }), { followUp, unsaved }, fits, network, now);
    // One day is written as "yesterday", longer spans as a count of days.
    QCOMPARE(lists.followUps,
        QStringList(
            { "Ana Lee (id 4) was starting a new job, 12d ago", "Kim (id -1) was at [email], yesterday" }));
    // This list takes its explanation from reasons, which is empty here, so the line ends after
    // the colon and the why text isn't used. A person's page does show the why text, as Bo's
    // introduction does in pageIdeas.
    QCOMPARE(lists.intros, QStringList({ "Ana Lee and Sam: " }));
    // Three of the five fits are kept, in the order given, and nothing is added for the finished
    // project. Unlike a page's introduction line, each entry joins its reasons with semicolons.
    QCOMPARE(lists.projectHelp,
        QStringList({ "P0 could help with Podcast: tagged r1; mentions r2",
            "P1 could help with Podcast: tagged r1; mentions r2",
            "P2 could help with Podcast: tagged r1; mentions r2" }));
}

// The rows stand on both sides of each limit: 14 and up is strong, 8 to 13 is good, and anything
// lower is worth a shot.
void TestAssistantPages::matchStrength_data()
{
    QTest::addColumn<qint64>("score");
    QTest::addColumn<QString>("strength");
    QTest::newRow("14") << qint64(14) << "strong match";
    QTest::newRow("13") << qint64(13) << "good match";
    QTest::newRow("8") << qint64(8) << "good match";
    QTest::newRow("7") << qint64(7) << "worth a shot";
    QTest::newRow("0") << qint64(0) << "worth a shot";
}

void TestAssistantPages::matchStrength()
{
    QFETCH(qint64, score);
    QFETCH(QString, strength);
    const Contact ana = person(4, QStringLiteral("Ana"));
    Network network;
    network.contacts = { ana };
    const Assistant::Match match = Assistant::Match::make(
        MatchResult {
            ana, score, { QStringLiteral("Tagged design"), QStringLiteral("Notes: call 555 010 9999") } },
        network, now);
    QCOMPARE(match.strength, strength);
    // Reasons can quote a person's notes, so they are masked as well, while their order and number
    // stay the same.
    QCOMPARE(match.reasons, QStringList({ "Tagged design", "Notes: call [phone]" }));
    QCOMPARE(match.person.id, 4);
}

// Half past one at two hours ahead of UTC is 23:30 the day before. Half past eleven at night at
// five hours behind is 04:30 the day after. Both directions are tested, since using the local date
// would be wrong in each.
void TestAssistantPages::daysAreInUtc()
{
    const QDateTime lateNight(QDate(2025, 3, 10), QTime(1, 30), QTimeZone(2 * 3600));
    QCOMPARE(Assistant::dayDate(lateNight), QStringLiteral("2025-03-09"));
    const QDateTime evening(QDate(2025, 3, 10), QTime(23, 30), QTimeZone(-5 * 3600));
    QCOMPARE(Assistant::dayDate(evening), QStringLiteral("2025-03-11"));
}

void TestAssistantPages::jsonForms()
{
    Contact ana = person(4, QStringLiteral("Ana"), QStringLiteral("Lee"));
    ana.role = QStringLiteral("Designer");
    ana.cadenceDays = 30;
    ana.notes = QStringLiteral("Likes type");
    Network network;
    network.contacts = { ana };
    network.historyByContact.insert(
        4, { touch(4, daysAgo(40), Interaction::Kind::call, QStringLiteral("n"), QStringLiteral("Claude")) });
    const Assistant::Page page = Assistant::page(ana, network, Ideas(), now);
    // Going to JSON and back must give an equal page, including the values that are absent.
    QCOMPARE(Assistant::Page::fromJson(page.toJson()), page);
    // QJsonObject returns its keys sorted, so the expected names are in alphabetical order. There
    // is no howYouMet or followUp because neither is set, while the empty lists of ideas and links
    // are still present.
    QCOMPARE(page.toJson().keys(),
        QStringList({ "history", "ideas", "links", "notes", "person", "stayInTouchEveryDays" }));
    // goingColdBy is there because the touch 40 days ago is 10 days past the target of 30. Company
    // and city were never set and leave no key.
    QCOMPARE(page.person.toJson().keys(),
        QStringList({ "circles", "goingColdBy", "id", "lastTouch", "name", "role", "tags" }));

    const Assistant::Match match { page.person, QStringLiteral("good match"), { QStringLiteral("r") } };
    QCOMPARE(Assistant::Match::fromJson(match.toJson()), match);
    // The middle list is empty on purpose: it has to come back as an empty list, not make the
    // whole reading fail.
    const Assistant::Ideas lists { { "a" }, {}, { "c" } };
    QCOMPARE(Assistant::Ideas::fromJson(lists.toJson()), lists);

    // Reading is strict about what has to be present. Without a name, a list of tags or a history,
    // the result is nothing at all, not an object with gaps filled in.
    QJsonObject noName = page.person.toJson();
    noName.remove(QStringLiteral("name"));
    QCOMPARE(Assistant::Person::fromJson(noName), std::nullopt);
    QJsonObject noTags = page.person.toJson();
    noTags.remove(QStringLiteral("tags"));
    QCOMPARE(Assistant::Person::fromJson(noTags), std::nullopt);
    QJsonObject noHistory = page.toJson();
    noHistory.remove(QStringLiteral("history"));
    QCOMPARE(Assistant::Page::fromJson(noHistory), std::nullopt);
    // Only projectHelp is missing here. An empty list is accepted for the other two, but a list
    // that isn't there doesn't count as empty.
    QCOMPARE(Assistant::Ideas::fromJson(
                 QJsonObject({ { "followUps", QJsonArray() }, { "intros", QJsonArray() } })),
        std::nullopt);
}

VELKA_TEST_APPLESS_MAIN(TestAssistantPages)
} // namespace tst_assistantpages
#include "tst_assistantpages.moc"
