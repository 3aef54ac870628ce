/*
 * Checks how a calendar event becomes an event mode: which happening event is picked, what name is
 * offered for it, and how the user's answer is kept and shown. The first tests call static
 * functions of EventMode with plain values, table by table. The later ones build a Fixture, hand
 * the mode a list with setHappening, answer with choose, and then follow that answer through the
 * stored setting, the banner and the undo stack. Writes finish after choose returns, so these
 * tests wait for a result before they check what depends on it. One setting per event id carries
 * the state: no row is undecided, an empty text is declined, and other text is the chosen name.
 */
#include "history/eventmode.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/shorttime.h"
#include "store/network.h"
#include "store/store.h"
#include "support/encryptedstore.h"
#include "support/eventloop.h"
#include "support/testmain.h"
#include "ui/undo.h"

#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

namespace tst_eventmode {

namespace {

// The fixed moment that event times are offset from. It is in UTC, so the instant doesn't depend
// on the machine's time zone.
const QDateTime now(QDate(2026, 6, 4), QTime(14, 0), Qt::UTC);

// Builds an event from offsets in seconds around `now`: -60 and 60 give one that runs from 13:59
// to 14:01 UTC. The events of most tests share the default id, and with it one setting key, so a
// test with several events at once passes ids of its own.
CalendarEvent happening(const QString &title, qint64 startSeconds, qint64 endSeconds,
    bool hasLocation = false, bool isAllDay = false, const QString &id = QStringLiteral("cal-1@1780531200"))
{
    CalendarEvent e;
    e.id = id;
    e.title = title;
    e.start = now.addSecs(startSeconds);
    e.end = now.addSecs(endSeconds);
    e.hasLocation = hasLocation;
    e.isAllDay = isAllDay;
    return e;
}

// A real encrypted store in a temporary folder, the calendar switch on, an undo stack.
struct Fixture : public EncryptedStore
{
    Fixture()
    {
        // The switch must be set here, because a missing value counts as off and current() would
        // then give no event.
        defaults.setBool(QStringLiteral("history.calendar"), true);
        mode = std::make_unique<EventMode>(store.get(), &defaults);
    }

    // The callbacks capture this fixture, so a context must not be used after the fixture is gone.
    // Undo steps land on `undo` and error sentences in `failures`, where a test can read both.
    EventMode::Context context()
    {
        EventMode::Context c;
        c.registerUndo
            = [this](const QString &name, std::function<void()> redo, std::function<void()> undoIt) {
                  pushTwoWayUndo(&undo, name, std::move(redo), std::move(undoIt));
              };
        c.failed = [this](const QString &sentence) { failures.append(sentence); };
        return c;
    }

    // Keeps a missing row apart from an empty one: nullopt means undecided, while an optional that
    // holds an empty text means declined. Returning the bare value would merge the two, as a
    // lookup of a missing key also gives an empty string.
    std::optional<QString> stored(const QString &key) const
    {
        const auto settings = store->network()->settings;
        return settings.contains(key) ? std::optional<QString>(settings.value(key)) : std::nullopt;
    }

    // Waits until the snapshot holds `value` under `key` (none: no row).
    bool storedBecomes(const QString &key, const std::optional<QString> &value)
    {
        return settle([&] { return stored(key) == value; });
    }

    // From now on every write of a setting fails.
    void breakWrites()
    {
        // Each trigger aborts its statement before the row is touched, so stored settings stay as
        // they were and can still be read. Inserting, updating and deleting each need a trigger of
        // their own, and %1 puts the event into both the trigger's name and its condition.
        // Awaiting the write makes sure the triggers are in place before the test goes on.
        await(store->write<int>([](db::Connection &c) {
            for (const char *event : { "INSERT", "UPDATE", "DELETE" }) {
                c.execute(
                    QStringLiteral("CREATE TRIGGER \"refuse_setting_%1\" BEFORE %1 ON \"setting\" BEGIN "
                                   "SELECT RAISE(ABORT, 'The disk refused the change.'); END")
                        .arg(QLatin1String(event)));
            }
            return 0;
        }));
    }

    Defaults defaults;
    // Members are destroyed in reverse order, so the mode goes before the `defaults` it points to,
    // and the undo stack with its steps goes before the mode. The store belongs to the base class
    // and outlives them all. Keep this order when adding members.
    std::unique_ptr<EventMode> mode;
    QUndoStack undo;
    QStringList failures;
};

} // namespace

class TestEventMode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init and cleanup around every test function and every data row. The clock
    // therefore stands at `now` before a Fixture is built in the test body, and is released only
    // after that Fixture is destroyed. The tests need this because current() and banner() take no
    // time argument, while their events lie around `now`.
    void init() { m_clock = std::make_unique<FixedClock>(now); }
    void cleanup() { m_clock.reset(); }

    void whichEventsQualify_data();
    void whichEventsQualify();
    void laterStartWins();
    void suggestedName_data();
    void suggestedName();
    void chosenNameFromTheSetting();
    void useItName_data();
    void useItName();
    void bannerFollowsTheChoice();
    void calendarSwitchedOffMeansNoEvent();
    void useItStoresTheTrimmedNameWithUndo();
    void notNowAndUndo();
    void turnOffAfterNotNowUndoesToDeclined();
    void failedWriteShowsItsSentenceAndRegistersNoUndo();
    void redrawsWhenInputsChange();

private:
    std::unique_ptr<FixedClock> m_clock;
};

// Each refused row fails for one reason where it can: the blank title and the travel row have a
// location and last all day, so only their titles can rule them out. Together the rows fix these
// rules: the start is inclusive and the end exclusive, an excluded word beats everything, a
// gathering word is enough alone, and otherwise a location is needed plus either an all-day event
// or three hours.
void TestEventMode::whichEventsQualify_data()
{
    QTest::addColumn<CalendarEvent>("event");
    QTest::addColumn<bool>("qualifies");

    const qint64 hour = 3600;
    QTest::newRow("starts exactly now") << happening(QStringLiteral("Design Conference"), 0, hour) << true;
    QTest::newRow("ends exactly now") << happening(QStringLiteral("Design Conference"), -hour, 0) << false;
    QTest::newRow("not started") << happening(QStringLiteral("Design Conference"), 1, hour) << false;
    QTest::newRow("title of only spaces")
        << happening(QStringLiteral("  \t "), -hour, 4 * hour, true, true) << false;
    QTest::newRow("excluded word wins over a gathering word")
        << happening(QStringLiteral("Travel to the conference"), -hour, hour, true, true) << false;
    QTest::newRow("check-in excluded")
        << happening(QStringLiteral("Hotel check-in, Summit"), -hour, hour) << false;
    QTest::newRow("capitalised gathering word") << happening(QStringLiteral("WEB SUMMIT"), -60, 60) << true;
    QTest::newRow("plural gathering word") << happening(QStringLiteral("Founders meetups"), -60, 60) << true;
    // Words must match whole, apart from the plural above. This event has no location and lasts
    // two minutes, so nothing but a gathering word could let it in.
    QTest::newRow("gathering word running on")
        << happening(QStringLiteral("Conferenceroom booking"), -60, 60) << false;
    QTest::newRow("excluded word running on")
        << happening(QStringLiteral("Blockchain Summit"), -60, 60) << true;
    QTest::newRow("gathering word without a location, all day")
        << happening(QStringLiteral("Hackathon"), -hour, 20 * hour, false, true) << true;
    QTest::newRow("two-word gathering") << happening(QStringLiteral("Tech Week day 2"), -60, 60) << true;
    QTest::newRow("all day with a location")
        << happening(QStringLiteral("Offsite"), -hour, 20 * hour, true, true) << true;
    QTest::newRow("all day without a location")
        << happening(QStringLiteral("Offsite"), -hour, 20 * hour, false, true) << false;
    QTest::newRow("three hours with a location")
        << happening(QStringLiteral("Offsite"), -hour, 2 * hour, true) << true;
    // From -3600 to 7199 is 10799 seconds, one short of the 10800 that the row above reaches
    // exactly.
    QTest::newRow("a second short of three hours")
        << happening(QStringLiteral("Offsite"), -hour, 2 * hour - 1, true) << false;
    QTest::newRow("long without a location")
        << happening(QStringLiteral("Offsite"), -hour, 5 * hour) << false;
}

void TestEventMode::whichEventsQualify()
{
    QFETCH(CalendarEvent, event);
    QFETCH(bool, qualifies);
    QCOMPARE(EventMode::qualifies(event, now), qualifies);
    // Picking from a list of one must agree with the direct check, so the two can't drift apart.
    QCOMPARE(EventMode::pick({ event }, now).has_value(), qualifies);
}

// Among qualifying events the latest start wins, and on a tie the one listed first. `late` and
// `sameAsLate` both start 600 seconds ago, so swapping their order in the list swaps the result.
void TestEventMode::laterStartWins()
{
    const CalendarEvent early
        = happening(QStringLiteral("Summit"), -7200, 7200, false, false, QStringLiteral("a"));
    const CalendarEvent late
        = happening(QStringLiteral("Meetup"), -600, 7200, false, false, QStringLiteral("b"));
    const CalendarEvent sameAsLate
        = happening(QStringLiteral("Expo"), -600, 7200, false, false, QStringLiteral("c"));
    // Starts latest of the four and has both a location and the all-day flag, so only its title
    // keeps it out. It would win if starts were compared before unfit events were dropped.
    const CalendarEvent notQualifying
        = happening(QStringLiteral("Focus"), -60, 7200, true, true, QStringLiteral("d"));
    QCOMPARE(EventMode::pick({ early, late, sameAsLate, notQualifying }, now), std::optional(late));
    QCOMPARE(EventMode::pick({ sameAsLate, early, late }, now), std::optional(sameAsLate));
    QCOMPARE(EventMode::pick({ notQualifying }, now), std::optional<CalendarEvent>());
    QCOMPARE(EventMode::pick({}, now), std::optional<CalendarEvent>());
}

void TestEventMode::suggestedName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::newRow("space and year") << QStringLiteral("Web Summit 2026") << QStringLiteral("Web Summit");
    QTest::newRow("apostrophe year") << QStringLiteral("Web Summit '26") << QStringLiteral("Web Summit");
    QTest::newRow("year in parentheses")
        << QStringLiteral("Web Summit (2026)") << QStringLiteral("Web Summit");
    QTest::newRow("year after a dash") << QStringLiteral("Web Summit - 2026") << QStringLiteral("Web Summit");
    QTest::newRow("year after an en dash")
        << QStringLiteral("Web Summit – 26") << QStringLiteral("Web Summit");
    QTest::newRow("year after a colon")
        << QStringLiteral("Web Summit: 2026 ") << QStringLiteral("Web Summit");
    // Taking the year away would leave no name at all, so the title stays, trimmed.
    QTest::newRow("only a year") << QStringLiteral(" 2026 ") << QStringLiteral("2026");
    QTest::newRow("runs of spaces") << QStringLiteral("Web   Summit\tLisbon")
                                    << QStringLiteral("Web Summit Lisbon");
    // Two trailing digits are dropped even without a separator before them: "101" loses "01" and
    // leaves "1".
    QTest::newRow("three-digit number loses two digits")
        << QStringLiteral("Room 101") << QStringLiteral("Room 1");
    QTest::newRow("year inside stays")
        << QStringLiteral("2026 Founders Forum") << QStringLiteral("2026 Founders Forum");
    QTest::newRow("nothing to take") << QStringLiteral("  Founders Forum ")
                                     << QStringLiteral("Founders Forum");
}

void TestEventMode::suggestedName()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    QCOMPARE(EventMode::suggestedName(title), name);
}

void TestEventMode::chosenNameFromTheSetting()
{
    const CalendarEvent e = happening(QStringLiteral("Summit"), -60, 60);
    QCOMPARE(EventMode::settingKey(e), QStringLiteral("eventMode:cal-1@1780531200"));
    QCOMPARE(EventMode::chosenName(e, {}), EventMode::Choice::undecided());
    // A row with an empty text is an answer, unlike the missing row in the check above.
    QCOMPARE(EventMode::chosenName(e, { { QStringLiteral("eventMode:cal-1@1780531200"), QString() } }),
        EventMode::Choice::declined());
    QCOMPARE(
        EventMode::chosenName(e, { { QStringLiteral("eventMode:cal-1@1780531200"), QStringLiteral("WS") } }),
        EventMode::Choice::named(QStringLiteral("WS")));
    // Another occurrence of the event has another id and is undecided.
    QCOMPARE(
        EventMode::chosenName(e, { { QStringLiteral("eventMode:cal-1@1780444800"), QStringLiteral("WS") } }),
        EventMode::Choice::undecided());
}

// nullopt as input means the field was never edited, so the suggestion applies. A field edited
// down to nothing or to spaces gives no name instead of falling back to the suggestion. Typed text
// comes back with its spaces, since choose does the trimming.
void TestEventMode::useItName_data()
{
    QTest::addColumn<std::optional<QString>>("naming");
    QTest::addColumn<std::optional<QString>>("name");
    using Text = std::optional<QString>;
    QTest::newRow("suggested while nothing typed") << Text() << Text(QStringLiteral("Web Summit"));
    QTest::newRow("typed") << Text(QStringLiteral(" WS ")) << Text(QStringLiteral(" WS "));
    QTest::newRow("typed spaces only") << Text(QStringLiteral("   ")) << Text();
    QTest::newRow("typed nothing") << Text(QString()) << Text();
}

void TestEventMode::useItName()
{
    QFETCH(std::optional<QString>, naming);
    QFETCH(std::optional<QString>, name);
    QCOMPARE(EventMode::useItName(naming, happening(QStringLiteral("Web Summit 2026"), -60, 60)), name);
}

void TestEventMode::bannerFollowsTheChoice()
{
    // Without an event the banner stays hidden, even if a name is passed along.
    QCOMPARE(EventMode::banner(std::nullopt, EventMode::Choice::named(QStringLiteral("WS"))).state,
        EventMode::Banner::State::hidden);

    const CalendarEvent e = happening(QStringLiteral("Web Summit 2026"), -3600, 7200);
    const auto prompt = EventMode::banner(e, EventMode::Choice::undecided());
    QCOMPARE(prompt.state, EventMode::Banner::State::prompt);
    QCOMPARE(prompt.label, QStringLiteral("At Web Summit today?"));
    QCOMPARE(prompt.suggestedName, QStringLiteral("Web Summit"));

    QCOMPARE(EventMode::banner(e, EventMode::Choice::declined()).state, EventMode::Banner::State::hidden);

    const auto named = EventMode::banner(e, EventMode::Choice::named(QStringLiteral("WS Lisbon")));
    QCOMPARE(named.state, EventMode::Banner::State::named);
    QCOMPARE(named.label, QStringLiteral("Event mode: WS Lisbon"));
    // The event ends at 16:00 UTC but the sentence shows local time. The expected text goes
    // through the same conversion, so the check holds in any time zone.
    QCOMPARE(named.help,
        QStringLiteral("People you add get WS Lisbon as where you met, until ")
            + ShortTime::text(e.end.toLocalTime().time()) + QStringLiteral(" or until you turn it off"));
}

void TestEventMode::calendarSwitchedOffMeansNoEvent()
{
    Fixture f;
    const CalendarEvent e = happening(QStringLiteral("Summit"), -60, 3600);
    f.mode->setHappening({ e });
    QCOMPARE(f.mode->current(), std::optional(e));
    f.defaults.setBool(QStringLiteral("history.calendar"), false);
    // The list still holds the event, but there is no event to use.
    QCOMPARE(f.mode->happening().size(), 1);
    QCOMPARE(f.mode->current(), std::optional<CalendarEvent>());
    QCOMPARE(f.mode->banner().state, EventMode::Banner::State::hidden);
    // Removing the value, not just setting it to false, also leaves the calendar off.
    f.defaults.remove(QStringLiteral("history.calendar"));
    QCOMPARE(f.mode->current(), std::optional<CalendarEvent>());
}

void TestEventMode::useItStoresTheTrimmedNameWithUndo()
{
    Fixture f;
    const CalendarEvent e = happening(QStringLiteral("Web Summit 2026"), -60, 3600);
    const QString key = EventMode::settingKey(e);
    f.mode->setHappening({ e });
    QCOMPARE(f.mode->banner().state, EventMode::Banner::State::prompt);
    QVERIFY(!f.mode->currentMode());

    bool committed = false;
    f.mode->choose(e, QStringLiteral(" \n WS Lisbon \t\n"), f.context(), [&] { committed = true; });
    // The step waits for the write.
    QCOMPARE(f.undo.count(), 0);
    QVERIFY(f.storedBecomes(key, QStringLiteral("WS Lisbon")));
    // The row can be visible before the callback has run, so this needs a wait of its own. The
    // undo step is then checked without one: it must be registered by the time the callback has
    // been seen.
    QVERIFY(settle([&] { return committed; }));
    QCOMPARE(f.undo.count(), 1);
    QCOMPARE(f.undo.undoText(), QStringLiteral("Use WS Lisbon"));
    QCOMPARE(f.mode->currentMode(), std::optional(EventMode::Current { e, QStringLiteral("WS Lisbon") }));
    QCOMPARE(f.mode->banner().state, EventMode::Banner::State::named);

    // Undoing the first choice removes the row: the prompt is back.
    f.undo.undo();
    QVERIFY(f.storedBecomes(key, std::nullopt));
    QCOMPARE(f.mode->banner().state, EventMode::Banner::State::prompt);
    QVERIFY(!f.mode->currentMode());
    QCOMPARE(f.undo.redoText(), QStringLiteral("Use WS Lisbon"));
    f.undo.redo();
    QVERIFY(f.storedBecomes(key, QStringLiteral("WS Lisbon")));
    QVERIFY(f.failures.isEmpty());
}

void TestEventMode::notNowAndUndo()
{
    Fixture f;
    const CalendarEvent e = happening(QStringLiteral("Founders Forum"), -60, 3600);
    const QString key = EventMode::settingKey(e);
    f.mode->setHappening({ e });

    f.mode->choose(e, std::nullopt, f.context());
    // Declining writes an empty row instead of leaving none, or the prompt would come straight
    // back. Undo below deletes that row.
    QVERIFY(f.storedBecomes(key, QString()));
    QCOMPARE(f.mode->banner().state, EventMode::Banner::State::hidden);
    QVERIFY(!f.mode->currentMode());
    QVERIFY(settle([&] { return f.undo.count() == 1; }));
    QCOMPARE(f.undo.undoText(), QStringLiteral("Turn Off Event Mode"));

    f.undo.undo();
    QVERIFY(f.storedBecomes(key, std::nullopt));
    QCOMPARE(f.mode->banner().state, EventMode::Banner::State::prompt);

    // A name of only white space declines too.
    f.mode->choose(e, QStringLiteral(" \n "), f.context());
    QVERIFY(f.storedBecomes(key, QString()));
    // The count alone proves nothing here. After the undo the stack still holds the undone step,
    // so it is already 1, and pushing a new step replaces that one and keeps it at 1. Only
    // canUndo() tells the new step from the old.
    QVERIFY(settle([&] { return f.undo.count() == 1 && f.undo.canUndo(); }));
    QCOMPARE(f.undo.undoText(), QStringLiteral("Turn Off Event Mode"));
}

void TestEventMode::turnOffAfterNotNowUndoesToDeclined()
{
    Fixture f;
    const CalendarEvent e = happening(QStringLiteral("Founders Forum"), -60, 3600);
    const QString key = EventMode::settingKey(e);
    f.mode->setHappening({ e });

    // Not Now, then Use It from another place (the command's name), then undo: declined again.
    f.mode->choose(e, std::nullopt, f.context());
    QVERIFY(f.storedBecomes(key, QString()));
    QVERIFY(settle([&] { return f.undo.count() == 1; }));
    f.mode->choose(e, QStringLiteral("Forum"), f.context());
    QVERIFY(f.storedBecomes(key, QStringLiteral("Forum")));
    QVERIFY(settle([&] { return f.undo.count() == 2; }));
    QCOMPARE(f.undo.undoText(), QStringLiteral("Use Forum"));
    f.undo.undo();
    // Undo puts back the value that was there before the choice, here the empty text. Deleting the
    // row, as after a first choice, would bring the prompt back.
    QVERIFY(f.storedBecomes(key, QString()));
    QCOMPARE(f.mode->banner().state, EventMode::Banner::State::hidden);

    // Turn Off of a named event, undone, names it again.
    f.undo.redo();
    QVERIFY(f.storedBecomes(key, QStringLiteral("Forum")));
    f.mode->choose(e, std::nullopt, f.context());
    QVERIFY(f.storedBecomes(key, QString()));
    // The top step was "Use Forum" until now, so the change of text shows that the new step has
    // arrived.
    QVERIFY(settle([&] { return f.undo.undoText() == QStringLiteral("Turn Off Event Mode"); }));
    f.undo.undo();
    QVERIFY(f.storedBecomes(key, QStringLiteral("Forum")));
    QCOMPARE(f.mode->banner().state, EventMode::Banner::State::named);
}

void TestEventMode::failedWriteShowsItsSentenceAndRegistersNoUndo()
{
    Fixture f;
    const CalendarEvent e = happening(QStringLiteral("Web Summit"), -60, 3600);
    const QString key = EventMode::settingKey(e);
    f.mode->setHappening({ e });
    f.breakWrites();

    bool committed = false;
    f.mode->choose(e, QStringLiteral("WS"), f.context(), [&] { committed = true; });
    // Waiting for the failure comes first, because the checks after it are about things that must
    // not have happened and would pass too early while the write was still under way.
    QVERIFY(settle([&] { return !f.failures.isEmpty(); }));
    QVERIFY2(f.failures.first().contains(QStringLiteral("The disk refused the change.")),
        qPrintable(f.failures.first()));
    QVERIFY(!committed);
    QCOMPARE(f.undo.count(), 0);
    QCOMPARE(f.stored(key), std::optional<QString>());
    QCOMPARE(f.mode->banner().state, EventMode::Banner::State::prompt);
}

// The signal counts run 1, 1, 2, 3, 4: setting an equal list again tells nothing, while each flip
// of the switch and the stored choice tell once. The counts for the list and the switch are read
// at once, so those signals must be sent before the call returns. Only the choice is waited for,
// as it goes through a write.
void TestEventMode::redrawsWhenInputsChange()
{
    Fixture f;
    QSignalSpy changed(f.mode.get(), &EventMode::changed);
    const CalendarEvent e = happening(QStringLiteral("Summit"), -60, 3600);
    f.mode->setHappening({ e });
    QCOMPARE(changed.count(), 1);
    f.mode->setHappening({ e });
    QCOMPARE(changed.count(), 1);
    f.defaults.setBool(QStringLiteral("history.calendar"), false);
    QCOMPARE(changed.count(), 2);
    f.defaults.setBool(QStringLiteral("history.calendar"), true);
    QCOMPARE(changed.count(), 3);
    f.mode->choose(e, QStringLiteral("S"), f.context());
    QVERIFY(settle([&] { return changed.count() == 4; }));
}

VELKA_TEST_GUI_MAIN(TestEventMode)
} // namespace tst_eventmode
#include "tst_eventmode.moc"
