#pragma once

#include "store/contact.h"

#include <QDateTime>
#include <QString>

// A plan a person mentioned a while ago, worth asking about: "about to launch
// your podcast". Identified by "loop:<contact id>:<stable hash of phrase>".
struct FollowUp
{
    QString key;
    Contact contact;
    QString phrase;
    QDateTime date;
    bool fromConversation = false;

    static QString makeKey(qint64 contactId, const QString &phrase);

    friend bool operator==(const FollowUp &, const FollowUp &) = default;
};

size_t qHash(const FollowUp &followUp, size_t seed = 0);
