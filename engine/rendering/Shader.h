#pragma once
// Shaders by name, property ids, and the global shader state (properties and keywords) that
// every material sees where it has no value of its own. Global writes are recorded.
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/objects/Object.h"
#include "engine/rendering/ShaderProperties.h"

namespace OrlaxEngine {

class Texture;

class Shader : public Object {
public:
    using Object::Object;

    // The same name always gives the same id within a process; ids are never 0 or negative.
    static int PropertyToID(std::string_view name);
    // The name an id was made for; "" for an unknown id.
    static const std::string& PropertyName(int id);

    // Shaders are known by name; Find makes the record on first use (the headless player has
    // no shader code to fail to find), except for an empty name.
    static std::shared_ptr<Shader> Find(std::string_view name);

    int maximumLOD = -1;
    static int globalMaximumLOD;

    static void SetGlobalFloat(std::string_view name, float v) { SetGlobalFloat(PropertyToID(name), v); }
    static void SetGlobalFloat(int id, float v);
    static void SetGlobalInt(std::string_view name, int v) { SetGlobalInt(PropertyToID(name), v); }
    static void SetGlobalInt(int id, int v);
    static void SetGlobalVector(std::string_view name, Vector4 v) { SetGlobalVector(PropertyToID(name), v); }
    static void SetGlobalVector(int id, Vector4 v);
    static void SetGlobalColor(std::string_view name, Color v) { SetGlobalColor(PropertyToID(name), v); }
    static void SetGlobalColor(int id, Color v);
    static void SetGlobalMatrix(std::string_view name, const Matrix4x4& v) {
        SetGlobalMatrix(PropertyToID(name), v);
    }
    static void SetGlobalMatrix(int id, const Matrix4x4& v);
    static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> t) {
        SetGlobalTexture(PropertyToID(name), std::move(t));
    }
    static void SetGlobalTexture(int id, std::shared_ptr<Texture> t);

    static float GetGlobalFloat(std::string_view name) { return GetGlobalFloat(PropertyToID(name)); }
    static float GetGlobalFloat(int id);
    static int GetGlobalInt(int id);
    static Vector4 GetGlobalVector(std::string_view name) { return GetGlobalVector(PropertyToID(name)); }
    static Vector4 GetGlobalVector(int id);
    static Color GetGlobalColor(int id);
    static Matrix4x4 GetGlobalMatrix(int id);
    static std::shared_ptr<Texture> GetGlobalTexture(std::string_view name) {
        return GetGlobalTexture(PropertyToID(name));
    }
    static std::shared_ptr<Texture> GetGlobalTexture(int id);

    static void EnableKeyword(std::string_view keyword);
    static void DisableKeyword(std::string_view keyword);
    static bool IsKeywordEnabled(std::string_view keyword);

    static const ShaderProperties& globals();
    // Tests: forget every global value, keyword and shader record (ids stay).
    static void ResetGlobals();

private:
    static void WriteGlobal(int id, ShaderProperties::Value v, std::string_view action);
};

}  // namespace OrlaxEngine
