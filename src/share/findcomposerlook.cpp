/*
 * Turns a share session and a network snapshot into the plain values a composer draws: texts,
 * flags and menu items with their ticks. of() reads both and changes neither, building the menus
 * from the tags and circles found on the contacts. The choose, toggle and nudge functions go the
 * other way and write one choice into the session, after which of() has to run again for the
 * change to show. No state is kept between calls.
 */
#include "share/findcomposerlook.h"

#include "ideas/textlines.h"
#include "share/sharephrasings.h"
#include "store/callname.h"
#include "store/network.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

namespace {

// The texts a person reads, translated under this name.
struct FindComposerLookTexts
{
    Q_DECLARE_TR_FUNCTIONS(FindComposerLookTexts)
};

QStringList sortedUnique(QStringList list)
{
    // std::unique drops only equal neighbours, so the sort has to come first.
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

QString FindComposerLook::noLinkText()
{
    return FindComposerLookTexts::tr("No link found — messages will go without one.");
}

QString FindComposerLook::commentPrompt()
{
    return FindComposerLookTexts::tr("Add a comment — it goes in every message");
}

QString FindComposerLook::circlesHeading()
{
    return FindComposerLookTexts::tr("Send to a Circle");
}

QString FindComposerLook::tagsTitleFor(const QStringList &tags)
{
    if (tags.isEmpty())
        return FindComposerLookTexts::tr("Any Tag");
    // One or two tags are named in full, as in "design, music"; with three the title is the first
    // tag and the number of the others, "design +2".
    if (tags.size() <= 2)
        return tags.join(QStringLiteral(", "));
    return FindComposerLookTexts::tr("%1 +%2").arg(tags.first(), QString::number(tags.size() - 1));
}

FindComposerLook FindComposerLook::of(const ShareSession &session, const Network &network)
{
    FindComposerLook look;
    // The recipient is looked up in the snapshot, while the next flag asks only whether the
    // session holds an id. With an id the snapshot doesn't know, the texts and the audience read
    // as for everyone, yet the kind picker and the tags stay hidden. Keep the two tests apart.
    const std::optional<Contact> recipient = network.contact(session.recipient());
    const bool hasRecipientId = session.recipient().has_value();
    look.kind = session.kind();
    const bool share = look.kind == ShareSession::Kind::share;
    look.hasText = !session.content().trimmed().isEmpty();

    if (look.kind == ShareSession::Kind::notes)
        look.placeholder = FindComposerLookTexts::tr(
            "Paste meeting notes or a chat — Velka finds who’s in it and what to keep");
    else if (!recipient)
        look.placeholder = FindComposerLookTexts::tr(
            "Paste a link, or describe it — “wild thread on how AI is changing design tools”");
    else
        look.placeholder
            = FindComposerLookTexts::tr("Paste a link for %1, or describe it").arg(callName(*recipient));

    look.showsLinkLine = look.hasText && share;
    // An empty link means that the text holds none; the line still shows, with room for the
    // no-link sentence.
    if (look.showsLinkLine)
        look.link = firstLink(session.content()).value_or(QString());
    // A comment already written keeps its field on show even after the find's text is cleared.
    look.showsComment = share && (look.hasText || hasRecipientId || !session.comment().isEmpty());

    look.showsKindPicker = !hasRecipientId;
    // The help speaks of a guess only while the user has picked no kind and there is something in
    // the session to guess from.
    if (!session.chosenKind() && !session.isBlank()) {
        look.kindHelp = look.kind == ShareSession::Kind::notes
            ? FindComposerLookTexts::tr("Velka guessed notes about people. Pick the other if it’s wrong.")
            : FindComposerLookTexts::tr("Velka guessed something to share. Pick the other if it’s wrong.");
    } else {
        look.kindHelp = FindComposerLookTexts::tr(
            "Share finds who’d like it; Add Notes updates the people in your notes or a chat");
    }

    look.showsAudience = share;
    const std::optional<QString> circle = session.circle();
    if (recipient) {
        look.audienceTitle = FindComposerLookTexts::tr("Just for %1").arg(callName(*recipient));
        look.audienceSymbol = QStringLiteral("person");
        look.audienceHelp = FindComposerLookTexts::tr(
            "It goes to %1 alone. Choose Everyone It Fits to see who else would like it.")
                                .arg(callName(*recipient));
    } else {
        look.audienceTitle = circle ? *circle : FindComposerLookTexts::tr("Everyone");
        look.audienceSymbol = circle ? QStringLiteral("person.2") : QStringLiteral("person.3");
        look.audienceHelp
            = FindComposerLookTexts::tr("Who it goes to: everyone it fits, or everyone in a circle");
    }
    // Everyone is ticked when neither a known recipient nor a circle narrows the audience. A known
    // recipient wins over a circle, so at most one kind of item carries the tick.
    look.audience.append(MenuItem {
        MenuItem::Kind::everyone, FindComposerLookTexts::tr("Everyone It Fits"), !recipient && !circle });
    if (recipient)
        look.audience.append(MenuItem { MenuItem::Kind::justFor,
            FindComposerLookTexts::tr("Just for %1").arg(callName(*recipient)), true });
    const QStringList circles = offeredCircles(network);
    if (!circles.isEmpty()) {
        // The index is taken before the circles are added: 1 after Everyone alone, 2 when the item
        // for one person is there too. Without circles it stays -1.
        look.circlesFrom = int(look.audience.size());
        // An unset circle compares unequal to every name, so no circle is ticked then.
        for (const QString &name : circles)
            look.audience.append(MenuItem { MenuItem::Kind::circle, name, !recipient && circle == name });
    }

    const QStringList offered = offeredTags(network);
    look.showsTags = share && !hasRecipientId && !offered.isEmpty();
    look.tagsTitle = tagsTitleFor(session.selectedTags());
    // Ticks follow the offered tags; a selected tag that nobody carries any more gets no item
    // here, but it still counts in the title and in the offer to clear.
    for (const QString &tag : offered)
        look.tags.append(MenuItem { MenuItem::Kind::tag, tag, session.selectedTags().contains(tag) });
    look.offersClearTags = !session.selectedTags().isEmpty();

    look.showsPhrasings = share;
    look.phrasingCount = int(SharePhrasings::inUse(network).size());
    const int count = look.phrasingCount;
    look.phrasingsLabel = FindComposerLookTexts::tr("%n phrasings", nullptr, count);
    // Zero phrasings get the same advice as one.
    look.phrasingsHelp = count < 2
        ? FindComposerLookTexts::tr("One way of saying it: add more so messages don’t all read the same.")
        : FindComposerLookTexts::tr(
            "%n ways of saying it, in rotation, so nobody gets a copy-paste. Click to edit them.", nullptr,
            count);
    look.phrasingsAccessibleName = FindComposerLookTexts::tr("%n phrasings. Edit phrasings", nullptr, count);
    return look;
}

void FindComposerLook::chooseEveryone(ShareSession &session, const Network &network)
{
    // This is the test that ticks Everyone in of(), so choosing the item that is already ticked
    // writes nothing.
    const bool ticked = !network.contact(session.recipient()) && !session.circle();
    if (ticked)
        return;
    session.setRecipient(std::nullopt);
    session.setCircle(std::nullopt);
}

void FindComposerLook::chooseCircle(ShareSession &session, const Network &network, const QString &circle)
{
    // The tick is worked out before the recipient is cleared, since clearing it could make a
    // circle look ticked that the menu showed without one. Choosing a ticked circle goes back to
    // everyone.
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
    // The count goes up with each request, so two nudges in the same direction still differ in
    // value: step 1 twice gives counts 1 and 2 when starting from 0.
    session.setNudge(ShareSession::Nudge { step, session.nudge().count + 1 });
}
