#pragma once

#include "platform/languagemodel.h"

#include <QMutex>

#include <functional>

// A language model for tests: its availability is set by the test, and every
// request goes to a responder function that returns the generated content or
// throws LanguageModelError. Requests are recorded; all of it is thread-safe,
// since sessions answer off the main thread.
class FakeLanguageModel : public LanguageModel
{
public:
    struct Request
    {
        QString instructions;
        QString prompt;
        AnswerShape schema;
        bool describeShapeInPrompt = false;
        GenerationOptions options;
    };
    using Responder = std::function<QJsonObject(const Request &)>;

    explicit FakeLanguageModel(State state = State::on);

    State availability() const override;
    void setAvailability(State state);

    void setResponder(Responder responder);

    std::unique_ptr<LanguageModelSession> makeSession(const QString &instructions) const override;

    QList<Request> requests() const;
    int requestCount() const;
    void clearRequests();

    // Used by the fake's sessions.
    QJsonObject answer(const Request &request) const;

private:
    mutable QMutex m_mutex;
    State m_state;
    Responder m_responder;
    mutable QList<Request> m_requests;
};
