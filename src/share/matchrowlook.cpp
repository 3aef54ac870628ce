#include "share/matchrowlook.h"

#include "keepwarm/agetexts.h"
#include "store/callname.h"

MatchesHeaderLook MatchesHeaderLook::of(int count, bool ranked, const std::optional<QString> &justFor)
{
    MatchesHeaderLook look;
    if (justFor) {
        look.title = QStringLiteral("Send it to ") + *justFor;
        return look;
    }
    look.title = QStringLiteral("Who should get this?");
    const QString number = QString::number(count) + QLatin1Char(' ');
    if (ranked)
        look.count = number + (count == 1 ? QStringLiteral("match") : QStringLiteral("matches"));
    else
        look.count = number + (count == 1 ? QStringLiteral("person") : QStringLiteral("people"))
            + QStringLiteral(" in this circle");
    return look;
}

std::optional<MatchRowLook::Strength> MatchRowLook::strengthOf(qint64 score)
{
    if (score <= 0)
        return std::nullopt;
    if (score <= 7)
        return Strength { weakWord(), false };
    if (score <= 13)
        return Strength { QStringLiteral("good match"), false };
    return Strength { QStringLiteral("strong match"), true };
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
    look.touchLine = QStringLiteral("last touch ") + daysAgoText(row.lastTouch, now);
    QStringList reasons = row.match.reasons;
    if (row.isPersonal)
        reasons.append(QStringLiteral("line from your notes"));
    look.reasons = reasons.join(QStringLiteral("; "));
    look.message = row.message;
    if (row.isPersonal) {
        look.messageTooltip = QStringLiteral("The on-device model found this in your notes about ")
            + callName(contact)
            + QStringLiteral(". Reword for another line, or use the usual one from the ⋯ menu.");
    }
    look.isWaiting = row.waiting.has_value();
    if (row.waiting)
        look.waitingStatus = row.waiting->status;
    if (row.isSelected || row.isHovered)
        look.trailing = Trailing::actions;
    else if (row.isSent)
        look.trailing = Trailing::sent;
    else if (row.waiting)
        look.trailing = Trailing::waiting;
    look.notice = row.notice;

    const bool hasRoutes = !row.routes.isEmpty();
    if (hasRoutes) {
        const SendRoute &first = row.routes.first();
        if (row.isSent) {
            look.barShowsSent = true;
        } else if (!row.waiting) {
            look.sendButton = Item { routeTitle(first), SendRoute::symbol(first.channel), Action::send, 0 };
            look.sendTooltip = row.isSelected
                ? routeTitle(first) + QStringLiteral(" (") + keys.send + QLatin1Char(')')
                : routeTitle(first);
            look.sendShortcut = row.isSelected && !historyJustConfirmed;
        }
    }
    look.copyShortcut = row.isSelected;
    look.copyTooltip = QStringLiteral("Copy message (") + keys.copy + QLatin1Char(')');
    if (row.canReword) {
        look.rewordTooltip
            = QStringLiteral("Give ") + callName(contact) + QStringLiteral(" a different phrasing");
    }

    // The row menu.
    if (hasRoutes) {
        const SendRoute &first = row.routes.first();
        QString title = routeTitle(first);
        if (row.isSent)
            title = QStringLiteral("Send Again");
        else if (row.waiting)
            title += QStringLiteral(" Again");
        look.menu.append(Item { title, SendRoute::symbol(first.channel), Action::send, 0 });
        for (int i = 1; i < row.routes.size(); ++i) {
            const SendRoute &route = row.routes.at(i);
            look.menu.append(Item { routeTitle(route), SendRoute::symbol(route.channel), Action::send, i });
        }
        if (row.routes.size() >= 2)
            look.menu.append(Item {});
    }
    look.menu.append(Item { QStringLiteral("Copy Message"), QStringLiteral("doc.on.doc"), Action::copy });
    if (row.canReword) {
        look.menu.append(
            Item { QStringLiteral("Reword"), QStringLiteral("arrow.triangle.2.circlepath"), Action::reword });
    }
    if (row.isPersonal) {
        look.menu.append(
            Item { QStringLiteral("Use the Usual Line"), QStringLiteral("text.quote"), Action::usualLine });
    }
    if (!row.isSent) {
        look.menu.append(Item {});
        look.menu.append(
            Item { QStringLiteral("Mark as Sent"), QStringLiteral("checkmark"), Action::markSent });
        if (row.waiting) {
            look.menu.append(Item {
                QStringLiteral("Not Sent Yet"), QStringLiteral("arrow.uturn.backward"), Action::notYet });
        }
    }

    // What a screen reader hears and may do.
    QString strengthPart;
    if (look.strength)
        strengthPart = look.strength->word;
    else if (!row.match.reasons.isEmpty())
        strengthPart = row.match.reasons.first();
    QString statusPart;
    if (row.isSent)
        statusPart = QStringLiteral(", sent");
    else if (row.waiting)
        statusPart = QStringLiteral(", waiting: ") + row.waiting->status;
    look.accessibleName = look.name + QStringLiteral(", ") + strengthPart + statusPart;
    if (hasRoutes && !row.isSent && !row.waiting)
        look.accessibleActions.append(Item { routeTitle(row.routes.first()), {}, Action::send, 0 });
    if (row.waiting) {
        look.accessibleActions.append(Item { QStringLiteral("Mark as Sent"), {}, Action::markSent });
        look.accessibleActions.append(Item { QStringLiteral("Not Sent Yet"), {}, Action::notYet });
    }
    look.accessibleActions.append(Item { QStringLiteral("Copy Message"), {}, Action::copy });
    if (row.canReword)
        look.accessibleActions.append(Item { QStringLiteral("Reword"), {}, Action::reword });
    return look;
}

MatchRowLook MatchRowLook::of(const ShareMatches::Row &row, bool historyJustConfirmed, const QDateTime &now)
{
    return of(row, historyJustConfirmed, now, Keys());
}
