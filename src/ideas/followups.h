#pragma once

#include "ideas/dayssince.h"
#include "ideas/followup.h"
#include "ideas/persondigest.h"
#include "store/ideamark.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <optional>
#include <vector>

// Follow-ups on plans people mentioned between two weeks and a year ago.
class FollowUps
{
public:
    FollowUps() = delete;

    // The plan a text mentions, worded to the person ("about to launch your podcast"), or with
    // another possessive; with none, worded as the text says it of them ("about to launch his
    // podcast").
    static std::optional<QString> phrase(
        const QString &text, const QString &possessive = QStringLiteral("your"));
    // What a person's texts say of plans, read once per digest: each text's plan as it would be
    // followed up, with its key and, where the reading worded it differently, the key of the
    // text's own wording.
    struct Plan
    {
        int source = 0;
        QString phrase;
        QString about;
        QString key;
        QString textKey;
    };
    struct Readings
    {
        qint64 id = 0;
        quint64 made = 0;
        std::vector<char> read; // by source: whether its plan was read
        std::vector<Plan> plans; // of the sources read that hold one, in source order
        // What the person's texts gave at the last moment they were looked at: the source followed
        // up (or -1), for every moment strictly between two of the moments their last touch or a
        // text crosses two weeks or a year old, while the last touch and the marks are the same.
        int outcome = -1;
        bool settled = false;
        qint64 lastMs = 0;
        bool lastValid = false;
        qint64 settledFrom = 0;
        qint64 settledUntil = 0;
    };
    // The plans read in the runs of one sequence, for the next: a person whose digest is
    // unchanged keeps them; only the moment and the marks are read again, and only for the people
    // whose last touch changed or whose texts crossed a bound since.
    struct Kept
    {
        QMutex mutex; // runs of one sequence take turns
        std::vector<Readings> people; // in id order
        QHash<QString, IdeaMark> marks; // what the outcomes were read with
    };

    // Follow-ups, newest first.
    static QList<FollowUp> find(const QList<PersonDigest> &people, const QHash<qint64, QDateTime> &lastTouch,
        const QHash<QString, IdeaMark> &marks, const DaysSince &daysSince, Kept *kept = nullptr);
};
