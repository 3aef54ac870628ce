/*
 * Turns stored contacts, their touches and the readings of their notes into digests, in two
 * stages. Each person is first drafted alone, on the engine's threads: their texts are gathered,
 * and asks and words are read out of them as plain text. One thread then goes through the drafts
 * in a fixed order and swaps the words for ids of a shared table, which is handed to the digests
 * last. The entry points for a flat history and for touches grouped by person both end in
 * makeAll() and differ only in how they collect conversations.
 */
#include "ideas/persondigest.h"

#include "ideas/enginepool.h"
#include "ideas/jsregex.h"
#include "ideas/matcher.h"
#include "ideas/notetexts.h"
#include "ideas/textreading.h"
#include "ideas/touchfacts.h"
#include "keepwarm/stablesorted.h"

#include <algorithm>
#include <vector>

namespace {

// Anchored at both ends, so only a company that is nothing but such a label matches: "consultant"
// does, "consultant group" does not.
const JSRegex &genericCompany()
{
    static const JSRegex pattern(
        QStringLiteral(
            "^(freelance|self[- ]employed|own agency|independent|student|none|n/a|retired|consultant)$"),
        JSRegex::Option::caseInsensitive);
    return pattern;
}

// Gives null both when there are no readings at all, which saves hashing the text, and when this
// text has none. A reading that is found is copied, so the source does not depend on the hash
// staying alive.
std::shared_ptr<const NoteReading> readingFor(
    const QString &text, const QHash<QString, NoteReading> &readings)
{
    if (readings.isEmpty())
        return nullptr;
    const auto found = readings.constFind(textFingerprint(text));
    if (found == readings.cend())
        return nullptr;
    return std::make_shared<const NoteReading>(found.value());
}

// Everyday verbs say what someone does, not what they care about: two people "learning" different
// things share nothing.
const QSet<QString> &commonVerbs()
{
    static const QSet<QString> words = [] {
        const QStringList list = QStringLiteral(
            "learning learn learns learned working worked building built making starting planning "
            "looking getting trying thinking moving moved doing going using taking coming talking "
            "helping living spending finding keeping giving leaving wanting needing hoping loving "
            "enjoying enjoys loves wants needs likes")
                                     .split(u' ');
        return QSet<QString>(list.cbegin(), list.cend());
    }();
    return words;
}

// The words of a text that stand somewhere on their own, outside the compounds the concepts and
// tags name: "learning" in "machine learning" is part of the compound, in "learning Japanese" it
// is not. Only the words of some compound are looked at; the rest always stand on their own.
QSet<QString> compoundOnlyWords(const QString &text, const OrderedSet &words)
{
    // Built on the first call and shared from then on; the initialization of a static local is
    // thread-safe, which matters as make() runs on several threads.
    static const QSet<QString> compoundWords = [] {
        QSet<QString> found;
        for (const QString &phrase : Matcher::compoundPhrases()) {
            for (const QString &word : phrase.split(u' ', Qt::SkipEmptyParts))
                found.insert(word);
        }
        return found;
    }();
    QSet<QString> candidates;
    for (const QString &word : words.items) {
        if (compoundWords.contains(word))
            candidates.insert(word);
    }
    if (candidates.isEmpty())
        return candidates;
    // The outer spaces let a phrase match as whole words at the very start or end too. With the
    // tokens "machine learning and learning japanese" and the compound "machine learning", this
    // becomes " | and learning japanese ": "learning" is still there and leaves the candidates,
    // while "machine" stays in them.
    QString padded = u' ' + Matcher::phraseTokens(text.toLower()).join(u' ') + u' ';
    // The bar keeps the words on either side of a removed compound from closing up into a new one,
    // and its spaces let a later phrase match right beside it.
    for (const QString &phrase : Matcher::compoundPhrases())
        padded.replace(u' ' + phrase + u' ', QStringLiteral(" | "));
    for (const QString &piece : padded.split(u' ', Qt::SkipEmptyParts))
        candidates.remove(piece);
    return candidates;
}

} // namespace

// Readings are compared by content when the pointers differ, because each making of a digest
// allocates its own copy; two null readings are equal by the pointer test.
bool operator==(const PersonDigest::Source &a, const PersonDigest::Source &b)
{
    const bool sameReading = a.reading == b.reading || (a.reading && b.reading && *a.reading == *b.reading);
    return sameReading && a.text == b.text && a.date == b.date && a.fromConversation == b.fromConversation
        && a.isHowYouMet == b.isHowYouMet;
}

QHash<qint64, QList<PersonDigest::Source>> PersonDigest::conversations(
    const QList<Interaction> &history, const QHash<QString, NoteReading> &readings)
{
    QHash<qint64, QList<Source>> conversations;
    for (const Interaction &interaction : history) {
        if (!TouchFacts::isUserNote(interaction))
            continue;
        // The two flags are fromConversation and isHowYouMet, here and in conversation().
        conversations[interaction.contactId].append(Source {
            interaction.note, interaction.date, true, false, readingFor(interaction.note, readings) });
    }
    return conversations;
}

QList<PersonDigest::Source> PersonDigest::conversation(
    const QList<Interaction> &touches, const QHash<QString, NoteReading> &readings)
{
    // Sorts pointers into the caller's list, so no touch is copied just to be put in order.
    std::vector<const Interaction *> ordered;
    ordered.reserve(size_t(touches.size()));
    for (const Interaction &touch : touches) {
        if (TouchFacts::isUserNote(touch))
            ordered.push_back(&touch);
    }
    // A touch without an id sorts as 0, and touches with equal ids keep the order they came in.
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const Interaction *a, const Interaction *b) { return a->id.value_or(0) < b->id.value_or(0); });
    QList<Source> conversation;
    conversation.reserve(qsizetype(ordered.size()));
    for (const Interaction *touch : ordered)
        conversation.append(
            Source { touch->note, touch->date, true, false, readingFor(touch->note, readings) });
    return conversation;
}

QList<PersonDigest> PersonDigest::ofNetwork(const QList<Contact> &contacts,
    const QHash<qint64, QList<Interaction>> &historyByContact, const QHash<QString, NoteReading> &readings)
{
    // Taken from all the contacts, so a tag carried only by someone without an id still counts as
    // a tag when the others are read.
    const QSet<QString> allTags = PersonDigest::allTags(contacts);
    const QList<const Contact *> withIds = PersonDigest::withIds(contacts);
    std::vector<QList<Source>> conversations(size_t(withIds.size()));
    std::vector<qsizetype> everyone(size_t(withIds.size()));
    // The vectors already have their full size and each call writes only the slots of its own
    // index, so the threads need no lock.
    parallelFor(withIds.size(), [&](qsizetype i) {
        everyone[size_t(i)] = i;
        conversations[size_t(i)] = conversation(historyByContact.value(*withIds[i]->id), readings);
    });
    QList<PersonDigest> result = begun(withIds);
    makeAll(result, everyone, withIds, conversations, readings, allTags, std::make_shared<WordTable>());
    return result;
}

// A place in `which` indexes `out`, `contacts` and `conversations` alike, while drafts are
// numbered by position in `which`: with which = {4, 1}, drafts[0] belongs to out[4]. The places
// must be distinct, or two threads would write one digest.
void PersonDigest::makeAll(QList<PersonDigest> &out, const std::vector<qsizetype> &which,
    const QList<const Contact *> &contacts, const std::vector<QList<Source>> &conversations,
    const QHash<QString, NoteReading> &readings, const QSet<QString> &allTags,
    const std::shared_ptr<WordTable> &table)
{
    std::vector<Drafted> drafts(which.size());
    // Taken once before the threads start: data() detaches a shared list here, and the threads
    // then write through a plain pointer.
    PersonDigest *digests = out.data();
    parallelFor(qsizetype(which.size()), [&](qsizetype k) {
        const qsizetype at = which[size_t(k)];
        digests[at] = make(*contacts[at], conversations[size_t(at)], readings, allTags, drafts[size_t(k)]);
    });
    for (size_t k = 0; k < which.size(); ++k)
        digests[which[k]].intern(drafts[k], *table);
    // This includes digests that were not made in this call, so those must already hold ids of
    // this table, by an earlier intern() or by reintern().
    for (PersonDigest &digest : out)
        digest.words = table;
}

QList<PersonDigest> PersonDigest::begun(const QList<const Contact *> &contacts)
{
    QList<PersonDigest> result;
    result.reserve(contacts.size());
    for (const Contact *contact : contacts)
        result.emplaceBack(*contact);
    return result;
}

// The pointers lead into the caller's list, which must outlive them and stay unchanged while they
// are used.
QList<const Contact *> PersonDigest::withIds(const QList<Contact> &contacts)
{
    QList<const Contact *> result;
    result.reserve(contacts.size());
    for (const Contact &contact : contacts) {
        if (contact.id)
            result.append(&contact);
    }
    return result;
}

QSet<QString> PersonDigest::allTags(const QList<Contact> &contacts)
{
    QSet<QString> tags;
    for (const Contact &contact : contacts) {
        for (const QString &tag : contact.tags)
            tags.insert(tag);
    }
    return tags;
}

QList<PersonDigest> PersonDigest::people(const QList<Contact> &contacts, const QList<Interaction> &history,
    const QHash<QString, NoteReading> &readings)
{
    const QHash<qint64, QList<Source>> byContact = PersonDigest::conversations(history, readings);
    const QSet<QString> allTags = PersonDigest::allTags(contacts);
    const QList<const Contact *> withIds = PersonDigest::withIds(contacts);
    std::vector<QList<Source>> conversations(size_t(withIds.size()));
    std::vector<qsizetype> everyone(size_t(withIds.size()));
    for (qsizetype i = 0; i < withIds.size(); ++i) {
        everyone[size_t(i)] = i;
        // Someone with no notes in the history gets an empty conversation and still a digest.
        conversations[size_t(i)] = byContact.value(*withIds[i]->id);
    }
    // Each digest depends only on its own person and the shared read-only
    // inputs, so they are made in parallel and come back in contact order.
    QList<PersonDigest> result = begun(withIds);
    makeAll(result, everyone, withIds, conversations, readings, allTags, std::make_shared<WordTable>());
    return result;
}

// Runs for several people at once, so it writes only to its own digest and draft. The word sets
// and `words` of the returned digest stay empty until intern() and makeAll() fill them.
PersonDigest PersonDigest::make(const Contact &contact, const QList<Source> &conversation,
    const QHash<QString, NoteReading> &readings, const QSet<QString> &allTags, Drafted &drafted)
{
    PersonDigest person(contact);
    person.id = contact.id.value_or(0);

    // The digest is kept between runs: its lists are made at their final size, never grown past it.
    const QList<Source> byDate
        = stableSorted(conversation, [](const Source &a, const Source &b) { return a.date > b.date; });
    // The two extra places are for the notes and the how-met text, which follow the conversations,
    // newest first. This order carries through to the interests, so what the latest note names
    // comes first.
    person.sources.reserve(byDate.size() + 2);
    person.sources.append(byDate);
    // Trimming only decides whether there is anything to read; the text is kept as stored.
    if (!contact.notes.trimmed().isEmpty())
        person.sources.append(
            Source { contact.notes, contact.createdAt, false, false, readingFor(contact.notes, readings) });
    if (!contact.metContext.trimmed().isEmpty())
        person.sources.append(Source {
            contact.metContext, contact.createdAt, false, true, readingFor(contact.metContext, readings) });

    QStringList texts;
    texts.reserve(person.sources.size());
    for (const Source &source : std::as_const(person.sources))
        texts.append(source.text);
    // The separator keeps the last word of one text from running into the first word of the next.
    const QString allText = texts.join(QStringLiteral(" . "));

    const OrderedSet nameWords = TextReading::keywords(contact.firstName + u' ' + contact.lastName);
    // What they are looking for or hiring is no part of what they know or offer; their asks are
    // read from the sources themselves.
    const OrderedSet textWords = TextReading::keywords(Matcher::withoutNeeds(allText.toLower()));
    const auto &concepts = TextReading::conceptIndex();
    // Looks at the whole text, needs included, so a word that stands alone only in a need also
    // counts as standing on its own.
    const QSet<QString> inCompounds = compoundOnlyWords(allText, textWords);
    const QSet<QString> &verbs = commonVerbs();
    // The text's words open the note words, so an interest's place among them is its place there.
    for (qsizetype place = 0; place < textWords.items.size(); ++place) {
        const QString &word = textWords.items[place];
        // An interest is what the other lists do not cover: "tea" is too short, and a name,
        // concept, tag, everyday verb or word found only inside compounds is left out. The place
        // is stored instead of the word, as intern() finds the id by it.
        if (word.size() >= 4 && !nameWords.contains(word) && !concepts.contains(word)
            && !allTags.contains(word) && !verbs.contains(word) && !inCompounds.contains(word))
            drafted.interests.push_back(place);
    }

    // The tags their work alone suggests: the record with only its role and company. It is
    // copied and emptied, as a blank record reads the clock (a lock every engine thread shares).
    Contact blank = contact;
    blank.id = std::nullopt;
    blank.metEvent.clear();
    blank.notes.clear();
    blank.metContext.clear();
    blank.cadenceDays = 90;
    blank.isSample = false;
    drafted.inferred = Matcher::suggestedTags(blank);

    drafted.role = TextReading::keywords(contact.role + u' ' + contact.company).items;
    // The keywords of "all text, a space and the met event" are those of the
    // text followed by those of the event: a space never joins two words.
    OrderedSet noteWords = textWords;
    for (const QString &word : TextReading::keywords(contact.metEvent).items)
        noteWords.insert(word);
    // insert() only appends, so event words never shift the places already drafted: after three
    // text words the first new event word takes place 3. The set is not to be used after its list
    // is moved out.
    drafted.note = std::move(noteWords.items);

    // Reads the id and the sources set above, so it must come after both.
    person.asks = TextReading::asks(person.id, person.sources, allTags);
    person.asks.squeeze();
    for (const QString &circle : contact.circles)
        person.circleSet.insert(circle);
    person.circleSet.items.squeeze();

    const QString company = contact.company.trimmed().toLower();
    // People who share only a label such as "Freelance" get no key, nor does a blank company; "
    // Blue Door " gives "blue door".
    if (!company.isEmpty() && !genericCompany().hasMatch(company))
        person.companyKey = company;
    person.tags = contact.tags;
    return person;
}

// Meant for a digest fresh from make(): the interests are appended, so a second call would list
// them twice.
void PersonDigest::intern(const Drafted &drafted, WordTable &table)
{
    tagWords = WordSet::of(table, tags);
    inferred = WordSet::of(table, drafted.inferred);
    roleWords = WordSet::of(table, drafted.role);
    // Ids are kept in the order of the drafted note words, because the interests are places in
    // that list: with ids {5, 9, 6} and places {0, 2}, the interests are 5 and 6. The vector is
    // given away only once they are read.
    std::vector<WordTable::Id> note;
    note.reserve(size_t(drafted.note.size()));
    for (const QString &word : drafted.note)
        note.push_back(table.intern(word));
    interests.reserve(qsizetype(drafted.interests.size()));
    for (const qsizetype place : drafted.interests)
        interests.push_back(note[size_t(place)]);
    noteWords = WordSet::of(std::move(note));
}

// `from` must be the table the present ids belong to. `words` is left as it was, so the ids and
// the table disagree until the caller points it at `to`.
void PersonDigest::reintern(const WordTable &from, WordTable &to)
{
    const auto moved = [&from, &to](const WordSet &set) {
        std::vector<WordTable::Id> ids;
        ids.reserve(size_t(set.count()));
        for (const WordTable::Id word : set)
            ids.push_back(to.intern(from.text(word)));
        // The set is made anew from the new ids, since the same words can have quite different ids
        // in the other table.
        return WordSet::of(std::move(ids));
    };
    tagWords = moved(tagWords);
    inferred = moved(inferred);
    roleWords = moved(roleWords);
    noteWords = moved(noteWords);
    // Replaced in place, so the interests keep their order; a list shared with a copy of the
    // digest detaches first, and the copy keeps its old ids.
    for (WordTable::Id &interest : interests)
        interest = to.intern(from.text(interest));
}
