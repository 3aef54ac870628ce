#include "import/webbackupimportsummary.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// The texts a person reads, translated under this name.
struct WebBackupImportSummaryTexts
{
    Q_DECLARE_TR_FUNCTIONS(WebBackupImportSummaryTexts)
};

} // namespace

QString WebBackupImportSummary::message() const
{
    QStringList sentences;
    // Two counts in one sentence: each is a counted phrase of its own.
    sentences.append(
        WebBackupImportSummaryTexts::tr("Added %1 and %2.")
            .arg(WebBackupImportSummaryTexts::tr("%n people", nullptr, contactsAdded),
                WebBackupImportSummaryTexts::tr("%n history entries", nullptr, interactionsAdded)));
    if (projectsAdded > 0)
        sentences.append(WebBackupImportSummaryTexts::tr("Added %n projects.", nullptr, projectsAdded));
    // The verb stays plural, also for one person.
    if (contactsAlreadyHere > 0)
        sentences.append(WebBackupImportSummaryTexts::tr(
            "%n were already here, so they were left as they are.", nullptr, contactsAlreadyHere));
    if (replacedSample)
        sentences.append(WebBackupImportSummaryTexts::tr(
            "The sample network was removed so it doesn’t mix with real people."));
    return sentences.join(u' ');
}
