#pragma once

#include "share/recentfinds.h"
#include "store/store.h"
#include "window/destination.h"
#include "window/sidebarentry.h"
#include "window/sidebarmenu.h"
#include "window/workspace.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class OnThisComputer;
class QLineEdit;
class QListView;
class QMenu;
class QVBoxLayout;
class SidebarModel;

// The window's first column: one list of the four places, the pinned people, circles and projects,
// the Circles and Projects sections and the recent finds with their search, then the footer. The
// lines come from `SidebarRows`; the list model keeps them by key, so hover, selection, the open
// sections, the search and the scroll position survive a new snapshot. Choosing a row moves the
// window; people dropped on a circle or project row join it.
class Sidebar : public QWidget
{
    Q_OBJECT

public:
    Sidebar(Workspace *workspace, Store *store, std::function<QList<RecentFind>()> recents,
        QWidget *parent = nullptr);

    // The window's rule for the sidebar's width.
    static constexpr int minimumWidth = 200;
    static constexpr int maximumWidth = 300;
    // The least width at text scale `scale`: 200 at 100%, growing with the text up to 300.
    static int leastWidth(double scale);

    // Hooks for neighbours: the Keep Warm board's count and summary (no count without it), the
    // number of feed items fitting someone, and the drop of people on a project (returns how many
    // were added; without it such drops are refused).
    std::function<std::pair<qint64, QString>()> keepWarmCount;
    std::function<qint64()> feedFitCount;
    std::function<int(const QSet<qint64> &ids, const Project &project)> addPeopleToProject;

    OnThisComputer *footer() const { return m_footer; }
    SidebarModel *model() const { return m_model; }
    // The list that scrolls (everything but the places) and the places' own list above it.
    QListView *view() const { return m_view; }
    QListView *placesView() const { return m_places; }
    // Places a widget (the setup checklist) as the sidebar's second section, below the places, while
    // `shows` says so.
    void setSecondSection(QWidget *section, std::function<bool()> shows);
    QWidget *secondSection() const { return m_secondSection; }

    // Rebuilds the lines from the current data (coalesced: one rebuild per turn).
    void scheduleRefresh();
    void refresh();

    // The keys of the lines as they stand, top to bottom.
    QStringList entryKeys() const;
    std::optional<SidebarEntry> entry(const QString &key) const;
    std::optional<Destination> dropTarget() const;

    // The list's selection: writing it is a click on the row with that place.
    void select(const std::optional<Destination> &destination);
    // A click on the line with `key` (a row, a header's title or button, or "Show All").
    void activate(const QString &key, bool onButton = false);
    // A drop of people on the row with `key`; returns whether it was accepted.
    bool dropPeople(const QString &key, const QSet<qint64> &ids);
    void dragHover(const Destination &destination, bool over);
    // The line's context menu, built as it would open.
    QMenu *menuFor(const QString &key, QWidget *parent);

    // Recent Finds state.
    bool showsAllFinds() const { return m_showsAllFinds; }
    bool searchingFinds() const { return m_searchingFinds; }
    QString findQuery() const { return m_findQuery; }
    QLineEdit *findSearchField() const { return m_search; }
    void setFindQuery(const QString &query);
    void toggleFindSearch();
    void toggleShowAllFinds();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateSelection();
    void placeSearchField();
    bool isPlaceRow(int row) const;
    void fitWidthRange();
    // Shows the places in their own list and everything else in the one that scrolls.
    void splitPlaces();
    void placeSecondSection();
    // Keeps the checklist within the list's visible width.
    void fitSecondSection();
    int addPeopleToCircle(const QSet<qint64> &ids, const QString &circle);
    void showMenu(const QString &key, const QPoint &globalPosition);
    void setSectionOpen(SidebarEntry::Section section, bool open);
    bool sectionOpen(SidebarEntry::Section section) const;
    void requestNew(SidebarEntry::Section section);
    void runMenuAction(const SidebarMenu &menu, SidebarMenu::Action action);
    void shareWithCircle(const QString &name);
    void deleteCircle(const QString &name);
    void removeFromSaved(const SavedFind &saved);
    // Runs a store write and shows its failure sentence if it fails.
    void reportFailure(const QString &action, QFuture<void> write);

    QPointer<Workspace> m_workspace;
    QPointer<Store> m_store;
    std::function<QList<RecentFind>()> m_recents;
    SidebarModel *m_model;
    QListView *m_places;
    QListView *m_view;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_secondSection;
    std::function<bool()> m_showsSecondSection;
    OnThisComputer *m_footer;
    QPointer<QLineEdit> m_search;
    bool m_showsAllFinds = false;
    bool m_searchingFinds = false;
    QString m_findQuery;
    bool m_refreshPending = false;
};
