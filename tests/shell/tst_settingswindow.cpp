#include "shell/settingswindow.h"
#include "platform/defaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cmath>

namespace {

template <class T> T *findByText(QWidget *root, const QString &text)
{
    for (T *widget : root->findChildren<T *>()) {
        if (widget->text() == text)
            return widget;
    }
    return nullptr;
}

QLabel *findLabel(QWidget *root, const QString &text)
{
    return findByText<QLabel>(root, text);
}

} // namespace

class TestSettingsWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabsInOrder();
    void requestedTabIsAppliedAndCleared();
    void firstLaunchDefaults();
    void togglesFollowTheKeysLive();
    void lastBackupText();
    void removeAllDataIsThereButDisabled();
};

void TestSettingsWindow::tabsInOrder()
{
    Workspace workspace;
    Defaults defaults;
    SettingsWindow window(workspace, SettingsTab::general, defaults);
    QTabWidget *tabs = window.tabs();
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->tabText(0), QStringLiteral("General"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Keep Warm"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("AI Apps"));
    QCOMPARE(tabs->tabText(3), QStringLiteral("Your Data"));
    QCOMPARE(window.tab(), SettingsTab::general);
    // Updates come from the package manager: no update rows.
    QVERIFY(!findByText<QCheckBox>(&window, QStringLiteral("Check for updates automatically")));
}

void TestSettingsWindow::requestedTabIsAppliedAndCleared()
{
    Workspace workspace;
    Defaults defaults;
    workspace.setSettingsTab(SettingsTab::data);
    SettingsWindow window(workspace, SettingsTab::general, defaults);
    QCOMPARE(window.tab(), SettingsTab::data);
    QVERIFY(!workspace.settingsTab());
    window.setTab(SettingsTab::general);
    workspace.setSettingsTab(SettingsTab::aiApps);
    QCOMPARE(window.tab(), SettingsTab::aiApps);
    QVERIFY(!workspace.settingsTab());
}

void TestSettingsWindow::firstLaunchDefaults()
{
    Workspace workspace;
    Defaults defaults;
    SettingsWindow window(workspace, SettingsTab::general, defaults);
    QVERIFY(findByText<QCheckBox>(&window, QStringLiteral("Show Velka in the menu bar"))->isChecked());
    QVERIFY(!findByText<QCheckBox>(&window, QStringLiteral("Messages"))->isChecked());
    QVERIFY(!findByText<QCheckBox>(&window, QStringLiteral("Calendar"))->isChecked());
    QVERIFY(!findByText<QCheckBox>(&window, QStringLiteral("Meeting briefs"))->isChecked());
    // Without an on-device model both model toggles show off and cannot change.
    QCheckBox *readNotes
        = findByText<QCheckBox>(&window, QStringLiteral("Read notes with Apple Intelligence"));
    QVERIFY(!readNotes->isChecked());
    QVERIFY(!readNotes->isEnabled());
    QLabel *warning
        = findLabel(&window, QStringLiteral("Briefs need Calendar — turn it on under Automatic history."));
    QVERIFY(warning->isHidden());
    // Nothing was written by showing the window.
    QCOMPARE(defaults.keys(), QStringList());
}

void TestSettingsWindow::togglesFollowTheKeysLive()
{
    Workspace workspace;
    Defaults defaults;
    SettingsWindow window(workspace, SettingsTab::keepWarm, defaults);
    QCheckBox *goingCold
        = findByText<QCheckBox>(&window, QStringLiteral("Who’s going cold, each weekday morning"));
    QComboBox *hour = nullptr;
    for (QComboBox *box : window.findChildren<QComboBox *>()) {
        if (box->count() == 7)
            hour = box;
    }
    QVERIFY(hour);
    QVERIFY(hour->parentWidget()->isHidden());
    goingCold->setChecked(true);
    QCOMPARE(defaults.boolValue(QStringLiteral("nudge.goingCold")), true);
    QVERIFY(!hour->parentWidget()->isHidden());
    QCOMPARE(hour->currentData().toInt(), 9);
    hour->setCurrentIndex(0);
    QCOMPARE(defaults.intValue(QStringLiteral("nudge.hour")), 6);

    // Meeting briefs without Calendar warn; Calendar turned on elsewhere hides the warning.
    QLabel *warning
        = findLabel(&window, QStringLiteral("Briefs need Calendar — turn it on under Automatic history."));
    defaults.setBool(QStringLiteral("nudge.meetings"), true);
    QVERIFY(findByText<QCheckBox>(&window, QStringLiteral("Meeting briefs"))->isChecked());
    QVERIFY(!warning->isHidden());
    defaults.setBool(QStringLiteral("history.calendar"), true);
    QVERIFY(findByText<QCheckBox>(&window, QStringLiteral("Calendar"))->isChecked());
    QVERIFY(warning->isHidden());
}

void TestSettingsWindow::lastBackupText()
{
    QCOMPARE(SettingsWindow::lastBackupText(0), QStringLiteral("Not backed up yet"));
    QCOMPARE(SettingsWindow::lastBackupText(-5), QStringLiteral("Not backed up yet"));
    QCOMPARE(SettingsWindow::lastBackupText(std::nan("")), QStringLiteral("Not backed up yet"));
    QVERIFY(SettingsWindow::lastBackupText(787078811).startsWith(QStringLiteral("Last backed up ")));

    Workspace workspace;
    Defaults defaults;
    SettingsWindow window(workspace, SettingsTab::data, defaults);
    QVERIFY(findLabel(&window, QStringLiteral("Not backed up yet")));
    defaults.setDouble(QStringLiteral("backup.last"), 787078811);
    QVERIFY(findLabel(&window, SettingsWindow::lastBackupText(787078811)));
}

void TestSettingsWindow::removeAllDataIsThereButDisabled()
{
    Workspace workspace;
    Defaults defaults;
    SettingsWindow window(workspace, SettingsTab::data, defaults);
    QPushButton *remove = findByText<QPushButton>(&window, QStringLiteral("Remove All Data…"));
    QVERIFY(remove);
    QVERIFY(!remove->isEnabled());
    QVERIFY(findByText<QPushButton>(&window, QStringLiteral("Back Up…")));
    QPushButton *backUp = findByText<QPushButton>(&window, QStringLiteral("Back Up…"));
    backUp->click();
    QVERIFY(workspace.backupRequest());
    QCOMPARE(workspace.backupRequest()->kind, BackupRequest::Kind::backUp);
}

int main(int argc, char *argv[])
{
    qputenv("XCTestConfigurationFilePath", "");
    QApplication app(argc, argv);
    TestSettingsWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settingswindow.moc"
