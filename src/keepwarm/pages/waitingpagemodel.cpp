/*
 * Turns a waiting line of the board into what its page shows. make() finds the line by id, asks
 * sourceEntry() whether an entry still on the board can answer it, and fills in the plain detail
 * in either case. sourceEntry() searches the complete lists rather than those the sections show,
 * so a page opened from its result needs the board that sourceBoard() builds; with the shorter
 * lists it might not find its entry.
 */
#include "keepwarm/pages/waitingpagemodel.h"

#include "keepwarm/agetexts.h"

namespace {

bool hasIntro(const IntroList &intros, const QString &key)
{
    for (qsizetype i = 0; i < intros.size(); ++i) {
        // The key from the two ids, without making the idea: a run may hold a great many.
        const auto [a, b] = intros.people(i);
        if (IntroIdea::makeKey(a.value_or(-1), b.value_or(-1)) == key)
            return true;
    }
    return false;
}

} // namespace

std::optional<WaitingPageModel> WaitingPageModel::make(
    const KeepWarmBoard &board, const QUuid &handoffId, const QDateTime &now)
{
    for (const Handoffs::Handoff &handoff : board.waiting) {
        if (handoff.id != handoffId)
            continue;
        WaitingPageModel model;
        model.handoff = handoff;
        model.source = sourceEntry(handoff.place, board);
        // Two or more people, or one no longer stored, leave person empty, and the header falls
        // back to the names kept with the line.
        if (handoff.contactIds.size() == 1)
            model.person = board.network.contact(handoff.contactIds.first());
        if (model.person && model.person->id) {
            if (const qsizetype at = board.allCold.indexOfPerson(*model.person->id); at >= 0)
                model.overdueBy = board.allCold.at(at).overdueBy;
        }
        model.header = model.person ? model.person->fullName() : handoff.names;
        model.subject = handoff.subject;
        model.origin = handoff.origin;
        model.when = daysAgoText(handoff.at, now);
        return model;
    }
    return std::nullopt;
}

std::optional<KeepWarmItem> WaitingPageModel::sourceEntry(
    const Handoffs::Place &place, const KeepWarmBoard &board)
{
    using Kind = KeepWarmItem::Kind;
    if (place.kind() == Handoffs::Place::Kind::keepWarm) {
        // session() holds the entry's kind as a number here; the kind then decides whether
        // number() or text() identifies the entry.
        switch (Kind(place.session())) {
        case Kind::cold:
            if (board.allCold.indexOfPerson(place.number()) >= 0)
                return KeepWarmItem::cold(place.number());
            return std::nullopt;
        case Kind::followUp:
            for (const FollowUp &followUp : board.ideas.followUps) {
                if (followUp.key == place.text())
                    return KeepWarmItem::followUp(place.text());
            }
            return std::nullopt;
        case Kind::intro:
            if (hasIntro(board.ideas.intros, place.text()))
                return KeepWarmItem::intro(place.text());
            return std::nullopt;
        default:
            return std::nullopt;
        }
    }
    if (place.kind() == Handoffs::Place::Kind::introAsk) {
        // An introduction ask carries the same pair key as an introduction entry, so both lead to
        // the same page.
        if (hasIntro(board.ideas.intros, place.text()))
            return KeepWarmItem::intro(place.text());
        return std::nullopt;
    }
    if (place.kind() == Handoffs::Place::Kind::fit) {
        const std::optional<ProjectFit> fit = board.fit(place.text());
        if (!fit || !fit->project->id)
            return std::nullopt;
        // A fit is not enough by itself: its project must also be in the board's list, since the
        // result names a project and not a fit.
        for (const Project &project : board.projects) {
            if (project.id == fit->project->id)
                return KeepWarmItem::project(*project.id);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

KeepWarmBoard WaitingPageModel::sourceBoard(const KeepWarmBoard &board)
{
    KeepWarmBoard complete = board;
    complete.cold = board.allCold;
    complete.followUps = board.ideas.followUps;
    complete.intros = board.ideas.intros;
    return complete;
}
