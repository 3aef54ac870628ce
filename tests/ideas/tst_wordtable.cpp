/*
 * Tests the numbering of words that digests use in place of strings, first on WordTable and
 * WordSet alone and then through DigestCache. A table gives each word an id, digests hold ids
 * together with a shared pointer to their table, and the cache carries both from one run to the
 * next. Ids may be compared across two tables only if these share a lineage. The cache tests
 * therefore compare ids while the table is extended, and texts once a new one was started.
 */
#include "ideas/digestcache.h"
#include "ideas/introideas.h"
#include "ideas/wordtable.h"
#include "support/testmain.h"

#include <QtTest>

namespace tst_wordtable {

namespace {

// The creation date is fixed, so digests made at different moments from the same contact don't
// differ by it.
Contact person(qint64 id, const QString &notes)
{
    Contact contact;
    contact.id = id;
    contact.firstName = QStringLiteral("P%1").arg(id);
    contact.notes = notes;
    contact.createdAt = QDateTime(QDate(2024, 1, 1), QTime(9, 0), Qt::UTC);
    return contact;
}

// Ids mean nothing without their table, so each list has to be read with the table of the digest
// it came from.
QStringList texts(const WordTable &table, const QList<WordTable::Id> &ids)
{
    QStringList result;
    for (const WordTable::Id id : ids)
        result.append(table.text(id));
    return result;
}

} // namespace

class TestWordTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Words interned in turn: a word keeps the id it was first given, a new word takes the next.
    void interning_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QList<quint32>>("ids");
        QTest::addColumn<int>("size");
        QTest::newRow("none") << QStringList {} << QList<quint32> {} << 0;
        QTest::newRow("distinct") << QStringList { "climbing", "sailing", "jazz" }
                                  << QList<quint32> { 0, 1, 2 } << 3;
        // Jazz takes 0 and climbing 1, their repeats add nothing, and podcast takes 2, which
        // leaves a size of 3 after six calls.
        QTest::newRow("repeats keep their id")
            << QStringList { "jazz", "climbing", "jazz", "jazz", "climbing", "podcast" }
            << QList<quint32> { 0, 1, 0, 0, 1, 2 } << 3;
        // The table compares words exactly as given, so any folding of case or accents has to
        // happen before a word is interned.
        QTest::newRow("case and accents are other words")
            << QStringList { "cafe", "café", "Cafe", "cafe" } << QList<quint32> { 0, 1, 2, 0 } << 3;
        // The empty string gets an ordinary id, distinct from the none that stands for an unknown
        // word.
        QTest::newRow("the empty word is a word")
            << QStringList { "", "a", "" } << QList<quint32> { 0, 1, 0 } << 2;
    }

    void interning()
    {
        QFETCH(QStringList, words);
        QFETCH(QList<quint32>, ids);
        QFETCH(int, size);
        WordTable table;
        QList<quint32> given;
        for (const QString &word : std::as_const(words))
            given.append(table.intern(word));
        QCOMPARE(given, ids);
        QCOMPARE(table.size(), size);
        // Both directions are checked after the last word went in, so an id that moved while the
        // table grew would show.
        for (qsizetype i = 0; i < words.size(); ++i) {
            QCOMPARE(table.id(words[i]), ids[i]);
            QCOMPARE(table.text(ids[i]), words[i]);
        }
        // Looking up an unknown word gives none instead of an id.
        QCOMPARE(table.id(QStringLiteral("never interned")), WordTable::none);
    }

    // A table extended from another keeps every id the other gave, while the other stays as it
    // was: a run's table is published with its ideas and never changes after.
    void extendingKeepsIds()
    {
        WordTable first;
        const WordTable::Id jazz = first.intern(QStringLiteral("jazz"));
        const WordTable::Id sailing = first.intern(QStringLiteral("sailing"));
        // The copy keeps the lineage, which marks the ids of both tables as meaning the same
        // words.
        WordTable next = first;
        QCOMPARE(next.lineage(), first.lineage());
        const WordTable::Id podcast = next.intern(QStringLiteral("podcast"));
        QCOMPARE(next.intern(QStringLiteral("jazz")), jazz);
        QCOMPARE(next.id(QStringLiteral("sailing")), sailing);
        // The copy goes on counting where the first table stopped, after ids 0 and 1.
        QCOMPARE(podcast, WordTable::Id(2));
        // Words added to the copy must not reach the table it came from, which others may still be
        // reading.
        QCOMPARE(first.size(), 2);
        QCOMPARE(first.id(QStringLiteral("podcast")), WordTable::none);
        // A table that isn't copied from another gets a lineage of its own, even while it is
        // empty.
        QVERIFY(WordTable().lineage() != first.lineage());
    }

    void wordSets_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QStringList>("notHeld");
        QTest::newRow("empty") << QStringList {} << QStringList {} << QStringList { "jazz", "" };
        QTest::newRow("repeats held once") << QStringList { "jazz", "sailing", "jazz" }
                                           << QStringList { "jazz", "sailing" } << QStringList { "climbing" };
        // The test interns "other" before it builds the set, so this word has a valid id and must
        // still not be found.
        QTest::newRow("a word of the table the set lacks")
            << QStringList { "sailing" } << QStringList { "sailing" } << QStringList { "other" };
    }

    void wordSets()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, held);
        QFETCH(QStringList, notHeld);
        WordTable table;
        // Takes id 0, so the set's own ids start later and don't happen to equal positions in the
        // word list.
        table.intern(QStringLiteral("other"));
        // Building the set also interns its words: they are not in the table before this call, and
        // the checks below look up their ids.
        const WordSet set = WordSet::of(table, words);
        QCOMPARE(set.count(), held.size());
        // The ids are kept in ascending order, whatever the order of the words.
        QVERIFY(std::is_sorted(set.begin(), set.end()));
        for (const QString &word : std::as_const(held)) {
            QVERIFY(set.contains(table, word));
            QVERIFY(set.contains(table.id(word)));
        }
        // Some of these words are not in the table at all. Their lookup gives none, which must not
        // count as held.
        for (const QString &word : std::as_const(notHeld))
            QVERIFY(!set.contains(table, word));
        QVERIFY(!set.contains(WordTable::none));
        // Built from the words without repeats, the set must be equal to the first one.
        QCOMPARE(WordSet::of(table, held), set);
    }

    // Across the runs of a cache the ids a kept digest holds still name its words: the next run's
    // table extends the last one. A run that makes every digest again starts a table of its own.
    void digestsKeepTheirIds()
    {
        QList<Contact> people { person(1, QStringLiteral("Loves sailing and jazz records.")),
            person(2, QStringLiteral("Plays jazz piano, collects vinyl.")) };
        DigestCache cache;
        const QList<PersonDigest> first = cache.people(people, {}, {});
        QCOMPARE(first.size(), 2);
        // The digests of one run share a single table through the pointer, rather than each
        // holding a copy.
        QVERIFY(first[0].words && first[0].words == first[1].words);
        const QStringList firstInterests = texts(*first[0].words, first[0].interests);
        QVERIFY(firstInterests.contains(QStringLiteral("sailing")));
        QVERIFY(first[0].noteWords.contains(*first[0].words, QStringLiteral("jazz")));
        QCOMPARE(first[0].words->id(QStringLiteral("jazz")), first[1].words->id(QStringLiteral("jazz")));

        // Only the second person changes, so one digest is made and the other is kept.
        people[1].notes = QStringLiteral("Plays jazz piano, studies astronomy.");
        const QList<PersonDigest> second = cache.people(people, {}, {});
        QCOMPARE(cache.lastMade(), 1);
        const WordTable &table = *second[0].words;
        // The kept digest points to the new table as well, so a run never hands out digests with
        // different tables.
        QCOMPARE(second[1].words.get(), &table);
        QCOMPARE(table.lineage(), first[0].words->lineage());
        // Equal as numbers, without any translation, because the new table only adds to the old
        // one.
        QCOMPARE(second[0].interests, first[0].interests);
        QCOMPARE(texts(table, second[0].interests), firstInterests);
        QCOMPARE(table.id(QStringLiteral("jazz")), first[0].words->id(QStringLiteral("jazz")));
        QVERIFY(second[1].noteWords.contains(table, QStringLiteral("astronomy")));
        // The first run's table is still held by its digests and must not have gained the new
        // word.
        QCOMPARE(first[0].words->id(QStringLiteral("astronomy")), WordTable::none);

        // A new tag on one person makes both digests again, although the second contact is
        // unchanged.
        people[0].tags = { QStringLiteral("sailor") };
        const QList<PersonDigest> third = cache.people(people, {}, {});
        QCOMPARE(cache.lastMade(), 2);
        // With a new lineage the old ids no longer apply, so the interests below are compared as
        // texts.
        QVERIFY(third[0].words->lineage() != table.lineage());
        QCOMPARE(third[0].words, third[1].words);
        QCOMPARE(texts(*third[0].words, third[0].interests), firstInterests);
    }

    // Over a long session most of a table's words can fall out of use: one person's notes reworded
    // again and again. The run after that starts a table of its own, the kept digests take their
    // words over into it, and the table stays near the words held.
    void tableStartsAfreshWhenMostWordsAreGone()
    {
        QList<Contact> people { person(1, QStringLiteral("Plays jazz piano, collects vinyl.")),
            person(2, QStringLiteral("Quiet.")) };
        DigestCache cache;
        const QList<PersonDigest> first = cache.people(people, {}, {});
        const QStringList keptInterests = texts(*first[0].words, first[0].interests);
        QVERIFY(keptInterests.contains(QStringLiteral("piano")));
        QSet<quint64> lineages { first[0].words->lineage() };
        for (int round = 0; round < 6; ++round) {
            QStringList words;
            // Round 0 makes kayakaa to kayakpa, round 1 kayakab to kayakpb, and so on. The last
            // letter is the round, so no word comes back and the 16 of the round before fall out
            // of use.
            for (int i = 0; i < 16; ++i)
                words.append(QStringLiteral("kayak") + QChar(u'a' + i) + QChar(u'a' + round));
            // The closing sentence gives the second person something in common with the first,
            // which is what the one expected introduction rests on.
            people[1].notes = words.join(u' ') + QStringLiteral(" Plays piano, collects vinyl.");
            const QList<PersonDigest> digests = cache.people(people, {}, {});
            // The introductions kept between runs follow the table's new start.
            const QList<IntroIdea> intros = IntroIdeas::find(digests, {}, 20, &cache.intros()).toList();
            // The introductions found with the kept state must equal those built from scratch, or
            // ids of an older table were used.
            QCOMPARE(intros, IntroIdeas::build(PersonDigest::people(people, {}, {}), {}, 20));
            QCOMPARE(intros.size(), 1);
            QCOMPARE(cache.lastMade(), 1);
            QCOMPARE(digests[0].words, digests[1].words);
            // The first person's digest is never made again, so after a new start its ids have to
            // be carried over to the new table. Its texts must stay the same.
            QCOMPARE(texts(*digests[0].words, digests[0].interests), keptInterests);
            QVERIFY(digests[0].noteWords.contains(*digests[0].words, QStringLiteral("vinyl")));
            QCOMPARE(texts(*digests[1].words, digests[1].interests).mid(0, words.size()), words);
            // Bounds the table by three times the kept interests and two rounds of words: with K
            // kept interests that is 3 * (K + 32).
            QVERIFY(digests[0].words->size() <= 3 * (keptInterests.size() + 2 * words.size()));
            lineages.insert(digests[0].words->lineage());
        }
        // The set began with the first run's lineage, so a second entry proves that at least one
        // round started a new table.
        QVERIFY(lineages.size() > 1);
    }
};

VELKA_TEST_GUILESS_MAIN(TestWordTable)
} // namespace tst_wordtable
#include "tst_wordtable.moc"
