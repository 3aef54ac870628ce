// The command bar's panel offscreen, driven as a user would from the keyboard: type, move down,
// Return runs the row and closes the bar; Tab keeps the focus; nothing found says so.

#include "commands/views/commandbarpanel.h"
#include "support/encryptedstore.h"
#include "support/testmain.h"
#include "ui/textsize.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

namespace tst_commandbarpanel {

class TestCommandBarPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void typeMoveDownAndReturn();
    void keysThatStayInTheField();
    void nothingFound();
    void placeholderFitsLargerText();
    void rowsForScreenReaders();

private:
    std::unique_ptr<EncryptedStore> s;
    std::unique_ptr<Workspace> m_workspace;
    std::unique_ptr<CommandBarPanel> m_panel;
    int m_settings = 0;
};

void TestCommandBarPanel::init()
{
    s = std::make_unique<EncryptedStore>();
    QVERIFY(s->loaded());
    Contact ann;
    ann.firstName = QStringLiteral("Ann");
    ann.lastName = QStringLiteral("Lee");
    s->add(ann);
    m_workspace = std::make_unique<Workspace>();
    m_workspace->setDestination(Destination::keepWarm());
    CommandEnvironment env;
    env.store = s->store.get();
    env.workspace = m_workspace.get();
    env.openSettings = [this] { ++m_settings; };
    m_panel = std::make_unique<CommandBarPanel>(env);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    m_panel->activateWindow();
    m_panel->field()->setFocus();
    m_workspace->openCommandBar();
}

void TestCommandBarPanel::cleanup()
{
    m_panel.reset();
    m_workspace.reset();
    s.reset();
}

void TestCommandBarPanel::typeMoveDownAndReturn()
{
    // "new" lists New Contact, New Find, New Circle… and New Project…: Down twice is the circle.
    QTest::keyClicks(m_panel->field(), QStringLiteral("new"));
    QCOMPARE(m_panel->bar()->current()->id, QStringLiteral("new-contact"));
    QTest::keyClick(m_panel->field(), Qt::Key_Down);
    QTest::keyClick(m_panel->field(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(m_panel->bar()->current()->id, QStringLiteral("new-circle"));
    QVERIFY(m_panel->list()->isVisible());
    QTest::keyClick(m_panel->field(), Qt::Key_Return);
    QVERIFY(m_workspace->circleRequest());
    QVERIFY(!m_workspace->showsCommandBar());
    // An action leaves the focus where it was rather than handing it to the list.
    QVERIFY(!m_workspace->listWantsFocus());
}

void TestCommandBarPanel::keysThatStayInTheField()
{
    QTest::keyClicks(m_panel->field(), QStringLiteral("se"));
    QTest::keyClick(m_panel->field(), Qt::Key_Tab);
    QVERIFY(m_panel->field()->hasFocus());
    // Control with Shift types the letter instead of moving.
    const QString before = m_panel->bar()->current()->id;
    QTest::keyClick(m_panel->field(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(m_panel->bar()->current()->id, m_panel->bar()->visibleCommands().first().id);
    Q_UNUSED(before);
    QTest::keyClick(m_panel->field(), Qt::Key_Escape);
    QVERIFY(!m_workspace->showsCommandBar());
}

void TestCommandBarPanel::nothingFound()
{
    QTest::keyClicks(m_panel->field(), QStringLiteral("qqqq"));
    QVERIFY(!m_panel->list()->isVisible());
    QVERIFY(m_panel->emptyText()->isVisible());
    QCOMPARE(m_panel->emptyText()->text(),
        QStringLiteral("Nothing called “qqqq”. Try a name, a circle, or what you want to do."));
}

void TestCommandBarPanel::placeholderFitsLargerText()
{
    const auto fits = [this] {
        m_panel->resize(m_panel->sizeHint());
        QCoreApplication::processEvents();
        const QLineEdit *field = m_panel->field();
        return QFontMetrics(field->font()).horizontalAdvance(field->placeholderText())
            <= field->contentsRect().width();
    };
    QCOMPARE(m_panel->sizeHint().width(), CommandBarPanel::panelWidth);
    QVERIFY(fits());

    TextSize::shared().setScale(1.5);
    QVERIFY(m_panel->sizeHint().width() > CommandBarPanel::panelWidth);
    QVERIFY(fits());
    TextSize::shared().setScale(1.0);
    QCOMPARE(m_panel->sizeHint().width(), CommandBarPanel::panelWidth);

    // Inside a window the panel never grows past the room the window leaves.
    QCOMPARE(CommandBarPanel::widthFor(900, 27, 700), 700);
    QCOMPARE(CommandBarPanel::widthFor(100, 27, 700), CommandBarPanel::panelWidth);
}

void TestCommandBarPanel::rowsForScreenReaders()
{
    QTest::keyClicks(m_panel->field(), QStringLiteral("new"));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_panel->list());
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->childCount(), m_panel->list()->model()->rowCount());

    // The section title is a heading; the rows are buttons, the current one selected.
    QAccessibleInterface *header = list->child(0);
    QCOMPARE(header->role(), QAccessible::Heading);
    QVERIFY(!header->actionInterface());
    QAccessibleInterface *first = list->child(1);
    QAccessibleInterface *second = list->child(2);
    QCOMPARE(first->role(), QAccessible::Button);
    QCOMPARE(first->text(QAccessible::Name), QStringLiteral("New Contact"));
    QVERIFY(first->state().selected);
    QVERIFY(!second->state().selected);
    QCOMPARE(list->indexOfChild(second), 2);
    QCOMPARE(list->focusChild(), first);

    QTest::keyClick(m_panel->field(), Qt::Key_Down);
    QVERIFY(!first->state().selected);
    QVERIFY(second->state().selected);

    // The default action runs the row as a click does.
    QVERIFY(second->actionInterface());
    QCOMPARE(second->actionInterface()->actionNames().first(), QAccessibleActionInterface::pressAction());
    const QString id = m_panel->bar()->current()->id;
    QCOMPARE(id, QStringLiteral("new-find"));
    second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(!m_workspace->showsCommandBar());
}

VELKA_TEST_WIDGETS_MAIN(TestCommandBarPanel)
} // namespace tst_commandbarpanel
#include "tst_commandbarpanel.moc"
