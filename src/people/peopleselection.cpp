/*
 * Carries out the actions on selected people: adding to a project, joining or leaving a circle,
 * setting a stay-in-touch target and deleting. Each action reads the store's current network,
 * narrows the selection to the people it would really change, and stops there if nobody is left.
 * It then starts the store write and hands whenCommitted a callback that reports a notice and
 * registers a redo and an undo. Those steps replay the narrowed set, so undoing leaves alone the
 * people who were already in the wanted state. The remaining functions word the menus, notices and
 * questions.
 */
#include "people/peopleselection.h"

#include "ideas/ideas.h"
#include "keepwarm/touchstatus.h"
#include "people/peoplelog.h"
#include "platform/clock.h"
#include "store/callname.h"
#include "store/db/database.h"
#include "store/listphrase.h"
#include "store/network.h"
#include "store/store.h"
#include "store/whencommitted.h"

#include <QPointer>

#include <QCoreApplication>
#include <memory>

namespace {

// The texts a person reads, translated under this name.
struct PeopleSelectionTexts
{
    Q_DECLARE_TR_FUNCTIONS(PeopleSelectionTexts)
};

using Failed = std::function<void(const QString &sentence)>;

// The sentence's ending that names the undo key, when the step can be undone.
QString undoesClause(const QString &undoKey)
{
    // Brings its own leading space, so callers can append it to a finished sentence even when it
    // is empty.
    return undoKey.isEmpty() ? QString() : u' ' + PeopleSelectionTexts::tr("%1 undoes.").arg(undoKey);
}

// The undo key to name: none when no step is registered.
QString undoKeyOf(const PeopleSelection::Context &context)
{
    return context.registerUndo ? context.undoKey : QString();
}

// A write started by an undo or a redo: nobody waits for it, a failure is only reported.
void watch(QFuture<void> write, QObject *context, const QString &what, const Failed &failed)
{
    whenFailed(write, context, &lcPeople, what, failed);
}

// How many people a phrase of names names: up to three all, of four or more the first two (the
// rest are counted as "others").
qsizetype namedInPhrase(const QList<Contact> &people)
{
    // Four people give two names and two others, so the phrase never ends in a single "other".
    return people.size() > 3 ? 2 : people.size();
}

} // namespace

// Picks the people with these ids in the network's order, leaving out ids it does not hold.
// Everyone returned has an id, which is why the callers here read contact.id without testing it.
QList<Contact> PeopleSelection::people(const Network &network, const QSet<qint64> &ids)
{
    QList<Contact> found;
    for (const Contact &contact : network.contacts) {
        if (contact.id && ids.contains(*contact.id))
            found.append(contact);
    }
    return found;
}

// One person is given by full name, several by the shorter callName. Deletions use
// distinctNamesPhrase instead, where namesakes must be told apart.
QString PeopleSelection::namesPhrase(const QList<Contact> &people)
{
    if (people.size() == 1)
        return people.first().fullName();
    QStringList names;
    for (const Contact &person : people.mid(0, namedInPhrase(people)))
        names.append(callName(person));
    return listPhrase(names, people.size() - names.size(), PeopleSelectionTexts::tr("others"));
}

// Builds the key under which a person's mark for a project is kept: "invite:7:42" for event 7 and
// person 42, "ask:7:42" for any other project. projectChoices and addToProject must agree on it,
// or marks set by one would not be found by the other.
QString PeopleSelection::projectIdeaKey(const Project &project, qint64 contactId)
{
    // untranslated: an idea's key
    return (project.isEvent ? QStringLiteral("invite:") : QStringLiteral("ask:"))
        + QString::number(project.id.value_or(0)) + u':' + QString::number(contactId);
}

QString PeopleSelection::projectTitle(const QString &name)
{
    if (name.isEmpty())
        return name;
    // A letter outside the first plane is two code units; both are upper-cased together.
    const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    // Only the beginning changes: "garden party" becomes "Garden party".
    return name.left(first).toUpper() + name.mid(first);
}

QList<int> PeopleSelection::stayChoices()
{
    // The 0 stands for no target, here and in setCadence and cadenceNotice.
    return { 30, 60, 90, 180, 365, 0 };
}

QString PeopleSelection::stayChoiceTitle(int days)
{
    return days == 0 ? PeopleSelectionTexts::tr("No Target")
                     : PeopleSelectionTexts::tr("Every %n Days", nullptr, days);
}

QList<Project> PeopleSelection::projectChoices(
    const Network &network, const Ideas *ideas, const QSet<qint64> &ids)
{
    return projectChoices(network, ideas, people(network, ids));
}

// Offers the unfinished projects to which at least one of the chosen people can still be added. A
// person can be added when the project's fits do not list them and their mark is missing or
// dismissed. Each of `chosen` must have an id; an empty list yields no projects.
QList<Project> PeopleSelection::projectChoices(
    const Network &network, const Ideas *ideas, const QList<Contact> &chosen)
{
    QList<Project> choices;
    for (const Project &project : network.projects) {
        // A project without an id has no key for its marks, so it cannot be offered.
        if (project.status == Project::Status::done || !project.id)
            continue;
        // A run keeps only each project's best fits: whether a person is among them is read from
        // their digest.
        const FitList listed
            = ideas ? (project.isEvent ? ideas->invites : ideas->fits).value(*project.id) : FitList();
        for (const Contact &contact : chosen) {
            if (listed.contains(*contact.id))
                continue;
            const auto mark = network.ideaMarks.constFind(projectIdeaKey(project, *contact.id));
            if (mark == network.ideaMarks.constEnd() || mark->state == IdeaMark::State::dismissed) {
                choices.append(project);
                // One person who can be added is enough; going on would list the project again.
                break;
            }
        }
    }
    return choices;
}

// Marks the selected people as picked for the project and returns how many marks it asked for. The
// count is known before the write has finished; 0 means that nothing was started and `notice` will
// not be called. Unlike projectChoices it does not look at the fits, so someone listed there
// without a mark is picked too.
int PeopleSelection::addToProject(const QSet<qint64> &ids, const Project &project, const Context &context,
    const std::function<void(const QList<Contact> &added)> &notice)
{
    if (!project.id || !context.store)
        return 0;
    const std::shared_ptr<const Network> network = context.store->network();
    QStringList fresh;
    QStringList setAside;
    QList<Contact> added;
    for (const Contact &contact : people(*network, ids)) {
        const QString key = projectIdeaKey(project, *contact.id);
        const auto mark = network->ideaMarks.constFind(key);
        // New and dismissed marks are kept apart because undo treats them differently. Of five
        // people, three without a mark, one dismissed and one picked, four are marked; undo clears
        // three and dismisses one again. Any other state is left as it is.
        if (mark == network->ideaMarks.constEnd())
            fresh.append(key);
        else if (mark->state == IdeaMark::State::dismissed)
            setAside.append(key);
        else
            continue;
        added.append(contact);
    }
    const QStringList toMark = fresh + setAside;
    if (toMark.isEmpty())
        return 0;

    const QString action = (project.isEvent ? PeopleSelectionTexts::tr("Add to %1 Invites")
                                            : PeopleSelectionTexts::tr("Add to %1"))
                               .arg(projectTitle(project.name));
    // The steps registered below can outlive the store, so they hold it through a QPointer and do
    // nothing once it is gone.
    QPointer<Store> store(context.store);
    const Failed failed = context.failed;
    const auto registerUndo = context.registerUndo;
    whenCommitted(
        context.store->markIdeas(toMark, IdeaMark::State::picked), store, &lcPeople, action, failed, [=]() {
            if (registerUndo) {
                // registerUndo takes the redo step first and the undo step second; the other
                // actions here pass them in the same order.
                registerUndo(
                    action,
                    [store, toMark, action, failed]() {
                        if (store)
                            watch(store->markIdeas(toMark, IdeaMark::State::picked), store, action, failed);
                    },
                    [store, fresh, setAside, action, failed]() {
                        if (!store)
                            return;
                        // Goes into the failure report only, so it is not translated.
                        const QString undo = QStringLiteral("Undo ") + action;
                        // The set-aside marks are dismissed again whether or not the first write failed.
                        watch(store->markIdeas(fresh, std::nullopt), store, undo, failed);
                        watch(store->markIdeas(setAside, IdeaMark::State::dismissed), store, undo, failed);
                    });
            }
            if (notice)
                notice(added);
        });
    return static_cast<int>(toMark.size());
}

QString PeopleSelection::addedToProjectNotice(
    const QList<Contact> &added, const Project &project, const QString &undoKey)
{
    // Passing the texts to a single arg call keeps a "%2" inside a person's or project's name from
    // being taken for a placeholder. The sentence always names the undo key, so `undoKey` should
    // not be empty.
    return (project.isEvent ? PeopleSelectionTexts::tr("Added %1 to the invite list for %2. %3 undoes.")
                            : PeopleSelectionTexts::tr("Added %1 to %2. %3 undoes."))
        .arg(namesPhrase(added), projectTitle(project.name), undoKey);
}

// Adds the selected people who are not yet in the circle and returns their number. With five
// selected and two already members, three join and the result is 3. As in addToProject, the count
// is given before the write has finished.
int PeopleSelection::addToCircle(const QSet<qint64> &ids, const QString &circle, const Context &context)
{
    if (!context.store)
        return 0;
    QSet<qint64> joining;
    QList<Contact> joiners;
    for (const Contact &contact : people(*context.store->network(), ids)) {
        if (!contact.circles.contains(circle)) {
            // Undo takes exactly this set out again; with the whole selection it would also remove
            // people who were members before.
            joining.insert(*contact.id);
            joiners.append(contact);
        }
    }
    if (joining.isEmpty())
        return 0;
    const QString action = PeopleSelectionTexts::tr("Add to %1").arg(circle);
    QPointer<Store> store(context.store);
    const Failed failed = context.failed;
    const auto registerUndo = context.registerUndo;
    const Failed done = context.done;
    // Empty when no undo step can be registered, which leaves the undo sentence out of the notice.
    const QString undoKey = undoKeyOf(context);
    whenCommitted(context.store->joinCircle(circle, joining), store, &lcPeople, action, failed, [=]() {
        // The notice does not depend on undo: it is given even when no step can be registered.
        if (done)
            done(addedToCircleNotice(joiners, circle, undoKey));
        if (!registerUndo)
            return;
        registerUndo(
            action,
            [store, circle, joining, action, failed]() {
                if (store)
                    watch(store->joinCircle(circle, joining), store, action, failed);
            },
            [store, circle, joining, action, failed]() {
                if (store)
                    watch(
                        store->leaveCircle(circle, joining), store, QStringLiteral("Undo ") + action, failed);
            });
    });
    return static_cast<int>(joining.size());
}

// The reverse of addToCircle: only present members leave, so undo does not put in anyone who was
// outside the circle before. Does nothing when none of the selected people is a member.
void PeopleSelection::removeFromCircle(const QSet<qint64> &ids, const QString &circle, const Context &context)
{
    if (!context.store)
        return;
    QSet<qint64> leaving;
    QList<Contact> leavers;
    for (const Contact &contact : people(*context.store->network(), ids)) {
        if (contact.circles.contains(circle)) {
            leaving.insert(*contact.id);
            leavers.append(contact);
        }
    }
    if (leaving.isEmpty())
        return;
    const QString action = PeopleSelectionTexts::tr("Remove from %1").arg(circle);
    QPointer<Store> store(context.store);
    const Failed failed = context.failed;
    const auto registerUndo = context.registerUndo;
    const Failed done = context.done;
    const QString undoKey = undoKeyOf(context);
    whenCommitted(context.store->leaveCircle(circle, leaving), store, &lcPeople, action, failed, [=]() {
        if (done)
            done(removedFromCircleNotice(leavers, circle, undoKey));
        if (!registerUndo)
            return;
        registerUndo(
            action,
            [store, circle, leaving, action, failed]() {
                if (store)
                    watch(store->leaveCircle(circle, leaving), store, action, failed);
            },
            [store, circle, leaving, action, failed]() {
                if (store)
                    watch(
                        store->joinCircle(circle, leaving), store, QStringLiteral("Undo ") + action, failed);
            });
    });
}

// Gives the selected people a new stay-in-touch interval in days, 0 for none. People who already
// have that interval are left out, so neither their clock nor the undo step touches them.
void PeopleSelection::setCadence(const QSet<qint64> &ids, qint64 days, const Context &context)
{
    if (!context.store)
        return;
    const std::shared_ptr<const Network> network = context.store->network();
    QList<Contact> changing;
    for (const Contact &contact : people(*network, ids)) {
        if (contact.cadenceDays != days)
            changing.append(contact);
    }
    if (changing.isEmpty())
        return;

    const QHash<qint64, QDateTime> last = lastTouchesOf(*network);
    QList<qint64> untouched;
    for (const Contact &contact : std::as_const(changing)) {
        // People without a recorded touch have no date to count from, so they get starting dates
        // from staggeredFirstReminders. The rest keep the clock they have.
        if (!last.contains(*contact.id))
            untouched.append(*contact.id);
    }
    const QHash<qint64, QDateTime> spread = staggeredFirstReminders(untouched, days, Clock::now());
    QList<Store::CadenceChange> before;
    QList<Store::CadenceChange> after;
    for (const Contact &contact : std::as_const(changing)) {
        const qint64 id = *contact.id;
        // Records the interval and the clock start together, since the change can replace both and
        // undo has to bring both back.
        before.append({ id, contact.cadenceDays, contact.touchClockFrom });
        const auto start = spread.constFind(id);
        // Someone for whom no starting date was worked out keeps their present touchClockFrom.
        after.append({ id, days,
            start != spread.constEnd() ? std::optional<QDateTime>(*start) : contact.touchClockFrom });
    }

    const QString action = days == 0
        ? PeopleSelectionTexts::tr("No Stay-in-Touch Target")
        : PeopleSelectionTexts::tr("Stay in Touch Every %n Days", nullptr, int(days));
    QPointer<Store> store(context.store);
    const Failed failed = context.failed;
    const auto registerUndo = context.registerUndo;
    const Failed done = context.done;
    const QString undoKey = undoKeyOf(context);
    whenCommitted(context.store->setCadence(after), store, &lcPeople, action, failed, [=]() {
        if (done)
            done(cadenceNotice(changing, days, undoKey));
        if (!registerUndo)
            return;
        registerUndo(
            action,
            [store, after, action, failed]() {
                // Redo writes the dates worked out the first time instead of spreading the
                // reminders anew, so it restores the same state.
                if (store)
                    watch(store->setCadence(after), store, action, failed);
            },
            [store, before, action, failed]() {
                if (store)
                    watch(store->setCadence(before), store, QStringLiteral("Undo ") + action, failed);
            });
    });
}

// Deletes the given people, first taking them out of the host's selection. The host's functions
// are optional and are called before the store write starts. The notice and the undo step depend
// on what the store reports as removed: if that is nobody, there is neither.
void PeopleSelection::deletePeople(
    const QList<Contact> &given, const Context &context, const DeleteHost &host)
{
    if (!context.store)
        return;
    const std::shared_ptr<const Network> network = context.store->network();
    QList<Contact> current;
    QList<qint64> ids;
    for (const Contact &person : given) {
        if (!person.id)
            continue;
        // The people given may come from an older snapshot. The stored version is used for the
        // texts, and anyone no longer in the network is passed over.
        if (const std::optional<Contact> stored = network->contact(person.id)) {
            current.append(*stored);
            ids.append(*person.id);
        }
    }
    if (ids.isEmpty())
        return;

    if (host.selectedIds) {
        // Works on a copy of the selection, which goes back to the host without the people being
        // deleted: 1, 2 and 3 selected with 2 deleted leaves 1 and 3.
        QSet<qint64> selected = host.selectedIds();
        bool anySelected = false;
        for (const qint64 id : std::as_const(ids))
            anySelected = anySelected || selected.contains(id);
        // When none of these people is selected, as when a single unselected row is deleted, the
        // editing and the selection stay as they are.
        if (anySelected) {
            // Editing ends while the person is still selected and stored, before the selection
            // moves away.
            if (host.endEditing)
                host.endEditing();
            for (const qint64 id : std::as_const(ids))
                selected.remove(id);
            if (host.setSelectedIds)
                host.setSelectedIds(selected);
        }
    }

    const QString action = deleteActionName(current);
    QPointer<Store> store(context.store);
    const Failed failed = context.failed;
    const auto registerUndo = context.registerUndo;
    const Failed done = context.done;
    const QString undoKey = undoKeyOf(context);
    using Removed = QList<Store::RemovedContact>;
    whenCommitted(
        context.store->removeContacts(ids), store, &lcPeople, action, failed, [=](const Removed &removed) {
            if (done && !removed.isEmpty())
                done(deletedNotice(current, registerUndo ? undoKey : QString()));
            if (!registerUndo || removed.isEmpty())
                return;
            // Undo puts back exactly what the delete took; each redo deletes again and keeps what
            // that delete took for the next undo.
            auto taken = std::make_shared<Removed>(removed);
            // Both steps share `taken`: redo writes it and undo reads it. Separate copies would
            // let an undo after a redo put back what the first delete took.
            registerUndo(
                action,
                [store, ids, taken, action, failed]() {
                    if (!store)
                        return;
                    // Goes through whenCommitted instead of watch, because the list of removed
                    // people is needed for the next undo.
                    whenCommitted(store->removeContacts(ids), store, &lcPeople, action, failed,
                        [taken](const Removed &again) { *taken = again; });
                },
                [store, taken, action, failed]() {
                    // After a redo that removed nobody there is nothing to put back.
                    if (store && !taken->isEmpty())
                        watch(
                            store->putBackContacts(*taken), store, QStringLiteral("Undo ") + action, failed);
                });
        });
}

QString PeopleSelection::addedToCircleNotice(
    const QList<Contact> &people, const QString &circle, const QString &undoKey)
{
    return PeopleSelectionTexts::tr("Added %1 to %2.").arg(namesPhrase(people), circle)
        + undoesClause(undoKey);
}

QString PeopleSelection::removedFromCircleNotice(
    const QList<Contact> &people, const QString &circle, const QString &undoKey)
{
    return PeopleSelectionTexts::tr("Removed %1 from %2.").arg(namesPhrase(people), circle)
        + undoesClause(undoKey);
}

QString PeopleSelection::cadenceNotice(const QList<Contact> &people, qint64 days, const QString &undoKey)
{
    // tr() fills in %n and picks the plural form, then arg() puts the names in for %1.
    const QString sentence = days == 0
        ? PeopleSelectionTexts::tr("No stay-in-touch target for %1.").arg(namesPhrase(people))
        : PeopleSelectionTexts::tr("Stay in touch with %1 every %n days.", nullptr, int(days))
              .arg(namesPhrase(people));
    return sentence + undoesClause(undoKey);
}

QString PeopleSelection::deletedNotice(const QList<Contact> &people, const QString &undoKey)
{
    return PeopleSelectionTexts::tr("Deleted %1.").arg(distinctNamesPhrase(people)) + undoesClause(undoKey);
}

// Names people by full name, adding a detail in brackets to those who share theirs with someone
// else in the list. Two people called Ann Lee, one with only a city on record, can give "Ann Lee
// (Oslo)". As in namesPhrase, lists of four or more name two people and count the rest.
QString PeopleSelection::distinctNamesPhrase(const QList<Contact> &people)
{
    const QList<Contact> named = people.mid(0, namedInPhrase(people));
    QHash<QString, int> sameName;
    // Counts over everyone, not just the people named, so a namesake hidden among the "others"
    // also brings the detail in. Case folding makes "ann lee" and "Ann Lee" the same name.
    for (const Contact &person : people)
        ++sameName[person.fullName().toCaseFolded()];
    QStringList names;
    for (const Contact &person : named) {
        QString name = person.fullName();
        if (sameName.value(name.toCaseFolded()) > 1) {
            // What else this one has that tells them apart, in the order a person would ask.
            for (const QString &other : { person.company, person.email, person.city, person.phone }) {
                // Blank details are passed over and the first filled one is taken; with none
                // filled the name stands alone.
                if (!other.trimmed().isEmpty()) {
                    name = PeopleSelectionTexts::tr("%1 (%2)").arg(name, other.trimmed());
                    break;
                }
            }
        }
        names.append(name);
    }
    return listPhrase(names, people.size() - names.size(), PeopleSelectionTexts::tr("others"));
}

// Words the question for one or several people. With nobody there is nothing to ask, and the title
// is empty.
QString PeopleSelection::deleteTitle(const QList<Contact> &people)
{
    if (people.isEmpty())
        return {};
    if (people.size() == 1)
        return PeopleSelectionTexts::tr("Delete %1?").arg(people.first().fullName());
    return PeopleSelectionTexts::tr("Delete %n People?", nullptr, int(people.size()));
}

// Builds the text under the delete question from up to three sentences. Two people with 3 and 4
// history entries get their names, then "7 history entries", then the undo key. The middle
// sentence is left out when there is no history.
QString PeopleSelection::deleteMessage(
    const QList<Contact> &people, const Network &network, const QString &undoKey)
{
    qsizetype entries = 0;
    for (const Contact &contact : people) {
        // People without an id cannot have history in the network and add nothing to the count.
        if (contact.id)
            entries += network.historyByContact.value(*contact.id).size();
    }
    // Full names, so two people called Ann are told apart.
    QStringList sentences;
    // A single person is already named in deleteTitle, so the names are given only for several.
    if (people.size() > 1)
        sentences.append(PeopleSelectionTexts::tr("%1.").arg(distinctNamesPhrase(people)));
    if (entries > 0)
        sentences.append(
            PeopleSelectionTexts::tr("Their %n history entries go with them.", nullptr, int(entries)));
    sentences.append(PeopleSelectionTexts::tr("You can undo this with %1.").arg(undoKey));
    return sentences.join(u' ');
}

// The name of the delete step, which deletePeople uses for its undo entry and its failure reports.
// It has no question mark, unlike deleteTitle.
QString PeopleSelection::deleteActionName(const QList<Contact> &people)
{
    if (people.size() == 1)
        return PeopleSelectionTexts::tr("Delete %1").arg(people.first().fullName());
    return PeopleSelectionTexts::tr("Delete %n People", nullptr, int(people.size()));
}
