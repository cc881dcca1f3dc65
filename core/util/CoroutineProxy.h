#pragma once
// Hosts resumable routines that belong to no component (they run until they end or are
// stopped, whatever happens to whoever started them):
//   CoroutineProxy::Instance()->StartCoroutine(LoadShaders());
// Main thread only.
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"

namespace Framework::Utils::OrlaxEx {

class CoroutineProxy : public OrlaxEngine::Component {
public:
    // Creates the scene object "coroutine_proxy", kept across scene loads, when there is none.
    static CoroutineProxy* Instance();

protected:
    void OnDestroy() override;

private:
    static OrlaxEngine::Ref<CoroutineProxy> m_Instance;
};

}  // namespace Framework::Utils::OrlaxEx
