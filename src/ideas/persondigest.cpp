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

const JSRegex &genericCompany()
{
    static const JSRegex pattern(
        QStringLiteral(
            "^(freelance|self[- ]employed|own agency|independent|student|none|n/a|retired|consultant)$"),
        JSRegex::Option::caseInsensitive);
    return pattern;
}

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

} // namespace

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
        conversations[interaction.contactId].append(Source {
            interaction.note, interaction.date, true, false, readingFor(interaction.note, readings) });
    }
    return conversations;
}

QList<PersonDigest::Source> PersonDigest::conversation(
    const QList<Interaction> &touches, const QHash<QString, NoteReading> &readings)
{
    std::vector<const Interaction *> ordered;
    ordered.reserve(size_t(touches.size()));
    for (const Interaction &touch : touches) {
        if (TouchFacts::isUserNote(touch))
            ordered.push_back(&touch);
    }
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
    const QSet<QString> allTags = PersonDigest::allTags(contacts);
    const QList<const Contact *> withIds = PersonDigest::withIds(contacts);
    QList<PersonDigest> result(withIds.size());
    PersonDigest *out = result.data();
    parallelFor(withIds.size(), [&](qsizetype i) {
        const Contact &contact = *withIds[i];
        out[i]
            = make(contact, conversation(historyByContact.value(*contact.id), readings), readings, allTags);
    });
    return result;
}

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
    const QHash<qint64, QList<Source>> conversations = PersonDigest::conversations(history, readings);
    const QSet<QString> allTags = PersonDigest::allTags(contacts);
    QList<Contact> withIds;
    withIds.reserve(contacts.size());
    for (const Contact &contact : contacts) {
        if (contact.id)
            withIds.append(contact);
    }
    // Each digest depends only on its own person and the shared read-only
    // inputs, so they are made in parallel and come back in contact order.
    QList<PersonDigest> result(withIds.size());
    PersonDigest *out = result.data();
    parallelFor(
        withIds.size(), [&](qsizetype i) { out[i] = make(withIds[i], conversations, readings, allTags); });
    return result;
}

PersonDigest PersonDigest::make(const Contact &contact, const QHash<qint64, QList<Source>> &conversations,
    const QHash<QString, NoteReading> &readings, const QSet<QString> &allTags)
{
    return make(contact, conversations.value(contact.id.value_or(0)), readings, allTags);
}

PersonDigest PersonDigest::make(const Contact &contact, const QList<Source> &conversation,
    const QHash<QString, NoteReading> &readings, const QSet<QString> &allTags)
{
    PersonDigest person;
    person.contact = contact;
    person.id = contact.id.value_or(0);

    // The digest is kept between runs: its lists are made at their final size, never grown past it.
    const QList<Source> byDate
        = stableSorted(conversation, [](const Source &a, const Source &b) { return a.date > b.date; });
    person.sources.reserve(byDate.size() + 2);
    person.sources.append(byDate);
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
    const QString allText = texts.join(QStringLiteral(" . "));

    const OrderedSet nameWords = TextReading::keywords(contact.firstName + u' ' + contact.lastName);
    const OrderedSet textWords = TextReading::keywords(allText);
    const auto &concepts = TextReading::conceptIndex();
    for (const QString &word : textWords.items) {
        if (word.size() >= 4 && !nameWords.contains(word) && !concepts.contains(word)
            && !allTags.contains(word))
            person.interests.append(word);
    }
    person.interests.squeeze();

    Contact blank;
    blank.id = std::nullopt;
    blank.role = contact.role;
    blank.company = contact.company;
    blank.cadenceDays = 90;
    blank.isSample = false;
    const QStringList suggested = Matcher::suggestedTags(blank);
    for (const QString &tag : suggested)
        person.inferred.insert(tag);
    person.inferred.items.squeeze();

    person.roleWords = TextReading::keywords(contact.role + u' ' + contact.company);
    // The keywords of "all text, a space and the met event" are those of the
    // text followed by those of the event: a space never joins two words.
    person.noteWords = textWords;
    for (const QString &word : TextReading::keywords(contact.metEvent).items)
        person.noteWords.insert(word);
    person.noteWords.items.squeeze();

    person.asks = TextReading::asks(person.id, person.sources, allTags);
    person.asks.squeeze();
    for (const QString &circle : contact.circles)
        person.circleSet.insert(circle);
    person.circleSet.items.squeeze();

    const QString company = contact.company.trimmed().toLower();
    if (!company.isEmpty() && !genericCompany().hasMatch(company))
        person.companyKey = company;
    person.tags = contact.tags;
    return person;
}
