// Shortcuts named in texts read as Linux writes them.

#include "support/testmain.h"
#include "ui/shortcuttext.h"

#include <QTest>

namespace tst_shortcuttext {

class TestShortcutText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void text_data();
    void text();
};

// Each row pairs a key sequence with its exact text.
void TestShortcutText::text_data()
{
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<QString>("text");
    QTest::newRow("command") << QKeySequence(Qt::CTRL | Qt::Key_N) << "Ctrl+N";
    QTest::newRow("command shift") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C) << "Ctrl+Shift+C";
    QTest::newRow("the logo key is Super") << QKeySequence(Qt::META | Qt::ALT | Qt::Key_E) << "Super+Alt+E";
    // The modifiers come out in a fixed order, with Ctrl before Alt, although they are combined
    // here the other way round.
    QTest::newRow("Super with control")
        << QKeySequence(Qt::META | Qt::ALT | Qt::CTRL | Qt::Key_E) << "Super+Ctrl+Alt+E";
    QTest::newRow("undo") << QKeySequence(QKeySequence::Undo) << "Ctrl+Z";
    // The first plus joins the parts and the second is the key itself.
    QTest::newRow("plus stays a key") << QKeySequence(Qt::CTRL | Qt::Key_Plus) << "Ctrl++";
}

void TestShortcutText::text()
{
    QFETCH(QKeySequence, shortcut);
    QFETCH(QString, text);
    QCOMPARE(shortcutText(shortcut), text);
    // The hint is the same text in parentheses, such as "(Ctrl+N)".
    QCOMPARE(shortcutHint(shortcut), u'(' + text + u')');
    // Guards all rows, also those without the logo key, against Qt's own name for it.
    QVERIFY(!shortcutText(shortcut).contains(QLatin1String("Meta")));
}

VELKA_TEST_WIDGETS_MAIN(TestShortcutText)
} // namespace tst_shortcuttext
#include "tst_shortcuttext.moc"
