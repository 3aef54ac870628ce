/*
 * Describes an expected answer as a JSON schema and reads typed values back out of generated JSON.
 * AnswerShape::toJson() builds the schema, and each reading function takes one named property,
 * throwing a decodingFailure when it is absent or of the wrong type. LanguageModel::shared() gives
 * the installed model or else a fallback whose sessions refuse each request as unavailable.
 */
#include "platform/languagemodel.h"
#include "platform/sharedinstance.h"

#include <QCoreApplication>
#include <QJsonArray>

namespace {

// The texts a person reads, translated under this name.
struct LanguageModelTexts
{
    Q_DECLARE_TR_FUNCTIONS(LanguageModelTexts)
};

} // namespace

LanguageModelError::LanguageModelError(Kind kind, const QString &message)
    : m_kind(kind)
    , m_message(message)
    // untranslated: what() of an error without a sentence
    , m_what(message.isEmpty() ? QByteArrayLiteral("language model error") : message.toUtf8())
{ }

// A kind not listed here, including one added later, counts as not final.
bool LanguageModelError::isFinal() const
{
    switch (m_kind) {
    case Kind::exceededContextWindowSize:
    case Kind::guardrailViolation:
    case Kind::unsupportedLanguageOrLocale:
    case Kind::decodingFailure:
    case Kind::refusal:
        return true;
    default:
        return false;
    }
}

QJsonObject AnswerShape::toJson() const
{
    QJsonObject props;
    QJsonArray required;
    // QJsonObject sorts its keys, so the declared order needs an array of its own: properties "z"
    // and "a" are stored as a, z, while x-order reads z, a.
    QJsonArray order;
    for (const GeneratedProperty &p : properties) {
        QJsonObject o;
        switch (p.type) {
        case GeneratedProperty::Type::text:
            o.insert(QStringLiteral("type"), QStringLiteral("string"));
            break;
        case GeneratedProperty::Type::boolean:
            o.insert(QStringLiteral("type"), QStringLiteral("boolean"));
            break;
        case GeneratedProperty::Type::integer:
            o.insert(QStringLiteral("type"), QStringLiteral("integer"));
            break;
        case GeneratedProperty::Type::textList:
            o.insert(QStringLiteral("type"), QStringLiteral("array"));
            o.insert(QStringLiteral("items"),
                QJsonObject { { QStringLiteral("type"), QStringLiteral("string") } });
            // Tests whether a limit is set, not its value, so a limit of 0 is written too.
            if (p.maximumCount)
                o.insert(QStringLiteral("maxItems"), *p.maximumCount);
            break;
        case GeneratedProperty::Type::objectList:
            o.insert(QStringLiteral("type"), QStringLiteral("array"));
            // The items go in unchanged, so they must already be a schema for one object of the
            // list.
            o.insert(QStringLiteral("items"), p.items);
            if (p.maximumCount)
                o.insert(QStringLiteral("maxItems"), *p.maximumCount);
            break;
        case GeneratedProperty::Type::choice:
            o.insert(QStringLiteral("type"), QStringLiteral("string"));
            o.insert(QStringLiteral("enum"), QJsonArray::fromStringList(p.choices));
            break;
        }
        if (!p.description.isEmpty())
            o.insert(QStringLiteral("description"), p.description);
        // Names must be unique: a repeated one would replace the earlier entry here, yet be listed
        // twice in required and x-order.
        props.insert(p.name, o);
        // Each property is required, which matches the reading functions below: they throw on an
        // absent one.
        required.append(p.name);
        order.append(p.name);
    }
    QJsonObject schema { { QStringLiteral("title"), typeName },
        { QStringLiteral("type"), QStringLiteral("object") }, { QStringLiteral("properties"), props },
        { QStringLiteral("required"), required }, { QStringLiteral("x-order"), order },
        { QStringLiteral("additionalProperties"), false } };
    if (!description.isEmpty())
        schema.insert(QStringLiteral("description"), description);
    return schema;
}

namespace {

// Making a session succeeds even without a model; the error comes only with the first request.
class UnavailableSession : public LanguageModelSession
{
public:
    QJsonObject respond(const QString &, const AnswerShape &, bool, const GenerationOptions &) override
    {
        throw LanguageModelError(LanguageModelError::Kind::unavailable,
            LanguageModelTexts::tr("The on-device model isn’t available on this computer."));
    }
};

// Looks the key up instead of using value(), to tell an absent key from others. A JSON null passes
// here and then fails the caller's type check.
QJsonValue property(const QJsonObject &content, const QString &name)
{
    const auto it = content.constFind(name);
    if (it == content.constEnd())
        throw LanguageModelError(LanguageModelError::Kind::decodingFailure,
            LanguageModelTexts::tr("The answer has no “%1”.").arg(name));
    return it.value();
}

} // namespace

std::unique_ptr<LanguageModelSession> UnsupportedLanguageModel::makeSession(const QString &) const
{
    return std::make_unique<UnavailableSession>();
}

std::shared_ptr<LanguageModel> LanguageModel::shared()
{
    // Asked anew on each call, so a model installed later is returned from then on.
    if (std::shared_ptr<LanguageModel> installed = SharedInstance<LanguageModel>::installedShared())
        return installed;
    // Made once, at the first call that finds nothing installed, and shared by later ones.
    static const auto unsupported = std::make_shared<UnsupportedLanguageModel>(); // outside the application
    return unsupported;
}

void LanguageModel::setShared(std::shared_ptr<LanguageModel> model)
{
    SharedInstance<LanguageModel>::install(std::move(model));
}

QString generatedText(const QJsonObject &content, const QString &name)
{
    const QJsonValue v = property(content, name);
    // toString() would turn a number such as 3 into empty text without complaint, so the type is
    // checked first.
    if (!v.isString())
        throw LanguageModelError(
            LanguageModelError::Kind::decodingFailure, LanguageModelTexts::tr("“%1” is not text.").arg(name));
    return v.toString();
}

bool generatedBool(const QJsonObject &content, const QString &name)
{
    const QJsonValue v = property(content, name);
    // The text "true" is refused as well; toBool() would read it as false.
    if (!v.isBool())
        throw LanguageModelError(LanguageModelError::Kind::decodingFailure,
            LanguageModelTexts::tr("“%1” is not true or false.").arg(name));
    return v.toBool();
}

QStringList generatedTextList(const QJsonObject &content, const QString &name)
{
    const QJsonValue v = property(content, name);
    if (!v.isArray())
        throw LanguageModelError(LanguageModelError::Kind::decodingFailure,
            LanguageModelTexts::tr("“%1” is not a list.").arg(name));
    QStringList out;
    for (const QJsonValue &item : v.toArray()) {
        // One wrong entry fails the whole list rather than being skipped; an empty array gives an
        // empty list.
        if (!item.isString())
            throw LanguageModelError(LanguageModelError::Kind::decodingFailure,
                LanguageModelTexts::tr("“%1” holds something other than text.").arg(name));
        out.append(item.toString());
    }
    return out;
}

QList<QJsonObject> generatedObjectList(const QJsonObject &content, const QString &name)
{
    const QJsonValue v = property(content, name);
    if (!v.isArray())
        throw LanguageModelError(LanguageModelError::Kind::decodingFailure,
            LanguageModelTexts::tr("“%1” is not a list.").arg(name));
    QList<QJsonObject> out;
    for (const QJsonValue &item : v.toArray()) {
        // Only the entries' type is checked here; what is inside each object is left to the
        // caller, who can read it with these same functions.
        if (!item.isObject())
            throw LanguageModelError(LanguageModelError::Kind::decodingFailure,
                LanguageModelTexts::tr("“%1” holds something other than objects.").arg(name));
        out.append(item.toObject());
    }
    return out;
}
