/*
 * Checks how plans found in people's notes and conversations become follow-ups. FollowUps::phrase
 * is tested directly for its wording; the other tests build a small Network by hand and run
 * IdeaEngine::ideas at a fixed moment. There a text must be old enough but not too old, the last
 * touch must lie far enough back, and a mark can hide the result. Stored readings can replace the
 * wording found in the text, and a DigestCache may keep work between runs but must never change
 * what comes out.
 */
#include "ideas/digestcache.h"
#include "ideas/followupline.h"
#include "ideas/followups.h"
#include "ideas/ideaengine.h"
#include "ideas/notetexts.h"
#include "ideas/textlines.h"
#include "store/network.h"
#include "support/testmain.h"

#include <QtTest>

namespace tst_followups {

namespace {

// Ages are measured back from this fixed moment. In UTC a day is always 24 hours, so addDays and
// the millisecond offsets below agree exactly.
const QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// createdAt serves as the age of the notes: fromNotes expects it back as the follow-up's date. The
// name "P" plus the id lets the order test tell people apart.
Contact person(qint64 id, const QString &notes, const QDateTime &createdAt)
{
    Contact c;
    c.id = id;
    c.firstName = QStringLiteral("P%1").arg(id);
    c.notes = notes;
    c.cadenceDays = 0;
    c.createdAt = createdAt;
    return c;
}

Interaction touch(qint64 id, qint64 contactId, const QDateTime &date, const QString &note = {})
{
    Interaction i;
    i.id = id;
    i.contactId = contactId;
    i.date = date;
    i.kind = Interaction::Kind::text;
    i.note = note;
    return i;
}

const QString podcast = QStringLiteral("She’s about to launch her podcast.");

} // namespace

class TestFollowUps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void phrases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("phrase");
        // The same plan said of the person, for the pages and the board.
        QTest::addColumn<QString>("about");
        QTest::newRow("about to") << podcast << "about to launch your podcast"
                                  << "about to launch her podcast";
        QTest::newRow("his trio") << "He is recording a new jazz album with his trio"
                                  << "recording a new jazz album with your trio"
                                  << "recording a new jazz album with his trio";
        QTest::newRow("cut at comma and which") << "Moving to Lisbon, which is exciting"
                                                << "moving to Lisbon"
                                                << "moving to Lisbon";
        QTest::newRow("second clause") << "Lovely chat. Interviewing for a new role at Acme"
                                       << "interviewing for a new role at Acme"
                                       << "interviewing for a new role at Acme";
        QTest::newRow("bare launching") << "launching ,soon"
                                        << "launching"
                                        << "launching";
        // Cut at the comma, only the verb is left. "Launching" can stand alone as a plan, but
        // "hiring" cannot.
        QTest::newRow("bare hiring") << "hiring ,soon"
                                     << ""
                                     << "";
        QTest::newRow("no plan") << "Likes tea"
                                 << ""
                                 << "";
    }

    void phrases()
    {
        QFETCH(QString, text);
        QFETCH(QString, phrase);
        QFETCH(QString, about);
        QCOMPARE(FollowUps::phrase(text).value_or(QString()), phrase);
        // The empty second argument keeps the pronoun as written, where the call above turns "her"
        // into "your".
        QCOMPARE(FollowUps::phrase(text, QString()).value_or(QString()), about);
    }

    void fromNotes()
    {
        Network network;
        network.contacts = { person(1, podcast, now.addDays(-40)) };
        const auto followUps = IdeaEngine::ideas(network, now).followUps;
        QCOMPARE(followUps.size(), 1);
        const FollowUp &followUp = followUps.first();
        QCOMPARE(followUp.phrase, QStringLiteral("about to launch your podcast"));
        // A text about her keeps her pronoun; the line to her says "your".
        QCOMPARE(followUp.aboutThem(), QStringLiteral("about to launch her podcast"));
        QVERIFY(followUpLine(followUp, 0).contains(QLatin1String("your podcast")));
        QCOMPARE(followUp.date, now.addDays(-40));
        QVERIFY(!followUp.fromConversation);
        QCOMPARE(followUp.key, QStringLiteral("loop:1:%1").arg(stableHash(followUp.phrase)));

        // The note holds no plan, but the touch itself is only 10 days old, short of the two weeks
        // a follow-up waits, so the plan in the notes is held back.
        network.historyByContact[1] = { touch(5, 1, now.addDays(-10), QStringLiteral("Marked as touched")) };
        QVERIFY(IdeaEngine::ideas(network, now).followUps.isEmpty());

        // At 20 days the touch no longer blocks. Its note repeats the plan, and the newer text
        // wins: one follow-up, dated by the touch and not by the notes of 40 days ago.
        network.historyByContact[1] = { touch(5, 1, now.addDays(-20), podcast) };
        const auto fromTouch = IdeaEngine::ideas(network, now).followUps;
        QCOMPARE(fromTouch.size(), 1);
        QCOMPARE(fromTouch.first().date, now.addDays(-20));
        QVERIFY(fromTouch.first().fromConversation);
    }

    // Notes that are a run of loose words give no follow-up: "Last I heard you were hiring
    // conference hiring hiring launch podcast funding" is not a plan anyone wrote down.
    void looseWordsAreNoPlan_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("phrase"); // empty: none
        QTest::newRow("repeated words") << "hiring conference hiring hiring launch podcast funding"
                                        << "";
        QTest::newRow("a plan") << "Hiring a designer for the new studio"
                                << "hiring a designer for the new studio";
        QTest::newRow("small words may come back") << "Moving to the coast to be near the sea"
                                                   << "moving to the coast to be near the sea";
        // Repeats are judged within one phrase, so "building" in the next sentence does no harm,
        // and the first plan is the one taken.
        QTest::newRow("the same plan word later") << "Building a house. Building a studio in the garden"
                                                  << "building a house";
    }

    void looseWordsAreNoPlan()
    {
        QFETCH(QString, notes);
        QFETCH(QString, phrase);
        Network network;
        network.contacts = { person(1, notes, now.addDays(-40)) };
        const auto followUps = IdeaEngine::ideas(network, now).followUps;
        QCOMPARE(followUps.isEmpty() ? QString() : followUps.first().phrase, phrase);
    }

    void windows_data()
    {
        QTest::addColumn<double>("daysAgo");
        QTest::addColumn<bool>("found");
        // Both bounds belong to the window: exactly 14 and exactly 365 days give a follow-up, a
        // tenth of a day outside gives none.
        QTest::newRow("14") << 14.0 << true;
        QTest::newRow("13.9") << 13.9 << false;
        QTest::newRow("365") << 365.0 << true;
        QTest::newRow("365.1") << 365.1 << false;
    }

    void windows()
    {
        QFETCH(double, daysAgo);
        QFETCH(bool, found);
        Network network;
        // addDays takes whole days only, so the fractions are turned into milliseconds: half a day
        // would be 43200000.
        network.contacts = { person(1, podcast, now.addMSecs(-qint64(daysAgo * 86400000.0))) };
        QCOMPARE(IdeaEngine::ideas(network, now).followUps.size(), found ? 1 : 0);
    }

    // A run that keeps the last run's readings reads a person again once the moment takes one of
    // their texts or their last touch across two weeks or a year; the moments step around each
    // bound a millisecond at a time, and back.
    void keptAcrossBounds_data()
    {
        QTest::addColumn<qint64>("textDaysBefore"); // the text's age at the bound
        QTest::addColumn<qint64>("touchDaysBefore"); // the last touch's age at the bound, or -1
        QTest::newRow("text two weeks old") << qint64(14) << qint64(-1);
        QTest::newRow("text a year old") << qint64(365) << qint64(-1);
        QTest::newRow("touched two weeks ago") << qint64(40) << qint64(14);
    }

    void keptAcrossBounds()
    {
        QFETCH(qint64, textDaysBefore);
        QFETCH(qint64, touchDaysBefore);
        Network network;
        // The second person's text stays near 100 days old, away from both bounds, so their
        // follow-up must survive while the first person's comes and goes.
        network.contacts
            = { person(1, podcast, now.addDays(-textDaysBefore)), person(2, podcast, now.addDays(-100)) };
        if (touchDaysBefore >= 0)
            network.historyByContact[1] = { touch(10, 1, now.addDays(-touchDaysBefore)) };
        DigestCache cache;
        // Time runs forward over the bound and then back, with one cache for all steps. For the
        // text two weeks old, -1 is a millisecond short of 14 days and gives nothing, while 0
        // gives a follow-up; the closing 0 and -1 ask for the same answers in reverse. A reading
        // kept past its bound would differ from the fresh run.
        for (const qint64 offset : { -86400000LL, -2LL, -1LL, 0LL, 1LL, 2LL, 86400000LL, 0LL, -1LL }) {
            const QDateTime at = now.addMSecs(offset);
            QCOMPARE(IdeaEngine::ideas(network, at, 20, &cache).followUps,
                IdeaEngine::ideas(network, at).followUps);
        }
    }

    void readings()
    {
        Network network;
        network.contacts = { person(1, podcast, now.addDays(-40)) };
        NoteReading reading;
        // A reading is matched to its text by fingerprint, so it must be taken from exactly the
        // notes given to the person.
        reading.textHash = textFingerprint(podcast);
        reading.facts = { { NoteReading::Kind::underway, QStringLiteral("Recording her first episodes") } };
        network.noteReadings.insert(reading.textHash, reading);
        QCOMPARE(IdeaEngine::ideas(network, now).followUps.value(0).phrase,
            QStringLiteral("recording your first episodes"));
        QCOMPARE(IdeaEngine::ideas(network, now).followUps.value(0).aboutThem(),
            QStringLiteral("recording her first episodes"));

        // The plan dismissed in its text form stays dismissed after rewording.
        IdeaMark mark;
        // The key is built from the phrase in the notes, while the follow-up now reads "recording
        // your first episodes" and would have another key. Hiding it therefore needs the text's
        // own phrase to be checked too.
        mark.key = FollowUp::makeKey(1, QStringLiteral("about to launch your podcast"));
        network.ideaMarks.insert(mark.key, mark);
        QVERIFY(IdeaEngine::ideas(network, now).followUps.isEmpty());
        network.ideaMarks.clear();

        // A reading whose fact gives no usable phrase still replaces the text: the plan in the
        // notes is not brought back.
        reading.facts = { { NoteReading::Kind::underway, QStringLiteral("Sing") } };
        network.noteReadings.insert(reading.textHash, reading);
        QVERIFY(IdeaEngine::ideas(network, now).followUps.isEmpty());

        // A refused reading is set aside, so the plan is found in the notes again. This relies on
        // the marks having been cleared above.
        reading.refused = true;
        network.noteReadings.insert(reading.textHash, reading);
        QCOMPARE(IdeaEngine::ideas(network, now).followUps.size(), 1);
    }

    void markedPhraseIsHidden()
    {
        Network network;
        network.contacts = { person(1, podcast, now.addDays(-40)) };
        IdeaMark mark;
        mark.key = FollowUp::makeKey(1, QStringLiteral("about to launch your podcast"));
        mark.state = IdeaMark::State::dismissed;
        network.ideaMarks.insert(mark.key, mark);
        QVERIFY(IdeaEngine::ideas(network, now).followUps.isEmpty());
    }

    void newestFirstThenPeopleOrder()
    {
        Network network;
        // The first two people tie at 30 days and are listed as 3, 1, so the expected P1 before P3
        // cannot come from the order of the input.
        network.contacts = { person(3, podcast, now.addDays(-30)), person(1, podcast, now.addDays(-30)),
            person(2, podcast, now.addDays(-20)) };
        QStringList order;
        for (const FollowUp &followUp : IdeaEngine::ideas(network, now).followUps)
            order.append(followUp.contact.firstName);
        QCOMPARE(order, (QStringList { "P2", "P1", "P3" }));
    }
};

VELKA_TEST_GUILESS_MAIN(TestFollowUps)
} // namespace tst_followups
#include "tst_followups.moc"
