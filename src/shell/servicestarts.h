#pragma once

#include <QList>
#include <QString>

#include <functional>

// The long-lived services a ready launch starts, in their fixed order (the MCP listener last). The
// entry installs a starter for each service that exists; starting runs the installed ones in table
// order — whatever order they were installed in — and none at all under the test harness.
class ServiceStarts
{
public:
    enum class Service {
        quickCapture,
        automaticHistory,
        handoffs,
        nudges,
        noteReader,
        sourcesReader,
        desktopSearch,
        widgetFeed,
        mcpListener,
    };

    static QList<Service> order();
    static QString name(Service service);

    void install(Service service, std::function<void()> start);
    bool isInstalled(Service service) const;

    // Runs the installed starters in order unless under the test harness; returns the services it
    // started.
    QList<Service> startAll() const;

private:
    QList<std::pair<Service, std::function<void()>>> m_starters;
};
