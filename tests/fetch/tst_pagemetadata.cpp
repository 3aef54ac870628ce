// Reading a page's head: title, summary, site name, image, icon, author and handle.

#include "fetch/pagemetadata.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_pagemetadata {

namespace {

// Feeds short HTML strings to PageMetadata::parse and compares the fields that come back, and
// calls the static helpers dropSiteName, stripControls and tidyParagraphs directly. Tests that
// need a result go through parsed(), while noTitleGivesNone calls parse itself because the missing
// result is what it checks. The pages carry a title even where another field is under test, since
// parse gives nothing without one. Relative links resolve against this shared address unless a
// test passes its own.
const QUrl base(QStringLiteral("https://news.example.com/2024/story?id=3"));

// Falls back to a default-made PageMetadata so that the caller runs on to its own comparisons. The
// warning tells a page that gave no metadata apart from one whose fields are merely empty.
PageMetadata parsed(const QString &html, const QUrl &at = base)
{
    const std::optional<PageMetadata> metadata = PageMetadata::parse(html, at);
    if (!metadata)
        qWarning("no metadata");
    return metadata.value_or(PageMetadata {});
}

} // namespace

class TestPageMetadata : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ogTitleOnOneLine();
    void firstTagWinsEvenEmpty();
    void capitalsCount();
    void titleElementReferences();
    void noTitleGivesNone();
    void markupInCommentsAndScriptsDoesNotCount();
    void icons_data();
    void icons();
    void imageResolvesAgainstFinalAddress();
    void imageRefusedByGuard();
    void dropSiteName_data();
    void dropSiteName();
    void formerSiteName();
    void socialPost();
    void socialTitleWithoutDescription();
    void summaryCutAtGraphemes();
    void controlsStripped();
    void tidyParagraphs();
};

void TestPageMetadata::ogTitleOnOneLine()
{
    // The line break and the spaces around it collapse to one space and the ends are trimmed. The
    // head is never closed, so the tag must be found without its end tag.
    const PageMetadata m = parsed(
        QStringLiteral("<html><head><meta property=\"og:title\" content=\"  A long\n  headline \">"));
    QCOMPARE(m.title, QStringLiteral("A long headline"));
}

// An empty first og:title still claims the name, so the later 'Second' is ignored. The search then
// moves to the next source: twitter:title, and after that the title element.
void TestPageMetadata::firstTagWinsEvenEmpty()
{
    const PageMetadata m = parsed(QStringLiteral("<head><meta property='og:title' content=''>"
                                                 "<meta property='og:title' content='Second'>"
                                                 "<meta name='twitter:title' content='From Twitter'>"
                                                 "<title>Element</title></head>"));
    QCOMPARE(m.title, QStringLiteral("From Twitter"));
    // The same page without twitter:title, so the title element is the next source with text.
    const PageMetadata n = parsed(QStringLiteral("<head><meta property='og:title' content=''>"
                                                 "<meta property='og:title' content='Second'>"
                                                 "<title>Element</title></head>"));
    QCOMPARE(n.title, QStringLiteral("Element"));
}

void TestPageMetadata::capitalsCount()
{
    const PageMetadata m
        = parsed(QStringLiteral("<HEAD><META PROPERTY=\"OG:TITLE\" CONTENT=\"Loud\"></HEAD>"));
    QCOMPARE(m.title, QStringLiteral("Loud"));
}

void TestPageMetadata::titleElementReferences()
{
    // References are decoded exactly once: "&amp;lt;" becomes "&lt;" and must not go on to become
    // "<". The line covers named, hexadecimal and accented-letter references.
    const PageMetadata m
        = parsed(QStringLiteral("<title>Tom &amp; Jerry&#x2019;s &amp;lt; caf&eacute;</title>"));
    QCOMPARE(m.title, QStringLiteral("Tom & Jerry\u2019s &lt; caf\u00E9"));
}

// A description alone is not enough, a title of nothing but white space counts as missing, and a
// null string is accepted as input.
void TestPageMetadata::noTitleGivesNone()
{
    QVERIFY(
        !PageMetadata::parse(QStringLiteral("<html><head><meta name=description content=x></head>"), base));
    QVERIFY(!PageMetadata::parse(QStringLiteral("<title> \n </title>"), base));
    QVERIFY(!PageMetadata::parse(QString(), base));
}

void TestPageMetadata::markupInCommentsAndScriptsDoesNotCount()
{
    // Each decoy would change the result if it counted: og:title outranks the title element, the
    // script's title comes before the real one, and the svg's title comes after it.
    const PageMetadata m = parsed(QStringLiteral("<head><!-- <meta property='og:title' content='Hidden'> -->"
                                                 "<script>var s = \"<title>Script</title>\";</script>"
                                                 "<title>Real</title><svg><title>Icon</title></svg></head>"));
    QCOMPARE(m.title, QStringLiteral("Real"));
}

// Each row gives the link tags and the address expected from them; an empty address means that no
// icon is found.
void TestPageMetadata::icons_data()
{
    QTest::addColumn<QString>("links");
    QTest::addColumn<QString>("icon");
    // The touch icon wins although it comes second, so the kind of link decides, not the order in
    // the page.
    QTest::newRow("touch icon after plain icon")
        << "<link rel='icon' href='/favicon.ico'><link rel='apple-touch-icon-precomposed' href='/touch.png'>"
        << "https://news.example.com/touch.png";
    QTest::newRow("shortcut icon") << "<link rel='Shortcut Icon' href='/s.ico'>"
                                   << "https://news.example.com/s.ico";
    // A refused address does not end the search: the touch icon is plain http, so the ordinary
    // icon is taken instead.
    QTest::newRow("unusable touch icon passed over")
        << "<link rel='apple-touch-icon' href='http://news.example.com/t.png'><link rel='icon' href='/i.png'>"
        << "https://news.example.com/i.png";
    QTest::newRow("data url") << "<link rel='icon' href='data:image/png;base64,AAAA'>"
                              << "";
    QTest::newRow("http") << "<link rel='icon' href='http://news.example.com/i.png'>"
                          << "";
    QTest::newRow("private host") << "<link rel='icon' href='https://192.168.1.1/i.png'>"
                                  << "";
    QTest::newRow("stylesheet") << "<link rel='stylesheet' href='/s.css'>"
                                << "";
    // With no link tag the result stays empty; no address such as /favicon.ico is guessed.
    QTest::newRow("no fallback path") << ""
                                      << "";
}

void TestPageMetadata::icons()
{
    QFETCH(QString, links);
    QFETCH(QString, icon);
    const PageMetadata m
        = parsed(QStringLiteral("<head><title>T</title>") + links + QStringLiteral("</head>"));
    // A missing icon turns into an empty QUrl, whose string is empty, which lets one comparison
    // serve both the found and the refused rows.
    QCOMPARE(m.iconURL.value_or(QUrl()).toString(), icon);
}

void TestPageMetadata::imageResolvesAgainstFinalAddress()
{
    // The leading slash replaces the whole path, so /path/page leaves no trace in the result, and
    // the host comes from the address passed in rather than from base.
    const PageMetadata m
        = parsed(QStringLiteral("<title>T</title><meta property=og:image content='/img/a.jpg'>"),
            QUrl(QStringLiteral("https://final.example.org/path/page")));
    QCOMPARE(m.imageURL.value_or(QUrl()).toString(), QStringLiteral("https://final.example.org/img/a.jpg"));
    // og:image:secure_url is preferred even when it follows a usable og:image.
    const PageMetadata secure
        = parsed(QStringLiteral("<title>T</title><meta property=og:image content='/a.jpg'>"
                                "<meta property='og:image:secure_url' content='/b.jpg'>"));
    QCOMPARE(secure.imageURL.value_or(QUrl()).toString(), QStringLiteral("https://news.example.com/b.jpg"));
}

void TestPageMetadata::imageRefusedByGuard()
{
    // The address is https, so it is the host that gets it refused. The title matters here:
    // without it parsed() would return its empty fallback, and the check would hold for the wrong
    // reason.
    const PageMetadata m = parsed(
        QStringLiteral("<title>T</title><meta property=og:image content='https://localhost/a.jpg'>"));
    QVERIFY(!m.imageURL);
}

void TestPageMetadata::dropSiteName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("expected");
    QTest::newRow("en dash at end") << QStringLiteral("Headline \u2013 The Paper") << "The Paper"
                                    << "Headline";
    QTest::newRow("other case") << QStringLiteral("Headline | the paper") << "The Paper"
                                << "Headline";
    QTest::newRow("at start") << QStringLiteral("The Paper \u00B7 Headline") << "The Paper"
                              << "Headline";
    // A title that is nothing but the site name is kept, as dropping it would leave no title.
    QTest::newRow("site only") << "The Paper"
                               << "The Paper"
                               << "The Paper";
    // A hyphen without spaces around it may belong to a word, so it does not count as a separator.
    QTest::newRow("no separator spaces") << "Headline-The Paper"
                                         << "The Paper"
                                         << "Headline-The Paper";
    QTest::newRow("no site") << "Headline | X"
                             << ""
                             << "Headline | X";
    // The plus signs and brackets of the name must match literally, not as parts of a regular
    // expression.
    QTest::newRow("pattern characters") << "Headline - C++ (weekly)"
                                        << "C++ (weekly)"
                                        << "Headline";
}

void TestPageMetadata::dropSiteName()
{
    QFETCH(QString, title);
    QFETCH(QString, site);
    QFETCH(QString, expected);
    QCOMPARE(PageMetadata::dropSiteName(title, site), expected);
}

void TestPageMetadata::formerSiteName()
{
    // The "(formerly ...)" part is cut from the site name before the title is trimmed: the title
    // ends in "Bird", which the full name would not match.
    const PageMetadata m = parsed(QStringLiteral(
        "<title>Post \u2014 Bird</title><meta property=og:site_name content='Bird (formerly Tweeter)'>"));
    QCOMPARE(m.siteName, QStringLiteral("Bird"));
    QCOMPARE(m.title, QStringLiteral("Post"));
}

void TestPageMetadata::socialPost()
{
    // Author and handle are picked out of the title, which itself stays whole. In the summary four
    // line breaks shrink to one blank line and three spaces to one.
    const PageMetadata m
        = parsed(QStringLiteral("<meta property=og:title content='Ada Lovelace (@ada) on X'>"
                                "<meta property=og:description content='First line\n\n\n\nSecond   line'>"));
    QCOMPARE(m.author, QStringLiteral("Ada Lovelace"));
    QCOMPARE(m.handle, QStringLiteral("@ada"));
    QCOMPARE(m.title, QStringLiteral("Ada Lovelace (@ada) on X"));
    QCOMPARE(m.summary, QStringLiteral("First line\n\nSecond line"));
}

void TestPageMetadata::socialTitleWithoutDescription()
{
    // The same title without a description yields no author or handle. The site name "X" is not
    // dropped from the end either, because "on" is not a separator.
    const PageMetadata m = parsed(QStringLiteral("<meta property=og:title content='Ada Lovelace (@ada) on X'>"
                                                 "<meta property=og:site_name content='X'>"));
    QVERIFY(m.author.isEmpty());
    QVERIFY(m.handle.isEmpty());
    QCOMPARE(m.title, QStringLiteral("Ada Lovelace (@ada) on X"));
}

void TestPageMetadata::summaryCutAtGraphemes()
{
    // Each round adds a letter and a combining accent, two UTF-16 units, so the text holds 1400
    // units. The summary keeps 1200, which is 600 whole pairs, with nothing appended after the
    // cut.
    QString long700;
    for (int i = 0; i < 700; ++i)
        long700 += QStringLiteral("e\u0301");
    const PageMetadata m = parsed(
        QStringLiteral("<title>T</title><meta name=description content='") + long700 + QStringLiteral("'>"));
    QCOMPARE(m.summary.size(), 1200);
    QVERIFY(m.summary.endsWith(QStringLiteral("e\u0301")));
}

void TestPageMetadata::controlsStripped()
{
    // Tab and line feed survive; carriage return, bell, U+0085 and the direction marks U+202E and
    // U+2067 vanish without leaving a space.
    QCOMPARE(PageMetadata::stripControls(QStringLiteral("a\tb\nc\rd\u0007e\u202Ef\u2067g\u0085h")),
        QStringLiteral("a\tb\ncdefgh"));
    // Shows that parse applies the stripping to the title, so a page cannot reverse the text shown
    // around it.
    const PageMetadata m = parsed(QStringLiteral("<title>Bad\u202E title\u2069</title>"));
    QCOMPARE(m.title, QStringLiteral("Bad title"));
}

void TestPageMetadata::tidyParagraphs()
{
    // A single line break is kept here, unlike in a title, while runs of breaks become one blank
    // line and the trailing "\r\n " goes.
    QCOMPARE(PageMetadata::tidyParagraphs(QStringLiteral("  one \t two \n three\n\n\n\nfour \r\n ")),
        QStringLiteral("one two\nthree\n\nfour"));
}

VELKA_TEST_GUILESS_MAIN(TestPageMetadata)
} // namespace tst_pagemetadata
#include "tst_pagemetadata.moc"
