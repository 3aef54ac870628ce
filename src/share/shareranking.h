#pragma once

// Who should get a find, in the order the list shows them. The first ranking of a find is frozen,
// and later ones keep everyone where they first stood, so a row does not jump away from under the
// pointer while the user works down the list; people sent this link before go last, with "you
// sent them this …" among their reasons. Stateless; the frozen order is kept in the share session.

#include "ideas/matchresult.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

struct Network;
class RankIndex;
class ShareSession;

class ShareRanking
{
public:
    // The frozen order of the match list and who had this link before.
    struct Frozen
    {
        QString session;
        QString find;
        QHash<qint64, int> rank;
        QHash<qint64, QDateTime> sentBefore;
    };

    // The people for a find as a list that shows its first rows: everyone ranked, by contact id
    // (-1 for none) in the list's order, and the first of them with their records and reasons.
    struct Ranking
    {
        QList<qint64> order;
        QList<MatchResult> first;
    };

    // The people for the session's find. A frozen order made under the same match key (or for the
    // same locked, unchanged find) is kept and `frozen` becomes this ranking's order. With an index
    // (made from a recent snapshot) only the people under the find's words are scored, by the
    // topics that drew replies as the index read them; the records shown are the snapshot's.
    static QList<MatchResult> matches(const ShareSession &session, std::optional<Frozen> &frozen,
        const Network &network, const RankIndex *index = nullptr);
    // The same order, with records and reasons made for its first `shown` people only.
    static Ranking ranking(const ShareSession &session, std::optional<Frozen> &frozen, const Network &network,
        const RankIndex *index, qsizetype shown);
    // person id → the latest shared-link touch with the same link key; empty without a link.
    static QHash<qint64, QDateTime> lastSharedDates(const QString &link, const Network &network);
    // The people who got this link and replied; with `among`, only those of them.
    static QSet<qint64> repliedPeople(
        const QString &link, const Network &network, const QHash<qint64, QDateTime> *among = nullptr);
    // The results with "you sent them this …" added to the reasons of the people sent it before.
    static QList<MatchResult> addingLastShare(
        const QHash<qint64, QDateTime> &sentBefore, const QSet<qint64> &replied, QList<MatchResult> results);
};
