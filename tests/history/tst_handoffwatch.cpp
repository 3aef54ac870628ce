/*
 * Checks that a message handed over to the user is logged as sent once the Messages history shows
 * it went out, and that weaker evidence leaves it pending. One encrypted store with three people
 * serves the whole run, while each test gets its own chat file, fixed clock, settings and Handoffs
 * object. A test writes messages into the chat file and records a hand-off, then asks for one look
 * or lets the watch's timers find the message. Confirmation comes back through the log callback.
 * The half-hour window is stepped through by advancing the fixed clock, without real waiting.
 */
#include "chatdatabase.h"
#include "history/handoffs.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "store/network.h"
#include "store/store.h"
#include "support/encryptedstore.h"
#include "support/eventloop.h"
#include "support/testmain.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace tst_handoffwatch {

namespace {

// Each test's clock begins here, so until it is moved a message at start.addSecs(-2) is dated two
// seconds before the hand-off.
const QDateTime start(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);

struct LogCalls
{
    QList<bool> calls;
    // The callback keeps a pointer to this object, so a LogCalls must outlive any call the
    // hand-off may still make and must stay where it is after log(). An entry of true means the
    // line was confirmed by Messages; an empty list means nothing was logged.
    std::function<void(bool)> log()
    {
        return [this](bool byMessages) { calls.append(byMessages); };
    }
};

} // namespace

// The watch of the Messages history over a real store of people and a real Messages file.
class TestHandoffWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void sentMessageConfirms_data();
    void sentMessageConfirms();
    void everyPersonMustHaveSent();
    void unmatchedOrNobodyIsNeverConfirmed();
    void nothingReadWhileTheSettingIsOff();
    void olderThanTheWindowIsLeftToTheUser();
    void unreadableHistoryConfirmsNothing();
    void watchLooksUntilConfirmed();
    void watchEndsWithItsWindow();
    void secondLineMovesTheEndOfTheWatch();
    void resetStopsTheWatch();
    void activationLooksOnce();
    void startAgainReplacesTheStore();

private:
    // A null log passes an empty function. The line is dated by the fixed clock, so advancing it
    // before a call moves the window of that line.
    Handoffs::Handoff handOff(const QList<qint64> &people, LogCalls *log = nullptr,
        Handoffs::Channel channel = Handoffs::Channel::messages, qint64 place = 1)
    {
        return m_handoffs->record(QUuid::createUuid(), Handoffs::Place::contact(place), people,
            QStringLiteral("Ana"), QStringLiteral("A check-in"), QStringLiteral("their page"), QString(),
            { channel, false }, Clock::now(), log ? log->log() : std::function<void(bool)>());
    }
    // Runs one look and returns whether it says to keep watching.
    bool look()
    {
        // The callback writes into this local by reference, so the wait below has to last until it
        // has run. QVERIFY can't be used here: it expands to a bare return, which doesn't compile
        // in a function with a result. False means no line waits on Messages any more, be it
        // confirmed or past its window.
        std::optional<bool> keep;
        m_handoffs->checkMessages([&keep](bool k) { keep = k; });
        mustSettle([&] { return keep.has_value(); });
        return keep.value_or(false);
    }
    qint64 add(const QString &first, const QString &phone, const QString &email = {})
    {
        Contact contact;
        contact.firstName = first;
        contact.phone = phone;
        contact.email = email;
        QFuture<qint64> added = m_store->addContact(contact);
        mustSettle([&] { return added.isFinished(); });
        const qint64 id = added.result();
        mustSettle([&] { return bool(m_store->network()->contact(id)); });
        return id;
    }

    std::unique_ptr<EncryptedStore> m_data;
    Store *m_store = nullptr;
    qint64 m_ana = 0;
    qint64 m_bo = 0;
    qint64 m_cy = 0;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ChatDatabase> m_chat;
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<Defaults> m_defaults;
    std::unique_ptr<Handoffs> m_handoffs;
};

void TestHandoffWatch::initTestCase()
{
    m_data = std::make_unique<EncryptedStore>();
    m_store = m_data->store.get();
    QVERIFY(settle([&] { return m_store->isLoaded(); }));
    // Ana's number is written with brackets and dashes while the chat file holds +15550100100, so
    // matching has to look past the punctuation. Cy has neither a phone nor an address, so no
    // message can be matched to that person.
    m_ana = add(QStringLiteral("Ana"), QStringLiteral("+1 (555) 010-0100"));
    m_bo = add(QStringLiteral("Bo"), QString(), QStringLiteral("bo@example.com"));
    m_cy = add(QStringLiteral("Cy"), QString());
}

void TestHandoffWatch::init()
{
    m_clock = std::make_unique<FixedClock>(start);
    // A new directory for each data row keeps messages from carrying over. The assignment also
    // removes the previous directory, whose chat file cleanup has closed by then.
    m_dir = std::make_unique<QTemporaryDir>();
    m_chat = std::make_unique<ChatDatabase>(m_dir->filePath(QStringLiteral("chat.db")));
    m_defaults = std::make_unique<Defaults>();
    m_defaults->setBool(QStringLiteral("history.messages"), true);
    m_handoffs = std::make_unique<Handoffs>();
    m_handoffs->setDefaults(m_defaults.get());
    m_handoffs->setMessagesDatabase(m_dir->filePath(QStringLiteral("chat.db")));
    // The watch's timers run at once here; its half hour is the fixed clock's.
    m_handoffs->setWatchTimings({ 1, 1 });
    m_handoffs->start(*m_store);
}

void TestHandoffWatch::cleanup()
{
    // The Handoffs object goes first because its timers may still start a look: it holds a bare
    // pointer to the defaults, reads the chat file and depends on the clock.
    m_handoffs.reset();
    m_chat->close();
    m_chat.reset();
    m_defaults.reset();
    m_clock.reset();
}

void TestHandoffWatch::sentMessageConfirms_data()
{
    QTest::addColumn<int>("sentSecondsAfter");
    QTest::addColumn<bool>("confirmed");
    // The leeway is two seconds: for a line at 10:00:00 a message at 09:59:58 still counts, one at
    // 09:59:57 doesn't.
    QTest::newRow("a second before the line") << -1 << true;
    QTest::newRow("two seconds before") << -2 << true;
    QTest::newRow("three seconds before") << -3 << false;
    QTest::newRow("after the line") << 20 << true;
}

void TestHandoffWatch::sentMessageConfirms()
{
    QFETCH(int, sentSecondsAfter);
    QFETCH(bool, confirmed);
    // Message dates are kept to the nanosecond: a hand-off at a whole second.
    m_chat->addMessage(QStringLiteral("+15550100100"), start.addSecs(sentSecondsAfter), true);
    // A message that came in is no sign the line went.
    m_chat->addMessage(QStringLiteral("+15550100100"), start.addSecs(60), false);
    LogCalls log;
    QSignalSpy flag(m_handoffs.get(), &Handoffs::historyJustConfirmedChanged);
    const auto line = handOff({ m_ana }, &log);

    const bool keep = look();
    QCOMPARE(log.calls, confirmed ? QList<bool> { true } : QList<bool> {});
    QCOMPARE(m_handoffs->all().isEmpty(), confirmed);
    QCOMPARE(keep, !confirmed);
    if (confirmed) {
        QCOMPARE(m_handoffs->outcome(line.id)->sent, true);
        QVERIFY(m_handoffs->historyJustConfirmed());
        QCOMPARE(flag.size(), 1);
    }
}

void TestHandoffWatch::everyPersonMustHaveSent()
{
    LogCalls log;
    m_chat->addMessage(QStringLiteral("+1 555 010 0100"), start, true);
    handOff({ m_ana, m_bo }, &log);
    QVERIFY(look());
    QVERIFY(log.calls.isEmpty());
    m_chat->addMessage(QStringLiteral("mailto:BO@example.com"), start.addSecs(-1), true);
    QVERIFY(!look());
    QCOMPARE(log.calls, QList<bool> { true });
}

void TestHandoffWatch::unmatchedOrNobodyIsNeverConfirmed()
{
    m_chat->addMessage(QStringLiteral("+15550100100"), start, true);
    m_chat->addMessage(QStringLiteral("stranger@example.com"), start, true);
    LogCalls toCy;
    LogCalls toNobody;
    handOff({ m_cy }, &toCy, Handoffs::Channel::messages, 1);
    // With no people, "each person was sent a message" holds trivially, so an empty list needs its
    // own refusal or this line would be confirmed at the first look.
    handOff({}, &toNobody, Handoffs::Channel::messages, 2);
    // A line to Ana through WhatsApp waits for her answer, whatever Messages shows.
    LogCalls elsewhere;
    handOff({ m_ana }, &elsewhere, Handoffs::Channel::whatsApp, 3);
    QVERIFY(look());
    QVERIFY(toCy.calls.isEmpty() && toNobody.calls.isEmpty() && elsewhere.calls.isEmpty());
    QCOMPARE(m_handoffs->all().size(), 3);
}

void TestHandoffWatch::nothingReadWhileTheSettingIsOff()
{
    m_defaults->remove(QStringLiteral("history.messages")); // absent reads as off
    m_chat->addMessage(QStringLiteral("+15550100100"), start, true);
    LogCalls log;
    handOff({ m_ana }, &log);
    // The look ends at once, without a read, and keeps the watch going.
    std::optional<bool> keep;
    m_handoffs->checkMessages([&keep](bool k) { keep = k; });
    // There is no settling here: with the setting off the callback must have run before
    // checkMessages returns.
    QCOMPARE(keep, std::optional<bool>(true));
    QCoreApplication::processEvents();
    QVERIFY(log.calls.isEmpty());

    m_defaults->setBool(QStringLiteral("history.messages"), true);
    QVERIFY(!look());
    QCOMPARE(log.calls, QList<bool> { true });
}

void TestHandoffWatch::olderThanTheWindowIsLeftToTheUser()
{
    // The message's date lies inside the window, but at 1800 seconds the window has closed. The
    // clock at the time of the look decides, not the date of the message.
    m_chat->addMessage(QStringLiteral("+15550100100"), start.addSecs(1799), true);
    LogCalls log;
    handOff({ m_ana }, &log);
    m_clock->advanceSeconds(1800);
    QVERIFY(!m_handoffs->awaitsMessages());
    QVERIFY(!look());
    // The watch's own look (which ends it) and the look a moment after activation both read nothing.
    QSignalSpy looked(m_handoffs.get(), &Handoffs::messagesChecked);
    m_handoffs->applicationActivated();
    QVERIFY(settle([&] { return looked.size() >= 2; }));
    QVERIFY(log.calls.isEmpty());
    QVERIFY(m_handoffs->pendingAt(Handoffs::Place::contact(1)));
}

void TestHandoffWatch::unreadableHistoryConfirmsNothing()
{
    LogCalls log;
    handOff({ m_ana }, &log);
    // The first path doesn't exist and the second holds 4096 bytes that are no database. Either
    // failure must read as nothing found yet, so the look answers true and the watch goes on.
    for (const QString &path :
        { m_dir->filePath(QStringLiteral("none.db")), m_dir->filePath(QStringLiteral("bad.db")) }) {
        QFile bad(m_dir->filePath(QStringLiteral("bad.db")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(QByteArray(4096, 'x'));
        bad.close();
        m_handoffs->setMessagesDatabase(path);
        QVERIFY(look());
    }
    QVERIFY(log.calls.isEmpty());
    QVERIFY(!m_handoffs->historyJustConfirmed());
}

void TestHandoffWatch::watchLooksUntilConfirmed()
{
    LogCalls log;
    QSignalSpy watching(m_handoffs.get(), &Handoffs::watchingMessagesChanged);
    QSignalSpy looked(m_handoffs.get(), &Handoffs::messagesChecked);
    handOff({ m_ana }, &log);
    QVERIFY(m_handoffs->isWatchingMessages());
    // Several looks find nothing; then the message is sent and the next look confirms the line.
    QVERIFY(settle([&] { return looked.size() >= 3; }));
    QVERIFY(m_handoffs->isWatchingMessages());
    QVERIFY(log.calls.isEmpty());
    m_chat->addMessage(QStringLiteral("+15550100100"), start.addSecs(5), true);
    QVERIFY(settle([&] { return !log.calls.isEmpty(); }));
    QCOMPARE(log.calls, QList<bool> { true });
    // Nothing waits on Messages any more: the watch ends.
    QVERIFY(settle([&] { return !m_handoffs->isWatchingMessages(); }));
    // One change came when the watch began and one when it ended; the looks in between must not
    // signal.
    QCOMPARE(watching.size(), 2);
}

void TestHandoffWatch::watchEndsWithItsWindow()
{
    m_defaults->setBool(QStringLiteral("history.messages"), false);
    QSignalSpy looked(m_handoffs.get(), &Handoffs::messagesChecked);
    handOff({ m_ana });
    QVERIFY(settle([&] { return looked.size() >= 2; }));
    QVERIFY(m_handoffs->isWatchingMessages()); // off: it keeps waking, reading nothing
    m_clock->advanceSeconds(1799);
    QVERIFY(settle([&] { return looked.size() >= 4; }));
    QVERIFY(m_handoffs->isWatchingMessages());
    m_clock->advanceSeconds(1);
    QVERIFY(settle([&] { return !m_handoffs->isWatchingMessages(); }));
    QCOMPARE(m_handoffs->all().size(), 1); // still the user's to answer
}

void TestHandoffWatch::secondLineMovesTheEndOfTheWatch()
{
    m_defaults->setBool(QStringLiteral("history.messages"), false);
    QSignalSpy watching(m_handoffs.get(), &Handoffs::watchingMessagesChanged);
    handOff({ m_ana }, nullptr, Handoffs::Channel::messages, 1);
    // The first line runs out at 1800 seconds and the second, recorded at 1000, at 2800. At 2000
    // the watch must still run for the second; the last 800 seconds bring the clock to exactly
    // 2800.
    m_clock->advanceSeconds(1000);
    handOff({ m_bo }, nullptr, Handoffs::Channel::messages, 2);
    QCOMPARE(watching.size(), 1); // no second watch
    m_clock->advanceSeconds(1000); // the first line is past its half hour, the second not
    QSignalSpy looked(m_handoffs.get(), &Handoffs::messagesChecked);
    QVERIFY(settle([&] { return looked.size() >= 2; }));
    QVERIFY(m_handoffs->isWatchingMessages());
    m_clock->advanceSeconds(800);
    QVERIFY(settle([&] { return !m_handoffs->isWatchingMessages(); }));
    QCOMPARE(watching.size(), 2);
}

void TestHandoffWatch::resetStopsTheWatch()
{
    m_chat->addMessage(QStringLiteral("+15550100100"), start, true);
    // With both timings long, no look comes due during the test although a matching message is
    // there. The empty log at the end then shows that reset drops a pending line without reporting
    // it.
    m_handoffs->setWatchTimings({ 60000, 60000 });
    LogCalls log;
    handOff({ m_ana }, &log);
    QVERIFY(m_handoffs->isWatchingMessages());
    m_handoffs->reset();
    QVERIFY(!m_handoffs->isWatchingMessages());
    // Watching again after a reset starts a new watch.
    handOff({ m_ana }, &log);
    QVERIFY(m_handoffs->isWatchingMessages());
    QVERIFY(log.calls.isEmpty());
}

void TestHandoffWatch::activationLooksOnce()
{
    m_chat->addMessage(QStringLiteral("+15550100100"), start, true);
    // The watch itself sleeps long here: only the look after activation can confirm.
    m_handoffs->setWatchTimings({ 3600000, 1 });
    LogCalls log;
    handOff({ m_ana }, &log);
    QSignalSpy looked(m_handoffs.get(), &Handoffs::messagesChecked);
    m_handoffs->applicationStateChanged(Qt::ApplicationInactive);
    m_handoffs->applicationStateChanged(Qt::ApplicationActive);
    QVERIFY(settle([&] { return !log.calls.isEmpty(); }));
    QCOMPARE(log.calls, QList<bool> { true });
    // Only coming forward looked: going to the background scheduled nothing.
    flushPool();
    QCOMPARE(looked.size(), 1);
}

void TestHandoffWatch::startAgainReplacesTheStore()
{
    Store *first = m_store;
    EncryptedStore otherData;
    Store &other = *otherData.store;
    QVERIFY(settle([&] { return other.isLoaded(); }));
    m_chat->addMessage(QStringLiteral("+15550100100"), start, true);
    LogCalls log;
    handOff({ m_ana }, &log);
    m_handoffs->start(other); // nobody there has Ana's number
    QVERIFY(look());
    QVERIFY(log.calls.isEmpty());
    // Going back to the first store also takes the other one out of use before this function
    // destroys it, since m_handoffs lives on until cleanup. The line stayed pending through both
    // calls of start, so the next look confirms it.
    m_handoffs->start(*first);
    QVERIFY(!look());
    QCOMPARE(log.calls, QList<bool> { true });
}

VELKA_TEST_GUILESS_MAIN(TestHandoffWatch)
} // namespace tst_handoffwatch
#include "tst_handoffwatch.moc"
