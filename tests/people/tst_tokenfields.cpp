/*
 * Checks the text rules behind entering tags and circle names, without any widget. The functions
 * under test take the typed text and the current lists as arguments and hand back a result, so
 * nothing carries over from one case to the next. A slot with the _data suffix fills the table for
 * the test of the same name, which then runs once per row. The two kinds of name follow different
 * rules: a tag is trimmed, lowercased and stripped of commas, while a submitted circle name is
 * kept as typed, and the circle menu ignores case and spacing when it decides what to offer.
 */
#include "people/circletokens.h"
#include "people/tagtokens.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_tokenfields {

class TestTokenFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void committingATag_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        const QStringList none;
        QTest::newRow("word and comma")
            << QStringLiteral("Design,") << none << QStringList { QStringLiteral("design") };
        QTest::newRow("spaces around")
            << QStringLiteral("  Design  ") << none << QStringList { QStringLiteral("design") };
        // The typed text is reduced to "design" before the lookup, so it meets the entry already
        // there and the list comes back unchanged.
        QTest::newRow("again adds nothing")
            << QStringLiteral(" Design ") << QStringList { QStringLiteral("design") }
            << QStringList { QStringLiteral("design") };
        QTest::newRow("tabs") << QStringLiteral("\tai\t") << none << QStringList { QStringLiteral("ai") };
        // A comma is deleted, not treated as a separator: "a, b" keeps its space and becomes "a
        // b", while "a,b," has none and becomes "ab".
        QTest::newRow("commas removed, not split")
            << QStringLiteral("a, b") << none << QStringList { QStringLiteral("a b") };
        QTest::newRow("pasted list ending in comma")
            << QStringLiteral("a,b,") << none << QStringList { QStringLiteral("ab") };
        QTest::newRow("comma alone") << QStringLiteral(",") << none << none;
        QTest::newRow("only spaces") << QStringLiteral("   ") << none << none;
        // A control character that trimming does not remove rejects the whole text instead of
        // being cut out; the tabs above sit at the ends and are trimmed. U+2028 is a separator
        // rather than a control character in Unicode, so it needs a row of its own.
        QTest::newRow("line break inside") << QStringLiteral("a\nb") << none << none;
        QTest::newRow("other control character") << QStringLiteral("a\u0007") << none << none;
        QTest::newRow("unicode line separator") << QStringLiteral("a\u2028b") << none << none;
        QTest::newRow("capitals of other scripts")
            << QStringLiteral("ÉCOLE") << none << QStringList { QStringLiteral("école") };
        QTest::newRow("emoji") << QStringLiteral("🏃 running") << none
                               << QStringList { QStringLiteral("🏃 running") };
        QTest::newRow("right to left")
            << QStringLiteral("שלום") << none << QStringList { QStringLiteral("שלום") };
        QTest::newRow("different case is the same")
            << QStringLiteral("AI") << QStringList { QStringLiteral("ai") }
            << QStringList { QStringLiteral("ai") };
        // Only the typed side is lowercased: "ai" differs from the stored "AI", so it is appended
        // and the older tag keeps its capitals.
        QTest::newRow("an existing tag in capitals stays")
            << QStringLiteral("ai") << QStringList { QStringLiteral("AI") }
            << QStringList { QStringLiteral("AI"), QStringLiteral("ai") };
        // Typed in capitals, so all 100,000 characters must pass through lowercasing and arrive
        // without being cut.
        const QString longTag(100000, u'x');
        QTest::newRow("very long") << longTag.toUpper() << none << QStringList { longTag };
    }

    void committingATag()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QCOMPARE(TagTokens::committing(typed, before), after);
    }

    // Only a comma at the very end commits, so "a, b" stays in the field although it contains one.
    void aCommaCommitsAtOnce()
    {
        QVERIFY(TagTokens::commitsOnChange(QStringLiteral("design,")));
        QVERIFY(TagTokens::commitsOnChange(QStringLiteral(",")));
        QVERIFY(!TagTokens::commitsOnChange(QStringLiteral("a, b")));
        QVERIFY(!TagTokens::commitsOnChange(QString()));
    }

    void removingAndAddingTags()
    {
        // "ai" is listed twice to show that one call removes both copies while the rest keep their
        // order.
        const QStringList tags { QStringLiteral("ai"), QStringLiteral("Design"), QStringLiteral("ai"),
            QStringLiteral("go") };
        QCOMPARE(TagTokens::removing(QStringLiteral("ai"), tags),
            (QStringList { QStringLiteral("Design"), QStringLiteral("go") }));
        // Removal compares exactly: "design" does not match "Design", so nothing goes.
        QCOMPARE(TagTokens::removing(QStringLiteral("design"), tags), tags);
        // A suggestion is appended exactly as offered.
        QCOMPARE(TagTokens::adding(QStringLiteral("Go"), { QStringLiteral("go") }),
            (QStringList { QStringLiteral("go"), QStringLiteral("Go") }));
        QCOMPARE(TagTokens::suggestionTitle(QStringLiteral("ai")), QStringLiteral("+ ai"));
        QCOMPARE(TagTokens::suggestionHelp(QStringLiteral("ai")), QStringLiteral("Tag them ai"));
    }

    void circlesOffered_data()
    {
        QTest::addColumn<QStringList>("circles");
        QTest::addColumn<QStringList>("known");
        QTest::addColumn<QStringList>("suggested");
        QTest::addColumn<QStringList>("offered");
        // "book  club", with two spaces, counts as "Book Club": case and repeated spaces are
        // ignored, and only "Work" is left to offer.
        QTest::newRow("another spelling of a circle they are in")
            << QStringList { QStringLiteral("Book Club") }
            << QStringList { QStringLiteral("book  club"), QStringLiteral("Work") } << QStringList()
            << QStringList { QStringLiteral("Work") };
        QTest::newRow("suggested and known once, suggested first")
            << QStringList() << QStringList { QStringLiteral("Family"), QStringLiteral("Book Club") }
            << QStringList { QStringLiteral("Book Club") }
            << QStringList { QStringLiteral("Book Club"), QStringLiteral("Family") };
        // Membership outranks a suggestion: a circle they are already in is not offered again.
        QTest::newRow("suggested they are in")
            << QStringList { QStringLiteral("Book Club") } << QStringList { QStringLiteral("Book Club") }
            << QStringList { QStringLiteral("Book Club") } << QStringList();
        QTest::newRow("nothing known") << QStringList() << QStringList() << QStringList() << QStringList();
        QTest::newRow("case differs only: one circle")
            << QStringList { QStringLiteral("WORK") } << QStringList { QStringLiteral("work") }
            << QStringList() << QStringList();
    }

    void circlesOffered()
    {
        QFETCH(QStringList, circles);
        QFETCH(QStringList, known);
        QFETCH(QStringList, suggested);
        QFETCH(QStringList, offered);
        QCOMPARE(CircleTokens::offered(circles, known, suggested), offered);
    }

    void suggestedCirclesAreMarked()
    {
        const QStringList suggested { QStringLiteral("Book Club") };
        QCOMPARE(CircleTokens::menuTitle(QStringLiteral("Book Club"), suggested),
            QStringLiteral("Book Club — where you met"));
        // The mark needs the exact spelling, stricter than the comparison in offered(), so the
        // lowercase name gets no suffix.
        QCOMPARE(
            CircleTokens::menuTitle(QStringLiteral("book club"), suggested), QStringLiteral("book club"));
    }

    void submittingANewCircle_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<QString>>("added");
        // Outer and doubled spaces survive; blank text is refused, but the name itself is not
        // tidied here.
        QTest::newRow("a name as typed")
            << QStringLiteral("  Run  Club ") << std::optional(QStringLiteral("  Run  Club "));
        QTest::newRow("only spaces") << QStringLiteral("   ") << std::optional<QString>();
        QTest::newRow("empty") << QString() << std::optional<QString>();
        QTest::newRow("control character") << QStringLiteral("Run\u0001Club") << std::optional<QString>();
        QTest::newRow("commas are part of a circle name")
            << QStringLiteral("A, B") << std::optional(QStringLiteral("A, B"));
    }

    void submittingANewCircle()
    {
        QFETCH(QString, typed);
        QFETCH(std::optional<QString>, added);
        QCOMPARE(CircleTokens::submitted(typed), added);
    }
};

VELKA_TEST_GUILESS_MAIN(TestTokenFields)
} // namespace tst_tokenfields
#include "tst_tokenfields.moc"
