/*
 * Keeps one share session per feed item id and fills it from what is known of the item at that
 * moment. session() makes one on demand from the item's own text and tidied feed summary,
 * existing() just looks, and update() later puts in a summary that also draws on the article. They
 * all go through the same hash keyed by id, so update() does nothing for an item whose session was
 * never made.
 */
#include "share/feeditemshares.h"

#include "capture/articletext.h"
#include "platform/graphemes.h"
#include "platform/sharedinstance.h"
#include "sources/feedtext.h"
#include "store/feeditem.h"

#include <QStringList>

FeedItemShares::FeedItemShares(QObject *parent)
    : QObject(parent)
{ }

FeedItemShares &FeedItemShares::shared()
{
    if (FeedItemShares *installed = SharedInstance<FeedItemShares>::installed())
        return *installed;
    static FeedItemShares shares; // outside the application
    return shares;
}

ShareSession *FeedItemShares::session(const FeedItem &item)
{
    const qint64 id = item.id.value_or(-1);
    // The hash holds guarded pointers, so a session deleted elsewhere reads as null here and a new
    // one takes its place under the same id.
    if (ShareSession *made = m_sessions.value(id))
        return made;
    auto *session = new ShareSession(this);
    session->setContent(item.shareText());
    session->setLinkTitle(linkTitle(item));
    m_sessions.insert(id, session);
    return session;
}

ShareSession *FeedItemShares::existing(const FeedItem &item) const
{
    return m_sessions.value(item.id.value_or(-1));
}

void FeedItemShares::update(const ArticleText &article, const FeedItem &item)
{
    ShareSession *session = existing(item);
    if (!session)
        return;
    const ShareSession::LinkTitle title { item.link, item.title, articleSummary(article, item) };
    // Calling again with an unchanged article and item writes nothing to the session.
    if (session->linkTitle() != title)
        session->setLinkTitle(title);
}

ShareSession::LinkTitle FeedItemShares::linkTitle(const FeedItem &item)
{
    return { item.link, item.title, Feeds::tidySummary(item.summary, item.title) };
}

QString FeedItemShares::articleSummary(const ArticleText &article, const FeedItem &item)
{
    QStringList paragraphs;
    for (const ArticleText::Block &block : article.blocks) {
        if (paragraphs.size() == 3)
            break;
        if (block.kind == ArticleText::Kind::paragraph && !block.text.trimmed().isEmpty())
            paragraphs.append(block.text);
    }
    QStringList parts;
    const QString tidied = Feeds::tidySummary(item.summary, item.title);
    if (!tidied.isEmpty())
        parts.append(tidied);
    if (!paragraphs.isEmpty())
        parts.append(paragraphs.join(QLatin1Char(' ')));
    return graphemePrefix(parts.join(QLatin1Char(' ')), summaryLimit);
}

#include "moc_feeditemshares.cpp"
