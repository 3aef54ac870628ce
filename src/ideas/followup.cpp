/*
 * Makes a follow-up's key from contact and phrase, so a reworded plan gets a new key, and hashes
 * follow-ups.
 */
#include "ideas/followup.h"

#include "ideas/textlines.h"

QString FollowUp::makeKey(qint64 contactId, const QString &phrase)
{
    return QStringLiteral("loop:%1:%2").arg(contactId).arg(stableHash(phrase));
}

size_t qHash(const FollowUp &followUp, size_t seed)
{
    return qHashMulti(
        seed, followUp.key, followUp.contact, followUp.phrase, followUp.date, followUp.fromConversation);
}
