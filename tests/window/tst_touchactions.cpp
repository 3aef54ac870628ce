// Reaching out and catching up, over a real encrypted database.

#include "../people/openinghandlers.h"
#include "history/handoffs.h"
#include "ideas/textlines.h"
#include "store/network.h"
#include "store/store.h"
#include "support/encryptedstore.h"
#include "support/testmain.h"
#include "ui/undo.h"
#include "window/touchactions.h"
#include "window/workspace.h"
#include "windowtesting.h"

#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

namespace tst_touchactions {

// Runs TouchActions against a real store, with the undo stack, workspace and hand-off list it
// reports to. Writes finish later, so a test calls an action, then uses QTRY_ checks to let the
// event loop run until the touch shows in the store's snapshot. init() and cleanup() give each
// test and data row a new set of these objects.
class TestTouchActions : public QObject
{
    Q_OBJECT

    // Web links, text messages and e-mail open here, whatever this computer has set.
    OpeningHandlers m_openingHandlers;

private Q_SLOTS:
    void init();
    void cleanup();

    void checkInRoutesCarryTheLine();
    void checkInRouteIsOneThatOpensHere_data();
    void checkInRouteIsOneThatOpensHere();
    void kindFollowsTheChannel_data();
    void kindFollowsTheChannel();
    void reachOutLogsNoticesAndUndoes();
    void reachOutSettlesOnlyItsOwnHandoff();
    void markCaughtUpSettlesThePersonsOwnLines();
    void failedWriteSaysWhyAndLeavesNothingToUndo();
    void aPersonNeverStoredIsLeftAlone();
    void withoutAWindowTheUndoStepWaits();
    void anEmptyFirstNameGivesTheFullName();

private:
    qint64 add(const Contact &contact);
    // Reads the store's current snapshot, so a touch is missing here until its write has come
    // through. Someone without touches gives an empty list.
    QList<Interaction> history(qint64 id) const { return m_store->network()->historyByContact.value(id); }
    // The person must be in the snapshot, as the pointer isn't checked; add() waits for that
    // before it returns the id. The copy stays as it was when the store moves on.
    Contact stored(qint64 id) const { return *m_store->network()->contact(id); }
    Handoffs::Handoff waiting(const QList<qint64> &people, const Handoffs::Place &place);
    void refuse(const QString &table, const QString &event);

    std::unique_ptr<EncryptedStore> m_data;
    // Borrowed from m_data, which owns the store, so it must not be used once m_data is reset.
    Store *m_store = nullptr;
    std::unique_ptr<Workspace> m_workspace;
    std::unique_ptr<QUndoStack> m_undo;
    std::unique_ptr<Handoffs> m_handoffs;
};

void TestTouchActions::init()
{
    m_data = std::make_unique<EncryptedStore>();
    QVERIFY(m_data->dir.isValid());
    m_store = m_data->store.get();
    // Loading runs on after the store is made, so the tests must not start until it has finished.
    QTRY_VERIFY(m_store->isLoaded());
    m_undo = std::make_unique<QUndoStack>();
    // This is a plain pointer kept outside the fixture, so it has to be cleared before the stack
    // is destroyed; cleanup() does so.
    setMainUndoStack(m_undo.get());
    m_workspace = std::make_unique<Workspace>();
    m_handoffs = std::make_unique<Handoffs>();
}

// Takes things down in the reverse order of init(), so that nothing outlives what it may still
// point to. The store goes last, as the rest was made after it.
void TestTouchActions::cleanup()
{
    m_handoffs.reset();
    m_workspace.reset();
    setMainUndoStack(nullptr);
    m_undo.reset();
    m_store = nullptr;
    m_data.reset();
}

// Waits twice: for the write, which gives the id, and then for the person to show in the snapshot,
// which stored() depends on. The id is returned even when the second wait fails; the failure is
// recorded all the same.
qint64 TestTouchActions::add(const Contact &contact)
{
    const qint64 id = await(m_store->addContact(contact));
    if (!settle([&] { return bool(m_store->network()->contact(id)); }))
        QTest::qFail("The new person never reached the snapshot.", __FILE__, __LINE__);
    return id;
}

// Puts one line on the hand-off list and leaves it waiting. The last argument, the callback run on
// confirmation, is empty, so settling such a line logs nothing by itself.
Handoffs::Handoff TestTouchActions::waiting(const QList<qint64> &people, const Handoffs::Place &place)
{
    return m_handoffs->record(QUuid::createUuid(), place, people, QStringLiteral("Sam"),
        QStringLiteral("A check-in"), QStringLiteral("the menu bar"), QString(), Handoffs::Route {},
        QDateTime::currentDateTimeUtc(), {});
}

// Makes the database refuse one kind of write through a trigger: refuse("interaction", "INSERT")
// adds refuse_interaction_INSERT, which aborts each insert into that table with "The disk said
// no." Table names and events can't be bound as SQL parameters, so they are pasted in. The trigger
// stays for the rest of the test and goes with its database.
void TestTouchActions::refuse(const QString &table, const QString &event)
{
    await(m_store->write<int>([table, event](db::Connection &c) {
        c.execute(QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, "
                                 "'The disk said no.'); END")
                      .arg(table, event));
        return 0;
    }));
}

void TestTouchActions::checkInRoutesCarryTheLine()
{
    Contact sam = person(QStringLiteral("Sam"), QStringLiteral("Hill"));
    sam.phone = QStringLiteral("(555) 010-2030");
    sam.email = QStringLiteral("sam@example.com");
    const auto [routes, line] = TouchActions::checkInRoutes(sam, 2, QStringLiteral("US"));
    QCOMPARE(line, reconnectLine(sam, 2));
    QCOMPARE(routes, SendRoute::routes(sam, line, QStringLiteral("Checking in"), QStringLiteral("US")));
    QVERIFY(routes.size() >= 2);
    // Sam has a phone number and an address, and the phone's route comes first, which puts e-mail
    // at index 1.
    QCOMPARE(routes.at(1).channel, SendRoute::Channel::email);
    // The fully encoded form is asked for because a URL's more readable forms may show the %20 as
    // a plain space.
    QVERIFY(routes.at(1).url.toString(QUrl::FullyEncoded).contains(QStringLiteral("subject=Checking%20in")));
    const auto first = TouchActions::checkInRoute(sam, 2, QStringLiteral("US"));
    QVERIFY(first);
    QCOMPARE(first->first, routes.first());
    QCOMPARE(first->second, line);

    // Nobody to reach: no route, but the line all the same.
    const Contact nobody = person(QStringLiteral("Nia"), QString());
    const auto [none, nobodyLine] = TouchActions::checkInRoutes(nobody, 0, std::nullopt);
    QVERIFY(none.isEmpty());
    QCOMPARE(nobodyLine, reconnectLine(nobody, 0));
    QVERIFY(!TouchActions::checkInRoute(nobody, 0, std::nullopt));
}

void TestTouchActions::checkInRouteIsOneThatOpensHere_data()
{
    QTest::addColumn<QStringList>("schemes");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("channel");
    const QString phone = QStringLiteral("(555) 010-2030");
    // The rows go down the order of preference: Messages, then e-mail, then WhatsApp. A route is
    // chosen when its scheme is among those that open here, and WhatsApp goes through https.
    QTest::newRow("texts open here") << QStringList { "sms", "mailto", "https" } << phone << "messages";
    QTest::newRow("only e-mail opens") << QStringList { "mailto", "https" } << phone << "email";
    QTest::newRow("neither: the web route") << QStringList { "https" } << phone << "whatsApp";
    // Sam has an address in each row, but without mailto it can't be used, and without a phone
    // number there is no WhatsApp route either. An empty channel means that no route is expected.
    QTest::newRow("no handler, no web route") << QStringList { "https" } << QString() << QString();
    QTest::newRow("e-mail alone") << QStringList { "mailto" } << QString() << "email";
    QTest::newRow("no browser either: no route") << QStringList {} << phone << QString();
}

// The one route a check-in is handed to is one that an application here opens, as on every page.
void TestTouchActions::checkInRouteIsOneThatOpensHere()
{
    QFETCH(QStringList, schemes);
    QFETCH(QString, phone);
    QFETCH(QString, channel);
    Contact sam = person(QStringLiteral("Sam"), QStringLiteral("Hill"));
    sam.phone = phone;
    sam.email = QStringLiteral("sam@example.com");
    // The handlers are shared by the whole program, so this affects code beyond the test until it
    // is changed again.
    SchemeHandlers::setShared(
        std::make_shared<FixedSchemeHandlers>(QSet<QString>(schemes.begin(), schemes.end())));
    const auto route = TouchActions::checkInRoute(sam, 1, QStringLiteral("US"));
    const auto [all, line] = TouchActions::checkInRoutes(sam, 1, QStringLiteral("US"));
    // The full set goes back before the first check. A failed QCOMPARE leaves the function at
    // once, and would otherwise leave the narrow set behind for the tests that follow.
    SchemeHandlers::setShared(
        std::make_shared<FixedSchemeHandlers>(QSet<QString> { "sms", "mailto", "https", "http" }));
    QCOMPARE(route ? SendRoute::storedValue(route->first.channel) : QString(), channel);
    if (route) {
        QCOMPARE(route->second, line);
        QVERIFY(all.contains(route->first));
    }
}

void TestTouchActions::kindFollowsTheChannel_data()
{
    QTest::addColumn<SendRoute::Channel>("channel");
    QTest::addColumn<Interaction::Kind>("kind");
    // Messages, WhatsApp and Signal are all logged as a text and e-mail has its own kind, while
    // LinkedIn falls under "other".
    QTest::newRow("Messages") << SendRoute::Channel::messages << Interaction::Kind::text;
    QTest::newRow("e-mail") << SendRoute::Channel::email << Interaction::Kind::email;
    QTest::newRow("WhatsApp") << SendRoute::Channel::whatsApp << Interaction::Kind::text;
    QTest::newRow("Signal") << SendRoute::Channel::signal << Interaction::Kind::text;
    QTest::newRow("LinkedIn") << SendRoute::Channel::linkedIn << Interaction::Kind::other;
}

void TestTouchActions::kindFollowsTheChannel()
{
    QFETCH(SendRoute::Channel, channel);
    QFETCH(Interaction::Kind, kind);
    const qint64 id = add(person(QStringLiteral("Sam"), QStringLiteral("Hill")));
    SendRoute route;
    route.channel = channel;
    // No hand-off id is passed, so this is a plain reach-out that has no waiting line to settle.
    TouchActions::reachOut(stored(id), route, m_store, m_workspace.get(), m_handoffs.get());
    QTRY_COMPARE(history(id).size(), 1);
    QCOMPARE(history(id).first().kind, kind);
    QCOMPARE(history(id).first().note, QStringLiteral("Reached out from keep-in-touch"));
    QVERIFY(history(id).first().source.isEmpty());
}

void TestTouchActions::reachOutLogsNoticesAndUndoes()
{
    const qint64 id = add(person(QStringLiteral("Sam"), QStringLiteral("Hill")));
    const qint64 other = add(person(QStringLiteral("Ben"), QStringLiteral("Roe")));
    SendRoute route;
    route.channel = SendRoute::Channel::email;
    TouchActions::reachOut(stored(id), route, m_store, m_workspace.get(), m_handoffs.get());
    // Nothing shows before the touch is stored.
    QVERIFY(!m_workspace->keepWarmNotice());
    // Checked at once, before the event loop has run, while the next line waits for the same count
    // to reach 1. Together they show that the undo step comes with the stored touch and not with
    // the call.
    QCOMPARE(m_undo->count(), 0);
    QTRY_COMPARE(m_undo->count(), 1);
    QCOMPARE(m_undo->undoText(), QStringLiteral("Reach Out to Sam"));
    QCOMPARE(m_workspace->keepWarmNotice(),
        std::optional<QString>(QStringLiteral("Logged a touch for Sam. Ctrl+Z undoes.")));
    QTRY_COMPARE(history(id).size(), 1);

    // Another touch of the same person stays when the step is undone: only its own goes.
    await(m_store->logTouches({ Store::Touch { id, Interaction::Kind::call, QStringLiteral("Phoned") } }));
    await(m_store->logTouches({ Store::Touch { other, Interaction::Kind::call, QString() } }));
    QTRY_COMPARE(history(id).size(), 2);
    m_undo->undo();
    QTRY_COMPARE(history(id).size(), 1);
    QCOMPARE(history(id).first().note, QStringLiteral("Phoned"));
    QCOMPARE(history(other).size(), 1);
    QVERIFY(!m_undo->canRedo()); // a one-way step
}

void TestTouchActions::reachOutSettlesOnlyItsOwnHandoff()
{
    const qint64 id = add(person(QStringLiteral("Sam"), QStringLiteral("Hill")));
    // Three lines wait for the same person in different places, so the person can't tell them
    // apart. Only the id passed to reachOut does.
    const Handoffs::Handoff fromPage = waiting({ id }, Handoffs::Place::contact(id));
    const Handoffs::Handoff fromFit
        = waiting({ id }, Handoffs::Place::fit(QStringLiteral("ask:4:%1").arg(id)));
    const Handoffs::Handoff checkIn
        = waiting({ id }, Handoffs::Place::introAsk(QStringLiteral("intro:1-2"), id));
    SendRoute route;
    route.channel = SendRoute::Channel::messages;
    TouchActions::reachOut(stored(id), route, m_store, m_workspace.get(), m_handoffs.get(), checkIn.id);
    // The check-in went out: it alone leaves the list, as sent; the other lines still wait.
    QVERIFY(!m_handoffs->pendingWithId(checkIn.id));
    QCOMPARE(m_handoffs->outcome(checkIn.id)->sent, true);
    QVERIFY(m_handoffs->pendingWithId(fromPage.id));
    QVERIFY(m_handoffs->pendingWithId(fromFit.id));
    QTRY_COMPARE(history(id).size(), 1);

    // Run as the log of its confirmed hand-off: the list is as the confirmation left it.
    Handoffs::Handoff confirmed;
    confirmed = m_handoffs->record(QUuid::createUuid(), Handoffs::Place::fit(QStringLiteral("tray")), { id },
        QStringLiteral("Sam"), QStringLiteral("A check-in"), QStringLiteral("the menu bar"), QString(),
        Handoffs::Route {}, QDateTime::currentDateTimeUtc(), [this, id, route, &confirmed](bool) {
            TouchActions::reachOut(
                stored(id), route, m_store, m_workspace.get(), m_handoffs.get(), confirmed.id);
        });
    // The callback runs reachOut with the id of the very hand-off being confirmed. That must
    // neither undo the confirmation nor touch the other two lines.
    m_handoffs->confirm(confirmed.id, false);
    QCOMPARE(m_handoffs->outcome(confirmed.id)->sent, true);
    QVERIFY(m_handoffs->pendingWithId(fromPage.id));
    QVERIFY(m_handoffs->pendingWithId(fromFit.id));
    // One touch from the first reach-out and one from the callback: a third would mean that the
    // confirmation had logged twice.
    QTRY_COMPARE(history(id).size(), 2);
}

void TestTouchActions::markCaughtUpSettlesThePersonsOwnLines()
{
    const qint64 id = add(person(QStringLiteral("Sam"), QStringLiteral("Hill")));
    const qint64 other = add(person(QStringLiteral("Ben"), QStringLiteral("Roe")));
    const Handoffs::Handoff alone = waiting({ id }, Handoffs::Place::contact(id));
    const Handoffs::Handoff together
        = waiting({ id, other }, Handoffs::Place::fit(QStringLiteral("ask:1:2")));
    // No id is given here, so the lines to settle are found by person: the one that names Sam
    // alone goes, the one shared with Ben stays.
    TouchActions::markCaughtUp(stored(id), m_store, m_workspace.get(), m_handoffs.get());
    QVERIFY(!m_handoffs->pendingWithId(alone.id));
    // Settled but not sent: they have caught up already, so no message went out.
    QCOMPARE(m_handoffs->outcome(alone.id)->sent, false);
    QVERIFY(m_handoffs->pendingWithId(together.id)); // it names someone else too
    QTRY_COMPARE(m_undo->count(), 1);
    QCOMPARE(m_undo->undoText(), QStringLiteral("Caught Up with Sam"));
    QTRY_COMPARE(history(id).size(), 1);
    QCOMPARE(history(id).first().kind, Interaction::Kind::other);
    QCOMPARE(history(id).first().note, QStringLiteral("Already caught up"));
    QCOMPARE(m_workspace->keepWarmNotice(),
        std::optional<QString>(QStringLiteral("Logged a touch for Sam. Ctrl+Z undoes.")));
    m_undo->undo();
    QTRY_VERIFY(history(id).isEmpty());
}

void TestTouchActions::failedWriteSaysWhyAndLeavesNothingToUndo()
{
    const qint64 id = add(person(QStringLiteral("Sam"), QStringLiteral("Hill")));
    // Set up after Sam is stored. It stops touches from being inserted, so both actions below get
    // as far as the write and fail there.
    refuse(QStringLiteral("interaction"), QStringLiteral("INSERT"));
    QSignalSpy failures(m_workspace.get(), &Workspace::failureNoticeChanged);
    SendRoute route;
    route.channel = SendRoute::Channel::signal;
    // Has to come before the action, since it waits for a warning yet to be written. Qt Test also
    // fails the test if the warning never comes, so this checks the log text too.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("Reach Out to Sam failed:.*The disk said no")));
    TouchActions::reachOut(stored(id), route, m_store, m_workspace.get(), m_handoffs.get());
    QTRY_COMPARE(failures.count(), 1);
    QVERIFY(m_workspace->failureNotice()->contains(QStringLiteral("The disk said no.")));
    QVERIFY(!m_workspace->keepWarmNotice());
    QCOMPARE(m_undo->count(), 0);
    QVERIFY(history(id).isEmpty());

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Caught Up with Sam failed:")));
    TouchActions::markCaughtUp(stored(id), m_store, m_workspace.get(), m_handoffs.get());
    // The spy goes on counting, so 2 means one notice for each failed action.
    QTRY_COMPARE(failures.count(), 2);
    QVERIFY(!m_workspace->keepWarmNotice());
    QCOMPARE(m_undo->count(), 0);
    // The step isn't put aside for later either: an undo for a touch that was never stored would
    // have nothing to take back.
    QVERIFY(m_workspace->pendingUndos().isEmpty());
}

void TestTouchActions::aPersonNeverStoredIsLeftAlone()
{
    const qint64 id = add(person(QStringLiteral("Sam"), QStringLiteral("Hill")));
    const Handoffs::Handoff line = waiting({ id }, Handoffs::Place::contact(id));
    Contact unsaved = stored(id);
    // The id is optional, and without one there is no row a touch could belong to. Everything else
    // about the copy is as stored, so the missing id alone makes the difference.
    unsaved.id.reset();
    SendRoute route;
    TouchActions::reachOut(unsaved, route, m_store, m_workspace.get(), m_handoffs.get(), line.id);
    TouchActions::markCaughtUp(unsaved, m_store, m_workspace.get(), m_handoffs.get());
    // The checks below expect nothing to have happened, so the store has to catch up first. Made
    // at once, they would pass even with a write still on its way.
    QVERIFY(catchUp(*m_store));
    QVERIFY(m_handoffs->pendingWithId(line.id));
    QVERIFY(history(id).isEmpty());
    QCOMPARE(m_undo->count(), 0);
    QVERIFY(!m_workspace->keepWarmNotice());
}

void TestTouchActions::withoutAWindowTheUndoStepWaits()
{
    // Stands for having no main window. init() sets a stack again for the next test, so nothing
    // needs putting back here.
    setMainUndoStack(nullptr);
    const qint64 id = add(person(QStringLiteral("Sam"), QStringLiteral("Hill")));
    TouchActions::markCaughtUp(stored(id), m_store, m_workspace.get(), m_handoffs.get());
    QTRY_COMPARE(m_workspace->pendingUndos().size(), 1);
    QCOMPARE(m_workspace->pendingUndos().first().name, QStringLiteral("Caught Up with Sam"));
    QTRY_COMPARE(history(id).size(), 1);
    // Runs the waiting step directly, as no stack is there to do it, and shows that it still
    // removes the stored touch.
    m_workspace->pendingUndos().first().perform();
    QTRY_VERIFY(history(id).isEmpty());
}

// Needs no store: the three functions build their records and texts from the contact alone. With
// no first name the last name stands in, and spaces around a name are dropped, so " Sam " gives
// "Sam".
void TestTouchActions::anEmptyFirstNameGivesTheFullName()
{
    const Contact nameless = person(QString(), QStringLiteral("Hill"));
    QCOMPARE(TouchActions::reachOutRecord(nameless, SendRoute::Channel::email).undoName,
        QStringLiteral("Reach Out to Hill"));
    QCOMPARE(TouchActions::caughtUpRecord(nameless).undoName, QStringLiteral("Caught Up with Hill"));
    // The shortcut is passed in as text and placed in the sentence as it is given.
    QCOMPARE(TouchActions::loggedNotice(nameless, QStringLiteral("Ctrl+Z")),
        QStringLiteral("Logged a touch for Hill. Ctrl+Z undoes."));
    const Contact spaced = person(QStringLiteral(" Sam "), QString());
    QCOMPARE(TouchActions::caughtUpRecord(spaced).undoName, QStringLiteral("Caught Up with Sam"));
}

VELKA_TEST_GUI_MAIN(TestTouchActions)
} // namespace tst_touchactions
#include "tst_touchactions.moc"
