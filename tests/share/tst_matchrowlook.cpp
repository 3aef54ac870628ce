// One row of the match list and its header as they read: the strength bands, the lines, the
// trailing area, the action bar, the row menu in each state, and what a screen reader hears.

#include "share/matchrowlook.h"
#include "support/testmain.h"

#include <QTest>

namespace tst_matchrowlook {

namespace {

// Passed to MatchRowLook::of() as the current time, so ages such as "3d ago" don't depend on the
// machine's clock or time zone.
const QDateTime now = QDateTime(QDate(2026, 5, 10), QTime(12, 0), Qt::UTC);

// The routes differ in their channel alone, so a different button or menu title comes from the
// channel.
SendRoute route(SendRoute::Channel channel)
{
    return SendRoute { channel, QUrl(QStringLiteral("https://example.com/send")), false };
}

// A row still to be sent, with one route and two reasons. Sent, waiting, hovered, selected and
// personal stay at their defaults, and the tests switch them on as needed. The usual score of 9
// lies in the "good match" band.
ShareRows::Row row(qint64 score, QList<SendRoute> routes = { route(SendRoute::Channel::messages) })
{
    ShareRows::Row made;
    made.match.contact.id = 7;
    made.match.contact.firstName = QStringLiteral("Ada");
    made.match.contact.lastName = QStringLiteral("Lovelace");
    made.match.score = score;
    made.match.reasons = { QStringLiteral("into kayaks"), QStringLiteral("in Oslo") };
    made.message = QStringLiteral("Hi Ada");
    made.routes = std::move(routes);
    made.canReword = true;
    return made;
}

// Only the status is filled in, because it is the text a screen reader hears after "waiting: ".
Handoffs::Handoff waitingHandoff()
{
    Handoffs::Handoff handoff;
    handoff.status = QStringLiteral("In Messages");
    return handoff;
}

// Flattens a menu into its titles, with a dash for each divider, so one comparison checks the
// items, their order and where the groups are split.
QStringList titles(const QList<MatchRowLook::Item> &items)
{
    QStringList list;
    for (const MatchRowLook::Item &item : items)
        list.append(item.isDivider() ? QStringLiteral("—") : item.title);
    return list;
}

} // namespace

// There is no shared state: each test builds its own row and passes in the time, so the tests can
// run in any order.
class TestMatchRowLook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void header_data();
    void header();
    void strength_data();
    void strength();
    void lines();
    void menuByState_data();
    void menuByState();
    void actionBar();
    void personalLine();
    void accessibility();
};

// An empty countText means that the header shows no count, which is not the same as a count of
// zero.
void TestMatchRowLook::header_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("ranked");
    QTest::addColumn<std::optional<QString>>("justFor");
    QTest::addColumn<QString>("title");
    QTest::addColumn<std::optional<QString>>("countText");
    const QString who = QStringLiteral("Who should get this?");
    QTest::newRow("one match") << 1 << true << std::optional<QString>() << who
                               << std::optional<QString>(QStringLiteral("1 match"));
    // Zero takes the plural and is still shown.
    QTest::newRow("no matches") << 0 << true << std::optional<QString>() << who
                                << std::optional<QString>(QStringLiteral("0 matches"));
    // An unranked list is a circle and counts people instead of matches, with "person" for one and
    // "people" for three.
    QTest::newRow("one in a circle") << 1 << false << std::optional<QString>() << who
                                     << std::optional<QString>(QStringLiteral("1 person in this circle"));
    QTest::newRow("three in a circle") << 3 << false << std::optional<QString>() << who
                                       << std::optional<QString>(QStringLiteral("3 people in this circle"));
    // A named person wins over the count: the title changes and the count disappears, although the
    // list is ranked and holds one match.
    QTest::newRow("just for") << 1 << true << std::optional<QString>(QStringLiteral("Ada"))
                              << QStringLiteral("Send it to Ada") << std::optional<QString>();
}

void TestMatchRowLook::header()
{
    QFETCH(int, count);
    QFETCH(bool, ranked);
    QFETCH(std::optional<QString>, justFor);
    const MatchesHeaderLook look = MatchesHeaderLook::of(count, ranked, justFor);
    QTEST(look.title, "title");
    QTEST(look.count, "countText");
}

// The rows sit on both sides of each limit: nothing up to 0, weak from 1 to 7, good from 8 to 13,
// strong from 14. Only the strong band is primary. Moving a limit by one breaks a row here.
void TestMatchRowLook::strength_data()
{
    QTest::addColumn<qint64>("score");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("primary");
    QTest::newRow("0") << qint64(0) << QString() << false;
    QTest::newRow("-3") << qint64(-3) << QString() << false;
    QTest::newRow("1") << qint64(1) << MatchRowLook::weakWord() << false;
    QTest::newRow("7") << qint64(7) << MatchRowLook::weakWord() << false;
    QTest::newRow("8") << qint64(8) << QStringLiteral("good match") << false;
    QTest::newRow("13") << qint64(13) << QStringLiteral("good match") << false;
    QTest::newRow("14") << qint64(14) << QStringLiteral("strong match") << true;
}

void TestMatchRowLook::strength()
{
    QFETCH(qint64, score);
    QFETCH(QString, word);
    const std::optional<MatchRowLook::Strength> strength = MatchRowLook::strengthOf(score);
    // An empty word in the row stands for no strength at all. For those rows the "primary" column
    // isn't compared.
    QCOMPARE(strength.has_value(), !word.isEmpty());
    if (strength) {
        QCOMPARE(strength->word, word);
        QTEST(strength->primary, "primary");
    }
}

void TestMatchRowLook::lines()
{
    ShareRows::Row plain = row(9);
    MatchRowLook look = MatchRowLook::of(plain, false, now);
    QCOMPARE(look.name, QStringLiteral("Ada Lovelace"));
    // A row without a last touch reads "never" instead of leaving the line empty.
    QCOMPARE(look.touchLine, QStringLiteral("last touch never"));
    QVERIFY(look.metLine.isEmpty());
    QCOMPARE(look.reasons, QStringLiteral("into kayaks; in Oslo"));
    QCOMPARE(look.trailing, MatchRowLook::Trailing::nothing);

    // Noon on 7 May to noon on 10 May is exactly three days, hence "3d ago".
    plain.lastTouch = now.addDays(-3);
    // Without reasons the line is empty, with no separator left over.
    plain.match.reasons.clear();
    look = MatchRowLook::of(plain, false, now);
    QCOMPARE(look.touchLine, QStringLiteral("last touch 3d ago"));
    QCOMPARE(look.reasons, QString());
}

// The trailing area travels through the table as an int; menuByState() casts its result in the
// same way before comparing.
void TestMatchRowLook::menuByState_data()
{
    QTest::addColumn<int>("routes");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("waiting");
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<int>("trailing");
    // A single route shares its group with Copy Message and Reword. From two routes on, as in the
    // next row, the routes get a group of their own, closed by a divider.
    QTest::newRow("to send, one route")
        << 1 << false << false
        << QStringList { "Text Message", "Copy Message", "Reword", "—", "Mark as Sent" }
        << int(MatchRowLook::Trailing::nothing);
    QTest::newRow("to send, two routes")
        << 2 << false << false
        << QStringList { "Text Message", "Email", "—", "Copy Message", "Reword", "—", "Mark as Sent" }
        << int(MatchRowLook::Trailing::nothing);
    // Even a person who can't be reached by any route can be marked as sent, since the message may
    // be copied.
    QTest::newRow("no routes") << 0 << false << false
                               << QStringList { "Copy Message", "Reword", "—", "Mark as Sent" }
                               << int(MatchRowLook::Trailing::nothing);
    // A waiting row offers its route as "Again" and gains "Not Sent Yet", the way back to a row
    // still to be sent.
    QTest::newRow("waiting") << 1 << false << true
                             << QStringList { "Text Message Again", "Copy Message", "Reword", "—",
                                    "Mark as Sent", "Not Sent Yet" }
                             << int(MatchRowLook::Trailing::waiting);
    // Once sent, the routes shrink to one "Send Again", and the item for marking is gone along
    // with the divider before it.
    QTest::newRow("sent") << 1 << true << false << QStringList { "Send Again", "Copy Message", "Reword" }
                          << int(MatchRowLook::Trailing::sent);
}

void TestMatchRowLook::menuByState()
{
    QFETCH(int, routes);
    QFETCH(bool, sent);
    QFETCH(bool, waiting);
    const QList<SendRoute> all { route(SendRoute::Channel::messages), route(SendRoute::Channel::email) };
    // Takes the first routes of the list: 0 gives none, 1 gives Messages, 2 adds email.
    ShareRows::Row made = row(9, all.mid(0, routes));
    made.isSent = sent;
    if (waiting)
        made.waiting = waitingHandoff();
    const MatchRowLook look = MatchRowLook::of(made, false, now);
    QTEST(titles(look.menu), "menu");
    QTEST(int(look.trailing), "trailing");
    // Hovered, the row trades its idle trailing area for the action bar.
    made.isHovered = true;
    // Runs for every row of the table, so the waiting and sent marks give way to the action bar
    // too, not just an empty trailing area.
    QCOMPARE(MatchRowLook::of(made, false, now).trailing, MatchRowLook::Trailing::actions);
}

// One row is changed step by step, and each step builds on the state left by the one before, so
// the order of the blocks matters.
void TestMatchRowLook::actionBar()
{
    ShareRows::Row made = row(9);
    made.isSelected = true;
    // The keys are passed here; the calls further down leave them out and still expect Ctrl+Return
    // from the default.
    MatchRowLook look
        = MatchRowLook::of(made, false, now, MatchRowLook::Keys { "Ctrl+Return", "Ctrl+Shift+C" });
    QVERIFY(look.sendButton);
    QCOMPARE(look.sendButton->title, QStringLiteral("Text Message"));
    QCOMPARE(look.sendTooltip, QStringLiteral("Text Message (Ctrl+Return)"));
    QVERIFY(look.sendShortcut);
    QVERIFY(look.copyShortcut);
    QCOMPARE(look.copyTooltip, QStringLiteral("Copy message (Ctrl+Shift+C)"));
    QCOMPARE(look.rewordTooltip, std::optional<QString>(QStringLiteral("Give Ada a different phrasing")));

    // A confirmation from the Messages history keeps Ctrl+Return for a moment; the tooltip still
    // names it.
    look = MatchRowLook::of(made, true, now);
    QVERIFY(!look.sendShortcut);
    QVERIFY(look.sendTooltip.endsWith(QStringLiteral("(Ctrl+Return)")));

    // Only the selected row names and answers the keys.
    made.isSelected = false;
    // Hovering keeps the row active, so what goes missing below is due to the lost selection.
    made.isHovered = true;
    look = MatchRowLook::of(made, false, now);
    QCOMPARE(look.sendTooltip, QStringLiteral("Text Message"));
    QVERIFY(!look.sendShortcut && !look.copyShortcut);

    // Waiting: no send button. Sent: the bar shows "Sent" instead, unless there is no route.
    made.waiting = waitingHandoff();
    QVERIFY(!MatchRowLook::of(made, false, now).sendButton);
    // Cleared before the row is marked as sent, so the missing send button below can't come from
    // the hand-off.
    made.waiting.reset();
    made.isSent = true;
    look = MatchRowLook::of(made, false, now);
    QVERIFY(!look.sendButton);
    QVERIFY(look.barShowsSent);
    // The row is still sent, yet without a route the bar has no send button whose place "Sent"
    // could take.
    made.routes.clear();
    QVERIFY(!MatchRowLook::of(made, false, now).barShowsSent);

    made.canReword = false;
    QVERIFY(!MatchRowLook::of(made, false, now).rewordTooltip);
}

// A personal line shows in three places: as an extra reason at the end, in the tooltip of the
// message, and as a menu item that goes back to the usual line. The last check makes sure an
// ordinary row doesn't offer that item.
void TestMatchRowLook::personalLine()
{
    ShareRows::Row made = row(9);
    made.isPersonal = true;
    const MatchRowLook look = MatchRowLook::of(made, false, now);
    QCOMPARE(look.reasons, QStringLiteral("into kayaks; in Oslo; line from your notes"));
    QVERIFY(look.messageTooltip.contains(QStringLiteral("your notes about Ada.")));
    QVERIFY(titles(look.menu).contains(QStringLiteral("Use the Usual Line")));
    QVERIFY(
        !titles(MatchRowLook::of(row(9), false, now).menu).contains(QStringLiteral("Use the Usual Line")));
}

// The spoken name runs from the person to the strength or a reason and then to the state. The
// actions are a shorter list than the menu and have no dividers.
void TestMatchRowLook::accessibility()
{
    ShareRows::Row made = row(14);
    MatchRowLook look = MatchRowLook::of(made, false, now);
    QCOMPARE(look.accessibleName, QStringLiteral("Ada Lovelace, strong match"));
    QCOMPARE(titles(look.accessibleActions), (QStringList { "Text Message", "Copy Message", "Reword" }));

    // A score of 0 has no strength word, so the first reason, "into kayaks", takes its place; the
    // second one isn't read out.
    made.match.score = 0;
    made.waiting = waitingHandoff();
    look = MatchRowLook::of(made, false, now);
    QCOMPARE(look.accessibleName, QStringLiteral("Ada Lovelace, into kayaks, waiting: In Messages"));
    // While a hand-off waits, the two items that settle it come first, and sending again is left
    // to the menu.
    QCOMPARE(titles(look.accessibleActions),
        (QStringList { "Mark as Sent", "Not Sent Yet", "Copy Message", "Reword" }));

    made.waiting.reset();
    made.isSent = true;
    look = MatchRowLook::of(made, false, now);
    QVERIFY(look.accessibleName.endsWith(QStringLiteral(", sent")));
    // "Send Again" is in the menu of a sent row but not among these actions.
    QCOMPARE(titles(look.accessibleActions), (QStringList { "Copy Message", "Reword" }));
}

VELKA_TEST_GUILESS_MAIN(TestMatchRowLook)
} // namespace tst_matchrowlook
#include "tst_matchrowlook.moc"
