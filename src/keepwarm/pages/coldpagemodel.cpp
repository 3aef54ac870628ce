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

namespace {

std::optional<ColdPageModel> findIn(const TouchStatusList &statuses, const KeepWarmBoard &board,
    qint64 contactId, const ColdPageModel::Input &input)
{
    if (const qsizetype at = statuses.indexOfPerson(contactId); at >= 0)
        return ColdPageModel::make(board, statuses.at(at), input);
    return std::nullopt;
}

QString sourceName(ObservedTouch::Source source)
{
    switch (source) {
    case ObservedTouch::Source::messages:
        return QStringLiteral("Messages");
    case ObservedTouch::Source::calendar:
        return QStringLiteral("Calendar");
    }
    return {};
}

QList<ColdPageModel::Fact> whyNowFacts(
    const ColdPageModel &page, const KeepWarmBoard &board, const QDateTime &now)
{
    using Fact = ColdPageModel::Fact;
    const Contact &contact = page.contact();
    QList<Fact> facts;

    const std::optional<ObservedTouch::Source> source
        = TouchFacts::observedTouchSource(board.network, contact.id);
    QString lastTouch = QStringLiteral("none since you met");
    if (page.status.lastTouch) {
        lastTouch = daysAgoText(page.status.lastTouch, now);
        if (source)
            lastTouch += QStringLiteral(" · ") + sourceName(*source);
    }
    const QString help = source
        ? QStringLiteral("From ") + sourceName(*source) + QStringLiteral(" on this computer")
        : QStringLiteral("From what you’ve logged");
    facts.append(Fact { Fact::Kind::row, QStringLiteral("Last touch"), lastTouch, help, true });
    facts.append(Fact { Fact::Kind::row, QStringLiteral("Target"),
        QStringLiteral("every ") + QString::number(contact.cadenceDays) + u'd', {}, true });
    const QString met = contact.metLine();
    facts.append(
        Fact { Fact::Kind::row, QStringLiteral("Met"), met.isEmpty() ? QStringLiteral("—") : met, {}, true });
    if (page.followUp)
        facts.append(Fact {
            Fact::Kind::row, QStringLiteral("Last you heard"), page.followUp->aboutThem(), {}, false });
    if (page.lastNote) {
        facts.append(Fact { Fact::Kind::note, {},
            QStringLiteral("Last time (") + daysAgoText(page.lastNote->date, now) + QStringLiteral("): ")
                + page.lastNote->note,
            {}, false });
    }
    if (page.fit)
        facts.append(Fact { Fact::Kind::row, QStringLiteral("Could help with"),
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
    if (const auto note = board.lastNote.constFind(id); note != board.lastNote.cend())
        page.lastNote = *note;
    if (const auto fit = board.fitByContact.constFind(id); fit != board.fitByContact.cend())
        page.fit = *fit;
    if (const auto followUp = board.coldFollowUp.constFind(id); followUp != board.coldFollowUp.cend())
        page.followUp = *followUp;
    page.item = KeepWarmItem::cold(id);
    page.place = Handoffs::Place::keepWarm(page.item);
    page.pending = pendingHandoff(board, page.place, input.now);

    page.whyNow = whyNowFacts(page, board, input.now);

    const QString first = callName(status.contact);
    page.shareTitle = QStringLiteral("Share Something with ") + first;
    page.shareHelp = QStringLiteral("A good find beats a check-in. Share opens for ") + first
        + (page.pending
                ? QStringLiteral(" alone.")
                : QStringLiteral(" alone ") + shortcutHint(QKeySequence(Qt::CTRL | Qt::Key_Return)) + u'.');
    const QStringList &tags = status.contact.tags;
    page.shareCaption = tags.isEmpty() ? QStringLiteral("Share opens for ") + first
            + QStringLiteral(" alone. Paste a link and a line is written for them.")
                                       : QStringLiteral("Into ") + TagWords::joined(tags, 3)
            + QStringLiteral(". Share opens for ") + first + QStringLiteral(" alone.");
    if (page.pending)
        page.lead = Lead::yes;
    else
        page.lead = input.historyJustConfirmed ? Lead::none : Lead::share;

    if (page.followUp) {
        page.messageTitle = QStringLiteral("Or ask how it’s going");
        const qint64 position = std::max<qint64>(0, board.followUps.indexOf(*page.followUp));
        page.message = followUpLine(*page.followUp, std::max<qint64>(0, input.shift) + position);
    } else {
        page.messageTitle = QStringLiteral("Or just check in");
        const qint64 position = std::max<qint64>(0, board.cold.indexOf(status));
        page.message = reconnectLine(status.contact, std::max<qint64>(0, input.shift) + position);
    }
    page.routes
        = RouteOpener::offeredHere(SendRoute::routes(status.contact, page.message, subject, input.region));
    if (page.pending && !page.routes.isEmpty())
        page.primaryLabel = SendRoute::label(page.routes.first().channel) + QStringLiteral(" Again");
    return page;
}
