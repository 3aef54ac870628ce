/*
 * Tests how replies to shared links become topics, phrases and suggestions. Most tests build a
 * small Network by hand, with a contact's shares in historyByContact and their outcomes under the
 * interaction id, and compare what WhatLanded derives from the two. The reply matching is tested
 * apart from that, on plain lists of shares and message times. Functions ending in _data supply
 * rows to the test of the same name. The helpers build dates in UTC from fixed strings, so no
 * result depends on the clock.
 */
#include "ideas/whatlanded.h"
#include "support/testmain.h"

#include <QLocale>
#include <QTest>

// The reply reason rows carry a QList of topics through QVariant, which needs the element type
// known to Qt's meta-type system. The macro specialises a Qt template, so it has to stay outside
// the namespace below.
Q_DECLARE_METATYPE(WhatLanded::Topic)

namespace tst_whatlanded {

using SecondsById = QHash<qint64, qint64>;

namespace {

// The strings end in Z, so the dates are UTC and the machine's time zone has no part in them. A
// mistyped string gives an invalid date rather than an error here.
QDateTime at(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

Interaction share(qint64 id, qint64 contactId, const QDateTime &date, const QString &title)
{
    Interaction i;
    i.id = id;
    i.contactId = contactId;
    i.date = date;
    i.kind = Interaction::Kind::sharedLink;
    // The title is stored behind this prefix. The results further down hold bare titles and
    // topics, so the prefix has to match the one the code under test strips.
    i.note = QStringLiteral("Shared: ") + title;
    return i;
}

// Left out, the date is a null QDateTime, which suits outcomes that say whether a reply came but
// not when.
ShareOutcome outcome(qint64 interactionId, ShareOutcome::Source source, const QDateTime &date = {})
{
    ShareOutcome o;
    o.interactionId = interactionId;
    o.source = source;
    o.date = date;
    return o;
}

// A QSet has no fixed order, so its content is compared as a sorted list.
QStringList sorted(const QSet<QString> &set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list;
}

} // namespace

class TestWhatLanded : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. The expected phrases are US English, down to the comma
    // before "and", so the machine's own locale must not decide how they come out.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void landedTopicsFromRepliedShares();
    void notRepliedAddsNothing();
    void forContactOrdersTopics();
    void delayText_data();
    void delayText();
    void topicsPhrase();
    void topicToSuggest();
    void replyReason_data();
    void replyReason();
    void messageReplies_data();
    void messageReplies();
    void incomingByContactDropsUnknownHandles();
};

void TestWhatLanded::landedTopicsFromRepliedShares()
{
    Network n;
    Contact ana;
    ana.id = 1;
    ana.tags = { "climate" };
    Contact ben;
    ben.id = 2;
    // Ben has no shares and only adds a second spelling of the tag. Both spellings must end up as
    // the one lower-case topic climate.
    ben.tags = { "Climate" };
    n.contacts = { ana, ben };
    n.historyByContact[1] = { share(10, 1, at("2026-03-01T10:00:00Z"), "Climate tools for founders"),
        share(11, 1, at("2026-02-01T10:00:00Z"), "Climate climate report"),
        share(12, 1, at("2026-01-01T10:00:00Z"), "Design systems") };
    // Share 10 gives climate and founder, share 11 gives climate, and share 12 got no reply, so
    // its design is not counted. That makes climate 2 and founder 1.
    n.outcomes.insert(10, outcome(10, ShareOutcome::Source::messages, at("2026-03-01T12:00:00Z")));
    n.outcomes.insert(11, outcome(11, ShareOutcome::Source::marked));
    n.outcomes.insert(12, outcome(12, ShareOutcome::Source::notReplied));

    const QHash<qint64, QHash<QString, int>> landed = WhatLanded::landedTopics(n);
    QCOMPARE(landed.size(), 1);
    // founders is a concept (founder), tools is no tag, the same topic twice in one title counts once.
    QCOMPARE(landed.value(1), (QHash<QString, int> { { "climate", 2 }, { "founder", 1 } }));

    // With Climate as the second argument, founder is the one word that comes back from the same
    // title.
    QCOMPARE(sorted(WhatLanded::topicWords(QStringLiteral("Climate tools for founders"), { "Climate" })),
        QStringList { "founder" });
}

void TestWhatLanded::notRepliedAddsNothing()
{
    Network n;
    n.historyByContact[1] = { share(10, 1, at("2026-03-01T10:00:00Z"), "Design news") };
    n.outcomes.insert(10, outcome(10, ShareOutcome::Source::notReplied));
    QVERIFY(WhatLanded::landedTopics(n).isEmpty());
    const WhatLanded::ContactFinds finds = WhatLanded::forContact(1, n, {});
    // A share without a reply still counts as shared; it just gives no reply and no topic.
    QCOMPARE(finds.shared, 1);
    QVERIFY(finds.replies.isEmpty());
    QVERIFY(finds.topics.isEmpty());
}

void TestWhatLanded::forContactOrdersTopics()
{
    Network n;
    // Sales is in shares 2, 3 and 4, while design and ai are both in 1 and 2. The order is by
    // count, highest first, then by name, which puts ai before design. The network holds no
    // contacts, so these topics are found without any tags, and the address in share 3 adds none.
    n.historyByContact[1] = { share(1, 1, at("2026-03-05T10:00:00Z"), "design ai"),
        share(2, 1, at("2026-03-04T10:00:00Z"), "design ai sales"),
        share(3, 1, at("2026-03-03T10:00:00Z"), "sales https://x.example"),
        share(4, 1, at("2026-03-02T10:00:00Z"), "sales"),
        share(5, 1, at("2026-03-01T10:00:00Z"), "nothing") };
    // Share 5 is left without an outcome: it counts among the five shared but not among the four
    // replies.
    for (qint64 id = 1; id <= 4; ++id)
        n.outcomes.insert(id, outcome(id, ShareOutcome::Source::marked));
    // Upper-casing makes it visible that reply titles pass through the given function, while the
    // topics stay lower-case.
    const WhatLanded::ContactFinds finds
        = WhatLanded::forContact(1, n, [](const QString &text, const QString &) { return text.toUpper(); });
    QCOMPARE(finds.shared, 5);
    QCOMPARE(finds.replies.size(), 4);
    QCOMPARE(finds.replies.first().title, QStringLiteral("DESIGN AI"));
    QCOMPARE(finds.topics, (QList<WhatLanded::Topic> { { "sales", 3 }, { "ai", 2 }, { "design", 2 } }));
    // A contact without an id has no history to look up, so the finds are empty even though the
    // network has shares.
    QCOMPARE(WhatLanded::forContact(std::nullopt, n, {}).shared, 0);
}

void TestWhatLanded::delayText_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("expected");
    // The source travels as an int in the rows and is cast back in the test.
    const int messages = int(ShareOutcome::Source::messages);
    // Delays are cut down to whole units, not rounded: 23h59 is still 23h, and 71 hours are 2 days
    // because 71 / 24 is 2. A reply dated before its share counts as within the hour.
    QTest::newRow("59 minutes") << qint64(59 * 60) << messages << "within the hour";
    QTest::newRow("negative") << qint64(-600) << messages << "within the hour";
    QTest::newRow("1 hour") << qint64(3600) << messages << "1h later";
    QTest::newRow("23h59") << qint64(23 * 3600 + 59 * 60) << messages << "23h later";
    QTest::newRow("24 hours") << qint64(24 * 3600) << messages << "1d later";
    QTest::newRow("71 hours") << qint64(71 * 3600) << messages << "2d later";
    // A reply marked by hand has no delay text, even when its outcome carries a date.
    QTest::newRow("marked") << qint64(3600) << int(ShareOutcome::Source::marked) << QString();
}

void TestWhatLanded::delayText()
{
    QFETCH(qint64, seconds);
    QFETCH(int, source);
    QFETCH(QString, expected);
    const QDateTime shared = at("2026-03-01T10:00:00Z");
    WhatLanded::Reply reply { share(1, 1, shared, "x"),
        outcome(1, ShareOutcome::Source(source), shared.addSecs(seconds)), "x" };
    // No text and an empty text compare as equal here, which lets the marked row expect a plain
    // QString().
    QCOMPARE(reply.delayText().value_or(QString()), expected);
}

void TestWhatLanded::topicsPhrase()
{
    QCOMPARE(WhatLanded::topicsPhrase({}), QStringLiteral(" finds"));
    // Only the first three topics are named, in the order given and without their counts, so media
    // is dropped.
    QCOMPARE(WhatLanded::topicsPhrase({ { "ai", 3 }, { "design", 2 }, { "sales", 2 }, { "media", 1 } }),
        QStringLiteral("ai, design, and sales finds"));
}

void TestWhatLanded::topicToSuggest()
{
    Network n;
    Contact ana;
    ana.id = 9;
    ana.tags = { "design" };
    IdeaMark mark;
    // The key joins the contact's id and the topic. The mark therefore silences media for contact
    // 9 only, and the id here must match the one given to ana.
    mark.key = QStringLiteral("landedTag:9:media");
    mark.state = IdeaMark::State::dismissed;
    n.ideaMarks.insert(mark.key, mark);
    // Design is already a tag of the contact and media was dismissed. Of the other two, ai with 2
    // is suggested although sales with 1 stands earlier in the list.
    const QList<WhatLanded::Topic> topics { { "sales", 1 }, { "design", 4 }, { "media", 3 }, { "ai", 2 } };
    QCOMPARE(WhatLanded::topicToSuggest(ana, topics, n), (WhatLanded::Topic { "ai", 2 }));
    Contact anonymous = ana;
    // Without an id no suggestion is made, even though the topics are the same.
    anonymous.id.reset();
    QCOMPARE(WhatLanded::topicToSuggest(anonymous, topics, n), std::nullopt);
}

void TestWhatLanded::replyReason_data()
{
    QTest::addColumn<QList<WhatLanded::Topic>>("topics");
    QTest::addColumn<QString>("expected");
    QTest::newRow("an ai") << QList<WhatLanded::Topic> { { "ai", 1 } } << "they replied to an ai find before";
    // The article goes by sound rather than by vowel letters: ux starts with u and still takes
    // "a".
    QTest::newRow("a ux") << QList<WhatLanded::Topic> { { "ux", 1 } } << "they replied to a ux find before";
    QTest::newRow("capital") << QList<WhatLanded::Topic> { { "AI", 1 } }
                             << "they replied to a AI find before";
    // One topic with several replies is told with its number. With two topics, as in the last row,
    // the counts are left out.
    QTest::newRow("count 3") << QList<WhatLanded::Topic> { { "design", 3 } }
                             << "they replied to 3 design finds";
    QTest::newRow("two") << QList<WhatLanded::Topic> { { "ai", 2 }, { "design", 1 } }
                         << "they replied to ai and design finds before";
}

void TestWhatLanded::replyReason()
{
    QFETCH(QList<WhatLanded::Topic>, topics);
    QFETCH(QString, expected);
    QCOMPARE(WhatLanded::replyReason(topics), expected);
}

void TestWhatLanded::messageReplies_data()
{
    QTest::addColumn<QList<qint64>>("incomingSeconds"); // after the first share
    QTest::addColumn<qint64>("secondShareAfter"); // -1: no second share
    QTest::addColumn<SecondsById>("expected"); // touch id → seconds after the first share
    // A share's window opens just after the share and closes three days later, 3 * 86400 = 259200
    // seconds, with the last second included.
    QTest::newRow("exactly three days")
        << QList<qint64> { 259200 } << qint64(-1) << QHash<qint64, qint64> { { 1, 259200 } };
    QTest::newRow("at the share itself") << QList<qint64> { 0 } << qint64(-1) << QHash<qint64, qint64> {};
    QTest::newRow("a second too late") << QList<qint64> { 259201 } << qint64(-1) << QHash<qint64, qint64> {};
    QTest::newRow("half a day, second share next day")
        << QList<qint64> { 43200 } << qint64(86400) << QHash<qint64, qint64> { { 1, 43200 } };
    // The next share closes the window of the one before. At 172800 the message is still within
    // three days of the first share, but the second one at 86400 has taken over.
    QTest::newRow("two days: only the second")
        << QList<qint64> { 172800 } << qint64(86400) << QHash<qint64, qint64> { { 2, 172800 } };
    // A message at the very second of the next share belongs to the earlier one, since windows
    // include their end and not their start.
    QTest::newRow("at the second share: the first")
        << QList<qint64> { 86400 } << qint64(86400) << QHash<qint64, qint64> { { 1, 86400 } };
    QTest::newRow("same instant: the first has no window")
        << QList<qint64> { 3600 } << qint64(0) << QHash<qint64, qint64> { { 2, 3600 } };
}

void TestWhatLanded::messageReplies()
{
    QFETCH(QList<qint64>, incomingSeconds);
    QFETCH(qint64, secondShareAfter);
    QFETCH(SecondsById, expected);
    const QDateTime first = at("2026-03-01T10:00:00Z");
    QList<Interaction> touches { share(1, 5, first, "a") };
    if (secondShareAfter >= 0)
        touches.append(share(2, 5, first.addSecs(secondShareAfter), "b"));
    // Newest first, as the history holds them; the grouping sorts them.
    std::reverse(touches.begin(), touches.end());
    // With equal dates the sort has nothing to go by, so the list's own order counts. Reversing
    // again puts share 1 back in front, which makes it the one without a window.
    if (secondShareAfter == 0)
        std::reverse(touches.begin(), touches.end());
    // Messages are grouped by contact id, so the key must be the 5 the shares were given.
    QHash<qint64, QList<QDateTime>> incoming;
    for (qint64 s : incomingSeconds)
        incoming[5].append(first.addSecs(s));
    const QHash<qint64, QDateTime> replies = WhatLanded::messageReplies(touches, incoming);
    // Turned back into seconds after the first share, to compare with the rows. A share without a
    // reply has no entry at all.
    QHash<qint64, qint64> got;
    for (auto it = replies.cbegin(); it != replies.cend(); ++it)
        got.insert(it.key(), first.secsTo(it.value()));
    QCOMPARE(got, expected);
}

void TestWhatLanded::incomingByContactDropsUnknownHandles()
{
    // Given newest first, while the dates expected for a contact are oldest first.
    const QList<WhatLanded::Incoming> messages { { "+1 555 0100", at("2026-03-02T10:00:00Z") },
        { "nobody", at("2026-03-01T10:00:00Z") }, { "+1 555 0100", at("2026-03-01T10:00:00Z") } };
    // Stands in for the lookup of a handle. Returning nullopt means no contact is known, and the
    // message is then left out rather than filed under some default id.
    const auto byContact
        = WhatLanded::incomingByContact(messages, [](const QString &handle) -> std::optional<qint64> {
              if (handle == QStringLiteral("+1 555 0100"))
                  return 3;
              return std::nullopt;
          });
    QCOMPARE(byContact.size(), 1);
    QCOMPARE(
        byContact.value(3), (QList<QDateTime> { at("2026-03-01T10:00:00Z"), at("2026-03-02T10:00:00Z") }));
}

VELKA_TEST_GUILESS_MAIN(TestWhatLanded)
} // namespace tst_whatlanded
#include "tst_whatlanded.moc"
