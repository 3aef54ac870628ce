/*
 * Keeps one start function per service and runs them in a fixed order. install() stores the
 * functions in whatever order they arrive, and startAll() walks order() and looks each one up. A
 * service without a function, or with an empty one, is passed over.
 */
#include "shell/servicestarts.h"

QList<ServiceStarts::Service> ServiceStarts::order()
{
    return { Service::quickCapture, Service::automaticHistory, Service::handoffs, Service::nudges,
        Service::noteReader, Service::sourcesReader, Service::desktopSearch, Service::widgetFeed,
        Service::mcpListener };
}

QString ServiceStarts::name(Service service)
{
    switch (service) {
    case Service::quickCapture:
        return QStringLiteral("QuickCapture");
    case Service::automaticHistory:
        return QStringLiteral("AutomaticHistory");
    case Service::handoffs:
        return QStringLiteral("Handoffs"); // untranslated: a service's name in the log
    case Service::nudges:
        return QStringLiteral("Nudges"); // untranslated: a service's name in the log
    case Service::noteReader:
        return QStringLiteral("NoteReader");
    case Service::sourcesReader:
        return QStringLiteral("SourcesReader");
    case Service::desktopSearch:
        return QStringLiteral("DesktopSearch");
    case Service::widgetFeed:
        return QStringLiteral("WidgetFeed");
    case Service::mcpListener:
        return QStringLiteral("MCPListener");
    }
    // Reached only by a value outside the enum; with no default case, compilers can warn when a
    // new service lacks a name.
    return {};
}

void ServiceStarts::install(Service service, std::function<void()> start)
{
    for (auto &entry : m_starters) {
        if (entry.first == service) {
            // Replacing in place keeps one entry per service, so startAll() runs each at most once
            // per call.
            entry.second = std::move(start);
            return;
        }
    }
    m_starters.append({ service, std::move(start) });
}

bool ServiceStarts::isInstalled(Service service) const
{
    for (const auto &entry : m_starters) {
        // An entry holding an empty function counts as not installed.
        if (entry.first == service)
            return bool(entry.second);
    }
    return false;
}

QList<ServiceStarts::Service> ServiceStarts::startAll() const
{
    QList<Service> started;
    if (!m_starting)
        return started;
    for (Service service : order()) {
        for (const auto &entry : m_starters) {
            if (entry.first == service && entry.second) {
                entry.second();
                // Listed once its starter returns; a starter has no way to report failure here.
                started.append(service);
            }
        }
    }
    return started;
}
