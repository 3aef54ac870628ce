/*
 * Checks, without any widget, what the going-cold page says and offers for one person. The tests
 * build a KeepWarmBoard by hand around a fixed moment, ask ColdPageModel::find for person 1, and
 * compare the texts, the leading action and the send routes. Besides the board, the result depends
 * on the Input (shift, time, a fresh confirmation) and on the shared scheme handlers, which init()
 * sets and cleanup() clears. Ana's place on the list matters too, since it decides where the cycle
 * of phrasings starts.
 */
#include "keepwarm/board/keepwarmboard.h"
#include "keepwarm/pages/coldpagemodel.h"
#include "people/schemehandlers.h"
#include "support/testmain.h"

#include <QTest>
#include <QUrlQuery>

namespace tst_coldpagemodel {

namespace {

// Ages in these tests are counted back from this instant, so expected texts such as "3d ago" do
// not depend on the day the tests run.
const QDateTime now(QDate(2026, 5, 10), QTime(9, 0), Qt::UTC);

// The id is also the key under which tests file follow-ups, notes and fits on the board; Ana is 1.
// Phone and e-mail stay empty, so a test that needs a route must add them.
Contact person(qint64 id, const QString &first)
{
    Contact contact;
    contact.id = id;
    contact.firstName = first;
    contact.lastName = QStringLiteral("Lind");
    contact.cadenceDays = 30;
    return contact;
}

// The third value is the 30-day cadence of person() plus the days overdue, so the default gives 35
// and 5. Leaving out lastTouch means no touch since they met.
TouchStatus status(
    const Contact &contact, std::optional<QDateTime> lastTouch = std::nullopt, qint64 overdueBy = 5)
{
    return TouchStatus { contact, lastTouch, 30 + overdueBy, overdueBy };
}

// The key is made from the id and the phrase, with -1 where a contact has no id. The conversation
// is dated 20 days before now.
FollowUp followUp(const Contact &contact, const QString &phrase, bool fromConversation = false)
{
    return FollowUp { FollowUp::makeKey(contact.id.value_or(-1), phrase), contact, phrase, now.addDays(-20),
        fromConversation };
}

// A line sent from the given place some seconds ago. The fresh id lets a test tell which of
// several lines the page picked.
Handoffs::Handoff waiting(const Handoffs::Place &place, qint64 secondsAgo = 60)
{
    Handoffs::Handoff handoff;
    handoff.id = QUuid::createUuid();
    handoff.place = place;
    handoff.names = QStringLiteral("Ana Lind");
    handoff.subject = QStringLiteral("A check-in");
    handoff.at = now.addSecs(-secondsAgo);
    return handoff;
}

// Ana is third on the going-cold list, after Ben and Cai.
KeepWarmBoard boardWithAnaThird(const Contact &ana)
{
    // Most overdue first: 9, 7, then Ana's default 5, which puts her at index 2. Set Ana's fields
    // before calling this, as the board takes her as she is at that moment.
    KeepWarmBoard board;
    board.cold = { status(person(2, QStringLiteral("Ben")), std::nullopt, 9),
        status(person(3, QStringLiteral("Cai")), std::nullopt, 7), status(ana) };
    // cold is what the pane lists and allCold is what findAnyCold() searches. They start out
    // equal; lookup() shortens cold alone to tell them apart.
    board.allCold = board.cold;
    board.network.contacts = { ana };
    return board;
}

// shift is the number of rewords asked for. historyJustConfirmed keeps its default here, and
// share() sets it where it matters.
ColdPageModel::Input input(qint64 shift = 0)
{
    ColdPageModel::Input in;
    in.shift = shift;
    in.now = now;
    return in;
}

// Gives one string per fact, in order. A note has no label to show, so it gets a fixed prefix that
// keeps it distinct from a labelled fact.
QStringList rows(const QList<ColdPageModel::Fact> &facts)
{
    QStringList out;
    for (const ColdPageModel::Fact &fact : facts) {
        out.append(fact.kind == ColdPageModel::Fact::Kind::note
                ? QStringLiteral("note: ") + fact.value
                : fact.label + QStringLiteral(": ") + fact.value);
    }
    return out;
}

} // namespace

// QTest runs a test once for each row its _data function adds, and calls init() and cleanup()
// around each of those runs.
class TestColdPageModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lookup();
    void draft_data();
    void draft();
    void whyNow_data();
    void whyNow();
    void lastTouchSource_data();
    void lastTouchSource();
    void share_data();
    void share();
    void waitingLine_data();
    void waitingLine();
    void routesCarryTheDraft();
    void routesNothingHereOpensAreLeftOut();
    void init()
    {
        // With a fixed set of schemes the routes do not depend on which applications this computer
        // has.
        SchemeHandlers::setShared(std::make_shared<FixedSchemeHandlers>(QSet<QString> { QStringLiteral("sms"),
            QStringLiteral("mailto"), QStringLiteral("https"), QStringLiteral("http") }));
    }
    // Drops whatever set is current, including one that a test swapped in, so it cannot leak into
    // the next run.
    void cleanup() { SchemeHandlers::setShared(nullptr); }
};

// Contrasts the two lookups: find() searches the list the pane shows, findAnyCold() also accepts
// someone shown in another section.
void TestColdPageModel::lookup()
{
    const Contact ana = person(1, QStringLiteral("Ana"));
    KeepWarmBoard board = boardWithAnaThird(ana);
    QVERIFY(ColdPageModel::find(board, 1, input()));
    QCOMPARE(ColdPageModel::find(board, 1, input())->id(), 1);
    QVERIFY(!ColdPageModel::find(board, 4, input()));

    // Shown in another section (a meeting, a waiting line): not on the going-cold page of the pane,
    // but still the page a waiting line from it comes back to, drafting as if first on the list.
    board.cold.removeLast();
    QVERIFY(!ColdPageModel::find(board, 1, input()));
    // Ana is still in allCold but has no index in cold, so her place counts as 0 and the first
    // phrasing comes back instead of the third.
    const std::optional<ColdPageModel> fromWaiting = ColdPageModel::findAnyCold(board, 1, input());
    QVERIFY(fromWaiting);
    QCOMPARE(fromWaiting->message, QStringLiteral("Hey Ana! Been a while. How’ve you been?"));

    // Someone without an id is never the -1 of an item.
    Contact nobody = person(0, QStringLiteral("Dee"));
    // followUp() writes a missing id as -1. If a lookup compared ids that way, asking for -1 would
    // match this person, so both must return nothing.
    nobody.id.reset();
    board.cold = { status(nobody) };
    board.allCold = board.cold;
    QVERIFY(!ColdPageModel::find(board, -1, input()));
    QVERIFY(!ColdPageModel::findAnyCold(board, -1, input()));
}

// The phrasing is the person's place on the list plus the shift, wrapped around a cycle of four.
// With a follow-up, the place is taken from the follow-up list, other phrasings are used, and the
// section title changes.
void TestColdPageModel::draft_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("followUpAt"); // -2: no follow-up; -1: one the section does not list
    // QTest checks that a value has exactly the column's type, so the rows must write qint64(0); a
    // plain 0 would be an int.
    QTest::addColumn<qint64>("shift");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");

    const QString checkIn = QStringLiteral("Or just check in");
    const QString ask = QStringLiteral("Or ask how it’s going");
    // Index 2 plus shift 0 gives the third phrasing.
    QTest::newRow("third on the list") << QString() << -2 << qint64(0) << checkIn
                                       << "Hi Ana, was just thinking about you. How’s everything going?";
    // Index 2 plus 3 is 5, and 5 modulo 4 is 1, the second phrasing.
    QTest::newRow("three rewords later wraps to 1")
        << QString() << -2 << qint64(3) << checkIn
        << "Ana! It’s been too long. What are you up to these days?";
    // Index 2 plus 1 reaches the fourth phrasing, the one here that names the event. The tabs and
    // spaces around the name must not end up in the sentence.
    QTest::newRow("where they met, trimmed")
        << QStringLiteral(" \tRustConf\t ") << -2 << qint64(1) << checkIn
        << "Hey Ana, hope you’re well! Still think about our conversation at RustConf. What’s new?";
    // Ana has a follow-up but the follow-up list is empty, so counting starts at 0 and not at her
    // index 2 on the going-cold list.
    QTest::newRow("follow-up not listed starts at 0")
        << QString() << -1 << qint64(0) << ask
        << "Hey Ana! Last I heard you were starting a new job. How’s it going?";
    // Ben's follow-up comes first, so hers has index 1; one reword makes it 2, the third phrasing.
    QTest::newRow("follow-up second on its list, one reword")
        << QString() << 1 << qint64(1) << ask
        << "Ana! You were starting a new job last time we talked. How did it turn out?";
    // Place 0 plus 5 wraps to 1, the second phrasing.
    QTest::newRow("follow-up, five rewords")
        << QString() << -1 << qint64(5) << ask
        << "Hi Ana, you were starting a new job last time we caught up. Any news?";
}

// Builds the board a row describes and compares the title along with the message, as both change
// when there is a follow-up.
void TestColdPageModel::draft()
{
    QFETCH(QString, event);
    QFETCH(int, followUpAt);
    QFETCH(qint64, shift);
    QFETCH(QString, title);
    QFETCH(QString, message);

    Contact ana = person(1, QStringLiteral("Ana"));
    ana.metEvent = event;
    KeepWarmBoard board = boardWithAnaThird(ana);
    if (followUpAt != -2) {
        const FollowUp hers = followUp(ana, QStringLiteral("starting a new job"));
        // Filed under Ana's id in coldFollowUp, which alone makes the page ask about it. Adding it
        // to followUps as well only gives it a place to count from.
        board.coldFollowUp.insert(1, hers);
        if (followUpAt >= 0)
            board.followUps
                = { followUp(person(2, QStringLiteral("Ben")), QStringLiteral("moving house")), hers };
    }

    const std::optional<ColdPageModel> page = ColdPageModel::find(board, 1, input(shift));
    QVERIFY(page);
    QCOMPARE(page->messageTitle, title);
    QCOMPARE(page->message, message);
}

// The first three facts are there even when nothing is known; the follow-up, the last note and the
// fit are added after them, in that order, only when the board has them.
void TestColdPageModel::whyNow_data()
{
    QTest::addColumn<QString>("metEvent");
    QTest::addColumn<QString>("metDate");
    QTest::addColumn<bool>("withFollowUp");
    QTest::addColumn<bool>("withNote");
    QTest::addColumn<bool>("withFit");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("nothing known") << QString() << QString() << false << false << false
                                   << QStringList { "Last touch: none since you met", "Target: every 30d",
                                          "Met: —" };
    // Event and date are joined by a dot. The rows with only one of them show it without the
    // separator, and with neither a dash stands in.
    QTest::newRow("where and when they met")
        << QStringLiteral("RustConf") << QStringLiteral("2021") << false << false << false
        << QStringList { "Last touch: none since you met", "Target: every 30d", "Met: RustConf · 2021" };
    QTest::newRow("only when") << QString() << QStringLiteral("2019") << false << false << false
                               << QStringList { "Last touch: none since you met", "Target: every 30d",
                                      "Met: 2019" };
    // The project is stored as "garden beds" and shown with a capital first letter.
    QTest::newRow("everything, in order")
        << QStringLiteral("RustConf") << QString() << true << true << true
        << QStringList { "Last touch: none since you met", "Target: every 30d", "Met: RustConf",
               "Last you heard: starting a new job", "note: Last time (yesterday): Talked about the move",
               "Could help with: Garden beds" };
    // Leaving out the follow-up must close the gap without changing the order of the rest.
    QTest::newRow("a note and a fit, no follow-up")
        << QString() << QString() << false << true << true
        << QStringList { "Last touch: none since you met", "Target: every 30d", "Met: —",
               "note: Last time (yesterday): Talked about the move", "Could help with: Garden beds" };
}

void TestColdPageModel::whyNow()
{
    QFETCH(QString, metEvent);
    QFETCH(QString, metDate);
    QFETCH(bool, withFollowUp);
    QFETCH(bool, withNote);
    QFETCH(bool, withFit);
    QFETCH(QStringList, rows);

    Contact ana = person(1, QStringLiteral("Ana"));
    ana.metEvent = metEvent;
    ana.metDate = metDate;
    KeepWarmBoard board = boardWithAnaThird(ana);
    if (withFollowUp)
        board.coldFollowUp.insert(1, followUp(ana, QStringLiteral("starting a new job")));
    if (withNote) {
        Interaction note;
        note.contactId = 1;
        // Thirty hours before 09:00 on 10 May is 03:00 on 9 May, the day before, which the note
        // words as "yesterday".
        note.date = now.addSecs(-30 * 3600);
        note.note = QStringLiteral("Talked about the move");
        board.lastNote.insert(1, note);
    }
    if (withFit) {
        ProjectFit fit;
        fit.project.edit().id = 7;
        fit.project.edit().name = QStringLiteral("garden beds");
        fit.contact = ana;
        board.fitByContact.insert(1, fit);
    }

    const std::optional<ColdPageModel> page = ColdPageModel::find(board, 1, input());
    QVERIFY(page);
    // The name is qualified because the local variable rows, made by QFETCH above, hides the
    // function.
    QCOMPARE(tst_coldpagemodel::rows(page->whyNow), rows);
    // The facts of the clock are set with monospaced digits; the user's own words are not.
    QVERIFY(page->whyNow.at(0).monoNums && page->whyNow.at(1).monoNums && page->whyNow.at(2).monoNums);
    for (qsizetype i = 3; i < page->whyNow.size(); ++i)
        QVERIFY(!page->whyNow.at(i).monoNums);
}

// The newest touch sets the age, and its origin sets the rest: a touch seen on this computer names
// its source in both value and help, a logged one names none in the value.
void TestColdPageModel::lastTouchSource_data()
{
    QTest::addColumn<int>("observed"); // -1 none, else ObservedTouch::Source
    QTest::addColumn<int>("observedDaysAgo");
    QTest::addColumn<int>("loggedDaysAgo"); // -1: nothing logged
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("help");

    QTest::newRow("seen in Messages")
        << int(ObservedTouch::Source::messages) << 3 << -1 << "3d ago · Messages"
        << "From Messages on this computer";
    // Seen 40 days ago is newer than logged 50 days ago, so the calendar is named; 40 days reads
    // as one month.
    QTest::newRow("seen in the calendar, after a logged one")
        << int(ObservedTouch::Source::calendar) << 40 << 50 << "1mo ago · Calendar"
        << "From Calendar on this computer";
    // The touch logged 3 days ago beats the one seen 9 days ago, so "Messages" disappears from the
    // value and the help.
    QTest::newRow("logged after it was seen") << int(ObservedTouch::Source::messages) << 9 << 3 << "3d ago"
                                              << "From what you’ve logged";
    QTest::newRow("logged only") << -1 << 0 << 3 << "3d ago"
                                 << "From what you’ve logged";
}

// The board is put together by hand, so the person's lastTouch has to agree with the touches filed
// in the network; the code below works out the newest of them for that purpose.
void TestColdPageModel::lastTouchSource()
{
    QFETCH(int, observed);
    QFETCH(int, observedDaysAgo);
    QFETCH(int, loggedDaysAgo);
    QFETCH(QString, value);
    QFETCH(QString, help);

    const Contact ana = person(1, QStringLiteral("Ana"));
    KeepWarmBoard board = boardWithAnaThird(ana);
    // Starts out invalid, meaning no touch so far. The isValid() test below lets a logged date
    // stand when nothing was observed.
    QDateTime newest;
    if (observed >= 0) {
        ObservedTouch touch;
        touch.contactId = 1;
        touch.source = ObservedTouch::Source(observed);
        touch.date = now.addDays(-observedDaysAgo);
        board.network.observedByContact.insert(1, { touch });
        newest = touch.date;
    }
    if (loggedDaysAgo >= 0) {
        Interaction logged;
        logged.contactId = 1;
        logged.date = now.addDays(-loggedDaysAgo);
        board.network.historyByContact.insert(1, { logged });
        if (!newest.isValid() || logged.date > newest)
            newest = logged.date;
    }
    // Replaces Ana's entry with a changed copy at the same position, so she stays third. allCold
    // has to be copied again afterwards, or it would keep the old entry.
    TouchStatus third = board.cold.last();
    third.lastTouch = newest;
    board.cold.removeLast();
    board.cold.append(third);
    board.allCold = board.cold;

    const std::optional<ColdPageModel> page = ColdPageModel::find(board, 1, input());
    QVERIFY(page);
    QCOMPARE(page->whyNow.first().label, QStringLiteral("Last touch"));
    QCOMPARE(page->whyNow.first().value, value);
    QCOMPARE(page->whyNow.first().help, help);
}

// Three things vary on their own: the caption follows the tags, the help follows the waiting line,
// and the lead follows the waiting line and a fresh confirmation by the history.
void TestColdPageModel::share_data()
{
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("historyJustConfirmed");
    QTest::addColumn<QString>("help");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("lead");

    // The two help texts differ only in the shortcut, which is named while no line waits; once one
    // does, the key answers Yes instead.
    const QString alone = QStringLiteral("A good find beats a check-in. Share opens for Ana alone.");
    const QString aloneKey
        = QStringLiteral("A good find beats a check-in. Share opens for Ana alone (Ctrl+Return).");
    const QString noTags
        = QStringLiteral("Share opens for Ana alone. Paste a link and a line is written for them.");
    QTest::newRow("nothing waits: sharing leads")
        << QStringList() << false << false << aloneKey << noTags << int(ColdPageModel::Lead::share);
    // "running" is the fourth tag and must not appear in the caption.
    QTest::newRow("four tags, the first three named")
        << QStringList { "design", "climbing", "coffee", "running" } << false << false << aloneKey
        << "Into design, climbing, coffee. Share opens for Ana alone." << int(ColdPageModel::Lead::share);
    QTest::newRow("one tag") << QStringList { "design" } << false << false << aloneKey
                             << "Into design. Share opens for Ana alone." << int(ColdPageModel::Lead::share);
    QTest::newRow("a line waits: its Yes leads")
        << QStringList() << true << false << alone << noTags << int(ColdPageModel::Lead::yes);
    // The help follows the waiting line alone, so it still names the key while nothing leads.
    QTest::newRow("just confirmed by the history: nothing leads")
        << QStringList() << false << true << aloneKey << noTags << int(ColdPageModel::Lead::none);
}

// The lead is compared as an int, the type its column was declared with.
void TestColdPageModel::share()
{
    QFETCH(QStringList, tags);
    QFETCH(bool, pending);
    QFETCH(bool, historyJustConfirmed);
    QFETCH(QString, help);
    QFETCH(QString, caption);
    QFETCH(int, lead);

    Contact ana = person(1, QStringLiteral("Ana"));
    ana.tags = tags;
    KeepWarmBoard board = boardWithAnaThird(ana);
    // The line is recorded for exactly this page, the going-cold item of person 1; waitingLine()
    // covers lines from other places.
    if (pending)
        board.waiting = { waiting(Handoffs::Place::keepWarm(KeepWarmItem::cold(1))) };
    ColdPageModel::Input in = input();
    in.historyJustConfirmed = historyJustConfirmed;

    const std::optional<ColdPageModel> page = ColdPageModel::find(board, 1, in);
    QVERIFY(page);
    QCOMPARE(page->shareTitle, QStringLiteral("Share Something with Ana"));
    QCOMPARE(page->shareHelp, help);
    QCOMPARE(page->shareCaption, caption);
    QCOMPARE(int(page->lead), lead);
}

// A line counts as pending only if it was sent from this very page and is less than a day old. The
// "Again" label needs both a pending line and a route to name.
void TestColdPageModel::waitingLine_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("email");
    QTest::addColumn<int>("placeOf"); // 0: this page, 1: the person's follow-up, 2: another person
    QTest::addColumn<qint64>("secondsAgo");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QString>("primaryLabel");

    // A placeOf of -1 puts no line on the board. The e-mail route exists, yet without a pending
    // line there is no "Again" label.
    QTest::newRow("nothing waits") << QString() << "ana@example.com" << -1 << qint64(0) << false << QString();
    QTest::newRow("waits, e-mail first")
        << QString() << "ana@example.com" << 0 << qint64(60) << true << "Email Again";
    // With a phone number and an e-mail address, text messages come first and so name the label.
    QTest::newRow("waits, Messages first")
        << "+44 20 7946 0000"
        << "ana@example.com" << 0 << qint64(60) << true << "Text Message Again";
    // The line still waits although there is no route, so only the label is missing.
    QTest::newRow("waits, no way to reach her")
        << QString() << QString() << 0 << qint64(60) << true << QString();
    QTest::newRow("23 hours old still waits")
        << QString() << "ana@example.com" << 0 << qint64(23 * 3600) << true << "Email Again";
    // 86400 seconds is exactly 24 hours and already too old, while the 82800 seconds of the row
    // before still count.
    QTest::newRow("a day old no longer waits")
        << QString() << "ana@example.com" << 0 << qint64(86400) << false << QString();
    QTest::newRow("a line from elsewhere")
        << QString() << "ana@example.com" << 2 << qint64(60) << false << QString();
}

void TestColdPageModel::waitingLine()
{
    QFETCH(QString, phone);
    QFETCH(QString, email);
    QFETCH(int, placeOf);
    QFETCH(qint64, secondsAgo);
    QFETCH(bool, pending);
    QFETCH(QString, primaryLabel);

    Contact ana = person(1, QStringLiteral("Ana"));
    ana.phone = phone;
    ana.email = email;
    KeepWarmBoard board = boardWithAnaThird(ana);
    // Case 2 adds a line from Ben's page and one from Ana's own contact page. Neither may count,
    // so the whole place has to match and not just the person.
    if (placeOf == 0)
        board.waiting = { waiting(Handoffs::Place::keepWarm(KeepWarmItem::cold(1)), secondsAgo) };
    else if (placeOf == 2)
        board.waiting = { waiting(Handoffs::Place::keepWarm(KeepWarmItem::cold(2)), secondsAgo),
            waiting(Handoffs::Place::contact(1), secondsAgo) };

    const std::optional<ColdPageModel> page = ColdPageModel::find(board, 1, input());
    QVERIFY(page);
    QCOMPARE(page->place, Handoffs::Place::keepWarm(KeepWarmItem::cold(1)));
    QCOMPARE(page->pending.has_value(), pending);
    // Compares ids, as having some pending line would not show that it is the one from the board.
    if (pending)
        QCOMPARE(page->pending->id, board.waiting.first().id);
    // Rows without a label expect an empty string, so a missing label is turned into one here.
    QCOMPARE(page->primaryLabel.value_or(QString()), primaryLabel);
}

// The message must travel inside the route's address, since the address is what gets opened.
void TestColdPageModel::routesCarryTheDraft()
{
    Contact ana = person(1, QStringLiteral("Ana"));
    ana.email = QStringLiteral("ana@example.com");
    const KeepWarmBoard board = boardWithAnaThird(ana);
    const std::optional<ColdPageModel> page = ColdPageModel::find(board, 1, input());
    QVERIFY(page);
    // An e-mail address without a phone number gives a single route, even though init() provides
    // handlers for four schemes.
    QCOMPARE(page->routes.size(), 1);
    QCOMPARE(page->routes.first().channel, SendRoute::Channel::email);
    const QUrlQuery query(page->routes.first().url);
    QCOMPARE(
        query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Checking in"));
    // Decoded before comparing, because the address holds the text percent-encoded.
    QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), page->message);
}

// The page offers only what an application here opens, so nothing it offers records a line that
// never went; the first route left is the one the page leads with.
void TestColdPageModel::routesNothingHereOpensAreLeftOut()
{
    Contact ana = person(1, QStringLiteral("Ana"));
    ana.email = QStringLiteral("ana@example.com");
    ana.phone = QStringLiteral("+44 7700 900123");
    const KeepWarmBoard board = boardWithAnaThird(ana);
    // Builds a new page on each call, so a set of handlers swapped in between calls shows up in
    // the next result.
    const auto channels = [&board] {
        QList<SendRoute::Channel> shown;
        // The page is kept while its routes are read: a loop over a member of the temporary would
        // read a page already gone.
        const std::optional<ColdPageModel> page = ColdPageModel::find(board, 1, input());
        for (const SendRoute &route : page->routes)
            shown.append(route.channel);
        return shown;
    };
    const QList<SendRoute::Channel> every = channels();
    // Taken with the full set from init(). Only the first two channels are fixed here; the later
    // checks compare against the tail of this same list, so they also prove that the order holds.
    QCOMPARE(every.mid(0, 2),
        QList<SendRoute::Channel>({ SendRoute::Channel::messages, SendRoute::Channel::email }));

    SchemeHandlers::setShared(std::make_shared<FixedSchemeHandlers>(
        QSet<QString> { QStringLiteral("mailto"), QStringLiteral("https") }));
    // Without a handler for sms the first route goes and the others move up unchanged.
    QCOMPARE(channels(), every.mid(1));
    SchemeHandlers::setShared(
        std::make_shared<FixedSchemeHandlers>(QSet<QString> { QStringLiteral("https") }));
    // Without mailto the e-mail route goes too; the channels left need nothing but https.
    QCOMPARE(channels(), every.mid(2));
    QVERIFY(!channels().contains(SendRoute::Channel::email));
    // Without a browser the web routes go as well.
    SchemeHandlers::setShared(std::make_shared<FixedSchemeHandlers>());
    QVERIFY(channels().isEmpty());
}

// The model is plain data, so these tests run without a GUI application.
VELKA_TEST_GUILESS_MAIN(TestColdPageModel)
} // namespace tst_coldpagemodel
#include "tst_coldpagemodel.moc"
