#pragma once

#include "ideas/orderedmap.h"
#include "ideas/orderedset.h"
#include "store/contact.h"
#include "store/interaction.h"
#include "store/notereading.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The digest of one person that every builder of the idea engine reads: the
// texts the engine reads about them, their asks, and their words as sets.
// Built once per run.
struct PersonDigest
{
    // One text the engine reads about a person.
    struct Source
    {
        QString text; // as stored, untrimmed
        QDateTime date;
        bool fromConversation = false;
        bool isHowYouMet = false;
        // The note's reading, where there is one: held by pointer, as the digests are kept between
        // runs and most notes have none.
        std::shared_ptr<const NoteReading> reading;

        friend bool operator==(const Source &, const Source &);
    };

    // What a person is asking for ("is raising a seed round").
    struct Ask
    {
        qint64 contactId = 0;
        QString says;
        OrderedMap concepts; // concept → the term of the text that raised it
        OrderedSet words; // keywords of the asked phrase

        friend bool operator==(const Ask &, const Ask &) = default;
    };

    Contact contact;
    qint64 id = 0;
    QStringList tags;
    // Small sets, kept as lists: a hash table costs over a kilobyte however few it holds.
    OrderedSet inferred;
    OrderedSet roleWords;
    OrderedSet noteWords;
    QStringList interests;
    QList<Source> sources;
    QList<Ask> asks;
    OrderedSet circleSet;
    std::optional<QString> companyKey;
    // Which making of a digest this is, given by the DigestCache that made it (0 outside one):
    // a later run knows an unchanged person by an unchanged number.
    quint64 made = 0;

    // The digests of the people, in the order of the contacts (all with ids).
    static QList<PersonDigest> people(const QList<Contact> &contacts, const QList<Interaction> &history,
        const QHash<QString, NoteReading> &readings);
    // contact id → the person's conversations: the notes they wrote on
    // touches, in the history's order.
    static QHash<qint64, QList<Source>> conversations(
        const QList<Interaction> &history, const QHash<QString, NoteReading> &readings);
    // The same digests from each person's own touches, as a snapshot holds them.
    static QList<PersonDigest> ofNetwork(const QList<Contact> &contacts,
        const QHash<qint64, QList<Interaction>> &historyByContact,
        const QHash<QString, NoteReading> &readings);
    // One person's conversation from their own touches: the notes they wrote, in the order of the
    // touches' ids, as conversations() gives it.
    static QList<Source> conversation(
        const QList<Interaction> &touches, const QHash<QString, NoteReading> &readings);
    // Every tag anyone carries.
    static QSet<QString> allTags(const QList<Contact> &contacts);
    // The people that are stored (have an id), in their order: only they get a digest.
    static QList<const Contact *> withIds(const QList<Contact> &contacts);
    static PersonDigest make(const Contact &contact, const QHash<qint64, QList<Source>> &conversations,
        const QHash<QString, NoteReading> &readings, const QSet<QString> &allTags);
    static PersonDigest make(const Contact &contact, const QList<Source> &conversation,
        const QHash<QString, NoteReading> &readings, const QSet<QString> &allTags);
};
