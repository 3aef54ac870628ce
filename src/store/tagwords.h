#pragma once

#include <QString>
#include <QStringList>

// How a person's tags read inside a sentence ("Into AI, real estate."): each tag once, and the
// built-in tags that are written as one word shown as the words they stand for. The stored
// tags stay as they are.
struct TagWords
{
    TagWords() = delete;

    // The tags in their order, a tag that comes back (in any case) left out.
    static QStringList distinct(const QStringList &tags);
    // The tag as words: "realestate" → "real estate"; any other tag as written.
    static QString words(const QString &tag);
    // The first `limit` distinct tags as words, joined by ", " (every tag when limit is negative).
    static QString joined(const QStringList &tags, qsizetype limit = -1);
};
