/*
 * Asks whether a hand-off was really sent, in two widgets: HandoffPrompt, the fuller question, and
 * StillWaiting, a single row. Both take titles, labels and tooltips from HandoffQuestion and hold
 * "Yes" back until msecsUntilReady says enough time has passed since the hand-off. HandoffPrompt
 * begins that wait when first shown, polls with a single-shot timer, and reports clicks through
 * yesPressed and notYetPressed. StillWaiting looks at the clock when it is built, shown, painted
 * or given a hand-off, and acts on the Handoffs object directly.
 */
#include "history/views/handoffprompt.h"

#include "platform/announcer.h"
#include "platform/clock.h"
#include "ui/shortcuttext.h"
#include "ui/views/appfonts.h"
#include "ui/views/controlstyle.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The keys as this desktop writes them.
HandoffQuestion::Keys keys()
{
    HandoffQuestion::Keys k;
    k.yes = shortcutText(QKeySequence(Qt::CTRL | Qt::Key_Return));
    k.confirm = shortcutText(QKeySequence(Qt::Key_Return));
    k.undo = shortcutText(QKeySequence(QKeySequence::Undo));
    return k;
}

QColor secondaryTint()
{
    return textColor(TextStyle::secondary);
}

// The title of both views: the hand-off symbol close beside "Sent to …?", at 12 points, medium.
QLabel *titleRow(QWidget *parent, QHBoxLayout *row)
{
    // A nested layout keeps the symbol 3 points from the title while the outer row spaces its
    // buttons 8 apart.
    auto *tight = new QHBoxLayout;
    tight->setContentsMargins(0, 0, 0, 0);
    tight->setSpacing(3);
    tight->addWidget(new SymbolView(QStringLiteral("arrow.up.forward.app"), 12, secondaryTint, parent), 0,
        Qt::AlignVCenter);
    auto *title = new QLabel(parent);
    // Names are shown literally, never read as markup.
    title->setTextFormat(Qt::PlainText);
    // Long names wrap rather than push the buttons off a narrow pane.
    title->setWordWrap(true);
    setScaledFont(title, 12, QFont::Medium);
    tight->addWidget(title, 0, Qt::AlignVCenter);
    row->addLayout(tight);
    return title;
}

// A small control of the question.
// The look of the prompt's "Yes": the page's main action when the prompt leads, with Ctrl+Return
// when asked for; a plain bordered button with no key otherwise.
QShortcut *leadsWith(QPushButton *button, bool leads, bool shortcut, QWidget *prompt)
{
    prominentWhen(button, leads);
    // A null result means no key was made, and callers must check for it before connecting.
    if (!leads || !shortcut)
        return nullptr;
    auto *keys = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), prompt);
    // The key works wherever the focus is within the prompt's window, not just inside the prompt.
    keys->setContext(Qt::WindowShortcut);
    return keys;
}

// One line of text cut at its end with an ellipsis when it does not fit.
class ElidedLabel : public QLabel
{
public:
    explicit ElidedLabel(QWidget *parent)
        : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
        // The layout disregards the text's width, so a long subject gives way to the title and
        // buttons beside it.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setMinimumWidth(20);
    }

    void setFullText(const QString &text)
    {
        m_full = text;
        // A line break would make the label taller than its one line.
        m_full.replace(u'\n', u' ');
        setToolTip(m_full.left(500));
        elide();
        updateGeometry();
    }
    QString fullText() const { return m_full; }

    QSize sizeHint() const override
    {
        // Measured on the full text, not the cut one shown, so the hint does not shrink with each
        // elision. The cap of 200 characters bounds the measuring; 2 pixels are spare.
        return QSize(fontMetrics().horizontalAdvance(m_full.left(200)) + 2, QLabel::sizeHint().height());
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // The cut depends on the width, so it is made again from the full text; a wider label gets
        // back words it had lost.
        elide();
    }

private:
    void elide() { setText(fontMetrics().elidedText(m_full.left(2000), Qt::ElideRight, width())); }

    QString m_full;
};

} // namespace

// --- HandoffPrompt ---------------------------------------------------------------------------------

HandoffPrompt::HandoffPrompt(
    const Handoffs::Handoff &handoff, bool leads, bool compact, bool shortcut, QWidget *parent)
    : QWidget(parent)
    , m_handoff(handoff)
    , m_leads(leads)
    , m_compact(compact)
    , m_shortcut(shortcut)
    , m_title(nullptr)
    , m_yes(nullptr)
    , m_notYet(nullptr)
    , m_detail(new QLabel(this))
    , m_wait(new QTimer(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_title = titleRow(this, row);
    m_yes = newSmallButton(tr("Yes"), this);
    m_yesKeys = leadsWith(m_yes, leads, shortcut, this);
    // Only "Yes" has to wait; "Not Yet" can be pressed at once. setReady lifts this.
    m_yes->setEnabled(false);
    row->addWidget(m_yes, 0, Qt::AlignVCenter);
    m_notYet = newSmallButton(tr("Not Yet"), this);
    prominentWhen(m_notYet, false);
    row->addWidget(m_notYet, 0, Qt::AlignVCenter);
    row->addStretch(1);
    column->addLayout(row);
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setWordWrap(true);
    setScaledFont(m_detail, 11);
    applyTextStyle(m_detail, TextStyle::secondary);
    column->addWidget(m_detail);
    // The compact form hides the detail line but still fills it, so applyQuestion needs no special
    // case.
    m_detail->setVisible(!compact);

    connect(m_yes, &QPushButton::clicked, this, &HandoffPrompt::yesPressed);
    connect(m_notYet, &QPushButton::clicked, this, &HandoffPrompt::notYetPressed);
    if (m_yesKeys) {
        // The key does what a click does, and nothing while "Yes" still waits.
        connect(m_yesKeys, &QShortcut::activated, this, [this] {
            // Going through click() keeps one path for mouse and key, ending in yesPressed.
            if (m_ready && m_yes->isEnabled())
                m_yes->click();
        });
    }
    m_wait->setSingleShot(true);
    connect(m_wait, &QTimer::timeout, this, &HandoffPrompt::checkReady);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            applicationBecameActive();
    });
    applyQuestion();
}

void HandoffPrompt::setHandoff(const Handoffs::Handoff &handoff)
{
    // Compared before m_handoff is overwritten. The same id with new details only refreshes the
    // texts and leaves a running wait alone.
    const bool newId = handoff.id != m_handoff.id;
    m_handoff = handoff;
    if (newId && m_wait->isActive()) {
        // The wait for the earlier hand-off is cut short, and a wait cut short ends ready.
        m_wait->stop();
        setReady();
    }
    applyQuestion();
    // Before the first show there is nothing to restart; showEvent will begin the wait with
    // whichever hand-off is then held. m_handoff is already the new one here, as checkReady reads
    // its time.
    if (newId && m_started)
        startWait();
}

void HandoffPrompt::applyQuestion()
{
    m_question = HandoffQuestion::prompt(m_handoff, m_leads, m_compact, m_shortcut, keys());
    m_title->setText(m_question.title);
    setAccessibleName(m_question.title);
    m_yes->setAccessibleName(m_question.yesLabel);
    m_yes->setToolTip(m_question.yesHelp);
    // The hint follows m_ready, so refilling the texts does not bring back the waiting hint once
    // "Yes" is enabled.
    m_yes->setAccessibleDescription(HandoffQuestion::waitHint(m_ready));
    m_notYet->setAccessibleName(m_question.notYetLabel);
    m_notYet->setToolTip(m_question.notYetHelp);
    m_detail->setText(m_question.detailLine);
}

void HandoffPrompt::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Hiding and showing the prompt again does not restart the wait.
    if (!m_started)
        startWait();
}

void HandoffPrompt::startWait()
{
    m_started = true;
    m_wait->stop();
    // A hand-off already old enough becomes ready here at once, without a timer.
    checkReady();
}

void HandoffPrompt::checkReady()
{
    // Time left is worked out from the hand-off's own time on every call, not counted down. With
    // 400 ms left the timer runs for 400, then this method reads the clock again and decides
    // afresh.
    const qint64 left = HandoffQuestion::msecsUntilReady(m_handoff.at, Clock::now());
    if (left <= 0) {
        m_wait->stop();
        setReady();
        return;
    }
    // At most a second at a time, so a clock set forward or back meanwhile is read again soon.
    m_wait->start(int(std::clamp<qint64>(left, 1, HandoffQuestion::waitMilliseconds)));
}

bool HandoffPrompt::isWaiting() const
{
    return m_wait->isActive();
}

void HandoffPrompt::setReady()
{
    // Nothing makes a ready prompt wait again.
    if (m_ready)
        return;
    m_ready = true;
    m_yes->setEnabled(true);
    m_yes->setAccessibleDescription(HandoffQuestion::waitHint(true));
}

void HandoffPrompt::applicationBecameActive()
{
    // Only the leading prompt speaks, and only while on screen, so coming back to the application
    // does not announce a hidden or secondary question.
    if (m_leads && isVisible())
        announce(m_question.announcement);
}

// --- StillWaiting ----------------------------------------------------------------------------------

StillWaiting::StillWaiting(const Handoffs::Handoff &handoff, Handoffs *handoffs, QWidget *parent)
    : QWidget(parent)
    , m_handoff(handoff)
    , m_handoffs(handoffs)
    , m_title(nullptr)
    , m_subject(new ElidedLabel(this))
    , m_yes(nullptr)
    , m_notYet(nullptr)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_title = titleRow(this, row);
    // The title never truncates.
    m_title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setScaledFont(m_subject, 11);
    applyTextStyle(m_subject, TextStyle::secondary);
    row->addWidget(m_subject, 1, Qt::AlignVCenter);
    row->addSpacing(8);
    // Both in the default look: the row is never the page's main question.
    m_yes = newSmallButton(tr("Yes"), this);
    prominentWhen(m_yes, false);
    row->addWidget(m_yes, 0, Qt::AlignVCenter);
    m_notYet = newSmallButton(tr("Not Yet"), this);
    prominentWhen(m_notYet, false);
    row->addWidget(m_notYet, 0, Qt::AlignVCenter);

    connect(m_yes, &QPushButton::clicked, this, [this] {
        if (m_handoffs)
            m_handoffs->confirm(m_handoff.id, false);
    });
    connect(m_notYet, &QPushButton::clicked, this, [this] {
        if (!m_handoffs)
            return;
        // The id is copied so that the predicate does not depend on this row, whose hand-off may
        // be replaced while the removal is under way.
        const QUuid id = m_handoff.id;
        m_handoffs->remove([id](const Handoffs::Handoff &h) { return h.id == id; }, false);
    });
    applyQuestion();
    updateReadiness();
}

void StillWaiting::setHandoff(const Handoffs::Handoff &handoff)
{
    m_handoff = handoff;
    // The same row can be reused for another hand-off, so readiness is worked out again and "Yes"
    // may become disabled once more, unlike in HandoffPrompt.
    applyQuestion();
    updateReadiness();
}

void StillWaiting::applyQuestion()
{
    const HandoffQuestion q = HandoffQuestion::row(m_handoff, keys());
    m_title->setText(q.title);
    setAccessibleName(q.title);
    // The cast holds because the constructor creates m_subject as an ElidedLabel; setting the text
    // directly would skip the elision and the tooltip.
    static_cast<ElidedLabel *>(m_subject)->setFullText(q.subject);
    m_yes->setAccessibleName(q.yesLabel);
    m_yes->setToolTip(q.yesHelp);
    m_notYet->setAccessibleName(q.notYetLabel);
    m_notYet->setToolTip(q.notYetHelp);
}

void StillWaiting::updateReadiness()
{
    const bool ready = HandoffQuestion::msecsUntilReady(m_handoff.at, Clock::now()) == 0;
    // This also runs inside paintEvent, so the button is touched only when its state really
    // changes; otherwise painting could keep asking for more painting.
    if (m_yes->isEnabled() != ready)
        m_yes->setEnabled(ready);
}

void StillWaiting::showEvent(QShowEvent *event)
{
    // Done before the base handler, so the row does not appear with a stale button state.
    updateReadiness();
    QWidget::showEvent(event);
}

void StillWaiting::paintEvent(QPaintEvent *event)
{
    // No timer is started in this class; a repaint after the wait has passed is what enables "Yes"
    // on a row that stays visible.
    updateReadiness();
    QWidget::paintEvent(event);
}

#include "moc_handoffprompt.cpp"
