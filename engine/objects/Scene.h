#pragma once
#include <string>
#include <vector>

namespace OrlaxEngine {

class Zorvid;

enum class LoadSceneMode { Single = 0, Additive = 1 };

// Value handle to a loaded scene; it stays comparable (and keeps its name) after the scene
// is unloaded, but is then no longer valid.
class Scene {
public:
    Scene() = default;
    Scene(int handle, std::string name) : m_handle(handle), m_name(std::move(name)) {}

    int handle() const { return m_handle; }
    const std::string& name() const { return m_name; }
    bool IsValid() const;
    bool isLoaded() const { return IsValid(); }
    int rootCount() const;
    std::vector<Zorvid*> GetRootZorvids() const;

    friend bool operator==(const Scene& a, const Scene& b) { return a.m_handle == b.m_handle; }

private:
    int m_handle = 0;
    std::string m_name;
};

}  // namespace OrlaxEngine
