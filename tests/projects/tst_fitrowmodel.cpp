// One person's row on a project page: which controls, texts, shortcuts and menu entries it offers.

#include "projects/fitrowmodel.h"
#include "support/fitreasonstexts.h"
#include "support/testmain.h"

#include "../people/openinghandlers.h"
#include <QTest>

namespace tst_fitrowmodel {

using Entry = FitRowModel::MenuEntry;
using Kind = FitRowModel::MenuEntry::Kind;

// The tests share one pattern: take the baseline from input(), change the fields under test, build
// a model with FitRowModel::make() and compare its plain values. No widget is involved, and a
// changed input shows only in a model made afterwards.
class TestFitRowModel : public QObject
{
    Q_OBJECT

    // Web links, text messages and e-mail open here, whatever this computer has set.
    OpeningHandlers m_openingHandlers;

private Q_SLOTS:
    void strength_data();
    void strength();
    void sampleShowsOnlyOnARealProject_data();
    void sampleShowsOnlyOnARealProject();
    void idleRowOffersItsRoutes();
    void waitingRowAsksAboutTheLine();
    void withoutRoutesTheRestStillWorks();
    void shortcutsBelongToTheSelectedRow_data();
    void shortcutsBelongToTheSelectedRow();
    void fillFollowsSelectionAndHover_data();
    void fillFollowsSelectionAndHover();
};

namespace {

SendRoute route(SendRoute::Channel channel, const QString &url, bool copyFirst = false)
{
    return SendRoute { channel, QUrl(url), copyFirst };
}

// The order matters. The first route supplies the primary send button and is the one that can read
// "Again", and the tests refer to routes by index: 0 is messages, 1 is email, 2 is signal.
const QList<SendRoute> routes {
    route(SendRoute::Channel::messages, QStringLiteral("sms:+15550102030")),
    route(SendRoute::Channel::email, QStringLiteral("mailto:sam@example.com")),
    route(SendRoute::Channel::signal, QStringLiteral("https://signal.me/#p/+15550102030"), true),
};

// The baseline row is idle: this function sets no selection, hover or waiting handoff. Its score
// of 10 lies in the "good match" range, which the accessible name in the waiting test relies on.
// Tests that need another state change their own copy.
FitRowModel::Input input()
{
    FitRowModel::Input in;
    in.fit.project.edit().id = 4;
    in.fit.project.edit().name = QStringLiteral("garden club");
    in.fit.contact.edit().id = 7;
    in.fit.contact.edit().firstName = QStringLiteral("Sam");
    in.fit.contact.edit().lastName = QStringLiteral("Hill");
    in.fit.score = 10;
    // fitWithReasons() returns a fit, so its result is assigned back over the one filled in above.
    // The model later joins the two reasons with a semicolon.
    in.fit = fitWithReasons(
        in.fit, { QStringLiteral("tagged gardening"), QStringLiteral("no touch in 40 days") });
    in.message = QStringLiteral("Hey Sam! …");
    in.routes = routes;
    in.setAside = QStringLiteral("Not a Fit");
    return in;
}

// A handoff for the same pair as input(): project 4 and contact 7 appear in the place, and 7 again
// among the contact ids. Keep these in step with the ids set there.
Handoffs::Handoff handoff()
{
    Handoffs::Handoff h;
    h.id = QUuid::createUuid();
    h.place = Handoffs::Place::fit(QStringLiteral("ask:4:7"));
    h.contactIds = { 7 };
    h.names = QStringLiteral("Sam");
    h.status = QStringLiteral("Opened in Messages");
    return h;
}

// Flattens a menu to its labels, with a dash for each divider, so one list comparison checks the
// wording, the order and the grouping together.
QStringList labels(const QList<Entry> &menu)
{
    QStringList out;
    for (const Entry &entry : menu)
        out.append(entry.kind == Kind::divider ? QStringLiteral("—") : entry.label);
    return out;
}

} // namespace

// The rows sit on both sides of each threshold: 7 is still "worth a shot", 8 begins "good match",
// 13 is its last score and 14 begins "strong match". For a picked person a score of 7 keeps its
// word, while 6 has none and the phrase becomes "you added them".
void TestFitRowModel::strength_data()
{
    QTest::addColumn<int>("score");
    QTest::addColumn<bool>("picked");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("phrase");
    QTest::newRow("7") << 7 << false << "worth a shot"
                       << "worth a shot";
    QTest::newRow("8") << 8 << false << "good match"
                       << "good match";
    QTest::newRow("13") << 13 << false << "good match"
                        << "good match";
    QTest::newRow("14") << 14 << false << "strong match"
                        << "strong match";
    QTest::newRow("picked, 7: the word for the score") << 7 << true << "worth a shot"
                                                       << "worth a shot";
    QTest::newRow("picked, 6: no word") << 6 << true << QString() << "you added them";
    QTest::newRow("picked, 0: no word") << 0 << true << QString() << "you added them";
    QTest::newRow("picked, 15") << 15 << true << "strong match"
                                << "strong match";
}

void TestFitRowModel::strength()
{
    QFETCH(int, score);
    QFETCH(bool, picked);
    QFETCH(QString, word);
    QFETCH(QString, phrase);
    FitRowModel::Input in = input();
    in.fit.score = score;
    in.fit.picked = picked;
    const FitRowModel m = FitRowModel::make(in);
    // A null string in the table stands for no word at all, so it is turned into an empty optional
    // before comparing.
    QCOMPARE(m.strengthWord, word.isNull() ? std::nullopt : std::optional(word));
    QCOMPARE(m.strengthPhrase, phrase);
    // The accessible name carries the phrase rather than the word, so it still says something when
    // the word is absent.
    QCOMPARE(m.accessibleName, QStringLiteral("Sam Hill, ") + phrase);
}

// The mark needs both a sample person and a real project; each of the other two rows breaks one or
// both of these conditions.
void TestFitRowModel::sampleShowsOnlyOnARealProject_data()
{
    QTest::addColumn<bool>("samplePerson");
    QTest::addColumn<bool>("sampleProject");
    QTest::addColumn<bool>("shows");
    QTest::newRow("sample person, real project") << true << false << true;
    QTest::newRow("sample person, sample project") << true << true << false;
    QTest::newRow("real person, sample project") << false << true << false;
}

void TestFitRowModel::sampleShowsOnlyOnARealProject()
{
    QFETCH(bool, samplePerson);
    QFETCH(bool, sampleProject);
    QFETCH(bool, shows);
    FitRowModel::Input in = input();
    in.fit.contact.edit().isSample = samplePerson;
    in.fit.project.edit().isSample = sampleProject;
    QCOMPARE(FitRowModel::make(in).showsSample, shows);
}

// Selected with nothing waiting, the row shows its full set of controls. Selection is also what
// puts the key names into the help texts, as the shortcut test shows by comparing it with
// hovering.
void TestFitRowModel::idleRowOffersItsRoutes()
{
    FitRowModel::Input in = input();
    in.isSelected = true;
    const FitRowModel m = FitRowModel::make(in);
    QCOMPARE(m.trailing, FitRowModel::Trailing::sendControls);
    QVERIFY(m.showsPrimarySend);
    QCOMPARE(m.primaryLabel, QStringLiteral("Text Message"));
    QCOMPARE(m.primarySymbol, QStringLiteral("message"));
    QCOMPARE(m.primaryHelp, QStringLiteral("Text Message (Ctrl+Return) — you press Send"));
    QCOMPARE(m.copyHelp, QStringLiteral("Copy message (Ctrl+Shift+C)"));
    QCOMPARE(m.copyAccessibleName, QStringLiteral("Copy message"));
    QCOMPARE(m.rewordHelp, QStringLiteral("Give Sam a different phrasing"));
    QVERIFY(!m.showsPrompt);
    // The routes come first in their list order, then the actions on the message and the person,
    // then the profile, with a divider between the groups.
    QCOMPARE(labels(m.menu),
        QStringList({ "Text Message", "Email", "Signal", "—", "Copy Message", "Reword", "Not a Fit", "—",
            "Open Sam’s Profile" }));
    // The entry's route is an index into the input's routes. Here it equals the menu position,
    // because nothing stands before the routes; a waiting row puts three entries ahead of them.
    QCOMPARE(m.menu.at(2).route, 2);
    QCOMPARE(m.menu.at(2).symbol, QStringLiteral("lock.shield"));
    QCOMPARE(m.menu.at(4).symbol, QStringLiteral("doc.on.doc"));
    QCOMPARE(m.menu.at(5).symbol, QStringLiteral("arrow.triangle.2.circlepath"));
    QCOMPARE(m.accessibleActions, QStringList({ "Text Message", "Copy Message", "Reword" }));
    QCOMPARE(m.reasons, QStringLiteral("tagged gardening; no touch in 40 days"));

    // An invitation's row sets the person aside under its own title.
    in.setAside = QStringLiteral("Not for This");
    // Position 6 follows three routes, a divider, Copy Message and Reword. The whole entry is
    // compared, so the kind must stay setAside although the title changes.
    QCOMPARE(
        FitRowModel::make(in).menu.at(6), (Entry { Kind::setAside, QStringLiteral("Not for This"), {} }));
}

void TestFitRowModel::waitingRowAsksAboutTheLine()
{
    FitRowModel::Input in = input();
    in.waiting = handoff();
    // Neither selected nor hovered: the line's status stands at the end.
    FitRowModel m = FitRowModel::make(in);
    QCOMPARE(m.trailing, FitRowModel::Trailing::waitingStatus);
    QCOMPARE(m.waitingStatus, QStringLiteral("Opened in Messages"));
    QVERIFY(!m.showsPrimarySend);
    QVERIFY(m.showsPrompt);
    QVERIFY(!m.promptLeads);
    // The two answers about the waiting line come before the routes, and only the first route
    // gains "Again". The spoken actions below drop the send action in favour of the same two
    // answers, without the person's name.
    QCOMPARE(labels(m.menu),
        QStringList({ "Mark Sam as Sent", "Not Sent Yet", "—", "Text Message Again", "Email", "Signal", "—",
            "Copy Message", "Reword", "Not a Fit", "—", "Open Sam’s Profile" }));
    QCOMPARE(m.accessibleName, QStringLiteral("Sam Hill, good match, waiting: Opened in Messages"));
    QCOMPARE(m.accessibleActions, QStringList({ "Mark as Sent", "Not Sent Yet", "Copy Message", "Reword" }));

    // Selected: the send controls (without a primary send) and the leading prompt.
    in.isSelected = true;
    // The model is a snapshot of its input, so it has to be made again after the selection
    // changes.
    m = FitRowModel::make(in);
    QCOMPARE(m.trailing, FitRowModel::Trailing::sendControls);
    QVERIFY(!m.showsPrimarySend);
    QVERIFY(!m.primaryLeads);
    // Only one side leads at a time: with a line waiting, the prompt takes the lead that the
    // primary send has on an idle selected row.
    QVERIFY(m.promptLeads);

    // A line the board could not name still names the person.
    in.waiting->names.clear();
    // With the handoff's names empty, "Sam" can only come from the fit's own contact.
    QCOMPARE(FitRowModel::make(in).menu.first().label, QStringLiteral("Mark Sam as Sent"));

    // " Again" goes with the first route only, and only while a line waits.
    QCOMPARE(FitRowModel::sendMenuLabel(routes.at(0), routes, true), QStringLiteral("Text Message Again"));
    // A line is waiting here too, but email is second in the list, so its label stays plain.
    QCOMPARE(FitRowModel::sendMenuLabel(routes.at(1), routes, true), QStringLiteral("Email"));
    QCOMPARE(FitRowModel::sendMenuLabel(routes.at(0), routes, false), QStringLiteral("Text Message"));
    // The same channel by another link is another route.
    const SendRoute other = route(SendRoute::Channel::messages, QStringLiteral("sms:+15550109999"));
    // The channel equals that of the first route and a line waits, yet the different number keeps
    // "Again" away: the link takes part in the match.
    QCOMPARE(FitRowModel::sendMenuLabel(other, routes, true), QStringLiteral("Text Message"));
}

void TestFitRowModel::withoutRoutesTheRestStillWorks()
{
    FitRowModel::Input in = input();
    in.routes.clear();
    // The row is selected so that the missing primary send can be put down to the empty route list
    // and not to an idle row.
    in.isSelected = true;
    const FitRowModel m = FitRowModel::make(in);
    QVERIFY(!m.showsPrimarySend);
    QVERIFY(!m.primaryLeads);
    QCOMPARE(labels(m.menu),
        QStringList({ "—", "Copy Message", "Reword", "Not a Fit", "—", "Open Sam’s Profile" }));
    QCOMPARE(m.accessibleActions, QStringList({ "Copy Message", "Reword" }));
}

// Hovering brings up the controls but no keys, so the help text omits the shortcut. A confirmation
// just made from the history takes away only the lead: the copy keys and the shortcut in the help
// remain.
void TestFitRowModel::shortcutsBelongToTheSelectedRow_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<bool>("justConfirmed");
    QTest::addColumn<bool>("primaryLeads");
    QTest::addColumn<bool>("copyKeys");
    QTest::addColumn<QString>("help");
    QTest::newRow("selected") << true << false << false << true << true
                              << "Text Message (Ctrl+Return) — you press Send";
    QTest::newRow("selected, just confirmed from the history")
        << true << false << true << false << true << "Text Message (Ctrl+Return) — you press Send";
    QTest::newRow("hovered only") << false << true << false << false << false << "Text Message";
}

void TestFitRowModel::shortcutsBelongToTheSelectedRow()
{
    QFETCH(bool, selected);
    QFETCH(bool, hovered);
    QFETCH(bool, justConfirmed);
    QFETCH(bool, primaryLeads);
    QFETCH(bool, copyKeys);
    QFETCH(QString, help);
    FitRowModel::Input in = input();
    in.isSelected = selected;
    in.isHovered = hovered;
    in.historyJustConfirmed = justConfirmed;
    const FitRowModel m = FitRowModel::make(in);
    // These two checks hold for every row of the table, hovered or selected, so they need no
    // column.
    QCOMPARE(m.trailing, FitRowModel::Trailing::sendControls);
    QVERIFY(m.showsPrimarySend);
    QCOMPARE(m.primaryLeads, primaryLeads);
    QCOMPARE(m.copyHasKeys, copyKeys);
    QCOMPARE(m.primaryHelp, help);

    // A waiting row's prompt gives up the lead the same way.
    in.waiting = handoff();
    // Over the three rows this expects true, false and false, the same values as the primaryLeads
    // column, now for the prompt instead of the send button.
    QCOMPARE(FitRowModel::make(in).promptLeads, selected && !justConfirmed);
}

// Selection wins over hover: the second row is both, and gets the selection fill. Emphasis counts
// only together with selection, since the last two rows have it set and still get the hover fill
// or none. The send controls appear for either state and vanish when both are off.
void TestFitRowModel::fillFollowsSelectionAndHover_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("emphasized");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<FitRowModel::Fill>("fill");
    QTest::addColumn<FitRowModel::Trailing>("trailing");
    QTest::newRow("selected, lists focused") << true << true << false << FitRowModel::Fill::focusedSelection
                                             << FitRowModel::Trailing::sendControls;
    QTest::newRow("selected") << true << false << true << FitRowModel::Fill::selection
                              << FitRowModel::Trailing::sendControls;
    QTest::newRow("hovered") << false << true << true << FitRowModel::Fill::hover
                             << FitRowModel::Trailing::sendControls;
    QTest::newRow("neither") << false << true << false << FitRowModel::Fill::none
                             << FitRowModel::Trailing::nothing;
}

void TestFitRowModel::fillFollowsSelectionAndHover()
{
    QFETCH(bool, selected);
    QFETCH(bool, emphasized);
    QFETCH(bool, hovered);
    QFETCH(FitRowModel::Fill, fill);
    QFETCH(FitRowModel::Trailing, trailing);
    FitRowModel::Input in = input();
    in.isSelected = selected;
    in.isEmphasized = emphasized;
    in.isHovered = hovered;
    const FitRowModel m = FitRowModel::make(in);
    QCOMPARE(m.fill, fill);
    QCOMPARE(m.trailing, trailing);
}

VELKA_TEST_GUILESS_MAIN(TestFitRowModel)
} // namespace tst_fitrowmodel
#include "tst_fitrowmodel.moc"
