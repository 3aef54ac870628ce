#include "people/profilelinks.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_profilelinks {

using Kind = ProfileLink::Kind;

class TestProfileLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void canonicalForms_data();
    void canonicalForms();
    void sameLinks_data();
    void sameLinks();
    void addingKeepsTheListWhenNothingNew();
    void labels_data();
    void labels();
    void containsAKind();
    void webAddresses_data();
    void webAddresses();
    void websiteFromEmail_data();
    void websiteFromEmail();
    void personalMailDomainsAreSixtyOne();
};

void TestProfileLinks::canonicalForms_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected"); // empty: no canonical form

    QTest::newRow("closing parenthesis") << "https://example.com/page)"
                                         << "https://example.com/page";
    QTest::newRow("bracket and full stop") << "https://example.com/a]."
                                           << "https://example.com/a";
    QTest::newRow("comma and semicolon") << "https://example.com/a,;"
                                         << "https://example.com/a";
    QTest::newRow("surrounding white space") << "  https://example.com/x \n"
                                             << "https://example.com/x";
    QTest::newRow("space inside") << "https://example.com/a b"
                                  << "";
    QTest::newRow("bare domain with path") << "example.com/path"
                                           << "https://example.com/path";
    QTest::newRow("bare domain") << "Example.com"
                                 << "https://example.com";
    QTest::newRow("single word") << "example"
                                 << "";
    QTest::newRow("bare domain with port") << "example.com:8080"
                                           << "";
    QTest::newRow("bare domain with query") << "example.com?a=1"
                                            << "";
    QTest::newRow("file transfer") << "ftp://example.com/file"
                                   << "";
    QTest::newRow("mail address") << "mailto:jane@example.com"
                                  << "";
    QTest::newRow("host without dot") << "http://localhost/a"
                                      << "";
    QTest::newRow("http on 80") << "http://example.com:80/a"
                                << "https://example.com/a";
    QTest::newRow("http on 443 keeps it") << "http://example.com:443/a"
                                          << "https://example.com:443/a";
    QTest::newRow("https on 443") << "https://example.com:443/a"
                                  << "https://example.com/a";
    QTest::newRow("other port stays") << "https://example.com:8443/a"
                                      << "https://example.com:8443/a";
    QTest::newRow("host lower, www kept, path case kept") << "HTTPS://WWW.Example.COM/Path/To"
                                                          << "https://www.example.com/Path/To";
    QTest::newRow("fragment goes") << "https://example.com/a#part"
                                   << "https://example.com/a";
    QTest::newRow("root without slash") << "https://example.com/"
                                        << "https://example.com";
    QTest::newRow("two slashes keep one") << "https://example.com/a//"
                                          << "https://example.com/a/";
    QTest::newRow("network loses whole query") << "https://www.linkedin.com/in/jane?trk=abc&x=1"
                                               << "https://www.linkedin.com/in/jane";
    QTest::newRow("tracking items go, others stay in order")
        << "https://example.com/a?utm_source=x&id=3&UTM_Medium=y&referrer=z&ref=q&fbclid=1&gclid=2&mc_cid=4"
        << "https://example.com/a?id=3&referrer=z";
    QTest::newRow("only tracking: no question mark") << "https://example.com/a?utm_source=x"
                                                     << "https://example.com/a";
    QTest::newRow("query without tracking untouched") << "https://example.com/a?b=1&a=%20x"
                                                      << "https://example.com/a?b=1&a=%20x";
    QTest::newRow("root with query") << "https://example.com?q=1"
                                     << "https://example.com/?q=1";
}

void TestProfileLinks::canonicalForms()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    const std::optional<QString> result = ProfileLink::canonical(input);
    if (expected.isEmpty())
        QVERIFY(!result);
    else
        QCOMPARE(result.value_or(QStringLiteral("<none>")), expected);
}

void TestProfileLinks::sameLinks_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("added");

    QTest::newRow("www label") << "https://www.example.com/a"
                               << "example.com/a";
    QTest::newRow("m label") << "https://m.facebook.com/jane"
                             << "https://facebook.com/jane";
    QTest::newRow("mobile label") << "https://mobile.x.com/jane"
                                  << "https://x.com/jane";
    QTest::newRow("former twitter domain") << "https://twitter.com/jane"
                                           << "https://x.com/jane";
    QTest::newRow("trailing slashes") << "https://example.com/a"
                                      << "https://example.com/a//";
    QTest::newRow("path case") << "https://x.com/Jane"
                               << "https://x.com/jane";
    QTest::newRow("scheme, port and query") << "http://example.com:8080/a?x=1"
                                            << "https://example.com/a";
}

void TestProfileLinks::sameLinks()
{
    QFETCH(QString, stored);
    QFETCH(QString, added);
    QCOMPARE(ProfileLink::matchKey(stored), ProfileLink::matchKey(*ProfileLink::canonical(added)));
    const QStringList links { QStringLiteral("https://github.com/jane"), stored };
    QCOMPARE(ProfileLink::adding(added, links), links);
}

void TestProfileLinks::addingKeepsTheListWhenNothingNew()
{
    const QStringList links { QStringLiteral("https://github.com/jane") };
    QCOMPARE(ProfileLink::adding(QStringLiteral("not a link"), links), links);
    QCOMPARE(ProfileLink::adding(QStringLiteral("x.com/jane)."), links),
        (QStringList { QStringLiteral("https://github.com/jane"), QStringLiteral("https://x.com/jane") }));
    QCOMPARE(ProfileLink::matchKey(QStringLiteral("Not A URL")), QStringLiteral("not a url"));
}

void TestProfileLinks::labels_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("network");

    QTest::newRow("x intent") << "https://x.com/intent/tweet" << Kind::x << "X"
                              << "X";
    QTest::newRow("x home") << "https://twitter.com/home" << Kind::x << "X"
                            << "X";
    QTest::newRow("x account") << "https://twitter.com/@jane" << Kind::x << "@jane"
                               << "X";
    QTest::newRow("instagram post") << "https://www.instagram.com/p/abc" << Kind::instagram << "Instagram"
                                    << "Instagram";
    QTest::newRow("instagram reel") << "https://instagram.com/reel/abc" << Kind::instagram << "Instagram"
                                    << "Instagram";
    QTest::newRow("github repository") << "https://github.com/owner/repo" << Kind::github << "GitHub · owner"
                                       << "GitHub";
    QTest::newRow("threads") << "https://www.threads.net/@jane" << Kind::threads << "@jane"
                             << "Threads";
    QTest::newRow("bluesky profile") << "https://bsky.app/profile/jane.bsky.social" << Kind::bluesky
                                     << "@jane.bsky.social"
                                     << "Bluesky";
    QTest::newRow("bluesky other") << "https://bsky.app/search" << Kind::bluesky << "Bluesky"
                                   << "Bluesky";
    QTest::newRow("youtube handle") << "https://youtube.com/@chan" << Kind::youtube << "@chan"
                                    << "YouTube";
    QTest::newRow("youtube video") << "https://m.youtube.com/watch?v=1" << Kind::youtube << "YouTube"
                                   << "YouTube";
    QTest::newRow("tiktok handle") << "https://www.tiktok.com/@tt" << Kind::tiktok << "@tt"
                                   << "TikTok";
    QTest::newRow("substack publication")
        << "https://news.letters.substack.com/p/x" << Kind::substack << "Substack · news.letters"
        << "Substack";
    QTest::newRow("substack itself") << "https://substack.com/home" << Kind::substack << "Substack"
                                     << "Substack";
    QTest::newRow("linkedin never has a handle")
        << "https://linkedin.com/in/jane" << Kind::linkedin << "LinkedIn"
        << "LinkedIn";
    QTest::newRow("facebook short domain") << "https://fb.com/jane" << Kind::facebook << "Facebook"
                                           << "Facebook";
    QTest::newRow("website short path")
        << "https://www.example.com/about/" << Kind::website << "example.com/about"
        << "Website";
    QTest::newRow("website long path")
        << "https://example.com/a/very/long/path" << Kind::website << "example.com"
        << "Website";
    QTest::newRow("website root") << "https://example.com/" << Kind::website << "example.com"
                                  << "Website";
    QTest::newRow("not a url") << "not a url" << Kind::website << "not a url"
                               << "Website";
    QTest::newRow("lookalike host") << "https://notx.com/jane" << Kind::website << "notx.com/jane"
                                    << "Website";
}

void TestProfileLinks::labels()
{
    QFETCH(QString, link);
    QFETCH(Kind, kind);
    QFETCH(QString, label);
    QFETCH(QString, network);
    const ProfileLink profile(link);
    QCOMPARE(profile.url, link);
    QCOMPARE(profile.kind, kind);
    QCOMPARE(profile.label, label);
    QCOMPARE(profile.network, network);
}

void TestProfileLinks::containsAKind()
{
    const QStringList links { QStringLiteral("https://example.com"), QStringLiteral("https://x.com/jane") };
    QVERIFY(ProfileLink::contains(Kind::x, links));
    QVERIFY(ProfileLink::contains(Kind::website, links));
    QVERIFY(!ProfileLink::contains(Kind::github, links));
    QVERIFY(!ProfileLink::contains(Kind::website, {}));
    QCOMPARE(ProfileLink::kindFromStoredValue(QStringLiteral("bluesky")), Kind::bluesky);
    QVERIFY(!ProfileLink::kindFromStoredValue(QStringLiteral("Bluesky")));
}

void TestProfileLinks::webAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("opens");
    QTest::newRow("https") << " https://example.com/a \n" << true;
    QTest::newRow("upper-case scheme") << "HTTP://example.com" << true;
    QTest::newRow("bare domain") << "example.com" << false;
    QTest::newRow("other scheme") << "ftp://example.com" << false;
    QTest::newRow("no host") << "https://" << false;
}

void TestProfileLinks::webAddresses()
{
    QFETCH(QString, text);
    QFETCH(bool, opens);
    QCOMPARE(ProfileLink::webURL(text).has_value(), opens);
}

void TestProfileLinks::websiteFromEmail_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("website");

    QTest::newRow("company subdomain") << "jane@mail.Acme.com"
                                       << "https://acme.com";
    QTest::newRow("country domain") << "jane@eu.acme.co.uk"
                                    << "https://acme.co.uk";
    QTest::newRow("name and angle brackets") << "Jane <jane@acme.io>"
                                             << "https://acme.io";
    QTest::newRow("personal provider") << "jane@gmail.com"
                                       << "";
    QTest::newRow("personal provider subdomain") << "jane@eu.gmail.com"
                                                 << "";
    QTest::newRow("regional personal provider") << "jane@mail.yahoo.co.uk"
                                                << "";
    QTest::newRow("reserved example") << "jane@example.com"
                                      << "";
    QTest::newRow("below reserved example") << "jane@sub.example.org"
                                            << "";
    QTest::newRow("test label") << "jane@acme.test"
                                << "";
    QTest::newRow("local label") << "jane@printer.local"
                                 << "";
    QTest::newRow("no at") << "jane"
                           << "";
    QTest::newRow("nothing after at") << "jane@"
                                      << "";
    QTest::newRow("no dot") << "jane@localhost"
                            << "";
    QTest::newRow("empty label") << "jane@.com"
                                 << "";
}

void TestProfileLinks::websiteFromEmail()
{
    QFETCH(QString, email);
    QFETCH(QString, website);
    const std::optional<QString> result = ProfileLink::websiteFromEmail(email);
    if (website.isEmpty())
        QVERIFY(!result);
    else
        QCOMPARE(result.value_or(QStringLiteral("<none>")), website);
}

void TestProfileLinks::personalMailDomainsAreSixtyOne()
{
    QCOMPARE(ProfileLink::personalMailDomains().size(), 61);
    QVERIFY(ProfileLink::personalMailDomains().contains(QStringLiteral("privaterelay.appleid.com")));
}

VELKA_TEST_GUILESS_MAIN(TestProfileLinks)
} // namespace tst_profilelinks
#include "tst_profilelinks.moc"
