#include "ideas/ideas.h"

#include "ideas/callname.h"

#include <algorithm>

Ideas::ForContact Ideas::forContact(std::optional<qint64> contactId) const
{
    ForContact result;
    if (!contactId)
        return result;
    for (qsizetype i = 0; i < intros.size(); ++i) {
        if (intros.names(i, contactId))
            result.intros.append(intros.at(i));
    }
    QList<qint64> projectIds = fits.keys();
    std::sort(projectIds.begin(), projectIds.end());
    for (qint64 projectId : projectIds) {
        for (const ProjectFit &fit : fits.value(projectId)) {
            if (fit.contact.id == contactId)
                result.fits.append(fit);
        }
    }
    for (const FollowUp &followUp : followUps) {
        if (followUp.contact.id == contactId) {
            result.followUp = followUp;
            break;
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
        const Contact &person = isA ? *idea.a : *idea.b;
        const Contact &other = isA ? *idea.b : *idea.a;
        result.insert(idea.key,
            QStringLiteral("introduce ") + callName(person) + QStringLiteral(" to ") + other.fullName());
    }
    for (const ProjectFit &fit : mine.fits)
        result.insert(
            fit.key, callName(fit.contact) + QStringLiteral(" could help with ") + fit.project.name);
    return result;
}

bool operator==(const Ideas &x, const Ideas &y)
{
    return x.intros == y.intros && x.followUps == y.followUps && x.fits == y.fits && x.asked == y.asked
        && x.invites == y.invites && x.invited == y.invited;
}
