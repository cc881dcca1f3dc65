/*
 * Reads typed values out of the id-to-variant map and turns a value into text for the recorder.
 * The typed getters share Read, which looks the id up with Find, prefers the exact type, then
 * tries the one conversion its type has, and otherwise gives the getter's fallback. Texture slots
 * bypass Read, as they are handed out by pointer or reference into the map.
 */
#include "engine/rendering/ShaderProperties.h"

#include "engine/assets/Assets.h"
#include "engine/rendering/Recorder.h"

namespace OrlaxEngine {

// The pointer refers into the map, so it is good only until that entry is removed or the set is
// cleared.
const ShaderProperties::Value* ShaderProperties::Find(int id) const {
    auto it = m_values.find(id);
    return it == m_values.end() ? nullptr : &it->second;
}

namespace {
template <class T>
T Read(const ShaderProperties& p, int id, T fallback) {
    const auto* v = p.Find(id);
    if (!v) return fallback;
    if (const T* t = std::get_if<T>(v)) return *t;
    // Floats and ints convert into each other, as the engine's typed getters allow.
    if constexpr (std::is_same_v<T, float>)
        if (const int* i = std::get_if<int>(v)) return static_cast<float>(*i);
    // The cast drops the fraction: a stored 2.9f reads as 2 and -2.9f as -2.
    if constexpr (std::is_same_v<T, int>)
        if (const float* f = std::get_if<float>(v)) return static_cast<int>(*f);
    if constexpr (std::is_same_v<T, Vector4>)
        if (const Color* c = std::get_if<Color>(v)) return static_cast<Vector4>(*c);
    if constexpr (std::is_same_v<T, Color>)
        if (const Vector4* c = std::get_if<Vector4>(v)) return Color{c->x, c->y, c->z, c->w};
    return fallback;
}
}  // namespace

float ShaderProperties::GetFloat(int id) const {
    return Read<float>(*this, id, 0.0f);
}
int ShaderProperties::GetInt(int id) const {
    return Read<int>(*this, id, 0);
}
Vector4 ShaderProperties::GetVector(int id) const {
    return Read<Vector4>(*this, id, Vector4{});
}
Color ShaderProperties::GetColor(int id) const {
    return Read<Color>(*this, id, Color::clear());
}
Matrix4x4 ShaderProperties::GetMatrix(int id) const {
    return Read<Matrix4x4>(*this, id, Matrix4x4::identity());
}

const TextureSlot* ShaderProperties::GetTextureSlot(int id) const {
    const auto* v = Find(id);
    return v ? std::get_if<TextureSlot>(v) : nullptr;
}

TextureSlot& ShaderProperties::TextureSlotFor(int id) {
    auto& v = m_values[id];
    // A new entry starts as float 0, the variant's first alternative, so it must become a slot
    // before std::get, which would throw otherwise. A value of another type under this id is
    // replaced as well.
    if (!std::holds_alternative<TextureSlot>(v)) v = TextureSlot{};
    return std::get<TextureSlot>(v);
}

std::string ValueText(const ShaderProperties::Value& v) {
    struct Visitor {
        std::string operator()(float f) const { return FloatText(f); }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(const Vector4& q) const {
            return "(" + FloatText(q.x) + ", " + FloatText(q.y) + ", " + FloatText(q.z) + ", " +
                   FloatText(q.w) + ")";
        }
        std::string operator()(const Color& c) const {
            return "RGBA(" + FloatText(c.r) + ", " + FloatText(c.g) + ", " + FloatText(c.b) + ", " +
                   FloatText(c.a) + ")";
        }
        // Elements are left out, so records of two different matrices read the same.
        std::string operator()(const Matrix4x4&) const { return "matrix"; }
        std::string operator()(const TextureSlot& t) const {
            // A live texture's name wins over the path, which is used only while no texture object
            // is set.
            if (t.texture) return t.texture->name();
            return t.assetPath.empty() ? "none" : t.assetPath;
        }
    };
    return std::visit(Visitor{}, v);
}

}  // namespace OrlaxEngine
