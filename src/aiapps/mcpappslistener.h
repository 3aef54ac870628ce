#pragma once

// The MCP listener as the AI Apps pane sees it: the two switches, the
// remembered apps and when each app last asked, and the pane's changes to
// them, all passed through to the listener, which saves them.

#include "aiapps/aiappslistener.h"

#include <QPointer>

class MCPListener;

class MCPAppsListener : public AIAppsListener
{
    Q_OBJECT

public:
    explicit MCPAppsListener(MCPListener *listener, QObject *parent = nullptr);

    bool canLog() const override;
    void setCanLog(bool on) override;
    bool othersCanAsk() const override;
    void setOthersCanAsk(bool on) override;
    QList<AIAppDecision> decisions() const override;
    QHash<QString, QDateTime> lastAsked() const override;
    void setAllowed(const QString &key, bool allowed) override;
    void forget(const QString &key) override;
    void allowClients(const QList<AIAppClient> &clients) override;
    void forgetClients(const QList<AIAppClient> &clients) override;

private:
    QPointer<MCPListener> m_listener;
};
