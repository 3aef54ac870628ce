#include "shell/views/trayicon.h"

#include "platform/defaults.h"
#include "platform/testharness.h"

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(bool readyLaunch, Defaults &defaults, QObject *parent)
    : QObject(parent)
    , m_readyLaunch(readyLaunch)
    , m_defaults(defaults)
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
        connect(m_menu->addAction(QStringLiteral("Open Velka")), &QAction::triggered, this,
            &TrayIcon::openVelkaRequested);
        connect(m_menu->addAction(QStringLiteral("Settings…")), &QAction::triggered, this,
            &TrayIcon::openSettingsRequested);
        m_menu->addSeparator();
        connect(m_menu->addAction(QStringLiteral("Quit Velka")), &QAction::triggered, this,
            &TrayIcon::quitRequested);

        m_icon = new QSystemTrayIcon(QIcon(QStringLiteral(":/velka.svg")), this);
        m_icon->setToolTip(QStringLiteral("Velka"));
        m_icon->setContextMenu(m_menu);
        connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger)
                Q_EMIT openVelkaRequested();
        });
    }
    m_icon->show();
}

#include "moc_trayicon.cpp"
