/*
 * Checks when the LinkedIn reminder falls due and how it keeps its state. The on switch and the
 * snooze end live in Defaults, while the last import time is text in the network's settings.
 * isDue() combines the three: the switch must be on, no valid snooze may be running, and the last
 * readable import must be at least one period old or absent. Further tests cover saving and
 * reopening, change signals, and stored values of the wrong kind. Times are passed in, so each
 * boundary can be tested to the second.
 */
#include "keepwarm/linkedinreminder.h"
#include "platform/defaults.h"
#include "store/network.h"
#include "support/testmain.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace tst_linkedinreminder {

namespace {

// In UTC, so the text made from it ends in Z and the literal dates in the rows can be compared
// with it by eye.
const QDateTime now = QDateTime(QDate(2026, 4, 1), QTime(10, 0), Qt::UTC);
// Thirty days, or 2,592,000 seconds; the rows with an offset below confirm the length with
// written-out dates.
const qint64 period = LinkedInReminder::periodSeconds;

// With no text the key is left out entirely, which stands for never having imported.
Network importedAt(const std::optional<QString> &text)
{
    Network network;
    if (text)
        network.settings.insert(LinkedInReminder::lastImportKey, *text);
    return network;
}

// A negative count gives a time ahead of now: -86400 yields 2026-04-02T10:00:00Z.
QString isoSecondsAgo(qint64 seconds)
{
    return now.addSecs(-seconds).toString(Qt::ISODate);
}

} // namespace

class TestLinkedInReminder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsOffAndNeverSnoozed()
    {
        Defaults defaults;
        LinkedInReminder reminder(defaults);
        QVERIFY(!reminder.isOn());
        QCOMPARE(reminder.snoozedUntil(), std::nullopt);
        // Never having imported would make the row due if the reminder were on, so this shows that
        // the switch decides first.
        QVERIFY(!reminder.isDue(importedAt(std::nullopt), now));
    }

    void isDue_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<std::optional<qint64>>("snoozedFor"); // seconds past now
        QTest::addColumn<std::optional<QString>>("lastAt");
        QTest::addColumn<bool>("due");
        const auto never = std::optional<QString>();
        const auto none = std::optional<qint64>();
        QTest::newRow("off, never imported") << false << none << never << false;
        QTest::newRow("off, imported long ago")
            << false << none << std::optional(isoSecondsAgo(400 * 86400)) << false;
        QTest::newRow("on, never imported") << true << none << never << true;
        // The boundary is inclusive: at 2,592,000 seconds the reminder is due, and one second less
        // in the next row is too early.
        QTest::newRow("on, imported exactly 30 days ago")
            << true << none << std::optional(isoSecondsAgo(period)) << true;
        QTest::newRow("on, imported a second less")
            << true << none << std::optional(isoSecondsAgo(period - 1)) << false;
        QTest::newRow("snoozed past now, never imported")
            << true << std::optional<qint64>(1) << never << false;
        // A snooze ends at its own instant, so a stored time equal to now no longer holds the row
        // back.
        QTest::newRow("snoozed until exactly now") << true << std::optional<qint64>(0) << never << true;
        QTest::newRow("a snooze that ran out") << true << std::optional<qint64>(-86400) << never << true;
        QTest::newRow("snoozed one whole period") << true << std::optional<qint64>(period) << never << false;
        // One period is the longest snooze that counts. An end even one second beyond that is
        // disregarded, so a wrong date in the settings cannot silence the reminder for years.
        QTest::newRow("a snooze date further than any snooze")
            << true << std::optional<qint64>(period + 1) << never << true;
        QTest::newRow("a snooze in the year 9999")
            << true << std::optional<qint64>(now.secsTo(QDateTime(QDate(9999, 12, 31), QTime(0, 0), Qt::UTC)))
            << never << true;
        QTest::newRow("not a date-time") << true << none << std::optional<QString>("last spring") << true;
        // If this text were read, the import would be two days old and not due. Being due shows
        // that it was refused and treated as no import; the same reasoning holds for the next two
        // rows.
        QTest::newRow("a date without time") << true << none << std::optional<QString>("2026-03-30") << true;
        QTest::newRow("fractional seconds are not the stored form")
            << true << none << std::optional<QString>("2026-03-30T10:00:00.000Z") << true;
        QTest::newRow("no zone") << true << none << std::optional<QString>("2026-03-30T10:00:00") << true;
        QTest::newRow("a day that does not exist")
            << true << none << std::optional<QString>("2026-02-30T10:00:00Z") << true;
        // 12:00 at +02:00 is 10:00 UTC on 30 March, two days before now, so an offset is accepted
        // as well as Z.
        QTest::newRow("an offset") << true << none << std::optional<QString>("2026-03-30T12:00:00+02:00")
                                   << false;
        // This is 10:00:01 UTC on 2 March, 2,591,999 seconds before now. Ignoring the offset would
        // give a different age, so the pair of rows also proves the conversion.
        QTest::newRow("an offset a second short of 30 days")
            << true << none << std::optional<QString>("2026-03-02T12:00:01+02:00") << false;
        QTest::newRow("an offset making exactly 30 days")
            << true << none << std::optional<QString>("2026-03-02T12:00:00+02:00") << true;
        // The elapsed time is negative here, hence less than a period, and the import counts as
        // recent.
        QTest::newRow("an import dated ahead")
            << true << none << std::optional(isoSecondsAgo(-86400)) << false;
    }
    void isDue()
    {
        QFETCH(bool, on);
        QFETCH(std::optional<qint64>, snoozedFor);
        QFETCH(std::optional<QString>, lastAt);
        QFETCH(bool, due);
        Defaults defaults;
        // Both settings are written before the reminder is built, so the rows test what it reads
        // at the start rather than how it follows later changes.
        defaults.setBool(LinkedInReminder::onKey, on);
        // The snooze is stored with milliseconds, unlike the import time: a value of 1 becomes
        // 2026-04-01T10:00:01.000Z.
        if (snoozedFor)
            defaults.setString(
                LinkedInReminder::snoozedUntilKey, now.addSecs(*snoozedFor).toString(Qt::ISODateWithMs));
        LinkedInReminder reminder(defaults);
        QCOMPARE(reminder.isDue(importedAt(lastAt), now), due);
    }

    void lastBroughtInLabel_data()
    {
        QTest::addColumn<std::optional<QString>>("lastAt");
        QTest::addColumn<QString>("label");
        QTest::newRow("never") << std::optional<QString>() << "Not brought in yet";
        QTest::newRow("not a date-time") << std::optional<QString>("soon") << "Not brought in yet";
        QTest::newRow("an hour ago") << std::optional(isoSecondsAgo(3600)) << "Last brought in today";
        // Exactly 86400 seconds back is 10:00 on 31 March, the previous calendar day.
        QTest::newRow("a day ago") << std::optional(isoSecondsAgo(86400)) << "Last brought in yesterday";
        QTest::newRow("12 days ago") << std::optional(isoSecondsAgo(12 * 86400)) << "Last brought in 12d ago";
        // 45 days hold one whole month; the count is cut down, not rounded up to two.
        QTest::newRow("45 days ago") << std::optional(isoSecondsAgo(45 * 86400)) << "Last brought in 1mo ago";
    }
    void lastBroughtInLabel()
    {
        QFETCH(std::optional<QString>, lastAt);
        QFETCH(QString, label);
        QCOMPARE(LinkedInReminder::lastBroughtInLabel(importedAt(lastAt), now), label);
    }

    void lastImportedAtReadsTheStoredForm()
    {
        // The Z has to survive as UTC, since QDateTime compares instants and a local reading would
        // differ in most zones.
        QCOMPARE(LinkedInReminder::lastImportedAt(importedAt(QStringLiteral("2025-03-01T09:30:00Z"))),
            std::optional(QDateTime(QDate(2025, 3, 1), QTime(9, 30), Qt::UTC)));
    }

    void snoozeHoldsTheRowBackForThirtyDaysAndSurvivesARestart()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("settings.json"));
        const Network never = importedAt(std::nullopt);
        {
            // The block ends before the file is opened again, so the first reminder and its
            // Defaults are gone and the later checks depend on what reached the file.
            Defaults defaults(file);
            LinkedInReminder reminder(defaults);
            reminder.setOn(true);
            // Due before the snooze, so the refusals that follow can only come from the snooze
            // itself.
            QVERIFY(reminder.isDue(never, now));
            QSignalSpy snoozed(&reminder, &LinkedInReminder::snoozedUntilChanged);
            reminder.snooze(now);
            QCOMPARE(snoozed.size(), 1);
            // From 1 April 10:00 the snooze runs to 1 May 10:00 UTC. The checks below take the
            // last second inside it and then the end itself, when the row returns.
            QCOMPARE(reminder.snoozedUntil(), std::optional(now.addSecs(period)));
            QVERIFY(!reminder.isDue(never, now));
            QVERIFY(!reminder.isDue(never, now.addSecs(period - 1)));
            QVERIFY(reminder.isDue(never, now.addSecs(period)));
        }
        Defaults reopened(file);
        LinkedInReminder again(reopened);
        QVERIFY(again.isOn());
        QCOMPARE(again.snoozedUntil(), std::optional(now.addSecs(period)));
        // One day in, the reloaded snooze still has 29 days to run.
        QVERIFY(!again.isDue(never, now.addSecs(86400)));
    }

    void settingTheSameValueWritesButNotifiesNobody()
    {
        Defaults defaults;
        // A hand-edited text reads as off …
        defaults.setString(LinkedInReminder::onKey, QStringLiteral("yes"));
        LinkedInReminder reminder(defaults);
        QVERIFY(!reminder.isOn());
        // The spy starts after the text was stored, so it counts only what the setOn() calls
        // cause.
        QSignalSpy changes(&reminder, &LinkedInReminder::isOnChanged);
        // … and turning it off, which it already is, still writes a proper value.
        reminder.setOn(false);
        QCOMPARE(changes.size(), 0);
        // The stored kind has changed from text to boolean although the reading stayed off, so
        // setOn() cannot skip the write when the value looks the same.
        QCOMPARE(defaults.kind(LinkedInReminder::onKey), Defaults::Kind::boolean);
        // The fallback is true, so getting false proves that the value came from the store.
        QCOMPARE(defaults.boolValue(LinkedInReminder::onKey, true), false);
        reminder.setOn(true);
        // The repeated call leaves the value on and adds no signal, which keeps the count at one.
        reminder.setOn(true);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).toBool(), true);
    }

    void followsTheSettingsRowBoundToTheKey()
    {
        Defaults defaults;
        LinkedInReminder reminder(defaults);
        QSignalSpy changes(&reminder, &LinkedInReminder::isOnChanged);
        // The write goes straight to Defaults, past setOn(), so the reminder has to notice changes
        // made elsewhere.
        defaults.setBool(LinkedInReminder::onKey, true);
        QVERIFY(reminder.isOn());
        // Removing the key falls back to off, and that counts as the second change.
        defaults.remove(LinkedInReminder::onKey);
        QVERIFY(!reminder.isOn());
        QCOMPARE(changes.size(), 2);
        // The snooze end is followed in the same way: 2 April 10:00 UTC is one day after now.
        defaults.setString(LinkedInReminder::snoozedUntilKey, QStringLiteral("2026-04-02T10:00:00.000Z"));
        QCOMPARE(reminder.snoozedUntil(), std::optional(now.addDays(1)));
    }

    void handEditedSettingsReadAsAbsent_data()
    {
        QTest::addColumn<QVariant>("on");
        QTest::addColumn<QVariant>("snoozedUntil");
        QTest::addColumn<bool>("isOn");
        QTest::addColumn<bool>("snoozed");
        // The word "true" as text is not a boolean, so the switch reads as off.
        QTest::newRow("texts") << QVariant(QStringLiteral("true")) << QVariant(QStringLiteral("tomorrow"))
                               << false << false;
        // A list is not unpacked, even when its single entry would be a valid date.
        QTest::newRow("lists") << QVariant(QStringList { QStringLiteral("1") })
                               << QVariant(QStringList { QStringLiteral("2026-04-02T10:00:00Z") }) << false
                               << false;
        QTest::newRow("a number for the date")
            << QVariant(true) << QVariant(qint64(1'800'000'000)) << true << false;
        // A nonzero number turns the switch on, negative ones included, while zero in the next row
        // reads as off. Numbers are not taken as a snooze date.
        QTest::newRow("a negative number") << QVariant(qint64(-5)) << QVariant(-1.0e300) << true << false;
        QTest::newRow("zero") << QVariant(qint64(0)) << QVariant(false) << false << false;
        QTest::newRow("a proper date")
            << QVariant(true) << QVariant(QStringLiteral("2026-04-02T10:00:00.000Z")) << true << true;
    }
    void handEditedSettingsReadAsAbsent()
    {
        QFETCH(QVariant, on);
        QFETCH(QVariant, snoozedUntil);
        QFETCH(bool, isOn);
        QFETCH(bool, snoozed);
        Defaults defaults;
        // Checks that the store accepted the odd value; otherwise the row would be testing an
        // absent key.
        QVERIFY(defaults.setValue(LinkedInReminder::onKey, on));
        QVERIFY(defaults.setValue(LinkedInReminder::snoozedUntilKey, snoozedUntil));
        LinkedInReminder reminder(defaults);
        QCOMPARE(reminder.isOn(), isOn);
        QCOMPARE(reminder.snoozedUntil().has_value(), snoozed);
        // With no import on record, being due comes down to the switch and the snooze. The one
        // accepted date lies a day ahead of now, so it is still running.
        QCOMPARE(reminder.isDue(importedAt(std::nullopt), now), isOn && !snoozed);
    }

    void exportPageIsLinkedInsOwn()
    {
        const QUrl page = LinkedInReminder::exportPageURL();
        QVERIFY(page.isValid());
        QCOMPARE(page.scheme(), QStringLiteral("https"));
        // The whole host is compared, so another LinkedIn subdomain would fail here.
        QCOMPARE(page.host(), QStringLiteral("www.linkedin.com"));
    }
};

VELKA_TEST_GUILESS_MAIN(TestLinkedInReminder)
} // namespace tst_linkedinreminder
#include "tst_linkedinreminder.moc"
