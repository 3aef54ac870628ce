/*
 * Runs IdeaEngine::ideas over a small fixed network, once through a DigestCache and once without,
 * and requires equal results. Each data row starts with an empty cache, fills it from four
 * contacts, applies one change to the same network and runs again. The number of digests made by
 * that second run must match the row, so both stale reuse and needless rebuilding fail the test.
 * Dates are counted back from one fixed moment, which keeps the results independent of the clock.
 */
#include "ideas/digestcache.h"
#include "ideas/ideaengine.h"
#include "store/network.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_digestcache {

namespace {

const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

Contact person(qint64 id, const QString &first, const QString &notes, const QStringList &tags = {})
{
    Contact c;
    c.id = id;
    c.firstName = first;
    c.notes = notes;
    c.tags = tags;
    c.cadenceDays = 0;
    c.createdAt = now.addDays(-40);
    return c;
}

Interaction touch(qint64 id, qint64 contactId, const QString &note, int daysAgo)
{
    Interaction t;
    t.id = id;
    t.contactId = contactId;
    t.kind = Interaction::Kind::call;
    t.note = note;
    t.date = now.addDays(-daysAgo);
    return t;
}

// Four people who share interests, with asks, plans and conversations.
Network network()
{
    Network n;
    n.contacts
        = { person(1, QStringLiteral("Ana"), QStringLiteral("climbing sourdough pottery"), { "design" }),
              person(2, QStringLiteral("Bo"), QStringLiteral("climbing sourdough. Is hiring a designer")),
              person(3, QStringLiteral("Cy"), QStringLiteral("pottery chess. About to launch his podcast"),
                  { "founder" }),
              person(4, QStringLiteral("Di"), QStringLiteral("chess sailing"), { "design" }) };
    n.historyByContact.insert(2, { touch(11, 2, QStringLiteral("Talked about sailing and chess"), 30) });
    // Histories are listed newest first: 20 days ago stands before 60 days ago.
    n.historyByContact.insert(4,
        { touch(13, 4, QStringLiteral("Wants to meet other founders"), 20),
            touch(12, 4, QStringLiteral("Moving to Lisbon, which is exciting."), 60) });
    return n;
}

} // namespace

class TestDigestCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A run with a cache finds what a run without one does, after any
    // change; only the people the change reached are digested again.
    void runsAsWithoutACache_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<int>("made");

        QTest::newRow("nothing") << 0 << 0;
        QTest::newRow("one person's notes") << 1 << 1;
        QTest::newRow("one person's history") << 2 << 1;
        // A tag or a note reading costs all four digests, although the edit itself touches a
        // single entry: what it changes is shared by everyone. A new person costs one, and a
        // removal none, since the remaining three are reused.
        QTest::newRow("a new tag") << 3 << 4;
        QTest::newRow("a note reading") << 4 << 4;
        QTest::newRow("a new person") << 5 << 1;
        QTest::newRow("a person gone") << 6 << 0;
        QTest::newRow("a field the digest keeps") << 7 << 1;
    }

    void runsAsWithoutACache()
    {
        QFETCH(int, change);
        QFETCH(int, made);

        DigestCache cache;
        Network changed = network();
        QCOMPARE(IdeaEngine::ideas(changed, now, 20, &cache), IdeaEngine::ideas(changed, now));
        QCOMPARE(cache.lastMade(), 4);

        switch (change) {
        case 1:
            changed.contacts[3].notes += QStringLiteral(" pottery");
            break;
        case 2:
            // Fifteen days ago is later than Bo's existing entry at 30, so prepending keeps the
            // list newest first.
            changed.historyByContact[2].prepend(
                touch(14, 2, QStringLiteral("Shipping the new app next month."), 15));
            break;
        case 3:
            changed.contacts[0].tags.append(QStringLiteral("pottery"));
            break;
        case 4:
            changed.noteReadings.insert(QStringLiteral("x"), NoteReading {});
            break;
        case 5:
            changed.contacts.append(person(5, QStringLiteral("Ed"), QStringLiteral("sailing chess")));
            break;
        case 6:
            changed.contacts.removeAt(1);
            break;
        case 7:
            changed.contacts[2].phone = QStringLiteral("+47 555 0100");
            break;
        default:
            break;
        }
        const Ideas cached = IdeaEngine::ideas(changed, now, 20, &cache);
        // The count covers the latest run with the cache, not a total: with no change it drops
        // from 4 to 0.
        QCOMPARE(cache.lastMade(), made);
        QCOMPARE(cached, IdeaEngine::ideas(changed, now));
        // Contact 3 is the one at index 2. The number has to show up inside the follow-up idea,
        // which a digest kept from the first run would still give without a phone.
        if (change == 7)
            QCOMPARE(cached.forContact(3).followUp->contact.phone, QStringLiteral("+47 555 0100"));
    }
};

VELKA_TEST_GUILESS_MAIN(TestDigestCache)
} // namespace tst_digestcache
#include "tst_digestcache.moc"
