#pragma once

#include <QObject>

#include <functional>

class Defaults;
class QMenu;
class QSystemTrayIcon;

// The tray icon stands for the menu-bar extra: shown after a ready launch, outside the test harness,
// while "menuBar.show" is on (default on). It follows the key and never writes it.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> openVelka;
        std::function<void()> openSettings;
        std::function<void()> quit;
    };

    TrayIcon(bool readyLaunch, Defaults &defaults, Actions actions, QObject *parent = nullptr);
    ~TrayIcon() override;

    // Whether the icon should show now: ready launch, not under the test harness, "menuBar.show" on.
    bool wantsToShow() const;
    bool isShown() const;

private:
    void refresh();

    bool m_readyLaunch;
    Defaults &m_defaults;
    Actions m_actions;
    QSystemTrayIcon *m_icon = nullptr;
    QMenu *m_menu = nullptr;
};
