/*
 * Builds the page for one follow-up: what was heard and when, a drafted question, the routes to
 * send it and the control that leads. Both lookups search by key, one in the board's own section
 * and one among all the ideas' follow-ups, and pass the match to make. There the waiting line is
 * settled before the label and the lead, and the message before the routes that carry it.
 */
#include "keepwarm/pages/followuppagemodel.h"

#include "ideas/followupline.h"
#include "keepwarm/agetexts.h"
#include "keepwarm/board/keepwarmboard.h"
#include "keepwarm/pages/pendinghandoff.h"
#include "keepwarm/pages/upperfirst.h"
#include "people/routeopener.h"
#include "ui/shortcuttext.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The texts a person reads, translated under this name.
struct FollowUpPageTexts
{
    Q_DECLARE_TR_FUNCTIONS(FollowUpPageTexts)
};

std::optional<FollowUpPageModel> findIn(const QList<FollowUp> &followUps, const KeepWarmBoard &board,
    const QString &key, const FollowUpPageModel::Input &input)
{
    // Keys are compared in list order and the first match wins; an unknown key gives nothing.
    for (const FollowUp &followUp : followUps) {
        if (followUp.key == key)
            return FollowUpPageModel::make(board, followUp, input);
    }
    return std::nullopt;
}

} // namespace

QString FollowUpPageModel::notNowHelp()
{
    return FollowUpPageTexts::tr("Won’t suggest this follow-up again (%1 brings it back)")
        .arg(shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Z)));
}

QString FollowUpPageModel::lastHeardTitle()
{
    return FollowUpPageTexts::tr("Last heard");
}

QString FollowUpPageModel::messageTitle()
{
    return FollowUpPageTexts::tr("Message");
}

QString FollowUpPageModel::notNowTitle()
{
    return FollowUpPageTexts::tr("Not Now");
}

QString FollowUpPageModel::notNowAction()
{
    return FollowUpPageTexts::tr("Dismiss Follow-Up");
}

std::optional<FollowUpPageModel> FollowUpPageModel::find(
    const KeepWarmBoard &board, const QString &key, const Input &input)
{
    return findIn(board.followUps, board, key, input);
}

std::optional<FollowUpPageModel> FollowUpPageModel::findAnyFollowUp(
    const KeepWarmBoard &board, const QString &key, const Input &input)
{
    // A follow-up found here may be missing from board.followUps; make then counts its position as
    // 0.
    return findIn(board.ideas.followUps, board, key, input);
}

FollowUpPageModel FollowUpPageModel::make(
    const KeepWarmBoard &board, const FollowUp &followUp, const Input &input)
{
    FollowUpPageModel page;
    page.followUp = followUp;
    page.item = KeepWarmItem::followUp(followUp.key);
    page.place = Handoffs::Place::keepWarm(page.item);
    page.pending = pendingHandoff(board, page.place, input.now);

    page.note = upperFirst(followUp.aboutThem());
    page.when = daysAgoText(followUp.date, input.now);
    page.from = followUp.fromConversation ? FollowUpPageTexts::tr("What you logged after talking")
                                          : FollowUpPageTexts::tr("Your notes on them");

    // The board position keeps two follow-ups shown together from opening with the same line.
    const qint64 position = std::max<qint64>(0, board.followUps.indexOf(followUp));
    // The position is added to the page's shift: shift 1 at position 2 asks for phrasing 3, and a
    // negative shift counts as 0.
    page.message = followUpLine(followUp, std::max<qint64>(0, input.shift) + position);
    page.routes
        = RouteOpener::offeredHere(SendRoute::routes(followUp.contact, page.message, subject, input.region));
    if (page.pending && !page.routes.isEmpty())
        page.primaryLabel
            = FollowUpPageTexts::tr("%1 Again").arg(SendRoute::label(page.routes.first().channel));
    // The lead stays none when a line was just confirmed or when there is no route, since there
    // would be nothing for Ctrl+Return to send.
    if (page.pending)
        page.lead = Lead::yes;
    else if (!input.historyJustConfirmed && !page.routes.isEmpty())
        page.lead = Lead::send;
    return page;
}
