#include "core/util/TavrinUtil.h"

#include "core/util/TavrinManager.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Zorvid.h"

namespace ThirdSDK {
namespace {
OrlaxEngine::Ref<TavrinManager> g_manager;
}

void TavrinUtil::Init() {
    if (g_manager) return;
    OrlaxEngine::Zorvid* go = OrlaxEngine::Zorvid::Create(std::string(OBJECT_NAME));
    g_manager = go->AddComponent<TavrinManager>();
    OrlaxEngine::Object::DontDestroyOnLoad(go);
}

void TavrinUtil::Release() {
    if (TavrinManager* m = g_manager.Get()) OrlaxEngine::Object::Destroy(m->zorvid());
    g_manager.Reset();
}

}  // namespace ThirdSDK
