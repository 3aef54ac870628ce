/*
 * Makes the text key of a fit and a hash over the same members that equality compares.
 */
#include "ideas/projectfit.h"

QString ProjectFit::makeKey(Kind kind, qint64 projectId, qint64 contactId)
{
    return (kind == Kind::ask ? QStringLiteral("ask:") : QStringLiteral("invite:"))
        + QString::number(projectId) + u':' + QString::number(contactId);
}

QString ProjectFit::key() const
{
    // A missing id is written as -1, giving "ask:7:-1".
    return makeKey(kind, project->id.value_or(-1), contact->id.value_or(-1));
}

size_t qHash(const ProjectFit &fit, size_t seed)
{
    return qHashMulti(seed, fit.project, fit.contact, fit.why, fit.score, int(fit.kind), fit.picked);
}
