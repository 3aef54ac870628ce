#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>

class PeopleListView;
class SelectionSummaryView;
class Store;
class Workspace;

// Carries out what the people list and the selection summary ask: selecting, new and edited
// people, the import, circles, cadences, projects, pins and deleting, each through the workspace and
// the window's people actions (so steps go on the window's undo stack and failures show as its
// failure notice).
class PeopleRequests : public QObject
{
    Q_OBJECT

public:
    PeopleRequests(Workspace *workspace, Store *store, QObject *parent);

    // Answers the list's requests, and gives it the focus when the workspace asks for the list's.
    void serve(PeopleListView *list);
    void serve(SelectionSummaryView *summary);

private:
    void addToProject(const QSet<qint64> &ids, qint64 projectId) const;
    void newCircle(const QSet<qint64> &ids) const;

    QPointer<Workspace> m_workspace;
    QPointer<Store> m_store;
};
