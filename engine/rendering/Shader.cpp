/*
 * Keeps process-wide shader state in one lazily built State: property ids, shader records by name,
 * global values and enabled keywords. The global setters wrap their value in a variant and meet in
 * WriteGlobal, which records the write and then stores it; the getters read that same set back
 * through its typed reads. Values are keyed by the ids PropertyToID hands out, so a name keeps its
 * id even across ResetGlobals.
 */
#include "engine/rendering/Shader.h"

#include <map>
#include <unordered_map>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/rendering/Recorder.h"

namespace OrlaxEngine {
namespace {
struct State {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names{""};  // index = id; 0 is never handed out
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
    ShaderProperties globals;
    std::set<std::string, std::less<>> keywords;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

int Shader::globalMaximumLOD = -1;

int Shader::PropertyToID(std::string_view name) {
    auto& s = S();
    // The next id is the current size of names: with only the placeholder there, the first new
    // name gets 1 and the next 2. A known name keeps its id, and names grows only on a real
    // insert, so index and id stay equal.
    auto [it, added] = s.ids.try_emplace(std::string(name), static_cast<int>(s.names.size()));
    if (added) s.names.emplace_back(name);
    return it->second;
}

const std::string& Shader::PropertyName(int id) {
    auto& s = S();
    return id > 0 && id < static_cast<int>(s.names.size()) ? s.names[static_cast<std::size_t>(id)]
                                                           : s.names[0];
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    auto& s = S();
    auto it = s.shaders.find(name);
    // std::less<> lets the lookup take the string_view as it is; a std::string is built only on a
    // miss.
    if (it == s.shaders.end())
        it = s.shaders.emplace(std::string(name), std::make_shared<Shader>(std::string(name))).first;
    return it->second;
}

void Shader::WriteGlobal(int id, ShaderProperties::Value v, std::string_view action) {
    // The text must be made before v is moved from below, and is skipped while recording is off.
    if (Recorder::Enabled()) Recorder::Add("shader", PropertyName(id), action, ValueText(v));
    S().globals.Set(id, std::move(v));
}

void Shader::SetGlobalFloat(int id, float v) {
    WriteGlobal(id, v, "SetGlobalFloat");
}
void Shader::SetGlobalInt(int id, int v) {
    WriteGlobal(id, v, "SetGlobalInt");
}
void Shader::SetGlobalVector(int id, Vector4 v) {
    WriteGlobal(id, v, "SetGlobalVector");
}
void Shader::SetGlobalColor(int id, Color v) {
    WriteGlobal(id, v, "SetGlobalColor");
}
void Shader::SetGlobalMatrix(int id, const Matrix4x4& v) {
    WriteGlobal(id, v, "SetGlobalMatrix");
}
void Shader::SetGlobalTexture(int id, std::shared_ptr<Texture> t) {
    // A null texture is stored too, as a slot with neither texture nor path, which ValueText
    // writes as "none".
    WriteGlobal(id, TextureSlot{std::move(t), {}, {1, 1}, {0, 0}}, "SetGlobalTexture");
}

float Shader::GetGlobalFloat(int id) {
    return S().globals.GetFloat(id);
}
int Shader::GetGlobalInt(int id) {
    return S().globals.GetInt(id);
}
Vector4 Shader::GetGlobalVector(int id) {
    return S().globals.GetVector(id);
}
Color Shader::GetGlobalColor(int id) {
    return S().globals.GetColor(id);
}
Matrix4x4 Shader::GetGlobalMatrix(int id) {
    return S().globals.GetMatrix(id);
}
std::shared_ptr<Texture> Shader::GetGlobalTexture(int id) {
    const auto* slot = S().globals.GetTextureSlot(id);
    return slot ? slot->texture : nullptr;
}

void Shader::EnableKeyword(std::string_view keyword) {
    Recorder::Add("shader", keyword, "EnableKeyword");
    S().keywords.emplace(keyword);
}
void Shader::DisableKeyword(std::string_view keyword) {
    Recorder::Add("shader", keyword, "DisableKeyword");
    auto& k = S().keywords;
    if (auto it = k.find(keyword); it != k.end()) k.erase(it);
}
bool Shader::IsKeywordEnabled(std::string_view keyword) {
    return S().keywords.count(keyword) != 0;
}

const ShaderProperties& Shader::globals() {
    return S().globals;
}

void Shader::ResetGlobals() {
    // Ids survive because callers may have kept them. Shader pointers handed out earlier stay
    // alive, but Find then makes a new record for the same name.
    auto& s = S();
    s.globals.Clear();
    s.keywords.clear();
    s.shaders.clear();
    globalMaximumLOD = -1;
}

}  // namespace OrlaxEngine
