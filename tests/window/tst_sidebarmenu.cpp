// The sidebar's context menus as entries, without widgets: what each kind of line offers.

#include "store/network.h"
#include "support/testmain.h"
#include "window/sidebarmenu.h"

#include <QTest>

// Qt Test keeps each data column as a metatype value, so addColumn and QFETCH can only carry a
// SidebarEntry once this is declared. The macro specialises a Qt template, so it has to stay at
// global scope, outside the namespaces below.
Q_DECLARE_METATYPE(SidebarEntry)

namespace tst_sidebarmenu {

namespace {

// Leaves kind and person at their defaults, so a row that needs a person must set it afterwards.
// The key matters as much as the place: the same destination under a "pin:" key is expected to
// offer Unpin instead of Pin to Sidebar.
SidebarEntry placeLine(const QString &key, const Destination &place)
{
    SidebarEntry line;
    line.key = key;
    line.destination = place;
    return line;
}

// All headers share one key, so only section, collapsible and buttonName can make their menus
// differ.
SidebarEntry headerLine(SidebarEntry::Section section, bool collapsible, const QString &buttonName)
{
    SidebarEntry line;
    line.kind = SidebarEntry::Kind::header;
    line.key = QStringLiteral("header");
    line.section = section;
    line.collapsible = collapsible;
    line.buttonName = buttonName;
    return line;
}

// The last name is filled in so that the expected "Share Something with Bob" proves the menu uses
// the first name alone.
Contact person(qint64 id, const QString &first)
{
    Contact c;
    c.id = id;
    c.firstName = first;
    c.lastName = QStringLiteral("Lee");
    return c;
}

// Holds just project 10 and saved find 7, and sets no contacts. Rows for things that are gone rely
// on ids missing here, such as project 11 or saved id 99, so adding those ids would change what
// the rows test.
Network network()
{
    Network n;
    Project garden;
    garden.id = 10;
    garden.name = QStringLiteral("garden");
    n.projects = { garden };
    SavedFind saved;
    saved.id = 7;
    saved.link = QStringLiteral("https://example.com/a");
    n.savedFinds = { saved };
    return n;
}

// Three cases of the step from a recent find to its saved row: savedId 7 matches the one in
// network(), "plain" sets neither link nor savedId, and 99 matches nothing.
QList<RecentFind> recents()
{
    RecentFind linked;
    linked.key = QStringLiteral("linked");
    linked.link = QStringLiteral("https://example.com/a");
    linked.savedId = 7;
    RecentFind plain;
    plain.key = QStringLiteral("plain");
    RecentFind goneSaved;
    goneSaved.key = QStringLiteral("goneSaved");
    goneSaved.savedId = 99;
    return { linked, plain, goneSaved };
}

QString actionName(SidebarMenu::Action action)
{
    // There is no default branch, so a compiler that warns about unhandled enumerators can point
    // out a new action. A value outside the enum falls through to the empty string.
    switch (action) {
    case SidebarMenu::Action::none:
        return QStringLiteral("none");
    case SidebarMenu::Action::addInSection:
        return QStringLiteral("addInSection");
    case SidebarMenu::Action::shareWithCircle:
        return QStringLiteral("shareWithCircle");
    case SidebarMenu::Action::addPeopleToCircle:
        return QStringLiteral("addPeopleToCircle");
    case SidebarMenu::Action::togglePin:
        return QStringLiteral("togglePin");
    case SidebarMenu::Action::deleteCircle:
        return QStringLiteral("deleteCircle");
    case SidebarMenu::Action::editProject:
        return QStringLiteral("editProject");
    case SidebarMenu::Action::shareWithPerson:
        return QStringLiteral("shareWithPerson");
    case SidebarMenu::Action::copyLink:
        return QStringLiteral("copyLink");
    case SidebarMenu::Action::removeFromSaved:
        return QStringLiteral("removeFromSaved");
    }
    return QString();
}

// Each entry as "text → action", "—" for a separator, "(off)" after a disabled one.
QStringList lines(const SidebarMenu &menu)
{
    QStringList out;
    for (const SidebarMenu::Entry &entry : menu.entries) {
        // A separator is written as a lone dash and skips the text and action formatting, so its
        // position in the menu is still compared.
        if (entry.isSeparator()) {
            out.append(QStringLiteral("—"));
            continue;
        }
        // A disabled togglePin entry becomes "Pin to Sidebar → togglePin (off)"; an enabled one
        // gets no suffix.
        out.append(entry.text + QStringLiteral(" → ") + actionName(entry.action)
            + (entry.enabled ? QString() : QStringLiteral(" (off)")));
    }
    return out;
}

} // namespace

class TestSidebarMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with entriesOfEachLine() by the _data suffix and runs it first to build
    // the table, so the two must be renamed together.
    void entriesOfEachLine_data();
    void entriesOfEachLine();
    void actionsKnowWhatTheyActOn();
};

void TestSidebarMenu::entriesOfEachLine_data()
{
    QTest::addColumn<SidebarEntry>("line");
    // False means make() returns no menu at all, which differs from true with an empty list: a
    // menu that exists but has no entries. For false rows the expected column is not compared.
    QTest::addColumn<bool>("hasMenu");
    QTest::addColumn<QStringList>("expected");

    const QString circleActions = QStringLiteral("Share Something with Chess → shareWithCircle");
    QTest::newRow("folding header with a button")
        << headerLine(SidebarEntry::Section::circles, true, QStringLiteral("New Circle…")) << true
        << QStringList { QStringLiteral("New Circle… → addInSection") };
    // Same section and button as the row above, with only collapsible changed, so a button name
    // alone is not enough to give a header a menu.
    QTest::newRow("header that does not fold") << headerLine(SidebarEntry::Section::circles, false,
        QStringLiteral("New Circle…")) << false << QStringList();
    QTest::newRow("folding header without a button")
        << headerLine(SidebarEntry::Section::finds, true, QString()) << false << QStringList();
    QTest::newRow("line that is no place") << SidebarEntry() << false << QStringList();
    QTest::newRow("place of its own")
        << placeLine(QStringLiteral("place:contacts"), Destination::contacts()) << false << QStringList();
    QTest::newRow("circle") << placeLine(
        QStringLiteral("circle:Chess"), Destination::circle(QStringLiteral("Chess")))
                            << true
                            << QStringList { circleActions, QStringLiteral("Add People… → addPeopleToCircle"),
                                   QStringLiteral("—"), QStringLiteral("Pin to Sidebar → togglePin"),
                                   QStringLiteral("—"), QStringLiteral("Delete Circle → deleteCircle") };
    // Differs from the circle row only in the "pin:" prefix of the key, and only the pin entry's
    // text changes; its action stays togglePin.
    QTest::newRow("pinned circle")
        << placeLine(QStringLiteral("pin:circle:Chess"), Destination::circle(QStringLiteral("Chess"))) << true
        << QStringList { circleActions, QStringLiteral("Add People… → addPeopleToCircle"),
               QStringLiteral("—"), QStringLiteral("Unpin → togglePin"), QStringLiteral("—"),
               QStringLiteral("Delete Circle → deleteCircle") };
    // The line break in the name leaves the pin entry in place but disabled, while sharing, adding
    // people and deleting stay enabled. The name goes into the share text unchanged, line break
    // included.
    QTest::newRow("circle whose name cannot be pinned")
        << placeLine(QStringLiteral("circle:a\nb"), Destination::circle(QStringLiteral("a\nb"))) << true
        << QStringList { QStringLiteral("Share Something with a\nb → shareWithCircle"),
               QStringLiteral("Add People… → addPeopleToCircle"), QStringLiteral("—"),
               QStringLiteral("Pin to Sidebar → togglePin (off)"), QStringLiteral("—"),
               QStringLiteral("Delete Circle → deleteCircle") };
    QTest::newRow("project") << placeLine(QStringLiteral("project:10"), Destination::project(10)) << true
                             << QStringList { QStringLiteral("Edit… → editProject"), QStringLiteral("—"),
                                    QStringLiteral("Pin to Sidebar → togglePin") };
    QTest::newRow("pinned project") << placeLine(QStringLiteral("pin:project:10"), Destination::project(10))
                                    << true
                                    << QStringList { QStringLiteral("Edit… → editProject"),
                                           QStringLiteral("—"), QStringLiteral("Unpin → togglePin") };
    // Id 11 is not in network(), so the line still gets a menu, but one without entries, not even
    // Unpin or Pin.
    QTest::newRow("project that is gone")
        << placeLine(QStringLiteral("project:11"), Destination::project(11)) << true << QStringList();
    // The contact travels on the line itself, since network() has none to look up. The row for
    // person 4 leaves this field unset and expects an empty menu.
    SidebarEntry pinnedPerson = placeLine(QStringLiteral("pin:person:3"), Destination::person(3));
    pinnedPerson.person = person(3, QStringLiteral("Bob"));
    QTest::newRow("pinned person") << pinnedPerson << true
                                   << QStringList { QStringLiteral(
                                                        "Share Something with Bob → shareWithPerson"),
                                          QStringLiteral("—"), QStringLiteral("Unpin → togglePin") };
    QTest::newRow("pinned person who is gone")
        << placeLine(QStringLiteral("pin:person:4"), Destination::person(4)) << true << QStringList();
    // The key "linked" leads to the recent find, whose savedId 7 leads to the saved row, so both
    // copying and removing are offered.
    QTest::newRow("saved find with a link")
        << placeLine(QStringLiteral("find:linked"), Destination::find(QStringLiteral("linked"))) << true
        << QStringList { QStringLiteral("Copy Link → copyLink"),
               QStringLiteral("Remove from Saved → removeFromSaved") };
    QTest::newRow("find without a link")
        << placeLine(QStringLiteral("find:plain"), Destination::find(QStringLiteral("plain"))) << true
        << QStringList();
    // Saved id 99 has no row in network(), so there is nothing to remove, and this find has no
    // link to copy either.
    QTest::newRow("find whose saved row is gone")
        << placeLine(QStringLiteral("find:goneSaved"), Destination::find(QStringLiteral("goneSaved"))) << true
        << QStringList();
    // No recent find has the key "old", so the lookup already fails at the first step and the menu
    // stays empty.
    QTest::newRow("find no longer recent")
        << placeLine(QStringLiteral("find:old"), Destination::find(QStringLiteral("old"))) << true
        << QStringList();
}

void TestSidebarMenu::entriesOfEachLine()
{
    QFETCH(SidebarEntry, line);
    QFETCH(bool, hasMenu);
    QFETCH(QStringList, expected);
    const std::optional<SidebarMenu> menu = SidebarMenu::make(line, network(), recents());
    // Checked before the entries because a failing QCOMPARE returns from the test function, so a
    // wrongly missing menu is reported here and not passed over by the condition below.
    QCOMPARE(menu.has_value(), hasMenu);
    if (menu)
        QCOMPARE(lines(*menu), expected);
}

// Covers what the text table cannot show: the section, place, project or saved find that a menu
// carries along for whoever carries out the chosen action.
void TestSidebarMenu::actionsKnowWhatTheyActOn()
{
    const Network n = network();
    const std::optional<SidebarMenu> header = SidebarMenu::make(
        headerLine(SidebarEntry::Section::projects, true, QStringLiteral("New Project…")), n, recents());
    QVERIFY(header);
    QCOMPARE(header->section, SidebarEntry::Section::projects);

    const std::optional<SidebarMenu> project = SidebarMenu::make(
        placeLine(QStringLiteral("pin:project:10"), Destination::project(10)), n, recents());
    // Tests both the menu and the project inside it, since each is dereferenced below; QVERIFY
    // leaves the function if either is empty.
    QVERIFY(project && project->project);
    QCOMPARE(project->project->id, std::optional<qint64>(10));
    // Follows from the "pin:" key passed in, as nothing in the network or the recent finds marks
    // project 10 as pinned.
    QVERIFY(project->pinned);
    // The template argument is deduced, giving a std::optional<Destination> to compare with the
    // menu's place.
    QCOMPARE(project->place, std::optional(Destination::project(10)));

    const std::optional<SidebarMenu> find = SidebarMenu::make(
        placeLine(QStringLiteral("find:linked"), Destination::find(QStringLiteral("linked"))), n, recents());
    QVERIFY(find && find->saved);
    QCOMPARE(find->link, QStringLiteral("https://example.com/a"));
    // Shows that the menu holds the saved row reached through savedId, so removal can work by id 7
    // and not by the recent find's key.
    QCOMPARE(find->saved->id, std::optional<qint64>(7));
    QVERIFY(!find->pinned);
}

VELKA_TEST_GUILESS_MAIN(TestSidebarMenu)
} // namespace tst_sidebarmenu

#include "tst_sidebarmenu.moc"
