#pragma once

#include "aiapps/aiappclient.h"
#include "aiapps/mcpapproval.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>

// A remembered answer about one app, as the listener keeps it.
using AIAppDecision = MCPDecision;

// What the AI Apps pane reads from and hands to the MCP listener: its two switches, the apps it
// remembers, when each app last asked, and allowing or forgetting apps. The listener itself
// implements it; `changed` tells the pane to redraw.
class AIAppsListener : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool canLog() const = 0;
    virtual void setCanLog(bool on) = 0;
    virtual bool othersCanAsk() const = 0;
    virtual void setOthersCanAsk(bool on) = 0;
    // In their stored order.
    virtual QList<AIAppDecision> decisions() const = 0;
    // When an app of each name last asked.
    virtual QHash<QString, QDateTime> lastAsked() const = 0;
    virtual void setAllowed(const QString &key, bool allowed) = 0;
    virtual void forget(const QString &key) = 0;
    virtual void allowClients(const QList<AIAppClient> &clients) = 0;
    virtual void forgetClients(const QList<AIAppClient> &clients) = 0;

Q_SIGNALS:
    void changed();
};

// The answers kept in memory only: what the pane works with while no listener runs, and in tests.
class MemoryAIAppsListener : public AIAppsListener
{
    Q_OBJECT

public:
    using AIAppsListener::AIAppsListener;

    bool canLog() const override { return m_canLog; }
    void setCanLog(bool on) override;
    bool othersCanAsk() const override { return m_othersCanAsk; }
    void setOthersCanAsk(bool on) override;
    QList<AIAppDecision> decisions() const override { return m_decisions; }
    QHash<QString, QDateTime> lastAsked() const override { return m_lastAsked; }
    void setAllowed(const QString &key, bool allowed) override;
    void forget(const QString &key) override;
    void allowClients(const QList<AIAppClient> &clients) override;
    void forgetClients(const QList<AIAppClient> &clients) override;

    void setDecisions(const QList<AIAppDecision> &decisions);
    void noteActivity(const QString &name, const QDateTime &at);

private:
    bool m_canLog = false;
    bool m_othersCanAsk = false;
    QList<AIAppDecision> m_decisions;
    QHash<QString, QDateTime> m_lastAsked;
};
