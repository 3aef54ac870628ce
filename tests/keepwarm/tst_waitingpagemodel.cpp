/*
 * Checks how WaitingPageModel turns one waiting handoff on a KeepWarmBoard into the content of its
 * page: the entry it came from, who stands at its head, and what was sent and when. The tests of
 * make() start from a new sampleBoard(), put a handoff into board.waiting and look it up by id
 * against a fixed now. sourceEntry() and sourceBoard() are also called directly, because finding
 * the source relies on lists longer than the ones the section shows. The expected rows repeat the
 * ids and keys set in sampleBoard(), so a change there must be carried into the tables.
 */
#include "keepwarm/pages/waitingpagemodel.h"
#include "support/testmain.h"

#include <QTest>
#include <QTimeZone>

namespace tst_waitingpagemodel {

namespace {
// A fixed time in UTC, so that "today" and "yesterday" come out the same whatever the clock and
// time zone of the machine.
const QDateTime now(QDate(2026, 5, 12), QTime(9, 30), QTimeZone::utc());

Contact person(qint64 id, const QString &first, const QString &last = {})
{
    Contact c;
    c.id = id;
    c.firstName = first;
    c.lastName = last;
    return c;
}

// The overdueBy given here is the number detailHead() expects back: 12 for Ana.
TouchStatus cold(const Contact &contact, qint64 overdueBy)
{
    TouchStatus s;
    s.contact = contact;
    s.overdueBy = overdueBy;
    return s;
}

// The names are passed apart from the ids, so a test can tell a header taken from the contact
// ("Ana Lima") from one taken from the handoff ("Ana"). The id is random, so callers must keep the
// returned handoff to look its page up.
Handoffs::Handoff handoff(const Handoffs::Place &place, const QList<qint64> &ids, const QString &names)
{
    Handoffs::Handoff h;
    h.id = QUuid::createUuid();
    h.place = place;
    h.contactIds = ids;
    h.names = names;
    h.subject = QStringLiteral("A check-in");
    h.origin = QStringLiteral("Keep Warm");
    h.at = now.addSecs(-600);
    return h;
}

// Ana (1) going cold but held back from the section, Bo (2) in the section, Cy (3) not going cold;
// a follow-up for Bo, an introduction of Ana and Bo, and Project 5 with a fit for Cy.
KeepWarmBoard sampleBoard()
{
    KeepWarmBoard board;
    const Contact ana = person(1, QStringLiteral("Ana"), QStringLiteral("Lima"));
    const Contact bo = person(2, QStringLiteral("Bo"));
    const Contact cy = person(3, QStringLiteral("Cy"));
    board.network.contacts = { ana, bo, cy };
    // Ana is only in allCold while Bo is in both lists, so a lookup that used board.cold alone
    // would miss her.
    board.allCold = { cold(ana, 12), cold(bo, 4) };
    board.cold = { cold(bo, 4) };
    FollowUp followUp;
    // The data rows write this key out by hand; "followup:2:x" differs only in its last part and
    // must find nothing.
    followUp.key = QStringLiteral("followup:2:trip");
    followUp.contact = bo;
    board.ideas.followUps = { followUp };
    IntroIdea intro;
    // The rows spell this key as "intro:1-2", so they also hold makeKey() to that form.
    intro.key = IntroIdea::makeKey(1, 2);
    intro.a = std::make_shared<const Contact>(ana);
    intro.b = std::make_shared<const Contact>(bo);
    board.ideas.intros = IntroList(QList<IntroIdea> { intro });
    Project project;
    project.id = 5;
    project.name = QStringLiteral("garden day");
    board.projects = { project };
    ProjectFit fit;
    fit.project = project;
    fit.contact = cy;
    board.ideas.fits.insert(5, { fit });
    // Project 6 is left out of board.projects although an invite for it exists, so an idea alone
    // must not be enough to give "ask:6:3" a source.
    Project gone;
    gone.id = 6;
    ProjectFit orphan;
    orphan.project = gone;
    orphan.contact = cy;
    board.ideas.invites.insert(6, { orphan });
    return board;
}
} // namespace

class TestWaitingPageModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs a slot once for each row added by the slot of the same name ending in _data.
    void sourceOfTheLine_data();
    void sourceOfTheLine();
    void theSourcePageFindsItsEntryInTheCompleteLists();
    void detailHead_data();
    void detailHead();
    void whatWasSent();
    void aLineNoLongerWaitingHasNoPage();
};

void TestWaitingPageModel::sourceOfTheLine_data()
{
    // QFETCH finds columns by name and type, so both must match what sourceOfTheLine() fetches.
    QTest::addColumn<Handoffs::Place>("place");
    QTest::addColumn<std::optional<KeepWarmItem>>("source");
    using Item = std::optional<KeepWarmItem>;
    using Place = Handoffs::Place;
    QTest::newRow("check-in, going cold but not in the section")
        << Place::keepWarm(KeepWarmItem::cold(1)) << Item(KeepWarmItem::cold(1));
    QTest::newRow("check-in, in the section")
        << Place::keepWarm(KeepWarmItem::cold(2)) << Item(KeepWarmItem::cold(2));
    // Cy is among the contacts but not in allCold: being known is not enough for a check-in to
    // have a source.
    QTest::newRow("check-in, no longer going cold") << Place::keepWarm(KeepWarmItem::cold(3)) << Item();
    QTest::newRow("follow-up") << Place::keepWarm(KeepWarmItem::followUp(QStringLiteral("followup:2:trip")))
                               << Item(KeepWarmItem::followUp(QStringLiteral("followup:2:trip")));
    QTest::newRow("follow-up gone") << Place::keepWarm(KeepWarmItem::followUp(QStringLiteral("followup:2:x")))
                                    << Item();
    QTest::newRow("introduction") << Place::keepWarm(KeepWarmItem::intro(QStringLiteral("intro:1-2")))
                                  << Item(KeepWarmItem::intro(QStringLiteral("intro:1-2")));
    // An ask sent to one of the two people leads back to the introduction itself, the same entry
    // as in the row before.
    QTest::newRow("ask about an introduction") << Place::introAsk(QStringLiteral("intro:1-2"), 1)
                                               << Item(KeepWarmItem::intro(QStringLiteral("intro:1-2")));
    QTest::newRow("ask about an introduction gone")
        << Place::introAsk(QStringLiteral("intro:1-3"), 1) << Item();
    // The source of a fit is its project's entry, not the fit: "ask:5:3" is project 5 with contact
    // 3, and gives project(5).
    QTest::newRow("project fit") << Place::fit(QStringLiteral("ask:5:3")) << Item(KeepWarmItem::project(5));
    QTest::newRow("fit whose project is gone") << Place::fit(QStringLiteral("ask:6:3")) << Item();
    // Project 5 is on the board, but its only fit is for contact 3, so contact 9 finds nothing.
    QTest::newRow("fit no longer among the ideas") << Place::fit(QStringLiteral("ask:5:9")) << Item();
    QTest::newRow("share") << Place::share(1, QStringLiteral("find"), 1) << Item();
    QTest::newRow("person's page") << Place::contact(1) << Item();
    QTest::newRow("another kind of entry") << Place::keepWarm(KeepWarmItem::healthy(3)) << Item();
}

void TestWaitingPageModel::sourceOfTheLine()
{
    QFETCH(Handoffs::Place, place);
    QFETCH(std::optional<KeepWarmItem>, source);
    KeepWarmBoard board = sampleBoard();
    const Handoffs::Handoff line = handoff(place, { 1 }, QStringLiteral("Ana"));
    // make() looks for the id in board.waiting. It must give a page even when source is empty,
    // which is why the model is verified before its source is compared.
    board.waiting = { line };
    QCOMPARE(WaitingPageModel::sourceEntry(place, board), source);
    const std::optional<WaitingPageModel> model = WaitingPageModel::make(board, line.id, now);
    QVERIFY(model);
    QCOMPARE(model->source, source);
}

void TestWaitingPageModel::theSourcePageFindsItsEntryInTheCompleteLists()
{
    const KeepWarmBoard board = sampleBoard();
    const KeepWarmBoard complete = WaitingPageModel::sourceBoard(board);
    // The sample's cold list holds Bo alone, so equality with allCold shows that the shorter list
    // was replaced.
    QCOMPARE(complete.cold, board.allCold);
    // sampleBoard() fills only ideas.followUps, so these entries must have been brought over from
    // the ideas.
    QCOMPARE(complete.followUps, board.ideas.followUps);
    QCOMPARE(complete.intros.size(), board.ideas.intros.size());
    QCOMPARE(complete.projects, board.projects);
    QCOMPARE(complete.allCold, board.allCold);
}

void TestWaitingPageModel::detailHead_data()
{
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QString>("names");
    QTest::addColumn<bool>("hero");
    QTest::addColumn<QString>("header");
    QTest::addColumn<std::optional<qint64>>("overdueBy");
    using Days = std::optional<qint64>;
    // The header is the contact's full name, not the "Ana" stored in the handoff.
    QTest::newRow("one person going cold") << QList<qint64> { 1 } << "Ana" << true << "Ana Lima" << Days(12);
    QTest::newRow("one person not going cold") << QList<qint64> { 3 } << "Cy" << true << "Cy" << Days();
    // Ana is 12 overdue in the sample, yet a handoff to two people shows neither a person nor an
    // overdue count.
    QTest::newRow("two people") << QList<qint64> { 1, 2 } << "Ana and Bo" << false << "Ana and Bo" << Days();
    QTest::newRow("no one") << QList<qint64> {} << "Someone" << false << "Someone" << Days();
    // No contact has id 44, so the page falls back on the names kept in the handoff.
    QTest::newRow("a person deleted since") << QList<qint64> { 44 } << "Dee" << false << "Dee" << Days();
}

void TestWaitingPageModel::detailHead()
{
    QFETCH(QList<qint64>, ids);
    QFETCH(QString, names);
    QFETCH(bool, hero);
    KeepWarmBoard board = sampleBoard();
    // value(0) gives 0 for the row without ids, where first() would have nothing to return.
    const Handoffs::Handoff line = handoff(Handoffs::Place::contact(ids.value(0)), ids, names);
    board.waiting = { line };
    const std::optional<WaitingPageModel> model = WaitingPageModel::make(board, line.id, now);
    QVERIFY(model);
    QCOMPARE(model->person.has_value(), hero);
    QCOMPARE(model->showsOpenProfile(), hero);
    if (hero)
        QCOMPARE(model->person->id, std::optional<qint64>(ids.first()));
    QTEST(model->header, "header");
    QTEST(model->overdueBy, "overdueBy");
}

void TestWaitingPageModel::whatWasSent()
{
    KeepWarmBoard board = sampleBoard();
    Handoffs::Handoff line = handoff(Handoffs::Place::contact(3), { 3 }, QStringLiteral("Cy"));
    // 23 hours before 09:30 is 10:30 on the previous date, yet "today" is expected: the wording
    // follows elapsed time, not the calendar date.
    line.at = now.addSecs(-23 * 3600);
    board.waiting = { line };
    std::optional<WaitingPageModel> model = WaitingPageModel::make(board, line.id, now);
    QCOMPARE(model->subject, QStringLiteral("A check-in"));
    QCOMPARE(model->origin, QStringLiteral("Keep Warm"));
    QCOMPARE(model->when, QStringLiteral("today"));
    QCOMPARE(model->handoff.id, line.id);
    // The board holds its own copy of the handoff, so the time is changed there; line.id still
    // finds it. At 25 hours the wording becomes "yesterday".
    board.waiting.first().at = now.addSecs(-25 * 3600);
    model = WaitingPageModel::make(board, line.id, now);
    QCOMPARE(model->when, QStringLiteral("yesterday"));
}

void TestWaitingPageModel::aLineNoLongerWaitingHasNoPage()
{
    KeepWarmBoard board = sampleBoard();
    // The list is not empty, so the missing page comes from the unknown id and not from a board
    // with nothing waiting.
    board.waiting = { handoff(Handoffs::Place::contact(3), { 3 }, QStringLiteral("Cy")) };
    QVERIFY(!WaitingPageModel::make(board, QUuid::createUuid(), now));
}

VELKA_TEST_GUILESS_MAIN(TestWaitingPageModel)
} // namespace tst_waitingpagemodel
#include "tst_waitingpagemodel.moc"
