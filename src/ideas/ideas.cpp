/*
 * Picks the ideas that concern given people out of a finished run, changing nothing in it. For one
 * person the whole introduction list is scanned; for a set, the list is asked once for the
 * positions that matter and each idea is dealt out to the people it names. Both ways read the
 * projects in ascending id and keep a person's first follow-up. The text lines are built on the
 * single-person result.
 */
#include "ideas/ideas.h"

#include "ideas/callname.h"

#include <algorithm>

Ideas::ForContact Ideas::forContact(std::optional<qint64> contactId) const
{
    ForContact result;
    // An empty id must stop here: two empty optionals compare equal, so the follow-up loop would
    // otherwise match a contact without an id.
    if (!contactId)
        return result;
    for (qsizetype i = 0; i < intros.size(); ++i) {
        if (intros.names(i, contactId))
            result.intros.append(intros.at(i));
    }
    // QHash keys come in no fixed order; sorting keeps the fits in the same order from call to
    // call.
    QList<qint64> projectIds = fits.keys();
    std::sort(projectIds.begin(), projectIds.end());
    // A run's lists keep only their best fits: the person's are read from their digest.
    for (qint64 projectId : projectIds)
        result.fits.append(fits.value(projectId).fitsOf(*contactId));
    for (const FollowUp &followUp : followUps) {
        if (followUp.contact.id == contactId) {
            result.followUp = followUp;
            break;
        }
    }
    return result;
}

QHash<qint64, Ideas::ForContact> Ideas::forContacts(
    const QSet<qint64> &contactIds, qsizetype introsEach) const
{
    QHash<qint64, ForContact> result;
    for (const qint64 id : contactIds)
        result.insert(id, ForContact());
    if (contactIds.isEmpty())
        return result;
    // A run can hold a million introductions: only those naming the people are made.
    for (const qsizetype position : intros.naming(contactIds, introsEach)) {
        const auto [a, b] = intros.people(position);
        const IntroIdea idea = intros.at(position);
        // When both ids are equal the second is blanked, so the idea is not added twice to one
        // person.
        for (const std::optional<qint64> &id : { a, b == a ? std::optional<qint64>() : b }) {
            if (!id || !contactIds.contains(*id))
                continue;
            QList<IntroIdea> &mine = result[*id].intros;
            // An idea may be here for its other person's sake: with introsEach 2, someone already
            // holding two skips it while the other still gains it.
            if (introsEach < 0 || mine.size() < introsEach)
                mine.append(idea);
        }
    }
    QList<qint64> projectIds = fits.keys();
    std::sort(projectIds.begin(), projectIds.end());
    for (qint64 projectId : projectIds) {
        const FitList list = fits.value(projectId);
        for (const qint64 id : contactIds)
            result[id].fits.append(list.fitsOf(id));
    }
    for (const FollowUp &followUp : followUps) {
        if (followUp.contact.id && contactIds.contains(*followUp.contact.id)) {
            ForContact &mine = result[*followUp.contact.id];
            if (!mine.followUp)
                mine.followUp = followUp;
        }
    }
    return result;
}

QMap<QString, QString> Ideas::lines(std::optional<qint64> contactId) const
{
    QMap<QString, QString> result;
    const ForContact mine = forContact(contactId);
    for (const IntroIdea &idea : mine.intros) {
        const bool isA = idea.a && idea.a->id == contactId;
        // Not being a is taken to mean being b, which holds because forContact keeps only
        // introductions naming this person.
        const Contact &person = isA ? *idea.a : *idea.b;
        const Contact &other = isA ? *idea.b : *idea.a;
        result.insert(idea.key,
            QStringLiteral("introduce ") + callName(person) + QStringLiteral(" to ") + other.fullName());
    }
    for (const ProjectFit &fit : mine.fits)
        result.insert(
            fit.key(), callName(fit.contact) + QStringLiteral(" could help with ") + fit.project->name);
    return result;
}

bool operator==(const Ideas &x, const Ideas &y)
{
    return x.intros == y.intros && x.followUps == y.followUps && x.fits == y.fits && x.asked == y.asked
        && x.invites == y.invites && x.invited == y.invited && x.stillComing == y.stillComing;
}
