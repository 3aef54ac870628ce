#pragma once

// What the MCP sessions need of the running application: the Keep Warm notice and the undo step of a
// touch an AI app logged, shown on the main window while the application's workspace exists. The
// listener adds its own switch for whether AI apps may change things.

#include "aiapps/mcpsession.h"

#include <functional>

class MCPListener;
class OnThisComputer;
class Workspace;

// `workspace` gives the application's workspace at the moment a tool needs it, or nullptr.
MCPSession::Host aiAppsHost(std::function<Workspace *()> workspace);
// The same for the running application's one workspace.
MCPSession::Host aiAppsHost();

// The sidebar's footer names the app the listener last let in ("Claude is using Velka") while its
// activity lasts, and goes back to the count when it ends.
void showActiveApp(OnThisComputer &footer, MCPListener *listener);
