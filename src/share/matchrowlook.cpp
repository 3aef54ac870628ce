/*
 * Turns a row's flags into a plain value that the drawing code only has to read. `of` starts from
 * a default look and sets it from top to bottom: the texts, the trailing area, the action bar, the
 * row menu and last the screen reader's part. Sent, waiting and selected are tested afresh in
 * these parts, so a change to what one of them means touches several places. A send item carries
 * an index into `row.routes` and holds good only with the list it was built from.
 */
#include "share/matchrowlook.h"

#include "keepwarm/agetexts.h"
#include "store/callname.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct MatchRowLookTexts
{
    Q_DECLARE_TR_FUNCTIONS(MatchRowLookTexts)
};

} // namespace

MatchesHeaderLook MatchesHeaderLook::of(int count, bool ranked, const std::optional<QString> &justFor)
{
    MatchesHeaderLook look;
    // A find for one person returns before the count is set, so `count` and `ranked` play no part
    // in it.
    if (justFor) {
        look.title = MatchRowLookTexts::tr("Send it to %1").arg(*justFor);
        return look;
    }
    look.title = MatchRowLookTexts::tr("Who should get this?");
    if (ranked)
        look.count = MatchRowLookTexts::tr("%n matches", nullptr, count);
    else
        look.count = MatchRowLookTexts::tr("%n people in this circle", nullptr, count);
    return look;
}

QString MatchRowLook::weakWord()
{
    return MatchRowLookTexts::tr("might fit");
}

std::optional<MatchRowLook::Strength> MatchRowLook::strengthOf(qint64 score)
{
    // The tests run from the lowest band up, so each needs only its upper limit: 7 still gives the
    // weak word, 8 and 13 the middle one, 14 the last. A negative score ends here together with 0.
    if (score <= 0)
        return std::nullopt;
    if (score <= 7)
        return Strength { weakWord(), false };
    if (score <= 13)
        return Strength { MatchRowLookTexts::tr("good match"), false };
    return Strength { MatchRowLookTexts::tr("strong match"), true };
}

QString MatchRowLook::routeTitle(const SendRoute &route)
{
    return SendRoute::label(route.channel);
}

MatchRowLook MatchRowLook::of(
    const ShareMatches::Row &row, bool historyJustConfirmed, const QDateTime &now, const Keys &keys)
{
    MatchRowLook look;
    const Contact &contact = row.match.contact;
    look.name = contact.fullName();
    look.strength = strengthOf(row.match.score);
    look.metLine = contact.metLine();
    look.touchLine = MatchRowLookTexts::tr("last touch %1").arg(daysAgoText(row.lastTouch, now));
    // A copy, so the line added for a personal message stays out of `row.match.reasons`, which the
    // accessible name reads further down.
    QStringList reasons = row.match.reasons;
    if (row.isPersonal)
        reasons.append(MatchRowLookTexts::tr("line from your notes"));
    look.reasons = reasons.join(QStringLiteral("; "));
    look.message = row.message;
    if (row.isPersonal) {
        look.messageTooltip = MatchRowLookTexts::tr("The on-device model found this in your notes about "
                                                    "%1. Reword for another line, or use the usual one "
                                                    "from the ⋯ menu.")
                                  .arg(callName(contact));
    }
    look.isWaiting = row.waiting.has_value();
    if (row.waiting)
        look.waitingStatus = row.waiting->status;
    // The order decides: a selected or hovered row shows its actions even when it is sent or
    // waiting, and sent wins over waiting.
    if (row.isSelected || row.isHovered)
        look.trailing = Trailing::actions;
    else if (row.isSent)
        look.trailing = Trailing::sent;
    else if (row.waiting)
        look.trailing = Trailing::waiting;
    look.notice = row.notice;

    const bool hasRoutes = !row.routes.isEmpty();
    if (hasRoutes) {
        // `first()` needs a list that is not empty, which `hasRoutes` ensures. A waiting row gets
        // neither the sent mark nor a send button here; sending again goes through the menu.
        const SendRoute &first = row.routes.first();
        if (row.isSent) {
            look.barShowsSent = true;
        } else if (!row.waiting) {
            look.sendButton = Item { routeTitle(first), SendRoute::symbol(first.channel), Action::send, 0 };
            // The key is named only on the selected row, the only one where `sendShortcut` can be
            // set.
            look.sendTooltip = row.isSelected
                ? MatchRowLookTexts::tr("%1 (%2)").arg(routeTitle(first), keys.send)
                : routeTitle(first);
            look.sendShortcut = row.isSelected && !historyJustConfirmed;
        }
    }
    look.copyShortcut = row.isSelected;
    look.copyTooltip = MatchRowLookTexts::tr("Copy message (%1)").arg(keys.copy);
    if (row.canReword) {
        look.rewordTooltip = MatchRowLookTexts::tr("Give %1 a different phrasing").arg(callName(contact));
    }

    // The row menu.
    if (hasRoutes) {
        const SendRoute &first = row.routes.first();
        QString title = routeTitle(first);
        // A sent row drops the route's name, while a waiting one keeps it and adds "Again".
        if (row.isSent)
            title = MatchRowLookTexts::tr("Send Again");
        else if (row.waiting)
            title = MatchRowLookTexts::tr("%1 Again").arg(title);
        look.menu.append(Item { title, SendRoute::symbol(first.channel), Action::send, 0 });
        // Starts at 1 because route 0 has just been added under its own title. `i` goes into the
        // item, so three routes give sends 0, 1 and 2.
        for (int i = 1; i < row.routes.size(); ++i) {
            const SendRoute &route = row.routes.at(i);
            look.menu.append(Item { routeTitle(route), SendRoute::symbol(route.channel), Action::send, i });
        }
        // A default Item has an empty title and so is a divider. With a single route the send and
        // copy items stay in one group.
        if (row.routes.size() >= 2)
            look.menu.append(Item {});
    }
    look.menu.append(
        Item { MatchRowLookTexts::tr("Copy Message"), QStringLiteral("doc.on.doc"), Action::copy });
    if (row.canReword) {
        look.menu.append(Item {
            MatchRowLookTexts::tr("Reword"), QStringLiteral("arrow.triangle.2.circlepath"), Action::reword });
    }
    if (row.isPersonal) {
        look.menu.append(Item {
            MatchRowLookTexts::tr("Use the Usual Line"), QStringLiteral("text.quote"), Action::usualLine });
    }
    // The divider is added together with the group it opens, so the menu of a sent row does not
    // end in one.
    if (!row.isSent) {
        look.menu.append(Item {});
        look.menu.append(
            Item { MatchRowLookTexts::tr("Mark as Sent"), QStringLiteral("checkmark"), Action::markSent });
        if (row.waiting) {
            look.menu.append(Item { MatchRowLookTexts::tr("Not Sent Yet"),
                QStringLiteral("arrow.uturn.backward"), Action::notYet });
        }
    }

    // What a screen reader hears and may do.
    QString strengthPart;
    // Without a strength word, which means a score of 0 or less, the first reason stands in for
    // it.
    if (look.strength)
        strengthPart = look.strength->word;
    else if (!row.match.reasons.isEmpty())
        strengthPart = row.match.reasons.first();
    // The values go in through one `arg` call, so a percent sign inside a name is not taken for
    // the next placeholder.
    if (row.isSent)
        look.accessibleName = MatchRowLookTexts::tr("%1, %2, sent").arg(look.name, strengthPart);
    else if (row.waiting)
        look.accessibleName
            = MatchRowLookTexts::tr("%1, %2, waiting: %3").arg(look.name, strengthPart, row.waiting->status);
    else
        look.accessibleName = MatchRowLookTexts::tr("%1, %2").arg(look.name, strengthPart);
    // Send is offered only on a row that is neither sent nor waiting; a waiting row gets the two
    // answers to its hand-off instead.
    if (hasRoutes && !row.isSent && !row.waiting)
        look.accessibleActions.append(Item { routeTitle(row.routes.first()), {}, Action::send, 0 });
    if (row.waiting) {
        look.accessibleActions.append(Item { MatchRowLookTexts::tr("Mark as Sent"), {}, Action::markSent });
        look.accessibleActions.append(Item { MatchRowLookTexts::tr("Not Sent Yet"), {}, Action::notYet });
    }
    look.accessibleActions.append(Item { MatchRowLookTexts::tr("Copy Message"), {}, Action::copy });
    if (row.canReword)
        look.accessibleActions.append(Item { MatchRowLookTexts::tr("Reword"), {}, Action::reword });
    return look;
}

MatchRowLook MatchRowLook::of(const ShareMatches::Row &row, bool historyJustConfirmed, const QDateTime &now)
{
    return of(row, historyJustConfirmed, now, Keys());
}
