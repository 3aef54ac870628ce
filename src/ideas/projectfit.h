#pragma once

#include "ideas/fitreasons.h"
#include "ideas/sharedrecord.h"
#include "store/contact.h"
#include "store/project.h"

#include <QString>
#include <QStringList>

// A person who could help with one of the user's projects ("ask:<project
// id>:<contact id>") or be invited to one of their events ("invite:…").
struct ProjectFit
{
    enum class Kind : quint8 { ask, invite };

    // Shared with the run's other fits of the same project and person: a run can hold a fit for
    // most people of every project.
    SharedRecord<Project> project;
    SharedRecord<Contact> contact;
    FitReasons why;
    int score = 0;
    Kind kind = Kind::ask;
    bool picked = false; // the user added this person to the project

    // "ask:<project id>:<contact id>" or "invite:…", the key of the user's mark on it.
    QString key() const;
    static QString makeKey(Kind kind, qint64 projectId, qint64 contactId);
    // The reasons as texts, written when something shows them.
    QStringList reasons() const { return why.texts(contact, picked); }

    friend bool operator==(const ProjectFit &, const ProjectFit &) = default;
};

size_t qHash(const ProjectFit &fit, size_t seed = 0);
