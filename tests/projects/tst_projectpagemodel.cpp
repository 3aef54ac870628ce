// The project page worked out from the board and the page's own state: header, summary, the two
// lists with their notes and toggles, each row's line and routes, the selected row and the arrows.

#include "projects/projectpagemodel.h"
#include "support/testmain.h"

#include "../people/openinghandlers.h"
#include <QTest>

namespace tst_projectpagemodel {

// Feeds small hand-made boards to the page model's static functions and compares the plain values
// that come back, so no store or widget is involved. The helpers below build the input: projects,
// people, fits and waiting lines. A model is a snapshot, so a test that changes the board or the
// state has to make a new one to see the effect. Keys such as "ask:4:2" and "invite:4:100", made
// of kind, project id and contact id, tie a fit to its selection, hover, rewording and waiting
// line. The ids passed to the helpers therefore decide which keys a test may use.
class TestProjectPageModel : public QObject
{
    Q_OBJECT

    // Web links, text messages and e-mail open here, whatever this computer has set.
    OpeningHandlers m_openingHandlers;

private Q_SLOTS:
    void thePageFollowsItsEntry();
    // Qt Test pairs a slot ending in _data with the slot of the same name without it, and runs
    // that slot once per row. Renaming one of a pair without the other leaves QFETCH with no data
    // to read.
    void header_data();
    void header();
    void summary_data();
    void summary();
    void inviteNotes_data();
    void inviteNotes();
    void askNotes();
    void notesWhileTheFitsAreStillComing();
    void longListsShowFiveUntilAsked_data();
    void longListsShowFiveUntilAsked();
    void theCurrentRowFallsBackToTheFirst();
    void arrowsMoveWithinTheShownRows();
    void messagesComeFromTheTemplates();
    void aDoingTakesTheVerbsPlace_data();
    void aDoingTakesTheVerbsPlace();
    void rewordingTurnsOneRowOnly();
    void rowsCarryRoutesAndWaitingLines();
    void aRowThatStartsWaitingIsSelected();
    void theLeadingActionFollowsTheCurrentRow();
    void setAsideAndDeleteTexts();
};

namespace {

// Leaves need and audience empty; tests that depend on them fill them in afterwards. The isEvent
// flag matters most, since it decides whether the page has an invitation list at all.
Project project(qint64 id, const QString &name, bool isEvent = false)
{
    Project p;
    p.id = id;
    p.name = name;
    p.isEvent = isEvent;
    return p;
}

// Gives everybody both a phone number and an e-mail address, so a row can be sent from by default.
// Tests about people who can't be reached clear both fields again.
Contact someone(qint64 id, const QString &first)
{
    Contact c;
    c.id = id;
    c.firstName = first;
    c.lastName = QStringLiteral("Roe");
    // Adding 1000 keeps the last group at four digits for the small ids used here: id 2 ends in
    // 1002, id 100 in 1100.
    c.phone = QStringLiteral("+1 555 010 %1").arg(1000 + id);
    c.email = first.toLower() + QStringLiteral("@example.com");
    return c;
}

// The contact id also becomes the first name, so contact 100 is "P100" and an expected message
// shows which person it was written for. The kind picks the key's prefix, "invite" or "ask". Every
// fit has the same score, so score can't tell two rows apart.
ProjectFit fit(const Project &p, qint64 contact, bool invitation = false)
{
    ProjectFit f;
    f.project = p;
    f.contact = someone(contact, QStringLiteral("P%1").arg(contact));
    f.kind = invitation ? ProjectFit::Kind::invite : ProjectFit::Kind::ask;
    f.score = 9;
    return f;
}

// Contact ids run upwards from first: a count of 2 from 100 gives contacts 100 and 101. Tests that
// fill both lists start the invitations at 100, which keeps the people in the two lists apart.
QList<ProjectFit> fits(const Project &p, int count, bool invitation = false, int first = 1)
{
    QList<ProjectFit> out;
    for (int i = 0; i < count; ++i)
        out.append(fit(p, first + i, invitation));
    return out;
}

// Leaves the finding stage at its default, which the note tests rely on: with it, an empty list
// says that nobody fits, not that fits are still being found.
KeepWarmBoard board(const Project &p)
{
    KeepWarmBoard b;
    b.projects = { p };
    return b;
}

// Takes the board's first project as the page's project, so the board must hold at least one and
// the one under test must come first. The page's own state is optional, and leaving it out means
// nothing selected, hovered or expanded.
ProjectPageModel make(const KeepWarmBoard &b, const ProjectPageModel::State &state = {})
{
    return ProjectPageModel::make(b, b.projects.first(), state, QStringLiteral("US"));
}

// Each call makes a fresh id, so two lines are told apart by id even when their texts are equal.
// The name is "P1" whatever the key says, so tests should compare the id or the place and not the
// name.
Handoffs::Handoff waiting(const QString &key)
{
    Handoffs::Handoff h;
    h.id = QUuid::createUuid();
    h.place = Handoffs::Place::fit(key);
    h.names = QStringLiteral("P1");
    h.status = QStringLiteral("Opened in Messages");
    return h;
}

} // namespace

// Covers how a sidebar entry leads to a project: directly by project id, or from a waiting line
// through the fit it was sent from.
void TestProjectPageModel::thePageFollowsItsEntry()
{
    const Project garden = project(4, QStringLiteral("garden club"));
    KeepWarmBoard b = board(garden);
    // Another project in front makes sure the lookup goes by id; taking the board's first project
    // would give the book club.
    b.projects.prepend(project(3, QStringLiteral("book club")));
    b.ideas.fits.insert(4, fits(garden, 2));
    // Contact 2 is the second of the two fits just inserted, so this key matches a row on the
    // board.
    const Handoffs::Handoff line = waiting(QStringLiteral("ask:4:2"));
    Handoffs::Handoff elsewhere = waiting(QString());
    elsewhere.place = Handoffs::Place::contact(2);
    // The unrelated line goes first, so finding the right one depends on its id and not on its
    // position.
    b.waiting = { elsewhere, line };

    QCOMPARE(ProjectPageModel::projectFor(b, KeepWarmItem::project(4)), std::optional(garden));
    // A line waiting from one of its rows shows the same page.
    QCOMPARE(ProjectPageModel::projectFor(b, KeepWarmItem::waiting(line.id)), std::optional(garden));
    // Lines from elsewhere, projects not on the board, fits the board lost: no page.
    QVERIFY(!ProjectPageModel::projectFor(b, KeepWarmItem::waiting(elsewhere.id)));
    QVERIFY(!ProjectPageModel::projectFor(b, KeepWarmItem::project(9)));
    QVERIFY(!ProjectPageModel::projectFor(b, KeepWarmItem::project(-1)));
    // The number matches the garden club's id, but the entry is of another kind, so the number
    // alone must not be enough.
    QVERIFY(!ProjectPageModel::projectFor(b, KeepWarmItem::cold(4)));
    // Project 4 and its waiting line both stay on the board. Only the fit goes, which shows that
    // the line reaches its project through the fits and not through the number inside its key.
    b.ideas.fits.remove(4);
    QVERIFY(!ProjectPageModel::projectFor(b, KeepWarmItem::waiting(line.id)));
    // A project without an id is never the page's.
    b.projects = { project(4, QStringLiteral("x")) };
    // Paired with an entry for project -1, this would catch a missing id being read as -1 and so
    // matching.
    b.projects.first().id.reset();
    QVERIFY(!ProjectPageModel::make(b, KeepWarmItem::project(-1), {}, std::nullopt));
}

// In the expected columns a null QString means the page has no such line, while "" in the input
// columns is an empty text the user could have left. The header test depends on that difference,
// so the two can't be swapped.
void TestProjectPageModel::header_data()
{
    QTest::addColumn<bool>("isEvent");
    QTest::addColumn<QString>("audience");
    QTest::addColumn<QString>("need");
    QTest::addColumn<QString>("audienceLine");
    QTest::addColumn<QString>("needLine");
    QTest::addColumn<QString>("help");
    QTest::addColumn<QString>("deleteLabel");
    QTest::newRow("project") << false << ""
                             << "a treasurer" << QString() << "Needs a treasurer"
                             << "Done projects stop looking for help (Ctrl+Z undoes)"
                             << "Delete Project…";
    // The audience is filled in but the project is not an event, so the "For …" line must stay
    // away.
    QTest::newRow("a project's audience is not shown")
        << false << "gardeners"
        << "" << QString() << QString() << "Done projects stop looking for help (Ctrl+Z undoes)"
        << "Delete Project…";
    QTest::newRow("event") << true << "gardeners"
                           << "a venue"
                           << "For gardeners"
                           << "Needs a venue"
                           << "Done events stop suggesting people (Ctrl+Z undoes)"
                           << "Delete Event…";
    QTest::newRow("event without audience")
        << true << ""
        << "" << QString() << QString() << "Done events stop suggesting people (Ctrl+Z undoes)"
        << "Delete Event…";
}

void TestProjectPageModel::header()
{
    QFETCH(bool, isEvent);
    QFETCH(QString, audience);
    QFETCH(QString, need);
    QFETCH(QString, audienceLine);
    QFETCH(QString, needLine);
    QFETCH(QString, help);
    QFETCH(QString, deleteLabel);
    // The accented first letter checks that the title's capital works beyond plain ASCII: "éte
    // party" becomes "Éte party".
    Project p = project(4, QStringLiteral("éte party"), isEvent);
    p.audience = audience;
    p.need = need;
    KeepWarmBoard b = board(p);
    // Invites for a project that is not an event are not shown.
    b.ideas.invites.insert(4, fits(p, 2, true));
    const ProjectPageModel m = make(b);
    QCOMPARE(m.title, QStringLiteral("Éte party"));
    // Turns the null marker from the data table into an absent value, because the model leaves a
    // missing line out and doesn't return an empty one.
    QCOMPARE(m.audienceLine, audienceLine.isNull() ? std::nullopt : std::optional(audienceLine));
    QCOMPARE(m.needLine, needLine.isNull() ? std::nullopt : std::optional(needLine));
    QCOMPARE(m.markDoneHelp, help);
    QCOMPARE(m.deleteLabel, deleteLabel);
    QCOMPARE(m.showsInvites, isEvent);
    // The board holds two invitations in every row of the table, so a count of 0 comes from the
    // model hiding them and not from a lack of data.
    QCOMPARE(m.inviteRows.size(), isEvent ? 2 : 0);
    QVERIFY(!m.showsSample);
}

void TestProjectPageModel::summary_data()
{
    QTest::addColumn<int>("invited");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QString>("summary");
    QTest::newRow("neither") << 0 << 0 << QString();
    QTest::newRow("one asked") << 0 << 1 << "Asked 1: Ben";
    QTest::newRow("two invited") << 2 << 0 << "Invited 2: Ana, Ben";
    // Ben is both invited and asked, and is counted and named in each part. Three spaces separate
    // the two parts.
    QTest::newRow("both") << 2 << 1 << "Invited 2: Ana, Ben   Asked 1: Ben";
}

// The numbers choose slices of the same two people: invited counts from Ana, asked counts from
// Ben. With 2 and 1 that gives Ana and Ben invited and Ben asked. Since asked starts at the second
// person, it can't usefully go above 1.
void TestProjectPageModel::summary()
{
    QFETCH(int, invited);
    QFETCH(int, asked);
    QFETCH(QString, summary);
    const Project p = project(4, QStringLiteral("party"), true);
    KeepWarmBoard b = board(p);
    const QList<Contact> people { someone(1, QStringLiteral("Ana")), someone(2, QStringLiteral("Ben")) };
    // With a count of 0 the project gets no entry in the map at all, so "neither" tests a missing
    // entry and not an empty list.
    if (invited)
        b.ideas.invited.insert(4, people.first(invited));
    if (asked)
        b.ideas.asked.insert(4, people.mid(1, asked));
    QCOMPARE(make(b).summary, summary.isNull() ? std::nullopt : std::optional(summary));
}

void TestProjectPageModel::inviteNotes_data()
{
    QTest::addColumn<QString>("audience");
    QTest::addColumn<bool>("anyoneInvited");
    QTest::addColumn<QString>("note");
    QTest::newRow("no audience")
        << "" << false
        << "Nobody to invite yet. Say who it’s for (Edit…), or drag people onto it in the sidebar. Velka "
           "matches roles, tags, where you met, and your notes.";
    QTest::newRow("with audience") << "gardeners" << false
                                   << "Nobody to invite yet. Drag people onto it in the sidebar. Velka "
                                      "matches who it’s for against roles, "
                                      "tags, where you met, and your notes.";
    // The audience is empty here too, yet the note doesn't ask for one: having invited somebody
    // outranks the advice about saying who it's for.
    QTest::newRow("someone invited")
        << "" << true << "You’ve invited everyone who fits so far. Drag more people onto it in the sidebar.";
}

void TestProjectPageModel::inviteNotes()
{
    QFETCH(QString, audience);
    QFETCH(bool, anyoneInvited);
    QFETCH(QString, note);
    Project p = project(4, QStringLiteral("party"), true);
    p.audience = audience;
    KeepWarmBoard b = board(p);
    if (anyoneInvited)
        b.ideas.invited.insert(4, { someone(1, QStringLiteral("Ana")) });
    const ProjectPageModel m = make(b);
    QCOMPARE(m.inviteNote, std::optional(note));
    QVERIFY(m.inviteRows.isEmpty());
    // An empty list has nothing to expand, so it gets no toggle.
    QVERIFY(!m.inviteToggle);

    // With people to invite there is no note.
    b.ideas.invites.insert(4, fits(p, 1, true));
    // The earlier invited entry is still on the board in the last data row, so one person left to
    // invite is enough to remove either kind of note.
    QVERIFY(!make(b).inviteNote);
}

// One board moves through three stages: nobody fits, then somebody was asked, then somebody fits.
// Each step adds to the one before, so the order of the inserts matters. The asked person is still
// there at the end, and the open fit wins over it.
void TestProjectPageModel::askNotes()
{
    const Project p = project(4, QStringLiteral("garden club"));
    KeepWarmBoard b = board(p);
    QCOMPARE(make(b).askNote,
        std::optional(
            QStringLiteral("Nobody fits yet. Tags and notes on your people — what they do, what they "
                           "know — are what Velka matches against.")));
    b.ideas.asked.insert(4, { someone(1, QStringLiteral("Ana")) });
    QCOMPARE(make(b).askNote,
        std::optional(QStringLiteral(
            "You’ve asked everyone who fits so far. Notes and tags on more people will turn up more.")));
    b.ideas.fits.insert(4, fits(p, 1));
    QVERIFY(!make(b).askNote);
}

// While the first ideas come in stages, neither section says nobody fits.
void TestProjectPageModel::notesWhileTheFitsAreStillComing()
{
    for (const KeepWarmBoard::Finding finding :
        { KeepWarmBoard::Finding::everything, KeepWarmBoard::Finding::introsAndFits }) {
        // An event is needed here, as only an event has an invitation section whose note can be
        // checked beside the help section's.
        KeepWarmBoard b = board(project(4, QStringLiteral("party"), true));
        b.finding = finding;
        const ProjectPageModel m = make(b);
        QCOMPARE(m.inviteNote, std::optional(QStringLiteral("Finding who fits…")));
        QCOMPARE(m.askNote, std::optional(QStringLiteral("Finding who fits…")));
        QVERIFY(m.inviteRows.isEmpty() && m.askRows.isEmpty());
    }
}

// Five is the limit, so the rows sit on both sides of it. The toggle counts what is hidden: seven
// people show five rows and "Show 2 More".
void TestProjectPageModel::longListsShowFiveUntilAsked_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("all");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("toggle");
    QTest::newRow("five") << 5 << false << 5 << QString();
    // With nothing beyond the fifth row, the flag alone must not bring up "Show Fewer", as that
    // button would have nothing to hide.
    QTest::newRow("five, all asked for") << 5 << true << 5 << QString();
    QTest::newRow("six") << 6 << false << 5 << "Show 1 More";
    QTest::newRow("six, all") << 6 << true << 6 << "Show Fewer";
    QTest::newRow("seven") << 7 << false << 5 << "Show 2 More";
}

void TestProjectPageModel::longListsShowFiveUntilAsked()
{
    QFETCH(int, count);
    QFETCH(bool, all);
    QFETCH(int, rows);
    QFETCH(QString, toggle);
    const std::optional<QString> expected = toggle.isNull() ? std::nullopt : std::optional(toggle);
    const Project p = project(4, QStringLiteral("party"), true);
    KeepWarmBoard b = board(p);
    b.ideas.fits.insert(4, fits(p, count));
    // Both lists get the same length, so the only difference between them in each half of the test
    // is which flag is set.
    b.ideas.invites.insert(4, fits(p, count, true, 100));
    // Each list has its own flag.
    ProjectPageModel::State asks;
    asks.showAll = all;
    ProjectPageModel m = make(b, asks);
    QCOMPARE(m.askRows.size(), rows);
    QCOMPARE(m.askToggle, expected);
    // The invitations' flag is still off, so this list stays cut at five even when the help list
    // is fully shown.
    QCOMPARE(m.inviteRows.size(), std::min(count, 5));
    ProjectPageModel::State invites;
    invites.showAllInvites = all;
    m = make(b, invites);
    QCOMPARE(m.inviteRows.size(), rows);
    QCOMPARE(m.inviteToggle, expected);
    QCOMPARE(m.askRows.size(), std::min(count, 5));
    // Invitations come first in the arrows' order.
    QCOMPARE(m.rowOrder.first(), QStringLiteral("invite:4:100"));
    // The arrows' order holds only rows that are shown. With six people and one list expanded that
    // is 6 + 5 = 11 keys, not 12.
    QCOMPARE(m.rowOrder.size(), rows + std::min(count, 5));
}

void TestProjectPageModel::theCurrentRowFallsBackToTheFirst()
{
    const Project p = project(4, QStringLiteral("party"), true);
    KeepWarmBoard b = board(p);
    b.ideas.fits.insert(4, fits(p, 6));
    b.ideas.invites.insert(4, fits(p, 2, true, 100));
    ProjectPageModel::State state;
    // Nothing selected yet: the first invitation.
    QCOMPARE(make(b, state).currentKey, std::optional(QStringLiteral("invite:4:100")));
    state.showAll = true;
    // Contact 6 is the sixth help row, which is on the page only because showAll was just set.
    state.selectedFit = QStringLiteral("ask:4:6");
    ProjectPageModel m = make(b, state);
    QCOMPARE(m.currentKey, state.selectedFit);
    QVERIFY(m.row(*state.selectedFit)->input.isSelected);
    // Selecting a help row must take the selection away from the first invitation, which was
    // current by default.
    QVERIFY(!m.row(QStringLiteral("invite:4:100"))->input.isSelected);
    // Showing fewer hides the selected sixth row: the first row is current again, and the state is
    // not touched.
    state.showAll = false;
    m = make(b, state);
    // The fallback lives in the model only. The state still names "ask:4:6", so expanding the list
    // again would make that row current as before.
    QCOMPARE(m.currentKey, std::optional(QStringLiteral("invite:4:100")));
    QVERIFY(m.row(QStringLiteral("invite:4:100"))->input.isSelected);

    // A project that is not an event starts at its first help row; an empty page has no row.
    const Project garden = project(5, QStringLiteral("garden"));
    KeepWarmBoard g = board(garden);
    g.ideas.fits.insert(5, fits(garden, 2));
    QCOMPARE(make(g).currentKey, std::optional(QStringLiteral("ask:5:1")));
    g.ideas.fits.clear();
    QVERIFY(!make(g).currentKey);
    // Without rows there is no current key to start from, so a move gives nothing and not an empty
    // key.
    QVERIFY(!make(g).moved(1));
}

void TestProjectPageModel::arrowsMoveWithinTheShownRows()
{
    const Project p = project(4, QStringLiteral("party"), true);
    KeepWarmBoard b = board(p);
    b.ideas.fits.insert(4, fits(p, 2));
    b.ideas.invites.insert(4, fits(p, 2, true, 100));
    ProjectPageModel::State state;
    // The helper changes the shared state and doesn't put it back. The checks that need no
    // selection therefore come before its first use.
    const auto at = [&](const QString &key) {
        state.selectedFit = key;
        return make(b, state);
    };
    // From no selection, down is the second row and left/right make the first one explicit.
    QCOMPARE(make(b, state).moved(1), std::optional(QStringLiteral("invite:4:101")));
    // A step of 0 returns the current row itself, which turns the default choice into one the page
    // can store.
    QCOMPARE(make(b, state).moved(0), std::optional(QStringLiteral("invite:4:100")));
    QCOMPARE(at(QStringLiteral("invite:4:100")).moved(-1), std::optional(QStringLiteral("invite:4:100")));
    // Down from the last invitation is the first help row.
    QCOMPARE(at(QStringLiteral("invite:4:101")).moved(1), std::optional(QStringLiteral("ask:4:1")));
    // The two lists act as one run in both directions, so going up from the first help row lands
    // on the last invitation.
    QCOMPARE(at(QStringLiteral("ask:4:1")).moved(-1), std::optional(QStringLiteral("invite:4:101")));
    // The ends hold instead of wrapping: down from the last row stays there, as up from the first
    // row does above.
    QCOMPARE(at(QStringLiteral("ask:4:2")).moved(1), std::optional(QStringLiteral("ask:4:2")));
}

// A row's position in its own list picks its phrasing. The two help rows therefore read
// differently, and the invitation starts from the first invitation phrasing although it is on the
// same page.
void TestProjectPageModel::messagesComeFromTheTemplates()
{
    Project p = project(4, QStringLiteral("  garden club \n"), true);
    KeepWarmBoard b = board(p);
    b.ideas.fits.insert(4, fits(p, 2));
    b.ideas.invites.insert(4, fits(p, 1, true, 100));
    const ProjectPageModel m = make(b);
    // The name is trimmed in the line; the subject keeps its spaces, so nothing is upper-cased.
    QCOMPARE(m.askRows.at(0).message,
        QStringLiteral(
            "Hey P1! I’m working on garden club, and you were one of the first people I thought of. "
            "Could I pick your brain sometime this week?"));
    QCOMPARE(m.askRows.at(1).message,
        QStringLiteral(
            "P2, quick one: I’m putting together garden club and could really use your take. Up for "
            "a quick call?"));
    QCOMPARE(m.inviteRows.at(0).message,
        QStringLiteral("Hey P100! I’m putting together garden club. Would you want to come?"));
    QCOMPARE(m.askRows.at(0).subject, QStringLiteral("  garden club \n"));

    // Only the first slot of each is filled; an empty first name leaves the slot empty.
    ProjectFit odd = fit(project(4, QStringLiteral("{first} night")), 1);
    // With no first name the greeting uses the last name, "Roe". The project's name contains the
    // text of a slot, which must come through unchanged and not be filled in with the person's
    // name.
    odd.contact.edit().firstName.clear();
    QCOMPARE(ProjectPageModel::message(true, 3, 0, odd),
        QStringLiteral("Hey Roe, quick one: I’m organizing {first} night. Any chance you’d come?"));
    // Position and shift add up and wrap around after four phrasings: 1 + 3 = 4 leads back to the
    // first, the same as 0 + 0.
    QCOMPARE(ProjectPageModel::message(false, 1, 3, odd), ProjectPageModel::message(false, 0, 0, odd));
}

// A project may be named for an activity, such as "raising a seed round". Then the name replaces
// the template's own verb, because "putting together raising a seed round" would not read as a
// sentence. The position selects the template, so different verbs are covered.
void TestProjectPageModel::aDoingTakesTheVerbsPlace_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("invitation");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("expected");
    const QString seed = QStringLiteral("raising a seed round for my climate app");
    QTest::newRow("putting together")
        << seed << false << 1
        << QStringLiteral("P1, quick one: I’m raising a seed round for my climate app "
                          "and could really use your take. Up for a quick call?");
    // The capital is lowered because the name now stands in the middle of the sentence. Names that
    // are kept as things, in the rows further down, keep theirs.
    QTest::newRow("working on")
        << QStringLiteral("Raising a seed round") << false << 0
        << QStringLiteral("Hey P1! I’m raising a seed round, and you were one of the first people I thought "
                          "of. Could I pick your brain sometime this week?");
    QTest::newRow("getting it going")
        << QStringLiteral("hosting a supper club") << true << 2
        << QStringLiteral(
               "Hi P1, hope all’s well! I’m hosting a supper club and would love to have you there. "
               "Interested?");
    // "Spring" ends in "ing" without being something one does, so the ending alone must not
    // decide.
    QTest::newRow("a thing keeps the verb")
        << QStringLiteral("Spring dinner for founders") << true << 0
        << QStringLiteral("Hey P1! I’m putting together Spring dinner for founders. Would you want to come?");
    // A single word gives no sign of what is being done, so it is treated as a thing even though
    // it ends in "ing".
    QTest::newRow("one word keeps the verb")
        << QStringLiteral("Fundraising") << false << 1
        << QStringLiteral("P1, quick one: I’m putting together Fundraising and "
                          "could really use your take. Up for a quick call?");
}

// A project named for what the user is doing reads as a sentence a person would send.
void TestProjectPageModel::aDoingTakesTheVerbsPlace()
{
    QFETCH(QString, name);
    QFETCH(bool, invitation);
    QFETCH(int, position);
    QFETCH(QString, expected);
    // The shift is 0 and the person is contact 1 throughout, so the name, the kind and the
    // position are all that vary between rows.
    QCOMPARE(
        ProjectPageModel::message(invitation, position, 0, fit(project(4, name), 1, invitation)), expected);
}

void TestProjectPageModel::rewordingTurnsOneRowOnly()
{
    const Project p = project(4, QStringLiteral("garden club"));
    KeepWarmBoard b = board(p);
    b.ideas.fits.insert(4, fits(p, 2));
    ProjectPageModel::State state;
    const ProjectPageModel before = make(b, state);
    QStringList seen;
    for (int shift = 1; shift <= 4; ++shift) {
        // Inserting replaces the earlier value for the key, so the shift is counted from the row's
        // own phrasing and not from the last one shown. For the first row, shifts 1, 2, 3 and 4
        // give phrasings 1, 2, 3 and 0.
        state.shifts.insert(QStringLiteral("ask:4:1"), shift);
        const ProjectPageModel m = make(b, state);
        QCOMPARE(m.askRows.at(1).message, before.askRows.at(1).message);
        seen.append(m.askRows.at(0).message);
    }
    // Four rewords bring the first phrasing back, after three others.
    QCOMPARE(seen.last(), before.askRows.at(0).message);
    // Collecting the texts in a set drops repeats, so a size of 4 proves that no phrasing came up
    // twice on the way round.
    QCOMPARE(QSet<QString>(seen.cbegin(), seen.cend()).size(), 4);
    // The routes carry the reworded line.
    state.shifts.insert(QStringLiteral("ask:4:1"), 1);
    const ProjectPageModel m = make(b, state);
    // The link holds the text percent-encoded, hence the "%20". The words "quick one" are in the
    // second help phrasing and not in the first, so finding them shows the link was built from the
    // shifted line.
    QVERIFY(m.askRows.at(0).input.routes.first().url.toEncoded().contains("quick%20one"));
}

void TestProjectPageModel::rowsCarryRoutesAndWaitingLines()
{
    const Project p = project(4, QStringLiteral("garden club"));
    KeepWarmBoard b = board(p);
    QList<ProjectFit> shown = fits(p, 2);
    // The second person loses both phone and e-mail, which leaves the row in place but without a
    // route.
    shown[1].contact.edit().phone.clear();
    shown[1].contact.edit().email.clear();
    b.ideas.fits.insert(4, shown);
    b.waiting = { waiting(QStringLiteral("ask:4:1")) };
    ProjectPageModel::State state;
    state.hoveredFit = QStringLiteral("ask:4:2");
    // Focus changes how the selected row is filled. The hovered row isn't selected, so it keeps
    // the plain hover fill.
    state.listFocused = true;
    const ProjectPageModel m = make(b, state);
    const ProjectPageModel::Row &first = m.askRows.at(0);
    QCOMPARE(first.waiting->id, b.waiting.first().id);
    // The person has both a phone and an e-mail address, and the messages route comes first.
    QCOMPARE(first.input.routes.first().channel, SendRoute::Channel::messages);
    QCOMPARE(first.input.setAside, QStringLiteral("Not a Fit"));
    QVERIFY(first.look.showsPrompt);
    QVERIFY(first.look.promptLeads);
    // Nothing was selected explicitly: the first row is current by default, and that is enough for
    // it to get the focused fill.
    QCOMPARE(first.look.fill, FitRowModel::Fill::focusedSelection);
    const ProjectPageModel::Row &second = m.askRows.at(1);
    QVERIFY(!second.waiting);
    QVERIFY(second.input.routes.isEmpty());
    QVERIFY(second.input.isHovered);
    QCOMPARE(second.look.fill, FitRowModel::Fill::hover);
}

void TestProjectPageModel::aRowThatStartsWaitingIsSelected()
{
    const Project p = project(4, QStringLiteral("garden club"));
    KeepWarmBoard b = board(p);
    b.ideas.fits.insert(4, fits(p, 3));
    const ProjectPageModel before = make(b);
    b.waiting = { waiting(QStringLiteral("ask:4:3")) };
    const ProjectPageModel after = make(b);
    // Compares two snapshots: row 3 is in both and waits only in the later one. The newer model is
    // the one asked and the older is passed in, so swapping them changes the answer.
    QCOMPARE(after.startedWaiting(before), std::optional(QStringLiteral("ask:4:3")));
    // Still waiting, or no longer: nothing to select.
    QVERIFY(!after.startedWaiting(after));
    QVERIFY(!before.startedWaiting(after));
    // A row first shown waiting does not count.
    KeepWarmBoard more = b;
    // Contact 9 was not on the earlier page. Its row arrives already waiting, so there was no
    // change to react to, and contact 3 was waiting before as well.
    more.ideas.fits.insert(4, more.ideas.fits.value(4).written() << fit(p, 9));
    more.waiting.append(waiting(QStringLiteral("ask:4:9")));
    QCOMPARE(make(more).startedWaiting(after), std::nullopt);
}

void TestProjectPageModel::theLeadingActionFollowsTheCurrentRow()
{
    const Project p = project(4, QStringLiteral("garden club"));
    KeepWarmBoard b = board(p);
    b.ideas.fits.insert(4, fits(p, 2));
    ProjectPageModel::State state;
    QCOMPARE(make(b, state).leading, ProjectPageModel::Leading::send);
    // Nothing leads just after a confirmation from the Messages history.
    QCOMPARE(ProjectPageModel::make(b, p, state, std::nullopt, {}, true).leading,
        ProjectPageModel::Leading::nothing);
    // No row is selected, so the first is current, and its waiting line changes the leading action
    // from sending to confirming.
    b.waiting = { waiting(QStringLiteral("ask:4:1")) };
    QCOMPARE(make(b, state).leading, ProjectPageModel::Leading::confirm);
    // Only the current row counts: the first row is still waiting, but the selected second one can
    // be sent from.
    state.selectedFit = QStringLiteral("ask:4:2");
    QCOMPARE(make(b, state).leading, ProjectPageModel::Leading::send);
    // A person with no way to reach them: nothing to send.
    QList<ProjectFit> unreachable = b.ideas.fits.value(4).written();
    // Index 1 is contact 2, the row selected above. Clearing another person's details would leave
    // the leading action at send.
    unreachable[1].contact.edit().phone.clear();
    unreachable[1].contact.edit().email.clear();
    b.ideas.fits.insert(4, unreachable);
    QCOMPARE(make(b, state).leading, ProjectPageModel::Leading::nothing);
    // An empty page has no current row, so there is nothing to lead with.
    QCOMPARE(make(board(p), {}).leading, ProjectPageModel::Leading::nothing);
}

void TestProjectPageModel::setAsideAndDeleteTexts()
{
    // The flag tells an invitation from a request for help, and each has its own wording.
    QCOMPARE(
        ProjectPageModel::setAsideActionName(false, QStringLiteral("Sam")), QStringLiteral("Dismiss Sam"));
    QCOMPARE(ProjectPageModel::setAsideActionName(true, QStringLiteral("Sam")),
        QStringLiteral("Don’t Invite Sam"));
    QCOMPARE(ProjectPageModel::setAsideActionName(false, QString()), QStringLiteral("Dismiss "));
    QCOMPARE(ProjectPageModel::setAsideLabel(true), QStringLiteral("Not for This"));
    QCOMPARE(ProjectPageModel::deleteTitle(project(1, QStringLiteral("garden club"))),
        QStringLiteral("Delete Garden club?"));
    // A digit has no capital form, so the name goes into the title as it is.
    QCOMPARE(ProjectPageModel::deleteTitle(project(1, QStringLiteral("3 peaks"))),
        QStringLiteral("Delete 3 peaks?"));
    // An empty name has no first letter to raise; the title must still be built without reading
    // past its end.
    QCOMPARE(ProjectPageModel::deleteTitle(project(1, QString())), QStringLiteral("Delete ?"));
    // A first letter that upper-cases to two keeps the rest, and a combining mark stays with its letter.
    QCOMPARE(
        ProjectPageModel::deleteTitle(project(1, QStringLiteral("ßeer"))), QStringLiteral("Delete SSeer?"));
    // Here the accent is a separate character after the "e". Raising the letter must leave the
    // accent directly behind it, giving "E" followed by the same mark.
    QCOMPARE(ProjectPageModel::deleteTitle(project(1, QStringLiteral("e\u0301te"))),
        QStringLiteral("Delete E\u0301te?"));
    QCOMPARE(ProjectPageModel::deleteMessage(),
        QStringLiteral("Who you asked stays in their history. You can undo this with Ctrl+Z."));
}

VELKA_TEST_GUILESS_MAIN(TestProjectPageModel)
} // namespace tst_projectpagemodel
#include "tst_projectpagemodel.moc"
