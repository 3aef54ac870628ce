#pragma once

// The writes of suggestions and note readings: each one write transaction
// on the writer, finished once it has committed. What applying changed comes
// back, so it can be undone.

#include "store/contact.h"
#include "store/db/database.h"
#include "store/notereading.h"
#include "store/suggestion.h"

#include <QFuture>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class SuggestionWrites
{
public:
    // What applying reviewed suggestions changed, so it can be undone.
    struct Applied
    {
        QList<Suggestion> suggestions;
        QList<qint64> interactionIds;
        QList<Contact> peopleBefore;
        QList<qint64> newPeople;
        // Each changed person as the apply left them, so undo touches only what the apply changed.
        QList<Contact> peopleAfter;
    };

    explicit SuggestionWrites(std::shared_ptr<db::DatabaseWriter> writer);

    QFuture<QList<qint64>> addSuggestions(const QList<Suggestion> &suggestions) const;
    QFuture<Applied> applySuggestions(const QList<Suggestion> &reviewed) const;
    QFuture<void> unapplySuggestions(const Applied &applied) const;
    QFuture<QList<Suggestion>> dismissSuggestions(const QList<qint64> &ids) const;
    QFuture<void> putBackSuggestions(const QList<Suggestion> &suggestions) const;
    // A suggestion about a person no longer stored is dropped.
    static void putBackSuggestions(db::Connection &connection, const QList<Suggestion> &suggestions);
    QFuture<void> saveNoteReadings(const QList<NoteReading> &readings) const;
    // Removes every reading whose text hash is not kept.
    QFuture<void> pruneNoteReadings(const QSet<QString> &keep) const;

private:
    std::shared_ptr<db::DatabaseWriter> m_writer;
};
