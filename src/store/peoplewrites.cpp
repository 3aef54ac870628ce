/*
 * Turns changes to people and their circles into jobs for the shared database writer, each handing
 * back a future. The jobs capture their arguments by value, and none of them captures this object.
 * Edits read the stored row inside the job and write it back there, so they build on what earlier
 * jobs saved; saveContact instead writes the caller's whole record. Removal gathers the dependent
 * rows before deleting, and putBackContacts takes that same bundle to restore them. The circle
 * edits load everybody and rewrite just the people whose list changes.
 */
#include "store/peoplewrites.h"

#include "platform/clock.h"
#include "store/circlenames.h"
#include "store/contacttidy.h"
#include "store/samplenetwork.h"
#include "store/sqllist.h"

PeopleWrites::PeopleWrites(std::shared_ptr<db::DatabaseWriter> writer)
    : m_writer(std::move(writer))
{ }

// Reads what removing a person takes with it, then removes the person; the
// schema deletes the rows that refer to them.
static std::optional<PeopleWrites::RemovedContact> removeOne(db::Connection &connection, qint64 id)
{
    const std::optional<Contact> contact = Table<Contact>::fetchOne(connection, id);
    if (!contact)
        return std::nullopt;
    PeopleWrites::RemovedContact removed;
    removed.contact = *contact;
    removed.history = connection.fetchAll<Interaction>(
        QStringLiteral("SELECT * FROM interaction WHERE contactId = ?"), { id });
    // Outcomes point at an interaction, not at the person, so they can be found only through the
    // ids of the history just read.
    QList<qint64> historyIds;
    for (const Interaction &touch : std::as_const(removed.history)) {
        if (touch.id)
            historyIds.append(*touch.id);
    }
    // The IN list gets one placeholder per id, bound in the same order. Someone with no history
    // skips the query and keeps an empty outcomes list.
    if (!historyIds.isEmpty())
        removed.outcomes = connection.fetchAll<ShareOutcome>(
            QStringLiteral("SELECT * FROM shareOutcome WHERE interactionId IN (%1)")
                .arg(SqlList::placeholders(historyIds.size())),
            SqlList::arguments(historyIds));
    removed.jobChanges = connection.fetchAll<ProfileChange>(
        QStringLiteral("SELECT * FROM profileChange WHERE contactId = ?"), { id });
    // Has to follow the reads above, since the dependent rows can no longer be fetched once the
    // person is gone.
    Table<Contact>::deleteOne(connection, id);
    return removed;
}

QFuture<void> PeopleWrites::updateContact(qint64 id, std::function<void(Contact &)> change) const
{
    // The change runs inside the write job, possibly after this call has returned, so whatever it
    // captures must still be alive then. An id with no row ends the job without calling it.
    return m_writer->asyncWrite<void>([id, change = std::move(change)](db::Connection &connection) {
        std::optional<Contact> contact = Table<Contact>::fetchOne(connection, id);
        if (!contact)
            return;
        change(*contact);
        Table<Contact>::update(connection, *contact);
    });
}

QFuture<void> PeopleWrites::saveContact(const Contact &contact) const
{
    // Tidied before the job is queued, so the job holds a finished copy and later edits to the
    // caller's object have no effect on it.
    const Contact tidy = tidied(contact);
    return m_writer->asyncWrite<void>(
        [tidy](db::Connection &connection) { Table<Contact>::update(connection, tidy); });
}

QFuture<qint64> PeopleWrites::addContact(const Contact &contact) const
{
    Contact tidy = tidied(contact);
    // Any id the caller passed is dropped so that the row counts as new; insert fills in the new
    // id, which is why the lambda below is mutable and can return it.
    tidy.id.reset();
    return m_writer->asyncWrite<qint64>([tidy](db::Connection &connection) mutable {
        Table<Contact>::insert(connection, tidy);
        return *tidy.id;
    });
}

QFuture<std::optional<PeopleWrites::RemovedContact>> PeopleWrites::removeContact(qint64 id) const
{
    return m_writer->asyncWrite<std::optional<RemovedContact>>(
        [id](db::Connection &connection) { return removeOne(connection, id); });
}

QFuture<QList<PeopleWrites::RemovedContact>> PeopleWrites::removeContacts(const QList<qint64> &ids) const
{
    return m_writer->asyncWrite<QList<RemovedContact>>([ids](db::Connection &connection) {
        QList<RemovedContact> removed;
        // All removals share one job. Ids without a row are skipped, so the result can be shorter
        // than the input: for 4, 9, 4 with no person 9, the second 4 finds nobody either and one
        // entry comes back.
        for (qint64 id : ids) {
            if (std::optional<RemovedContact> one = removeOne(connection, id))
                removed.append(std::move(*one));
        }
        return removed;
    });
}

QFuture<void> PeopleWrites::putBackContacts(const QList<RemovedContact> &removed) const
{
    return m_writer->asyncWrite<void>([removed](db::Connection &connection) {
        // Works on a copy because insert takes records it may modify. The order matters: the
        // person goes in before the rows that name them, and the history before the outcomes that
        // name its interactions. Ids are left as they were, so those references still match.
        for (RemovedContact value : removed) {
            Table<Contact>::insert(connection, value.contact);
            for (Interaction &touch : value.history)
                Table<Interaction>::insert(connection, touch);
            for (const ShareOutcome &outcome : std::as_const(value.outcomes))
                Table<ShareOutcome>::insert(connection, outcome);
            for (ProfileChange &change : value.jobChanges)
                Table<ProfileChange>::insert(connection, change);
        }
    });
}

QFuture<void> PeopleWrites::setCadence(const QList<CadenceChange> &changes) const
{
    return m_writer->asyncWrite<void>([changes](db::Connection &connection) {
        // A person who no longer exists is passed over and the remaining changes are still
        // written. Fields other than these two keep their stored values.
        for (const CadenceChange &change : changes) {
            std::optional<Contact> contact = Table<Contact>::fetchOne(connection, change.id);
            if (!contact)
                continue;
            contact->cadenceDays = change.cadenceDays;
            contact->touchClockFrom = change.clockFrom;
            Table<Contact>::update(connection, *contact);
        }
    });
}

void PeopleWrites::joinCircle(db::Connection &connection, const QString &name, const QSet<qint64> &ids)
{
    const QList<Contact> people = Table<Contact>::fetchAll(connection);
    // Collected once, before any row changes, so each person is matched against the same list of
    // names.
    const QStringList known = CircleNames::knownNames(people);
    for (Contact person : people) {
        if (!person.id || !ids.contains(*person.id))
            continue;
        const QStringList circles = CircleNames::adding(name, person.circles, known);
        // An unchanged list means there is nothing to store, so the row is not rewritten.
        if (circles == person.circles)
            continue;
        person.circles = circles;
        Table<Contact>::update(connection, person);
    }
}

void PeopleWrites::leaveCircle(db::Connection &connection, const QString &name, const QSet<qint64> &ids)
{
    const QList<Contact> people = Table<Contact>::fetchAll(connection);
    for (Contact person : people) {
        // The name is compared exactly, including case: leaving "Family" does not touch someone
        // who carries "family".
        if (!person.id || !ids.contains(*person.id) || !person.circles.contains(name))
            continue;
        person.circles.removeAll(name);
        Table<Contact>::update(connection, person);
    }
}

QFuture<void> PeopleWrites::joinCircle(const QString &name, const QSet<qint64> &ids) const
{
    // The connection argument selects the static overload, which does the work and can also be
    // called from within another write.
    return m_writer->asyncWrite<void>(
        [name, ids](db::Connection &connection) { joinCircle(connection, name, ids); });
}

QFuture<void> PeopleWrites::leaveCircle(const QString &name, const QSet<qint64> &ids) const
{
    return m_writer->asyncWrite<void>(
        [name, ids](db::Connection &connection) { leaveCircle(connection, name, ids); });
}

// Unlike leaveCircle this looks at everybody, and it reports who was changed. The names are
// matched exactly here too.
QFuture<QList<qint64>> PeopleWrites::deleteCircle(const QString &name) const
{
    return m_writer->asyncWrite<QList<qint64>>([name](db::Connection &connection) {
        QList<qint64> changed;
        const QList<Contact> people = Table<Contact>::fetchAll(connection);
        for (Contact person : people) {
            if (!person.circles.contains(name))
                continue;
            person.circles.removeAll(name);
            Table<Contact>::update(connection, person);
            if (person.id)
                changed.append(*person.id);
        }
        return changed;
    });
}

QFuture<void> PeopleWrites::loadSampleNetwork() const
{
    // The time is taken when the job runs, not when it is queued.
    return m_writer->asyncWrite<void>(
        [](db::Connection &connection) { SampleNetwork::insert(connection, Clock::now()); });
}

QFuture<void> PeopleWrites::removeSampleNetwork() const
{
    return m_writer->asyncWrite<void>([](db::Connection &connection) { SampleNetwork::remove(connection); });
}
