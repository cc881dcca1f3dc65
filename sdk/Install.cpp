/*
 * Ties the SDK host to the BeforeScripts phase, starting it on install and stopping it on
 * uninstall; other phases do nothing.
 */
#include "sdk/Install.h"

#include "sdk/SdkHost.h"

namespace SDKFramework {

void Install(Framework::InstallPhase phase) {
    if (phase == Framework::InstallPhase::BeforeScripts) SdkHost::Start();
}

void Uninstall(Framework::InstallPhase phase) {
    if (phase == Framework::InstallPhase::BeforeScripts) SdkHost::Stop();
}

}  // namespace SDKFramework
