/*
 * Checks what can be told from a contact's logged interactions and from touches observed
 * elsewhere: when the last touch was, whether an observation supplied it, and which notes the user
 * wrote. The helpers build records with only the fields these checks need. Histories are listed
 * newest first, and the expected results depend on that order. The rule for what counts as a
 * user's note is tested on its own, then through the conversation text and the latest note, which
 * both leave out entries that fail it.
 */
#include "ideas/touchfacts.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_touchfacts {

namespace {

// The Z at the end of each string makes the time UTC, so the comparisons do not depend on the
// machine's time zone. A string that cannot be parsed would give an invalid date and no error.
QDateTime at(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// The source is empty unless given, which stands for an entry with no named writer.
Interaction touch(qint64 contactId, const QDateTime &date, Interaction::Kind kind, const QString &note,
    const QString &source = {})
{
    Interaction i;
    i.contactId = contactId;
    i.date = date;
    i.kind = kind;
    i.note = note;
    i.source = source;
    return i;
}

ObservedTouch observed(qint64 contactId, ObservedTouch::Source source, const QDateTime &date)
{
    ObservedTouch o;
    o.contactId = contactId;
    o.source = source;
    o.date = date;
    return o;
}

} // namespace

class TestTouchFacts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lastTouchesAndObservedSource();
    void isUserNote_data();
    void isUserNote();
    void conversationTextIsOldestFirst();
    void latestUserNotes();
};

void TestTouchFacts::lastTouchesAndObservedSource()
{
    Network n;
    // 1: a call yesterday and a chat observation today.
    n.historyByContact[1] = { touch(1, at("2026-03-01T10:00:00Z"), Interaction::Kind::call, "call") };
    // The newer observation comes second here, so taking the first in the list would give the
    // wrong date and source.
    n.observedByContact[1] = { observed(1, ObservedTouch::Source::calendar, at("2026-02-01T10:00:00Z")),
        observed(1, ObservedTouch::Source::messages, at("2026-03-02T09:00:00Z")) };
    // 2: the call logged later than the observation.
    n.historyByContact[2] = { touch(2, at("2026-03-02T11:00:00Z"), Interaction::Kind::call, "call") };
    n.observedByContact[2] = { observed(2, ObservedTouch::Source::messages, at("2026-03-02T09:00:00Z")) };
    // 3: observations only.
    n.observedByContact[3] = { observed(3, ObservedTouch::Source::calendar, at("2026-01-05T09:00:00Z")) };
    // 4: an observation at the same moment as the newest logged touch.
    n.historyByContact[4]
        = { touch(4, at("2026-03-02T09:00:00Z"), Interaction::Kind::sharedLink, "Shared: x") };
    n.observedByContact[4] = { observed(4, ObservedTouch::Source::messages, at("2026-03-02T09:00:00Z")) };

    const QHash<qint64, QDateTime> last = TouchFacts::lastTouches(n);
    // The last touch is the later of the two kinds: for contact 1 the observation of 2 March beats
    // the call of 1 March, and for contact 2 the call at 11:00 beats the observation at 09:00.
    QCOMPARE(last.value(1), at("2026-03-02T09:00:00Z"));
    QCOMPARE(last.value(2), at("2026-03-02T11:00:00Z"));
    QCOMPARE(last.value(3), at("2026-01-05T09:00:00Z"));
    QCOMPARE(last.value(4), at("2026-03-02T09:00:00Z"));
    // A contact with neither kind of touch gets no entry at all, not an invalid date.
    QVERIFY(!last.contains(5));

    QCOMPARE(TouchFacts::observedTouchSource(n, 1), ObservedTouch::Source::messages);
    // A source is returned only if the observation is strictly later than every logged touch.
    // Contact 2 was logged later, and contact 4 at the same moment, so the log wins both times.
    QCOMPARE(TouchFacts::observedTouchSource(n, 2), std::nullopt);
    QCOMPARE(TouchFacts::observedTouchSource(n, 3), ObservedTouch::Source::calendar);
    QCOMPARE(TouchFacts::observedTouchSource(n, 4), std::nullopt);
    QCOMPARE(TouchFacts::observedTouchSource(n, 5), std::nullopt);
    QCOMPARE(TouchFacts::observedTouchSource(n, std::nullopt), std::nullopt);
}

void TestTouchFacts::isUserNote_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("expected");
    // The kind passes through the table as a plain int, and isUserNote() casts it back to the
    // enum.
    const int call = int(Interaction::Kind::call);
    QTest::newRow("plain note") << call << "Talked about the launch"
                                << "" << true;
    // A named source does not rule a note out by itself: this one passes, while "messages" in the
    // next row does not.
    QTest::newRow("from a shortcut") << call << "Coffee"
                                     << "Shortcuts" << true;
    QTest::newRow("automatic history") << call << "Coffee"
                                       << "messages" << false;
    // This automatic line is recognised by how it begins, since its ending varies. "Already caught
    // up" must match in full, so one added exclamation mark makes it the user's own note.
    QTest::newRow("follow-up prefix") << call << "Followed up: how the launch went"
                                      << "" << false;
    QTest::newRow("exact automatic note") << call << "Already caught up"
                                          << "" << false;
    QTest::newRow("automatic note with more") << call << "Already caught up!"
                                              << "" << true;
    QTest::newRow("spaces and newlines only") << call << " \n\t "
                                              << "" << false;
    // The kind decides here: the same text would pass for a call, but not for a shared link or an
    // intro.
    QTest::newRow("shared link") << int(Interaction::Kind::sharedLink) << "Great chat"
                                 << "" << false;
    QTest::newRow("intro") << int(Interaction::Kind::intro) << "Great chat"
                           << "" << false;
}

void TestTouchFacts::isUserNote()
{
    QFETCH(int, kind);
    QFETCH(QString, note);
    QFETCH(QString, source);
    QFETCH(bool, expected);
    QCOMPARE(
        TouchFacts::isUserNote(touch(1, at("2026-03-01T10:00:00Z"), Interaction::Kind(kind), note, source)),
        expected);
}

void TestTouchFacts::conversationTextIsOldestFirst()
{
    Network n;
    n.historyByContact[1] = { touch(1, at("2026-03-03T10:00:00Z"), Interaction::Kind::text, "C"),
        touch(1, at("2026-03-02T10:00:00Z"), Interaction::Kind::text, " B "),
        touch(1, at("2026-03-01T12:00:00Z"), Interaction::Kind::sharedLink, "Shared: x"),
        touch(1, at("2026-03-01T10:00:00Z"), Interaction::Kind::call, "A") };
    n.historyByContact[2]
        = { touch(2, at("2026-03-01T10:00:00Z"), Interaction::Kind::call, "Already caught up") };
    // The list is walked from its end and the notes are joined with one space each, untrimmed. " B
    // " keeps its own spaces, which makes two on either side of B. The shared link is left out.
    QCOMPARE(TouchFacts::conversationText(n, 1), QStringLiteral("A  B  C"));
    QCOMPARE(TouchFacts::conversationText(n, 2), QString());
    QCOMPARE(TouchFacts::conversationText(n, std::nullopt), QString());
    const QHash<qint64, QString> all = TouchFacts::conversations(n);
    // Contact 2 has only an automatic line, so it is missing from the result instead of having an
    // empty text.
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.value(1), QStringLiteral("A  B  C"));
}

void TestTouchFacts::latestUserNotes()
{
    QHash<qint64, QList<Interaction>> history;
    // Newest first: the system's own lines and notes of other writers are passed over.
    history[1] = { touch(1, at("2026-03-04T10:00:00Z"), Interaction::Kind::text, "Followed up: the move"),
        touch(1, at("2026-03-03T10:00:00Z"), Interaction::Kind::call, "Logged by an app", "Claude"),
        touch(1, at("2026-03-02T10:00:00Z"), Interaction::Kind::text, "From the shortcut", "Shortcuts"),
        touch(1, at("2026-03-01T10:00:00Z"), Interaction::Kind::call, "Older note") };
    // Neither entry is the user's: one is an automatic line and the other is blank. With nothing
    // left to fall back on, the contact gets no entry.
    history[2]
        = { touch(2, at("2026-03-01T10:00:00Z"), Interaction::Kind::call, "Reached out from keep-in-touch"),
              touch(2, at("2026-02-01T10:00:00Z"), Interaction::Kind::call, "  ") };
    history[3] = { touch(3, at("2026-03-01T10:00:00Z"), Interaction::Kind::meeting, "Lunch") };
    const QHash<qint64, Interaction> notes = TouchFacts::latestUserNotes(history);
    QCOMPARE(notes.size(), 2);
    // The search stops at the first entry that passes, so "Older note" is never reached.
    QCOMPARE(notes.value(1).note, QStringLiteral("From the shortcut"));
    QVERIFY(!notes.contains(2));
    QCOMPARE(notes.value(3).note, QStringLiteral("Lunch"));
}

VELKA_TEST_GUILESS_MAIN(TestTouchFacts)
} // namespace tst_touchfacts
#include "tst_touchfacts.moc"
