/*
 * Pins down how a contact is tidied and how links are normalised and compared. Tidying returns a
 * new contact with trimmed texts, merged tags and circles and, where the email's domain allows it,
 * a website added to the links. The link tests cover two strengths of likeness: a canonical form
 * fit for storing, and a looser match key that tells whether two links lead to the same place.
 */
#include "store/contacttidy.h"
#include "store/linkforms.h"
#include "support/testmain.h"

#include <QtTest>

namespace tst_contacttidy {

class TestContactTidy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textsAreTrimmedOnly()
    {
        Contact c;
        c.firstName = QStringLiteral("  Ann ");
        // Two spaces inside the number show that just the ends are trimmed; inner spacing is kept.
        c.phone = QStringLiteral(" +1 (555)  0101 ");
        c.notes = QStringLiteral("\n first line\n\n second line \n");
        const Contact t = tidied(c);
        QCOMPARE(t.firstName, QStringLiteral("Ann"));
        QCOMPARE(t.phone, QStringLiteral("+1 (555)  0101"));
        QCOMPARE(t.notes, QStringLiteral("first line\n\n second line"));
        QCOMPARE(c.firstName, QStringLiteral("  Ann ")); // the original stays as it was
        // Values that are not text pass through unchanged.
        QCOMPARE(t.createdAt, c.createdAt);
        QCOMPARE(t.cadenceDays, c.cadenceDays);
    }

    void tagsAndCircles()
    {
        Contact c;
        // Tags are trimmed and put in lower case before they are compared, so " Design" and
        // "design" become one entry. The empty tag is dropped.
        c.tags = { QStringLiteral(" Design"), QStringLiteral("design"), QString(), QStringLiteral("AI") };
        // Circles keep the case of their first spelling but are compared without it, and runs of
        // spaces shrink to one. The blank name and the one with a control character inside are
        // dropped whole.
        c.circles = { QStringLiteral("  Founders   dinner "), QStringLiteral("founders DINNER"),
            QStringLiteral("   "), QStringLiteral("Book club"), QStringLiteral("Bell\u0007ringers") };
        const Contact t = tidied(c);
        QCOMPARE(t.tags, (QStringList { QStringLiteral("design"), QStringLiteral("ai") }));
        QCOMPARE(t.circles, (QStringList { QStringLiteral("Founders dinner"), QStringLiteral("Book club") }));
    }

    void website_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("company") << "ann@acme.com" << QStringList() << QStringList { "https://acme.com" };
        // Subdomains are cut away: mail.eu.acme.com gives acme.com.
        QTest::newRow("subdomain") << "ann@mail.eu.acme.com" << QStringList()
                                   << QStringList { "https://acme.com" };
        // Here co.uk counts as the suffix, so three labels stay; keeping the last two would give
        // co.uk itself.
        QTest::newRow("country domain")
            << "ann@mail.acme.co.uk" << QStringList() << QStringList { "https://acme.co.uk" };
        QTest::newRow("spaces around")
            << "  ann@acme.com " << QStringList() << QStringList { "https://acme.com" };
        QTest::newRow("angle brackets")
            << "Ann <ann@acme.com>" << QStringList() << QStringList { "https://acme.com" };
        // A mail provider's domain says nothing about the person's own site, so no link is added.
        // The next row shows that this also holds below a country suffix.
        QTest::newRow("free mail") << "ann@gmail.com" << QStringList() << QStringList();
        QTest::newRow("free mail subdomain") << "ann@mail.yahoo.co.uk" << QStringList() << QStringList();
        // The names example.com and .test are reserved by standard and cannot be a real site.
        QTest::newRow("reserved example") << "ann@example.com" << QStringList() << QStringList();
        QTest::newRow("test domain") << "ann@corp.test" << QStringList() << QStringList();
        // This row and the three after it hold malformed addresses, which add no link and raise no
        // error.
        QTest::newRow("no at") << "acme.com" << QStringList() << QStringList();
        QTest::newRow("nothing after at") << "ann@" << QStringList() << QStringList();
        QTest::newRow("empty domain label") << "ann@acme..com" << QStringList() << QStringList();
        QTest::newRow("empty first label") << "ann@.com" << QStringList() << QStringList();
        QTest::newRow("regional free mail") << "ann@cox.net" << QStringList() << QStringList();
        // A website already present keeps the derived one out, even on another domain.
        QTest::newRow("has a website")
            << "ann@acme.com" << QStringList { "https://other.org" } << QStringList { "https://other.org" };
        // A profile on a social network does not count as a website, so the derived link is added
        // after it.
        QTest::newRow("only a network") << "ann@acme.com" << QStringList { "https://linkedin.com/in/ann" }
                                        << QStringList { "https://linkedin.com/in/ann", "https://acme.com" };
        // The stored link stays as written; tidying does not rewrite it to the canonical form.
        QTest::newRow("same site differently") << "ann@acme.com" << QStringList { "https://www.acme.com/" }
                                               << QStringList { "https://www.acme.com/" };
    }

    void website()
    {
        QFETCH(QString, email);
        QFETCH(QStringList, links);
        QFETCH(QStringList, expected);
        Contact c;
        c.email = email;
        c.links = links;
        const Contact t = tidied(c);
        QCOMPARE(t.links, expected);
        // Finding the website leaves the email itself merely trimmed, angle brackets included.
        QCOMPARE(t.email, email.trimmed());
    }

    void tidyingIsStable()
    {
        Contact c;
        c.firstName = QStringLiteral(" Ann ");
        c.email = QStringLiteral(" ann@acme.com");
        c.tags = { QStringLiteral("X"), QStringLiteral("x ") };
        c.circles = { QStringLiteral("a  b"), QStringLiteral("A B") };
        const Contact once = tidied(c);
        QCOMPARE(tidied(once), once);
    }

    void canonicalLinks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // empty: no canonical form
        QTest::newRow("trailing punctuation") << "https://acme.com/a)."
                                              << "https://acme.com/a";
        QTest::newRow("inner space") << "https://acme.com/a b"
                                     << "";
        QTest::newRow("bare domain with path") << "acme.com/team"
                                               << "https://acme.com/team";
        QTest::newRow("single word") << "acme"
                                     << "";
        // With a port but no scheme the text is refused, although the bare domain with a path is
        // accepted.
        QTest::newRow("bare domain with port") << "acme.com:8080"
                                               << "";
        QTest::newRow("other scheme") << "ftp://acme.com/file"
                                      << "";
        // The port is judged by the scheme as written. 80 is the default for http and goes away;
        // 443 in the next row is not, so it stays even after the change to https.
        QTest::newRow("http 80") << "http://acme.com:80/x"
                                 << "https://acme.com/x";
        QTest::newRow("http 443 keeps port") << "http://acme.com:443/x"
                                             << "https://acme.com:443/x";
        QTest::newRow("https 443") << "https://acme.com:443/x"
                                   << "https://acme.com/x";
        // Host names ignore case but paths may not, so the path keeps its capitals while the
        // fragment is dropped.
        QTest::newRow("host case and fragment") << "https://WWW.Acme.com/Path#top"
                                                << "https://www.acme.com/Path";
        QTest::newRow("root") << "https://acme.com/"
                              << "https://acme.com";
        // One trailing slash is removed, not the whole run: /a// becomes /a/.
        QTest::newRow("double slash") << "https://acme.com/a//"
                                      << "https://acme.com/a/";
        // On a network's profile link the whole query goes, not just known tracking names.
        QTest::newRow("network query") << "https://www.linkedin.com/in/ann?trk=x"
                                       << "https://www.linkedin.com/in/ann";
        // Tracking names match whole and without regard to case: UTM_source and ref go, while
        // referrer stays because it merely begins with ref.
        QTest::newRow("tracking") << "https://acme.com/p?UTM_source=x&id=3&ref=y&referrer=z"
                                  << "https://acme.com/p?id=3&referrer=z";
        QTest::newRow("only tracking") << "https://acme.com/p?fbclid=1"
                                       << "https://acme.com/p";
    }

    void canonicalLinks()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const std::optional<QString> form = LinkForms::canonical(text);
        // On failure the message shows the form that should not have been there.
        if (expected.isEmpty())
            QVERIFY2(!form, qPrintable(form.value_or(QString())));
        else
            QCOMPARE(form.value_or(QStringLiteral("<none>")), expected);
    }

    void matchKeys()
    {
        // The key ignores the scheme, the m. prefix, letter case in the path, the trailing slash
        // and the query, and it treats twitter.com and x.com as one site.
        QCOMPARE(LinkForms::matchKey(QStringLiteral("https://m.twitter.com/Ann/")),
            LinkForms::matchKey(QStringLiteral("http://x.com/ann?x=1")));
        // The new text matches a link already in the list, so the list keeps its one entry in the
        // old spelling.
        QCOMPARE(LinkForms::adding(
                     QStringLiteral("www.acme.com/team/"), { QStringLiteral("https://acme.com/team") }),
            QStringList { QStringLiteral("https://acme.com/team") });
        QCOMPARE(LinkForms::adding(QStringLiteral("not a link"), {}), QStringList());
    }
};

VELKA_TEST_GUILESS_MAIN(TestContactTidy)
} // namespace tst_contacttidy
#include "tst_contacttidy.moc"
