#include "ideas/followups.h"

#include "ideas/enginepool.h"
#include "ideas/jsregex.h"
#include "ideas/notetexts.h"
#include "ideas/textreading.h"
#include "keepwarm/stablesorted.h"

#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <limits>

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

std::optional<QString> FollowUps::phrase(const QString &text, const QString &possessive)
{
    const QString &your = possessive;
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

namespace {

constexpr qint64 dayMs = 86400000;

// Reads the person's texts at the run's moment: which source is followed up, if any, reading the
// plan of every text it looks at for the first time. Also notes the moments around this one
// between which nothing it compared can change: every comparison is of a date's age with two
// weeks or a year.
void settle(const PersonDigest &person, FollowUps::Readings &mine, const QDateTime &last,
    const QHash<QString, IdeaMark> &marks, const DaysSince &daysSince)
{
    mine.outcome = -1;
    mine.lastValid = last.isValid();
    mine.lastMs = mine.lastValid ? last.toMSecsSinceEpoch() : 0;
    mine.settled = daysSince.isValid();
    if (mine.settled) {
        const qint64 now = daysSince.nowMs();
        qint64 from = std::numeric_limits<qint64>::min();
        qint64 until = std::numeric_limits<qint64>::max();
        // An age compared as under a bound turns at the bound, one compared as over it a
        // millisecond later: the window stays clear of both.
        const auto bound = [&](qint64 at) {
            if (at + 1 <= now) {
                from = std::max(from, at + 1);
            } else if (at - 1 > now) {
                until = std::min(until, at - 1);
            } else {
                from = now;
                until = now + 1;
            }
        };
        if (mine.lastValid)
            bound(mine.lastMs + 14 * dayMs);
        for (const PersonDigest::Source &source : person.sources) {
            if (!source.date.isValid())
                continue;
            const qint64 at = source.date.toMSecsSinceEpoch();
            bound(at + 14 * dayMs);
            bound(at + 365 * dayMs);
        }
        mine.settledFrom = from;
        mine.settledUntil = until;
    }
    if (daysSince(last) < 14)
        return;
    for (int at = 0; at < int(person.sources.size()); ++at) {
        const PersonDigest::Source &source = person.sources[at];
        const double days = daysSince(source.date);
        if (days < 14 || days > 365)
            continue;
        if (!mine.read[size_t(at)]) {
            mine.read[size_t(at)] = 1;
            const std::optional<QString> textPhrase = FollowUps::phrase(source.text);
            std::optional<QString> phrase;
            std::optional<QString> about;
            if (source.isHowYouMet || !source.reading || source.reading->refused) {
                phrase = textPhrase;
                if (phrase)
                    about = FollowUps::phrase(source.text, QString());
            } else {
                phrase = underwayPhrase(*source.reading);
                if (phrase)
                    about = underwayPhrase(*source.reading, QString());
            }
            if (phrase && !isWordList(*phrase)) {
                FollowUps::Plan plan { at, *phrase, about.value_or(*phrase),
                    FollowUp::makeKey(person.id, *phrase), QString() };
                if (textPhrase && *textPhrase != *phrase)
                    plan.textKey = FollowUp::makeKey(person.id, *textPhrase);
                mine.plans.insert(std::upper_bound(mine.plans.begin(), mine.plans.end(), at,
                                      [](int wanted, const FollowUps::Plan &p) { return wanted < p.source; }),
                    plan);
            }
        }
        const auto plan = std::lower_bound(mine.plans.cbegin(), mine.plans.cend(), at,
            [](const FollowUps::Plan &p, int wanted) { return p.source < wanted; });
        if (plan == mine.plans.cend() || plan->source != at)
            continue;
        if (marks.contains(plan->key))
            continue;
        if (!plan->textKey.isEmpty() && marks.contains(plan->textKey))
            continue;
        mine.outcome = at;
        return;
    }
}

} // namespace

QList<FollowUp> FollowUps::find(const QList<PersonDigest> &people, const QHash<qint64, QDateTime> &lastTouch,
    const QHash<QString, IdeaMark> &marks, const DaysSince &daysSince, Kept *kept)
{
    std::optional<QMutexLocker<QMutex>> lock;
    if (kept)
        lock.emplace(&kept->mutex);
    const bool sameMarks = kept && (marks.isSharedWith(kept->marks) || marks == kept->marks);
    const qint64 now = daysSince.nowMs();
    std::vector<Readings> read(size_t(people.size()));
    std::vector<QDateTime> lasts(size_t(people.size()));
    std::vector<qsizetype> unsettled;
    // The people are in id order, as the last run's readings are: one walk through both.
    auto keptAt = kept ? kept->people.begin() : std::vector<Readings>::iterator();
    for (qsizetype index = 0; index < people.size(); ++index) {
        const PersonDigest &person = people[index];
        Readings &mine = read[size_t(index)];
        if (kept && person.made != 0) {
            while (keptAt != kept->people.end() && keptAt->id < person.id)
                ++keptAt;
            if (keptAt != kept->people.end() && keptAt->id == person.id && keptAt->made == person.made)
                mine = std::move(*keptAt);
        }
        if (mine.read.size() != size_t(person.sources.size())) {
            mine = Readings();
            mine.id = person.id;
            mine.made = person.made;
            mine.read.assign(size_t(person.sources.size()), 0);
        }
        const QDateTime last = lastTouch.value(person.id, person.contact.createdAt);
        const bool stands = sameMarks && mine.settled && mine.lastValid == last.isValid()
            && (!mine.lastValid || mine.lastMs == last.toMSecsSinceEpoch()) && daysSince.isValid()
            && mine.settledFrom <= now && now < mine.settledUntil;
        if (!stands) {
            lasts[size_t(index)] = last;
            unsettled.push_back(index);
        }
    }
    const auto settleOne = [&](qsizetype k) {
        const qsizetype index = unsettled[size_t(k)];
        settle(people[index], read[size_t(index)], lasts[size_t(index)], marks, daysSince);
    };
    // After a change only a few people are read again, quicker here than handed to the threads.
    if (unsettled.size() < 64) {
        for (qsizetype k = 0; k < qsizetype(unsettled.size()); ++k)
            settleOne(k);
    } else {
        parallelFor(qsizetype(unsettled.size()), settleOne);
    }
    // A follow-up holds the person's record: the list is made at its size, not grown by copies.
    QList<FollowUp> result;
    result.reserve(qsizetype(
        std::count_if(read.cbegin(), read.cend(), [](const Readings &mine) { return mine.outcome >= 0; })));
    for (qsizetype index = 0; index < people.size(); ++index) {
        const Readings &mine = read[size_t(index)];
        if (mine.outcome < 0)
            continue;
        const PersonDigest &person = people[index];
        const PersonDigest::Source &source = person.sources[mine.outcome];
        const auto plan = std::lower_bound(mine.plans.cbegin(), mine.plans.cend(), mine.outcome,
            [](const Plan &p, int wanted) { return p.source < wanted; });
        result.append(FollowUp {
            plan->key, person.contact, plan->phrase, source.date, source.fromConversation, plan->about });
    }
    if (kept) {
        kept->people = std::move(read);
        kept->marks = marks;
    }
    return stableSorted(
        std::move(result), [](const FollowUp &a, const FollowUp &b) { return a.date > b.date; });
}
