// The command bar without a display, over a real encrypted store: the word rule, which rows come
// first for a query, the rows offered for the selected people and the selected Keep Warm item,
// running rows, and questions handed to the question reader.

#include "commands/bar/commandbar.h"
#include "commands/bar/commandcatalogue.h"
#include "commands/bar/commandmatch.h"
#include "commands/bar/keepwarmcommands.h"
#include "commands/bar/namewords.h"
#include "commands/bar/selectioncommands.h"
#include "ideas/followupline.h"
#include "people/schemehandlers.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/urlopener.h"
#include "support/encryptedstore.h"
#include "support/testmain.h"

#include <QPromise>
#include <QTest>
#include <QUndoStack>
#include <QUrlQuery>

// Qt Test can only hold a column of a type known to Qt's metatype system, and keepWarmRows_data()
// has a KeepWarmItem column. The macro specialises a Qt template, so it has to stay at global
// scope, before the namespace opens.
Q_DECLARE_METATYPE(KeepWarmItem)

namespace tst_commandbar {

namespace {

// Leaves the id unset: a stored person gets it from the store when added, and a test that builds
// its own Network sets it by hand.
Contact person(const QString &first, const QString &last)
{
    Contact c;
    c.firstName = first;
    c.lastName = last;
    return c;
}

// A negative count gives the id of every row. Otherwise the list stops at count ids, or earlier
// when there are fewer rows, so a comparison with a longer expected list fails.
QStringList ids(const QList<VelkaCommand> &rows, qsizetype count = -1)
{
    QStringList result;
    for (const VelkaCommand &row : rows) {
        // Tested before the append, so a count of 0 gives an empty list and not one id.
        if (count >= 0 && result.size() == count)
            break;
        result.append(row.id);
    }
    return result;
}

// Gives a copy of the first row with this id, so it stays usable after the list it came from is
// gone.
std::optional<VelkaCommand> rowWithId(const QList<VelkaCommand> &rows, const QString &id)
{
    for (const VelkaCommand &row : rows) {
        if (row.id == id)
            return row;
    }
    return std::nullopt;
}

} // namespace

// Each test gets a new store, workspace and handoffs from init(), then reads rows straight from
// the catalogue or drives a CommandBar built on env(). The undo stack, clipboard and opener are
// plain members that live through the whole run. Qt Test runs the slots in the order they are
// declared here, so a test that leaves copies or opened links behind changes the counts seen by
// later ones.
class TestCommandBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void coversQuery_data();
    void coversQuery();
    void firstRows_data();
    void firstRows();
    void foundPeopleShowWhyTheyMatched();
    void nameWordsFollowTheWordRule_data();
    void nameWordsFollowTheWordRule();
    void spokenLabel();
    void selectionRows_data();
    void selectionRows();
    void keepWarmRows_data();
    void keepWarmRows();
    void followUpTemplatesFollowThePosition();
    void sendsAndCopiesTheLineThePageShows();
    void runningRows();
    void sectionsAndCurrentRow();
    void questionsGoToTheReader();
    void everyEndingOfAReadingClearsThinking_data();
    void everyEndingOfAReadingClearsThinking();
    void anAnswerToAnOldQuestionIsDropped();
    void aQuestionNamingSomeoneIsAnsweredWhileTyped();

private:
    CommandEnvironment env();

    // cleanup() drops the workspace and the handoffs before the store. A CommandBar in a test is a
    // local variable, so it is gone before any of them.
    std::unique_ptr<EncryptedStore> s;
    std::unique_ptr<Workspace> m_workspace;
    std::unique_ptr<Handoffs> m_handoffs;
    QUndoStack m_undo;
    RecordingClipboard m_clipboard;
    RecordingUrlOpener m_opener;
    KeepWarmBoard m_board;
    int m_settingsOpened = 0;
    int m_captures = 0;
    // Set anew by init(). The people are added in the order Rita, Ann, Zed, Bo and get the ids 1
    // to 4, and the data tables rely on that with literal ids such as "person:2".
    qint64 m_ann = 0;
    qint64 m_annual = 0;
    qint64 m_acme = 0;
    qint64 m_bo = 0;
};

// Builds the same four people, one touch and two projects for each test and each data row. The
// order of the inserts is part of the fixture, because rows are expected by ids such as "answer:3"
// and "project:1".
void TestCommandBar::init()
{
    // The set of schemes is fixed here, so the routes offered do not depend on the programs
    // installed on the machine that runs the test.
    SchemeHandlers::setShared(std::make_shared<FixedSchemeHandlers>(
        QSet<QString> { QStringLiteral("sms"), QStringLiteral("mailto"), QStringLiteral("https") }));
    s = std::make_unique<EncryptedStore>();
    QVERIFY(s->loaded());
    m_workspace = std::make_unique<Workspace>();
    m_handoffs = std::make_unique<Handoffs>();
    m_settingsOpened = 0;
    m_captures = 0;

    // Found by the notes only: no word of the name, work, event or tags begins with "ann".
    Contact annual = person(QStringLiteral("Rita"), QStringLiteral("Moss"));
    annual.notes = QStringLiteral("Plans the annual review");
    m_annual = *s->add(annual).id;
    // Added second, after Rita. With "ann" typed, Ann must still come first, which shows that a
    // match in the name outweighs the order of adding.
    Contact ann = person(QStringLiteral("Ann"), QStringLiteral("Lee"));
    ann.role = QStringLiteral("Engineer");
    ann.company = QStringLiteral("Globex");
    ann.email = QStringLiteral("ann@example.com");
    ann.circles = { QStringLiteral("Climbing") };
    m_ann = *s->add(ann).id;
    // Zed can be found by company, tag and event, each with a word of its own, so
    // foundPeopleShowWhyTheyMatched() can tell the reasons apart. He is also the only one in the
    // circle Work.
    Contact acme = person(QStringLiteral("Zed"), QStringLiteral("Park"));
    acme.role = QStringLiteral("Designer");
    acme.company = QStringLiteral("Acme");
    acme.tags = { QStringLiteral("climate") };
    acme.metEvent = QStringLiteral("Web Summit");
    acme.circles = { QStringLiteral("Climbing"), QStringLiteral("Work") };
    m_acme = *s->add(acme).id;
    Contact bo = person(QStringLiteral("Bo"), QStringLiteral("Quist"));
    bo.circles = { QStringLiteral("Climbing") };
    m_bo = *s->add(bo).id;
    // The word "kayaks" stands only in this touch, not in Bo's own fields, so a match on "kayak"
    // can only come from the history.
    await(s->store->logTouches(
        { Store::Touch { m_bo, Interaction::Kind::call, QStringLiteral("talked kayaks") } }));
    // Inserted first and so project 1, the active one. The finished project below becomes project
    // 2, which must not be offered.
    Project launch;
    launch.name = QStringLiteral("launch");
    // The lambda holds its own copy of the project, and await() waits for the write, so the second
    // insert cannot overtake this one and swap the ids.
    await(s->store->write<qint64>([launch](db::Connection &c) { return Store::insertProject(c, launch); }));
    Project done;
    done.name = QStringLiteral("old thing");
    done.status = Project::Status::done;
    await(s->store->write<qint64>([done](db::Connection &c) { return Store::insertProject(c, done); }));
    // The writes above go to the database. The network is read from the store only once catchUp()
    // has reported success.
    QVERIFY(s->catchUp());

    // Starts each test with an empty board, so nobody going cold in one test shows up in the next.
    // The network is copied here, and people or projects stored later would not appear in it.
    m_board = KeepWarmBoard {};
    m_board.network = *s->store->network();
}

// The workspace and the handoffs go first and the store last, the reverse of the order in init().
// The shared scheme handlers are then taken away, so the fixed set does not outlive the test.
void TestCommandBar::cleanup()
{
    m_workspace.reset();
    m_handoffs.reset();
    s.reset();
    SchemeHandlers::setShared(nullptr);
}

// Hands out plain pointers to the fixture's objects and callbacks that hold this, so an
// environment is good only until cleanup().
CommandEnvironment TestCommandBar::env()
{
    CommandEnvironment env;
    env.store = s->store.get();
    env.workspace = m_workspace.get();
    env.undoStack = &m_undo;
    env.handoffs = m_handoffs.get();
    env.outreach.clipboard = &m_clipboard;
    env.outreach.opener = &m_opener;
    // Read at each call and not when the environment is built. A test may therefore fill m_board
    // after it has made its CommandBar, as runningRows() does.
    env.board = [this] { return m_board; };
    // Uses the same recorder as the outreach opener, so opened links end up in one list and no
    // link is really opened.
    env.openUrl = [this](const QUrl &url) { m_opener.open(url); };
    env.openSettings = [this] { ++m_settingsOpened; };
    env.quickCapture = [this] { ++m_captures; };
    // An empty key sequence is Qt's way of saying that there is no shortcut.
    env.captureKeys = [] { return QKeySequence(); };
    return env;
}

// A text covers a query when each query word begins some word of the text. "an le" covers "Ann
// Lee" because "an" begins "Ann" and "le" begins "Lee", while "nn" begins neither.
void TestCommandBar::coversQuery_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("covers");

    QTest::newRow("a prefix of a word") << "Anna Lee"
                                        << "ann" << true;
    QTest::newRow("not inside a word") << "Joanna Lee"
                                       << "ann" << false;
    QTest::newRow("every word a prefix") << "Ann Lee"
                                         << "an le" << true;
    QTest::newRow("a middle part") << "Ann Lee"
                                   << "nn" << false;
    // Both words must find a place: "NEW" begins "New" and "con" begins "Contact". In the row
    // below "con" begins none of "New", "Find" and "share", so one matching word is not enough.
    QTest::newRow("case is ignored") << "New Contact add person"
                                     << "NEW con" << true;
    QTest::newRow("one word unmatched") << "New Find share"
                                        << "new con" << false;
    QTest::newRow("punctuation separates the text") << "Designer · Acme"
                                                    << "acme" << true;
    // The text splits into "Ann" and "Lee", but the query stays the single word "ann-lee", which
    // begins neither of them.
    QTest::newRow("only spaces separate the query") << "Ann-Lee"
                                                    << "ann-lee" << false;
    // With no query word left over there is nothing to refuse, so a query of spaces covers any
    // text. The reverse, a text without words, covers no query that has a word.
    QTest::newRow("no query words") << "anything"
                                    << "   " << true;
    QTest::newRow("no text words") << "· —"
                                   << "a" << false;
}

void TestCommandBar::coversQuery()
{
    QFETCH(QString, text);
    QFETCH(QString, query);
    QFETCH(bool, covers);
    QCOMPARE(CommandMatch::coversQuery(text, query), covers);
}

// The column first holds the leading rows in their exact order, and absent holds ids that may not
// appear anywhere in the list. Further rows after the leading ones are allowed.
void TestCommandBar::firstRows_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("absent");

    const QStringList places { "place:share", "place:keepWarm", "place:contacts", "place:sources" };
    QTest::newRow("nothing typed: places, circles, the active project, the actions")
        << QString() << places + QStringList { "circle:Climbing", "circle:Work", "project:1", "new-contact" }
        << QStringList { "project:2" };
    QTest::newRow("spaces only count as nothing typed") << "   " << places << QStringList();
    // Person 2 is Ann Lee, matched by name. Person 1 is Rita Moss, matched by "annual" in her
    // notes, so she follows although she was added earlier.
    QTest::newRow("the name matches first")
        << "ann" << QStringList { "person:2", "person:1" } << QStringList { "new-contact" };
    QTest::newRow("new keeps the four new actions")
        << "new" << QStringList { "new-contact", "new-find", "new-circle", "new-project" }
        << QStringList { "place:share", "settings" };
    QTest::newRow("new con keeps only New Contact")
        << "new con" << QStringList { "new-contact" } << QStringList { "new-find" };
    QTest::newRow("a keyword finds Settings") << "ai" << QStringList { "settings" } << QStringList();
    QTest::newRow("csv finds the import") << "csv" << QStringList { "import" } << QStringList();
    QTest::newRow("share: the place and New Find by its keyword")
        << "share" << QStringList { "place:share", "new-find" } << QStringList();
    // No leading rows are named here, so the order check compares two empty lists and the row
    // rests on "new-find" being absent.
    QTest::newRow("the detail is not searched") << "something" << QStringList() << QStringList { "new-find" };
    QTest::newRow("circles by their keyword")
        << "circle" << QStringList { "circle:Climbing", "circle:Work", "new-circle" }
        << QStringList { "place:share" };
    QTest::newRow("a project by its name") << "lau" << QStringList { "project:1" } << QStringList();
}

void TestCommandBar::firstRows()
{
    QFETCH(QString, query);
    QFETCH(QStringList, first);
    QFETCH(QStringList, absent);
    const QList<VelkaCommand> rows = CommandCatalogue::commands(query, env());
    // Cut to the length of the expected list. For "csv" that is one row, and whatever follows it
    // is not looked at.
    QCOMPARE(ids(rows, first.size()), first);
    for (const QString &id : absent)
        QVERIFY2(!rowWithId(rows, id), qPrintable(id));
}

// The reason is shown only where the usual line does not explain the match. "acme" is already
// visible in "Designer · Acme", while "climate" and "web sum" are not and so bring a reason of
// their own.
void TestCommandBar::foundPeopleShowWhyTheyMatched()
{
    // Two different texts stand for a row without a detail and for no row at all, so a failed
    // comparison tells which of them happened.
    const auto detail = [this](const QString &query, qint64 id) {
        const std::optional<VelkaCommand> row = rowWithId(
            CommandCatalogue::commands(query, env()), QStringLiteral("person:") + QString::number(id));
        return row ? row->detail.value_or(QStringLiteral("(none)")) : QStringLiteral("(not found)");
    };
    QCOMPARE(detail(QStringLiteral("ann"), m_ann), QStringLiteral("Engineer · Globex"));
    QCOMPARE(detail(QStringLiteral("ann"), m_annual), QStringLiteral("in your notes"));
    QCOMPARE(detail(QStringLiteral("acme"), m_acme), QStringLiteral("Designer · Acme"));
    QCOMPARE(detail(QStringLiteral("climate"), m_acme), QStringLiteral("tagged climate"));
    // The word rule holds for the event too: "web" begins "Web" and "sum" begins "Summit".
    QCOMPARE(detail(QStringLiteral("web sum"), m_acme), QStringLiteral("met at Web Summit"));
    const Contact bo = *s->store->network()->contact(m_bo);
    const QList<Interaction> history = s->store->network()->historyByContact.value(m_bo);
    QCOMPARE(
        CommandMatch::matchReason(bo, QStringLiteral("kayak"), history), QStringLiteral("in your history"));
    // A word found nowhere gives no reason at all, not an empty text.
    QCOMPARE(CommandMatch::matchReason(bo, QStringLiteral("zzz"), history), std::nullopt);
    // Nobody is dropped by the reordering, and the search's order holds within each part.
    const NameWords names(*s->store->network());
    const QStringList ann { QStringLiteral("ann") };
    // namedFirst() works with positions in the network's contact list and not with ids. An unknown
    // id would become -1 here.
    const auto at = [&names](qint64 id) { return int(names.position(id).value_or(-1)); };
    // The search's order given is Bo, Ann, Rita. Only Ann has a name word that begins with "ann",
    // so she moves to the front, and Bo and Rita follow in the order they had.
    QCOMPARE(CommandMatch::namedFirst({ at(m_bo), at(m_ann), at(m_annual) }, names, ann),
        (QList<int> { at(m_ann), at(m_bo), at(m_annual) }));
    // A limit keeps the first of that order.
    QCOMPARE(CommandMatch::namedFirst({ at(m_bo), at(m_ann), at(m_annual) }, names, ann, 2),
        (QList<int> { at(m_ann), at(m_bo) }));
}

// The same rule as in coversQuery_data(), now with the first and last name as separate fields,
// either of which may be empty. Each row is checked against NameWords and against the joined text.
void TestCommandBar::nameWordsFollowTheWordRule_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("covers");

    QTest::newRow("a prefix of the first name") << "Anna"
                                                << "Lee"
                                                << "ann" << true;
    QTest::newRow("not inside a word") << "Joanna"
                                       << "Lee"
                                       << "ann" << false;
    // Order does not count: "le" begins the last name and "an" the first.
    QTest::newRow("both names") << "Ann"
                                << "Lee"
                                << "le an" << true;
    QTest::newRow("case is ignored") << "ANN"
                                     << "lee"
                                     << "Ann LEE" << true;
    QTest::newRow("a hyphen splits the name") << "Mary-Jane"
                                              << "Watts"
                                              << "jane" << true;
    QTest::newRow("only spaces split the query") << "Mary-Jane"
                                                 << "Watts"
                                                 << "mary-jane" << false;
    QTest::newRow("an apostrophe splits the name") << "Seán"
                                                   << "O’Brien"
                                                   << "brien" << true;
    // Letters are compared with their accents, so "sean" does not begin "Seán", while "seá" in the
    // next row does.
    QTest::newRow("accents are kept") << "Seán"
                                      << "Ng"
                                      << "sean" << false;
    QTest::newRow("an accented query") << "Seán"
                                       << "Ng"
                                       << "seá" << true;
    // Ignoring case must work beyond ASCII: "é" has to match "É".
    QTest::newRow("a capital with an accent") << "Émile"
                                              << "Zola"
                                              << "ém" << true;
    QTest::newRow("letters outside Latin") << "Ольга"
                                           << "Петрова"
                                           << "оль пет" << true;
    QTest::newRow("digits count as letters") << "Ann"
                                             << "Lee 2nd"
                                             << "2n" << true;
    QTest::newRow("a first name alone") << "Cher"
                                        << ""
                                        << "cher" << true;
    QTest::newRow("a last name alone") << ""
                                       << "Lee"
                                       << "le" << true;
    QTest::newRow("no name") << ""
                             << ""
                             << "a" << false;
    QTest::newRow("a name of punctuation") << "·"
                                           << "—"
                                           << "a" << false;
    QTest::newRow("the query spans the space") << "Ann"
                                               << "Lee"
                                               << "ann l" << true;
    // Split at the space, the query is "n" and "l". The "l" begins "Lee", but "n" begins neither
    // name, although "n l" does occur as text inside "Ann Lee".
    QTest::newRow("not the space itself") << "Ann"
                                          << "Lee"
                                          << "n l" << false;
    QTest::newRow("a later word unmatched") << "Ann"
                                            << "Lee"
                                            << "ann zed" << false;
    QTest::newRow("the words in either order") << "Ann"
                                               << "Lee"
                                               << "lee ann" << true;
}

// The name words decide as the word rule does over "first last", so the people found keep their
// order whichever way the names are read.
void TestCommandBar::nameWordsFollowTheWordRule()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, query);
    QFETCH(bool, covers);
    Network network;
    // Placed second with id 7, after Bo with id 3, so that id and position differ and a mix-up of
    // the two would show.
    Contact someone = person(first, last);
    someone.id = 7;
    network.contacts = { person(QStringLiteral("Bo"), QStringLiteral("Quist")), someone };
    network.contacts[0].id = 3;
    const NameWords names(network);
    // Position 1 is the index in contacts. An id that is not in the network gives nullopt.
    QCOMPARE(names.position(7), std::optional<qsizetype>(1));
    QCOMPARE(names.position(8), std::nullopt);
    const QStringList words = CommandMatch::queryWords(query);
    QCOMPARE(names.covers(1, words), covers);
    // The name is joined with a single space as the word rule would read it. An empty last name
    // leaves a trailing space, which adds no word.
    QCOMPARE(CommandMatch::coversWords(first + u' ' + last, words), covers);
    // Bo's expected value is worked out by the word rule itself. This checks that the words stored
    // for one person do not run over into the neighbour's.
    QCOMPARE(names.covers(0, words), CommandMatch::coversWords(QStringLiteral("Bo Quist"), words));
}

// The parts are joined by commas in a fixed order, with the title first and the shortcut after the
// overdue days. A part that is not set leaves no comma behind.
void TestCommandBar::spokenLabel()
{
    VelkaCommand row;
    row.title = QStringLiteral("Ann Lee");
    row.overdueDays = 1;
    QCOMPARE(row.spokenLabel(), QStringLiteral("Ann Lee, 1 day over"));
    // Moves from 1 to 12 to cover both "day" and "days".
    row.overdueDays = 12;
    row.shortcut = QKeySequence(Qt::CTRL | Qt::Key_Return);
    QCOMPARE(row.spokenLabel(), QStringLiteral("Ann Lee, 12 days over, Ctrl+Return"));
    row.overdueDays.reset();
    row.shortcut = QKeySequence();
    row.detail = QStringLiteral("Project");
    QCOMPARE(row.spokenLabel(), QStringLiteral("Ann Lee, Project"));
}

// People are given as indexes because Qt Test fills this table before init() runs, when the ids
// for the row do not exist yet. selectionRows() turns the indexes into ids.
void TestCommandBar::selectionRows_data()
{
    QTest::addColumn<Destination>("place");
    QTest::addColumn<QList<int>>("selected"); // indexes: 0 Rita, 1 Ann, 2 Zed, 3 Bo
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("rows");

    // Ann is selected here too, so the empty result comes from the place and not from an empty
    // selection.
    QTest::newRow("Keep Warm offers no selection rows")
        << Destination::keepWarm() << QList<int> { 1 } << false << QString() << QStringList();
    QTest::newRow("nobody selected") << Destination::contacts() << QList<int> {} << false << QString()
                                     << QStringList();
    QTest::newRow("one person in Contacts, nothing typed")
        << Destination::contacts() << QList<int> { 1 } << false << QString()
        << QStringList { "share-with", "edit", "log", "delete" };
    QTest::newRow("one person while the editor is open")
        << Destination::contacts() << QList<int> { 1 } << true << QString()
        << QStringList { "share-with", "log", "delete" };
    // Ann is already in Climbing, so only Work is left to join, and only the active project is
    // offered. The row before it shows that neither appears until something is typed.
    QTest::newRow("typing add brings the circles and the project")
        << Destination::contacts() << QList<int> { 1 } << false << QStringLiteral("add")
        << QStringList { "join:Work", "addToProject:1" };
    // "leave" belongs to the circle being shown. With three people selected, the rows for sharing,
    // editing and logging are not offered.
    QTest::newRow("three in the circle they all belong to")
        << Destination::circle(QStringLiteral("Climbing")) << QList<int> { 1, 2, 3 } << false << QString()
        << QStringList { "leave", "delete" };
    // Zed is already in Work but Ann is not. One person still outside is enough for the circle to
    // be offered.
    QTest::newRow("two people, one already in the circle")
        << Destination::contacts() << QList<int> { 1, 2 } << false << QStringLiteral("work")
        << QStringList { "join:Work" };
}

void TestCommandBar::selectionRows()
{
    QFETCH(Destination, place);
    QFETCH(QList<int>, selected);
    QFETCH(bool, editing);
    QFETCH(QString, query);
    QFETCH(QStringList, rows);
    // Same order as in init(), which is the order the index column counts in.
    const QList<qint64> people { m_annual, m_ann, m_acme, m_bo };
    QSet<qint64> chosen;
    for (int i : selected)
        chosen.insert(people.at(i));
    m_workspace->setDestination(place);
    m_workspace->setSelectedContactIds(chosen);
    // The draft is always Ann's, which fits the one row that sets editing, where she is the person
    // selected.
    if (editing)
        m_workspace->setDraft(*s->store->network()->contact(m_ann));
    QStringList shown;
    // The catalogue mixes these rows with places, circles and actions, so only the selection group
    // is kept, in the order shown.
    for (const VelkaCommand &row : CommandCatalogue::commands(query, env())) {
        if (row.group == VelkaCommand::Group::selection)
            shown.append(row.id);
    }
    QCOMPARE(shown, rows);
}

// The column rows is the full list in order, and hinted names those that carry Ctrl+Return. The
// shortcut goes to the next step for the item: "keepWarm:share" for someone going cold, or
// "keepWarm:sent" once a line is waiting.
void TestCommandBar::keepWarmRows_data()
{
    QTest::addColumn<KeepWarmItem>("item");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("hinted");

    // Ann (id 2) has an e-mail address, so the one route is e-mail.
    QTest::newRow("going cold, nothing pending")
        << KeepWarmItem::cold(2) << false
        << QStringList { "keepWarm:share", "keepWarm:route:Email", "keepWarm:copy", "keepWarm:caughtUp",
               "keepWarm:open:2" }
        << QStringList { "keepWarm:share" };
    // A waiting line puts its two answers, sent and not yet, in front and leaves the other rows as
    // they were.
    QTest::newRow("going cold, a line waiting")
        << KeepWarmItem::cold(2) << true
        << QStringList { "keepWarm:sent", "keepWarm:notYet", "keepWarm:share", "keepWarm:route:Email",
               "keepWarm:copy", "keepWarm:caughtUp", "keepWarm:open:2" }
        << QStringList { "keepWarm:sent" };
    QTest::newRow("a follow-up") << KeepWarmItem::followUp(QStringLiteral("loop:2:x")) << false
                                 << QStringList { "keepWarm:route:Email", "keepWarm:copy", "keepWarm:notNow",
                                        "keepWarm:open:2" }
                                 << QStringList { "keepWarm:route:Email" };
    // The board built in keepWarmRows() sets nothing for LinkedIn, so the selected item has no
    // rows to offer.
    QTest::newRow("LinkedIn not due") << KeepWarmItem::linkedIn() << false << QStringList() << QStringList();
    QTest::newRow("a project") << KeepWarmItem::project(1) << false
                               << QStringList { "keepWarm:editProject", "keepWarm:doneProject" }
                               << QStringList();
    QTest::newRow("a meeting still to come")
        << KeepWarmItem::meeting(QStringLiteral("later")) << false
        << QStringList { "keepWarm:open:2", "keepWarm:open:3" } << QStringList();
    // Logging is offered only once the meeting has started, and then each person's log row stands
    // directly before their open row.
    QTest::newRow("a meeting that has begun")
        << KeepWarmItem::meeting(QStringLiteral("now")) << false
        << QStringList { "keepWarm:log:2", "keepWarm:open:2", "keepWarm:log:3", "keepWarm:open:3" }
        << QStringList();
    // No one on the board has the id 99. A selection that outlives its item gives an empty list
    // and not an error.
    QTest::newRow("an item that is gone")
        << KeepWarmItem::cold(99) << false << QStringList() << QStringList();
}

// Puts one item of each tested kind on the board, selects the one from the data row and compares
// what KeepWarmCommands makes of it.
void TestCommandBar::keepWarmRows()
{
    QFETCH(KeepWarmItem, item);
    QFETCH(bool, pending);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, hinted);
    const Network network = *s->store->network();
    TouchStatus cold;
    cold.contact = *network.contact(m_ann);
    cold.overdueBy = 4;
    m_board.cold = { cold };
    m_board.allCold = { cold };
    // The key has to equal the one in the data row's item, since the selected follow-up is found
    // by it.
    m_board.followUps = { FollowUp {
        QStringLiteral("loop:2:x"), cold.contact, QStringLiteral("moving house"), Clock::now() } };
    m_board.projects = { network.projects.first() };
    // Times are counted from Clock::now(). With -60 the meeting began a minute ago and, at 1800
    // seconds long, still has 29 minutes to run. With 3600 it begins in an hour.
    const auto brief = [&](const QString &id, qint64 startsIn) {
        MeetingBrief b;
        b.meeting.id = id;
        b.meeting.title = QStringLiteral("Standup");
        b.meeting.start = Clock::now().addSecs(startsIn);
        b.meeting.end = b.meeting.start.addSecs(1800);
        // Ann comes before Zed, and the expected rows name id 2 before id 3 for that reason.
        b.people = { MeetingBrief::Person { cold.contact, {}, {}, {}, {} },
            MeetingBrief::Person { *network.contact(m_acme), {}, {}, {}, {} } };
        return b;
    };
    m_board.briefs = { brief(QStringLiteral("later"), 3600), brief(QStringLiteral("now"), -60) };
    // Recorded under the place made from the same item, which is how the rows learn that this very
    // item has a line waiting.
    if (pending)
        m_handoffs->record(QUuid::createUuid(), Handoffs::Place::keepWarm(item), { m_ann },
            QStringLiteral("Ann"), QStringLiteral("A check-in"), QStringLiteral("Keep Warm"), QString(),
            Handoffs::Route {}, QDateTime::currentDateTimeUtc(), {});
    m_workspace->setDestination(Destination::keepWarm());
    m_workspace->setKeepWarmSelection(item);
    const QList<VelkaCommand> made = KeepWarmCommands::make(env());
    QCOMPARE(ids(made), rows);
    // All rows with the shortcut are collected, not just the first, so two rows claiming the same
    // keys would fail the comparison.
    QStringList withHint;
    for (const VelkaCommand &row : made) {
        if (row.shortcut == QKeySequence(Qt::CTRL | Qt::Key_Return))
            withHint.append(row.id);
    }
    QCOMPARE(withHint, hinted);
    // Elsewhere in the window the item offers nothing.
    m_workspace->setDestination(Destination::contacts());
    QVERIFY(KeepWarmCommands::make(env()).isEmpty());
}

void TestCommandBar::followUpTemplatesFollowThePosition()
{
    // The phrase itself holds "{first}". If the phrase were put in before the name was filled in,
    // the line would read "you were Ann moving".
    const FollowUp followUp { QStringLiteral("k"), person(QStringLiteral("Ann"), QString()),
        QStringLiteral("{first} moving"), Clock::now() };
    // Position 5 takes the second template; a "{first}" in the phrase stays as it is.
    QCOMPARE(followUpLine(followUp, 5),
        QStringLiteral("Hi Ann, you were {first} moving last time we caught up. Any news?"));
}

// The route and copy rows of someone going cold hand on the line their page shows, edited there;
// the copy then waits for the user to say it went.
void TestCommandBar::sendsAndCopiesTheLineThePageShows()
{
    TouchStatus cold;
    cold.contact = *s->store->network()->contact(m_ann);
    cold.overdueBy = 4;
    m_board.cold = { cold };
    m_board.allCold = { cold };
    const KeepWarmItem item = KeepWarmItem::cold(m_ann);
    m_workspace->setDestination(Destination::keepWarm());
    m_workspace->setKeepWarmSelection(item);
    // The two texts differ on purpose of the check: both rows must hand on "Ann! Crag day?", and
    // "Hey Ann!" in its place would be noticed.
    m_workspace->setKeepWarmLine(item,
        KeepWarmLine {
            0, QStringLiteral("checkIn"), QStringLiteral("Hey Ann!"), QStringLiteral("Ann! Crag day?") });
    // Made after the line is set, and both rows come from this one list.
    const QList<VelkaCommand> made = KeepWarmCommands::make(env());
    const std::optional<VelkaCommand> email = rowWithId(made, QStringLiteral("keepWarm:route:Email"));
    const std::optional<VelkaCommand> copy = rowWithId(made, QStringLiteral("keepWarm:copy"));
    QVERIFY(email && copy);
    email->run();
    QCOMPARE(m_opener.opened.size(), 1);
    // The link carries its text percent-encoded, so the body is fully decoded before it is
    // compared with the plain line.
    QCOMPARE(QUrlQuery(m_opener.opened.first()).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
        QStringLiteral("Ann! Crag day?"));
    // Clears what the e-mail row may have left, so the handoff and the clipboard text found below
    // can only come from the copy row.
    m_handoffs->reset();
    m_clipboard.copied.clear();
    copy->run();
    QCOMPARE(m_clipboard.copied, QStringList { QStringLiteral("Ann! Crag day?") });
    // Looked up by the item's own place. The copy counts as pending there until the user says
    // whether it was sent.
    const std::optional<Handoffs::Handoff> copied = m_handoffs->pendingAt(Handoffs::Place::keepWarm(item));
    QVERIFY(copied);
    QCOMPARE(copied->status, QStringLiteral("Copied"));
    // init() does not renew the recorders. runningRows() comes next and expects exactly one copied
    // text, so both lists are emptied here.
    m_clipboard.copied.clear();
    m_opener.opened.clear();
}

// One bar runs a chain of commands, each starting from the place and selection the one before left
// behind, so the order of the steps matters.
void TestCommandBar::runningRows()
{
    m_workspace->setDestination(Destination::keepWarm());
    CommandBar bar(env());
    // A failed check in here returns from the lambda only. The failure is recorded, but the steps
    // after it still run.
    const auto run = [&](const QString &query, const QString &id) {
        // Opened anew for every command because running one closes the bar, which the last check
        // of the lambda confirms.
        m_workspace->openCommandBar();
        bar.setQuery(query);
        const std::optional<VelkaCommand> row = rowWithId(bar.visibleCommands(), id);
        QVERIFY2(row, qPrintable(id));
        bar.run(*row);
        QVERIFY(!m_workspace->showsCommandBar());
    };
    run(QStringLiteral("new"), QStringLiteral("new-contact"));
    // Chosen on Keep Warm, a new person is started in Contacts.
    QCOMPARE(m_workspace->destination(), Destination::contacts());
    QVERIFY(m_workspace->draft());
    // Drops the draft, so the commands that follow do not run with the editor open.
    m_workspace->setDraft(std::nullopt);
    run(QStringLiteral("circle"), QStringLiteral("new-circle"));
    QVERIFY(m_workspace->circleRequest());
    // "lau" begins "launch". Choosing a project leads back to Keep Warm with that project
    // selected, and the person chosen next leads to Contacts again.
    run(QStringLiteral("lau"), QStringLiteral("project:1"));
    QCOMPARE(m_workspace->destination(), Destination::keepWarm());
    QCOMPARE(m_workspace->keepWarmSelection(), KeepWarmItem::project(1));
    run(QStringLiteral("ann"), QStringLiteral("person:2"));
    QCOMPARE(m_workspace->destination(), Destination::contacts());
    QCOMPARE(m_workspace->selectedContactIds(), QSet<qint64> { m_ann });
    run(QStringLiteral("pref"), QStringLiteral("settings"));
    QCOMPARE(m_settingsOpened, 1);
    run(QStringLiteral("capture"), QStringLiteral("quick-capture"));
    QCOMPARE(m_captures, 1);
    // With Ann selected, copying her line from Keep Warm puts it on the clipboard and says so.
    m_workspace->setDestination(Destination::keepWarm());
    TouchStatus cold;
    cold.contact = *s->store->network()->contact(m_ann);
    // The bar already exists at this point. It still finds Ann on the board because the
    // environment's callback reads m_board each time it is called.
    m_board.cold = { cold };
    m_board.allCold = { cold };
    m_workspace->setKeepWarmSelection(KeepWarmItem::cold(m_ann));
    run(QStringLiteral("copy"), QStringLiteral("keepWarm:copy"));
    QCOMPARE(m_clipboard.copied.size(), 1);
    QCOMPARE(m_workspace->keepWarmNotice(), QStringLiteral("Copied."));
}

// The selection's section comes first with the number of people in its title. The second half
// covers how the current row moves and when it jumps back to the top.
void TestCommandBar::sectionsAndCurrentRow()
{
    m_workspace->setDestination(Destination::contacts());
    m_workspace->setSelectedContactIds({ m_ann, m_bo });
    CommandBar bar(env());
    QList<VelkaCommand::Group> groups;
    QStringList titles;
    for (const CommandBar::Section &section : bar.sections()) {
        groups.append(section.group);
        titles.append(section.title);
    }
    QCOMPARE(groups.first(), VelkaCommand::Group::selection);
    QCOMPARE(titles.first(), QStringLiteral("2 people selected"));
    QCOMPARE(titles.mid(1), (QStringList { "Go to", "Actions" }));

    QCOMPARE(bar.current()->id, bar.visibleCommands().at(0).id);
    bar.moveSelection(+1);
    bar.moveSelection(+1);
    QCOMPARE(bar.current()->id, bar.visibleCommands().at(2).id);
    // Moving past an end stops there and does not wrap round: from row 2, five steps up land on
    // row 0.
    bar.moveSelection(-5);
    QCOMPARE(bar.current()->id, bar.visibleCommands().at(0).id);
    // Typing makes the first row current again.
    bar.moveSelection(+1);
    bar.setQuery(QStringLiteral("a"));
    QCOMPARE(bar.current()->id, bar.visibleCommands().at(0).id);
    // Nothing matches: no rows, no current row.
    bar.setQuery(QStringLiteral("qqqq"));
    QVERIFY(bar.visibleCommands().isEmpty());
    // With no rows there is no current row, so current() must be checked before it is used.
    QVERIFY(!bar.current());
}

// The test keeps the promise in its own hands, so the bar can be looked at while a question is
// open and again after the answer has come.
void TestCommandBar::questionsGoToTheReader()
{
    QStringList asked;
    // Declared before the bar and captured by reference in the reader, so it is still there when
    // the bar is destroyed.
    auto promise = std::make_shared<QPromise<AskQuery>>();
    CommandBar bar(env());
    bar.setReader([&](const QString &question, std::shared_ptr<const Network>) {
        asked.append(question);
        promise->start();
        return promise->future();
    });
    const QString question = QStringLiteral("who do I know at Acme?");
    bar.setQuery(question);
    QCOMPARE(bar.visibleCommands().first().id, QStringLiteral("ask"));
    QCOMPARE(bar.visibleCommands().first().detail, QStringLiteral("Searches your people on this computer"));
    // The Ask row is first and therefore current, so this hands the question to the reader.
    bar.runCurrent();
    QCOMPARE(asked, QStringList { question });
    QVERIFY(bar.asking());
    QCOMPARE(bar.visibleCommands().first().detail, QStringLiteral("Thinking…"));
    // One question at a time.
    bar.runCurrent();
    QCOMPARE(asked.size(), 1);

    AskQuery reading;
    reading.company = QStringLiteral("Acme");
    promise->addResult(reading);
    promise->finish();
    // Waits with events being processed, since an answer delivered through the event loop could
    // not arrive if the test simply blocked.
    QVERIFY(QTest::qWaitFor([&] { return !bar.asking(); }));
    // Only Zed works at Acme, and his id is 3. The answer replaces the whole catalogue, so his is
    // the only row.
    QCOMPARE(ids(bar.visibleCommands()), QStringList { QStringLiteral("answer:3") });
    QCOMPARE(bar.current()->id, QStringLiteral("answer:3"));
    QCOMPARE(bar.answerSummary(), QStringLiteral("1 person · at Acme"));
    // Editing the query brings the catalogue back; the same text again shows the stored answer.
    bar.setQuery(question + QLatin1Char(' '));
    QCOMPARE(bar.visibleCommands().first().id, QStringLiteral("ask"));
    bar.setQuery(question);
    QCOMPARE(ids(bar.visibleCommands()), QStringList { QStringLiteral("answer:3") });
    QCOMPARE(asked.size(), 1);
    // Running an answer shows the person.
    m_workspace->openCommandBar();
    bar.runCurrent();
    QCOMPARE(m_workspace->selectedContactIds(), QSet<qint64> { m_acme });
    QVERIFY(!m_workspace->showsCommandBar());
}

// The query is changed while the reader is still at work. The late result must end the thinking
// state but may not be shown under the new text.
void TestCommandBar::anAnswerToAnOldQuestionIsDropped()
{
    auto promise = std::make_shared<QPromise<AskQuery>>();
    CommandBar bar(env());
    bar.setReader([&](const QString &, std::shared_ptr<const Network>) {
        promise->start();
        return promise->future();
    });
    bar.setQuery(QStringLiteral("who works at Acme?"));
    bar.runCurrent();
    bar.setQuery(QStringLiteral("who works at Acme? now"));
    // Finished only after the query has changed, which is the order that matters here.
    promise->addResult(AskQuery {});
    promise->finish();
    QVERIFY(QTest::qWaitFor([&] { return !bar.asking(); }));
    // No answer is kept for the old text, and the Ask row offers the new one as a fresh question.
    QVERIFY(!bar.asked());
    QCOMPARE(bar.visibleCommands().first().detail, QStringLiteral("Searches your people on this computer"));
}

// Covers two ways in which a reading can end without a result, by being cancelled and by an
// exception.
void TestCommandBar::everyEndingOfAReadingClearsThinking_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("cancelled") << false;
    QTest::newRow("failed") << true;
}

void TestCommandBar::everyEndingOfAReadingClearsThinking()
{
    QFETCH(bool, fails);
    auto promise = std::make_shared<QPromise<AskQuery>>();
    CommandBar bar(env());
    int reads = 0;
    bar.setReader([&](const QString &, std::shared_ptr<const Network>) {
        ++reads;
        // A finished promise cannot be used for a second reading, so each call makes a new one.
        // The lambda assigns to the test's own variable, and the lines below always act on the
        // latest reading.
        promise = std::make_shared<QPromise<AskQuery>>();
        promise->start();
        return promise->future();
    });
    bar.setQuery(QStringLiteral("who works at Acme?"));
    bar.runCurrent();
    QVERIFY(bar.asking());
    if (fails)
        promise->setException(std::make_exception_ptr(std::runtime_error("no reading")));
    else
        promise->future().cancel();
    // Needed after both endings: neither a cancel nor an exception marks the future as finished by
    // itself.
    promise->finish();
    QVERIFY(QTest::qWaitFor([&] { return !bar.asking(); }));
    QVERIFY(!bar.asked());
    QCOMPARE(bar.visibleCommands().first().detail, QStringLiteral("Searches your people on this computer"));
    // The Ask row can be run again.
    bar.runCurrent();
    // A second call can only reach the reader if the first reading no longer counts as open, since
    // the bar takes one question at a time. This reading stays open, and the promise cancels and
    // finishes it when it is destroyed.
    QCOMPARE(reads, 2);
    QVERIFY(bar.asking());
}

// Nothing is run here: setting the query alone brings the answer, because the question holds the
// full name of a stored person. The Ask row is then not offered.
void TestCommandBar::aQuestionNamingSomeoneIsAnsweredWhileTyped()
{
    CommandBar bar(env());
    bool read = false;
    // Would answer at once if it were called, so the flag is what shows that the reader was left
    // out.
    bar.setReader([&](const QString &, std::shared_ptr<const Network>) {
        read = true;
        return QtFuture::makeReadyFuture(AskQuery {});
    });
    bar.setQuery(QStringLiteral("how did I meet Zed Park?"));
    QVERIFY(!bar.visibleCommands().isEmpty());
    QCOMPARE(bar.visibleCommands().first().id, QStringLiteral("answer:3"));
    QVERIFY(!rowWithId(bar.visibleCommands(), QStringLiteral("ask")));
    QVERIFY(!bar.answerSummary().isEmpty());
    QVERIFY(!read);
}

VELKA_TEST_GUILESS_MAIN(TestCommandBar)
} // namespace tst_commandbar
#include "tst_commandbar.moc"
