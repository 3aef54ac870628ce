#pragma once

// The share in progress of each feed item the user opens: one ShareSession per item id for the
// run, so the people who fit an item keep their marks and lines while the user moves between
// items. A session starts with the item's title and link as its find; once the item's article has
// been read, its summary is made from the article, which the drafted lines then use. Main thread
// only.

#include "share/sharesession.h"

#include <QHash>
#include <QObject>
#include <QPointer>

struct ArticleText;
struct FeedItem;

class FeedItemShares : public QObject
{
    Q_OBJECT

public:
    // How long the summary made from an article may be, in characters.
    static constexpr int summaryLimit = 600;

    explicit FeedItemShares(QObject *parent = nullptr);

    // The application's instance (VelkaApp::SharedInstances), or one made on first use outside it.
    static FeedItemShares &shared();

    // The item's session, made on the first call for its id (an item without one shares id -1).
    ShareSession *session(const FeedItem &item);
    // The item's session when one was made, else nothing.
    ShareSession *existing(const FeedItem &item) const;
    // The item's session takes a summary made from the article, when it has a session and the
    // summary changes its link title.
    void update(const ArticleText &article, const FeedItem &item);

    // The first share of an item: its link, its title and its tidied summary.
    static ShareSession::LinkTitle linkTitle(const FeedItem &item);
    // The tidied feed summary and the article's first three non-empty paragraphs, joined by a
    // space where both are there, cut to summaryLimit characters.
    static QString articleSummary(const ArticleText &article, const FeedItem &item);

private:
    QHash<qint64, QPointer<ShareSession>> m_sessions;
};
