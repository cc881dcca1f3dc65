#pragma once
// Object outlines. The outline renderer's side: a global switch and a collection of numbered
// layers, each with its objects, colour, width, intensity, alpha cut-off and render mode; the
// collection exists once the renderer is set up. OutlineUtil is the scripts' facade over it,
// making layers on demand and doing nothing while there is no collection. Main thread only.
#include <memory>
#include <vector>

#include "engine/maths/Color.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Zorvid.h"

namespace Orvane::Graphics {

class OutlineLayer {
public:
    enum RenderMode { None = 0, Blurred = 1, DepthTesting = 2, AlphaTesting = 4 };

    std::vector<OrlaxEngine::Ref<OrlaxEngine::Zorvid>> objects;
    OrlaxEngine::Color OutlineColor = OrlaxEngine::Color::white();
    int OutlineWidth = 4;
    float OutlineIntensity = 1;
    float OutlineAlphaCutoff = 0.5f;
    int OutlineRenderMode = None;

    void Add(OrlaxEngine::Zorvid* obj);
    void Remove(OrlaxEngine::Zorvid* obj);
    void Clear() { objects.clear(); }
    bool Contains(const OrlaxEngine::Zorvid* obj) const;
};

class OutlineLayerCollection {
public:
    // Layer indices come from the scripts; past this many, layers are refused rather than made.
    static constexpr int kMaxLayers = 256;

    OutlineLayerCollection() = default;
    OutlineLayerCollection(const OutlineLayerCollection&) = delete;
    OutlineLayerCollection& operator=(const OutlineLayerCollection&) = delete;

    // Watches for holders that must not outlive what they watch (the scripts): the collection's
    // expires when it goes, a layer's when it is cleared away.
    std::weak_ptr<OutlineLayerCollection> Watch() {
        return std::shared_ptr<OutlineLayerCollection>(m_life, this);
    }
    std::weak_ptr<OutlineLayer> Watch(const OutlineLayer* layer) const;

    // Null once kMaxLayers layers exist.
    OutlineLayer* AddLayer();
    // The layer at index, adding layers up to it when missing; null for a negative index or
    // one at kMaxLayers or beyond.
    OutlineLayer* GetOrAddLayer(int index);
    void ClearLayers() { m_layers.clear(); }
    void ClearLayerContent();
    int layerCount() const { return static_cast<int>(m_layers.size()); }

private:
    std::shared_ptr<char> m_life = std::make_shared<char>();
    std::vector<std::shared_ptr<OutlineLayer>> m_layers;
};

// The outline renderer's shared state, as the render feature holds it.
struct OutlineFeature {
    static inline bool IsEnable = true;
    // None until the renderer has been set up (the owner keeps it alive while installed).
    static inline OutlineLayerCollection* LayerCollection = nullptr;
};

class OutlineUtil {
public:
    static bool GetEnable() { return OutlineFeature::IsEnable; }
    static void SetEnable(bool enable) { OutlineFeature::IsEnable = enable; }
    static OutlineLayerCollection* GetOutlineLayerCollection() { return OutlineFeature::LayerCollection; }
    static void LayerCollectionClearLayerContent();
    static OutlineLayer* LayerCollectionAddLayer();
    static void LayerCollectionClearLayers();
    static void AddOutlineObjectToLayer(int index, OrlaxEngine::Zorvid* obj);
    static void RemoveOutlineObjectToLayer(int index, OrlaxEngine::Zorvid* obj);
    static void ClearOutlineLayerObject(int index);
    static void SetOutlineLayerParam(int index, OrlaxEngine::Color OutlineColor, int OutlineWidth,
                                     float OutlineIntensity, float OutlineAlphaCutoff);
    static void SetOutlineLayerParam(int index, int OutlineRenderMode);
    static OutlineLayer* GetOutlineLayer(int index);
};

namespace Test {

// Developer keys: O toggles outlines, A adds outlineObject to layer 0, R removes them.
class OutlineTest : public OrlaxEngine::Component {
public:
    std::vector<OrlaxEngine::Ref<OrlaxEngine::Zorvid>> outlineObject;

protected:
    void Update() override;
};

}  // namespace Test
}  // namespace Orvane::Graphics
