/*
 * Builds everything a person's page shows as one PersonPage value, read from a contact, the
 * network snapshot and the inputs. The by-id make looks the person up and hands over to the other
 * make, which fills the short sections itself and calls one fill helper for each larger one; each
 * helper writes its own fields of the page. Known circles must be in place before the suggested
 * ones are worked out from them. The remaining functions build the hello links, notices, undo
 * names and edited lists, returning new values and leaving their arguments alone. The one thing
 * kept between calls is the last person's ideas, in ideasOf.
 */
#include "people/personpage.h"

#include "ideas/touchfacts.h"
#include "keepwarm/agetexts.h"
#include "keepwarm/touchstatus.h"
#include "people/circles.h"
#include "people/personform.h"
#include "people/profilelinks.h"
#include "people/routeopener.h"
#include "platform/lastmade.h"
#include "store/callname.h"
#include "store/daytext.h"
#include "store/pin.h"
#include "store/store.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// The texts a person reads, translated under this name.
struct PersonPageTexts
{
    // Gives the struct a static tr without making it a QObject. The struct's name is the
    // translation context, so renaming it would cut these texts off from their existing
    // translations.
    Q_DECLARE_TR_FUNCTIONS(PersonPageTexts)
};

// Stands in for an empty Where or When value, so those two rows are never blank.
const QString dash = QStringLiteral("—");

// The trimmed first name followed by the suffix, or the fallback when the first name is blank.
QString firstOr(const Contact &contact, const QString &fallback, const QString &suffix = QString())
{
    const QString first = contact.firstName.trimmed();
    return first.isEmpty() ? fallback : first + suffix;
}

// Either name is enough; white space alone does not count as a name.
bool hasName(const Contact &contact)
{
    return !contact.firstName.trimmed().isEmpty() || !contact.lastName.trimmed().isEmpty();
}

// Pins live in the settings as one encoded list. Both kind and id must match, so a pin of another
// kind that happens to carry the same number is not taken for this person. With no stored list,
// nobody is pinned.
bool isPinned(const Network &network, qint64 id)
{
    const auto stored = network.settings.constFind(QStringLiteral("sidebar.pinned")); // untranslated: a key
    if (stored == network.settings.constEnd())
        return false;
    for (const Pin &pin : Pin::decodeList(*stored)) {
        if (pin.kind() == Pin::Kind::person && pin.id() == id)
            return true;
    }
    return false;
}

QString sourceName(ObservedTouch::Source source)
{
    return source == ObservedTouch::Source::messages ? PersonPageTexts::tr("Messages")
                                                     : PersonPageTexts::tr("Calendar");
}

// Trimmed, runs of white space made one space, lower-cased: how a circle name is compared with
// where the user met someone.
void fillHeader(
    PersonPage &page, const Contact &contact, const Network &network, const PersonPage::Inputs &in)
{
    const QString them = firstOr(contact, PersonPageTexts::tr("Them"));
    page.name = contact.fullName();
    page.workLine = contact.workLine();
    // overdueBy stays empty both when no status can be made and when the status is not going cold.
    if (const auto status = TouchStatus::make(contact, in.now, network); status && status->isGoingCold())
        page.overdueBy = status->overdueBy;
    page.shareTitle = PersonPageTexts::tr("Share Something with %1").arg(them);
    page.shareHelp = PersonPageTexts::tr("A good find beats a check-in. Share opens for %1 alone.").arg(them);
    // Share gives up its prominence only for a saved contact while a hello is waiting to be
    // confirmed. A contact without an id keeps it whatever handoffPending says.
    page.shareProminent = !contact.id || !in.handoffPending;
    page.messageUrl = PersonPage::helloMessageUrl(contact);
    page.mailUrl = PersonPage::helloMailUrl(contact);
    // Text-message links have no handler on a stock desktop: the button goes and one sentence says so.
    QStringList notes;
    // The handler is asked only about a link that was built, so a person without a usable phone
    // number gets no button and no note either. When the caller gives no opens function, the link
    // stays.
    if (page.messageUrl && in.opens && !in.opens(*page.messageUrl)) {
        page.messageUrl.reset();
        notes << RouteOpener::noHandlerNote(SendRoute::Channel::messages);
    }
    if (page.mailUrl && in.opens && !in.opens(*page.mailUrl)) {
        page.mailUrl.reset();
        notes << RouteOpener::noHandlerNote(SendRoute::Channel::email);
    }
    // Holds one sentence, or two with a space between them when both routes lack a handler, and is
    // empty when neither was dropped.
    page.reachNote = notes.join(u' ');
    // Both values go in through a single arg call, so a name that itself contains "%2" is not
    // filled in a second time.
    page.editHelp = PersonPageTexts::tr("Edit %1 (%2)").arg(them, in.editKeys);
    if (contact.id)
        page.pinned = isPinned(network, *contact.id);
    page.copyPhone = !contact.phone.isEmpty();
    page.copyEmail = !contact.email.isEmpty();
    // Only the first new idea is spelled out and the rest are counted: with three ideas the text
    // ends in "(and 2 more)". The text is set even when keepWarmItem cannot place the key; the
    // page then has no target to open.
    if (contact.id && !in.newIdeas.isEmpty()) {
        const auto &[key, line] = in.newIdeas.first();
        page.newIdea = PersonPage::newIdeaText(line, int(in.newIdeas.size()) - 1);
        if (const auto target = Store::keepWarmItem(key)) {
            // An introduction takes the key from the looked-up item and has no project, hence -1.
            // The other branch keeps the idea's own key and adds the project id.
            page.newIdeaTarget = target->kind == Store::BoardTarget::Kind::intro
                ? PersonPage::IdeaTarget { PersonPage::IdeaTarget::Kind::intro, target->introKey, -1 }
                : PersonPage::IdeaTarget { PersonPage::IdeaTarget::Kind::project, key, target->projectId };
        }
    }
}

void fillLands(PersonPage &page, const Contact &contact, const Network &network, const PersonPage::Inputs &in)
{
    // Without a title rule from the caller, a find shows its own text, or its link when the text
    // is empty.
    const WhatLanded::DisplayTitle title = in.displayTitle
        ? in.displayTitle
        : [](const QString &text, const QString &link) { return text.isEmpty() ? link : text; };
    const WhatLanded::ContactFinds finds = WhatLanded::forContact(contact.id, network, title);
    // Goes by shares, not replies: someone sent three finds who never replied still has the
    // section. The notes below are filled even when this is false.
    page.showsLands = finds.shared > 0;
    const QString they = firstOr(contact, PersonPageTexts::tr("They"));
    if (!finds.replies.isEmpty()) {
        page.landsName = they;
        // tr fills in %n first, with the number of finds shared, and arg then puts in the number
        // of replies. Two replies to five finds give "2 of 5".
        page.landsCount
            = PersonPageTexts::tr("%1 of %n", nullptr, int(finds.shared)).arg(finds.replies.size());
        //: follows "Ana replied to 2 of 5"
        page.landsTail = finds.topics.isEmpty() ? PersonPageTexts::tr(" finds you shared.")
                                                : PersonPageTexts::tr(" finds you shared, most often %1.")
                                                      .arg(WhatLanded::topicsPhrase(finds.topics));
        // The rows stop at three while the count above covers all replies, so seven replies read
        // as 7 with three rows beneath. With fewer than three, mid returns what there is.
        for (const WhatLanded::Reply &reply : finds.replies.mid(0, 3)) {
            QStringList parts;
            // The delay is optional; without one the timing is just the age of the share, with no
            // separator.
            if (const auto delay = reply.delayText())
                parts << *delay;
            parts << daysAgoText(reply.entry.date, in.now);
            const bool seen = reply.outcome.source == ShareOutcome::Source::messages;
            page.landed.append({ reply.title, parts.join(QStringLiteral(" · ")),
                seen ? PersonPageTexts::tr("They texted back after this, as Messages shows")
                     : PersonPageTexts::tr("You marked this as replied") });
        }
    } else if (in.messagesHistory) {
        // With no replies, the note depends on what the user can do next. Here the history is
        // already on, so there is nothing to switch on and the text only says what to wait for.
        page.landsNote = PersonPage::Note {
            PersonPageTexts::tr(
                "No replies yet. When %1 texts back within three days of a find, Velka learns "
                "what lands.")
                .arg(they),
            false
        };
    } else if (in.messagesHistoryExists) {
        // The history is off but could be turned on, so both ways of recording a reply are named.
        page.landsNote
            = PersonPage::Note { PersonPageTexts::tr("Velka learns what lands from replies. Turn on Messages "
                                                     "history in Settings, or choose They Replied on a "
                                                     "share in History."),
                  false };
    } else {
        // Settings has no Messages switch to point at where no messages app keeps a history.
        page.landsNote = PersonPage::Note {
            PersonPageTexts::tr(
                "Velka learns what lands from replies. Choose They Replied on a share in History."),
            false
        };
    }
    // Worked out apart from the branches above, from the topics of the replies. No suggestion
    // leaves tagOffer empty.
    if (const auto topic = WhatLanded::topicToSuggest(contact, finds.topics, network)) {
        page.tagOffer = PersonPage::TagOffer { they, topic->name, topic->replies,
            PersonPageTexts::tr("%1 replied to %n %2 finds. Add the tag?", nullptr, int(topic->replies))
                .arg(they, topic->name),
            PersonPageTexts::tr("Add %1").arg(topic->name) };
    }
}

void fillKeepInTouch(
    PersonPage &page, const Contact &contact, const Network &network, const PersonPage::Inputs &in)
{
    // Any cadence below 1 counts as no target, so zero or a negative number never reads as "every
    // 0d".
    page.keepInTouch.append({ PersonPageTexts::tr("Target"),
        contact.cadenceDays < 1 ? PersonPageTexts::tr("no target")
                                : PersonPageTexts::tr("every %nd", nullptr, int(contact.cadenceDays)),
        true, {} });
    // Both stay empty for a contact without an id, which then reads "never" and "From what you’ve
    // logged".
    std::optional<QDateTime> last;
    std::optional<ObservedTouch::Source> source;
    if (contact.id) {
        // The person's own touches: a map of everyone's last touch is a walk of every history.
        last = lastTouchOf(network, *contact.id);
        source = TouchFacts::observedTouchSource(network, contact.id);
    }
    QString text = last ? daysAgoText(last, in.now) : PersonPageTexts::tr("never");
    // The source is added only when there is a touch for it to describe, so "never" stands alone.
    if (last && source)
        text = PersonPageTexts::tr("%1 · %2").arg(text, sourceName(*source));
    page.keepInTouch.append({ PersonPageTexts::tr("Last touch"), text, true,
        source ? PersonPageTexts::tr("From %1 on this computer").arg(sourceName(*source))
               : PersonPageTexts::tr("From what you’ve logged") });
    // Phone and email get a row even when empty, unlike the city below, so the first four rows
    // keep their positions.
    page.keepInTouch.append({ PersonPageTexts::tr("Phone"), contact.phone, true, {} });
    page.keepInTouch.append({ PersonPageTexts::tr("Email"), contact.email, false, {} });
    if (!contact.city.isEmpty())
        page.keepInTouch.append({ PersonPageTexts::tr("Based in"), contact.city, false, {} });
}

// The ideas of one person, looked up in the published ideas. At 50,000 people that is a pass over
// every project's fits (tens of millions), so the last person's are kept for as long as the same
// ideas are published: going to another place and back shows the same person from the same ideas.
Ideas::ForContact ideasOf(const std::shared_ptr<const Ideas> &ideas, std::optional<qint64> id)
{
    if (!ideas || !id)
        return {};
    // Static, so what it keeps outlives the page being built and is shared by every call. The
    // lambda refers to this call's arguments and must not be run after the call returns.
    static LastMade<Ideas, Ideas::ForContact, qint64> last;
    return last.get(ideas, *id, [&] { return ideas->forContact(id); });
}

void fillIdeas(PersonPage &page, const Contact &contact, const PersonPage::Inputs &in)
{
    // Empty when no ideas are published or the contact has no id, so the loops below then add no
    // rows.
    const Ideas::ForContact mine = ideasOf(in.ideas, contact.id);
    // While the first ideas come, what is not in yet is said to be coming, not missing.
    if (!in.ideas && in.ideasComing) {
        page.ideasNote
            = PersonPage::Note { PersonPageTexts::tr("Finding follow-ups, introductions and project fits…"),
                  false };
    } else if (in.ideas && in.ideas->stillComing && mine.intros.isEmpty() && mine.fits.isEmpty()) {
        // A follow-up does not hold this note back, since the note speaks only of introductions
        // and fits. The note and a follow-up row can therefore appear together.
        page.ideasNote
            = PersonPage::Note { PersonPageTexts::tr("Finding introductions and project fits…"), false };
    } else if (mine.intros.isEmpty() && mine.fits.isEmpty() && !mine.followUp) {
        // Also reached when there are no ideas and none are said to be coming.
        page.ideasNote = PersonPage::Note {
            PersonPageTexts::tr(
                "Nothing yet. Log what %1 is working on or looking for — Velka spots people to "
                "introduce them to and ways they could help with your projects.")
                .arg(firstOr(contact, PersonPageTexts::tr("them"))),
            false
        };
    }
    // Introductions stop at three; project fits are not capped. Rows come out as introductions,
    // then fits, then the follow-up.
    for (const IntroIdea &idea : mine.intros.mid(0, 3)) {
        // An introduction has two ends, and the row names the one that is not this person. For
        // contact 7, a pair of 7 and 9 names 9 whichever side it is on. If that end is null, the
        // name of an empty Contact is used instead.
        const std::optional<qint64> aId = idea.a ? idea.a->id : std::nullopt;
        const std::shared_ptr<const Contact> other = aId == contact.id ? idea.b : idea.a;
        // value(0) gives an empty detail when there are no reasons, where indexing the list would
        // be out of range.
        page.ideas.append({ QStringLiteral("person.2"),
            PersonPageTexts::tr("Introduce to %1").arg(other ? other->fullName() : Contact().fullName()),
            idea.score, idea.reasons.value(0), { PersonPage::IdeaTarget::Kind::intro, idea.key, -1 } });
    }
    for (const ProjectFit &fit : mine.fits) {
        // The project is used without a null check, so a fit must carry one. A project without an
        // id gets -1.
        page.ideas.append(
            { QStringLiteral("folder"), PersonPageTexts::tr("Could help with %1").arg(fit.project->name),
                std::nullopt, fit.reasons().join(QStringLiteral("; ")),
                { PersonPage::IdeaTarget::Kind::project, fit.key(), fit.project->id.value_or(-1) } });
    }
    if (const auto follow = mine.followUp) {
        page.ideas.append({ QStringLiteral("bubble.left.and.bubble.right"),
            PersonPageTexts::tr("Ask how it’s going"), std::nullopt,
            PersonPageTexts::tr("Last heard: %1 · %2")
                .arg(follow->aboutThem(), daysAgoText(follow->date, in.now)),
            { PersonPage::IdeaTarget::Kind::followUp, follow->key, -1 } });
    }
}

void fillProfiles(PersonPage &page, const Contact &contact)
{
    for (const QString &link : contact.links) {
        const ProfileLink profile(link);
        page.links.append({ link, profile.label, profile.network, PersonPage::removeLinkName(link) });
    }
    const QString first = contact.firstName.trimmed();
    // The two wordings differ by more than the name, so they are separate texts and firstOr is not
    // used.
    page.pastePlaceholder = first.isEmpty()
        ? PersonPageTexts::tr("Paste their LinkedIn, X, or website")
        : PersonPageTexts::tr("Paste %1’s LinkedIn, X, or website").arg(first);
    // One missing kind is enough to keep the offer: LinkedIn and X without a website still shows
    // it, provided the contact has a name.
    const bool hasAll = ProfileLink::contains(ProfileLink::Kind::linkedin, contact.links)
        && ProfileLink::contains(ProfileLink::Kind::x, contact.links)
        && ProfileLink::contains(ProfileLink::Kind::website, contact.links);
    page.showsFindThemOn = hasName(contact) && !hasAll;
}

} // namespace

std::optional<PersonPage> PersonPage::make(const Network &network, qint64 contactId, const Inputs &inputs)
{
    const std::optional<Contact> contact = network.contact(contactId);
    if (!contact)
        return std::nullopt;
    return make(*contact, network, inputs);
}

// Uses the contact as given and does not look it up in the network, so it also works for one
// without an id. Such a page has no pin state, new idea, last touch or idea rows.
PersonPage PersonPage::make(const Contact &contact, const Network &network, const Inputs &inputs)
{
    PersonPage page;
    page.contact = contact;
    fillHeader(page, contact, network, inputs);

    page.where
        = { PersonPageTexts::tr("Where"), contact.metEvent.isEmpty() ? dash : contact.metEvent, false, {} };
    page.when = { PersonPageTexts::tr("When"),
        contact.metDate.isEmpty() ? dash : DayText::shown(contact.metDate), true, {} };
    if (!contact.metContext.isEmpty())
        page.metContext = Note { contact.metContext, false };

    page.showsCares = !contact.notes.isEmpty() || !contact.tags.isEmpty();
    // Notes are marked primary, while the how-met context above is not.
    if (!contact.notes.isEmpty())
        page.notes = Note { contact.notes, true };
    page.tags = contact.tags;

    fillLands(page, contact, network, inputs);

    page.circles = contact.circles;
    // A supplied list is used even when it is empty; only an absent one sets off the walk over all
    // contacts.
    page.knownCircles = inputs.knownCircles ? *inputs.knownCircles : knownCirclesOf(network);
    page.suggestedCircles = suggestedCirclesFor(contact, page.knownCircles);

    fillKeepInTouch(page, contact, network, inputs);
    fillIdeas(page, contact, inputs);
    fillProfiles(page, contact);

    return page;
}

// Zero or less for more gives the short form. %n is filled before the line goes in, so a line
// containing "%n" is left as it is.
QString PersonPage::newIdeaText(const QString &line, int more)
{
    return more >= 1 ? PersonPageTexts::tr("New idea: %1 (and %n more).", nullptr, more).arg(line)
                     : PersonPageTexts::tr("New idea: %1.").arg(line);
}

QString PersonPage::greeting(const Contact &contact)
{
    // The start of a line to them, English as every drafted line is.
    return QStringLiteral("Hey ") + callName(contact) + QStringLiteral("! "); // untranslated: drafted
}

namespace {

// Falls back to the plain greeting when escaping yields nothing. The finished link must still pass
// strictUrl either way.
QString escapedGreeting(const Contact &contact)
{
    const QString escaped = SendRoute::escaped(PersonPage::greeting(contact));
    return escaped.isEmpty() ? PersonPage::greeting(contact) : escaped;
}

// The same fallback, but with the escaping meant for a text-message body; the two are not
// interchangeable.
QString escapedSmsGreeting(const Contact &contact)
{
    const QString escaped = SendRoute::escapedSmsBody(PersonPage::greeting(contact));
    return escaped.isEmpty() ? PersonPage::greeting(contact) : escaped;
}

// Strict mode refuses malformed text instead of repairing it, so a link that does not parse
// becomes no link at all.
std::optional<QUrl> strictUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace

// Only the greeting is escaped here; the digits go in as phoneDigits returns them.
std::optional<QUrl> PersonPage::helloMessageUrl(const Contact &contact)
{
    const QString digits = SendRoute::phoneDigits(contact.phone);
    if (digits.isEmpty())
        return std::nullopt;
    // untranslated: a link
    return strictUrl(
        QStringLiteral("sms:") + digits + QStringLiteral("?body=") + escapedSmsGreeting(contact));
}

std::optional<QUrl> PersonPage::helloMailUrl(const Contact &contact)
{
    const std::optional<QString> address = SendRoute::validEmail(contact.email);
    if (!address)
        return std::nullopt;
    // untranslated: a link
    return strictUrl(
        QStringLiteral("mailto:") + *address + QStringLiteral("?body=") + escapedGreeting(contact));
}

// Any channel other than email gets the message wording. The note stays the same in every
// language, while the subject, undo and redo names are translated. Undo names the channel, but
// redo reads the same for both.
PersonPage::Hello PersonPage::hello(SendRoute::Channel channel, const Contact &contact)
{
    Hello hello;
    hello.channel = channel;
    hello.kind = SendRoute::touchKind(channel);
    if (channel == SendRoute::Channel::email) {
        hello.note = QStringLiteral("Emailed from their page"); // untranslated: an automatic note, stored
        hello.subject = PersonPageTexts::tr("An email");
        hello.undoName = PersonPageTexts::tr("Email %1").arg(callName(contact));
    } else {
        hello.note = QStringLiteral("Messaged from their page"); // untranslated: an automatic note, stored
        hello.subject = PersonPageTexts::tr("A message");
        hello.undoName = PersonPageTexts::tr("Message %1").arg(callName(contact));
    }
    hello.redoName = PersonPageTexts::tr("Log a Touch with %1").arg(callName(contact));
    return hello;
}

// byMessages picks the wording that cites Messages as evidence the hello went; otherwise the
// notice claims only that a touch was logged.
QString PersonPage::loggedNotice(const Contact &contact, bool byMessages, const QString &undoKeys)
{
    return byMessages
        ? PersonPageTexts::tr("Messages shows it went to %1. Logged a touch. %2 undoes.")
              .arg(callName(contact), undoKeys)
        : PersonPageTexts::tr("Logged a touch for %1. %2 undoes.").arg(callName(contact), undoKeys);
}

QString PersonPage::pageLoggedNotice(const QString &undoKeys)
{
    return PersonPageTexts::tr("Logged. %1 undoes.").arg(undoKeys);
}

QStringList PersonPage::knownCirclesOf(const Network &network)
{
    return Circles::names(network.contacts);
}

QStringList PersonPage::suggestedCirclesFor(const Contact &contact, const QStringList &known)
{
    return PersonForm::circleSuggestions(contact, known);
}

QString PersonPage::addCircleName(const QString &circle, const QStringList &known)
{
    return PersonPageTexts::tr("Add to %1").arg(Circles::canonicalName(circle, known));
}

// Shows the circle just as it was passed, without the canonical spelling used for adding, in
// keeping with removingCircle, which matches exact text.
QString PersonPage::removeCircleName(const QString &circle)
{
    return PersonPageTexts::tr("Remove from %1").arg(circle);
}

QStringList PersonPage::addingCircle(
    const QString &circle, const QStringList &circles, const QStringList &known)
{
    return Circles::adding(circle, circles, known);
}

// Matching is exact, case included: removing "Work" from "Work", "work", "Work" leaves "work". A
// circle that is not held leaves the list as it was.
QStringList PersonPage::removingCircle(const QString &circle, const QStringList &circles)
{
    QStringList out = circles;
    out.removeAll(circle);
    return out;
}

// Names the link by its network and not its address, so two links on the same network give the
// same undo name.
QString PersonPage::addLinkName(const QString &link)
{
    return PersonPageTexts::tr("Add %1").arg(ProfileLink(link).network);
}

QString PersonPage::removeLinkName(const QString &link)
{
    return PersonPageTexts::tr("Remove %1").arg(ProfileLink(link).network);
}

// Person 42 and topic "Design" give "landedTag:42:Design". The topic comes last and unchanged, so
// a colon inside it cannot be confused with the one after the id.
QString PersonPage::landedTagKey(qint64 contactId, const QString &topic)
{
    return QStringLiteral("landedTag:") + QString::number(contactId) + u':' + topic; // untranslated: a key
}

QString PersonPage::addTagName(const QString &topic)
{
    return PersonPageTexts::tr("Add %1 Tag").arg(topic);
}

// The check is case-sensitive, so adding "Design" to a list holding "design" keeps both. A new tag
// goes at the end and the order of the others is unchanged.
QStringList PersonPage::addingTag(const QString &topic, const QStringList &tags)
{
    QStringList out = tags;
    if (!out.contains(topic))
        out.append(topic);
    return out;
}
