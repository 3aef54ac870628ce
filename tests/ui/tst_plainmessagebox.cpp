// Message boxes show names as typed, never as markup, and are wide enough for their whole title.

#include "support/testmain.h"
#include "ui/textsize.h"
#include "ui/views/appfonts.h"
#include "ui/views/controlstyle.h"
#include "ui/views/plainmessagebox.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

namespace tst_plainmessagebox {

// Each test has a table: one covers the order in which the texts are set, the other the text
// scale.
class TestPlainMessageBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void markupReadsAsTyped_data();
    void markupReadsAsTyped();
    void theWholeTitleFits_data();
    void theWholeTitleFits();
};

void TestPlainMessageBox::markupReadsAsTyped_data()
{
    QTest::addColumn<bool>("informativeFirst"); // the informative text set before the helper runs
    // The box may have its informative text before or after plainMessageBox() runs, and the helper
    // has to cover both.
    QTest::newRow("informative text set after") << false;
    QTest::newRow("informative text set before") << true;
}

void TestPlainMessageBox::markupReadsAsTyped()
{
    QFETCH(bool, informativeFirst);
    // A message box guesses the format of its text by default and would show these tags as bold
    // text and a link.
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
    // Counts the labels that carry text. Empty ones, such as a label that holds just an icon, are
    // passed over because their format does not matter.
    int texts = 0;
    for (const QLabel *label : box.findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            continue;
        ++texts;
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }
    // Exactly the main and the informative text. The count keeps the loop from passing when it has
    // found no label at all.
    QCOMPARE(texts, 2);
}

void TestPlainMessageBox::theWholeTitleFits_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("100 %") << 1.0;
    QTest::newRow("150 %") << 1.5;
}

// The title bar reads "Delete 4 People? — Velka": the application's name comes after the title,
// and the window's icon and buttons share the bar.
void TestPlainMessageBox::theWholeTitleFits()
{
    QFETCH(double, scale);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Velka"));
    TextSize::shared().set(scale);
    // Called after the scale is set, so the box below is made with the enlarged font.
    useAppFont();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Delete 4 People?"),
        QStringLiteral("Delete 4 People?"), QMessageBox::Cancel);
    // Called before show(), so the box opens at the width its title needs.
    fitTitle(&box);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QFont bold = box.font();
    // The title is measured in bold, which is usually the wider setting, so the check does not
    // depend on a light title font.
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // An estimate of the title bar's height from the text. Four times this is added to the title's
    // width as room for the icon and the buttons.
    const int bar = metrics.height() + 10;
    QVERIFY2(box.width() >= metrics.horizontalAdvance(QStringLiteral("Delete 4 People? — Velka")) + 4 * bar,
        qPrintable(QString::number(box.width())));
    // The scale and the application font are shared by the whole process, so both are put back for
    // whatever runs next.
    TextSize::shared().set(1.0);
    useAppFont();
}

VELKA_TEST_WIDGETS_MAIN(TestPlainMessageBox)
} // namespace tst_plainmessagebox
#include "tst_plainmessagebox.moc"
