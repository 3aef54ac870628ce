/*
 * Checks how the people going cold and the introduction of the day become a small snapshot for the
 * widgets, and when its file is written, left alone or removed. Some tests pass a board straight
 * to makeSnapshot and read the result; others start a feed on a store and follow it to the disk.
 * Time is moved by hand: a test advances the fixed clock, then wakes one of the feed's timers, and
 * the feed compares the clock with what is due. The board comes from m_board through a callback,
 * so a test changes it before waking the timer. Hourly ticks and change signals lead to the same
 * short write delay.
 */
#include "surfaces/widgetfeed.h"

#include "ideas/introidea.h"
#include "platform/clock.h"
#include "surfaces/widgethost.h"

#include "support/encryptedstore.h"
#include "support/eventloop.h"
#include "support/testmain.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace tst_widgetfeed {

// The widgets as the test places them.
class FakeHost : public WidgetHost
{
public:
    bool placed = true;
    int questions = 0;

    bool hasPlacedWidgets() const override
    {
        ++const_cast<FakeHost *>(this)->questions;
        return placed;
    }
    // The signal is what tells the feed; changing the field alone would go unnoticed until it next
    // asks.
    void setPlaced(bool on)
    {
        placed = on;
        Q_EMIT placementChanged();
    }
};

// The id is optional here, so a person without one can be put on the board. Such a person can't be
// opened from a widget.
Contact person(
    std::optional<qint64> id, const QString &first, const QString &last = QString(), bool sample = false)
{
    Contact contact;
    contact.id = id;
    contact.firstName = first;
    contact.lastName = last;
    contact.isSample = sample;
    return contact;
}

TouchStatus going(const Contact &contact, qint64 overdueBy)
{
    TouchStatus status;
    status.contact = contact;
    status.overdueBy = overdueBy;
    return status;
}

// Names follow from the ids: intro(1, 2) joins P1 and P2 under the key “intro:1-2”. The default
// score is for tests that look at the key and not at the strength.
IntroIdea intro(qint64 first, qint64 second, int score = 10)
{
    IntroIdea idea;
    idea.key = IntroIdea::makeKey(first, second);
    idea.a = std::make_shared<const Contact>(person(first, QStringLiteral("P%1").arg(first)));
    idea.b = std::make_shared<const Contact>(person(second, QStringLiteral("P%1").arg(second)));
    idea.score = score;
    return idea;
}

// Local noon of a day, so the day is the same in every time zone the test may run in.
QDateTime noonOf(const QDate &day)
{
    return QDateTime(day, QTime(12, 0), Qt::LocalTime).toUTC();
}

class TestWidgetFeed : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<EncryptedStore> m_store;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Handed to the feed in init() and not deleted by the tests, so it may be used only while
    // m_feed stands.
    FakeHost *m_host = nullptr;
    std::unique_ptr<WidgetFeed> m_feed;
    // What the feed gets when it asks for the board; it is copied at that moment, so later changes
    // need a new write to show.
    KeepWarmBoard m_board;
    // How often the feed asked for a board, which shows that a write was attempted even if the
    // file stayed the same.
    int m_boards = 0;

    // The “data” folder is not made here: the feed has to create it, and one test puts a file in
    // its place.
    QString file() const { return m_dir->filePath(QStringLiteral("data/widgets.json")); }

    void startFeed()
    {
        m_feed->start(*m_store->store, [this] {
            ++m_boards;
            return m_board;
        });
    }

    // The timers are found by object name among the feed's children, so renaming one in the feed
    // makes wake() return false here.
    QTimer *timer(const char *name) const { return m_feed->findChild<QTimer *>(QString::fromLatin1(name)); }

    // Lets the timer go off now, as the event loop would when its time came; the clock decides
    // whether anything is due.
    bool wake(const char *name)
    {
        // False when the timer is missing or not running. Checking the result of wake() therefore
        // also proves that the feed had something planned.
        QTimer *waiting = timer(name);
        if (!waiting || !waiting->isActive())
            return false;
        // A single-shot timer is already stopped when its time comes. Stopping it here gives the
        // same state, so a timer found active afterwards was started again by the feed.
        waiting->stop();
        // QTimer's timeout is a private signal that other classes can't emit, so it is invoked by
        // name. The direct call means that the feed has finished its work when wake() returns.
        return QMetaObject::invokeMethod(waiting, "timeout", Qt::DirectConnection);
    }

    std::optional<WidgetSnapshot> onDisk() const { return WidgetSnapshot::read(file()); }

private Q_SLOTS:
    void init()
    {
        // The clock is set before the feed exists, so the feed never sees the real time.
        m_clock = std::make_unique<FixedClock>(noonOf(QDate(2026, 12, 17)));
        m_store = std::make_unique<EncryptedStore>();
        QVERIFY(m_store->loaded());
        m_dir = std::make_unique<QTemporaryDir>();
        m_host = new FakeHost;
        m_feed = std::make_unique<WidgetFeed>(file(), m_host);
        // QtTest uses one object for all the tests, so what an earlier one left on the board has
        // to be cleared.
        m_board = KeepWarmBoard();
        m_boards = 0;
    }
    void cleanup()
    {
        // The feed goes first because it still uses the store, the folder and the clock; the clock
        // goes last.
        m_feed.reset();
        m_store.reset();
        m_dir.reset();
        m_clock.reset();
    }

    void fiveGoingColdGiveACountAndTheFirstThree()
    {
        // The five are overdue by 39 down to 35, so the first three on the board are also the
        // longest overdue.
        for (qint64 id = 1; id <= 5; ++id)
            m_board.cold.append(
                going(person(id, QStringLiteral("P%1").arg(id), QStringLiteral("Q")), 40 - id));
        const WidgetSnapshot snapshot = WidgetFeed::makeSnapshot(m_board, Network(), m_clock->now());
        // The count covers everybody going cold, while the list is cut to three.
        QCOMPARE(snapshot.coldCount, 5);
        QCOMPARE(snapshot.cold.size(), 3);
        // P1 has 40 - 1 = 39. The initials take one letter from each of the two names, so the
        // digit in “P1” is not used.
        QCOMPARE(snapshot.cold.at(0),
            (WidgetSnapshot::Person { 1, QStringLiteral("P1 Q"), QStringLiteral("PQ"), 39 }));
        QCOMPARE(snapshot.cold.at(2).id, 3);
        QCOMPARE(snapshot.updated, WidgetSnapshot::secondsSinceReference(m_clock->now()));

        const WidgetSnapshot none = WidgetFeed::makeSnapshot(KeepWarmBoard(), Network(), m_clock->now());
        QCOMPARE(none.coldCount, 0);
        QVERIFY(none.cold.isEmpty());
        QVERIFY(!none.intro);
        QVERIFY(!none.isSample);
    }

    // The cut to three comes before the check for an id. A, B and C are taken, B has no id and
    // drops out, and D doesn't move up: two remain, and the count is still four.
    void aPersonWithoutIdIsLeftOutAndNotReplaced()
    {
        m_board.cold
            = { going(person(1, QStringLiteral("A")), 9), going(person(std::nullopt, QStringLiteral("B")), 8),
                  going(person(3, QStringLiteral("C")), 7), going(person(4, QStringLiteral("D")), 6) };
        const WidgetSnapshot snapshot = WidgetFeed::makeSnapshot(m_board, Network(), m_clock->now());
        QCOMPARE(snapshot.coldCount, 4);
        QCOMPARE(snapshot.cold.size(), 2);
        QCOMPARE(snapshot.cold.at(1).id, 3);
    }

    void namesAndInitials_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("both") << "Ann"
                              << "Lee"
                              << "Ann Lee"
                              << "AL";
        QTest::newRow("accented capital, no last name") << "Émile"
                                                        << ""
                                                        << "Émile"
                                                        << "É";
        // An E followed by a combining accent is two characters in the string but one to the
        // reader. Taking just the first would lose the accent.
        QTest::newRow("decomposed accent stays whole")
            << QStringLiteral("E\u0301mile") << "Roy" << QStringLiteral("E\u0301mile Roy")
            << QStringLiteral("E\u0301R");
        QTest::newRow("lower case kept") << "ann"
                                         << "lee"
                                         << "ann lee"
                                         << "al";
        // The emoji is several code points joined into one visible sign, and it is kept whole.
        // “Kim” gets no initial, as it belongs to the first name, which gives just its first sign.
        QTest::newRow("emoji") << QStringLiteral("👩🏽‍💻 Kim") << "Ota"
                               << QStringLiteral("👩🏽‍💻 Kim Ota")
                               << QStringLiteral("👩🏽‍💻O");
        QTest::newRow("only a last name") << ""
                                          << "Lee"
                                          << "Lee"
                                          << "L";
        QTest::newRow("no name") << ""
                                 << ""
                                 << "(no name)"
                                 << "";
    }
    void namesAndInitials()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, name);
        QFETCH(QString, initials);
        m_board.cold = { going(person(7, first, last), 3) };
        const WidgetSnapshot snapshot = WidgetFeed::makeSnapshot(m_board, Network(), m_clock->now());
        QCOMPARE(snapshot.cold.first().name, name);
        QCOMPARE(snapshot.cold.first().initials, initials);
    }

    // The scores sit on both sides of each step: “good match” runs from 8 to 13, below it is
    // “worth a shot”, and from 14 it is “strong match”.
    void strengthFollowsTheScore_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("strength");
        QTest::newRow("7") << 7 << "worth a shot";
        QTest::newRow("8") << 8 << "good match";
        QTest::newRow("13") << 13 << "good match";
        QTest::newRow("14") << 14 << "strong match";
    }
    void strengthFollowsTheScore()
    {
        QFETCH(int, score);
        QFETCH(QString, strength);
        m_board.intros = IntroList({ intro(1, 2, score) });
        const WidgetSnapshot snapshot = WidgetFeed::makeSnapshot(m_board, Network(), m_clock->now());
        QVERIFY(snapshot.intro);
        QCOMPARE(snapshot.intro->strength, strength);
        QCOMPARE(snapshot.intro->key, QStringLiteral("intro:1-2"));
        QCOMPARE(snapshot.intro->first, QStringLiteral("P1"));
        QCOMPARE(snapshot.intro->second, QStringLiteral("P2"));
    }

    void theIntroOfTheDayMovesAlongTheKeysEachDay()
    {
        // Keys in text order: "intro:12-40" < "intro:3-5" < "intro:7-9", whatever the board's order.
        m_board.intros = IntroList({ intro(7, 9), intro(3, 5), intro(12, 40) });
        // 2000-12-31 is day 730485 of the era, a multiple of three.
        const QDate first(2000, 12, 31);
        // The day number modulo the number of keys picks the key: 730485 gives 0, the next days
        // give 1 and 2, and the fourth day is back at 0.
        const QStringList expected { "intro:12-40", "intro:3-5", "intro:7-9", "intro:12-40" };
        for (int day = 0; day < expected.size(); ++day) {
            // The day changes at local midnight. The time is handed over in UTC, so a day counted
            // in UTC would fail at one of these two ends in many time zones.
            for (const QTime &time : { QTime(0, 0, 1), QTime(23, 59) }) {
                const QDateTime now = QDateTime(first.addDays(day), time, Qt::LocalTime).toUTC();
                QCOMPARE(WidgetFeed::makeSnapshot(m_board, Network(), now).intro->key, expected.at(day));
            }
        }
        // With a single idea the remainder is 0 on each day, so it simply stays.
        m_board.intros = IntroList({ intro(7, 9) });
        for (int day = 0; day < 3; ++day)
            QCOMPARE(WidgetFeed::makeSnapshot(m_board, Network(), noonOf(first.addDays(day))).intro->key,
                QStringLiteral("intro:7-9"));
    }

    void sampleOnlyWhenEveryPersonIsASample_data()
    {
        QTest::addColumn<QList<bool>>("samples");
        QTest::addColumn<bool>("isSample");
        // “Everyone is a sample” would hold for an empty list, so the empty network has to be told
        // apart.
        QTest::newRow("empty network") << QList<bool>() << false;
        QTest::newRow("only sample people") << QList<bool> { true, true } << true;
        QTest::newRow("one own person among them") << QList<bool> { true, false, true } << false;
    }
    void sampleOnlyWhenEveryPersonIsASample()
    {
        QFETCH(QList<bool>, samples);
        QFETCH(bool, isSample);
        Network network;
        // The ids count up from 1, because the size is read before the person is added.
        for (bool sample : samples)
            network.contacts.append(
                person(network.contacts.size() + 1, QStringLiteral("A"), QString(), sample));
        QCOMPARE(WidgetFeed::makeSnapshot(m_board, network, m_clock->now()).isSample, isSample);
    }

    void writesTwoSecondsAfterStartOnlyForTheOwner()
    {
        QSignalSpy written(m_feed.get(), &WidgetFeed::snapshotWritten);
        m_board.cold = { going(person(1, QStringLiteral("Ann"), QStringLiteral("Lee")), 4) };
        startFeed();
        // One millisecond early the timer goes off but writes nothing. The next wake() succeeds
        // only if the feed set the timer again for the rest of the wait.
        m_clock->advanceMilliseconds(1999);
        QVERIFY(wake("widgetWrite"));
        QVERIFY(!QFileInfo::exists(file()));
        m_clock->advanceMilliseconds(1);
        QVERIFY(wake("widgetWrite"));
        QCOMPARE(written.size(), 1);
        const std::optional<WidgetSnapshot> snapshot = onDisk();
        QVERIFY(snapshot);
        // What the feed remembers as written is the same as what a reader finds on disk.
        QCOMPARE(snapshot, m_feed->written());
        QCOMPARE(snapshot->cold.first().name, QStringLiteral("Ann Lee"));
        // The file and the folder it made are the owner's alone.
        QCOMPARE(QFileInfo(file()).permissions() & 0x7777,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                | QFileDevice::WriteUser);
        // Qt reports the owner's rights twice, as the owner's and as the current user's, so both
        // are expected. The mask also keeps the bits for group and others, and one of those set
        // would fail the test. A folder needs the execute right as well, or its owner couldn't
        // enter it.
        QCOMPARE(QFileInfo(QFileInfo(file()).absolutePath()).permissions() & 0x7777,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
                | QFileDevice::WriteUser | QFileDevice::ExeUser);
    }

    void aBurstOfChangesLeadsToOneWriteAfterTheLast()
    {
        startFeed();
        // The write that follows the start is done first, and the spy is set after it, so that
        // just the burst is counted.
        m_clock->advanceSeconds(2);
        QVERIFY(wake("widgetWrite"));
        QSignalSpy written(m_feed.get(), &WidgetFeed::snapshotWritten);

        m_board.cold = { going(person(1, QStringLiteral("Ann")), 4) };
        Q_EMIT m_store->store->networkChanged();
        m_clock->advanceSeconds(1);
        // The second change moves the deadline: changes at 0 and 1 second make the write due at 3
        // seconds. At 2.999 nothing is written yet, at 3 seconds once.
        Q_EMIT m_store->store->ideasChanged();
        m_clock->advanceMilliseconds(1999);
        QVERIFY(wake("widgetWrite"));
        QCOMPARE(written.size(), 0);
        m_clock->advanceMilliseconds(1);
        QVERIFY(wake("widgetWrite"));
        QCOMPARE(written.size(), 1);
        // Both changes are covered by the one write, so nothing is left waiting.
        QVERIFY(!timer("widgetWrite")->isActive());
        QCOMPARE(onDisk()->coldCount, 1);
    }

    // While the first ideas come in stages the introduction of the day is not known yet: the
    // widgets keep what they show, and the complete ideas write.
    void nothingIsWrittenWhileTheFirstIdeasCome()
    {
        QSignalSpy written(m_feed.get(), &WidgetFeed::snapshotWritten);
        m_board.cold = { going(person(1, QStringLiteral("Ann")), 4) };
        m_board.finding = KeepWarmBoard::Finding::introsAndFits;
        startFeed();
        m_clock->advanceSeconds(2);
        // The write is due and the timer goes off, but the unfinished board holds it back and no
        // file is made.
        QVERIFY(wake("widgetWrite"));
        QCOMPARE(written.size(), 0);
        QVERIFY(!QFileInfo::exists(file()));

        m_board.finding = KeepWarmBoard::Finding::nothing;
        // The feed learns that the ideas are complete through this signal, and the usual two
        // seconds start from here.
        Q_EMIT m_store->store->ideasChanged();
        m_clock->advanceSeconds(2);
        QVERIFY(wake("widgetWrite"));
        QCOMPARE(written.size(), 1);
        QCOMPARE(onDisk()->coldCount, 1);
    }

    void aRealChangeOfTheDataReachesTheFile()
    {
        startFeed();
        m_clock->advanceSeconds(2);
        QVERIFY(wake("widgetWrite"));
        const int before = m_boards;
        // Here the store itself reports the change after a real addition; the other tests emit its
        // signals by hand.
        m_store->add(person(std::nullopt, QStringLiteral("Ann")));
        QVERIFY(m_feed->pendingAt());
        QCOMPARE(*m_feed->pendingAt(), m_clock->now().addSecs(2));
        m_clock->advanceSeconds(2);
        QVERIFY(wake("widgetWrite"));
        // The board handed out is still empty, so the snapshot has nothing new to write. That the
        // feed asked for the board once more shows that the change got through.
        QCOMPARE(m_boards, before + 1);
    }

    void onlyATimeStampChangeWritesNothing()
    {
        startFeed();
        m_clock->advanceSeconds(2);
        QVERIFY(wake("widgetWrite"));
        // The raw bytes are kept, so that a file rewritten with a new time stamp would be noticed.
        const QByteArray first = [this] {
            QFile in(file());
            return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        }();
        QSignalSpy written(m_feed.get(), &WidgetFeed::snapshotWritten);
        const double stamp = m_feed->written()->updated;

        // An hour on, nothing the widgets show has changed.
        m_clock->advanceSeconds(3600);
        // The hourly tick doesn't write by itself; it plans a write, which is why two more seconds
        // have to pass.
        QVERIFY(wake("widgetHourly"));
        m_clock->advanceSeconds(2);
        QVERIFY(wake("widgetWrite"));
        QCOMPARE(written.size(), 0);
        // The old stamp stays, since the feed remembers the snapshot that is on disk and not the
        // one it just compared and dropped.
        QCOMPARE(m_feed->written()->updated, stamp);
        QFile in(file());
        QVERIFY(in.open(QIODevice::ReadOnly));
        QCOMPARE(in.readAll(), first);
    }

    void theFirstHourlyTickAfterMidnightShowsTheNextIntro()
    {
        m_board.intros = IntroList({ intro(1, 2), intro(3, 4) });
        // The first write comes at 23:30:02. An hour later the local date is the 18th, and with
        // two keys to take in turn, neighbouring days give different ones.
        m_clock->set(QDateTime(QDate(2026, 12, 17), QTime(23, 30), Qt::LocalTime).toUTC());
        startFeed();
        m_clock->advanceSeconds(2);
        QVERIFY(wake("widgetWrite"));
        const QString before = onDisk()->intro->key;
        m_clock->advanceSeconds(3600);
        QVERIFY(wake("widgetHourly"));
        m_clock->advanceSeconds(2);
        QVERIFY(wake("widgetWrite"));
        QVERIFY(onDisk()->intro->key != before);
        // And the loop goes on.
        QVERIFY(timer("widgetHourly")->isActive());
    }

    void withNoWidgetPlacedTheFileGoes()
    {
        startFeed();
        m_clock->advanceSeconds(2);
        QVERIFY(wake("widgetWrite"));
        QVERIFY(QFileInfo::exists(file()));
        QSignalSpy written(m_feed.get(), &WidgetFeed::snapshotWritten);

        // The last widget taken away: two seconds later the names are gone.
        m_host->setPlaced(false);
        m_clock->advanceSeconds(2);
        QVERIFY(wake("widgetWrite"));
        QVERIFY(!QFileInfo::exists(file()));
        // The feed also forgets what it wrote. Otherwise the same snapshot would count as
        // unchanged when a widget is placed again, and the file would not come back.
        QVERIFY(!m_feed->written());
        QCOMPARE(written.size(), 0);

        // Placed again: the file comes back without a change of the data.
        m_host->setPlaced(true);
        m_clock->advanceSeconds(2);
        QVERIFY(wake("widgetWrite"));
        QVERIFY(onDisk());
        QCOMPARE(written.size(), 1);
    }

    void aFailedWriteIsTriedAgainEvenWithoutAChange()
    {
        // Where the folder should be, a file: the folder cannot be made.
        QFile blocker(m_dir->filePath(QStringLiteral("data")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        startFeed();
        m_clock->advanceSeconds(2);
        QVERIFY(wake("widgetWrite"));
        // A failed write is not remembered as written, so the next attempt isn't skipped as
        // unchanged even though the board is the same.
        QVERIFY(!m_feed->written());

        QVERIFY(QFile::remove(blocker.fileName()));
        // The next attempt comes with the hourly tick, so the hourly timer has to keep running
        // after a failure.
        m_clock->advanceSeconds(3600);
        QVERIFY(wake("widgetHourly"));
        m_clock->advanceSeconds(2);
        QVERIFY(wake("widgetWrite"));
        QVERIFY(m_feed->written());
        QVERIFY(onDisk());
    }

    void theFirstWriteBeforeTheLoadUsesAnEmptyNetwork()
    {
        // A store that has not loaded holds an empty network: no people, not a sample.
        Network empty;
        // The store in init() is already loaded, so the state before loading is played by passing
        // an empty network directly.
        const WidgetSnapshot snapshot = WidgetFeed::makeSnapshot(KeepWarmBoard(), empty, m_clock->now());
        QCOMPARE(snapshot.coldCount, 0);
        QVERIFY(!snapshot.isSample);
        QVERIFY(!snapshot.intro);
    }

    void stoppingRemovesTheFileAndWritesNoMore()
    {
        startFeed();
        m_clock->advanceSeconds(2);
        QVERIFY(wake("widgetWrite"));
        QVERIFY(QFileInfo::exists(file()));
        // Stopping removes the file at once, without the two seconds that other changes take.
        m_feed->stop();
        QVERIFY(!QFileInfo::exists(file()));
        // Two ways back are tried after the stop: a change in the store, which must not start the
        // timer, and a direct call to write, which must not make the file.
        Q_EMIT m_store->store->networkChanged();
        QVERIFY(!timer("widgetWrite")->isActive());
        m_feed->writeSnapshot();
        QVERIFY(!QFileInfo::exists(file()));
    }

    void withoutAPlaceNothingIsTouched()
    {
        // This feed gets a host of its own, as the one in m_host was handed to m_feed. Without a
        // path, starting and writing do nothing, and nothing is remembered as written.
        WidgetFeed feed(std::nullopt, new FakeHost);
        feed.start(*m_store->store, [] { return KeepWarmBoard(); });
        feed.writeSnapshot();
        QVERIFY(!feed.written());
        WidgetFeed::removeSnapshotFile(std::nullopt); // nothing to remove, nothing fails
    }
};

VELKA_TEST_GUILESS_MAIN(TestWidgetFeed)
} // namespace tst_widgetfeed
#include "tst_widgetfeed.moc"
