#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <optional>

// The on-device language model as the rest of Velka sees it: an availability,
// fresh sessions with fixed instructions and no tools, and one structured answer
// per request. This computer has no on-device model, so the process-wide model
// reports State::unsupported and every caller takes its built-in path; tests put
// a FakeLanguageModel in its place to run the model paths for real.

// An error of a model session. The first five kinds are the generation errors
// that will not change when the same request is sent again.
class LanguageModelError : public std::exception
{
public:
    enum class Kind {
        exceededContextWindowSize,
        guardrailViolation,
        unsupportedLanguageOrLocale,
        decodingFailure,
        refusal,
        assetsUnavailable,
        rateLimited,
        concurrentRequests,
        unavailable,
        other,
    };

    explicit LanguageModelError(Kind kind, const QString &message = {});

    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }
    // One of the five final generation errors (context window, guardrail, language, decoding, refusal).
    bool isFinal() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_message;
    QByteArray m_what;
};

// One property of a generated answer, with the guide the model is given for it.
struct GeneratedProperty
{
    enum class Type { text, boolean, integer, textList, choice, objectList };

    QString name;
    Type type = Type::text;
    QString description;
    std::optional<int> maximumCount; // for textList
    QStringList choices; // for choice
    QJsonObject items = {}; // for objectList: the JSON Schema of one element

    static GeneratedProperty make(const QString &name, Type type, const QString &description,
        std::optional<int> maximumCount = std::nullopt)
    {
        GeneratedProperty p;
        p.name = name;
        p.type = type;
        p.description = description;
        p.maximumCount = maximumCount;
        return p;
    }

    bool operator==(const GeneratedProperty &) const = default;
};

// The shape of a structured answer: its properties in order.
struct AnswerShape
{
    QString typeName;
    QString description; // empty: the type carries no description
    QList<GeneratedProperty> properties;

    bool operator==(const AnswerShape &) const = default;
    // The schema as JSON Schema text, for a model that takes it in the prompt.
    QJsonObject toJson() const;
};

struct GenerationOptions
{
    enum class Sampling { platformDefault, greedy };

    Sampling sampling = Sampling::platformDefault;
    std::optional<double> temperature;
    std::optional<int> maximumResponseTokens;

    bool operator==(const GenerationOptions &) const = default;
};

// One conversation with the model. A session serves one request and is dropped.
class LanguageModelSession
{
public:
    virtual ~LanguageModelSession() = default;

    // Blocks until the model answers; call it off the main thread. Returns the
    // generated content as an object holding the schema's properties by name.
    // Throws LanguageModelError.
    virtual QJsonObject respond(const QString &prompt, const AnswerShape &schema, bool describeShapeInPrompt,
        const GenerationOptions &options)
        = 0;
};

class LanguageModel
{
public:
    // In this order: available; off for another reason; still being prepared;
    // this computer is not eligible.
    enum class State { on, off, gettingReady, unsupported };

    virtual ~LanguageModel() = default;

    // Cheap and synchronous; callable from any thread.
    virtual State availability() const = 0;
    bool isAvailable() const { return availability() == State::on; }

    // A new session with the given instructions and no tools. Thread-safe.
    virtual std::unique_ptr<LanguageModelSession> makeSession(const QString &instructions) const = 0;

    // The process-wide model the application uses: UnsupportedLanguageModel
    // unless replaced. Thread-safe; setShared(nullptr) restores the default.
    static std::shared_ptr<LanguageModel> shared();
    static void setShared(std::shared_ptr<LanguageModel> model);
};

// The model on this computer: there is none, so it is always unsupported and
// its sessions fail with Kind::unavailable.
class UnsupportedLanguageModel : public LanguageModel
{
public:
    State availability() const override { return State::unsupported; }
    std::unique_ptr<LanguageModelSession> makeSession(const QString &instructions) const override;
};

// Reads a text property from generated content; throws decodingFailure when it
// is missing or not a string. The same for the other property types.
QString generatedText(const QJsonObject &content, const QString &name);
bool generatedBool(const QJsonObject &content, const QString &name);
QStringList generatedTextList(const QJsonObject &content, const QString &name);
QList<QJsonObject> generatedObjectList(const QJsonObject &content, const QString &name);
