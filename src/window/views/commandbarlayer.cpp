#include "window/views/commandbarlayer.h"

#include "ui/views/appfonts.h"
#include "ui/views/textstyle.h"
#include "window/workspace.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

CommandBarLayer::CommandBarLayer(Workspace *workspace, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_bar(new QWidget(this))
{
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    m_bar->setObjectName(QStringLiteral("commandBar"));
    m_bar->setAutoFillBackground(true);
    m_bar->setFixedSize(560, 56);
    auto *layout = new QVBoxLayout(m_bar);
    layout->setContentsMargins(16, 8, 16, 8);
    auto *field = new QLineEdit(m_bar);
    field->setPlaceholderText(QStringLiteral("Go to Anything"));
    field->setAccessibleName(QStringLiteral("Go to Anything"));
    field->setFrame(false);
    field->setFont(uiFont(17));
    layout->addWidget(field);
    setFocusProxy(field);
    hide();
}

void CommandBarLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.06)));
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
