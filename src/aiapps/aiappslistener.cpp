/*
 * Keeps the two switches, the decisions and the times of last asking in memory, and emits
 * changed() after each update, so a slot that reads back sees the new state. The switches stay
 * silent when set to the value they have; the other methods emit even if nothing matched.
 */
#include "aiapps/aiappslistener.h"

void MemoryAIAppsListener::setCanLog(bool on)
{
    if (m_canLog == on)
        return;
    m_canLog = on;
    Q_EMIT changed();
}

void MemoryAIAppsListener::setOthersCanAsk(bool on)
{
    if (m_othersCanAsk == on)
        return;
    m_othersCanAsk = on;
    Q_EMIT changed();
}

void MemoryAIAppsListener::setAllowed(const QString &key, bool allowed)
{
    for (AIAppDecision &decision : m_decisions) {
        if (decision.client.key == key)
            decision.allowed = allowed;
    }
    Q_EMIT changed();
}

void MemoryAIAppsListener::forget(const QString &key)
{
    m_decisions.removeIf([&](const AIAppDecision &decision) { return decision.client.key == key; });
    Q_EMIT changed();
}

// Removing before appending leaves one decision per listed key, even if a client is listed twice,
// and moves a known app to the end. The signal comes once for the whole list.
void MemoryAIAppsListener::allowClients(const QList<AIAppClient> &clients)
{
    for (const AIAppClient &client : clients) {
        m_decisions.removeIf(
            [&](const AIAppDecision &decision) { return decision.client.key == client.key; });
        m_decisions.append({ client, true });
    }
    Q_EMIT changed();
}

void MemoryAIAppsListener::forgetClients(const QList<AIAppClient> &clients)
{
    for (const AIAppClient &client : clients)
        m_decisions.removeIf(
            [&](const AIAppDecision &decision) { return decision.client.key == client.key; });
    Q_EMIT changed();
}

void MemoryAIAppsListener::setDecisions(const QList<AIAppDecision> &decisions)
{
    m_decisions = decisions;
    Q_EMIT changed();
}

void MemoryAIAppsListener::noteActivity(const QString &name, const QDateTime &at)
{
    m_lastAsked.insert(name, at);
    Q_EMIT changed();
}

#include "moc_aiappslistener.cpp"
