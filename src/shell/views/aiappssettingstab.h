#pragma once

#include "shell/views/settingspage.h"

class MCPListener;

// The AI Apps tab: the AI Apps settings over `aiApps`'s switches and remembered apps; without a
// listener (a failed launch, a test) they live in memory.
class AIAppsSettingsTab : public SettingsPage
{
    Q_OBJECT

public:
    explicit AIAppsSettingsTab(MCPListener *aiApps, QWidget *parent = nullptr);
};
