#include "keepwarm/pages/strength.h"

QString Strength::word(int score)
{
    if (score >= strongFrom)
        return QStringLiteral("strong match");
    if (score >= goodFrom)
        return QStringLiteral("good match");
    return QStringLiteral("worth a shot");
}

bool Strength::isStrong(int score)
{
    return score >= strongFrom;
}
