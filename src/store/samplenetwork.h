#pragma once

// The sample network: a small made-up circle of people with a history, a job
// change and an event, written once at the first launch so every page has
// something to show before the user brings in real people. Everything it
// writes is flagged as sample data and is removed as a whole.

#include "store/db/database.h"
#include "store/interaction.h"

#include <QDateTime>
#include <QList>
#include <QString>

class SampleNetwork
{
public:
    // One touch of the sample history, dated days before the time of writing.
    struct Touch
    {
        QString email;
        double days = 0;
        Interaction::Kind kind = Interaction::Kind::other;
        QString note;
        QString link;
        bool replied = false;
    };

    static inline const QString seededKey = QStringLiteral("sampleNetworkSeeded");

    // At the first launch (no "sampleNetworkSeeded" setting) writes the
    // setting and, when nobody is stored yet, the sample; returns whether the
    // setting was absent. Runs inside the caller's write transaction.
    static bool seedIfNeeded(db::Connection &connection);
    // Writes the sample people, touches, outcomes, job change and event as of t.
    static void insert(db::Connection &connection, const QDateTime &t);
    // Deletes every sample person and project; their history goes with them.
    static void remove(db::Connection &connection);
    // Removes the sample network when any of it is stored; returns whether it did. Real people
    // arriving by an import replace it this way, inside the import's own write.
    static bool removeIfPresent(db::Connection &connection);

    // "2026-06-15T14:05:09Z": UTC, no fractional seconds.
    static QString isoStamp(const QDateTime &date);

    static const QList<Touch> &touches();
};
