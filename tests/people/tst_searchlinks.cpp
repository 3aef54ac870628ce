/*
 * Checks the LinkedIn, X and Google search links built from a first name, a last name and a
 * company. Most checks are table-driven: a data slot fills rows of input and expected text, and
 * the slot of the same name compares one row per run. The full links are tested first, then the
 * placeholder test and the query escaping on their own, and last that the links survive a strict
 * URL parse. The tests share no state, so their order does not matter.
 */
#include "people/searchlinks.h"
#include "support/testmain.h"

#include <QTest>
#include <QUrl>

namespace tst_searchlinks {

class TestSearchLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs slots by name: the one ending in _data runs first, then its partner runs once
    // for each row. Renaming one without the other breaks the pairing.
    void searches_data();
    void searches();
    void placeholderCompanies_data();
    void placeholderCompanies();
    void queryValues_data();
    void queryValues();
    void linksParseAsWebAddresses();
};

void TestSearchLinks::searches_data()
{
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("lastName");
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("linkedIn");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("google");

    // With a real company, LinkedIn searches name and company together, X searches the name alone,
    // and Google searches the company followed by "website".
    QTest::newRow("with a company")
        << "Ada"
        << "Lovelace"
        << "Analytical Engines"
        << "https://www.linkedin.com/search/results/people/?keywords=Ada%20Lovelace%20Analytical%20Engines"
        << "https://x.com/search?q=Ada%20Lovelace&f=user"
        << "https://www.google.com/search?q=Analytical%20Engines%20website";
    // Without a company, Google falls back to the name as an exact phrase; %22 is the escaped
    // quotation mark.
    QTest::newRow("without a company")
        << "Ada"
        << "Lovelace"
        << ""
        << "https://www.linkedin.com/search/results/people/?keywords=Ada%20Lovelace"
        << "https://x.com/search?q=Ada%20Lovelace&f=user"
        << "https://www.google.com/search?q=%22Ada%20Lovelace%22";
    // The company is compared without regard to case or outer white space, so "  Self-Employed \n"
    // gives the same three links as an empty company.
    QTest::newRow("placeholder company")
        << "Ada"
        << "Lovelace"
        << "  Self-Employed \n"
        << "https://www.linkedin.com/search/results/people/?keywords=Ada%20Lovelace"
        << "https://x.com/search?q=Ada%20Lovelace&f=user"
        << "https://www.google.com/search?q=%22Ada%20Lovelace%22";
    // A placeholder must be the whole company, so "Independent Films" is still searched. The empty
    // last name also leaves no extra %20 after "Ada".
    QTest::newRow("company only beginning with a placeholder word")
        << "Ada"
        << ""
        << "Independent Films"
        << "https://www.linkedin.com/search/results/people/?keywords=Ada%20Independent%20Films"
        << "https://x.com/search?q=Ada&f=user"
        << "https://www.google.com/search?q=Independent%20Films%20website";
    QTest::newRow("first name missing leaves no stray space")
        << ""
        << "Lovelace"
        << ""
        << "https://www.linkedin.com/search/results/people/?keywords=Lovelace"
        << "https://x.com/search?q=Lovelace&f=user"
        << "https://www.google.com/search?q=%22Lovelace%22";
    // Runs of spaces, tabs and line breaks shrink to one space inside a field as well as at its
    // ends: "de\nla  Cruz " becomes "de la Cruz".
    QTest::newRow("white space runs inside names and company")
        << " Ada\t"
        << "de\nla  Cruz "
        << "  Acme\t\tLabs "
        << "https://www.linkedin.com/search/results/people/?keywords=Ada%20de%20la%20Cruz%20Acme%20Labs"
        << "https://x.com/search?q=Ada%20de%20la%20Cruz&f=user"
        << "https://www.google.com/search?q=Acme%20Labs%20website";
    // Empty input still gives three links with empty queries, and Google keeps its pair of
    // quotation marks.
    QTest::newRow("no name, no company") << ""
                                         << ""
                                         << ""
                                         << "https://www.linkedin.com/search/results/people/?keywords="
                                         << "https://x.com/search?q=&f=user"
                                         << "https://www.google.com/search?q=%22%22";
    // Marks that would split or end the query, such as & and #, are escaped, while apostrophes and
    // brackets stay. "ë" becomes its two UTF-8 bytes, %C3%AB.
    QTest::newRow("non-ASCII name and marks in the company")
        << "Zoë"
        << "O'Brien (Jr)"
        << "AT&T / R+D #1?"
        << "https://www.linkedin.com/search/results/people/"
           "?keywords=Zo%C3%AB%20O'Brien%20(Jr)%20AT%26T%20%2F%20R%2BD%20%231%3F"
        << "https://x.com/search?q=Zo%C3%AB%20O'Brien%20(Jr)&f=user"
        << "https://www.google.com/search?q=AT%26T%20%2F%20R%2BD%20%231%3F%20website";
}

void TestSearchLinks::searches()
{
    QFETCH(QString, firstName);
    QFETCH(QString, lastName);
    QFETCH(QString, company);
    QFETCH(QString, linkedIn);
    QFETCH(QString, x);
    QFETCH(QString, google);

    const SearchLinks links = SearchLinks::searchLinks(firstName, lastName, company);
    QCOMPARE(links.linkedIn, linkedIn);
    QCOMPARE(links.x, x);
    QCOMPARE(links.google, google);
}

void TestSearchLinks::placeholderCompanies_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<bool>("placeholder");

    QTest::newRow("freelance") << "Freelance" << true;
    QTest::newRow("self-employed") << "self-employed" << true;
    QTest::newRow("self employed") << "SELF EMPLOYED" << true;
    QTest::newRow("own agency") << "Own Agency" << true;
    QTest::newRow("independent") << "independent" << true;
    QTest::newRow("student") << "Student" << true;
    QTest::newRow("none") << "None" << true;
    QTest::newRow("n/a") << " N/A " << true;
    QTest::newRow("retired") << "Retired\n" << true;
    // These four rows fix the limits of the match: extra words before or after count as a real
    // company, and so do "NA" without its slash and "selfemployed" without a separator.
    QTest::newRow("prefix of a company") << "Independent Films" << false;
    QTest::newRow("suffix of a company") << "Acme Freelance" << false;
    QTest::newRow("na without slash") << "NA" << false;
    QTest::newRow("selfemployed") << "selfemployed" << false;
}

void TestSearchLinks::placeholderCompanies()
{
    QFETCH(QString, company);
    QFETCH(bool, placeholder);
    QCOMPARE(SearchLinks::isPlaceholderCompany(company), placeholder);
}

void TestSearchLinks::queryValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("kept marks") << "a-b_c.d!e~f*g'h(i)"
                                << "a-b_c.d!e~f*g'h(i)";
    QTest::newRow("escaped marks") << "a&b?c#d+e/f\"g"
                                   << "a%26b%3Fc%23d%2Be%2Ff%22g";
    QTest::newRow("white space") << "\n  a \t b  \r\n"
                                 << "a%20b";
    // Two no-break spaces collapse into one ordinary escaped space, so text pasted from a web page
    // gives the same query as typed text.
    QTest::newRow("no-break space is white space") << "a\u00A0\u00A0b"
                                                   << "a%20b";
    // Each Hebrew letter takes two UTF-8 bytes, so four letters give eight escapes, in the order
    // the letters are stored.
    QTest::newRow("right-to-left script") << "\u05E9\u05DC\u05D5\u05DD"
                                          << "%D7%A9%D7%9C%D7%95%D7%9D";
}

void TestSearchLinks::queryValues()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(SearchLinks::searchQuery(text), expected);
}

void TestSearchLinks::linksParseAsWebAddresses()
{
    const SearchLinks links = SearchLinks::searchLinks(
        QStringLiteral("Zoë"), QStringLiteral("\u05E9\u05DC\u05D5\u05DD"), QStringLiteral("AT&T"));
    for (const QString &link : { links.linkedIn, links.x, links.google }) {
        const QUrl url(link, QUrl::StrictMode);
        QVERIFY2(url.isValid(), qPrintable(link));
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        // Writing the parsed URL out fully encoded must give back the same text, which shows that
        // QUrl neither adds nor removes an escape.
        QCOMPARE(url.toString(QUrl::FullyEncoded), link);
    }
}

VELKA_TEST_GUILESS_MAIN(TestSearchLinks)
} // namespace tst_searchlinks
#include "tst_searchlinks.moc"
