/*
 * Checks the page shown for one job change: from a hand-made board and a key,
 * JobChangePageModel::make derives the wording, the labels, the find and the send routes, or
 * nothing if the key matches no entry. The builders below put together the people, changes, finds
 * and hand-offs, the local make unwraps the result, and the test slots compare its fields. Slots
 * ending in _data feed their rows to the slot of the same name. Records are dated back from one
 * fixed instant, which is also handed to the model as its clock.
 */
#include "keepwarm/pages/jobchangepagemodel.h"
#include "support/testmain.h"

#include "../people/openinghandlers.h"
#include <QTest>

namespace tst_jobchangepagemodel {

namespace {

// Serves as both the records' origin and the model's clock, so an age such as "12d ago" comes out
// the same on whatever day the tests run.
const QDateTime now(QDate(2026, 5, 10), QTime(9, 0), Qt::UTC);
const QString findLink = QStringLiteral("https://example.org/ai-notes");
// Must stay below findLink: constants like these are initialised in the order they are written,
// and this one reads the other.
const QString findEnding = QStringLiteral("\n\nAlso saw this and thought of you: ") + findLink;

// The default number gives a person a text message route. Tests that want nobody to reach, or only
// e-mail, pass an empty phone; no e-mail address is set here, so they add it themselves.
Contact person(qint64 id, const QString &first, const QString &phone = QStringLiteral("+15555550100"))
{
    Contact contact;
    contact.id = id;
    contact.firstName = first;
    contact.phone = phone;
    contact.createdAt = now.addDays(-400);
    return contact;
}

JobChangeIdea idea(qint64 changeId, const Contact &contact,
    const QString &oldCompany = QStringLiteral("Acme"), const QString &newCompany = QStringLiteral("Beta"),
    const QString &oldRole = QString(), const QString &newRole = QString(), qint64 daysAgo = 0)
{
    ProfileChange change;
    change.id = changeId;
    change.contactId = contact.id.value_or(-1);
    change.oldCompany = oldCompany;
    change.newCompany = newCompany;
    change.oldRole = oldRole;
    change.newRole = newRole;
    change.date = now.addDays(-daysAgo);
    return JobChangeIdea { change, contact };
}

KeepWarmBoard boardOf(const QList<JobChangeIdea> &ideas)
{
    KeepWarmBoard board;
    board.jobChanges = ideas;
    for (const JobChangeIdea &i : ideas)
        board.network.contacts.append(i.contact);
    return board;
}

RecentFind recentFind()
{
    RecentFind find;
    find.key = QStringLiteral("example.org/ai-notes");
    find.title = QStringLiteral("Notes on small models");
    find.link = findLink;
    return find;
}

// Ties the hand-off to a job change by its key alone; contactIds stay unset. The age in seconds is
// what sendState varies, since a line stops waiting once it is old enough.
Handoffs::Handoff waitingFor(const QString &key, qint64 secondsAgo)
{
    Handoffs::Handoff handoff;
    handoff.id = QUuid::createUuid();
    handoff.place = Handoffs::Place::keepWarm(KeepWarmItem::jobChange(key));
    handoff.at = now.addSecs(-secondsAgo);
    return handoff;
}

// Unwraps the model for tests whose key is known to be on the board. The default State wants the
// find, as aPersonWithoutAnIdUsesMinusOne shows.
JobChangePageModel make(const KeepWarmBoard &board, const QString &key, JobChangePageModel::State state = {},
    bool historyJustConfirmed = false)
{
    const auto model
        = JobChangePageModel::make(board, key, state, now, historyJustConfirmed, QStringLiteral("US"));
    // QVERIFY can't be used here, because it returns without a value and this function returns
    // one. qFatal ends the program instead, so the dereference below never meets an empty result.
    if (!model)
        qFatal("the job change is not on the board");
    return *model;
}

// The link with every escape undone, to find the text written in it.
QString decoded(const QUrl &url)
{
    // A message inside a link has its spaces and curly quotes percent-encoded; encoding the whole
    // link first and then decoding it once gives text that can be searched for the plain message.
    return QUrl::fromPercentEncoding(url.toEncoded());
}

} // namespace

// The slots share nothing but the handlers below; each builds its own board.
class TestJobChangePageModel : public QObject
{
    Q_OBJECT

    // Web links, text messages and e-mail open here, whatever this computer has set.
    OpeningHandlers m_openingHandlers;

private Q_SLOTS:
    void findsItsEntry()
    {
        const Contact ana = person(1, QStringLiteral("Ana"));
        const Contact bo = person(2, QStringLiteral("Bo"));
        // Two entries, with the wanted one second, so a model that just took the first change
        // would fail.
        const KeepWarmBoard board = boardOf({ idea(7, ana), idea(8, bo) });
        const auto model = JobChangePageModel::make(board, QStringLiteral("job:8"), {}, now, false, {});
        QVERIFY(model);
        QCOMPARE(model->idea.contact.firstName, QStringLiteral("Bo"));
        QCOMPARE(model->key, QStringLiteral("job:8"));
        QCOMPARE(model->item, KeepWarmItem::jobChange(QStringLiteral("job:8")));
        QCOMPARE(model->place, Handoffs::Place::keepWarm(KeepWarmItem::jobChange(QStringLiteral("job:8"))));
        QVERIFY(!JobChangePageModel::make(board, QStringLiteral("job:9"), {}, now, false, {}));
        // Change 8 is on the board, but the bare number isn't its key: the "job:" prefix is
        // required.
        QVERIFY(!JobChangePageModel::make(board, QStringLiteral("8"), {}, now, false, {}));
    }

    // A change without an id is found under "job:-1".
    void aChangeWithoutAnIdIsMinusOne()
    {
        JobChangeIdea unsaved = idea(0, person(1, QStringLiteral("Ana")));
        unsaved.change.id.reset();
        const auto model
            = JobChangePageModel::make(boardOf({ unsaved }), QStringLiteral("job:-1"), {}, now, false, {});
        QVERIFY(model);
        QCOMPARE(model->key, QStringLiteral("job:-1"));
    }

    // The old role and company are joined by a middle dot. With one of them empty the dot goes
    // too, and with both empty a dash takes the place of the text.
    void before_data()
    {
        QTest::addColumn<QString>("oldRole");
        QTest::addColumn<QString>("oldCompany");
        QTest::addColumn<QString>("before");
        QTest::newRow("role and company") << "Engineer"
                                          << "Acme"
                                          << "Engineer · Acme";
        QTest::newRow("company only") << ""
                                      << "Acme"
                                      << "Acme";
        QTest::newRow("role only") << "Engineer"
                                   << ""
                                   << "Engineer";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "—";
    }
    void before()
    {
        QFETCH(QString, oldRole);
        QFETCH(QString, oldCompany);
        QFETCH(QString, before);
        const KeepWarmBoard board = boardOf({ idea(1, person(1, QStringLiteral("Ana")), oldCompany,
            QStringLiteral("Beta"), oldRole, QStringLiteral("CTO")) });
        QCOMPARE(make(board, QStringLiteral("job:1")).before, before);
    }

    void noticed_data()
    {
        QTest::addColumn<qint64>("daysAgo");
        QTest::addColumn<QString>("noticed");
        QTest::newRow("today") << qint64(0) << "today";
        QTest::newRow("yesterday") << qint64(1) << "yesterday";
        QTest::newRow("days") << qint64(12) << "12d ago";
        QTest::newRow("months") << qint64(40) << "1mo ago";
    }
    void noticed()
    {
        QFETCH(qint64, daysAgo);
        QFETCH(QString, noticed);
        const KeepWarmBoard board = boardOf({ idea(1, person(1, QStringLiteral("Ana")),
            QStringLiteral("Acme"), QStringLiteral("Beta"), QString(), QString(), daysAgo) });
        QCOMPARE(make(board, QStringLiteral("job:1")).noticed, noticed);
    }

    // The template is the one at (shift + the entry's place on the board), per list.
    void message_data()
    {
        // Position is the number of entries ahead of Ana's. At place 1 with shift 3 the moved list
        // is asked for wording 4, which reads the same as wording 0 in the "same company" row, so
        // the list starts over.
        QTest::addColumn<QString>("oldCompany");
        QTest::addColumn<QString>("newCompany");
        QTest::addColumn<QString>("newRole");
        QTest::addColumn<int>("position");
        QTest::addColumn<qint64>("shift");
        QTest::addColumn<QString>("message");
        QTest::newRow("a move at place 1")
            << "Acme"
            << "Beta"
            << "" << 1 << qint64(0)
            << QStringLiteral("Hey Ana, saw you’re at Beta now. Congrats! How’s it going so far?");
        QTest::newRow("a move at place 1 after three rewords")
            << "Acme"
            << "Beta"
            << "" << 1 << qint64(3)
            << "Congrats on the move to Beta, Ana! How are the first few weeks going?";
        // "Acme" and "Acme Inc" count as the same company, so the new role makes this a title
        // change and not a move.
        QTest::newRow("a new title at place 0")
            << "Acme"
            << "Acme Inc"
            << "CTO" << 0 << qint64(0) << "Congrats on the new title, Ana! Well deserved.";
        QTest::newRow("a new title, third reword comes back")
            << "Acme"
            << "Acme Inc"
            << "CTO" << 0 << qint64(3) << "Congrats on the new title, Ana! Well deserved.";
        // This wording contains the role itself, so it can only be used when there is one; the
        // last row asks for the same place without a role and gets another line.
        QTest::newRow("a new title, one reword names the role")
            << "Acme"
            << "Acme"
            << "CTO" << 0 << qint64(1)
            << QStringLiteral("Hey Ana, saw the news. CTO! Congrats, that’s a big one.");
        QTest::newRow("same company, no new role: moved wording")
            << "Acme"
            << "Acme"
            << "" << 0 << qint64(0)
            << "Congrats on the move to Acme, Ana! How are the first few weeks going?";
        // Never "Congrats on the move to , Ana!".
        QTest::newRow("no new company")
            << "Acme"
            << ""
            << "" << 0 << qint64(0) << "Congrats on the new title, Ana! Well deserved.";
        QTest::newRow("no new company, one reword")
            << "Acme"
            << ""
            << "" << 0 << qint64(1) << "Ana! Congrats on the new role. How are you liking it so far?";
    }
    void message()
    {
        QFETCH(QString, oldCompany);
        QFETCH(QString, newCompany);
        QFETCH(QString, newRole);
        QFETCH(int, position);
        QFETCH(qint64, shift);
        QFETCH(QString, message);
        QList<JobChangeIdea> ideas;
        // The entries ahead get ids from 100 up, clear of Ana's 1, so "job:1" stays hers while her
        // place on the board becomes position.
        for (int i = 0; i < position; ++i)
            ideas.append(idea(100 + i, person(100 + i, QStringLiteral("Other"))));
        ideas.append(idea(1, person(1, QStringLiteral("Ana")), oldCompany, newCompany, QString(), newRole));
        // The find is wanted, but the board has none, so the message must stay the bare template.
        const JobChangePageModel model = make(boardOf(ideas), QStringLiteral("job:1"), { shift, true });
        QCOMPARE(model.message, message);
        QVERIFY(!model.routes.isEmpty());
        QCOMPARE(model.routes.first().channel, SendRoute::Channel::messages);
        QVERIFY2(decoded(model.routes.first().url).contains(message),
            qPrintable(model.routes.first().url.toString()));
    }

    void withAFind_data()
    {
        QTest::addColumn<bool>("hasFind");
        QTest::addColumn<bool>("withFind");
        QTest::addColumn<bool>("ends");
        QTest::newRow("a find, wanted") << true << true << true;
        QTest::newRow("a find, unticked") << true << false << false;
        QTest::newRow("no find") << false << true << false;
    }
    void withAFind()
    {
        QFETCH(bool, hasFind);
        QFETCH(bool, withFind);
        QFETCH(bool, ends);
        KeepWarmBoard board = boardOf({ idea(1, person(1, QStringLiteral("Ana"))) });
        if (hasFind)
            board.jobFinds.insert(1, recentFind());
        const JobChangePageModel model = make(board, QStringLiteral("job:1"), { 0, withFind });
        const QString line
            = QStringLiteral("Congrats on the move to Beta, Ana! How are the first few weeks going?");
        QCOMPARE(model.message, ends ? line + findEnding : line);
        // An unticked find stays in the model, and the wish for a find is kept even when there is
        // none; only the message depends on both.
        QCOMPARE(bool(model.find), hasFind);
        QCOMPARE(model.withFind, withFind);
        if (hasFind)
            QCOMPARE(model.find->title, QStringLiteral("Notes on small models"));
    }

    void findNote_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("message");
        QTest::newRow("first name")
            << "Ana"
            << "A recent find that fits Ana"
            << "Congrats on the move to Beta, Ana! How are the first few weeks going?";
        // Without a first name the note falls back to "them", while the message names the person
        // as "(no name)".
        QTest::newRow("no first name")
            << ""
            << "A recent find that fits them"
            << "Congrats on the move to Beta, (no name)! How are the first few weeks going?";
    }
    void findNote()
    {
        QFETCH(QString, first);
        QFETCH(QString, note);
        QFETCH(QString, message);
        KeepWarmBoard board = boardOf({ idea(1, person(1, first)) });
        board.jobFinds.insert(1, recentFind());
        const JobChangePageModel model = make(board, QStringLiteral("job:1"), { 0, false });
        QCOMPARE(model.findNote, note);
        QCOMPARE(model.message, message);
    }

    // A person without an id finds the find kept under -1.
    void aPersonWithoutAnIdUsesMinusOne()
    {
        Contact ana = person(1, QStringLiteral("Ana"));
        // Cleared before idea() runs, so the change's contact id becomes -1 as well. The change
        // itself keeps id 1, which shows that finds are looked up by person and not by change.
        ana.id.reset();
        KeepWarmBoard board = boardOf({ idea(1, ana) });
        board.jobFinds.insert(-1, recentFind());
        const JobChangePageModel model = make(board, QStringLiteral("job:1"));
        QVERIFY(model.find);
        QVERIFY(model.message.endsWith(findEnding));
    }

    // A waiting line or one just confirmed from the history stops the send from leading, but only
    // a waiting line gives the "Again" label. The label names a route that is left: the phone
    // comes first, and e-mail takes over when there is no number.
    void sendState_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<qint64>("age"); // seconds since the hand-off; -1: none
        QTest::addColumn<bool>("historyJustConfirmed");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("primaryLabel"); // empty: none
        QTest::addColumn<bool>("leads");
        QTest::newRow("nothing waits") << "+15555550100" << qint64(-1) << false << false << "" << true;
        QTest::newRow("a line waits")
            << "+15555550100" << qint64(60) << false << true << "Text Message Again" << false;
        // 86400 seconds is exactly one day, and at that age the line has already stopped waiting.
        QTest::newRow("a day-old line no longer waits")
            << "+15555550100" << qint64(86400) << false << false << "" << true;
        QTest::newRow("the history just confirmed one")
            << "+15555550100" << qint64(-1) << true << false << "" << false;
        QTest::newRow("a line waits, only e-mail left")
            << "" << qint64(60) << false << true << "Email Again" << false;
    }
    void sendState()
    {
        QFETCH(QString, phone);
        QFETCH(qint64, age);
        QFETCH(bool, historyJustConfirmed);
        QFETCH(bool, pending);
        QFETCH(QString, primaryLabel);
        QFETCH(bool, leads);
        Contact ana = person(1, QStringLiteral("Ana"), phone);
        ana.email = QStringLiteral("ana@example.org");
        KeepWarmBoard board = boardOf({ idea(1, ana) });
        // A line waiting elsewhere changes nothing here.
        board.waiting.append(waitingFor(QStringLiteral("job:2"), 10));
        if (age >= 0)
            board.waiting.append(waitingFor(QStringLiteral("job:1"), age));
        const JobChangePageModel model = make(board, QStringLiteral("job:1"), {}, historyJustConfirmed);
        QCOMPARE(bool(model.pending), pending);
        // An absent label and an empty column compare equal this way, so a row states "none" as an
        // empty string.
        QCOMPARE(model.primaryLabel.value_or(QString()), primaryLabel);
        QCOMPARE(model.sendLeads, leads);
    }

    // Nobody to reach: no routes and no "Again", the rest works.
    void noRoutes()
    {
        KeepWarmBoard board = boardOf({ idea(1, person(1, QStringLiteral("Ana"), QString())) });
        board.waiting.append(waitingFor(QStringLiteral("job:1"), 60));
        const JobChangePageModel model = make(board, QStringLiteral("job:1"));
        QVERIFY(model.routes.isEmpty());
        QVERIFY(model.pending);
        // The line is still pending, but the label needs a route to name, so it stays unset.
        QVERIFY(!model.primaryLabel);
        QVERIFY(!model.message.isEmpty());
    }

    // The e-mail route carries the subject.
    void emailSubject()
    {
        Contact ana = person(1, QStringLiteral("Ana"), QString());
        ana.email = QStringLiteral("ana@example.org");
        const JobChangePageModel model = make(boardOf({ idea(1, ana) }), QStringLiteral("job:1"));
        QCOMPARE(model.routes.size(), 1);
        QCOMPARE(model.routes.first().channel, SendRoute::Channel::email);
        QVERIFY(model.routes.first()
                    .url.toString(QUrl::FullyDecoded)
                    .contains(QStringLiteral("subject=Congrats!")));
    }
};

// Stays inside the namespace, since the class is named here without it. The .moc include at the
// end is needed because the Q_OBJECT class is declared in a .cpp file.
VELKA_TEST_GUILESS_MAIN(TestJobChangePageModel)
} // namespace tst_jobchangepagemodel
#include "tst_jobchangepagemodel.moc"
