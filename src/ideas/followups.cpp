#include "ideas/followups.h"

#include "ideas/jsregex.h"
#include "ideas/notetexts.h"
#include "ideas/textreading.h"
#include "keepwarm/stablesorted.h"

#include <QMutexLocker>
#include <QSet>

#include <algorithm>

namespace {

const JSRegex &planPattern()
{
    static const JSRegex pattern(
        QStringLiteral(
            "\\b(?:(about to)\\s+([a-z]+)\\s+(.+)|(hiring|raising|building|launching|planning|training "
            "for|moving to|opening|writing|renovating|recording|interviewing for|shipping|releasing|"
            "fundraising for)\\s+(.+))"),
        JSRegex::Option::caseInsensitive);
    return pattern;
}

// Whether a phrase is a run of loose words rather than a plan someone wrote down: a word of three
// letters or more, other than a joining word, comes back in it ("hiring conference hiring launch").
bool isWordList(const QString &phrase)
{
    // Joining words come back in any sentence ("a house for the kids and the dog").
    static const QSet<QString> joining = [] {
        const QStringList list = QStringLiteral(
            "the and for with from into onto your their our his her its you they them that this "
            "these those then than but nor not who whom which what when where how are was were "
            "has had have all any some more most out off over about after before near")
                                     .split(u' ');
        return QSet<QString>(list.cbegin(), list.cend());
    }();
    QSet<QString> seen;
    for (const QString &word : TextReading::words(phrase)) {
        if (word.size() < 3 || joining.contains(word))
            continue;
        if (seen.contains(word))
            return true;
        seen.insert(word);
    }
    return false;
}

} // namespace

std::optional<QString> FollowUps::phrase(const QString &text)
{
    const QString your = QStringLiteral("your");
    for (const QString &clause : TextReading::clauses(text)) {
        const auto match = planPattern().firstMatch(clause);
        if (!match)
            continue;
        QString phrase;
        if (match->group(1))
            phrase = QStringLiteral("about to ") + match->group(2).value_or(QString()).toLower() + u' '
                + TextReading::neutralPronouns(match->group(3).value_or(QString()), your);
        else
            phrase = match->group(4).value_or(QString()).toLower() + u' '
                + TextReading::neutralPronouns(match->group(5).value_or(QString()), your);
        if (phrase.split(u' ').size() >= 2 && phrase.size() > 8)
            return phrase.trimmed();
    }
    return std::nullopt;
}

QList<FollowUp> FollowUps::find(const QList<PersonDigest> &people, const QHash<qint64, QDateTime> &lastTouch,
    const QHash<QString, IdeaMark> &marks, const DaysSince &daysSince, Kept *kept)
{
    std::optional<QMutexLocker<QMutex>> lock;
    if (kept)
        lock.emplace(&kept->mutex);
    std::vector<Readings> read(size_t(people.size()));
    QList<FollowUp> result;
    for (qsizetype index = 0; index < people.size(); ++index) {
        const PersonDigest &person = people[index];
        Readings &mine = read[size_t(index)];
        // The people are in id order, as the last run's readings are.
        if (kept && person.made != 0) {
            const auto found = std::lower_bound(kept->people.begin(), kept->people.end(), person.id,
                [](const Readings &r, qint64 id) { return r.id < id; });
            if (found != kept->people.end() && found->id == person.id && found->made == person.made)
                mine = std::move(*found);
        }
        if (mine.read.size() != size_t(person.sources.size())) {
            mine = Readings();
            mine.id = person.id;
            mine.made = person.made;
            mine.read.assign(size_t(person.sources.size()), 0);
        }
        const QDateTime last = lastTouch.value(person.id, person.contact.createdAt);
        if (daysSince(last) < 14)
            continue;
        for (int at = 0; at < int(person.sources.size()); ++at) {
            const PersonDigest::Source &source = person.sources[at];
            const double days = daysSince(source.date);
            if (days < 14 || days > 365)
                continue;
            if (!mine.read[size_t(at)]) {
                mine.read[size_t(at)] = 1;
                const std::optional<QString> textPhrase = phrase(source.text);
                std::optional<QString> phrase;
                if (source.isHowYouMet || !source.reading || source.reading->refused)
                    phrase = textPhrase;
                else
                    phrase = underwayPhrase(*source.reading);
                if (phrase && !isWordList(*phrase)) {
                    Plan plan { at, *phrase, FollowUp::makeKey(person.id, *phrase), QString() };
                    if (textPhrase && *textPhrase != *phrase)
                        plan.textKey = FollowUp::makeKey(person.id, *textPhrase);
                    mine.plans.insert(std::upper_bound(mine.plans.begin(), mine.plans.end(), at,
                                          [](int source, const Plan &p) { return source < p.source; }),
                        plan);
                }
            }
            const auto plan = std::lower_bound(mine.plans.cbegin(), mine.plans.cend(), at,
                [](const Plan &p, int source) { return p.source < source; });
            if (plan == mine.plans.cend() || plan->source != at)
                continue;
            if (marks.contains(plan->key))
                continue;
            if (!plan->textKey.isEmpty() && marks.contains(plan->textKey))
                continue;
            result.append(
                FollowUp { plan->key, person.contact, plan->phrase, source.date, source.fromConversation });
            break;
        }
    }
    if (kept)
        kept->people = std::move(read);
    return stableSorted(
        std::move(result), [](const FollowUp &a, const FollowUp &b) { return a.date > b.date; });
}
