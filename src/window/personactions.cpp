/*
 * Carries out what a person's page asks for, as store writes, hand-offs to other apps and changes
 * to the workspace. The writes made here share one path: keep the old values, start the write, and
 * push a two-way undo step once it has committed. The steps capture the store, the workspace and
 * plain values but not this object, so they still work after it is gone. A first write that fails
 * is reported to its caller or on the page through pageNotice, while a failed undo or redo goes to
 * the workspace. A hello takes a longer way: its link has to open before a hand-off is recorded,
 * and the touch is logged from the hand-off's callback.
 */
#include "window/personactions.h"

#include "history/handoffs.h"
#include "people/circlesheetmodel.h"
#include "people/profilelinks.h"
#include "people/routeopener.h"
#include "people/safelink.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/urlopener.h"
#include "platform/whenfinished.h"
#include "store/callname.h"
#include "store/pin.h"
#include "store/store.h"
#include "store/whencommitted.h"
#include "ui/shortcuttext.h"
#include "ui/undo.h"
#include "window/pinning.h"
#include "window/windowlog.h"
#include "window/workspace.h"
#include "window/writefailure.h"

#include <QKeySequence>
#include <QUndoStack>

#include <algorithm>

namespace {

QString undoKeys()
{
    return shortcutText(QKeySequence(QKeySequence::Undo));
}

} // namespace

// m_open reduces the opener's outcome to a bool: anything but opened counts as not opened, and
// sayHello then records no hand-off.
PersonActions::PersonActions(Workspace *workspace, Store *store, Handoffs *handoffs, QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_store(store)
    , m_handoffs(handoffs)
    , m_open([](const QUrl &url) { return RouteOpener().open(url) == RouteOpener::Outcome::opened; })
{ }

bool PersonActions::opens(const QUrl &url) const
{
    return RouteOpener::opensHere(url);
}

// The returned callback may outlive this object, in which case it does nothing. The contact's id
// travels with the sentence so that a receiver can tell whose page it belongs to; the final true
// marks a failure, where logHello passes false for its success notice.
std::function<void(const QString &sentence)> PersonActions::failedFor(qint64 contactId)
{
    QPointer<PersonActions> self(this);
    return [self, contactId](const QString &sentence) {
        if (self)
            Q_EMIT self->pageNotice(contactId, sentence, true);
    };
}

// The change function runs more than once: on a copy here, in the store's update and again at each
// redo. It therefore has to depend on nothing but its captures and the contact it is given.
// Circles and links are the two fields compared and restored, so a change to another field would
// be dropped as no change; tags go through addLandedTag for that reason.
void PersonActions::changeContact(
    const Contact &shown, const QString &actionName, std::function<void(Contact &)> change)
{
    if (!shown.id || !m_store)
        return;
    const qint64 id = *shown.id;
    const QStringList oldCircles = shown.circles;
    const QStringList oldLinks = shown.links;
    // A change that changes nothing (a circle already held, a link already saved) is no step.
    Contact changed = shown;
    // Tried on a copy first, so that nothing is written and no empty undo step appears. Removing a
    // link the person does not have, for example, leaves both lists equal and returns below.
    change(changed);
    if (changed.circles == oldCircles && changed.links == oldLinks)
        return;
    QPointer<Store> store = m_store;
    QPointer<Workspace> workspace = m_workspace;
    whenCommitted(m_store->updateContact(id, change), this, &lcWindow, actionName, failedFor(id), [=] {
        // The write went: only now can it be undone. Undo puts back both lists as they were.
        const auto undo = [store, workspace, id, oldCircles, oldLinks] {
            if (!store || !workspace)
                return;
            workspace->reportFailure(store->updateContact(id,
                                         [oldCircles, oldLinks](Contact &c) {
                                             c.circles = oldCircles;
                                             c.links = oldLinks;
                                         }),
                QStringLiteral("Undoing a change to a person")); // untranslated: logged
        };
        // Redo applies the change again to the contact as stored at that moment, instead of
        // putting back a saved result.
        const auto redo = [store, workspace, id, change] {
            if (store && workspace)
                workspace->reportFailure(store->updateContact(id, change),
                    QStringLiteral("Redoing a change to a person")); // untranslated: logged
        };
        pushTwoWayUndo(mainUndoStack(), actionName, redo, undo);
    });
}

void PersonActions::addCircle(const Contact &shown, const QString &name)
{
    if (!m_store)
        return;
    // Copied into the change by value, so a redo works with the circle names known when the circle
    // was first added, even if the network has changed since.
    const QStringList known = PersonPage::knownCirclesOf(*m_store->network());
    changeContact(shown, PersonPage::addCircleName(name, known),
        [name, known](Contact &c) { c.circles = PersonPage::addingCircle(name, c.circles, known); });
}

void PersonActions::removeCircle(const Contact &shown, const QString &name)
{
    changeContact(shown, PersonPage::removeCircleName(name),
        [name](Contact &c) { c.circles = PersonPage::removingCircle(name, c.circles); });
}

void PersonActions::addLink(const Contact &shown, const QString &link)
{
    changeContact(shown, PersonPage::addLinkName(link),
        [link](Contact &c) { c.links = ProfileLink::adding(link, c.links); });
}

void PersonActions::removeLink(const Contact &shown, const QString &link)
{
    // removeAll drops every entry equal to the link, so a link stored twice goes in one step, and
    // the undo brings both entries back from the saved list.
    changeContact(shown, PersonPage::removeLinkName(link), [link](Contact &c) { c.links.removeAll(link); });
}

// Writes by itself instead of through changeContact, which compares circles and links and would
// take a new tag for no change. Undo puts back the whole tag list as the page showed it; redo adds
// the topic to the tags held by then.
void PersonActions::addLandedTag(const Contact &shown, const QString &topic)
{
    if (!shown.id || !m_store)
        return;
    const qint64 id = *shown.id;
    const QStringList oldTags = shown.tags;
    const auto change = [topic](Contact &c) { c.tags = PersonPage::addingTag(topic, c.tags); };
    QPointer<Store> store = m_store;
    QPointer<Workspace> workspace = m_workspace;
    whenCommitted(m_store->updateContact(id, change), this, &lcWindow, PersonPage::addTagName(topic),
        failedFor(id), [=] {
            pushTwoWayUndo(
                mainUndoStack(), PersonPage::addTagName(topic),
                [store, workspace, id, change] {
                    if (store && workspace)
                        workspace->reportFailure(store->updateContact(id, change),
                            QStringLiteral("Adding a tag")); // untranslated: logged
                },
                [store, workspace, id, oldTags] {
                    if (store && workspace)
                        workspace->reportFailure(
                            store->updateContact(id, [oldTags](Contact &c) { c.tags = oldTags; }),
                            QStringLiteral("Undoing a tag")); // untranslated: logged
                });
        });
}

// The dismissal is kept as a mark under a key made from the person and the topic, so the contact
// itself is not written. Undo passes no state in place of dismissed, and redo sets the same mark
// under the same key.
void PersonActions::dismissLandedTag(const Contact &shown, const QString &topic)
{
    if (!shown.id || !m_store)
        return;
    const qint64 id = *shown.id;
    const QStringList keys { PersonPage::landedTagKey(id, topic) };
    QPointer<Store> store = m_store;
    QPointer<Workspace> workspace = m_workspace;
    // This name is for the log; the translated one given to the undo step below is what a person
    // reads.
    whenCommitted(m_store->markIdeas(keys, IdeaMark::State::dismissed), this, &lcWindow,
        QStringLiteral("Not Now"), failedFor(id), [=] { // untranslated: logged
            pushTwoWayUndo(
                mainUndoStack(), tr("Not Now"),
                [store, workspace, keys] {
                    if (store && workspace)
                        workspace->reportFailure(store->markIdeas(keys, IdeaMark::State::dismissed),
                            QStringLiteral("Setting a topic aside")); // untranslated: logged
                },
                [store, workspace, keys] {
                    if (store && workspace)
                        workspace->reportFailure(store->markIdeas(keys, std::nullopt),
                            QStringLiteral("Bringing a topic back")); // untranslated: logged
                });
        });
}

// The link is opened before anything is recorded, so a hand-off exists only for a link that did
// open. Opening is no proof that a message was sent, so nothing is logged as a touch here; that is
// left to the callback given to the hand-off.
void PersonActions::sayHello(const Contact &contact, SendRoute::Channel channel, const QUrl &link)
{
    if (!contact.id || !m_handoffs)
        return;
    if (!m_open || !m_open(link)) {
        // Nothing opened: no hand-off waits for an answer.
        qCWarning(lcWindow) << "A hello link did not open; its scheme is" << link.scheme();
        Q_EMIT pageNotice(*contact.id, RouteOpener::noHandlerNote(channel), true);
        return;
    }
    // Worked out once and captured with a copy of the contact, so what is logged later describes
    // the person as they were when the link opened, however long the answer takes.
    const PersonPage::Hello hello = PersonPage::hello(channel, contact);
    QPointer<PersonActions> self(this);
    m_handoffs->record(QUuid::createUuid(), Handoffs::Place::contact(*contact.id), { *contact.id },
        callName(contact), hello.subject, tr("their page"), QString(),
        Handoffs::Route::of(SendRoute { channel, link, false }), Clock::now(),
        [self, contact, hello](bool byMessages) {
            if (self)
                self->logHello(contact, hello, byMessages);
        });
}

// The answer is matched by the hand-off's id, so other hand-offs still waiting are left as they
// are.
void PersonActions::answerPrompt(const QUuid &handoffId, bool went)
{
    if (!m_handoffs)
        return;
    if (went)
        m_handoffs->confirm(handoffId, false);
    else
        m_handoffs->remove([handoffId](const Handoffs::Handoff &h) { return h.id == handoffId; }, false);
}

// Logs the touch and makes it undoable. Each logging yields new ids, so undo and redo share a box
// that holds the latest result. If the first logging gives id 41, undo unlogs 41; a redo logs
// again and gets, say, 57, and the next undo has to unlog 57, not 41.
void PersonActions::logHello(const Contact &contact, const PersonPage::Hello &hello, bool byMessages)
{
    if (!m_store || !contact.id)
        return;
    const qint64 id = *contact.id;
    // Built once and captured by the redo, so logging again writes the same person, kind and note.
    const Store::Touch touch { id, hello.kind, hello.note };
    QPointer<Store> store = m_store;
    QPointer<Workspace> workspace = m_workspace;
    QPointer<PersonActions> self(this);
    // Nothing logged: no notice, no undo step, and the page says why.
    whenCommitted(m_store->logTouches({ touch }), this, &lcWindow,
        QStringLiteral("Logging a hello"), // untranslated: logged
        failedFor(id), [=](const QList<qint64> &ids) {
            const WrittenIds box = writtenIds(ids);
            if (workspace)
                workspace->setKeepWarmNotice(PersonPage::loggedNotice(contact, byMessages, undoKeys()));
            if (self)
                Q_EMIT self->pageNotice(id, PersonPage::pageLoggedNotice(undoKeys()), false);
            pushTwoWayUndo(
                mainUndoStack(), hello.undoName,
                [store, workspace, touch, box] {
                    if (!store)
                        return;
                    // The future goes into the box at once, before its write has finished. An undo
                    // that follows quickly then waits for this logging instead of using the ids of
                    // the one before.
                    box->value = store->logTouches({ touch });
                    // The store is the context here because this object may be gone by the time of
                    // a redo. The success callback is empty since the new ids already reach the
                    // undo through the box.
                    whenCommitted(
                        box->value, store, &lcWindow,
                        QStringLiteral("Logging a hello again"), // untranslated: logged
                        [workspace](const QString &sentence) {
                            if (workspace)
                                workspace->setFailureNotice(sentence);
                        },
                        [](const QList<qint64> &) {});
                },
                [store, workspace, box] {
                    if (!store)
                        return;
                    // A redo that failed logged nothing, and there is nothing to take back.
                    whenResult(box->value, store.data(), [store, workspace](const QList<qint64> &ids) {
                        if (store && workspace)
                            workspace->reportFailure(store->unlogTouches(ids),
                                QStringLiteral("Unlogging a hello")); // untranslated: logged
                    });
                },
                hello.redoName);
        });
}

void PersonActions::openIdea(const PersonPage::IdeaTarget &target)
{
    if (!m_workspace)
        return;
    m_workspace->setDestination(Destination::keepWarm());
    // An intro or follow-up is found by target.key and a project by target.projectId, so the kind
    // decides which field has to be filled. There is no default case, which lets a compiler warn
    // here when a kind is added.
    switch (target.kind) {
    case PersonPage::IdeaTarget::Kind::intro:
        m_workspace->setKeepWarmSelection(KeepWarmItem::intro(target.key));
        break;
    case PersonPage::IdeaTarget::Kind::followUp:
        m_workspace->setKeepWarmSelection(KeepWarmItem::followUp(target.key));
        break;
    case PersonPage::IdeaTarget::Kind::project:
        m_workspace->setKeepWarmSelection(KeepWarmItem::project(target.projectId));
        break;
    }
}

void PersonActions::openCircle(const QString &name)
{
    if (m_workspace)
        m_workspace->setDestination(Destination::circle(name));
}

void PersonActions::openLink(const QUrl &url)
{
    // Links come from the person's record: only safe ones are opened, through the desktop.
    if (!SafeLink::isOpenable(url)) {
        qCWarning(lcWindow) << "A profile link was refused; its scheme is" << url.scheme();
        return;
    }
    if (m_open)
        m_open(url);
}

void PersonActions::share(const Contact &contact)
{
    if (m_workspace)
        m_workspace->shareJustFor(contact.id);
}

// Opens the editor on the contact as passed in, without saving an open draft first or reading the
// store again as PeopleActions::edit does. The original and the draft start out equal, and having
// an original is what makes the pane's title the person's name instead of "New Person".
void PersonActions::edit(const Contact &contact)
{
    if (!m_workspace)
        return;
    m_workspace->setDraftOriginal(contact);
    m_workspace->setDraft(contact);
}

// The call below needs its leading colons to reach the free function; without them the name would
// find this method, whose parameters do not match. That function is handed the store and the undo
// stack, so no step is pushed here.
void PersonActions::setPinned(const Contact &contact, bool pinned)
{
    if (!contact.id || !m_store)
        return;
    const qint64 id = *contact.id;
    QPointer<PersonActions> self(this);
    ::setPinned(Pin::person(id), contact.fullName(), pinned, m_store, mainUndoStack(),
        [self, id](const QString &sentence) {
            if (self)
                Q_EMIT self->pageNotice(id, sentence, true);
        });
}

void PersonActions::copy(const QString &text)
{
    Clipboard::shared().setText(text);
}

// Deletes nothing itself; it puts the person in the workspace's list of people to delete.
void PersonActions::askToDelete(const Contact &contact)
{
    if (m_workspace)
        m_workspace->setPeopleToDelete(QList<Contact> { contact });
}

// Everyone picked is passed to the store, but undo and redo touch the newcomers alone. With 3, 5
// and 8 picked and 8 the one newcomer, the write covers all three and undo takes out just 8. The
// done callback gets a sentence on failure and nullopt on success; it is not called when the guard
// below returns early.
void PersonActions::addToCircle(const QString &circle, const QSet<qint64> &picked,
    const QList<qint64> &newcomers, std::function<void(const std::optional<QString> &failure)> done)
{
    if (!m_store || circle.isEmpty() || picked.isEmpty())
        return;
    QPointer<Store> store = m_store;
    QPointer<Workspace> workspace = m_workspace;
    const QSet<qint64> joined(newcomers.cbegin(), newcomers.cend());
    // A circle nobody was in before goes away again with the undo, and the window goes back to
    // where the user was instead of staying on a circle that is no longer there.
    const std::optional<Destination> before = m_workspace ? m_workspace->destination() : std::nullopt;
    const QList<Contact> &everyone = m_store->network()->contacts;
    // Has to be asked before the write, because afterwards the people picked would hold the circle
    // themselves. The comparison is exact, so a name that differs in case counts as a new circle.
    const bool newCircle = std::none_of(everyone.cbegin(), everyone.cend(),
        [&circle](const Contact &contact) { return contact.circles.contains(circle); });
    const auto failed = [done](const QString &sentence) {
        if (done)
            done(sentence);
    };
    whenCommitted(m_store->joinCircle(circle, picked), this, &lcWindow,
        QStringLiteral("Adding people to a circle"), failed, [=] { // untranslated: logged
            // Undo takes the circle from the newcomers only; the people already in it keep it.
            if (!joined.isEmpty()) {
                pushTwoWayUndo(
                    mainUndoStack(), CircleSheetModel::undoName(circle),
                    [store, workspace, circle, joined, newCircle, before] {
                        if (!store || !workspace)
                            return;
                        workspace->reportFailure(store->joinCircle(circle, joined),
                            QStringLiteral("Adding people to a circle again")); // untranslated: logged
                        // Follows the circle only if the window is still where the undo left it;
                        // someone who has since gone elsewhere is not moved.
                        if (newCircle && workspace->destination() == before)
                            workspace->setDestination(Destination::circle(circle));
                    },
                    [store, workspace, circle, joined, newCircle, before] {
                        if (!store || !workspace)
                            return;
                        workspace->reportFailure(store->leaveCircle(circle, joined),
                            QStringLiteral("Taking people out of a circle")); // untranslated: logged
                        // The counterpart of the redo's test: the window leaves the circle only if
                        // it is still showing it. An empty earlier place is put back as empty.
                        if (newCircle && workspace->destination() == Destination::circle(circle))
                            workspace->setDestination(before);
                    });
            }
            // Runs after the commit and also when there were no newcomers, so the window shows the
            // circle even if no undo step was pushed. The caller hears of success last, with the
            // destination already set.
            if (workspace)
                workspace->setDestination(Destination::circle(circle));
            if (done)
                done(std::nullopt);
        });
}

#include "moc_personactions.cpp"
