/*
 * Checks which nudges are planned from a network of contacts, the upcoming meetings, the settings
 * and a given time, and how a plan becomes notification requests. The helpers build a small sample
 * whose people cross their targets at known hours. Most cases are rows of one table that stores
 * raw settings, reads them back and compares the ids, dates and first title of the plan. The other
 * tests cover a missing store, a reminder on its own, the body text, large numbers of people and
 * the choice of the action button. Time is always passed in, so the results do not depend on the
 * day of the run.
 */
#include "keepwarm/board/nudgeplanner.h"
#include "keepwarm/nudgesettings.h"
#include "platform/defaults.h"
#include "store/network.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_nudgeplanner {

namespace {

// Must stay above monday: globals in one file are initialised in the order they are defined, and
// monday calls local(), which uses this zone.
const QTimeZone berlin("Europe/Berlin");

// Takes only the date and the time of day from the text and places them in Berlin, so the
// machine's own zone does not shift the result.
QDateTime local(const QString &text)
{
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
    return QDateTime(parsed.date(), parsed.time(), berlin);
}

// Monday 2 March 2026, before the morning nudge.
const QDateTime monday = local("2026-03-02T08:00:00");

NudgePlanner::Calendar calendar()
{
    // Saturday and Sunday are the weekend; phone numbers are read as German ones.
    return { berlin, QLocale(QLocale::English, QLocale::UnitedKingdom), QStringLiteral("DE") };
}

// Created 1000 days back, well before the touches the tests give, the oldest of which is 46 days
// old.
Contact person(qint64 id, const QString &first, const QString &last, qint64 cadence)
{
    Contact contact;
    contact.id = id;
    contact.firstName = first;
    contact.lastName = last;
    contact.cadenceDays = cadence;
    contact.createdAt = monday.addDays(-1000);
    return contact;
}

Interaction touch(qint64 id, qint64 contactId, const QDateTime &date)
{
    Interaction interaction;
    interaction.id = id;
    interaction.contactId = contactId;
    interaction.date = date;
    interaction.kind = Interaction::Kind::call;
    return interaction;
}

// The contact must have an id, as it is dereferenced here. Each contact gets a history of a single
// touch, so the days since that touch alone decide whether the target is passed.
void add(Network &network, const Contact &contact, const QDateTime &lastTouch)
{
    network.contacts.append(contact);
    network.historyByContact.insert(*contact.id, { touch(*contact.id * 100, *contact.id, lastTouch) });
}

// Ana is ten days past her target; Ben is at his target now and a day past it from nine on Monday;
// Cy is in good shape all week. Ana has a phone and is in the afternoon meeting.
std::shared_ptr<const Network> sampleNetwork()
{
    Network network;
    Contact ana = person(1, QStringLiteral("Ana"), QStringLiteral("Lima"), 30);
    ana.phone = QStringLiteral("+49 151 2345678");
    ana.email = QStringLiteral("ana@example.org");
    // Touched 40 days ago with a target of 30: ten days over.
    add(network, ana, monday.addDays(-40));
    // The touch was on 31 January at 09:00. On Monday at 08:00 that is 29 full days and 23 hours,
    // still at the target of 29; at 09:00 it is 30 full days, one over. The plan therefore names
    // Ben or not depending on the hour it is worked out for.
    add(network, person(2, QStringLiteral("Ben"), QStringLiteral("Okafor"), 29),
        monday.addDays(-30).addSecs(3600));
    add(network, person(3, QStringLiteral("Cy"), QStringLiteral("Moreau"), 90), monday.addDays(-10));
    return std::make_shared<const Network>(network);
}

// Lasts one hour. With a start at 14:00 the end is 15:00, which the expected times of the prompt
// after the meeting build on.
UpcomingMeeting meeting(const QString &id, const QDateTime &start, const QStringList &attendees)
{
    UpcomingMeeting upcoming;
    upcoming.id = id;
    upcoming.title = QStringLiteral("Roadmap review");
    upcoming.start = start;
    upcoming.end = start.addSecs(3600);
    upcoming.attendeeEmails = attendees;
    return upcoming;
}

NudgePlanner::Inputs sampleInputs()
{
    NudgePlanner::Inputs inputs;
    inputs.network = sampleNetwork();
    // The attendee's address is the one on Ana's contact, which is how the meeting leads to her.
    inputs.upcoming = { meeting(QStringLiteral("m1@1772456400"), local("2026-03-02T14:00:00"),
        { QStringLiteral("ana@example.org") }) };
    return inputs;
}

QStringList ids(const QList<PlannedNudge> &plan)
{
    QStringList ids;
    for (const PlannedNudge &nudge : plan)
        ids.append(nudge.id);
    return ids;
}

QList<QDateTime> dates(const QList<PlannedNudge> &plan)
{
    QList<QDateTime> dates;
    for (const PlannedNudge &nudge : plan)
        dates.append(nudge.date);
    return dates;
}

// Seconds since 2001-01-01 UTC, as the reminder date is stored.
double stored(const QDateTime &date)
{
    // The result is a double because the settings keep the date as a plain number; the zone of the
    // given date does not matter to secsTo().
    return double(QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).secsTo(date));
}

} // namespace

// QTest calls a slot ending in _data first, then runs the slot of the same name once for each row
// it added.
class TestNudgePlanner : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plan_data();
    void plan();
    void noStoreNoPlan();
    void theReminderWithoutAMorningNudge();
    void savedFindsAreCounted();
    void thousandsGoingColdStillOneNudge();
    void requestsCarryWhatAResponseReads();
    void theButtonReachesByAWayThatOpensHere_data();
    void theButtonReachesByAWayThatOpensHere();
};

// Each row lists the ids and the dates in the order of the plan, so the two lists must have the
// same length and match entry by entry.
void TestNudgePlanner::plan_data()
{
    QTest::addColumn<QDateTime>("now");
    // The settings as the file holds them: an invalid QVariant for an absent key.
    QTest::addColumn<QVariant>("goingCold");
    QTest::addColumn<QVariant>("meetings");
    QTest::addColumn<QVariant>("hour");
    QTest::addColumn<QVariant>("remindAt");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QList<QDateTime>>("dates");
    // The title of the first nudge, when there is one.
    QTest::addColumn<QString>("title");

    const QVariant on(true);
    const QVariant off(false);
    const QVariant none;
    const QString cold = QStringLiteral("velka.goingCold");
    const QString later = QStringLiteral("velka.goingCold.later");
    const QString brief = QStringLiteral("velka.brief.m1@1772456400");
    const QString after = QStringLiteral("velka.after.m1@1772456400");
    const QDateTime nine = local("2026-03-02T09:00:00");
    const QString both = QStringLiteral("2 people are going cold");
    const QString anaAlone = QStringLiteral("Ana is going cold");

    QTest::newRow("everything off") << monday << off << off << none << none << QStringList()
                                    << QList<QDateTime>() << QString();
    // With no keys stored both kinds of nudge are off: they have to be switched on.
    QTest::newRow("nothing stored") << monday << none << none << none << none << QStringList()
                                    << QList<QDateTime>() << QString();
    // No hour is stored, so nine is used. Who is going cold is worked out for the time of the
    // nudge, not for now: at 08:00 Ben is still within his target, at 09:00 he is not.
    QTest::newRow("going cold, 08:00: today at nine, with Ben who is past his target by then")
        << monday << on << off << none << none << QStringList { cold } << QList { nine } << both;
    QTest::newRow("08:59: today at nine") << local("2026-03-02T08:59:00") << on << off << QVariant(qint64(9))
                                          << none << QStringList { cold } << QList { nine } << both;
    // The nudge has to lie after now. At nine sharp today's is no longer planned and Tuesday's
    // takes its place.
    QTest::newRow("09:00 exactly: Tuesday")
        << nine << on << off << QVariant(qint64(9)) << none << QStringList { cold }
        << QList { local("2026-03-03T09:00:00") } << both;
    // Friday's nine o'clock has passed, and Saturday and Sunday are skipped.
    QTest::newRow("Friday 10:00: Monday, past the weekend")
        << local("2026-02-27T10:00:00") << on << off << none << none << QStringList { cold } << QList { nine }
        << both;
    // At six on Monday Ben has 29 full days and 21 hours behind him, so he is not past his target
    // yet and only Ana is named.
    QTest::newRow("Saturday: Monday")
        << local("2026-02-28T07:00:00") << on << off << QVariant(qint64(6)) << none << QStringList { cold }
        << QList { local("2026-03-02T06:00:00") } << anaAlone;
    QTest::newRow("hour 7 has passed: Tuesday at seven")
        << monday << on << off << QVariant(qint64(7)) << none << QStringList { cold }
        << QList { local("2026-03-03T07:00:00") } << both;
    // A number stored as text is not converted: the "7" is ignored and the default of nine holds.
    QTest::newRow("hour as text: nine") << monday << on << off << QVariant(QStringLiteral("7")) << none
                                        << QStringList { cold } << QList { nine } << both;
    // Hours are limited to 0 to 23, so 30 becomes 23, which is still ahead on Monday.
    QTest::newRow("hour 30 from an edited file: the last hour")
        << monday << on << off << QVariant(qint64(30)) << none << QStringList { cold }
        << QList { local("2026-03-02T23:00:00") } << both;
    // -3 becomes 0. Monday's midnight is already past at 08:00, so the nudge falls on Tuesday.
    QTest::newRow("hour -3 from an edited file: midnight")
        << monday << on << off << QVariant(qint64(-3)) << none << QStringList { cold }
        << QList { local("2026-03-03T00:00:00") } << both;
    // The plan is ordered by kind, not by date: the reminder at 08:30 comes after the nine o'clock
    // nudge in the list.
    QTest::newRow("a reminder ahead: the later nudge too")
        << monday << on << off << none << QVariant(stored(local("2026-03-02T08:30:00")))
        << QStringList { cold, later } << QList { nine, local("2026-03-02T08:30:00") } << both;
    // As with the morning nudge, the reminder must be later than now; being equal is not enough.
    QTest::newRow("a reminder at now: none") << monday << on << off << none << QVariant(stored(monday))
                                             << QStringList { cold } << QList { nine } << both;
    QTest::newRow("a reminder past: none")
        << monday << on << off << none << QVariant(stored(monday.addSecs(-60))) << QStringList { cold }
        << QList { nine } << both;
    QTest::newRow("a reminder as text: none")
        << monday << on << off << none << QVariant(QStringLiteral("2026-03-02T08:30:00"))
        << QStringList { cold } << QList { nine } << both;
    QTest::newRow("going cold off: no reminder either")
        << monday << off << off << none << QVariant(stored(local("2026-03-02T08:30:00"))) << QStringList()
        << QList<QDateTime>() << QString();
    // Only a real boolean switches the nudge on; the text "true" does not.
    QTest::newRow("going cold as the text \"true\": off")
        << monday << QVariant(QStringLiteral("true")) << off << none << none << QStringList()
        << QList<QDateTime>() << QString();
    // The brief comes 15 minutes before the start, 14:00 to 13:45, and the prompt 30 minutes after
    // the end, 15:00 to 15:30.
    QTest::newRow("meetings: the brief and the prompt after")
        << monday << off << on << none << none << QStringList { brief, after }
        << QList { local("2026-03-02T13:45:00"), local("2026-03-02T15:30:00") }
        << QStringLiteral("Roadmap review in 15 minutes");
    // At 14:10 the time of the brief, 13:45, has passed, so it is left out, not sent late.
    QTest::newRow("meeting begun: only the prompt after")
        << local("2026-03-02T14:10:00") << off << on << none << none << QStringList { after }
        << QList { local("2026-03-02T15:30:00") } << QStringLiteral("How did it go with Ana?");
    QTest::newRow("both, in order: going cold, later, meetings")
        << monday << on << on << none << QVariant(stored(local("2026-03-02T10:00:00")))
        << QStringList { cold, later, brief, after }
        << QList { nine, local("2026-03-02T10:00:00"), local("2026-03-02T13:45:00"),
               local("2026-03-02T15:30:00") }
        << both;
}

void TestNudgePlanner::plan()
{
    QFETCH(QDateTime, now);
    QFETCH(QVariant, goingCold);
    QFETCH(QVariant, meetings);
    QFETCH(QVariant, hour);
    QFETCH(QVariant, remindAt);
    QFETCH(QStringList, ids);
    QFETCH(QList<QDateTime>, dates);
    QFETCH(QString, title);

    // The values take the way through Defaults and NudgeSettings::read(), so the rows test how odd
    // stored values are read as well as the planning.
    Defaults defaults;
    // An invalid value stands for an absent key, so nothing is written for it.
    const auto store = [&defaults](const QString &key, const QVariant &value) {
        if (value.isValid())
            defaults.setValue(key, value);
    };
    store(NudgeSettings::goingColdKey, goingCold);
    store(NudgeSettings::meetingsKey, meetings);
    store(NudgeSettings::hourKey, hour);
    store(NudgeSettings::remindAtKey, remindAt);
    const QVariant remindBefore = defaults.value(NudgeSettings::remindAtKey);

    const QList<PlannedNudge> plan
        = NudgePlanner::planGoingColdNudge(sampleInputs(), NudgeSettings::read(defaults), now, calendar());
    // The fetched variables ids and dates hide the helper functions of the same names, hence the
    // namespace in front.
    QCOMPARE(tst_nudgeplanner::ids(plan), ids);
    QCOMPARE(tst_nudgeplanner::dates(plan), dates);
    if (!plan.isEmpty())
        QCOMPARE(plan.first().title, title);
    // Planning writes nothing: the reminder date stays as it was, passed or not.
    QCOMPARE(defaults.value(NudgeSettings::remindAtKey), remindBefore);
}

// Everything is switched on, with a reminder ahead and a meeting coming up, so an empty plan can
// only come from the missing network. The second call gets its inputs from a null store.
void TestNudgePlanner::noStoreNoPlan()
{
    NudgeSettings settings;
    settings.goingCold = true;
    settings.meetings = true;
    settings.remindAt = monday.addSecs(3600);
    NudgePlanner::Inputs inputs = sampleInputs();
    inputs.network.reset();
    QVERIFY(NudgePlanner::planGoingColdNudge(inputs, settings, monday, calendar()).isEmpty());
    QVERIFY(NudgePlanner::planGoingColdNudge(NudgePlanner::inputsOf(nullptr), settings, monday, calendar())
                .isEmpty());
}

void TestNudgePlanner::theReminderWithoutAMorningNudge()
{
    // Only Ben, touched on Sunday 1 February and past his target from Tuesday 08:00 on: nobody at
    // Monday's nine o'clock nudge,
    // but the reminder the user asked for on Tuesday at ten names him.
    Network network;
    // Touched on 1 February at 08:00. Monday at nine is 29 full days later, exactly his target;
    // Tuesday at ten is 30, one day over. The reminder has to be judged by its own date for Ben to
    // appear in it.
    add(network, person(2, QStringLiteral("Ben"), QStringLiteral("Okafor"), 29), monday.addDays(-29));
    NudgePlanner::Inputs inputs;
    inputs.network = std::make_shared<const Network>(network);
    NudgeSettings settings;
    settings.goingCold = true;
    settings.remindAt = local("2026-03-03T10:00:00");
    const QList<PlannedNudge> plan = NudgePlanner::planGoingColdNudge(inputs, settings, monday, calendar());
    // A morning nudge with nobody to name is dropped, and the reminder does not depend on it.
    QCOMPARE(ids(plan), QStringList { QStringLiteral("velka.goingCold.later") });
    QCOMPARE(plan.first().date, local("2026-03-03T10:00:00"));
    QCOMPARE(plan.first().title, QStringLiteral("Ben is going cold"));
    QCOMPARE(plan.first().contactID, std::optional<qint64>(2));
    // The reminder counts no finds.
    QVERIFY(plan.first().body.endsWith(QStringLiteral("A quick note keeps it warm.")));
    // No phone, address or link: nothing to offer.
    QCOMPARE(plan.first().actionTitle, std::optional<QString>());
}

void TestNudgePlanner::savedFindsAreCounted()
{
    // The sample is shared as const, so a copy is made to add the finds to.
    Network network = *sampleNetwork();
    for (qint64 id = 1; id <= 2; ++id) {
        SavedFind find;
        find.id = id;
        find.content = QStringLiteral("An article on tide pools %1").arg(id);
        find.link = QStringLiteral("https://example.org/tide-%1").arg(id);
        find.savedAt = monday.addDays(-id);
        network.savedFinds.append(find);
    }
    QCOMPARE(NudgePlanner::savedFinds(network), qint64(2));
    NudgePlanner::Inputs inputs;
    inputs.network = std::make_shared<const Network>(network);
    NudgeSettings settings;
    settings.goingCold = true;
    const QList<PlannedNudge> plan = NudgePlanner::planGoingColdNudge(inputs, settings, monday, calendar());
    QCOMPARE(plan.size(), 1);
    // The days are those at nine on Monday: Ana 40 - 30 = 10, Ben 30 - 29 = 1. The one furthest
    // past the target comes first.
    QCOMPARE(plan.first().body,
        QStringLiteral("Ana Lima (10d) and Ben Okafor (1d) — past their stay-in-touch target. A quick note "
                       "keeps it warm. You have 2 finds saved for later."));
    // The button is for the first person named. Ana has a phone number and an e-mail address, and
    // the text message wins.
    QCOMPARE(plan.first().actionTitle, std::optional<QString>(QStringLiteral("Text Ana")));
}

void TestNudgePlanner::thousandsGoingColdStillOneNudge()
{
    Network network;
    // The last touch is 40 to 46 days old, so with a target of 30 people are 10 to 16 days over.
    // The ids that leave 6 when divided by 7 reach 16: 6, 13, 20 and so on. Among equals the lower
    // id comes first, which gives the three names expected below.
    for (qint64 id = 1; id <= 5000; ++id)
        add(network, person(id, QStringLiteral("P%1").arg(id), QString(), 30), monday.addDays(-40 - id % 7));
    NudgePlanner::Inputs inputs;
    inputs.network = std::make_shared<const Network>(network);
    NudgeSettings settings;
    settings.goingCold = true;
    // One hour after 08:00 is nine, the very time of the morning nudge. Both are still planned,
    // and both bodies show the same day counts.
    settings.remindAt = monday.addSecs(3600);
    const QList<PlannedNudge> plan = NudgePlanner::planGoingColdNudge(inputs, settings, monday, calendar());
    // One morning nudge and one reminder, each naming three people and counting the rest.
    QCOMPARE(ids(plan),
        (QStringList { QStringLiteral("velka.goingCold"), QStringLiteral("velka.goingCold.later") }));
    for (const PlannedNudge &nudge : plan) {
        QCOMPARE(nudge.title, QStringLiteral("5000 people are going cold"));
        QVERIFY2(nudge.body.startsWith(QStringLiteral("P6 (16d), P13 (16d), P20 (16d), and 4997 more — ")),
            qPrintable(nudge.body));
    }
}

// Follows a plan into its requests, checking the userInfo entries and the actions of each. The
// sample with both settings on gives three: going cold, brief and after the meeting.
void TestNudgePlanner::requestsCarryWhatAResponseReads()
{
    NudgeSettings settings;
    settings.goingCold = true;
    settings.meetings = true;
    const QList<NotificationRequest> requests = NudgePlanner::requests(
        NudgePlanner::planGoingColdNudge(sampleInputs(), settings, monday, calendar()));
    QCOMPARE(requests.size(), 3);
    const NotificationRequest &cold = requests.at(0);
    QCOMPARE(cold.id, QStringLiteral("velka.goingCold"));
    QCOMPARE(cold.date, local("2026-03-02T09:00:00"));
    QCOMPARE(cold.userInfo.value("kind"), QVariant(QStringLiteral("goingCold")));
    // The contact is Ana, the first person named and the one the button reaches.
    QCOMPARE(cold.userInfo.value("contact").toLongLong(), qint64(1));
    // The key holds an empty string where there is no meeting; a missing key would give an invalid
    // QVariant, which is not equal to it.
    QCOMPARE(cold.userInfo.value("meeting"), QVariant(QString()));
    // Keys and titles are put into one flat list so that a single comparison covers both, and
    // their order too.
    QStringList actions;
    for (const NotificationAction &action : cold.actions)
        actions << action.key << action.title;
    QCOMPARE(
        actions, (QStringList { "default", "Open", "act", "Text Ana", "later", "Remind Me in an Hour" }));
    const NotificationRequest &brief = requests.at(1);
    QCOMPARE(brief.userInfo.value("kind"), QVariant(QStringLiteral("brief")));
    QCOMPARE(brief.userInfo.value("meeting"), QVariant(QStringLiteral("m1@1772456400")));
    QCOMPARE(brief.actions.last().title, QStringLiteral("Open Brief"));
    QCOMPARE(requests.at(2).userInfo.value("kind"), QVariant(QStringLiteral("afterMeeting")));
    QCOMPARE(requests.at(2).actions.last().title, QStringLiteral("Log Notes"));
}

// The schemes are those of the routes that can be opened: "sms" for a text message, "mailto" for
// an e-mail.
void TestNudgePlanner::theButtonReachesByAWayThatOpensHere_data()
{
    QTest::addColumn<QStringList>("schemes");
    QTest::addColumn<std::optional<QString>>("actionTitle");
    QTest::newRow("every way opens") << QStringList { "sms", "mailto" }
                                     << std::optional<QString>(QStringLiteral("Text Ana"));
    // The expected title comes from SendRoute itself, so this row checks which channel is chosen
    // and not its wording.
    QTest::newRow("no text messages here: e-mail")
        << QStringList { "mailto" }
        << std::optional<QString>(SendRoute::actionTitle(SendRoute::Channel::email, QStringLiteral("Ana")));
    QTest::newRow("nothing opens: no button") << QStringList {} << std::optional<QString>();
}

void TestNudgePlanner::theButtonReachesByAWayThatOpensHere()
{
    QFETCH(QStringList, schemes);
    QFETCH(std::optional<QString>, actionTitle);
    NudgePlanner::Inputs inputs = sampleInputs();
    // Plays the part of the check for what opens on this machine: it keeps the routes whose scheme
    // is in the row, in the order they came. With an empty list none is left and the nudge gets no
    // button.
    inputs.offered = [schemes](const QList<SendRoute> &routes) {
        QList<SendRoute> kept;
        for (const SendRoute &route : routes) {
            if (schemes.contains(route.url.scheme()))
                kept.append(route);
        }
        return kept;
    };
    NudgeSettings settings;
    settings.goingCold = true;
    // The reminder adds a second nudge, so the loop below shows that it follows the same choice of
    // button as the morning one.
    settings.remindAt = monday.addSecs(3600);
    const QList<PlannedNudge> plan = NudgePlanner::planGoingColdNudge(inputs, settings, monday, calendar());
    QCOMPARE(plan.size(), 2);
    for (const PlannedNudge &nudge : plan)
        QCOMPARE(nudge.actionTitle, actionTitle);
    // Without a button there is nothing to act on and nothing to put off.
    const NotificationRequest request = NudgePlanner::request(plan.first());
    // With a button there are the three actions "default", "act" and "later"; without it a single
    // one remains.
    QCOMPARE(request.actions.size(), actionTitle ? 3 : 1);
}

VELKA_TEST_GUILESS_MAIN(TestNudgePlanner)
} // namespace tst_nudgeplanner
#include "tst_nudgeplanner.moc"
