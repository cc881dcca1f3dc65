/*
 * Collects the mesh-like renderers below an object, takes their materials as copies and changes
 * shaders, keywords and properties on those copies alone. Awake gathers the renderers and then
 * fills three parallel caches (materials, property blocks, shader names), addressed by renderer
 * index and material slot. The bulk setters walk the caches through one visitor, while the indexed
 * ones go through a bounds-checked lookup. Until the caches are filled, and again after
 * destruction, both routes do nothing. Destruction puts the recorded shader names back before
 * destroying the copies.
 */
#include "graphics/DynamicMaterialController.h"

#include "engine/assets/Resources.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/ParticleSystem.h"

namespace Orvane::Graphics {

using namespace OrlaxEngine;

template <class Self>
void MaterialControllerBase<Self>::Awake() {
    if (GetAllInChildRender()) CacheMaterials(false);
}

// False means there was no renderer at all, and the component has then asked for its own
// destruction. True does not promise a usable list: when every renderer is filtered out, it stays
// empty and caching yields empty caches.
template <class Self>
bool MaterialControllerBase<Self>::GetAllInChildRender() {
    // A list filled beforehand is kept as it is, without the filters below.
    if (!cachedRenderers.empty()) return true;
    const auto all = zorvid()->template GetComponentsInChildren<Renderer>(true);
    if (all.empty()) {
        Object::Destroy(this);
        return false;
    }
    for (Renderer* r : all) {
        if (dynamic_cast<ParticleSystemRenderer*>(r)) continue;
        const auto m = r->sharedMaterial();
        // rfind with position 0 is a prefix test: "Orvane/SFX/Glow" is skipped, while
        // "Orvane/Lit/SFX" is kept.
        if (!m || m->shader.empty() || m->shader.rfind("Orvane/SFX", 0) == 0) continue;
        cachedRenderers.push_back(r);
    }
    return true;
}

// Indices must match across the three caches: [i][j] is slot j of cachedRenderers[i] in each. The
// shader names are those in use at this moment, so a forced rebuild also moves the point
// RestoreCachedShader returns to.
template <class Self>
void MaterialControllerBase<Self>::CacheMaterials(bool force) {
    if (_cachedMaterials && !force) return;
    const std::size_t n = cachedRenderers.size();
    cachedMaterials.assign(n, {});
    cachedBlocks.assign(n, {});
    cachedShaders.assign(n, {});
    for (std::size_t i = 0; i < n; ++i) {
        Renderer* r = cachedRenderers[i].Get();
        if (!r) continue;  // destroyed since: no copies, like an absent slot
        cachedMaterials[i] = r->materials();
        for (std::size_t j = 0; j < cachedMaterials[i].size(); ++j) {
            auto block = std::make_shared<MaterialPropertyBlock>();
            r->GetPropertyBlock(*block, static_cast<int>(j));
            cachedBlocks[i].push_back(std::move(block));
            const auto& m = cachedMaterials[i][j];
            // An empty slot still gets an entry, so that later slots keep their index.
            cachedShaders[i].push_back(m ? m->shader : std::string());
        }
    }
    _cachedMaterials = true;
}

// Calls f with the material and its two indices, passing over empty slots. The indices let a
// caller reach the matching entry in the other caches.
template <class Self>
template <class F>
void MaterialControllerBase<Self>::ForEachCopy(F f) const {
    if (!_cachedMaterials) return;
    for (std::size_t i = 0; i < cachedMaterials.size(); ++i)
        for (std::size_t j = 0; j < cachedMaterials[i].size(); ++j)
            if (Material* m = cachedMaterials[i][j].get()) f(*m, i, j);
}

// Copies whose shader lacks the property are left untouched, so one call can serve a mix of
// shaders.
template <class Self>
template <class F>
void MaterialControllerBase<Self>::ForEachCopyWith(int nameID, F f) const {
    ForEachCopy([&](Material& m, std::size_t, std::size_t) {
        if (m.HasProperty(nameID)) f(m);
    });
}

template <class Self>
void MaterialControllerBase<Self>::RestoreCachedShader() {
    ForEachCopy([&](Material& m, std::size_t i, std::size_t j) {
        if (i < cachedShaders.size() && j < cachedShaders[i].size()) m.shader = cachedShaders[i][j];
    });
}

// Leaves the recorded names alone, so RestoreCachedShader can still undo the swap. A null shader
// changes nothing.
template <class Self>
void MaterialControllerBase<Self>::ReplaceShader(const std::shared_ptr<Shader>& shader) {
    if (!shader) return;
    ForEachCopy([&](Material& m, std::size_t, std::size_t) { m.shader = shader->name(); });
}

template <class Self>
void MaterialControllerBase<Self>::SetKeywordEnable(std::string_view keyword, bool isEnable) {
    ForEachCopy([&](Material& m, std::size_t, std::size_t) {
        if (isEnable)
            m.EnableKeyword(keyword);
        else
            m.DisableKeyword(keyword);
    });
}

template <class Self>
void MaterialControllerBase<Self>::SetAllMaterialFloat(int nameID, float value) {
    ForEachCopyWith(nameID, [&](Material& m) { m.SetFloat(nameID, value); });
}

template <class Self>
void MaterialControllerBase<Self>::SetAllMaterialColor(int nameID, Color value) {
    ForEachCopyWith(nameID, [&](Material& m) { m.SetColor(nameID, value); });
}

template <class Self>
void MaterialControllerBase<Self>::SetAllMaterialTexture(int nameID, const std::shared_ptr<Texture>& value) {
    ForEachCopyWith(nameID, [&](Material& m) { m.SetTexture(nameID, value); });
}

// Packs tiling in x, y and offset in z, w: (2, 2, 0.5, 0) repeats the texture twice each way and
// shifts it by half along the first axis.
template <class Self>
void MaterialControllerBase<Self>::SetAllMaterialTextureScaleOffset(int nameID, Vector4 so) {
    // The filter works by ID but the scale and offset setters take a name, so it is looked up once
    // for the whole walk.
    const std::string& name = Shader::PropertyName(nameID);
    ForEachCopyWith(nameID, [&](Material& m) {
        m.SetTextureScale(name, Vector2(so.x, so.y));
        m.SetTextureOffset(name, Vector2(so.z, so.w));
    });
}

template <class Self>
void MaterialControllerBase<Self>::SetAllMaterialVector(int nameID, Vector4 value) {
    ForEachCopyWith(nameID, [&](Material& m) { m.SetVector(nameID, value); });
}

namespace {
// Cell (i, j) of a per-renderer, per-slot cache; null outside it.
template <class T>
T* At(const std::vector<std::vector<std::shared_ptr<T>>>& cache, int i, int j) {
    // The row is measured only after i has passed its checks. With two renderers of one slot each,
    // (1, 0) is found, while (2, 0), (0, 1) and (-1, 0) give null.
    if (i < 0 || j < 0 || i >= static_cast<int>(cache.size()) || j >= static_cast<int>(cache[i].size()))
        return nullptr;
    return cache[i][j].get();
}
}  // namespace

// The cache keeps ownership; the pointer must not be used after a forced rebuild or OnDestroy.
template <class Self>
Material* MaterialControllerBase<Self>::GetMaterial(int i, int j) const {
    return _cachedMaterials ? At(cachedMaterials, i, j) : nullptr;
}

template <class Self>
void MaterialControllerBase<Self>::SetMaterialFloat(int i, int j, int nameID, float value) {
    if (Material* m = GetMaterial(i, j); m && m->HasProperty(nameID)) m->SetFloat(nameID, value);
}

template <class Self>
void MaterialControllerBase<Self>::SetMaterialColor(int i, int j, int nameID, Color value) {
    if (Material* m = GetMaterial(i, j); m && m->HasProperty(nameID)) m->SetColor(nameID, value);
}

template <class Self>
void MaterialControllerBase<Self>::SetMaterialTexture(int i, int j, int nameID,
                                                      const std::shared_ptr<Texture>& value) {
    if (Material* m = GetMaterial(i, j); m && m->HasProperty(nameID)) m->SetTexture(nameID, value);
}

template <class Self>
void MaterialControllerBase<Self>::SetMaterialVector(int i, int j, int nameID, Vector4 value) {
    if (Material* m = GetMaterial(i, j); m && m->HasProperty(nameID)) m->SetVector(nameID, value);
}

// Gives the block read when the caches were built; it is not read again from the renderer here.
template <class Self>
MaterialPropertyBlock* MaterialControllerBase<Self>::GetPropertyBlock(int i, int j) const {
    return _cachedMaterials ? At(cachedBlocks, i, j) : nullptr;
}

template <class Self>
bool MaterialControllerBase<Self>::HasProperty(int i, int j, std::string_view name) const {
    return HasProperty(i, j, Shader::PropertyToID(name));
}

template <class Self>
bool MaterialControllerBase<Self>::HasProperty(int i, int j, int nameID) const {
    const Material* m = GetMaterial(i, j);
    return m && m->HasProperty(nameID);
}

// Needs filled caches: enabling earlier sets the state without reaching any copy, and a second
// enable would then not assign the texture. The keyword is set on every call, even if the state
// stays the same.
template <class Self>
void MaterialControllerBase<Self>::SetTextureOn(bool& state, bool enable, int nameID,
                                                const std::shared_ptr<Texture>& texture,
                                                std::string_view keyword) {
    // Only the switch from off to on assigns the texture; it stays on the copies when switched off.
    if (enable && !state) SetAllMaterialTexture(nameID, texture);
    state = enable;
    SetKeywordEnable(keyword, enable);
}

template <class Self>
void MaterialControllerBase<Self>::SetCaustic(bool enable) {
    // Loaded at the first call, even one that disables, and tried again on later calls while it is
    // null.
    if (!CausticTexture) CausticTexture = Resources::Load<Texture>("GraphicInhouse/Caustic");
    SetTextureOn(m_isCausticEnable, enable, ID_CausticsTex(), CausticTexture, "_CAUSTICS_ON");
}

template <class Self>
void MaterialControllerBase<Self>::SetMatcap(bool enable) {
    if (!MatcapTexture) MatcapTexture = Resources::Load<Texture>("GraphicInhouse/Matcap");
    SetTextureOn(m_isMatcapEnable, enable, ID_MatcapTex(), MatcapTexture, "_MATCAP_LIGHT_ON");
}

// Shares its state with SetMatcap. If matcap is already on, a new texture is taken up only after
// switching off and on again.
template <class Self>
void MaterialControllerBase<Self>::SetMatcapTexture(bool enable, const std::shared_ptr<Texture>& texture) {
    SetTextureOn(m_isMatcapEnable, enable, ID_MatcapTex(), texture, "_MATCAP_LIGHT_ON");
}

template <class Self>
void MaterialControllerBase<Self>::OnDestroy() {
    // Must come first: it needs the recorded names, the copies and the flag, all of which are
    // cleared below.
    RestoreCachedShader();
    cachedShaders.clear();
    cachedBlocks.clear();
    ForEachCopy([](Material& m, std::size_t, std::size_t) { Object::Destroy(&m); });
    cachedMaterials.clear();
    _cachedMaterials = false;
}

// The template bodies live in this source file, so a further controller type needs its own
// instantiation here to link.
template class MaterialControllerBase<DynamicMaterialController>;
template class MaterialControllerBase<DynamicMaterialControllerFake>;

}  // namespace Orvane::Graphics
