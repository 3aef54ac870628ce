#pragma once

#include "ideas/sharedrecord.h"
#include "store/contact.h"
#include "store/project.h"

#include <QString>
#include <QStringList>

// A person who could help with one of the user's projects ("ask:<project
// id>:<contact id>") or be invited to one of their events ("invite:…").
struct ProjectFit
{
    QString key;
    // Shared with the run's other fits of the same project and person: a run can hold a fit for
    // most people of every project.
    SharedRecord<Project> project;
    SharedRecord<Contact> contact;
    int score = 0;
    QStringList reasons;
    bool picked = false; // the user added this person to the project

    friend bool operator==(const ProjectFit &, const ProjectFit &) = default;
};

size_t qHash(const ProjectFit &fit, size_t seed = 0);
