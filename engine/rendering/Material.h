#pragma once
// A material: a shader by name, property values by name or id, textures with scale and offset,
// and keywords. Reads fall back to nothing (zero); a renderer's property block and the global
// shader state are layered over it by the render records, not here. Every write is recorded
// on the "material" channel.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/objects/Object.h"
#include "engine/rendering/ShaderProperties.h"

namespace OrlaxEngine {

class Texture;

class Material : public Object {
public:
    using Object::Object;
    // A copy under the same name, for per-object changes.
    Material(const Material& source);

    std::string shader;    // shader name
    int renderQueue = -1;  // -1: the shader's own
    int passCount = 1;

    bool HasProperty(std::string_view name) const;
    bool HasProperty(int id) const { return m_props.Has(id); }

    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const { return m_props.GetFloat(id); }
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    int GetInt(std::string_view name) const;
    void SetInt(std::string_view name, int value);
    void SetInt(int id, int value);
    Color GetColor(std::string_view name) const;  // clear when absent
    Color GetColor(int id) const { return m_props.GetColor(id); }
    void SetColor(std::string_view name, Color value);
    void SetColor(int id, Color value);
    Vector4 GetVector(std::string_view name) const;
    Vector4 GetVector(int id) const { return m_props.GetVector(id); }
    void SetVector(std::string_view name, Vector4 value);
    void SetVector(int id, Vector4 value);
    Matrix4x4 GetMatrix(std::string_view name) const;
    void SetMatrix(std::string_view name, const Matrix4x4& value);
    void SetMatrix(int id, const Matrix4x4& value);

    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    std::shared_ptr<Texture> GetTexture(int id) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    void SetTexture(int id, std::shared_ptr<Texture> texture);
    // The asset path a bundle record names for a texture property; "" when absent.
    std::string GetTexturePath(std::string_view name) const;
    void SetTexturePath(std::string_view name, std::string assetPath);
    Vector2 GetTextureScale(std::string_view name) const;
    void SetTextureScale(std::string_view name, Vector2 scale);
    Vector2 GetTextureOffset(std::string_view name) const;
    void SetTextureOffset(std::string_view name, Vector2 offset);
    // "_MainTex", as the engine's shorthand properties.
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    Color color() const { return GetColor("_Color"); }

    bool IsKeywordEnabled(std::string_view keyword) const;
    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    const std::vector<std::string>& shaderKeywords() const { return m_keywords; }

    void CopyPropertiesFromMaterial(const Material& other);
    const ShaderProperties& properties() const { return m_props; }

private:
    void Write(int id, ShaderProperties::Value v, std::string_view action);
    ShaderProperties m_props;
    std::vector<std::string> m_keywords;
};

// Per-renderer values drawn over the renderer's materials without copying them.
class MaterialPropertyBlock {
public:
    void SetFloat(std::string_view name, float v);
    void SetFloat(int id, float v) { m_props.Set(id, v); }
    void SetVector(std::string_view name, Vector4 v);
    void SetVector(int id, Vector4 v) { m_props.Set(id, v); }
    void SetColor(std::string_view name, Color v);
    void SetColor(int id, Color v) { m_props.Set(id, v); }
    void SetMatrix(int id, const Matrix4x4& v) { m_props.Set(id, v); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t);
    void SetTexture(int id, std::shared_ptr<Texture> t);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const { return m_props.GetFloat(id); }
    Vector4 GetVector(int id) const { return m_props.GetVector(id); }
    Color GetColor(std::string_view name) const;
    Color GetColor(int id) const { return m_props.GetColor(id); }
    std::shared_ptr<Texture> GetTexture(int id) const;
    bool HasProperty(int id) const { return m_props.Has(id); }
    bool isEmpty() const { return m_props.empty(); }
    void Clear() { m_props.Clear(); }
    const ShaderProperties& properties() const { return m_props; }

private:
    ShaderProperties m_props;
};

}  // namespace OrlaxEngine
