/*
 * Turns a snapshot of the network into the sentences and people that an intent answers with.
 * People are reduced to plain entities on the way out, so the caller needs no contact record to
 * show them. Searches by name pass through one ranking step, and the public functions differ only
 * in how they cut its result; the other answers walk the snapshot directly. Nothing here writes to
 * the store: the functions about a logged touch only word it. A missing person is reported by
 * throwing Failure, while an empty result is an ordinary answer.
 */
#include "surfaces/intentanswers.h"

#include "aiapps/assistantpages.h"
#include "ideas/matcher.h"
#include "ideas/touchfacts.h"
#include "ideas/whatlanded.h"
#include "keepwarm/touchstatus.h"
#include "store/contact.h"
#include "store/foldedtext.h"
#include "store/listphrase.h"
#include "store/network.h"
#include "store/outsidetext.h"
#include "store/splitwords.h"
#include "store/store.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

namespace {

// The texts a person reads, translated under this name.
struct IntentAnswersTexts
{
    Q_DECLARE_TR_FUNCTIONS(IntentAnswersTexts)
};

} // namespace

namespace Intents {

namespace {

// The most people named in the going-cold sentence, returned for a link, suggested and found.
constexpr qsizetype namedCold = 3;
constexpr qsizetype matchLimit = 5;
constexpr qsizetype suggestionLimit = 30;
constexpr qsizetype findLimit = 20;

// How closely a person's name answers typed text, best first: the whole name, the first name, every
// typed word a whole word of the name, every typed word the start of one; then a match elsewhere
// (company, notes, tags, …). The first three are exact.
enum class NameFit { fullName, firstName, nameWords, nameStarts, elsewhere };

// Tests run from the best fit to the weakest and the first that holds wins, so their order
// matters. The typed text must arrive simplified and folded, since it is compared directly with
// name text treated the same way.
NameFit nameFit(const Contact &contact, const QString &folded, const QStringList &words)
{
    if (foldedText(contact.fullName().simplified()) == folded)
        return NameFit::fullName;
    if (foldedText(contact.firstName.simplified()) == folded)
        return NameFit::firstName;
    const QStringList nameWords = splitWords(foldedText(contact.firstName + u' ' + contact.lastName));
    // std::all_of is true for an empty list, so without the isEmpty check a text that splits into
    // no words would pass as an exact fit for everybody.
    const auto every
        = [&](auto fits) { return !words.isEmpty() && std::all_of(words.cbegin(), words.cend(), fits); };
    if (every([&](const QString &word) { return nameWords.contains(word); }))
        return NameFit::nameWords;
    // Each typed word is tested by itself, in any order: "le an" fits Ana Lee, because "lee"
    // starts with "le" and "ana" with "an".
    if (every([&](const QString &word) {
            return std::any_of(nameWords.cbegin(), nameWords.cend(),
                [&](const QString &nameWord) { return nameWord.startsWith(word); });
        }))
        return NameFit::nameStarts;
    return NameFit::elsewhere;
}

// Everyone the store's search finds for the text with how well their name fits it, the best fits
// first and otherwise in the snapshot's order.
QList<std::pair<NameFit, PersonEntity>> rankedMatches(const Store &store, const QString &text)
{
    const std::shared_ptr<const Network> network = store.network();
    const QString folded = foldedText(text.simplified());
    const QStringList words = splitWords(folded);
    QList<std::pair<NameFit, PersonEntity>> ranked;
    // The positions are indexes into the contacts of the snapshot held above, so they mean nothing
    // in a list that was sorted or filtered.
    for (const int position : store.searchPositions(text)) {
        const Contact &contact = network->contacts.at(position);
        // Blank text would equal the empty first name of a contact that has none and so look like
        // an exact fit; it is ranked as elsewhere instead.
        ranked.append({ folded.isEmpty() ? NameFit::elsewhere : nameFit(contact, folded, words),
            PersonEntity::of(contact) });
    }
    // Fits compare by their order in the enum, so moving an enumerator changes the ranking. The
    // sort must be stable to keep the search's order among equal fits.
    std::stable_sort(ranked.begin(), ranked.end(),
        [](const auto &one, const auto &other) { return one.first < other.first; });
    return ranked;
}

QString withWorkLine(const Contact &contact)
{
    const QString work = contact.workLine();
    return work.isEmpty() ? contact.fullName() : contact.fullName() + QStringLiteral(", ") + work;
}

} // namespace

PersonEntity PersonEntity::of(const Contact &contact)
{
    // A contact without an id goes out as -1, the same value a default entity has.
    return { contact.id.value_or(-1), contact.fullName(), contact.workLine() };
}

Failure::Failure(Case failureCase, const QString &sentence)
    : std::runtime_error(sentence.toStdString())
    , m_case(failureCase)
    , m_sentence(sentence)
{ }

Failure Failure::unavailable()
{
    return { Case::unavailable, IntentAnswersTexts::tr("Velka couldn’t open your data.") };
}

Failure Failure::notFound()
{
    return { Case::notFound, IntentAnswersTexts::tr("That person isn’t in Velka anymore.") };
}

Failure Failure::badArgument(const QString &sentence)
{
    return { Case::badArgument, sentence };
}

std::optional<Interaction::Kind> touchKind(const QString &raw)
{
    // The list decides which texts are accepted. The fallback to other applies only to a listed
    // name that kindFromStoredValue gives no kind for.
    if (!touchKindNames().contains(raw))
        return std::nullopt;
    return Interaction::kindFromStoredValue(raw).value_or(Interaction::Kind::other);
}

QStringList touchKindNames()
{
    // These are raw values that touchKind compares with, not display texts, so they must stay
    // untranslated.
    return { QStringLiteral("text"), QStringLiteral("email"), QStringLiteral("call"),
        QStringLiteral("meeting"), QStringLiteral("other") };
}

Answer goingCold(const Network &network, const QDateTime &now)
{
    QList<TouchStatus> cold;
    for (const TouchStatus &status : TouchStatus::all(network, now)) {
        // Somebody exactly on their target has overdueBy 0 and isn't cold yet. The order
        // TouchStatus::all gives is kept, and it decides who gets named.
        if (status.overdueBy > 0)
            cold.append(status);
    }
    Answer answer;
    if (cold.isEmpty()) {
        answer.dialog = IntentAnswersTexts::tr("Nobody’s going cold. You’re on top of it.");
        return answer;
    }
    const qsizetype n = cold.size();
    QStringList items;
    // With five cold people three are named and n - items.size() passes 2 on to be counted; with
    // three or fewer it passes 0.
    for (qsizetype i = 0; i < std::min(n, namedCold); ++i) {
        items.append(IntentAnswersTexts::tr("%1, %n days over", nullptr, int(cold.at(i).overdueBy))
                         .arg(cold.at(i).contact.fullName()));
    }
    // The items are joined by "; " (each holds a comma of its own); the rest is counted after ", and ".
    const QString list = listPhrase(QStringList { items.join(QStringLiteral("; ")) }, n - items.size());
    answer.dialog = n == 1
        ? IntentAnswersTexts::tr("One person is going cold: %1.").arg(list)
        : IntentAnswersTexts::tr("%n people are going cold: %1.", nullptr, int(n)).arg(list);
    // The dialog names a few, but the list carries each cold person.
    for (const TouchStatus &status : cold)
        answer.people.append(PersonEntity::of(status.contact));
    return answer;
}

Answer whoShouldGetThis(
    const Network &network, const QString &text, const QDateTime &now, const RankIndex *index)
{
    Matcher::Options options;
    options.landed = WhatLanded::landedTopics(network);
    options.now = now;
    // No page title is fetched here, so a link is ranked by its address words as a find without one.
    const QString find = Matcher::untitledFindText(text);
    QList<MatchResult> ranked;
    if (index) {
        ranked = Matcher::rankInIdOrder(*index, network.contacts, find, QString(), {}, options);
    } else {
        // The network is const, so a copy is sorted. Ranking then starts from id order here as
        // well, whatever order the snapshot has.
        QList<Contact> people = network.contacts;
        std::stable_sort(people.begin(), people.end(),
            [](const Contact &a, const Contact &b) { return a.id.value_or(0) < b.id.value_or(0); });
        // Only this path works out conversations and last touches from the network; the call
        // through the index is given neither.
        options.conversations = TouchFacts::conversations(network);
        ranked = Matcher::rank(people, find, QString(), {}, TouchFacts::lastTouches(network), options);
    }
    Answer answer;
    if (ranked.isEmpty()) {
        answer.dialog = IntentAnswersTexts::tr("Nobody in Velka stands out for that one.");
        return answer;
    }
    const qsizetype count = std::min(ranked.size(), matchLimit);
    for (qsizetype i = 0; i < count; ++i) {
        // A match is looked up again in the snapshot by id. One that has no id or isn't found is
        // passed over, so the list can be shorter than count.
        if (const std::optional<qint64> id = ranked.at(i).id()) {
            for (const Contact &contact : network.contacts) {
                if (contact.id == id) {
                    answer.people.append(PersonEntity::of(contact));
                    break;
                }
            }
        }
    }
    QStringList also;
    // The first match is the headline, so this starts at 1 and adds at most two names: with five
    // matches, those at 1 and 2.
    for (qsizetype i = 1; i < std::min(count, qsizetype(3)); ++i)
        also.append(ranked.at(i).contact.fullName());
    const MatchResult &first = ranked.first();
    // The values are filled in by one arg call, so a "%2" inside a name stays text and isn't
    // replaced by the next value. value(0) gives an empty reason when the match has none.
    answer.dialog
        = IntentAnswersTexts::tr("%1 — %2: %3.")
              .arg(first.contact.fullName(), Assistant::strength(first.score), first.reasons.value(0));
    if (!also.isEmpty())
        answer.dialog = IntentAnswersTexts::tr("%1 Also: %2.").arg(answer.dialog, listPhrase(also));
    return answer;
}

Contact person(const Network &network, qint64 id)
{
    // A contact without an id equals no number, so it can't be returned here. The result is a copy
    // and doesn't depend on the snapshot afterwards.
    for (const Contact &contact : network.contacts) {
        if (contact.id == id)
            return contact;
    }
    throw Failure::notFound();
}

QString logTouchQuestion(const Contact &contact, Interaction::Kind kind)
{
    return IntentAnswersTexts::tr("Log %1 with %2?")
        .arg(Interaction::withArticle(kind), withWorkLine(contact));
}

QString loggedDialog(const Contact &contact, Interaction::Kind kind)
{
    return IntentAnswersTexts::tr("Logged %1 with %2.")
        .arg(Interaction::withArticle(kind), contact.fullName());
}

QString loggedNotice(const Contact &contact, Interaction::Kind kind, const QString &undoKeys)
{
    return IntentAnswersTexts::tr("Logged %1 with %2 from the command line. %3 undoes.")
        .arg(Interaction::withArticle(kind), isolatedOutsideText(contact.fullName()), undoKeys);
}

QString undoName(const Contact &contact, Interaction::Kind kind)
{
    return IntentAnswersTexts::tr("Log %1 with %2").arg(Interaction::label(kind), contact.firstName);
}

QList<PersonEntity> entitiesFor(const Network &network, const QList<qint64> &ids)
{
    QList<PersonEntity> entities;
    // The outer loop runs over the ids, which gives the result their order; an id listed twice
    // yields its person twice.
    for (qint64 id : ids) {
        for (const Contact &contact : network.contacts) {
            if (contact.id == id) {
                entities.append(PersonEntity::of(contact));
                break;
            }
        }
    }
    return entities;
}

QList<PersonEntity> entitiesMatching(const Store &store, const QString &text)
{
    QList<PersonEntity> entities;
    for (const auto &[fit, entity] : rankedMatches(store, text)) {
        // The cut comes after ranking, so with more than 20 hits it is the weakest fits that drop
        // out.
        if (entities.size() == findLimit)
            break;
        entities.append(entity);
    }
    return entities;
}

QList<PersonEntity> entitiesNamed(const Store &store, const QString &text)
{
    const QList<std::pair<NameFit, PersonEntity>> ranked = rankedMatches(store, text);
    // An exact fit leaves out everyone who fits less: "Bo" names Bo, not Bob or Boris.
    const bool exact = !ranked.isEmpty() && ranked.first().first <= NameFit::nameWords;
    QList<PersonEntity> entities;
    for (const auto &[fit, entity] : ranked) {
        // The list is sorted by fit, so the first different fit ends the exact group and nothing
        // after it can belong.
        if (entities.size() == findLimit || (exact && fit != ranked.first().first))
            break;
        entities.append(entity);
    }
    return entities;
}

QList<PersonEntity> suggestedEntities(const Network &network, const QDateTime &now)
{
    QList<PersonEntity> entities;
    // Remembers who was added in the first pass, so that the second doesn't list them again.
    QSet<qint64> cold;
    for (const TouchStatus &status : TouchStatus::all(network, now)) {
        if (status.overdueBy > 0) {
            entities.append(PersonEntity::of(status.contact));
            cold.insert(status.contact.id.value_or(-1));
        }
    }
    for (const Contact &contact : network.contacts) {
        if (!cold.contains(contact.id.value_or(-1)))
            entities.append(PersonEntity::of(contact));
    }
    // The limit covers both groups together: 32 cold people fill it alone, and 28 leave room for
    // two others.
    return entities.mid(0, suggestionLimit);
}

} // namespace Intents
