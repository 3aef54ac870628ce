#pragma once

#include <QObject>
#include <QPointer>

class SetupList;
class Sidebar;
class Store;
class Workspace;

// The setup checklist as the sidebar's second section, shown while a listed step is still open. It
// answers the checklist's requests for the import, the settings and the Messages history; the
// morning reminders and quick capture live above the window, whose owner connects them
// (list()->actions()).
class SetupSection : public QObject
{
    Q_OBJECT

public:
    SetupSection(Workspace *workspace, Store *store, Sidebar *sidebar, QObject *parent);

    SetupList *list() const { return m_list; }
    // Whether the checklist's rule shows it now.
    bool shows() const;

private:
    void update();

    QPointer<Store> m_store;
    Sidebar *m_sidebar;
    SetupList *m_list;
};
