#pragma once

// One session per admitted connection of the MCP socket. The connection cuts the peer's bytes into
// lines and hands each line to handle(); the session reads it as a JSON-RPC 2.0 message of the Model
// Context Protocol, answers "initialize", "ping", "tools/list" and "tools/call", and gives back the
// reply line (JSON text and one newline byte), or nothing when no reply is due. Before any tool runs
// it makes sure the app behind the connection was identified and is allowed (approve). There is no
// handshake state: every method is answered whether or not "initialize" came first.
//
// Main thread only. Everything the session needs beyond the store is handed in, so the listener and
// the tests decide what approving, the writing switch, the notice and the undo step are.

#include "aiapps/codeidentity.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class Store;

// What the tools need of the running application beyond the store. Every member may be left
// empty: no canLog means AI apps may not change things; no notice or undo means there is no
// main window's workspace to show them in.
struct MCPSessionHost
{
    // Whether AI apps may change things (the listener's switch).
    std::function<bool()> canLog;
    // Shows a one-line notice over the Keep Warm board.
    std::function<void(const QString &notice)> showNotice;
    // Registers one undo step on the main window, whose undo runs `undo`.
    std::function<void(const QString &name, std::function<void()> undo)> registerUndo;
    // The undo shortcut as this desktop writes it, for the notice after a logged touch.
    QString undoKeys = QStringLiteral("Ctrl+Z");
};

class MCPSession : public QObject
{
    Q_OBJECT

public:
    // Called once with the reply line, or with nothing when no reply is due. It may be called
    // before handle() returns (most lines are answered at once) or later, from the event loop,
    // once the user was asked or a write committed. It is never called once the session is gone.
    using Answer = std::function<void(const std::optional<QByteArray> &replyLine)>;

    // Asks whether the app may be served: the client and the name it gave itself in its last
    // "initialize". Calls `decided` once, on the main thread, at once or later.
    using Approve = std::function<void(const CodeIdentity::Client &client,
        const std::optional<QString> &clientSaysItIs, std::function<void(bool allowed)> decided)>;

    using Host = MCPSessionHost;

    // An identified app: served once approve allows it.
    MCPSession(Store *store, const CodeIdentity::Client &client, Approve approve, Host host = {},
        QObject *parent = nullptr);
    // A refused peer: "initialize" gets the refusal as instructions, every known tool the refusal as
    // an error result; nobody is asked.
    MCPSession(Store *store, const CodeIdentity::Refusal &refusal, Host host = {}, QObject *parent = nullptr);
    ~MCPSession() override;

    // Answers one line (its bytes without the newline).
    void handle(const QByteArray &line, Answer answer);

    const std::optional<CodeIdentity::Client> &client() const { return m_client; }
    const std::optional<QString> &refusal() const { return m_refusal; }
    // The name the peer gave itself in its last "initialize"; every "initialize" replaces it.
    const std::optional<QString> &clientSaysItIs() const { return m_clientSaysItIs; }

    // Whether the line is a JSON object whose "method" is the text "tools/call": the connection
    // runs those one at a time and answers the others at once.
    static bool isToolCall(const QByteArray &line);

    // The reply lines: compact JSON, slashes unescaped, one newline byte at the end; nothing when
    // the reply can't be written.
    static std::optional<QByteArray> resultLine(const QJsonValue &id, const QJsonObject &result);
    static std::optional<QByteArray> errorLine(int code, const QString &message, const QJsonValue &id);
    // {"content": [{"type": "text", "text": text}], "isError": isError}.
    static QJsonObject toolResult(const QString &text, bool isError);
    // The application's version, or "1.0" when it has none.
    static QString serverVersion();

    static const QStringList &supportedVersions();
    static QString instructions();

    // The tool catalogue: seven tools in a fixed order, built once.
    static const QJsonArray &tools();
    static const QSet<QString> &toolNames();
    static const QJsonObject &personProperty();

    // The ids of the people whose own fields, or one of whose touches, hold a word beginning with
    // every word of the query; nothing for a query without words or when the read fails.
    static QSet<qint64> searchPeople(const QString &query, const Store &store);

    // The tool result with every string in it masked (a page's text written again from the masked
    // page): what every tool's answer is put through before it is sent.
    static QJsonObject maskedResult(const QJsonObject &result);
    // A "person" argument: its text, or an id given as a whole number; the empty text otherwise.
    static QString personArgument(const QJsonValue &value);

    // A reading tool's page in both forms: pretty-printed JSON text with sorted keys as the content,
    // and the same as "structuredContent".
    static QJsonObject structuredResult(const QJsonObject &page);

    // A day written YYYY-MM-DD (pieces split at "-", three whole numbers) at noon local time.
    static std::optional<QDateTime> parseDay(const QString &text);
    // The date of a touch logged by an AI app: now for no date or today, noon of an earlier day up to
    // a year back; nothing for anything else.
    static std::optional<QDateTime> touchDate(const std::optional<QString> &date, const QDateTime &now);
    static QString touchDateFailure();
    // The undo of a touch an AI app logged: deletes it if it is still there.
    static void undoLoggedTouch(Store &store, qint64 id);

    // Runs one known tool for an approved app and calls `done` once with its result.
    void callTool(const QString &name, const QJsonObject &arguments, std::function<void(QJsonObject)> done);

private:
    void answerInitialize(const QJsonValue &id, const QJsonObject &params, const Answer &answer);
    void answerToolCall(const QJsonValue &id, const QJsonObject &params, const Answer &answer);

    QJsonObject findPeople(const QJsonObject &arguments) const;
    QJsonObject getPerson(const QJsonObject &arguments) const;
    QJsonObject goingCold() const;
    QJsonObject keepWarmIdeas() const;
    QJsonObject whoShouldGet(const QJsonObject &arguments) const;
    void logTouch(const QJsonObject &arguments, std::function<void(QJsonObject)> done);
    void suggestUpdates(const QJsonObject &arguments, std::function<void(QJsonObject)> done);
    bool canLog() const;
    // Calls `then` once the store's ideas hold every kind: at once, or when the first run's
    // introductions and project fits are published. An answer never says there are none of them
    // while they are still being found.
    void whenIdeasAreIn(std::function<void()> then);
    static QString notConnected(const QString &appName);

    QPointer<Store> m_store;
    std::optional<CodeIdentity::Client> m_client;
    std::optional<QString> m_refusal;
    Approve m_approve;
    Host m_host;
    std::optional<QString> m_clientSaysItIs;
};
