/*
 * Turns one person's going-cold status and the board around it into the finished texts and choices
 * of their page. Two lookups, one over the section as shown and one over everyone going cold, end
 * in the same make. That fills the page in steps: the person's data from the board, the waiting
 * line, the facts, the share offer, the drafted message and its routes. Later steps read fields
 * the earlier ones set, so their order matters. Ages follow the time passed in, so a page has to
 * be made again to move on.
 */
#include "keepwarm/pages/coldpagemodel.h"

#include "ideas/followupline.h"
#include "ideas/textlines.h"
#include "ideas/touchfacts.h"
#include "keepwarm/agetexts.h"
#include "keepwarm/board/keepwarmboard.h"
#include "keepwarm/pages/pendinghandoff.h"
#include "keepwarm/pages/upperfirst.h"
#include "people/routeopener.h"
#include "store/callname.h"
#include "store/tagwords.h"
#include "ui/shortcuttext.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct ColdPageTexts
{
    Q_DECLARE_TR_FUNCTIONS(ColdPageTexts)
};

std::optional<ColdPageModel> findIn(const TouchStatusList &statuses, const KeepWarmBoard &board,
    qint64 contactId, const ColdPageModel::Input &input)
{
    if (const qsizetype at = statuses.indexOfPerson(contactId); at >= 0)
        return ColdPageModel::make(board, statuses.at(at), input);
    return std::nullopt;
}

QString sourceName(ObservedTouch::Source source)
{
    // There is no default case, so a compiler can warn when a new source is left out; a value
    // outside the enum falls through to an empty string.
    switch (source) {
    case ObservedTouch::Source::messages:
        return ColdPageTexts::tr("Messages");
    case ObservedTouch::Source::calendar:
        return ColdPageTexts::tr("Calendar");
    }
    return {};
}

// Reads status, followUp, lastNote and fit from the page, so make sets those first. The last
// touch, target and met rows are there for everyone; the other three appear only when the page has
// the data.
QList<ColdPageModel::Fact> whyNowFacts(
    const ColdPageModel &page, const KeepWarmBoard &board, const QDateTime &now)
{
    using Fact = ColdPageModel::Fact;
    const Contact &contact = page.contact();
    QList<Fact> facts;

    // With an observed source the value reads like "12d ago · Messages"; without one it is the age
    // alone, and the tooltip points to the user's own log.
    const std::optional<ObservedTouch::Source> source
        = TouchFacts::observedTouchSource(board.network, contact.id);
    QString lastTouch = ColdPageTexts::tr("none since you met");
    if (page.status.lastTouch) {
        lastTouch = source
            ? ColdPageTexts::tr("%1 · %2").arg(daysAgoText(page.status.lastTouch, now), sourceName(*source))
            : daysAgoText(page.status.lastTouch, now);
    }
    const QString help = source ? ColdPageTexts::tr("From %1 on this computer").arg(sourceName(*source))
                                : ColdPageTexts::tr("From what you’ve logged");
    facts.append(Fact { Fact::Kind::row, ColdPageTexts::tr("Last touch"), lastTouch, help, true });
    facts.append(Fact { Fact::Kind::row, ColdPageTexts::tr("Target"),
        ColdPageTexts::tr("every %nd", nullptr, int(contact.cadenceDays)), {}, true });
    const QString met = contact.metLine();
    facts.append(Fact {
        Fact::Kind::row, ColdPageTexts::tr("Met"), met.isEmpty() ? QStringLiteral("—") : met, {}, true });
    if (page.followUp)
        facts.append(Fact {
            Fact::Kind::row, ColdPageTexts::tr("Last you heard"), page.followUp->aboutThem(), {}, false });
    if (page.lastNote) {
        facts.append(Fact { Fact::Kind::note, {},
            ColdPageTexts::tr("Last time (%1): %2")
                .arg(daysAgoText(page.lastNote->date, now), page.lastNote->note),
            {}, false });
    }
    if (page.fit)
        facts.append(Fact { Fact::Kind::row, ColdPageTexts::tr("Could help with"),
            upperFirst(page.fit->project->name), {}, false });
    return facts;
}

} // namespace

std::optional<ColdPageModel> ColdPageModel::find(
    const KeepWarmBoard &board, qint64 contactId, const Input &input)
{
    return findIn(board.cold, board, contactId, input);
}

std::optional<ColdPageModel> ColdPageModel::findAnyCold(
    const KeepWarmBoard &board, qint64 contactId, const Input &input)
{
    return findIn(board.allCold, board, contactId, input);
}

ColdPageModel ColdPageModel::make(const KeepWarmBoard &board, const TouchStatus &status, const Input &input)
{
    ColdPageModel page;
    page.status = status;
    const qint64 id = page.id();
    // A miss in any of these three lookups leaves the optional empty, which is what later drops
    // the matching fact or picks the plain check-in.
    if (const auto note = board.lastNote.constFind(id); note != board.lastNote.cend())
        page.lastNote = *note;
    if (const auto fit = board.fitByContact.constFind(id); fit != board.fitByContact.cend())
        page.fit = *fit;
    if (const auto followUp = board.coldFollowUp.constFind(id); followUp != board.coldFollowUp.cend())
        page.followUp = *followUp;
    // The place is built from the item and the waiting line is looked up by the place, so these
    // three lines can't be swapped.
    page.item = KeepWarmItem::cold(id);
    page.place = Handoffs::Place::keepWarm(page.item);
    page.pending = pendingHandoff(board, page.place, input.now);

    page.whyNow = whyNowFacts(page, board, input.now);

    const QString first = callName(status.contact);
    page.shareTitle = ColdPageTexts::tr("Share Something with %1").arg(first);
    // While a line waits, Ctrl+Return answers its "Yes", so the share help leaves the shortcut
    // out.
    page.shareHelp = page.pending
        ? ColdPageTexts::tr("A good find beats a check-in. Share opens for %1 alone.").arg(first)
        : ColdPageTexts::tr("A good find beats a check-in. Share opens for %1 alone %2.")
              .arg(first, shortcutHint(QKeySequence(Qt::CTRL | Qt::Key_Return)));
    const QStringList &tags = status.contact.tags;
    // Tags and name go into one arg call, which fills both markers in a single pass; with chained
    // calls a tag containing "%1" would swallow the name.
    page.shareCaption = tags.isEmpty()
        ? ColdPageTexts::tr("Share opens for %1 alone. Paste a link and a line is written for them.")
              .arg(first)
        : ColdPageTexts::tr("Into %1. Share opens for %2 alone.").arg(TagWords::joined(tags, 3), first);
    // A waiting line wins even when the history has just confirmed one, because it still needs its
    // answer.
    if (page.pending)
        page.lead = Lead::yes;
    else
        page.lead = input.historyJustConfirmed ? Lead::none : Lead::share;

    if (page.followUp) {
        page.messageTitle = ColdPageTexts::tr("Or ask how it’s going");
        // indexOf gives -1 for a follow-up outside the shown section, and the clamp makes that 0.
        // A shift of 2 at position 3 asks for phrasing 5; a negative shift counts as 0.
        const qint64 position = std::max<qint64>(0, board.followUps.indexOf(*page.followUp));
        page.message = followUpLine(*page.followUp, std::max<qint64>(0, input.shift) + position);
    } else {
        page.messageTitle = ColdPageTexts::tr("Or just check in");
        const qint64 position = std::max<qint64>(0, board.cold.indexOf(status));
        page.message = reconnectLine(status.contact, std::max<qint64>(0, input.shift) + position);
    }
    // The routes carry the drafted text, so the message must be final by now.
    page.routes
        = RouteOpener::offeredHere(SendRoute::routes(status.contact, page.message, subject, input.region));
    // The label is taken from the first route, hence the check for an empty list; otherwise
    // primaryLabel stays unset.
    if (page.pending && !page.routes.isEmpty())
        page.primaryLabel = ColdPageTexts::tr("%1 Again").arg(SendRoute::label(page.routes.first().channel));
    return page;
}

// Translated on each call, so the text follows the translator installed at that moment; a static
// constant would be fixed at startup.
QString ColdPageModel::whyNowTitle()
{
    return ColdPageTexts::tr("Why now");
}

QString ColdPageModel::caughtUpTitle()
{
    return ColdPageTexts::tr("Already Caught Up");
}

QString ColdPageModel::caughtUpHelp()
{
    return ColdPageTexts::tr("You’ve talked lately. Log a touch without sending anything.");
}
