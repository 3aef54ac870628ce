#include "import/webbackupimportsummary.h"

#include <QStringList>

QString WebBackupImportSummary::message() const
{
    QStringList sentences;
    sentences.append(QStringLiteral("Added %1 %2 and %3 history %4.")
                         .arg(QString::number(contactsAdded),
                             contactsAdded == 1 ? QStringLiteral("person") : QStringLiteral("people"))
                         .arg(QString::number(interactionsAdded),
                             interactionsAdded == 1 ? QStringLiteral("entry") : QStringLiteral("entries")));
    if (projectsAdded > 0)
        sentences.append(
            QStringLiteral("Added %1 %2.")
                .arg(QString::number(projectsAdded),
                    projectsAdded == 1 ? QStringLiteral("project") : QStringLiteral("projects")));
    // The verb stays plural, also for one person.
    if (contactsAlreadyHere > 0)
        sentences.append(QString::number(contactsAlreadyHere)
            + QStringLiteral(" were already here, so they were left as they are."));
    if (replacedSample)
        sentences.append(
            QStringLiteral("The sample network was removed so it doesn’t mix with real people."));
    return sentences.join(u' ');
}
