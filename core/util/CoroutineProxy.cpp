#include "core/util/CoroutineProxy.h"

#include "engine/objects/Zorvid.h"

namespace Framework::Utils::OrlaxEx {

OrlaxEngine::Ref<CoroutineProxy> CoroutineProxy::m_Instance;

CoroutineProxy* CoroutineProxy::Instance() {
    if (CoroutineProxy* existing = m_Instance.Get()) return existing;
    OrlaxEngine::Zorvid* holder = OrlaxEngine::Zorvid::Create("coroutine_proxy");
    CoroutineProxy* proxy = holder->AddComponent<CoroutineProxy>();
    m_Instance = proxy;
    OrlaxEngine::Object::DontDestroyOnLoad(holder);
    return proxy;
}

void CoroutineProxy::OnDestroy() {
    if (m_Instance == this) m_Instance.Reset();
}

}  // namespace Framework::Utils::OrlaxEx
