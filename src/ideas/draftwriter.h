#pragma once

#include "platform/languagemodel.h"
#include "store/contact.h"

#include <QFuture>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// Drafts, for one person and one find, a short phrase naming the thing of
// theirs the find is about ("your bakery in Leith"), with the on-device model,
// then runs a fixed check that cleans it and drops it when it is generic,
// sensitive, unfounded or badly formed. Nothing means: keep the usual line.
class DraftWriter
{
public:
    // What the model is told about one person and one find.
    struct Context
    {
        QString firstName;
        QString howYouMet;
        QString work;
        QString knownAbout;
        QString find;
        QString title;
        QString summary;

        static Context make(const Contact &contact, const QString &conversation, const QString &find,
            const QString &title, const QString &summary);

        friend bool operator==(const Context &, const Context &) = default;
    };

    // The model's answer.
    struct Connection
    {
        QString phrase;
        bool connects = false;

        static const AnswerShape &schema();
        // Throws LanguageModelError (decodingFailure) for a missing or mistyped property.
        static Connection fromContent(const QJsonObject &content);
        QJsonObject toContent() const;

        friend bool operator==(const Connection &, const Connection &) = default;
    };

    // Nothing known about the person: no request is made.
    static bool isThin(const Context &context);
    static const QString &instructions();
    static QString prompt(const Context &context);

    // One model request in a session of its own; blocking, throws the
    // session's LanguageModelError unchanged. Call it off the main thread.
    static Connection respond(const Context &context, const LanguageModel &model);
    // One whole draft, blocking: nothing for a thin context or an answer that
    // does not connect, else the checked phrase. Throws the model's errors.
    static std::optional<QString> writeNow(const Context &context, const LanguageModel &model);
    // The same off the main thread; the future carries the model's error as
    // its exception. Continue on the main thread with QFuture::then(context, …).
    static QFuture<std::optional<QString>> write(
        const Context &context, std::shared_ptr<LanguageModel> model = LanguageModel::shared());

    // The fixed check of a drafted phrase: the cleaned phrase, or nothing.
    static std::optional<QString> check(const QString &phrase, const Context &context);

    // Web addresses removed, white space runs made one space, ends trimmed.
    static QString clean(const QString &text);
    // The keywords of a text, long plurals folded ("plugins" → "plugin").
    static QSet<QString> wordSet(const QString &text);
    // The text cut at . ! ? ; and line feeds; empty pieces dropped, not trimmed.
    static QStringList sentences(const QString &text);
};

size_t qHash(const DraftWriter::Context &context, size_t seed = 0);
