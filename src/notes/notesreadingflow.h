#pragma once

// One reading of notes, shared by the notes offer and the meeting notes sheet: claim the shared
// intake (nothing happens while another reading runs), find the people and read an update for
// each, save the rows as one batch, and wait until the store's snapshot holds it, so the Keep Warm
// board can select the batch's review. The caller then moves the window.

#include "notes/meetingnotesreader.h"

#include <QFuture>
#include <QString>

class NotesIntake;
class Store;

class NotesReadingFlow
{
public:
    struct Outcome
    {
        enum class Kind { done, nothingFound, failed, busy };
        Kind kind = Kind::nothingFound;
        QString batch; // done: the saved batch's id
        QString failure; // failed: the sentence of the failed write

        static Outcome of(Kind kind, const QString &batch = {}, const QString &failure = {})
        {
            Outcome o;
            o.kind = kind;
            o.batch = batch;
            o.failure = failure;
            return o;
        }
    };

    struct Input
    {
        QString notes;
        QString about;
        QDateTime date;
        std::optional<Contact> only; // the one person the notes are known to be about
    };

    // Runs on the main thread; the future finishes there. `ownName` defaults to the account's
    // full name. A failed write is logged and its sentence carried in the outcome.
    static QFuture<Outcome> run(Store &store, NotesIntake &intake, const Input &input);
    // Same, with the model and the user's name given (tests).
    static QFuture<Outcome> run(Store &store, NotesIntake &intake, const Input &input,
        std::shared_ptr<LanguageModel> model, const QString &ownName);

    // A new batch id: a random UUID, upper-case, without braces.
    static QString newBatchId();
    // Finishes once the snapshot holds a row of the batch, or after 100 tries 20 ms apart.
    static QFuture<void> waitForBatch(Store &store, const QString &batch);
};
