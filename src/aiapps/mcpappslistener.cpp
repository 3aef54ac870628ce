#include "aiapps/mcpappslistener.h"

#include "aiapps/mcplistener.h"

namespace {

CodeIdentity::Client toClient(const AIAppClient &client)
{
    return CodeIdentity::Client { client.key, client.name, client.path, client.signer };
}

QList<CodeIdentity::Client> toClients(const QList<AIAppClient> &clients)
{
    QList<CodeIdentity::Client> out;
    for (const AIAppClient &client : clients)
        out.append(toClient(client));
    return out;
}

} // namespace

MCPAppsListener::MCPAppsListener(MCPListener *listener, QObject *parent)
    : AIAppsListener(parent)
    , m_listener(listener)
{
    connect(listener, &MCPListener::settingsChanged, this, &AIAppsListener::changed);
    connect(listener, &MCPListener::activityChanged, this, &AIAppsListener::changed);
}

bool MCPAppsListener::canLog() const
{
    return m_listener && m_listener->canLog();
}

void MCPAppsListener::setCanLog(bool on)
{
    if (m_listener)
        m_listener->setCanLog(on);
}

bool MCPAppsListener::othersCanAsk() const
{
    return m_listener && m_listener->othersCanAsk();
}

void MCPAppsListener::setOthersCanAsk(bool on)
{
    if (m_listener)
        m_listener->setOthersCanAsk(on);
}

QList<AIAppDecision> MCPAppsListener::decisions() const
{
    QList<AIAppDecision> out;
    if (!m_listener)
        return out;
    for (const MCPDecision &decision : m_listener->decisions()) {
        const CodeIdentity::Client &c = decision.client;
        out.append(AIAppDecision { AIAppClient { c.key, c.name, c.path, c.signer }, decision.allowed });
    }
    return out;
}

QHash<QString, QDateTime> MCPAppsListener::lastAsked() const
{
    return m_listener ? m_listener->lastAsked() : QHash<QString, QDateTime> {};
}

void MCPAppsListener::setAllowed(const QString &key, bool allowed)
{
    if (m_listener)
        m_listener->approval().setAllowed(key, allowed);
}

void MCPAppsListener::forget(const QString &key)
{
    if (m_listener)
        m_listener->approval().forget(key);
}

void MCPAppsListener::allowClients(const QList<AIAppClient> &clients)
{
    if (m_listener)
        m_listener->approval().allowClients(toClients(clients));
}

void MCPAppsListener::forgetClients(const QList<AIAppClient> &clients)
{
    if (m_listener)
        m_listener->approval().forgetClients(toClients(clients));
}
