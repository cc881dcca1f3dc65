/*
 * Holds the one device bridge shared by the process and carries messages pushed by the device to
 * scene objects. SendToHost does no lookup on the calling thread; it moves its texts into a job
 * that finds the object when the main thread queue runs it.
 */
#include "sdk/bridge/JavaBridge.h"

#include <utility>

#include "engine/jobs/MainThreadQueue.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Debug.h"
#include "sdk/bridge/DeviceStandIn.h"

namespace SDKFramework::Device {
namespace {

std::shared_ptr<IJavaBridge>& Current() {
    static std::shared_ptr<IJavaBridge> bridge = StandInBridge::WithDefaults();
    return bridge;
}

}  // namespace

IJavaBridge& Bridge() {
    return *Current();
}

void InstallBridge(std::shared_ptr<IJavaBridge> bridge) {
    // Replaces the shared pointer, so a reference taken earlier from Bridge() does not keep the
    // old bridge alive.
    Current() = bridge ? std::move(bridge) : StandInBridge::WithDefaults();
}

void SendToHost(std::string objectName, std::string method, std::optional<std::string> text) {
    OrlaxEngine::MainThreadQueue::Post(
        [objectName = std::move(objectName), method = std::move(method), text = std::move(text)] {
            OrlaxEngine::Zorvid* target = OrlaxEngine::Zorvid::Find(objectName);
            if (!target) {
                OrlaxEngine::Debug::LogWarning("SendMessage: no object " + objectName + " for " + method);
                return;
            }
            // Receivers are tried in turn; the first to return true ends the delivery.
            for (IHostMessageTarget* receiver : target->GetComponents<IHostMessageTarget>())
                if (receiver->ReceiveHostMessage(method, text)) return;
            OrlaxEngine::Debug::LogWarning("SendMessage " + method + " has no receiver on " + objectName);
        });
}

}  // namespace SDKFramework::Device
