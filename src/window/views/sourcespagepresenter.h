#pragma once

#include <QObject>

class SourcesPage;
class Store;
class Workspace;

// The Sources place's page as the window shows it: its list as wide as the other lists (a divider of
// its own on the workspace's list width), the starter catalogue as its screen while there is no
// source or while browsing, and the Manage Sources sheet that "Sources" on the page and the
// catalogue's "Add Your Own…" open.
class SourcesPagePresenter : public QObject
{
    Q_OBJECT

public:
    // Without a store the page has its divider but no catalogue.
    SourcesPagePresenter(Workspace *workspace, Store *store, SourcesPage *page, QObject *parent);
};
