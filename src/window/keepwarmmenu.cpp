/*
 * Builds the context menu for one Keep Warm row from the outreach's board. make() finds the row's
 * record by the identifier its kind uses, gives up with no menu when the record is gone, and
 * otherwise appends entries in display order through the Entries helper. Nothing is carried out
 * here: an entry holds an action plus the person, route or message it needs, and records that
 * actions need later are kept in the menu's own fields. For people going cold, follow-ups and job
 * changes the message comes from Outreach::shownLine(), so the menu hands on the same line as the
 * page.
 */
#include "window/keepwarmmenu.h"

#include "ideas/textlines.h"
#include "keepwarm/pages/boardlist.h"
#include "keepwarm/pages/coldpagemodel.h"
#include "keepwarm/pages/followuppagemodel.h"
#include "keepwarm/pages/jobchangepagemodel.h"
#include "people/routeopener.h"
#include "store/callname.h"
#include "window/outreach.h"
#include "window/workspace.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct KeepWarmMenuTexts
{
    // Gives this plain struct a tr() of its own, as it is not a QObject.
    Q_DECLARE_TR_FUNCTIONS(KeepWarmMenuTexts)
};

using Action = KeepWarmMenu::Action;
using Entry = KeepWarmMenu::Entry;

// Returns a copy of the first match, so the result does not depend on the board's list staying
// unchanged. An empty list or no match gives nothing.
template <typename List, typename Pred>
auto findIn(const List &list, Pred pred) -> std::optional<std::decay_t<decltype(*list.begin())>>
{
    for (const auto &value : list) {
        if (pred(value))
            return value;
    }
    return std::nullopt;
}

// Turns a missing id into -1 so that it can be compared with an item's plain number.
qint64 idOr(const std::optional<qint64> &id)
{
    return id.value_or(-1);
}

// Fills a menu's entries in order.
class Entries
{
public:
    // Keeps a reference to the menu's list and writes straight into it, so it must not outlive the
    // menu.
    explicit Entries(QList<Entry> &entries)
        : m_entries(entries)
    { }

    void add(const QString &text, Action action, const std::optional<Contact> &person = std::nullopt)
    {
        m_entries.append(Entry { text, action, person, std::nullopt, QString() });
    }
    // A default-made entry has Action::none, which is what isSeparator() tests.
    void separator() { m_entries.append(Entry {}); }
    void copy(const QString &message)
    {
        // The text to copy is fixed when the menu is built, not when the entry is chosen.
        m_entries.append(Entry { KeepWarmMenuTexts::tr("Copy Message"), Action::copyMessage, std::nullopt,
            std::nullopt, message });
    }
    // One entry per route an application here opens, named by its channel.
    void routes(const QList<SendRoute> &routes, Action action, const Contact &person, const QString &message)
    {
        // The entries share action, person and message and differ by route. When no route opens
        // here none are added, and the menu simply starts with what follows.
        for (const SendRoute &route : RouteOpener::offeredHere(routes))
            m_entries.append(Entry { SendRoute::label(route.channel), action, person, route, message });
    }
    void share(const Contact &person)
    {
        add(KeepWarmMenuTexts::tr("Share Something with %1").arg(callName(person)), Action::shareWith,
            person);
    }
    void profile(const Contact &person, const QString &title = KeepWarmMenuTexts::tr("Open Profile"))
    {
        add(title, Action::openProfile, person);
    }

private:
    QList<Entry> &m_entries;
};

} // namespace

std::optional<KeepWarmMenu> KeepWarmMenu::make(
    const KeepWarmItem &item, const Outreach &outreach, const std::optional<QString> &region)
{
    const KeepWarmBoard &board = outreach.board();
    KeepWarmMenu menu;
    menu.item = item;
    Entries add(menu.entries);

    switch (item.kind()) {
    case KeepWarmItem::Kind::waiting: {
        const auto handoff
            = findIn(board.waiting, [&](const Handoffs::Handoff &h) { return h.id == item.uuid(); });
        if (!handoff)
            return std::nullopt;
        // The two actions below carry no record of their own; this tells them which handoff they
        // are about.
        menu.place = handoff->place;
        add.add(KeepWarmMenuTexts::tr("Mark %1 as Sent").arg(handoff->names), Action::markSent);
        add.add(KeepWarmMenuTexts::tr("Not Sent Yet"), Action::notSentYet);
        // A profile is offered just for a handoff to one person who is still in the network. The
        // separator is added inside both checks, so the menu never ends on one.
        if (handoff->contactIds.size() == 1) {
            if (const auto contact = board.network.contact(handoff->contactIds.first())) {
                add.separator();
                add.profile(*contact);
            }
        }
        break;
    }
    case KeepWarmItem::Kind::meeting: {
        const auto brief = findIn(board.briefs, [&](const MeetingBrief &b) { return b.id() == item.text(); });
        if (!brief)
            return std::nullopt;
        // One entry per person at the meeting, so a brief without people gives a menu with no
        // entries.
        for (const MeetingBrief::Person &person : brief->people)
            add.profile(
                person.contact, KeepWarmMenuTexts::tr("Open %1’s Profile").arg(callName(person.contact)));
        break;
    }
    case KeepWarmItem::Kind::cold: {
        // The line rotates with the row's place among the people going cold.
        const qsizetype index = board.cold.indexOfPerson(item.number());
        if (index < 0)
            return std::nullopt;
        const Contact contact = board.cold.at(index).contact;
        // The line their page shows: what the user wrote, or the page's own draft.
        const QString message = outreach.shownLine(item).value_or(QString());
        // With two routes on offer the menu reads: two check-ins, Copy Message, Already Caught Up,
        // a separator, Share Something, Open Profile.
        add.routes(SendRoute::routes(contact, message, ColdPageModel::subject, region), Action::checkIn,
            contact, message);
        add.copy(message);
        add.add(KeepWarmMenuTexts::tr("Already Caught Up"), Action::caughtUp, contact);
        add.separator();
        add.share(contact);
        add.profile(contact);
        break;
    }
    case KeepWarmItem::Kind::followUp: {
        const auto followUp
            = findIn(board.followUps, [&](const FollowUp &f) { return f.key == item.text(); });
        if (!followUp)
            return std::nullopt;
        // Not Now carries neither person nor key, so the follow-up it dismisses has to travel with
        // the menu.
        menu.followUp = followUp;
        // If there is no shown line the entries are still built, with an empty message.
        const QString message = outreach.shownLine(item).value_or(QString());
        add.routes(SendRoute::routes(followUp->contact, message, FollowUpPageModel::subject, region),
            Action::followUp, followUp->contact, message);
        add.copy(message);
        add.add(KeepWarmMenuTexts::tr("Not Now"), Action::dismissFollowUp);
        add.separator();
        add.profile(followUp->contact);
        break;
    }
    case KeepWarmItem::Kind::jobChange: {
        const auto idea
            = findIn(board.jobChanges, [&](const JobChangeIdea &i) { return i.id() == item.text(); });
        if (!idea)
            return std::nullopt;
        // Kept for Not Now, whose entry does not say which job change it dismisses.
        menu.jobChange = idea;
        const QString message = outreach.shownLine(item).value_or(QString());
        add.routes(SendRoute::routes(idea->contact, message, JobChangePageModel::subject(), region),
            Action::congratulate, idea->contact, message);
        add.copy(message);
        add.add(KeepWarmMenuTexts::tr("Not Now"), Action::dismissJobChange);
        add.separator();
        add.profile(idea->contact);
        break;
    }
    // Nothing is looked up for this row, so it gets the same three entries whatever the board
    // holds.
    case KeepWarmItem::Kind::linkedIn:
        add.add(KeepWarmMenuTexts::tr("Open LinkedIn’s Export Page"), Action::openExportPage);
        add.add(KeepWarmMenuTexts::tr("Import the File…"), Action::importFile);
        add.add(KeepWarmMenuTexts::tr("Not Now"), Action::snoozeLinkedIn);
        break;
    case KeepWarmItem::Kind::intro: {
        const auto found = findIn(board.intros, [&](const IntroIdea &i) { return i.key == item.text(); });
        if (!found)
            return std::nullopt;
        const IntroIdea idea = *found;
        menu.intro = idea;
        // The loop runs over copies of the two contacts, which is why the other person is told
        // apart by id below and not by address.
        for (const Contact &person : { *idea.a, *idea.b }) {
            // Each person adds entries by their own answer. If one was asked and the other was
            // not, the menu starts with Said Yes and Said No for the first, then one Ask entry for
            // the second, provided a route opens here.
            switch (BoardList::introAnswer(board.network, idea.key, person)) {
            case BoardList::Answer::agreed:
            case BoardList::Answer::declined:
                break;
            case BoardList::Answer::notAsked: {
                // Asked by the first way of reaching them that opens here.
                const Contact &other = person.id == idea.a->id ? *idea.b : *idea.a;
                const QString message = idea.askMessage(person);
                // untranslated: the ask's subject goes out with the drafted line
                const QList<SendRoute> routes = RouteOpener::offeredHere(SendRoute::routes(
                    person, message, QStringLiteral("An intro to ") + callName(other) + u'?', region));
                if (!routes.isEmpty()) {
                    // Unlike a check-in, which lists each route, an ask offers just the first, so
                    // the order of the routes decides the channel.
                    const SendRoute route = routes.first();
                    menu.entries.append(Entry { KeepWarmMenuTexts::tr("Ask %1 in %2")
                                                    .arg(callName(person), SendRoute::appName(route.channel)),
                        Action::askAboutIntro, person, route, message });
                }
                break;
            }
            case BoardList::Answer::asked:
                add.add(KeepWarmMenuTexts::tr("%1 Said Yes").arg(callName(person)), Action::saidYes, person);
                add.add(KeepWarmMenuTexts::tr("%1 Said No").arg(callName(person)), Action::saidNo, person);
                break;
            }
        }
        // The introduction itself is offered only once both have agreed; until then the menu holds
        // the asking steps and the entries below.
        if (outreach.bothAgreed(idea)) {
            const std::optional<QUrl> email = Outreach::introEmailURL(idea);
            // The label alone depends on whether the email link opens here. The action is the same
            // either way, so whatever runs it has to choose between mailing and copying again.
            add.add(email && RouteOpener::opensHere(*email) ? KeepWarmMenuTexts::tr("Email the Intro")
                                                            : KeepWarmMenuTexts::tr("Copy the Intro"),
                Action::introduce);
        }
        add.add(KeepWarmMenuTexts::tr("Not a Fit"), Action::dismissIntro);
        add.separator();
        add.profile(*idea.a, KeepWarmMenuTexts::tr("Open %1").arg(callName(*idea.a)));
        add.profile(*idea.b, KeepWarmMenuTexts::tr("Open %1").arg(callName(*idea.b)));
        break;
    }
    case KeepWarmItem::Kind::project: {
        // A project without an id takes part in the comparison as -1.
        const auto project
            = findIn(board.projects, [&](const Project &p) { return idOr(p.id) == item.number(); });
        if (!project)
            return std::nullopt;
        menu.project = project;
        add.add(KeepWarmMenuTexts::tr("Edit…"), Action::editProject);
        add.add(KeepWarmMenuTexts::tr("Mark Done"), Action::markProjectDone);
        add.separator();
        // Events and projects differ in wording only; both use the same delete action.
        add.add(project->isEvent ? KeepWarmMenuTexts::tr("Delete Event…")
                                 : KeepWarmMenuTexts::tr("Delete Project…"),
            Action::deleteProject);
        break;
    }
    case KeepWarmItem::Kind::healthy: {
        const qsizetype index = board.healthy.indexOfPerson(item.number());
        if (index < 0)
            return std::nullopt;
        const Contact contact = board.healthy.at(index).contact;
        // There is no drafted line for this row, so it has no send or copy entries.
        add.share(contact);
        add.profile(contact);
        break;
    }
    case KeepWarmItem::Kind::found: {
        const auto fit = findIn(board.found, [&](const FeedFit &f) { return f.itemId() == item.number(); });
        if (!fit)
            return std::nullopt;
        // The three actions below carry no find themselves and rely on this copy.
        menu.found = fit;
        add.add(KeepWarmMenuTexts::tr("Open in Share"), Action::openInShare);
        add.add(KeepWarmMenuTexts::tr("Save for Later"), Action::saveFind);
        add.add(KeepWarmMenuTexts::tr("Not Now"), Action::dismissFind);
        break;
    }
    // The switch has no default, so a compiler can warn when a new kind is left out.
    case KeepWarmItem::Kind::review:
        return std::nullopt;
    }
    return menu;
}
