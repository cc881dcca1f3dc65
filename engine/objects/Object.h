#pragma once
// Base of every engine object: an instance id, a name and a life token that weak handles
// (Ref<T>) watch, so that a destroyed object reads as null to everyone who kept a handle.
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>

namespace OrlaxEngine {

namespace detail {
class World;
struct Life {
    std::atomic<bool> alive{true};
};
}  // namespace detail

// Thrown when a handle to a destroyed (or absent) object is dereferenced.
class MissingReferenceException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Editor visibility and saving of an object; the player keeps them for the code that reads them.
enum class HideFlags : unsigned {
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,
    HideAndDontSave = 61,
};
constexpr HideFlags operator|(HideFlags a, HideFlags b) {
    return static_cast<HideFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasFlag(HideFlags set, HideFlags flag) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(flag)) == static_cast<unsigned>(flag);
}

class Object {
public:
    Object();
    explicit Object(std::string name);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return m_instanceId; }
    HideFlags hideFlags = HideFlags::None;
    virtual const std::string& name() const { return m_name; }
    virtual void SetName(std::string name) { m_name = std::move(name); }

    // False once destroyed (immediately, or at the end of the frame for Destroy).
    bool IsAlive() const { return m_life->alive.load(std::memory_order_relaxed); }
    const std::shared_ptr<detail::Life>& LifeToken() const { return m_life; }

    // Scene objects and components go at the end of the frame (or after delaySeconds of game
    // time); other objects are released at once. A null or dead object is ignored.
    static void Destroy(Object* obj, float delaySeconds = 0.0f);
    static void DestroyImmediate(Object* obj);
    // Moves the object's root scene object into the keep-alive scene.
    static void DontDestroyOnLoad(Object* obj);

protected:
    virtual void OnDestroyRequested(float delaySeconds, bool immediate);
    virtual void OnDontDestroyOnLoad();
    void MarkDestroyed() { m_life->alive.store(false, std::memory_order_relaxed); }

private:
    friend class detail::World;
    int m_instanceId;
    std::string m_name;
    std::shared_ptr<detail::Life> m_life;
};

}  // namespace OrlaxEngine
