/*
 * Checks the example people and records that a new database receives on first launch, and their
 * later removal. Seeding runs in a write on an in-memory database, and the result is read back as
 * one whole network, so links between records can be checked as well as their number. A setting
 * records that seeding has been dealt with, and this also happens when the user already has people
 * and no examples are added. Removal must take the examples and everything attached to them but
 * leave the user's own records.
 */
#include "platform/clock.h"
#include "store/appdatabase.h"
#include "store/network.h"
#include "store/samplenetwork.h"
#include "store/setting.h"
#include "support/testmain.h"

#include <QtTest>

namespace tst_samplenetwork {

class TestSampleNetwork : public QObject
{
    Q_OBJECT

private:
    static Network fetch(const AppDatabase &database)
    {
        return database.writer()->read<Network>([](db::Connection &c) { return Network::fetch(c); });
    }
    // The result tells whether this call did the first-launch work. It is true even when people
    // already exist and only the setting is written, so it does not prove that examples were
    // added.
    static bool seed(const AppDatabase &database)
    {
        return database.writer()->write<bool>(
            [](db::Connection &c) { return SampleNetwork::seedIfNeeded(c); });
    }

private Q_SLOTS:
    void firstLaunchSeeds()
    {
        // A fixed UTC time makes the expected stamp and dates below exact.
        const QDateTime t(QDate(2026, 6, 15), QTime(14, 5, 9), Qt::UTC);
        // Has to be set up before seeding, which takes the current time from the clock.
        FixedClock clock(t);
        const AppDatabase database = AppDatabase::inMemory();
        QVERIFY(seed(database));
        const Network n = fetch(database);
        QCOMPARE(
            n.settings.value(QStringLiteral("sampleNetworkSeeded")), QStringLiteral("2026-06-15T14:05:09Z"));
        QCOMPARE(n.contacts.size(), 8);
        // Equal to the number of contacts, so each person present counts as an example.
        QCOMPARE(n.sampleCount(), 8);
        qsizetype touches = 0;
        for (const QList<Interaction> &history : n.historyByContact)
            touches += history.size();
        QCOMPARE(touches, 7);
        QCOMPARE(n.outcomes.size(), 2);
        // An outcome holds only the id of its interaction, so the matching one is searched for
        // across the histories of all contacts.
        for (const ShareOutcome &outcome : n.outcomes) {
            QCOMPARE(outcome.source, ShareOutcome::Source::marked);
            bool found = false;
            for (const QList<Interaction> &history : n.historyByContact) {
                for (const Interaction &touch : history) {
                    if (touch.id == outcome.interactionId) {
                        // 43200 seconds are 12 hours; the positive sign means the outcome came
                        // after the link was shared.
                        QCOMPARE(touch.date.secsTo(outcome.date), 43200);
                        QCOMPARE(touch.kind, Interaction::Kind::sharedLink);
                        found = true;
                    }
                }
            }
            // Without this check an outcome pointing at no interaction would pass unnoticed.
            QVERIFY(found);
        }
        QCOMPARE(n.profileChanges.size(), 1);
        // 345600 seconds are 4 days, so this change dates from 11 June 2026 at 14:05:09.
        QCOMPARE(n.profileChanges.first().date, t.addSecs(-345600));
        QCOMPARE(n.projects.size(), 1);
        QVERIFY(n.projects.first().isSample && n.projects.first().isEvent);
        QCOMPARE(n.projects.first().status, Project::Status::active);
        // The project's texts go inside sentences ("I’m putting together …", "For …", "Needs …"),
        // so they read as a person writes them there.
        QCOMPARE(n.projects.first().name, QStringLiteral("the monthly founders meetup"));
        QCOMPARE(n.projects.first().audience,
            QStringLiteral("founders and people starting companies in Portland"));
        QCOMPARE(n.projects.first().need, QStringLiteral("a venue, a couple of sponsors and some press"));

        // The event circle is named after the shared met event.
        int inEventCircle = 0;
        // Counts the people who have a circle with the same text as their own met event; changing
        // only one of the two texts would break the link.
        for (const Contact &c : n.contacts) {
            QVERIFY(c.isSample);
            QVERIFY(c.links.isEmpty());
            if (c.circles.contains(c.metEvent))
                ++inEventCircle;
        }
        QCOMPARE(inEventCircle, 2);

        // A second launch writes nothing.
        QVERIFY(!seed(database));
        // Comparing the whole network also catches a changed value or an extra record, not just a
        // different count.
        QCOMPARE(fetch(database), n);
    }

    // Examples must not be mixed into a database that already holds a person. The setting is still
    // written.
    void firstLaunchWithPeopleOnlyMarks()
    {
        const AppDatabase database = AppDatabase::inMemory();
        database.writer()->write<void>([](db::Connection &c) {
            Contact mine;
            mine.firstName = QStringLiteral("Mine");
            Table<Contact>::insert(c, mine);
        });
        QVERIFY(seed(database));
        const Network n = fetch(database);
        // Still just the user's own contact.
        QCOMPARE(n.contacts.size(), 1);
        QVERIFY(n.settings.contains(QStringLiteral("sampleNetworkSeeded")));
    }

    void removeLeavesRealData()
    {
        const AppDatabase database = AppDatabase::inMemory();
        database.writer()->write<void>([](db::Connection &c) {
            Contact mine;
            mine.firstName = QStringLiteral("Mine");
            Table<Contact>::insert(c, mine);
            Project project;
            project.name = QStringLiteral("Mine too");
            Table<Project>::insert(c, project);
            // Inserted directly, because seedIfNeeded() would add no examples next to the contact
            // above.
            SampleNetwork::insert(c, Clock::now());
        });
        database.writer()->write<void>([](db::Connection &c) { SampleNetwork::remove(c); });
        const Network n = fetch(database);
        QCOMPARE(n.contacts.size(), 1);
        QCOMPARE(n.projects.size(), 1);
        // The user's own contact has no history, so anything left here would belong to a removed
        // example.
        QVERIFY(n.historyByContact.isEmpty());
        QVERIFY(n.outcomes.isEmpty());
        QVERIFY(n.profileChanges.isEmpty());
    }

    void isoStamp()
    {
        // The 700 milliseconds are cut off, not rounded: 9.7 seconds give 09, not 10.
        QCOMPARE(SampleNetwork::isoStamp(QDateTime(QDate(2026, 6, 15), QTime(14, 5, 9, 700), Qt::UTC)),
            QStringLiteral("2026-06-15T14:05:09Z"));
    }
};

VELKA_TEST_GUILESS_MAIN(TestSampleNetwork)
} // namespace tst_samplenetwork
#include "tst_samplenetwork.moc"
