// One row of the Sources page: the tile's letter, the summary that only repeats the title, the
// age of an undated item, who it fits (all of them, in the locale's list form), the strength and
// the tooltip of the first person.

#include "sources/sourceitemrowlook.h"
#include "support/testmain.h"

#include <QLocale>
#include <QTest>
#include <QTimeZone>

namespace tst_sourceitemrowlook {

namespace {

// Ages are counted from this fixed moment, which the tests hand to make(), so the expected strings
// hold on whatever day the tests run.
const QDateTime now(QDate(2026, 5, 4), QTime(12, 0), QTimeZone::utc());

// The id is a hash of the first name, so two people in one list need different first names to get
// different ids. Leaving out reasons is what produces the bare "Maya: " tooltips below.
MatchResult fit(const QString &first, const QString &last, qint64 score, const QStringList &reasons = {})
{
    MatchResult match;
    match.contact.id = qHash(first);
    match.contact.firstName = first;
    match.contact.lastName = last;
    match.score = score;
    match.reasons = reasons;
    return match;
}

// The two dates differ on purpose of the checks below: published three days before now reads "3d
// ago", fetched one day before reads "yesterday", so the text shows which date was used.
FeedItem item()
{
    FeedItem feedItem;
    feedItem.id = 1;
    feedItem.sourceId = 1;
    feedItem.title = QStringLiteral("Clay kilns of Lisbon");
    feedItem.summary = QStringLiteral("A tour of the city’s studios.");
    feedItem.link = QStringLiteral("https://site.example/kilns");
    feedItem.published = now.addDays(-3);
    feedItem.fetchedAt = now.addDays(-1);
    return feedItem;
}

} // namespace

class TestSourceItemRowLook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first test. The list form depends on the locale: American English puts
    // a comma before "and", as in "Maya, Theo, and Sam", which other kinds of English leave out.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void letters_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("letter");
        QTest::newRow("plain") << QStringLiteral("kottke.org") << QStringLiteral("K");
        // The letter is the first one anywhere in the title, not its first character: the 9 and
        // the space are passed over, and the t of "to" is shown as a capital.
        QTest::newRow("digit and space first") << QStringLiteral("9 to 5 mac") << QStringLiteral("T");
        QTest::newRow("only digits") << QStringLiteral("1843") << QStringLiteral("•");
        // With no letter in the title at all, as for digits, punctuation or an empty title, the
        // tile falls back to the dot.
        QTest::newRow("punctuation") << QStringLiteral("— …") << QStringLiteral("•");
        QTest::newRow("empty") << QString() << QStringLiteral("•");
        // The opening quotation mark is passed over, and é counts as a letter that keeps its
        // accent when capitalised.
        QTest::newRow("accented") << QStringLiteral("«élan»") << QStringLiteral("É");
    }
    void letters()
    {
        QFETCH(QString, title);
        FeedSource source;
        source.title = title;
        QTEST(SourceItemRowLook::letterOf(source), "letter");
    }

    void noSourceShowsTheDot() { QCOMPARE(SourceItemRowLook::letterOf(std::nullopt), QStringLiteral("•")); }

    void sourceLine()
    {
        FeedSource source;
        source.id = 1;
        source.title = QStringLiteral("Studio News");
        // In spite of its name the item still has its publication date here, and the first check
        // relies on that. It becomes undated at the reset below.
        FeedItem undated = item();
        QCOMPARE(SourceItemRowLook::make(undated, source, {}, now).sourceLine,
            QStringLiteral("Studio News · 3d ago"));
        // Without a publication date the age comes from fetchedAt, one day before now.
        undated.published.reset();
        QCOMPARE(SourceItemRowLook::make(undated, source, {}, now).sourceLine,
            QStringLiteral("Studio News · yesterday"));
        // With no source to name, the age stands alone, with no separator in front of it.
        QCOMPARE(
            SourceItemRowLook::make(undated, std::nullopt, {}, now).sourceLine, QStringLiteral("yesterday"));
    }

    void summaryRepeatingTheTitleIsLeftOut()
    {
        FeedItem repeated = item();
        repeated.summary = repeated.title;
        // An empty and a null QString compare equal, so this accepts either form of "no summary".
        QCOMPARE(SourceItemRowLook::make(repeated, std::nullopt, {}, now).summary, QString());
        QCOMPARE(SourceItemRowLook::make(item(), std::nullopt, {}, now).summary,
            QStringLiteral("A tour of the city’s studios."));
    }

    void fits_data()
    {
        QTest::addColumn<QList<MatchResult>>("fits");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("tooltip");
        // Nobody fits: the text and the tooltip are empty and the strength is 0.
        QTest::newRow("none") << QList<MatchResult>() << QString() << 0 << QString();
        // The text uses the first name alone, while the tooltip has the full name and joins the
        // reasons with a semicolon.
        QTest::newRow("one strong") << QList<MatchResult> { fit(QStringLiteral("Maya"),
            QStringLiteral("Lind"), 14,
            { QStringLiteral("Into ceramics"), QStringLiteral("Moving to Lisbon") }) }
                                    << QStringLiteral("fits Maya") << 14
                                    << QStringLiteral("Maya Lind: Into ceramics; Moving to Lisbon");
        // The strength is 9, the first person's, not the sum of 17. The tooltip also covers the
        // first person alone; with no last name there is no extra space before the colon, and with
        // no reasons nothing follows it.
        QTest::newRow("two") << QList<MatchResult> { fit(QStringLiteral("Maya"), QString(), 9),
            fit(QStringLiteral("Theo"), QString(), 8) }
                             << QStringLiteral("fits Maya and Theo") << 9 << QStringLiteral("Maya: ");
        // From three people on, the list form sets commas between the names as well as the word
        // before the last.
        QTest::newRow("three") << QList<MatchResult> { fit(QStringLiteral("Maya"), QString(), 9),
            fit(QStringLiteral("Theo"), QString(), 8), fit(QStringLiteral("Sam"), QString(), 8) }
                               << QStringLiteral("fits Maya, Theo, and Sam") << 9 << QStringLiteral("Maya: ");
    }
    void fits()
    {
        QFETCH(QList<MatchResult>, fits);
        const SourceItemRowLook look = SourceItemRowLook::make(item(), std::nullopt, fits, now);
        QTEST(look.fitsText, "text");
        QTEST(look.score, "score");
        QTEST(look.tooltip, "tooltip");
    }
};

VELKA_TEST_GUILESS_MAIN(TestSourceItemRowLook)
} // namespace tst_sourceitemrowlook
#include "tst_sourceitemrowlook.moc"
