/*
 * Pins down how stored profile changes become suggestions and what is written about them: which
 * changes survive, how company names are compared, and which line is drafted. Most tests come in
 * pairs, where the _data slot fills a table and Qt Test runs the slot of the same name once per
 * row, so column names and types must match the QFETCH lines. Small builders make the people and
 * changes, measured from one fixed time, so ages are exact to the second. The text helpers are
 * tested separately, but the results of the ideas rest on them: a different rule for normalizing
 * names would also change which template is drafted.
 */
#include "keepwarm/jobchangeidea.h"
#include "store/network.h"
#include "support/testmain.h"

#include <QSet>
#include <QTest>

namespace tst_jobchangeidea {

namespace {

// Fixed and in UTC, so the rows at the edge of the age limit do not depend on the day of the run
// or on a clock change.
const QDateTime now = QDateTime(QDate(2026, 5, 10), QTime(9, 0), Qt::UTC);

// Has no last name, so the first name alone decides what the drafts call the person.
Contact person(qint64 id, const QString &first)
{
    Contact contact;
    contact.id = id;
    contact.firstName = first;
    contact.createdAt = now.addDays(-400);
    return contact;
}

// The age is in seconds and may be negative: -3 days gives a date three days after now. An id of
// nullopt stands for a change that is not saved yet. By default it is a move from Acme to Beta
// without roles.
ProfileChange change(std::optional<qint64> id, qint64 contactId, qint64 secondsAgo,
    const QString &oldCompany = QStringLiteral("Acme"), const QString &newCompany = QStringLiteral("Beta"),
    const QString &oldRole = QString(), const QString &newRole = QString())
{
    ProfileChange c;
    c.id = id;
    c.contactId = contactId;
    c.oldCompany = oldCompany;
    c.newCompany = newCompany;
    c.oldRole = oldRole;
    c.newRole = newRole;
    c.date = now.addSecs(-secondsAgo);
    return c;
}

// The person is the same for each call, so two results differ by company and role alone.
Contact work(const QString &company, const QString &role)
{
    Contact contact = person(1, QStringLiteral("Ada"));
    contact.company = company;
    contact.role = role;
    return contact;
}

// The change ids of the ideas, in order.
QList<qint64> idsOf(const QList<JobChangeIdea> &ideas)
{
    QList<qint64> ids;
    for (const JobChangeIdea &idea : ideas)
        ids.append(idea.change.id.value_or(-1));
    return ids;
}

} // namespace

using Changes = QList<ProfileChange>;

class TestJobChangeIdea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows together fix the order of the steps: the newest change of a person is picked first,
    // and the tests for age, mark and saved id apply to that one. An older change does not step in
    // when the newest is turned down.
    void all_data()
    {
        QTest::addColumn<Changes>("changes");
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<QList<qint64>>("ids");
        const qint64 day = 86400;
        // 60 days of 86,400 seconds are 5,184,000, and that exact age is already too old. The next
        // row, at 5,183,999, is the oldest that still shows.
        QTest::newRow("exactly 60 days old is gone")
            << Changes { change(1, 1, 5'184'000) } << QStringList() << QList<qint64> {};
        QTest::newRow("one second younger stays")
            << Changes { change(1, 1, 5'183'999) } << QStringList() << QList<qint64> { 1 };
        QTest::newRow("dated ahead of now stays")
            << Changes { change(1, 1, -3 * day) } << QStringList() << QList<qint64> { 1 };
        QTest::newRow("two changes of one person: the newer")
            << Changes { change(7, 1, day), change(3, 1, 10 * day) } << QStringList() << QList<qint64> { 7 };
        // The mark is on change 7. If marks were applied before picking the newest, change 3 would
        // come through in its place.
        QTest::newRow("a marked newer change hides the older too") << Changes { change(7, 1, day),
            change(3, 1, 10 * day) } << QStringList { "job:7" } << QList<qint64> {};
        QTest::newRow("an old newest change lets nothing through") << Changes { change(7, 1, 61 * day),
            change(3, 1, 62 * day) } << QStringList() << QList<qint64> {};
        // Without an id the newer change cannot be shown, yet it still counts as the person's
        // newest and so keeps change 3 back.
        QTest::newRow("an unsaved newer change hides the older") << Changes { change(std::nullopt, 1, day),
            change(3, 1, 10 * day) } << QStringList() << QList<qint64> {};
        // There is no contact 99 in the network below, so change 4 is dropped without disturbing
        // the idea for contact 2.
        QTest::newRow("a person gone from the snapshot")
            << Changes { change(4, 99, day), change(5, 2, 2 * day) } << QStringList() << QList<qint64> { 5 };
        // Contact 2 has changes 9 and 6, and 9 is newer. The mark on 6 therefore has no effect,
        // and the rest sort by age: one, two and four days.
        QTest::newRow("newest first, one per person") << Changes { change(9, 2, day), change(8, 1, 2 * day),
            change(6, 2, 3 * day), change(5, 3, 4 * day) }
                                                      << QStringList { "job:6" } << QList<qint64> { 9, 8, 5 };
        // "job:80" begins with "job:8", so this row fails if keys are matched by prefix instead of
        // as a whole.
        QTest::newRow("a mark of another idea hides nothing")
            << Changes { change(8, 1, day) } << QStringList { "job:80", "intro:1-2" } << QList<qint64> { 8 };
    }
    void all()
    {
        QFETCH(Changes, changes);
        QFETCH(QStringList, marked);
        QFETCH(QList<qint64>, ids);
        Network network;
        // Contacts 1 to 3 are the ones the rows can refer to; another id counts as a person who is
        // gone.
        network.contacts = { person(1, QStringLiteral("Ada")), person(2, QStringLiteral("Bo")),
            person(3, QStringLiteral("Cy")) };
        network.profileChanges = changes;
        for (const QString &key : marked) {
            // The state keeps its default here. That the state makes no difference is the subject
            // of the next test.
            IdeaMark mark;
            mark.key = key;
            network.ideaMarks.insert(key, mark);
        }
        const QList<JobChangeIdea> ideas = JobChangeIdea::all(network, now);
        QCOMPARE(idsOf(ideas), ids);
        // An idea carries a copy of the person next to the change, and the two must belong
        // together even after sorting.
        for (const JobChangeIdea &idea : ideas)
            QCOMPARE(idea.contact.id, std::optional(idea.change.contactId));
    }

    // The presence of a mark is what hides an idea, not its state. A new state needs a row here.
    void aMarkOfAnyStateHidesTheIdea_data()
    {
        QTest::addColumn<IdeaMark::State>("state");
        QTest::newRow("done") << IdeaMark::State::done;
        QTest::newRow("dismissed") << IdeaMark::State::dismissed;
        QTest::newRow("picked") << IdeaMark::State::picked;
        QTest::newRow("declined") << IdeaMark::State::declined;
    }
    void aMarkOfAnyStateHidesTheIdea()
    {
        QFETCH(IdeaMark::State, state);
        Network network;
        network.contacts = { person(1, QStringLiteral("Ada")) };
        network.profileChanges = { change(4, 1, 60) };
        // Shows that the idea is there without a mark; otherwise the empty list below would prove
        // nothing.
        QCOMPARE(JobChangeIdea::all(network, now).size(), 1);
        IdeaMark mark;
        mark.key = QStringLiteral("job:4");
        mark.state = state;
        network.ideaMarks.insert(mark.key, mark);
        QVERIFY(JobChangeIdea::all(network, now).isEmpty());
    }

    // The id is "job:" and the change id, the same form as the keys of the idea marks. Unsaved
    // changes share "job:-1", so that id does not tell two of them apart.
    void identity()
    {
        const JobChangeIdea saved { change(42, 1, 0), person(1, QStringLiteral("Ada")) };
        QCOMPARE(saved.id(), QStringLiteral("job:42"));
        QCOMPARE(saved.item(), KeepWarmItem::jobChange(QStringLiteral("job:42")));
        const JobChangeIdea unsaved { change(std::nullopt, 1, 0), person(1, QStringLiteral("Ada")) };
        QCOMPARE(unsaved.id(), QStringLiteral("job:-1"));
        QCOMPARE(unsaved.item(), KeepWarmItem::jobChange(QStringLiteral("job:-1")));
    }

    // One copy differs inside the change and one inside the contact, so equality has to look into
    // both parts.
    void equalityRunsOverEveryField()
    {
        const JobChangeIdea idea { change(42, 1, 0), person(1, QStringLiteral("Ada")) };
        JobChangeIdea same = idea;
        QCOMPARE(same, idea);
        QCOMPARE(qHash(same), qHash(idea));
        JobChangeIdea otherRole = idea;
        otherRole.change.newRole = QStringLiteral("CTO");
        QVERIFY(!(otherRole == idea));
        JobChangeIdea otherPerson = idea;
        otherPerson.contact.city = QStringLiteral("Lyon");
        QVERIFY(!(otherPerson == idea));
        // Four go in and three remain, as idea and same fall together. This needs equal hashes as
        // well as equality, since QSet looks by hash first.
        QCOMPARE(QSet<JobChangeIdea>({ idea, same, otherRole, otherPerson }).size(), 3);
    }

    // A move needs an old company that is not empty and a new one that differs after normalizing.
    // The old value is tested as stored, without trimming, so a single space passes as a company.
    void movedCompany_data()
    {
        QTest::addColumn<QString>("oldCompany");
        QTest::addColumn<QString>("newCompany");
        QTest::addColumn<bool>("moved");
        QTest::newRow("no old company") << ""
                                        << "Beta" << false;
        QTest::newRow("a space is a company as stored") << " "
                                                        << "Beta" << true;
        QTest::newRow("Acme Inc to acme, llc") << "Acme Inc"
                                               << "acme, llc" << false;
        QTest::newRow("Acme to Beta") << "Acme"
                                      << "Beta" << true;
        // "acme" against an empty text counts as different, so losing the company is a move here.
        // The drafts treat that case separately.
        QTest::newRow("Acme to nothing") << "Acme"
                                         << "" << true;
        QTest::newRow("The Widget Company to Widget") << "The Widget Company"
                                                      << "Widget" << false;
    }
    void movedCompany()
    {
        QFETCH(QString, oldCompany);
        QFETCH(QString, newCompany);
        QFETCH(bool, moved);
        // The leading :: reaches the free function; without it the name would mean this slot. The
        // other slots named after a function do the same.
        QCOMPARE(::movedCompany(change(1, 1, 0, oldCompany, newCompany)), moved);
    }

    // Normalizing is for comparing, not for showing: it lower-cases, splits at whatever is neither
    // letter nor digit, drops common company words and joins the rest with single spaces.
    void normalizedCompany_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normal");
        QTest::newRow("Acme, Inc.") << "Acme, Inc."
                                    << "acme";
        QTest::newRow("ACME inc") << "ACME inc"
                                  << "acme";
        QTest::newRow("The Widget Company") << "The Widget Company"
                                            << "widget";
        // "Cobalt" and "Incubator" begin with "co" and "inc", which are dropped only when they
        // stand as words of their own.
        QTest::newRow("whole words only") << "Cobalt Incubator"
                                          << "cobalt incubator";
        // A name made up of dropped words alone becomes empty, so two such names compare as the
        // same company.
        QTest::newRow("all twelve words")
            << "the inc llc ltd co corp corporation company gmbh plc limited incorporated"
            << "";
        // "GmbH" and "Co" are among the dropped words and "KG" is not, so it stays. The umlauts
        // stay too.
        QTest::newRow("punctuation separates") << "Müller-Lüdenscheidt GmbH & Co. KG"
                                               << "müller lüdenscheidt kg";
        QTest::newRow("digits are words") << "3M Co"
                                          << "3m";
        QTest::newRow("empty") << ""
                               << "";
        // What follows the first semicolon is a unit within the company and does not count, so
        // Sales and EMEA disappear.
        QTest::newRow("organisation units") << "ACME Corp;Sales;EMEA"
                                            << "acme";
    }
    void normalizedCompany()
    {
        QFETCH(QString, text);
        QFETCH(QString, normal);
        QCOMPARE(::normalizedCompany(text), normal);
    }

    // Unlike normalizing, this keeps case and punctuation. It trims the ends and turns each inner
    // run of whitespace into one plain space, no-break spaces included.
    void collapsedWhitespace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("collapsed");
        QTest::newRow("inner runs and a trailing newline") << "  Acme   Corp \n"
                                                           << "Acme Corp";
        QTest::newRow("tabs and newlines inside") << "Senior\t\n Engineer"
                                                  << "Senior Engineer";
        QTest::newRow("only whitespace") << " \n\t "
                                         << "";
        QTest::newRow("no-break space") << QStringLiteral("Acme\u00A0\u00A0Corp") << "Acme Corp";
    }
    void collapsedWhitespace()
    {
        QFETCH(QString, text);
        QFETCH(QString, collapsed);
        QCOMPARE(::collapsedWhitespace(text), collapsed);
    }

    // Compares stored work with updated work and answers with the new work, or with nothing when
    // it is no real change. A value counts as changed only where there was an old one to change
    // from.
    void isJobChange_data()
    {
        QTest::addColumn<Contact>("stored");
        QTest::addColumn<Contact>("updated");
        QTest::addColumn<std::optional<NewWork>>("work");
        const auto none = std::optional<NewWork>();
        const auto newWork = [](const char *company, const char *role) {
            return std::optional(NewWork { QString::fromUtf8(company), QString::fromUtf8(role) });
        };
        QTest::newRow("same company by its words, role by case")
            << work("Acme", "Engineer") << work("Acme Inc.", "engineer") << none;
        // An empty new company means that it is not known, not that the person left, so the stored
        // name is carried into the answer.
        QTest::newRow("no new company: the old one with the new role")
            << work("Acme", "Engineer") << work("", "Senior Engineer") << newWork("Acme", "Senior Engineer");
        QTest::newRow("first information is no change") << work("", "") << work("Acme", "CEO") << none;
        // Filling in a role that was missing is added information, even though the texts differ.
        QTest::newRow("a role where there was none") << work("Acme", "") << work("Acme", "CTO") << none;
        // The old role is not carried over to the new company, so "CTO" does not appear in the
        // answer.
        QTest::newRow("another company without a role")
            << work("Acme", "CTO") << work("Beta", "") << newWork("Beta", "");
        QTest::newRow("nothing new") << work("Acme", "CTO") << work("", "") << none;
        // "Acme Corp" and "Acme" both normalize to "acme", and the role is the same.
        QTest::newRow("whitespace collapsed before comparing and in the answer")
            << work("Acme", "CTO") << work("  Acme   Corp \n", "CTO") << none;
        QTest::newRow("whitespace collapsed in the answer")
            << work("Beta", "CTO") << work("  Acme   Corp \n", " Chief  Officer ")
            << newWork("Acme Corp", "Chief Officer");
        QTest::newRow("new role at the same company keeps the new company's spelling")
            << work("Acme", "Engineer") << work("ACME Inc", "Manager") << newWork("ACME Inc", "Manager");
        // With no old company the arrival of Beta does not count by itself, and the role is
        // unchanged. In the next row the role changes, and Beta then goes into the answer with it.
        QTest::newRow("old role only, new company")
            << work("", "Engineer") << work("Beta", "Engineer") << none;
        QTest::newRow("old role only, new role")
            << work("", "Engineer") << work("Beta", "Lead") << newWork("Beta", "Lead");
        // Roles are compared without regard to case and punctuation, so "VP, Sales" equals "vp
        // sales".
        QTest::newRow("another address book's units and case")
            << work("Acme;Sales", "VP, Sales") << work("ACME", "vp sales") << none;
        QTest::newRow("units stored, the same organisation, a new title")
            << work("Acme;Sales;EMEA", "Manager") << work("Acme", "Director") << newWork("Acme", "Director");
        // Here a blank value counts as empty, unlike in movedCompany, where a single space is
        // taken as a company.
        QTest::newRow("whitespace-only old values are empty")
            << work(" ", "\n") << work("Acme", "CEO") << none;
    }
    void isJobChange()
    {
        QFETCH(Contact, stored);
        QFETCH(Contact, updated);
        QFETCH(std::optional<NewWork>, work);
        QCOMPARE(::isJobChange(stored, updated), work);
    }

    // The seed picks a template by its remainder: four for a new company, three for a new title
    // when there is a role. A move takes the company set, as does a change without a role,
    // provided the new company is named.
    void draft_data()
    {
        QTest::addColumn<QString>("oldCompany");
        QTest::addColumn<QString>("newCompany");
        QTest::addColumn<QString>("newRole");
        QTest::addColumn<QString>("first");
        QTest::addColumn<qint64>("seed");
        QTest::addColumn<QString>("line");
        QTest::newRow("company, seed 0")
            << "Acme"
            << "Beta"
            << "CTO"
            << "Ada" << qint64(0) << "Congrats on the move to Beta, Ada! How are the first few weeks going?";
        // 5 divided by 4 leaves 1, the second company template.
        QTest::newRow("company, seed 5 takes the second")
            << "Acme"
            << "Beta"
            << "CTO"
            << "Ada" << qint64(5)
            << QStringLiteral("Hey Ada, saw you\u2019re at Beta now. Congrats! How\u2019s it going so far?");
        // "Acme Inc" is the same company as "Acme", so the title set applies, and 5 divided by 3
        // leaves 2, its third template.
        QTest::newRow("title, seed 5 takes the third")
            << "Acme"
            << "Acme Inc"
            << "CTO"
            << "Ada" << qint64(5) << "Ada! Congrats on the new role. How are you liking it so far?";
        QTest::newRow("title, seed 1 names the role")
            << "Acme"
            << "Acme"
            << "CTO"
            << "Ada" << qint64(1)
            << QStringLiteral("Hey Ada, saw the news. CTO! Congrats, that\u2019s a big one.");
        QTest::newRow("a title template without the role ignores it")
            << "Acme"
            << "Acme"
            << "CTO"
            << "Ada" << qint64(3) << "Congrats on the new title, Ada! Well deserved.";
        // This is no move, as there was no old company, but with no role to name the company is
        // what is left to congratulate on.
        QTest::newRow("no old company and no new role: company templates")
            << ""
            << "Beta"
            << ""
            << "Ada" << qint64(3)
            << QStringLiteral("Hi Ada, congrats on joining Beta! Would love to hear how it\u2019s going.");
        QTest::newRow("an empty first name calls them by the full name")
            << "Acme"
            << "Beta"
            << ""
            << "" << qint64(2)
            << QStringLiteral("(no name)! Just saw the news about Beta. Congrats, that\u2019s a great move.");
        // Slot names inside a value are left as text, so filling in the company must not make its
        // "{company}" a new slot. The company keeps its trailing space, which gives the gap before
        // the comma, while the name loses its leading one.
        QTest::newRow("values as stored, the name trimmed, only the first slot filled")
            << "Acme"
            << "{company} "
            << ""
            << " {first}" << qint64(0)
            << "Congrats on the move to {company} , {first}! How are the first few weeks going?";
        // 2^63 - 1 leaves 3 after dividing by 4.
        QTest::newRow("the largest seed")
            << "Acme"
            << "Beta"
            << ""
            << "Ada" << std::numeric_limits<qint64>::max()
            << QStringLiteral("Hi Ada, congrats on joining Beta! Would love to hear how it\u2019s going.");
    }
    // A move to a company that is not named would read "Congrats on the move to , Ada!": such a
    // change is congratulated on the title, leaving out the line that names the role when there is
    // none.
    void draftWithoutANewCompany_data()
    {
        QTest::addColumn<QString>("newCompany");
        QTest::addColumn<QString>("newRole");
        QTest::addColumn<qint64>("seed");
        QTest::addColumn<QString>("line");
        // Without a role the line that names it drops out and two title templates remain, so the
        // seed is divided by 2: seeds 0 and 2 give the same line.
        QTest::newRow("no company, no role, seed 0")
            << ""
            << "" << qint64(0) << "Congrats on the new title, Ada! Well deserved.";
        QTest::newRow("no company, no role, seed 1 skips the role line")
            << ""
            << "" << qint64(1) << "Ada! Congrats on the new role. How are you liking it so far?";
        QTest::newRow("no company, no role, seed 2 comes round again")
            << ""
            << "" << qint64(2) << "Congrats on the new title, Ada! Well deserved.";
        QTest::newRow("a blank company counts as none")
            << " \t"
            << "" << qint64(0) << "Congrats on the new title, Ada! Well deserved.";
        // With a role the set is back to three, and remainder 1 is the line that names it.
        QTest::newRow("no company with a role names the role")
            << ""
            << "CTO" << qint64(1)
            << QStringLiteral("Hey Ada, saw the news. CTO! Congrats, that\u2019s a big one.");
        QTest::newRow("no company with a role, seed 2")
            << ""
            << "CTO" << qint64(2) << "Ada! Congrats on the new role. How are you liking it so far?";
    }
    void draftWithoutANewCompany()
    {
        QFETCH(QString, newCompany);
        QFETCH(QString, newRole);
        QFETCH(qint64, seed);
        QFETCH(QString, line);
        // The old company is set on purpose: going from Acme to nothing counts as a move, so the
        // check for a blank new company must win over it.
        const JobChangeIdea idea { change(1, 1, 0, QStringLiteral("Acme"), newCompany,
                                       QStringLiteral("Engineer"), newRole),
            person(1, QStringLiteral("Ada")) };
        QCOMPARE(idea.draft(seed), line);
        // An empty company slot would leave a space before the comma, which this finds whichever
        // template was picked.
        QVERIFY(!idea.draft(seed).contains(QStringLiteral(" , ")));
    }

    // The phrase names the new company only for a move to a company that is not blank. The mail
    // subject checked in the page's test, "Congratulations on the move to Beta", ends in this
    // wording.
    void congratulationPhrase_data()
    {
        QTest::addColumn<QString>("oldCompany");
        QTest::addColumn<QString>("newCompany");
        QTest::addColumn<QString>("phrase");
        QTest::newRow("a move") << "Acme"
                                << "Beta"
                                << "the move to Beta";
        QTest::newRow("the same company") << "Acme"
                                          << "Acme Inc."
                                          << "the new title";
        // The phrase does not look at the role: these companies give "the new title" here, while
        // the draft takes a company template when there is no role.
        QTest::newRow("no old company") << ""
                                        << "Beta"
                                        << "the new title";
        QTest::newRow("no new company") << "Acme"
                                        << ""
                                        << "the new title";
        QTest::newRow("a blank new company") << "Acme"
                                             << "  "
                                             << "the new title";
    }
    void congratulationPhrase()
    {
        QFETCH(QString, oldCompany);
        QFETCH(QString, newCompany);
        QFETCH(QString, phrase);
        const JobChangeIdea idea { change(1, 1, 0, oldCompany, newCompany),
            person(1, QStringLiteral("Ada")) };
        QCOMPARE(idea.congratulationPhrase(), phrase);
    }

    void draft()
    {
        QFETCH(QString, oldCompany);
        QFETCH(QString, newCompany);
        QFETCH(QString, newRole);
        QFETCH(QString, first);
        QFETCH(qint64, seed);
        QFETCH(QString, line);
        // The old role is left empty, since the choice of template rests on the companies and the
        // new role.
        const JobChangeIdea idea { change(1, 1, 0, oldCompany, newCompany, QString(), newRole),
            person(1, first) };
        QCOMPARE(idea.draft(seed), line);
    }

    // The link is an optional second argument. It is added after a blank line and leaves the
    // drafted line as it was, so the page can take it off again when the find is unticked.
    void draftMentionsAFind()
    {
        const JobChangeIdea idea { change(1, 1, 0), person(1, QStringLiteral("Ada")) };
        QCOMPARE(idea.draft(0, QStringLiteral("https://example.org/a")),
            QStringLiteral(
                "Congrats on the move to Beta, Ada! How are the first few weeks going?\n\nAlso saw this "
                "and thought of you: https://example.org/a"));
    }

    // The separator appears only between two texts that are not empty, so a missing role or
    // company leaves no stray dot.
    void joinNonEmpty_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("joined");
        QTest::newRow("empty and Acme") << ""
                                        << "Acme"
                                        << "Acme";
        QTest::newRow("CTO and Acme") << "CTO"
                                      << "Acme" << QStringLiteral("CTO \u00B7 Acme");
        QTest::newRow("CTO and empty") << "CTO"
                                       << ""
                                       << "CTO";
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "";
        // Nothing is trimmed: the kept space and the one in the separator make two before the dot.
        QTest::newRow("a space is kept") << " "
                                         << "Acme" << QStringLiteral("  \u00B7 Acme");
    }
    void joinNonEmpty()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, joined);
        QCOMPARE(::joinNonEmpty(first, second), joined);
    }
};

// Nothing here builds a widget, so a main without a GUI is enough.
VELKA_TEST_GUILESS_MAIN(TestJobChangeIdea)
} // namespace tst_jobchangeidea
#include "tst_jobchangeidea.moc"
