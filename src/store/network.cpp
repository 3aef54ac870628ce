#include "store/network.h"

#include "store/setting.h"

#include <QCollator>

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

// Every interaction grouped by person, each person's history newest first,
// entries of the same instant in ascending id. The rows are read in id order
// and sorted here: asking SQLite for the date order of a large table made
// its sorter spill to (encrypted) temporary files, most of the load's time.
// Sorting by person first puts each history in one run, so every list is
// built once at its final size.
QHash<qint64, QList<Interaction>> historyNewestFirst(db::Connection &connection)
{
    QList<Interaction> interactions = fetchOrdered<Interaction>(connection, QStringLiteral("\"id\""));
    struct Key
    {
        qint64 contactId;
        qint64 instant;
        qsizetype index;
    };
    QList<Key> order;
    order.reserve(interactions.size());
    for (qsizetype i = 0; i < interactions.size(); ++i) {
        const Interaction &interaction = interactions.at(i);
        order.append(Key { interaction.contactId, interaction.date.toMSecsSinceEpoch(), i });
    }
    std::stable_sort(order.begin(), order.end(), [](const Key &a, const Key &b) {
        return a.contactId != b.contactId ? a.contactId < b.contactId : a.instant > b.instant;
    });

    QHash<qint64, QList<Interaction>> historyByContact;
    for (qsizetype start = 0; start < order.size();) {
        qsizetype end = start + 1;
        while (end < order.size() && order.at(end).contactId == order.at(start).contactId)
            ++end;
        QList<Interaction> history;
        history.reserve(end - start);
        for (qsizetype k = start; k < end; ++k)
            history.append(std::move(interactions[order.at(k).index]));
        historyByContact.insert(order.at(start).contactId, std::move(history));
        start = end;
    }
    return historyByContact;
}

} // namespace

Network Network::fetch(db::Connection &connection)
{
    QList<Contact> contacts = Table<Contact>::fetchAll(connection);
    QHash<qint64, QList<Interaction>> historyByContact = historyNewestFirst(connection);
    QList<Project> projects = fetchOrdered<Project>(connection, QStringLiteral("\"createdAt\""));

    const QList<IdeaMark> marks = Table<IdeaMark>::fetchAll(connection);
    QHash<QString, IdeaMark> ideaMarks;
    ideaMarks.reserve(marks.size());
    for (const IdeaMark &mark : marks)
        ideaMarks.insert(mark.key, mark);

    const QList<Setting> settingRows = Table<Setting>::fetchAll(connection);
    QHash<QString, QString> settings;
    settings.reserve(settingRows.size());
    for (const Setting &setting : settingRows)
        settings.insert(setting.key, setting.value);

    QHash<qint64, QList<ObservedTouch>> observedByContact;
    for (const ObservedTouch &touch : Table<ObservedTouch>::fetchAll(connection))
        observedByContact[touch.contactId].append(touch);

    const QList<NoteReading> readings = Table<NoteReading>::fetchAll(connection);
    QHash<QString, NoteReading> noteReadings;
    noteReadings.reserve(readings.size());
    for (const NoteReading &reading : readings)
        noteReadings.insert(reading.textHash, reading);

    const QList<ShareOutcome> outcomeRows = Table<ShareOutcome>::fetchAll(connection);
    QHash<qint64, ShareOutcome> outcomes;
    outcomes.reserve(outcomeRows.size());
    for (const ShareOutcome &outcome : outcomeRows)
        outcomes.insert(outcome.interactionId, outcome);

    QList<ProfileChange> profileChanges
        = fetchOrdered<ProfileChange>(connection, QStringLiteral("\"date\" DESC, \"id\" DESC"));
    QList<SavedFind> savedFinds
        = fetchOrdered<SavedFind>(connection, QStringLiteral("\"savedAt\" DESC, \"id\" DESC"));
    QList<FeedSource> feedSources
        = fetchOrdered<FeedSource>(connection, QStringLiteral("\"addedAt\", \"id\""));
    QList<FeedItem> feedItems = Table<FeedItem>::fetchAll(connection);
    std::stable_sort(feedItems.begin(), feedItems.end(), FeedItem::newestFirst);
    QList<Suggestion> suggestions
        = fetchOrdered<Suggestion>(connection, QStringLiteral("\"createdAt\", \"id\""));

    Network network;
    network.contacts = sortedByName(std::move(contacts));
    network.projects = std::move(projects);
    network.historyByContact = std::move(historyByContact);
    network.ideaMarks = std::move(ideaMarks);
    network.settings = std::move(settings);
    network.observedByContact = std::move(observedByContact);
    network.noteReadings = std::move(noteReadings);
    network.outcomes = std::move(outcomes);
    network.profileChanges = std::move(profileChanges);
    network.savedFinds = std::move(savedFinds);
    network.feedSources = std::move(feedSources);
    network.feedItems = std::move(feedItems);
    network.suggestions = std::move(suggestions);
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
