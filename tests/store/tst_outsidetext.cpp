// Texts from outside as Velka shows them: control characters and direction controls out, and
// isolated where they stand among Velka's own words.

#include "store/outsidetext.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_outsidetext {

// Runs three functions over fixed texts. The cleaned form keeps line feeds, tabs, marks and
// joiners; the visible form drops those as well, leaving only characters that can be seen, and
// spaces. The isolated form wraps the text in a pair of direction isolates. The tables pair each
// input with the exact text expected.
class TestOutsideText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleaned_data();
    void cleaned();
    void visible_data();
    void visible();
    void isolated();
};

void TestOutsideText::cleaned_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "Talked about the studio"
                           << "Talked about the studio";
    QTest::newRow("right-to-left override") << "\u202Eevil"
                                            << "evil";
    QTest::newRow("embeddings and their pop") << "a\u202Ab\u202Bc\u202Cd\u202De"
                                              << "abcde";
    // All three ways to open an isolate go, and so does U+2069, which closes one.
    QTest::newRow("isolates, so none closes Velka's own") << "\u2066x\u2067y\u2068z\u2069"
                                                          << "xyz";
    // Only the control character itself is removed, so the rest of an escape sequence stays as
    // ordinary text: U+001B goes and [31m remains. U+007F and the range that holds U+009B count as
    // control characters too.
    QTest::newRow("control characters") << "bell\u0007 escape\u001B[31m del\u007F c1\u009B"
                                        << "bell escape[31m del c1";
    // Put together from parts, because a plain literal would be read as ending at the null
    // character.
    QTest::newRow("a null character")
        << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << "ab";
    QTest::newRow("line breaks and tabs stay") << "one\ntwo\tthree"
                                               << "one\ntwo\tthree";
    // Only the carriage return is dropped, so a Windows line ending becomes a single line feed.
    QTest::newRow("a carriage return goes") << "one\r\ntwo"
                                            << "one\ntwo";
    // Marks and joiners that right-to-left writing and emoji need stay.
    QTest::newRow("hebrew with a mark") << "שלום\u200F!"
                                        << "שלום\u200F!";
    QTest::newRow("joined emoji") << "👩\u200D💻"
                                  << "👩\u200D💻";
    QTest::newRow("empty") << ""
                           << "";
}

void TestOutsideText::cleaned()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(cleanedOutsideText(text), shown);
}

void TestOutsideText::visible_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "Claude"
                           << "Claude";
    QTest::newRow("an override and a zero-width space") << "Cur\u202Esor\u200B"
                                                        << "Cursor";
    // The same joiners and marks that the cleaned form keeps for emoji and right-to-left writing.
    QTest::newRow("marks and joiners go too") << "a\u200Cb\u200Dc\u200Ed\u200Fe"
                                              << "abcde";
    QTest::newRow("isolates and the byte-order mark") << "\uFEFF\u2066x\u2069"
                                                      << "x";
    // The soft hyphen U+00AD and the word joiner U+2060, which normally do not show.
    QTest::newRow("other format characters") << "soft\u00ADhy\u2060phen"
                                             << "softhyphen";
    // Nothing takes the place of a removed break, so the words run together.
    QTest::newRow("line breaks and tabs go") << "one\ntwo\tthree"
                                             << "onetwothree";
    QTest::newRow("escape sequences lose their escape") << "\u001B[31mred"
                                                        << "[31mred";
    QTest::newRow("accents and other scripts stay") << "Zoë שלום"
                                                    << "Zoë שלום";
}

void TestOutsideText::visible()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(visibleOutsideText(text), shown);
}

void TestOutsideText::isolated()
{
    // U+2068 opens an isolate whose direction follows its first strong character, and U+2069
    // closes it, so the text cannot reorder the words around it.
    QCOMPARE(isolatedOutsideText(QStringLiteral("Claude")), QStringLiteral("\u2068Claude\u2069"));
    // The text's own U+2069 has to go before wrapping; left in, it would close the isolate early.
    QCOMPARE(isolatedOutsideText(QStringLiteral("\u202Eevil\u2069")), QStringLiteral("\u2068evil\u2069"));
    QCOMPARE(isolatedOutsideText(QString()), QString());
    // Emptiness is judged after cleaning: the override is the only character, nothing is left once
    // it goes, and so no bare pair of isolates is returned.
    QCOMPARE(isolatedOutsideText(QStringLiteral("\u202E")), QString());
}

VELKA_TEST_GUILESS_MAIN(TestOutsideText)
} // namespace tst_outsidetext

#include "tst_outsidetext.moc"
