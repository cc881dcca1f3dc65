#pragma once
// Entry of the developer tools into the client. Builds for players are configured with
// ORVANE_DEV_TOOLS off, which leaves the automation server out altogether.
#include "tools/automation/SocketServer.h"

namespace Tools {

// The settings InstallAutomation() uses: the client's command line sets them before the root
// component installs the server.
void ConfigureAutomation(Automation::ServerSettings settings);

// Automation managers created from here on run the real server with these settings (without
// an argument: the configured ones, else the defaults). Does nothing in a build without the
// developer tools.
void InstallAutomation();
void InstallAutomation(Automation::ServerSettings settings);

}  // namespace Tools
