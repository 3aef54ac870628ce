#pragma once

#include "ideas/followups.h"
#include "ideas/introcache.h"
#include "ideas/persondigest.h"
#include "ideas/projectfits.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

class RankIndex;

// The person digests of the last run, kept for the next one: a person whose
// record, touches and note readings are those of the last run keeps
// their digest, and only the others are made again. The digests also read
// every tag anyone carries, so a change to that set makes them all again.
// The cache holds the very list of digests it gave the last run (which the
// run's passes and ideas share), and the table of words those digests'
// ids are of, which each run extends. The table starts afresh when every
// digest is made again, and when most of its words are no longer held by
// anyone (notes reworded and people deleted over a long session); the kept
// digests then take their words over into the new table.
// One cache serves one sequence of runs; runs on several threads take turns.
class DigestCache
{
public:
    // What PersonDigest::ofNetwork returns for these inputs. A person whose list of touches is
    // the very list of the last run (or an equal one) keeps their conversation unread.
    QList<PersonDigest> people(const QList<Contact> &contacts,
        const QHash<qint64, QList<Interaction>> &historyByContact,
        const QHash<QString, NoteReading> &readings);

    // How many digests the last call made afresh (for tests and measurements).
    qsizetype lastMade() const;

    // The ranking index of the last run, whose people's words the next
    // run's index takes where they are unchanged.
    std::shared_ptr<const RankIndex> ranking() const;
    void keepRanking(std::shared_ptr<const RankIndex> ranking);

    // What the introductions keep between the runs of this sequence.
    IntroCache &intros() { return m_intros; }
    // What the project fits keep between the runs of this sequence.
    ProjectFits::Kept &fits() { return m_fits; }
    // What the follow-ups keep between the runs of this sequence.
    FollowUps::Kept &followUps() { return m_followUps; }

private:
    // The place in m_digests of the person with this id, or -1.
    qsizetype placeOf(qint64 id) const;

    mutable QMutex m_mutex;
    QList<PersonDigest> m_digests; // the last run's, in its people order
    QList<PersonDigest> m_spare; // the run's before, whose storage the next list reuses
    std::vector<QList<Interaction>> m_touches; // the touches each was made from
    // The last run's place of each contact id, by id.
    std::vector<std::pair<qint64, qsizetype>> m_places;
    std::shared_ptr<const WordTable> m_words;
    qsizetype m_wordsHeld = 0; // how many of m_words some digest holds
    QSet<QString> m_allTags;
    QHash<QString, NoteReading> m_readings;
    qsizetype m_lastMade = 0;
    std::shared_ptr<const RankIndex> m_ranking;
    IntroCache m_intros;
    ProjectFits::Kept m_fits;
    FollowUps::Kept m_followUps;
};
