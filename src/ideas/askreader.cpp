/*
 * Turns a typed question into an AskQuery in two passes. The local parse comes first; if the model
 * is available, a session then gets the instructions, the shortened question and the schema, and
 * its JSON passes through fromContent(), AskQuery::fromReading() and merge(). The property names
 * tie schema(), fromContent() and toContent() together, so a rename has to reach all three. read()
 * wraps the blocking readNow() in a pool task.
 */
#include "ideas/askreader.h"
#include "ideas/ideaslog.h"

#include "platform/graphemes.h"

#include <QJsonArray>
#include <QtConcurrent/QtConcurrentRun>

const AnswerShape &AskReading::schema()
{
    // Built once on first use; initialising a function-local static is thread-safe, which matters
    // because readNow() runs on pool threads.
    static const AnswerShape schema = [] {
        AnswerShape s;
        s.typeName = QStringLiteral("Reading");
        s.properties = {
            { QStringLiteral("topics"), GeneratedProperty::Type::textList,
                QStringLiteral(
                    "What the people should be into, working on, or looking for, as one or two words each, "
                    "like climate, hiring, raising money"),
                5, {} },
            { QStringLiteral("company"), GeneratedProperty::Type::text,
                QStringLiteral("A company or organization the people work at, or empty"), std::nullopt, {} },
            { QStringLiteral("event"), GeneratedProperty::Type::text,
                QStringLiteral("An event, conference, or meetup where they were met, or empty"), std::nullopt,
                {} },
            { QStringLiteral("place"), GeneratedProperty::Type::text,
                QStringLiteral("A city, region, or country, or empty"), std::nullopt, {} },
            { QStringLiteral("goingColdOnly"), GeneratedProperty::Type::boolean,
                QStringLiteral("True only if the question asks for people not talked to in a while"),
                std::nullopt, {} },
        };
        return s;
    }();
    return schema;
}

// A throw from here ends in the catch blocks of readNow(), so a partly filled reading never
// reaches merge().
AskReading AskReading::fromContent(const QJsonObject &content)
{
    AskReading reading;
    reading.topics = generatedTextList(content, QStringLiteral("topics"));
    reading.company = generatedText(content, QStringLiteral("company"));
    reading.event = generatedText(content, QStringLiteral("event"));
    reading.place = generatedText(content, QStringLiteral("place"));
    reading.goingColdOnly = generatedBool(content, QStringLiteral("goingColdOnly"));
    return reading;
}

QJsonObject AskReading::toContent() const
{
    return { { QStringLiteral("topics"), QJsonArray::fromStringList(topics) },
        { QStringLiteral("company"), company }, { QStringLiteral("event"), event },
        { QStringLiteral("place"), place }, { QStringLiteral("goingColdOnly"), goingColdOnly } };
}

const QString &AskReader::instructions()
{
    static const QString text = QStringLiteral(
        "You read a question someone asks about the people they know. Say what it asks for: the topics those "
        "people should be into or working on, a company, an event where they met, a place, and whether it "
        "asks "
        "only for people they haven't talked to in a while. Use only what the question says. Leave a field "
        "empty "
        "when it doesn't say.");
    return text;
}

QString AskReader::prompt(const QString &question)
{
    // The limit of 300 applies only to what the model is sent; parse() and merge() work on the
    // whole question.
    return QStringLiteral("The question: ") + graphemePrefix(question, 300);
}

AskQuery AskReader::merge(const AskQuery &local, const AskQuery &fromModel, const QString &question)
{
    AskQuery merged;
    for (const QString &topic : fromModel.topics) {
        // A topic the model came up with itself is dropped: for "Who is into climate?", "Climate"
        // stays and "energy" goes.
        if (question.contains(topic, Qt::CaseInsensitive))
            merged.topics.append(topic);
    }
    // The fallback is for the whole list: one surviving model topic replaces every local topic.
    if (merged.topics.isEmpty())
        merged.topics = local.topics;
    // Company and event are taken from the model without looking for them in the question, unlike
    // topics and place.
    merged.company = fromModel.company.isEmpty() ? local.company : fromModel.company;
    merged.event = fromModel.event.isEmpty() ? local.event : fromModel.event;
    merged.place = !fromModel.place.isEmpty() && question.contains(fromModel.place, Qt::CaseInsensitive)
        ? fromModel.place
        : local.place;
    // Either side can turn this on, and neither can turn off what the other found.
    merged.goingCold = fromModel.goingCold || local.goingCold;
    return merged;
}

AskQuery AskReader::readNow(const QString &question, const Network &network, const LanguageModel &model)
{
    // Computed outside the try block so that both handlers can still return it.
    const AskQuery local = AskQuery::parse(question, network);
    if (!model.isAvailable())
        return local;
    try {
        // Each question gets its own session, released on leaving the try block, also when
        // respond() throws.
        const std::unique_ptr<LanguageModelSession> session = model.makeSession(instructions());
        const QJsonObject content
            = session->respond(prompt(question), AskReading::schema(), true, GenerationOptions());
        const AskQuery fromModel = AskQuery::fromReading(AskReading::fromContent(content), network);
        return merge(local, fromModel, question);
    } catch (const std::exception &error) {
        // Whatever went wrong, the local parse answers; nothing is shown or kept.
        qCWarning(lcIdeas) << "Reading a question with the language model failed:" << error.what();
        return local;
    } catch (...) {
        // Catches what doesn't derive from std::exception, which would otherwise travel through
        // the future to the caller.
        qCWarning(lcIdeas) << "Reading a question with the language model failed";
        return local;
    }
}

QFuture<AskQuery> AskReader::read(
    const QString &question, std::shared_ptr<const Network> network, std::shared_ptr<LanguageModel> model)
{
    // The task holds its own copy of the question and shares ownership of the network and model,
    // so the caller may let go of them while it runs.
    return QtConcurrent::run([question, network = std::move(network), model = std::move(model)] {
        static const Network empty;
        static const UnsupportedLanguageModel none;
        const LanguageModel &used = model ? static_cast<const LanguageModel &>(*model) : none;
        return readNow(question, network ? *network : empty, used);
    });
}
