#include "keepwarm/pages/strength.h"

#include <QCoreApplication>

namespace {

// The texts a person reads, translated under this name.
struct StrengthTexts
{
    Q_DECLARE_TR_FUNCTIONS(StrengthTexts)
};

} // namespace

QString Strength::word(int score)
{
    if (score >= strongFrom)
        return StrengthTexts::tr("strong match");
    if (score >= goodFrom)
        return StrengthTexts::tr("good match");
    return StrengthTexts::tr("worth a shot");
}

bool Strength::isStrong(int score)
{
    return score >= strongFrom;
}
