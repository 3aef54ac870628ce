/*
 * Pins down the exact output of the functions that hash text, find a link, word a greeting and
 * fill in message templates. For each pair of slots, Qt Test calls the one ending in _data to
 * build a table, then runs its partner once per row, where QFETCH reads the columns by name.
 * Column names and types must agree within a pair, or the test aborts. The slot without a table
 * makes its checks in a single pass.
 */
#include "ideas/textlines.h"
#include "store/contact.h"
#include "support/testmain.h"

#include <QtTest>

namespace tst_textlines {

class TestTextLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The hash starts at 5381 and, for each UTF-16 unit, multiplies by 33 and adds the unit. For
    // "abc" the steps give 177670, 5863208 and 193485963. Empty text leaves the start value.
    void hash_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint64>("hash");
        // The casts matter: a number in a row must have exactly its column's type, so a plain int
        // would be refused.
        QTest::newRow("empty") << QString() << quint64(5381);
        QTest::newRow("abc") << QStringLiteral("abc") << quint64(193485963);
        // Wraps modulo 2^32 and never goes negative.
        QTest::newRow("long") << QStringLiteral("about to launch your podcast") << quint64(696240635);
        // Outside the basic plane: two surrogate units.
        QTest::newRow("emoji") << QStringLiteral("😀") << quint64((5381ull * 33 + 0xD83D) * 33 + 0xDE00);
    }

    void hash()
    {
        QFETCH(QString, text);
        QFETCH(quint64, hash);
        QCOMPARE(stableHash(text), hash);
        QVERIFY(stableHash(text) <= 0xFFFFFFFFull);
    }

    void firstLinks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("found");
        QTest::newRow("two addresses") << "see https://a.example/x and http://b.example"
                                       << "https://a.example/x" << true;
        // A link runs on to the next white space, so the bracket and full stop after it are kept.
        QTest::newRow("punctuation stays") << "(at http://x.example/y)."
                                           << "http://x.example/y)." << true;
        // The scheme is matched in lower case only, so this address is not found.
        QTest::newRow("capital scheme") << "HTTPS://x.example" << QString() << false;
        QTest::newRow("none") << "no link here" << QString() << false;
    }

    void firstLinks()
    {
        QFETCH(QString, text);
        QFETCH(QString, link);
        QFETCH(bool, found);
        const auto result = firstLink(text);
        // A failed QCOMPARE leaves the function, so the result is dereferenced below only when it
        // holds a value.
        QCOMPARE(result.has_value(), found);
        if (found)
            QCOMPARE(*result, link);
    }

    void reconnect_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<qint64>("index");
        QTest::addColumn<QString>("line");
        QTest::newRow("no event") << "" << qint64(0) << "Hey Ana! Been a while. How’ve you been?";
        // An event of nothing but white space counts as no event, which selects the wordings that
        // name none.
        QTest::newRow("spaces only") << "  \t " << qint64(1)
                                     << "Ana! It’s been too long. What are you up to these days?";
        // The index wraps round instead of running past the last wording: 5 gives the same line as
        // 1.
        QTest::newRow("index 5 is index 1")
            << "" << qint64(5) << "Ana! It’s been too long. What are you up to these days?";
        QTest::newRow("event trimmed")
            << "  Web Summit\t" << qint64(2)
            << "Hi Ana, it’s been too long since Web Summit. How’s everything going?";
        QTest::newRow("event 3")
            << "Web Summit" << qint64(3)
            << "Hey Ana, hope you’re well! Still think about our conversation at Web Summit. What’s new?";
    }

    void reconnect()
    {
        QFETCH(QString, event);
        QFETCH(qint64, index);
        QFETCH(QString, line);
        Contact contact;
        contact.firstName = QStringLiteral("Ana");
        contact.metEvent = event;
        QCOMPARE(reconnectLine(contact, index), line);
    }

    void shareLines_data()
    {
        QTest::addColumn<QString>("phrasing");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("line");
        // With link and comment both empty, the text would end in "you:" once trimmed, and the
        // colon left hanging is turned into a full stop.
        QTest::newRow("colon becomes full stop")
            << "{first_name}, this made me think of you: {link} {comment}"
            << ""
            << ""
            << "Ana, this made me think of you.";
        QTest::newRow("dangling dash goes")
            << "Hey {first_name}! Saw this and thought of you — {link} {comment}"
            << ""
            << ""
            << "Hey Ana! Saw this and thought of you";
        QTest::newRow("white space collapses") << "Hey {first_name}! {link} {comment}"
                                               << "https://x.example"
                                               << "look  at\nthis"
                                               << "Hey Ana! https://x.example look at this";
        // Clean-up of the end removes a single dash and does not repeat, so "Ana --" ends as "Ana
        // -".
        QTest::newRow("only one dash goes") << "{first_name} -- {link}"
                                            << ""
                                            << ""
                                            << "Ana -";
    }

    void shareLines()
    {
        QFETCH(QString, phrasing);
        QFETCH(QString, link);
        QFETCH(QString, comment);
        QFETCH(QString, line);
        QCOMPARE(fillShareLine(phrasing, QStringLiteral("Ana"), link, comment), line);
    }

    void lines()
    {
        // Each line is trimmed before the test for emptiness, so a line of spaces is dropped and
        // "\tb\t" becomes "b".
        QCOMPARE(nonEmptyLines(QStringLiteral(" a \n\n   \n\tb\t\n")), (QStringList { "a", "b" }));
        QCOMPARE(nonEmptyLines(QString()), QStringList());
        QCOMPARE(joinedLines({ "a", "b" }), QStringLiteral("a\nb"));
        QCOMPARE(nonEmptyLines(builtInSharePhrasings()).size(), 7);
        // The single earlier phrasing must stay the first line of the list of earlier ones.
        QCOMPARE(nonEmptyLines(earlierSharePhrasings()).first(), earlierSharePhrasing());
    }

    void fillSlots_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("filled");
        QTest::newRow("absent") << "Hello there"
                                << "Ana"
                                << "Hello there";
        // One call fills only the first occurrence of the slot; the second stays in the text as it
        // was.
        QTest::newRow("twice") << "{first} and {first}"
                               << "Ana"
                               << "Ana and {first}";
        QTest::newRow("empty value") << "Hi {first}!"
                                     << ""
                                     << "Hi !";
    }

    void fillSlots()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        QFETCH(QString, filled);
        QCOMPARE(fillSlot(text, QStringLiteral("{first}"), value), filled);
    }
};

// The test class is declared in a source file, so moc's output is included after it to supply the
// meta-object that Q_OBJECT needs.
VELKA_TEST_GUILESS_MAIN(TestTextLines)
} // namespace tst_textlines
#include "tst_textlines.moc"
