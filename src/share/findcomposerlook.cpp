#include "share/findcomposerlook.h"

#include "ideas/textlines.h"
#include "share/sharephrasings.h"
#include "store/callname.h"
#include "store/network.h"

#include <QSet>

#include <algorithm>

namespace {

QStringList sortedUnique(QStringList list)
{
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

} // namespace

QStringList FindComposerLook::offeredTags(const Network &network)
{
    // Everyone carries a few of a few dozen names: they are gathered once each, then sorted.
    QSet<QString> all;
    for (const Contact &contact : network.contacts) {
        for (const QString &tag : contact.tags)
            all.insert(tag);
    }
    return sortedUnique(QStringList(all.cbegin(), all.cend()));
}

QStringList FindComposerLook::offeredCircles(const Network &network)
{
    QSet<QString> all;
    for (const Contact &contact : network.contacts) {
        for (const QString &circle : contact.circles)
            all.insert(circle);
    }
    return sortedUnique(QStringList(all.cbegin(), all.cend()));
}

QString FindComposerLook::tagsTitleFor(const QStringList &tags)
{
    if (tags.isEmpty())
        return QStringLiteral("Any Tag");
    if (tags.size() <= 2)
        return tags.join(QStringLiteral(", "));
    return tags.first() + QStringLiteral(" +") + QString::number(tags.size() - 1);
}

FindComposerLook FindComposerLook::of(const ShareSession &session, const Network &network)
{
    FindComposerLook look;
    const std::optional<Contact> recipient = network.contact(session.recipient());
    const bool hasRecipientId = session.recipient().has_value();
    look.kind = session.kind();
    const bool share = look.kind == ShareSession::Kind::share;
    look.hasText = !session.content().trimmed().isEmpty();

    if (look.kind == ShareSession::Kind::notes)
        look.placeholder
            = QStringLiteral("Paste meeting notes or a chat — Velka finds who’s in it and what to keep");
    else if (!recipient)
        look.placeholder = QStringLiteral(
            "Paste a link, or describe it — “wild thread on how AI is changing design tools”");
    else
        look.placeholder
            = QStringLiteral("Paste a link for ") + callName(*recipient) + QStringLiteral(", or describe it");

    look.showsLinkLine = look.hasText && share;
    if (look.showsLinkLine)
        look.link = firstLink(session.content()).value_or(QString());
    look.showsComment = share && (look.hasText || hasRecipientId || !session.comment().isEmpty());

    look.showsKindPicker = !hasRecipientId;
    if (!session.chosenKind() && !session.isBlank()) {
        look.kindHelp = QStringLiteral("Velka guessed ")
            + (look.kind == ShareSession::Kind::notes ? QStringLiteral("notes about people")
                                                      : QStringLiteral("something to share"))
            + QStringLiteral(". Pick the other if it’s wrong.");
    } else {
        look.kindHelp = QStringLiteral(
            "Share finds who’d like it; Add Notes updates the people in your notes or a chat");
    }

    look.showsAudience = share;
    const std::optional<QString> circle = session.circle();
    if (recipient) {
        look.audienceTitle = QStringLiteral("Just for ") + callName(*recipient);
        look.audienceSymbol = QStringLiteral("person");
        look.audienceHelp = QStringLiteral("It goes to ") + callName(*recipient)
            + QStringLiteral(" alone. Choose Everyone It Fits to see who else would like it.");
    } else {
        look.audienceTitle = circle ? *circle : QStringLiteral("Everyone");
        look.audienceSymbol = circle ? QStringLiteral("person.2") : QStringLiteral("person.3");
        look.audienceHelp = QStringLiteral("Who it goes to: everyone it fits, or everyone in a circle");
    }
    look.audience.append(
        MenuItem { MenuItem::Kind::everyone, QStringLiteral("Everyone It Fits"), !recipient && !circle });
    if (recipient)
        look.audience.append(
            MenuItem { MenuItem::Kind::justFor, QStringLiteral("Just for ") + callName(*recipient), true });
    const QStringList circles = offeredCircles(network);
    if (!circles.isEmpty()) {
        look.circlesFrom = int(look.audience.size());
        for (const QString &name : circles)
            look.audience.append(MenuItem { MenuItem::Kind::circle, name, !recipient && circle == name });
    }

    const QStringList offered = offeredTags(network);
    look.showsTags = share && !hasRecipientId && !offered.isEmpty();
    look.tagsTitle = tagsTitleFor(session.selectedTags());
    for (const QString &tag : offered)
        look.tags.append(MenuItem { MenuItem::Kind::tag, tag, session.selectedTags().contains(tag) });
    look.offersClearTags = !session.selectedTags().isEmpty();

    look.showsPhrasings = share;
    look.phrasingCount = int(SharePhrasings::inUse(network).size());
    const int count = look.phrasingCount;
    look.phrasingsLabel
        = count == 1 ? QStringLiteral("1 phrasing") : QString::number(count) + QStringLiteral(" phrasings");
    look.phrasingsHelp = count < 2
        ? QStringLiteral("One way of saying it: add more so messages don’t all read the same.")
        : QString::number(count)
            + QStringLiteral(
                " ways of saying it, in rotation, so nobody gets a copy-paste. Click to edit them.");
    look.phrasingsAccessibleName = QString::number(count) + QLatin1Char(' ')
        + (count == 1 ? QStringLiteral("phrasing") : QStringLiteral("phrasings"))
        + QStringLiteral(". Edit phrasings");
    return look;
}

void FindComposerLook::chooseEveryone(ShareSession &session, const Network &network)
{
    const bool ticked = !network.contact(session.recipient()) && !session.circle();
    if (ticked)
        return;
    session.setRecipient(std::nullopt);
    session.setCircle(std::nullopt);
}

void FindComposerLook::chooseCircle(ShareSession &session, const Network &network, const QString &circle)
{
    const bool ticked = !network.contact(session.recipient()) && session.circle() == circle;
    session.setRecipient(std::nullopt);
    session.setCircle(ticked ? std::nullopt : std::optional<QString>(circle));
}

void FindComposerLook::toggleTag(ShareSession &session, const QString &tag)
{
    QStringList tags = session.selectedTags();
    if (tags.contains(tag))
        tags.removeAll(tag);
    else
        tags.append(tag);
    session.setSelectedTags(tags);
}

void FindComposerLook::nudge(ShareSession &session, int step)
{
    session.setNudge(ShareSession::Nudge { step, session.nudge().count + 1 });
}
