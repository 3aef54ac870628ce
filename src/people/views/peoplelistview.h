#pragma once

#include "people/peoplelist.h"
#include "store/contact.h"

#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class MonoNums;
class PeopleListModel;
class PersonRowDelegate;
class QLabel;
class QLineEdit;
class QMenu;

class QMimeData;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class Store;
class SymbolView;

// The list of people the list pane shows: the search field, the toolbar, the count line and the rows,
// or the empty state. It reads the store's snapshot and searches through the store, and tells the
// window what the user asks for through its signals; it changes no data itself. Its selection follows
// the window's (setSelectedIds) and reports every change the user makes (selectionEdited).
class PeopleListView : public QWidget
{
    Q_OBJECT

public:
    explicit PeopleListView(Store *store, QWidget *parent = nullptr);

    // The circle whose members are listed; none lists everyone.
    void setCircle(const std::optional<QString> &circle);
    std::optional<QString> circle() const { return m_circle; }
    // The window's selection; rows shown are selected to match, nothing is reported back.
    void setSelectedIds(const QSet<qint64> &ids);
    QSet<qint64> selectedIds() const { return m_selected; }
    // Shows someone chosen from elsewhere, also when they already were the selection: a search that
    // hides them is cleared and their row is scrolled into view.
    void reveal(qint64 id);
    // Whether a person is pinned to the sidebar, for the context menu.
    void setPinnedCheck(std::function<bool(qint64 id)> isPinned) { m_isPinned = std::move(isPinned); }
    // A dropped file goes to the import (answers whether it could be read); a dropped web link starts
    // a find for the person it was dropped on.
    void setDropHandlers(std::function<bool(const QUrl &file)> openImport,
        std::function<void(const QUrl &link, qint64 id)> shareLink);

    // Puts a banner at the top of the list's header, above the count of people (replacing an
    // earlier one); the list owns it from then on.
    void setBanner(QWidget *banner);

    QString query() const;
    void setQuery(const QString &query);
    const PeopleList::View &view() const { return m_view; }
    PeopleListModel *model() const { return m_model; }
    QListView *listView() const { return m_list; }
    QLineEdit *searchField() const { return m_search; }
    QWidget *emptyState() const { return m_empty; }
    // The confirmation on screen, while there is one.
    QMessageBox *confirmation() const { return m_confirmation; }

    // Works the rows out again from the store's snapshot and the query.
    void refresh();
    // What the Delete key does: asks about the selected person or people.
    void deleteSelection();
    // Asks before deleting these people.
    void confirmDelete(const QList<Contact> &people);
    // The context menu for these rows; shown at `globalPos` unless it is null.
    QMenu *contextMenuFor(const QSet<qint64> &ids);
    // What a drop of `mime` on the person `id` does; answers whether it was taken.
    bool dropOnPerson(const QMimeData *mime, qint64 id);

    // Whether the search hides this person, who would be listed without it.
    bool hidesBySearch(qint64 id) const { return hiddenBySearch({ id }); }

Q_SIGNALS:
    void selectionEdited(const QSet<qint64> &ids);
    // The rows shown changed: a new search, a new snapshot, another circle.
    void listedChanged();
    // "New Contact": save what is open in the editor first, then start a person (in the circle).
    void newContactRequested(const std::optional<QString> &circle);
    void importRequested();
    void addPeopleRequested(const QString &circle);
    void shareWithCircleRequested(const QString &circle);
    void editRequested(qint64 id);
    void addToCircleRequested(const QSet<qint64> &ids, const QString &circle);
    void newCircleRequested(const QSet<qint64> &ids);
    void addToProjectRequested(const QSet<qint64> &ids, qint64 projectId);
    void removeFromCircleRequested(const QSet<qint64> &ids, const QString &circle);
    void cadenceRequested(const QSet<qint64> &ids, int days);
    void pinRequested(qint64 id, const QString &name, bool pinned);
    void deleteConfirmed(const QList<Contact> &people);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void prepareSearch();
    // Whether the search hides any of these people from a list that would show them without it.
    bool hiddenBySearch(const QSet<qint64> &ids) const;
    void scrollToPerson(qint64 id);
    void selectShownRows();
    void userSelectionChanged();
    void updateChrome();
    void startDrag(const QModelIndex &index);
    void logRowsPainted();

    QPointer<Store> m_store;
    std::optional<QString> m_circle;
    QSet<qint64> m_selected;
    bool m_applyingSelection = false;
    std::function<bool(qint64)> m_isPinned;
    std::function<bool(const QUrl &)> m_openImport;
    std::function<void(const QUrl &, qint64)> m_shareLink;
    PeopleList::View m_view;
    int m_rowsLogged = 0; // the number of rows the timing log last told painted

    QLineEdit *m_search;
    QToolButton *m_newContact;
    QWidget *m_circleBar;
    QPushButton *m_addPeople;
    QPushButton *m_share;
    QVBoxLayout *m_bannerSlot = nullptr;
    MonoNums *m_count;
    QListView *m_list;
    PeopleListModel *m_model;
    PersonRowDelegate *m_delegate;
    QWidget *m_empty;
    SymbolView *m_emptySymbol;
    QLabel *m_emptyTitle;
    QLabel *m_emptyDescription;
    QPushButton *m_emptyFirst;
    QPushButton *m_emptySecond;
    QPointer<QMessageBox> m_confirmation;
    QPoint m_pressPos;
    QPersistentModelIndex m_pressed;
};
