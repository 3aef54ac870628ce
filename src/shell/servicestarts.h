#pragma once

#include <QList>
#include <QString>

#include <functional>

// The long-lived services a ready launch starts, in their fixed order (the MCP listener last). The
// entry installs a starter for each service that exists; starting runs the installed ones in table
// order — whatever order they were installed in — and none at all when starting is turned off (a
// contained run).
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

    // Runs the installed starters in order unless turned off; returns the services it started.
    QList<Service> startAll() const;
    void setStarting(bool starting) { m_starting = starting; }

private:
    bool m_starting = true;
    QList<std::pair<Service, std::function<void()>>> m_starters;
};
