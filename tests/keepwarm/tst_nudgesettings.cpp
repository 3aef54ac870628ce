/*
 * Checks what the nudge settings make of raw stored values and when the morning nudge fires. Most
 * tests put one value of some type under a key in an empty store and read it back: a value of the
 * wrong type counts as absent, and an hour out of range moves to the nearest valid one. The fire
 * dates need no store; they are worked out from a time, an hour, the Berlin zone and the weekend
 * of a locale.
 */
#include "keepwarm/nudgesettings.h"
#include "keepwarm/nudgetime.h"
#include "platform/defaults.h"
#include "support/testmain.h"

#include <QTest>

#include <limits>

namespace tst_nudgesettings {

namespace {

const QTimeZone berlin("Europe/Berlin");

// Reads the text as Berlin clock time, whatever the computer's zone; fractions of a second are
// kept.
QDateTime local(const QString &text)
{
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
    return QDateTime(parsed.date(), parsed.time(), berlin);
}

} // namespace

// The nudge settings as a hand-edited file may hold them, and the morning nudge's hour and day.
class TestNudgeSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hour_data();
    void hour();
    void flags_data();
    void flags();
    void remindAt_data();
    void remindAt();
    void fireDate_data();
    void fireDate();
};

void TestNudgeSettings::hour_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("hour");
    QTest::newRow("absent") << QVariant() << 9;
    QTest::newRow("seven") << QVariant(qint64(7)) << 7;
    QTest::newRow("midnight") << QVariant(qint64(0)) << 0;
    QTest::newRow("23") << QVariant(qint64(23)) << 23;
    QTest::newRow("25 is the last hour") << QVariant(qint64(25)) << 23;
    // The limit has to be applied before narrowing to int: cut to 32 bits this value would be -1
    // and end up as hour 0 instead of 23.
    QTest::newRow("huge") << QVariant(std::numeric_limits<qint64>::max()) << 23;
    QTest::newRow("negative is the first hour") << QVariant(qint64(-4)) << 0;
    // QVariant could convert this text to 8, as it could the double and the bool below to 7 and 1,
    // so the stored type has to be checked, not whether it converts.
    QTest::newRow("text") << QVariant(QStringLiteral("8")) << 9;
    QTest::newRow("a double is not an integer") << QVariant(7.0) << 9;
    QTest::newRow("a bool is not an integer") << QVariant(true) << 9;
}

void TestNudgeSettings::hour()
{
    QFETCH(QVariant, stored);
    QFETCH(int, hour);
    Defaults defaults;
    defaults.setValue(NudgeSettings::hourKey, stored);
    QCOMPARE(NudgeSettings::nudgeHour(defaults), hour);
    QCOMPARE(NudgeSettings::read(defaults).hour, hour);
}

void TestNudgeSettings::flags_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("on");
    QTest::newRow("absent") << QVariant() << false;
    QTest::newRow("true") << QVariant(true) << true;
    QTest::newRow("false") << QVariant(false) << false;
    // Integers count as flags, though a bool does not count as an hour.
    QTest::newRow("1") << QVariant(qint64(1)) << true;
    QTest::newRow("0") << QVariant(qint64(0)) << false;
    QTest::newRow("text \"true\"") << QVariant(QStringLiteral("true")) << false;
    QTest::newRow("a list") << QVariant(QStringList { "yes" }) << false;
}

void TestNudgeSettings::flags()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, on);
    // A new store for each key, so that a flag can only come from the key under test.
    for (const QString &key :
        { NudgeSettings::goingColdKey, NudgeSettings::meetingsKey, NudgeSettings::dockBadgeKey }) {
        Defaults defaults;
        defaults.setValue(key, stored);
        const NudgeSettings settings = NudgeSettings::read(defaults);
        const bool read = key == NudgeSettings::goingColdKey ? settings.goingCold
            : key == NudgeSettings::meetingsKey              ? settings.meetings
                                                             : settings.dockBadge;
        QCOMPARE(read, on);
    }
}

void TestNudgeSettings::remindAt_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QDateTime>("date");
    const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    QTest::newRow("absent") << QVariant() << QDateTime();
    // Dates are stored as seconds since the start of 2001 in UTC. 788918400 seconds are 9131 days,
    // which gives 2026-01-01, and the half second has to survive.
    QTest::newRow("a date") << QVariant(788918400.5) << reference.addMSecs(788918400500);
    QTest::newRow("whole seconds") << QVariant(qint64(3600)) << reference.addSecs(3600);
    QTest::newRow("before the reference") << QVariant(-86400.0) << reference.addDays(-1);
    QTest::newRow("text") << QVariant(QStringLiteral("2026-03-02T10:00:00")) << QDateTime();
    QTest::newRow("infinite") << QVariant(std::numeric_limits<double>::infinity()) << QDateTime();
    QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN()) << QDateTime();
    // Finite, but far beyond what a 64-bit count of milliseconds can hold, so it has to be refused
    // before it is converted.
    QTest::newRow("huge") << QVariant(1e300) << QDateTime();
    QTest::newRow("hugely negative") << QVariant(std::numeric_limits<qint64>::min()) << QDateTime();
}

void TestNudgeSettings::remindAt()
{
    QFETCH(QVariant, stored);
    QFETCH(QDateTime, date);
    Defaults defaults;
    defaults.setValue(NudgeSettings::remindAtKey, stored);
    const std::optional<QDateTime> read = NudgeSettings::storedRemindAt(defaults);
    // An invalid date in a row stands for no reminder at all.
    QCOMPARE(read.has_value(), date.isValid());
    if (date.isValid())
        QCOMPARE(*read, date);

    // Written and read back to the millisecond.
    const QDateTime later = local("2026-03-02T11:15:00.250");
    // Written over the row's value, so an unreadable entry must not get in the way of a new one.
    NudgeSettings::setRemindAt(defaults, later);
    QCOMPARE(NudgeSettings::read(defaults).remindAt, std::optional<QDateTime>(later));
}

void TestNudgeSettings::fireDate_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("hour");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDateTime>("fires");
    // 2026-03-02 is a Monday.
    QTest::newRow("Monday 08:59") << local("2026-03-02T08:59:00") << 9 << "de_DE"
                                  << local("2026-03-02T09:00:00");
    // The date has to lie after now: at exactly 09:00 today's nudge has passed and Tuesday's is
    // next.
    QTest::newRow("Monday 09:00 exactly")
        << local("2026-03-02T09:00:00") << 9 << "de_DE" << local("2026-03-03T09:00:00");
    // Friday's hour is over and Saturday and Sunday are the weekend in Germany, so Monday is next.
    QTest::newRow("Friday 10:00") << local("2026-03-06T10:00:00") << 9 << "de_DE"
                                  << local("2026-03-09T09:00:00");
    QTest::newRow("Saturday") << local("2026-03-07T07:00:00") << 9 << "de_DE" << local("2026-03-09T09:00:00");
    QTest::newRow("a Friday–Saturday weekend: Sunday is a workday")
        << local("2026-03-06T10:00:00") << 9 << "he_IL" << local("2026-03-08T09:00:00");
    QTest::newRow("midnight") << local("2026-03-02T08:00:00") << 0 << "de_DE" << local("2026-03-03T00:00:00");
    // On 29 March 2026 the clock goes from 02:00 to 03:00, so the nudge fires at 03:00. That day
    // is a Sunday, hence the locale in which Sunday is a workday.
    QTest::newRow("an hour the clock skips")
        << local("2026-03-27T10:00:00") << 2 << "he_IL" << local("2026-03-29T03:00:00");
    // On 25 October 02:00 comes at 00:00 UTC and again at 01:00 UTC. The expected date is given in
    // UTC because the Berlin clock time alone cannot say which one is meant.
    QTest::newRow("an hour the clock passes twice: the first")
        << local("2026-10-23T10:00:00") << 2 << "he_IL"
        << QDateTime(QDate(2026, 10, 25), QTime(0, 0), QTimeZone::utc());
}

void TestNudgeSettings::fireDate()
{
    QFETCH(QDateTime, now);
    QFETCH(int, hour);
    QFETCH(QString, locale);
    QFETCH(QDateTime, fires);
    const QDateTime date = NudgeTime::goingColdFireDate(now, hour, berlin, QLocale(locale));
    QCOMPARE(date.toUTC(), fires.toUTC());
}

VELKA_TEST_GUILESS_MAIN(TestNudgeSettings)
} // namespace tst_nudgesettings
#include "tst_nudgesettings.moc"
