/*
 * Turns the status of a person in good shape into the short texts of their page; make looks the
 * person up on the board and of does the wording, so it also works on a status already in hand.
 */
#include "keepwarm/pages/healthydetailmodel.h"

#include "keepwarm/agetexts.h"
#include "store/callname.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct HealthyDetailTexts
{
    Q_DECLARE_TR_FUNCTIONS(HealthyDetailTexts)
};

} // namespace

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
    model.target = HealthyDetailTexts::tr("every %nd", nullptr, int(status.contact.cadenceDays));
    model.lastTouch = status.lastTouch ? daysAgoText(status.lastTouch, now)
                                       : HealthyDetailTexts::tr("none since you met");
    // overdueBy is negative before the target day, so -9 becomes 9 and reads "in 9d". A status
    // past its target doesn't belong here: 3 would read "in -3d".
    const qint64 daysLeft = -status.overdueBy;
    model.due = daysLeft == 0 ? HealthyDetailTexts::tr("today")
                              : HealthyDetailTexts::tr("in %nd", nullptr, int(daysLeft));
    model.shareTitle = HealthyDetailTexts::tr("Share Something with %1").arg(callName(status.contact));
    return model;
}
