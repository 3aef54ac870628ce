// Setting ideas aside, the project asks and invitations, marking a project done or deleting it, and
// saving a find for later.

#include "window/outreach.h"

#include "keepwarm/linkedinreminder.h"
#include "platform/clock.h"
#include "share/savedfinds.h"
#include "store/callname.h"
#include "window/outreachsteps.h"
#include "window/windowlog.h"
#include "window/workspace.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct OutreachProjectsTexts
{
    Q_DECLARE_TR_FUNCTIONS(OutreachProjectsTexts)
};

} // namespace

using namespace OutreachSteps;

// Only the start of the name changes: "garden fence" becomes "Garden fence", and "my DIY shed"
// keeps its capitals as "My DIY shed".
QString Outreach::displayName(const QString &projectName)
{
    // An empty name has no first character to look at, and at(0) needs one.
    if (projectName.isEmpty())
        return projectName;
    // A character outside the basic plane is two code units; both are upper-cased together.
    const qsizetype first = projectName.at(0).isHighSurrogate() && projectName.size() > 1 ? 2 : 1;
    // The rest is cut by the length of the original character, not the upper-cased one, so a
    // letter that grows, such as "ß" to "SS", loses nothing after it.
    return projectName.left(first).toUpper() + projectName.mid(first);
}

// --- Setting ideas aside ---------------------------------------------------------------------------

void Outreach::markIdea(const QString &key, std::optional<IdeaMark::State> state, const QString &what) const
{
    // The undo and redo half of dismiss. It shows no notice on success and adds no undo step,
    // since it runs from a step that already exists; an empty state clears the mark.
    Store *store = m_env.store;
    if (!store)
        return;
    const Outreach self = *this;
    afterWrite(store->markIdeas({ key }, state), store,
        [self, what](QFuture<void>, const std::exception_ptr &error) {
            if (error)
                self.failed(what, error);
        });
}

// Marks the idea dismissed first; only after the write succeeds does it drop waiting lines, move
// the selection, show the notice and add the undo step.
void Outreach::dismiss(
    const QString &key, const KeepWarmItem &item, const QString &actionName, bool moveSelection) const
{
    Store *store = m_env.store;
    if (!store)
        return;
    // Taken from the board as it was shown, where the idea still has its place and so a neighbour
    // to move on to.
    const std::optional<KeepWarmItem> next = m_board.nextSelection(item);
    const bool wasSelected
        = m_env.workspace && m_env.workspace->keepWarmSelection() == std::optional<KeepWarmItem>(item);
    // Undo puts this back. If the idea had no mark, the value is empty and undo clears the key
    // instead of storing a state.
    const std::optional<IdeaMark::State> oldState = markState(key);
    const Outreach self = *this;
    afterWrite(store->markIdeas({ key }, IdeaMark::State::dismissed), store,
        [=](QFuture<void>, const std::exception_ptr &error) {
            if (error) {
                // The idea is still on the board, and so is any line waiting for it.
                self.failed(actionName, error);
                return;
            }
            // A line handed off for this idea and not yet confirmed is forgotten.
            if (Handoffs *handoffs = self.m_env.handoffs) {
                // A line can wait in either of two places: under the board entry itself, or, for a
                // project ask or invitation, under the fit's key as sendFit records it. Both are
                // tested so that neither kind is left asking about a dismissed idea.
                const Handoffs::Place own = Handoffs::Place::keepWarm(item);
                const Handoffs::Place fit = Handoffs::Place::fit(key);
                // The lines are dropped without logging a touch. Undo restores only the mark, so a
                // line forgotten here does not come back with the idea.
                handoffs->remove(
                    [&](const Handoffs::Handoff &h) { return h.matches(own) || h.matches(fit); }, false);
            }
            if (Workspace *workspace = self.m_env.workspace) {
                // The caller's wish alone is not enough: if the user has selected something else,
                // the selection stays there.
                const bool movedOn = moveSelection && wasSelected;
                if (movedOn)
                    workspace->setKeepWarmSelection(next);
                self.said(OutreachProjectsTexts::tr("Won’t suggest that again.") + undoes(), movedOn && next);
            }
            // Both steps write only the mark; neither touches the selection.
            push(
                self.m_env.undoStack, actionName, actionName,
                [self, key] {
                    // untranslated: logged
                    self.markIdea(key, IdeaMark::State::dismissed, QStringLiteral("Setting an idea aside"));
                },
                [self, key, oldState] {
                    // untranslated: logged
                    self.markIdea(key, oldState, QStringLiteral("Bringing an idea back"));
                });
        });
}

void Outreach::snoozeLinkedIn() const
{
    const std::optional<KeepWarmItem> next = m_board.nextSelection(KeepWarmItem::linkedIn());
    // A reminder given in the environment goes first, and the application's shared one stands in
    // when there is none.
    LinkedInReminder &reminder = m_env.reminder ? *m_env.reminder : LinkedInReminder::shared();
    reminder.snooze(Clock::now());
    // The snooze above has already taken effect, so without a window only the selection and the
    // notice are skipped.
    if (Workspace *workspace = m_env.workspace) {
        const bool movedOn = workspace->keepWarmSelection() == std::optional(KeepWarmItem::linkedIn());
        if (movedOn)
            workspace->setKeepWarmSelection(next);
        said(OutreachProjectsTexts::tr("Will ask again in a month."), movedOn && next);
    }
}

// --- Project asks and invitations ------------------------------------------------------------------

bool Outreach::askForHelp(const ProjectFit &fit, const SendRoute &route, const QString &text) const
{
    return sendFit(fit, route, text, false);
}

bool Outreach::invite(const ProjectFit &fit, const SendRoute &route, const QString &text) const
{
    return sendFit(fit, route, text, true);
}

// Shared by asks and invitations, which differ only in wording. It refuses an unstored person
// before anything leaves the application, then passes the line to handOff.
bool Outreach::sendFit(
    const ProjectFit &fit, const SendRoute &route, const QString &text, bool invitation) const
{
    // A person deleted since the page was drawn (or never stored) has no one to log the line for:
    // nothing is sent, and the notice says why.
    const bool stored = fit.contact->id
        && (!m_env.store || !m_env.store->network() || m_env.store->network()->contact(*fit.contact->id));
    if (!stored) {
        qCWarning(lcWindow) << "A project line was not sent: its person is no longer stored";
        if (m_env.workspace)
            m_env.workspace->setKeepWarmNotice(
                OutreachProjectsTexts::tr("%1 is no longer among your people, so nothing was sent.")
                    .arg(fit.contact->fullName()));
        // The same answer as for a link that did not open: nothing was sent and nothing waits.
        return false;
    }
    const QString &project = fit.project->name;
    // Looks the fit up on the board the view was showing. If it is there, its project's name
    // becomes the hand-off's origin; otherwise the origin is the board's general name.
    const std::optional<ProjectFit> known = m_board.fit(fit.key());
    // The touch's note is stored in English: the automatic notes are told from the user's by it.
    // untranslated: stored
    const QString note
        = (invitation ? QStringLiteral("Invited to ") : QStringLiteral("Asked for help with ")) + project;
    // The line waits under the fit, not the project, so several people can be asked about one
    // project at the same time. The two closing false values leave the selection alone, both now
    // and on confirmation. For "garden fence" the note reads "Asked for help with garden fence",
    // while the origin shows "Garden fence".
    HandOff request { route, text,
        { Store::Touch { fit.contact->id.value_or(-1), SendRoute::touchKind(route.channel), note } },
        KeepWarmItem::project(fit.project->id.value_or(-1)), Handoffs::Place::fit(fit.key()),
        (invitation ? OutreachProjectsTexts::tr("Inviting them to %1")
                    : OutreachProjectsTexts::tr("Asking for help with %1"))
            .arg(project),
        known ? displayName(known->project->name) : OutreachProjectsTexts::tr("Keep Warm"),
        (invitation ? OutreachProjectsTexts::tr("Invite %1") : OutreachProjectsTexts::tr("Ask %1"))
            .arg(callName(fit.contact.get())),
        fit.key(), false, false };
    return handOff(request);
}

// --- Projects --------------------------------------------------------------------------------------

void Outreach::markProjectDone(const Project &project) const
{
    Store *store = m_env.store;
    if (!project.id || !store)
        return;
    const qint64 id = *project.id;
    const KeepWarmItem item = KeepWarmItem::project(id);
    // Worked out before the write, from the board on which the project still appears.
    const std::optional<KeepWarmItem> next = m_board.nextSelection(item);
    const bool wasSelected
        = m_env.workspace && m_env.workspace->keepWarmSelection() == std::optional<KeepWarmItem>(item);
    const QString name = displayName(project.name);
    const QString actionName = OutreachProjectsTexts::tr("Mark %1 Done").arg(name);
    const Outreach self = *this;
    afterWrite(store->updateProject(id, Project::Status::done), store,
        [=](QFuture<void>, const std::exception_ptr &error) {
            if (error) {
                // The project is still active: the selection stays and there is nothing to undo.
                self.failed(actionName, error);
                return;
            }
            if (Workspace *workspace = self.m_env.workspace) {
                if (wasSelected)
                    workspace->setKeepWarmSelection(next);
                self.said(
                    OutreachProjectsTexts::tr("Marked %1 done.").arg(name) + undoes(), wasSelected && next);
            }
            // Used by both undo and redo. It keeps the project's id, not a copy of the project, so
            // edits made in between are not written over with old values.
            const auto status = [self, id](Project::Status status, const QString &what) {
                // The step can stay on the undo stack after the store is gone, so the guarded
                // pointer is tested each time it runs.
                if (Store *store = self.m_env.store)
                    afterWrite(store->updateProject(id, status), store,
                        [self, what](QFuture<void>, const std::exception_ptr &error) {
                            if (error)
                                self.failed(what, error);
                        });
            };
            push(
                self.m_env.undoStack, actionName, actionName,
                // untranslated: logged
                [status] { status(Project::Status::done, QStringLiteral("Marking a project done again")); },
                [status] {
                    // untranslated: logged
                    status(Project::Status::active, QStringLiteral("Making a project active again"));
                });
        });
}

void Outreach::deleteProject(std::optional<qint64> projectId) const
{
    Store *store = m_env.store;
    if (!projectId || !store)
        return;
    const qint64 id = *projectId;
    const KeepWarmItem item = KeepWarmItem::project(id);
    const std::optional<KeepWarmItem> next = m_board.nextSelection(item);
    const bool wasSelected
        = m_env.workspace && m_env.workspace->keepWarmSelection() == std::optional<KeepWarmItem>(item);
    const Outreach self = *this;
    // One job for the first delete and for redo. It returns the project it removed, which is what
    // undo needs to put it back, and an empty result means there was none.
    const auto remove = [id](db::Connection &connection) { return Store::removeProject(connection, id); };
    afterWrite(store->write<std::optional<Project>>(remove), store,
        [=](QFuture<std::optional<Project>> done, const std::exception_ptr &error) {
            if (error) {
                self.failed(QStringLiteral("Deleting a project"), error); // untranslated: logged
                return;
            }
            const std::optional<Project> removed = done.result();
            // Gone already: nothing was deleted, so nothing moves and nothing can be undone.
            if (!removed)
                return;
            // The selection moves only now that a project is known to have been removed.
            if (wasSelected && self.m_env.workspace)
                self.m_env.workspace->setKeepWarmSelection(next);
            // The copy comes from the delete itself, not from the board, so undo puts back the
            // project as it stood when it was removed.
            const Project project = *removed;
            // Redo deletes by the id captured above, so it depends on putBackProject restoring the
            // project under that same id.
            push(
                self.m_env.undoStack, OutreachProjectsTexts::tr("Delete %1").arg(displayName(project.name)),
                OutreachProjectsTexts::tr("Delete %1").arg(displayName(project.name)),
                [self, remove] {
                    if (Store *store = self.m_env.store)
                        afterWrite(store->write<std::optional<Project>>(remove), store,
                            [self](QFuture<std::optional<Project>>, const std::exception_ptr &error) {
                                if (error)
                                    // untranslated: logged
                                    self.failed(QStringLiteral("Deleting a project again"), error);
                            });
                },
                [self, project] {
                    if (Store *store = self.m_env.store)
                        afterWrite(store->putBackProject(project), store,
                            [self](QFuture<void>, const std::exception_ptr &error) {
                                if (error)
                                    // untranslated: logged
                                    self.failed(QStringLiteral("Putting back a project"), error);
                            });
                });
        });
}

// --- Finds -----------------------------------------------------------------------------------------

void Outreach::saveForLater(const FeedItem &item, std::function<void()> unsaved) const
{
    Store *store = m_env.store;
    if (!store)
        return;
    const Outreach self = *this;
    // The callback is copied and runs when the write ends, so whatever it refers to must still
    // exist then or be guarded by the caller.
    afterWrite(SavedFinds::saveFeedItem(*store, item), store,
        [self, unsaved](QFuture<SavedFind>, const std::exception_ptr &error) {
            if (error) {
                self.failed(QStringLiteral("Save for Later"), error); // untranslated: logged
                // The argument is optional, and calling an empty std::function throws, hence the
                // test.
                if (unsaved)
                    unsaved();
                return;
            }
            if (self.m_env.workspace)
                self.m_env.workspace->setKeepWarmNotice(
                    OutreachProjectsTexts::tr("Saved for later, in Recent Finds."));
        });
}
