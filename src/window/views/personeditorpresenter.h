#pragma once

#include <QObject>
#include <QPointer>

class PersonEditor;
class Store;
class Workspace;

// Keeps the person form in step with the workspace's draft and does what the form asks: edits go
// into the draft, Save stores it, Cancel asks before it discards changes, "Paste a List" hands over
// to the import sheet, Delete asks to delete the person, and the fills from a name or an e-mail
// address show their notice on the form.
class PersonEditorPresenter : public QObject
{
    Q_OBJECT

public:
    PersonEditorPresenter(Workspace *workspace, Store *store, PersonEditor *editor, QObject *parent);

    PersonEditor *editor() const { return m_editor; }
    // Shows the workspace's draft, its save error and the people it may be compared with.
    void update();

private:
    void save();
    void pasteList();

    QPointer<Workspace> m_workspace;
    QPointer<Store> m_store;
    PersonEditor *m_editor;
};
