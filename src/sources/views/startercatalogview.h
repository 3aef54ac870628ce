#pragma once

// The starter catalogue as the Sources page shows it to a user who follows no sources yet, or who
// asked to browse: a header ("Start with a few good sites" / "More good sites", "Show My Feed"
// with the count of sites added, "Add Your Own…"), then one section per category, ranked by how
// many of the user's people carry its tag, each entry with its "Add" button, a spinner while it
// is added, or "Added" once it is followed. An add can be undone from the window's undo.

#include "sources/startercatalogmodel.h"

#include <QHash>
#include <QPointer>
#include <QScrollArea>

class DetailSection;
class QLabel;
class QPushButton;
class QUndoStack;
class QVBoxLayout;
class MonoNums;
class SourcesReader;
class StarterRow;
class Store;
class TextAction;

class StarterCatalogView : public QScrollArea
{
    Q_OBJECT

public:
    StarterCatalogView(Store &store, SourcesReader &reader, QWidget *parent = nullptr);

    StarterCatalogModel &model() { return m_model; }
    // Where an add's undo step goes; the main window's stack when none is set.
    void setUndoStack(QUndoStack *stack) { m_undoStack = stack; }
    // "Show My Feed" is offered (with the count) only when the page says so and a source exists.
    void setShowDone(bool show);

    QLabel *title() const { return m_title; }
    QPushButton *showFeedButton() const { return m_showFeed; }
    MonoNums *countText() const { return m_count; }
    TextAction *addOwnAction() const { return m_addOwn; }
    QList<DetailSection *> sections() const { return m_sections; }
    // The row of the entry with this feed address.
    StarterRow *row(const QString &feedURL) const { return m_rows.value(feedURL); }

Q_SIGNALS:
    void doneRequested();
    void addOwnRequested();
    void addStarted();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // A new snapshot refreshes a catalogue that is shown; a hidden one refreshes when it shows.
    void networkChanged();
    void refresh();
    void rebuildSections(const QList<StarterCategory::Ranked> &ranked);

    QPointer<Store> m_store;
    StarterCatalogModel m_model;
    QPointer<QUndoStack> m_undoStack;
    bool m_showDone = false;
    bool m_stale = false;
    QLabel *m_title;
    QPushButton *m_showFeed;
    MonoNums *m_count;
    TextAction *m_addOwn;
    QVBoxLayout *m_column;
    QList<DetailSection *> m_sections;
    QList<StarterCategory::Ranked> m_ranked;
    QHash<QString, StarterRow *> m_rows;
};

// One catalogue entry: its name over its blurb (or the failure of its last add), and its trailing
// control: "Add", a spinner while the add runs, or "Added" once the source is followed.
class StarterRow : public QWidget
{
    Q_OBJECT

public:
    StarterRow(const StarterSource &entry, QWidget *parent = nullptr);

    const StarterSource &entry() const { return m_entry; }
    void setState(StarterCatalogModel::RowState state, const QString &line);
    StarterCatalogModel::RowState state() const { return m_state; }
    QString line() const { return m_line; }
    QPushButton *addButton() const { return m_add; }

Q_SIGNALS:
    void addClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elideLine();

    StarterSource m_entry;
    StarterCatalogModel::RowState m_state = StarterCatalogModel::RowState::offered;
    QString m_line;
    QLabel *m_lineLabel;
    QWidget *m_added;
    QWidget *m_spinner;
    QPushButton *m_add;
};
