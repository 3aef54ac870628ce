#pragma once

// What one row of the Sources page's list shows: the item's title, its tidied summary, the source
// and age line, and who it fits, how well, and why (the row's tooltip); and the letter of the
// source's tile while its site icon is missing.

#include "ideas/matchresult.h"
#include "store/feeditem.h"
#include "store/feedsource.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct SourceItemRowLook
{
    QString title;
    QString summary; // empty: no summary line
    QString sourceLine;
    QString fitsText; // empty: no fits line
    int score = 0; // the first person's, for the strength word
    QString tooltip;
    QString letter;

    static SourceItemRowLook make(const FeedItem &item, const std::optional<FeedSource> &source,
        const QList<MatchResult> &fits, const QDateTime &now);
    // The source's title and the item's age, joined by " · ", empty parts left out.
    static QString sourceLineOf(
        const FeedItem &item, const std::optional<FeedSource> &source, const QDateTime &now);
    // The tile's letter: the first letter of the source's title, upper-cased; "•" without one.
    static QString letterOf(const std::optional<FeedSource> &source);

    friend bool operator==(const SourceItemRowLook &, const SourceItemRowLook &) = default;
};
