#include "shell/views/velkaapp.h"

#include "aiapps/aiappconnector.h"
#include "aiapps/aiappenvironment.h"
#include "aiapps/installedhelper.h"
#include "aiapps/mcpapproval.h"
#include "aiapps/mcplistener.h"
#include "aiapps/views/approvalalert.h"
#include "backup/views/choosebackup.h"
#include "capture/articleshelf.h"
#include "capture/fronttabreader.h"
#include "capture/globalhotkey.h"
#include "capture/quick/capturepanel.h"
#include "capture/quick/quickcapture.h"
#include "capture/quickcaptureshortcut.h"
#include "capture/views/quickcapturepanel.h"
#include "commands/views/commandbarpanel.h"
#include "fetch/pagefetch.h"
#include "history/automatichistory.h"
#include "history/handoffs.h"
#include "ideas/draftbook.h"
#include "import/addressbook.h"
#include "keepwarm/board/keepwarmboardsource.h"
#include "keepwarm/linkedinreminder.h"
#include "keepwarm/nudges.h"
#include "notes/meetingnotes.h"
#include "notes/notereader.h"
#include "notes/notesintake.h"
#include "people/handlernames.h"
#include "people/schemehandlers.h"
#include "people/sendroute.h"
#include "platform/clipboard.h"
#include "platform/datafolder.h"
#include "platform/defaults.h"
#include "platform/desktopregistration.h"
#include "platform/keychain.h"
#include "platform/languagemodel.h"
#include "platform/sharedinstance.h"
#include "platform/testharness.h"
#include "platform/urlopener.h"
#include "platform/whenfinished.h"
#include "share/feeditemshares.h"
#include "share/sharesession.h"
#include "shell/dataremoval.h"
#include "shell/feedback.h"
#include "shell/mainwindow.h"
#include "shell/nudgeservice.h"
#include "shell/shelllog.h"
#include "shell/singleinstance.h"
#include "shell/views/aiappshost.h"
#include "shell/views/dataremovalalert.h"
#include "shell/views/launchfailure.h"
#include "shell/views/mainmenu.h"
#include "shell/views/mainscene.h"
#include "shell/views/settingswindow.h"
#include "shell/views/trayicon.h"
#include "sources/sourcesreader.h"
#include "store/appdatabase.h"
#include "store/backupscratch.h"
#include "store/keykeeper.h"
#include "store/restorepoint.h"
#include "store/store.h"
#include "surfaces/intentservice.h"
#include "surfaces/peoplesearchprovider.h"
#include "surfaces/widgetfeed.h"
#include "surfaces/widgethost.h"
#include "surfaces/widgetsnapshot.h"
#include "ui/appearance.h"
#include "ui/onboarding.h"
#include "ui/setupmemory.h"
#include "ui/shortcuttext.h"
#include "ui/textsize.h"
#include "ui/undo.h"
#include "ui/views/accessibleannouncer.h"
#include "ui/views/appfonts.h"
#include "ui/views/appstyle.h"
#include "ui/views/plainmessagebox.h"
#include "ui/views/setuplist.h"
#include "window/views/onthiscomputer.h"
#include "window/views/rootview.h"
#include "window/views/sidebar.h"
#include "window/workspace.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

QPointer<Workspace> &currentWorkspaceSlot()
{
    static QPointer<Workspace> slot;
    return slot;
}

void quitVelka()
{
    QApplication::quit();
}

// Brings the main window forward on the people list with this person selected.
void showPerson(qint64 id)
{
    showMainWindow();
    if (Workspace *workspace = currentWorkspace())
        workspace->showPerson(id);
}

} // namespace

Workspace *currentWorkspace()
{
    return currentWorkspaceSlot().data();
}

// The application's shared instances, made in this order and destroyed in the reverse one: the
// desktop's services first, then the interface's state, then the services built on them.
struct VelkaApp::SharedInstances
{
    SharedInstance<LanguageModel>::Owner languageModel { std::make_shared<UnsupportedLanguageModel>() };
    SharedInstance<Clipboard>::Owner clipboard { std::make_shared<SystemClipboard>() };
    SharedInstance<UrlOpener>::Owner urlOpener { std::make_shared<SystemUrlOpener>() };
    SharedInstance<const SchemeHandlers>::Owner schemeHandlers { std::make_shared<XdgSchemeHandlers>() };
    // Send buttons and "Written in …" name the programs this desktop opens links with.
    SharedInstance<const HandlerNames>::Owner handlerNames { std::make_shared<XdgHandlerNames>() };
    // Announcements reach screen readers through the focused widget.
    SharedInstance<Announcer>::Owner announcer { std::make_shared<AccessibleAnnouncer>() };
    // The desktop's address book, read by the import of Contacts.
    SharedInstance<AddressBook>::Owner addressBook { std::make_shared<EdsAddressBook>() };
    SharedInstance<Appearance>::Owner appearance;
    SharedInstance<TextSize>::Owner textSize;
    SharedInstance<Onboarding>::Owner onboarding { SetupMemory::forThisRun() };
    SharedInstance<LinkedInReminder>::Owner linkedInReminder;
    SharedInstance<AutomaticHistory>::Owner automaticHistory { Defaults::standard(),
        AutomaticHistory::Sources::system() };
    SharedInstance<Handoffs>::Owner handoffs;
    SharedInstance<DraftBook>::Owner draftBook;
    SharedInstance<PageFetch>::Owner pageFetch { FetchGuard::production() };
    // Articles read from feed items, kept for the run.
    SharedInstance<ArticleShelf>::Owner articleShelf { *pageFetch };
    SharedInstance<FrontTabReader>::Owner frontTabReader;
    SharedInstance<GlobalHotKey>::Owner globalHotKey;
    SharedInstance<QuickCapture>::Owner quickCapture;
    SharedInstance<NotesIntake>::Owner notesIntake;
    SharedInstance<NoteReader>::Owner noteReader { Defaults::standard() };
    SharedInstance<SourcesReader>::Owner sourcesReader;
    // The desktop widgets' snapshot, kept while the velka-widgets program shows a widget.
    SharedInstance<WidgetFeed>::Owner widgetFeed { WidgetSnapshot::fileURL(), DBusWidgetHost::session() };
    SharedInstance<FeedItemShares>::Owner feedItemShares;

    SharedInstances() { globalHotKey->useSessionKeys(); }
};

VelkaApp::VelkaApp(
    const QStringList &addresses, const QString &workingFolder, bool asLoginItem, QObject *parent)
    : QObject(parent)
    , m_addresses(addresses)
    , m_workingFolder(workingFolder)
    , m_asLoginItem(asLoginItem)
    , m_shared(std::make_unique<SharedInstances>())
{ }

VelkaApp::~VelkaApp()
{
    tearDown();
}

KeepWarmBoardSource *VelkaApp::boardSource()
{
    if (!m_boardSource && m_launch.store()) {
        m_boardSource = std::make_unique<KeepWarmBoardSource>(
            *m_launch.store(), AutomaticHistory::shared(), Handoffs::shared(), LinkedInReminder::shared());
    }
    return m_boardSource.get();
}

void VelkaApp::tearDown()
{
    // Undo of a restore ends with the process: its restore points go at quit.
    if (m_launch.isReady() && !isRunningTests())
        RestorePoint::removeLeftovers();
    // The reverse of the order in which init() and buildScenes() made them: the windows and menus
    // first, so no view outlives the Store or the Workspace it reads.
    delete m_settings;
    setShowMainWindowHandler({});
    m_router.setTargets({});
    m_tray.reset();
    m_menu.reset();
    m_mainScene.reset();
    m_aiApps.reset();
    m_peopleSearch.reset();
    if (m_intents) {
        QDBusConnection::sessionBus().unregisterService(IntentService::serviceName);
        m_intents.reset();
    }
    m_nudges.reset();
    m_boardSource.reset();
    m_keyKeeper.reset();
    currentWorkspaceSlot() = nullptr;
    setCurrentStore(nullptr);
    m_workspace.reset();
    m_launch = Launch();
    m_instance.reset();
    m_shared.reset();
    // Settings written while quitting don't outlive a removal of everything; with that the
    // removal has ended.
    if (DataRemoval::isRemoving() && !isRunningTests()) {
        const DataRemoval::Places places = DataRemoval::places();
        DataRemoval::removeFiles(places, *AppDatabase::Environment::system().keychain);
        DataRemoval::removeMarker(places);
    }
}

void VelkaApp::confirmRemoval(QWidget *parent)
{
    if (!m_workspace || DataRemoval::isRemoving())
        return;
    confirmDataRemoval(parent, *m_workspace, [this] { removeEverything(); });
}

void VelkaApp::removeEverything()
{
    DataRemoval::Services services;
    services.stop = [this] {
        // The key goes with the data: nothing may store it again.
        m_keyKeeper.reset();
        // Nothing may answer, read or remind while the data goes.
        if (m_aiApps)
            m_aiApps->stop();
        if (m_nudges) {
            m_nudges->stopForRemoval();
            m_nudges.reset();
        }
        Handoffs::shared().reset();
        // No names stay behind for the widgets, and none are written again.
        WidgetFeed::shared().stop();
    };
    services.closeDatabase = [this] {
        if (Store *store = m_launch.store())
            store->closeDatabase();
    };
    Keychain &keychain = *AppDatabase::Environment::system().keychain;
    QFuture<DataRemoval::Report> removal = DataRemoval::removeEverything(
        DataRemoval::places(), keychain, AIAppEnvironment::system(), services);
    whenFinished(removal, this, [](QFuture<DataRemoval::Report> finished) {
        const DataRemoval::Report report = finished.result();
        if (!report.isEmpty())
            qCWarning(lcShell).noquote() << DataRemoval::leftoversText(report);
        qCInfo(lcShell).noquote() << DataRemoval::removedText(report);
        showRemovalSummary(DataRemoval::summaryTitle(report), DataRemoval::summaryText(report));
        quitVelka();
    });
}

bool VelkaApp::init()
{
    Defaults &defaults = Defaults::standard();

    // The start-up runs in this order. The delegate's work lives in this object; "menuBar.show" is
    // read live by the tray icon; the fonts are registered before any window exists.
    registerAppFonts();
    useAppFont();
    useAppStyle();

    // One copy per user.
    if (!isRunningTests()) {
        m_instance = std::make_unique<SingleInstance>(SingleInstance::defaultSocketPath());
        if (!m_instance->listen()) {
            // Another copy holds the name: hand it the addresses and end, even when it does not answer
            // in time (its process id is then the one it wrote beside the socket).
            std::optional<qint64> pid = m_instance->forward(m_addresses, m_workingFolder);
            if (!pid)
                pid = m_instance->runningCopyPid();
            if (pid && m_sharing)
                return false;
            if (pid) {
                const QByteArray message = (SingleInstance::alreadyRunningMessage(*pid) + u'\n').toUtf8();
                std::fwrite(message.constData(), 1, size_t(message.size()), stderr);
                std::fflush(stderr);
                return false;
            }
            qCWarning(lcShell) << "Running without the single-instance socket";
        }
        connect(m_instance.get(), &SingleInstance::received, this,
            [this](const QStringList &addresses, const QString &workingFolder) {
                // Started again without anything to open: bring the window forward, the failure
                // screen too.
                if (addresses.isEmpty())
                    showMainWindow();
                route(addresses, workingFolder);
            });
    }

    // A removal of everything that was cut short is finished, never taken for a first run.
    if (!isRunningTests()) {
        const DataRemoval::Places places = DataRemoval::places();
        if (DataRemoval::wasInterrupted(places)) {
            const DataRemoval::Report report
                = DataRemoval::finishInterrupted(places, *AppDatabase::Environment::system().keychain);
            const QString text = DataRemoval::summaryText(report);
            qCWarning(lcShell).noquote() << "A removal of everything was cut short; it is finished now."
                                         << text; // untranslated: a log line
            const QString title
                = report.isEmpty() ? DataRemoval::finishedTitle() : DataRemoval::summaryTitle(report);
            const QByteArray message = (title + u'\n' + text + u'\n').toUtf8();
            std::fwrite(message.constData(), 1, size_t(message.size()), stderr);
            std::fflush(stderr);
            showRemovalSummary(title, text);
            return false;
        }
    }

    // Open the data; a first run seeds the sample network as it opens.
    m_launch = m_opening ? m_opening() : Launch::open();
    if (!m_launch.isReady() && m_asLoginItem && !isRunningTests()) {
        const QByteArray message
            = (tr("Velka couldn’t open your data. %1").arg(LaunchFailure::descriptionText(m_launch.message()))
                + u'\n')
                  .toUtf8();
        std::fwrite(message.constData(), 1, size_t(message.size()), stderr);
        std::fflush(stderr);
        m_exitStatus = 1;
        return false;
    }

    // The text size.
    TextSize::shared().load(SetupMemory::forThisRun());
    TextSize::shared().setBeep(&systemBeep);

    // The window state.
    m_workspace = std::make_unique<Workspace>();
    if (!isRunningTests())
        m_workspace->restore(defaults);
    m_workspace->setWelcomeShowing([] { return Onboarding::shared().showsWelcome(); });

    // A first run owes the welcome.
    if (Launch::isFirstRun())
        Onboarding::shared().markWelcomePending();

    // Publish the store and start the services; a failed launch starts none.
    if (m_launch.isReady()) {
        currentWorkspaceSlot() = m_workspace.get();
        setCurrentStore(m_launch.store());
        keepTheKey();
        installServices();
        m_services.startAll();
    }

    buildScenes();
    installRouter();
    offerIntents();
    return true;
}

void VelkaApp::keepTheKey()
{
    const QByteArray key = m_launch.store()->database().heldKey();
    if (key.isEmpty() || isRunningTests())
        return;
    m_keyKeeper = std::make_unique<KeyKeeper>(*AppDatabase::Environment::system().keychain, key);
    connect(m_keyKeeper.get(), &KeyKeeper::told, this, [this](const QString &sentence) {
        auto *box = new QMessageBox(m_mainScene && m_mainScene->isVisible() ? m_mainScene.get() : nullptr);
        box->setAttribute(Qt::WA_DeleteOnClose);
        plainMessageBox(box);
        box->setText(tr("Velka’s key to your data"));
        box->setInformativeText(sentence);
        box->setStandardButtons(QMessageBox::Ok);
        box->open();
    });
    m_keyKeeper->watch(m_launch.store());
    // A key removed while Velka was starting is caught at once.
    m_keyKeeper->check();
}

void VelkaApp::installServices()
{
    // In table order; the start-up runs them in that order whatever the order here.
    m_services.install(ServiceStarts::Service::quickCapture, [this] { startQuickCapture(); });
    m_services.install(ServiceStarts::Service::automaticHistory, [this] {
        AutomaticHistory &history = AutomaticHistory::shared();
        history.start(*m_launch.store());
        // Coming back to Velka refreshes, at most every 900 seconds.
        connect(qApp, &QGuiApplication::applicationStateChanged, &history,
            [&history](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    history.applicationActivated();
            });
        // The setup list counts Messages as done only while it can be read.
        Onboarding::Probes probes;
        probes.messagesNeedsAccess = [] {
            return AutomaticHistory::shared().messages().kind()
                == AutomaticHistory::Status::Kind::needsAccess;
        };
        // Where no messages app keeps a chat database, the list leaves the step out.
        probes.messagesExist
            = [] { return QFileInfo::exists(AutomaticHistory::shared().messagesDatabase()); };
        // Morning reminders count as set up only while a notification can be seen.
        probes.notificationsBlocked
            = [this] { return m_nudges && m_nudges->nudges().notificationsBlocked(); };
        Onboarding::shared().setProbes(probes);
        connect(&history, &AutomaticHistory::messagesChanged, &Onboarding::shared(),
            &Onboarding::noteProgressMayHaveChanged);
    });
    m_services.install(ServiceStarts::Service::handoffs, [store = m_launch.store()] {
        Handoffs::shared().start(*store);
        QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &Handoffs::shared(),
            &Handoffs::applicationStateChanged);
    });
    m_services.install(ServiceStarts::Service::nudges, [this] {
        m_nudges = std::make_unique<NudgeService>(
            *m_launch.store(), *m_workspace, Defaults::standard(), boardSource());
        connect(&m_nudges->nudges(), &Nudges::notificationsBlockedChanged, &Onboarding::shared(),
            &Onboarding::noteProgressMayHaveChanged);
        connect(m_nudges.get(), &NudgeService::mainWindowRequested, this, [] { showMainWindow(); });
        m_nudges->start();
    });
    m_services.install(ServiceStarts::Service::noteReader, [store = m_launch.store()] {
        // Pasted text that reads as notes turns the share composer to Add Notes.
        ShareSession::setNotesTest(&MeetingNotes::looksLikeNotes);
        NoteReader::shared().start(*store);
        QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &NoteReader::shared(),
            [](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    NoteReader::shared().applicationBecameActive();
            });
    });
    m_services.install(ServiceStarts::Service::sourcesReader, [store = m_launch.store()] {
        SourcesReader &reader = SourcesReader::shared();
        reader.start(*store);
        // Coming back reads again when the last read is old, and catches up a read due in sleep.
        QObject::connect(
            qApp, &QGuiApplication::applicationStateChanged, &reader, [&reader](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    reader.applicationBecameActive();
            });
    });
    m_services.install(ServiceStarts::Service::desktopSearch, [this] { startPeopleSearch(); });
    m_services.install(ServiceStarts::Service::widgetFeed, [this] {
        WidgetFeed::shared().start(*m_launch.store(), [this] {
            KeepWarmBoardSource *source = boardSource();
            return source ? source->board() : KeepWarmBoard();
        });
    });
    m_services.install(ServiceStarts::Service::mcpListener, [this] { startAIApps(); });
}

void VelkaApp::startQuickCapture()
{
    QuickCapture &capture = QuickCapture::shared();
    Store *store = m_launch.store();
    ShareContext context;
    context.store = store;
    context.handoffs = &Handoffs::shared();
    context.index = ShareContext::rankingOf(store);
    context.registerUndo = [](const QString &name, std::function<void()> redo, std::function<void()> undo,
                               const QString &secondName) {
        // The panel has no undo history of its own: its steps go on the main window's.
        pushTwoWayUndo(mainUndoStack(), name, std::move(redo), std::move(undo), secondName);
    };
    auto *panel = new CapturePanel(&capture, context, &capture);
    panel->setUndoKeys(shortcutText(QKeySequence::Undo));
    panel->setDraftBook(&DraftBook::shared());
    capture.setPanelMaker([&capture, panel] { return new QuickCapturePanel(&capture, panel); });
    connect(&capture, &QuickCapture::captureTried, &Onboarding::shared(), &Onboarding::markCaptureTried);
    connect(&capture, &QuickCapture::openInMainWindowRequested, this, [](const ShareSession *find) {
        Workspace *workspace = currentWorkspace();
        if (!workspace)
            return;
        ShareSession &share = workspace->share();
        share.clear();
        share.setContent(find->content());
        share.setComment(find->comment());
        share.setLinkTitle(find->linkTitle());
        workspace->setDestination(Destination::share());
        showMainWindow();
    });
    // The hot key is left alone under the test harness, as the other platform's entry does.
    capture.start(store, isRunningTests() ? nullptr : &GlobalHotKey::shared());
    connect(m_workspace.get(), &Workspace::wasReset, &capture, &QuickCapture::reset);
}

void VelkaApp::startAIApps()
{
    Store *store = m_launch.store();
    // The socket lives beside the database, in the folder velka-mcp works out the same way.
    m_aiApps = std::make_unique<MCPListener>(dataFolder(), InstalledHelper::besideThisProgram());
    m_aiApps->serveSessions(store, aiAppsHost(&currentWorkspace));
    // The question about a new app comes over the main window, made after the services start.
    m_aiApps->approval().setAsker([this](const CodeIdentity::Client &client,
                                      const std::optional<QString> &saysItIs, MCPApproval::Decided answered) {
        approvalAlert(m_mainScene.get(), m_aiApps->approval().helperChanged())(
            client, saysItIs, std::move(answered));
    });
    m_aiApps->attach(store);
    // The setup list's AI-app step is done once an app has been allowed, and looks again whenever a
    // decision changes.
    Onboarding::Probes probes = Onboarding::shared().probes();
    probes.anyAIAppAllowed = [this] {
        if (!m_aiApps)
            return false;
        const QList<MCPDecision> &decisions = m_aiApps->decisions();
        return std::any_of(decisions.cbegin(), decisions.cend(),
            [](const MCPDecision &decision) { return decision.allowed; });
    };
    Onboarding::shared().setProbes(probes);
    connect(&m_aiApps->approval(), &MCPApproval::decisionsChanged, &Onboarding::shared(),
        &Onboarding::noteProgressMayHaveChanged);
    // Coming back to Velka makes the socket again should its file have gone.
    connect(
        qApp, &QGuiApplication::applicationStateChanged, m_aiApps.get(), [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                m_aiApps->checkSocket();
        });
    // AI apps set up for a copy of Velka elsewhere are pointed at this one, whatever the switches say;
    // nothing waits for it.
    AIAppConnector::repairStaleEntries(AIAppEnvironment::system(), AIAppConnector::helperCommand());
}

void VelkaApp::offerIntents()
{
    if (isRunningTests())
        return;
    IntentService::Host host;
    host.store = [this] { return m_launch.store(); };
    host.showPerson = &showPerson;
    host.showNotice = [](const QString &notice) {
        if (Workspace *workspace = currentWorkspace())
            workspace->setKeepWarmNotice(notice);
    };
    host.registerUndo = [](const QString &name, std::function<void()> undo) {
        if (Workspace *workspace = currentWorkspace())
            registerUndo(name, *workspace, std::move(undo));
    };
    host.undoKeys = shortcutText(QKeySequence(QKeySequence::Undo));
    m_intents = std::make_unique<IntentService>(host);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The name goes last, once everything it offers is in place.
    if (!bus.isConnected() || !m_intents->registerOn(bus) || !bus.registerService(IntentService::serviceName))
        qCWarning(lcShell) << "The intents and desktop search aren't offered: the session bus refused them";
}

void VelkaApp::startPeopleSearch()
{
    PeopleSearchProvider::Host host;
    host.store = [this] { return m_launch.store(); };
    host.showPerson = &showPerson;
    host.showPeople = [] {
        showMainWindow();
        if (Workspace *workspace = currentWorkspace())
            workspace->setDestination(Destination::contacts());
    };
    m_peopleSearch
        = std::make_unique<PeopleSearchProvider>(host, Defaults::standard(), QDBusConnection::sessionBus());
}

void VelkaApp::buildScenes()
{
    m_mainScene = std::make_unique<MainScene>();
    if (m_launch.isReady()) {
        auto *root = new RootView(m_workspace.get(), m_launch.store(), boardSource());
        root->setCommandBarPanel(
            [this](QWidget *parent) { return new CommandBarPanel(commandEnvironment(), parent); });
        // The footer's menu: Settings, and feedback only where the build has an address for it.
        connect(
            root->sidebar()->footer(), &OnThisComputer::openSettingsRequested, this, &VelkaApp::openSettings);
        SetupActions *setup = root->setupList()->actions();
        connect(setup, &SetupActions::remindersRequested, this, [this](std::function<void()> finished) {
            if (m_nudges) {
                m_nudges->turnOnReminders(std::move(finished));
                return;
            }
            // Before the nudges run, the setting is stored; they read it when they start.
            Defaults::standard().setBool(QStringLiteral("nudge.goingCold"), true);
            if (finished)
                finished();
        });
        connect(setup, &SetupActions::quickCaptureRequested, this, [] { QuickCapture::shared().show(); });
        setup->setCaptureShortcut([] {
            return QuickCaptureShortcut::keySequence(QuickCaptureShortcut::current(Defaults::standard()));
        });
        root->sidebar()->footer()->setOffersFeedback(feedbackAddress().has_value());
        connect(
            root->sidebar()->footer(), &OnThisComputer::sendFeedbackRequested, this, [] { sendFeedback(); });
        showActiveApp(*root->sidebar()->footer(), m_aiApps.get());
        m_mainScene->setContent(root);
        // The window is titled after the place it shows.
        m_mainScene->setWindowTitle(root->windowTitleText());
        connect(root, &RootView::windowTitleTextChanged, m_mainScene.get(), &QWidget::setWindowTitle);
    } else {
        m_mainScene->setContent(makeLaunchFailure(m_launch.message()));
    }
    m_mainScene->setWindowIcon(QIcon(QStringLiteral(":/velka.svg")));
    setShowMainWindowHandler([this] { m_mainScene->bringForward(); });

    m_menu = std::make_unique<MainMenu>(
        m_mainScene->menuBar(), m_launch.store(), *m_workspace, m_mainScene->undoStack());
    connect(m_menu.get(), &MainMenu::openSettingsRequested, this, &VelkaApp::openSettings);
    connect(m_menu.get(), &MainMenu::quitRequested, this, &quitVelka);
    connect(m_menu.get(), &MainMenu::beepRequested, this, &systemBeep);

    m_tray = std::make_unique<TrayIcon>(m_launch.isReady(), Defaults::standard());
    connect(m_tray.get(), &TrayIcon::openVelkaRequested, this, [] { showMainWindow(); });
    connect(m_tray.get(), &TrayIcon::openSettingsRequested, this, &VelkaApp::openSettings);
    connect(m_tray.get(), &TrayIcon::quitRequested, this, &quitVelka);
    connect(m_mainScene.get(), &MainScene::closedByUser, m_tray.get(), &TrayIcon::noteWindowClosed);
    if (m_launch.isReady()) {
        m_tray->attach(
            m_launch.store(), m_workspace.get(), [source = QPointer<KeepWarmBoardSource>(boardSource())] {
                return source ? source->board() : KeepWarmBoard {};
            });
        // The icon's count follows the board, the turn of the day included.
        if (KeepWarmBoardSource *source = boardSource())
            connect(source, &KeepWarmBoardSource::boardChanged, m_tray.get(), &TrayIcon::updateLabel);
        // The rows open the main window on Keep Warm with their item selected.
        connect(m_tray.get(), &TrayIcon::openKeepWarmRequested, this,
            [this](const std::optional<KeepWarmItem> &item) {
                showMainWindow();
                m_workspace->setDestination(Destination::keepWarm());
                m_workspace->setKeepWarmSelection(item);
            });
    }

    // Anyone may ask for a settings tab; the window opens and takes the request.
    connect(m_workspace.get(), &Workspace::settingsTabChanged, this, [this] {
        if (m_workspace->settingsTab())
            openSettings();
    });

    // A launch by the session's autostart leaves the window closed.
    if (!m_asLoginItem)
        m_mainScene->bringForward();
}

LaunchFailure *VelkaApp::makeLaunchFailure(const QString &message)
{
    auto *failure = new LaunchFailure(message);
    connect(
        failure, &LaunchFailure::tryAgainRequested, this, &VelkaApp::tryLaunchAgain, Qt::QueuedConnection);
    connect(failure, &LaunchFailure::showDataFolderRequested, this, [] {
        try {
            UrlOpener::shared().reveal(QFileInfo(AppDatabase::fileURL()).absolutePath());
        } catch (const std::exception &error) {
            // No computable location: the button does nothing.
            qCWarning(lcShell) << "The data folder can't be shown:" << error.what();
        }
    });
    connect(failure, &LaunchFailure::quitRequested, this, [] { quitVelka(); });
    return failure;
}

void VelkaApp::tryLaunchAgain()
{
    if (m_launch.isReady())
        return;
    Launch again = m_opening ? m_opening() : Launch::open();
    if (!again.isReady()) {
        // The newest reason replaces the old one; the window stays where it is.
        m_mainScene->setContent(makeLaunchFailure(again.message()));
        return;
    }
    // What init() does after a ready launch, then the scenes made again around the store.
    m_launch = std::move(again);
    if (Launch::isFirstRun())
        Onboarding::shared().markWelcomePending();
    currentWorkspaceSlot() = m_workspace.get();
    setCurrentStore(m_launch.store());
    keepTheKey();
    installServices();
    m_services.startAll();
    setShowMainWindowHandler({});
    m_tray.reset();
    m_menu.reset();
    m_mainScene.reset();
    buildScenes();
    m_mainScene->bringForward();
    Onboarding::shared().showWelcomeIfPending();
}

CommandEnvironment VelkaApp::commandEnvironment()
{
    CommandEnvironment env;
    env.store = m_launch.store();
    env.workspace = m_workspace.get();
    env.undoStack = m_mainScene ? m_mainScene->undoStack() : nullptr;
    env.handoffs = &Handoffs::shared();
    env.board = [source = QPointer<KeepWarmBoardSource>(boardSource())] {
        return source ? source->board() : KeepWarmBoard {};
    };
    env.outreach.currentBoard = env.board;
    env.openUrl = [](const QUrl &url) { UrlOpener::shared().open(url); };
    env.openSettings = [this] { openSettings(); };
    env.chooseRestore = [this] {
        showMainWindow();
        chooseBackupToRestore(m_workspace.get(), m_mainScene.get());
    };
    env.quickCapture = [] { QuickCapture::shared().show(); };
    env.captureKeys = [] {
        return QuickCaptureShortcut::keySequence(QuickCaptureShortcut::current(Defaults::standard()));
    };
    env.region = SendRoute::localeRegion();
    return env;
}

void VelkaApp::openSettings()
{
    if (!m_settings) {
        m_settings
            = new SettingsWindow(*m_workspace, SettingsTab::general, Defaults::standard(), m_aiApps.get());
        m_settings->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_settings.data(), &SettingsWindow::removeAllDataRequested, this,
            [this] { confirmRemoval(m_settings.data()); });
        m_settings->setWindowIcon(QIcon(QStringLiteral(":/velka.svg")));
        if (m_nudges) {
            Nudges &nudges = m_nudges->nudges();
            m_settings->setNotificationsBlocked(nudges.notificationsBlocked());
            connect(&nudges, &Nudges::notificationsBlockedChanged, m_settings.data(),
                &SettingsWindow::setNotificationsBlocked);
        }
        m_settings->attachHistory(AutomaticHistory::shared());
        m_settings->attachNoteReader(NoteReader::shared());
        if (!isRunningTests())
            m_settings->attachHotKey(GlobalHotKey::shared());
    }
    // It opens on screen, centred on the main window; once open it stays where the user puts it.
    if (!m_settings->isVisible())
        m_settings->placeOver(m_mainScene.get());
    m_settings->show();
    m_settings->raise();
    m_settings->activateWindow();
}

void VelkaApp::installRouter()
{
    UrlRouter::Targets targets;
    targets.hasWorkspace = [] { return currentWorkspace() != nullptr; };
    targets.showMainWindow = [] { showMainWindow(); };
    targets.showsSheet = [] { return currentWorkspace() && currentWorkspace()->showsSheet(); };
    targets.beep = &systemBeep;
    targets.requestRestore = [](const QString &path) {
        if (Workspace *workspace = currentWorkspace())
            workspace->setBackupRequest(BackupRequest::restore(QUrl::fromLocalFile(path)));
    };
    targets.showKeepWarm = [] {
        if (Workspace *workspace = currentWorkspace())
            workspace->setDestination(Destination::keepWarm());
    };
    targets.selectIntro = [](const QString &key) {
        if (Workspace *workspace = currentWorkspace())
            workspace->setKeepWarmSelection(KeepWarmItem::intro(key));
    };
    // A capture address is dropped until quick capture runs.
    targets.showCapture = [](const std::optional<QString> &link, const std::optional<QString> &text) {
        // A bare address (a desktop shortcut's command) opens the panel as the hot key does.
        if (!link && !text)
            QuickCapture::shared().show();
        else
            QuickCapture::shared().showShared(link, text);
    };
    m_router.setTargets(targets);
}

void VelkaApp::route(const QStringList &addresses, const QString &workingFolder)
{
    for (const QString &address : addresses)
        m_router.route(address, workingFolder);
}

void VelkaApp::didFinishLaunching()
{
    // The restore points of runs that have ended, and of this one, have no use any more; nor have
    // the scratch folders of backups killed on the way (off this thread: one may be on a slow drive).
    if (m_launch.isReady() && !isRunningTests()) {
        RestorePoint::removeLeftovers();
        QThreadPool::globalInstance()->start([] { BackupScratch::removeLeftovers(); });
    }
    if (!m_asLoginItem) {
        Onboarding::shared().showWelcomeIfPending();
        if (!isRunningTests()) {
            QTimer::singleShot(1500, this, [this] {
                if (Onboarding::shared().showsWelcome())
                    return;
                offerCrashReport(Defaults::standard(), [this] {
                    QMessageBox box(m_mainScene && m_mainScene->isVisible() ? m_mainScene.get() : nullptr);
                    plainMessageBox(&box);
                    box.setText(tr("Velka quit unexpectedly last time"));
                    box.setInformativeText(
                        tr("Send the crash report to help fix it? It opens in an email you can read "
                           "before sending. It says what the app was doing when it stopped, not anyone’s "
                           "names or notes."));
                    QPushButton *send = box.addButton(tr("Send Report…"), QMessageBox::AcceptRole);
                    box.addButton(tr("Not Now"), QMessageBox::RejectRole);
                    box.exec();
                    return box.clickedButton() == static_cast<QAbstractButton *>(send);
                });
            });
        }
    }
    // A Velka run from its build folder takes `velka:` links and backup files once it has
    // registered itself for this user; an installed one finds the package's entry and writes nothing.
    if (!isRunningTests())
        registerWithTheDesktop();
    // The addresses this copy was started with.
    route(m_addresses, m_workingFolder);
}

void VelkaApp::registerWithTheDesktop()
{
    QFile icon(QStringLiteral(":/velka.svg"));
    const QByteArray svg = icon.open(QIODevice::ReadOnly) ? icon.readAll() : QByteArray();
    const QString program = QCoreApplication::applicationFilePath();
    QThreadPool::globalInstance()->start([program, svg] {
        const DesktopRegistration registration(program);
        if (registration.isRegistered())
            return;
        const QStringList problems = registration.registerForUser(svg);
        for (const QString &problem : problems)
            qCWarning(lcShell).noquote() << "Registering velka: links for this user:" << problem;
    });
}

#include "moc_velkaapp.cpp"
