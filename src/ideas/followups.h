#pragma once

#include "ideas/dayssince.h"
#include "ideas/followup.h"
#include "ideas/persondigest.h"
#include "store/ideamark.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// Follow-ups on plans people mentioned between two weeks and a year ago.
class FollowUps
{
public:
    FollowUps() = delete;

    // The plan a text mentions, worded to the person ("about to launch your podcast").
    static std::optional<QString> phrase(const QString &text);
    // Follow-ups, newest first.
    static QList<FollowUp> find(const QList<PersonDigest> &people, const QHash<qint64, QDateTime> &lastTouch,
        const QHash<QString, IdeaMark> &marks, const DaysSince &daysSince);
};
