#pragma once

// The lines a find goes out with: the built-in phrasings, the user's own from the settings, the
// openers of a line that carries a drafted hook, which phrasing a person's row uses (it rotates on
// the find's locked text, so rows of one find read differently and a row keeps its line while the
// find is edited), the filled-in line, and rewording a line to a phrasing the other rows do not
// show. Stateless; the per-find shifts are kept in the share session.

#include "ideas/matchresult.h"
#include "store/contact.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

struct Network;
class ShareSession;

class SharePhrasings
{
public:
    static const QStringList &builtIn();
    // The earlier defaults: a stored setting that still holds one of them reads as the built-in.
    static const QStringList &retired();
    static const QStringList &hookOpeners();
    // The phrasings in use: the user's lines, or the built-in ones while the stored setting is
    // absent or still one of the earlier defaults.
    static QStringList inUse(const Network &network);

    // Which of `count` phrasings the person's row at `position` uses in the session's find.
    static int index(const ShareSession &session, qint64 id, int position, int count);
    // The person's ready-to-send line; empty without phrasings or without an id. `fresh` is the
    // drafted hook, used unless the find already holds one for the person.
    static QString line(const ShareSession &session, const Contact &contact, int position,
        const QStringList &phrasings, const std::optional<QString> &fresh);
    // Moves the person's line to a phrasing the other rows of the same kind (hooked or not) do not
    // show.
    static void reword(ShareSession &session, qint64 id, const QList<MatchResult> &rows,
        const QStringList &phrasings, const QSet<qint64> &hooked);
};
