#pragma once

// What the main window shows for the Sources place: the items the sources reader has read, newest
// first, with a toolbar (Fits Someone, Refresh, Suggestions, Sources), the status line over the
// list and the detail of the selected item beside it; or, while there is no source (or the user
// browses the suggestions), the starter catalogue. Sharing an item goes to the share page; saving
// keeps it among the saved finds. The page's own state lives as long as the page and is never
// stored; the list's width is the window's (Workspace::listWidth).

#include "share/sharecontext.h"
#include "sources/sourcespagestate.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class FeedItemDetail;
class MonoNums;
class QLabel;
class QListView;
class QMenu;
class QStackedWidget;
class QToolButton;
class SourceItemDelegate;
class SourceItemModel;
class Store;
class Workspace;

class SourcesPage : public QWidget
{
    Q_OBJECT

public:
    SourcesPage(Workspace *workspace, Store *store, const ShareContext &context, QWidget *parent = nullptr);

    // The window's divider, placed between the list and the detail.
    void setDivider(QWidget *divider);
    // The starter catalogue, shown on the catalogue screen.
    void setCatalogueView(QWidget *catalogue);

    const SourcesPageState &state() const { return m_state; }
    SourcesPageState::Screen screen() const;
    // Whether the catalogue offers its way back to the feed now.
    bool catalogueShowsDone() const { return m_catalogueShowsDone.value_or(false); }
    QString statusText() const;
    QListView *list() const { return m_list; }
    SourceItemModel *model() const { return m_model; }
    // The detail shown, or nullptr while nothing is selected.
    FeedItemDetail *detail() const;
    QLabel *emptyLine() const { return m_empty; }
    QToolButton *filterButton() const { return m_filter; }
    QToolButton *refreshButton() const { return m_refresh; }
    QToolButton *suggestionsButton() const { return m_suggestions; }
    QToolButton *manageButton() const { return m_manage; }

    // The row menu of the item at `position` (titles, a separator as an empty title).
    QStringList rowMenuTitles(int position) const;
    // Shares the item with this id through the share page; false when no stored item has it.
    bool share(qint64 id);
    // Keeps the item with this id among the saved finds.
    void saveForLater(qint64 id);
    // Redraws from the store and the reader now rather than on the next turn.
    void redraw();

public Q_SLOTS:
    void setBrowsing(bool browsing);
    void setOnlyFits(bool on);
    void select(std::optional<qint64> id);

Q_SIGNALS:
    // "Sources" in the toolbar, Ctrl+N, "Manage…" and the catalogue's own way to add a site.
    void manageSourcesRequested();
    // The catalogue offers its way back to the feed (only while there are sources).
    void catalogueShowsDoneChanged(bool showsDone);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SourcesPageState::Inputs inputs() const;
    void scheduleRedraw();
    void listCameOnScreen();
    void showDetail();
    void selectionChosen();
    void popUpRowMenu(const QPoint &where);
    QMenu *rowMenu(int position);
    void refreshRead();

    QPointer<Workspace> m_workspace;
    QPointer<Store> m_store;
    ShareContext m_context;
    SourcesPageState m_state;
    QList<qint64> m_listedIds;
    bool m_listedOnce = false;
    bool m_redrawQueued = false;
    // A change came while the page was not shown: it redraws when it shows.
    bool m_stale = false;
    bool m_selecting = false;
    std::optional<bool> m_catalogueShowsDone;
    std::optional<SourcesPageState::Screen> m_screen;

    QToolButton *m_filter;
    QToolButton *m_refresh;
    QToolButton *m_suggestions;
    QToolButton *m_manage;
    QStackedWidget *m_screens;
    QWidget *m_feed;
    QWidget *m_catalogueSlot;
    QWidget *m_listColumn;
    QWidget *m_header;
    MonoNums *m_status;
    QLabel *m_empty;
    QListView *m_list;
    SourceItemModel *m_model;
    SourceItemDelegate *m_delegate;
    QWidget *m_dividerSlot;
    QStackedWidget *m_detailStack;
    QWidget *m_nothingSelected;
    FeedItemDetail *m_detail = nullptr;
};
