/*
 * Exercises the small value types the ideas code rests on: an insertion-ordered set, an
 * insertion-ordered map and a regular expression wrapper. The container tests compare the public
 * item and key lists directly, so order is checked as well as membership. The regex tests fix how
 * splitting, replacing, groups, case and character boundaries behave. Each test builds its own
 * values and shares no state, so they can run in any order.
 */
#include "ideas/jsregex.h"
#include "ideas/orderedmap.h"
#include "ideas/orderedset.h"
#include "support/testmain.h"

#include <QtTest>

namespace tst_ideavalues {

class TestIdeaValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void orderedSetKeepsFirstPlace()
    {
        OrderedSet set;
        set.insert(QStringLiteral("b"));
        set.insert(QStringLiteral("a"));
        set.insert(QStringLiteral("b"));
        // The second "b" neither adds an entry nor moves the first one behind "a".
        QCOMPARE(set.items, (QStringList { "b", "a" }));
        QVERIFY(set.contains(QStringLiteral("a")));
    }

    // A set past a few words answers from a hash table beside its list: the same answers, in the
    // same order, and equal to a set built in the same order.
    void orderedSetPastAFewWords()
    {
        OrderedSet set;
        QStringList expected;
        // The first 12 rounds add w0 to w11; rounds 12 to 19 insert w0 to w7 again, so duplicates
        // are also tried once the set is large.
        for (int i = 0; i < 20; ++i) {
            const QString word = QStringLiteral("w%1").arg(i % 12);
            set.insert(word);
            if (!expected.contains(word))
                expected.append(word);
            // Comparing after every insert catches a lost or reordered word at whichever size the
            // lookup changes over.
            QCOMPARE(set.items, expected);
            QVERIFY(set.contains(word));
        }
        QVERIFY(set.contains(QStringLiteral("w0")) && set.contains(QStringLiteral("w11")));
        QVERIFY(!set.contains(QStringLiteral("w12")));
        OrderedSet same;
        for (const QString &word : std::as_const(expected))
            same.insert(word);
        QCOMPARE(same, set);
        OrderedSet fewer;
        fewer.insert(QStringLiteral("w0"));
        QVERIFY(fewer != set);
    }

    void orderedMapReplacesInPlace()
    {
        OrderedMap map;
        map.set(QStringLiteral("x"), QStringLiteral("1"));
        map.set(QStringLiteral("y"), QStringLiteral("2"));
        map.set(QStringLiteral("x"), QStringLiteral("3"));
        QCOMPARE(map.keys, (QStringList { "x", "y" }));
        // Setting "x" again replaces its value but leaves it ahead of "y".
        QCOMPARE(map.value(QStringLiteral("x")), std::optional<QString>(QStringLiteral("3")));
        QVERIFY(!map.value(QStringLiteral("z")));
    }

    void split_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("no match") << ",\\s*"
                                  << "one piece" << QStringList { "one piece" };
        QTest::newRow("match at start") << ",\\s*"
                                        << ", a, b" << QStringList { "", "a", "b" };
        // x* matches the empty string between letters; splitting there would break "abc" into
        // single letters.
        QTest::newRow("empty matches never split") << "x*"
                                                   << "abc" << QStringList { "abc" };
        QTest::newRow("trailing match") << ";"
                                        << "a;" << QStringList { "a", "" };
    }

    void split()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        QCOMPARE(JSRegex(pattern).split(text), pieces);
    }

    void replaceAllIsLiteral()
    {
        // The pattern has a group so that an expanded $1 would show up as "a" in the result.
        const JSRegex re(QStringLiteral("(a)"));
        QCOMPARE(re.replaceAll(QStringLiteral("banana"), QStringLiteral("$1\\")),
            QStringLiteral("b$1\\n$1\\n$1\\"));
    }

    void groupsAndOptions()
    {
        const JSRegex re(QStringLiteral("(x)?(b+)"), JSRegex::Option::caseInsensitive);
        const auto match = re.firstMatch(QStringLiteral("aBB"));
        QVERIFY(match);
        // An optional group that took no part gives no value, which differs from a group that
        // matched empty text.
        QVERIFY(!match->group(1));
        QCOMPARE(match->group(2), std::optional<QString>(QStringLiteral("BB")));
        // Only the first run of b goes: "abbcb" loses "bb" and keeps the last "b".
        QCOMPARE(re.removeFirst(QStringLiteral("abbcb")), QStringLiteral("acb"));
        QCOMPARE(re.allMatches(QStringLiteral("abbcb")), (QStringList { "bb", "b" }));
    }

    void unicodeWordBoundaries()
    {
        // "José" is one word: no boundary before the accented letter.
        const JSRegex re(QStringLiteral("\\bjos\\b"), JSRegex::Option::caseInsensitive);
        QVERIFY(!re.hasMatch(QStringLiteral("José")));
        QVERIFY(JSRegex(QStringLiteral("\\bjosé\\b"), JSRegex::Option::caseInsensitive)
                    .hasMatch(QStringLiteral("Hi JOSÉ!")));
    }

    void matchesNeverSplitCharacters()
    {
        // "e" followed by a combining acute accent is one character: a match
        // ending between the two is ignored.
        const QString text = QStringLiteral("cafe\u0301 cafe");
        const auto match = JSRegex(QStringLiteral("cafe")).firstMatch(text);
        QVERIFY(match);
        // The first "cafe" ends at index 4, right before the accent, so it is passed over. The
        // accent is at 4 and the space at 5, which puts the second word at 6.
        QCOMPARE(match->start, qsizetype(6));
        // A carriage return and line feed count as one character, so a lone \n can't match inside
        // the pair and the text stays whole.
        QCOMPARE(JSRegex(QStringLiteral("\\n")).split(QStringLiteral("a\r\nb")), QStringList { "a\r\nb" });
    }

    void badPatternThrows()
    {
        QVERIFY_THROWS_EXCEPTION(JSRegex::InvalidPattern, JSRegex(QStringLiteral("(")));
    }
};

VELKA_TEST_GUILESS_MAIN(TestIdeaValues)
} // namespace tst_ideavalues
#include "tst_ideavalues.moc"
