/*
 * Shows two buttons that step the workspace back and forward through its places. A click only asks
 * the workspace to step; its stack signals then lead to updateEnabled, which reads both stacks
 * afresh. The widget keeps no history itself, and the workspace must exist when it is built.
 */
#include "window/views/backforwardbuttons.h"

#include "ui/shortcuttext.h"
#include "ui/views/symbolview.h"
#include "ui/views/textstyle.h"
#include "window/workspace.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QToolButton>

BackForwardButtons::BackForwardButtons(Workspace *workspace, QWidget *parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_back(new QToolButton(this))
    , m_forward(new QToolButton(this))
{
    auto *tools = new QHBoxLayout(this);
    tools->setContentsMargins(8, 6, 8, 6);
    tools->setSpacing(2);
    // The colour is passed as a function that reads this widget's text colour when called, not as
    // a fixed value.
    m_back->setIcon(
        symbolIcon(QStringLiteral("chevron.left"), [this] { return textColor(TextStyle::primary, this); }));
    m_back->setAccessibleName(tr("Back"));
    m_back->setToolTip(tr("Back %1").arg(shortcutHint(QKeySequence(Qt::CTRL | Qt::Key_BracketLeft))));
    m_back->setAutoRaise(true);
    m_forward->setIcon(
        symbolIcon(QStringLiteral("chevron.right"), [this] { return textColor(TextStyle::primary, this); }));
    m_forward->setAccessibleName(tr("Forward"));
    m_forward->setToolTip(tr("Forward %1").arg(shortcutHint(QKeySequence(Qt::CTRL | Qt::Key_BracketRight))));
    m_forward->setAutoRaise(true);
    tools->addWidget(m_back);
    tools->addWidget(m_forward);
    // The stretch takes the spare width, keeping the buttons together at the leading edge.
    tools->addStretch(1);
    connect(
        m_back, &QToolButton::clicked, this, [workspace]() { workspace->step(Workspace::Direction::back); });
    connect(m_forward, &QToolButton::clicked, this,
        [workspace]() { workspace->step(Workspace::Direction::forward); });
    connect(workspace, &Workspace::backStackChanged, this, &BackForwardButtons::updateEnabled);
    connect(workspace, &Workspace::forwardStackChanged, this, &BackForwardButtons::updateEnabled);
    // The signals report later changes only, so the first state is set here.
    updateEnabled();
}

void BackForwardButtons::updateEnabled()
{
    m_back->setEnabled(!m_workspace->backStack().isEmpty());
    m_forward->setEnabled(!m_workspace->forwardStack().isEmpty());
}

#include "moc_backforwardbuttons.cpp"
