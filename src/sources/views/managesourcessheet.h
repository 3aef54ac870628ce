#pragma once

// The Manage Sources sheet: a field for a site or feed address with its "Add", the notice of the
// last add or import, "Import from a Feed Reader…" (an OPML file through the open panel), and the
// followed sources, each with "Remove" (undone with the window's undo). The sheet owns no data: the
// list is the store's snapshot, adds go through the sources reader. "Done" or Escape closes it.

#include "sources/managesourcesmodel.h"

#include <QPointer>
#include <QWidget>

class InlineNotice;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QUndoStack;
class SourceListModel;
class SourcesReader;
class Store;
class TextAction;

class ManageSourcesSheet : public QWidget
{
    Q_OBJECT

public:
    // Removals go onto `undoStack`, or the main window's stack when none is given.
    ManageSourcesSheet(
        Store &store, SourcesReader &reader, QUndoStack *undoStack = nullptr, QWidget *parent = nullptr);

    ManageSourcesModel &model() { return m_model; }
    SourceListModel *sources() const { return m_sources; }
    QLineEdit *addressField() const { return m_address; }
    QPushButton *addButton() const { return m_add; }
    TextAction *importAction() const { return m_import; }
    InlineNotice *notice() const { return m_notice; }
    QListView *list() const { return m_list; }
    QLabel *noneYet() const { return m_noneYet; }
    QPushButton *doneButton() const { return m_done; }

    // Shows the open panel for an OPML file and imports the one chosen.
    void importFromFeedReader();

    static constexpr int sheetWidth = 520;
    static constexpr int sheetHeight = 460;

Q_SIGNALS:
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void placeNoneYet();
    void fitHeight();

    ManageSourcesModel m_model;
    QPointer<QUndoStack> m_undoStack;
    SourceListModel *m_sources;
    QLineEdit *m_address;
    QPushButton *m_add;
    QProgressBar *m_spinner;
    InlineNotice *m_notice;
    TextAction *m_import;
    QListView *m_list;
    QLabel *m_noneYet;
    QPushButton *m_done;
};
