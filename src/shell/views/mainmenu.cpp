/*
 * Fills the main window's menu bar with five menus and turns a chosen item into a call on the
 * workspace, a shared service or a signal for the owner to answer. The constructor builds the
 * menus in turn, then keeps a few items in step with the page on show, the sheets and the
 * settings. Nearly all items come from one helper, which ties their enabled state to whether a
 * store was given; Undo and Redo come from the undo stack instead. Handlers read the current page
 * and the store when the item is chosen, not when the menu is built. Dialogs are opened without
 * blocking, so their results arrive in later callbacks.
 */
#include "shell/views/mainmenu.h"

#include "capture/quick/quickcapture.h"
#include "capture/quickcaptureshortcut.h"
#include "platform/datafolder.h"
#include "platform/defaults.h"
#include "platform/whenfinished.h"

#include "backup/views/choosebackup.h"
#include "history/handoffs.h"
#include "import/webbackupfileimport.h"
#include "share/recentfinds.h"
#include "shell/feedback.h"
#include "shell/mainwindow.h"
#include "shell/shelllog.h"
#include "store/store.h"
#include "ui/onboarding.h"
#include "ui/shortcuttext.h"
#include "ui/textsize.h"
#include "ui/views/plainmessagebox.h"
#include "ui/views/windowshortcut.h"
#include "window/workspace.h"

#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QUndoStack>

// `store` and `undoStack` may be null: without a store the items that need it are disabled, and
// without an undo stack Undo and Redo are left out. The workspace is held by reference, so it has
// to outlive this object.
MainMenu::MainMenu(
    QMenuBar *menuBar, Store *store, Workspace &workspace, QUndoStack *undoStack, QObject *parent)
    : QObject(parent)
    , m_menuBar(menuBar)
    , m_store(store)
    , m_workspace(workspace)
    , m_undoStack(undoStack)
{
    // The order of these calls is the order of the menus in the bar.
    buildFile();
    buildEdit();
    buildView();
    buildGo();
    buildHelp();
    // "Go to Anything…" also waits while a sheet is up.
    for (auto signal : { &Workspace::importingChanged, &Workspace::circleRequestChanged,
             &Workspace::backupRequestChanged, &Workspace::projectRequestChanged })
        connect(&m_workspace, signal, this, &MainMenu::refreshEnabled);
    connect(&Onboarding::shared(), &Onboarding::showsWelcomeChanged, this, &MainMenu::refreshEnabled);
    // add() enabled the item by the store alone, so a sheet that is already up has to be taken
    // into account once here, before any signal comes.
    refreshEnabled();
}

// Makes an item at the end of `menu` and returns it so that the caller can chain a shortcut. The
// enabled state is worked out once, here: with needsStore true and a null store, `!true || false`
// disables the item; with needsStore false it is enabled either way. An item whose state has to
// change later needs its own update, as refreshEnabled() does for "Go to Anything…".
QAction *MainMenu::add(
    QMenu *menu, const QString &name, const QString &title, bool needsStore, std::function<void()> run)
{
    QAction *action = menu->addAction(title);
    action->setObjectName(name);
    action->setEnabled(!needsStore || m_store);
    // With `this` as the context the connection ends with this object, so a handler that captured
    // `this` is not run after it is gone. The test matters because calling an empty std::function
    // throws.
    connect(action, &QAction::triggered, this, [run = std::move(run)] {
        if (run)
            run();
    });
    return action;
}

void MainMenu::buildFile()
{
    QMenu *file = m_menuBar->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    // Ctrl+N belongs to the page on show (a new person in the people list, a new project on Keep
    // Warm, a new find on the share page), as in the command bar: these items name the key where it
    // makes them and never claim it, so the page's own shortcut keeps working.
    m_newContact = add(file, QStringLiteral("newContact"), tr("New Contact"), true, [this] {
        showMainWindow();
        // A copy of the page on show, taken before the destination may change. From a circle the
        // page stays and the circle's text goes to the draft; from a person or the contacts list
        // the page stays and no circle is passed; from any other page, or none, the contacts list
        // is shown first.
        const std::optional<Destination> here = m_workspace.destination();
        if (!showsPeople(here))
            m_workspace.setDestination(Destination::contacts());
        m_workspace.personDraft().newContact(
            here && here->is(Destination::Kind::Circle) ? std::optional(here->text()) : std::nullopt);
    });
    m_newProject = add(file, QStringLiteral("newProject"), tr("New Project…"), true, [this] {
        showMainWindow();
        m_workspace.setDestination(Destination::keepWarm());
        m_workspace.setProjectRequest(ProjectRequest {});
    });
    connect(&m_workspace, &Workspace::destinationChanged, this, &MainMenu::nameNewKeys);
    // The signal tells of later changes; this call names the keys for the page already on show. It
    // has to follow both assignments above, since an item that is still null is skipped.
    nameNewKeys();
    add(file, QStringLiteral("newFind"), tr("New Find"), true, [this] {
        showMainWindow();
        if (!m_store)
            return;
        const std::optional<Destination> here = m_workspace.destination();
        // True when a find or the share page is already on show, so choosing New Find there
        // differs from coming from another page.
        const bool force
            = here && (here->kind() == Destination::Kind::Find || here->kind() == Destination::Kind::Share);
        m_workspace.newFind(sentFindKeys(), force);
    });
    add(file, QStringLiteral("newCircle"), tr("New Circle…"), true, [this] {
        m_workspace.setCircleRequest(CircleRequest {});
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    // The item names the global hot key, which reaches the panel from any program.
    QAction *capture = add(file, QStringLiteral("quickCapture"), tr("Quick Capture"), true,
        [] { QuickCapture::shared().show(); });
    // Named in the shortcut column as this desktop writes it ("Super", where Qt's own text says
    // "Meta"); the global grab, not the menu, answers the keys.
    const auto nameHotKey = [capture] {
        // Read from the settings at each call, so the callback registered below shows the new keys
        // and not those from when the menu was built.
        const QKeySequence keys
            = QuickCaptureShortcut::keySequence(QuickCaptureShortcut::current(Defaults::standard()));
        // Qt draws what follows a tab in the shortcut column without claiming the key. With no
        // keys set the tab is left out too.
        capture->setText(
            keys.isEmpty() ? tr("Quick Capture") : tr("Quick Capture\t%1").arg(shortcutText(keys)));
    };
    nameHotKey();
    Defaults::standard().onChange(QuickCaptureShortcut::settingsKey(), capture, nameHotKey);
    file->addSeparator();
    add(file, QStringLiteral("importContacts"), tr("Import Contacts…"), true, [this] {
        m_workspace.setImporting(true);
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    add(file, QStringLiteral("importWebApp"), tr("Import from the Web App…"), true,
        [this] { importFromWebApp(); });
    file->addSeparator();
    add(file, QStringLiteral("backUp"), tr("Back Up…"), true, [this] {
        showMainWindow();
        m_workspace.setBackupRequest(BackupRequest::backUp());
    });
    add(file, QStringLiteral("restoreBackup"), tr("Restore from Backup…"), true, [this] {
        showMainWindow();
        chooseBackupToRestore(&m_workspace, m_menuBar->window());
    });
    file->addSeparator();
    // Settings and Quit pass false for needsStore, so both can still be used after a failed
    // launch.
    add(file, QStringLiteral("settings"), tr("Settings…"), false, [this] {
        Q_EMIT openSettingsRequested();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    add(file, QStringLiteral("quit"), tr("Quit Velka"), false, [this] {
        Q_EMIT quitRequested();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

// Works in three steps, each started by the one before: the chooser, the import once a file is
// picked, and the alert once the import has its outcome. The function itself returns as soon as
// the chooser is open.
void MainMenu::importFromWebApp()
{
    if (!m_store)
        return;
    auto *chooser = new QFileDialog(m_menuBar->window(), WebBackupFileImport::panelTitle());
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setAcceptMode(QFileDialog::AcceptOpen);
    chooser->setFileMode(QFileDialog::ExistingFile);
    chooser->setNameFilter(WebBackupFileImport::panelFilter());
    connect(chooser, &QFileDialog::fileSelected, this, [this](const QString &path) {
        // This runs after importFromWebApp() has returned, and the next statement dereferences the
        // store, so the check stands here as well.
        if (path.isEmpty() || !m_store)
            return;
        whenResult(WebBackupFileImport::run(*m_store, path), this,
            [this](const WebBackupFileImport::Outcome &outcome) {
                // Made on the heap because open() returns at once: a box on the stack would be
                // destroyed as the callback ends. WA_DeleteOnClose frees it when it is dismissed.
                auto *alert
                    = new QMessageBox(outcome.warning ? QMessageBox::Warning : QMessageBox::Information,
                        tr("Velka"), outcome.title, QMessageBox::Ok, m_menuBar->window());
                alert->setInformativeText(outcome.text);
                plainMessageBox(alert);
                alert->setAttribute(Qt::WA_DeleteOnClose);
                alert->open();
            });
    });
    chooser->open();
}

void MainMenu::buildEdit()
{
    QMenu *edit = m_menuBar->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("editMenu"));
    if (m_undoStack) {
        // The stack keeps these actions' enabled state and text up to date, with the title given
        // here as the prefix before the step's own text. That is why they don't go through add().
        // Being created with the menu as parent doesn't put them in it; the addAction calls below
        // do.
        QAction *undo = m_undoStack->createUndoAction(edit, tr("Undo"));
        undo->setObjectName(QStringLiteral("undo"));
        undo->setShortcut(QKeySequence::Undo);
        QAction *redo = m_undoStack->createRedoAction(edit, tr("Redo"));
        redo->setObjectName(QStringLiteral("redo"));
        redo->setShortcut(QKeySequence::Redo);
        edit->addAction(undo);
        edit->addAction(redo);
        edit->addSeparator();
    }
    // The field with the focus answers these as it answers its keys: a text field or editor cuts,
    // copies and pastes its text, a list selects all its rows, and a page that takes pasted text
    // (the share composer) takes it from here too. The keys themselves go to the focused field first,
    // so its own handling is unchanged.
    struct Item
    {
        QString name;
        QString title;
        QKeySequence::StandardKey key;
    };
    const QList<Item> items { { QStringLiteral("cut"), tr("Cut"), QKeySequence::Cut },
        { QStringLiteral("copy"), tr("Copy"), QKeySequence::Copy },
        { QStringLiteral("paste"), tr("Paste"), QKeySequence::Paste },
        { QStringLiteral("selectAll"), tr("Select All"), QKeySequence::SelectAll } };
    for (const Item &item : items) {
        if (item.key == QKeySequence::SelectAll)
            edit->addSeparator();
        // Copied so that the handler holds its own value: `items` is gone by the time the action
        // is triggered.
        const QKeySequence::StandardKey key = item.key;
        add(edit, item.name, item.title, false, [key] {
            sendToFocusedField(key);
        })->setShortcut(QKeySequence(key));
    }
}

// Imitates a key stroke, so whatever the focused widget does for the key happens for the menu item
// too. With no focused widget nothing is done.
void MainMenu::sendToFocusedField(QKeySequence::StandardKey key)
{
    QWidget *field = QApplication::focusWidget();
    if (!field)
        return;
    // Sent straight to the field, past the shortcut map, so the menu isn't asked again.
    const QKeyCombination combination = QKeySequence(key)[0];
    // Only the first combination of the standard key is used. Where Copy is Ctrl+C, the event
    // carries Key_C with the Ctrl modifier and no text.
    QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
    // sendEvent delivers before it returns and doesn't take ownership, so the events can live on
    // the stack; postEvent would need them on the heap.
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, combination.key(), combination.keyboardModifiers());
    QCoreApplication::sendEvent(field, &release);
}

// Rewrites both titles in full each time, so a key named for the last page is dropped. On the
// contacts list New Contact shows the key and New Project… does not; on Keep Warm it is the other
// way round.
void MainMenu::nameNewKeys()
{
    const std::optional<Destination> here = m_workspace.destination();
    const QString keys = shortcutText(QKeySequence(Qt::CTRL | Qt::Key_N));
    if (m_newContact)
        m_newContact->setText(showsPeople(here) ? tr("New Contact") + u'\t' + keys : tr("New Contact"));
    if (m_newProject) {
        const bool onKeepWarm = here && here->is(Destination::Kind::KeepWarm);
        m_newProject->setText(onKeepWarm ? tr("New Project…") + u'\t' + keys : tr("New Project…"));
    }
}

// No page at all counts as false. nameNewKeys() and the New Contact handler both rely on this, so
// a kind added here changes where the key is named and also where New Contact stays on the page.
bool MainMenu::showsPeople(const std::optional<Destination> &here)
{
    return here
        && (here->is(Destination::Kind::Circle) || here->is(Destination::Kind::Person)
            || here->is(Destination::Kind::Contacts));
}

void MainMenu::buildView()
{
    QMenu *view = m_menuBar->addMenu(tr("&View"));
    view->setObjectName(QStringLiteral("viewMenu"));
    // Ctrl+= is the same key without Shift on most layouts. The menu is the one owner of both in the
    // window: a second claim anywhere makes Qt refuse the key as ambiguous.
    add(view, QStringLiteral("textBigger"), tr("Make Text Bigger"), false, [] {
        TextSize::shared().step(+1);
    })->setShortcuts({ QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal) });
    add(view, QStringLiteral("textSmaller"), tr("Make Text Smaller"), false, [] {
        TextSize::shared().step(-1);
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    add(view, QStringLiteral("textNormal"), tr("Make Text Normal Size"), false, [] {
        // Sets the scale outright, however many steps were taken before.
        TextSize::shared().set(1.0);
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
}

void MainMenu::buildGo()
{
    QMenu *go = m_menuBar->addMenu(tr("&Go"));
    go->setObjectName(QStringLiteral("goMenu"));
    m_goToAnything = add(go, QStringLiteral("goToAnything"), tr("Go to Anything…"), true, [this] {
        showMainWindow();
        // The item is a toggle: choosing it while the command bar is open closes the bar.
        if (m_workspace.showsCommandBar())
            m_workspace.closeCommandBar(false);
        else
            m_workspace.openCommandBar();
    });
    m_goToAnything->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    // Ctrl+K opens the command bar from a text field too, where Linux would delete to the line's end.
    new WindowShortcut(m_goToAnything, m_menuBar->window(), this);
    go->addSeparator();
    add(go, QStringLiteral("back"), tr("Back"), true, [this] {
        // The item stays enabled when there is nowhere to go back to, so the empty stack is caught
        // here and answered with a beep. Forward does the same with its own stack.
        if (m_workspace.backStack().isEmpty()) {
            Q_EMIT beepRequested();
            return;
        }
        m_workspace.goBack();
    })->setShortcuts({ QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), QKeySequence(Qt::ALT | Qt::Key_Left) });
    add(go, QStringLiteral("forward"), tr("Forward"), true,
        [this] {
            if (m_workspace.forwardStack().isEmpty()) {
                Q_EMIT beepRequested();
                return;
            }
            m_workspace.goForward();
        })
        ->setShortcuts(
            { QKeySequence(Qt::CTRL | Qt::Key_BracketRight), QKeySequence(Qt::ALT | Qt::Key_Right) });
    go->addSeparator();
    // The share page is "New Find" here as in the sidebar and the File menu.
    struct Place
    {
        QString name;
        QString title;
        Destination destination;
    };
    const QList<Place> places { { QStringLiteral("goShare"), tr("New Find"), Destination::share() },
        { QStringLiteral("goKeepWarm"), tr("Keep Warm"), Destination::keepWarm() },
        { QStringLiteral("goContacts"), tr("Contacts"), Destination::contacts() },
        { QStringLiteral("goSources"), tr("Sources"), Destination::sources() } };
    // The position in the list gives the key: i = 0 makes Ctrl+1 for New Find, i = 3 makes Ctrl+4
    // for Sources. Moving or inserting an entry shifts the keys after it, and the sum holds for
    // nine entries at most, as the code after Key_9 is no digit.
    for (int i = 0; i < places.size(); ++i) {
        const Destination place = places[i].destination;
        add(go, places[i].name, places[i].title, true, [this, place] {
            showMainWindow();
            // The keys are gathered at the moment of the jump, so finds sent since the menu was
            // built are counted.
            m_workspace.go(place, sentFindKeys());
        })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)));
    }
}

void MainMenu::buildHelp()
{
    QMenu *help = m_menuBar->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    add(help, QStringLiteral("welcome"), tr("Welcome to Velka"), true, [] {
        showMainWindow();
        Onboarding::shared().setShowsWelcome(true);
    });
    add(help, QStringLiteral("getSetUp"), tr("Get Set Up"), true, [] {
        showMainWindow();
        Onboarding::shared().setShowsList(true);
    });
    // Only with a usable feedback address.
    if (feedbackAddress()) {
        // Added together with its item, so that without an address no two separators follow each
        // other.
        help->addSeparator();
        add(help, QStringLiteral("sendFeedback"), tr("Send Feedback…"), false, [] { sendFeedback(); });
    }
    help->addSeparator();
    add(help, QStringLiteral("about"), tr("About Velka"), false, [this] { showAbout(); });
}

// Depends on its arguments and the translation alone. Both values go into one arg() call, which
// replaces them in a single pass: a folder whose path contains "%1" is shown as it is, where
// chained calls could replace part of it.
QString MainMenu::aboutText(const QString &version, const QString &dataFolder)
{
    return tr("Version %1\n\nYour data is kept, encrypted, in %2\n\n© 2026 Tavemoor. All rights reserved.\n"
              "The Inter and Geist Mono typefaces are used under the SIL Open Font License 1.1.")
        .arg(version, dataFolder);
}

void MainMenu::showAbout()
{
    QString folder;
    try {
        // Naming the folder can throw. The error is logged and a phrase takes the path's place in
        // the sentence, so the About box still opens.
        folder = dataFolder();
    } catch (const std::exception &error) {
        qCWarning(lcShell) << "The data folder can't be named:" << error.what();
        folder = tr("the data folder (its place can’t be worked out on this computer)");
    }
    auto *box = new QMessageBox(m_menuBar->window());
    box->setObjectName(QStringLiteral("aboutVelka"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(tr("About Velka"));
    box->setIconPixmap(QIcon(QStringLiteral(":/velka.svg")).pixmap(64, 64));
    plainMessageBox(box);
    box->setText(QStringLiteral("Velka")); // untranslated: the application's name
    box->setInformativeText(aboutText(QCoreApplication::applicationVersion(), folder));
    box->setStandardButtons(QMessageBox::Ok);
    box->open();
}

// Worked out afresh at each call from the store's network and the pending hand-offs. A key found
// twice is held once, and without a store the set is empty.
QSet<QString> MainMenu::sentFindKeys() const
{
    QSet<QString> keys;
    if (!m_store)
        return keys;
    for (const RecentFind &find : recentFinds(m_store->network(), Handoffs::shared().pending()))
        keys.insert(find.key);
    return keys;
}

// Needs both a store and no sheet on show: with a store and a sheet up the item is disabled, and
// it comes back when a connected signal reports the change. The other items keep the state add()
// gave them.
void MainMenu::refreshEnabled()
{
    if (m_goToAnything)
        m_goToAnything->setEnabled(m_store && !m_workspace.showsSheet());
}

#include "moc_mainmenu.cpp"
