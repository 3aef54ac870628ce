#include "keepwarm/pages/healthydetailmodel.h"

#include "keepwarm/agetexts.h"
#include "store/callname.h"

std::optional<HealthyDetailModel> HealthyDetailModel::make(
    const KeepWarmBoard &board, qint64 contactId, const QDateTime &now)
{
    if (const qsizetype at = board.healthy.indexOfPerson(contactId); at >= 0)
        return of(board.healthy.at(at), now);
    return std::nullopt;
}

HealthyDetailModel HealthyDetailModel::of(const TouchStatus &status, const QDateTime &now)
{
    HealthyDetailModel model;
    model.status = status;
    model.target = QStringLiteral("every %1d").arg(status.contact.cadenceDays);
    model.lastTouch
        = status.lastTouch ? daysAgoText(status.lastTouch, now) : QStringLiteral("none since you met");
    const qint64 daysLeft = -status.overdueBy;
    model.due = daysLeft == 0 ? QStringLiteral("today") : QStringLiteral("in %1d").arg(daysLeft);
    model.shareTitle = QStringLiteral("Share Something with ") + callName(status.contact);
    return model;
}
