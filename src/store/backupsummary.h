#pragma once

// What a backup holds (or what Velka holds now): when it was made and how many people, sample
// people, history entries and projects, with the sentence the sheets show.

#include <QDateTime>
#include <QString>

struct Network;

struct BackupSummary
{
    QDateTime createdAt;
    qint64 people = 0; // not of the sample network
    qint64 samplePeople = 0;
    qint64 entries = 0;
    qint64 projects = 0;

    // The counts of the live data, dated createdAt.
    static BackupSummary of(const Network &network, const QDateTime &createdAt);

    // "24 people, 310 history entries, and 5 projects"; "the 8 sample people and 12 history entries".
    QString phrase() const;
    // The phrase with its first character upper-cased, as the sheets show it.
    QString sentence() const;

    friend bool operator==(const BackupSummary &, const BackupSummary &) = default;
};
