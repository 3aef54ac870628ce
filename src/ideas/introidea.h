#pragma once

#include "store/contact.h"

#include <QString>
#include <QStringList>

#include <memory>

// A suggested introduction between two of the user's people, identified by
// its key "intro:<lower id>-<higher id>", which is also the key of the user's
// mark on it.
struct IntroIdea
{
    QString key;
    // The two people, shared with every other idea of the run that names
    // them: a run can hold millions of introductions.
    std::shared_ptr<const Contact> a; // the person with the lower id
    std::shared_ptr<const Contact> b; // the person with the higher id
    int score = 0;
    QStringList reasons;
    QString why;

    struct Message
    {
        QString subject;
        QString body;
    };

    static QString makeKey(qint64 first, qint64 second);
    // The key of the user's mark on asking one side: "introAsk:" + the intro's key + ":" + the id.
    static QString askKey(const QString &introKey, qint64 personId);

    // " (Role, Company)" with the non-empty trimmed parts; empty without both.
    static QString workAside(const Contact &contact);
    // The double opt-in question to one side about the other.
    QString askMessage(const Contact &person) const;
    // The introduction to both, once both agreed.
    Message introMessage() const;

    // Equal ideas name equal people, wherever their records are held.
    friend bool operator==(const IntroIdea &, const IntroIdea &);
};

size_t qHash(const IntroIdea &idea, size_t seed = 0);
