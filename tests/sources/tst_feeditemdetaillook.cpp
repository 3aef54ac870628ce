// The feed item detail's look by the article's state: the summary while the article is on its
// way or unreadable, the first three blocks of a readable one and the switch to read the rest,
// the reading time in the source line, the picture's width, the save button and the browser link.

#include "sources/feeditemdetaillook.h"
#include "support/testmain.h"

#include <QTest>
#include <QTimeZone>

namespace tst_feeditemdetaillook {

namespace {

using Article = ArticleShelf::Article;
using Look = FeedItemDetailLook;

const QDateTime now(QDate(2026, 5, 4), QTime(12, 0), QTimeZone::utc());

FeedItem item(const QString &link = QStringLiteral("https://site.example/kilns"))
{
    FeedItem feedItem;
    feedItem.id = 1;
    feedItem.sourceId = 1;
    feedItem.title = QStringLiteral("Clay kilns of Lisbon");
    feedItem.summary = QStringLiteral("A tour of the city’s studios.");
    feedItem.link = link;
    feedItem.fetchedAt = now.addDays(-1);
    return feedItem;
}

// A readable article of `blocks` paragraphs of 50 words each (and three at least to be readable).
Article ready(int blocks, int wordsEach = 50)
{
    Article article;
    article.state = Article::State::ready;
    QStringList words;
    for (int i = 0; i < wordsEach; ++i)
        words.append(QStringLiteral("word"));
    for (int i = 0; i < blocks; ++i)
        article.text.blocks.append({ ArticleText::Kind::paragraph, words.join(QLatin1Char(' ')), i });
    article.text.words = blocks * wordsEach;
    return article;
}

} // namespace

class TestFeedItemDetailLook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bodyByArticleState_data()
    {
        QTest::addColumn<std::optional<Article>>("article");
        QTest::addColumn<bool>("showsArticle");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("status");
        const QString summary = QStringLiteral("A tour of the city’s studios.");
        QTest::newRow("never asked") << std::optional<Article>() << false << summary
                                     << QStringLiteral("Reading the article…");
        QTest::newRow("loading") << std::optional<Article>(Article { Article::State::loading, {} }) << false
                                 << summary << QStringLiteral("Reading the article…");
        QTest::newRow("unavailable") << std::optional<Article>(Article { Article::State::unavailable, {} })
                                     << false << summary
                                     << QStringLiteral("This one reads best on its site.");
        QTest::newRow("ready, too short") << std::optional<Article>(ready(3, 10)) << false << summary
                                          << QStringLiteral("This one reads best on its site.");
        QTest::newRow("ready, readable")
            << std::optional<Article>(ready(3)) << true << QString() << QString();
    }
    void bodyByArticleState()
    {
        QFETCH(std::optional<Article>, article);
        const Look look = Look::make(item(), std::nullopt, article, {}, now);
        QTEST(look.showsArticle, "showsArticle");
        QTEST(look.summary, "summary");
        QTEST(look.statusText, "status");
    }

    void keepReading_data()
    {
        QTest::addColumn<int>("blocks");
        QTest::addColumn<bool>("readingAll");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("more");
        QTest::newRow("three") << 3 << false << 3 << QString();
        QTest::newRow("four") << 4 << false << 3 << QStringLiteral("Keep Reading");
        QTest::newRow("four, all") << 4 << true << 4 << QStringLiteral("Show Less");
    }
    void keepReading()
    {
        QFETCH(int, blocks);
        QFETCH(bool, readingAll);
        const Look look = Look::make(item(), std::nullopt, ready(blocks), { false, readingAll }, now);
        QTEST(int(look.blocks.size()), "shown");
        QTEST(look.moreTitle, "more");
    }

    void sourceLine()
    {
        FeedSource source;
        source.id = 1;
        source.title = QStringLiteral("Studio News");
        // No published date: the age of the fetch; a readable article adds its reading time.
        QCOMPARE(Look::make(item(), source, std::nullopt, {}, now).sourceLine,
            QStringLiteral("Studio News · yesterday"));
        QCOMPARE(Look::make(item(), source, ready(4), {}, now).sourceLine,
            QStringLiteral("Studio News · yesterday · 1 min read"));
    }

    void pictureWidth()
    {
        QVERIFY(!Look::showsPicture(299));
        QVERIFY(Look::showsPicture(300));
    }

    void saved()
    {
        const Look fresh = Look::make(item(), std::nullopt, std::nullopt, {}, now);
        QCOMPARE(fresh.saveTitle, QStringLiteral("Save for Later"));
        QVERIFY(fresh.saveEnabled);
        const Look saved = Look::make(item(), std::nullopt, std::nullopt, { true, false }, now);
        QCOMPARE(saved.saveTitle, QStringLiteral("Saved"));
        QVERIFY(!saved.saveEnabled);
    }

    void browserLink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("offered");
        QTest::newRow("web") << QStringLiteral("https://site.example/kilns") << true;
        QTest::newRow("mail") << QStringLiteral("mailto:ana@site.example") << false;
        QTest::newRow("no host") << QStringLiteral("https:///kilns") << false;
        QTest::newRow("javascript") << QStringLiteral("javascript:void(0)") << false;
    }
    void browserLink()
    {
        QFETCH(QString, link);
        const Look look = Look::make(item(link), std::nullopt, std::nullopt, {}, now);
        QTEST(bool(look.browserLink), "offered");
        // A link the shelf never reads does not promise to read it.
        if (!look.browserLink)
            QCOMPARE(look.status, Look::Status::none);
    }
};

VELKA_TEST_GUILESS_MAIN(TestFeedItemDetailLook)
} // namespace tst_feeditemdetaillook
#include "tst_feeditemdetaillook.moc"
