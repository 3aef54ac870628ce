/*
 * Checks how compact reason codes turn into the short texts that say why a person fits a project.
 * A code pairs a kind (tagged, byWork or mentions) with a position in the project's Words, so it
 * means nothing without them. The moment is set separately, and texts takes the contact and the
 * picked flag when the wording is asked for. The data rows cover the wording and its order;
 * equality covers comparing and hashing reasons held in different places.
 */
#include "ideas/fitreasons.h"
#include "store/contact.h"
#include "support/testmain.h"

#include <QtTest>

#include <vector>

// Lets a QTest column carry the vector and QFETCH read it back; it must stand outside the
// namespace, as it specializes a Qt template.
Q_DECLARE_METATYPE(std::vector<quint32>)

namespace tst_fitreasons {

// The words of a project "A designer for the launch, who knows podcasts": the concept "design"
// raised by "designer", "investor" raised by "investor", and the keywords.
FitReasons::Words projectWords()
{
    FitReasons::Words words;
    words.concepts.set(QStringLiteral("design"), QStringLiteral("designer"));
    // The term is the concept's own plural, so the texts expected for it leave out ", for the
    // investors" as a repetition.
    words.concepts.set(QStringLiteral("investor"), QStringLiteral("investors"));
    // Positions matter, as mentions(n) points into this list: 2, 3 and 4 are podcast, garden and
    // sailing, while 5 and 6 are the words that get no mention.
    words.keywords = { QStringLiteral("designer"), QStringLiteral("launch"), QStringLiteral("podcast"),
        QStringLiteral("garden"), QStringLiteral("sailing"), QStringLiteral("met"), QStringLiteral("next") };
    return words;
}

Contact person(const QString &role, const QString &company)
{
    Contact contact;
    contact.id = 7;
    contact.role = role;
    contact.company = company;
    return contact;
}

class TestFitReasons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every code, and the order a fit's reasons come in whatever the order of its codes' kinds.
    void texts_data()
    {
        QTest::addColumn<std::vector<quint32>>("codes");
        QTest::addColumn<int>("moment");
        QTest::addColumn<qint64>("days");
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QStringList>("texts");
        const auto none = int(FitReasons::Moment::none);
        QTest::newRow("nothing") << std::vector<quint32>() << none << qint64(0) << false << QString()
                                 << QString() << QStringList();
        QTest::newRow("tagged, for the term that raised it")
            << std::vector<quint32> { FitReasons::tagged(0) } << none << qint64(0) << false << QString()
            << QString() << QStringList { "tagged design, for the designer" };
        QTest::newRow("tagged, the term the tag's plural")
            << std::vector<quint32> { FitReasons::tagged(1) } << none << qint64(0) << false << QString()
            << QString() << QStringList { "tagged investor" };
        QTest::newRow("their role") << std::vector<quint32> { FitReasons::byWork(0) } << none << qint64(0)
                                    << false << QStringLiteral(" Product designer ") << QStringLiteral("Acme")
                                    << QStringList { "Product designer, for the designer" };
        // A role of blanks counts as no role, so the trimmed company stands in for it.
        QTest::newRow("their company without a role")
            << std::vector<quint32> { FitReasons::byWork(1) } << none << qint64(0) << false
            << QStringLiteral("  ") << QStringLiteral(" Birch Capital ") << QStringList { "Birch Capital" };
        QTest::newRow("mentions, up to three words in one reason")
            << std::vector<quint32> { FitReasons::mentions(2), FitReasons::mentions(3),
                   FitReasons::mentions(4) }
            << none << qint64(0) << false << QString() << QString()
            << QStringList { "mentions podcast, garden, sailing" };
        QTest::newRow("mentions only words that say what they care about") << std::vector<quint32> {
            FitReasons::mentions(5), FitReasons::mentions(2), FitReasons::mentions(6)
        } << none << qint64(0) << false << QString() << QString() << QStringList { "mentions podcast" };
        QTest::newRow("never contacted")
            << std::vector<quint32>() << int(FitReasons::Moment::neverContacted) << qint64(0) << false
            << QString() << QString() << QStringList { "never contacted since meeting" };
        QTest::newRow("overdue") << std::vector<quint32>() << int(FitReasons::Moment::overdue) << qint64(143)
                                 << false << QString() << QString() << QStringList { "no touch in 143 days" };
        QTest::newRow("picked") << std::vector<quint32>() << none << qint64(0) << true << QString()
                                << QString() << QStringList { "you added them" };
        // The codes come as tag, mention, work, yet the work text is expected before the mention.
        // The picked text leads and the moment closes the list.
        QTest::newRow("all, in a fit's order")
            << std::vector<quint32> { FitReasons::tagged(1), FitReasons::mentions(1), FitReasons::byWork(0) }
            << int(FitReasons::Moment::overdue) << qint64(40) << true << QStringLiteral("Designer")
            << QString()
            << QStringList { "you added them", "tagged investor", "Designer, for the designer",
                   "mentions launch", "no touch in 40 days" };
    }

    void texts()
    {
        QFETCH(std::vector<quint32>, codes);
        QFETCH(int, moment);
        QFETCH(qint64, days);
        QFETCH(bool, picked);
        QFETCH(QString, role);
        QFETCH(QString, company);
        QFETCH(QStringList, texts);
        FitReasons reasons = FitReasons::of(projectWords(), codes);
        reasons.setMoment(FitReasons::Moment(moment), days);
        // The size counts codes, not texts: three mentions give a size of 3 but a single text, and
        // neither the moment nor the picked flag adds to it.
        QCOMPARE(reasons.size(), qsizetype(codes.size()));
        QCOMPARE(reasons.texts(person(role, company), picked), texts);
    }

    // Equal reasons read the same, wherever their codes and words are held; the moment counts.
    void equality()
    {
        const std::vector<quint32> codes { FitReasons::tagged(0), FitReasons::mentions(2) };
        auto table = std::make_shared<FitReasons::Table>();
        table->words = std::make_shared<const FitReasons::Words>(projectWords());
        // The extra code in front makes the slice start at position 1, so it covers the same two
        // codes as the list above without sharing its storage.
        table->codes = { FitReasons::mentions(4), FitReasons::tagged(0), FitReasons::mentions(2) };
        const FitReasons inTable(table, 1, 2);
        const FitReasons own = FitReasons::of(projectWords(), codes);
        QCOMPARE(inTable, own);
        // Equal values must hash alike, or a QHash or QSet would miss one when given the other.
        QCOMPARE(qHash(inTable), qHash(own));
        QCOMPARE(inTable.texts(Contact(), false), own.texts(Contact(), false));

        FitReasons overdue = own;
        overdue.setMoment(FitReasons::Moment::overdue, 12);
        QVERIFY(overdue != own);
        FitReasons later = overdue;
        // The same moment one day later reads differently, so the day count has to take part in
        // the comparison.
        later.setMoment(FitReasons::Moment::overdue, 13);
        QVERIFY(later != overdue);

        // The same codes over another project's words say something else.
        FitReasons::Words other = projectWords();
        // Position 2 is the keyword that mentions(2) points to, so the codes stay equal while the
        // text they give changes.
        other.keywords[2] = QStringLiteral("pottery");
        QVERIFY(FitReasons::of(other, codes) != own);
    }
};

VELKA_TEST_GUILESS_MAIN(TestFitReasons)
} // namespace tst_fitreasons
#include "tst_fitreasons.moc"
