// The starter catalogue: its shape, the ranking of its categories by the user's people, and
// whether an entry counts as followed.

#include "sources/startercatalogue.h"
#include "support/testmain.h"

#include <QSet>
#include <QTest>
#include <QUrl>

namespace tst_startercatalogue {

namespace {

// Makes a contact named after its id, so id 3 becomes "P3". The ranking tests vary only the tags
// and the sample flag.
Contact tagged(qint64 id, const QStringList &tags, bool sample = false)
{
    Contact contact;
    contact.id = id;
    contact.firstName = QStringLiteral("P%1").arg(id);
    contact.tags = tags;
    contact.isSample = sample;
    return contact;
}

// Flattens a ranking to entries such as "design:2", so that one comparison checks both the order
// and the counts.
QStringList order(const QList<StarterCategory::Ranked> &ranked)
{
    QStringList tags;
    for (const StarterCategory::Ranked &entry : ranked)
        tags.append(entry.category.tag + QLatin1Char(':') + QString::number(entry.people));
    return tags;
}

} // namespace

class TestStarterCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shape();
    void ranking_data();
    void ranking();
    void followed_data();
    void followed();
};

void TestStarterCatalogue::shape()
{
    const QList<StarterCategory> &all = StarterCategory::all();
    QCOMPARE(all.size(), 13);
    // Matched with the tags below by position. The counts add up to the 42 feeds checked at the
    // end, so a new source changes both numbers.
    const QList<int> counts = { 4, 3, 4, 4, 4, 3, 4, 3, 3, 3, 3, 2, 2 };
    const QStringList tags = { "ai", "founder", "investor", "product", "design", "engineering", "marketing",
        "finance", "health", "media", "realestate", "recruiting", "legal" };
    QSet<QString> feeds;
    for (qsizetype i = 0; i < all.size(); ++i) {
        QCOMPARE(all.at(i).tag, tags.at(i));
        QCOMPARE(all.at(i).sources.size(), counts.at(i));
        for (const StarterSource &source : all.at(i).sources) {
            // Strict mode rejects a malformed address, where the default mode would quietly repair
            // it.
            const QUrl url(source.feedURL, QUrl::StrictMode);
            QVERIFY2(url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty(),
                qPrintable(source.feedURL));
            QVERIFY(!source.name.isEmpty() && !source.blurb.isEmpty());
            // Keys are collected instead of the raw addresses, so two spellings that addressKey()
            // treats as one would leave the set short of 42.
            feeds.insert(StarterCategory::addressKey(source.feedURL));
        }
    }
    QCOMPARE(feeds.size(), 42); // no feed is listed twice
    QCOMPARE(all.at(1).title, QStringLiteral("Startups"));
    QCOMPARE(all.at(12).title, QStringLiteral("Law"));
}

void TestStarterCatalogue::ranking_data()
{
    QTest::addColumn<QList<Contact>>("people");
    // Holds only the start of the expected ranking. The rest isn't compared.
    QTest::addColumn<QStringList>("first");
    QTest::newRow("nobody: catalogue order")
        << QList<Contact>() << QStringList { "ai:0", "founder:0", "investor:0" };
    // Contacts 1 and 2 give design 2, contacts 1 and 3 give legal 2. Design leads because it
    // stands earlier in the catalogue, though contact 1 lists legal first.
    QTest::newRow("most first, ties keep order") << QList<Contact> { tagged(1, { "legal", "design" }),
        tagged(2, { "design" }), tagged(3, { "legal" }), tagged(4, { "media" }) }
                                                 << QStringList { "design:2", "legal:2", "media:1", "ai:0" };
    QTest::newRow("a tag twice counts once")
        << QList<Contact> { tagged(1, { "health", "health" }) } << QStringList { "health:1", "ai:0" };
    // Tags match by exact case: "AI" adds nothing to "ai", which comes first with 0 only through
    // catalogue order.
    QTest::newRow("letter case differs") << QList<Contact> { tagged(1, { "AI" }) } << QStringList { "ai:0" };
    QTest::newRow("samples only when nobody else") << QList<Contact> { tagged(1, { "finance" }, true),
        tagged(2, { "finance" }, true) } << QStringList { "finance:2", "ai:0" };
    // One real person is enough to drop the samples: finance falls back to 0, so after media the
    // catalogue order starts again at ai.
    QTest::newRow("samples left out beside real people") << QList<Contact> { tagged(1, { "finance" }, true),
        tagged(2, { "media" }) } << QStringList { "media:1", "ai:0" };
}

void TestStarterCatalogue::ranking()
{
    QFETCH(QList<Contact>, people);
    QFETCH(QStringList, first);
    Network network;
    network.contacts = people;
    const QList<StarterCategory::Ranked> ranked = StarterCategory::ranked(network);
    // Categories that nobody is tagged with stay in the ranking with a count of 0, so its size
    // doesn't depend on the people.
    QCOMPARE(ranked.size(), 13);
    QCOMPARE(order(ranked).mid(0, first.size()), first);
}

void TestStarterCatalogue::followed_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("followed");
    QTest::newRow("same") << "https://seths.blog/feed/" << true;
    QTest::newRow("www added") << "https://www.seths.blog/feed/" << true;
    QTest::newRow("slash removed") << "https://seths.blog/feed" << true;
    QTest::newRow("http") << "http://seths.blog/feed/" << true;
    QTest::newRow("another path") << "https://seths.blog/other/" << false;
}

void TestStarterCatalogue::followed()
{
    QFETCH(QString, stored);
    QFETCH(bool, followed);
    FeedSource source;
    source.id = 1;
    source.feedURL = stored;
    QCOMPARE(StarterCategory::isFollowed(QStringLiteral("https://seths.blog/feed/"), { source }), followed);
    // Without any sources nothing counts as followed, whatever the row stores.
    QVERIFY(!StarterCategory::isFollowed(QStringLiteral("https://seths.blog/feed/"), {}));
}

VELKA_TEST_APPLESS_MAIN(TestStarterCatalogue)
} // namespace tst_startercatalogue
#include "tst_startercatalogue.moc"
