#pragma once

#include "window/destination.h"

#include <QKeySequence>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QMenuBar;
class QUndoStack;
class Store;
class Workspace;

// The main window's menus: File, Edit, View, Go and Help. Every item that needs the data is disabled
// after a failed launch; the text-size items always work. Items only ask other parts to act (window
// state, sheets, services).
class MainMenu : public QObject
{
    Q_OBJECT

public:
    MainMenu(QMenuBar *menuBar, Store *store, Workspace &workspace, QUndoStack *undoStack,
        QObject *parent = nullptr);

    // About Velka's text below the name: the version, where the data is kept, the licence.
    static QString aboutText(const QString &version, const QString &dataFolder);

Q_SIGNALS:
    void openSettingsRequested();
    void quitRequested();
    // Back or Forward with nowhere to go.
    void beepRequested();

private:
    void buildFile();
    void buildEdit();
    void buildView();
    void buildGo();
    void buildHelp();
    void showAbout();
    // Names Ctrl+N beside New Contact or New Project when the page on show makes it theirs.
    void nameNewKeys();
    static bool showsPeople(const std::optional<Destination> &here);
    // Acts as the key would in the field with the focus.
    static void sendToFocusedField(QKeySequence::StandardKey key);
    // The web app's backup: the file chooser, the import, and the alert that says how it went.
    void importFromWebApp();
    // An item named `name` (tests find it by the name) with its title.
    QAction *add(class QMenu *menu, const QString &name, const QString &title, bool needsStore,
        std::function<void()> run);
    void refreshEnabled();
    // The keys of the recent finds (sent, waiting on a hand-off or set aside): a composer holding one
    // of them is replaced by a new find.
    QSet<QString> sentFindKeys() const;

    QMenuBar *m_menuBar;
    Store *m_store;
    Workspace &m_workspace;
    QUndoStack *m_undoStack;
    QAction *m_goToAnything = nullptr;
    QAction *m_newContact = nullptr;
    QAction *m_newProject = nullptr;
};
