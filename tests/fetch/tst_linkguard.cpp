// The text test of an address and the tests of resolved addresses: every refused range, and
// every spelling a URL parser accepts for a local or numeric host.

#include "fetch/fetchguard.h"
#include "fetch/linkguard.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_linkguard {

// Qt Test runs a slot once for each row of the slot with the same name and _data at the end, so a
// new case is normally one more row. The text test and the address tests are separate layers and
// may disagree on the same address.
class TestLinkGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fetchableUrl_data();
    void fetchableUrl();
    void ipv4_data();
    void ipv4();
    void ipv6_data();
    void ipv6();
    void wrongLengthIsRefused();
    void everyResolvedAddressMustPass();
    void productionResolverRefusesLocalNames();
};

void TestLinkGuard::fetchableUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("fetchable");

    QTest::newRow("ordinary") << "https://example.com/a/b" << true;
    QTest::newRow("capitals") << "HTTPS://EXAMPLE.COM/a" << true;
    QTest::newRow("http") << "http://example.com/" << false;
    QTest::newRow("ftp") << "ftp://example.com/" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("no scheme") << "example.com/a" << false;
    QTest::newRow("user") << "https://user@example.com/" << false;
    QTest::newRow("user and password") << "https://user:pw@example.com/" << false;
    QTest::newRow("password only") << "https://:pw@example.com/" << false;
    // Nothing stands before the @, so a check for a non-empty user name alone would let this one
    // through.
    QTest::newRow("empty user info") << "https://@example.com/" << false;
    // A port of its own is no reason to refuse.
    QTest::newRow("port") << "https://example.com:8443/" << true;
    QTest::newRow("localhost") << "https://localhost/" << false;
    QTest::newRow("LOCALHOST") << "https://LocalHost/" << false;
    // A trailing dot names the same host in DNS, so the name has to be compared without it.
    QTest::newRow("localhost trailing dot") << "https://localhost./" << false;
    // Host name processing maps fullwidth letters to plain ones, so this becomes localhost and
    // must be judged after that mapping.
    QTest::newRow("fullwidth localhost")
        << QStringLiteral("https://\uFF4C\uFF4F\uFF43\uFF41\uFF4C\uFF48\uFF4F\uFF53\uFF54/") << false;
    QTest::newRow("single label") << "https://intranet/" << false;
    QTest::newRow("single label trailing dot") << "https://intranet./" << false;
    QTest::newRow("ipv6 loopback") << "https://[::1]/" << false;
    // The address test further down accepts 2001:db8::1, but the text test refuses a literal
    // whatever range it is in, as it does for 8.8.8.8.
    QTest::newRow("ipv6 public") << "https://[2001:db8::1]/" << false;
    // The %25 is an escaped percent sign, which separates the address from its zone.
    QTest::newRow("ipv6 with zone") << "https://[fe80::1%25eth0]/" << false;
    QTest::newRow("ipv4 mapped literal") << "https://[::ffff:127.0.0.1]/" << false;
    QTest::newRow(".local") << "https://printer.local/" << false;
    QTest::newRow(".local trailing dot") << "https://printer.local./" << false;
    QTest::newRow(".localhost") << "https://app.localhost/" << false;
    QTest::newRow(".internal") << "https://db.internal/" << false;
    QTest::newRow(".lan") << "https://nas.lan/" << false;
    QTest::newRow(".home") << "https://router.home/" << false;
    QTest::newRow(".arpa") << "https://1.0.0.127.in-addr.arpa/" << false;
    // The ideographic full stop counts as a dot between labels, so the host is nas.lan.
    QTest::newRow("ideographic dot before lan") << QStringLiteral("https://nas\u3002lan/") << false;
    // The suffix rules look at the last label as a whole: here "local" is the first label, and in
    // the next row "mylan" merely ends in the letters of a refused one.
    QTest::newRow("local in the middle") << "https://local.example.com/" << true;
    QTest::newRow("last label ends in lan") << "https://example.mylan/" << true;
    QTest::newRow("dotted decimal") << "https://127.0.0.1/" << false;
    QTest::newRow("public dotted decimal") << "https://8.8.8.8/" << false;
    QTest::newRow("dotted decimal trailing dot") << "https://127.0.0.1./" << false;
    QTest::newRow("short form") << "https://127.1/" << false;
    QTest::newRow("three pieces") << "https://10.0.1/" << false;
    QTest::newRow("decimal") << "https://2130706433/" << false;
    QTest::newRow("hex") << "https://0x7f000001/" << false;
    QTest::newRow("hex pieces") << "https://0x7f.0.0.1/" << false;
    QTest::newRow("hex short") << "https://0x7f.1/" << false;
    // A leading zero means octal: 0177 is 1 * 64 + 7 * 8 + 7 = 127.
    QTest::newRow("octal pieces") << "https://0177.0.0.01/" << false;
    QTest::newRow("octal whole") << "https://017700000001/" << false;
    // No label is left once the dots are taken away.
    QTest::newRow("only dots") << "https://.../" << false;
    QTest::newRow("fullwidth digits")
        << QStringLiteral("https://\uFF11\uFF12\uFF17\uFF0E\uFF10\uFF0E\uFF10\uFF0E\uFF11/") << false;
    // The last piece is a letter without 0x, so the host is a name and not a number, despite its
    // numeric start.
    QTest::newRow("number and letter") << "https://1.2.3.a/" << true;
    QTest::newRow("idn") << QStringLiteral("https://b\u00FCcher.example/") << true;
    // The first letter is Cyrillic. Look-alike names are accepted: the test asks where a name may
    // lead, not whom it resembles.
    QTest::newRow("idn homograph") << QStringLiteral("https://\u0430pple.com/") << true;
    QTest::newRow("token") << "https://example.com/?token=1" << false;
    // The parameter's name decides, in either case and with or without a value.
    QTest::newRow("TOKEN no value") << "https://example.com/?a=1&TOKEN" << false;
    QTest::newRow("token empty value") << "https://example.com/?x=&token=" << false;
    // %74 is "t", so names have to be unescaped before they are compared.
    QTest::newRow("percent-escaped name") << "https://example.com/?%74oken=1" << false;
    QTest::newRow("access_token") << "https://example.com/?access_token=1" << false;
    QTest::newRow("id_token") << "https://example.com/?id_token=1" << false;
    QTest::newRow("code") << "https://example.com/?code=1" << false;
    QTest::newRow("key") << "https://example.com/?key=1" << false;
    QTest::newRow("api_key") << "https://example.com/?api_key=1" << false;
    QTest::newRow("apikey") << "https://example.com/?apikey=1" << false;
    QTest::newRow("sig") << "https://example.com/?sig=1" << false;
    QTest::newRow("signature") << "https://example.com/?signature=1" << false;
    QTest::newRow("auth") << "https://example.com/?auth=1" << false;
    QTest::newRow("session") << "https://example.com/?session=1" << false;
    QTest::newRow("sessionid") << "https://example.com/?sessionid=1" << false;
    QTest::newRow("otp") << "https://example.com/?otp=1" << false;
    QTest::newRow("password") << "https://example.com/?password=1" << false;
    QTest::newRow("secret") << "https://example.com/?secret=1" << false;
    QTest::newRow("magic") << "https://example.com/?magic=1" << false;
    QTest::newRow("ticket") << "https://example.com/?ticket=1" << false;
    // Names are compared whole: each of these contains a refused word without being one.
    QTest::newRow("tokens") << "https://example.com/?tokens=1&mytoken=2&auth_code=3&key2=4" << true;
    QTest::newRow("secret word as value") << "https://example.com/?q=token" << true;
    // A fragment stays in the client and isn't sent to the server, so its content doesn't matter.
    QTest::newRow("fragment") << "https://example.com/#token=1" << true;
    QTest::newRow("empty query") << "https://example.com/?" << true;
}

void TestLinkGuard::fetchableUrl()
{
    QFETCH(QString, url);
    QFETCH(bool, fetchable);
    QCOMPARE(isFetchableURL(QUrl(url)), fetchable);
}

void TestLinkGuard::ipv4_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("isPublic");
    QTest::newRow("0/8") << "0.1.2.3" << false;
    QTest::newRow("10/8") << "10.255.0.1" << false;
    // A prefix of 10 bits fixes the top two bits of the second byte, so the range runs from 100.64
    // to 100.127; the rows take its two ends and the first address after it.
    QTest::newRow("100.64/10") << "100.64.0.1" << false;
    QTest::newRow("100.127") << "100.127.255.255" << false;
    QTest::newRow("after 100.64/10") << "100.128.0.1" << true;
    QTest::newRow("127/8") << "127.8.9.10" << false;
    QTest::newRow("169.254/16") << "169.254.169.254" << false;
    // A prefix of 12 bits covers second bytes 16 to 31, so 15 and 32 on either side are public.
    QTest::newRow("172.16/12 end") << "172.31.255.255" << false;
    QTest::newRow("after 172.16/12") << "172.32.0.1" << true;
    QTest::newRow("before 172.16/12") << "172.15.255.255" << true;
    QTest::newRow("192.0.0/24") << "192.0.0.200" << false;
    QTest::newRow("after 192.0.0/24") << "192.0.1.1" << true;
    QTest::newRow("192.168/16") << "192.168.1.1" << false;
    // A prefix of 15 bits takes in both 198.18 and 198.19.
    QTest::newRow("198.18/15 end") << "198.19.255.255" << false;
    QTest::newRow("after 198.18/15") << "198.20.0.1" << true;
    // From 224 upwards nothing is public: multicast comes first, then the reserved block with
    // broadcast at its end.
    QTest::newRow("last public") << "223.255.255.255" << true;
    QTest::newRow("multicast") << "224.0.0.1" << false;
    QTest::newRow("reserved") << "240.0.0.1" << false;
    QTest::newRow("broadcast") << "255.255.255.255" << false;
    QTest::newRow("public") << "8.8.8.8" << true;
}

void TestLinkGuard::ipv4()
{
    QFETCH(QString, address);
    QFETCH(bool, isPublic);
    // The numeric test and the one taking a QHostAddress must agree on each row.
    QCOMPARE(isPublicIPv4(QHostAddress(address).toIPv4Address()), isPublic);
    QCOMPARE(isPublicAddress(QHostAddress(address)), isPublic);
}

void TestLinkGuard::ipv6_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("isPublic");
    QTest::newRow("unspecified") << "::" << false;
    QTest::newRow("loopback") << "::1" << false;
    QTest::newRow("::ff") << "::ff" << false;
    QTest::newRow("compatible loopback") << "::127.0.0.1" << false;
    QTest::newRow("compatible private") << "::10.0.0.1" << false;
    // In ::a.b.c.d the last four bytes are an IPv4 address, and the verdict is the one for that
    // address.
    QTest::newRow("compatible public") << "::8.8.8.8" << true;
    // The last four bytes are 00 00 01 00, which read as 0.0.1.0.
    QTest::newRow("::100 is in 0/8") << "::100" << false;
    QTest::newRow("mapped private") << "::ffff:10.0.0.1" << false;
    QTest::newRow("mapped loopback") << "::ffff:127.0.0.1" << false;
    QTest::newRow("mapped public") << "::ffff:8.8.8.8" << true;
    // One more zero group than the mapped form ::ffff:8.8.8.8. This range is refused even when the
    // address inside is public.
    QTest::newRow("translated ::ffff:0:0/96") << "::ffff:0:8.8.8.8" << false;
    QTest::newRow("nat64 private") << "64:ff9b::a00:1" << false;
    QTest::newRow("nat64 public") << "64:ff9b::808:808" << true;
    QTest::newRow("nat64 local use") << "64:ff9b:1::808:808" << false;
    QTest::newRow("6to4 private") << "2002:c0a8:0101::1" << false;
    QTest::newRow("6to4 loopback") << "2002:7f00:1::" << false;
    QTest::newRow("6to4 public") << "2002:808:808::1" << true;
    QTest::newRow("teredo private client") << "2001:0:4136:e378:8000:63bf:f5ff:fffe" << false;
    QTest::newRow("teredo public client") << "2001:0:4136:e378:8000:63bf:f7f7:f7f7" << true;
    QTest::newRow("unique local fc") << "fc00::1" << false;
    QTest::newRow("unique local fd") << "fd12::1" << false;
    QTest::newRow("link-local") << "fe80::1" << false;
    // The prefix fe80::/10 reaches up to febf, not just fe80.
    QTest::newRow("link-local end") << "febf::1" << false;
    QTest::newRow("site-local") << "fec0::1" << false;
    QTest::newRow("multicast") << "ff02::1" << false;
    QTest::newRow("documentation") << "2001:db8::1" << true;
    QTest::newRow("public") << "2606:4700::1111" << true;
}

void TestLinkGuard::ipv6()
{
    QFETCH(QString, address);
    QFETCH(bool, isPublic);
    const QHostAddress host(address);
    // A mistyped row would parse to a null address, which is refused, and a row expecting false
    // would pass for the wrong reason.
    QVERIFY(!host.isNull());
    const Q_IPV6ADDR raw = host.toIPv6Address();
    // The length is given because the raw bytes contain zeros, which would otherwise end the
    // string.
    QCOMPARE(isPublicIPv6(QByteArray(reinterpret_cast<const char *>(raw.c), 16)), isPublic);
    QCOMPARE(isPublicAddress(host), isPublic);
}

void TestLinkGuard::wrongLengthIsRefused()
{
    // Sixteen bytes of 0x20 would fall in none of the ranges refused above, so it is the length
    // alone that is tested.
    QVERIFY(!isPublicIPv6(QByteArray(15, '\x20')));
    QVERIFY(!isPublicIPv6(QByteArray(17, '\x20')));
    QVERIFY(!isPublicAddress(QHostAddress()));
}

void TestLinkGuard::everyResolvedAddressMustPass()
{
    QList<QHostAddress> answer;
    int lookups = 0;
    FetchGuard guard = FetchGuard::production();
    // Captures by reference, so assigning to answer below changes what the next isAllowed call
    // resolves to. The other checks remain the production ones.
    guard.resolve = [&](const QString &, std::chrono::milliseconds) {
        ++lookups;
        return answer;
    };
    const QUrl url(QStringLiteral("https://news.example.com/story"));

    answer = { QHostAddress(QStringLiteral("93.184.216.34")), QHostAddress(QStringLiteral("2606:2800::1")) };
    QVERIFY(guard.isAllowed(url));
    // The private address comes second, so looking at the first answer alone would miss it.
    answer = { QHostAddress(QStringLiteral("93.184.216.34")), QHostAddress(QStringLiteral("10.0.0.1")) };
    QVERIFY(!guard.isAllowed(url));
    answer = { QHostAddress(QStringLiteral("::ffff:192.168.0.1")) };
    QVERIFY(!guard.isAllowed(url));
    // An empty answer needs its own refusal: "all addresses are public" holds trivially for an
    // empty list.
    answer = {};
    QVERIFY(!guard.isAllowed(url));
    answer = { QHostAddress() };
    QVERIFY(!guard.isAllowed(url));

    // A refused text never reaches the resolver.
    lookups = 0;
    answer = { QHostAddress(QStringLiteral("93.184.216.34")) };
    // The address set here would pass, so only the http scheme can cause the refusal.
    QVERIFY(!guard.isAllowed(QUrl(QStringLiteral("http://news.example.com/"))));
    QCOMPARE(lookups, 0);
}

void TestLinkGuard::productionResolverRefusesLocalNames()
{
    // Numeric names resolve without a network; each is refused by what it resolves to even if the
    // text test were to let it through.
    QVERIFY(!isPublicHost(QStringLiteral("127.0.0.1")));
    QVERIFY(!isPublicHost(QStringLiteral("0x7f.1")));
    QVERIFY(!isPublicHost(QStringLiteral("::1")));
    QVERIFY(!isPublicHost(QString()));
    // isPublicHost judges the address and not the spelling; refusing numeric hosts as such is left
    // to the text test.
    QVERIFY(isPublicHost(QStringLiteral("8.8.8.8")));
}

VELKA_TEST_GUILESS_MAIN(TestLinkGuard)
} // namespace tst_linkguard
#include "tst_linkguard.moc"
