#pragma once

#include <QObject>

class Defaults;
class QMenu;
class QSystemTrayIcon;

// The tray icon stands for the menu-bar extra: shown after a ready launch, outside the test harness,
// while "menuBar.show" is on (default on). It follows the key and never writes it.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    TrayIcon(bool readyLaunch, Defaults &defaults, QObject *parent = nullptr);
    ~TrayIcon() override;

    // Whether the icon should show now: ready launch, not under the test harness, "menuBar.show" on.
    bool wantsToShow() const;
    bool isShown() const;

Q_SIGNALS:
    // "Open Velka" or a click on the icon.
    void openVelkaRequested();
    void openSettingsRequested();
    void quitRequested();

private:
    void refresh();

    bool m_readyLaunch;
    Defaults &m_defaults;
    QSystemTrayIcon *m_icon = nullptr;
    QMenu *m_menu = nullptr;
};
