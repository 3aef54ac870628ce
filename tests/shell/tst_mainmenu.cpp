#include "platform/datafolder.h"
#include "share/recentfinds.h"
#include "share/sharesession.h"
#include "shell/views/mainmenu.h"
#include "shell/views/mainscene.h"
#include "shell/views/velkaapp.h"
#include "store/network.h"
#include "store/store.h"
#include "support/eventloop.h"
#include "support/testmain.h"
#include "ui/textsize.h"
#include "window/workspace.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>

namespace tst_mainmenu {

// The main menu as the application wires it: a whole VelkaApp under the test harness (in-memory
// data), its main window, root view and menus.
class TestMainMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qputenv("VELKA_TEST_HARNESS", ""); }
    void init();
    void cleanup() { m_app.reset(); }
    void oneOwnerPerKey();
    void textSizeKeys_data();
    void textSizeKeys();
    void sentFindIsReplaced_data();
    void sentFindIsReplaced();
    void goMenuReadsAsLinuxDoes();
    void quickCaptureNamesTheSuperKey();
    void importFromTheWebApp();
    void editMenuActsOnTheFocusedField();
    void newContactAndProjectFromTheFileMenu();
    void aboutSaysVersionFolderAndLicence();

private:
    // The item named `name` in the menu named `menu`.
    QAction *item(const QString &name, const QString &menu) const;
    std::unique_ptr<VelkaApp> m_app;
};

void TestMainMenu::init()
{
    TextSize::shared().setScale(1.0);
    m_app = std::make_unique<VelkaApp>(QStringList(), QString(), false);
    QVERIFY(m_app->init());
    QVERIFY(m_app->launch().isReady());
    QVERIFY(QTest::qWaitForWindowActive(m_app->mainScene()));
}

QAction *TestMainMenu::item(const QString &name, const QString &menu) const
{
    const auto *found = m_app->mainScene()->menuBar()->findChild<QMenu *>(menu);
    if (!found)
        return nullptr;
    for (QAction *action : found->actions()) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

// Every key is claimed once in the main window: by a menu item, a widget's action or a window-wide
// shortcut of a part on show. A shortcut of a hidden part (the share page's while Keep Warm shows)
// is not live, and one that works only while the focus is inside its widget (the Keep Warm list's
// and the share page's Ctrl+N) may share its key with another such one, but never with a live
// window-wide owner: Qt would find the key ambiguous there and neither would fire.
void TestMainMenu::oneOwnerPerKey()
{
    QHash<QKeySequence, QStringList> owners;
    QHash<QKeySequence, QStringList> focusOwners;
    for (const QAction *action : m_app->mainScene()->findChildren<QAction *>()) {
        for (const QKeySequence &key : action->shortcuts())
            owners[key].append(action->text());
    }
    for (const QShortcut *shortcut : m_app->mainScene()->findChildren<QShortcut *>()) {
        const auto *owner = qobject_cast<const QWidget *>(shortcut->parent());
        if (owner && !owner->isVisible())
            continue;
        auto &claims = shortcut->context() == Qt::WidgetWithChildrenShortcut ? focusOwners : owners;
        for (const QKeySequence &key : shortcut->keys())
            claims[key].append(shortcut->objectName());
    }
    QVERIFY(!owners.isEmpty());
    for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
        QVERIFY2(it->size() == 1,
            qPrintable(it.key().toString() + QStringLiteral(" is claimed by ") + it->join(u", ")));
        QVERIFY2(!focusOwners.contains(it.key()),
            qPrintable(it.key().toString() + QStringLiteral(" is claimed window-wide and inside a widget")));
    }
}

void TestMainMenu::textSizeKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<double>("scale");
    QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << int(Qt::ControlModifier) << 1.1;
    QTest::newRow("Ctrl++") << int(Qt::Key_Plus) << int(Qt::ControlModifier) << 1.1;
    QTest::newRow("Ctrl+-") << int(Qt::Key_Minus) << int(Qt::ControlModifier) << 0.92;
}

// The keys reach the menu's items: one step along the text sizes.
void TestMainMenu::textSizeKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QTest::keyClick(m_app->mainScene(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTEST(TextSize::shared().scale(), "scale");
    TextSize::shared().setScale(1.0);
}

void TestMainMenu::sentFindIsReplaced_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("New Find, a sent find") << "newFind"
                                           << "fileMenu" << true << true;
    QTest::newRow("New Find, a find not sent") << "newFind"
                                               << "fileMenu" << false << false;
    QTest::newRow("Go, a sent find") << "goShare"
                                     << "goMenu" << true << true;
    QTest::newRow("Go, a find not sent") << "goShare"
                                         << "goMenu" << false << false;
}

// With the composer holding a find that was already sent, New Find and Go ▸ Share start a new one;
// a find that was not sent stays where it is.
void TestMainMenu::sentFindIsReplaced()
{
    QFETCH(QString, title);
    QFETCH(QString, menu);
    QFETCH(bool, sent);
    QFETCH(bool, replaced);
    Store *store = currentStore();
    Workspace *workspace = m_app->workspace();

    const QString link = QStringLiteral("https://example.com/post");
    const QString text = QStringLiteral("Worth a read ") + link;
    if (sent) {
        Contact ada;
        ada.firstName = QStringLiteral("Ada");
        QFuture<qint64> added = store->addContact(ada);
        QVERIFY(QTest::qWaitFor([&] { return added.isFinished(); }, 10000));
        const qint64 id = added.result();
        QFuture<void> logged = store->write<void>([id, text, link](db::Connection &connection) {
            Store::insertInteraction(connection, id, QDateTime::currentDateTimeUtc(),
                Interaction::Kind::sharedLink, QStringLiteral("Shared: ") + text, link, QString());
        });
        QVERIFY(QTest::qWaitFor([&] { return logged.isFinished(); }, 10000));
        const QString key = RecentFind::makeKey(text, link);
        QVERIFY(QTest::qWaitFor(
            [&] {
                const QList<RecentFind> finds = recentFinds(*store->network(), {});
                return std::any_of(
                    finds.cbegin(), finds.cend(), [&](const RecentFind &find) { return find.key == key; });
            },
            10000));
    }

    workspace->setDestination(Destination::keepWarm());
    workspace->share().setContent(text);
    QAction *action = item(title, menu);
    QVERIFY(action);
    QVERIFY(action->isEnabled());
    action->trigger();
    QCOMPARE(workspace->destination(), std::optional<Destination>(Destination::share()));
    QCOMPARE(workspace->share().isBlank(), replaced);
    QCOMPARE(workspace->share().content() == text, !replaced);
}

// The Go menu names the share page as the sidebar does, and Back and Forward also answer to
// Alt+Left and Alt+Right, as elsewhere on Linux.
void TestMainMenu::goMenuReadsAsLinuxDoes()
{
    QAction *newFind = item(QStringLiteral("goShare"), QStringLiteral("goMenu"));
    QVERIFY(newFind);
    QCOMPARE(newFind->text(), QStringLiteral("New Find"));
    QCOMPARE(newFind->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));

    QAction *back = item(QStringLiteral("back"), QStringLiteral("goMenu"));
    QAction *forward = item(QStringLiteral("forward"), QStringLiteral("goMenu"));
    QVERIFY(back && forward);
    QCOMPARE(back->shortcuts(),
        (QList<QKeySequence> {
            QKeySequence(Qt::CTRL | Qt::Key_BracketLeft), QKeySequence(Qt::ALT | Qt::Key_Left) }));
    QCOMPARE(forward->shortcuts(),
        (QList<QKeySequence> {
            QKeySequence(Qt::CTRL | Qt::Key_BracketRight), QKeySequence(Qt::ALT | Qt::Key_Right) }));
}

// File ▸ Quick Capture names its global keys as Linux writes them: Super, never Meta.
void TestMainMenu::quickCaptureNamesTheSuperKey()
{
    QAction *capture = item(QStringLiteral("quickCapture"), QStringLiteral("fileMenu"));
    QVERIFY(capture);
    QCOMPARE(capture->text(), QStringLiteral("Quick Capture\tSuper+Alt+E"));
    QVERIFY(!capture->text().contains(QStringLiteral("Meta")));
}

// File ▸ Import from the Web App…: the chooser, the import into the store and the alert that says
// what came in.
void TestMainMenu::importFromTheWebApp()
{
    QAction *import = item(QStringLiteral("importWebApp"), QStringLiteral("fileMenu"));
    QVERIFY(import && import->isEnabled());
    QVERIFY(import->shortcut().isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velka-backup.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"contacts": [{"id": 1, "firstName": "Ben", "lastName": "Okafor"}],
        "interactions": [{"contactId": 1, "date": "2024-01-01T00:00:00Z", "note": "hi"}]})");
    file.close();

    const auto shown = [](auto *&found) {
        using Widget = std::remove_pointer_t<std::remove_reference_t<decltype(found)>>;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *w = qobject_cast<Widget *>(window); w && w->isVisible()) {
                found = w;
                return true;
            }
        }
        return false;
    };
    import->trigger();
    QFileDialog *chooser = nullptr;
    QVERIFY(settle([&] { return shown(chooser); }));
    QCOMPARE(chooser->windowTitle(), QStringLiteral("Import from the Web App"));
    QCOMPARE(chooser->fileMode(), QFileDialog::ExistingFile);
    chooser->selectFile(path);
    static_cast<QDialog *>(chooser)->accept(); // the chooser's own accept, as its Open button

    QMessageBox *alert = nullptr;
    QVERIFY(settle([&] { return shown(alert); }));
    QCOMPARE(alert->text(), QStringLiteral("Your network is here"));
    // The launch seeded the sample network, which gives way to the real person.
    QCOMPARE(alert->informativeText(),
        QStringLiteral("Added 1 person and 1 history entry. The sample network was removed so it doesn’t mix "
                       "with real people."));
    QCOMPARE(alert->icon(), QMessageBox::Information);
    alert->accept();
    Store *store = m_app->launch().store();
    QVERIFY(settle([&] { return store->network()->contacts.size() == 1; }));
    QCOMPARE(store->network()->contacts.first().fullName(), QStringLiteral("Ben Okafor"));
}

// Cut, Copy, Paste and Select All act on the field with the focus, as every desktop application's
// Edit menu does.
void TestMainMenu::editMenuActsOnTheFocusedField()
{
    auto *field = new QLineEdit(m_app->mainScene());
    field->setText(QStringLiteral("Ada Lovelace"));
    field->show();
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    const QString edit = QStringLiteral("editMenu");
    for (const QString &name : { QStringLiteral("cut"), QStringLiteral("copy"), QStringLiteral("paste"),
             QStringLiteral("selectAll") }) {
        QVERIFY2(item(name, edit), qPrintable(name));
        QVERIFY(item(name, edit)->isEnabled());
    }
    QCOMPARE(item(QStringLiteral("copy"), edit)->shortcut(), QKeySequence(QKeySequence::Copy));

    field->deselect();
    item(QStringLiteral("selectAll"), edit)->trigger();
    QCOMPARE(field->selectedText(), QStringLiteral("Ada Lovelace"));
    QGuiApplication::clipboard()->clear();
    item(QStringLiteral("copy"), edit)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Ada Lovelace"));
    item(QStringLiteral("cut"), edit)->trigger();
    QCOMPARE(field->text(), QString());
    item(QStringLiteral("paste"), edit)->trigger();
    item(QStringLiteral("paste"), edit)->trigger();
    QCOMPARE(field->text(), QStringLiteral("Ada LovelaceAda Lovelace"));
    delete field;
}

// New Contact and New Project are in the File menu whatever the sidebar shows; each names Ctrl+N on
// the page where that key makes it, and never claims the key (oneOwnerPerKey).
void TestMainMenu::newContactAndProjectFromTheFileMenu()
{
    Workspace *workspace = m_app->workspace();
    workspace->setDestination(Destination::keepWarm());
    QAction *contact = item(QStringLiteral("newContact"), QStringLiteral("fileMenu"));
    QAction *project = item(QStringLiteral("newProject"), QStringLiteral("fileMenu"));
    QVERIFY(contact && project);
    QVERIFY(contact->shortcuts().isEmpty() && project->shortcuts().isEmpty());
    QCOMPARE(project->text(), QStringLiteral("New Project…\tCtrl+N"));
    QCOMPARE(contact->text(), QStringLiteral("New Contact"));

    contact->trigger();
    QVERIFY(workspace->destination() && workspace->destination()->is(Destination::Kind::Contacts));
    QVERIFY(workspace->personDraft().draft().has_value());
    QCOMPARE(contact->text(), QStringLiteral("New Contact\tCtrl+N"));
    QCOMPARE(project->text(), QStringLiteral("New Project…"));
    workspace->personDraft().clear();

    project->trigger();
    QVERIFY(workspace->destination() && workspace->destination()->is(Destination::Kind::KeepWarm));
    QVERIFY(workspace->projectRequest().has_value());
    workspace->setProjectRequest(std::nullopt);
}

void TestMainMenu::aboutSaysVersionFolderAndLicence()
{
    QAction *about = item(QStringLiteral("about"), QStringLiteral("helpMenu"));
    QVERIFY(about);
    QVERIFY(about->isEnabled());
    const QString text
        = MainMenu::aboutText(QStringLiteral("1.2.3"), QStringLiteral("/home/ada/.local/share/x"));
    QVERIFY(text.startsWith(QStringLiteral("Version 1.2.3\n")));
    QVERIFY(text.contains(QStringLiteral("/home/ada/.local/share/x")));
    QVERIFY(text.contains(QStringLiteral("All rights reserved.")));
    QVERIFY(text.contains(QStringLiteral("SIL Open Font License 1.1")));

    about->trigger();
    QMessageBox *box = nullptr;
    QTRY_VERIFY((box = m_app->mainScene()->findChild<QMessageBox *>(QStringLiteral("aboutVelka"))));
    QVERIFY(box->informativeText().contains(dataFolder()));
    box->close();
}

VELKA_TEST_WIDGETS_MAIN(TestMainMenu)
} // namespace tst_mainmenu
#include "tst_mainmenu.moc"
