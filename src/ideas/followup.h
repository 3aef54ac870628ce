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
    // The same plan as said of the person, their pronouns kept: "recording a new album with his
    // trio", where the line to them says "your trio".
    QString about;

    // What a text about the person says of the plan (the page, the board, a brief).
    QString aboutThem() const { return about.isEmpty() ? phrase : about; }

    static QString makeKey(qint64 contactId, const QString &phrase);

    friend bool operator==(const FollowUp &, const FollowUp &) = default;
};

size_t qHash(const FollowUp &followUp, size_t seed = 0);
