/*
 * Checks what a contact's page says and offers, as plain values and without a window. A test fills
 * a Contact and, where history, pins, outcomes or marks matter, a Network; PersonPage::make turns
 * these and an Inputs value into a PersonPage whose fields are compared. Inputs carries what the
 * contact data does not hold, such as the current time, the ideas and whether a link can be
 * opened. The time is fixed and the locale is set before the first test, so ages and dates come
 * out the same on each run. Smaller functions, such as addingCircle or newIdeaText, are called
 * directly.
 */
#include "people/personpage.h"
#include "store/pin.h"
#include "support/fitreasonstexts.h"
#include "support/testmain.h"

#include <QLocale>
#include <QTest>

namespace tst_personpage {

namespace {

// The moment that ages are counted from, handed to the page through Inputs. Expected words such as
// "5d ago" hold because test data is dated relative to this and not to the system clock.
const QDateTime now = QDateTime::fromString(QStringLiteral("2026-06-10T12:00:00Z"), Qt::ISODate);

// The creation date matters to overduePill, which counts from it because that contact has no
// touches. The default last name shows up in expected texts such as "Introduce to P1 Lee".
Contact person(qint64 id, const QString &first, const QString &last = QStringLiteral("Lee"))
{
    Contact c;
    c.id = id;
    c.firstName = first;
    c.lastName = last;
    c.createdAt = now.addDays(-10);
    return c;
}

// By default there are no ideas at all, as a null pointer, and the messages history is off. Tests
// change further fields on the returned value before making the page.
PersonPage::Inputs inputs(std::shared_ptr<const Ideas> ideas = {}, bool messagesHistory = false)
{
    PersonPage::Inputs in;
    in.ideas = std::move(ideas);
    in.now = now;
    in.messagesHistory = messagesHistory;
    return in;
}

PersonPage page(const Contact &c, const Network &n = {}, const PersonPage::Inputs &in = inputs())
{
    return PersonPage::make(c, n, in);
}

// Builds a history entry for a shared link. The title goes into the note after a fixed prefix;
// tagOffer relies on the words of that title being read as topics.
Interaction share(qint64 id, qint64 contactId, const QDateTime &date, const QString &title)
{
    Interaction i;
    i.id = id;
    i.contactId = contactId;
    i.date = date;
    i.kind = Interaction::Kind::sharedLink;
    i.note = QStringLiteral("Shared: ") + title;
    return i;
}

// A label that is not found gives a default Row, whose value is empty. A check for an empty value
// therefore proves nothing about the row being there, which is why keepInTouchRows compares the
// list of labels as well.
PersonPage::Row row(const PersonPage &p, const QString &label)
{
    for (const PersonPage::Row &r : p.keepInTouch) {
        if (r.label == label)
            return r;
    }
    return {};
}

} // namespace

// Qt Test runs the private slots as tests, except for initTestCase, which runs once before them,
// and the _data slots, which supply rows to the slot they are named after.
class TestPersonPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // metRows expects a whole day in the American short form, 11/30/23, which would differ under
    // another default locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void headerNamesThePerson_data();
    void headerNamesThePerson();
    void missingPersonGivesNoPage();
    void metRows();
    void caresSection_data();
    void caresSection();
    void keepInTouchRows_data();
    void keepInTouchRows();
    void lastTouchFromCalendar();
    void reachActionsFollowTheData_data();
    void reachActionsFollowTheData();
    void helloLinks();
    void helloTable();
    void overduePill();
    void pinnedFromTheStoredPins();
    void ideasSection();
    void ideasAreThoseOfTheIdeasGiven();
    void noIdeasNote_data();
    void noIdeasNote();
    void ideasStillComingNote_data();
    void ideasStillComingNote();
    void whatLandsWithoutReplies_data();
    void whatLandsWithoutReplies();
    void whatLandsWithReplies();
    void tagOffer();
    void suggestedCircles_data();
    void suggestedCircles();
    void circleChanges();
    void profiles_data();
    void profiles();
    void longTextsPassThrough();
    void newIdeaNotice();
};

// Without a first name these texts say "Them", although the contact still has the last name Lee.
// The greeting in helloLinks differs: there the full name steps in.
void TestPersonPage::headerNamesThePerson_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("shareTitle");
    QTest::addColumn<QString>("shareHelp");
    QTest::addColumn<QString>("editHelp");
    QTest::newRow("named") << "Sam"
                           << "Share Something with Sam"
                           << "A good find beats a check-in. Share opens for Sam alone."
                           << "Edit Sam (Ctrl+L)";
    QTest::newRow("no first name") << ""
                                   << "Share Something with Them"
                                   << "A good find beats a check-in. Share opens for Them alone."
                                   << "Edit Them (Ctrl+L)";
}

void TestPersonPage::headerNamesThePerson()
{
    QFETCH(QString, first);
    Contact c = person(1, first);
    c.role = QStringLiteral("Designer");
    c.company = QStringLiteral("Acme");
    const PersonPage p = page(c);
    // QTEST compares the value with the named column of the current row, so that column needs no
    // QFETCH.
    QTEST(p.shareTitle, "shareTitle");
    QTEST(p.shareHelp, "shareHelp");
    QTEST(p.editHelp, "editHelp");
    QCOMPARE(p.workLine, QStringLiteral("Designer · Acme"));
    QVERIFY(p.shareProminent);
    // Sharing is the prominent action until a handoff is pending, with the contact itself
    // unchanged.
    PersonPage::Inputs pending = inputs();
    pending.handoffPending = true;
    QVERIFY(!PersonPage::make(c, {}, pending).shareProminent);
}

void TestPersonPage::missingPersonGivesNoPage()
{
    // This form of make looks the contact up by id in the network and returns an optional, empty
    // when no contact has that id.
    Network n;
    n.contacts = { person(1, QStringLiteral("Ada")) };
    QVERIFY(PersonPage::make(n, 1, inputs()).has_value());
    QVERIFY(!PersonPage::make(n, 2, inputs()).has_value());
}

void TestPersonPage::metRows()
{
    Contact c = person(1, QStringLiteral("Ada"));
    // With nothing known about the meeting, place and time are still there and show a dash, while
    // the context is left out altogether.
    PersonPage p = page(c);
    QCOMPARE(p.where.value, QStringLiteral("—"));
    QCOMPARE(p.when.value, QStringLiteral("—"));
    QVERIFY(p.when.mono);
    QVERIFY(!p.metContext);

    c.metEvent = QStringLiteral("Web Summit");
    c.metDate = QStringLiteral("2024");
    // Spaces at both ends are part of the test: the page must not trim the text.
    c.metContext = QStringLiteral("  at the coffee line ");
    p = page(c);
    QCOMPARE(p.where.value, QStringLiteral("Web Summit"));
    QCOMPARE(p.when.value, QStringLiteral("2024"));
    QCOMPARE(p.metContext->text, c.metContext); // verbatim
    // A whole day reads as the locale writes one; a month or free text stays as written.
    for (const auto &[stored, shown] :
        { std::pair { QStringLiteral("2023-11-30"), QStringLiteral("11/30/23") },
            std::pair { QStringLiteral("2023-11"), QStringLiteral("2023-11") },
            std::pair { QStringLiteral("2023-13-40"), QStringLiteral("2023-13-40") },
            std::pair { QStringLiteral("spring 2024"), QStringLiteral("spring 2024") } }) {
        // Only a real calendar day is rewritten. "2023-13-40" has the shape of a day but no such
        // month, so it is shown as stored, like the month alone and the free text.
        c.metDate = stored;
        QCOMPARE(page(c).when.value, shown);
    }
    // Still the page made before the loop, as the loop builds pages of its own. The context is
    // secondary text, in contrast to the notes in caresSection, which are primary.
    QVERIFY(!p.metContext->primary);
}

// The section shows when there are notes or tags. Notes are tested for being empty, not blank, so
// a single space makes both the section and the note appear.
void TestPersonPage::caresSection_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("hasNote");
    QTest::newRow("neither") << "" << QStringList() << false << false;
    QTest::newRow("tags only") << "" << QStringList { "design" } << true << false;
    QTest::newRow("notes only") << "Likes chess" << QStringList() << true << true;
    QTest::newRow("blank notes count") << " " << QStringList() << true << true;
}

void TestPersonPage::caresSection()
{
    QFETCH(QString, notes);
    QFETCH(QStringList, tags);
    Contact c = person(1, QStringLiteral("Ada"));
    c.notes = notes;
    c.tags = tags;
    const PersonPage p = page(c);
    QTEST(p.showsCares, "shown");
    QTEST(p.notes.has_value(), "hasNote");
    // Reading through an empty optional is undefined, so the rows without notes must skip this
    // check.
    if (p.notes)
        QVERIFY(p.notes->primary);
    QCOMPARE(p.tags, tags);
}

// A cadence of zero or less reads as no target. The first four rows are there whatever the data,
// and "Based in" is added at the end only when a city is known.
void TestPersonPage::keepInTouchRows_data()
{
    QTest::addColumn<qint64>("cadence");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("no target") << qint64(0) << ""
                               << "no target" << QStringList { "Target", "Last touch", "Phone", "Email" };
    QTest::newRow("negative") << qint64(-3) << ""
                              << "no target" << QStringList { "Target", "Last touch", "Phone", "Email" };
    QTest::newRow("two weeks, city") << qint64(14) << "Lisbon"
                                     << "every 14d"
                                     << QStringList { "Target", "Last touch", "Phone", "Email", "Based in" };
}

void TestPersonPage::keepInTouchRows()
{
    QFETCH(qint64, cadence);
    QFETCH(QString, city);
    Contact c = person(1, QStringLiteral("Ada"));
    c.cadenceDays = cadence;
    c.city = city;
    const PersonPage p = page(c);
    QStringList labels;
    for (const PersonPage::Row &r : p.keepInTouch)
        labels << r.label;
    // Compares the order as well as the presence of the rows.
    QTEST(labels, "labels");
    QTEST(row(p, QStringLiteral("Target")).value, "target");
    QVERIFY(row(p, QStringLiteral("Target")).mono);
    // Nothing logged or observed.
    QCOMPARE(row(p, QStringLiteral("Last touch")).value, QStringLiteral("never"));
    QCOMPARE(row(p, QStringLiteral("Last touch")).help, QStringLiteral("From what you’ve logged"));
    // Empty phone and e-mail rows are still there, empty.
    QCOMPARE(row(p, QStringLiteral("Phone")).value, QString());
    QVERIFY(row(p, QStringLiteral("Phone")).mono);
    QCOMPARE(row(p, QStringLiteral("Email")).value, QString());
}

void TestPersonPage::lastTouchFromCalendar()
{
    Network n;
    n.contacts = { person(1, QStringLiteral("Ada")) };
    // A touch seen in the calendar one day back, with no logged history beside it. The source is
    // then named in the value and in the help.
    ObservedTouch seen;
    seen.contactId = 1;
    seen.source = ObservedTouch::Source::calendar;
    seen.date = now.addDays(-1);
    n.observedByContact[1] = { seen };
    PersonPage p = page(n.contacts.first(), n);
    QCOMPARE(row(p, QStringLiteral("Last touch")).value, QStringLiteral("yesterday · Calendar"));
    QCOMPARE(row(p, QStringLiteral("Last touch")).help, QStringLiteral("From Calendar on this computer"));

    // A logged touch newer than the observed one: no source.
    Interaction logged;
    logged.id = 5;
    logged.contactId = 1;
    // One hour before now, so it is newer than the calendar entry of a day ago and takes over both
    // the value and the help.
    logged.date = now.addSecs(-3600);
    logged.kind = Interaction::Kind::call;
    n.historyByContact[1] = { logged };
    p = page(n.contacts.first(), n);
    QCOMPARE(row(p, QStringLiteral("Last touch")).value, QStringLiteral("today"));
    QCOMPARE(row(p, QStringLiteral("Last touch")).help, QStringLiteral("From what you’ve logged"));
}

// Copying and opening have different conditions. Any text in the phone or email can be copied, but
// a message link needs something that can be dialled and a mail link needs something shaped like
// an address.
void TestPersonPage::reachActionsFollowTheData_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("message");
    QTest::addColumn<bool>("mail");
    QTest::addColumn<bool>("copyPhone");
    QTest::addColumn<bool>("copyEmail");
    QTest::newRow("neither") << ""
                             << "" << false << false << false << false;
    QTest::newRow("both") << "+1 555 010 2030"
                          << "ada@example.com" << true << true << true << true;
    // Letters alone give no number to send to, so the message link is missing while copying stays
    // possible.
    QTest::newRow("letters for a phone") << "call me"
                                         << "" << false << false << true << false;
    QTest::newRow("not an address") << ""
                                    << "ada at example" << false << false << false << true;
}

void TestPersonPage::reachActionsFollowTheData()
{
    QFETCH(QString, phone);
    QFETCH(QString, email);
    Contact c = person(1, QStringLiteral("Ada"));
    c.phone = phone;
    c.email = email;
    const PersonPage p = page(c);
    QTEST(p.messageUrl.has_value(), "message");
    QTEST(p.mailUrl.has_value(), "mail");
    QTEST(p.copyPhone, "copyPhone");
    QTEST(p.copyEmail, "copyEmail");
}

void TestPersonPage::helloLinks()
{
    // Both values need tidying: the phone loses its brackets, space and dash in the link, and the
    // email loses the spaces around it.
    Contact c = person(1, QStringLiteral("Sam"));
    c.phone = QStringLiteral("(555) 010-2030");
    c.email = QStringLiteral("  sam@example.com ");
    // Fully encoded, so that the encoding itself is compared. The exclamation mark is written as
    // %21 in the sms link but stays as it is in the mailto link, and the closing space is kept as
    // %20 in both.
    QCOMPARE(PersonPage::helloMessageUrl(c)->toString(QUrl::FullyEncoded),
        QStringLiteral("sms:5550102030?body=Hey%20Sam%21%20"));
    QCOMPARE(PersonPage::helloMailUrl(c)->toString(QUrl::FullyEncoded),
        QStringLiteral("mailto:sam@example.com?body=Hey%20Sam!%20"));

    // Where nothing opens text messages the button goes and one sentence says why.
    PersonPage::Inputs noSms = inputs();
    // Stands in for asking the system whether some app opens a link. It refuses the sms scheme
    // only, so the mail link must survive.
    noSms.opens = [](const QUrl &url) { return url.scheme() != QLatin1String("sms"); };
    const PersonPage without = PersonPage::make(c, {}, noSms);
    QVERIFY(!without.messageUrl);
    QVERIFY(without.mailUrl);
    QCOMPARE(without.reachNote, QStringLiteral("No app on this computer opens text messages."));
    // With opens left as inputs() leaves it, the same contact gets no such note.
    QVERIFY(page(c).reachNote.isEmpty());

    // A blank first name greets them by the full name, never "Hey !".
    c.firstName.clear();
    QCOMPARE(PersonPage::greeting(c), QStringLiteral("Hey ") + c.lastName + QStringLiteral("! "));
    QCOMPARE(PersonPage::helloMessageUrl(c)->toString(QUrl::FullyEncoded),
        QStringLiteral("sms:5550102030?body=Hey%20") + c.lastName + QStringLiteral("%21%20"));
    // A first name made of a space is treated like an empty one.
    c.firstName = QStringLiteral(" ");
    QCOMPARE(PersonPage::greeting(c), QStringLiteral("Hey ") + c.lastName + QStringLiteral("! "));
    // Now neither name has anything visible, so the last fallback is used.
    c.lastName.clear();
    QCOMPARE(PersonPage::greeting(c), QStringLiteral("Hey (no name)! "));
}

// The channel decides how the touch is logged: its kind, its note and the wording of the undo and
// redo steps. The contact adds only the name.
void TestPersonPage::helloTable()
{
    const Contact sam = person(1, QStringLiteral("Sam"));
    const PersonPage::Hello text = PersonPage::hello(SendRoute::Channel::messages, sam);
    QCOMPARE(text.kind, Interaction::Kind::text);
    QCOMPARE(text.note, QStringLiteral("Messaged from their page"));
    QCOMPARE(text.subject, QStringLiteral("A message"));
    QCOMPARE(text.undoName, QStringLiteral("Message Sam"));
    QCOMPARE(text.redoName, QStringLiteral("Log a Touch with Sam"));
    const PersonPage::Hello mail = PersonPage::hello(SendRoute::Channel::email, sam);
    QCOMPARE(mail.kind, Interaction::Kind::email);
    QCOMPARE(mail.note, QStringLiteral("Emailed from their page"));
    QCOMPARE(mail.subject, QStringLiteral("An email"));
    QCOMPARE(mail.undoName, QStringLiteral("Email Sam"));

    // The flag says whether Messages shows that the text went out. When it does, that fact comes
    // first and the sentence about the logged touch no longer needs the name.
    QCOMPARE(PersonPage::loggedNotice(sam, false, QStringLiteral("Ctrl+Z")),
        QStringLiteral("Logged a touch for Sam. Ctrl+Z undoes."));
    QCOMPARE(PersonPage::loggedNotice(sam, true, QStringLiteral("Ctrl+Z")),
        QStringLiteral("Messages shows it went to Sam. Logged a touch. Ctrl+Z undoes."));
    QCOMPARE(
        PersonPage::pageLoggedNotice(QStringLiteral("Ctrl+Z")), QStringLiteral("Logged. Ctrl+Z undoes."));
    // No first name: named by the full name.
    QCOMPARE(PersonPage::hello(SendRoute::Channel::messages, person(2, QString())).undoName,
        QStringLiteral("Message Lee"));
}

// With no touches, the count starts at the creation date, 10 days back. A cadence of 7 gives 10 -
// 7 = 3 days overdue.
void TestPersonPage::overduePill()
{
    Contact c = person(1, QStringLiteral("Ada"));
    c.cadenceDays = 7; // created 10 days ago, never touched
    QCOMPARE(page(c).overdueBy, std::optional<qint64>(3));
    // Due exactly today is not overdue: 10 - 10 leaves 0, and the field is empty instead of
    // holding 0.
    c.cadenceDays = 10;
    QVERIFY(!page(c).overdueBy);
    // Zero means no target, so there is nothing to be late for.
    c.cadenceDays = 0;
    QVERIFY(!page(c).overdueBy);
}

void TestPersonPage::pinnedFromTheStoredPins()
{
    Network n;
    n.contacts = { person(1, QStringLiteral("Ada")), person(2, QStringLiteral("Ben")) };
    // Pins are stored in the settings as one encoded list that mixes people and circles. Only the
    // entry for person 2 may count here.
    n.settings.insert(
        QStringLiteral("sidebar.pinned"), Pin::encodeList({ Pin::person(2), Pin::circle("x") }));
    QCOMPARE(page(n.contacts[0], n).pinned, std::optional<bool>(false));
    QCOMPARE(page(n.contacts[1], n).pinned, std::optional<bool>(true));
    Contact unsaved = person(1, QStringLiteral("New"));
    // Without an id the contact cannot be looked up among the pins. The answer is then no value,
    // which differs from the false given for a saved contact that is not pinned.
    unsaved.id.reset();
    QVERIFY(!page(unsaved, n).pinned);
}

// The page lists introductions first, then projects, then follow-ups, taking from the shared ideas
// those that involve its person. Only the introductions are seen to be capped here, at three.
void TestPersonPage::ideasSection()
{
    auto ideas = std::make_shared<Ideas>();
    const auto me = std::make_shared<const Contact>(person(5, QStringLiteral("Ada")));
    // Four introductions in which the page's person is b. The scores rise from 11 to 14, so the
    // expected 11 in first place shows that the given order is kept and not sorted by score.
    for (int i = 1; i <= 4; ++i) {
        IntroIdea idea;
        idea.key = QStringLiteral("intro:%1").arg(i);
        idea.a = std::make_shared<const Contact>(person(i, QStringLiteral("P%1").arg(i)));
        idea.b = me;
        idea.score = 10 + i;
        // Two reasons each, though the expected detail for an introduction holds only the first.
        idea.reasons = { QStringLiteral("reason %1").arg(i), QStringLiteral("second") };
        ideas->intros.append(idea);
    }
    // The fifth introduction, with the page's person as a. It falls outside the first three here
    // and is used again on its own at the end of the test.
    IntroIdea asA;
    asA.key = QStringLiteral("intro:last");
    asA.a = me;
    asA.b = std::make_shared<const Contact>(person(9, QStringLiteral("Zed")));
    ideas->intros.append(asA);
    ProjectFit fit;
    Project seedRound;
    seedRound.id = 3;
    seedRound.name = QStringLiteral("Seed round");
    fit.project = seedRound;
    fit.contact = *me;
    // Fits are filed by project id, here 3, and the contact inside each fit tells whom it
    // concerns. Unlike an introduction, a project shows all of the reasons given here, joined by a
    // semicolon.
    ideas->fits[3] = { fitWithReasons(fit, { QStringLiteral("investor"), QStringLiteral("mentions seed") }) };
    FollowUp follow;
    follow.key = QStringLiteral("follow:5");
    follow.contact = *me;
    follow.phrase = QStringLiteral("the new job");
    // Five days back, which becomes the "5d ago" at the end of the follow-up's detail.
    follow.date = now.addDays(-5);
    ideas->followUps = { follow };

    const PersonPage p = page(*me, {}, inputs(ideas));
    QVERIFY(!p.ideasNote);
    QCOMPARE(p.ideas.size(), 3 + 1 + 1); // five intros: the first three only
    QCOMPARE(p.ideas[0].title, QStringLiteral("Introduce to P1 Lee")); // the page person is b: names a
    QCOMPARE(p.ideas[0].symbol, QStringLiteral("person.2"));
    QCOMPARE(p.ideas[0].score, std::optional<int>(11));
    QCOMPARE(p.ideas[0].detail, QStringLiteral("reason 1"));
    // The target tells where a click on the idea leads. An introduction is found by its key and
    // has -1 for the project id, while a project idea carries the real id.
    QCOMPARE(
        p.ideas[0].target, (PersonPage::IdeaTarget { PersonPage::IdeaTarget::Kind::intro, "intro:1", -1 }));
    QCOMPARE(p.ideas[3].title, QStringLiteral("Could help with Seed round"));
    QCOMPARE(p.ideas[3].detail, QStringLiteral("investor; mentions seed"));
    // A project fit has no score to show, so the optional is empty and not 0.
    QVERIFY(!p.ideas[3].score);
    QCOMPARE(p.ideas[3].target.kind, PersonPage::IdeaTarget::Kind::project);
    QCOMPARE(p.ideas[3].target.projectId, qint64(3));
    QCOMPARE(p.ideas[4].title, QStringLiteral("Ask how it’s going"));
    QCOMPARE(p.ideas[4].detail, QStringLiteral("Last heard: the new job · 5d ago"));
    QCOMPARE(p.ideas[4].target.kind, PersonPage::IdeaTarget::Kind::followUp);

    // The one where the page person is a names b.
    auto only = std::make_shared<Ideas>();
    // Alone in a new set, it is no longer cut off by the limit of three.
    only->intros = { asA };
    QCOMPARE(page(*me, {}, inputs(only)).ideas.first().title, QStringLiteral("Introduce to Zed Lee"));
}

void TestPersonPage::ideasAreThoseOfTheIdeasGiven()
{
    // A person's ideas are kept between pages made from the same published ideas; a page made from
    // other ideas, or for someone else, reads its own, even when the new ideas take the place in
    // memory of ones let go.
    const auto ada = std::make_shared<const Contact>(person(5, QStringLiteral("Ada")));
    const auto bo = std::make_shared<const Contact>(person(6, QStringLiteral("Bo")));
    // Builds a set of ideas in which both Ada and Bo are introduced to the same new person. Each
    // call makes a separate set, with the name given as the only difference.
    const auto introducing = [&](const QString &other) {
        auto ideas = std::make_shared<Ideas>();
        IntroIdea idea;
        idea.key = QStringLiteral("intro:") + other;
        idea.a = ada;
        idea.b = std::make_shared<const Contact>(person(9, other));
        ideas->intros.append(idea);
        // Copied from the first idea, so b stays the same person; only the key and a are replaced.
        IntroIdea second = idea;
        second.key = QStringLiteral("intro:bo");
        second.a = bo;
        ideas->intros.append(second);
        return std::shared_ptr<const Ideas>(std::move(ideas));
    };
    const auto titleOf
        = [](const PersonPage &p) { return p.ideas.isEmpty() ? QString() : p.ideas.first().title; };

    std::shared_ptr<const Ideas> first = introducing(QStringLiteral("Zed"));
    QCOMPARE(titleOf(page(*ada, {}, inputs(first))), QStringLiteral("Introduce to Zed Lee"));
    // The same set a second time: whatever was kept from the first page must give the same answer.
    QCOMPARE(titleOf(page(*ada, {}, inputs(first))), QStringLiteral("Introduce to Zed Lee"));
    QCOMPARE(titleOf(page(*bo, {}, inputs(first))), QStringLiteral("Introduce to Zed Lee"));
    // Ada and Bo get the same title, so only the key shows that Bo's page did not receive Ada's
    // idea.
    QCOMPARE(page(*bo, {}, inputs(first)).ideas.first().target.key, QStringLiteral("intro:bo"));
    // Gives up the test's own hold on the first set before the next one is made. The new set may
    // then get the same address, and an answer looked up by address alone would still name Zed.
    first.reset();
    const std::shared_ptr<const Ideas> second = introducing(QStringLiteral("Yun"));
    QCOMPARE(titleOf(page(*ada, {}, inputs(second))), QStringLiteral("Introduce to Yun Lee"));
    // No ideas given means none shown, even right after a page for the same person that had one.
    QVERIFY(page(*ada, {}, inputs()).ideas.isEmpty());
}

void TestPersonPage::noIdeasNote_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("note");
    QTest::newRow("named")
        << "Ada"
        << "Nothing yet. Log what Ada is working on or looking for — Velka spots people to "
           "introduce them to and ways they could help with your projects.";
    QTest::newRow("no first name")
        << ""
        << "Nothing yet. Log what them is working on or looking for — Velka spots people "
           "to introduce them to and ways they could help with your projects.";
}

void TestPersonPage::noIdeasNote()
{
    QFETCH(QString, first);
    // No ideas value yet and an empty one read the same.
    for (const auto &ideas : { std::shared_ptr<const Ideas>(), std::make_shared<const Ideas>() }) {
        const PersonPage p = page(person(1, first), {}, inputs(ideas));
        QVERIFY(p.ideas.isEmpty());
        // When the list is empty the note takes its place, as secondary text.
        QTEST(p.ideasNote->text, "note");
        QVERIFY(!p.ideasNote->primary);
    }
}

// While the first ideas come in stages, the page says what is still being found, never "Nothing
// yet"; a follow-up already in shows beside it.
void TestPersonPage::ideasStillComingNote_data()
{
    // There are two early stages: no ideas value at all, with the flag in Inputs saying that they
    // are coming, and a first value that is itself marked as still coming. The note names
    // follow-ups only in the first stage, since they arrive before the rest.
    QTest::addColumn<bool>("noIdeasYet");
    QTest::addColumn<bool>("withFollowUp");
    QTest::addColumn<QString>("note");
    QTest::newRow("no ideas yet") << true << false << "Finding follow-ups, introductions and project fits…";
    QTest::newRow("follow-ups in") << false << false << "Finding introductions and project fits…";
    QTest::newRow("follow-ups in, one for them")
        << false << true << "Finding introductions and project fits…";
}

void TestPersonPage::ideasStillComingNote()
{
    QFETCH(bool, noIdeasYet);
    QFETCH(bool, withFollowUp);
    QFETCH(QString, note);
    Ideas early;
    early.stillComing = true;
    // A follow-up for the page's own person, the one kind of idea that is ready at this stage.
    if (withFollowUp) {
        FollowUp followUp;
        followUp.contact = person(1, QStringLiteral("Ada"));
        followUp.phrase = QStringLiteral("moving to Lisbon");
        followUp.key = FollowUp::makeKey(1, followUp.phrase);
        early.followUps = { followUp };
    }
    // A null pointer for the first stage, otherwise the partial value. The flag set below goes
    // with the null pointer only.
    PersonPage::Inputs in = inputs(noIdeasYet ? nullptr : std::make_shared<const Ideas>(early));
    in.ideasComing = noIdeasYet;
    const PersonPage p = page(person(1, QStringLiteral("Ada")), {}, in);
    QVERIFY(p.ideasNote);
    QCOMPARE(p.ideasNote->text, note);
    // The note and the list are independent here: with a follow-up there is one idea and the note
    // still shows.
    QCOMPARE(p.ideas.size(), withFollowUp ? 1 : 0);
}

// The sentence depends on whether the history is turned on and on whether there is one at all.
// Where none exists, the advice leaves out Settings and keeps only marking a share by hand.
void TestPersonPage::whatLandsWithoutReplies_data()
{
    QTest::addColumn<bool>("history");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("exists"); // a messages app keeps a history here
    QTest::newRow("history off")
        << false << "Ada"
        << "Velka learns what lands from replies. Turn on Messages history in Settings, "
           "or choose They Replied on a share in History."
        << true;
    // Settings has no Messages switch to turn on where there is no messages history.
    QTest::newRow("no messages history here")
        << false << "Ada"
        << "Velka learns what lands from replies. Choose They Replied on a share in History." << false;
    QTest::newRow("history on") << true << "Ada"
                                << "No replies yet. When Ada texts back within three days of a find, Velka "
                                   "learns what lands."
                                << true;
    QTest::newRow("history on, no name") << true << ""
                                         << "No replies yet. When They texts back within three days of a "
                                            "find, Velka learns what lands."
                                         << true;
}

void TestPersonPage::whatLandsWithoutReplies()
{
    QFETCH(bool, history);
    QFETCH(QString, first);
    QFETCH(bool, exists);
    Network n;
    n.contacts = { person(1, first) };
    PersonPage::Inputs in = inputs({}, history);
    in.messagesHistoryExists = exists;
    PersonPage p = page(n.contacts.first(), n, in);
    // The section stays hidden until something has been shared, whatever the settings say.
    QVERIFY(!p.showsLands); // nothing shared

    // One share without an outcome is enough to show the section, with a note in place of landed
    // finds.
    n.historyByContact[1] = { share(10, 1, now.addDays(-3), QStringLiteral("A post")) };
    p = page(n.contacts.first(), n, in);
    QVERIFY(p.showsLands);
    QVERIFY(p.landed.isEmpty());
    QTEST(p.landsNote->text, "note");
    QVERIFY(!p.landsNote->primary);
}

void TestPersonPage::whatLandsWithReplies()
{
    Network n;
    n.contacts = { person(1, QStringLiteral("Ada")) };
    // Shares 10 to 14, dated 5 to 9 days back. Only the first two get an outcome below, which
    // makes the "2 of 5".
    for (int i = 0; i < 5; ++i)
        n.historyByContact[1].append(share(10 + i, 1, now.addDays(-5 - i), QStringLiteral("Find %1").arg(i)));
    ShareOutcome seen;
    seen.interactionId = 10;
    seen.source = ShareOutcome::Source::messages;
    // Two hours after share 10 went out. A reply seen in Messages has a real time, so the page can
    // say "2h later" before the age of the share.
    seen.date = now.addDays(-5).addSecs(2 * 3600);
    ShareOutcome marked;
    marked.interactionId = 11;
    marked.source = ShareOutcome::Source::marked;
    // For a share marked by hand this is not treated as the time of the reply: the expected timing
    // is only the age of the share, 6 days, without a "later" part.
    marked.date = now;
    // Outcomes are filed by the id of the interaction they answer, not by contact.
    n.outcomes.insert(10, seen);
    n.outcomes.insert(11, marked);

    const PersonPage p = page(n.contacts.first(), n);
    QVERIFY(p.showsLands);
    QVERIFY(!p.landsNote);
    QCOMPARE(p.landsName, QStringLiteral("Ada"));
    QCOMPARE(p.landsCount, QStringLiteral("2 of 5"));
    QVERIFY(p.landsTail.startsWith(QStringLiteral(" finds you shared")));
    QCOMPARE(p.landed.size(), 2);
    QCOMPARE(p.landed[0].timing, QStringLiteral("2h later · 5d ago"));
    QCOMPARE(p.landed[0].help, QStringLiteral("They texted back after this, as Messages shows"));
    QCOMPARE(p.landed[1].timing, QStringLiteral("6d ago"));
    QCOMPARE(p.landed[1].help, QStringLiteral("You marked this as replied"));
}

void TestPersonPage::tagOffer()
{
    Network n;
    // No first name, so the sentence of the offer starts with "They".
    Contact ada = person(1, QString());
    Contact ben = person(2, QStringLiteral("Ben"));
    ben.tags = { QStringLiteral("design") }; // makes "design" a word topics are read with
    n.contacts = { ada, ben };
    // Three shares with the same topic in the title, each marked as replied to; the offer counts
    // all 3 of them.
    for (int i = 0; i < 3; ++i) {
        n.historyByContact[1].append(
            share(10 + i, 1, now.addDays(-2 - i), QStringLiteral("A design essay %1").arg(i)));
        ShareOutcome o;
        o.interactionId = 10 + i;
        o.source = ShareOutcome::Source::marked;
        o.date = now;
        n.outcomes.insert(10 + i, o);
    }
    PersonPage p = page(ada, n);
    QVERIFY(p.tagOffer);
    QCOMPARE(p.tagOffer->topic, QStringLiteral("design"));
    QCOMPARE(p.tagOffer->sentence, QStringLiteral("They replied to 3 design finds. Add the tag?"));
    QCOMPARE(p.tagOffer->addTitle, QStringLiteral("Add design"));
    // The topic also goes into the end of the summary sentence, which has only its plain beginning
    // checked in whatLandsWithReplies.
    QVERIFY(p.landsTail.endsWith(QStringLiteral(" finds you shared, most often design finds.")));

    // Set aside: a mark under the person's landed-topic key hides it.
    QCOMPARE(PersonPage::landedTagKey(1, QStringLiteral("design")), QStringLiteral("landedTag:1:design"));
    // The key joins the contact's id and the topic, so setting the offer aside concerns this
    // person and this topic only.
    IdeaMark mark;
    mark.key = PersonPage::landedTagKey(1, QStringLiteral("design"));
    mark.state = IdeaMark::State::dismissed;
    n.ideaMarks.insert(mark.key, mark);
    QVERIFY(!page(ada, n).tagOffer);

    QCOMPARE(PersonPage::addTagName(QStringLiteral("design")), QStringLiteral("Add design Tag"));
    // A tag already there in the same spelling is not added twice, but "Design" and "design" count
    // as two tags. Circles behave differently, as circleChanges shows.
    QCOMPARE(PersonPage::addingTag(QStringLiteral("design"), { "design" }), QStringList { "design" });
    QCOMPARE(
        PersonPage::addingTag(QStringLiteral("design"), { "Design" }), (QStringList { "Design", "design" }));
}

// An event suggests a circle when the two names agree apart from case and spacing, a tab included.
// The result has the circle's own spelling, and Ben's other circle, Chess, is not offered.
void TestPersonPage::suggestedCircles_data()
{
    QTest::addColumn<QString>("met");
    QTest::addColumn<QStringList>("suggested");
    QTest::newRow("spaces and case") << "  Spring \t Meetup  " << QStringList { "spring meetup" };
    QTest::newRow("no event") << "" << QStringList();
    QTest::newRow("other event") << "Book fair" << QStringList();
}

void TestPersonPage::suggestedCircles()
{
    QFETCH(QString, met);
    Network n;
    n.contacts = { person(1, QStringLiteral("Ada")), person(2, QStringLiteral("Ben")) };
    // The known circles come from the whole network, so Ben's circles can be suggested on Ada's
    // page.
    n.contacts[1].circles = { QStringLiteral("spring meetup"), QStringLiteral("Chess") };
    n.contacts[0].metEvent = met;
    const PersonPage p = page(n.contacts[0], n);
    QTEST(p.suggestedCircles, "suggested");
    QCOMPARE(p.knownCircles, PersonPage::knownCirclesOf(n));
    QCOMPARE(p.knownCircles.size(), 2);
    // The circles a caller kept for this snapshot are the ones offered, and suggested from.
    PersonPage::Inputs in = inputs();
    // Passing the list in must give the same page as letting make work it out from the network.
    in.knownCircles = PersonPage::knownCirclesOf(n);
    const PersonPage kept = page(n.contacts[0], n, in);
    QCOMPARE(kept.knownCircles, p.knownCircles);
    QTEST(kept.suggestedCircles, "suggested");
}

void TestPersonPage::circleChanges()
{
    const QStringList known { QStringLiteral("Book club"), QStringLiteral("Chess") };
    // The existing spelling wins, in the list and in the step's name.
    QCOMPARE(
        PersonPage::addCircleName(QStringLiteral("book CLUB"), known), QStringLiteral("Add to Book club"));
    // The circle is new for this person but known under another spelling, so "Book club" is
    // appended and not the typed text.
    QCOMPARE(PersonPage::addingCircle(QStringLiteral("book CLUB"), { "Chess" }, known),
        (QStringList { "Chess", "Book club" }));
    // Typed in lower case, it resolves to the known "Chess", which the person already has, so the
    // list stays as it was. Blank input also changes nothing.
    QCOMPARE(PersonPage::addingCircle(QStringLiteral("chess"), { "Chess" }, known), QStringList { "Chess" });
    QCOMPARE(PersonPage::addingCircle(QStringLiteral("  "), { "Chess" }, known), QStringList { "Chess" });
    // Removal takes every exact copy; another case stays.
    QCOMPARE(PersonPage::removingCircle(QStringLiteral("Chess"), { "Chess", "chess", "Chess" }),
        QStringList { "chess" });
    QCOMPARE(PersonPage::removeCircleName(QStringLiteral("Chess")), QStringLiteral("Remove from Chess"));
}

// The placeholder uses the first name alone and says "their" without one, even when there is a
// last name. The offer to look the person up needs some name and at least one missing kind among
// LinkedIn, X and website.
void TestPersonPage::profiles_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<bool>("findThemOn");
    QTest::newRow("no links") << "Ada"
                              << "Lee" << QStringList() << "Paste Ada’s LinkedIn, X, or website" << true;
    QTest::newRow("no first name") << ""
                                   << "Lee" << QStringList() << "Paste their LinkedIn, X, or website" << true;
    // No links at all, but also no name to search with, so the offer is off.
    QTest::newRow("blank names") << " "
                                 << "\t" << QStringList() << "Paste their LinkedIn, X, or website" << false;
    QTest::newRow("all three") << "Ada"
                               << "Lee"
                               << QStringList { "https://www.linkedin.com/in/adalee", "https://x.com/adalee",
                                      "https://adalee.dev" }
                               << "Paste Ada’s LinkedIn, X, or website" << false;
    // X is the missing kind, and one gap is enough to keep the offer.
    QTest::newRow("two of three") << "Ada"
                                  << "Lee"
                                  << QStringList { "https://www.linkedin.com/in/adalee",
                                         "https://adalee.dev" }
                                  << "Paste Ada’s LinkedIn, X, or website" << true;
}

void TestPersonPage::profiles()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QStringList, links);
    Contact c = person(1, first, last);
    c.links = links;
    const PersonPage p = page(c);
    QTEST(p.pastePlaceholder, "placeholder");
    QTEST(p.showsFindThemOn, "findThemOn");
    QCOMPARE(p.links.size(), links.size());
    // Taking the first element of an empty list is not allowed, so rows without links stop here.
    // The rows that do have links begin with the LinkedIn address.
    if (!links.isEmpty()) {
        QCOMPARE(p.links.first().network, QStringLiteral("LinkedIn"));
        QCOMPARE(p.links.first().removeName, QStringLiteral("Remove LinkedIn"));
    }
    QCOMPARE(PersonPage::addLinkName(QStringLiteral("https://x.com/ada")), QStringLiteral("Add X"));
}

void TestPersonPage::longTextsPassThrough()
{
    // Long, right-to-left and combining texts are carried as they are; the page wraps them.
    Contact c = person(1, QStringLiteral("שרה"), QStringLiteral("Ne\u0301e 🙂"));
    // Large enough to reveal any cut in length; the size is compared below instead of the whole
    // text.
    c.notes = QString(100000, u'x');
    c.metContext = QStringLiteral("مرحبا\nبالعالم");
    const PersonPage p = page(c);
    QCOMPARE(p.notes->text.size(), 100000);
    // First name, a space, last name, in that order whatever the writing direction. The combining
    // accent must stay a separate character and not be merged with its letter.
    QCOMPARE(p.name, QStringLiteral("שרה Ne\u0301e 🙂"));
    QCOMPARE(p.metContext->text, c.metContext);
}

void TestPersonPage::newIdeaNotice()
{
    // The number is how many ideas there are beyond the one named, and with 0 the bracketed part
    // is left out.
    QCOMPARE(PersonPage::newIdeaText(QStringLiteral("introduce Ada to Ben"), 0),
        QStringLiteral("New idea: introduce Ada to Ben."));
    QCOMPARE(PersonPage::newIdeaText(QStringLiteral("introduce Ada to Ben"), 2),
        QStringLiteral("New idea: introduce Ada to Ben (and 2 more)."));

    PersonPage::Inputs in = inputs();
    QVERIFY(page(person(1, QStringLiteral("Ada")), {}, in).newIdea.isEmpty());
    // Each entry pairs an idea's key with its line. The first one is named and the other becomes
    // "1 more", and the target is read from the first key: "ask:4:1" leads to project 4.
    in.newIdeas = { { QStringLiteral("ask:4:1"), QStringLiteral("Ada could help with Seed round") },
        { QStringLiteral("intro:1-2"), QStringLiteral("introduce Ada to Ben") } };
    PersonPage p = page(person(1, QStringLiteral("Ada")), {}, in);
    QCOMPARE(p.newIdea, QStringLiteral("New idea: Ada could help with Seed round (and 1 more)."));
    QCOMPARE(p.newIdeaTarget->kind, PersonPage::IdeaTarget::Kind::project);
    QCOMPARE(p.newIdeaTarget->projectId, qint64(4));
    // A key of no known kind still gives its sentence, but no target.
    in.newIdeas = { { QStringLiteral("something:else"), QStringLiteral("a line") } };
    p = page(person(1, QStringLiteral("Ada")), {}, in);
    QCOMPARE(p.newIdea, QStringLiteral("New idea: a line."));
    QVERIFY(!p.newIdeaTarget); // no place on the board: no button
}

VELKA_TEST_GUILESS_MAIN(TestPersonPage)
} // namespace tst_personpage
#include "tst_personpage.moc"
