/*
 * Starts the search for introductions and holds the rules on pairs: who may meet whom, which tags
 * they share and how common a word may be. find gives an IntroBuilder either a state of its own or
 * the cache's and wraps the result in an IntroList, which build then writes out in full.
 */
#include "ideas/introideas.h"

#include "ideas/helpersearch.h"
#include "ideas/introbuilder.h"
#include "ideas/introcachestate.h"
#include "store/tagwords.h"

#include <QMutexLocker>

#include <cmath>

using introwork::IntroBuilder;

QList<IntroIdea> IntroIdeas::build(
    const QList<PersonDigest> &people, const QHash<QString, IdeaMark> &marks, int limit)
{
    return find(people, marks, limit).toList();
}

IntroList IntroIdeas::find(const QList<PersonDigest> &people, const QHash<QString, IdeaMark> &marks,
    int limit, IntroCache *cache, const std::atomic_bool *cancelled)
{
    if (!cache) {
        // Without a cache the state lives only for this call, so there is no earlier run to build
        // on.
        IntroCache::State state;
        return IntroList(IntroBuilder(people, marks, limit, state, cancelled).build());
    }
    // Held until the function returns, so that the state and the two figures of the run change
    // together for other threads.
    QMutexLocker lock(&cache->m_mutex);
    if (!cache->m_state)
        cache->m_state = std::make_unique<IntroCache::State>();
    IntroBuilder builder(people, marks, limit, *cache->m_state, cancelled);
    IntroList found(builder.build());
    cache->m_lastWasFull = builder.startedAfresh();
    cache->m_lastChanged = builder.changedPeople();
    return found;
}

void IntroIdeas::boundAsks(bool bounded)
{
    introwork::HelperSearch::setBounded(bounded);
}

int IntroIdeas::sharingBound(qsizetype groupSize)
{
    const int bound = int(std::ceil(double(groupSize) * 0.04));
    // Four percent of the group rounded up, but at least 2: 10 people give 2, 51 give 3 (from
    // 2.04) and 110 give 5 (from 4.4).
    return bound < 3 ? 2 : bound;
}

bool IntroIdeas::tooClose(const PersonDigest &first, const PersonDigest &second)
{
    // Two people without a company key are not close on that account; both keys must be there and
    // equal.
    if (first.companyKey && second.companyKey && *first.companyKey == *second.companyKey)
        return true;
    for (const QString &circle : first.circleSet.items) {
        if (second.circleSet.contains(circle))
            return true;
    }
    return false;
}

bool IntroIdeas::mayIntroduce(const PersonDigest &first, const PersonDigest &second, bool hasIntroMarks,
    const QHash<QString, IdeaMark> &marks)
{
    if (first.id == second.id || first.contact.isSample != second.contact.isSample || tooClose(first, second))
        return false;
    // A mark of whatever kind rules the pair out. Passing hasIntroMarks as false skips the marks
    // altogether, which saves building a key for each pair when there are none to find.
    if (hasIntroMarks && marks.contains(IntroIdea::makeKey(first.id, second.id)))
        return false;
    return true;
}

QStringList IntroIdeas::sharedTags(const PersonDigest &first, const PersonDigest &second)
{
    QStringList shared;
    for (const QString &tag : first.tags) {
        if (second.tags.contains(tag))
            shared.append(tag);
    }
    return shared;
}

// Takes the first description that has something to say: role and company, then the tags the offer
// hit, then up to three of its matched words.
QString IntroIdeas::offerPhrase(const PersonDigest &helper, const TextReading::Offer &offer)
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
        for (const TextReading::Hit &hit : offer.hits)
            tags.append(hit.tag);
        return QStringLiteral("tagged ") + TagWords::distinct(tags).join(QStringLiteral(", "));
    }
    return QStringLiteral("mentions ") + offer.matched.mid(0, 3).join(QStringLiteral(", "));
}
