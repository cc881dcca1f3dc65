#pragma once
// The demo scene's component that owns the demo: it creates it when it starts, ticks it every
// frame and disposes it when destroyed. The rod, camera, effect and fish-factory components
// must be awake in the scene by then.
#include <memory>

#include "devtools/demo/DemoGame.h"
#include "engine/objects/Component.h"

namespace DemoGame {

class DemoGameEntry : public OrlaxEngine::Component {
public:
    // The entry that woke last.
    static DemoGameEntry* Instance();

    DemoGame* demo() const { return DemoGameInstance.get(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    // Made directly, not through the singleton, so DemoGame::Instance() stays empty.
    std::unique_ptr<DemoGame> DemoGameInstance;
};

}  // namespace DemoGame
