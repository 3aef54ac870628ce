#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class IdeasForYouView;
class KeepWarmBoardSource;
class Store;
class Workspace;

// The blank share page's "Ideas for you": the heads of the Keep Warm board (briefs, the two coldest,
// a follow-up and an introduction), read again while the page shows, and what choosing one does: a
// person gets a find just for them, any other entry is selected and shown on Keep Warm.
class IdeasForYouPresenter : public QObject
{
    Q_OBJECT

public:
    // `showing` tells whether the share page is up; the board is read only then.
    IdeasForYouPresenter(Workspace *workspace, Store *store, KeepWarmBoardSource *board,
        IdeasForYouView *view, std::function<bool()> showing, QObject *parent);

    IdeasForYouView *view() const { return m_view; }
    void refresh();

private:
    QPointer<Store> m_store;
    QPointer<KeepWarmBoardSource> m_board;
    IdeasForYouView *m_view;
    std::function<bool()> m_showing;
};
