#pragma once

#include <QString>

// What an import of the older web version's backup did, and the sentences that tell the user.
struct WebBackupImportSummary
{
    int contactsAdded = 0;
    int contactsAlreadyHere = 0;
    int interactionsAdded = 0;
    int projectsAdded = 0;
    bool replacedSample = false;

    // "Added 3 people and 1 history entry." and, when they apply, the projects sentence, the
    // already-here sentence and the sample-network sentence, joined by single spaces.
    QString message() const;

    bool operator==(const WebBackupImportSummary &) const = default;
};
