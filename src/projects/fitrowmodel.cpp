/*
 * Turns one fit, its drafted message, its send routes and the page's state flags into the texts,
 * flags and menu entries a row draws. make() keeps nothing between calls, so a change in
 * selection, hover or waiting needs another call. Whether a sent line is waiting decides much of
 * the result: it swaps the primary send button for the prompt and puts the entries that settle the
 * line at the top of the menu. sendMenuLabel() words the route entries of that menu.
 */
#include "projects/fitrowmodel.h"

#include "keepwarm/pages/strength.h"
#include "store/callname.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct FitRowTexts
{
    Q_DECLARE_TR_FUNCTIONS(FitRowTexts)
};

} // namespace

QString FitRowModel::sendMenuLabel(const SendRoute &route, const QList<SendRoute> &routes, bool waiting)
{
    const QString text = SendRoute::label(route.channel);
    // Routes are compared by value, so any route equal to the first gets the suffix. The empty
    // check must come before first(), which may not be called on an empty list.
    if (waiting && !routes.isEmpty() && routes.first() == route)
        return FitRowTexts::tr("%1 Again").arg(text);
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
    // A picked person with a score of 6 gets no word; one with a score of 7 is rated as usual.
    if (!addedByHand)
        m.strengthWord = Strength::word(input.fit.score);
    m.strengthPhrase = addedByHand ? FitRowTexts::tr("you added them") : Strength::word(input.fit.score);
    if (input.isSelected || input.isHovered)
        m.trailing = Trailing::sendControls;
    else if (waiting)
        m.trailing = Trailing::waitingStatus;
    if (waiting)
        m.waitingStatus = input.waiting->status;
    m.reasons = input.fit.reasons().join(QStringLiteral("; "));
    m.message = input.message;

    // The call to first() below relies on this check. Otherwise the primary fields keep their
    // empty defaults.
    m.showsPrimarySend = !waiting && !input.routes.isEmpty();
    if (m.showsPrimarySend) {
        const SendRoute &primary = input.routes.first();
        m.primaryLabel = SendRoute::label(primary.channel);
        m.primarySymbol = SendRoute::symbol(primary.channel);
        m.primaryHelp = input.isSelected
            ? FitRowTexts::tr("%1 (%2) — you press Send").arg(m.primaryLabel, input.keys.send)
            : m.primaryLabel;
        // This needs no waiting line while promptLeads needs one, so the two never lead together.
        m.primaryLeads = input.isSelected && !input.historyJustConfirmed;
    }
    m.copyHasKeys = input.isSelected;
    m.copyHelp = FitRowTexts::tr("Copy message (%1)").arg(input.keys.copy);
    m.copyAccessibleName = FitRowTexts::tr("Copy message");
    m.rewordHelp = FitRowTexts::tr("Give %1 a different phrasing").arg(callName(person));

    using Kind = MenuEntry::Kind;
    if (waiting) {
        // A line to someone the board did not know carries no names; the row knows the person.
        const QString names = input.waiting->names.isEmpty() ? callName(person) : input.waiting->names;
        m.menu.append({ Kind::markSent, FitRowTexts::tr("Mark %1 as Sent").arg(names), QString() });
        m.menu.append({ Kind::notSentYet, FitRowTexts::tr("Not Sent Yet"), QString() });
        m.menu.append({ Kind::divider, QString(), QString() });
    }
    // The index is stored with the label so that a chosen entry leads back to its route; the other
    // entries keep -1.
    for (int i = 0; i < input.routes.size(); ++i) {
        const SendRoute &route = input.routes.at(i);
        m.menu.append({ Kind::route, sendMenuLabel(route, input.routes, waiting),
            SendRoute::symbol(route.channel), i });
    }
    m.menu.append({ Kind::divider, QString(), QString() });
    m.menu.append({ Kind::copy, FitRowTexts::tr("Copy Message"), QStringLiteral("doc.on.doc") });
    m.menu.append({ Kind::reword, FitRowTexts::tr("Reword"), QStringLiteral("arrow.triangle.2.circlepath") });
    m.menu.append({ Kind::setAside, input.setAside, QString() });
    m.menu.append({ Kind::divider, QString(), QString() });
    m.menu.append({ Kind::open, FitRowTexts::tr("Open %1’s Profile").arg(callName(person)), QString() });

    m.showsPrompt = waiting;
    m.promptLeads = waiting && input.isSelected && !input.historyJustConfirmed;

    // Selection is tested first, so a selected row keeps its fill while hovered.
    if (input.isSelected)
        m.fill = input.isEmphasized ? Fill::focusedSelection : Fill::selection;
    else if (input.isHovered)
        m.fill = Fill::hover;

    // One arg() call fills all places in a single pass, so a "%1" inside a name is not taken for a
    // place.
    m.accessibleName = waiting
        ? FitRowTexts::tr("%1, %2, waiting: %3").arg(m.name, m.strengthPhrase, input.waiting->status)
        : FitRowTexts::tr("%1, %2").arg(m.name, m.strengthPhrase);
    if (!waiting && !input.routes.isEmpty())
        m.accessibleActions.append(SendRoute::label(input.routes.first().channel));
    if (waiting)
        m.accessibleActions << FitRowTexts::tr("Mark as Sent") << FitRowTexts::tr("Not Sent Yet");
    m.accessibleActions << FitRowTexts::tr("Copy Message") << FitRowTexts::tr("Reword");
    return m;
}
