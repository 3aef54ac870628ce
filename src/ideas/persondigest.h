#pragma once

#include "ideas/orderedmap.h"
#include "ideas/orderedset.h"
#include "ideas/wordtable.h"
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
#include <vector>

// The digest of one person that every builder of the idea engine reads: the
// texts the engine reads about them, their asks, and their words as ids of
// the run's word table. Built once per run, or kept from the run before.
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

    // A digest's words as texts, as it is read on the engine's threads; they are interned
    // afterwards in people order, so the ids never depend on the threads.
    struct Drafted
    {
        QStringList inferred;
        QStringList role;
        QStringList note;
        std::vector<qsizetype> interests; // places in note
    };

    PersonDigest() = default;
    // A digest begun from its person's record: copied, as a blank record reads the clock.
    explicit PersonDigest(const Contact &record)
        : contact(record)
    { }

    Contact contact;
    qint64 id = 0;
    QStringList tags;
    // The table the word ids below are of: the run's, shared by all its digests.
    std::shared_ptr<const WordTable> words;
    WordSet tagWords;
    WordSet inferred;
    WordSet roleWords;
    WordSet noteWords;
    QList<WordTable::Id> interests; // in the order the texts first name them, shared by copies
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
    // A digest begun from each record, for makeAll() to fill.
    static QList<PersonDigest> begun(const QList<const Contact *> &contacts);
    // One person's digest, its words as texts in `drafted` until intern() gives them their ids.
    static PersonDigest make(const Contact &contact, const QList<Source> &conversation,
        const QHash<QString, NoteReading> &readings, const QSet<QString> &allTags, Drafted &drafted);
    // Gives the drafted words their ids in the table. The caller points `words` at the table once
    // every digest of the run is interned.
    void intern(const Drafted &drafted, WordTable &table);
    // Holds the same words as ids of another table: a kept digest taken over into a table started
    // afresh.
    void reintern(const WordTable &from, WordTable &to);
    // Makes out[at] for each place in `which`, each from its conversation, on the engine's threads,
    // then interns their words in the order of `which` and points every digest of `out` at the
    // table.
    static void makeAll(QList<PersonDigest> &out, const std::vector<qsizetype> &which,
        const QList<const Contact *> &contacts, const std::vector<QList<Source>> &conversations,
        const QHash<QString, NoteReading> &readings, const QSet<QString> &allTags,
        const std::shared_ptr<WordTable> &table);
};
