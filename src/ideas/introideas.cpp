// Introductions between two of the user's people: one asks for what the
// other offers, or the two share uncommon interests.

#include "ideas/enginepool.h"
#include "ideas/ideaengine.h"
#include "keepwarm/stablesorted.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace {

// One candidate pair of a run, by positions in the people list (which is in
// ascending id order, so the lower position is the lower id).
struct Pair
{
    int a = 0;
    int b = 0;
    int score = 0;
    QStringList reasons;
    QStringList why;
};

quint64 pairCode(int a, int b)
{
    return (quint64(quint32(a)) << 32) | quint32(b);
}

// What the pair checks need of each person, as small integers, so the
// shared-interest phase never compares strings per pair.
struct Facts
{
    int company = -1;
    QVarLengthArray<int, 4> circles; // sorted
    QVarLengthArray<int, 4> tags; // as stored
    QVarLengthArray<int, 4> tagSet; // sorted, unique
};

// The small integer standing for a text, given out in order of first sight.
int internedId(QHash<QString, int> &ids, const QString &text)
{
    const auto found = ids.constFind(text);
    if (found != ids.cend())
        return found.value();
    const int id = int(ids.size());
    ids.insert(text, id);
    return id;
}

bool sortedIntersect(const QVarLengthArray<int, 4> &first, const QVarLengthArray<int, 4> &second)
{
    auto i = first.cbegin();
    auto j = second.cbegin();
    while (i != first.cend() && j != second.cend()) {
        if (*i == *j)
            return true;
        if (*i < *j)
            ++i;
        else
            ++j;
    }
    return false;
}

class IntroBuilder
{
public:
    IntroBuilder(const QList<IdeaEngine::Person> &people, const QHash<QString, IdeaMark> &marks, int limit)
        : m_people(people)
        , m_marks(marks)
        , m_limit(limit)
    { }

    QList<IntroIdea> build()
    {
        setUp();
        askPhase();
        sharedInterestPhase();
        return result();
    }

private:
    void setUp()
    {
        for (auto it = m_marks.cbegin(); it != m_marks.cend(); ++it) {
            if (it.key().startsWith(QLatin1String("intro:"))) {
                m_hasIntroMarks = true;
                readMarkedPair(it.key());
            }
        }
        QHash<QString, int> companies;
        QHash<QString, int> circles;
        m_facts.resize(m_people.size());
        for (int position = 0; position < m_people.size(); ++position) {
            const IdeaEngine::Person &person = m_people[position];
            m_byId.insert(person.id, position);
            Facts &facts = m_facts[position];
            if (person.companyKey)
                facts.company = internedId(companies, *person.companyKey);
            for (const QString &circle : person.circleSet)
                facts.circles.append(internedId(circles, circle));
            std::sort(facts.circles.begin(), facts.circles.end());
            for (const QString &tag : person.tags)
                facts.tags.append(internedId(m_tagIds, tag));
            facts.tagSet = facts.tags;
            std::sort(facts.tagSet.begin(), facts.tagSet.end());
            facts.tagSet.erase(std::unique(facts.tagSet.begin(), facts.tagSet.end()), facts.tagSet.end());

            QSet<QString> distinctTags;
            for (const QString &tag : person.tags) {
                if (!distinctTags.contains(tag)) {
                    distinctTags.insert(tag);
                    m_byTag[tag].append(position);
                }
            }
            for (const QString &tag : person.inferred)
                m_byInferred[tag].append(position);
            for (const QString &word : person.roleWords.items)
                m_byRoleWord[word].append(position);
        }
    }

    // An intro mark's key names two ids; a key may read several ways when
    // ids are negative, so every reading that is the canonical key of two
    // ids is remembered.
    void readMarkedPair(const QString &key)
    {
        const QString rest = key.mid(6);
        for (qsizetype dash = rest.indexOf(u'-', 1); dash > 0; dash = rest.indexOf(u'-', dash + 1)) {
            bool firstOk = false;
            bool secondOk = false;
            const QString first = rest.left(dash);
            const QString second = rest.mid(dash + 1);
            const qint64 low = first.toLongLong(&firstOk);
            const qint64 high = second.toLongLong(&secondOk);
            if (firstOk && secondOk && low <= high && QString::number(low) == first
                && QString::number(high) == second)
                m_markedPairs.insert({ low, high });
        }
    }

    bool mayIntroduce(int first, int second) const
    {
        const IdeaEngine::Person &x = m_people[first];
        const IdeaEngine::Person &y = m_people[second];
        if (x.id == y.id || x.contact.isSample != y.contact.isSample)
            return false;
        const Facts &fx = m_facts[first];
        const Facts &fy = m_facts[second];
        if (fx.company >= 0 && fx.company == fy.company)
            return false;
        if (sortedIntersect(fx.circles, fy.circles))
            return false;
        if (m_hasIntroMarks && m_markedPairs.contains({ std::min(x.id, y.id), std::max(x.id, y.id) }))
            return false;
        return true;
    }

    QStringList sharedTags(int first, int second) const
    {
        QStringList shared;
        const Facts &fy = m_facts[second];
        const QStringList &tags = m_people[first].tags;
        for (qsizetype i = 0; i < tags.size(); ++i) {
            if (std::binary_search(fy.tagSet.cbegin(), fy.tagSet.cend(), m_facts[first].tags[i]))
                shared.append(tags[i]);
        }
        return shared;
    }

    bool hasSharedTag(int first, int second) const
    {
        return sortedIntersect(m_facts[first].tagSet, m_facts[second].tagSet);
    }

    Pair &pairFor(int first, int second)
    {
        const int low = std::min(first, second);
        const int high = std::max(first, second);
        const quint64 code = pairCode(low, high);
        const auto found = m_pairIndex.constFind(code);
        if (found != m_pairIndex.cend())
            return m_pairs[found.value()];
        m_pairIndex.insert(code, int(m_pairs.size()));
        m_pairs.push_back(Pair { low, high, 0, {}, {} });
        return m_pairs.back();
    }

    std::vector<int> candidates(const IdeaEngine::Ask &ask) const
    {
        std::vector<int> positions;
        const auto add = [&positions](const QHash<QString, QList<int>> &index, const QString &key) {
            const auto found = index.constFind(key);
            if (found != index.cend())
                positions.insert(positions.end(), found.value().cbegin(), found.value().cend());
        };
        for (const QString &conceptName : ask.concepts.keys) {
            add(m_byTag, conceptName);
            add(m_byInferred, conceptName);
        }
        for (const QString &word : ask.words.items)
            add(m_byRoleWord, word);
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        return positions;
    }

    // One asker's outcome: the helpers that meet one of the asker's asks,
    // in the order first found, at most `limit` of them, each with the
    // points and reason lines it brings to the pair. Pure, so askers are
    // read in parallel; the pairs are then made in asker order.
    struct HelperOutcome
    {
        int helper = 0;
        int points = 0;
        QString asked;
        QString offered;
    };

    QList<HelperOutcome> helpersOf(int asker) const
    {
        const IdeaEngine::Person &person = m_people[asker];
        struct Helper
        {
            int position;
            int best = -1; // highest offer score
            int bestAsk = -1; // the earliest ask reaching it
            int matches = 0;
        };
        std::vector<Helper> found;
        QHash<int, int> foundAt;
        for (int askIndex = 0; askIndex < person.asks.size(); ++askIndex) {
            const IdeaEngine::Ask &ask = person.asks[askIndex];
            for (int helper : candidates(ask)) {
                if (!mayIntroduce(asker, helper))
                    continue;
                const int score = offerScore(ask, m_people[helper]);
                if (score < 10)
                    continue;
                auto at = foundAt.constFind(helper);
                if (at == foundAt.cend()) {
                    at = foundAt.insert(helper, int(found.size()));
                    found.push_back(Helper { helper });
                }
                Helper &entry = found[at.value()];
                ++entry.matches;
                if (score > entry.best) {
                    entry.best = score;
                    entry.bestAsk = askIndex;
                }
            }
        }
        if (qsizetype(found.size()) > m_limit) {
            // Rank: best offer plus 3 per further match; then the newer
            // person; then the one found first. The kept ones stay in found order.
            std::vector<qsizetype> order(found.size());
            std::iota(order.begin(), order.end(), qsizetype(0));
            std::vector<int> rank(found.size());
            std::vector<qint64> created(found.size());
            for (size_t i = 0; i < found.size(); ++i) {
                rank[i] = found[i].best + 3 * (found[i].matches - 1);
                const QDateTime &date = m_people[found[i].position].contact.createdAt;
                created[i] = date.isValid() ? date.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
            }
            std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
                if (rank[a] != rank[b])
                    return rank[a] > rank[b];
                return created[a] > created[b];
            });
            order.resize(m_limit);
            std::sort(order.begin(), order.end());
            std::vector<Helper> kept;
            for (qsizetype i : order)
                kept.push_back(found[i]);
            found = std::move(kept);
        }
        QList<HelperOutcome> outcomes;
        outcomes.reserve(qsizetype(found.size()));
        for (const Helper &helper : found) {
            const IdeaEngine::Ask &best = person.asks[helper.bestAsk];
            const IdeaEngine::Person &offering = m_people[helper.position];
            const IdeaEngine::Offer offer = IdeaEngine::offer(best.concepts, best.words.items, offering);
            outcomes.append({ helper.position, helper.best + 3 * (helper.matches - 1),
                person.contact.firstName + u' ' + best.says,
                offering.contact.firstName + QStringLiteral(": ")
                    + IdeaEngine::offerPhrase(offering, offer) });
        }
        return outcomes;
    }

    // The offer score alone, without building the offer: the same sums as
    // IdeaEngine::offer.
    static int offerScore(const IdeaEngine::Ask &ask, const IdeaEngine::Person &person)
    {
        int score = 0;
        for (const QString &key : ask.concepts.keys) {
            if (person.tags.contains(key))
                score += 10;
            else if (person.inferred.contains(key))
                score += 7;
        }
        int matched = 0;
        for (const QString &word : ask.words.items) {
            if (person.roleWords.contains(word)) {
                score += 4;
                ++matched;
            } else if (matched < 3 && person.noteWords.contains(word)) {
                score += 3;
                ++matched;
            }
        }
        return score;
    }

    void askPhase()
    {
        QList<int> askers;
        for (int position = 0; position < m_people.size(); ++position) {
            if (!m_people[position].asks.isEmpty())
                askers.append(position);
        }
        QList<QList<HelperOutcome>> outcomes(askers.size());
        QList<HelperOutcome> *out = outcomes.data();
        parallelFor(askers.size(), [&](qsizetype i) { out[i] = helpersOf(askers[i]); });
        for (qsizetype i = 0; i < askers.size(); ++i) {
            for (const HelperOutcome &outcome : outcomes[i]) {
                Pair &pair = pairFor(askers[i], outcome.helper);
                pair.score += outcome.points;
                pair.reasons.append(outcome.asked);
                pair.reasons.append(outcome.offered);
                pair.why.append(outcome.asked);
            }
        }
    }

    // Two people of one group who share an interest word that at most a few
    // of the group share. The table of shared words is never built whole:
    // for each earlier person the later ones are gathered in one pass over
    // that person's words, and only pairs that can score are kept. Their
    // creation order (first shared word, then the earlier person, then the
    // later one) is restored by one sort.
    void sharedInterestPhase()
    {
        struct Survivor
        {
            int firstWord;
            int a;
            int b;
            int count;
            std::array<int, 3> words;
        };
        std::vector<Survivor> survivors;
        std::vector<QString> wordTexts;

        std::vector<int> stamp(m_people.size(), -1);
        std::vector<int> counts(m_people.size(), 0);
        std::vector<std::array<int, 3>> firstWords(m_people.size());
        std::vector<int> touched;

        for (const bool sampleGroup : { true, false }) {
            QList<int> group;
            for (int position = 0; position < m_people.size(); ++position) {
                if (m_people[position].contact.isSample == sampleGroup)
                    group.append(position);
            }
            if (group.size() < 2)
                continue;
            const int wordBase = int(wordTexts.size());
            QHash<QString, int> wordIds;
            std::vector<std::vector<int>> holders;
            std::vector<std::vector<int>> personWords(m_people.size());
            for (int position : std::as_const(group)) {
                for (const QString &word : m_people[position].interests) {
                    auto found = wordIds.constFind(word);
                    if (found == wordIds.cend()) {
                        found = wordIds.insert(word, int(holders.size()));
                        holders.emplace_back();
                        wordTexts.push_back(word);
                    }
                    holders[found.value()].push_back(position);
                    personWords[position].push_back(found.value());
                }
            }
            const qsizetype bound = IdeaEngine::sharingBound(group.size());
            for (int position : std::as_const(group)) {
                auto &words = personWords[position];
                words.erase(std::remove_if(words.begin(), words.end(),
                                [&](int word) {
                                    const qsizetype size = holders[word].size();
                                    return size < 2 || size > bound;
                                }),
                    words.end());
                std::sort(words.begin(), words.end());
            }

            for (int a : std::as_const(group)) {
                touched.clear();
                for (int word : personWords[a]) {
                    const std::vector<int> &list = holders[word];
                    auto later = std::upper_bound(list.cbegin(), list.cend(), a);
                    for (; later != list.cend(); ++later) {
                        const int b = *later;
                        if (stamp[b] != a) {
                            stamp[b] = a;
                            counts[b] = 0;
                            touched.push_back(b);
                        }
                        if (counts[b] < 3)
                            firstWords[b][counts[b]] = word;
                        ++counts[b];
                    }
                }
                for (int b : touched) {
                    const bool known = m_pairIndex.contains(pairCode(a, b));
                    if (counts[b] < 2 && !known && !hasSharedTag(a, b))
                        continue;
                    if (!mayIntroduce(a, b))
                        continue;
                    Survivor survivor { firstWords[b][0] + wordBase, a, b, counts[b], firstWords[b] };
                    for (int &word : survivor.words)
                        word += wordBase;
                    survivors.push_back(survivor);
                }
            }
        }

        std::sort(survivors.begin(), survivors.end(), [](const Survivor &x, const Survivor &y) {
            if (x.firstWord != y.firstWord)
                return x.firstWord < y.firstWord;
            if (x.a != y.a)
                return x.a < y.a;
            return x.b < y.b;
        });

        for (const Survivor &survivor : survivors) {
            const QStringList shared = sharedTags(survivor.a, survivor.b);
            QStringList top;
            for (int i = 0; i < std::min(survivor.count, 3); ++i)
                top.append(wordTexts[survivor.words[i]]);
            Pair &pair = pairFor(survivor.a, survivor.b);
            pair.score += 6 * int(top.size()) + 2 * int(std::min<qsizetype>(shared.size(), 2));
            const QString verb = top.size() == 1 ? QStringLiteral("comes") : QStringLiteral("come");
            const QString words = IdeaEngine::listPhrase(top);
            pair.reasons.append(words + u' ' + verb + QStringLiteral(" up for both"));
            pair.why.append(words + u' ' + verb + QStringLiteral(" up with both of you"));
        }
    }

    QList<IntroIdea> result() const
    {
        QList<int> suggested;
        for (int index = 0; index < int(m_pairs.size()); ++index) {
            if (m_pairs[index].score >= 8)
                suggested.append(index);
        }
        // Best first, equal scores in pair creation order; the order is
        // settled on the pair indexes, so each idea is built once, in place.
        suggested = stableSorted(
            std::move(suggested), [this](int x, int y) { return m_pairs[x].score > m_pairs[y].score; });
        QList<IntroIdea> ideas(suggested.size());
        IntroIdea *out = ideas.data();
        parallelFor(suggested.size(), [&](qsizetype i) { out[i] = ideaOf(m_pairs[suggested[i]]); });
        return ideas;
    }

    IntroIdea ideaOf(const Pair &pair) const
    {
        const IdeaEngine::Person &a = m_people[pair.a];
        const IdeaEngine::Person &b = m_people[pair.b];
        QStringList reasons;
        for (const QString &reason : pair.reasons) {
            if (!reasons.contains(reason))
                reasons.append(reason);
        }
        QStringList why;
        for (const QString &phrase : pair.why) {
            if (!why.contains(phrase))
                why.append(phrase);
        }
        return IntroIdea { IntroIdea::makeKey(a.id, b.id), a.contact, b.contact, pair.score, reasons,
            why.join(QStringLiteral(", and ")) };
    }

    const QList<IdeaEngine::Person> &m_people;
    const QHash<QString, IdeaMark> &m_marks;
    const int m_limit;

    bool m_hasIntroMarks = false;
    QSet<std::pair<qint64, qint64>> m_markedPairs;
    QHash<qint64, int> m_byId;
    std::vector<Facts> m_facts;
    QHash<QString, int> m_tagIds;
    QHash<QString, QList<int>> m_byTag;
    QHash<QString, QList<int>> m_byInferred;
    QHash<QString, QList<int>> m_byRoleWord;
    QHash<quint64, int> m_pairIndex;
    std::vector<Pair> m_pairs;
};

} // namespace

QList<IntroIdea> IdeaEngine::introIdeas(
    const QList<Person> &people, const QHash<QString, IdeaMark> &marks, int limit)
{
    return IntroBuilder(people, marks, limit).build();
}

int IdeaEngine::sharingBound(qsizetype groupSize)
{
    const int bound = int(std::ceil(double(groupSize) * 0.04));
    return bound < 3 ? 2 : bound;
}

bool IdeaEngine::tooClose(const Person &first, const Person &second)
{
    if (first.companyKey && second.companyKey && *first.companyKey == *second.companyKey)
        return true;
    return first.circleSet.intersects(second.circleSet);
}

bool IdeaEngine::mayIntroduce(
    const Person &first, const Person &second, bool hasIntroMarks, const QHash<QString, IdeaMark> &marks)
{
    if (first.id == second.id || first.contact.isSample != second.contact.isSample || tooClose(first, second))
        return false;
    if (hasIntroMarks && marks.contains(IntroIdea::makeKey(first.id, second.id)))
        return false;
    return true;
}

QStringList IdeaEngine::sharedTags(const Person &first, const Person &second)
{
    QStringList shared;
    for (const QString &tag : first.tags) {
        if (second.tags.contains(tag))
            shared.append(tag);
    }
    return shared;
}

QString IdeaEngine::offerPhrase(const Person &helper, const Offer &offer)
{
    QStringList work;
    const QString role = helper.contact.role.trimmed();
    const QString company = helper.contact.company.trimmed();
    if (!role.isEmpty())
        work.append(role);
    if (!company.isEmpty())
        work.append(company);
    if (!work.isEmpty())
        return work.join(QStringLiteral(", "));
    if (!offer.hits.isEmpty()) {
        QStringList tags;
        for (const Hit &hit : offer.hits)
            tags.append(hit.tag);
        return QStringLiteral("tagged ") + tags.join(QStringLiteral(", "));
    }
    return QStringLiteral("mentions ") + offer.matched.mid(0, 3).join(QStringLiteral(", "));
}

QString IdeaEngine::listPhrase(const QStringList &words)
{
    if (words.isEmpty())
        return {};
    if (words.size() == 1)
        return words.first();
    return words.mid(0, words.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + words.last();
}
