/*
 * Builds the list of setup steps, one row for each, and the card that opens beside a row. refresh
 * is the centre: it asks Onboarding for the progress, writes the count and replaces the rows only
 * when something they show has changed. A row takes the state of its step in its constructor and
 * is replaced, not updated. Onboarding's signals and a new text scale lead to refresh, while the
 * timer and the application becoming active tell Onboarding that progress may have changed.
 */
#include "ui/views/setuplist.h"

#include "store/contact.h"
#include "ui/shortcuttext.h"
#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/controlstyle.h"
#include "ui/views/mononums.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
using Step = Onboarding::Step;
using State = OnDeviceModel::State;
// The marks share this width so that the titles line up; the width sums of the row count on it
// too.
constexpr int markWidth = 22;
constexpr int stepsRefreshMilliseconds = 30 * 1000;

// The card's window: a popup beside the row that closes when the user clicks elsewhere or presses
// Escape, and tells the row when it has gone.
class CardPopup : public QFrame
{
public:
    // The callback runs from the destructor, so the row hears of the end whether the popup was
    // closed or deleted with its parent.
    CardPopup(QWidget *row, std::function<void()> closed)
        : QFrame(row, Qt::Popup)
        , m_closed(std::move(closed))
    {
        setFrameShape(QFrame::StyledPanel);
        // Closing a window only hides it by default. With this attribute it is deleted as well,
        // which is what sets off the callback.
        setAttribute(Qt::WA_DeleteOnClose);
    }
    ~CardPopup() override
    {
        if (m_closed)
            m_closed();
    }

private:
    std::function<void()> m_closed;
};
} // namespace

// The first match wins, and a done step has no detail. A capture step without a shortcut falls
// through to the later tests, and a model that is getting ready says so even if its step is
// optional.
QString SetupRow::detail(Step step, bool done, State intelligence, const QKeySequence &captureShortcut)
{
    if (step == Step::capture && !done && !captureShortcut.isEmpty())
        return shortcutText(captureShortcut);
    if (step == Step::onDeviceModel && !done && intelligence == State::gettingReady)
        return tr("getting ready");
    if (Onboarding::isOptional(step) && !done)
        return tr("optional");
    return {};
}

// The order ranks the states: done, getting ready, skipped, optional. A step both done and skipped
// therefore reads as done.
QString SetupRow::accessibleLabel(Step step, bool done, bool skipped, State intelligence)
{
    const QString title = SetupStep::title(step);
    if (done)
        return tr("%1, done").arg(title);
    if (step == Step::onDeviceModel && intelligence == State::gettingReady)
        return tr("%1, getting ready").arg(title);
    if (skipped)
        return tr("%1, skipped").arg(title);
    if (Onboarding::isOptional(step))
        return tr("%1, optional").arg(title);
    return title;
}

QString SetupRow::toolTipText(Step step)
{
    return Onboarding::isOptional(step) ? tr("%1 (optional)").arg(SetupStep::title(step))
                                        : SetupStep::title(step);
}

SetupRow::SetupRow(Step step, bool done, bool skipped, State intelligence, Onboarding &onboarding,
    SetupActions *actions, QWidget *parent)
    : QWidget(parent)
    , m_step(step)
    , m_done(done)
    , m_skipped(skipped)
    , m_intelligence(intelligence)
    , m_onboarding(onboarding)
    , m_actions(actions)
{
    // Lets the row take the focus by Tab as well as by click, which keyPressEvent depends on.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(accessibleLabel(step, done, skipped, intelligence));
    setToolTip(toolTipText(step));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 3, 0, 3);
    row->setSpacing(8);

    QWidget *mark = nullptr;
    if (step == Step::onDeviceModel && intelligence == State::gettingReady && !done) {
        // The bar is narrower than the mark column, 16 against 22, so a frame of the full width
        // centres it.
        auto *frame = new QWidget(this);
        frame->setFixedWidth(markWidth);
        auto *frameRow = new QHBoxLayout(frame);
        frameRow->setContentsMargins(0, 0, 0, 0);
        auto *busy = new QProgressBar(frame);
        busy->setRange(0, 0);
        busy->setTextVisible(false);
        busy->setFixedSize(16, 5);
        frameRow->addWidget(busy, 0, Qt::AlignCenter);
        mark = frame;
    } else if (done) {
        auto *symbol = new SymbolView(
            QStringLiteral("checkmark.circle.fill"), 13, [] { return Theme::coral(); }, this);
        symbol->setFrameWidth(markWidth);
        mark = symbol;
    } else {
        auto *symbol = new SymbolView(
            QStringLiteral("circle"), 13, [this] { return textColor(TextStyle::tertiary, this); }, this);
        symbol->setFrameWidth(markWidth);
        mark = symbol;
    }
    row->addWidget(mark);

    m_title = new QLabel(SetupStep::title(step), this);
    m_title->setTextFormat(Qt::PlainText);
    setScaledFont(m_title, 13);
    applyTextStyle(m_title, done || skipped ? TextStyle::secondary : TextStyle::primary);
    // The row fits its title to the width it is given (fitDetail), so the title never makes the
    // sidebar's section wider than the sidebar.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The label's own resize tells when its room has changed, which also happens without a resize
    // of the row, as when the detail is hidden.
    m_title->installEventFilter(this);
    row->addWidget(m_title, 1);

    // Without actions there is no shortcut, and detail treats the capture step as one that has
    // none.
    const QKeySequence shortcut = m_actions ? m_actions->captureShortcut() : QKeySequence();
    const QString detailText = detail(step, done, intelligence, shortcut);
    if (!detailText.isEmpty()) {
        row->addSpacing(4);
        m_detail = new QLabel(detailText, this);
        m_detail->setTextFormat(Qt::PlainText);
        setScaledFont(m_detail, 11);
        applyTextStyle(m_detail, TextStyle::tertiary);
        row->addWidget(m_detail);
    }
}

// Measures the full title, not the label's text, which may already be shortened: the row would
// otherwise settle for the width of its own ellipsis.
int SetupRow::titleWidth() const
{
    return QFontMetrics(m_title->font()).horizontalAdvance(SetupStep::title(m_step)) + 2;
}

SetupRow::~SetupRow()
{
    // The card is a child window that tells the row when it goes. Left to the widget's own teardown,
    // it would go after the row's members, and its word would land in a pointer already destroyed.
    delete m_card.data();
}

QSize SetupRow::sizeHint() const
{
    int width = markWidth + 8 + titleWidth();
    if (m_detail)
        width += 4 + 4 + m_detail->sizeHint().width();
    // At least 22 high for the mark, plus the margins of 3 above and 3 below.
    return QSize(width, std::max(m_title->sizeHint().height(), 22) + 6);
}

QSize SetupRow::minimumSizeHint() const
{
    // The detail gives way first, then the title is shortened with an ellipsis: the row never
    // asks for more than its mark and a few letters.
    return QSize(
        markWidth + 8 + QFontMetrics(m_title->font()).horizontalAdvance(tr("Bring…")), sizeHint().height());
}

bool SetupRow::showsDetail() const
{
    // isHidden reads the choice made by fitDetail, so the answer holds even before the row is on
    // screen, where isVisible would be false.
    return m_detail && !m_detail->isHidden();
}

void SetupRow::fitDetail()
{
    if (m_detail) {
        // A title width of 120 and a detail of 60 need 22 + 8 + 120 + 4 + 4 + 60 = 218, so at a
        // row width of 217 the detail is hidden and the title gets its room.
        const int needed = markWidth + 8 + titleWidth() + 4 + 4 + m_detail->sizeHint().width();
        m_detail->setVisible(needed <= width());
    }
}

void SetupRow::fitTitle()
{
    // A title wider than its room ends in an ellipsis rather than being cut ("Connect an AI apr").
    const QString title = SetupStep::title(m_step);
    // Each fit starts from the full title, so a shortened one grows back when the row widens.
    const QFontMetrics metrics(m_title->font());
    const int room = m_title->width();
    const QString shown = metrics.horizontalAdvance(title) <= room
        ? title
        : metrics.elidedText(title, Qt::ElideRight, std::max(0, room));
    // New text makes the label ask for another layout, and this runs inside the label's own
    // resize, so unchanged text is not set again.
    if (m_title->text() != shown)
        m_title->setText(shown);
}

bool SetupRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_title && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        fitTitle();
    // The base class returns false here, so the label still handles the event itself.
    return QWidget::eventFilter(watched, event);
}

void SetupRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitDetail();
}

void SetupRow::setOpen(bool open)
{
    if (open == isOpen())
        return;
    if (!open) {
        // m_card is not cleared here: closing leads to the popup's deletion, and its callback then
        // sets the pointer to null.
        m_card->close();
        return;
    }
    auto *popup = new CardPopup(this, [this] { m_card = nullptr; });
    auto *layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *card = new SetupStep(m_step, m_done, m_intelligence, m_onboarding, m_actions, popup);
    connect(card, &SetupStep::closeRequested, popup, &QWidget::close);
    layout->addWidget(card);
    m_card = popup;
    // The popup needs its final size before it is placed, because its height goes into the
    // centring: beside a row 28 high, a popup of 200 starts (28 - 200) / 2 = -86, that is 86 above
    // the row's top.
    popup->adjustSize();
    // Beside the row, at its trailing edge.
    const QPoint corner = mapToGlobal(QPoint(width(), (height() - popup->height()) / 2));
    popup->move(corner);
    popup->show();
}

void SetupRow::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must land inside the row, so dragging away before letting go cancels the click
    // as on a button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        setOpen(!isOpen());
    QWidget::mouseReleaseEvent(event);
}

void SetupRow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        setOpen(!isOpen());
        // The key stops here; passed on, it could also act on a parent widget.
        return;
    }
    QWidget::keyPressEvent(event);
}

bool SetupList::isDone(Step step, const Onboarding::Progress &progress, bool triedCapture)
{
    return Onboarding::isDone(step, progress, triedCapture);
}

bool SetupList::shouldShow(const Onboarding &onboarding, const Onboarding::Progress &progress)
{
    // The user's choice to hide the list comes before any step. After that one step neither done
    // nor skipped is enough to show it, and with no steps the answer is false.
    if (!onboarding.showsList())
        return false;
    const auto steps = Onboarding::steps(progress);
    return std::any_of(steps.cbegin(), steps.cend(), [&](Step step) {
        return !isDone(step, progress, onboarding.triedCapture()) && !onboarding.skipped().contains(step);
    });
}

// The onboarding object is held by reference and must outlive the list. An empty people function
// is allowed and counts as no contacts.
SetupList::SetupList(Onboarding &onboarding, std::function<QList<Contact>()> people, QWidget *parent)
    : QWidget(parent)
    , m_onboarding(onboarding)
    , m_people(std::move(people))
    , m_actions(new SetupActions(this))
    , m_column(new QVBoxLayout(this))
    , m_count(new MonoNums(QString(), 11, this))
    , m_tick(new QTimer(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(2);

    auto *header = new QHBoxLayout();
    header->setSpacing(6);
    auto *title = new QLabel(tr("Get Set Up"), this);
    title->setTextFormat(Qt::PlainText);
    setScaledFont(title, 11, QFont::DemiBold);
    applyTextStyle(title, TextStyle::secondary);
    header->addWidget(title, 0, Qt::AlignBaseline);
    setScaledFont(m_count, 11);
    applyTextStyle(m_count, TextStyle::secondary);
    header->addWidget(m_count, 0, Qt::AlignBaseline);
    header->addStretch(1);
    auto *hide = new QPushButton(this);
    hide->setObjectName(QStringLiteral("setupHide"));
    hide->setIcon(
        symbolIcon(QStringLiteral("xmark"), [hide] { return textColor(TextStyle::secondary, hide); }));
    hide->setIconSize(QSize(10, 10));
    makeBorderless(hide);
    hide->setToolTip(tr("Hide the setup list (Help → Get Set Up brings it back)"));
    hide->setAccessibleName(tr("Hide the setup list"));
    // Only the setting changes here; shouldShow is what reads it.
    connect(hide, &QPushButton::clicked, this, [this] { m_onboarding.setShowsList(false); });
    header->addWidget(hide);
    m_column->addLayout(header);

    connect(&m_onboarding, &Onboarding::versionChanged, this, &SetupList::refresh);
    connect(&m_onboarding, &Onboarding::skippedChanged, this, &SetupList::refresh);
    connect(&m_onboarding, &Onboarding::triedCaptureChanged, this, &SetupList::refresh);
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, [this] {
        // The remembered values do not include the text scale, so refresh would find nothing new
        // and keep the old rows. An empty list never matches, since a fresh one holds at least the
        // model's state.
        m_shown.clear();
        refresh();
    });
    // What the done tests read may have changed while the user was away (settings, permissions).
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_onboarding.noteProgressMayHaveChanged();
    });
    // Only the interval is set here; refresh starts and stops the timer.
    m_tick->setInterval(stepsRefreshMilliseconds);
    connect(m_tick, &QTimer::timeout, this, [this] { m_onboarding.noteProgressMayHaveChanged(); });
    refresh();
}

QString SetupList::countText() const
{
    return m_count->text();
}

void SetupList::refresh()
{
    const Onboarding::Progress progress
        = m_onboarding.checkProgress(m_people ? m_people() : QList<Contact>());
    const QList<Step> steps = Onboarding::steps(progress);
    const QSet<Step> skipped = m_onboarding.skipped();

    // While the system prepares the model, look again every 30 seconds.
    if (progress.intelligence == State::gettingReady)
        m_tick->start();
    else
        m_tick->stop();

    // A flat record of what the rows show: the model's state, then step, done and skipped for each
    // step, so 5 steps make 1 + 5 × 3 = 16 numbers. Anything new that a row displays must be added
    // here, or its change would not rebuild the rows.
    QList<int> shown { int(progress.intelligence) };
    int taken = 0;
    for (const Step step : steps) {
        const bool done = isDone(step, progress, m_onboarding.triedCapture());
        const bool isSkipped = skipped.contains(step);
        // A step both done and skipped counts once. With 5 steps, 2 done and 1 other skipped, the
        // header reads "3 of 5".
        taken += done || isSkipped ? 1 : 0;
        shown << int(step) << int(done) << int(isSkipped);
    }
    m_count->setText(tr("%1 of %2").arg(taken).arg(steps.size()));
    if (shown == m_shown)
        return; // nothing a row shows has changed: an open card stays open
    m_shown = shown;

    // The old rows go at once: drawn until their deletion, they would show the list twice.
    for (SetupRow *row : std::as_const(m_rows)) {
        m_column->removeWidget(row);
        row->hide();
        // Deletion waits for the event loop, so a row or its card that is still handling an event
        // is not destroyed under its own code.
        row->deleteLater();
    }
    m_rows.clear();
    for (const Step step : steps) {
        auto *row = new SetupRow(step, isDone(step, progress, m_onboarding.triedCapture()),
            skipped.contains(step), progress.intelligence, m_onboarding, m_actions, this);
        // The old rows have left the column, so appending keeps the header first and the rows in
        // the order of the steps.
        m_column->addWidget(row);
        m_rows.append(row);
    }
}

#include "moc_setuplist.cpp"
