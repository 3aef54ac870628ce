#include "shell/urlrouter.h"

UrlRouter::UrlRouter(Targets targets)
    : m_targets(std::move(targets))
{ }

bool UrlRouter::hasWorkspace() const
{
    return m_targets.hasWorkspace && m_targets.hasWorkspace();
}

void UrlRouter::route(const QString &address, const QString &workingFolder) const
{
    route(UrlRoute::parse(address, workingFolder));
}

void UrlRouter::route(const UrlRoute &route) const
{
    switch (route.kind) {
    case UrlRoute::Kind::ignored:
        return;
    case UrlRoute::Kind::restoreBackup:
        // After a failed launch this route does nothing at all.
        if (!hasWorkspace())
            return;
        if (m_targets.showMainWindow)
            m_targets.showMainWindow();
        // A restore asked for while a sheet is up is not queued: only the beep.
        if (m_targets.showsSheet && m_targets.showsSheet()) {
            if (m_targets.beep)
                m_targets.beep();
            return;
        }
        if (m_targets.requestRestore)
            m_targets.requestRestore(route.backupPath);
        return;
    case UrlRoute::Kind::keepWarm:
    case UrlRoute::Kind::intro:
        if (!hasWorkspace())
            return;
        if (m_targets.showMainWindow)
            m_targets.showMainWindow();
        if (m_targets.showKeepWarm)
            m_targets.showKeepWarm();
        if (route.kind == UrlRoute::Kind::intro && route.introKey && m_targets.selectIntro)
            m_targets.selectIntro(*route.introKey);
        return;
    case UrlRoute::Kind::capture:
        // Needs no workspace, but does need quick capture to be running.
        if (m_targets.showCapture)
            m_targets.showCapture(route.link, route.text);
        return;
    }
}
