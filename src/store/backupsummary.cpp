#include "store/backupsummary.h"

#include "store/listphrase.h"
#include "store/network.h"

BackupSummary BackupSummary::of(const Network &network, const QDateTime &createdAt)
{
    BackupSummary summary;
    summary.createdAt = createdAt;
    for (const Contact &contact : network.contacts) {
        if (!contact.isSample)
            ++summary.people;
    }
    summary.samplePeople = network.contacts.size() - summary.people;
    for (auto it = network.historyByContact.cbegin(); it != network.historyByContact.cend(); ++it)
        summary.entries += it.value().size();
    summary.projects = network.projects.size();
    return summary;
}

QString BackupSummary::phrase() const
{
    QStringList parts;
    if (people == 1)
        parts.append(QStringLiteral("1 person"));
    else if (people >= 2 || samplePeople == 0)
        parts.append(QString::number(people) + QStringLiteral(" people"));
    if (samplePeople > 0)
        parts.append(
            QStringLiteral("the ") + QString::number(samplePeople) + QStringLiteral(" sample people"));
    parts.append(entries == 1 ? QStringLiteral("1 history entry")
                              : QString::number(entries) + QStringLiteral(" history entries"));
    if (projects > 0)
        parts.append(projects == 1 ? QStringLiteral("1 project")
                                   : QString::number(projects) + QStringLiteral(" projects"));
    return listPhrase(parts);
}

QString BackupSummary::sentence() const
{
    QString text = phrase();
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}
