#include "projects/fitrowmodel.h"

#include "keepwarm/pages/strength.h"
#include "store/callname.h"

QString FitRowModel::sendMenuLabel(const SendRoute &route, const QList<SendRoute> &routes, bool waiting)
{
    const QString text = SendRoute::label(route.channel);
    if (waiting && !routes.isEmpty() && routes.first() == route)
        return text + QStringLiteral(" Again");
    return text;
}

FitRowModel FitRowModel::make(const Input &input)
{
    FitRowModel m;
    const Contact &person = input.fit.contact;
    const bool waiting = input.waiting.has_value();
    // Someone the user put on the project by hand is not rated when the engine would not have
    // offered them.
    const bool addedByHand = input.fit.picked && input.fit.score < 7;

    m.name = person.fullName();
    m.showsSample = person.isSample && !input.fit.project->isSample;
    if (!addedByHand)
        m.strengthWord = Strength::word(input.fit.score);
    m.strengthPhrase = addedByHand ? QStringLiteral("you added them") : Strength::word(input.fit.score);
    if (input.isSelected || input.isHovered)
        m.trailing = Trailing::sendControls;
    else if (waiting)
        m.trailing = Trailing::waitingStatus;
    if (waiting)
        m.waitingStatus = input.waiting->status;
    m.reasons = input.fit.reasons().join(QStringLiteral("; "));
    m.message = input.message;

    m.showsPrimarySend = !waiting && !input.routes.isEmpty();
    if (m.showsPrimarySend) {
        const SendRoute &primary = input.routes.first();
        m.primaryLabel = SendRoute::label(primary.channel);
        m.primarySymbol = SendRoute::symbol(primary.channel);
        m.primaryHelp = m.primaryLabel;
        if (input.isSelected)
            m.primaryHelp += QStringLiteral(" (") + input.keys.send + QStringLiteral(") — you press Send");
        m.primaryLeads = input.isSelected && !input.historyJustConfirmed;
    }
    m.copyHasKeys = input.isSelected;
    m.copyHelp = QStringLiteral("Copy message (") + input.keys.copy + u')';
    m.copyAccessibleName = QStringLiteral("Copy message");
    m.rewordHelp = QStringLiteral("Give ") + callName(person) + QStringLiteral(" a different phrasing");

    using Kind = MenuEntry::Kind;
    if (waiting) {
        // A line to someone the board did not know carries no names; the row knows the person.
        const QString names = input.waiting->names.isEmpty() ? callName(person) : input.waiting->names;
        m.menu.append(
            { Kind::markSent, QStringLiteral("Mark ") + names + QStringLiteral(" as Sent"), QString() });
        m.menu.append({ Kind::notSentYet, QStringLiteral("Not Sent Yet"), QString() });
        m.menu.append({ Kind::divider, QString(), QString() });
    }
    for (int i = 0; i < input.routes.size(); ++i) {
        const SendRoute &route = input.routes.at(i);
        m.menu.append({ Kind::route, sendMenuLabel(route, input.routes, waiting),
            SendRoute::symbol(route.channel), i });
    }
    m.menu.append({ Kind::divider, QString(), QString() });
    m.menu.append({ Kind::copy, QStringLiteral("Copy Message"), QStringLiteral("doc.on.doc") });
    m.menu.append({ Kind::reword, QStringLiteral("Reword"), QStringLiteral("arrow.triangle.2.circlepath") });
    m.menu.append({ Kind::setAside, input.setAside, QString() });
    m.menu.append({ Kind::divider, QString(), QString() });
    m.menu.append(
        { Kind::open, QStringLiteral("Open ") + callName(person) + QStringLiteral("’s Profile"), QString() });

    m.showsPrompt = waiting;
    m.promptLeads = waiting && input.isSelected && !input.historyJustConfirmed;

    if (input.isSelected)
        m.fill = input.isEmphasized ? Fill::focusedSelection : Fill::selection;
    else if (input.isHovered)
        m.fill = Fill::hover;

    m.accessibleName = m.name + QStringLiteral(", ") + m.strengthPhrase;
    if (waiting)
        m.accessibleName += QStringLiteral(", waiting: ") + input.waiting->status;
    if (!waiting && !input.routes.isEmpty())
        m.accessibleActions.append(SendRoute::label(input.routes.first().channel));
    if (waiting)
        m.accessibleActions << QStringLiteral("Mark as Sent") << QStringLiteral("Not Sent Yet");
    m.accessibleActions << QStringLiteral("Copy Message") << QStringLiteral("Reword");
    return m;
}
