#pragma once

#include "shell/launch.h"
#include "shell/servicestarts.h"
#include "shell/urlrouter.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class MainMenu;
class MainScene;
class SettingsWindow;
class SingleInstance;
class TrayIcon;
class Workspace;

// The application entry. init() runs the start-up sequence in its fixed order: settings, fonts, the
// single-instance rule, opening the data, the text size, the window state, the owed welcome, the
// published store and workspace, and the long-lived services. The scenes (main window, settings
// window, tray icon) are built from that state; didFinishLaunching() then does what follows launching.
class VelkaApp : public QObject
{
    Q_OBJECT

public:
    // `addresses` are the URLs and files this copy was started with; `asLoginItem` is the autostart
    // entry's "--login".
    VelkaApp(const QStringList &addresses, const QString &workingFolder, bool asLoginItem,
        QObject *parent = nullptr);
    ~VelkaApp() override;

    // Returns false when another copy runs: the message is on standard error, the addresses have been
    // handed over, and the process should end with status 0.
    bool init();
    void didFinishLaunching();

    const Launch &launch() const { return m_launch; }
    Workspace *workspace() const { return m_workspace; }
    MainScene *mainScene() const { return m_mainScene; }
    const UrlRouter &router() const { return m_router; }
    void openSettings();

private:
    void buildScenes();
    void installRouter();
    void installServices();
    void route(const QStringList &addresses, const QString &workingFolder);

    QStringList m_addresses;
    QString m_workingFolder;
    bool m_asLoginItem = false;
    Launch m_launch;
    Workspace *m_workspace = nullptr;
    SingleInstance *m_instance = nullptr;
    MainScene *m_mainScene = nullptr;
    MainMenu *m_menu = nullptr;
    QPointer<SettingsWindow> m_settings;
    TrayIcon *m_tray = nullptr;
    UrlRouter m_router;
    ServiceStarts m_services;
};

// The Workspace of a ready launch, for code outside the view tree; nullptr after a failed launch.
Workspace *currentWorkspace();
