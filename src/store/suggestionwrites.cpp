/*
 * Stores suggestions, turns reviewed ones into changes to people and their history, and can take
 * those changes back. Applying deletes the suggestion rows and returns an Applied, which holds
 * those rows, the ids of what was inserted and each changed person before and after. Undoing
 * compares that record with what is stored now, so later edits survive, and then puts the
 * suggestions back. The work runs in lambdas handed to the shared writer, which capture their
 * arguments by value because they may run after the caller has returned.
 */
#include "store/suggestionwrites.h"

#include "platform/clock.h"
#include "store/contactfield.h"
#include "store/contacttidy.h"
#include "store/historywrites.h"
#include "store/sqllist.h"

#include <QMap>

#include <algorithm>

namespace {

// The person as they are now, with what the apply changed taken back: a field goes back only
// where the apply changed it and it still holds what the apply wrote, so an edit made after the
// apply stays. The tags the apply added are taken out again; tags added since stay.
Contact unapplied(const Contact &current, const Contact &before, const Contact &after)
{
    Contact out = current;
    // Example: the apply changed a role from "A" to "B". If it is still "B" it goes back to "A";
    // if someone has since made it "C", it stays "C".
    const auto field = [&](auto member) {
        if (before.*member != after.*member && current.*member == after.*member)
            out.*member = before.*member;
    };
    for (const ContactField &each : ContactField::all()) {
        if (each.text)
            field(each.text);
        else if (each.list != &Contact::tags)
            field(each.list);
    }
    // With the tags untouched since the apply, the old list comes back whole, including its order
    // and anything normalizing had changed. Otherwise only the added tags are removed: before "x",
    // after "x, y" and now "x, y, z" gives "x, z".
    if (current.tags == after.tags) {
        out.tags = before.tags;
    } else {
        for (const QString &tag : after.tags) {
            if (!before.tags.contains(tag))
                out.tags.removeAll(tag);
        }
    }
    return out;
}

} // namespace

SuggestionWrites::SuggestionWrites(std::shared_ptr<db::DatabaseWriter> writer)
    : m_writer(std::move(writer))
{ }

QFuture<QList<qint64>> SuggestionWrites::addSuggestions(const QList<Suggestion> &suggestions) const
{
    return m_writer->asyncWrite<QList<qint64>>([suggestions](db::Connection &connection) {
        QList<qint64> ids;
        // Each suggestion is copied because the insert writes the new row id into it, and that id
        // is what gets returned. An id the caller had set is cleared first, so the ids come back
        // in the order of the input.
        for (Suggestion suggestion : suggestions) {
            suggestion.id.reset();
            suggestion.addTags = normalizedTags(suggestion.addTags);
            Table<Suggestion>::insert(connection, suggestion);
            ids.append(*suggestion.id);
        }
        return ids;
    });
}

QFuture<SuggestionWrites::Applied> SuggestionWrites::applySuggestions(const QList<Suggestion> &reviewed) const
{
    return m_writer->asyncWrite<Applied>([reviewed](db::Connection &connection) {
        Applied applied;
        QMap<qint64, Contact> before;
        QMap<qint64, Contact> after;
        for (const Suggestion &suggestion : reviewed) {
            if (!suggestion.id)
                continue;
            // A suggestion no longer stored was applied or dismissed already. Since the row is
            // deleted below, one listed twice also takes effect only once.
            const std::optional<Suggestion> stored = Table<Suggestion>::fetchOne(connection, *suggestion.id);
            if (!stored)
                continue;
            // The stored row is kept for undo, not the reviewed one, so undoing brings back the
            // suggestion without the reviewer's edits. The changes below use the reviewed values.
            applied.suggestions.append(*stored);
            Table<Suggestion>::deleteOne(connection, *suggestion.id);

            const QString note = suggestion.note.trimmed();
            if (!suggestion.contactId) {
                const QString firstName = suggestion.firstName.trimmed();
                // A new person needs a first name. Without one nobody is added, but the suggestion
                // is already used up and returns only through undo.
                if (firstName.isEmpty())
                    continue;
                Contact person;
                person.firstName = firstName;
                person.lastName = suggestion.lastName;
                person.company = suggestion.company;
                person.role = suggestion.role;
                person.metEvent = suggestion.metEvent;
                // The day is taken in UTC, so a suggestion dated 23:30 at UTC-5 gives the
                // following day.
                person.metDate = suggestion.date.toUTC().date().toString(Qt::ISODate);
                person.metContext = note;
                person.tags = normalizedTags(suggestion.addTags);
                person.cadenceDays = 90;
                person.createdAt = Clock::now();
                person.isSample = false;
                person = tidied(person);
                Table<Contact>::insert(connection, person);
                applied.newPeople.append(*person.id);
                continue;
            }

            std::optional<Contact> person = Table<Contact>::fetchOne(connection, *suggestion.contactId);
            if (!person)
                continue;
            // The note becomes a history entry even if nothing else about the person changes; its
            // id is enough to undo it, so the person need not be recorded as changed.
            if (!note.isEmpty())
                applied.interactionIds.append(HistoryWrites::insertInteraction(
                    connection, *person->id, suggestion.date, suggestion.kind, note, QString(), QString()));
            const QString role = suggestion.role.trimmed();
            const QString company = suggestion.company.trimmed();
            const QStringList tags = normalizedTags(person->tags + suggestion.addTags);
            // An empty role or company means "no change", so a suggestion cannot clear either of
            // them.
            const bool roleSame = role.isEmpty() || role == person->role;
            const bool companySame = company.isEmpty() || company == person->company;
            if (roleSame && companySame && tags == person->tags)
                continue;
            // Several suggestions may concern one person. The first snapshot is kept here, while
            // the insert into the after map below overwrites, so together they span the whole
            // apply: role "A" to "B" to "C" is recorded as "A" and "C".
            if (!before.contains(*person->id))
                before.insert(*person->id, *person);
            if (!role.isEmpty())
                person->role = role;
            if (!company.isEmpty())
                person->company = company;
            person->tags = tags;
            // The tidied record is what gets stored, so it is also what must go into the after
            // map; the untidied one could differ from the row and make undo take a field for a
            // later edit.
            const Contact written = tidied(*person);
            Table<Contact>::update(connection, written);
            after.insert(*written.id, written);
        }
        applied.peopleBefore = before.values();
        applied.peopleAfter = after.values();
        return applied;
    });
}

QFuture<void> SuggestionWrites::unapplySuggestions(const Applied &applied) const
{
    return m_writer->asyncWrite<void>([applied](db::Connection &connection) {
        if (!applied.interactionIds.isEmpty())
            connection.execute(QStringLiteral("DELETE FROM interaction WHERE id IN (%1)")
                                   .arg(SqlList::placeholders(applied.interactionIds.size())),
                SqlList::arguments(applied.interactionIds));
        if (!applied.newPeople.isEmpty())
            connection.execute(QStringLiteral("DELETE FROM contact WHERE id IN (%1)")
                                   .arg(SqlList::placeholders(applied.newPeople.size())),
                SqlList::arguments(applied.newPeople));
        for (const Contact &person : applied.peopleBefore) {
            if (!person.id)
                continue;
            // One deleted meanwhile stays deleted.
            const std::optional<Contact> current = Table<Contact>::fetchOne(connection, *person.id);
            if (!current)
                continue;
            // Both lists are filled for the same people by the apply. For an Applied without a
            // matching after record, the person is written back whole as they were before, which
            // also overwrites later edits.
            const auto left = std::find_if(applied.peopleAfter.cbegin(), applied.peopleAfter.cend(),
                [&](const Contact &c) { return c.id == person.id; });
            const Contact undone
                = left != applied.peopleAfter.cend() ? unapplied(*current, person, *left) : person;
            if (undone != *current)
                Table<Contact>::update(connection, undone);
        }
        // This comes last so that the check for a stored person sees the contacts as the undo
        // leaves them.
        putBackSuggestions(connection, applied.suggestions);
    });
}

QFuture<QList<Suggestion>> SuggestionWrites::dismissSuggestions(const QList<qint64> &ids) const
{
    // With no ids there is nothing to remove, so no write is queued and the future is already
    // finished.
    if (ids.isEmpty())
        return QtFuture::makeReadyFuture(QList<Suggestion>());
    return m_writer->asyncWrite<QList<Suggestion>>([ids](db::Connection &connection) {
        const QString marks = SqlList::placeholders(ids.size());
        // The rows are read before they are deleted, since the caller needs them to put the
        // suggestions back. Ids that are not stored are simply missing from the result.
        const QList<Suggestion> removed = connection.fetchAll<Suggestion>(
            QStringLiteral("SELECT * FROM suggestion WHERE id IN (%1)").arg(marks), SqlList::arguments(ids));
        connection.execute(
            QStringLiteral("DELETE FROM suggestion WHERE id IN (%1)").arg(marks), SqlList::arguments(ids));
        return removed;
    });
}

// Works on the caller's connection, so undoing an apply can include it in its own transaction. The
// suggestions keep their ids, which lets ids held from before the removal match again.
void SuggestionWrites::putBackSuggestions(db::Connection &connection, const QList<Suggestion> &suggestions)
{
    for (Suggestion suggestion : suggestions) {
        if (suggestion.contactId && !Table<Contact>::fetchOne(connection, *suggestion.contactId))
            continue;
        Table<Suggestion>::insert(connection, suggestion);
    }
}

QFuture<void> SuggestionWrites::putBackSuggestions(const QList<Suggestion> &suggestions) const
{
    return m_writer->asyncWrite<void>(
        [suggestions](db::Connection &connection) { putBackSuggestions(connection, suggestions); });
}

QFuture<void> SuggestionWrites::saveNoteReadings(const QList<NoteReading> &readings) const
{
    return m_writer->asyncWrite<void>([readings](db::Connection &connection) {
        // A reading whose key is already stored updates that row, so reading the same note again
        // does not add a second one.
        for (const NoteReading &reading : readings)
            Table<NoteReading>::save(connection, reading);
    });
}

QFuture<void> SuggestionWrites::pruneNoteReadings(const QSet<QString> &keep) const
{
    return m_writer->asyncWrite<void>([keep](db::Connection &connection) {
        // The hashes are compared in memory, so the size of the kept set is not bound by SQLite's
        // limit on variables. An empty set removes every reading.
        for (const db::Row &row : connection.fetchAll(QStringLiteral("SELECT textHash FROM noteReading"))) {
            const QString hash = row.text(u"textHash");
            if (!keep.contains(hash))
                Table<NoteReading>::deleteOne(connection, hash);
        }
    });
}
