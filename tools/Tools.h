#pragma once
// Entry of the developer tools into the client. Builds for players are configured with
// ORVANE_DEV_TOOLS off, which leaves the automation server out altogether.
#include "tools/automation/SocketServer.h"

namespace Tools {

// Automation managers created from here on run the real server with these settings.
// Does nothing in a build without the developer tools.
void InstallAutomation(Automation::ServerSettings settings = {});

}  // namespace Tools
