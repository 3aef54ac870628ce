/*
 * Builds a person's row once, then redraws it in place from each new model. setRow() stores the
 * input and the look and pushes them into the child widgets; the buttons, the menus and
 * paintEvent() read those stored values later, so they follow the latest call. The row changes
 * neither its selection nor its hover state itself: it sends signals and waits for the next
 * setRow(). Two parts move during its life: the send controls switch between two lines as the
 * width changes, and the prompt is made and dropped along with the waiting line.
 */
#include "projects/views/fitrow.h"

#include "history/views/handoffprompt.h"
#include "keepwarm/views/elidedlabel.h"
#include "keepwarm/views/sendlabel.h"
#include "keepwarm/views/strengthword.h"
#include "people/views/wrappedtext.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/avatar.h"
#include "ui/views/controlstyle.h"
#include "ui/views/mononums.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Rows reach this far beyond their content on both sides with their fill.
constexpr int fillOverhang = 10;

// The small dot before the reasons, in the tertiary colour.
class ReasonDot : public QWidget
{
public:
    explicit ReasonDot(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(5, 5);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(textColor(TextStyle::tertiary, this));
        painter.drawEllipse(rect());
    }
};

// The drafted line as a quote: inset 10 points, with a one-point rule along its leading edge.
class QuoteBox : public QWidget
{
public:
    explicit QuoteBox(QWidget *content, QWidget *parent)
        : QWidget(parent)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(10, 0, 0, 0);
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, 1, height()), Theme::quoteRule());
    }
};

QLabel *smallLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Keeps QLabel from guessing the format, so text that looks like markup is shown as it is
    // written.
    label->setTextFormat(Qt::PlainText);
    setScaledFont(label, 11, QFont::Medium);
    applyTextStyle(label, TextStyle::secondary);
    return label;
}

} // namespace

FitRow::FitRow(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setAccessibleName(QString());

    auto *outer = new QHBoxLayout(this);
    // The side margins equal the overhang: paintEvent() fills the whole widget, so the fill
    // reaches 10 points past the content on the left and right.
    outer->setContentsMargins(fillOverhang, 12, fillOverhang, 12);
    outer->setSpacing(12);
    // An empty contact stands in until the first setRow().
    m_avatar = new Avatar(Contact {}, 34, this);
    outer->addWidget(m_avatar, 0, Qt::AlignTop);

    m_column = new QVBoxLayout;
    m_column->setSpacing(4);
    outer->addLayout(m_column, 1);

    // The name line, at least 22 points tall.
    auto *nameLine = new QWidget(this);
    nameLine->setMinimumHeight(22);
    auto *names = m_nameLine = new QHBoxLayout(nameLine);
    names->setContentsMargins(0, 0, 0, 0);
    names->setSpacing(8);
    m_name = new ElidedLabel(nameLine);
    setScaledFont(m_name, 13, QFont::DemiBold);
    // As wide as the name while there is room, cut with an ellipsis once the controls need it.
    m_name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_sample = smallLabel(tr("Sample"), nameLine);
    m_strength = new StrengthWord(0, nameLine);
    names->addWidget(m_name, 0);
    names->addWidget(m_sample);
    names->addWidget(m_strength);
    // The stretch takes the spare width, which keeps the name and its labels at the leading edge
    // and the controls or the status at the trailing edge.
    names->addStretch(1);
    names->addSpacing(8);

    m_controls = new QWidget(nameLine);
    auto *controls = new QHBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(6);
    m_primary = new QPushButton(m_controls);
    makeProminent(m_primary);
    m_copy = new QToolButton(m_controls);
    m_copy->setIcon(routeIcon(QStringLiteral("doc.on.doc")));
    m_reword = new QPushButton(m_controls);
    applyLabel(m_reword, rewordLabel());
    m_more = new QToolButton(m_controls);
    m_more->setIcon(routeIcon(QStringLiteral("ellipsis")));
    m_more->setAccessibleName(tr("More"));
    m_more->setPopupMode(QToolButton::InstantPopup);
    m_more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    // Left empty here and filled each time it is about to open, from the look that holds at that
    // moment.
    m_more->setMenu(new QMenu(m_more));
    for (QWidget *control : { static_cast<QWidget *>(m_primary), static_cast<QWidget *>(m_copy),
             static_cast<QWidget *>(m_reword), static_cast<QWidget *>(m_more) }) {
        setScaledFont(control, 11);
        controls->addWidget(control);
    }
    // Never wider than the line it stands in: placeControls moves it down before it would be cut.
    m_controls->setMinimumWidth(1);
    names->addWidget(m_controls);

    m_status = new QWidget(nameLine);
    auto *status = new QHBoxLayout(m_status);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(4);
    m_statusIcon = new QLabel(m_status);
    m_statusText = smallLabel(QString(), m_status);
    status->addWidget(m_statusIcon);
    status->addWidget(m_statusText);
    names->addWidget(m_status);
    m_column->addWidget(nameLine);
    // Stays empty until placeControls() moves the controls into it.
    m_controlsLine = new QHBoxLayout;
    m_controlsLine->setContentsMargins(0, 0, 0, 0);
    m_column->addLayout(m_controlsLine);

    // Why they fit, after a small dot sitting on the text's baseline.
    auto *reasonsLine = new QHBoxLayout;
    reasonsLine->setSpacing(6);
    auto *dot = new ReasonDot(this);
    m_reasons = new MonoNums(QString(), 11, this);
    setScaledFont(m_reasons, 11);
    applyTextStyle(m_reasons, TextStyle::secondary);
    // One line; a long list of reasons is cut at the row's edge.
    m_reasons->setMinimumWidth(1);
    reasonsLine->addWidget(dot, 0, Qt::AlignVCenter);
    reasonsLine->addWidget(m_reasons, 1);
    m_column->addLayout(reasonsLine);

    m_message = new WrappedText(QString(), 13, QFont::Normal, this);
    applyTextStyle(m_message, TextStyle::secondary);
    m_column->addSpacing(4);
    m_column->addWidget(new QuoteBox(m_message, this));

    // The route is looked up at the click, not when the button was labelled, so it comes from the
    // latest input. An empty list sends nothing.
    connect(m_primary, &QPushButton::clicked, this, [this] {
        if (!m_input.routes.isEmpty())
            Q_EMIT sendRequested(m_input.routes.first());
    });
    connect(m_copy, &QToolButton::clicked, this, &FitRow::copyRequested);
    connect(m_reword, &QPushButton::clicked, this, &FitRow::rewordRequested);
    connect(m_more->menu(), &QMenu::aboutToShow, this, [this] {
        QMenu *menu = m_more->menu();
        // Without this the entries of the last opening would still be there and the menu would
        // grow each time.
        menu->clear();
        // addActions() only shares the actions; they still belong to `made`, which must therefore
        // outlive the showing. As a child of `menu` it does.
        QMenu *made = makeMenu(menu);
        menu->addActions(made->actions());
    });
}

// Brings the whole row in line with a new model. The order counts: the old and new waiting lines
// are compared before the stored input is replaced, and the controls are placed after the labels
// and visibilities that decide their width are set.
void FitRow::setRow(const FitRowModel::Input &input, const FitRowModel &look)
{
    // True when nothing waited before or now, or when the same line still waits and the lead is
    // unchanged. A waiting id of 7 followed by 7 keeps the prompt; 7 followed by 8, or by none,
    // goes through placePrompt(). The ids are read only once both sides are known to be set.
    const bool sameWaiting = m_input.waiting.has_value() == input.waiting.has_value()
        && (!input.waiting || m_input.waiting->id == input.waiting->id)
        && m_look.promptLeads == look.promptLeads;
    m_input = input;
    m_look = look;

    m_avatar->setContact(input.fit.contact);
    m_name->setFullText(look.name);
    m_sample->setVisible(look.showsSample);
    m_strength->setVisible(look.strengthWord.has_value());
    m_strength->setScore(input.fit.score);

    // The controls and the status each need a different value of `trailing`, so at most one of the
    // two is shown.
    m_controls->setVisible(look.trailing == FitRowModel::Trailing::sendControls);
    m_primary->setVisible(look.showsPrimarySend);
    // A look that shows the primary button must come with at least one route, since first() needs
    // a list that is not empty.
    if (look.showsPrimarySend)
        applyLabel(m_primary, routeLabel(input.routes.first()));
    m_primary->setToolTip(look.primaryHelp);
    m_copy->setToolTip(look.copyHelp);
    m_copy->setAccessibleName(look.copyAccessibleName);
    m_reword->setToolTip(look.rewordHelp);
    m_more->setToolTip(tr("More"));

    m_status->setVisible(look.trailing == FitRowModel::Trailing::waitingStatus);
    m_statusText->setText(look.waitingStatus);
    // The same size of 11 as the status text beside it.
    const int iconSize = scaledPixelSize(11);
    m_statusIcon->setPixmap(
        symbolIcon(QStringLiteral("arrow.up.forward.app"), textColor(TextStyle::secondary, this))
            .pixmap(iconSize, iconSize));

    m_reasons->setText(look.reasons);
    m_message->setText(look.message);
    setAccessibleName(look.accessibleName);

    placeControls();
    // A prompt for the same line is kept and only given the new data, so it is not torn down at
    // every redraw.
    if (!sameWaiting)
        placePrompt();
    else if (m_prompt && input.waiting)
        m_prompt->setHandoff(*input.waiting);
    update();
}

void FitRow::placePrompt()
{
    // A prompt leads or not for its whole life, so a change of lead makes a new one. The old one
    // may be the sender of the answer that led here: it goes once that has returned.
    if (m_prompt) {
        // Hidden at once, because deleteLater() waits for the event loop and the old prompt would
        // otherwise show beside the new one until then.
        m_prompt->hide();
        m_prompt->deleteLater();
        // The object is still alive here, so the pointer has to be cleared by hand; otherwise a
        // later setRow() could update the prompt that is going away.
        m_prompt = nullptr;
    }
    if (!m_look.showsPrompt || !m_input.waiting)
        return;
    // The window's Ctrl+Return reaches the prompt through the page, never through a key of its own.
    m_prompt = new HandoffPrompt(*m_input.waiting, m_look.promptLeads, false, false, this);
    m_column->addSpacing(0);
    m_column->addWidget(m_prompt);
    m_column->setStretchFactor(m_prompt, 0);
    m_prompt->setContentsMargins(0, 6, 0, 0);
    // The answers are passed on as the row's own signals, the same two that the menu entries for
    // them send.
    connect(m_prompt, &HandoffPrompt::yesPressed, this, &FitRow::sentPressed);
    connect(m_prompt, &HandoffPrompt::notYetPressed, this, &FitRow::notYetPressed);
}

// Builds a new menu from the stored look, with each entry tied to one of the row's signals. It
// belongs to `parent`, and later calls of setRow() do not change a menu already made.
QMenu *FitRow::makeMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    using Kind = FitRowModel::MenuEntry::Kind;
    for (const FitRowModel::MenuEntry &entry : m_look.menu) {
        if (entry.kind == Kind::divider) {
            menu->addSeparator();
            continue;
        }
        QAction *action = entry.symbol.isEmpty()
            ? menu->addAction(entry.label)
            : addLabelAction(menu, SendLabel { entry.label, entry.symbol });
        switch (entry.kind) {
        case Kind::markSent:
            connect(action, &QAction::triggered, this, &FitRow::sentPressed);
            break;
        case Kind::notSentYet:
            connect(action, &QAction::triggered, this, &FitRow::notYetPressed);
            break;
        case Kind::route: {
            // `entry.route` is an index into the input's routes. value() gives a default route
            // when the index is out of range instead of failing, and the copy keeps an open menu
            // on the route it showed even if the row is redrawn meanwhile.
            const SendRoute route = m_input.routes.value(entry.route);
            connect(action, &QAction::triggered, this, [this, route] { Q_EMIT sendRequested(route); });
            break;
        }
        case Kind::copy:
            connect(action, &QAction::triggered, this, &FitRow::copyRequested);
            break;
        case Kind::reword:
            connect(action, &QAction::triggered, this, &FitRow::rewordRequested);
            break;
        case Kind::setAside:
            connect(action, &QAction::triggered, this, &FitRow::notAFitRequested);
            break;
        case Kind::open:
            connect(action, &QAction::triggered, this, &FitRow::openRequested);
            break;
        // Handled before the switch, as a divider has no action to connect.
        case Kind::divider:
            break;
        }
    }
    return menu;
}

void FitRow::paintEvent(QPaintEvent *)
{
    QColor fill;
    switch (m_look.fill) {
    case FitRowModel::Fill::focusedSelection:
        fill = Theme::focusedSelectionFill();
        break;
    case FitRowModel::Fill::selection:
        fill = Theme::selectionFill();
        break;
    case FitRowModel::Fill::hover:
        fill = textColor(TextStyle::primary, this);
        // The primary text colour at 3.5 percent, so the hover tint follows the theme.
        fill.setAlphaF(0.035);
        break;
    case FitRowModel::Fill::none:
        // Returns before a painter is made, leaving the background as it is.
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(path, fill);
}

void FitRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    Q_EMIT hoverChanged(true);
}

void FitRow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    Q_EMIT hoverChanged(false);
}

// Reports a press of any mouse button, the right one included. Presses on the row's buttons are
// taken by those buttons and do not arrive here; the base call leaves the event ignored, so the
// parent widget gets it as well.
void FitRow::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    Q_EMIT clicked();
}

void FitRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

// Decides whether the controls fit beside the name. In a row 400 wide with an avatar of 34, the
// line has 400 - 10 - 10 - 34 - 12 = 334. A name needing at least 40, controls of 200 and a
// strength word of 60 need 40 + 8 + 200 + 60 + 8 = 316 and stay; a "Sample" label of 50 adds 58,
// and 374 sends the controls below.
void FitRow::placeControls()
{
    const QMargins margins = layout()->contentsMargins();
    // The 12 is the spacing between the avatar and the column set in the constructor; the two must
    // change together.
    const int line = width() - margins.left() - margins.right() - m_avatar->width() - 12;
    // The name counts with its minimum width because it can be cut, the controls with their full
    // one. They count even while hidden, so their place is settled before they appear.
    int needed = m_name->minimumSizeHint().width() + 8 + m_controls->sizeHint().width();
    // isVisibleTo() answers for the label's own setting even when the row is not on screen yet,
    // where isVisible() would be false.
    if (m_sample->isVisibleTo(this))
        needed += m_sample->sizeHint().width() + 8;
    if (m_strength->isVisibleTo(this))
        needed += m_strength->sizeHint().width() + 8;
    const bool below = needed > line;
    // Most resizes change nothing here, and leaving early avoids moving the widget between layouts
    // each time.
    if (below == m_controlsBelow)
        return;
    m_controlsBelow = below;
    if (below) {
        m_nameLine->removeWidget(m_controls);
        m_controlsLine->addWidget(m_controls, 0, Qt::AlignLeft);
    } else {
        m_controlsLine->removeWidget(m_controls);
        // This puts the controls after the status, unlike the order in the constructor. It makes
        // no difference on screen, as the two are not shown together.
        m_nameLine->addWidget(m_controls);
    }
}

void FitRow::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = makeMenu(this);
    // popup() returns while the menu is still open, so the menu frees itself on closing; otherwise
    // each one would stay until the row goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

#include "moc_fitrow.cpp"
