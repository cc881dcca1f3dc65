/*
 * Ties the demo's life to a scene component, from creation in Start to disposal in OnDestroy. The
 * null checks cover callbacks that arrive while no demo exists.
 */
#include "devtools/demo/DemoGameEntry.h"

#include "engine/objects/FindObjects.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Time.h"

namespace DemoGame {

using namespace OrlaxEngine;

DemoGameEntry* DemoGameEntry::Instance() {
    return InstanceSlot<DemoGameEntry>::Instance();
}

void DemoGameEntry::Awake() {
    InstanceSlot<DemoGameEntry>::Claim(this);
}

void DemoGameEntry::Start() {
    Application::SetTargetFrameRate(60);
    InstanceSlot<DemoGameEntry>::Claim(this);
    DemoGameInstance = std::make_unique<DemoGame>();
    DemoGameInstance->Init();
}

void DemoGameEntry::Update() {
    if (DemoGameInstance) DemoGameInstance->Tick(Time::deltaTime());
}

void DemoGameEntry::LateUpdate() {
    if (DemoGameInstance) DemoGameInstance->LateTick(Time::deltaTime());
}

// Dispose leaves the states while the demo is still alive. As this demo is not the singleton's
// instance, Dispose does not delete it and reset frees it.
void DemoGameEntry::OnDestroy() {
    if (!DemoGameInstance) return;
    DemoGameInstance->Dispose();
    DemoGameInstance.reset();
}

}  // namespace DemoGame
