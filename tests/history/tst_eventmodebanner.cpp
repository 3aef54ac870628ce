/*
 * Drives an EventModeBanner in a shown window over a loaded store, and checks what it displays,
 * what it saves and what lands on the undo stack. A test hands the happening events to the
 * EventMode, types or clicks in the banner, then waits with settle() until the write has come back
 * through the store. The name is kept in the network's settings under a key made from the event,
 * and stored() reads it there. init() builds clock, store, defaults, mode and window in that
 * order; cleanup() takes them down from the window backwards.
 */
#include "history/views/eventmodebanner.h"
#include "people/views/textaction.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "store/network.h"
#include "store/store.h"
#include "support/encryptedstore.h"
#include "support/testmain.h"
#include "ui/undo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

namespace tst_eventmodebanner {

namespace {

const QDateTime now(QDate(2026, 6, 4), QTime(14, 0), Qt::UTC);

// An event that began an hour before the fixed time and ends four hours after it, so it is under
// way in each test. The year in the title matters: the suggested name is expected to be "Web
// Summit", without it.
CalendarEvent summit()
{
    CalendarEvent e;
    e.id = QStringLiteral("cal-7@1780531200");
    e.title = QStringLiteral("Web Summit 2026");
    e.start = now.addSecs(-3600);
    e.end = now.addSecs(4 * 3600);
    return e;
}

} // namespace

class TestEventModeBanner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void showsNothingWithoutAnEvent();
    void promptShowsTheSuggestedName();
    void blankNameCannotBeUsed();
    void useItKeepsTheTypedNameUntilTheWriteCommits();
    void namedRowAndTurnOff();
    void notNowHidesTheBanner();
    void failedUseItKeepsWhatWasTyped();

private:
    // Tells three states apart: nullopt when the event has no setting yet, an empty string after
    // Not Now or Turn Off, and otherwise the name in use. contains() has to be asked first,
    // because value() gives an empty string for a missing key too, and "not answered" would then
    // look like "turned off".
    std::optional<QString> stored() const
    {
        const auto settings = m_store->network()->settings;
        const QString key = EventMode::settingKey(summit());
        return settings.contains(key) ? std::optional<QString>(settings.value(key)) : std::nullopt;
    }

    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<EncryptedStore> m_data;
    // Points into m_data, which owns the store, so it is set to null before m_data goes.
    Store *m_store = nullptr;
    std::unique_ptr<Defaults> m_defaults;
    std::unique_ptr<EventMode> m_mode;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window as its parent; it goes when the window is reset.
    EventModeBanner *m_banner = nullptr;
    QUndoStack m_undo;
    QStringList m_failures;
};

void TestEventModeBanner::init()
{
    m_clock = std::make_unique<FixedClock>(now);
    m_data = std::make_unique<EncryptedStore>();
    m_store = m_data->store.get();
    // Nothing below may start before the store has loaded, since the mode and stored() both work
    // from its data.
    QVERIFY(settle([&] { return m_store->isLoaded(); }));
    m_defaults = std::make_unique<Defaults>();
    // The banner depends on this setting: with an event happening it still hides when the setting
    // is false.
    m_defaults->setBool(QStringLiteral("history.calendar"), true);
    m_mode = std::make_unique<EventMode>(m_store, m_defaults.get());
    m_window = std::make_unique<QWidget>();
    m_banner = new EventModeBanner(m_mode.get(), m_window.get());
    EventMode::Context context;
    // Stands in for the app's undo registration: the banner's name and its two closures become one
    // command on m_undo, so the tests can count commands, read their text and run undo.
    context.registerUndo
        = [this](const QString &name, std::function<void()> redo, std::function<void()> undo) {
              pushTwoWayUndo(&m_undo, name, std::move(redo), std::move(undo));
          };
    context.failed = [this](const QString &sentence) { m_failures.append(sentence); };
    m_banner->setContext(context);
    m_window->show();
    m_undo.clear();
    m_failures.clear();
}

void TestEventModeBanner::cleanup()
{
    // The window goes first because its banner was given a plain pointer to the mode, and the mode
    // in turn was given plain pointers to the store and the defaults. Another order would leave
    // one of them pointing at a deleted object.
    m_window.reset();
    m_mode.reset();
    m_defaults.reset();
    m_store = nullptr;
    m_data.reset();
    m_clock.reset();
}

void TestEventModeBanner::showsNothingWithoutAnEvent()
{
    QVERIFY(!m_banner->isVisible());
    m_mode->setHappening({ summit() });
    QVERIFY(m_banner->isVisible());
    m_defaults->setBool(QStringLiteral("history.calendar"), false);
    // No settle() here: the banner has to follow the setting at once, within the call that changes
    // it.
    QVERIFY(!m_banner->isVisible());
}

void TestEventModeBanner::promptShowsTheSuggestedName()
{
    m_mode->setHappening({ summit() });
    QVERIFY(m_banner->prompt()->isVisible());
    QVERIFY(!m_banner->modeRow()->isVisible());
    QCOMPARE(m_banner->promptLabel()->text(), QStringLiteral("At Web Summit today?"));
    // The label carries text from a calendar title, so it must not be read as rich text.
    QCOMPARE(m_banner->promptLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(m_banner->nameField()->text(), QStringLiteral("Web Summit"));
    QCOMPARE(m_banner->nameField()->placeholderText(), QStringLiteral("What to call it"));
    QVERIFY(m_banner->useItButton()->isEnabled());
    // naming() is the user's own typing. A suggested name in the field doesn't count, so it is
    // still nullopt here.
    QCOMPARE(m_banner->naming(), std::optional<QString>());
}

void TestEventModeBanner::blankNameCannotBeUsed()
{
    m_mode->setHappening({ summit() });
    m_banner->nameField()->selectAll();
    QTest::keyClicks(m_banner->nameField(), QStringLiteral("   "));
    // The blanks are kept as typed; it is the button that judges them as no name.
    QCOMPARE(m_banner->naming(), std::optional<QString>(QStringLiteral("   ")));
    QVERIFY(!m_banner->useItButton()->isEnabled());
    QTest::keyClick(m_banner->nameField(), Qt::Key_Return);
    // Lets the store catch up first, so that finding nothing stored isn't just a matter of looking
    // too early.
    QVERIFY(catchUp(*m_store));
    QCOMPARE(stored(), std::optional<QString>());
    QCOMPARE(m_undo.count(), 0);
}

void TestEventModeBanner::useItKeepsTheTypedNameUntilTheWriteCommits()
{
    m_mode->setHappening({ summit() });
    m_banner->nameField()->selectAll();
    QTest::keyClicks(m_banner->nameField(), QStringLiteral("  WS Lisbon "));
    QTest::keyClick(m_banner->nameField(), Qt::Key_Return);
    // Until the write commits the field keeps what was typed.
    QCOMPARE(m_banner->nameField()->text(), QStringLiteral("  WS Lisbon "));
    // The saved name is trimmed: "  WS Lisbon " in the field becomes "WS Lisbon" in the store and
    // in the undo text.
    QVERIFY(settle([&] { return stored() == QStringLiteral("WS Lisbon"); }));
    QVERIFY(settle([&] { return m_undo.count() == 1; }));
    QCOMPARE(m_undo.undoText(), QStringLiteral("Use WS Lisbon"));
    // naming() is cleared once the name is in place. That is why the field can fall back to the
    // suggested name after the undo below.
    QVERIFY(settle([&] { return !m_banner->naming(); }));
    QVERIFY(m_banner->modeRow()->isVisible());

    // Undo brings the prompt back, with the suggested name in the field again.
    m_undo.undo();
    QVERIFY(settle([&] { return m_banner->prompt()->isVisible(); }));
    QCOMPARE(m_banner->nameField()->text(), QStringLiteral("Web Summit"));
}

void TestEventModeBanner::namedRowAndTurnOff()
{
    m_mode->setHappening({ summit() });
    m_banner->useItButton()->click();
    QVERIFY(settle([&] { return m_banner->modeRow()->isVisible(); }));
    QVERIFY(!m_banner->prompt()->isVisible());
    QCOMPARE(m_banner->modeLabel()->accessibleName(), QStringLiteral("Event mode: Web Summit"));
    QVERIFY(m_banner->modeRow()->toolTip().startsWith(
        QStringLiteral("People you add get Web Summit as where you met, until ")));
    QVERIFY(m_banner->modeRow()->toolTip().endsWith(QStringLiteral(" or until you turn it off")));
    QCOMPARE(m_banner->turnOffButton()->text(), QStringLiteral("Turn Off"));

    // The command for Use It must have arrived before Turn Off is clicked, so that the later count
    // of 2 stands for one command from each.
    QVERIFY(settle([&] { return m_undo.count() == 1; }));
    m_banner->turnOffButton()->click();
    // Turning off stores an empty string and keeps the key. A removed key would give nullopt,
    // which doesn't equal QString(), and the prompt would be asked again.
    QVERIFY(settle([&] { return stored() == QString(); }));
    QVERIFY(settle([&] { return !m_banner->isVisible(); }));
    QVERIFY(settle([&] { return m_undo.count() == 2; }));
    QCOMPARE(m_undo.undoText(), QStringLiteral("Turn Off Event Mode"));
    // Undoing Turn Off names the event again.
    m_undo.undo();
    QVERIFY(settle([&] { return m_banner->modeRow()->isVisible(); }));
}

void TestEventModeBanner::notNowHidesTheBanner()
{
    m_mode->setHappening({ summit() });
    m_banner->nameField()->selectAll();
    QTest::keyClicks(m_banner->nameField(), QStringLiteral("Typed"));
    m_banner->notNowButton()->click();
    QVERIFY(settle([&] { return stored() == QString(); }));
    QVERIFY(settle([&] { return !m_banner->isVisible(); }));
    // Not Now leaves what was typed alone.
    QCOMPARE(m_banner->naming(), std::optional<QString>(QStringLiteral("Typed")));
    QVERIFY(settle([&] { return m_undo.count() == 1; }));
    m_undo.undo();
    QVERIFY(settle([&] { return m_banner->prompt()->isVisible(); }));
    QCOMPARE(m_banner->nameField()->text(), QStringLiteral("Typed"));
}

void TestEventModeBanner::failedUseItKeepsWhatWasTyped()
{
    m_mode->setHappening({ summit() });
    // Makes the next insert into the setting table fail inside the database. The event has no
    // setting yet, so saving its name needs that insert. The trigger has to be in place before the
    // click, hence the wait for the future.
    const QFuture<int> broken = m_store->write<int>([](db::Connection &c) {
        c.execute(QStringLiteral("CREATE TRIGGER \"refuse_setting\" BEFORE INSERT ON \"setting\" BEGIN "
                                 "SELECT RAISE(ABORT, 'The disk refused the change.'); END"));
        return 0;
    });
    QVERIFY(settle([&] { return broken.isFinished(); }));
    m_banner->nameField()->selectAll();
    QTest::keyClicks(m_banner->nameField(), QStringLiteral("WS"));
    m_banner->useItButton()->click();
    // The failure comes back through context.failed. After it the typed "WS" is still there to try
    // again, and no undo command exists for a change that didn't happen.
    QVERIFY(settle([&] { return !m_failures.isEmpty(); }));
    QCOMPARE(m_banner->naming(), std::optional<QString>(QStringLiteral("WS")));
    QCOMPARE(m_banner->nameField()->text(), QStringLiteral("WS"));
    QVERIFY(m_banner->prompt()->isVisible());
    QCOMPARE(m_undo.count(), 0);
}

VELKA_TEST_WIDGETS_MAIN(TestEventModeBanner)
} // namespace tst_eventmodebanner
#include "tst_eventmodebanner.moc"
