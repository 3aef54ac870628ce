/*
 * Checks the window shown when Velka can't open its data: its texts, its three buttons and its
 * layout. The window only emits a signal when a button is clicked and leaves the action to whoever
 * is connected, so the tests count signals and nothing is really quit or retried. The layout test
 * runs a long reason through several window sizes and text scales. The scale is shared by the
 * whole process, so it is set before the window is built and put back afterwards.
 */
#include "shell/views/launchfailure.h"
#include "support/testmain.h"
#include "ui/textsize.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace tst_launchfailure {

class TestLaunchFailure : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textsAndButtons();
    void messageIsPlainText();
    void wholeReasonShowsAtAnySize_data();
    void wholeReasonShowsAtAnySize();
};

void TestLaunchFailure::textsAndButtons()
{
    // Declared before the window, so the counters that the lambdas capture by reference outlive
    // the connections.
    int revealed = 0, quits = 0, retries = 0;
    LaunchFailure screen(QStringLiteral("Velka couldn’t read the key for your data."));
    connect(&screen, &LaunchFailure::tryAgainRequested, this, [&retries] { ++retries; });
    connect(&screen, &LaunchFailure::showDataFolderRequested, this, [&revealed] { ++revealed; });
    connect(&screen, &LaunchFailure::quitRequested, this, [&quits] { ++quits; });
    screen.show();
    QCOMPARE(screen.titleLabel()->text(), QStringLiteral("Velka couldn’t open your data"));
    // The reason given to the constructor follows a fixed sentence saying that nothing was changed
    // or deleted.
    QCOMPARE(screen.descriptionLabel()->text(),
        QStringLiteral("Nothing was changed or deleted. Velka couldn’t read the key for your data."));
    QCOMPARE(screen.showFolderButton()->text(), QStringLiteral("Show Data Folder in Files"));
    QCOMPARE(screen.quitButton()->text(), QStringLiteral("Quit Velka"));
    // Pins the object name as well as the accessor, so a lookup by name finds the same button.
    QCOMPARE(screen.findChild<QPushButton *>(QStringLiteral("tryAgainButton")), screen.tryAgainButton());
    QCOMPARE(screen.tryAgainButton()->text(), QStringLiteral("Try Again"));
    QVERIFY(screen.minimumWidth() >= 520 && screen.minimumHeight() >= 360);
    QTest::mouseClick(screen.showFolderButton(), Qt::LeftButton);
    QTest::mouseClick(screen.quitButton(), Qt::LeftButton);
    QTest::mouseClick(screen.tryAgainButton(), Qt::LeftButton);
    // With one click on each button, a count of exactly 1 everywhere shows that no button sets off
    // another's signal or fires twice.
    QCOMPARE(retries, 1);
    QCOMPARE(revealed, 1);
    QCOMPARE(quits, 1);
}

void TestLaunchFailure::messageIsPlainText()
{
    // A reason may contain something that looks like markup. Left to detect the format itself, a
    // label would show this one in bold and swallow the tags.
    LaunchFailure screen(QStringLiteral("<b>/home/ada</b>"));
    QCOMPARE(screen.descriptionLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(screen.titleLabel()->textFormat(), Qt::PlainText);
    // Buttons without actions do nothing.
    QTest::mouseClick(screen.showFolderButton(), Qt::LeftButton);
}

void TestLaunchFailure::wholeReasonShowsAtAnySize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("textScale");
    for (const double scale : { 0.85, 1.0, 1.5 }) {
        // Rounded because a product such as 0.85 × 100 may fall just short of a whole number;
        // cutting it off could then name the row 84%.
        const QString percent = QString::number(qRound(scale * 100)) + u'%';
        // The same 520 × 360 that the window is required to have as its minimum, and so the
        // tightest case for the text.
        QTest::newRow(qPrintable(QStringLiteral("smallest, ") + percent)) << QSize(520, 360) << scale;
        QTest::newRow(qPrintable(QStringLiteral("default window, ") + percent)) << QSize(1180, 740) << scale;
        QTest::newRow(qPrintable(QStringLiteral("wide, ") + percent)) << QSize(2400, 900) << scale;
    }
}

// The reason is never cut: every line of the description fits in the label, which stays within the
// screen and no wider than its column.
void TestLaunchFailure::wholeReasonShowsAtAnySize()
{
    QFETCH(QSize, size);
    QFETCH(double, textScale);
    // Set before the window is made, so it is built at this scale from the start.
    TextSize::shared().setScale(textScale);
    const QString reason = QStringLiteral(
        "The login keyring is locked, so Velka couldn’t read the key that opens your data. Unlock the "
        "keyring (for example by logging in again) and start Velka again.");
    LaunchFailure screen(reason);
    screen.resize(size);
    screen.show();
    // Sizes are only final once the window is shown and laid out, so the label is not measured
    // before that.
    QVERIFY(QTest::qWaitForWindowExposed(&screen));

    const QLabel *label = screen.descriptionLabel();
    // The lower bound catches a label squeezed into a narrow strip, which could still be tall
    // enough for its text; 480 is the width of the column.
    QVERIFY(label->width() > 200);
    QVERIFY(label->width() <= 480);
    // heightForWidth() gives the height the wrapped text needs at the label's actual width.
    // Anything less would cut off its last lines.
    QVERIFY2(label->height() >= label->heightForWidth(label->width()),
        qPrintable(QStringLiteral("%1 high, needs %2")
                       .arg(label->height())
                       .arg(label->heightForWidth(label->width()))));
    // The label's position is relative to its parent, so it is mapped to the window before the two
    // are compared.
    const QRect onScreen(label->mapTo(&screen, QPoint(0, 0)), label->size());
    QVERIFY(screen.rect().contains(onScreen));
    // Centred across the window.
    QVERIFY(qAbs(onScreen.center().x() - screen.rect().center().x()) <= 2);
    // Puts back the normal scale for the tests that follow in this process.
    TextSize::shared().setScale(1.0);
}

VELKA_TEST_WIDGETS_MAIN(TestLaunchFailure)
} // namespace tst_launchfailure
#include "tst_launchfailure.moc"
