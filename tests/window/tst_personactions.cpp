/*
 * Drives the actions of a person's page against an encrypted store: circles, links, tags, and the
 * hello with its follow-up question. A test calls m_actions, then looks for the result in the
 * store's snapshot, the undo stack, the page notices or the workspace. Saying hello takes two
 * calls: sayHello opens a link and leaves a pending handoff, and answerPrompt, given its id,
 * decides whether a touch is logged. Links go to an opener that merely records them, and refuse
 * makes chosen writes fail, so both outcomes can be tested.
 */
#include "../people/openinghandlers.h"
#include "history/handoffs.h"
#include "platform/defaults.h"
#include "store/network.h"
#include "store/store.h"
#include "support/encryptedstore.h"
#include "support/testmain.h"
#include "ui/undo.h"
#include "window/personactions.h"
#include "window/workspace.h"
#include "windowtesting.h"

#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

namespace tst_personactions {

class TestPersonActions : public QObject
{
    Q_OBJECT

    // Web links, text messages and e-mail open here, whatever this computer has set.
    OpeningHandlers m_openingHandlers;

private Q_SLOTS:
    void init();
    void cleanup();

    void circleChangeUndoesBothLists();
    void changeThatChangesNothingIsNoStep_data();
    void changeThatChangesNothingIsNoStep();
    void failedChangeRegistersNothingAndSaysWhy();
    void helloLogsOnlyOnceItWent();
    void failedHelloLogShowsNoLoggedNotice();
    void notYetLogsNothing();
    void unopenedHelloLeavesNoHandoff();
    void landedTagActions();
    void circleSheetAddsAndUndoesNewcomersOnly();
    void failedCircleWriteComesBack();
    void undoingANewCircleGoesBackToWhereTheUserWas();
    void unsafeLinksNeverOpen_data();
    void unsafeLinksNeverOpen();

private:
    qint64 add(const Contact &contact);
    // The id must be in the snapshot, since the result is dereferenced without a check; add waits
    // for that. The copy keeps its values when the snapshot moves on, which lets a test hold the
    // person as the page showed them.
    Contact stored(qint64 id) const { return *m_store->network()->contact(id); }
    void refuse(const QString &table, const QString &event);
    void undo();
    void redo();

    std::unique_ptr<EncryptedStore> m_data;
    // Borrowed from m_data, which owns the store.
    Store *m_store = nullptr;
    std::unique_ptr<Workspace> m_workspace;
    std::unique_ptr<QUndoStack> m_undo;
    std::unique_ptr<Handoffs> m_handoffs;
    std::unique_ptr<PersonActions> m_actions;
    // What the link opener was asked to open, in order. m_opens is the answer it gives; false
    // plays a computer with no app for the link.
    QList<QUrl> m_opened;
    bool m_opens = true;
};

// PersonActions is given the workspace, the store and the handoffs but no undo stack; its steps
// reach m_undo because that is set as the main stack here. Without that call the undo checks would
// have nothing to look at.
void TestPersonActions::init()
{
    m_data = std::make_unique<EncryptedStore>();
    QVERIFY(m_data->dir.isValid());
    m_store = m_data->store.get();
    QTRY_VERIFY(m_store->isLoaded());
    m_undo = std::make_unique<QUndoStack>();
    setMainUndoStack(m_undo.get());
    m_workspace = std::make_unique<Workspace>();
    m_handoffs = std::make_unique<Handoffs>();
    m_actions = std::make_unique<PersonActions>(m_workspace.get(), m_store, m_handoffs.get());
    m_opened.clear();
    m_opens = true;
    m_actions->setLinkOpener([this](const QUrl &url) {
        m_opened.append(url);
        return m_opens;
    });
}

// Works backwards through init: the actions go before the objects they were given pointers to, and
// the main stack is set to null before m_undo is destroyed, so that no pointer to a dead stack
// stays behind for the next test.
void TestPersonActions::cleanup()
{
    m_actions.reset();
    m_handoffs.reset();
    m_workspace.reset();
    setMainUndoStack(nullptr);
    m_undo.reset();
    m_store = nullptr;
    m_data.reset();
}

// Returns once the person is in the snapshot, so that stored(id) can be called straight away.
qint64 TestPersonActions::add(const Contact &contact)
{
    const qint64 id = await(m_store->addContact(contact));
    if (!settle([&] { return bool(m_store->network()->contact(id)); }))
        QTest::qFail("The new person never reached the snapshot.", __FILE__, __LINE__);
    return id;
}

// Blocks one kind of write on one table, so a test can still store what it needs: refusing UPDATE
// on contact leaves add working. The message comes back inside the text of the failure, where the
// tests look for it.
void TestPersonActions::refuse(const QString &table, const QString &event)
{
    await(m_store->write<int>([table, event](db::Connection &c) {
        c.execute(QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, "
                                 "'The disk said no.'); END")
                      .arg(table, event));
        return 0;
    }));
}

// Handles the events waiting at that moment, which need not include the store's answer, so callers
// still wait for the result with QTRY.
void TestPersonActions::undo()
{
    m_undo->undo();
    QCoreApplication::processEvents();
}

void TestPersonActions::redo()
{
    m_undo->redo();
    QCoreApplication::processEvents();
}

void TestPersonActions::circleChangeUndoesBothLists()
{
    Contact ada = person(QStringLiteral("Ada"), QStringLiteral("Lee"), { QStringLiteral("Chess") });
    // Ben is here to make Book club a known circle; without him there would be no spelling for
    // "book CLUB" to take.
    add(person(QStringLiteral("Ben"), QStringLiteral("Roe"), { QStringLiteral("Book club") }));
    const qint64 id = add(ada);
    const Contact shown = stored(id);

    // A new case of a known circle takes its known spelling, and names the step with it.
    m_actions->addCircle(shown, QStringLiteral("book CLUB"));
    QTRY_COMPARE(m_undo->count(), 1);
    QCOMPARE(m_undo->undoText(), QStringLiteral("Add to Book club"));
    QTRY_COMPARE(stored(id).circles, (QStringList { "Chess", "Book club" }));

    // A link added since: undoing the circle puts back both lists as the page showed them.
    m_actions->addLink(stored(id), QStringLiteral("https://www.linkedin.com/in/adalee"));
    QTRY_COMPARE(m_undo->count(), 2);
    QTRY_COMPARE(stored(id).links.size(), 1);
    m_undo->undo(); // the link
    QTRY_VERIFY(stored(id).links.isEmpty());
    m_actions->addLink(stored(id), QStringLiteral("https://x.com/adalee"));
    QTRY_COMPARE(stored(id).links.size(), 1);
    // Still two: pushing a step drops the undone one, so the second link takes the place of the
    // first.
    QTRY_COMPARE(m_undo->count(), 2);
    // Moving the index from 2 to 1 already undoes the link step; the undo after it goes from 1 to
    // 0 and reaches the circle step.
    m_undo->setIndex(1);
    m_undo->undo(); // the circle step: both lists back as they were before it
    QTRY_COMPARE(stored(id).circles, QStringList { "Chess" });
    QTRY_VERIFY(stored(id).links.isEmpty());
    redo();
    QTRY_COMPARE(stored(id).circles, (QStringList { "Chess", "Book club" }));

    // Removing takes every exact copy.
    m_actions->removeCircle(stored(id), QStringLiteral("Chess"));
    QTRY_COMPARE(stored(id).circles, QStringList { "Book club" });
    QTRY_COMPARE(m_undo->undoText(), QStringLiteral("Remove from Chess"));
}

void TestPersonActions::changeThatChangesNothingIsNoStep_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("text that is no link") << "link"
                                          << "not a link";
    // Differs from the saved link by the missing scheme and www and by the slash at the end, yet
    // has to count as the same one.
    QTest::newRow("a link already saved, written another way") << "link"
                                                               << "linkedin.com/in/adalee/";
    QTest::newRow("a circle already held, in other letters") << "circle"
                                                             << "  CHESS ";
    QTest::newRow("a blank circle name") << "circle"
                                         << "   ";
    QTest::newRow("a circle the person is not in") << "remove"
                                                   << "Go";
}

// A step that must not appear cannot be waited for, so a real change is made after the empty one
// and its step is awaited instead. Had the first call made a step as well, the count would be 2.
void TestPersonActions::changeThatChangesNothingIsNoStep()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    Contact ada = person(QStringLiteral("Ada"), QStringLiteral("Lee"), { QStringLiteral("Chess") });
    ada.links = { QStringLiteral("https://www.linkedin.com/in/adalee") };
    const qint64 id = add(ada);
    const Contact shown = stored(id);
    if (kind == QLatin1String("link"))
        m_actions->addLink(shown, text);
    else if (kind == QLatin1String("circle"))
        m_actions->addCircle(shown, text);
    else
        m_actions->removeCircle(shown, text);
    // A real change after it: the only step there is.
    m_actions->addCircle(shown, QStringLiteral("Book club"));
    QTRY_COMPARE(m_undo->undoText(), QStringLiteral("Add to Book club"));
    QCoreApplication::processEvents();
    QCOMPARE(m_undo->count(), 1);
    QCOMPARE(stored(id).links, ada.links);
}

void TestPersonActions::failedChangeRegistersNothingAndSaysWhy()
{
    const qint64 id = add(person(QStringLiteral("Ada"), QStringLiteral("Lee")));
    refuse(QStringLiteral("contact"), QStringLiteral("UPDATE"));
    // The signal carries the person's id, the text, and whether it is a warning, in that order.
    QSignalSpy notices(m_actions.get(), &PersonActions::pageNotice);
    m_actions->addCircle(stored(id), QStringLiteral("Chess"));
    QTRY_COMPARE(notices.count(), 1);
    QCOMPARE(notices.first().at(0).toLongLong(), id);
    QVERIFY(notices.first().at(1).toString().contains(QStringLiteral("The disk said no.")));
    QVERIFY(notices.first().at(2).toBool()); // a warning
    QCOMPARE(m_undo->count(), 0);
    QVERIFY(stored(id).circles.isEmpty());
}

void TestPersonActions::helloLogsOnlyOnceItWent()
{
    Contact sam = person(QStringLiteral("Sam"), QStringLiteral("Hill"));
    sam.phone = QStringLiteral("(555) 010-2030");
    const qint64 id = add(sam);
    const Contact shown = stored(id);
    const QUrl link = *PersonPage::helloMessageUrl(shown);
    m_actions->sayHello(shown, SendRoute::Channel::messages, link);
    QCOMPARE(m_opened, QList<QUrl> { link });
    const auto pending = m_handoffs->pendingAt(Handoffs::Place::contact(id));
    QVERIFY(pending);
    QCOMPARE(pending->names, QStringLiteral("Sam"));
    QCOMPARE(pending->origin, QStringLiteral("their page"));
    QCOMPARE(pending->subject, QStringLiteral("A message"));
    QVERIFY(!m_store->network()->historyByContact.contains(id)); // nothing logged yet

    QSignalSpy notices(m_actions.get(), &PersonActions::pageNotice);
    // Saying yes closes the handoff at once, but the touch is still to be written, so the notice
    // and the history entry are waited for.
    m_actions->answerPrompt(pending->id, true);
    QVERIFY(!m_handoffs->pendingAt(Handoffs::Place::contact(id)));
    QTRY_COMPARE(notices.count(), 1);
    QCOMPARE(notices.first().at(1).toString(), QStringLiteral("Logged. Ctrl+Z undoes."));
    QVERIFY(!notices.first().at(2).toBool());
    QCOMPARE(m_workspace->keepWarmNotice(),
        std::optional<QString>(QStringLiteral("Logged a touch for Sam. Ctrl+Z undoes.")));
    QTRY_COMPARE(m_store->network()->historyByContact.value(id).size(), 1);
    const Interaction logged = m_store->network()->historyByContact.value(id).first();
    QCOMPARE(logged.kind, Interaction::Kind::text);
    QCOMPARE(logged.note, QStringLiteral("Messaged from their page"));
    QCOMPARE(m_undo->undoText(), QStringLiteral("Message Sam"));

    undo();
    QTRY_VERIFY(!m_store->network()->historyByContact.contains(id));
    // One step, two names: it is "Message Sam" when first made and "Log a Touch with Sam" once
    // undone.
    QCOMPARE(m_undo->redoText(), QStringLiteral("Log a Touch with Sam"));
    redo();
    QTRY_COMPARE(m_store->network()->historyByContact.value(id).size(), 1);
    // Redo inserts a new row with a new id, so the step has to remember the latest one; with the
    // first id the second undo would leave the new entry in place.
    QVERIFY(m_store->network()->historyByContact.value(id).first().id != logged.id);
    undo(); // the box holds the new id
    QTRY_VERIFY(!m_store->network()->historyByContact.contains(id));
}

// The link opens and the handoff is made as usual; the refusal strikes when the answer is to be
// logged. One warning must come, with no word of a logged touch and no undo step for an entry that
// does not exist.
void TestPersonActions::failedHelloLogShowsNoLoggedNotice()
{
    Contact sam = person(QStringLiteral("Sam"), QStringLiteral("Hill"));
    sam.email = QStringLiteral("sam@example.com");
    const qint64 id = add(sam);
    refuse(QStringLiteral("interaction"), QStringLiteral("INSERT"));
    m_actions->sayHello(stored(id), SendRoute::Channel::email, *PersonPage::helloMailUrl(stored(id)));
    QSignalSpy notices(m_actions.get(), &PersonActions::pageNotice);
    m_actions->answerPrompt(m_handoffs->pendingAt(Handoffs::Place::contact(id))->id, true);
    QTRY_COMPARE(notices.count(), 1);
    QVERIFY(notices.first().at(2).toBool());
    QVERIFY(notices.first().at(1).toString().contains(QStringLiteral("The disk said no.")));
    QVERIFY(!m_workspace->keepWarmNotice());
    QCOMPARE(m_undo->count(), 0);
}

void TestPersonActions::notYetLogsNothing()
{
    Contact sam = person(QStringLiteral("Sam"), QStringLiteral("Hill"));
    sam.email = QStringLiteral("sam@example.com");
    const qint64 id = add(sam);
    m_actions->sayHello(stored(id), SendRoute::Channel::email, *PersonPage::helloMailUrl(stored(id)));
    // Kept because pendingAt finds nothing once the prompt is answered, while the outcome can
    // still be looked up by this id.
    const QUuid handoff = m_handoffs->pendingAt(Handoffs::Place::contact(id))->id;
    m_actions->answerPrompt(handoff, false);
    QVERIFY(!m_handoffs->pendingAt(Handoffs::Place::contact(id)));
    QCOMPARE(m_handoffs->outcome(handoff)->sent, false);
    // An entry would be missing from an outdated snapshot too, so the store is caught up before
    // its absence is checked.
    QVERIFY(catchUp(*m_store));
    QVERIFY(!m_store->network()->historyByContact.contains(id));
    QCOMPARE(m_undo->count(), 0);
}

// With m_opens false the opener reports failure. No handoff may be left then, or the user would be
// asked about a message that did not open. The notice comes within the call, so it is checked
// without waiting.
void TestPersonActions::unopenedHelloLeavesNoHandoff()
{
    Contact sam = person(QStringLiteral("Sam"), QStringLiteral("Hill"));
    sam.phone = QStringLiteral("555 010 2030");
    const qint64 id = add(sam);
    m_opens = false;
    QSignalSpy notices(m_actions.get(), &PersonActions::pageNotice);
    m_actions->sayHello(stored(id), SendRoute::Channel::messages, *PersonPage::helloMessageUrl(stored(id)));
    QVERIFY(!m_handoffs->pendingAt(Handoffs::Place::contact(id)));
    QCOMPARE(notices.count(), 1);
    QCOMPARE(
        notices.first().at(1).toString(), QStringLiteral("No app on this computer opens text messages."));
}

void TestPersonActions::landedTagActions()
{
    Contact ada = person(QStringLiteral("Ada"), QStringLiteral("Lee"));
    ada.tags = { QStringLiteral("chess") };
    const qint64 id = add(ada);
    m_actions->addLandedTag(stored(id), QStringLiteral("design"));
    QTRY_COMPARE(stored(id).tags, (QStringList { "chess", "design" }));
    QTRY_COMPARE(m_undo->undoText(), QStringLiteral("Add design Tag"));
    undo();
    QTRY_COMPARE(stored(id).tags, QStringList { "chess" });

    // Turning the tag down stores a mark under a key made from the person's id and the tag. It is
    // an undo step of its own, and undoing it removes the mark.
    m_actions->dismissLandedTag(stored(id), QStringLiteral("design"));
    const QString key = PersonPage::landedTagKey(id, QStringLiteral("design"));
    QTRY_VERIFY(m_store->network()->ideaMarks.contains(key));
    QTRY_COMPARE(m_undo->undoText(), QStringLiteral("Not Now"));
    undo();
    QTRY_VERIFY(!m_store->network()->ideaMarks.contains(key));
}

void TestPersonActions::circleSheetAddsAndUndoesNewcomersOnly()
{
    QList<qint64> ids;
    for (const char *name : { "Ada", "Ben", "Cy" })
        ids << add(person(QString::fromUtf8(name), QStringLiteral("Lee"), { QStringLiteral("Book club") }));
    const qint64 di = add(person(QStringLiteral("Di"), QStringLiteral("Lee")));
    const qint64 ed = add(person(QStringLiteral("Ed"), QStringLiteral("Lee")));

    // The outer optional tells whether the callback has run, the inner one holds the failure:
    // unset while waiting, set but empty on success, set with a text when the write failed.
    std::optional<std::optional<QString>> result;
    // The first list also names Ada, who is in the circle already; the second holds just the
    // newcomers. The undo must therefore take out Di and Ed and leave her in.
    m_actions->addToCircle(QStringLiteral("Book club"), { ids[0], di, ed }, { di, ed },
        [&result](const std::optional<QString> &failure) { result = failure; });
    QTRY_VERIFY(result.has_value());
    QVERIFY(!result->has_value());
    QCOMPARE(m_workspace->destination(),
        std::optional<Destination>(Destination::circle(QStringLiteral("Book club"))));
    QTRY_COMPARE(stored(ed).circles, QStringList { "Book club" });
    QCOMPARE(m_undo->undoText(), QStringLiteral("Add to Book club"));
    undo();
    QTRY_VERIFY(stored(ed).circles.isEmpty());
    QTRY_VERIFY(stored(di).circles.isEmpty());
    QCOMPARE(stored(ids[0]).circles, QStringList { "Book club" }); // already in: untouched
    redo();
    QTRY_COMPARE(stored(di).circles, QStringList { "Book club" });
}

// Where the undo leaves the user depends on whether the circle still has members. Investors club
// held Di alone, so undoing it empties the circle and goes back to Di's page; Chess still has Ed,
// so its page stays open.
void TestPersonActions::undoingANewCircleGoesBackToWhereTheUserWas()
{
    const qint64 di = add(person(QStringLiteral("Di"), QStringLiteral("Lee")));
    const qint64 ed = add(person(QStringLiteral("Ed"), QStringLiteral("Lee"), { QStringLiteral("Chess") }));
    m_workspace->setDestination(Destination::person(di));

    std::optional<std::optional<QString>> result;
    m_actions->addToCircle(QStringLiteral("Investors club"), { di }, { di },
        [&result](const std::optional<QString> &failure) { result = failure; });
    QTRY_VERIFY(result.has_value());
    QCOMPARE(m_workspace->destination(),
        std::optional<Destination>(Destination::circle(QStringLiteral("Investors club"))));
    undo();
    QTRY_VERIFY(stored(di).circles.isEmpty());
    QCOMPARE(m_workspace->destination(), std::optional<Destination>(Destination::person(di)));
    // Redo brings the circle and its page back.
    redo();
    QTRY_COMPARE(stored(di).circles, QStringList { "Investors club" });
    QCOMPARE(m_workspace->destination(),
        std::optional<Destination>(Destination::circle(QStringLiteral("Investors club"))));

    // A circle that others are in stays after the undo, and so does its page.
    result.reset();
    m_workspace->setDestination(Destination::contacts());
    m_actions->addToCircle(QStringLiteral("Chess"), { di }, { di },
        [&result](const std::optional<QString> &failure) { result = failure; });
    // This waits for the second call because result was reset above; the answer left from the
    // first would satisfy it at once.
    QTRY_VERIFY(result.has_value());
    undo();
    QTRY_COMPARE(stored(di).circles, QStringList { "Investors club" });
    QCOMPARE(stored(ed).circles, QStringList { "Chess" });
    QCOMPARE(
        m_workspace->destination(), std::optional<Destination>(Destination::circle(QStringLiteral("Chess"))));
}

// The failure reaches the caller through the callback, with the reason in it, and the window must
// not move to a circle that was not written. Having no destination is fine too, so the last check
// tests for that before asking for the kind.
void TestPersonActions::failedCircleWriteComesBack()
{
    const qint64 di = add(person(QStringLiteral("Di"), QStringLiteral("Lee")));
    refuse(QStringLiteral("contact"), QStringLiteral("UPDATE"));
    std::optional<std::optional<QString>> result;
    m_actions->addToCircle(QStringLiteral("Chess"), { di }, { di },
        [&result](const std::optional<QString> &failure) { result = failure; });
    QTRY_VERIFY(result.has_value());
    QVERIFY(result->has_value());
    QVERIFY(result->value().contains(QStringLiteral("The disk said no.")));
    QCOMPARE(m_undo->count(), 0);
    QVERIFY(!m_workspace->destination() || !m_workspace->destination()->is(Destination::Kind::circle));
}

void TestPersonActions::unsafeLinksNeverOpen_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("opens");
    QTest::newRow("web") << QUrl(QStringLiteral("https://example.com/ada")) << true;
    QTest::newRow("javascript") << QUrl(QStringLiteral("javascript:alert(1)")) << false;
    QTest::newRow("file") << QUrl(QStringLiteral("file:///etc/passwd")) << false;
    // U+202E is an invisible mark that reverses the direction of the text after it, so the host
    // would look different from what it is.
    QTest::newRow("control character") << QUrl(QStringLiteral("https://exa\u202Emple.com")) << false;
}

// The opener set in init records the links that get as far as being opened. QTEST compares whether
// this one is among them with the "opens" column of the row.
void TestPersonActions::unsafeLinksNeverOpen()
{
    QFETCH(QUrl, url);
    m_actions->openLink(url);
    QTEST(m_opened.contains(url), "opens");
}

VELKA_TEST_GUI_MAIN(TestPersonActions)
} // namespace tst_personactions
#include "tst_personactions.moc"
