/*
 * Keeps the numbered outline layers and the objects in them. The static calls fetch the current
 * collection, ask it for the layer at an index and then change that layer; when either step gives
 * null they do nothing. Asking for a layer also creates it and those below it, so even a removal
 * or a clear by index can grow the collection. Raw layer pointers handed out here last until the
 * collection drops its layers.
 */
#include "graphics/OutlineUtil.h"

#include <algorithm>

#include "engine/events/Input.h"

namespace Orvane::Graphics {

using namespace OrlaxEngine;

// Null and objects already listed are skipped, so adding twice still needs just one Remove.
void OutlineLayer::Add(Zorvid* obj) {
    if (obj && !Contains(obj)) objects.emplace_back(obj);
}

// Matches by pointer. A null argument therefore drops the entries whose Ref yields null.
void OutlineLayer::Remove(Zorvid* obj) {
    objects.erase(
        std::remove_if(objects.begin(), objects.end(), [&](const Ref<Zorvid>& r) { return r.Get() == obj; }),
        objects.end());
}

bool OutlineLayer::Contains(const Zorvid* obj) const {
    return std::any_of(objects.begin(), objects.end(), [&](const Ref<Zorvid>& r) { return r.Get() == obj; });
}

OutlineLayer* OutlineLayerCollection::AddLayer() {
    if (layerCount() >= kMaxLayers) return nullptr;
    // Each layer has its own heap allocation, so growing the vector leaves layer pointers returned
    // earlier valid.
    m_layers.push_back(std::make_shared<OutlineLayer>());
    return m_layers.back().get();
}

OutlineLayer* OutlineLayerCollection::GetOrAddLayer(int index) {
    // The range check must precede the loop: AddLayer refuses at kMaxLayers, so a larger index
    // would loop forever. Index 2 on an empty collection adds layers 0, 1 and 2.
    if (index < 0 || index >= kMaxLayers) return nullptr;
    while (layerCount() <= index) AddLayer();
    return m_layers[index].get();
}

// Only addresses are compared and the argument is not dereferenced; an unknown layer gives an
// empty watch.
std::weak_ptr<OutlineLayer> OutlineLayerCollection::Watch(const OutlineLayer* layer) const {
    for (const auto& l : m_layers)
        if (l.get() == layer) return l;
    return {};
}

// Empties the object lists but keeps the layers with their colours and widths, unlike ClearLayers.
void OutlineLayerCollection::ClearLayerContent() {
    for (auto& l : m_layers) l->Clear();
}

void OutlineUtil::LayerCollectionClearLayerContent() {
    if (auto* c = GetOutlineLayerCollection()) c->ClearLayerContent();
}

OutlineLayer* OutlineUtil::LayerCollectionAddLayer() {
    auto* c = GetOutlineLayerCollection();
    return c ? c->AddLayer() : nullptr;
}

void OutlineUtil::LayerCollectionClearLayers() {
    if (auto* c = GetOutlineLayerCollection()) c->ClearLayers();
}

OutlineLayer* OutlineUtil::GetOutlineLayer(int index) {
    auto* c = GetOutlineLayerCollection();
    return c ? c->GetOrAddLayer(index) : nullptr;
}

void OutlineUtil::AddOutlineObjectToLayer(int index, Zorvid* obj) {
    if (auto* l = GetOutlineLayer(index)) l->Add(obj);
}

void OutlineUtil::RemoveOutlineObjectToLayer(int index, Zorvid* obj) {
    if (auto* l = GetOutlineLayer(index)) l->Remove(obj);
}

void OutlineUtil::ClearOutlineLayerObject(int index) {
    if (auto* l = GetOutlineLayer(index)) l->Clear();
}

void OutlineUtil::SetOutlineLayerParam(int index, Color OutlineColor, int OutlineWidth,
                                       float OutlineIntensity, float OutlineAlphaCutoff) {
    auto* l = GetOutlineLayer(index);
    if (!l) return;
    l->OutlineWidth = OutlineWidth;
    l->OutlineColor = OutlineColor;
    l->OutlineIntensity = OutlineIntensity;
    l->OutlineAlphaCutoff = OutlineAlphaCutoff;
}

// The RenderMode values are separate bits, so 5 stands for Blurred with AlphaTesting.
void OutlineUtil::SetOutlineLayerParam(int index, int OutlineRenderMode) {
    if (auto* l = GetOutlineLayer(index)) l->OutlineRenderMode = OutlineRenderMode;
}

namespace Test {

void OutlineTest::Update() {
    if (Input::GetKeyDown(KeyCode::O)) OutlineUtil::SetEnable(!OutlineUtil::GetEnable());
    const bool add = Input::GetKeyDown(KeyCode::A), remove = Input::GetKeyDown(KeyCode::R);
    for (auto& r : outlineObject) {
        // Add runs before remove, so with both keys down in one frame the object ends up out of
        // the layer.
        if (add) OutlineUtil::AddOutlineObjectToLayer(0, r.Get());
        if (remove) OutlineUtil::RemoveOutlineObjectToLayer(0, r.Get());
    }
}

}  // namespace Test
}  // namespace Orvane::Graphics
