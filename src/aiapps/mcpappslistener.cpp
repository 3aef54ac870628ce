/*
 * Forwards the pane's reads and edits to the MCP listener and keeps no state of its own. The
 * switches, decisions and times come from the listener itself, while edits of remembered apps go
 * to its approval(). Once the listener is deleted the QPointer is null: reads then give false or
 * an empty container, and edits do nothing.
 */
#include "aiapps/mcpappslistener.h"

#include "aiapps/mcplistener.h"

MCPAppsListener::MCPAppsListener(MCPListener *listener, QObject *parent)
    : AIAppsListener(parent)
    , m_listener(listener)
{
    // Both signals come out as the same changed(), so a change of settings and new activity reach
    // the pane alike.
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
    return m_listener ? m_listener->decisions() : QList<AIAppDecision> {};
}

QHash<QString, QDateTime> MCPAppsListener::lastAsked() const
{
    return m_listener ? m_listener->lastAsked() : QHash<QString, QDateTime> {};
}

void MCPAppsListener::setAllowed(const QString &key, bool allowed)
{
    // Edits the approval's list directly; the listener has no call of its own for this here.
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
        m_listener->approval().allowClients(clients);
}

void MCPAppsListener::forgetClients(const QList<AIAppClient> &clients)
{
    if (m_listener)
        m_listener->approval().forgetClients(clients);
}

#include "moc_mcpappslistener.cpp"
