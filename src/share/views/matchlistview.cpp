/*
 * Arranges the ranked people in one column and keeps it in step with the session, the store and
 * the hand-offs. Change signals meet in scheduleRefresh, which folds a burst into one refresh on
 * the next turn of the event loop, or marks the view stale until it is shown. refresh takes one
 * State from ShareMatches, hands its rows to the model and sets the rest of the column from it;
 * the delegate asks back through lookAt for what to draw. Buttons, menu items and shortcuts end in
 * act, which passes the action to ShareMatches and queues another refresh.
 */
#include "share/views/matchlistview.h"

#include "history/handoffs.h"
#include "history/views/handoffprompt.h"
#include "share/sharematches.h"
#include "share/sharematchmodel.h"
#include "share/sharesession.h"
#include "share/views/everyonecoveredview.h"
#include "share/views/matchrowdelegate.h"
#include "ui/shortcuttext.h"
#include "ui/textsize.h"
#include "ui/views/appfonts.h"
#include "ui/views/clearlayout.h"
#include "ui/views/mononums.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

MatchListView::MatchListView(ShareSession *session, const ShareContext &context, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_context(context)
    , m_matches(new ShareMatches(session, context, this))
    , m_model(new ShareMatchModel(this))
    , m_delegate(new MatchRowDelegate(m_model, this))
    , m_waitingBox(new QWidget(this))
    , m_waitingLayout(new QVBoxLayout(m_waitingBox))
    , m_header(new QWidget(this))
    , m_title(new QLabel(m_header))
    , m_count(new MonoNums(QString(), 11, m_header))
    , m_list(new QListView(this))
    , m_switchRow(new QWidget(this))
    , m_switch(new QPushButton(m_switchRow))
    , m_coveredRow(new QWidget(this))
    , m_covered(new EveryoneCoveredView(m_coveredRow))
    , m_empty(new QWidget(this))
{
    m_matches->setUndoKeys(shortcutText(QKeySequence::Undo));
    // A context without hand-offs falls back to the shared ones here, ahead of lookAt and the
    // connections below, which use the pointer without a check.
    if (!m_context.handoffs)
        m_context.handoffs = &Handoffs::shared();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(0);

    m_waitingLayout->setContentsMargins(16, 12, 16, 0);
    m_waitingLayout->setSpacing(6);
    layout->addWidget(m_waitingBox);

    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(16, 12, 16, 6);
    header->setSpacing(8);
    m_title->setTextFormat(Qt::PlainText);
    // In a narrow column with large text the title wraps, so the count beside it is not cut off.
    m_title->setWordWrap(true);
    m_title->setAccessibleName(tr("Who should get this"));
    m_count->setFont(uiFont(12));
    applyTextStyle(m_count, TextStyle::secondary);
    // Always whole: the title beside it wraps instead.
    m_count->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    header->addWidget(m_title, 0, Qt::AlignBaseline);
    header->addWidget(m_count, 0, Qt::AlignBaseline);
    header->addStretch(1);
    layout->addWidget(m_header);

    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Which row is selected is kept by ShareMatches and drawn from the row's isSelected. The
    // view's own selection is off, so there are not two that can disagree.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Without tracking, Qt sends mouse moves only while a button is held, and the hover handling
    // in eventFilter would miss a bare pointer.
    m_list->setMouseTracking(true);
    m_list->setUniformItemSizes(false);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setAccessibleName(tr("Who should get this"));
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->viewport()->setAutoFillBackground(false);
    // Two filters, since Qt delivers mouse events to the viewport but key and focus events to the
    // list itself.
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
    // The delegate calls back for a row's look and for the width to wrap at. The width is read
    // when a row is measured, so a size hint follows the column's present width.
    m_delegate->look = [this](int position) { return lookAt(position); };
    m_delegate->width = [this]() { return m_list->viewport()->width(); };
    layout->addWidget(m_list);

    m_switch->setFlat(true);
    m_switch->setFont(uiFont(12));
    auto *switchRow = new QHBoxLayout(m_switchRow);
    switchRow->setContentsMargins(16, 10, 16, 10);
    switchRow->addWidget(m_switch, 0, Qt::AlignLeft);
    layout->addWidget(m_switchRow);

    auto *coveredRow = new QHBoxLayout(m_coveredRow);
    coveredRow->setContentsMargins(6, 16, 6, 16);
    coveredRow->addWidget(m_covered);
    layout->addWidget(m_coveredRow);

    auto *empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(16, 32, 16, 16);
    empty->setSpacing(6);
    auto *emptyTitle = new QLabel(ShareMatches::emptyTitle(), m_empty);
    setScaledFont(emptyTitle, 15, QFont::DemiBold);
    emptyTitle->setAlignment(Qt::AlignHCenter);
    auto *emptyText = new QLabel(ShareMatches::emptyDescription(), m_empty);
    emptyText->setWordWrap(true);
    emptyText->setAlignment(Qt::AlignHCenter);
    applyTextStyle(emptyText, TextStyle::secondary);
    empty->addWidget(emptyTitle);
    empty->addWidget(emptyText);
    layout->addWidget(m_empty);

    connect(m_switch, &QPushButton::clicked, m_matches, &ShareMatches::toggleShowAll);
    connect(m_delegate, &MatchRowDelegate::actionPressed, this, &MatchListView::act);
    connect(m_delegate, &MatchRowDelegate::menuRequested, this, &MatchListView::popUpMenu);
    connect(m_list, &QListView::customContextMenuRequested, this, [this](const QPoint &at) {
        const QModelIndex index = m_list->indexAt(at);
        if (index.isValid())
            popUpMenu(index.row(), m_list->viewport()->mapToGlobal(at));
    });
    // The press comes before the release on which the delegate acts, so a click on a button in an
    // unselected row selects that row too. A row without an id selects nothing.
    connect(m_list, &QListView::pressed, this, [this](const QModelIndex &index) {
        const ShareMatches::Row &row = m_model->row(index.row());
        if (row.id())
            m_matches->select(*row.id(), row.hook);
        m_list->setFocus(Qt::MouseFocusReason);
    });

    auto *send = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), m_list);
    send->setContext(Qt::WidgetWithChildrenShortcut);
    connect(send, &QShortcut::activated, this, [this]() { rowShortcut(true); });
    auto *enter = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), m_list);
    enter->setContext(Qt::WidgetWithChildrenShortcut);
    connect(enter, &QShortcut::activated, this, [this]() { rowShortcut(true); });
    auto *copy = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), m_list);
    copy->setContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QShortcut::activated, this, [this]() { rowShortcut(false); });

    // These signals can come several at a time or in the middle of an action. They go through
    // scheduleRefresh, not refresh, so rows and widgets are not replaced while a handler still
    // uses them.
    connect(m_matches, &ShareMatches::changed, this, &MatchListView::scheduleRefresh);
    connect(session, &ShareSession::changed, this, &MatchListView::scheduleRefresh);
    if (m_context.store)
        connect(m_context.store, &Store::networkChanged, this, &MatchListView::scheduleRefresh);
    // Ranked with the ideas' index, the rows move when a new one is published too.
    if (m_context.store && m_context.index)
        connect(m_context.store, &Store::ideasChanged, this, &MatchListView::scheduleRefresh);
    connect(m_context.handoffs, &Handoffs::allChanged, this, &MatchListView::scheduleRefresh);
    connect(
        m_context.handoffs, &Handoffs::historyJustConfirmedChanged, this, &MatchListView::scheduleRefresh);
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &MatchListView::scheduleRefresh);
    // The list takes the keyboard when the composer hands it on.
    connect(session, &ShareSession::changed, this, [this]() {
        if (m_matches->listFocused() && !m_list->hasFocus() && m_model->rowCount() > 0)
            m_list->setFocus(Qt::OtherFocusReason);
    });
    // Ranked once shown: a list on a page that is not shown does no work.
    m_stale = true;
}

// isHidden tells whether the count itself was hidden, so the answer holds even while the window
// around it is not on screen; isVisible alone would be false then.
QString MatchListView::headerCount() const
{
    return m_count->isVisible() || !m_count->isHidden() ? m_count->text() : QString();
}

bool MatchListView::showsEmptyState() const
{
    return !m_empty->isHidden();
}

// Built anew on each call, with the current time. The delegate's measuring, painting and click
// test all come through here, as do the menu and the shortcuts, so what a row shows and what it
// lets the user do rest on the same rules.
MatchRowLook MatchListView::lookAt(int position) const
{
    MatchRowLook::Keys keys;
    keys.send = shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Return));
    keys.copy = shortcutText(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    return MatchRowLook::of(m_model->row(position), m_context.handoffs->historyJustConfirmed(),
        QDateTime::currentDateTimeUtc(), keys);
}

void MatchListView::scheduleRefresh()
{
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    if (m_refreshQueued)
        return;
    // The flag, not the timer, stands for the pending refresh. Three signals in one turn start one
    // timer and end in one refresh. If refresh is called directly in the meantime it clears the
    // flag, and the timer finds nothing to do.
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this]() {
        if (m_refreshQueued)
            refresh();
    });
}

void MatchListView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_stale)
        refresh();
}

void MatchListView::refresh()
{
    // Cleared first, so a change signalled while this runs queues a further refresh instead of
    // being lost.
    m_refreshQueued = false;
    m_stale = false;
    const ShareMatches::State state = m_matches->state();
    m_model->refresh(state.rows);

    // Hand-offs of earlier finds, above the header.
    clearLayout(m_waitingLayout, ClearedWidgets::deletedNow);
    for (const Handoffs::Handoff &handoff : state.waitingElsewhere)
        m_waitingLayout->addWidget(new StillWaiting(handoff, m_context.handoffs, m_waitingBox));
    m_waitingBox->setVisible(!state.isEmpty() && !state.waitingElsewhere.isEmpty());

    const MatchesHeaderLook header = MatchesHeaderLook::of(state.count, state.ranked, state.justFor);
    // While finding, a title of its own replaces the ranked one, the count is hidden and the empty
    // note cannot show, so an unfinished search does not read as nobody fitting.
    m_title->setText(state.finding ? ShareMatches::findingTitle() : header.title);
    m_title->setFont(uiFont(15, QFont::DemiBold));
    m_count->setFont(uiFont(12));
    m_count->setText(header.count.value_or(QString()));
    m_count->setVisible(!state.finding && header.count.has_value());
    m_header->setVisible(state.finding || !state.isEmpty());
    m_list->setVisible(!state.isEmpty());
    m_empty->setVisible(!state.finding && state.isEmpty());
    m_switchRow->setVisible(state.showSwitch.has_value());
    m_switch->setText(state.showSwitch.value_or(QString()));
    m_switch->setFont(uiFont(12));

    m_coveredRow->setVisible(state.everyoneCovered);
    if (state.everyoneCovered) {
        m_covered->setTexts(state.coveredTitle, state.coveredDetail);
        const bool raised = m_session->celebrate();
        // True while the celebration is raised, and once more after it drops, so that the covered
        // view hears of the end. Later refreshes then leave it alone.
        if (raised != m_celebrateSeen || raised) {
            m_celebrateSeen = raised;
            // The callback may run after the session is gone; a QPointer turns null when its
            // object is deleted.
            QPointer<ShareSession> session(m_session);
            m_covered->celebrate(raised, [session]() {
                if (session)
                    session->setCelebrate(false);
            });
        }
    }
    fitListHeight();
    m_list->viewport()->update();
}

// Sums the delegate's size hints after a forced layout and fixes the list to that height plus 2.
// Rows of 120, 96 and 140 give 356 + 2 = 358. It has to run after the model is refreshed, or the
// height belongs to the earlier rows.
void MatchListView::fitListHeight()
{
    // The page scrolls as a whole; the list is as tall as its rows.
    m_list->doItemsLayout();
    int height = 0;
    for (int i = 0; i < m_model->rowCount(); ++i)
        height += m_list->sizeHintForIndex(m_model->index(i)).height();
    m_list->setFixedHeight(height + 2);
}

// Buttons, menu and shortcuts meet here. `route` is an index into the row's routes and is read for
// send alone; the delegate's buttons pass 0 for send and -1 otherwise.
void MatchListView::act(int position, MatchRowLook::Action action, int route)
{
    // This is a copy, not a reference into the model, so it stays whole while the calls below
    // change the matches. No person at the position means nothing to do.
    const std::optional<ShareRows::Row> found = m_model->personRow(position);
    if (!found)
        return;
    const ShareRows::Row &row = *found;
    const qint64 person = *row.id();
    switch (action) {
    case MatchRowLook::Action::send:
        // An index out of range sends nothing. That covers a row with no routes, where even 0 is
        // too large.
        if (route >= 0 && route < row.routes.size())
            m_matches->send(row.match, row.routes.at(route), row.message, row.hook);
        break;
    case MatchRowLook::Action::copy:
        m_matches->copyLine(person, row.message, row.hook);
        break;
    case MatchRowLook::Action::reword:
        m_matches->rewordLine(person, row.hook);
        break;
    case MatchRowLook::Action::usualLine:
        m_matches->useUsualLine(person);
        break;
    case MatchRowLook::Action::markSent:
        m_matches->markAsSent(row.match, row.hook);
        break;
    case MatchRowLook::Action::notYet:
        m_matches->notSentYet(person);
        break;
    }
    scheduleRefresh();
}

void MatchListView::popUpMenu(int position, const QPoint &where)
{
    if (position < 0 || position >= m_model->rowCount())
        return;
    const MatchRowLook look = lookAt(position);
    QMenu menu(this);
    for (const MatchRowLook::Item &item : look.menu) {
        if (item.isDivider()) {
            menu.addSeparator();
            continue;
        }
        QAction *entry = menu.addAction(
            symbolIcon(item.symbol, [this]() { return textColor(TextStyle::primary, this); }), item.title);
        connect(entry, &QAction::triggered, this,
            [this, position, item]() { act(position, item.action, item.route); });
    }
    menu.exec(where);
}

// Works on the first selected row and stops there, whether or not it had anything to do. The
// look's flags decide: with `send`, a row that can be sent goes by its first route, while a
// waiting one is marked as sent.
void MatchListView::rowShortcut(bool send)
{
    for (int i = 0; i < m_model->rowCount(); ++i) {
        const ShareMatches::Row &row = m_model->row(i);
        if (!row.isSelected)
            continue;
        const MatchRowLook look = lookAt(i);
        if (send && look.sendShortcut)
            act(i, MatchRowLook::Action::send, 0);
        else if (send && look.isWaiting)
            act(i, MatchRowLook::Action::markSent, -1);
        else if (!send && look.copyShortcut)
            act(i, MatchRowLook::Action::copy, -1);
        return;
    }
}

bool MatchListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Up and Down do not move within the list; they go to the session as a nudge of -1 or 1.
        // The count rises by one so that two presses the same way still differ: {1, 4}, then {1,
        // 5}. On a blank session the key goes on to the list.
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            if (!m_session->isBlank()) {
                m_session->setNudge(ShareSession::Nudge {
                    key->key() == Qt::Key_Down ? 1 : -1, m_session->nudge().count + 1 });
                return true;
            }
        }
    }
    if (watched == m_list && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        m_matches->setListFocused(event->type() == QEvent::FocusIn);
        m_list->viewport()->update();
    }
    if (watched == m_list->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            const QModelIndex index = m_list->indexAt(at);
            // A change of person is reported, not each move. The old one is left before the new
            // one is entered: going from person 7 to person 9 ends the hover on 7, then starts it
            // on 9.
            const std::optional<qint64> before = m_matches->hovered();
            const std::optional<qint64> now
                = index.isValid() ? m_model->row(index.row()).id() : std::optional<qint64>();
            if (before != now) {
                if (before)
                    m_matches->hover(*before, std::nullopt, false);
                if (now)
                    m_matches->hover(*now, m_model->row(index.row()).hook, true);
            }
        } else if (event->type() == QEvent::Leave) {
            // No further move follows once the pointer is outside, so the hover has to be ended
            // here.
            if (const std::optional<qint64> before = m_matches->hovered())
                m_matches->hover(*before, std::nullopt, false);
        }
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_matchlistview.cpp"
