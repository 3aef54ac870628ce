/*
 * Runs the store's writes against an in-memory database and checks the rows they leave behind.
 * Each test starts with an empty store and a clock fixed at one instant, calls a write, blocks on
 * its future and then fetches a Network straight from the database. That fetch sees what was
 * committed without waiting for the snapshot the store publishes, so no event loop has to spin
 * here. Undo is tested as a round trip: fetch, remove, put back, fetch again and compare whole
 * lists, ids included. Writes that must fail are expected to throw db::DatabaseError out of the
 * future.
 */
#include "platform/clock.h"
#include "store/appdatabase.h"
#include "store/network.h"
#include "store/pin.h"
#include "store/store.h"
#include "support/testmain.h"

#include <QtTest>

namespace tst_storewrites {

// Blocks until the future is done and hands back its result. An exception stored in the future is
// thrown again here, on the test's thread, which the failure checks rely on; for void the rethrow
// comes from waitForFinished itself, as there is no result to ask for.
template <class T> static T wait(QFuture<T> future)
{
    future.waitForFinished();
    if constexpr (!std::is_void_v<T>)
        return future.result();
}

static Contact person(const QString &first, const QStringList &circles = {})
{
    Contact contact;
    contact.firstName = first;
    contact.circles = circles;
    return contact;
}

// The instant the fixed clock is set to, and the base most dates below are offsets from. It is in
// UTC so that it means the same moment whatever zone the machine is in.
static const QDateTime t0 = QDateTime(QDate(2026, 6, 15), QTime(12, 0), Qt::UTC);

// Qt Test calls the private slots as tests, each between init and cleanup, and a slot ending in
// _data supplies the rows for its namesake. The helpers sit in a plain private section so that
// they are not run as tests.
class TestStoreWrites : public QObject
{
    Q_OBJECT

private:
    // Declared before the store so that the store is also destroyed first if the fixture goes
    // while both are set.
    std::unique_ptr<FixedClock> m_clock;
    std::unique_ptr<Store> m_store;

    // Valid only between init and cleanup; outside them the pointer is null.
    Store &store() { return *m_store; }

    // Reads through the writer's own connection rather than the store's published network, so a
    // write that was waited for is seen by the next read.
    template <class T> T read(std::function<T(db::Connection &)> fn)
    {
        return store().database().writer()->read<T>(std::move(fn));
    }
    // Fetches everything anew on each call. Keep the result in a variable when several checks must
    // look at the same state.
    Network snapshot()
    {
        return read<Network>([](db::Connection &c) { return Network::fetch(c); });
    }
    qint64 add(const Contact &contact) { return wait(store().addContact(contact)); }

private Q_SLOTS:
    // Runs before each test and each data row, so ids and rows never carry over from one to the
    // next. The clock comes first, so time is already fixed when the store is built.
    void init()
    {
        m_clock = std::make_unique<FixedClock>(t0);
        m_store = std::make_unique<Store>(AppDatabase::inMemory());
    }
    // Takes things down in the reverse order of init, so the clock outlives the store.
    void cleanup()
    {
        m_store.reset();
        m_clock.reset();
    }

    // Adding and saving both trim text, and tags are lower-cased and deduplicated as well: " AI"
    // and "ai" end up as the single tag "ai".
    void addAndSaveTidy()
    {
        Contact ada = person(QStringLiteral("  Ada "));
        ada.tags = { QStringLiteral(" AI"), QStringLiteral("ai") };
        const qint64 id = add(ada);
        std::optional<Contact> stored = snapshot().contact(id);
        QCOMPARE(stored->firstName, QStringLiteral("Ada"));
        QCOMPARE(stored->tags, QStringList { QStringLiteral("ai") });

        stored->role = QStringLiteral(" Chief ");
        wait(store().saveContact(*stored));
        QCOMPARE(snapshot().contact(id)->role, QStringLiteral("Chief"));

        // Saving a person who is gone fails and reaches the caller unchanged.
        Contact gone = *stored;
        // The copy is complete apart from its id, which no row has, so the missing row is the one
        // reason for the save to fail.
        gone.id = 999;
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, wait(store().saveContact(gone)));
    }

    // updateContact hands the stored person to the callback and writes back what it leaves, spaces
    // included. Unlike saveContact, it passes over an id without a row: the last call succeeds as
    // long as nothing is thrown.
    void updateContactIsNotTidiedAndSkipsMissing()
    {
        const qint64 id = add(person(QStringLiteral("Ada")));
        wait(store().updateContact(id, [](Contact &c) { c.notes = QStringLiteral("  spaced  "); }));
        QCOMPARE(snapshot().contact(id)->notes, QStringLiteral("  spaced  "));
        wait(store().updateContact(12345, [](Contact &c) { c.notes = QStringLiteral("x"); }));
    }

    // Gives one person a row of each dependent kind, removes them and puts them back. It pins down
    // both what the undo restores and what it leaves out.
    void removeAndPutBackKeepsIds()
    {
        const qint64 id = add(person(QStringLiteral("Ada")));
        // The ids come back in the order the touches were given, so touches.at(0) below is the
        // shared link.
        const QList<qint64> touches
            = wait(store().logTouches({ { id, Interaction::Kind::sharedLink, QStringLiteral("one") },
                { id, Interaction::Kind::call, QStringLiteral("two") } }));
        // The setup is one write. The lambda captures locals by reference, which holds because the
        // future is waited for before they go out of scope.
        store()
            .write<void>([&](db::Connection &c) {
                Store::setReplied(c, touches.at(0), std::nullopt, ShareOutcome::Source::marked, t0);
                ProfileChange change;
                change.contactId = id;
                change.newCompany = QStringLiteral("Acme");
                Table<ProfileChange>::insert(c, change);
                ObservedTouch seen;
                seen.contactId = id;
                seen.source = ObservedTouch::Source::calendar;
                seen.date = t0;
                Table<ObservedTouch>::insert(c, seen);
                Suggestion suggestion;
                suggestion.contactId = id;
                Table<Suggestion>::insert(c, suggestion);
            })
            .waitForFinished();
        // Taken after the setup, so it holds everything the put-back is measured against.
        const Network before = snapshot();

        // The returned value is the undo record: two touches, the outcome of the shared link and
        // the one job change. The rows themselves leave the database in the same call.
        const std::optional<Store::RemovedContact> removed = wait(store().removeContact(id));
        QVERIFY(removed);
        QCOMPARE(removed->history.size(), 2);
        QCOMPARE(removed->outcomes.size(), 1);
        QCOMPARE(removed->jobChanges.size(), 1);
        QVERIFY(snapshot().contacts.isEmpty());
        QVERIFY(snapshot().outcomes.isEmpty());

        wait(store().putBackContacts({ *removed }));
        const Network after = snapshot();
        // Whole values are compared, ids included, so putting the rows back under new ids would
        // fail here even if their contents matched.
        QCOMPARE(after.contacts, before.contacts);
        QCOMPARE(after.historyByContact, before.historyByContact);
        QCOMPARE(after.outcomes, before.outcomes);
        QCOMPARE(after.profileChanges, before.profileChanges);
        // Observed touches and pending suggestions are not part of the undo.
        QVERIFY(after.observedByContact.isEmpty());
        QVERIFY(after.suggestions.isEmpty());

        // A second put-back meets the ids in use and changes nothing.
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, wait(store().putBackContacts({ *removed })));
        // Still one person: the refused put-back neither doubled nor removed the one already
        // there.
        QCOMPARE(snapshot().contacts.size(), 1);

        // Removing an unknown id is no error; it gives an empty optional, so there is nothing to
        // undo.
        QVERIFY(!wait(store().removeContact(777)));
    }

    // The results follow the order asked for, not the id order: { b, 999, a } gives b and then a,
    // with the unknown 999 left out.
    void removeContactsSkipsUnknownInOrder()
    {
        const qint64 a = add(person(QStringLiteral("A")));
        const qint64 b = add(person(QStringLiteral("B")));
        const QList<Store::RemovedContact> removed = wait(store().removeContacts({ b, 999, a }));
        QCOMPARE(removed.size(), 2);
        QCOMPARE(removed.at(0).contact.id, std::optional<qint64>(b));
        QCOMPARE(removed.at(1).contact.id, std::optional<qint64>(a));
    }

    // Follows circle names through joining, leaving and deleting. Joining compares names loosely,
    // while leaving goes by the exact spelling.
    void circles()
    {
        const qint64 owner = add(person(QStringLiteral("Owner"), { QStringLiteral("Founders Dinner") }));
        // Two hold this spelling, so it is the one most people have whatever the locale's order.
        add(person(QStringLiteral("Host"), { QStringLiteral("Founders Dinner") }));
        const qint64 a = add(person(QStringLiteral("A")));
        const qint64 b = add(person(QStringLiteral("B"), { QStringLiteral("founders dinner") }));
        const qint64 c = add(person(QStringLiteral("C"), { QStringLiteral("Book club") }));

        // Joining with stray spaces and other letter case takes the spelling
        // most people have; someone who has it in any case is left alone.
        wait(store().joinCircle(QStringLiteral("  FOUNDERS   dinner "), { a, b }));
        // Fetched once so that both people are checked in the same state.
        Network n = snapshot();
        QCOMPARE(n.contact(a)->circles, QStringList { QStringLiteral("Founders Dinner") });
        QCOMPARE(n.contact(b)->circles, QStringList { QStringLiteral("founders dinner") });

        // Nobody holds this circle yet, so the name is taken as typed, once tidied: " New  circle
        // " is trimmed and its inner run of spaces becomes one. It is appended after the circles
        // the person already has.
        wait(store().joinCircle(QStringLiteral(" New  circle "), { c }));
        QCOMPARE(snapshot().contact(c)->circles,
            (QStringList { QStringLiteral("Book club"), QStringLiteral("New circle") }));
        // A name of spaces alone tidies to nothing, and no circle is added.
        wait(store().joinCircle(QStringLiteral("   "), { c }));
        QCOMPARE(snapshot().contact(c)->circles.size(), 2);

        // Both are asked to leave, but only A holds exactly this spelling. B's "founders dinner"
        // stays, although joining treated the two as the same circle.
        wait(store().leaveCircle(QStringLiteral("Founders Dinner"), { a, b }));
        n = snapshot();
        QVERIFY(n.contact(a)->circles.isEmpty());
        QCOMPARE(n.contact(b)->circles, QStringList { QStringLiteral("founders dinner") });

        // Goes through updateContact because that skips the tidying, which lets one person hold
        // the same name twice.
        wait(store().updateContact(c, [](Contact &p) {
            p.circles = { QStringLiteral("X"), QStringLiteral("X") };
        }));
        // The answer lists the people who were changed: c appears once although the name was there
        // twice, and both copies are gone.
        const QList<qint64> changed = wait(store().deleteCircle(QStringLiteral("X")));
        QCOMPARE(changed, QList<qint64> { c });
        QVERIFY(snapshot().contact(c)->circles.isEmpty());
        QCOMPARE(snapshot().contact(owner)->circles, QStringList { QStringLiteral("Founders Dinner") });
    }

    // Each entry is a person, a number of days and an optional start for the touch clock. The
    // unknown 999 comes first to show that it does not stop the entries after it.
    void setCadenceSkipsMissing()
    {
        const qint64 a = add(person(QStringLiteral("A")));
        wait(store().setCadence({ { 999, 10, std::nullopt }, { a, 30, t0 } }));
        QCOMPARE(snapshot().contact(a)->cadenceDays, 30);
        QCOMPARE(snapshot().contact(a)->touchClockFrom, std::optional<QDateTime>(t0));
        // No start given means the stored one is cleared, not kept.
        wait(store().setCadence({ { a, 0, std::nullopt } }));
        QVERIFY(!snapshot().contact(a)->touchClockFrom);
    }

    // Logging can set an idea's mark together with the touches, and unlogging takes the two back
    // separately.
    void logAndUnlogTouches()
    {
        const qint64 a = add(person(QStringLiteral("A")));
        // The ids come back in the order of the input and rise, so callers can match them to the
        // touches they passed.
        const QList<qint64> ids
            = wait(store().logTouches({ { a, Interaction::Kind::text, QStringLiteral("hi") },
                                          { a, Interaction::Kind::email, QStringLiteral("yo") } },
                QStringLiteral("intro:1-2"), IdeaMark::State::done));
        QCOMPARE(ids.size(), 2);
        QVERIFY(ids.at(0) < ids.at(1));
        const Network n = snapshot();
        // No date was passed in, so t0 here comes from the fixed clock.
        for (const Interaction &touch : n.historyByContact.value(a)) {
            QCOMPARE(touch.date, t0);
            QVERIFY(touch.link.isEmpty() && touch.source.isEmpty());
        }
        QCOMPARE(n.ideaMarks.value(QStringLiteral("intro:1-2")).state, IdeaMark::State::done);

        // No touch ids and a key without an earlier state: the mark is removed and both touches
        // stay.
        wait(store().unlogTouches({}, QStringLiteral("intro:1-2"), std::nullopt));
        QVERIFY(snapshot().ideaMarks.isEmpty());
        QCOMPARE(snapshot().historyByContact.value(a).size(), 2);
        // The other way round: with ids and no key, only the touches go.
        wait(store().unlogTouches(ids, std::nullopt, std::nullopt));
        QVERIFY(snapshot().historyByContact.value(a).isEmpty());

        // One touch for a person who is gone: nothing at all is stored.
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError,
            wait(store().logTouches({ { a, Interaction::Kind::text, QStringLiteral("ok") },
                                        { 999, Interaction::Kind::text, QStringLiteral("gone") } },
                QStringLiteral("k"), IdeaMark::State::done)));
        // The first touch was for a person who exists, so its absence shows that the whole call
        // was rolled back, the mark with it.
        QVERIFY(snapshot().historyByContact.value(a).isEmpty());
        QVERIFY(snapshot().ideaMarks.isEmpty());
    }

    // Deleting a touch takes its outcome along, so putting it back needs both pieces handed over.
    void deleteEditAndPutBackInteraction()
    {
        const qint64 a = add(person(QStringLiteral("A")));
        const qint64 id
            = wait(store().logTouches({ { a, Interaction::Kind::sharedLink, QStringLiteral("x") } })).first();
        wait(store().write<void>([&](db::Connection &c) {
            Store::setReplied(c, id, std::nullopt, ShareOutcome::Source::marked, t0);
        }));
        wait(store().editNote(id, QStringLiteral("edited")));
        // Editing the note of a touch that is not there is passed over without an error.
        wait(store().editNote(999, QStringLiteral("nothing")));
        // Taken after the edit, so the put-back has to restore the edited note and not the first
        // one.
        const Network before = snapshot();
        const Interaction touch = before.historyByContact.value(a).first();
        QCOMPARE(touch.note, QStringLiteral("edited"));

        // The result tells whether there was a row to delete: true the first time, false the
        // second.
        QVERIFY(wait(store().deleteInteraction(id)));
        QVERIFY(!wait(store().deleteInteraction(id)));
        QVERIFY(snapshot().outcomes.isEmpty());
        // The outcome is passed beside the touch, since it is a row of its own that went with the
        // deletion.
        wait(store().putBackInteraction(touch, before.outcomes.value(id)));
        QCOMPARE(snapshot().historyByContact, before.historyByContact);
        QCOMPARE(snapshot().outcomes, before.outcomes);
    }

    // Covers the combinations of the two optionals. A source alone is stored with the given date,
    // neither one removes the outcome, and an outcome to restore wins over a source.
    void setReplied()
    {
        const qint64 a = add(person(QStringLiteral("A")));
        const qint64 id
            = wait(store().logTouches({ { a, Interaction::Kind::sharedLink, QStringLiteral("x") } })).first();
        // Waits inside, so each step is committed before the check after it. The inner lambda
        // copies its arguments and does not depend on the frame it was made in.
        auto run = [&](std::optional<ShareOutcome> restore, std::optional<ShareOutcome::Source> source,
                       qint64 touch) {
            wait(store().write<void>(
                [=](db::Connection &c) { Store::setReplied(c, touch, restore, source, t0); }));
        };
        run(std::nullopt, ShareOutcome::Source::notReplied, id);
        QCOMPARE(snapshot().outcomes.value(id).source, ShareOutcome::Source::notReplied);
        run(std::nullopt, std::nullopt, id);
        QVERIFY(snapshot().outcomes.isEmpty());
        // The touch does not exist, so no outcome is stored and nothing is thrown.
        run(std::nullopt, ShareOutcome::Source::marked, 999);
        QVERIFY(snapshot().outcomes.isEmpty());
        // Both are given: the stored source is messages, from the outcome to restore, and not
        // marked.
        run(ShareOutcome { id, ShareOutcome::Source::messages, t0 }, ShareOutcome::Source::marked, id);
        QCOMPARE(snapshot().outcomes.value(id).source, ShareOutcome::Source::messages);
    }

    // Four touches each test one condition: old lies before the window, marked already has an
    // answer set by hand, call is not a shared link, and fresh alone qualifies for a new outcome.
    void refreshMessageReplies()
    {
        const qint64 a = add(person(QStringLiteral("A")));
        // The window opens ten days before t0, so the touch from twenty days ago is outside it and
        // the ones from five, two and one days ago are inside.
        const QDateTime since = t0.addDays(-10);
        qint64 old = 0, marked = 0, fresh = 0, call = 0;
        wait(store().write<void>([&](db::Connection &c) {
            old = Store::insertInteraction(
                c, a, t0.addDays(-20), Interaction::Kind::sharedLink, QString(), QString(), QString());
            marked = Store::insertInteraction(
                c, a, t0.addDays(-5), Interaction::Kind::sharedLink, QString(), QString(), QString());
            fresh = Store::insertInteraction(
                c, a, t0.addDays(-2), Interaction::Kind::sharedLink, QString(), QString(), QString());
            call = Store::insertInteraction(
                c, a, t0.addDays(-1), Interaction::Kind::call, QString(), QString(), QString());
            // Gives the touch outside the window an outcome of its own, dated nineteen days back,
            // so that a refresh that rewrote or dropped it would show.
            Table<ShareOutcome>::insert(
                c, ShareOutcome { old, ShareOutcome::Source::messages, t0.addDays(-19) });
            Table<ShareOutcome>::insert(c, ShareOutcome { marked, ShareOutcome::Source::notReplied, t0 });
        }));
        QList<qint64> offered;
        // The callback is offered the links to look up and answers with reply dates. It answers
        // for all four touches on purpose, to show that the store does its own filtering of what
        // comes back.
        const int stored = wait(store().refreshMessageReplies(
            since, [&](const QList<Contact> &, const QList<Interaction> &links) {
                for (const Interaction &link : links)
                    offered.append(*link.id);
                return QHash<qint64, QDateTime> { { marked, t0 }, { fresh, t0 }, { call, t0 }, { old, t0 } };
            }));
        // Only fresh counts: old and call were not offered, and marked keeps its answer.
        QCOMPARE(stored, 1);
        // Sorted so that the check does not depend on the order the links are offered in; marked
        // was inserted before fresh and has the lower id.
        std::sort(offered.begin(), offered.end());
        QCOMPARE(offered, (QList<qint64> { marked, fresh }));
        const Network n = snapshot();
        QCOMPARE(n.outcomes.value(marked).source, ShareOutcome::Source::notReplied);
        QCOMPARE(n.outcomes.value(fresh).source, ShareOutcome::Source::messages);
        QCOMPARE(n.outcomes.value(old).date, t0.addDays(-19)); // older window kept as it was
        QVERIFY(!n.outcomes.contains(call));

        // Clearing goes by source and ignores the window, so it removes the outcomes of old and
        // fresh. The one left is the notReplied set by hand.
        QCOMPARE(wait(store().clearMessageReplies()), 2);
        QCOMPARE(snapshot().outcomes.size(), 1);
    }

    // Replacing works per source: what one source reports never touches the rows of another.
    void replaceObservedTouches()
    {
        const qint64 a = add(person(QStringLiteral("A")));
        wait(store().replaceObservedTouches(ObservedTouch::Source::messages, [&](const QList<Contact> &) {
            return QHash<qint64, QDateTime> { { a, t0 } };
        }));
        // The answer names a person who exists and 999, who does not. The unknown one is dropped
        // rather than failing the write, hence one stored.
        const int stored = wait(store().replaceObservedTouches(
            ObservedTouch::Source::calendar, [&](const QList<Contact> &people) {
                return QHash<qint64, QDateTime> { { *people.first().id, t0.addDays(-1) }, { 999, t0 } };
            }));
        QCOMPARE(stored, 1);
        // One row from messages and one from calendar for the same person.
        QCOMPARE(snapshot().observedByContact.value(a).size(), 2);
        // With nothing to supply new rows, the calendar's are simply cleared.
        wait(store().replaceObservedTouches(ObservedTouch::Source::calendar, {}));
        QCOMPARE(snapshot().observedByContact.value(a).size(), 1);
        QCOMPARE(snapshot().observedByContact.value(a).first().source, ObservedTouch::Source::messages);
    }

    // A state marks every key given; no state takes the marks away. The key "z" was never marked
    // and is passed over.
    void markIdeas()
    {
        wait(store().markIdeas(
            { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }, IdeaMark::State::dismissed));
        QCOMPARE(snapshot().ideaMarks.size(), 3);
        wait(store().markIdeas(
            { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("z") }, std::nullopt));
        QCOMPARE(snapshot().ideaMarks.keys(), QList<QString> { QStringLiteral("c") });
    }

    void projects()
    {
        Project project;
        project.name = QStringLiteral("Meetup");
        // insertProject works on an open connection and does not start a write itself, so it is
        // wrapped in one here. That also lets callers combine it with other steps in a single
        // write.
        const qint64 id = wait(
            store().write<qint64>([=](db::Connection &c) { return Store::insertProject(c, project); }));
        wait(store().updateProject(id, Project::Status::done));
        Project stored = snapshot().projects.first();
        QCOMPARE(stored.status, Project::Status::done);
        // Saving trims the name, collapses inner spaces and drops the closing full stop, giving
        // "Big launch".
        stored.name = QStringLiteral("  Big   launch. ");
        wait(store().saveProject(stored));
        QCOMPARE(snapshot().projects.first().name, QStringLiteral("Big launch"));

        const auto removed = wait(store().write<std::optional<Project>>(
            [=](db::Connection &c) { return Store::removeProject(c, id); }));
        QVERIFY(removed);
        QVERIFY(snapshot().projects.isEmpty());
        // Comes back under its old id. The second attempt below finds that id in use and throws.
        wait(store().putBackProject(*removed));
        QCOMPARE(snapshot().projects.first().id, std::optional<qint64>(id));
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, wait(store().putBackProject(*removed)));
        Project gone = *removed;
        // Saving needs an existing row; it does not insert one.
        gone.id = 4242;
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, wait(store().saveProject(gone)));
    }

    // Setting a key again replaces its value, and removing reports whether the key was there.
    void settingsAndPins()
    {
        wait(store().setSetting(QStringLiteral("k"), QStringLiteral("one")));
        wait(store().setSetting(QStringLiteral("k"), QStringLiteral("two")));
        QCOMPARE(snapshot().settings.value(QStringLiteral("k")), QStringLiteral("two"));
        QVERIFY(wait(store().removeSetting(QStringLiteral("k"))));
        QVERIFY(!wait(store().removeSetting(QStringLiteral("k"))));

        // Unpinning with nothing stored still writes the key, with an empty list. Had no row been
        // written, the fallback "absent" would come back instead.
        wait(store().setPinned(QStringLiteral("person:3"), false));
        QCOMPARE(
            snapshot().settings.value(QStringLiteral("sidebar.pinned"), QStringLiteral("absent")), QString());

        // Holds a repeated pin, a line that is no pin and a project without a number. The next
        // change rewrites the list without them.
        wait(store().setSetting(QStringLiteral("sidebar.pinned"),
            QStringLiteral("person:3\nnonsense\ncircle:Friends\nperson:3\nproject:x\nproject:2")));
        // Already pinned, so it moves: the old place at the top is given up and person:3 goes to
        // the end.
        wait(store().setPinned(QStringLiteral("person:3"), true));
        QCOMPARE(snapshot().settings.value(QStringLiteral("sidebar.pinned")),
            QStringLiteral("circle:Friends\nproject:2\nperson:3"));
        wait(store().setPinned(QStringLiteral("circle:Friends"), false));
        QCOMPARE(snapshot().settings.value(QStringLiteral("sidebar.pinned")),
            QStringLiteral("project:2\nperson:3"));
    }

    // The store changes the pins with the same parser the sidebar reads them
    // with, so a line one of them keeps the other keeps too.
    void pinsReadAsTheSidebarReadsThem_data()
    {
        // The columns are the raw list as stored, the pin to change, whether to pin or unpin it,
        // and the list expected afterwards.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<QString>("expected");
        // Colons before the kind are skipped, and the lines are written back without them.
        QTest::newRow("leading colons") << ":person:3\n::project:2"
                                        << "circle:A" << true << "person:3\nproject:2\ncircle:A";
        // A circle without a name is no pin, neither as a stored line nor as the one to add, so
        // only person:1 is left.
        QTest::newRow("empty circle name") << "circle:\nperson:1"
                                           << "circle:" << true << "person:1";
        // Only the colon after the kind separates; later ones belong to the name. Pinned already,
        // the circle moves to the end.
        QTest::newRow("colons in a circle name") << "circle:a:b\nperson:1"
                                                 << "circle:a:b" << true << "person:1\ncircle:a:b";
        // Ids are compared as numbers: 007, 7 and +7 are one pin, so unpinning removes both lines,
        // and -0 is written back as 0.
        QTest::newRow("one pin, two spellings") << "person:007\nperson:7\nproject:-0"
                                                << "person:+7" << false << "project:0";
        // The whole line is dropped; it is not cut down to circle:a.
        QTest::newRow("line separator in a name")
            << QStringLiteral("circle:a\u2028b\nperson:1") << "person:2" << true << "person:1\nperson:2";
        // Kinds must be in lower case. Person:1 is dropped from the list, and PROJECT:3 adds
        // nothing.
        QTest::newRow("other letter case") << "Person:1\nperson:2"
                                           << "PROJECT:3" << true << "person:2";
    }

    void pinsReadAsTheSidebarReadsThem()
    {
        QFETCH(QString, stored);
        QFETCH(QString, pin);
        QFETCH(bool, pinned);
        QFETCH(QString, expected);
        // Stored as a plain setting, which keeps the odd lines as they are until setPinned reads
        // them.
        wait(store().setSetting(QStringLiteral("sidebar.pinned"), stored));
        wait(store().setPinned(pin, pinned));
        const QString written = snapshot().settings.value(QStringLiteral("sidebar.pinned"));
        QCOMPARE(written, expected);
        // Reading and writing the result once more changes nothing, so what the store wrote is
        // already in the form the parser produces.
        QCOMPARE(Pin::encodeList(Pin::decodeList(written)), written);
    }

    // A find is recognised by its key, so saving it again refreshes the row it already has instead
    // of adding another.
    void savedFinds()
    {
        auto save = [&](const QString &content, const QString &link, const QDateTime &at) {
            const QString key = Store::savedFindKey(content, link);
            return wait(store().write<SavedFind>(
                [=](db::Connection &c) { return Store::saveFind(c, key, at, content, link); }));
        };
        const SavedFind first
            = save(QStringLiteral("Old text"), QStringLiteral("https://www.example.com/post/"), t0);
        const SavedFind again
            = save(QStringLiteral("New text"), QStringLiteral("https://example.com/post"), t0.addDays(1));
        QCOMPARE(again.id, first.id);
        QCOMPARE(again.content, QStringLiteral("Old text"));
        QCOMPARE(snapshot().savedFinds.size(), 1);
        QCOMPARE(snapshot().savedFinds.first().savedAt, t0.addDays(1));

        // Without a link the text decides, whatever its letter case and spacing. Both texts share
        // their first 210 characters once spaces are collapsed, "a thought " and 200 times x, and
        // what follows, here "tail", no longer counts.
        const QString longText = QStringLiteral("A  Thought\n") + QString(200, QLatin1Char('x'));
        const SavedFind text = save(longText, QString(), t0);
        const SavedFind textAgain
            = save(QStringLiteral("a\tthought  ") + QString(200, QLatin1Char('x')) + QStringLiteral("tail"),
                QString(), t0.addDays(2));
        QCOMPARE(textAgain.id, text.id);
        QCOMPARE(snapshot().savedFinds.size(), 2);

        QVERIFY(wait(store().deleteSavedFind(*text.id)));
        // The deleted find was the same row as textAgain, so putting that copy back brings the
        // count to two again.
        wait(store().putBackSavedFind(textAgain));
        QCOMPARE(snapshot().savedFinds.size(), 2);
    }

    // Adds a feed whose entries include a repeated guid, one that is too old and one dated ahead,
    // then takes the source through a failed read, a good one, removal and undo.
    void feedSources()
    {
        FeedSource source;
        source.feedURL = QStringLiteral("https://example.com/feed");
        ParsedFeed parsed;
        parsed.title = QStringLiteral("Example");
        parsed.siteLink = QStringLiteral("https://example.com");
        // Sixty entries an hour apart, ten more than a source keeps. The oldest is 59 hours old,
        // so age plays no part in dropping any of these.
        for (int i = 0; i < 60; ++i)
            parsed.entries.append({ QStringLiteral("g%1").arg(i), QStringLiteral("T%1").arg(i), QString(),
                QString(), t0.addSecs(-3600 * i) });
        parsed.entries.append({ QStringLiteral("g0"), QStringLiteral("repeat"), QString(), QString(), t0 });
        parsed.entries.append(
            { QStringLiteral("old"), QStringLiteral("Old"), QString(), QString(), t0.addDays(-31) });
        parsed.entries.append(
            { QStringLiteral("future"), QStringLiteral("F"), QString(), QString(), t0.addDays(3) });

        const auto added = wait(store().addSource(source, t0, parsed));
        QVERIFY(added && added->id);
        QCOMPARE(added->lastFetched, std::optional<QDateTime>(t0));
        // The same feed address is already there, so the second add gives nothing back and stores
        // nothing.
        QVERIFY(!wait(store().addSource(source, t0, parsed)));

        Network n = snapshot();
        QCOMPARE(n.feedSources.size(), 1);
        QCOMPARE(n.feedItems.size(), 50);
        QCOMPARE(n.feedItems.first().guid, QStringLiteral("future"));
        // The entry is dated three days ahead but stored with the time of the read, so a feed
        // cannot keep an item on top by dating it in the future.
        QCOMPARE(n.feedItems.first().published, std::optional<QDateTime>(t0));
        // The entry past thirty days is left out, and of two entries with one guid the first is
        // used, so the title "repeat" never appears.
        for (const FeedItem &item : n.feedItems)
            QVERIFY(item.guid != QLatin1String("old") && item.title != QLatin1String("repeat"));

        // A problem and no feed stand for a failed read: the problem is recorded and the title is
        // blank at this point. The good read after it fills the title from the feed.
        wait(store().recordFetch(*added->id, t0.addDays(1), QStringLiteral("Offline"), std::nullopt));
        QCOMPARE(snapshot().feedSources.first().problem, QStringLiteral("Offline"));
        QCOMPARE(snapshot().feedSources.first().title, QString());
        wait(store().recordFetch(*added->id, t0.addDays(1), QString(), parsed));
        QCOMPARE(snapshot().feedSources.first().title, QStringLiteral("Example"));
        // A read that ends after its source was removed is ignored without an error.
        wait(store().recordFetch(777, t0, QString(), parsed));

        const QList<FeedItem> held = snapshot().feedItems;
        const auto removed = wait(store().write<std::optional<Store::RemovedSource>>(
            [id = *added->id](db::Connection &c) { return Store::removeSource(c, id); }));
        QVERIFY(removed);
        QCOMPARE(removed->items.size(), 50);
        QVERIFY(snapshot().feedItems.isEmpty());
        // A day later the oldest item is still only a few days old, so none ages out on the way
        // back.
        wait(store().putBackSource(*removed, t0.addDays(1)));
        QCOMPARE(snapshot().feedSources.first().id, added->id);
        // Put back with the items it held, each under its old id.
        QCOMPARE(snapshot().feedItems, held);
    }

    // None of these entries has a date, so their age counts from the read that first stored them.
    // The store also has to remember which ones it pruned, or each read of the same feed would
    // bring them back.
    void prunedItemsStayPruned()
    {
        FeedSource source;
        source.feedURL = QStringLiteral("https://undated.example.com/feed");
        ParsedFeed parsed;
        for (int i = 0; i < 60; ++i)
            parsed.entries.append({ QStringLiteral("u%1").arg(i), QStringLiteral("U%1").arg(i), QString(),
                QStringLiteral("https://undated.example.com/%1").arg(i), std::nullopt });
        const auto added = wait(store().addSource(source, t0, parsed));
        QVERIFY(added && added->id);
        QCOMPARE(snapshot().feedItems.size(), 50);

        // The ten over the cap are not stored again as new by the next read.
        wait(store().recordFetch(*added->id, t0.addSecs(14400), QString(), parsed));
        QCOMPARE(snapshot().feedItems.size(), 50);
        // All still carry the time of the first read, so the read four hours later neither
        // replaced nor refreshed them. The loop runs over a member of a temporary Network, which
        // stays alive until the loop ends.
        for (const FeedItem &item : snapshot().feedItems)
            QCOMPARE(item.fetchedAt, t0);

        // Thirty days on, every undated item has aged out, and reading the same entries, or the
        // same articles under new guids, brings none of them back.
        wait(store().recordFetch(*added->id, t0.addDays(31), QString(), parsed));
        QVERIFY(snapshot().feedItems.isEmpty());
        wait(store().recordFetch(*added->id, t0.addDays(31).addSecs(14400), QString(), parsed));
        QVERIFY(snapshot().feedItems.isEmpty());
        // Changes the guids and leaves the links, so an article can only be recognised by its
        // link.
        ParsedFeed renamed = parsed;
        for (ParsedFeed::Entry &entry : renamed.entries)
            entry.guid += QStringLiteral("-again");
        wait(store().recordFetch(*added->id, t0.addDays(32), QString(), renamed));
        QVERIFY(snapshot().feedItems.isEmpty());

        // A new entry is stored; the pruned ones the feed stopped listing are forgotten.
        ParsedFeed fresh;
        // The reverse case: the guid is an old one, but title and link are new. The guid alone is
        // enough to keep it out.
        fresh.entries.append({ QStringLiteral("u1"), QStringLiteral("Back"), QString(),
            QStringLiteral("https://undated.example.com/back"), std::nullopt });
        wait(store().recordFetch(*added->id, t0.addDays(33), QString(), fresh));
        QCOMPARE(snapshot().feedItems.size(), 0); // still listed: u1 stays pruned
        ParsedFeed other;
        other.entries.append({ QStringLiteral("n1"), QStringLiteral("New"), QString(),
            QStringLiteral("https://undated.example.com/new"), std::nullopt });
        // This feed no longer lists u1, which makes the store forget that it was pruned. Without
        // this read in between, the next one would still leave u1 out.
        wait(store().recordFetch(*added->id, t0.addDays(34), QString(), other));
        wait(store().recordFetch(*added->id, t0.addDays(35), QString(), fresh));
        // n1 stays although the last read did not list it: leaving a feed does not delete a stored
        // item. u1 comes first as the one read later, on day 35 against day 34.
        QCOMPARE(snapshot().feedItems.size(), 2);
        QCOMPARE(snapshot().feedItems.first().guid, QStringLiteral("u1"));

        // Put back long after, a source keeps none of its items past thirty days.
        const auto removed = wait(store().write<std::optional<Store::RemovedSource>>(
            [id = *added->id](db::Connection &c) { return Store::removeSource(c, id); }));
        QVERIFY(removed);
        QCOMPARE(removed->items.size(), 2);
        // By day 80 the two items are 46 and 45 days old, so the source returns without them.
        wait(store().putBackSource(*removed, t0.addDays(80)));
        QCOMPARE(snapshot().feedSources.size(), 1);
        QVERIFY(snapshot().feedItems.isEmpty());
    }

    // Applies five suggestions of different kinds in one go and then undoes them, with one of the
    // people they made already gone.
    void applyAndUnapplySuggestions()
    {
        Contact known = person(QStringLiteral("Kim"));
        known.tags = { QStringLiteral("ai") };
        known.role = QStringLiteral("Engineer");
        const qint64 kim = add(known);

        Suggestion newcomer;
        newcomer.firstName = QStringLiteral("  Lea ");
        newcomer.lastName = QStringLiteral("Stone");
        newcomer.role = QStringLiteral("CTO");
        newcomer.company = QStringLiteral("Acme");
        newcomer.metEvent = QStringLiteral("Demo day");
        // Half past eleven at night in UTC is already the 5th an hour further east, so the metDate
        // expected below shows that the day is not shifted to local time.
        newcomer.date = QDateTime(QDate(2026, 3, 4), QTime(23, 30), Qt::UTC);
        newcomer.note = QStringLiteral(" Met at the booth ");
        newcomer.addTags = { QStringLiteral("AI") };
        Suggestion first;
        first.contactId = kim;
        first.note = QStringLiteral("Talked about models");
        first.kind = Interaction::Kind::meeting;
        first.addTags = { QStringLiteral("Robots") };
        Suggestion second = first;
        second.note = QStringLiteral("Follow-up call");
        second.addTags = { QStringLiteral("drones") };
        // Offers only a tag Kim already has, in other letter case, and no note. It changes nothing
        // and logs no touch, yet it is used up like the others.
        Suggestion nothing;
        nothing.contactId = kim;
        nothing.addTags = { QStringLiteral("AI") };
        // Names no stored person and has a blank name, so applying it creates nobody.
        Suggestion nameless;
        nameless.firstName = QStringLiteral("   ");
        Suggestion dismissed;
        dismissed.contactId = kim;
        dismissed.note = QStringLiteral("never applied");

        const QList<qint64> ids
            = wait(store().addSuggestions({ newcomer, first, second, nothing, nameless, dismissed }));
        QCOMPARE(ids.size(), 6);
        QCOMPARE(snapshot().suggestions.at(0).addTags, QStringList { QStringLiteral("ai") });
        // Fetched before the dismissal, so it still holds all six, including one that is no longer
        // pending when they are applied.
        const QList<Suggestion> stored = snapshot().suggestions;
        QCOMPARE(wait(store().dismissSuggestions({ ids.at(5) })).size(), 1);
        QVERIFY(wait(store().dismissSuggestions({})).isEmpty());

        const Network before = snapshot();
        const Store::Applied applied = wait(store().applySuggestions(stored));
        // Six were passed in and five applied: the dismissed one is skipped because its row is
        // gone.
        QCOMPARE(applied.suggestions.size(), 5);
        QCOMPARE(applied.newPeople.size(), 1);
        // Kim's two notes became touches. The newcomer's note became the context of the meeting
        // instead, so no touch was logged for that person.
        QCOMPARE(applied.interactionIds.size(), 2);
        // Kim is kept once, as she was before the first of her suggestions, although three of them
        // name her. A copy taken between them would already hold a new tag.
        QCOMPARE(applied.peopleBefore.size(), 1);
        QCOMPARE(applied.peopleBefore.first().tags, QStringList { QStringLiteral("ai") });

        const Network after = snapshot();
        QVERIFY(after.suggestions.isEmpty());
        const Contact lea = *after.contact(applied.newPeople.first());
        QCOMPARE(lea.firstName, QStringLiteral("Lea"));
        QCOMPARE(lea.metDate, QStringLiteral("2026-03-04"));
        QCOMPARE(lea.metContext, QStringLiteral("Met at the booth"));
        QCOMPARE(lea.cadenceDays, 90);
        QCOMPARE(lea.tags, QStringList { QStringLiteral("ai") });
        QVERIFY(!after.historyByContact.contains(*lea.id));
        // The tags add up over the suggestions in the order applied, lower-cased, with "ai" not
        // repeated.
        QCOMPARE(after.contact(kim)->tags,
            (QStringList { QStringLiteral("ai"), QStringLiteral("robots"), QStringLiteral("drones") }));
        QCOMPARE(after.contact(kim)->role, QStringLiteral("Engineer"));

        // Undo after one of the new people was removed by hand.
        wait(store().removeContact(*lea.id));
        // The person already removed is passed over. Kim is set back to her earlier state, the
        // touches go and the five applied suggestions are pending again; the dismissed one is not.
        wait(store().unapplySuggestions(applied));
        const Network undone = snapshot();
        QCOMPARE(undone.contacts, QList<Contact> { *before.contact(kim) });
        QVERIFY(undone.historyByContact.isEmpty());
        QCOMPARE(undone.suggestions.size(), 5);
    }

    void applyRollsBackOnFailure()
    {
        const qint64 kim = add(person(QStringLiteral("Kim")));
        Suggestion s;
        s.contactId = kim;
        // The note is what makes applying insert a touch, and so what sets off the trigger below.
        s.note = QStringLiteral("note");
        wait(store().addSuggestions({ s }));
        const QList<Suggestion> stored = snapshot().suggestions;
        // A trigger makes the touch insert fail half way through.
        wait(store().write<void>([](db::Connection &c) {
            c.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON interaction BEGIN "
                                     "SELECT RAISE(ABORT, 'refused'); END"));
        }));
        QVERIFY_THROWS_EXCEPTION(db::DatabaseError, wait(store().applySuggestions(stored)));
        // The same rows with the same ids: the failure undid the whole write, and the suggestions
        // can be applied again.
        QCOMPARE(snapshot().suggestions, stored);
    }

    // A suggestion for a person who has since been removed has nothing left to refer to and is
    // dropped. One that would make a new person comes back.
    void putBackSuggestionsSkipsGonePeople()
    {
        const qint64 kim = add(person(QStringLiteral("Kim")));
        Suggestion forKim;
        forKim.contactId = kim;
        Suggestion forNew;
        forNew.firstName = QStringLiteral("New");
        wait(store().addSuggestions({ forKim, forNew }));
        const QList<Suggestion> removed = wait(store().dismissSuggestions(
            { snapshot().suggestions.at(0).id.value(), snapshot().suggestions.at(1).id.value() }));
        wait(store().removeContact(kim));
        wait(store().putBackSuggestions(removed));
        QCOMPARE(snapshot().suggestions.size(), 1);
        QCOMPARE(snapshot().suggestions.first().firstName, QStringLiteral("New"));
    }

    // Readings are stored by the hash of the text, one for each, so saving the same hash again
    // replaces version 1 with version 2.
    void noteReadings()
    {
        NoteReading reading;
        reading.textHash = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaa");
        reading.version = 1;
        reading.readAt = t0;
        NoteReading second = reading;
        second.version = 2;
        wait(store().saveNoteReadings({ reading }));
        wait(store().saveNoteReadings({ second }));
        QCOMPARE(snapshot().noteReadings.size(), 1);
        QCOMPARE(snapshot().noteReadings.begin()->version, 2);
        // The argument lists the hashes to keep, not those to delete, so an empty list removes
        // every reading.
        wait(store().pruneNoteReadings({ QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaa") }));
        QCOMPARE(snapshot().noteReadings.size(), 1);
        wait(store().pruneNoteReadings({}));
        QVERIFY(snapshot().noteReadings.isEmpty());
    }

    // The sample people are told apart from the user's own, so removing them leaves the one added
    // by hand under its old id, and no project stays behind.
    void sampleNetworkWrites()
    {
        const qint64 mine = add(person(QStringLiteral("Mine")));
        wait(store().loadSampleNetwork());
        QCOMPARE(snapshot().sampleCount(), 8);
        wait(store().removeSampleNetwork());
        const Network n = snapshot();
        QCOMPARE(n.contacts.size(), 1);
        QCOMPARE(n.contacts.first().id, std::optional<qint64>(mine));
        QVERIFY(n.projects.isEmpty());
    }
};

VELKA_TEST_GUILESS_MAIN(TestStoreWrites)
} // namespace tst_storewrites
#include "tst_storewrites.moc"
