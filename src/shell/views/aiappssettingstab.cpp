#include "shell/views/aiappssettingstab.h"

#include "aiapps/mcpappslistener.h"
#include "aiapps/views/aiappssettings.h"

#include <QVBoxLayout>

AIAppsSettingsTab::AIAppsSettingsTab(MCPListener *aiApps, QWidget *parent)
    : SettingsPage(parent)
{
    AIAppsListener *listener = nullptr;
    if (aiApps)
        listener = new MCPAppsListener(aiApps, this);
    else
        listener = new MemoryAIAppsListener(this);
    auto *pane = new AIAppsPane(AIAppEnvironment::system(), *listener, AIAppConnector::helperCommand(), this);
    auto *settings = new AIAppsSettings(*pane, this);
    connect(settings, &AIAppsSettings::contentResized, this, &AIAppsSettingsTab::contentResized);
    form()->addWidget(settings);
    form()->addStretch();
}

#include "moc_aiappssettingstab.cpp"
