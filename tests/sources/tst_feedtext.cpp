// Feed texts: HTML fragments as one plain line, summaries without placeholders or a repeated
// title, and the caps with their ellipsis.

#include "sources/feedtext.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_feedtext {

// Runs three functions of Feeds over tables of input and expected text: plainText turns HTML into
// one line, tidySummary drops placeholders and a repeated title, and capped shortens to a number
// of characters. Each test slot is paired with a _data slot of the same name, which Qt Test runs
// first; the test then runs once for each row and fetches its values by column name. The column
// names must therefore match the QFETCH names, which is checked at run time and not by the
// compiler. The tests share no state, so rows can be added or moved freely.
class TestFeedText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainText_data();
    void plainText();
    void tidySummary_data();
    void tidySummary();
    void capped_data();
    void capped();
};

void TestFeedText::plainText_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("plain");
    QTest::newRow("tags and nbsp") << "<p>Hello&nbsp;<b>world</b></p>"
                                   << "Hello world";
    QTest::newRow("break") << "a<br>b"
                           << "a b";
    // Inline tags count as breaks too, so a word with markup inside it comes out in pieces.
    QTest::newRow("every tag breaks a word") << "a<b>b</b>c"
                                             << "a b c";
    // The whole element goes, code included. If only its tags were dropped, the code would be left
    // in front of "Text".
    QTest::newRow("script") << "<script>var a = 1 < 2;</script>Text"
                            << "Text";
    QTest::newRow("style in capitals") << "<STYLE>p { color: red }</STYLE>x"
                                       << "x";
    // The opening tag has an attribute, and the body has line breaks and a ">" of its own, so the
    // match has to cross lines and run on to the closing tag.
    QTest::newRow("script across lines") << "<script type=\"x\">\nif (a > b)\n{}\n</script>after"
                                         << "after";
    QTest::newRow("ampersand") << "Fish &amp; Chips"
                               << "Fish & Chips";
    QTest::newRow("decimal reference") << "&#8217;" << QStringLiteral("\u2019");
    QTest::newRow("hex reference") << "&#x2019;" << QStringLiteral("\u2019");
    QTest::newRow("capital X stays") << "&#X2019;"
                                     << "&#X2019;";
    QTest::newRow("surrogate removed") << "a&#xD800;b"
                                       << "ab";
    // 1114112 is 0x110000, one past U+10FFFF, the last code point.
    QTest::newRow("past Unicode removed") << "a&#1114112;b"
                                          << "ab";
    // The number is above 4294967295, so it doesn't fit 32 bits. It must vanish like other
    // impossible references, not wrap round to some character or stay as text.
    QTest::newRow("past 32 bits removed") << "a&#99999999999;b"
                                          << "ab";
    QTest::newRow("astral character") << "&#x1F600;" << QString::fromUcs4(U"\U0001F600");
    // Decoding "&amp;" gives "&#8364;", which must then be decoded itself: 8364 is 0x20AC, the
    // euro sign. Numeric references therefore have to be handled after the ampersand.
    QTest::newRow("doubly escaped") << "&amp;#8364;" << QStringLiteral("\u20AC");
    QTest::newRow("other named entity stays") << "&eacute;"
                                              << "&eacute;";
    QTest::newRow("typographic entities")
        << "&ldquo;Hi&rdquo; &mdash; &hellip;" << QStringLiteral("\u201CHi\u201D \u2014 \u2026");
    // Whatever lies between "<" and ">" is taken for a tag, so "< 2 and 3 >" becomes a space and
    // only the outer "1" and "2" remain.
    QTest::newRow("less and greater") << "1 < 2 and 3 > 2"
                                      << "1 2";
    QTest::newRow("white space folded") << "  one\n\n two\t three\u00A0 "
                                        << "one two three";
    QTest::newRow("only tags") << " <p> </p>\n<br/> "
                               << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestFeedText::plainText()
{
    QFETCH(QString, html);
    QFETCH(QString, plain);
    QCOMPARE(Feeds::plainText(html), plain);
}

void TestFeedText::tidySummary_data()
{
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("tidy");
    QTest::newRow("read more") << "Read more"
                               << "Anything"
                               << "";
    QTest::newRow("comments and a space") << "Comments "
                                          << ""
                                          << "";
    QTest::newRow("placeholder in capitals") << "  LINK  "
                                             << "x"
                                             << "";
    // A placeholder counts only when it is the whole summary, not when a longer sentence begins
    // with it.
    QTest::newRow("comments are open") << "Comments are open"
                                       << ""
                                       << "Comments are open";
    // The title matches in spite of its small "n", and the colon and space after it go as well.
    QTest::newRow("title with colon") << "Big News: the details follow"
                                      << "Big news"
                                      << "the details follow";
    QTest::newRow("title with dash") << QStringLiteral("Big News \u2014 the details") << "Big News"
                                     << "the details";
    QTest::newRow("only the title") << "Big News"
                                    << "Big News"
                                    << "";
    // The title is compared as a run of characters with no check for a word's end, so "Big News"
    // is cut out of "Big Newsroom".
    QTest::newRow("prefix, not word") << "Big Newsroom tour"
                                      << "Big News"
                                      << "room tour";
    QTest::newRow("no title") << "  Kept as is  "
                              << ""
                              << "Kept as is";
    QTest::newRow("blank") << " \t "
                           << "x"
                           << "";
    QTest::newRow("different start") << "Other things"
                                     << "Big News"
                                     << "Other things";
}

void TestFeedText::tidySummary()
{
    QFETCH(QString, summary);
    QFETCH(QString, title);
    QFETCH(QString, tidy);
    QCOMPARE(Feeds::tidySummary(summary, title), tidy);
}

void TestFeedText::capped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("result");
    QTest::newRow("under") << "short" << 10 << "short";
    QTest::newRow("exactly") << "0123456789" << 10 << "0123456789";
    // Eleven characters against a limit of ten: nine are kept and the ellipsis is the tenth, so
    // the result stays within the limit.
    QTest::newRow("over") << "0123456789A" << 10 << QStringLiteral("012345678\u2026");
    // The first nine characters end in a space, which is dropped before the ellipsis, so the
    // result has nine characters rather than ten.
    QTest::newRow("space before the cut is trimmed")
        << "01234567 9A" << 10 << QStringLiteral("01234567\u2026");
    // Characters are what a reader sees: an accent stays with its letter.
    QTest::newRow("combining marks") << QStringLiteral("e\u0301e\u0301e\u0301e\u0301") << 3
                                     << QStringLiteral("e\u0301e\u0301\u2026");
}

void TestFeedText::capped()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(QString, result);
    QCOMPARE(Feeds::capped(text, limit), result);
}

VELKA_TEST_APPLESS_MAIN(TestFeedText)
} // namespace tst_feedtext
#include "tst_feedtext.moc"
