#pragma once

#include "keepwarm/board/keepwarmboard.h"
#include "keepwarm/touchstatus.h"

#include <QDateTime>
#include <QString>

#include <optional>

// What the page of a person in good shape shows: who they are and the three facts of their
// stay-in-touch clock. Worked out when the page is drawn from a board; no timer of its own.
struct HealthyDetailModel
{
    TouchStatus status;
    // "every 30d": the target as stored.
    QString target;
    // "none since you met", or how long ago the last touch was ("today", "yesterday", "5d ago"…).
    QString lastTouch;
    // "today" when the clock is at the target, else "in 9d".
    QString due;
    // "Share Something with " and the first name.
    QString shareTitle;

    // The person's entry among the board's people in good shape; nothing once they left it.
    static std::optional<HealthyDetailModel> make(
        const KeepWarmBoard &board, qint64 contactId, const QDateTime &now);
    static HealthyDetailModel of(const TouchStatus &status, const QDateTime &now);
};
