/*
 * Turns one line of text into at most one reply line. handle() parses the line, answers the simple
 * methods itself and passes the rest to answerInitialize() or answerToolCall(); whatever is sent
 * back is built by resultLine() or errorLine(). A tool call has to pass three checks in order, a
 * known tool name, an identified client and a yes from approve, before callTool() runs. The one
 * thing remembered from line to line is the name the peer gave itself in "initialize", which is
 * later shown to approve.
 */
#include "aiapps/mcpsession.h"

#include "store/store.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

const QString jsonrpcKey = QStringLiteral("jsonrpc");
const QString idKey = QStringLiteral("id");
// Has to stay one of supportedVersions(), since it is offered whenever the peer asks for something
// outside that list.
const QString defaultVersion = QStringLiteral("2025-06-18");

// The line as a JSON object, or nothing when it is not JSON or not an object.
std::optional<QJsonObject> parseObject(const QByteArray &line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    // An array at the top level is turned away here too, so a batch of messages gets the parse
    // error.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<QByteArray> replyLine(const QJsonObject &reply)
{
    // Qt writes slashes and non-ASCII letters as they are; a value it cannot write (a number that
    // is not finite) comes out as null rather than failing.
    QByteArray line = QJsonDocument(reply).toJson(QJsonDocument::Compact);
    if (line.isEmpty())
        return std::nullopt;
    // Compact JSON writes a line break inside a string as an escape, so this byte is the only
    // newline and the reader can cut replies at it.
    line.append('\n');
    return line;
}

} // namespace

MCPSession::MCPSession(
    Store *store, const CodeIdentity::Client &client, Approve approve, Host host, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_client(client)
    , m_approve(std::move(approve))
    , m_host(std::move(host))
{ }

// m_client stays empty here, which ends each call of a known tool before m_approve is reached.
MCPSession::MCPSession(Store *store, const CodeIdentity::Refusal &refusal, Host host, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_refusal(refusal.sentence())
    , m_approve([](const CodeIdentity::Client &, const std::optional<QString> &,
                    std::function<void(bool)> decided) { decided(false); })
    , m_host(std::move(host))
{ }

MCPSession::~MCPSession() = default;

void MCPSession::handle(const QByteArray &line, Answer answer)
{
    const std::optional<QJsonObject> message = parseObject(line);
    if (!message) {
        // The id couldn't be read from such a line, so the error carries null in its place.
        answer(errorLine(-32700, QStringLiteral("Parse error"), QJsonValue(QJsonValue::Null)));
        return;
    }
    // Notifications carry no id and get no reply.
    if (!message->contains(idKey)) {
        // The answer is called even without a reply, so the caller learns that the line is done. A
        // "tools/call" without an id ends here as well, and its tool doesn't run.
        answer(std::nullopt);
        return;
    }
    // Kept as a JSON value so that it goes back in the type it came in: 7 stays a number, "7" a
    // text. An explicit null counts as an id and is answered.
    const QJsonValue id = message->value(idKey);
    const QJsonValue method = message->value(QStringLiteral("method"));
    // A message with an id but no method (a response from the peer) is not answered either.
    if (!method.isString()) {
        answer(std::nullopt);
        return;
    }
    const QJsonValue paramsValue = message->value(QStringLiteral("params"));
    // Params of another type, such as a list, are read as if none were given.
    const QJsonObject params = paramsValue.isObject() ? paramsValue.toObject() : QJsonObject();
    const QString name = method.toString();
    if (name == QLatin1String("initialize")) {
        answerInitialize(id, params, answer);
    } else if (name == QLatin1String("ping")) {
        answer(resultLine(id, QJsonObject()));
    } else if (name == QLatin1String("tools/list")) {
        answer(resultLine(id, QJsonObject { { QStringLiteral("tools"), tools() } }));
    } else if (name == QLatin1String("tools/call")) {
        answerToolCall(id, params, answer);
    } else {
        answer(errorLine(-32601, QStringLiteral("Velka doesn’t know “") + name + QStringLiteral("”."), id));
    }
}

void MCPSession::answerInitialize(const QJsonValue &id, const QJsonObject &params, const Answer &answer)
{
    const QJsonValue clientInfo = params.value(QStringLiteral("clientInfo"));
    const QJsonValue saysItIs
        = clientInfo.isObject() ? clientInfo.toObject().value(QStringLiteral("name")) : QJsonValue();
    // An "initialize" without a textual name clears the earlier one, so approve isn't shown a name
    // the peer no longer gives.
    m_clientSaysItIs = saysItIs.isString() ? std::optional<QString>(saysItIs.toString()) : std::nullopt;

    const QJsonValue asked = params.value(QStringLiteral("protocolVersion"));
    // Asked for "2024-11-05", the reply says the same; asked for "2099-01-01", or for nothing, it
    // says "2025-06-18". A mismatch isn't an error.
    const QString version = asked.isString() && supportedVersions().contains(asked.toString())
        ? asked.toString()
        : defaultVersion;

    const QJsonObject result {
        { QStringLiteral("protocolVersion"), version },
        { QStringLiteral("capabilities"),
            QJsonObject {
                { QStringLiteral("tools"), QJsonObject { { QStringLiteral("listChanged"), false } } } } },
        { QStringLiteral("serverInfo"),
            QJsonObject {
                { QStringLiteral("name"), QStringLiteral("velka") },
                { QStringLiteral("title"), QStringLiteral("Velka") },
                { QStringLiteral("version"), serverVersion() },
            } },
        { QStringLiteral("instructions"), m_refusal ? *m_refusal : instructions() },
    };
    answer(resultLine(id, result));
}

void MCPSession::answerToolCall(const QJsonValue &id, const QJsonObject &params, const Answer &answer)
{
    const QJsonValue nameValue = params.value(QStringLiteral("name"));
    const QString name = nameValue.isString() ? nameValue.toString() : QString();
    const QJsonValue argumentsValue = params.value(QStringLiteral("arguments"));
    const QJsonObject arguments = argumentsValue.isObject() ? argumentsValue.toObject() : QJsonObject();

    // Checked before the client, so a refused app also gets this protocol error for an unknown
    // name. The refusals below are ordinary results marked isError instead.
    if (!toolNames().contains(name)) {
        answer(errorLine(
            -32602, QStringLiteral("Velka doesn’t have a tool called “") + name + QStringLiteral("”."), id));
        return;
    }
    if (!m_client) {
        answer(resultLine(id,
            toolResult(m_refusal ? *m_refusal : QStringLiteral("Velka isn’t answering this app."), true)));
        return;
    }
    // Calling an empty std::function throws, so a missing approve is treated as a no.
    if (!m_approve) {
        answer(resultLine(id, toolResult(notConnected(m_client->name), true)));
        return;
    }
    // The decision may come after this function has returned, even after the session is gone. The
    // callback therefore holds its own copy of the client and a QPointer, which turns null when
    // the session is destroyed.
    const CodeIdentity::Client client = *m_client;
    QPointer<MCPSession> self = this;
    m_approve(client, m_clientSaysItIs, [self, id, name, arguments, answer, client](bool allowed) {
        if (!self)
            return;
        if (!allowed) {
            answer(resultLine(id, toolResult(notConnected(client.name), true)));
            return;
        }
        // A tool may finish later too, for example while ideas are awaited, so the session is
        // checked a second time and a late result is dropped.
        self->callTool(name, arguments, [self, id, answer](const QJsonObject &result) {
            if (self)
                answer(resultLine(id, result));
        });
    });
}

QString MCPSession::notConnected(const QString &appName)
{
    return appName
        + QStringLiteral(
            " isn’t connected to Velka. The person using this computer can connect it in Velka → "
            "Settings → AI Apps.");
}

bool MCPSession::isToolCall(const QByteArray &line)
{
    // The id isn't looked at, so a "tools/call" notification counts as well; handle() then answers
    // it with nothing. A line that can't be parsed is no tool call.
    const std::optional<QJsonObject> message = parseObject(line);
    if (!message)
        return false;
    const QJsonValue method = message->value(QStringLiteral("method"));
    return method.isString() && method.toString() == QLatin1String("tools/call");
}

std::optional<QByteArray> MCPSession::resultLine(const QJsonValue &id, const QJsonObject &result)
{
    // QJsonObject keeps its keys sorted, so a ping with id 1 is answered
    // {"id":1,"jsonrpc":"2.0","result":{}}.
    return replyLine(QJsonObject {
        { jsonrpcKey, QStringLiteral("2.0") },
        { idKey, id },
        { QStringLiteral("result"), result },
    });
}

std::optional<QByteArray> MCPSession::errorLine(int code, const QString &message, const QJsonValue &id)
{
    return replyLine(QJsonObject {
        { jsonrpcKey, QStringLiteral("2.0") },
        { idKey, id },
        { QStringLiteral("error"),
            QJsonObject { { QStringLiteral("code"), code }, { QStringLiteral("message"), message } } },
    });
}

QJsonObject MCPSession::toolResult(const QString &text, bool isError)
{
    return QJsonObject {
        { QStringLiteral("content"),
            QJsonArray { QJsonObject {
                { QStringLiteral("type"), QStringLiteral("text") }, { QStringLiteral("text"), text } } } },
        { QStringLiteral("isError"), isError },
    };
}

QString MCPSession::serverVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("1.0") : version;
}

const QStringList &MCPSession::supportedVersions()
{
    // Only membership counts, not order. Adding a version makes "initialize" echo it, but nothing
    // else in the replies changes with it.
    static const QStringList versions {
        QStringLiteral("2025-06-18"),
        QStringLiteral("2025-03-26"),
        QStringLiteral("2024-11-05"),
    };
    return versions;
}

QString MCPSession::instructions()
{
    // Sent to an identified app before approve is asked, so nothing from the store belongs in this
    // text.
    return QStringLiteral(
        "Velka is a personal CRM on this computer: the people someone knows, how they met, notes and history "
        "with "
        "each, who's going cold, and ideas for staying in touch. Use it to look people up, see who'd want a "
        "link "
        "or news, log touches after the person reaches out, and suggest updates from meeting notes for the "
        "person to review. Velka never sends messages and doesn't share contact details — draft messages for "
        "the "
        "person to send.");
}

bool MCPSession::canLog() const
{
    // Asked afresh each time, so a switch changed during the session counts from the next call. An
    // empty function means no.
    return m_host.canLog && m_host.canLog();
}

#include "moc_mcpsession.cpp"
