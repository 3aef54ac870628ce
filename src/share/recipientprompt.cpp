/*
 * Builds the brief from a contact, the network snapshot and, if given, the ideas, keeping no state
 * of its own. `recipient` decides whether there is a brief at all; `lines` and `instruction` then
 * work on the contact it found. The order in which `lines` appends is the order of the result.
 */
#include "share/recipientprompt.h"

#include "ideas/ideas.h"
#include "keepwarm/agetexts.h"
#include "share/sharesession.h"
#include "store/callname.h"
#include "store/network.h"
#include "store/tagwords.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct RecipientPromptTexts
{
    Q_DECLARE_TR_FUNCTIONS(RecipientPromptTexts)
};

} // namespace

std::optional<Contact> RecipientPrompt::recipient(const ShareSession &session, const Network &network)
{
    // Once the session has content the brief gives way, even though the recipient is still set.
    if (!session.recipient() || !session.isBlank())
        return std::nullopt;
    return network.contact(session.recipient());
}

QList<RecipientPrompt::Line> RecipientPrompt::lines(
    const Contact &contact, const Network &network, const Ideas *ideas, const QDateTime &now)
{
    QList<Line> lines;
    if (!contact.tags.isEmpty())
        lines.append(Line { RecipientPromptTexts::tr("Into"), TagWords::joined(contact.tags), std::nullopt });
    // Ideas and history are both looked up by id, so a contact without one gets only the tags and
    // notes.
    if (ideas && contact.id) {
        const Ideas::ForContact mine = ideas->forContact(contact.id);
        if (mine.followUp)
            lines.append(
                Line { RecipientPromptTexts::tr("Last you heard"), mine.followUp->phrase, std::nullopt });
        // Across projects in ascending project id: a fixed order, of which the first two show.
        for (const ProjectFit &fit : mine.fits.mid(0, 2))
            lines.append(
                Line { RecipientPromptTexts::tr("Could help with"), fit.project->name, std::nullopt });
    }
    if (!contact.notes.isEmpty())
        lines.append(Line { RecipientPromptTexts::tr("Your notes"), contact.notes, std::nullopt });
    if (contact.id) {
        // Takes the first shared link in list order and stops, so "Last shared" relies on the
        // history being newest first.
        for (const Interaction &touch : network.historyByContact.value(*contact.id)) {
            if (touch.kind != Interaction::Kind::sharedLink)
                continue;
            // Works on a copy, since `remove` changes the string it is called on. This is the only
            // line that carries an age.
            lines.append(Line { RecipientPromptTexts::tr("Last shared"),
                QString(touch.note).remove(QStringLiteral("Shared: ")), daysAgoText(touch.date, now) });
            break;
        }
    }
    return lines;
}

QString RecipientPrompt::instruction(const Contact &contact)
{
    return RecipientPromptTexts::tr("Paste a link above, or drop one anywhere in the window. It goes to %1 "
                                    "alone, with a line written for them, and you press Send.")
        .arg(callName(contact));
}
