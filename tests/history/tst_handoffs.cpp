/*
 * Exercises the Handoffs list, which keeps messages handed to another app until someone says
 * whether they went. A recorded line leaves the list by being confirmed, removed, settled,
 * replaced at its place or pruned after a day, and its outcome is then remembered by id.
 * Confirming is what runs the line's log callback. Time comes from a fixed clock that init()
 * installs before a test and cleanup() removes, so ages are set by advancing it.
 */
#include "history/handoffs.h"
#include "people/handlernames.h"
#include "platform/clock.h"
#include "support/testmain.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

namespace tst_handoffs {

namespace {

const QDateTime start(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);

// A stand-in for a Keep Warm board entry: the place takes any value with these four parts.
struct Item
{
    int k;
    QString t;
    qint64 n;
    int kind() const { return k; }
    QString text() const { return t; }
    qint64 number() const { return n; }
    QUuid uuid() const { return QUuid(); }
};

// Collects the values a log callback was called with, so a test can see both how often a touch was
// logged and by whom it was confirmed.
struct LogCalls
{
    QList<bool> calls;
    std::function<void(bool)> log()
    {
        // The callback keeps a pointer to this object, so the LogCalls must stay where it is and
        // stay alive as long as a line holding the callback can be confirmed.
        return [this](bool byMessages) { calls.append(byMessages); };
    }
};

} // namespace

class TestHandoffs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_clock = std::make_unique<FixedClock>(start); }
    void cleanup() { m_clock.reset(); }

    void statusFromTheRoute_data();
    void statusFromTheRoute();
    void newerLineAtAPlaceReplacesTheOlder();
    void placesCompareByKindAndPayload();
    void dayOldLinesStopPendingAndArePruned();
    void confirmLogsOnceAndRemembers();
    void confirmReachesAStaleLine();
    void notYetRemembersUnsent();
    void settleNeedsEveryPerson();
    void messagesConfirmationShowsForThreeSeconds();
    void resetForgetsAndStopsTheWatch();

private:
    // Records a line made at the clock's present time under a new id. Names and subject are the
    // same throughout, since the tests tell lines apart by place, people and id. Without a log the
    // line gets an empty callback, and confirming it must still work.
    Handoffs::Handoff recordAt(Handoffs &handoffs, const Handoffs::Place &place, QList<qint64> people,
        LogCalls *log = nullptr, Handoffs::Route route = {})
    {
        return handoffs.record(QUuid::createUuid(), place, people, QStringLiteral("Ana"),
            QStringLiteral("A check-in"), QStringLiteral("Keep Warm"), QString(), route, Clock::now(),
            log ? log->log() : std::function<void(bool)>());
    }

    std::unique_ptr<FixedClock> m_clock;
};

void TestHandoffs::statusFromTheRoute_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("copyFirst");
    QTest::addColumn<bool>("named"); // the desktop names the programs that open sms: and mailto:
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<bool>("viaMessages");
    // Without a program named, the line went to a text message or an e-mail, never to "Messages"
    // or "Mail", which this computer doesn't have.
    QTest::newRow("messages") << int(Handoffs::Channel::messages) << false << false << "In a text message"
                              << "Written in a text message." << true;
    QTest::newRow("messages, named") << int(Handoffs::Channel::messages) << false << true << "In KDE Connect"
                                     << "Written in KDE Connect." << true;
    // Copying first changes the words but not the channel: the message still goes out by text, so
    // viaMessages stays true and the watch starts.
    QTest::newRow("copied for messages still watched")
        << int(Handoffs::Channel::messages) << true << false << "Copied for a text message"
        << "Copied, to paste in a text message." << true;
    // Named programs are installed in this row and must make no difference, as they stand for sms
    // and mailto alone. The WhatsApp row checks the same.
    QTest::newRow("copy-first linkedin")
        << int(Handoffs::Channel::linkedIn) << true << true << "Copied for LinkedIn"
        << "Copied, to paste in LinkedIn." << false;
    QTest::newRow("e-mail") << int(Handoffs::Channel::email) << false << false << "In an e-mail"
                            << "Written in an e-mail." << false;
    QTest::newRow("e-mail, named") << int(Handoffs::Channel::email) << false << true << "In Thunderbird"
                                   << "Written in Thunderbird." << false;
    QTest::newRow("whatsapp") << int(Handoffs::Channel::whatsApp) << false << true << "In WhatsApp"
                              << "Written in WhatsApp." << false;
    QTest::newRow("signal") << int(Handoffs::Channel::signal) << false << false << "In Signal"
                            << "Written in Signal." << false;
}

void TestHandoffs::statusFromTheRoute()
{
    QFETCH(int, channel);
    QFETCH(bool, copyFirst);
    QFETCH(bool, named);
    QFETCH(QString, status);
    QFETCH(QString, detail);
    QFETCH(bool, viaMessages);
    // Installed before the recording, because the status and detail are already worded in the
    // hand-off that record() returns.
    if (named) {
        HandlerNames::install(std::make_shared<FixedHandlerNames>(
            QHash<QString, QString> { { QStringLiteral("sms"), QStringLiteral("KDE Connect") },
                { QStringLiteral("mailto"), QStringLiteral("Thunderbird") } }));
    }
    // The names are global, and a failing check returns from the function early. The guard clears
    // them on that path too, so they can't leak into the next row.
    const auto forget = qScopeGuard([] { HandlerNames::install(nullptr); });
    Handoffs handoffs;
    // Connected before the recording, because the request to watch is sent while record() runs.
    QSignalSpy watch(&handoffs, &Handoffs::watchMessagesRequested);
    const Handoffs::Handoff made = recordAt(
        handoffs, Handoffs::Place::contact(1), { 1 }, nullptr, { Handoffs::Channel(channel), copyFirst });
    QCOMPARE(made.status, status);
    QCOMPARE(made.detail, detail);
    QCOMPARE(made.viaMessages, viaMessages);
    QCOMPARE(made.at, start);
    // A line that goes by Messages asks for the watch once and turns the watching state on; other
    // channels do neither.
    QCOMPARE(watch.size(), viaMessages ? 1 : 0);
    QCOMPARE(handoffs.isWatchingMessages(), viaMessages);
}

void TestHandoffs::newerLineAtAPlaceReplacesTheOlder()
{
    Handoffs handoffs;
    LogCalls older;
    const auto first = recordAt(handoffs, Handoffs::Place::contact(7), { 7 }, &older);
    // The same person at a different place. This line must survive, which shows that replacing
    // goes by place and not by person.
    const auto other = recordAt(handoffs, Handoffs::Place::fit(QStringLiteral("fit:1:7")), { 7 });
    const auto second = recordAt(handoffs, Handoffs::Place::contact(7), { 7 });
    QCOMPARE(handoffs.pending().size(), 2);
    // The older line is taken out and the newer one added at the end, so the line for the other
    // place is now first.
    QCOMPARE(handoffs.pending().at(0).id, other.id);
    QCOMPARE(handoffs.pendingAt(Handoffs::Place::contact(7))->id, second.id);
    QVERIFY(older.calls.isEmpty());
    // A replaced line counts as not sent and its callback isn't run, but its outcome and place can
    // still be looked up by its old id.
    QCOMPARE(handoffs.outcome(first.id)->sent, false);
    QVERIFY(handoffs.outcome(first.id)->place == Handoffs::Place::contact(7));
}

void TestHandoffs::placesCompareByKindAndPayload()
{
    using Place = Handoffs::Place;
    QVERIFY(Place::share(1, QStringLiteral("k"), 2) == Place::share(1, QStringLiteral("k"), 2));
    QVERIFY(Place::share(1, QStringLiteral("k"), 2) != Place::share(2, QStringLiteral("k"), 2));
    QVERIFY(Place::introAsk(QStringLiteral("intro:1"), 3) != Place::introAsk(QStringLiteral("intro:1"), 4));
    // Both hold the number 3 and differ in kind, so equal contents aren't enough to make two
    // places equal.
    QVERIFY(Place::contact(3) != Place::introAsk(QString(), 3));
    QVERIFY(Place::keepWarm(Item { 3, QString(), 5 }) == Place::keepWarm(Item { 3, QString(), 5 }));
    QVERIFY(Place::keepWarm(Item { 3, QString(), 5 }) != Place::keepWarm(Item { 10, QString(), 5 }));
    // Equal places must hash alike, or a hash lookup by place would miss entries.
    QCOMPARE(qHash(Place::fit(QStringLiteral("a"))), qHash(Place::fit(QStringLiteral("a"))));

    Handoffs handoffs;
    const auto made = recordAt(handoffs, Place::keepWarm(Item { 3, QString(), 5 }), { 5 });
    QVERIFY(made.matches(Place::keepWarm(Item { 3, QString(), 5 })));
    // The second argument is the outcome to remember for the lines that the function picks; false
    // means not sent.
    handoffs.remove(
        [](const Handoffs::Handoff &h) {
            return h.matches(Place::keepWarm(Item { 3, QString(), 5 }));
        },
        false);
    QVERIFY(handoffs.all().isEmpty());
}

void TestHandoffs::dayOldLinesStopPendingAndArePruned()
{
    Handoffs handoffs;
    LogCalls log;
    const auto old = recordAt(handoffs, Handoffs::Place::contact(1), { 1 }, &log);
    // One second short of a day the line is still pending. At 86400 s exactly it no longer is, so
    // the limit itself counts as too old.
    m_clock->advanceSeconds(86399);
    QVERIFY(handoffs.pendingWithId(old.id));
    m_clock->advanceSeconds(1);
    QVERIFY(handoffs.pending().isEmpty());
    QVERIFY(!handoffs.pendingWithId(old.id));
    QVERIFY(!handoffs.pendingAt(Handoffs::Place::contact(1)));
    QCOMPARE(handoffs.all().size(), 1); // stale until the next recording

    // Recording clears out lines that are a day old. One line remains and it is the new one; the
    // old one is remembered as not sent, with nothing logged.
    recordAt(handoffs, Handoffs::Place::contact(2), { 2 });
    QCOMPARE(handoffs.all().size(), 1);
    QCOMPARE(handoffs.outcome(old.id)->sent, false);
    QVERIFY(log.calls.isEmpty());
}

void TestHandoffs::confirmLogsOnceAndRemembers()
{
    Handoffs handoffs;
    LogCalls log;
    const auto made = recordAt(handoffs, Handoffs::Place::contact(1), { 1 }, &log);
    QSignalSpy changes(&handoffs, &Handoffs::allChanged);

    // An id the list doesn't hold changes nothing and sends no signal.
    handoffs.confirm(QUuid::createUuid(), false);
    QCOMPARE(changes.size(), 0);
    QCOMPARE(handoffs.all().size(), 1);

    handoffs.confirm(made.id, false);
    // The first call took the line out, so the second finds nothing to confirm. That is what keeps
    // a double press from logging the same touch twice.
    handoffs.confirm(made.id, false);
    QCOMPARE(log.calls, QList<bool> { false });
    QVERIFY(handoffs.all().isEmpty());
    QCOMPARE(handoffs.outcome(made.id)->sent, true);
    QVERIFY(handoffs.outcome(made.id)->place == Handoffs::Place::contact(1));
    // The flag is meant for confirmations by Messages; the user's own word leaves it off.
    QVERIFY(!handoffs.historyJustConfirmed());
}

void TestHandoffs::confirmReachesAStaleLine()
{
    Handoffs handoffs;
    LogCalls log;
    const auto made = recordAt(handoffs, Handoffs::Place::contact(1), { 1 }, &log);
    // 90000 s is past the one-day limit, so the line is no longer pending. Nothing was recorded
    // since, so it is still in the list, and confirm() looks there and not among the pending
    // lines.
    m_clock->advanceSeconds(90000);
    QVERIFY(!handoffs.pendingWithId(made.id));
    handoffs.confirm(made.id, false);
    QCOMPARE(log.calls, QList<bool> { false });
}

void TestHandoffs::notYetRemembersUnsent()
{
    Handoffs handoffs;
    LogCalls log;
    const auto made = recordAt(handoffs, Handoffs::Place::contact(1), { 1 }, &log);
    const QUuid id = made.id;
    handoffs.remove([id](const Handoffs::Handoff &h) { return h.id == id; }, false);
    QCOMPARE(handoffs.outcome(id)->sent, false);
    QVERIFY(log.calls.isEmpty());
    // An id that was never recorded has no outcome at all, which is different from an outcome of
    // not sent.
    QVERIFY(!handoffs.outcome(QUuid::createUuid()));
}

void TestHandoffs::settleNeedsEveryPerson()
{
    Handoffs handoffs;
    const auto alone = recordAt(handoffs, Handoffs::Place::contact(1), { 1 });
    const auto both = recordAt(handoffs, Handoffs::Place::fit(QStringLiteral("f")), { 1, 2 });
    const auto nobody = recordAt(handoffs, Handoffs::Place::fit(QStringLiteral("g")), {});
    // A line is settled when all its people are among those given. With just person 1, the line
    // for 1 and 2 stays. The line without people stays as well, here and after the second call,
    // although "all of nobody" could be taken as true.
    handoffs.settle({ 1 }, false);
    QCOMPARE(handoffs.all().size(), 2);
    QCOMPARE(handoffs.all().at(0).id, both.id);
    QCOMPARE(handoffs.all().at(1).id, nobody.id);
    QCOMPARE(handoffs.outcome(alone.id)->sent, false);
    handoffs.settle({ 1, 2 }, false);
    QCOMPARE(handoffs.all().size(), 1);
    QCOMPARE(handoffs.all().at(0).id, nobody.id);
}

void TestHandoffs::messagesConfirmationShowsForThreeSeconds()
{
    Handoffs handoffs;
    QSignalSpy flag(&handoffs, &Handoffs::historyJustConfirmedChanged);
    const auto first = recordAt(handoffs, Handoffs::Place::contact(1), { 1 });
    const auto second = recordAt(handoffs, Handoffs::Place::contact(2), { 2 });

    // Confirmed by Messages at 0 s, the flag would go off at 3 s. The second confirmation at 2 s
    // moves that to 5 s, so it is still on at 4 s and off at 5 s.
    handoffs.confirm(first.id, true);
    QVERIFY(handoffs.historyJustConfirmed());
    QCOMPARE(flag.size(), 1);
    m_clock->advanceSeconds(2);
    handoffs.confirm(second.id, true); // keeps it on until three seconds after this one
    // Still one change: the flag was on already, and extending it isn't announced again.
    QCOMPARE(flag.size(), 1);
    m_clock->advanceSeconds(2);
    QVERIFY(handoffs.historyJustConfirmed());
    m_clock->advanceSeconds(1);
    QVERIFY(!handoffs.historyJustConfirmed());
}

void TestHandoffs::resetForgetsAndStopsTheWatch()
{
    Handoffs handoffs;
    QSignalSpy watching(&handoffs, &Handoffs::watchingMessagesChanged);
    // The default route goes by Messages, so recording this line is enough to start the watch.
    const auto made = recordAt(handoffs, Handoffs::Place::contact(1), { 1 }, nullptr, {});
    const auto gone = recordAt(handoffs, Handoffs::Place::contact(2), { 2 });
    handoffs.confirm(gone.id, true);
    QVERIFY(handoffs.isWatchingMessages());
    handoffs.reset();
    QVERIFY(handoffs.all().isEmpty());
    QVERIFY(!handoffs.isWatchingMessages());
    // One change when the watch began and one when reset() ended it; the second recording found it
    // already running.
    QCOMPARE(watching.size(), 2);
    // Neither id is known any more, whether its line was confirmed before the reset or still
    // waiting when it came. After a reset the waiting line isn't remembered as not sent, unlike
    // one that was removed.
    QVERIFY(!handoffs.outcome(gone.id));
    QVERIFY(!handoffs.outcome(made.id));
    QVERIFY(handoffs.historyJustConfirmed()); // the flag keeps its value
}

VELKA_TEST_GUILESS_MAIN(TestHandoffs)
} // namespace tst_handoffs
#include "tst_handoffs.moc"
