#include "store/network.h"

#include "store/setting.h"

#include <QCollator>
#include <QMultiHash>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

template <class R> QList<R> fetchOrdered(db::Connection &connection, const QString &orderBy)
{
    return connection.fetchAll<R>(
        QStringLiteral("SELECT * FROM \"%1\" ORDER BY %2").arg(R::tableName, orderBy));
}

// People in name order. Each full name's collation key is made once and the
// keys are compared (the same order as comparing the names with the
// collator, without collating each name again at every comparison); the
// sort is stable.
QList<Contact> sortedByName(QList<Contact> contacts)
{
    const QCollator collator = Contact::nameCollator();
    QList<QCollatorSortKey> keys;
    keys.reserve(contacts.size());
    for (const Contact &contact : std::as_const(contacts))
        keys.append(collator.sortKey(contact.fullName()));
    QList<qsizetype> order(contacts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
        [&](qsizetype a, qsizetype b) { return keys.at(a).compare(keys.at(b)) < 0; });
    QList<Contact> sorted;
    sorted.reserve(contacts.size());
    for (const qsizetype index : std::as_const(order))
        sorted.append(std::move(contacts[index]));
    return sorted;
}

// Puts one person's history, read in ascending id, newest first, entries of
// the same instant staying in ascending id. Histories logged as they happen
// come in oldest first; any order is sorted.
void orderNewestFirst(QList<Interaction> &history)
{
    const qsizetype count = history.size();
    QList<qint64> instants;
    instants.reserve(count);
    bool newestFirst = true;
    for (const Interaction &entry : std::as_const(history)) {
        const qint64 instant = entry.date.toMSecsSinceEpoch();
        if (!instants.isEmpty() && instant > instants.constLast())
            newestFirst = false;
        instants.append(instant);
    }
    if (newestFirst)
        return;
    // Which entry goes to each place (a stable sort of the places, so equal
    // instants keep their id order), then every entry moved once along the
    // cycles of that permutation.
    QList<qsizetype> from(count);
    std::iota(from.begin(), from.end(), 0);
    std::stable_sort(
        from.begin(), from.end(), [&](qsizetype a, qsizetype b) { return instants.at(a) > instants.at(b); });
    QList<bool> placed(count, false);
    Interaction *entries = history.data();
    for (qsizetype start = 0; start < count; ++start) {
        if (placed.at(start) || from.at(start) == start)
            continue;
        Interaction held = std::move(entries[start]);
        qsizetype at = start;
        while (from.at(at) != start) {
            entries[at] = std::move(entries[from.at(at)]);
            placed[at] = true;
            at = from.at(at);
        }
        entries[at] = std::move(held);
        placed[at] = true;
    }
}

// Every interaction grouped by person, each person's history newest first,
// entries of the same instant in ascending id. How many touches each person
// has is counted first (from the index on the person's id), so every list is
// made at its final size and each row is decoded straight into its place;
// the rows are then read in id order (asking SQLite for the date order of a
// large table made its sorter spill to encrypted temporary files) and each
// person's short list is put in order on its own.
QHash<qint64, QList<Interaction>> historyNewestFirst(db::Connection &connection)
{
    QHash<qint64, QList<Interaction>> historyByContact;
    connection.forEachRow(
        QStringLiteral("SELECT \"contactId\", count(*) FROM \"interaction\" GROUP BY \"contactId\""), {},
        [&](const db::Row &row) {
            QList<Interaction> history;
            history.reserve(row.value(1).toLongLong());
            historyByContact.insert(row.value(0).toLongLong(), std::move(history));
        });

    qint64 lastContact = 0;
    QList<Interaction> *history = nullptr;
    connection.forEachRow(
        QStringLiteral("SELECT * FROM \"interaction\" ORDER BY \"id\""), {}, [&](const db::Row &row) {
            Interaction entry = Interaction::decode(row);
            if (!history || entry.contactId != lastContact) {
                // Only a row written since the count (none, within one read
                // access) adds a person; the pointer is taken again after it.
                lastContact = entry.contactId;
                history = &historyByContact[lastContact];
            }
            history->append(std::move(entry));
        });
    for (QList<Interaction> &entries : historyByContact)
        orderNewestFirst(entries);
    // A person whose count was read but whose rows were not has no key.
    for (auto it = historyByContact.begin(); it != historyByContact.end();)
        it = it->isEmpty() ? historyByContact.erase(it) : std::next(it);
    return historyByContact;
}

// Whether a sorts before b in the people's order: by name, people of the
// same name in ascending id (the order the stable sort of the id-ordered
// rows gives).
bool beforeByName(const QCollator &collator, const Contact &a, const Contact &b)
{
    const int byName = collator.compare(a.fullName(), b.fullName());
    if (byName != 0)
        return byName < 0;
    return a.id.value_or(0) < b.id.value_or(0);
}

// Whether a comes before b in one person's history: newer first, entries of
// the same instant in ascending id.
bool newerFirst(const Interaction &a, const Interaction &b)
{
    const qint64 instantA = a.date.toMSecsSinceEpoch();
    const qint64 instantB = b.date.toMSecsSinceEpoch();
    if (instantA != instantB)
        return instantA > instantB;
    return a.id.value_or(0) < b.id.value_or(0);
}

template <class K, class R> QHash<K, R> keyed(const QList<R> &rows, K R::*key)
{
    QHash<K, R> byKey;
    byKey.reserve(rows.size());
    for (const R &row : rows)
        byKey.insert(row.*key, row);
    return byKey;
}

void readContacts(db::Connection &connection, Network &network)
{
    network.contacts = sortedByName(Table<Contact>::fetchAll(connection));
}

void readHistory(db::Connection &connection, Network &network)
{
    network.historyByContact = historyNewestFirst(connection);
}

void readProjects(db::Connection &connection, Network &network)
{
    network.projects = fetchOrdered<Project>(connection, QStringLiteral("\"createdAt\""));
}

void readIdeaMarks(db::Connection &connection, Network &network)
{
    network.ideaMarks = keyed(Table<IdeaMark>::fetchAll(connection), &IdeaMark::key);
}

void readSettings(db::Connection &connection, Network &network)
{
    const QList<Setting> rows = Table<Setting>::fetchAll(connection);
    QHash<QString, QString> settings;
    settings.reserve(rows.size());
    for (const Setting &setting : rows)
        settings.insert(setting.key, setting.value);
    network.settings = std::move(settings);
}

void readObservedTouches(db::Connection &connection, Network &network)
{
    QHash<qint64, QList<ObservedTouch>> observedByContact;
    for (const ObservedTouch &touch : Table<ObservedTouch>::fetchAll(connection))
        observedByContact[touch.contactId].append(touch);
    network.observedByContact = std::move(observedByContact);
}

void readNoteReadings(db::Connection &connection, Network &network)
{
    network.noteReadings = keyed(Table<NoteReading>::fetchAll(connection), &NoteReading::textHash);
}

void readOutcomes(db::Connection &connection, Network &network)
{
    network.outcomes = keyed(Table<ShareOutcome>::fetchAll(connection), &ShareOutcome::interactionId);
}

void readProfileChanges(db::Connection &connection, Network &network)
{
    network.profileChanges
        = fetchOrdered<ProfileChange>(connection, QStringLiteral("\"date\" DESC, \"id\" DESC"));
}

void readSavedFinds(db::Connection &connection, Network &network)
{
    network.savedFinds = fetchOrdered<SavedFind>(connection, QStringLiteral("\"savedAt\" DESC, \"id\" DESC"));
}

void readFeedSources(db::Connection &connection, Network &network)
{
    network.feedSources = fetchOrdered<FeedSource>(connection, QStringLiteral("\"addedAt\", \"id\""));
}

void readFeedItems(db::Connection &connection, Network &network)
{
    QList<FeedItem> feedItems = Table<FeedItem>::fetchAll(connection);
    std::stable_sort(feedItems.begin(), feedItems.end(), FeedItem::newestFirst);
    network.feedItems = std::move(feedItems);
}

void readSuggestions(db::Connection &connection, Network &network)
{
    network.suggestions = fetchOrdered<Suggestion>(connection, QStringLiteral("\"createdAt\", \"id\""));
}

// Each record table (its name in lower case, as commits report it) and how
// its part of the snapshot is read whole, in the order fetch reads them.
struct TableReader
{
    QString table;
    void (*read)(db::Connection &, Network &);
};

const QList<TableReader> &tableReaders()
{
    // Never destroyed: a writer thread may still patch a snapshot while the
    // process exits.
    static const QList<TableReader> *const readers = new QList<TableReader> {
        { QStringLiteral("contact"), readContacts },
        { QStringLiteral("interaction"), readHistory },
        { QStringLiteral("project"), readProjects },
        { QStringLiteral("ideamark"), readIdeaMarks },
        { QStringLiteral("setting"), readSettings },
        { QStringLiteral("observedtouch"), readObservedTouches },
        { QStringLiteral("notereading"), readNoteReadings },
        { QStringLiteral("shareoutcome"), readOutcomes },
        { QStringLiteral("profilechange"), readProfileChanges },
        { QStringLiteral("savedfind"), readSavedFinds },
        { QStringLiteral("feedsource"), readFeedSources },
        { QStringLiteral("feeditem"), readFeedItems },
        { QStringLiteral("suggestion"), readSuggestions },
    };
    return *readers;
}

const QString contactTable = QStringLiteral("contact");
const QString interactionTable = QStringLiteral("interaction");

// Beyond this many changed people and touches, reading everything again is
// about as quick as patching, and simpler.
constexpr qsizetype patchLimit = 5000;

// The rows of a table with these ids, in one statement.
template <class R> QList<R> fetchByIds(db::Connection &connection, const QSet<qint64> &ids)
{
    QStringList list;
    list.reserve(ids.size());
    for (const qint64 id : ids)
        list.append(QString::number(id));
    return connection.fetchAll<R>(
        QStringLiteral("SELECT * FROM \"%1\" WHERE \"id\" IN (SELECT \"value\" FROM json_each(?1))")
            .arg(R::tableName),
        { QLatin1Char('[') + list.join(QLatin1Char(',')) + QLatin1Char(']') });
}

// Brings the people up to date with the changed rows; the ids of the people
// whose rows are gone.
QSet<qint64> patchContacts(db::Connection &connection, Network &network, const QSet<qint64> &ids)
{
    const QList<Contact> rows = fetchByIds<Contact>(connection, ids);
    QSet<qint64> gone = ids;
    for (const Contact &row : rows)
        gone.remove(row.id.value_or(0));

    const bool listed = std::any_of(network.contacts.cbegin(), network.contacts.cend(),
        [&](const Contact &contact) { return contact.id && ids.contains(*contact.id); });
    if (listed)
        network.contacts.removeIf(
            [&](const Contact &contact) { return contact.id && ids.contains(*contact.id); });
    if (rows.isEmpty())
        return gone;
    const QCollator collator = Contact::nameCollator();
    for (const Contact &row : rows) {
        const auto at = std::upper_bound(network.contacts.cbegin(), network.contacts.cend(), row,
            [&](const Contact &a, const Contact &b) { return beforeByName(collator, a, b); });
        network.contacts.insert(at - network.contacts.cbegin(), row);
    }
    return gone;
}

// Brings the histories up to date with the changed touch rows; whether any
// of them is gone.
bool patchHistory(db::Connection &connection, Network &network, const QSet<qint64> &ids)
{
    if (ids.isEmpty())
        return false;
    const QList<Interaction> rows = fetchByIds<Interaction>(connection, ids);

    // The people whose lists change: where the rows were, and where they are now.
    QSet<qint64> owners;
    QSet<qint64> unplaced = ids;
    for (const Interaction &row : rows) {
        owners.insert(row.contactId);
        const auto found = network.historyByContact.constFind(row.contactId);
        if (found == network.historyByContact.cend())
            continue;
        for (const Interaction &entry : found.value()) {
            if (entry.id == row.id) {
                unplaced.remove(*row.id);
                break;
            }
        }
    }
    if (!unplaced.isEmpty()) {
        // New rows, deleted ones and ones moved to another person: look
        // through every history once.
        for (auto it = network.historyByContact.cbegin(); it != network.historyByContact.cend(); ++it) {
            for (const Interaction &entry : it.value()) {
                if (entry.id && unplaced.contains(*entry.id)) {
                    owners.insert(it.key());
                    break;
                }
            }
        }
    }

    for (const qint64 owner : std::as_const(owners)) {
        QList<Interaction> history = network.historyByContact.value(owner);
        history.removeIf([&](const Interaction &entry) { return entry.id && ids.contains(*entry.id); });
        for (const Interaction &row : rows) {
            if (row.contactId != owner)
                continue;
            history.insert(
                std::upper_bound(history.cbegin(), history.cend(), row, newerFirst) - history.cbegin(), row);
        }
        if (history.isEmpty())
            network.historyByContact.remove(owner);
        else
            network.historyByContact.insert(owner, std::move(history));
    }
    return rows.size() < ids.size();
}

// Each table and the tables whose rows reference it by a foreign key, in
// lower case.
QMultiHash<QString, QString> referencingTables(db::Connection &connection)
{
    QMultiHash<QString, QString> children;
    const QList<db::Row> rows = connection.fetchAll(
        QStringLiteral("SELECT lower(m.\"name\"), lower(f.\"table\") FROM \"sqlite_master\" AS m, "
                       "pragma_foreign_key_list(m.\"name\") AS f WHERE m.\"type\" = 'table'"));
    for (const db::Row &row : rows)
        children.insert(row.value(1).toString(), row.value(0).toString());
    return children;
}

} // namespace

Network Network::fetch(db::Connection &connection)
{
    Network network;
    for (const TableReader &reader : tableReaders())
        reader.read(connection, network);
    return network;
}

Network Network::fetchChanges(db::Connection &connection, const Network &previous, const db::Commit &changes)
{
    if (changes.schemaChanged)
        return fetch(connection);
    const QSet<qint64> contactIds = changes.changedRows.value(contactTable);
    const QSet<qint64> touchIds = changes.changedRows.value(interactionTable);
    if (contactIds.size() + touchIds.size() > patchLimit)
        return fetch(connection);

    Network network = previous;
    QSet<QString> lostRows; // tables that may have lost rows
    const QSet<qint64> goneContacts
        = contactIds.isEmpty() ? QSet<qint64>() : patchContacts(connection, network, contactIds);
    if (!goneContacts.isEmpty()) {
        // A person's history goes with them, reported row by row or not.
        lostRows.insert(contactTable);
        for (const qint64 id : goneContacts) {
            if (network.historyByContact.remove(id))
                lostRows.insert(interactionTable);
        }
    }
    if (patchHistory(connection, network, touchIds))
        lostRows.insert(interactionTable);

    QSet<QString> reread;
    for (const QString &table : changes.changedTables) {
        if (table == contactTable || table == interactionTable)
            continue;
        reread.insert(table);
        lostRows.insert(table);
    }
    // Rows that a deleted row's foreign keys took with it are not always
    // reported: read every table that references a table that lost rows.
    if (!lostRows.isEmpty()) {
        const QMultiHash<QString, QString> children = referencingTables(connection);
        QList<QString> pending(lostRows.cbegin(), lostRows.cend());
        QSet<QString> seen = lostRows;
        while (!pending.isEmpty()) {
            const QString parent = pending.takeLast();
            for (auto it = children.constFind(parent); it != children.cend() && it.key() == parent; ++it) {
                const QString &child = it.value();
                if (child == interactionTable && parent == contactTable)
                    continue; // dropped with the person above
                if (child == contactTable || child == interactionTable)
                    return fetch(connection);
                reread.insert(child);
                if (!seen.contains(child)) {
                    seen.insert(child);
                    pending.append(child);
                }
            }
        }
    }
    for (const TableReader &reader : tableReaders()) {
        if (reader.table != contactTable && reader.table != interactionTable && reread.contains(reader.table))
            reader.read(connection, network);
    }
    return network;
}

std::optional<Contact> Network::contact(std::optional<qint64> id) const
{
    if (!id)
        return std::nullopt;
    for (const Contact &contact : contacts) {
        if (contact.id == id)
            return contact;
    }
    return std::nullopt;
}

qsizetype Network::sampleCount() const
{
    return std::count_if(
        contacts.cbegin(), contacts.cend(), [](const Contact &contact) { return contact.isSample; });
}
