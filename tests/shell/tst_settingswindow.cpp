/*
 * Exercises the settings window through its real widgets: tests find controls by object name or
 * text, operate them, and check the stored keys, emitted signals or workspace requests that
 * follow. The opposite direction is covered too, with a key, status or listener changed from
 * outside and the open window expected to follow. Window tests build their own Workspace and
 * Defaults first and the SettingsWindow last, so the window is destroyed before the objects it was
 * given. Geometry tests show the window and retry, because layout and window placement settle over
 * several event loop turns. The entry function keeps the standard defaults in memory before it
 * creates the application and runs the test class.
 */
#include "aiapps/installedhelper.h"
#include "aiapps/mcplistener.h"
#include "history/automatichistory.h"
#include "people/views/inlinenotice.h"
#include "platform/defaults.h"
#include "platform/urlopener.h"
#include "shell/views/datasettingstab.h"
#include "shell/views/keepwarmsettingstab.h"
#include "shell/views/settingswindow.h"
#include "store/store.h"
#include "support/encryptedstore.h"
#include "support/eventloop.h"
#include "support/pseudotranslation.h"
#include "support/testmain.h"
#include "ui/textsize.h"
#include "ui/views/mononums.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

#include <cmath>

namespace tst_settingswindow {

namespace {

// Searches the whole tree below root, hidden widgets included, and returns the first widget whose
// text matches exactly, or null if there is none. A match therefore says nothing about visibility,
// which callers check separately.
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

// Qt Test runs the private slots in the order declared here. A slot ending in _data is not a test
// of its own: it fills the table for the slot of the same name, which then runs once per row.
class TestSettingsWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabsInOrder();
    void requestedTabIsAppliedAndCleared();
    void firstLaunchDefaults();
    void togglesFollowTheKeysLive();
    void lastBackupText();
    void removeAllDataAsksTheApplication();
    void showInFilesSaysWhenNothingShowsIt();
    void titleIsTheWindowsOwn();
    void hourLabels_data();
    void hourLabels();
    void statusLinesStandUnderTheirToggles();
    void automaticHistoryRows();
    void messagesRowOnlyWithAChatDatabase_data();
    void messagesRowOnlyWithAChatDatabase();
    void windowFitsTheShownTab_data();
    void windowFitsTheScreen_data();
    void windowFitsTheScreen();
    void placement_data();
    void placement();
    void opensCentredOnTheMainWindow();
    void windowFitsTheShownTab();
    void textsNameThisSystemsThings_data();
    void textsNameThisSystemsThings();
    void aiAppsTabWorksTheListener();
    void namedControlsReadAsWritten_data();
    void namedControlsReadAsWritten();
    void isTranslatedWhole_data();
    void isTranslatedWhole();
};

// The controls a test drives are found by name; their words stay the ones the window is written with.
void TestSettingsWindow::namedControlsReadAsWritten_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // The object name doubles as the row's tag, so a failure names the control. The tab travels as
    // an int and is cast back to SettingsTab in the test.
    const auto row = [](SettingsTab tab, const char *name, const QString &text) {
        QTest::newRow(name) << int(tab) << QString::fromLatin1(name) << text;
    };
    row(SettingsTab::general, "menuBar.show", QStringLiteral("Show Velka in the system tray"));
    row(SettingsTab::keepWarm, "history.messages", QStringLiteral("Messages"));
    row(SettingsTab::keepWarm, "history.calendar", QStringLiteral("Calendar"));
    row(SettingsTab::keepWarm, "nudge.meetings", QStringLiteral("Meeting briefs"));
    // The expected text has a typographic apostrophe, and the button texts below use the single
    // ellipsis character. Straight quotes or three dots would fail the comparison.
    row(SettingsTab::keepWarm, "nudge.goingCold", QStringLiteral("Who’s going cold, each weekday morning"));
    row(SettingsTab::data, "showInFiles", QStringLiteral("Show in Files"));
    row(SettingsTab::data, "backUp", QStringLiteral("Back Up…"));
    row(SettingsTab::data, "removeAllData", QStringLiteral("Remove All Data…"));
}

void TestSettingsWindow::namedControlsReadAsWritten()
{
    QFETCH(int, tab);
    QFETCH(QString, name);
    QFETCH(QString, text);
    Workspace workspace;
    Defaults defaults;
    SettingsWindow window(workspace, SettingsTab(tab), defaults);
    // QAbstractButton is the common base of check boxes and push buttons, so one lookup serves
    // both kinds of row.
    auto *control = window.findChild<QAbstractButton *>(name);
    QVERIFY(control);
    QCOMPARE(control->text(), text);
}

// Under a made-up translation each tab shows only translated texts.
void TestSettingsWindow::isTranslatedWhole_data()
{
    QTest::addColumn<int>("tab");
    QTest::newRow("general") << int(SettingsTab::general);
    QTest::newRow("keep warm") << int(SettingsTab::keepWarm);
    QTest::newRow("your data") << int(SettingsTab::data);
}

void TestSettingsWindow::isTranslatedWhole()
{
    QFETCH(int, tab);
    // Created before the window, so that texts looked up while the window is being built already
    // pass through the made-up translation.
    PseudoTranslation pseudo;
    Workspace workspace;
    Defaults defaults;
    SettingsWindow window(workspace, SettingsTab(tab), defaults);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Page texts are taken from the current tab only, which is why there is a row per tab. The tab
    // titles are checked in full for every row.
    QStringList unwrapped = PseudoTranslation::unwrappedTexts(*window.tabs()->currentWidget());
    for (int i = 0; i < window.tabs()->count(); ++i) {
        if (!PseudoTranslation::isWrapped(window.tabs()->tabText(i)))
            unwrapped << window.tabs()->tabText(i);
    }
    // Untranslated texts are collected first and reported together, so one failing run lists them
    // all.
    QVERIFY2(unwrapped.isEmpty(), qPrintable(unwrapped.join(u" | ")));
}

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
    // With no request waiting in the workspace, the tab passed to the constructor is the one
    // shown.
    QCOMPARE(window.tab(), SettingsTab::general);
    // Updates come from the package manager: no update rows.
    QVERIFY(!findByText<QCheckBox>(&window, QStringLiteral("Check for updates automatically")));
}

void TestSettingsWindow::requestedTabIsAppliedAndCleared()
{
    Workspace workspace;
    Defaults defaults;
    // A request made before the window exists wins over the constructor's argument: General is
    // passed below, yet Your Data is shown. Applying the request also clears it, so it can't take
    // effect a second time.
    workspace.setSettingsTab(SettingsTab::data);
    SettingsWindow window(workspace, SettingsTab::general, defaults);
    QCOMPARE(window.tab(), SettingsTab::data);
    QVERIFY(!workspace.settingsTab());
    window.setTab(SettingsTab::general);
    // The same has to work for a window that is already open. No event loop turn lies between the
    // request and the checks, so it must be applied and cleared within the call.
    workspace.setSettingsTab(SettingsTab::aiApps);
    QCOMPARE(window.tab(), SettingsTab::aiApps);
    QVERIFY(!workspace.settingsTab());
}

void TestSettingsWindow::firstLaunchDefaults()
{
    Workspace workspace;
    Defaults defaults;
    SettingsWindow window(workspace, SettingsTab::general, defaults);
    // These states come from built-in defaults, since no key is stored yet. Showing a default must
    // not store it, which the comparison with an empty key list at the end verifies.
    QVERIFY(window.findChild<QCheckBox *>(QStringLiteral("menuBar.show"))->isChecked());
    QVERIFY(!window.findChild<QCheckBox *>(QStringLiteral("history.messages"))->isChecked());
    QVERIFY(!window.findChild<QCheckBox *>(QStringLiteral("history.calendar"))->isChecked());
    QVERIFY(!window.findChild<QCheckBox *>(QStringLiteral("nudge.meetings"))->isChecked());
    // Without an on-device model there is no toggle that could never be turned on.
    QVERIFY(!window.findChild<QCheckBox *>(QStringLiteral("ai.readNotes")));
    QVERIFY(!window.findChild<QCheckBox *>(QStringLiteral("ai.drafts")));
    QLabel *warning
        = findLabel(&window, QStringLiteral("Briefs need Calendar — turn it on under Automatic history."));
    // The window is never shown in this test, so isVisible() would be false for any widget.
    // isHidden() reads the widget's own flag and works regardless.
    QVERIFY(warning->isHidden());
    // Nothing was written by showing the window.
    QCOMPARE(defaults.keys(), QStringList());
}

void TestSettingsWindow::togglesFollowTheKeysLive()
{
    Workspace workspace;
    Defaults defaults;
    SettingsWindow window(workspace, SettingsTab::keepWarm, defaults);
    QCheckBox *goingCold = window.findChild<QCheckBox *>(QStringLiteral("nudge.goingCold"));
    QComboBox *hour = nullptr;
    // The hour box is recognised by its seven entries. Adding or removing an hour means changing
    // this number as well.
    for (QComboBox *box : window.findChildren<QComboBox *>()) {
        if (box->count() == 7)
            hour = box;
    }
    QVERIFY(hour);
    // It is the row around the box that is shown and hidden. isHidden() doesn't look at ancestors,
    // so asking the box itself would miss this.
    QVERIFY(hour->parentWidget()->isHidden());
    // setChecked() emits toggled but not clicked, so the key has to be written on the change of
    // state, not only on a mouse click.
    goingCold->setChecked(true);
    QCOMPARE(defaults.boolValue(QStringLiteral("nudge.goingCold")), true);
    QVERIFY(!hour->parentWidget()->isHidden());
    // Nine o'clock is preselected. The hour is kept as item data, so the stored value is the hour
    // and not the position: index 0 below stores 6.
    QCOMPARE(hour->currentData().toInt(), 9);
    hour->setCurrentIndex(0);
    QCOMPARE(defaults.intValue(QStringLiteral("nudge.hour")), 6);

    // Meeting briefs without Calendar warn; Calendar turned on elsewhere hides the warning.
    QLabel *warning
        = findLabel(&window, QStringLiteral("Briefs need Calendar — turn it on under Automatic history."));
    // Written straight to the defaults, as another part of the program would do it. The warning
    // needs both conditions: meetings on with calendar off shows it, and both on hides it.
    defaults.setBool(QStringLiteral("nudge.meetings"), true);
    QVERIFY(window.findChild<QCheckBox *>(QStringLiteral("nudge.meetings"))->isChecked());
    QVERIFY(!warning->isHidden());
    defaults.setBool(QStringLiteral("history.calendar"), true);
    QVERIFY(window.findChild<QCheckBox *>(QStringLiteral("history.calendar"))->isChecked());
    QVERIFY(warning->isHidden());

    // No notification can be seen while a nudge is on: the warning shows until that changes.
    QLabel *off = findLabel(
        &window, QStringLiteral("Notifications can’t be shown: no notification service answers."));
    QVERIFY(off->isHidden());
    // Both nudges are still on from the steps above, which this warning depends on. Being blocked
    // is told to the window by its caller and isn't read from a key.
    window.setNotificationsBlocked(true);
    QVERIFY(!off->isHidden());
    window.setNotificationsBlocked(false);
    QVERIFY(off->isHidden());
}

void TestSettingsWindow::lastBackupText()
{
    QCOMPARE(DataSettingsTab::lastBackupText(0), QStringLiteral("Not backed up yet"));
    QCOMPARE(DataSettingsTab::lastBackupText(-5), QStringLiteral("Not backed up yet"));
    // NaN needs its own case because each ordered comparison with it is false: a plain test for
    // "zero or less" would let it through and format a meaningless date.
    QCOMPARE(DataSettingsTab::lastBackupText(std::nan("")), QStringLiteral("Not backed up yet"));
    // Only the fixed beginning is compared, as the rest is a formatted time.
    QVERIFY(DataSettingsTab::lastBackupText(787078811).startsWith(QStringLiteral("Last backed up ")));

    Workspace workspace;
    Defaults defaults;
    SettingsWindow window(workspace, SettingsTab::data, defaults);
    // A key that was never stored reads the same as zero.
    QVERIFY(findLabel(&window, QStringLiteral("Not backed up yet")));
    defaults.setDouble(QStringLiteral("backup.last"), 787078811);
    // The label of the open window must change with the key. The expected text comes from the same
    // function, so the check doesn't depend on how the time is written out.
    QVERIFY(findLabel(&window, DataSettingsTab::lastBackupText(787078811)));
}

// Without a file manager, "Show in Files" says so under its row.
void TestSettingsWindow::showInFilesSaysWhenNothingShowsIt()
{
    // The test keeps its own reference to the opener, to switch its answer and to count the reveal
    // requests after handing it over.
    auto opener = std::make_shared<RecordingUrlOpener>();
    UrlOpener::setShared(opener);
    // QVERIFY and QCOMPARE return from the function when they fail. The guard takes the shared
    // opener out on those paths too, so later tests don't inherit it.
    const auto restore = qScopeGuard([] { UrlOpener::setShared(nullptr); });
    Workspace workspace;
    Defaults defaults;
    SettingsWindow window(workspace, SettingsTab::data, defaults);
    QPushButton *show = window.findChild<QPushButton *>(QStringLiteral("showInFiles"));
    QVERIFY(show);
    InlineNotice *note = nullptr;
    // Notices can stand elsewhere in the window, so the right one is picked by having the same
    // parent as the button. Moving either of them to another container breaks this lookup.
    for (InlineNotice *notice : window.findChildren<InlineNotice *>()) {
        if (notice->parentWidget() == show->parentWidget())
            note = notice;
    }
    QVERIFY(note);
    QCOMPARE(note->text(), QString());
    // The opener now reports failure. The request must still have reached it exactly once before
    // the notice appears.
    opener->answer = false;
    show->click();
    QCOMPARE(opener->revealed.size(), 1);
    QCOMPARE(note->text(), QStringLiteral("No file manager on this computer can show the folder."));
    // A later success has to clear the old notice, or the row would go on reporting a failure that
    // is over.
    opener->answer = true;
    show->click();
    QCOMPARE(note->text(), QString());
}

void TestSettingsWindow::removeAllDataAsksTheApplication()
{
    Workspace workspace;
    Defaults defaults;
    SettingsWindow window(workspace, SettingsTab::data, defaults);
    QPushButton *remove = window.findChild<QPushButton *>(QStringLiteral("removeAllData"));
    QVERIFY(remove);
    QVERIFY(remove->isEnabled());
    // The button only asks: the confirmation and the removal are the application's.
    QSignalSpy asked(&window, &SettingsWindow::removeAllDataRequested);
    remove->click();
    QCOMPARE(asked.count(), 1);
    QVERIFY(window.findChild<QPushButton *>(QStringLiteral("backUp")));
    QPushButton *backUp = window.findChild<QPushButton *>(QStringLiteral("backUp"));
    backUp->click();
    // Unlike removal, a backup is asked for by leaving a request in the workspace. Its presence is
    // checked first because the next line dereferences it.
    QVERIFY(workspace.backupRequest());
    QCOMPARE(workspace.backupRequest()->kind, BackupRequest::Kind::backUp);
}

void TestSettingsWindow::titleIsTheWindowsOwn()
{
    // The desktop adds the application's name after it.
    Workspace workspace;
    Defaults defaults;
    SettingsWindow window(workspace, SettingsTab::general, defaults);
    QCOMPARE(window.windowTitle(), QStringLiteral("Settings"));
}

void TestSettingsWindow::hourLabels_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("hour");
    QTest::addColumn<QString>("expected");
    // Expected values are given as narrow strings; Qt Test converts them to the QString the column
    // declares.
    QTest::newRow("C, six") << QLocale::c() << 6 << "06:00";
    QTest::newRow("C, noon") << QLocale::c() << 12 << "12:00";
    QTest::newRow("US English, six") << QLocale(QLocale::English, QLocale::UnitedStates) << 6 << "6:00 AM";
    QTest::newRow("US English, noon") << QLocale(QLocale::English, QLocale::UnitedStates) << 12 << "12:00 PM";
    QTest::newRow("German, nine") << QLocale(QLocale::German, QLocale::Germany) << 9 << "09:00";
    // Finnish separates with a dot and has no leading zero, so a label put together with a fixed
    // "hh:mm" pattern would fail here.
    QTest::newRow("Finnish, nine") << QLocale(QLocale::Finnish, QLocale::Finland) << 9 << "9.00";
}

// Hours and minutes in the locale's own short form, never seconds.
void TestSettingsWindow::hourLabels()
{
    QFETCH(QLocale, locale);
    QFETCH(int, hour);
    QFETCH(QString, expected);
    const QString label = KeepWarmSettingsTab::hourLabel(hour, locale);
    // Locale data differ in the space before the day period; compare with plain spaces.
    QString plain = label;
    // U+202F is the narrow no-break space and U+00A0 the ordinary no-break space. Either one
    // before "AM" becomes a plain space, so "6:00 AM" matches whichever the locale data uses.
    plain.replace(QChar(0x202f), u' ').replace(QChar(0x00a0), u' ');
    QCOMPARE(plain, expected);
}

void TestSettingsWindow::statusLinesStandUnderTheirToggles()
{
    Workspace workspace;
    Defaults defaults;
    SettingsWindow window(workspace, SettingsTab::keepWarm, defaults);
    // Positions mean something only after layout, so the window is really shown before they are
    // compared.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The lines and toggles may have different parents, so their positions are mapped into the
    // window before comparing.
    const auto top = [&window](const QWidget *widget) { return widget->mapTo(&window, QPoint(0, 0)).y(); };
    // Finds a status line by how its text begins, because more may follow the fixed words. Returns
    // null when no line matches, which is also how the test checks that a line is gone.
    const auto monoWith = [&window](const QString &start) -> MonoNums * {
        for (MonoNums *line : window.findChildren<MonoNums *>()) {
            if (line->text().startsWith(start))
                return line;
        }
        return nullptr;
    };

    // Without a model, the note reader's line says so, and the section holds nothing else.
    QLabel *unavailable = findLabel(&window,
        QStringLiteral("This computer can’t run the on-device model. Velka uses its built-in word patterns "
                       "instead."));
    QVERIFY(unavailable);
    QVERIFY(unavailable->isVisible());
    QVERIFY(!window.findChild<QCheckBox *>(QStringLiteral("ai.drafts")));

    // Automatic history shows nothing until its service reports; then its line stands under its toggle.
    QVERIFY(!monoWith(QStringLiteral("Last texted")));
    HistoryState updated;
    updated.kind = HistoryState::Kind::updated;
    updated.count = 3;
    updated.updatedAt = QDateTime::currentDateTimeUtc();
    // Both sources get the same state, so the different wording, "texted" or "met", comes from the
    // source alone.
    window.setHistoryStatus(ObservedTouch::Source::messages, updated);
    window.setHistoryStatus(ObservedTouch::Source::calendar, updated);
    flush();
    MonoNums *texted = monoWith(QStringLiteral("Last texted for 3 people"));
    MonoNums *met = monoWith(QStringLiteral("Last met for 3 people"));
    // Both pointers are checked here because the comparison below dereferences them.
    QVERIFY(texted && met);
    QCheckBox *messages = window.findChild<QCheckBox *>(QStringLiteral("history.messages"));
    QCheckBox *calendar = window.findChild<QCheckBox *>(QStringLiteral("history.calendar"));
    // Required order from top to bottom: messages toggle, its line, calendar toggle, its line. It
    // is retried because the new lines move the rows only once the layout has run.
    QTRY_VERIFY(top(messages) < top(texted) && top(texted) < top(calendar) && top(calendar) < top(met));

    // A new status replaces the line; "Update Now" runs the refresh.
    int refreshed = 0;
    connect(&window, &SettingsWindow::refreshHistoryRequested, this, [&refreshed] { ++refreshed; });
    window.findChild<QPushButton *>(QStringLiteral("updateNow"))->click();
    QCOMPARE(refreshed, 1);
    // A default-constructed state stands for nothing to report and takes the line away.
    window.setHistoryStatus(ObservedTouch::Source::messages, HistoryState {});
    QVERIFY(!monoWith(QStringLiteral("Last texted")));
}

// The calendar's files and the user's addresses stand under its toggle while it is on; the switches
// go to the automatic history, whose statuses the lines follow.
void TestSettingsWindow::automaticHistoryRows()
{
    // Neither the calendar file nor the chat database named below is created in this folder, so
    // the test touches no real user data.
    QTemporaryDir dir;
    Workspace workspace;
    Defaults defaults;
    EncryptedStore data;
    Store &store = *data.store;
    // The store loads in the background, and the history is started only once that is done. The
    // long timeout allows for slow machines.
    QTRY_VERIFY_WITH_TIMEOUT(store.isLoaded(), 30000);
    const QString failure = QStringLiteral("The calendar file “work.ics” can’t be read.");
    AutomaticHistory::Sources sources;
    sources.defaultCalendarFile = dir.filePath(QStringLiteral("calendar.ics"));
    sources.messagesDatabase = dir.filePath(QStringLiteral("chat.db"));
    // Stands in for reading calendar files: it ignores its arguments and returns the failure, so
    // the text to expect is known. The text is captured by value, as the reader may be called long
    // after this line.
    sources.readCalendar = [failure](const AutomaticHistory::CalendarFiles &, const QDateTime &) {
        AutomaticHistory::CalendarRead read;
        read.failure = failure;
        return read;
    };
    AutomaticHistory history(defaults, sources);
    history.start(store);
    SettingsWindow window(workspace, SettingsTab::keepWarm, defaults);
    window.attachHistory(history);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Looked up by type alone, so this relies on the addresses field being the first line edit in
    // the window.
    QLineEdit *addresses = window.findChild<QLineEdit *>();
    QVERIFY(addresses);
    QVERIFY(!addresses->isVisible());
    // The click stores the key, starts the watching and shows the rows before it returns, so those
    // are checked directly. Only the result of the read arrives later and is waited for.
    window.findChild<QCheckBox *>(QStringLiteral("history.calendar"))->click();
    QVERIFY(defaults.boolValue(QStringLiteral("history.calendar")));
    QVERIFY(history.isWatchingCalendar());
    QVERIFY(addresses->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(findLabel(&window, failure), 30000);

    // The default file has no Remove button; an added one has, and it takes the file out.
    const auto fileLabel = [&window](const QString &path) {
        for (QLabel *label : window.findChildren<QLabel *>()) {
            if (label->toolTip() == path)
                return label;
        }
        // The cast gives both return statements the type QLabel *, which the lambda's return type
        // deduction requires.
        return static_cast<QLabel *>(nullptr);
    };
    QVERIFY(fileLabel(sources.defaultCalendarFile));
    QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("removeCalendarFile")));
    QVERIFY(window.findChild<QPushButton *>(QStringLiteral("addCalendarFile")));
    // The file needn't exist, since the substitute reader opens nothing.
    defaults.setStringList(QStringLiteral("history.calendarFiles"), { QStringLiteral("/data/work.ics") });
    QVERIFY(fileLabel(QStringLiteral("/data/work.ics")));
    // The default file comes first and added ones follow. The default isn't part of the stored
    // list, so removing the added file below leaves that list empty.
    QCOMPARE(history.calendarFiles().files,
        (QStringList { sources.defaultCalendarFile, QStringLiteral("/data/work.ics") }));
    window.findChild<QPushButton *>(QStringLiteral("removeCalendarFile"))->click();
    QCOMPARE(defaults.stringList(QStringLiteral("history.calendarFiles")), QStringList());
    QVERIFY(!fileLabel(QStringLiteral("/data/work.ics")));

    // The addresses: one line, comma-separated, each kept once.
    addresses->setText(QStringLiteral(" me@x.org, ,work@y.org, me@x.org"));
    // setText() doesn't emit editingFinished, so the signal that leaving the field would send is
    // emitted by hand.
    Q_EMIT addresses->editingFinished();
    QCOMPARE(defaults.stringList(QStringLiteral("history.ownAddresses")),
        (QStringList { QStringLiteral("me@x.org"), QStringLiteral("work@y.org") }));

    // Switched off: the rows go, and so does the line.
    window.findChild<QCheckBox *>(QStringLiteral("history.calendar"))->click();
    // With true as the fallback, the check passes only if false was really stored; a key that was
    // merely removed would fail.
    QVERIFY(!defaults.boolValue(QStringLiteral("history.calendar"), true));
    QVERIFY(!addresses->isVisible());
    QVERIFY(!findLabel(&window, failure));
    // Lets work still on the global thread pool finish before the history, the store and the
    // folder are destroyed.
    QThreadPool::globalInstance()->waitForDone();
}

void TestSettingsWindow::messagesRowOnlyWithAChatDatabase_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("no chat database") << false;
    QTest::newRow("a chat database") << true;
}

void TestSettingsWindow::messagesRowOnlyWithAChatDatabase()
{
    QFETCH(bool, exists);
    QTemporaryDir dir;
    AutomaticHistory::Sources sources;
    sources.messagesDatabase = dir.filePath(QStringLiteral("chat.db"));
    // Answers in place of a real read, so the result is the same whatever the machine's
    // permissions are.
    sources.lastMessages = [] { return AutomaticHistory::Status::needsAccess(); };
    if (exists) {
        QFile file(sources.messagesDatabase);
        // Opening for writing creates an empty file, which is enough: the row depends on the
        // file's existence, not its content.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    Workspace workspace;
    Defaults defaults;
    AutomaticHistory history(defaults, sources);
    SettingsWindow window(workspace, SettingsTab::keepWarm, defaults);
    window.attachHistory(history);
    QCheckBox *messages = window.findChild<QCheckBox *>(QStringLiteral("history.messages"));
    // The window isn't shown here, so the row's own hidden flag is compared. The row without a
    // database ends after this check.
    QCOMPARE(!messages->isHidden(), exists);
    if (!exists)
        return;
    // Without an attached store the switch only stores the key.
    messages->click();
    QVERIFY(defaults.boolValue(QStringLiteral("history.messages")));
    QCOMPARE(history.messages(), AutomaticHistory::Status::off());
    // A folder this account can't list is said under the switch.
    EncryptedStore data;
    Store &store = *data.store;
    QTRY_VERIFY_WITH_TIMEOUT(store.isLoaded(), 30000);
    // The switch is already on when the store arrives, so starting must pick up the stored key and
    // query messages without another click.
    history.start(store);
    QTRY_COMPARE_WITH_TIMEOUT(history.messages(), AutomaticHistory::Status::needsAccess(), 30000);
    QVERIFY(findLabel(&window,
        QStringLiteral(
            "Velka needs read access to the Messages folder to see when you last texted people.")));
}

void TestSettingsWindow::windowFitsTheShownTab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<double>("textSize");
    for (double size : { 1.0, 1.5 }) {
        // Makes tags such as "General at 1" and "General at 1.5": 1.0 is written without its
        // fraction.
        const QByteArray at = QByteArray(" at ") + QByteArray::number(size);
        QTest::newRow("General" + at) << int(SettingsTab::general) << size;
        QTest::newRow("Keep Warm" + at) << int(SettingsTab::keepWarm) << size;
        QTest::newRow("Your Data" + at) << int(SettingsTab::data) << size;
    }
}

// The window is as tall as the tab it shows and as wide as its form: no empty band under a short
// tab, nor beside the form when larger text gives its texts a wider preferred width.
void TestSettingsWindow::windowFitsTheShownTab()
{
    QFETCH(int, tab);
    QFETCH(double, textSize);
    // The text size is shared by the whole process. It is set before the window is built, and the
    // guard puts it back even when a check returns early.
    TextSize::shared().set(textSize);
    const auto normalSize = qScopeGuard([] { TextSize::shared().set(1.0); });
    Workspace workspace;
    Defaults defaults;
    // Opened on a tab that none of the rows use, so setTab() below is a real change each time and
    // the window has to resize for it.
    SettingsWindow window(workspace, SettingsTab::aiApps, defaults);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.setTab(SettingsTab(tab));
    QWidget *page = window.page(SettingsTab(tab));
    // Wrapping texts make the height depend on the width. For such a page sizeHint() alone could
    // give the wrong height, so the page is asked at its actual width.
    const auto needed = [page] {
        return page->hasHeightForWidth() ? page->heightForWidth(page->width()) : page->sizeHint().height();
    };
    // Two pixels of difference are tolerated. The check is retried because the resize follows the
    // change of tab through the event loop.
    QTRY_VERIFY2(qAbs(page->height() - needed()) <= 2,
        qPrintable(QStringLiteral("page %1 high for %2 of content").arg(page->height()).arg(needed())));
    // At most 40 pixels of the tab widget's width may lie outside the form.
    QVERIFY2(window.tabs()->width() - page->width() <= 40,
        qPrintable(
            QStringLiteral("tabs %1 wide for a form of %2").arg(window.tabs()->width()).arg(page->width())));
}

void TestSettingsWindow::windowFitsTheScreen_data()
{
    QTest::addColumn<double>("textSize");
    QTest::newRow("100%") << 1.0;
    QTest::newRow("150%") << 1.5;
}

// With Calendar, its files and the morning nudge on, the Keep Warm page is taller than the screen:
// the window stops at the screen's available height and the page scrolls to its last row.
void TestSettingsWindow::windowFitsTheScreen()
{
    QFETCH(double, textSize);
    TextSize::shared().set(textSize);
    const auto normalSize = qScopeGuard([] { TextSize::shared().set(1.0); });
    Workspace workspace;
    Defaults defaults;
    defaults.setBool(QStringLiteral("history.calendar"), true);
    // Enough calendar files that the page is taller than the screen at any text size.
    QStringList files;
    for (int i = 0; i < 8; ++i)
        files.append(QStringLiteral("/data/calendar-%1.ics").arg(i));
    // The paths needn't exist: no history is attached, and the stored list alone fills the rows.
    defaults.setStringList(QStringLiteral("history.calendarFiles"), files);
    defaults.setBool(QStringLiteral("nudge.goingCold"), true);
    defaults.setBool(QStringLiteral("nudge.meetings"), true);
    // Opened on a short tab lower down the screen, then switched to the tall one.
    SettingsWindow window(workspace, SettingsTab::general, defaults);
    window.setNotificationsBlocked(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect available = window.screen()->availableGeometry();
    window.move(available.left() + 10, available.top() + 100);
    // Waits until the move has taken effect. Otherwise the tab could change while the window is
    // still higher up, and the need to move it back onto the screen would go untested.
    QTRY_COMPARE(window.frameGeometry().top(), available.top() + 100);
    window.setTab(SettingsTab::keepWarm);
    QWidget *page = window.page(SettingsTab::keepWarm);
    // The height the page needs at its present width. Further down the page must have just this
    // height, so being squeezed to fit the window counts as a failure.
    const int content = page->heightForWidth(page->width());
    // frameGeometry() includes the title bar and borders, so the whole framed window must fit, not
    // just its contents.
    QTRY_VERIFY2(available.contains(window.frameGeometry()),
        qPrintable(QStringLiteral("%1 high on a screen of %2")
                       .arg(window.frameGeometry().height())
                       .arg(available.height())));
    QScrollArea *area = window.scrollArea(SettingsTab::keepWarm);
    QVERIFY(area);
    QTRY_COMPARE(page->height(), content);
    // What doesn't fit scrolls, down to the last row, and the form is as wide as ever beside the bar.
    const bool scrolls = area->viewport()->height() < content;
    qInfo() << "a page of" << content << "in a window of" << window.frameGeometry().height()
            << "on a screen of" << available.height() << (scrolls ? "scrolls" : "fits");
    // On a very tall screen the page may still fit, so the expected scroll bar follows from the
    // measured heights and isn't assumed.
    QTRY_COMPARE(area->verticalScrollBar()->isVisible(), scrolls);
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    // The scroll range is what the viewport can't show: a page of 900 in a viewport of 600 needs a
    // maximum of 300. A smaller maximum would leave the last row out of reach.
    if (scrolls)
        QCOMPARE(area->viewport()->height() + area->verticalScrollBar()->maximum(), page->height());
    // The scroll bar has to get its room from a wider window; if it came out of the form, the page
    // and the viewport would no longer match.
    QCOMPARE(area->viewport()->width(), page->width());
}

void TestSettingsWindow::placement_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("over");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("at");
    const QRect screen(0, 0, 1400, 1000);
    // Centred: x = 100 + (800 - 400) / 2 = 300 and y = 100 + (600 - 300) / 2 = 250.
    QTest::newRow("centred on the main window")
        << QSize(400, 300) << QRect(100, 100, 800, 600) << screen << QPoint(300, 250);
    // Centring gives x = 1200 + 200 = 1400, which is off the screen. It is pulled back to 1400 -
    // 400 = 1000, so the right edges meet.
    QTest::newRow("main window past the right edge")
        << QSize(400, 300) << QRect(1200, 100, 800, 600) << screen << QPoint(1000, 250);
    // Centring gives y = -500 + 150 = -350, which is raised to the top of the screen at 0.
    QTest::newRow("main window above the top")
        << QSize(400, 300) << QRect(100, -500, 800, 600) << screen << QPoint(300, 0);
    // Centring gives y = 100 + (600 - 1200) / 2 = -200. A frame of 1200 can't fit into 1000, so
    // the top edge wins and the bottom hangs over.
    QTest::newRow("taller than the screen keeps its title on it")
        << QSize(400, 1200) << QRect(100, 100, 800, 600) << screen << QPoint(300, 0);
    // The available area needn't start at zero. Centring gives 1500 + 200 = 1700 and 40 + 150 =
    // 190, which lies inside this screen and stays as it is.
    QTest::newRow("a second screen") << QSize(400, 300) << QRect(1500, 40, 800, 600)
                                     << QRect(1400, 30, 1920, 1050) << QPoint(1700, 190);
}

void TestSettingsWindow::placement()
{
    QFETCH(QSize, frame);
    QFETCH(QRect, over);
    QFETCH(QRect, available);
    QFETCH(QPoint, at);
    const QRect placed = SettingsWindow::placement(frame, over, available);
    QCOMPARE(placed.topLeft(), at);
    // Placement only moves the frame and never shrinks it, even when it is larger than the screen.
    QCOMPARE(placed.size(), frame);
}

void TestSettingsWindow::opensCentredOnTheMainWindow()
{
    Workspace workspace;
    Defaults defaults;
    QWidget main;
    const QRect available = main.screen()->availableGeometry();
    // Half the screen's size and near its top left corner, so centring on this window differs from
    // centring on the screen.
    main.setGeometry(
        available.left() + 20, available.top() + 30, available.width() / 2, available.height() / 2);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    SettingsWindow window(workspace, SettingsTab::data, defaults);
    // Called before the window is shown, when the size of its frame isn't known yet.
    window.placeOver(&main);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Placed again by itself once framed: no second call.
    QTRY_VERIFY(available.contains(window.frameGeometry()));
    const QRect frame = window.frameGeometry();
    QVERIFY2(available.contains(frame),
        qPrintable(QStringLiteral("placed at %1,%2 %3×%4")
                       .arg(frame.x())
                       .arg(frame.y())
                       .arg(frame.width())
                       .arg(frame.height())));
    // The expected place is worked out from the real frame sizes, because the decoration depends
    // on the desktop.
    const QRect wanted = SettingsWindow::placement(frame.size(), main.frameGeometry(), available);
    QTRY_COMPARE(window.frameGeometry().topLeft(), wanted.topLeft());
}

void TestSettingsWindow::textsNameThisSystemsThings_data()
{
    QTest::addColumn<QString>("word");
    // Matching is by case-sensitive substring, so "Mac" doesn't cover "macOS" and both are listed.
    // The comma in "Arc," keeps longer words beginning with those letters from matching.
    for (const char *word :
        { "menu bar", "Spotlight", "Notification Center", "Safari", "Arc,", "Apple Intelligence",
            "Full Disk Access", "Privacy & Security", "Mac", "Finder", "macOS", "Dock", "System Settings" })
        QTest::newRow(word) << QString::fromUtf8(word);
}

// No text of any tab names the other platform's things.
void TestSettingsWindow::textsNameThisSystemsThings()
{
    QFETCH(QString, word);
    Workspace workspace;
    Defaults defaults;
    SettingsWindow window(workspace, SettingsTab::general, defaults);
    QStringList texts;
    // Children are found on the other tabs' pages too, so one window opened on General is enough.
    // Tooltips are collected as well, since users read them too.
    for (const QLabel *label : window.findChildren<QLabel *>())
        texts << label->text() << label->toolTip();
    for (const QAbstractButton *button : window.findChildren<QAbstractButton *>())
        texts << button->text() << button->toolTip();
    for (const QGroupBox *box : window.findChildren<QGroupBox *>())
        texts << box->title();
    for (int i = 0; i < window.tabs()->count(); ++i)
        texts << window.tabs()->tabText(i);
    // as_const keeps the loop from detaching the shared list.
    for (const QString &text : std::as_const(texts))
        QVERIFY2(!text.contains(word), qPrintable(text));
}

void TestSettingsWindow::aiAppsTabWorksTheListener()
{
    // The AI Apps tab over the running listener: its switches change the listener (which starts
    // serving when other apps may ask), and a change made elsewhere shows in the tab at once.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Declared before the window, so it outlives the tab that works on it.
    MCPListener listener(folder.path(), InstalledHelper {});
    Workspace workspace;
    Defaults defaults(folder.filePath(QStringLiteral("settings.json")));
    SettingsWindow window(workspace, SettingsTab::aiApps, defaults, &listener);

    QCheckBox *others = window.findChild<QCheckBox *>(QStringLiteral("othersCanAsk"));
    QCheckBox *canLog = window.findChild<QCheckBox *>(QStringLiteral("canLog"));
    QVERIFY(others);
    QVERIFY(canLog);
    // Starting state: other apps may not ask, while logging is allowed.
    QVERIFY(!others->isChecked());
    QVERIFY(canLog->isChecked());

    // One click must have three effects before it returns: the setting changes, the listener
    // starts serving and the marker file appears.
    others->click();
    QVERIFY(listener.othersCanAsk());
    QVERIFY(listener.isListening());
    QVERIFY(QFile::exists(listener.markerPath()));
    // The row for setting up another app by hand shows while other apps may ask.
    QPushButton *copy = window.findChild<QPushButton *>(QStringLiteral("copySetup"));
    QVERIFY(copy);
    // The window is never shown, so isVisible() would be false. isVisibleTo() tells whether the
    // button would be visible if the window were.
    QVERIFY(copy->isVisibleTo(&window));

    // Now the other direction: the listener changes and the check boxes must follow. Turning off
    // asking must also stop the serving and delete the marker file.
    listener.setCanLog(false);
    QVERIFY(!canLog->isChecked());
    listener.setOthersCanAsk(false);
    QVERIFY(!others->isChecked());
    QVERIFY(!listener.isListening());
    QVERIFY(!QFile::exists(listener.markerPath()));
}

static int runSettingsWindowTests(int argc, char *argv[])
{
    // Comes first, before anything could use the standard defaults, so the run leaves no settings
    // behind in them.
    Defaults::keepStandardInMemory();
    QApplication app(argc, argv);
    TestSettingsWindow test;
    return QTest::qExec(&test, argc, argv);
}
VELKA_TEST_ENTRY(runSettingsWindowTests)
} // namespace tst_settingswindow

#include "tst_settingswindow.moc"
