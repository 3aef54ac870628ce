/*
 * Serves MCP on the two descriptors given to run until the input ends. run cuts the incoming bytes
 * into lines and hands each to answer, which strips the line ending; answerLine then parses the
 * rest and builds the reply that run writes out. Nothing is remembered from one request to the
 * next, so ping or tools/list is answered even before initialize.
 */
#include "mcp-helper/offlineresponder.h"

#include "mcp-helper/bytepump.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <unistd.h>

namespace OfflineResponder {

namespace {

// The order matters: the first entry is offered to a client that asks for a version not listed
// here.
const QStringList &supportedVersions()
{
    static const QStringList versions { QStringLiteral("2025-06-18"), QStringLiteral("2025-03-26"),
        QStringLiteral("2024-11-05") };
    return versions;
}

std::optional<QByteArray> answerLine(const QByteArray &trimmed, const QString &message)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(trimmed, &error);
    // Text that isn't JSON, a blank line and a JSON array get no reply at all, not even an error.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject request = document.object();
    // A message without an id is a JSON-RPC notification and must not be answered. An id of null
    // counts as present, since only the key is looked for.
    if (request.isEmpty() || !request.contains(QLatin1String("id")))
        return std::nullopt;
    const QJsonValue id = request.value(QLatin1String("id"));
    const QJsonValue method = request.value(QLatin1String("method"));
    if (!method.isString())
        return std::nullopt;

    // The id goes back as the JSON value it came as, number or string, so the client can match the
    // reply to its request.
    QJsonObject reply { { QStringLiteral("jsonrpc"), QStringLiteral("2.0") }, { QStringLiteral("id"), id } };
    const QString name = method.toString();
    if (name == QLatin1String("initialize")) {
        const QJsonValue params = request.value(QLatin1String("params"));
        const QJsonValue asked
            = params.isObject() ? params.toObject().value(QLatin1String("protocolVersion")) : QJsonValue();
        const QString version = asked.isString() && isSupportedProtocolVersion(asked.toString())
            ? asked.toString()
            : supportedVersions().first();
        reply.insert(QStringLiteral("result"),
            QJsonObject { { QStringLiteral("protocolVersion"), version },
                { QStringLiteral("capabilities"),
                    QJsonObject { { QStringLiteral("tools"), QJsonObject {} } } },
                { QStringLiteral("serverInfo"),
                    QJsonObject { { QStringLiteral("name"), QStringLiteral("velka") },
                        { QStringLiteral("title"), QStringLiteral("Velka") },
                        { QStringLiteral("version"), QStringLiteral("1.0") } } },
                { QStringLiteral("instructions"), message } });
    } else if (name == QLatin1String("ping")) {
        reply.insert(QStringLiteral("result"), QJsonObject {});
    } else if (name == QLatin1String("tools/list")) {
        reply.insert(QStringLiteral("result"), QJsonObject { { QStringLiteral("tools"), QJsonArray {} } });
    } else if (name == QLatin1String("tools/call")) {
        // The call fails as a tool, not as a request: the sentence travels in result with isError
        // set, so it arrives as the tool's output.
        reply.insert(QStringLiteral("result"),
            QJsonObject { { QStringLiteral("content"),
                              QJsonArray { QJsonObject { { QStringLiteral("type"), QStringLiteral("text") },
                                  { QStringLiteral("text"), message } } } },
                { QStringLiteral("isError"), true } });
    } else {
        // -32601 is JSON-RPC's code for a method that doesn't exist.
        reply.insert(QStringLiteral("error"),
            QJsonObject { { QStringLiteral("code"), -32601 },
                { QStringLiteral("message"), QStringLiteral("Velka isn’t answering right now.") } });
    }
    // Compact JSON escapes line breaks inside strings, so the line feed added here is the only one
    // and ends the reply.
    return QJsonDocument(reply).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

QString message(bool featureOn, bool velkaRunning)
{
    if (featureOn && !velkaRunning)
        return QStringLiteral("Velka couldn’t be opened. Open Velka; AI apps can use it while it’s running.");
    return QStringLiteral(
        "This app isn’t connected to Velka yet. In Velka, open Settings → AI Apps and click Connect.");
}

QString notInstalledMessage()
{
    return QStringLiteral(
        "This copy of velka-mcp isn’t the one installed with Velka, so Velka won’t answer it. In Velka, "
        "open Settings → AI Apps and click Connect to use the installed one.");
}

QString olderVelkaMessage()
{
    return QStringLiteral("Velka was updated while it was running. Quit Velka and open it again.");
}

QString busyMessage()
{
    return QStringLiteral("Velka is busy with other connections right now. Try again in a moment.");
}

bool isSupportedProtocolVersion(const QString &version)
{
    return supportedVersions().contains(version);
}

std::optional<QByteArray> answer(const QByteArray &line, const QString &message)
{
    QByteArray trimmed = line;
    if (trimmed.endsWith('\n'))
        trimmed.chop(1);
    // Looked at after the line feed, since in a CRLF ending the carriage return stands before it.
    if (trimmed.endsWith('\r'))
        trimmed.chop(1);
    return answerLine(trimmed, message);
}

void run(int input, int output, const QString &message)
{
    QByteArray pending;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(input, buffer, sizeof buffer);
        if (count <= 0)
            break;
        pending.append(buffer, count);
        qsizetype start = 0;
        // With "A\nB\nC" pending, A and B are answered and start ends at 4; removing 4 bytes
        // leaves C to be completed by the next read.
        for (qsizetype end; (end = pending.indexOf('\n', start)) >= 0; start = end + 1) {
            if (const auto reply = answer(pending.mid(start, end - start), message))
                writeAll(output, *reply);
        }
        pending.remove(0, start);
    }
    // A last line without a line feed still counts.
    if (!pending.isEmpty()) {
        if (const auto reply = answer(pending, message))
            writeAll(output, *reply);
    }
}

} // namespace OfflineResponder
