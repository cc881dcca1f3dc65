#pragma once
// Per-object looks without touching shared materials: at creation the renderers below the
// object (particle renderers and effect shaders left out) get per-renderer material copies, a
// property block per slot and their shaders remembered; the scripts then set values on all
// copies or on one, switch keywords, swap and restore shaders, and switch caustics and the
// matcap light with built-in textures. Destroying it restores the shaders and destroys the
// copies. Everything does nothing before the caches exist. Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/maths/Color.h"
#include "engine/maths/Vector4.h"
#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"
#include "engine/rendering/Material.h"
#include "engine/rendering/Renderer.h"
#include "engine/rendering/Shader.h"
#include "engine/rendering/Texture.h"

namespace Orvane::Graphics {

// The behaviour of both controller classes; each class has its own shared textures.
template <class Self>
class MaterialControllerBase : public OrlaxEngine::Component {
public:
    std::vector<OrlaxEngine::Ref<OrlaxEngine::Renderer>> cachedRenderers;  // none once destroyed
    std::vector<std::vector<std::shared_ptr<OrlaxEngine::Material>>> cachedMaterials;
    std::vector<std::vector<std::shared_ptr<OrlaxEngine::MaterialPropertyBlock>>> cachedBlocks;
    std::vector<std::vector<std::string>> cachedShaders;  // empty name: absent slot

    static inline std::shared_ptr<OrlaxEngine::Texture> CausticTexture;
    static inline std::shared_ptr<OrlaxEngine::Texture> MatcapTexture;
    static int ID_CausticsTex() {
        static const int id = OrlaxEngine::Shader::PropertyToID("_CausticsTex");
        return id;
    }
    static int ID_MatcapTex() {
        static const int id = OrlaxEngine::Shader::PropertyToID("_MatcapTex");
        return id;
    }

    bool GetAllInChildRender();
    void CacheMaterials(bool force);
    void Clear() { RestoreCachedShader(); }
    void RestoreCachedShader();
    void ReplaceShader(const std::shared_ptr<OrlaxEngine::Shader>& shader);
    void SetKeywordEnable(std::string_view keyword, bool isEnable);
    void SetAllMaterialFloat(int nameID, float value);
    void SetAllMaterialColor(int nameID, OrlaxEngine::Color value);
    void SetAllMaterialTexture(int nameID, const std::shared_ptr<OrlaxEngine::Texture>& value);
    // Scale (x, y), offset (z, w).
    void SetAllMaterialTextureScaleOffset(int nameID, OrlaxEngine::Vector4 scaleOffset);
    void SetAllMaterialVector(int nameID, OrlaxEngine::Vector4 value);
    OrlaxEngine::Material* GetMaterial(int i, int j) const;
    void SetMaterialFloat(int i, int j, int nameID, float value);
    void SetMaterialColor(int i, int j, int nameID, OrlaxEngine::Color value);
    void SetMaterialTexture(int i, int j, int nameID, const std::shared_ptr<OrlaxEngine::Texture>& value);
    void SetMaterialVector(int i, int j, int nameID, OrlaxEngine::Vector4 value);
    OrlaxEngine::MaterialPropertyBlock* GetPropertyBlock(int i, int j) const;
    bool HasProperty(int i, int j, std::string_view name) const;
    bool HasProperty(int i, int j, int nameID) const;
    void SetCaustic(bool enable);
    void SetAbsBlackEnable(bool enable) { SetKeywordEnable("_BLACK_ABS", enable); }
    void SetMatcap(bool enable);
    void SetMatcapTexture(bool enable, const std::shared_ptr<OrlaxEngine::Texture>& texture);

    bool isCausticEnable() const { return m_isCausticEnable; }
    bool isMatcapEnable() const { return m_isMatcapEnable; }
    bool cached() const { return _cachedMaterials; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    template <class F>
    void ForEachCopy(F f) const;
    template <class F>
    void ForEachCopyWith(int nameID, F f) const;
    void SetTextureOn(bool& state, bool enable, int nameID,
                      const std::shared_ptr<OrlaxEngine::Texture>& texture, std::string_view keyword);

    bool _cachedMaterials = false;
    bool m_isCausticEnable = false;
    bool m_isMatcapEnable = false;
};

class DynamicMaterialController : public MaterialControllerBase<DynamicMaterialController> {};
// The same component under a second name, with shared textures of its own.
class DynamicMaterialControllerFake : public MaterialControllerBase<DynamicMaterialControllerFake> {};

extern template class MaterialControllerBase<DynamicMaterialController>;
extern template class MaterialControllerBase<DynamicMaterialControllerFake>;

}  // namespace Orvane::Graphics
