// A snapshot brought up to date with what a commit changed must be the
// snapshot a whole fetch reads: checked after every step of seeded random
// sequences of writes to a real encrypted database.

#include "store/appdatabase.h"
#include "store/databasekey.h"
#include "store/network.h"
#include "store/setting.h"
#include "store/table.h"
#include "support/testmain.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>

namespace tst_networkchanges {

namespace {

// The first field in which two snapshots differ, for the failure message.
QString firstDifference(const Network &a, const Network &b)
{
    // Compared in a fixed order, so when several fields differ only the first of them is named. An
    // empty result means that none of the fields compared here differ.
    if (a.contacts != b.contacts)
        return QStringLiteral("contacts");
    if (a.projects != b.projects)
        return QStringLiteral("projects");
    if (a.historyByContact != b.historyByContact)
        return QStringLiteral("historyByContact");
    if (a.ideaMarks != b.ideaMarks)
        return QStringLiteral("ideaMarks");
    if (a.settings != b.settings)
        return QStringLiteral("settings");
    if (a.observedByContact != b.observedByContact)
        return QStringLiteral("observedByContact");
    if (a.noteReadings != b.noteReadings)
        return QStringLiteral("noteReadings");
    if (a.outcomes != b.outcomes)
        return QStringLiteral("outcomes");
    if (a.profileChanges != b.profileChanges)
        return QStringLiteral("profileChanges");
    if (a.savedFinds != b.savedFinds)
        return QStringLiteral("savedFinds");
    if (a.feedSources != b.feedSources)
        return QStringLiteral("feedSources");
    if (a.feedItems != b.feedItems)
        return QStringLiteral("feedItems");
    if (a.suggestions != b.suggestions)
        return QStringLiteral("suggestions");
    return QString();
}

// A few names and instants, so that people share names and touches share
// instants: the orders' ties are where patching goes wrong.
const QStringList firstNames
    = { QStringLiteral("Ann"), QStringLiteral("ann"), QStringLiteral("Bo"), QStringLiteral("Émile"),
          QStringLiteral("Zoë"), QStringLiteral("item 10"), QStringLiteral("item 9"), QString() };
// The empty entry here and the one in firstNames can be drawn together, so one pair in 24 gives a
// person with no name at all.
const QStringList lastNames = { QString(), QStringLiteral("Lee"), QStringLiteral("Okafor") };

// Six results are possible: 1, 2 or 3 March 2026, at 9:00 or 10:00 UTC. With 40 writes before the
// first comparison, equal dates are sure to be common.
QDateTime instant(QRandomGenerator &random)
{
    return QDateTime(QDate(2026, 3, 1 + random.bounded(3)), QTime(9 + random.bounded(2), 0), Qt::UTC);
}

// Makes random writes to the database and names each one for the failure message. Every choice
// comes from one seeded generator, so a failing seed can be run again. The writes mix Table calls
// with plain SQL, so the commit's report has to cover both. One removed touch is remembered
// between calls so that a later write can put it back.
class Writes
{
public:
    explicit Writes(quint32 seed)
        : m_random(seed)
    { }

    // One random write of a step; several may share a transaction.
    QString apply(db::Connection &c)
    {
        // Draws 0 to 21, so the default case stands for 21 alone, and logging a touch is three
        // times as likely as a case with one number. Cases that need a person or a touch and find
        // none mostly add one instead, which keeps an emptied database filling up again.
        switch (m_random.bounded(22)) {
        case 0:
        case 1:
            return addPerson(c);
        case 2: {
            const auto id = any(c, QStringLiteral("contact"));
            if (!id)
                return addPerson(c);
            // The id was read on this same connection a moment ago, so the row is there and the
            // optional can be dereferenced. The new names can equal the old ones, which makes an
            // update that alters nothing.
            Contact person = *Table<Contact>::fetchOne(c, *id);
            person.firstName = pick(firstNames);
            person.lastName = pick(lastNames);
            Table<Contact>::update(c, person);
            return QStringLiteral("rename person %1").arg(*id);
        }
        case 3: {
            const auto id = any(c, QStringLiteral("contact"));
            if (!id)
                return addPerson(c);
            // Plain SQL that touches neither name, so the person's contents change while the names
            // stay. Only City 0 to City 4 occur, so the row may already hold the value.
            c.execute(QStringLiteral("UPDATE contact SET city = ?1 WHERE id = ?2"),
                { QStringLiteral("City %1").arg(m_random.bounded(5)), *id });
            return QStringLiteral("move person %1").arg(*id);
        }
        case 4: {
            const auto id = any(c, QStringLiteral("contact"));
            if (!id)
                return addPerson(c);
            // Only the person's row is named here. What belongs to them goes by the foreign keys'
            // cascade, and the patched snapshot must lose it too.
            Table<Contact>::deleteOne(c, *id);
            return QStringLiteral("remove person %1 and all that is theirs").arg(*id);
        }
        case 5:
        case 6:
        case 7:
            return logTouch(c);
        case 8: {
            const auto id = any(c, QStringLiteral("interaction"));
            if (!id)
                return logTouch(c);
            // A new date can move the touch to another place within its person's history, or into
            // a tie with a neighbour, so replacing the entry where it stood is not enough.
            c.execute(QStringLiteral("UPDATE interaction SET date = ?1, note = ?2 WHERE id = ?3"),
                { instant(m_random), QStringLiteral("changed"), *id });
            return QStringLiteral("redate touch %1").arg(*id);
        }
        case 9: {
            const auto id = any(c, QStringLiteral("interaction"));
            const auto person = any(c, QStringLiteral("contact"));
            // Both ids are drawn before the check, and either may be missing: there can be people
            // without touches.
            if (!id || !person)
                return logTouch(c);
            // Two histories change, but the row afterwards names only its new person. The patch
            // has to take the touch out of the history it was in before as well. The person drawn
            // may also be the one who already has it.
            c.execute(
                QStringLiteral("UPDATE interaction SET contactId = ?1 WHERE id = ?2"), { *person, *id });
            return QStringLiteral("give touch %1 to person %2").arg(*id).arg(*person);
        }
        case 10: {
            const auto id = any(c, QStringLiteral("interaction"));
            if (!id)
                return logTouch(c);
            // Read before the delete, because case 11 needs the full record with its id. Only the
            // latest removed touch is kept.
            m_removed = Table<Interaction>::fetchOne(c, *id);
            Table<Interaction>::deleteOne(c, *id);
            return QStringLiteral("remove touch %1").arg(*id);
        }
        case 11: {
            // The person may have been removed since the touch was, and a touch needs an existing
            // person to belong to.
            if (!m_removed || !Table<Contact>::fetchOne(c, m_removed->contactId))
                return logTouch(c);
            // The exchange empties m_removed, so the same touch is not inserted a second time
            // under the id it still carries.
            Interaction back = *std::exchange(m_removed, std::nullopt);
            Table<Interaction>::insert(c, back);
            return QStringLiteral("put back touch %1").arg(*back.id);
        }
        case 12: {
            const auto id = any(c, QStringLiteral("contact"));
            if (!id)
                return addPerson(c);
            // One statement can delete many rows, or none when the person has no touches. The
            // person stays, so the patch must leave an emptied history in the same form as a whole
            // fetch does.
            c.execute(QStringLiteral("DELETE FROM interaction WHERE contactId = ?1"), { *id });
            return QStringLiteral("clear the history of person %1").arg(*id);
        }
        case 13: {
            const auto id = any(c, QStringLiteral("interaction"));
            if (!id)
                return logTouch(c);
            // An answer belongs to a touch, not directly to a person. The same touch can be drawn
            // again in a later step, hence the upsert.
            ShareOutcome outcome;
            outcome.interactionId = *id;
            outcome.source
                = m_random.bounded(2) ? ShareOutcome::Source::marked : ShareOutcome::Source::messages;
            outcome.date = instant(m_random);
            Table<ShareOutcome>::upsert(c, outcome);
            return QStringLiteral("answer to touch %1").arg(*id);
        }
        case 14: {
            const auto id = any(c, QStringLiteral("contact"));
            if (!id)
                return addPerson(c);
            // Writes to two tables for one person. The observed touch is upserted, as the same
            // person and source can come up again, while profile changes are inserted and so add
            // up.
            ObservedTouch touch;
            touch.contactId = *id;
            touch.source
                = m_random.bounded(2) ? ObservedTouch::Source::calendar : ObservedTouch::Source::messages;
            touch.date = instant(m_random);
            Table<ObservedTouch>::upsert(c, touch);
            ProfileChange change;
            change.contactId = *id;
            change.newCompany = QStringLiteral("Company %1").arg(m_random.bounded(4));
            change.date = instant(m_random);
            Table<ProfileChange>::insert(c, change);
            return QStringLiteral("observe person %1").arg(*id);
        }
        case 15: {
            const auto id = any(c, QStringLiteral("contact"));
            // No fallback here: with no people, contactId stays empty and the suggestion is stored
            // without a person. The description then says person 0.
            Suggestion suggestion;
            suggestion.batch = QStringLiteral("batch");
            suggestion.contactId = id;
            suggestion.note = QStringLiteral("suggested");
            suggestion.date = instant(m_random);
            suggestion.createdAt = instant(m_random);
            Table<Suggestion>::insert(c, suggestion);
            return QStringLiteral("suggest for person %1").arg(id.value_or(0));
        }
        case 16: {
            // The random number in the address keeps sources apart. The insert fills in source.id,
            // which the items need, so the source must go in first. The items' guids are 0, 1 and
            // 2 under each source, so a guid alone does not identify an item.
            FeedSource source;
            source.feedURL = QStringLiteral("https://example.com/%1").arg(m_random.generate());
            source.addedAt = instant(m_random);
            Table<FeedSource>::insert(c, source);
            for (int i = 0; i < 3; ++i) {
                FeedItem item;
                item.sourceId = *source.id;
                item.guid = QString::number(i);
                item.title = QStringLiteral("Item %1").arg(i);
                item.published = instant(m_random);
                item.fetchedAt = instant(m_random);
                Table<FeedItem>::insert(c, item);
            }
            return QStringLiteral("add feed %1").arg(*source.id);
        }
        case 17: {
            const auto id = any(c, QStringLiteral("feedSource"));
            // Nothing is written in this case, so a step can also check that a patch leaves a
            // snapshot as it was.
            if (!id)
                return QStringLiteral("no feed to remove");
            Table<FeedSource>::deleteOne(c, *id);
            return QStringLiteral("remove feed %1 and its items").arg(*id);
        }
        case 18: {
            // With just four keys, later draws overwrite or delete earlier settings. About one
            // draw in three deletes, possibly a key that was never set. The mark is not deleted
            // with its setting, so it can outlive it.
            const QString key = QStringLiteral("key%1").arg(m_random.bounded(4));
            if (m_random.bounded(3) == 0) {
                Table<Setting>::deleteOne(c, key);
                return QStringLiteral("forget setting %1").arg(key);
            }
            Table<Setting>::upsert(c, Setting { key, QString::number(m_random.generate()) });
            IdeaMark mark;
            mark.key = QStringLiteral("intro:%1").arg(key);
            mark.at = instant(m_random);
            Table<IdeaMark>::upsert(c, mark);
            return QStringLiteral("set setting and mark %1").arg(key);
        }
        case 19: {
            // Three tables that have nothing to do with each other change in one write. Projects
            // share five names, and readings share six hashes, so a reading is often replaced
            // where a project is always added.
            Project project;
            project.name = QStringLiteral("Project %1").arg(m_random.bounded(5));
            project.createdAt = instant(m_random);
            Table<Project>::insert(c, project);
            SavedFind find;
            find.content = QStringLiteral("find");
            find.savedAt = instant(m_random);
            Table<SavedFind>::insert(c, find);
            NoteReading reading;
            reading.textHash = QString::number(m_random.bounded(6));
            reading.version = 1;
            reading.readAt = instant(m_random);
            Table<NoteReading>::upsert(c, reading);
            return QStringLiteral("add a project, a find and a reading");
        }
        case 20: {
            // All three ids are drawn before anything is deleted, so they can coincide: draws of
            // 4, 4 and 7 remove two people. With no people each id is 0, which matches no row
            // SQLite numbered itself.
            QVariantList ids;
            for (int i = 0; i < 3; ++i)
                ids << QVariant::fromValue(any(c, QStringLiteral("contact")).value_or(0));
            c.execute(QStringLiteral("DELETE FROM contact WHERE id IN (?1, ?2, ?3)"), ids);
            return QStringLiteral("remove up to three people at once");
        }
        default: {
            const auto id = any(c, QStringLiteral("contact"));
            if (!id)
                return addPerson(c);
            // The record is copied before the delete and goes back in with its id still set. The
            // delete takes the person's history with it, so the patch must drop that history even
            // though the person is there again when the transaction ends.
            Contact person = *Table<Contact>::fetchOne(c, *id);
            Table<Contact>::deleteOne(c, *id);
            person.lastName = pick(lastNames);
            Table<Contact>::insert(c, person);
            return QStringLiteral("remove person %1 and put them back new").arg(*id);
        }
        }
    }

private:
    // The list must not be empty, since at() needs a valid index.
    QString pick(const QStringList &list) { return list.at(m_random.bounded(int(list.size()))); }

    // A random row id of a table, or nothing when it is empty.
    std::optional<qint64> any(db::Connection &c, const QString &table)
    {
        // Counts the rows, then skips a random number of them. With 5 rows the offset is 0 to 4,
        // and an offset of 2 gives the third lowest rowid. Ordering by rowid makes the same draw
        // find the same row on every run. The table name is put into the text because SQL cannot
        // bind a name as a parameter.
        const qint64 count
            = c.fetchValue(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong();
        if (count == 0)
            return std::nullopt;
        return c
            .fetchValue(
                QStringLiteral("SELECT rowid FROM \"%1\" ORDER BY rowid LIMIT 1 OFFSET ?1").arg(table),
                { m_random.bounded(count) })
            .toLongLong();
    }

    // Where the other cases end up when there is nobody to write about; it needs no existing row
    // itself. The insert fills in person.id, which the description reads.
    QString addPerson(db::Connection &c)
    {
        Contact person;
        person.firstName = pick(firstNames);
        person.lastName = pick(lastNames);
        person.createdAt = instant(m_random);
        Table<Contact>::insert(c, person);
        return QStringLiteral("add person %1").arg(*person.id);
    }

    // Falls back to addPerson, never to itself, so a case that finds no touch in an empty database
    // still ends after one write.
    QString logTouch(db::Connection &c)
    {
        const auto id = any(c, QStringLiteral("contact"));
        if (!id)
            return addPerson(c);
        Interaction touch;
        touch.contactId = *id;
        touch.date = instant(m_random);
        touch.kind = Interaction::allKinds().at(m_random.bounded(int(Interaction::allKinds().size())));
        touch.note = QStringLiteral("note");
        Table<Interaction>::insert(c, touch);
        return QStringLiteral("log touch %1 with person %2").arg(*touch.id).arg(*id);
    }

    // Drives both which write is made and what it holds, so adding or removing a draw anywhere
    // changes all that follows for a seed.
    QRandomGenerator m_random;
    // Set by case 10 and emptied by case 11; lives across steps and transactions.
    std::optional<Interaction> m_removed;
};

} // namespace

// Each test writes to a database of its own and compares two ways to the same snapshot. A commit
// reaches the observer, which merges it into m_changes; write() hands that out and empties it;
// patch() applies it to the snapshot taken before the write; fetch() reads everything anew for
// comparison.
class TestNetworkChanges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init and cleanup around every test function and every data row, so each seed
    // starts with an empty database.
    void init();
    void cleanup();
    void patchedSnapshotsEqualWholeFetches_data();
    void patchedSnapshotsEqualWholeFetches();
    void rowsThatWentWithAPersonAreDroppedUnreported();
    void unchangedPartsAreShared();
    void aSchemaChangeIsReadWhole();

private:
    // Runs a write and returns everything its commit reported.
    db::Commit write(const std::function<void(db::Connection &)> &fn)
    {
        // The lock is taken only after the write, because the observer locks the same mutex to
        // store the commit. The result counts on the observer having run by the time the write
        // returns. If fn throws, the exception leaves from here and m_changes is not taken.
        m_database->writer()->write<void>(fn);
        std::lock_guard lock(m_mutex);
        // Leaves an empty commit behind, so the next result holds only what the next write
        // reported.
        return std::exchange(m_changes, db::Commit());
    }
    Network fetch()
    {
        return read([](db::Connection &c) { return Network::fetch(c); });
    }
    // The snapshot given must be the one from just before the changes; anything that changed in
    // between and is not in them would be missed.
    Network patch(const Network &previous, const db::Commit &changes)
    {
        return read([&](db::Connection &c) { return Network::fetchChanges(c, previous, changes); });
    }
    Network read(const std::function<Network(db::Connection &)> &fn)
    {
        // Reads go through the writer that made the commit, so they see its result.
        return m_database->writer()->read<Network>(fn);
    }

    // Declared before the database, so it is destroyed after it, and the files are no longer in
    // use when the directory is deleted.
    QTemporaryDir m_dir;
    std::optional<AppDatabase> m_database;
    int m_files = 0;
    // The handle that cleanup needs to take the observer off again.
    int m_observer = 0;
    // Guards m_changes, which the observer fills and the tests read.
    std::mutex m_mutex;
    db::Commit m_changes;
};

void TestNetworkChanges::init()
{
    // The counter gives each run a new file, such as changes-1.sqlite and then changes-2.sqlite,
    // as all runs share one directory.
    m_database = AppDatabase::openEncrypted(
        m_dir.filePath(QStringLiteral("changes-%1.sqlite").arg(++m_files)), DatabaseKey::systemRandom(32));
    // Merges instead of assigning, so nothing is lost if more than one commit arrives before
    // write() collects them.
    m_observer = m_database->writer()->addCommitObserver([this](const db::Commit &commit) {
        std::lock_guard lock(m_mutex);
        m_changes.merge(commit);
    });
}

void TestNetworkChanges::cleanup()
{
    // The observer holds a pointer to this object and goes first, so that it is not called during
    // closing. The writer belongs to the database, so both calls must come before the reset.
    m_database->writer()->removeCommitObserver(m_observer);
    m_database->writer()->close();
    m_database.reset();
}

void TestNetworkChanges::patchedSnapshotsEqualWholeFetches_data()
{
    // QFETCH finds the columns by these names, and the cells must have exactly these types, hence
    // the u on each seed.
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("writesPerStep");
    QTest::newRow("one write a commit, seed 1") << 1u << 1;
    QTest::newRow("one write a commit, seed 2") << 2u << 1;
    QTest::newRow("one write a commit, seed 3") << 3u << 1;
    QTest::newRow("up to four writes a commit, seed 4") << 4u << 4;
    QTest::newRow("up to four writes a commit, seed 5") << 5u << 4;
}

void TestNetworkChanges::patchedSnapshotsEqualWholeFetches()
{
    QFETCH(quint32, seed);
    QFETCH(int, writesPerStep);
    Writes writes(seed);
    // A generator apart from the one in writes: it decides only how many writes a step has. With
    // writesPerStep 1, bounded(1) gives 0 and the count is 1; with 4 the count is 1 to 4.
    QRandomGenerator steps(seed);
    // Some people with history first, so removals have something to take.
    write([&](db::Connection &c) {
        for (int i = 0; i < 40; ++i)
            writes.apply(c);
    });
    Network snapshot = fetch();
    // Counts compared steps that end with some history. Of 250 steps five are failed writes, so it
    // can reach 245; the check at the end keeps a run with hardly any history from passing.
    int stepsWithHistory = 0;
    for (int step = 0; step < 250; ++step) {
        QStringList done;
        db::Commit changes;
        // True for steps 49, 99, 149, 199 and 249.
        if (step % 50 == 49) {
            // A write that fails leaves nothing behind, and reports nothing.
            changes = db::Commit();
            try {
                write([&](db::Connection &c) {
                    done << writes.apply(c);
                    // Thrown after the write was made, so there is something to roll back.
                    throw std::runtime_error("undone");
                });
            } catch (const std::runtime_error &) { }
            // The exception skipped the exchange in write(), so m_changes is read directly. It was
            // emptied by the last successful write and must still be empty. The snapshot stays
            // valid because the database is unchanged, and the lock ends with this block, before
            // the next write needs it.
            std::lock_guard lock(m_mutex);
            QVERIFY(m_changes.isEmpty());
            continue;
        }
        changes = write([&](db::Connection &c) {
            const int count = 1 + steps.bounded(writesPerStep);
            for (int i = 0; i < count; ++i)
                done << writes.apply(c);
        });
        const Network patched = patch(snapshot, changes);
        const Network whole = fetch();
        QVERIFY2(patched == whole,
            qPrintable(QStringLiteral("step %1 (%2): %3 differ")
                           .arg(step)
                           .arg(done.join(QStringLiteral("; ")), firstDifference(patched, whole))));
        // The next step patches the patched snapshot, not the fetched one, so a single snapshot is
        // carried through the whole sequence.
        snapshot = patched;
        if (!snapshot.historyByContact.isEmpty())
            ++stepsWithHistory;
    }
    // People with history were there along the way.
    QVERIFY(stepsWithHistory > 100);
}

// Rows deleted by a foreign key's cascade need not be reported: told only
// of the person, the patch still drops everything that was theirs.
void TestNetworkChanges::rowsThatWentWithAPersonAreDroppedUnreported()
{
    // Zero means not yet set, as SQLite numbers rows from 1. The first pass of the loop stores
    // Ann's id, and the second, for Bo, leaves it alone.
    qint64 ann = 0;
    write([&](db::Connection &c) {
        for (const QString &name : { QStringLiteral("Ann"), QStringLiteral("Bo") }) {
            Contact person;
            person.firstName = name;
            Table<Contact>::insert(c, person);
            ann = ann ? ann : *person.id;
            Interaction touch;
            touch.contactId = *person.id;
            Table<Interaction>::insert(c, touch);
            // The outcome hangs on the touch and the touch on the person, so removing the person
            // reaches it only through two cascades. Bo gets the same rows as Ann, to show that a
            // patch does not drop too much.
            Table<ShareOutcome>::insert(c,
                ShareOutcome { *touch.id, ShareOutcome::Source::marked,
                    QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC) });
            Table<ObservedTouch>::insert(c,
                ObservedTouch { *person.id, ObservedTouch::Source::calendar,
                    QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC) });
            ProfileChange change;
            change.contactId = *person.id;
            Table<ProfileChange>::insert(c, change);
            Suggestion suggestion;
            suggestion.batch = QStringLiteral("b");
            suggestion.contactId = *person.id;
            Table<Suggestion>::insert(c, suggestion);
        }
    });
    const Network before = fetch();
    const db::Commit reported = write([&](db::Connection &c) { Table<Contact>::deleteOne(c, ann); });
    // Built by hand as the least a commit could say: one table and one row, with no word of the
    // touches, outcomes or other rows that went along.
    db::Commit personOnly;
    personOnly.changedTables = { QStringLiteral("contact") };
    personOnly.changedRows.insert(QStringLiteral("contact"), { ann });
    const Network whole = fetch();
    // Confirms that the cascade took place. Had Ann's outcome stayed behind, there would be two,
    // and the comparison below would prove nothing about dropped rows.
    QCOMPARE(whole.contacts.size(), 1);
    QCOMPARE(whole.outcomes.size(), 1);
    // Both reports are applied to the same earlier snapshot and must lead to the same result.
    for (const db::Commit &changes : { reported, personOnly }) {
        const Network after = patch(before, changes);
        QVERIFY2(after == whole, qPrintable(firstDifference(after, whole)));
    }
}

void TestNetworkChanges::unchangedPartsAreShared()
{
    write([](db::Connection &c) {
        Contact ann;
        ann.firstName = QStringLiteral("Ann");
        Table<Contact>::insert(c, ann);
        Interaction touch;
        touch.contactId = *ann.id;
        Table<Interaction>::insert(c, touch);
    });
    const Network before = fetch();
    const db::Commit changes = write([](db::Connection &c) {
        Table<Setting>::upsert(c, Setting { QStringLiteral("a"), QStringLiteral("b") });
    });
    // Makes sure the commit names the settings alone; a report that also named people would give a
    // reason to read them again.
    QCOMPARE(changes.changedTables, QStringList { QStringLiteral("setting") });
    const Network after = patch(before, changes);
    QCOMPARE(after.settings.value(QStringLiteral("a")), QStringLiteral("b"));
    // The people and their history were not read again.
    QCOMPARE(after.contacts.constData(), before.contacts.constData());
    // Equal contents would not be enough, as a second read would give those too. Sharing is
    // checked on the data itself: by address for the contacts, and here by asking the container
    // whether both still use one copy.
    QVERIFY(after.historyByContact.isSharedWith(before.historyByContact));
}

void TestNetworkChanges::aSchemaChangeIsReadWhole()
{
    write([](db::Connection &c) {
        Contact ann;
        ann.firstName = QStringLiteral("Ann");
        Table<Contact>::insert(c, ann);
    });
    const Network before = fetch();
    const db::Commit changes = write([](db::Connection &c) {
        // Creating a table is what marks the commit as a schema change; the rename after it is an
        // ordinary change in the same transaction.
        c.execute(QStringLiteral("CREATE TABLE scratch (id INTEGER PRIMARY KEY)"));
        c.execute(QStringLiteral("UPDATE contact SET firstName = 'Bo'"));
    });
    QVERIFY(changes.schemaChanged);
    // Told nothing of the rename, a patch that reads everything still sees it.
    db::Commit withoutRows = changes;
    // The copy keeps schemaChanged and loses the row ids, so only that flag can lead the patch to
    // Bo's new name.
    withoutRows.changedRows.clear();
    const Network after = patch(before, withoutRows);
    QCOMPARE(after.contacts.first().firstName, QStringLiteral("Bo"));
    QVERIFY(after == fetch());
}

VELKA_TEST_GUILESS_MAIN(TestNetworkChanges)
} // namespace tst_networkchanges
#include "tst_networkchanges.moc"
