/*
 * Checks the model behind a single follow-up's page: the drafted message, the facts about when and
 * where the news was heard, and which action leads. The helpers build contacts, follow-ups and a
 * board against one fixed clock, with Ana's follow-up as the subject. A test changes a copy of
 * that follow-up, puts it on a board, looks it up by key through find or findAnyFollowUp, and
 * compares fields of the returned model. The key ties these steps together, because the same
 * string names the follow-up in the section, among the ideas and in the place of a waiting
 * hand-off.
 */
#include "../people/openinghandlers.h"
#include "ideas/followupline.h"
#include "keepwarm/board/keepwarmboard.h"
#include "keepwarm/pages/followuppagemodel.h"
#include "support/testmain.h"

#include <QTest>
#include <QUrlQuery>

namespace tst_followuppagemodel {

namespace {

// Ages are counted back from this moment and the same value goes into the input, so wording such
// as "today" does not depend on the day the tests run. It must stay above job, which reads it:
// globals in one file are initialised in order.
const QDateTime now(QDate(2026, 5, 10), QTime(9, 0), Qt::UTC);

Contact person(qint64 id, const QString &first, const QString &email = QStringLiteral("x@example.com"))
{
    Contact contact;
    contact.id = id;
    contact.firstName = first;
    contact.email = email;
    return contact;
}

// The key is made from the contact's id and the phrase alone, with -1 for a contact that has no
// id. Changing the name, phone or e-mail of a finished follow-up therefore leaves its key valid,
// which the draft and leading tests rely on.
FollowUp followUp(const Contact &contact, const QString &phrase, qint64 secondsAgo = 20 * 86400,
    bool fromConversation = false)
{
    return FollowUp { FollowUp::makeKey(contact.id.value_or(-1), phrase), contact, phrase,
        now.addSecs(-secondsAgo), fromConversation };
}

const Contact ana = person(1, QStringLiteral("Ana"), QStringLiteral("ana@example.com"));
const FollowUp job = followUp(ana, QStringLiteral("starting a new job"));

// Ana's follow-up is third in its section.
KeepWarmBoard board(const FollowUp &hers = job)
{
    KeepWarmBoard b;
    b.followUps = { followUp(person(2, QStringLiteral("Ben")), QStringLiteral("moving house")),
        followUp(person(3, QStringLiteral("Cai")), QStringLiteral("training for a marathon")), hers };
    // The ideas get the same entries, so a test can drop Ana's from the section alone and still
    // have it found among the ideas.
    b.ideas.followUps = b.followUps;
    return b;
}

FollowUpPageModel::Input input(qint64 shift = 0)
{
    FollowUpPageModel::Input in;
    in.shift = shift;
    in.now = now;
    return in;
}

// The id is random, so the place is what ties the hand-off to a page; it has to equal the place
// the page works out from its own key.
Handoffs::Handoff waiting(const Handoffs::Place &place)
{
    Handoffs::Handoff handoff;
    handoff.id = QUuid::createUuid();
    handoff.place = place;
    handoff.at = now.addSecs(-60);
    return handoff;
}

} // namespace

class TestFollowUpPageModel : public QObject
{
    Q_OBJECT

    // Web links, text messages and e-mail open here, whatever this computer has set.
    OpeningHandlers m_openingHandlers;

private Q_SLOTS:
    // Qt Test runs these slots in the order declared and takes a slot ending in _data as the table
    // for the slot of the same name.
    void lookup();
    void draft_data();
    void draft();
    void lastHeard_data();
    void lastHeard();
    void leading_data();
    void leading();
    void texts();
    void theOpenerCallsThemByTheCallName_data();
    void theOpenerCallsThemByTheCallName();
};

void TestFollowUpPageModel::lookup()
{
    KeepWarmBoard b = board();
    const std::optional<FollowUpPageModel> page = FollowUpPageModel::find(b, job.key, input());
    QVERIFY(page);
    QCOMPARE(page->followUp, job);
    QCOMPARE(page->item, KeepWarmItem::followUp(job.key));
    QCOMPARE(page->place, Handoffs::Place::keepWarm(KeepWarmItem::followUp(job.key)));
    // A key that no entry carries gives no page rather than an empty one.
    QVERIFY(!FollowUpPageModel::find(b, QStringLiteral("loop:9:1"), input()));

    // Gone from the section but still among the ideas: only a waiting line's page finds it.
    b.followUps.removeLast();
    QVERIFY(!FollowUpPageModel::find(b, job.key, input()));
    const std::optional<FollowUpPageModel> fromWaiting
        = FollowUpPageModel::findAnyFollowUp(b, job.key, input());
    QVERIFY(fromWaiting);
    QCOMPARE(fromWaiting->message,
        QStringLiteral("Hey Ana! Last I heard you were starting a new job. How’s it going?"));
}

void TestFollowUpPageModel::draft_data()
{
    QTest::addColumn<bool>("listed");
    // The type streamed into a row must match its column exactly, so the numbers below are written
    // as qint64(0); a plain 0 would be an int and abort the test.
    QTest::addColumn<qint64>("shift");
    QTest::addColumn<QString>("message");

    // Being listed and the shift both affect the wording: the four rows expect four different
    // sentences for one phrase. The texts use the typographic apostrophe, and a straight one would
    // not compare equal.
    QTest::newRow("third in the section")
        << true << qint64(0)
        << "{Ana}! You were starting a new job last time we talked. How did it turn out?";
    QTest::newRow("three rewords later")
        << true << qint64(3) << "Hi {Ana}, you were starting a new job last time we caught up. Any news?";
    QTest::newRow("not in the section")
        << false << qint64(0) << "Hey {Ana}! Last I heard you were starting a new job. How’s it going?";
    QTest::newRow("not in the section, three rewords")
        << false << qint64(3)
        << "Hey {Ana}, hope all’s well! You were starting a new job when we last talked. How’s that going?";
}

void TestFollowUpPageModel::draft()
{
    QFETCH(bool, listed);
    QFETCH(qint64, shift);
    QFETCH(QString, message);

    // A first name with braces shows the slots are filled once each, name first.
    FollowUp hers = job;
    // Only the name changes after the key was made, so hers.key still finds the entry.
    hers.contact.firstName = QStringLiteral("{Ana}");
    KeepWarmBoard b = board(hers);
    if (!listed)
        b.followUps.removeLast();
    // This lookup serves both kinds of row, since it finds a listed follow-up as well as one that
    // is left only among the ideas.
    const std::optional<FollowUpPageModel> page
        = FollowUpPageModel::findAnyFollowUp(b, hers.key, input(shift));
    QVERIFY(page);
    QCOMPARE(page->message, message);
}

void TestFollowUpPageModel::lastHeard_data()
{
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<qint64>("secondsAgo");
    QTest::addColumn<bool>("fromConversation");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("from");

    // One hour before 9:00 is still the same day, hence "today". The note is the phrase with its
    // first letter raised, and the flag picks the source sentence.
    QTest::newRow("from the notes, noted today")
        << "starting a new job" << qint64(3600) << false << "Starting a new job"
        << "today"
        << "Your notes on them";
    QTest::newRow("from a conversation, 45 days ago")
        << "moving to Lisbon" << qint64(45 * 86400) << true << "Moving to Lisbon"
        << "1mo ago"
        << "What you logged after talking";
    // Raising the first letter has to work beyond ASCII: "é" becomes "É".
    QTest::newRow("accented start") << "étudier à Lyon" << qint64(86400) << false << "Étudier à Lyon"
                                    << "yesterday"
                                    << "Your notes on them";
    // With an empty phrase there is no first letter to raise; the page is still found and its note
    // is empty.
    QTest::newRow("empty phrase") << "" << qint64(3 * 86400) << false << ""
                                  << "3d ago"
                                  << "Your notes on them";
}

void TestFollowUpPageModel::lastHeard()
{
    QFETCH(QString, phrase);
    QFETCH(qint64, secondsAgo);
    QFETCH(bool, fromConversation);
    QFETCH(QString, note);
    QFETCH(QString, when);
    QFETCH(QString, from);

    const FollowUp hers = followUp(ana, phrase, secondsAgo, fromConversation);
    // The board is a temporary that is gone after this statement, so the model must hold its own
    // copies of what is compared below.
    const std::optional<FollowUpPageModel> page = FollowUpPageModel::find(board(hers), hers.key, input());
    QVERIFY(page);
    QCOMPARE(page->note, note);
    QCOMPARE(page->when, when);
    QCOMPARE(page->from, from);
}

void TestFollowUpPageModel::leading_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("historyJustConfirmed");
    QTest::addColumn<int>("lead");
    QTest::addColumn<QString>("primaryLabel");

    QTest::newRow("nothing waits: send leads") << QString() << "ana@example.com" << false << false
                                               << int(FollowUpPageModel::Lead::send) << QString();
    // A confirmation just taken from the history leaves no leading action, although Ana could
    // still be reached by e-mail.
    QTest::newRow("just confirmed by the history")
        << QString() << "ana@example.com" << false << true << int(FollowUpPageModel::Lead::none) << QString();
    QTest::newRow("no way to send") << QString() << QString() << false << false
                                    << int(FollowUpPageModel::Lead::none) << QString();
    // While a hand-off waits, "yes" leads whatever the routes are. The routes only decide the
    // primary label, which names the way to send again and is missing when there is none.
    QTest::newRow("waits, Messages first") << "+44 20 7946 0000" << QString() << true << false
                                           << int(FollowUpPageModel::Lead::yes) << "Text Message Again";
    QTest::newRow("waits, e-mail") << QString() << "ana@example.com" << true << false
                                   << int(FollowUpPageModel::Lead::yes) << "Email Again";
    QTest::newRow("waits, no way to send")
        << QString() << QString() << true << false << int(FollowUpPageModel::Lead::yes) << QString();
}

void TestFollowUpPageModel::leading()
{
    QFETCH(QString, phone);
    QFETCH(QString, email);
    QFETCH(bool, pending);
    QFETCH(bool, historyJustConfirmed);
    QFETCH(int, lead);
    QFETCH(QString, primaryLabel);

    FollowUp hers = job;
    hers.contact.phone = phone;
    hers.contact.email = email;
    KeepWarmBoard b = board(hers);
    if (pending)
        b.waiting = { waiting(Handoffs::Place::keepWarm(KeepWarmItem::followUp(hers.key))) };
    FollowUpPageModel::Input in = input();
    in.historyJustConfirmed = historyJustConfirmed;

    const std::optional<FollowUpPageModel> page = FollowUpPageModel::find(b, hers.key, in);
    QVERIFY(page);
    QCOMPARE(page->pending.has_value(), pending);
    QCOMPARE(int(page->lead), lead);
    // A missing label is read as an empty string here, so this line does not tell the two apart.
    QCOMPARE(page->primaryLabel.value_or(QString()), primaryLabel);
}

void TestFollowUpPageModel::theOpenerCallsThemByTheCallName_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("opener");
    QTest::newRow("first name") << "Ana"
                                << "Ruiz"
                                << "Hey Ana! Last I heard";
    QTest::newRow("first name with spaces") << " Ana "
                                            << "Ruiz"
                                            << "Hey Ana! Last I heard";
    // The name falls back in steps: the trimmed first name, then the last name, then "(no name)".
    // A first name of one space trims to nothing and so counts as missing.
    QTest::newRow("no first name") << ""
                                   << "Ruiz"
                                   << "Hey Ruiz! Last I heard";
    QTest::newRow("a first name of one space") << " "
                                               << "Ruiz"
                                               << "Hey Ruiz! Last I heard";
    QTest::newRow("no name") << ""
                             << ""
                             << "Hey (no name)! Last I heard";
}

void TestFollowUpPageModel::theOpenerCallsThemByTheCallName()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, opener);
    Contact them = person(9, first);
    them.lastName = last;
    // The line is asked for directly, without a board or page, and only its start is compared
    // because the name is what varies.
    const QString line = followUpLine(followUp(them, QStringLiteral("starting a new job")), 0);
    QVERIFY2(line.startsWith(opener), qPrintable(line));
}

void TestFollowUpPageModel::texts()
{
    QCOMPARE(FollowUpPageModel::notNowHelp(),
        QStringLiteral("Won’t suggest this follow-up again (Ctrl+Z brings it back)"));
    const std::optional<FollowUpPageModel> page = FollowUpPageModel::find(board(), job.key, input());
    QVERIFY(page);
    // Ana has an e-mail address and no phone, so there is one route. The check also guards
    // first(), which must not be called on an empty list.
    QCOMPARE(page->routes.size(), 1);
    const QUrlQuery query(page->routes.first().url);
    QCOMPARE(
        query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Checking in"));
    // The body is percent-encoded in the link, so it is fully decoded before it is compared with
    // the message.
    QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), page->message);
}

VELKA_TEST_GUILESS_MAIN(TestFollowUpPageModel)
} // namespace tst_followuppagemodel
#include "tst_followuppagemodel.moc"
