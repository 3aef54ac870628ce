// Reviewed suggestions in a real encrypted store: the reading flow saves one batch, batches survive
// a restart, apply and its undo with an edit made in between, and a failed write said as such.

#include "notes/notesintake.h"
#include "notes/notesreadingflow.h"
#include "notes/reviewapply.h"
#include "notes/reviewbatch.h"
#include "platform/fakelanguagemodel.h"
#include "store/network.h"
#include "support/encryptedstore.h"
#include "support/testmain.h"

#include <QtTest>

namespace tst_reviewstore {

namespace {

Contact person(
    const QString &first, const QString &last, const QString &role = {}, const QString &company = {})
{
    Contact c;
    c.firstName = first;
    c.lastName = last;
    c.role = role;
    c.company = company;
    return c;
}

// Gives a reference into the store's current network, not a copy, so the tests call it afresh
// after each write instead of keeping the result.
const Network &snapshot(const EncryptedStore &fixture)
{
    return *fixture.store->network();
}

} // namespace

// init() gives each test a new, empty store, but m_intake belongs to the class and lives through
// all the tests. A test that left it marked as reading would make the next read() come back as
// busy, which is why the tests check isReading() or clear the mark themselves.
class TestReviewStore : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EncryptedStore> m_fixture;
    // Reports itself as unsupported and is passed to each reading here, so the names and sentences
    // the tests expect do not hang on a model's answer.
    std::shared_ptr<FakeLanguageModel> m_off
        = std::make_shared<FakeLanguageModel>(LanguageModel::State::unsupported);

    // Runs one whole reading and waits for its outcome. The date is fixed in UTC so that neither
    // the clock nor the time zone of the computer matters. The text in `about` comes back as the
    // batch title and as the event where someone new was met.
    NotesReadingFlow::Outcome read(const QString &notes, const QString &about = QStringLiteral("Standup"))
    {
        NotesReadingFlow::Input input;
        input.notes = notes;
        input.about = about;
        input.date = QDateTime(QDate(2026, 5, 4), QTime(10, 0), Qt::UTC);
        return await(
            NotesReadingFlow::run(*m_fixture->store, m_intake, input, m_off, QStringLiteral("Jo Doe")));
    }

    NotesIntake m_intake;

private Q_SLOTS:
    void init() { m_fixture = std::make_unique<EncryptedStore>(); }
    void cleanup() { m_fixture.reset(); }

    void readingSavesOneBatch()
    {
        const Contact ana = m_fixture->add(person(QStringLiteral("Ana"), QStringLiteral("Lopez")));
        // The first sentence matches the stored Ana by first name alone and becomes a row with her
        // id. The second names somebody the store does not have, so its row carries the name parts
        // and no contact id.
        const NotesReadingFlow::Outcome outcome
            = read(QStringLiteral("Ana is raising a seed round. Met Priya Raman, who builds robots."));
        QCOMPARE(outcome.kind, NotesReadingFlow::Outcome::Kind::done);
        QVERIFY(!m_intake.isReading());
        // The network holds suggestions as one flat list; pending() groups them into batches, and
        // the id of the group must be the one the flow reported.
        const QList<ReviewBatch> batches = ReviewBatch::pending(snapshot(*m_fixture).suggestions);
        QCOMPARE(batches.size(), 1);
        QCOMPARE(batches.first().id, outcome.batch);
        QCOMPARE(batches.first().title(), QStringLiteral("Standup"));
        const QList<Suggestion> &rows = batches.first().suggestions;
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).contactId, ana.id);
        QCOMPARE(rows.at(0).note, QStringLiteral("Ana is raising a seed round."));
        QVERIFY(!rows.at(1).contactId);
        QCOMPARE(rows.at(1).firstName, QStringLiteral("Priya"));
        QCOMPARE(rows.at(1).lastName, QStringLiteral("Raman"));
        QCOMPARE(rows.at(1).metEvent, QStringLiteral("Standup"));
    }

    void nothingFoundAndBusy()
    {
        // Nobody is named in this sentence, so there is nothing to save. The outcome is its own
        // kind rather than an empty batch reported as done.
        QCOMPARE(read(QStringLiteral("we should mark the date")).kind,
            NotesReadingFlow::Outcome::Kind::nothingFound);
        QVERIFY(!m_intake.isReading());
        // Stands in for a reading under way. Progress of 0 out of 0 still counts as reading,
        // because what matters is that a value is set, not its numbers.
        m_intake.setReading(NotesIntake::Progress { 0, 0 });
        QCOMPARE(read(QStringLiteral("Met Priya Raman.")).kind, NotesReadingFlow::Outcome::Kind::busy);
        // Has to be cleared by hand: the busy read() did not set this mark, and m_intake goes on
        // to the next test.
        m_intake.setReading(std::nullopt);
        // Covers both calls above: neither the empty reading nor the busy one may leave a row
        // behind.
        QVERIFY(snapshot(*m_fixture).suggestions.isEmpty());
    }

    // A refused write is reported with its sentence, never as done.
    void failedWriteIsSaid()
    {
        m_fixture->refuse({ QStringLiteral("suggestion") });
        const NotesReadingFlow::Outcome outcome = read(QStringLiteral("Met Priya Raman at the fair."));
        QCOMPARE(outcome.kind, NotesReadingFlow::Outcome::Kind::failed);
        QCOMPARE(outcome.failure, RefusedWrites::diskRefused());
        // The reading mark must be lifted on the failing path too, or every later reading would be
        // turned away as busy.
        QVERIFY(!m_intake.isReading());
        m_fixture->allow({ QStringLiteral("suggestion") });
        QVERIFY(m_fixture->catchUp());
        // Looked at only after the table takes writes again, so an empty list means that the
        // failed batch was neither kept in part nor written later.
        QVERIFY(snapshot(*m_fixture).suggestions.isEmpty());
    }

    void batchesSurviveARestart()
    {
        m_fixture->add(person(QStringLiteral("Ana"), QStringLiteral("Lopez")));
        const NotesReadingFlow::Outcome first
            = read(QStringLiteral("Ana is hiring."), QStringLiteral("Monday"));
        const NotesReadingFlow::Outcome second
            = read(QStringLiteral("Met Priya Raman."), QStringLiteral("Tuesday"));
        const QList<ReviewBatch> before = ReviewBatch::pending(snapshot(*m_fixture).suggestions);
        QCOMPARE(before.size(), 2);

        const QString path = m_fixture->dir.filePath(QStringLiteral("velka.sqlite"));
        // Lets the writes already started finish before the store is closed. Only the store is
        // dropped after that; the fixture stays, and with it the folder that holds the file.
        m_fixture->drain();
        m_fixture->store.reset();
        Store reopened(EncryptedStore::open(path));
        // The reopened store loads in the background, so its network must not be compared before
        // isLoaded() holds.
        QVERIFY(settle([&] { return reopened.isLoaded(); }));
        const QList<ReviewBatch> after = ReviewBatch::pending(reopened.network()->suggestions);
        // Compares whole batches, rows and order included. The order is that of the readings:
        // Monday's batch first, then Tuesday's.
        QCOMPARE(after, before);
        QCOMPARE(after.at(0).id, first.batch);
        QCOMPARE(after.at(1).id, second.batch);
        QCOMPARE(after.at(1).title(), QStringLiteral("Tuesday"));
    }

    // Undo takes back only what the apply changed, and only where it still holds what the apply
    // wrote: an edit made after the apply survives the undo.
    void undoKeepsLaterEdits_data()
    {
        QTest::addColumn<QString>("roleAfterEdit");
        QTest::addColumn<QString>("companyAfterEdit");
        QTest::addColumn<QStringList>("tagsAfterEdit");
        QTest::addColumn<QString>("roleUndone");
        QTest::addColumn<QString>("companyUndone");
        QTest::addColumn<QStringList>("tagsUndone");
        QTest::newRow("no edit: all back") << "CTO"
                                           << "Orbit" << QStringList { "ai", "robots" } << "Engineer"
                                           << "Acme" << QStringList { "ai" };
        QTest::newRow("role edited later stays")
            << "VP Engineering"
            << "Orbit" << QStringList { "ai", "robots" } << "VP Engineering"
            << "Acme" << QStringList { "ai" };
        // Tags are undone one by one, not as a list: the apply turns {ai} into {ai, robots}, the
        // user adds chess, and the undo takes out only robots, which leaves {ai, chess}.
        QTest::newRow("tag added later stays")
            << "CTO"
            << "Orbit" << QStringList { "ai", "robots", "chess" } << "Engineer"
            << "Acme" << QStringList { "ai", "chess" };
        // Each field is judged alone. The company no longer holds the applied Orbit, so Nimbus
        // stays, while the role still holds the applied CTO and goes back to Engineer.
        QTest::newRow("company edited later stays")
            << "CTO"
            << "Nimbus" << QStringList { "ai", "robots" } << "Engineer"
            << "Nimbus" << QStringList { "ai" };
    }
    void undoKeepsLaterEdits()
    {
        QFETCH(QString, roleAfterEdit);
        QFETCH(QString, companyAfterEdit);
        QFETCH(QStringList, tagsAfterEdit);
        Contact kim = person(
            QStringLiteral("Kim"), QStringLiteral("Ode"), QStringLiteral("Engineer"), QStringLiteral("Acme"));
        kim.tags = { QStringLiteral("ai") };
        kim = m_fixture->add(kim);

        // Built by hand instead of through read(), so that role, company and tag are known exactly
        // and differ from what Kim starts with.
        Suggestion s;
        s.batch = QStringLiteral("B");
        s.contactId = kim.id;
        s.kind = Interaction::Kind::meeting;
        s.note = QStringLiteral("Moving to Orbit as CTO");
        s.role = QStringLiteral("CTO");
        s.company = QStringLiteral("Orbit");
        s.addTags = { QStringLiteral("robots") };
        await(m_fixture->store->addSuggestions({ s }));
        QVERIFY(m_fixture->catchUp());
        const ReviewBatch batch = ReviewBatch::pending(snapshot(*m_fixture).suggestions).first();
        const QList<Suggestion> updates = ReviewApply::updates(batch, {});
        // The returned record is what unapplySuggestions() needs later to tell the applied values
        // from those the user wrote.
        const Store::Applied applied = await(m_fixture->store->applySuggestions(updates));
        QVERIFY(m_fixture->catchUp());
        QCOMPARE(ReviewApply::updatedNames(updates, applied, snapshot(*m_fixture)), QStringList { "Kim" });
        // Checked before the edit below, because in the first row that edit writes CTO itself and
        // would hide an apply that did nothing.
        QCOMPARE(snapshot(*m_fixture).contact(kim.id)->role, QStringLiteral("CTO"));

        // The user edits the person after applying, then an unrelated field too.
        await(m_fixture->store->updateContact(*kim.id, [&](Contact &c) {
            // In the row without an edit these are the very values the apply wrote, so the undo
            // still takes them back.
            c.role = roleAfterEdit;
            c.company = companyAfterEdit;
            c.tags = tagsAfterEdit;
            c.notes = QStringLiteral("Written after the apply");
        }));
        QVERIFY(m_fixture->catchUp());

        await(m_fixture->store->unapplySuggestions(applied));
        QVERIFY(m_fixture->catchUp());
        const Contact undone = *snapshot(*m_fixture).contact(kim.id);
        QTEST(undone.role, "roleUndone");
        QTEST(undone.company, "companyUndone");
        QTEST(undone.tags, "tagsUndone");
        QCOMPARE(undone.notes, QStringLiteral("Written after the apply"));
        // The undo leaves Kim without any history entry, and the suggestion is in the store to be
        // reviewed again.
        QVERIFY(!snapshot(*m_fixture).historyByContact.contains(*kim.id));
        QCOMPARE(snapshot(*m_fixture).suggestions.size(), 1);
    }

    // Someone deleted between the review and the apply gets nothing and is not named.
    void deletedPersonLeftOutOfTheNotice()
    {
        const Contact ana = m_fixture->add(person(QStringLiteral("Ana"), QStringLiteral("Lopez")));
        const Contact ben = m_fixture->add(person(QStringLiteral("Ben"), QStringLiteral("Okafor")));
        QCOMPARE(read(QStringLiteral("Ana is hiring. Ben is raising.")).kind,
            NotesReadingFlow::Outcome::Kind::done);
        const ReviewBatch batch = ReviewBatch::pending(snapshot(*m_fixture).suggestions).first();
        // The batch was copied before this removal, so it still holds Ben's row and updates() is
        // built from a list that is out of date. Applying it must still work for Ana.
        await(m_fixture->store->removeContact(*ben.id));
        QVERIFY(m_fixture->catchUp());
        const QList<Suggestion> updates = ReviewApply::updates(batch, {});
        const Store::Applied applied = await(m_fixture->store->applySuggestions(updates));
        QVERIFY(m_fixture->catchUp());
        QCOMPARE(
            ReviewApply::updatedNames(updates, applied, snapshot(*m_fixture)), QStringList { ana.firstName });
    }
};

VELKA_TEST_GUILESS_MAIN(TestReviewStore)
} // namespace tst_reviewstore
#include "tst_reviewstore.moc"
