#pragma once

#include "shell/launch.h"
#include "shell/servicestarts.h"
#include "shell/startoptions.h"
#include "shell/urlrouter.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class IntentService;
class KeyKeeper;
class LaunchFailure;
class MCPListener;
class PeopleSearchProvider;
class MainMenu;
class MainScene;
class KeepWarmBoardSource;
struct CommandEnvironment;
class NudgeService;
class SettingsWindow;
class SingleInstance;
class TrayIcon;
class Workspace;

// The application entry. init() runs the start-up sequence in its fixed order: settings, fonts, the
// single-instance rule, opening the data, the text size, the window state, the owed welcome, the
// published store and workspace, and the long-lived services. The scenes (main window, settings
// window, tray icon) are built from that state; afterStart() then does what follows launching.
//
// Everything the application shares is made here, in that order, and destroyed here in the reverse
// order when the object goes: every shared service (T::shared(): the desktop's services, the
// interface's state, hand-offs, drafts, the page fetcher, quick capture…) first and last, the Store
// after every view that reads it.
class VelkaApp : public QObject
{
    Q_OBJECT

public:
    // `addresses` are the URLs and files this copy was started with; `atLogin` is the autostart
    // entry's "--login"; `start` says what the run may reach beyond its window.
    VelkaApp(const QStringList &addresses, const QString &workingFolder, bool atLogin,
        const StartOptions &start, QObject *parent = nullptr);
    ~VelkaApp() override;

    // Returns false when the process should end with exitStatus(): another copy runs (status 0: the
    // message is on standard error, the addresses have been handed over), or a start without its
    // window could not open the data (status 1: the failure is on standard error, since nothing
    // would show it and every later start would bring forward a copy nobody sees).
    bool init();
    int exitStatus() const { return m_exitStatus; }
    // A share (`velka --share`) hands its capture address over without a word: the running copy opens
    // quick capture, which is all the answer there is.
    void setSharing(bool sharing) { m_sharing = sharing; }
    void afterStart();

    const Launch &launch() const { return m_launch; }
    Workspace *workspace() const { return m_workspace.get(); }
    MainScene *mainScene() const { return m_mainScene.get(); }
    const UrlRouter &router() const { return m_router; }
    void openSettings();
    // Asks before removing everything Velka keeps on this computer; on "Remove Everything" stops the
    // services, removes it all and quits.
    void confirmRemoval(QWidget *parent);
    void removeEverything();
    // The failure screen's Try Again: opens the data again and, when it opens, builds the window
    // around it and starts the services, as a ready start does.
    void tryLaunchAgain();
    // For tests: what init() and tryLaunchAgain() open the data with, instead of Launch::open().
    void setOpening(std::function<Launch()> open) { m_opening = std::move(open); }

private:
    void buildScenes();
    LaunchFailure *makeLaunchFailure(const QString &message);
    void installRouter();
    void installServices();
    // Stores the key again should the keyring lose it while Velka runs.
    void keepTheKey();
    void registerWithTheDesktop();
    void startQuickCapture();
    void startAIApps();
    // The intents on the session bus, for a ready launch and a failed one alike (they then say the
    // data couldn't be opened).
    void offerIntents();
    void startPeopleSearch();
    void route(const QStringList &addresses, const QString &workingFolder);

    void tearDown();
    // The application's Keep Warm board, made with the store on first use.
    KeepWarmBoardSource *boardSource();
    // What the command bar's rows act through.
    CommandEnvironment commandEnvironment();

    QStringList m_addresses;
    QString m_workingFolder;
    int m_exitStatus = 0;
    bool m_atLogin = false;
    bool m_sharing = false;
    StartOptions m_start;

    // In the order they are made; tearDown() destroys them in the reverse order.
    struct SharedInstances;
    std::unique_ptr<SharedInstances> m_shared;
    std::unique_ptr<SingleInstance> m_instance;
    Launch m_launch;
    std::unique_ptr<Workspace> m_workspace;
    // The one Keep Warm board of the application, read by the nudges and every window.
    std::unique_ptr<KeepWarmBoardSource> m_boardSource;
    std::unique_ptr<KeyKeeper> m_keyKeeper;
    ServiceStarts m_services;
    std::unique_ptr<NudgeService> m_nudges;
    // The MCP server for AI apps: made by the last service to start, gone before the Store.
    std::unique_ptr<MCPListener> m_aiApps;
    // What other programs reach on the session bus: the intents and the desktop's search.
    std::unique_ptr<IntentService> m_intents;
    std::unique_ptr<PeopleSearchProvider> m_peopleSearch;
    std::unique_ptr<MainScene> m_mainScene;
    std::unique_ptr<MainMenu> m_menu;
    std::unique_ptr<TrayIcon> m_tray;
    UrlRouter m_router;
    QPointer<SettingsWindow> m_settings;
    std::function<Launch()> m_opening;
};

// The Workspace of a ready launch, for code outside the view tree; nullptr after a failed launch.
Workspace *currentWorkspace();
