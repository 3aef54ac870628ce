#pragma once

// Notes to suggested updates: one Suggestion per person the notes talk about, its note the
// person's excerpt. Where the on-device model can be used it is asked once per person for a short
// note, a role, a company, tags and whether they came up only in passing, and what it says is kept
// only where the excerpt bears it out. Nothing is stored here: the caller saves the rows as one
// batch.

#include "notes/meetingnotes.h"
#include "platform/languagemodel.h"
#include "store/network.h"
#include "store/suggestion.h"

#include <QDateTime>
#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class LanguageModel;
class NotesIntake;

class MeetingNotesReader
{
public:
    // The model's answer about one person.
    struct Update
    {
        QString note;
        QString role;
        QString company;
        QStringList tags;
        bool onlyInPassing = false;

        // Throws LanguageModelError (decodingFailure) when a property is missing or mistyped.
        static Update fromContent(const QJsonObject &content);
        QJsonObject toContent() const;
        friend bool operator==(const Update &, const Update &) = default;
    };

    struct Request
    {
        QString notes;
        QString about; // every row's about; a new person's metEvent
        QDateTime date; // every row's date
        std::optional<Contact> focus; // a person the notes are known to be about
        QString batch;
        bool useModel = true;
        QString ownName; // the user's full name: never suggested as someone new
    };

    // Finds the people and reads an update for each. The people are found on the calling thread;
    // the model, when used and available, answers on the thread pool one person at a time, and
    // the progress goes to `intake` (when it still exists) on its own thread. Never fails.
    static QFuture<QList<Suggestion>> read(const Request &request, std::shared_ptr<const Network> network,
        QPointer<NotesIntake> intake, std::shared_ptr<LanguageModel> model);

    // The plain suggestion per person: the excerpt as note, nothing else suggested.
    static QList<Suggestion> plainSuggestions(
        const QList<MeetingNotes::Person> &people, const Request &request, const QDateTime &now);

    // Asks the model about one person; blocks; throws LanguageModelError.
    static Update readOne(const LanguageModel &model, const QString &name, const QString &excerpt,
        const std::optional<Contact> &person);
    // The prompt of readOne.
    static QString prompt(const QString &name, const QString &excerpt, const std::optional<Contact> &person);
    static QString instructions();
    static const AnswerShape &schema();

    // Keeps of the answer what the excerpt bears out; false when the known person came up only in
    // passing and is to be dropped.
    static bool applyUpdate(Suggestion &suggestion, const Update &update,
        const std::optional<Contact> &person, const QSet<QString> &vocabulary);

    // Lower-cased words of 4 or more letters or digits, not stop words, cut to 6 characters.
    static QSet<QString> stems(const QString &text);
    static bool isGrounded(const QString &note, const QString &source);
    static bool isSupported(const QString &term, const QString &source);
    static QStringList fittedTags(
        const QStringList &tags, const QString &source, const QSet<QString> &vocabulary);
    static QStringList relatedTags(const QString &tag, const QSet<QString> &vocabulary);
};
