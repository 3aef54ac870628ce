/*
 * Words a question about someone's plan by filling their name and the phrase into one of four
 * templates.
 */
#include "ideas/followupline.h"

#include "ideas/followup.h"
#include "ideas/textlines.h"
#include "store/callname.h"

#include <QStringList>

#include <algorithm>

QString followUpLine(const FollowUp &followUp, qint64 index)
{
    static const QStringList templates {
        QStringLiteral("Hey {first}! Last I heard you were {phrase}. How’s it going?"),
        QStringLiteral("Hi {first}, you were {phrase} last time we caught up. Any news?"),
        QStringLiteral("{first}! You were {phrase} last time we talked. How did it turn out?"),
        QStringLiteral(
            "Hey {first}, hope all’s well! You were {phrase} when we last talked. How’s that going?"),
    };
    // Negative indexes become 0 and larger ones wrap round: 5 % 4 is 1, the template starting with
    // "Hi", and -3 gives the first.
    const QString line = templates.at(int(std::max<qint64>(0, index) % templates.size()));
    return fillSlot(fillSlot(line, QStringLiteral("{first}"), callName(followUp.contact)),
        QStringLiteral("{phrase}"), followUp.phrase);
}
