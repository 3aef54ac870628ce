#pragma once

// A session of an approved app over a real encrypted store in a temporary folder, and a way to
// call one tool through the session's own dispatch and read its result.

#include "../history/historytesting.h"
#include "aiapps/mcpsession.h"
#include "ideas/ideaengine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

struct ToolAnswer
{
    QString text;
    bool isError = false;
    QJsonObject structured;
    bool hasStructured = false;
};

class McpFixture : public HistoryFixture
{
public:
    McpFixture()
    {
        client = CodeIdentity::Client { QStringLiteral("path:/usr/bin/claude"), QStringLiteral("Claude"),
            QStringLiteral("/usr/bin/claude"), std::nullopt };
        MCPSession::Host host;
        host.canLog = [this] { return canLog; };
        host.showNotice = [this](const QString &notice) { notices.append(notice); };
        host.registerUndo = [this](const QString &name, std::function<void()> undoIt) {
            pushOneWayUndo(&undo, name, std::move(undoIt));
        };
        session = std::make_unique<MCPSession>(
            store.get(), client,
            [](const CodeIdentity::Client &, const std::optional<QString> &,
                std::function<void(bool)> decided) { decided(true); },
            host);
    }

    void loadSample(bool withIdeas = false)
    {
        if (withIdeas)
            store->setRecompute(IdeaEngine::storeRecompute());
        await(store->loadSampleNetwork());
        mustSettle([&] { return store->network()->contacts.size() >= 8; });
        // The ideas of the sample itself, not of the empty store before it.
        if (withIdeas)
            mustSettle([&] { return store->ideas() && !store->ideas()->intros.isEmpty(); });
    }

    qint64 idOf(const QString &fullName) const
    {
        for (const Contact &contact : store->network()->contacts) {
            if (contact.fullName() == fullName)
                return contact.id.value_or(-1);
        }
        return -1;
    }

    // One "tools/call" through the session, answered in full.
    ToolAnswer call(const QString &tool, const QJsonObject &arguments = {})
    {
        const QJsonObject request {
            { QStringLiteral("jsonrpc"), QStringLiteral("2.0") },
            { QStringLiteral("id"), ++lastId },
            { QStringLiteral("method"), QStringLiteral("tools/call") },
            { QStringLiteral("params"),
                QJsonObject {
                    { QStringLiteral("name"), tool }, { QStringLiteral("arguments"), arguments } } },
        };
        std::optional<QByteArray> reply;
        bool answered = false;
        session->handle(
            QJsonDocument(request).toJson(QJsonDocument::Compact), [&](const std::optional<QByteArray> &r) {
                reply = r;
                answered = true;
            });
        mustSettle([&] { return answered; });
        ToolAnswer answer;
        if (!reply)
            return answer;
        const QJsonObject result
            = QJsonDocument::fromJson(*reply).object().value(QStringLiteral("result")).toObject();
        const QJsonArray content = result.value(QStringLiteral("content")).toArray();
        answer.text = content.first().toObject().value(QStringLiteral("text")).toString();
        answer.isError = result.value(QStringLiteral("isError")).toBool();
        answer.hasStructured = result.contains(QStringLiteral("structuredContent"));
        answer.structured = result.value(QStringLiteral("structuredContent")).toObject();
        return answer;
    }

    CodeIdentity::Client client;
    bool canLog = true;
    QStringList notices;
    std::unique_ptr<MCPSession> session;
    int lastId = 0;
};
