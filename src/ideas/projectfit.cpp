#include "ideas/projectfit.h"

size_t qHash(const ProjectFit &fit, size_t seed)
{
    return qHashMulti(seed, fit.key, fit.project, fit.contact, fit.score, fit.reasons, fit.picked);
}
