#pragma once

// The content of the quick-capture panel, 620 points wide: the find field under a flame (with
// where the find came from), a preview of its link, the hint about reading the page in front,
// lines of earlier finds that still wait, the people who would like the find (a list view over the
// panel's rows, at most five), the celebration once everyone shown got it, and the footer with its
// key hint or notice and the find's actions. Every key of the panel acts here: Return sends (or
// says yes), the arrows choose, Escape closes, Ctrl+Shift+C copies, Ctrl+N starts over, Ctrl+S
// saves, Ctrl+O opens the find in the main window and Ctrl+Z undoes the main window's last step.
// It draws CapturePanel::state() and acts through the CapturePanel.

#include "capture/quick/capturepanel.h"

#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class CaptureRowDelegate;
class CaptureRowModel;
class FooterAction;
class QLabel;
class QLineEdit;
class QListView;
class QShortcut;
class QVBoxLayout;

class QuickCaptureView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 620;

    explicit QuickCaptureView(CapturePanel *panel, QWidget *parent = nullptr);

    CapturePanel *panel() const { return m_panel; }
    QLineEdit *field() const { return m_field; }
    QListView *list() const { return m_list; }
    CaptureRowModel *rows() const { return m_rows; }
    QLabel *sourceLabel() const { return m_source; }
    QLabel *emptyLabel() const { return m_empty; }
    QLabel *leadLabel() const { return m_lead; }
    QLabel *hintLabel() const { return m_hint; }
    QLabel *coveredLabel() const { return m_covered; }
    FooterAction *copyButton() const { return m_copy; }
    FooterAction *newFindButton() const { return m_newFind; }
    FooterAction *saveButton() const { return m_save; }
    FooterAction *openButton() const { return m_open; }

    // Draws the panel's state again.
    void refresh();
    // The context menu of the row at `position`.
    void showRowMenu(int position, const QPoint &globalPosition);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makePreview();
    QWidget *makeFooter();
    void rebuildWaiting(const QList<Handoffs::Handoff> &waiting);
    void clickedRow(const QPoint &point);
    void hoverAt(const QPoint &point);
    // The footer's keys, as QShortcuts on the panel's window.
    void addKeys();
    // One row when everything fits; else the lead text above the buttons, and the buttons without
    // their keys when even that is too narrow.
    void fitFooter();

    CapturePanel *m_panel;
    CapturePanel::State m_state;
    QLineEdit *m_field = nullptr;
    QLabel *m_source = nullptr;
    QWidget *m_preview = nullptr;
    QLabel *m_previewTitle = nullptr;
    QLabel *m_previewSite = nullptr;
    QWidget *m_hintRow = nullptr;
    QLabel *m_hint = nullptr;
    QWidget *m_waiting = nullptr;
    QVBoxLayout *m_waitingLayout = nullptr;
    QList<QUuid> m_waitingShown;
    QListView *m_list = nullptr;
    CaptureRowModel *m_rows = nullptr;
    CaptureRowDelegate *m_delegate = nullptr;
    QLabel *m_empty = nullptr;
    QLabel *m_covered = nullptr;
    QLabel *m_lead = nullptr;
    class QBoxLayout *m_footerLayout = nullptr;
    class QHBoxLayout *m_buttonsLayout = nullptr;
    FooterAction *m_copy = nullptr;
    FooterAction *m_newFind = nullptr;
    FooterAction *m_save = nullptr;
    FooterAction *m_open = nullptr;
    QShortcut *m_copyKeys = nullptr;
    QShortcut *m_newFindKeys = nullptr;
    QShortcut *m_saveKeys = nullptr;
    std::optional<qint64> m_hoveredRow;
};
