#pragma once

// Who should get the find: the session's hand-offs of earlier finds that still wait, the header,
// one row per ranked person (a list view over the match model, drawn by the row delegate), the
// switch that shows more than twelve, and the everyone-covered row; or "Nobody fits this yet".
// It carries out the rows' actions through ShareMatches, and answers Ctrl+Return and Ctrl+Shift+C
// on the selected row only.

#include "share/matchrowlook.h"
#include "share/sharecontext.h"

#include <QWidget>

class EveryoneCoveredView;
class Handoffs;
class MatchRowDelegate;
class MonoNums;
class QLabel;
class QListView;
class QPushButton;
class QVBoxLayout;
class ShareMatchModel;
class ShareMatches;
class ShareSession;

class MatchListView : public QWidget
{
    Q_OBJECT

public:
    MatchListView(ShareSession *session, const ShareContext &context, QWidget *parent = nullptr);

    ShareMatches *matches() const { return m_matches; }
    ShareMatchModel *model() const { return m_model; }
    QListView *list() const { return m_list; }
    QLabel *headerTitle() const { return m_title; }
    QString headerCount() const;
    QPushButton *showSwitch() const { return m_switch; }
    EveryoneCoveredView *covered() const { return m_covered; }
    bool showsEmptyState() const;

    // The look of the row at `position` as drawn now.
    MatchRowLook lookAt(int position) const;
    // Carries out a row's action as its button or menu item would.
    void act(int position, MatchRowLook::Action action, int route);
    // The row menu of the row at `position`, at `where` (global).
    void popUpMenu(int position, const QPoint &where);

    // Redraws from the session, the store and the hand-offs now rather than on the next turn.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void scheduleRefresh();
    void fitListHeight();
    void rowShortcut(bool send);

    ShareSession *m_session;
    ShareContext m_context;
    ShareMatches *m_matches;
    ShareMatchModel *m_model;
    MatchRowDelegate *m_delegate;
    QWidget *m_waitingBox;
    QVBoxLayout *m_waitingLayout;
    QWidget *m_header;
    QLabel *m_title;
    MonoNums *m_count;
    QListView *m_list;
    // The switch and the covered note each sit in a row of their own that is hidden with them, so a
    // hidden one leaves no margins behind.
    QWidget *m_switchRow;
    QPushButton *m_switch;
    QWidget *m_coveredRow;
    EveryoneCoveredView *m_covered;
    QWidget *m_empty;
    bool m_refreshQueued = false;
    // A change came while the list was not shown: it is ranked again when it shows.
    bool m_stale = false;
    bool m_celebrateSeen = false;
};
