// Message boxes show names as typed, never as markup.

#include "support/testmain.h"
#include "ui/views/plainmessagebox.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

namespace tst_plainmessagebox {

class TestPlainMessageBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void markupReadsAsTyped_data();
    void markupReadsAsTyped();
};

void TestPlainMessageBox::markupReadsAsTyped_data()
{
    QTest::addColumn<bool>("informativeFirst"); // the informative text set before the helper runs
    QTest::newRow("informative text set after") << false;
    QTest::newRow("informative text set before") << true;
}

void TestPlainMessageBox::markupReadsAsTyped()
{
    QFETCH(bool, informativeFirst);
    const QString name = QStringLiteral("<b>Launch</b> <a href=\"https://example.com\">party</a>");
    QMessageBox box;
    if (informativeFirst)
        box.setInformativeText(QStringLiteral("About ") + name);
    plainMessageBox(&box);
    box.setText(QStringLiteral("Delete ") + name + u'?');
    if (!informativeFirst)
        box.setInformativeText(QStringLiteral("About ") + name);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    QCOMPARE(box.textFormat(), Qt::PlainText);
    int texts = 0;
    for (const QLabel *label : box.findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            continue;
        ++texts;
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }
    QCOMPARE(texts, 2);
}

VELKA_TEST_WIDGETS_MAIN(TestPlainMessageBox)
} // namespace tst_plainmessagebox
#include "tst_plainmessagebox.moc"
