#pragma once

#include "store/contact.h"
#include "store/interaction.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class NameWords;

// The word rule by which typed text matches a row or a person's fields, the order of the people a
// search found and the reason shown under each. Pure.
struct CommandMatch
{
    CommandMatch() = delete;

    // The query's words: lower-cased, split at spaces only, empty pieces dropped.
    static QStringList queryWords(const QString &query);
    // Every query word is a prefix of at least one of the text's runs of letters and digits. A query
    // without words is covered by every text; a text without words covers no query with words.
    static bool coversQuery(const QString &text, const QString &query);
    // The same with the query's words worked out once.
    static bool coversWords(const QString &text, const QStringList &words);
    // The people a search found (their positions in the snapshot, in its order) whose first and
    // last name cover the query's words first, then the others, each part in the search's order;
    // nobody is dropped. With a limit, only the first that many of that order, worked out without
    // looking further than needed. The names are read from the snapshot's name words.
    static QList<int> namedFirst(
        const QList<int> &found, const NameWords &names, const QStringList &words, qsizetype limit = -1);
    // Why a found person matched: their work line, "met at …", "tagged …", "in your notes",
    // "in your history"; never their phone, address or city.
    static std::optional<QString> matchReason(
        const Contact &person, const QString &query, const QList<Interaction> &history);
};
