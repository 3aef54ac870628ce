#include "shell/views/launchfailure.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

class TestLaunchFailure : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textsAndButtons();
    void messageIsPlainText();
};

void TestLaunchFailure::textsAndButtons()
{
    int revealed = 0, quits = 0;
    LaunchFailure screen(
        QStringLiteral("Velka couldn’t read the key for your data."), [&revealed] { ++revealed; },
        [&quits] { ++quits; });
    screen.show();
    QCOMPARE(screen.titleLabel()->text(), QStringLiteral("Velka couldn’t open your data"));
    QCOMPARE(screen.descriptionLabel()->text(),
        QStringLiteral("Nothing was changed or deleted. Velka couldn’t read the key for your data."));
    QCOMPARE(screen.showFolderButton()->text(), QStringLiteral("Show Data Folder in Files"));
    QCOMPARE(screen.quitButton()->text(), QStringLiteral("Quit Velka"));
    QVERIFY(screen.minimumWidth() >= 520 && screen.minimumHeight() >= 360);
    QTest::mouseClick(screen.showFolderButton(), Qt::LeftButton);
    QTest::mouseClick(screen.quitButton(), Qt::LeftButton);
    QCOMPARE(revealed, 1);
    QCOMPARE(quits, 1);
}

void TestLaunchFailure::messageIsPlainText()
{
    LaunchFailure screen(QStringLiteral("<b>/home/ada</b>"), {}, {});
    QCOMPARE(screen.descriptionLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(screen.titleLabel()->textFormat(), Qt::PlainText);
    // Buttons without actions do nothing.
    QTest::mouseClick(screen.showFolderButton(), Qt::LeftButton);
}

QTEST_MAIN(TestLaunchFailure)
#include "tst_launchfailure.moc"
