#pragma once

// The suggested updates of one reading, waiting for review: pasted notes, notes after a meeting
// or one suggest_updates call of an AI app. Their rows share a batch id; the Keep Warm board lists
// each batch as one "To review" entry.

#include "store/suggestion.h"

#include <QList>
#include <QString>
#include <QStringList>

struct ReviewBatch
{
    QString id;
    QString about; // from the batch's first row
    QString source; // from the batch's first row: empty for the user's own notes
    QList<Suggestion> suggestions; // in the order given

    // The rows grouped by batch id, batches in the order of their first row, rows in the order
    // given. Pass Network::suggestions.
    static QList<ReviewBatch> pending(const QList<Suggestion> &suggestions);

    // The heading: the about text, else "From " and the source, else "Your notes".
    QString title() const;
    // "From <source>" or "Your notes", " · ", then who: one new person's first name, "1 person",
    // or the count and " people".
    QString subtitle() const;

    friend bool operator==(const ReviewBatch &, const ReviewBatch &) = default;
};

size_t qHash(const ReviewBatch &batch, size_t seed = 0);
