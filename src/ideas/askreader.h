#pragma once

#include "ideas/askquery.h"
#include "platform/languagemodel.h"
#include "store/network.h"

#include <QFuture>
#include <QJsonObject>

#include <memory>

// The on-device model's reading of a question about people.
struct AskReading
{
    QStringList topics;
    QString company;
    QString event;
    QString place;
    bool goingColdOnly = false;

    friend bool operator==(const AskReading &, const AskReading &) = default;

    // The answer's schema, with the guide the model gets for each property.
    static const AnswerShape &schema();
    // Throws LanguageModelError (decodingFailure) for a missing or mistyped property.
    static AskReading fromContent(const QJsonObject &content);
    QJsonObject toContent() const;
};

// Reads a question with the on-device model when it is available and ties the
// answer to the user's data; the local parse is always computed first and is
// the whole answer whenever the model is missing or fails. Never fails.
class AskReader
{
public:
    using Reading = AskReading;

    static const QString &instructions();
    static QString prompt(const QString &question);

    // Runs off the main thread; hand the result back with QFuture::then(context, …).
    // The caller drops a result whose question is no longer the one shown.
    static QFuture<AskQuery> read(const QString &question, std::shared_ptr<const Network> network,
        std::shared_ptr<LanguageModel> model = LanguageModel::shared());
    // The same, blocking; call it off the main thread.
    static AskQuery readNow(const QString &question, const Network &network, const LanguageModel &model);

    // The model query merged field by field into the local parse.
    static AskQuery merge(const AskQuery &local, const AskQuery &fromModel, const QString &question);
};
