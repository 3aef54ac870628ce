/*
 * Builds the page for one job change by looking its key up on the board, drafting the
 * congratulation and working out how it can be sent. The message is drafted before the routes,
 * because they carry it. A line still waiting for an answer then decides the button's label and
 * whether sending leads.
 */
#include "keepwarm/pages/jobchangepagemodel.h"

#include "keepwarm/agetexts.h"
#include "people/routeopener.h"
#include "store/callname.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The texts a person reads, translated under this name.
struct JobChangePageTexts
{
    Q_DECLARE_TR_FUNCTIONS(JobChangePageTexts)
};

} // namespace

QString congratulationLine(const KeepWarmBoard &board, const JobChangeIdea &idea, qint64 shift, bool withFind)
{
    // An idea not on the board gives -1 and counts as position 0, and a negative shift counts as
    // 0. The third idea (position 2) with a shift of 1 asks for draft 3.
    const qint64 position = std::max<qint64>(0, board.jobChanges.indexOf(idea));
    std::optional<QString> link;
    if (withFind) {
        const auto found = board.jobFinds.constFind(idea.contact.id.value_or(-1));
        if (found != board.jobFinds.cend())
            link = found->link;
    }
    return idea.draft(position + std::max<qint64>(0, shift), link);
}

std::optional<JobChangePageModel> JobChangePageModel::make(const KeepWarmBoard &board, const QString &key,
    const State &state, const QDateTime &now, bool historyJustConfirmed, const std::optional<QString> &region)
{
    const auto found = std::find_if(board.jobChanges.cbegin(), board.jobChanges.cend(),
        [&](const JobChangeIdea &idea) { return idea.id() == key; });
    if (found == board.jobChanges.cend())
        return std::nullopt;

    JobChangePageModel model;
    model.idea = *found;
    model.key = key;
    model.item = KeepWarmItem::jobChange(key);
    model.place = Handoffs::Place::keepWarm(model.item);

    const QString before = joinNonEmpty(model.idea.change.oldRole, model.idea.change.oldCompany);
    model.before = before.isEmpty() ? QStringLiteral("—") : before;
    model.noticed = daysAgoText(model.idea.change.date, now);

    const auto find = board.jobFinds.constFind(model.idea.contact.id.value_or(-1));
    // The find is filled in even when state.withFind is off; that switch only decides whether its
    // link goes into the message.
    if (find != board.jobFinds.cend())
        model.find = *find;
    const QString first = model.idea.contact.firstName.trimmed();
    model.findNote = first.isEmpty() ? JobChangePageTexts::tr("A recent find that fits them")
                                     : JobChangePageTexts::tr("A recent find that fits %1").arg(first);
    model.withFind = state.withFind;

    model.message = congratulationLine(board, model.idea, state.shift, state.withFind);
    model.routes
        = RouteOpener::offeredHere(SendRoute::routes(model.idea.contact, model.message, subject(), region));

    for (const Handoffs::Handoff &handoff : board.waiting) {
        // A handoff exactly lifetimeSeconds old no longer waits. The first younger one at this
        // place wins.
        if (handoff.matches(model.place) && handoff.at.secsTo(now) < Handoffs::lifetimeSeconds) {
            model.pending = handoff;
            break;
        }
    }
    // The label names the first route's channel, so with no routes it stays unset even while a
    // line waits.
    if (model.pending && !model.routes.isEmpty())
        model.primaryLabel
            = JobChangePageTexts::tr("%1 Again").arg(SendRoute::label(model.routes.first().channel));
    model.sendLeads = !model.pending && !historyJustConfirmed;
    return model;
}
