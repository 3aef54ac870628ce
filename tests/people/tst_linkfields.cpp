/*
 * Checks the rules behind a field for profile links: what an attempt to add its text gives, which
 * edits start an attempt on their own, how a stored link is shown and opened, and which searches
 * are offered. Most checks run from tables: Qt Test calls the slot ending in _data first, then
 * runs its partner once per row, fetching columns by name. The tests call LinkFields functions
 * directly with plain values, share no state and can run in any order.
 */
#include "people/linkfields.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_linkfields {

using Notice = LinkFields::Notice;

class TestLinkFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The strict column separates text the user confirmed with Return from text tried on the way.
    // The same words appear with both values, because only the confirmed attempt may answer with a
    // complaint.
    void attempts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<bool>("clears");
        // The type here must be exactly the one QFETCH names in attempts(), since Qt Test checks
        // the column type when it fetches. An empty optional means nothing was added, or no notice
        // is shown.
        QTest::addColumn<std::optional<QString>>("added");
        QTest::addColumn<std::optional<Notice>>("notice");

        const QString profile = QStringLiteral("https://www.linkedin.com/in/ada-lovelace");
        const std::optional<QString> canonical = ProfileLink::canonical(profile);
        // The rows below dereference canonical, so the table stops here if the sample address is
        // not recognised as a profile.
        QVERIFY(canonical);
        // Shared by all the refusal rows. The comparison is exact, so the curly apostrophe and the
        // long dash have to match the wording the code under test returns.
        const QString notLink
            = QStringLiteral("That doesn’t look like a link — paste the full profile address.");

        // Strict is false here, yet the link is added: a recognised profile needs no Return. What
        // is stored is the canonical form, not the text as pasted.
        QTest::newRow("new profile pasted")
            << profile << false << QStringList() << true << canonical
            << std::optional(Notice { QStringLiteral("Added LinkedIn."), false });
        // A duplicate still clears the field, but adds nothing. Its notice carries false like the
        // one for an added link, while the refusals below carry true.
        QTest::newRow("same profile again")
            << profile << true << QStringList { *canonical } << true << std::optional<QString>()
            << std::optional(Notice { QStringLiteral("Already saved."), false });
        // Without Return, text that is no link stays in the field without a notice, so the user
        // can go on editing.
        QTest::newRow("words pasted") << QStringLiteral("hello there") << false << QStringList() << false
                                      << std::optional<QString>() << std::optional<Notice>();
        QTest::newRow("words and Return")
            << QStringLiteral("hello there") << true << QStringList() << false << std::optional<QString>()
            << std::optional(Notice { notLink, true });
        // Return on an empty or blank field is no mistake worth reporting: nothing is cleared,
        // added or said. The next row holds spaces and a tab to show that blank text counts as
        // empty.
        QTest::newRow("empty Return") << QString() << true << QStringList() << false
                                      << std::optional<QString>() << std::optional<Notice>();
        QTest::newRow("spaces Return") << QStringLiteral("  \t ") << true << QStringList() << false
                                       << std::optional<QString>() << std::optional<Notice>();
        // Having a scheme is not enough to be a link. Script and file addresses get the same
        // refusal as plain words.
        QTest::newRow("script link") << QStringLiteral("javascript:alert(1)") << true << QStringList()
                                     << false << std::optional<QString>()
                                     << std::optional(Notice { notLink, true });
        QTest::newRow("file link") << QStringLiteral("file:///etc/passwd") << true << QStringList() << false
                                   << std::optional<QString>() << std::optional(Notice { notLink, true });
        QTest::newRow("very long words")
            << QString(100000, u'w') << true << QStringList() << false << std::optional<QString>()
            << std::optional(Notice { notLink, true });
    }

    // Each row makes a single call and compares all three parts of its result, so a row fails if
    // the field is cleared without the matching link or notice.
    void attempts()
    {
        QFETCH(QString, text);
        QFETCH(bool, strict);
        QFETCH(QStringList, existing);
        QFETCH(bool, clears);
        QFETCH(std::optional<QString>, added);
        QFETCH(std::optional<Notice>, notice);
        const LinkFields::Attempt attempt = LinkFields::attempt(text, strict, existing);
        QCOMPARE(attempt.clearsField, clears);
        QCOMPARE(attempt.added, added);
        QCOMPARE(attempt.notice, notice);
    }

    // An attempt starts by itself only when the field was empty before and gains enough characters
    // in one change. The pair "x.co" and "x.com" marks the limit: four characters are not tried,
    // five are.
    void onlyAPasteIntoAnEmptyFieldIsTriedAtOnce_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("tried");
        QTest::newRow("typed one letter") << QString() << QStringLiteral("h") << false;
        // The new text has five characters, but the field already held four, so this is typing and
        // not a paste.
        QTest::newRow("typing on") << QStringLiteral("http") << QStringLiteral("https") << false;
        QTest::newRow("four pasted") << QString() << QStringLiteral("x.co") << false;
        QTest::newRow("five pasted") << QString() << QStringLiteral("x.com") << true;
        // Five code units, but two characters: a thumb with its skin tone, and a letter.
        QTest::newRow("combined characters") << QString() << QStringLiteral("👍🏽a") << false;
        QTest::newRow("very long paste") << QString() << QString(100000, u'a') << true;
    }

    void onlyAPasteIntoAnEmptyFieldIsTriedAtOnce()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, tried);
        QCOMPARE(LinkFields::attemptsOnChange(before, after), tried);
    }

    void storedLinksAreShownShort()
    {
        QCOMPARE(LinkFields::displayText(QStringLiteral("https://www.example.com/about/?q=1")),
            QStringLiteral("example.com/about/"));
        const QString github = QStringLiteral("https://github.com/ada");
        QCOMPARE(LinkFields::displayText(github), ProfileLink(github).label);
        QCOMPARE(LinkFields::symbol(ProfileLink(github).kind),
            QStringLiteral("chevron.left.forwardslash.chevron.right"));
        QCOMPARE(LinkFields::symbol(ProfileLink::Kind::website), QStringLiteral("globe"));
        QCOMPARE(LinkFields::symbol(ProfileLink::Kind::x), QStringLiteral("at"));
    }

    void onlyWebLinksOpen_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << QStringLiteral("https://ada.dev") << true;
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("file") << QStringLiteral("file:///home") << false;
        QTest::newRow("control character") << QStringLiteral("https://ada.dev/\u0007") << false;
        // The escape takes exactly four hex digits, so the text after the override character is
        // "gpj". Such a character changes the order in which an address is displayed, and the link
        // is refused for it.
        QTest::newRow("direction override") << QStringLiteral("https://ada.dev/\u202Egpj") << false;
        QTest::newRow("no host") << QStringLiteral("https://") << false;
    }

    // Only the presence of a result is compared, so the table says whether a link opens and not
    // which address results.
    void onlyWebLinksOpen()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        QCOMPARE(LinkFields::openable(link).has_value(), opens);
    }

    void searchesSkipTheKindsTheyHave()
    {
        // Reduces the searches to their names in the order given, so the comparisons below also
        // fix that order.
        const auto names = [](const QList<LinkFields::Search> &searches) {
            QStringList out;
            for (const auto &search : searches)
                out.append(search.name);
            return out;
        };
        const QString first = QStringLiteral("Ada"), last = QStringLiteral("Lovelace"),
                      company = QStringLiteral("Engines");
        QCOMPARE(names(LinkFields::searches(first, last, company, {})),
            (QStringList { QStringLiteral("LinkedIn"), QStringLiteral("X"), QStringLiteral("Google") }));
        // The LinkedIn profile removes the LinkedIn search, and the plain website removes the
        // Google one, which leaves a single search of the three.
        QCOMPARE(
            names(LinkFields::searches(first, last, company,
                { QStringLiteral("https://www.linkedin.com/in/ada"), QStringLiteral("https://ada.dev") })),
            (QStringList { QStringLiteral("X") }));
        for (const auto &search : LinkFields::searches(first, last, company, {}))
            QCOMPARE(search.address.scheme(), QStringLiteral("https"));
        QCOMPARE(LinkFields::searchHelp(QStringLiteral("X")),
            QStringLiteral("Search X — then paste their profile above"));
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output is included at the very end. It names
// the class together with its namespace and therefore has to stand outside the closing brace.
VELKA_TEST_GUILESS_MAIN(TestLinkFields)
} // namespace tst_linkfields
#include "tst_linkfields.moc"
