#include "ideas/ideaengine.h"
#include "ideas/rankindex.h"
#include "platform/clock.h"
#include "store/appdatabase.h"
#include "store/network.h"
#include "store/parsedfeed.h"
#include "store/store.h"
#include "support/encryptedstore.h"
#include "support/testmain.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

namespace tst_ideaengine {

namespace {

const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

Contact person(
    qint64 id, const QString &first, const QString &last, const QString &notes, const QStringList &tags = {})
{
    Contact c;
    c.id = id;
    c.firstName = first;
    c.lastName = last;
    c.notes = notes;
    c.tags = tags;
    c.cadenceDays = 0;
    c.createdAt = now.addDays(-40);
    return c;
}

Project project(qint64 id, const QString &name, const QString &need)
{
    Project p;
    p.id = id;
    p.name = name;
    p.need = need;
    p.createdAt = now.addDays(-1);
    return p;
}

// Ana (1) and Theo (3) share two interests; Theo mentioned a plan; both fit
// two projects through their tag.
Network sampleNetwork()
{
    Network network;
    network.contacts = { person(3, QStringLiteral("Theo"), QString(),
                             QStringLiteral("climbing sourdough. About to launch his podcast"),
                             { QStringLiteral("design") }),
        person(1, QStringLiteral("Ana"), QStringLiteral("Lind"), QStringLiteral("climbing sourdough"),
            { QStringLiteral("design") }),
        person(2, QStringLiteral("Bo"), QString(), QStringLiteral("chess")) };
    network.projects = { project(9, QStringLiteral("Brand"), QStringLiteral("a designer")),
        project(4, QStringLiteral("Site"), QStringLiteral("designer")) };
    return network;
}

} // namespace

class TestIdeaEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptySnapshot()
    {
        const Ideas ideas = IdeaEngine::ideas(Network(), now);
        QVERIFY(ideas == Ideas());
        QVERIFY(ideas.intros.isEmpty() && ideas.followUps.isEmpty() && ideas.fits.isEmpty());
    }

    void forContact()
    {
        const Ideas ideas = IdeaEngine::ideas(sampleNetwork(), now);
        QCOMPARE(ideas.intros.size(), 1);
        QCOMPARE(ideas.intros.first().key, QStringLiteral("intro:1-3"));

        const auto none = ideas.forContact(std::nullopt);
        QVERIFY(!none.followUp && none.intros.isEmpty() && none.fits.isEmpty());

        const auto theo = ideas.forContact(3);
        QCOMPARE(theo.intros.size(), 1);
        QVERIFY(theo.followUp);
        QCOMPARE(theo.followUp->phrase, QStringLiteral("about to launch your podcast"));
        QStringList fitKeys;
        for (const ProjectFit &fit : theo.fits)
            fitKeys.append(fit.key());
        QCOMPARE(fitKeys, (QStringList { "ask:4:3", "ask:9:3" }));

        const auto bo = ideas.forContact(2);
        QVERIFY(!bo.followUp && bo.intros.isEmpty() && bo.fits.isEmpty());

        // The people of a kept introduction, without writing it out.
        QCOMPARE(ideas.intros.people(0), (std::pair<std::optional<qint64>, std::optional<qint64>>(1, 3)));

        // Several people at once give what each gives alone, ids beyond any bitmap included.
        for (const QSet<qint64> &ids : { QSet<qint64> { 1, 2, 3, 77 }, QSet<qint64> { 3, qint64(1) << 40 },
                 QSet<qint64> { -5, 1 }, QSet<qint64>() }) {
            const QHash<qint64, Ideas::ForContact> all = ideas.forContacts(ids);
            QCOMPARE(all.size(), ids.size());
            for (const qint64 id : ids)
                QCOMPARE(all.value(id), ideas.forContact(id));
        }
    }

    void lines()
    {
        const Ideas ideas = IdeaEngine::ideas(sampleNetwork(), now);
        const auto theo = ideas.lines(3);
        QCOMPARE(theo.value(QStringLiteral("intro:1-3")), QStringLiteral("introduce Theo to Ana Lind"));
        QCOMPARE(theo.value(QStringLiteral("ask:9:3")), QStringLiteral("Theo could help with Brand"));
        QCOMPARE(theo.size(), 3);
        // No last name: the first name alone, no trailing space.
        QCOMPARE(ideas.lines(1).value(QStringLiteral("intro:1-3")), QStringLiteral("introduce Ana to Theo"));
        QVERIFY(ideas.lines(std::nullopt).isEmpty());
        QVERIFY(ideas.lines(77).isEmpty());
    }

    void observedTouchCountsForTheWait()
    {
        Network network = sampleNetwork();
        QVERIFY(IdeaEngine::ideas(network, now).forContact(3).followUp);
        network.observedByContact[3]
            = { ObservedTouch { 3, ObservedTouch::Source::messages, now.addDays(-5) } };
        QVERIFY(!IdeaEngine::ideas(network, now).forContact(3).followUp);
    }

    void contactsWithoutIdsAreLeftOut()
    {
        Network network = sampleNetwork();
        Contact unsaved = network.contacts[1];
        unsaved.id.reset();
        network.contacts.append(unsaved);
        QCOMPARE(IdeaEngine::ideas(network, now), IdeaEngine::ideas(sampleNetwork(), now));
    }

    // Ideas share their people's records; equality reads the records, so
    // two runs over equal snapshots are equal, and a change to a person that
    // touches no text still tells the runs apart.
    void introductionsCompareTheirPeople()
    {
        const Ideas first = IdeaEngine::ideas(sampleNetwork(), now);
        QCOMPARE(IdeaEngine::ideas(sampleNetwork(), now).intros, first.intros);
        Network changed = sampleNetwork();
        changed.contacts[0].phone = QStringLiteral("+47 555 0100");
        const Ideas second = IdeaEngine::ideas(changed, now);
        QCOMPARE(second.intros.size(), 1);
        QCOMPARE(second.intros.first().key, first.intros.first().key);
        QVERIFY(second.intros.first() != first.intros.first());
        QCOMPARE(second.intros.first().b->phone, QStringLiteral("+47 555 0100"));
    }

    void recomputeKeepsThePointerWhenNothingChanged()
    {
        const auto network = std::make_shared<const Network>(sampleNetwork());
        const Recompute recompute = IdeaEngine::storeRecompute();
        std::atomic_bool cancelled = false;
        const Derived first = recompute(network, Derived(), cancelled);
        QVERIFY(first.ideas);
        QCOMPARE(first.ideas->intros.size(), 1);
        const Derived second = recompute(network, first, cancelled);
        QCOMPARE(second.ideas.get(), first.ideas.get());

        cancelled = true;
        QVERIFY(!IdeaEngine::recompute(network, now, cancelled));
    }

    // The hook tells runs apart by the tables they read: a snapshot that
    // shares them with the last run keeps the ideas' pointer, whatever else
    // changed; one with a changed table gets new ideas.
    void recomputeComparesRunsByTheirInputs()
    {
        FixedClock clock(now);
        const auto network = std::make_shared<const Network>(sampleNetwork());
        const Recompute recompute = IdeaEngine::storeRecompute();
        const std::atomic_bool cancelled = false;
        const Derived first = recompute(network, Derived(), cancelled);
        QVERIFY(first.ideas && first.ideas->ranking);

        Network settingsOnly = *network;
        settingsOnly.settings.insert(QStringLiteral("k"), QStringLiteral("v"));
        const Derived second = recompute(std::make_shared<const Network>(settingsOnly), first, cancelled);
        QCOMPARE(second.ideas.get(), first.ideas.get());

        Network renamed = *network;
        renamed.contacts[1].lastName = QStringLiteral("Berg");
        const Derived third = recompute(std::make_shared<const Network>(renamed), second, cancelled);
        QVERIFY(third.ideas.get() != second.ideas.get());
        QCOMPARE(*third.ideas, IdeaEngine::ideas(renamed, now));
        QCOMPARE(third.ideas->intros.first().a->lastName, QStringLiteral("Berg"));

        // Ideas another hook published are never taken for this hook's own.
        const Derived foreign { std::make_shared<const Ideas>(*third.ideas), nullptr };
        const Derived fourth = recompute(std::make_shared<const Network>(renamed), foreign, cancelled);
        QVERIFY(fourth.ideas.get() != foreign.ideas.get());
        QCOMPARE(*fourth.ideas, *third.ideas);
    }

    // With the same tables, only the moment can change the ideas: the
    // follow-ups and project fits are read again at the new time, and the
    // introductions are kept.
    void recomputeReadsTheMomentAgain()
    {
        FixedClock clock(now);
        const auto network = std::make_shared<const Network>(sampleNetwork());
        const Recompute recompute = IdeaEngine::storeRecompute();
        const std::atomic_bool cancelled = false;
        const Derived first = recompute(network, Derived(), cancelled);
        QVERIFY(first.ideas->forContact(3).followUp);

        clock.advanceSeconds(60);
        const Derived minuteLater = recompute(network, first, cancelled);
        QCOMPARE(minuteLater.ideas.get(), first.ideas.get());

        // Theo's plan was noted 40 days before now; past a year it is no
        // longer worth a follow-up.
        clock.set(now.addDays(330));
        const Derived yearLater = recompute(network, minuteLater, cancelled);
        QVERIFY(yearLater.ideas.get() != first.ideas.get());
        QVERIFY(!yearLater.ideas->forContact(3).followUp);
        QVERIFY(yearLater.ideas->intros.isSharedWith(first.ideas->intros));
        QCOMPARE(*yearLater.ideas, IdeaEngine::ideas(*network, now.addDays(330)));
    }

    void storePublishesIdeasAfterAWrite()
    {
        Store store(AppDatabase::inMemory());
        store.setRecompute(IdeaEngine::storeRecompute());
        store.setPersonLines(IdeaEngine::storePersonLines());
        QTRY_VERIFY(store.isLoaded());
        QSignalSpy ideasSpy(&store, &Store::ideasChanged);

        Contact ana;
        ana.firstName = QStringLiteral("Ana");
        ana.notes = QStringLiteral("Loves climbing and sourdough");
        Contact theo;
        theo.firstName = QStringLiteral("Theo");
        theo.notes = QStringLiteral("climbing, sourdough");
        const qint64 anaId = store.addContact(ana).result();
        const qint64 theoId = store.addContact(theo).result();

        QTRY_VERIFY(store.ideas() && store.ideas()->intros.size() == 1);
        QCOMPARE(store.ideas()->intros.first().key, IntroIdea::makeKey(anaId, theoId));
        QVERIFY(ideasSpy.count() >= 1);
    }

    // A first run hands its follow-ups (and the ranking index) to the store before it has found the
    // introductions and project fits: the store publishes them at once, marked as still coming,
    // then the run's complete ideas. A run after a change shows the complete ideas until its own
    // are done, and hands nothing over early.
    void aFirstRunPublishesItsFollowUpsBeforeTheRest()
    {
        FixedClock clock(now);
        EncryptedStore data;
        QVERIFY(data.loaded());
        Store &store = *data.store;
        for (Contact contact : sampleNetwork().contacts) {
            contact.id.reset();
            data.add(contact);
        }
        for (const Project &project : sampleNetwork().projects) {
            await(store.write<qint64>([project](db::Connection &connection) {
                Project stored = project;
                stored.id.reset();
                return Store::insertProject(connection, stored);
            }));
        }
        QVERIFY(data.catchUp());
        const auto idOf = [&](const QString &first) {
            for (const Contact &contact : store.network()->contacts) {
                if (contact.firstName == first)
                    return *contact.id;
            }
            return qint64(-1);
        };
        const qint64 theo = idOf(QStringLiteral("Theo"));

        QSemaphore release;
        std::atomic_int handedOver = 0;
        QList<std::shared_ptr<const Ideas>> published;
        connect(&store, &Store::ideasChanged, &store, [&] { published.append(store.ideas()); });
        const Recompute engine = IdeaEngine::storeRecompute();
        store.setRecompute(
            [&](std::shared_ptr<const Network> network, const Derived &previous, const RecomputeRun &run) {
                // Holds the engine between its early ideas and the rest.
                return engine(
                    std::move(network), previous, RecomputeRun(run.cancelled(), [&](const Derived &first) {
                        run.publishEarly(first);
                        ++handedOver;
                        // Bounded, so a run that hands over when it should not fails the test, not hangs it.
                        release.tryAcquire(1, 60000);
                    }));
            });
        QTRY_COMPARE(published.size(), 1);
        const std::shared_ptr<const Ideas> first = published.first();
        QVERIFY(first->stillComing);
        QVERIFY(first->forContact(theo).followUp);
        QCOMPARE(first->forContact(theo).followUp->phrase, QStringLiteral("about to launch your podcast"));
        QVERIFY(first->intros.isEmpty() && first->fits.isEmpty() && first->invites.isEmpty());
        QVERIFY(first->ranking);

        release.release();
        QTRY_COMPARE(published.size(), 2);
        const std::shared_ptr<const Ideas> complete = published.last();
        QVERIFY(!complete->stillComing);
        QCOMPARE(complete->intros.size(), 1);
        QCOMPARE(complete->forContact(theo).fits.size(), 2);
        QCOMPARE(complete->followUps, first->followUps);
        QVERIFY(complete->ranking == first->ranking);

        await(store.updateContact(idOf(QStringLiteral("Bo")),
            [](Contact &contact) { contact.notes = QStringLiteral("chess, climbing"); }));
        QTRY_COMPARE(published.size(), 3);
        QVERIFY(!published.last()->stillComing);
        QCOMPARE(handedOver.load(), 1);
    }

    // The sources reader's first write (a source that couldn't be reached) comes while the first
    // run works: that run is not started over but published, and the run after it finds nothing
    // the engine reads changed, so it publishes nothing new.
    void aWriteTheEngineDoesNotReadLeavesTheFirstRunAlone()
    {
        Store store(AppDatabase::inMemory());
        QTRY_VERIFY(store.isLoaded());
        Contact ana;
        ana.firstName = QStringLiteral("Ana");
        ana.notes = QStringLiteral("Loves climbing and sourdough");
        Contact theo;
        theo.firstName = QStringLiteral("Theo");
        theo.notes = QStringLiteral("climbing, sourdough");
        store.addContact(ana).waitForFinished();
        store.addContact(theo).waitForFinished();
        FeedSource source;
        source.feedURL = QStringLiteral("https://example.com/feed");
        const std::optional<FeedSource> added = store.addSource(source, Clock::now(), ParsedFeed()).result();
        QVERIFY(added && added->id);
        QTRY_COMPARE(store.network()->feedSources.size(), 1);

        QSemaphore release;
        std::atomic_int runs = 0;
        std::atomic_bool sawCancel = false;
        const Recompute engine = IdeaEngine::storeRecompute();
        store.setRecompute([&](std::shared_ptr<const Network> network, const Derived &previous,
                               const std::atomic_bool &cancelled) {
            if (runs++ == 0) {
                release.acquire();
                sawCancel = cancelled.load();
            }
            return engine(std::move(network), previous, cancelled);
        });
        QTRY_COMPARE(runs.load(), 1);
        QSignalSpy ideasSpy(&store, &Store::ideasChanged);
        const QString unreachable = QStringLiteral("Couldn’t be reached");
        store.recordFetch(*added->id, Clock::now(), unreachable, std::nullopt).waitForFinished();
        QTRY_COMPARE(store.network()->feedSources.first().problem, unreachable);
        QVERIFY(store.isWorkingOutFirstIdeas());

        release.release();
        QTRY_COMPARE(runs.load(), 2);
        QThreadPool::globalInstance()->waitForDone();
        QTRY_VERIFY(!store.isWorkingOutFirstIdeas() && store.ideas());
        QCoreApplication::processEvents();
        QVERIFY(!sawCancel.load());
        QCOMPARE(store.ideas()->intros.size(), 1);
        QCOMPARE(ideasSpy.count(), 1);
        QCOMPARE(runs.load(), 2);
    }
};

VELKA_TEST_GUILESS_MAIN(TestIdeaEngine)
} // namespace tst_ideaengine
#include "tst_ideaengine.moc"
