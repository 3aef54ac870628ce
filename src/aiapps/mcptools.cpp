// The tool dispatch and the five reading tools. Each reading tool reads the store's snapshot once and
// answers with a page, given twice: as indented JSON text and as structured content.

#include "aiapps/aiappslog.h"
#include "aiapps/assistantlookup.h"
#include "aiapps/assistantmasking.h"
#include "aiapps/assistantpages.h"
#include "aiapps/mcpsession.h"
#include "ideas/ideas.h"
#include "ideas/matcher.h"
#include "ideas/rankindex.h"
#include "ideas/touchfacts.h"
#include "ideas/whatlanded.h"
#include "platform/clock.h"
#include "store/network.h"
#include "store/store.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Most people find_people lists, and most matches who_should_get ranks.
constexpr qsizetype findLimit = 20;
constexpr qsizetype matchLimit = 10;

// Most words a search of people looks for. Every word must match, so a person is never found by more
// words than this, and a query of thousands of words would hold the main thread for a minute.
constexpr qsizetype searchWordLimit = 64;

// Whether the text holds more words than the limit, counted as the full-text engine's "ascii"
// tokenizer splits: runs of ASCII letters and digits and of other-than-ASCII characters.
bool hasTooManyWords(const QString &text)
{
    qsizetype words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool wordChar
            = u >= 0x80 || (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
        if (wordChar && !inWord && ++words > searchWordLimit)
            return true;
        inWord = wordChar;
    }
    return false;
}

// A member of the wrong JSON type counts as absent.
QString textArgument(const QJsonObject &arguments, const QString &key)
{
    const QJsonValue value = arguments.value(key);
    return value.isString() ? value.toString() : QString();
}

QJsonArray cards(const QList<Assistant::Person> &people)
{
    QJsonArray list;
    for (const Assistant::Person &person : people)
        list.append(person.toJson());
    return list;
}

// The ids of the people whose texts an AI app sees masked: any text of their own, or their
// conversation, holds an e-mail address or a phone number.
QSet<qint64> peopleWithDetails(const Network &network)
{
    QSet<qint64> found;
    for (const Contact &person : network.contacts) {
        if (!person.id)
            continue;
        if (Assistant::holdsDetail(person)) {
            found.insert(*person.id);
            continue;
        }
        const auto history = network.historyByContact.constFind(*person.id);
        if (history == network.historyByContact.constEnd())
            continue;
        // A quick look that lets most histories by without the patterns; `digits` carries the count
        // on from the notes read before, since the notes are masked joined.
        qsizetype digits = 0;
        const bool may = std::any_of(history->cbegin(), history->cend(),
            [&digits](const Interaction &touch) { return Assistant::mayHoldDetail(touch.note, digits); });
        if (!may)
            continue;
        const QString conversation = TouchFacts::conversationText(network, person.id);
        if (Assistant::redact(conversation) != conversation)
            found.insert(*person.id);
    }
    return found;
}

// The ranking over everyone's masked texts, in id order.
QList<MatchResult> rankedOverMaskedTexts(
    const Network &network, const QString &text, const QStringList &tags, Matcher::Options options)
{
    QList<Contact> candidates;
    candidates.reserve(network.contacts.size());
    for (const Contact &contact : network.contacts)
        candidates.append(Assistant::masked(contact));
    std::stable_sort(candidates.begin(), candidates.end(),
        [](const Contact &a, const Contact &b) { return a.id.value_or(0) < b.id.value_or(0); });
    options.conversations = Assistant::masked(TouchFacts::conversations(network));
    return Matcher::rank(candidates, text, QString(), tags, TouchFacts::lastTouches(network), options);
}

// The same through the ranking index: a person with nothing masked sees what the index read of them,
// so only the few with a detail are ranked again over their masked texts, and the two are merged in
// the ranking's order (score, then id).
QList<MatchResult> rankedThroughIndex(const RankIndex &index, const Network &network, const QString &text,
    const QStringList &tags, Matcher::Options options)
{
    const QSet<qint64> masked = peopleWithDetails(network);
    QList<MatchResult> ranked
        = Matcher::rankInIdOrder(index, network.contacts, text, QString(), tags, options);
    if (masked.isEmpty())
        return ranked;
    ranked.removeIf(
        [&masked](const MatchResult &result) { return masked.contains(result.contact.id.value_or(-1)); });
    QList<Contact> seen;
    for (const Contact &contact : network.contacts) {
        if (masked.contains(contact.id.value_or(-1))) {
            seen.append(Assistant::masked(contact));
            const QString conversation = TouchFacts::conversationText(network, contact.id);
            if (!conversation.isEmpty())
                options.conversations.insert(*contact.id, Assistant::redact(conversation));
        }
    }
    ranked.append(Matcher::rank(seen, text, QString(), tags, TouchFacts::lastTouches(network), options));
    std::stable_sort(ranked.begin(), ranked.end(), [](const MatchResult &a, const MatchResult &b) {
        return a.score != b.score ? a.score > b.score : a.contact.id.value_or(0) < b.contact.id.value_or(0);
    });
    return ranked;
}

} // namespace

void MCPSession::callTool(
    const QString &name, const QJsonObject &arguments, std::function<void(QJsonObject)> answered)
{
    // Every tool's answer leaves through here, so whatever a tool put into it, contact details in
    // it are masked.
    auto done
        = [answered = std::move(answered)](const QJsonObject &result) { answered(maskedResult(result)); };
    if (!m_store) {
        done(toolResult(QStringLiteral("Velka isn’t open to its data right now."), true));
        return;
    }
    if (name == QLatin1String("find_people"))
        done(findPeople(arguments));
    else if (name == QLatin1String("get_person"))
        whenIdeasAreIn([this, arguments, done] { done(getPerson(arguments)); });
    else if (name == QLatin1String("going_cold"))
        done(goingCold());
    else if (name == QLatin1String("keep_warm_ideas"))
        whenIdeasAreIn([this, done] { done(keepWarmIdeas()); });
    else if (name == QLatin1String("who_should_get"))
        done(whoShouldGet(arguments));
    else if (name == QLatin1String("log_touch"))
        logTouch(arguments, std::move(done));
    else if (name == QLatin1String("suggest_updates"))
        suggestUpdates(arguments, std::move(done));
    else
        done(toolResult(
            QStringLiteral("Velka doesn’t have a tool called “") + name + QStringLiteral("”."), true));
}

void MCPSession::whenIdeasAreIn(std::function<void()> then)
{
    const auto coming = [](const Store &store) {
        const std::shared_ptr<const Ideas> ideas = store.ideas();
        return ideas ? ideas->stillComing : store.isWorkingOutFirstIdeas();
    };
    if (!m_store || !coming(*m_store)) {
        then();
        return;
    }
    // One connection per waiting call, let go once it has answered.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(m_store, &Store::ideasChanged, this, [this, coming, connection, then] {
        if (m_store && coming(*m_store))
            return;
        disconnect(*connection);
        then();
    });
}

QJsonObject MCPSession::maskedResult(const QJsonObject &result)
{
    const QJsonValue structured = result.value(QStringLiteral("structuredContent"));
    // A page is masked once, and its text written again from the masked page, so the two agree.
    if (structured.isObject())
        return structuredResult(Assistant::maskJson(structured).toObject());
    return Assistant::maskJson(result).toObject();
}

QString MCPSession::personArgument(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    // An id given as a number, as the app was shown it on a card.
    const double number = value.toDouble(0.5);
    if (value.isDouble() && number == std::trunc(number) && std::abs(number) < 9.0e15)
        return QString::number(qint64(number));
    return QString();
}

QJsonObject MCPSession::structuredResult(const QJsonObject &page)
{
    const QByteArray text = QJsonDocument(page).toJson(QJsonDocument::Indented);
    QJsonParseError error;
    const QJsonDocument back = QJsonDocument::fromJson(text, &error);
    if (text.isEmpty() || error.error != QJsonParseError::NoError || !back.isObject())
        return toolResult(QStringLiteral("Velka couldn’t put that into words."), true);
    QJsonObject result = toolResult(QString::fromUtf8(text), false);
    result.insert(QStringLiteral("structuredContent"), back.object());
    return result;
}

QSet<qint64> MCPSession::searchPeople(const QString &query, const Store &store)
{
    if (query.trimmed().isEmpty() || hasTooManyWords(query))
        return {};
    // Found in what the app may see, never by a masked detail.
    QSet<qint64> ids = store.searchIds(query);
    const std::shared_ptr<const Network> network = store.network();
    for (auto it = ids.begin(); it != ids.end();) {
        const std::optional<Contact> person = network ? network->contact(*it) : std::nullopt;
        if (person && Assistant::foundInMaskedText(query, *person, *network))
            ++it;
        else
            it = ids.erase(it);
    }
    return ids;
}

QJsonObject MCPSession::findPeople(const QJsonObject &arguments) const
{
    const std::shared_ptr<const Network> network = m_store->network();
    const QString query = textArgument(arguments, QStringLiteral("query")).trimmed();
    // A blank query lists the first people; one of too many words finds nobody. People are found in
    // what the app may see of them, never by a masked detail.
    const QList<Contact> people = hasTooManyWords(query) ? QList<Contact>()
        : query.isEmpty()                                ? m_store->search(query, findLimit)
                                                         : m_store->search(query);
    const QDateTime now = Clock::now();
    QList<Assistant::Person> found;
    for (const Contact &contact : people) {
        if (found.size() >= findLimit)
            break;
        if (Assistant::foundInMaskedText(query, contact, *network))
            found.append(Assistant::Person::make(contact, *network, now));
    }
    return structuredResult(QJsonObject { { QStringLiteral("people"), cards(found) } });
}

QJsonObject MCPSession::getPerson(const QJsonObject &arguments) const
{
    const std::shared_ptr<const Network> network = m_store->network();
    const Store &store = *m_store;
    Contact person;
    try {
        person = Assistant::findPerson(personArgument(arguments.value(QStringLiteral("person"))), *network,
            [&store](const QString &text) { return searchPeople(text, store); });
    } catch (const Assistant::Failure &failure) {
        return toolResult(failure.description(), true);
    }
    const std::shared_ptr<const Ideas> ideas = m_store->ideas();
    const QDateTime now = Clock::now();
    return structuredResult(Assistant::page(person, *network, ideas ? *ideas : Ideas(), now).toJson());
}

QJsonObject MCPSession::goingCold() const
{
    const std::shared_ptr<const Network> network = m_store->network();
    const QDateTime now = Clock::now();
    return structuredResult(
        QJsonObject { { QStringLiteral("people"), cards(Assistant::goingCold(*network, now)) } });
}

QJsonObject MCPSession::keepWarmIdeas() const
{
    const std::shared_ptr<const Network> network = m_store->network();
    const std::shared_ptr<const Ideas> ideas = m_store->ideas();
    const Ideas none;
    const Ideas &current = ideas ? *ideas : none;
    const QDateTime now = Clock::now();
    return structuredResult(
        Assistant::ideas(current.intros, current.followUps, current.fits, *network, now).toJson());
}

QJsonObject MCPSession::whoShouldGet(const QJsonObject &arguments) const
{
    const std::shared_ptr<const Network> network = m_store->network();
    const QString text = textArgument(arguments, QStringLiteral("text"));
    if (text.trimmed().isEmpty())
        return toolResult(QStringLiteral("Pass the link or text to match."), true);
    QStringList tags;
    const QJsonValue tagsValue = arguments.value(QStringLiteral("tags"));
    if (tagsValue.isArray()) {
        const QJsonArray list = tagsValue.toArray();
        if (std::all_of(list.begin(), list.end(), [](const QJsonValue &tag) { return tag.isString(); })) {
            for (const QJsonValue &tag : list)
                tags.append(tag.toString());
        }
    }
    const QDateTime now = Clock::now();
    Matcher::Options options;
    options.landed = WhatLanded::landedTopics(*network);
    options.now = now;
    const std::shared_ptr<const Ideas> ideas = m_store->ideas();
    const RankIndex *index = ideas ? ideas->ranking.get() : nullptr;
    // Ranked on what the app may see, so no reason quotes a masked detail: through the index of the
    // store's ideas where that is the same, over everyone's masked texts where it may not be.
    const QList<MatchResult> ranked = index ? rankedThroughIndex(*index, *network, text, tags, options)
                                            : rankedOverMaskedTexts(*network, text, tags, options);
    QJsonArray matches;
    for (qsizetype i = 0; i < ranked.size() && i < matchLimit; ++i) {
        const MatchResult seen { Assistant::masked(ranked.at(i).contact), ranked.at(i).score,
            ranked.at(i).reasons };
        matches.append(Assistant::Match::make(seen, *network, now).toJson());
    }
    return structuredResult(QJsonObject { { QStringLiteral("matches"), matches } });
}
