#pragma once

// A person's history under the touch composer: "Nothing logged yet." while it is empty, else the
// rows of a HistoryModel drawn by a HistoryDelegate in a list that takes the height of its rows
// (the page scrolls, not the list). Hovering a row shows its buttons; its context menu offers the
// same actions; "Edit" opens a note editor for that one row. The changes go through HistoryEdits;
// a failed one shows its sentence above the rows.

#include "history/historyentry.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>

class HistoryDelegate;
class HistoryEdits;
class HistoryModel;
class InlineNotice;
class NoteEditor;
class QLabel;
class QListView;
class QMenu;
class QPushButton;

class HistoryListView : public QWidget
{
    Q_OBJECT

public:
    HistoryListView(HistoryModel *model, HistoryEdits *edits, QWidget *parent = nullptr);

    QListView *list() const { return m_list; }
    QLabel *emptyNote() const { return m_empty; }
    InlineNotice *failureNotice() const { return m_failure; }
    HistoryDelegate *delegate() const { return m_delegate; }

    // The row being edited and its editor, for the window's shortcuts and tests.
    std::optional<qint64> editingId() const { return m_editingId; }
    NoteEditor *editor() const { return m_editor; }
    bool isExpanded(qint64 id) const { return m_expanded.contains(id); }

    // The row's actions, as its buttons and menu run them.
    void beginEditing(qint64 id);
    void cancelEditing();
    void saveEditing();
    void toggleReplied(qint64 id);
    void deleteEntry(qint64 id);
    void toggleExpanded(qint64 id);
    // The context menu of the row with this id (the caller owns it).
    QMenu *menuFor(qint64 id, QWidget *parent);

Q_SIGNALS:
    // A row's link to open; the window opens only what is safe.
    void linkOpened(const QUrl &url);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    const HistoryEntry *entryWith(qint64 id) const;
    void setHovered(std::optional<qint64> id);
    void relayout();
    // One relayout after every change made in this turn.
    void relayoutLater();
    void placeEditor();
    void showFailure(const QString &sentence);

    QPointer<HistoryModel> m_model;
    QPointer<HistoryEdits> m_edits;
    InlineNotice *m_failure;
    QLabel *m_empty;
    QListView *m_list;
    HistoryDelegate *m_delegate;
    QWidget *m_editorRow;
    NoteEditor *m_editor;
    QPushButton *m_cancel;
    QPushButton *m_save;
    std::optional<qint64> m_hoveredId;
    std::optional<qint64> m_editingId;
    QSet<qint64> m_expanded;
    bool m_relayoutPending = false;
    int m_laidOutWidth = -1;
};
