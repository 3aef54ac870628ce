// The sidebar's lines computed without widgets, and the keyed list model that holds them.

#include "ideas/ideas.h"
#include "platform/clock.h"
#include "store/network.h"
#include "support/pseudotranslation.h"
#include "support/testmain.h"
#include "window/sidebarmodel.h"
#include "window/sidebarrows.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

namespace tst_sidebarrows {

namespace {

// The one moment that the fixtures, the clock and the inputs' "now" share. Ages are counted back
// from it, so the results don't change with the day the tests run.
const QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

// Nobody built here has a logged touch, so daysOld is what decides whether a person counts as
// going cold: the tests use 400 for cold and 1 for warm.
Contact contact(qint64 id, const QString &first, const QStringList &circles = {}, int daysOld = 1)
{
    Contact c;
    c.id = id;
    c.firstName = first;
    c.lastName = QStringLiteral("Lee");
    c.circles = circles;
    c.createdAt = now.addDays(-daysOld);
    return c;
}

Project project(
    qint64 id, const QString &name, bool isEvent = false, Project::Status status = Project::Status::active)
{
    Project p;
    p.id = id;
    p.name = name;
    p.isEvent = isEvent;
    p.status = status;
    return p;
}

// Keys and titles are numbered from 1: finds(2) gives "find1" and "find2", titled "Find 1" and
// "Find 2". The key has no space and is in lower case, so a key in an expected list can't be
// mistaken for a title.
QList<RecentFind> finds(int count, const QString &prefix = QStringLiteral("Find"))
{
    QList<RecentFind> list;
    for (int i = 1; i <= count; ++i) {
        RecentFind find;
        find.key = prefix.toLower() + QString::number(i);
        find.title = prefix + u' ' + QString::number(i);
        find.date = now;
        list.append(find);
    }
    return list;
}

// The network most cases start from: two people in one circle, one project and one event.
Network network()
{
    // The numbers used by the tests follow from this: Chess has two people, Go one, and project 12
    // is done, so it appears in no expected list.
    Network n;
    n.contacts = { contact(1, QStringLiteral("Ada"), { QStringLiteral("Chess") }),
        contact(2, QStringLiteral("Bo"), { QStringLiteral("Chess"), QStringLiteral("Go") }) };
    n.projects = { project(10, QStringLiteral("garden")), project(11, QStringLiteral("Picnic"), true),
        project(12, QStringLiteral("Old"), false, Project::Status::done) };
    return n;
}

// The four lines that each expected list in linesInOrder_data() begins with, even when the network
// is empty.
const QStringList places = { QStringLiteral("place:share"), QStringLiteral("place:keepWarm"),
    QStringLiteral("place:contacts"), QStringLiteral("place:sources") };

// Reduces the lines to their keys, so that a whole sidebar can be compared for content and order
// in one step.
QStringList keysOf(const QList<SidebarEntry> &entries)
{
    QStringList keys;
    for (const SidebarEntry &entry : entries)
        keys.append(entry.key);
    return keys;
}

// The result points into the list, so the caller must keep the list in a variable for as long as
// it uses the entry; a list returned by compute() and passed straight in would be gone by the next
// statement. Gives nullptr when no line has the key.
const SidebarEntry *find(const QList<SidebarEntry> &entries, const QString &key)
{
    for (const SidebarEntry &entry : entries) {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}

SidebarEntry row(const QString &key, const QString &title)
{
    SidebarEntry entry;
    entry.key = key;
    entry.title = title;
    return entry;
}

} // namespace

// Tests the sidebar in two halves that don't meet here: SidebarRows, which works out the lines
// from a network and its inputs, and SidebarModel, which is fed hand-made lines. Qt Test runs
// init() and cleanup() around each test, and around each data row of a test, so a fixed clock is
// in place throughout and none is carried over.
class TestSidebarRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_clock = std::make_unique<FixedClock>(now); }
    void cleanup() { m_clock.reset(); }

    void linesInOrder_data();
    void linesInOrder();
    void counts_data();
    void counts();
    void keepWarmSaysNothingWithoutTheBoard();
    void goingColdMarkOnPinnedPeople();
    void isTranslatedWhole();
    void headersCarryTheirSection();
    void findSearchMatches_data();
    void findSearchMatches();
    void projectTitle_data();
    void projectTitle();

    void modelKeepsRowsByKey();
    void modelMarksTheDropTarget();

private:
    std::unique_ptr<FixedClock> m_clock;
};

// Each row holds a network, the inputs and the keys expected from them, in order. The inputs are
// copies of one another with a field or two changed, so a failing row points at the setting it is
// named for.
void TestSidebarRows::linesInOrder_data()
{
    QTest::addColumn<Network>("data");
    QTest::addColumn<SidebarRows::Inputs>("inputs");
    QTest::addColumn<QStringList>("expected");

    // Apart from the time, the fields keep their defaults. The expected lists show that the
    // circles and projects sections are open by default.
    SidebarRows::Inputs open;
    open.now = now;
    // A section brings its own gap and header lines in front of its content.
    const QStringList circles = { QStringLiteral("gap:circles"), QStringLiteral("header:circles"),
        QStringLiteral("circle:Chess"), QStringLiteral("circle:Go") };
    const QStringList projects = { QStringLiteral("gap:projects"), QStringLiteral("header:projects"),
        QStringLiteral("project:10"), QStringLiteral("project:11") };

    QTest::newRow("empty data: the places only") << Network() << open << places;
    QTest::newRow("people, circles and active projects") << network() << open << places + circles + projects;

    // A closed section loses its content but keeps its gap and header, since the header is what
    // opens it again. An empty section, as in the first row, has no lines at all.
    SidebarRows::Inputs closed = open;
    closed.circlesOpen = false;
    closed.projectsOpen = false;
    QTest::newRow("closed sections keep their headers") << network() << closed
                                                        << places
            + QStringList { QStringLiteral("gap:circles"), QStringLiteral("header:circles"),
                  QStringLiteral("gap:projects"), QStringLiteral("header:projects") };

    Network pinned = network();
    // Nobody has id 99 and no one is in a circle "Nobody", so these two pins give no line. A
    // pinned line's key starts with "pin:", and the same circle or project is left out of its
    // section: project 10 and Go go, project 11 and Chess stay.
    pinned.settings.insert(QStringLiteral("sidebar.pinned"),
        QStringLiteral("project:10\ncircle:Go\nperson:2\nperson:99\ncircle:Nobody"));
    QTest::newRow("pins in stored order, leaving their sections") << pinned << open
                                                                  << places
            + QStringList { QStringLiteral("gap:pinned"), QStringLiteral("header:pinned"),
                  QStringLiteral("pin:project:10"), QStringLiteral("pin:circle:Go"),
                  QStringLiteral("pin:person:2"), QStringLiteral("gap:circles"),
                  QStringLiteral("header:circles"), QStringLiteral("circle:Chess"),
                  QStringLiteral("gap:projects"), QStringLiteral("header:projects"),
                  QStringLiteral("project:11") };

    Network everyProjectPinned = network();
    // Project 12 isn't pinned, but it is done, so it doesn't keep the section alive.
    everyProjectPinned.settings.insert(
        QStringLiteral("sidebar.pinned"), QStringLiteral("project:10\nproject:11"));
    QTest::newRow("no Projects section when every project is pinned") << everyProjectPinned << open
                                                                      << places
            + QStringList { QStringLiteral("gap:pinned"), QStringLiteral("header:pinned"),
                  QStringLiteral("pin:project:10"), QStringLiteral("pin:project:11") }
            + circles;

    SidebarRows::Inputs setup = open;
    // The checklist is a single line, without a gap or header of its own, between the places and
    // the circles.
    setup.showsSetup = true;
    QTest::newRow("the setup checklist is the second section")
        << network() << setup << places + QStringList { QStringLiteral("setup") } + circles + projects;

    SidebarRows::Inputs someFinds = open;
    // The finds rows use an empty network, so nothing but the places comes before this section.
    someFinds.recents = finds(2);
    QTest::newRow("recent finds") << Network() << someFinds
                                  << places
            + QStringList { QStringLiteral("gap:finds"), QStringLiteral("header:finds"),
                  QStringLiteral("find:find1"), QStringLiteral("find:find2") };

    SidebarRows::Inputs nineFinds = open;
    // Nine is one more than the eight shown at first, so the ninth is held back and the
    // "finds:all" line appears.
    nineFinds.recents = finds(9);
    QStringList firstEight;
    for (int i = 1; i <= 8; ++i)
        firstEight.append(QStringLiteral("find:find%1").arg(i));
    QTest::newRow("nine finds: eight and Show All")
        << Network() << nineFinds
        << places + QStringList { QStringLiteral("gap:finds"), QStringLiteral("header:finds") } + firstEight
            + QStringList { QStringLiteral("finds:all") };

    SidebarRows::Inputs eightFinds = open;
    // The exact limit: with eight, nothing is held back and there is nothing for the button to
    // show.
    eightFinds.recents = finds(8);
    QTest::newRow("eight finds: no Show All")
        << Network() << eightFinds
        << places + QStringList { QStringLiteral("gap:finds"), QStringLiteral("header:finds") } + firstEight;

    SidebarRows::Inputs allFinds = nineFinds;
    // The button has the same key, "finds:all", whether it offers more or fewer, so the line keeps
    // its identity when pressed and moves below the ninth find.
    allFinds.showsAllFinds = true;
    QTest::newRow("Show All pressed: all nine and Show Fewer")
        << Network() << allFinds
        << places + QStringList { QStringLiteral("gap:finds"), QStringLiteral("header:finds") } + firstEight
            + QStringList { QStringLiteral("find:find9"), QStringLiteral("finds:all") };

    SidebarRows::Inputs searching = nineFinds;
    searching.searchingFinds = true;
    // The spaces and the tab around the query are ignored, and so is case, which leaves "find 9".
    // It matches the ninth find, which the unsearched list would hold back, so the search goes
    // over all the finds and not just the first eight.
    searching.findQuery = QStringLiteral(" \tFIND 9 ");
    QTest::newRow("searching: the field and the matches, no Show All") << Network() << searching
                                                                       << places
            + QStringList { QStringLiteral("gap:finds"), QStringLiteral("header:finds"),
                  QStringLiteral("finds:search"), QStringLiteral("find:find9") };

    SidebarRows::Inputs noMatch = nineFinds;
    noMatch.searchingFinds = true;
    // With no match the search field stays, so that the query can be changed, and a "finds:none"
    // line takes the place of the results.
    noMatch.findQuery = QStringLiteral("zebra");
    QTest::newRow("searching without a match") << Network() << noMatch
                                               << places
            + QStringList { QStringLiteral("gap:finds"), QStringLiteral("header:finds"),
                  QStringLiteral("finds:search"), QStringLiteral("finds:none") };
}

void TestSidebarRows::linesInOrder()
{
    QFETCH(Network, data);
    QFETCH(SidebarRows::Inputs, inputs);
    QFETCH(QStringList, expected);
    // No ideas are passed: which lines appear, and in what order, has to be settled without them.
    QCOMPARE(keysOf(SidebarRows::compute(data, nullptr, inputs)), expected);
}

void TestSidebarRows::counts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<std::optional<qint64>>("count");
    QTest::addColumn<QString>("help");

    // The help text follows the number: "2 people" but "1 person". Rows differ in where the number
    // comes from: the contacts, the ideas or the inputs.
    QTest::newRow("contacts") << "place:contacts" << std::optional<qint64>(2) << "2 people";
    QTest::newRow("a circle of two") << "circle:Chess" << std::optional<qint64>(2) << "2 people";
    QTest::newRow("a circle of one") << "circle:Go" << std::optional<qint64>(1) << "1 person";
    QTest::newRow("a project's helpers") << "project:10" << std::optional<qint64>(3) << "3 could help";
    QTest::newRow("an event's invites") << "project:11" << std::optional<qint64>(1) << "1 to invite";
    QTest::newRow("feed fits") << "place:sources" << std::optional<qint64>(1)
                               << "1 lately fits someone you know";
}

void TestSidebarRows::counts()
{
    QFETCH(QString, key);
    QFETCH(std::optional<qint64>, count);
    QFETCH(QString, help);

    Network data = network();
    FeedSource source;
    source.id = 1;
    source.feedURL = QStringLiteral("https://example.org/feed");
    data.feedSources = { source };
    Ideas ideas;
    // Three and one default-made entries, under the ids of the project and the event. Just how
    // many there are matters to the count, not what is in them.
    ideas.fits.insert(10, QList<ProjectFit>(3));
    ideas.invites.insert(11, QList<ProjectFit>(1));
    SidebarRows::Inputs inputs;
    inputs.now = now;
    inputs.feedFits = 1;

    // Kept in a variable because the entry found next points into it.
    const QList<SidebarEntry> entries = SidebarRows::compute(data, &ideas, inputs);
    const SidebarEntry *entry = find(entries, key);
    // A failed QVERIFY leaves the function, so the lines below never use a null entry.
    QVERIFY(entry);
    QCOMPARE(entry->count, count);
    QCOMPARE(entry->countAccessibleText(), help);
}

void TestSidebarRows::keepWarmSaysNothingWithoutTheBoard()
{
    // Even with everyone going cold: without the board, no count and no summary.
    Network data;
    data.contacts = { contact(1, QStringLiteral("Ada"), {}, 400), contact(2, QStringLiteral("Bo"), {}, 400) };
    SidebarRows::Inputs inputs;
    inputs.now = now;
    const QList<SidebarEntry> withoutBoard = SidebarRows::compute(data, nullptr, inputs);
    const SidebarEntry *keepWarm = find(withoutBoard, QStringLiteral("place:keepWarm"));
    QVERIFY(keepWarm);
    QCOMPARE(keepWarm->count, std::nullopt);
    QVERIFY(keepWarm->countHelp.isEmpty());
    QVERIFY(keepWarm->tooltip.isEmpty());

    // The pair is the count and its summary. The network holds two people while the count given is
    // 3, so the line is shown to repeat the board's figure and not to count for itself.
    inputs.keepWarm = std::pair<qint64, QString>(3, QStringLiteral("3 people to reach out to"));
    keepWarm = nullptr;
    const QList<SidebarEntry> entries = SidebarRows::compute(data, nullptr, inputs);
    keepWarm = find(entries, QStringLiteral("place:keepWarm"));
    QCOMPARE(keepWarm->count, std::optional<qint64>(3));
    QCOMPARE(keepWarm->countAccessibleText(), QStringLiteral("3 people to reach out to"));
}

// Under a made-up translation the sidebar's own words are all translated: the places' and sections'
// titles, the counts' help, the tooltips, the going-cold mark and the sections' buttons. Names of
// people, circles, projects and finds are the user's and stay as they are.
void TestSidebarRows::isTranslatedWhole()
{
    // Has to be in place before compute() makes the texts, as each of them is then checked for the
    // wrapping this translation adds.
    PseudoTranslation pseudo;
    Network data = network();
    // Cy is both 400 days old and pinned, which gives the result a line with a going-cold mark to
    // check.
    data.contacts.append(contact(3, QStringLiteral("Cy"), {}, 400));
    data.settings.insert(QStringLiteral("sidebar.pinned"), QStringLiteral("person:3"));
    FeedSource source;
    source.id = 1;
    source.feedURL = QStringLiteral("https://example.org/feed");
    data.feedSources = { source };
    Ideas ideas;
    ideas.fits.insert(10, QList<ProjectFit>(3));
    ideas.invites.insert(11, QList<ProjectFit>(1));
    SidebarRows::Inputs inputs;
    inputs.now = now;
    // Two, so that the plural form of the help text is the one checked; counts_data() has the
    // singular.
    inputs.feedFits = 2;
    inputs.recents = finds(9);
    // Searching with a query that matches nothing brings in the search field and the "finds:none"
    // line, whose titles are the sidebar's own words.
    inputs.searchingFinds = true;
    inputs.findQuery = QStringLiteral("nothing like it");

    QStringList unwrapped;
    for (const SidebarEntry &entry : SidebarRows::compute(data, &ideas, inputs)) {
        QStringList texts { entry.countHelp, entry.tooltip, entry.markHelp, entry.buttonTooltip,
            entry.buttonName };
        // Titles are checked only on lines the application names itself. On circle, project and
        // pin lines the title is the user's, and checking it would fail wrongly.
        if (entry.key.startsWith(u"place:") || entry.key.startsWith(u"header:")
            || entry.key.startsWith(u"finds:"))
            texts.append(entry.title);
        for (const QString &text : std::as_const(texts)) {
            // Empty texts are passed over, since a line needn't have a help text, mark or button.
            // The rest are gathered rather than checked one by one, so a failure lists each
            // untranslated text with its key.
            if (!text.isEmpty() && !PseudoTranslation::isWrapped(text))
                unwrapped.append(entry.key + QStringLiteral(": ") + text);
        }
    }
    QVERIFY2(unwrapped.isEmpty(), qPrintable(unwrapped.join(u" | ")));
}

void TestSidebarRows::goingColdMarkOnPinnedPeople()
{
    Network data;
    // The two people differ in age alone, 400 days against 1, so the mark can come from nothing
    // else.
    data.contacts = { contact(1, QStringLiteral("Ada"), {}, 400), contact(2, QStringLiteral("Bo"), {}, 1) };
    data.settings.insert(QStringLiteral("sidebar.pinned"), QStringLiteral("person:1\nperson:2"));
    SidebarRows::Inputs inputs;
    inputs.now = now;
    const QList<SidebarEntry> entries = SidebarRows::compute(data, nullptr, inputs);
    const SidebarEntry *cold = find(entries, QStringLiteral("pin:person:1"));
    const SidebarEntry *warm = find(entries, QStringLiteral("pin:person:2"));
    QVERIFY(cold && warm);
    // Only the end is compared: the number in front depends on the person's target, which this
    // test leaves at its default.
    QVERIFY(cold->markHelp.endsWith(QStringLiteral(" days past your stay-in-touch target")));
    QVERIFY(warm->markHelp.isEmpty());
    QCOMPARE(cold->title, QStringLiteral("Ada Lee"));
    QVERIFY(cold->person);
}

void TestSidebarRows::headersCarryTheirSection()
{
    SidebarRows::Inputs inputs;
    inputs.now = now;
    // Only the circles are closed; projects keeps its default, so the two headers show both states
    // in one result.
    inputs.circlesOpen = false;
    inputs.recents = finds(1);
    const QList<SidebarEntry> entries = SidebarRows::compute(network(), nullptr, inputs);
    const SidebarEntry *circles = find(entries, QStringLiteral("header:circles"));
    const SidebarEntry *projects = find(entries, QStringLiteral("header:projects"));
    const SidebarEntry *recent = find(entries, QStringLiteral("header:finds"));
    QVERIFY(circles && projects && recent);
    QCOMPARE(circles->kind, SidebarEntry::Kind::header);
    QCOMPARE(circles->section, SidebarEntry::Section::circles);
    QVERIFY(circles->collapsible);
    QVERIFY(!circles->open);
    QCOMPARE(circles->buttonName, QStringLiteral("New Circle…"));
    // Something in parentheses follows the name in the tooltip. Just the opening is compared, so
    // the test doesn't depend on what it says.
    QVERIFY(circles->buttonTooltip.startsWith(QStringLiteral("New Circle… (")));
    QVERIFY(projects->open);
    QCOMPARE(projects->buttonName, QStringLiteral("New Project…"));
    QVERIFY(!recent->collapsible);
    QCOMPARE(recent->buttonName, QStringLiteral("Search Recent Finds"));
    // The same header button starts and ends the search, so its name has to change with the state.
    inputs.searchingFinds = true;
    const QList<SidebarEntry> searching = SidebarRows::compute(network(), nullptr, inputs);
    QCOMPARE(find(searching, QStringLiteral("header:finds"))->buttonName,
        QStringLiteral("Stop searching Recent Finds"));
}

void TestSidebarRows::findSearchMatches_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("titles");

    QTest::newRow("empty: all") << "" << QStringList { "Garden tools", "Chess openings" };
    // Spaces and tabs count as no query at all, so everything is listed.
    QTest::newRow("spaces and tabs: all") << " \t " << QStringList { "Garden tools", "Chess openings" };
    QTest::newRow("title, any case") << "GARDEN" << QStringList { "Garden tools" };
    QTest::newRow("link") << "example.org/chess" << QStringList { "Chess openings" };
    QTest::newRow("a name it went to") << "ada" << QStringList { "Chess openings" };
    // A line break isn't trimmed as spaces and tabs are. It stays part of the query, so "garden"
    // would match here but "garden" with a line feed doesn't.
    QTest::newRow("line breaks are kept") << "garden\n" << QStringList {};
    QTest::newRow("nothing") << "zebra" << QStringList {};
}

void TestSidebarRows::findSearchMatches()
{
    QFETCH(QString, query);
    QFETCH(QStringList, titles);
    // This find has a title and nothing else, while the other also has a link and a name. A query
    // for the link or for "ada" can therefore match just the second.
    RecentFind garden;
    garden.title = QStringLiteral("Garden tools");
    RecentFind chess;
    chess.title = QStringLiteral("Chess openings");
    chess.link = QStringLiteral("https://example.org/chess");
    chess.names = { QStringLiteral("Ada") };
    QStringList found;
    for (const RecentFind &find : SidebarRows::matchingFinds({ garden, chess }, query))
        found.append(find.title);
    QCOMPARE(found, titles);
}

void TestSidebarRows::projectTitle_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("empty") << ""
                           << "";
    // The rest of the name is left as typed: "PARTY" isn't put into lower case.
    QTest::newRow("first letter only") << "garden PARTY"
                                       << "Garden PARTY";
    // U+10428 takes two QChars in a QString, and its capital is U+10400. Raising the first QChar
    // alone would change nothing, so the title has to work on whole code points.
    QTest::newRow("a letter outside the basic plane")
        << QStringLiteral("\U00010428x") << QStringLiteral("\U00010400x");
}

void TestSidebarRows::projectTitle()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QCOMPARE(SidebarRows::projectTitle(name), title);
}

void TestSidebarRows::modelKeepsRowsByKey()
{
    SidebarModel model;
    // Watches the model from before its first rows are set and checks the signals and indexes
    // against Qt's rules during each change below. A breach is reported as a failure of this test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setEntries({ row("a", "A"), row("b", "B"), row("c", "C"), row("d", "D") });
    QCOMPARE(model.keys(), (QStringList { "a", "b", "c", "d" }));

    // A persistent index follows its row only if the model announces moves properly. After a
    // reset, or if the row were removed and inserted again, it would no longer be valid.
    const QPersistentModelIndex c(model.indexOf("c"));
    const QPersistentModelIndex a(model.indexOf("a"));
    // Made after the first filling, so that the spies count just the changes that follow.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // "b" goes, "e" comes, "c" moves to the top and "a" changes its title.
    model.setEntries({ row("c", "C"), row("a", "A2"), row("e", "E"), row("d", "D") });
    // From a, b, c, d to c, a, e, d: one removal for "b", one insertion for "e" and one data
    // change for the title of "a". The move of "c" has a signal of its own, so it adds to none of
    // the three counts.
    QCOMPARE(model.keys(), (QStringList { "c", "a", "e", "d" }));
    QCOMPARE(reset.count(), 0);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(changed.count(), 1);
    // Both rows are still the ones held before the update, although "c" moved and "a" has a new
    // title. A view's selection or focus relies on the same thing.
    QVERIFY(c.isValid() && a.isValid());
    QCOMPARE(c.data(SidebarModel::KeyRole).toString(), QStringLiteral("c"));
    QCOMPARE(a.data(Qt::DisplayRole).toString(), QStringLiteral("A2"));

    // The same lines again: nothing is announced.
    changed.clear();
    model.setEntries({ row("c", "C"), row("a", "A2"), row("e", "E"), row("d", "D") });
    QCOMPARE(changed.count(), 0);

    // An empty list takes all rows away, and with them what the persistent index pointed to.
    model.setEntries({});
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!c.isValid());
}

void TestSidebarRows::modelMarksTheDropTarget()
{
    SidebarModel model;
    SidebarEntry chess = row("circle:Chess", "Chess");
    // The drop target is matched against an entry's destination, not its key or title, so the
    // entries in this test need one each.
    chess.destination = Destination::circle(QStringLiteral("Chess"));
    SidebarEntry go = row("circle:Go", "Go");
    go.destination = Destination::circle(QStringLiteral("Go"));
    model.setEntries({ chess, go });
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // No line was marked before, so just the Go line changes: one signal.
    model.setDropTarget(Destination::circle(QStringLiteral("Go")));
    QVERIFY(!model.index(0).data(SidebarModel::DropTargetRole).toBool());
    QVERIFY(model.index(1).data(SidebarModel::DropTargetRole).toBool());
    QCOMPARE(changed.count(), 1);
    // Moving the mark changes two lines, Go losing it and Chess gaining it, each with its own
    // signal: 1 + 2 = 3. Leaving out the first would keep the old line drawn as the target.
    model.setDropTarget(Destination::circle(QStringLiteral("Chess")));
    QVERIFY(model.index(0).data(SidebarModel::DropTargetRole).toBool());
    QVERIFY(!model.index(1).data(SidebarModel::DropTargetRole).toBool());
    QCOMPARE(changed.count(), 3);
}

VELKA_TEST_GUILESS_MAIN(TestSidebarRows)
} // namespace tst_sidebarrows
#include "tst_sidebarrows.moc"
