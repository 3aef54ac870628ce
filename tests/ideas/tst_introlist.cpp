/*
 * Checks that the compact list of introduction ideas reads exactly like the same ideas written out
 * in full. Both forms are built from the same five people with the same arguments, then compared
 * by size, element by element and as whole lists. The people are made afresh on every call with
 * fixed dates, so two calls give equal input and a mismatch points at the lists. The remaining
 * tests cover lists filled by hand and lists with nothing in them.
 */
#include "ideas/introideas.h"
#include "ideas/introlist.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_introlist {

namespace {

// The creation time moves with the id, so it differs between people and does not depend on the
// clock: id 1 gives 2 January 2026, 09:00 UTC.
Contact person(qint64 id, const QString &first, const QString &notes, const QStringList &tags = {})
{
    Contact c;
    c.id = id;
    c.firstName = first;
    c.notes = notes;
    c.tags = tags;
    c.cadenceDays = 0;
    c.createdAt = QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC).addDays(id);
    return c;
}

// Asks, one-word, two-word and three-word shared interests, so every kind
// of idea text is written.
QList<PersonDigest> people()
{
    return PersonDigest::people(
        { person(
              1, QStringLiteral("Ana"), QStringLiteral("climbing sourdough pottery. Is hiring a designer")),
            person(2, QStringLiteral("Bo"), QStringLiteral("climbing sourdough pottery"), { "design" }),
            person(3, QStringLiteral("Cy"), QStringLiteral("climbing chess"), { "design" }),
            person(4, QStringLiteral("Di"), QStringLiteral("chess sailing kayaking")),
            person(5, QStringLiteral("Ed"), QStringLiteral("sailing kayaking")) },
        {}, {});
}

} // namespace

class TestIntroList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The compact list writes each idea as the written-out list holds it.
    void writesEachIdeaWhenRead()
    {
        const IntroList compact = IntroIdeas::find(people(), {}, 20);
        const QList<IntroIdea> written = IntroIdeas::build(people(), {}, 20);
        // Without this floor, two empty lists would pass the comparisons below.
        QVERIFY(written.size() >= 3);
        QCOMPARE(compact.size(), written.size());
        qsizetype i = 0;
        for (const IntroIdea &idea : compact) {
            QCOMPARE(idea, written[i]);
            QCOMPARE(compact.at(i).key, written[i].key);
            ++i;
        }
        QCOMPARE(i, written.size());
        QCOMPARE(compact.toList(), written);
        QVERIFY(compact == IntroList(written));
        // Equal is not the same as shared: a list built separately compares equal yet holds its
        // own data, while a plain copy shares it.
        QVERIFY(!compact.isSharedWith(IntroList(written)));
        const IntroList copy = compact;
        QVERIFY(copy.isSharedWith(compact));
    }

    // Whether an idea names a person is read without writing it.
    void namesItsTwoPeople()
    {
        const IntroList compact = IntroIdeas::find(people(), {}, 20);
        const IntroList written(IntroIdeas::build(people(), {}, 20));
        for (qsizetype i = 0; i < compact.size(); ++i) {
            const IntroIdea idea = compact.at(i);
            // The people have ids 1 to 5, so 0 and 6 check that an id belonging to nobody is not
            // reported as named.
            for (qint64 id = 0; id <= 6; ++id) {
                const bool named = idea.a->id == id || idea.b->id == id;
                QCOMPARE(compact.names(i, id), named);
                QCOMPARE(written.names(i, id), named);
            }
            QVERIFY(!compact.names(i, std::nullopt));
        }
    }

    // Ideas made by hand go in one by one or as a list.
    void madeByHand()
    {
        const QList<IntroIdea> written = IntroIdeas::build(people(), {}, 20);
        IntroList list;
        for (const IntroIdea &idea : written)
            list.append(idea);
        QCOMPARE(list.toList(), written);
        const IntroList compact = IntroIdeas::find(people(), {}, 20);
        // Appending to the copy must leave the list it was copied from at its old size, which the
        // next size check confirms.
        IntroList extended = compact;
        extended.append(written.first());
        QCOMPARE(compact.size(), written.size());
        QCOMPARE(extended.size(), written.size() + 1);
        QCOMPARE(extended.at(written.size()), written.first());
        // The order given is kept, even when it is the reverse of the built one. The outer
        // parentheses stop the macro from splitting its arguments at the commas inside the braces.
        QCOMPARE(
            (IntroList { written[1], written[0] }).toList(), (QList<IntroIdea> { written[1], written[0] }));
    }

    void empty()
    {
        const IntroList none;
        QVERIFY(none.isEmpty());
        QCOMPARE(none.size(), 0);
        QVERIFY(none.begin() == none.end());
        QVERIFY(none == IntroList(QList<IntroIdea>()));
        QVERIFY(IntroIdeas::find({}, {}, 20).isEmpty());
    }
};

VELKA_TEST_GUILESS_MAIN(TestIntroList)
} // namespace tst_introlist
#include "tst_introlist.moc"
