/*
 * Answers language model prompts from a function the test supplies and logs what was asked. A
 * session holds only its instructions and forwards each prompt to answer() on the model that made
 * it, so sessions of one model share its log and responder. One mutex guards the state, the
 * responder and the log.
 */
#include "platform/fakelanguagemodel.h"

#include <QMutexLocker>

namespace {

class FakeSession : public LanguageModelSession
{
public:
    FakeSession(const FakeLanguageModel *model, const QString &instructions)
        : m_model(model)
        , m_instructions(instructions)
    { }

    QJsonObject respond(const QString &prompt, const AnswerShape &schema, bool describeShapeInPrompt,
        const GenerationOptions &options) override
    {
        return m_model->answer({ m_instructions, prompt, schema, describeShapeInPrompt, options });
    }

private:
    const FakeLanguageModel *m_model;
    QString m_instructions;
};

} // namespace

FakeLanguageModel::FakeLanguageModel(State state)
    : m_state(state)
{ }

LanguageModel::State FakeLanguageModel::availability() const
{
    QMutexLocker lock(&m_mutex);
    return m_state;
}

void FakeLanguageModel::setAvailability(State state)
{
    QMutexLocker lock(&m_mutex);
    m_state = state;
}

void FakeLanguageModel::setResponder(Responder responder)
{
    QMutexLocker lock(&m_mutex);
    m_responder = std::move(responder);
}

std::unique_ptr<LanguageModelSession> FakeLanguageModel::makeSession(const QString &instructions) const
{
    // The session points back at the model; tests keep the model alive for as
    // long as any session of it answers.
    return std::make_unique<FakeSession>(this, instructions);
}

QList<FakeLanguageModel::Request> FakeLanguageModel::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

int FakeLanguageModel::requestCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_requests.size());
}

void FakeLanguageModel::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

QJsonObject FakeLanguageModel::answer(const Request &request) const
{
    // Copied under the lock and called after its release: the mutex is not recursive, so a
    // responder that calls requests() or setResponder() would otherwise deadlock.
    Responder responder;
    {
        QMutexLocker lock(&m_mutex);
        // Logged before the responder is checked, so a request that ends in the exception below
        // still counts.
        m_requests.append(request);
        responder = m_responder;
    }
    if (!responder)
        throw LanguageModelError(
            LanguageModelError::Kind::other, QStringLiteral("No answer prepared.")); // untranslated: tests
    return responder(request);
}
