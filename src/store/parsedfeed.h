#pragma once

// A feed as the feed reader parsed it: what the store needs to file its
// entries under a followed source.

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct ParsedFeed
{
    struct Entry
    {
        QString guid;
        QString title;
        QString summary;
        QString link;
        std::optional<QDateTime> published;

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    QString title;
    QString siteLink;
    QList<Entry> entries;

    friend bool operator==(const ParsedFeed &, const ParsedFeed &) = default;
};
