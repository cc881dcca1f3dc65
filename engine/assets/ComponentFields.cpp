/*
 * Reads the text of component records into typed members, and registers the factories that do so
 * under their type names. Reading a field puts its name in m_taken, and RefuseUnread must come
 * after all reads because it warns about every name not in there. Object links are only queued
 * here and call back later. Asset lookups first try g_sceneBundle, shared state that is set for
 * the lifetime of a SceneBundleScope.
 */
#include "engine/assets/ComponentFields.h"

#include "engine/assets/AssetBundle.h"
#include "engine/detail/AssetRecord.h"
#include "engine/detail/EngineComponents.h"
#include "engine/runtime/Debug.h"

namespace OrlaxEngine {

using detail::ReadFloat;
using detail::ReadFloats;
using detail::ReadInt;

namespace {
AssetBundle* g_sceneBundle = nullptr;
}  // namespace

// Remembers the bundle set before, so scopes can nest as long as they end in reverse order. A null
// bundle hides the outer one for the time being. The pointer is not owned, so the bundle must
// outlive the scope.
detail::SceneBundleScope::SceneBundleScope(AssetBundle* bundle) : m_outer(g_sceneBundle) {
    g_sceneBundle = bundle;
}
detail::SceneBundleScope::~SceneBundleScope() {
    g_sceneBundle = m_outer;
}

std::shared_ptr<Object> ComponentFields::SceneBundleAsset(std::string_view path, const AssetType& type) {
    // Null here is no error yet: Load goes on to the player's resources.
    if (!g_sceneBundle || !g_sceneBundle->Contains(path)) return nullptr;
    return g_sceneBundle->LoadAsset(path, type);
}

bool ParseField(std::string_view s, float& out) {
    auto v = ReadFloat(s);
    if (v) out = *v;
    return v.has_value();
}
bool ParseField(std::string_view s, int& out) {
    auto v = ReadInt(s);
    if (v) out = *v;
    return v.has_value();
}
bool ParseField(std::string_view s, unsigned& out) {
    auto v = ReadInt(s);
    // Negative numbers wrap, so "-1" sets all bits.
    if (v) out = static_cast<unsigned>(*v);
    return v.has_value();
}
bool ParseField(std::string_view s, bool& out) {
    if (s == "1" || s == "0") {
        out = s == "1";
        return true;
    }
    auto v = detail::ReadBool(s);
    if (v) out = *v;
    return v.has_value();
}
bool ParseField(std::string_view s, std::string& out) {
    out = s;
    return true;
}
bool ParseField(std::string_view s, Vector2& out) {
    float v[2];
    if (!ReadFloats(s, v, 2)) return false;
    out = {v[0], v[1]};
    return true;
}
bool ParseField(std::string_view s, Vector3& out) {
    float v[3];
    if (!ReadFloats(s, v, 3)) return false;
    out = {v[0], v[1], v[2]};
    return true;
}
bool ParseField(std::string_view s, Vector4& out) {
    float v[4];
    if (!ReadFloats(s, v, 4)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}
bool ParseField(std::string_view s, Quaternion& out) {
    Vector3 euler;
    if (!ParseField(s, euler)) return false;
    out = Quaternion::Euler(euler);
    return true;
}
bool ParseField(std::string_view s, Color& out) {
    // Alpha starts at 1 for the form with three numbers: "1 0 0" is opaque red.
    float v[4] = {0, 0, 0, 1};
    if (!ReadFloats(s, v, 4) && !ReadFloats(s, v, 3)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}
bool ParseField(std::string_view s, Rect& out) {
    float v[4];
    if (!ReadFloats(s, v, 4)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}
bool ParseField(std::string_view s, AnimationCurve& out) {
    std::vector<Keyframe> keys;
    for (const std::string& item : SplitFieldList(s)) {
        // Declared inside the loop so that a key with only time and value gets zero tangents
        // rather than those of the key before it.
        float v[4] = {0, 0, 0, 0};
        if (!ReadFloats(item, v, 4) && !ReadFloats(item, v, 2)) return false;
        keys.emplace_back(v[0], v[1], v[2], v[3]);
    }
    // Reached only when every key was read, so one bad key leaves the old curve whole.
    out.SetKeys(std::move(keys));
    return true;
}

std::vector<std::string> SplitFieldList(std::string_view s) {
    return detail::ReadList(s);
}

// The index counts only fields of this name: in the order a, b, a, the two a fields get 0 and 1.
// The callbacks hold copies of set, the index and the warning text because they can run after this
// ComponentFields, often a local of the factory, is gone.
int ComponentFields::Objects(std::string_view name, std::function<void(int, Transform*)> set) {
    m_taken.emplace(name);
    int index = 0;
    for (const auto& [key, path] : m_record.fields) {
        if (key != name) continue;
        std::string warning = Warning(name, "no object at \"" + path + "\"");
        detail::InstanceLinks::Add(
            m_zorvid.transform(), path, [set, index](Transform* t) { set(index, t); },
            [warning] { Debug::LogWarning(warning); });
        ++index;
    }
    return index;
}

// Does not mark the field as taken, so one that is counted but never read still draws a warning
// from RefuseUnread.
int ComponentFields::Count(std::string_view name) const {
    int n = 0;
    for (const auto& field : m_record.fields) n += field.first == name;
    return n;
}

void ComponentFields::RefuseUnread() const {
    for (const auto& [key, value] : m_record.fields)
        if (!m_taken.contains(key))
            Debug::LogWarning(m_zorvid.name() + ": " + m_record.type + "." + key +
                              ": no such field, refused");
}

// "Ocean.Grid" is registered under that name and as "Grid"; a name without a dot is registered
// once. The short name gets a copy of the factory, so it has to come before the move below.
void ComponentRegistrations::Add(std::string_view qualified, Moldel::ComponentFactory factory,
                                 bool shortName) {
    m_names.emplace_back(qualified);
    const std::size_t dot = qualified.rfind('.');
    if (shortName && dot != std::string_view::npos) {
        m_names.emplace_back(qualified.substr(dot + 1));
        Moldel::RegisterComponent(m_names.back(), factory);
    }
    Moldel::RegisterComponent(std::string(qualified), std::move(factory));
}

// Clearing the list makes a second call do nothing and lets the object be filled again.
void ComponentRegistrations::RemoveAll() {
    for (const std::string& name : m_names) Moldel::UnregisterComponent(name);
    m_names.clear();
}

void ComponentFields::LogWarning(const std::string& text) {
    Debug::LogWarning(text);
}

// For example: Lamp: Light.range: cannot read "x", kept the default.
std::string ComponentFields::Warning(std::string_view name, const std::string& why) const {
    return m_zorvid.name() + ": " + m_record.type + "." + std::string(name) + ": " + why +
           ", kept the default";
}

}  // namespace OrlaxEngine
