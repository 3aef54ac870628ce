#include "window/views/commandbarlayer.h"

#include "ui/textsize.h"
#include "ui/theme.h"
#include "ui/views/appfonts.h"
#include "ui/views/textstyle.h"
#include "window/workspace.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

CommandBarLayer::CommandBarLayer(Workspace *workspace, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_bar(new QWidget(this))
{
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    m_bar->setObjectName(QStringLiteral("commandBar"));
    // The layer draws the bar's card, frame and shadow; the field sits on it.
    m_bar->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(m_bar);
    layout->setContentsMargins(16, 8, 16, 8);
    m_field = new QLineEdit(m_bar);
    m_field->setPlaceholderText(tr("Go to Anything"));
    m_field->setAccessibleName(tr("Go to Anything"));
    m_field->setFrame(false);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    layout->addWidget(m_field);
    setFocusProxy(m_field);
    m_bar->installEventFilter(this);
    fitBar();
    connect(&TextSize::shared(), &TextSize::scaleChanged, this, &CommandBarLayer::fitBar);
    hide();
}

void CommandBarLayer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_factory || m_panel)
        return;
    // Every opening starts afresh: an empty query, nothing selected, no answers.
    m_panel = m_factory(m_bar);
    m_field->hide();
    m_bar->layout()->setContentsMargins(0, 0, 0, 0);
    m_bar->layout()->addWidget(m_panel);
    m_bar->layout()->setSizeConstraint(QLayout::SetFixedSize);
    setFocusProxy(m_panel);
    m_panel->show();
    m_panel->setFocus(Qt::OtherFocusReason);
    resizeEvent(nullptr);
}

void CommandBarLayer::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!m_panel)
        return;
    // A row's action may still be on the stack: the panel goes once it has returned.
    m_panel->hide();
    m_panel->deleteLater();
    m_panel = nullptr;
    setFocusProxy(m_field);
    m_bar->layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    m_bar->layout()->setContentsMargins(16, 8, 16, 8);
    m_field->show();
    fitBar();
}

bool CommandBarLayer::eventFilter(QObject *watched, QEvent *event)
{
    // The card is drawn here, so it follows the bar as the panel's list grows and shrinks.
    if (watched == m_bar && event->type() == QEvent::Resize)
        update();
    return QWidget::eventFilter(watched, event);
}

void CommandBarLayer::fitBar()
{
    if (m_panel)
        return;
    // The field's text grows with the text size, and the bar with it.
    m_field->setFont(uiFont(17));
    const int height = std::max(56, QFontMetrics(m_field->font()).height() + 16 + 12);
    m_bar->setFixedSize(std::max(560, int(std::lround(560 * TextSize::shared().scale() * 0.8))), height);
    resizeEvent(nullptr);
    update();
}

void CommandBarLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.06)));
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(m_bar->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A soft shadow under the card, so it stands off a light window: rings fading outwards, a
    // little lower than the card.
    painter.setPen(Qt::NoPen);
    for (int ring = 1; ring <= 10; ++ring) {
        QPainterPath shadow;
        shadow.addRoundedRect(card.adjusted(-ring, -ring + 3, ring, ring + 3), 12 + ring, 12 + ring);
        painter.setBrush(QColor(0, 0, 0, std::max(2, 16 - ring * 3 / 2)));
        painter.drawPath(shadow);
    }
    QPainterPath shape;
    shape.addRoundedRect(card, 12, 12);
    painter.fillPath(shape, palette().color(QPalette::Base));
    painter.setPen(QPen(Theme::border(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

void CommandBarLayer::mousePressEvent(QMouseEvent *event)
{
    // A click anywhere on the dimmed window closes the bar, without asking the list for focus.
    if (!m_bar->geometry().contains(event->position().toPoint()) && m_workspace)
        m_workspace->closeCommandBar(false);
}

void CommandBarLayer::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_workspace)
        m_workspace->closeCommandBar(false);
    else
        QWidget::keyPressEvent(event);
}

void CommandBarLayer::resizeEvent(QResizeEvent *)
{
    m_bar->move((width() - m_bar->width()) / 2, 72);
}

#include "moc_commandbarlayer.cpp"
