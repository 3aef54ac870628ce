/*
 * Ties the person form to the workspace's draft, which is the one place where the edited person is
 * kept. Edits flow from the form into the draft, and update() carries the draft, its error and the
 * people back into the form, so it has to be called when any of these change. Closing the form
 * means clearing the draft.
 */
#include "window/views/personeditorpresenter.h"

#include "people/personform.h"
#include "people/views/personeditor.h"
#include "store/store.h"
#include "ui/undo.h"
#include "window/personsave.h"
#include "window/workspace.h"

PersonEditorPresenter::PersonEditorPresenter(
    Workspace *workspace, Store *store, PersonEditor *editor, QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_store(store)
    , m_editor(editor)
{
    QPointer<Workspace> target = m_workspace;
    connect(editor, &PersonEditor::draftEdited, this, [target](const Contact &draft) {
        // A form that is closing never brings its draft back.
        if (target && target->draft())
            target->setDraft(draft);
    });
    connect(editor, &PersonEditor::saveRequested, this, &PersonEditorPresenter::save);
    connect(editor, &PersonEditor::cancelRequested, this, [this, target]() {
        if (!target)
            return;
        // With changes, only the question appears and the draft stays; it is cleared when
        // discardRequested comes back from the form.
        if (target->draftHasChanges())
            m_editor->confirmDiscard();
        else
            target->personDraft().clear();
    });
    connect(editor, &PersonEditor::discardRequested, this, [target]() {
        if (target)
            target->personDraft().clear();
    });
    connect(editor, &PersonEditor::pasteListRequested, this, &PersonEditorPresenter::pasteList);
    // Nothing is deleted here: the person is put forward on the workspace. One without an id is
    // not stored yet, so there is nothing to delete.
    connect(editor, &PersonEditor::deleteRequested, this, [target](const Contact &person) {
        if (target && person.id)
            target->setPeopleToDelete(QList<Contact> { person });
    });
    connect(editor, &PersonEditor::fillRequested, this, [this, target](PersonForm::Fill fill) {
        if (!target)
            return;
        // The workspace does the fill and returns the notice to show; another kind of fill is
        // ignored.
        if (fill == PersonForm::Fill::metFromName)
            m_editor->showNotice(target->fillMetFromName());
        else if (fill == PersonForm::Fill::websiteFromEmail)
            m_editor->showNotice(target->addWebsiteFromEmail());
    });
}

void PersonEditorPresenter::update()
{
    if (!m_workspace)
        return;
    const std::optional<Contact> draft = m_workspace->draft();
    // The people go in before the draft, so the form already has them when it shows it; a closed
    // form needs none.
    if (draft && m_store)
        m_editor->setPeople(m_store->network());
    // A draft without an original is a new person, which the second argument tells the form.
    m_editor->setDraft(draft, !m_workspace->draftOriginal());
    m_editor->setSaveError(draft ? m_workspace->draftError() : std::nullopt);
}

void PersonEditorPresenter::save()
{
    savePersonDraft(m_workspace, m_store, mainUndoStack(), this);
}

void PersonEditorPresenter::pasteList()
{
    if (!m_workspace)
        return;
    // A typed person stays in the form under the import sheet; only an untouched form closes.
    if (!m_workspace->draftHasChanges())
        m_workspace->personDraft().clear();
    m_workspace->setImporting(true);
}

#include "moc_personeditorpresenter.cpp"
