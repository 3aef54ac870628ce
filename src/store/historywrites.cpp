/*
 * Stores and undoes changes to the touch history and to what hangs on it: replies, observed
 * touches and idea marks. The methods that return a future copy their arguments into a lambda and
 * hand it to the writer, while the static ones work on a connection the caller already has, so
 * they can join a larger write. unlogTouches reverses logTouches, and putBackInteraction reverses
 * deleteInteraction. The two methods that take a finder share one plan: read the people, ask the
 * finder, delete the earlier findings, then insert those that pass the checks.
 */
#include "store/historywrites.h"

#include "platform/clock.h"
#include "store/db/codec.h"
#include "store/sqllist.h"

#include <QSet>

HistoryWrites::HistoryWrites(std::shared_ptr<db::DatabaseWriter> writer)
    : m_writer(std::move(writer))
{ }

// Writes the mark of key, or clears it when no state is given.
static void markIdea(db::Connection &connection, const QString &key, std::optional<IdeaMark::State> state)
{
    // At most one mark exists per key: a new state replaces the old mark and its time, and no
    // state removes it.
    if (!state) {
        Table<IdeaMark>::deleteOne(connection, key);
        return;
    }
    IdeaMark mark;
    mark.key = key;
    mark.state = *state;
    mark.at = Clock::now();
    Table<IdeaMark>::upsert(connection, mark);
}

QFuture<QList<qint64>> HistoryWrites::logTouches(const QList<Touch> &touches,
    const std::optional<QString> &key, std::optional<IdeaMark::State> state) const
{
    // The captures are copies because the job may run after the caller's arguments are gone.
    // Touches and mark share the transaction, so an idea can't end up marked without the touches
    // logged for it.
    return m_writer->asyncWrite<QList<qint64>>([touches, key, state](db::Connection &connection) {
        QList<qint64> ids;
        // The ids keep the order of touches, so ids[i] belongs to touches[i]. unlogTouches takes
        // such a list to undo the logging.
        for (const Touch &touch : touches)
            ids.append(insertInteraction(
                connection, touch.contactId, Clock::now(), touch.kind, touch.note, QString(), QString()));
        // No key leaves the marks alone; a key without a state clears that key's mark.
        if (key)
            markIdea(connection, *key, state);
        return ids;
    });
}

QFuture<void> HistoryWrites::unlogTouches(
    const QList<qint64> &ids, const std::optional<QString> &key, std::optional<IdeaMark::State> state) const
{
    return m_writer->asyncWrite<void>([ids, key, state](db::Connection &connection) {
        // An empty list runs no delete, but the mark below is still set or cleared. The state
        // passed in is the one the idea should have after the undo, such as the one it had before.
        if (!ids.isEmpty())
            connection.execute(QStringLiteral("DELETE FROM interaction WHERE id IN (%1)")
                                   .arg(SqlList::placeholders(ids.size())),
                SqlList::arguments(ids));
        if (key)
            markIdea(connection, *key, state);
    });
}

// Leaves touch.id unset and relies on the insert to fill it in; the dereference at the end depends
// on that.
qint64 HistoryWrites::insertInteraction(db::Connection &connection, qint64 contactId, const QDateTime &date,
    Interaction::Kind kind, const QString &note, const QString &link, const QString &source)
{
    Interaction touch;
    touch.contactId = contactId;
    touch.date = date;
    touch.kind = kind;
    touch.note = note;
    touch.link = link;
    touch.source = source;
    Table<Interaction>::insert(connection, touch);
    return *touch.id;
}

QFuture<bool> HistoryWrites::deleteInteraction(qint64 id) const
{
    return m_writer->asyncWrite<bool>(
        [id](db::Connection &connection) { return Table<Interaction>::deleteOne(connection, id); });
}

QFuture<void> HistoryWrites::putBackInteraction(
    const Interaction &interaction, const std::optional<ShareOutcome> &outcome) const
{
    return m_writer->asyncWrite<void>([interaction, outcome](db::Connection &connection) {
        // What the lambda captured is const inside it, and the insert needs an object it can write
        // an id to, hence the copy.
        Interaction touch = interaction;
        Table<Interaction>::insert(connection, touch);
        // The outcome names its touch by interactionId, so the touch goes in first.
        if (outcome)
            Table<ShareOutcome>::insert(connection, *outcome);
    });
}

QFuture<void> HistoryWrites::editNote(qint64 id, const QString &note) const
{
    return m_writer->asyncWrite<void>([id, note](db::Connection &connection) {
        // The row is read and written back within one write, so no other job on the writer can
        // change it in between. A touch deleted in the meantime is left deleted and the future
        // finishes normally.
        std::optional<Interaction> touch = Table<Interaction>::fetchOne(connection, id);
        if (!touch)
            return;
        touch->note = note;
        Table<Interaction>::update(connection, *touch);
    });
}

void HistoryWrites::setReplied(db::Connection &connection, qint64 id,
    const std::optional<ShareOutcome> &restore, std::optional<ShareOutcome::Source> source,
    const QDateTime &date)
{
    // Deleting first means the inserts below never meet an earlier outcome of this touch. It is
    // also the whole effect when neither restore nor source is given.
    Table<ShareOutcome>::deleteOne(connection, id);
    // restore wins over source and goes in unchanged, with its own source and date; the source and
    // date arguments are then ignored.
    if (restore) {
        Table<ShareOutcome>::insert(connection, *restore);
        return;
    }
    if (!source)
        return;
    // The touch may have been deleted by now, and a reply to it would then belong to nothing.
    if (!Table<Interaction>::fetchOne(connection, id))
        return;
    ShareOutcome outcome;
    outcome.interactionId = id;
    outcome.source = *source;
    outcome.date = date;
    Table<ShareOutcome>::insert(connection, outcome);
}

QFuture<int> HistoryWrites::refreshMessageReplies(const QDateTime &since, ReplyFinder finder) const
{
    // The finder runs inside this job, so other writes wait until it returns. In exchange, the
    // people and links it sees are the ones the results are stored against.
    return m_writer->asyncWrite<int>([since, finder = std::move(finder)](db::Connection &connection) {
        const QList<Contact> people = Table<Contact>::fetchAll(connection);
        const QList<Interaction> sharedLinks = connection.fetchAll<Interaction>(
            QStringLiteral("SELECT * FROM interaction WHERE kind = 'shared-link' AND date >= ?"),
            { db::encodeDate(since) });
        // The finder may return any id; only those of links it was given are accepted.
        QSet<qint64> windowIds;
        for (const Interaction &touch : sharedLinks) {
            if (touch.id)
                windowIds.insert(*touch.id);
        }
        // Any source other than 'messages' counts as marked by hand and takes precedence over what
        // the finder reports.
        QSet<qint64> markedByHand;
        for (const db::Row &row : connection.fetchAll(
                 QStringLiteral("SELECT interactionId FROM shareOutcome WHERE source != 'messages'")))
            markedByHand.insert(row.integer(u"interactionId"));

        // Without a finder nothing is found, so the call just clears the replies from messages in
        // the window and gives 0.
        const QHash<qint64, QDateTime> found
            = finder ? finder(people, sharedLinks) : QHash<qint64, QDateTime>();
        QList<ShareOutcome> kept;
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            // If the finder returns 4, 7 and 9, the window holds 4 and 7, and 7 is marked by hand,
            // then only 4 is kept and the result is 1.
            if (!windowIds.contains(it.key()) || markedByHand.contains(it.key()))
                continue;
            ShareOutcome outcome;
            outcome.interactionId = it.key();
            outcome.source = ShareOutcome::Source::messages;
            outcome.date = it.value();
            kept.append(outcome);
        }

        // Must come before the inserts, or a reply found again would meet its earlier row. Replies
        // to touches dated before since are outside the window the finder was given, so they stay.
        connection.execute(
            QStringLiteral("DELETE FROM shareOutcome WHERE source = 'messages'\n"
                           "AND interactionId IN (SELECT id FROM interaction WHERE date >= ?)"),
            { db::encodeDate(since) });
        for (const ShareOutcome &outcome : std::as_const(kept))
            Table<ShareOutcome>::insert(connection, outcome);
        return int(kept.size());
    });
}

int HistoryWrites::clearMessageReplies(db::Connection &connection)
{
    // Unlike the refresh, this has no window: replies from messages go whatever the date of their
    // touch.
    connection.execute(QStringLiteral("DELETE FROM shareOutcome WHERE source = 'messages'"));
    // changes() reports on the latest statement, so nothing may run between it and the delete.
    return connection.changes();
}

QFuture<int> HistoryWrites::clearMessageReplies() const
{
    // Calls the static overload, chosen by its connection argument.
    return m_writer->asyncWrite<int>(
        [](db::Connection &connection) { return clearMessageReplies(connection); });
}

QFuture<int> HistoryWrites::replaceObservedTouches(
    ObservedTouch::Source source, ObservationFinder finder) const
{
    return m_writer->asyncWrite<int>([source, finder = std::move(finder)](db::Connection &connection) {
        const QList<Contact> people = Table<Contact>::fetchAll(connection);
        // Dates found for an id that isn't a stored person are dropped, so no observation is kept
        // for somebody who doesn't exist.
        QSet<qint64> ids;
        for (const Contact &person : people) {
            if (person.id)
                ids.insert(*person.id);
        }
        const QHash<qint64, QDateTime> found = finder ? finder(people) : QHash<qint64, QDateTime>();
        // Clears the source entirely, with no window, so a person the finder no longer reports
        // loses the observation. Other sources are untouched. An empty finder thus wipes this
        // source and gives 0.
        connection.execute(
            QStringLiteral("DELETE FROM observedTouch WHERE source = ?"), { storedValue(source) });
        // Counts the rows inserted, not the finder's results: three dates of which one is for an
        // unknown id give 2.
        int stored = 0;
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            if (!ids.contains(it.key()))
                continue;
            ObservedTouch touch;
            touch.contactId = it.key();
            touch.source = source;
            touch.date = it.value();
            Table<ObservedTouch>::insert(connection, touch);
            ++stored;
        }
        return stored;
    });
}

QFuture<void> HistoryWrites::markIdeas(const QStringList &keys, std::optional<IdeaMark::State> state) const
{
    // One state goes to the whole list within a single transaction, so the keys change together;
    // no state clears their marks.
    return m_writer->asyncWrite<void>([keys, state](db::Connection &connection) {
        for (const QString &key : keys)
            markIdea(connection, key, state);
    });
}
