#pragma once

#include "commands/recentfinds.h"
#include "store/store.h"
#include "window/workspace.h"

#include "window/destination.h"
#include "window/views/sidebarrow.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class OnThisComputer;
class QLineEdit;
class QMenu;
class QPushButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class SectionHeader;

// The window's first column: the four places, the pinned people, circles and projects, the Circles
// and Projects sections, the recent finds with their search, and the footer. Choosing a row moves
// the window. Rows are kept by a stable key and updated in place on every new snapshot, so hover,
// the open sections, the search and the scroll position survive it.
class Sidebar : public QWidget
{
    Q_OBJECT

public:
    Sidebar(Workspace *workspace, Store *store, std::function<QList<RecentFind>()> recents,
        QWidget *parent = nullptr);

    // Hooks for neighbours that come later: the Keep Warm count and summary, the number of feed
    // items fitting someone, and the drop of people on a project (returns how many were added).
    std::function<std::pair<qint64, QString>()> keepWarmCount;
    std::function<qint64()> feedFitCount;
    std::function<int(const QSet<qint64> &ids, const Project &project)> addPeopleToProject;

    OnThisComputer *footer() const { return m_footer; }

    // Rebuilds the rows from the current data (coalesced: one rebuild per turn).
    void scheduleRefresh();
    void refresh();

    // The keys of the rows and headers as they stand, top to bottom.
    QStringList entryKeys() const;
    SidebarRow *row(const QString &key) const;
    SectionHeader *header(const QString &key) const;
    std::optional<Destination> dropTarget() const { return m_dropTarget; }

    // The list's selection: writing it is a click on the row with that place.
    void select(const std::optional<Destination> &destination);
    // A drop of people on the row with `key`; returns whether it was accepted.
    bool dropPeople(const QString &key, const QSet<qint64> &ids);
    void dragHover(const Destination &destination, bool over);
    // The row's context menu, built as it would open.
    QMenu *menuFor(const QString &key, QWidget *parent);

    // Recent Finds state.
    bool showsAllFinds() const { return m_showsAllFinds; }
    bool searchingFinds() const { return m_searchingFinds; }
    QString findQuery() const { return m_findQuery; }
    void setFindQuery(const QString &query);
    void toggleFindSearch();
    void toggleShowAllFinds();

private:
    struct Entry
    {
        QString key;
        QWidget *widget = nullptr;
    };

    SidebarRow *ensureRow(const SidebarRowData &data, QList<Entry> &entries);
    SectionHeader *ensureHeader(const QString &key, const QString &title, QList<Entry> &entries);
    void addDivider(QList<Entry> &entries, const QString &key);
    void updateSelection();
    int addPeopleToCircle(const QSet<qint64> &ids, const QString &circle);
    void showMenu(const QString &key, const QPoint &globalPosition);

    QPointer<Workspace> m_workspace;
    QPointer<Store> m_store;
    std::function<QList<RecentFind>()> m_recents;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QVBoxLayout *m_list;
    OnThisComputer *m_footer;
    QLineEdit *m_search;
    QLabel *m_noMatch;
    QPushButton *m_showAll;
    QHash<QString, QWidget *> m_widgets;
    QStringList m_order;
    std::optional<Destination> m_dropTarget;
    bool m_showsAllFinds = false;
    bool m_searchingFinds = false;
    QString m_findQuery;
    bool m_refreshPending = false;
};
