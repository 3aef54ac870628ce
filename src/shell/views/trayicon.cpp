#include "shell/views/trayicon.h"

#include "platform/defaults.h"
#include "platform/testharness.h"

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(bool readyLaunch, Defaults &defaults, Actions actions, QObject *parent)
    : QObject(parent)
    , m_readyLaunch(readyLaunch)
    , m_defaults(defaults)
    , m_actions(std::move(actions))
{
    m_defaults.onChange(QStringLiteral("menuBar.show"), this, [this] { refresh(); });
    refresh();
}

TrayIcon::~TrayIcon()
{
    delete m_menu;
}

bool TrayIcon::wantsToShow() const
{
    return m_readyLaunch && !isRunningTests() && m_defaults.boolValue(QStringLiteral("menuBar.show"), true);
}

bool TrayIcon::isShown() const
{
    return m_icon && m_icon->isVisible();
}

void TrayIcon::refresh()
{
    if (!wantsToShow()) {
        if (m_icon)
            m_icon->hide();
        return;
    }
    if (!m_icon) {
        m_menu = new QMenu;
        const auto add = [this](const QString &title, const std::function<void()> &run) {
            QObject::connect(m_menu->addAction(title), &QAction::triggered, this, [run] {
                if (run)
                    run();
            });
        };
        add(QStringLiteral("Open Velka"), m_actions.openVelka);
        add(QStringLiteral("Settings…"), m_actions.openSettings);
        m_menu->addSeparator();
        add(QStringLiteral("Quit Velka"), m_actions.quit);

        m_icon = new QSystemTrayIcon(QIcon(QStringLiteral(":/velka.svg")), this);
        m_icon->setToolTip(QStringLiteral("Velka"));
        m_icon->setContextMenu(m_menu);
        connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger && m_actions.openVelka)
                m_actions.openVelka();
        });
    }
    m_icon->show();
}
