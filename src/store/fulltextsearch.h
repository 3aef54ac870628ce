#pragma once

// Finding people by words: a typed query matches a person when its words
// begin words of the person's indexed fields, or words of the note of one of
// the person's history entries.

#include "store/db/database.h"

#include <QSet>
#include <QString>

#include <optional>

struct Network;

class FullTextSearch
{
public:
    // The FTS5 match expression for the user's text: its words, split the way
    // the FTS5 "ascii" tokenizer splits, each made a prefix term ("ann* smi*").
    // Nothing when the text has no word or FTS5 would reject the expression.
    // Never throws; touches no connection of the application's database.
    static std::optional<QString> prefixPattern(const QString &text);

    // The ids of the people matching a prefix pattern, by their own fields or
    // by the note of one history entry. Runs inside a read; the expression is
    // bound, never spliced into the SQL. Throws the database's errors.
    static QSet<qint64> search(db::Connection &connection, const QString &pattern);
    // The same, finding whose history entry each matching note is in from a
    // snapshot instead of the touch table, one encrypted page per hit; only
    // entries the snapshot does not hold yet are looked up.
    static QSet<qint64> search(db::Connection &connection, const QString &pattern, const Network &snapshot);
};
