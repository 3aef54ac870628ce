/*
 * Writes a filled-in project sheet to the store and, once that write has succeeded, pushes an undo
 * step whose closures start writes of their own. run() splits on savesAsNew(): an edit saves the
 * changed project and remembers the states before and after, an add inserts a record and remembers
 * its new id. The callbacks can run after run() has returned, so they hold copies of the projects
 * and guarded pointers to the window and the undo stack. A failed first write is told through
 * done(), a failed undo or redo through the window's notice.
 */
#include "projects/projectsheetsave.h"

#include "keepwarm/keepwarmitem.h"
#include "platform/clock.h"
#include "store/failuresentence.h"
#include "store/store.h"
#include "ui/undo.h"
#include "window/outreachsteps.h"
#include "window/windowlog.h"
#include "window/workspace.h"

#include <QCoreApplication>
#include <memory>

namespace {

// The texts a person reads, translated under this name.
struct ProjectSheetSaveTexts
{
    Q_DECLARE_TR_FUNCTIONS(ProjectSheetSaveTexts)
};

} // namespace

using namespace OutreachSteps;

namespace {

// A failed undo or redo logs its reason and shows its sentence; the step stays where it is.
void reportStepFailure(
    const QPointer<Workspace> &workspace, const QString &what, const std::exception_ptr &error)
{
    const QString sentence = failureSentence(error);
    qCWarning(lcWindow).noquote() << what << "failed:" << sentence;
    if (workspace)
        workspace->setFailureNotice(sentence);
}

} // namespace

void ProjectSheetSave::run(
    const ProjectSheetModel &sheet, std::function<void(const std::optional<QString> &failure)> done) const
{
    Store *db = store;
    // With no store, done() is called before run() returns, so a caller must be ready for the
    // answer inside its own call.
    if (!db) {
        done(ProjectSheetSaveTexts::tr("The project could not be saved."));
        return;
    }
    const QPointer<Workspace> window = workspace;
    const QPointer<QUndoStack> stack = undoStack;

    if (!sheet.savesAsNew()) {
        // Both dereferences hold because savesAsNew() is false only when there is a project and it
        // has an id. The copies matter too: `sheet` is a reference and need not outlive this call.
        const Project before = *sheet.project();
        const Project after = sheet.edited();
        const qint64 id = *before.id;
        afterWrite(db->saveProject(after), db,
            [db, window, stack, before, after, id, done](QFuture<void>, const std::exception_ptr &error) {
                if (error) {
                    const QString sentence = failureSentence(error);
                    qCWarning(lcWindow).noquote() << "Saving a project failed:" << sentence;
                    done(sentence);
                    return;
                }
                // The closures below stay on the undo stack for later, so they check that the
                // store still exists each time they run.
                const QPointer<Store> safe(db);
                const auto saveAs = [safe, window](const Project &project, const QString &what) {
                    if (!safe)
                        return;
                    afterWrite(safe->saveProject(project), safe.data(),
                        [window, what](QFuture<void>, const std::exception_ptr &error) {
                            if (error)
                                reportStepFailure(window, what, error);
                        });
                };
                // The redo closure comes before the undo closure: redo writes `after`, undo writes
                // `before`, each as a whole project.
                push(
                    stack, ProjectSheetSaveTexts::tr("Edit Project"), QString(),
                    // untranslated: logged
                    [saveAs, after] { saveAs(after, QStringLiteral("Editing a project again")); },
                    // untranslated: logged
                    [saveAs, before] { saveAs(before, QStringLiteral("Taking back a project edit")); });
                if (window)
                    window->setKeepWarmSelection(KeepWarmItem::project(id));
                done(std::nullopt);
            });
        return;
    }

    // The creation time is taken here, when the save starts, and the record is copied into the
    // write.
    const Project record = sheet.added(Clock::now());
    QFuture<qint64> insert = db->write<qint64>(
        [record](db::Connection &connection) { return Store::insertProject(connection, record); });
    afterWrite(
        insert, db, [db, window, stack, done](QFuture<qint64> inserted, const std::exception_ptr &error) {
            if (error) {
                const QString sentence = failureSentence(error);
                qCWarning(lcWindow).noquote() << "Adding a project failed:" << sentence;
                done(sentence);
                return;
            }
            // Read only after the error check, since result() throws when the write failed.
            const qint64 id = inserted.result();
            // What an undo took away, for the redo to put back with its id.
            auto box = std::make_shared<std::optional<Project>>();
            const QPointer<Store> safe(db);
            // Removes the project and keeps what was removed in the box. The box is shared because
            // undo fills it and redo reads it, across copies of both closures.
            const auto undo = [safe, window, box, id] {
                if (!safe)
                    return;
                QFuture<std::optional<Project>> removal = safe->write<std::optional<Project>>(
                    [id](db::Connection &connection) { return Store::removeProject(connection, id); });
                afterWrite(removal, safe.data(),
                    [window, box](QFuture<std::optional<Project>> removed, const std::exception_ptr &error) {
                        if (error) {
                            // An earlier undo may have left a project in the box. After undo, redo
                            // and a second undo that fails, the project is still stored, so the
                            // box is emptied and a redo finds nothing to put back.
                            box->reset();
                            // untranslated: logged
                            reportStepFailure(window, QStringLiteral("Taking back a new project"), error);
                            return;
                        }
                        *box = removed.result();
                    });
            };
            // Looks into the box when it runs, not when it is made; while the box is empty it does
            // nothing.
            const auto redo = [safe, window, box] {
                if (!safe || !*box)
                    return;
                afterWrite(safe->putBackProject(**box), safe.data(),
                    [window](QFuture<void>, const std::exception_ptr &error) {
                        if (error)
                            // untranslated: logged
                            reportStepFailure(window, QStringLiteral("Adding a project again"), error);
                    });
            };
            push(stack, ProjectSheetSaveTexts::tr("Add Project"), QString(), redo, undo);
            if (window) {
                window->setDestination(Destination::keepWarm());
                window->setKeepWarmSelection(KeepWarmItem::project(id));
            }
            // Called last, so the undo step and the selection are in place when the caller hears
            // of the success.
            done(std::nullopt);
        });
}
