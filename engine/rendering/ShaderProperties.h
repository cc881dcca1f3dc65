#pragma once
// A set of shader property values keyed by property id: what a material, a property block and
// the global shader state each hold. Textures are objects; a material read from a bundle record
// also keeps the asset path its texture property names.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/maths/Color.h"
#include "engine/maths/Matrix4x4.h"
#include "engine/maths/Vector2.h"
#include "engine/maths/Vector4.h"

namespace OrlaxEngine {

class Texture;

struct TextureSlot {
    std::shared_ptr<Texture> texture;
    std::string assetPath;
    Vector2 scale{1, 1};
    Vector2 offset{0, 0};
};

class ShaderProperties {
public:
    using Value = std::variant<float, int, Vector4, Color, Matrix4x4, TextureSlot>;

    bool Has(int id) const { return m_values.count(id) != 0; }
    const Value* Find(int id) const;
    void Set(int id, Value v) { m_values.insert_or_assign(id, std::move(v)); }
    void Remove(int id) { m_values.erase(id); }
    void Clear() { m_values.clear(); }
    bool empty() const { return m_values.empty(); }
    const std::map<int, Value>& values() const { return m_values; }

    // Typed reads; a missing or other-typed value reads as zero (clear for colours, identity
    // for matrices, none for textures).
    float GetFloat(int id) const;
    int GetInt(int id) const;
    Vector4 GetVector(int id) const;
    Color GetColor(int id) const;
    Matrix4x4 GetMatrix(int id) const;
    const TextureSlot* GetTextureSlot(int id) const;
    TextureSlot& TextureSlotFor(int id);  // made when absent

private:
    std::map<int, Value> m_values;
};

// The value as record text ("0.5", "(1, 0, 0, 1)", texture name), for recorders.
std::string ValueText(const ShaderProperties::Value& v);

}  // namespace OrlaxEngine
