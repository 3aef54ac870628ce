// A window-wide shortcut runs its action while the cursor is in a text field that would otherwise
// take the key (Ctrl+K deletes to the end of a line on Linux), and only in its own window.

#include "support/testmain.h"
#include "ui/views/windowshortcut.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace tst_windowshortcut {

// A line edit that takes Ctrl+K for itself and empties the rest of the line with it, as the
// desktop's key bindings make every line edit do (the offscreen test platform binds nothing).
class GreedyField : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride && isCtrlK(static_cast<QKeyEvent *>(event))) {
            event->accept();
            return true;
        }
        return QLineEdit::event(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (isCtrlK(event))
            setText(text().left(cursorPosition()));
        else
            QLineEdit::keyPressEvent(event);
    }

private:
    static bool isCtrlK(const QKeyEvent *event)
    {
        return event->key() == Qt::Key_K && event->modifiers() == Qt::ControlModifier;
    }
};

class TestWindowShortcut : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theActionWinsOverTheField_data();
    void theActionWinsOverTheField();
};

void TestWindowShortcut::theActionWinsOverTheField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("runs");
    QTest::newRow("a field that takes the key") << QStringLiteral("greedy") << true << true;
    QTest::newRow("line edit") << QStringLiteral("line") << true << true;
    QTest::newRow("text edit") << QStringLiteral("text") << true << true;
    QTest::newRow("a disabled action leaves the key to the field")
        << QStringLiteral("greedy") << false << false;
    QTest::newRow("a field of another window keeps its key") << QStringLiteral("other") << true << false;
}

void TestWindowShortcut::theActionWinsOverTheField()
{
    QFETCH(QString, field);
    QFETCH(bool, enabled);
    QFETCH(bool, runs);

    QMainWindow window;
    QAction *goToAnything = window.menuBar()->addMenu(QStringLiteral("&Go"))->addAction(QStringLiteral("Go"));
    goToAnything->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    goToAnything->setEnabled(enabled);
    WindowShortcut precedence(goToAnything, &window);
    QSignalSpy triggered(goToAnything, &QAction::triggered);

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    auto *line = new QLineEdit(QStringLiteral("hello world"));
    auto *text = new QPlainTextEdit(QStringLiteral("hello world"));
    auto *greedy = new GreedyField(QStringLiteral("hello world"));
    layout->addWidget(line);
    layout->addWidget(text);
    layout->addWidget(greedy);
    window.setCentralWidget(central);
    QWidget other;
    auto *otherLine = new GreedyField(QStringLiteral("hello world"), &other);

    QWidget *target = line;
    if (field == QLatin1String("text"))
        target = text;
    if (field == QLatin1String("greedy"))
        target = greedy;
    QWidget *shown = &window;
    if (field == QLatin1String("other")) {
        target = otherLine;
        shown = &other;
    }
    shown->show();
    QApplication::setActiveWindow(shown);
    QVERIFY(QTest::qWaitForWindowActive(shown));
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    // The cursor at the start: the field's own Ctrl+K would empty it.
    if (auto *edit = qobject_cast<QLineEdit *>(target))
        edit->setCursorPosition(0);
    else
        text->moveCursor(QTextCursor::Start);

    QTest::keyClick(target, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(triggered.size(), runs ? 1 : 0);
    const QString left = target == text ? text->toPlainText() : static_cast<QLineEdit *>(target)->text();
    if (runs)
        QCOMPARE(left, QStringLiteral("hello world"));
    else if (QKeySequence::keyBindings(QKeySequence::DeleteEndOfLine)
                 .contains(QKeySequence(Qt::CTRL | Qt::Key_K)))
        QCOMPARE(left, QString());
}

VELKA_TEST_WIDGETS_MAIN(TestWindowShortcut)
} // namespace tst_windowshortcut
#include "tst_windowshortcut.moc"
