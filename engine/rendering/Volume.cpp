/*
 * Keeps a registry of live volumes and folds the global ones into the stack's blended components.
 * Construction and destruction maintain the registry, and each blend starts again from the
 * defaults, so nothing carries over from the one before.
 */
#include "engine/rendering/Volume.h"

namespace OrlaxEngine::Rendering {
namespace {
std::vector<Volume*>& Volumes() {
    static std::vector<Volume*> v;
    return v;
}
}  // namespace

Volume::Volume() {
    Volumes().push_back(this);
}
Volume::~Volume() {
    std::erase(Volumes(), this);
}
const std::vector<Volume*>& Volume::all() {
    return Volumes();
}

void VolumeStack::Update() {
    for (auto& [type, slot] : m_components) Blend(type, slot);
}

void VolumeStack::Blend(std::type_index type, Slot& slot) {
    std::vector<Volume*> volumes;
    for (Volume* v : Volume::all())
        if (v->isActiveAndEnabled() && v->isGlobal && v->sharedProfile && v->weight > 0) volumes.push_back(v);
    // The stable sort keeps registration order among equal priorities, so the volume created later
    // is applied last.
    std::stable_sort(volumes.begin(), volumes.end(),
                     [](Volume* a, Volume* b) { return a->priority < b->priority; });
    {
        auto& cur = slot.current->parameters();
        auto& def = slot.defaults->parameters();
        for (std::size_t i = 0; i < cur.size(); ++i) {
            cur[i]->CopyValue(*def[i]);
            cur[i]->overrideState = false;
        }
        slot.current->active = false;
        for (Volume* v : volumes)
            for (auto& [t, comp] : v->sharedProfile->components()) {
                if (t != type || !comp->active) continue;
                slot.current->active = true;
                auto& src = comp->parameters();
                const float w = std::clamp(v->weight, 0.0f, 1.0f);
                for (std::size_t i = 0; i < cur.size() && i < src.size(); ++i)
                    if (src[i]->overrideState) {
                        // Each step starts from the result so far: from 0, half weight towards 10
                        // gives 5, then half weight towards 20 gives 12.5.
                        cur[i]->Interp(*src[i], w);
                        cur[i]->overrideState = true;
                    }
            }
    }
}

VolumeManager& VolumeManager::instance() {
    static VolumeManager m;
    return m;
}

}  // namespace OrlaxEngine::Rendering
