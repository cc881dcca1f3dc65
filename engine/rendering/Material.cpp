/*
 * Stores shader values for materials and for per-renderer property blocks. Name overloads turn the
 * name into an id first, so a caller that keeps the id skips that lookup. The material's typed
 * setters meet in Write, which records the change and then stores it, while texture scale and
 * offset are edited inside the existing slot and recorded on the spot. Property blocks put their
 * values straight into their own store.
 */
#include "engine/rendering/Material.h"

#include <algorithm>

#include "engine/rendering/Recorder.h"
#include "engine/rendering/Shader.h"

namespace OrlaxEngine {

// The base is built from the name rather than copied, so anything else Object holds starts as in a
// newly made object. Later changes to shader, queue or keywords on either material do not reach
// the other.
Material::Material(const Material& source)
    : Object(source.name()),
      shader(source.shader),
      renderQueue(source.renderQueue),
      passCount(source.passCount),
      m_props(source.m_props),
      m_keywords(source.m_keywords) {}

void Material::Write(int id, ShaderProperties::Value v, std::string_view action) {
    // The check avoids building the text when nothing is recording. It must come before the store
    // below, which moves v away.
    if (Recorder::Enabled())
        Recorder::Add("material", name(), action, Shader::PropertyName(id) + "=" + ValueText(v));
    m_props.Set(id, std::move(v));
}

bool Material::HasProperty(std::string_view name) const {
    return m_props.Has(Shader::PropertyToID(name));
}

float Material::GetFloat(std::string_view name) const {
    return m_props.GetFloat(Shader::PropertyToID(name));
}
void Material::SetFloat(std::string_view name, float value) {
    SetFloat(Shader::PropertyToID(name), value);
}
void Material::SetFloat(int id, float value) {
    Write(id, value, "SetFloat");
}
int Material::GetInt(std::string_view name) const {
    return m_props.GetInt(Shader::PropertyToID(name));
}
void Material::SetInt(std::string_view name, int value) {
    SetInt(Shader::PropertyToID(name), value);
}
void Material::SetInt(int id, int value) {
    Write(id, value, "SetInt");
}
Color Material::GetColor(std::string_view name) const {
    return m_props.GetColor(Shader::PropertyToID(name));
}
void Material::SetColor(std::string_view name, Color value) {
    SetColor(Shader::PropertyToID(name), value);
}
void Material::SetColor(int id, Color value) {
    Write(id, value, "SetColor");
}
Vector4 Material::GetVector(std::string_view name) const {
    return m_props.GetVector(Shader::PropertyToID(name));
}
void Material::SetVector(std::string_view name, Vector4 value) {
    SetVector(Shader::PropertyToID(name), value);
}
void Material::SetVector(int id, Vector4 value) {
    Write(id, value, "SetVector");
}
Matrix4x4 Material::GetMatrix(std::string_view name) const {
    return m_props.GetMatrix(Shader::PropertyToID(name));
}
void Material::SetMatrix(std::string_view name, const Matrix4x4& value) {
    SetMatrix(Shader::PropertyToID(name), value);
}
void Material::SetMatrix(int id, const Matrix4x4& value) {
    Write(id, value, "SetMatrix");
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    return GetTexture(Shader::PropertyToID(name));
}
std::shared_ptr<Texture> Material::GetTexture(int id) const {
    // Null has two causes: there is no slot for the id, or the slot has no texture.
    const auto* slot = m_props.GetTextureSlot(id);
    return slot ? slot->texture : nullptr;
}
void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    SetTexture(Shader::PropertyToID(name), std::move(texture));
}
void Material::SetTexture(int id, std::shared_ptr<Texture> texture) {
    // Starts from a copy of the present slot, so swapping the texture keeps its path, scale and
    // offset: a scale of (2, 2) is still (2, 2) afterwards. A new slot is used when there is none.
    TextureSlot slot = m_props.GetTextureSlot(id) ? *m_props.GetTextureSlot(id) : TextureSlot{};
    slot.texture = std::move(texture);
    Write(id, std::move(slot), "SetTexture");
}
std::string Material::GetTexturePath(std::string_view name) const {
    const auto* slot = m_props.GetTextureSlot(Shader::PropertyToID(name));
    return slot ? slot->assetPath : std::string();
}
void Material::SetTexturePath(std::string_view name, std::string assetPath) {
    // Sets only the path; the texture pointer in the slot is not loaded or changed here.
    m_props.TextureSlotFor(Shader::PropertyToID(name)).assetPath = std::move(assetPath);
}
Vector2 Material::GetTextureScale(std::string_view name) const {
    const auto* slot = m_props.GetTextureSlot(Shader::PropertyToID(name));
    // With no slot the scale reads as 1 and not 0, so a caller that multiplies by it leaves
    // coordinates unchanged.
    return slot ? slot->scale : Vector2{1, 1};
}
void Material::SetTextureScale(std::string_view name, Vector2 scale) {
    m_props.TextureSlotFor(Shader::PropertyToID(name)).scale = scale;
    // The parameter hides the name() method, so the material's own name needs this->.
    Recorder::Add("material", this->name(), "SetTextureScale",
                  std::string(name) + "=(" + FloatText(scale.x) + ", " + FloatText(scale.y) + ")");
}
Vector2 Material::GetTextureOffset(std::string_view name) const {
    const auto* slot = m_props.GetTextureSlot(Shader::PropertyToID(name));
    // The neutral offset is 0, as it is added where the scale is multiplied.
    return slot ? slot->offset : Vector2{0, 0};
}
void Material::SetTextureOffset(std::string_view name, Vector2 offset) {
    m_props.TextureSlotFor(Shader::PropertyToID(name)).offset = offset;
    Recorder::Add("material", this->name(), "SetTextureOffset",
                  std::string(name) + "=(" + FloatText(offset.x) + ", " + FloatText(offset.y) + ")");
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    // An exact, case-sensitive match by linear search.
    return std::find(m_keywords.begin(), m_keywords.end(), keyword) != m_keywords.end();
}
void Material::EnableKeyword(std::string_view keyword) {
    // The call is recorded even when the keyword is already on, so the log shows requests and not
    // only changes.
    Recorder::Add("material", name(), "EnableKeyword", std::string(keyword));
    // Keeps the list free of duplicates, in order of first enabling. DisableKeyword relies on
    // this, as it erases a single match.
    if (!IsKeywordEnabled(keyword)) m_keywords.emplace_back(keyword);
}
void Material::DisableKeyword(std::string_view keyword) {
    Recorder::Add("material", name(), "DisableKeyword", std::string(keyword));
    auto it = std::find(m_keywords.begin(), m_keywords.end(), keyword);
    // Turning off a keyword that is not on changes nothing, though the request has been recorded.
    if (it != m_keywords.end()) m_keywords.erase(it);
}

// Replaces values and keywords outright instead of merging them: a property that only this
// material had is gone afterwards. The shader, render queue and pass count stay as they were.
void Material::CopyPropertiesFromMaterial(const Material& other) {
    m_props = other.m_props;
    m_keywords = other.m_keywords;
}

void MaterialPropertyBlock::SetFloat(std::string_view name, float v) {
    SetFloat(Shader::PropertyToID(name), v);
}
void MaterialPropertyBlock::SetVector(std::string_view name, Vector4 v) {
    SetVector(Shader::PropertyToID(name), v);
}
void MaterialPropertyBlock::SetColor(std::string_view name, Color v) {
    SetColor(Shader::PropertyToID(name), v);
}
void MaterialPropertyBlock::SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
    SetTexture(Shader::PropertyToID(name), std::move(t));
}
void MaterialPropertyBlock::SetTexture(int id, std::shared_ptr<Texture> t) {
    // Builds a whole new slot, unlike Material::SetTexture: a slot set earlier for this id is
    // replaced, with scale back at (1, 1) and offset at (0, 0).
    m_props.Set(id, TextureSlot{std::move(t), {}, {1, 1}, {0, 0}});
}
float MaterialPropertyBlock::GetFloat(std::string_view name) const {
    return m_props.GetFloat(Shader::PropertyToID(name));
}
Color MaterialPropertyBlock::GetColor(std::string_view name) const {
    return m_props.GetColor(Shader::PropertyToID(name));
}
std::shared_ptr<Texture> MaterialPropertyBlock::GetTexture(int id) const {
    const auto* slot = m_props.GetTextureSlot(id);
    // As in Material, a missing slot and an empty one both read as null; HasProperty can tell
    // whether the id was set.
    return slot ? slot->texture : nullptr;
}

}  // namespace OrlaxEngine
