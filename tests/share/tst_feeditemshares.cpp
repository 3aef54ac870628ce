// The share of each feed item: one session per item id for the run, starting from the item's
// title, link and tidied summary; the summary made from the article (the feed's summary and the
// first three paragraphs, cut at 600 characters) only for an item already being shared.

#include "capture/articletext.h"
#include "share/feeditemshares.h"
#include "store/feeditem.h"
#include "support/testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_feeditemshares {

namespace {

FeedItem item(qint64 id, const QString &summary = QStringLiteral("Clay kilns of Lisbon: a tour of studios."))
{
    FeedItem feedItem;
    feedItem.id = id;
    feedItem.title = QStringLiteral("Clay kilns of Lisbon");
    feedItem.summary = summary;
    feedItem.link = QStringLiteral("https://news.example.com/kilns");
    return feedItem;
}

ArticleText article(const QStringList &paragraphs)
{
    ArticleText text;
    text.blocks.append({ ArticleText::Kind::heading, QStringLiteral("A heading"), 0 });
    for (const QString &paragraph : paragraphs)
        text.blocks.append({ ArticleText::Kind::paragraph, paragraph, int(text.blocks.size()) });
    return text;
}

} // namespace

class TestFeedItemShares : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneSessionPerItem()
    {
        FeedItemShares shares;
        ShareSession *first = shares.session(item(1));
        QCOMPARE(shares.session(item(1)), first);
        QVERIFY(shares.session(item(2)) != first);
        QCOMPARE(first->content(), QStringLiteral("Clay kilns of Lisbon https://news.example.com/kilns"));
        // The summary without its leading copy of the title.
        QCOMPARE(*first->linkTitle(),
            (ShareSession::LinkTitle { QStringLiteral("https://news.example.com/kilns"),
                QStringLiteral("Clay kilns of Lisbon"), QStringLiteral("a tour of studios.") }));
    }

    void articleRefinesOnlyAStartedShare()
    {
        FeedItemShares shares;
        const ArticleText text = article({ QStringLiteral("One."), QStringLiteral(" "),
            QStringLiteral("Two."), QStringLiteral("Three."), QStringLiteral("Four.") });
        shares.update(text, item(1));
        QVERIFY(!shares.existing(item(1)));

        ShareSession *session = shares.session(item(1));
        QSignalSpy changed(session, &ShareSession::changed);
        shares.update(text, item(1));
        QCOMPARE(session->linkTitle()->summary, QStringLiteral("a tour of studios. One. Two. Three."));
        const int changes = int(changed.count());
        QVERIFY(changes > 0);
        // The same article again changes nothing.
        shares.update(text, item(1));
        QCOMPARE(changed.count(), changes);
    }

    void summaryIsCut()
    {
        const QString paragraph = QString(700, QLatin1Char('x'));
        const QString summary = FeedItemShares::articleSummary(article({ paragraph }), item(1, QString()));
        QCOMPARE(summary.size(), FeedItemShares::summaryLimit);
        // A character made of two code units is never cut in two.
        const QString emoji
            = QString(599, QLatin1Char('x')) + QStringLiteral("\U0001F3FA") + QStringLiteral("yy");
        const QString cut = FeedItemShares::articleSummary(article({ emoji }), item(1, QString()));
        QCOMPARE(cut, QString(599, QLatin1Char('x')) + QStringLiteral("\U0001F3FA"));
    }
};

VELKA_TEST_GUILESS_MAIN(TestFeedItemShares)
} // namespace tst_feeditemshares
#include "tst_feeditemshares.moc"
