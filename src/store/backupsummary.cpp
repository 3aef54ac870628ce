/*
 * Turns a network into plain counts in of() and the counts into a translated list in phrase(),
 * leaving out groups that would only add noise.
 */
#include "store/backupsummary.h"

#include "store/listphrase.h"
#include "store/network.h"

#include <QCoreApplication>

namespace {

// The summary's texts are translated in the context "BackupSummary".
struct BackupSummaryTexts
{
    Q_DECLARE_TR_FUNCTIONS(BackupSummary)
};

} // namespace

BackupSummary BackupSummary::of(const Network &network, const QDateTime &createdAt)
{
    BackupSummary summary;
    summary.createdAt = createdAt;
    for (const Contact &contact : network.contacts) {
        if (!contact.isSample)
            ++summary.people;
    }
    // The rest are samples: 10 contacts with 2 not marked as samples give people 2 and
    // samplePeople 8.
    summary.samplePeople = network.contacts.size() - summary.people;
    for (auto it = network.historyByContact.cbegin(); it != network.historyByContact.cend(); ++it)
        summary.entries += it.value().size();
    summary.projects = network.projects.size();
    return summary;
}

QString BackupSummary::phrase() const
{
    QStringList parts;
    // Zero people are mentioned only when there are no samples either: 0 and 8 give just the
    // sample part, 0 and 0 give the people part.
    if (people >= 1 || samplePeople == 0)
        parts.append(BackupSummaryTexts::tr("%n people", nullptr, int(people)));
    if (samplePeople > 0)
        parts.append(BackupSummaryTexts::tr("the %n sample people", nullptr, int(samplePeople)));
    // Added even at zero, unlike projects.
    parts.append(BackupSummaryTexts::tr("%n history entries", nullptr, int(entries)));
    if (projects > 0)
        parts.append(BackupSummaryTexts::tr("%n projects", nullptr, int(projects)));
    return listPhrase(parts);
}

QString BackupSummary::sentence() const
{
    QString text = phrase();
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}
