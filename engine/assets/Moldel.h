#pragma once
// An object template: a stored hierarchy of scene objects with their placement and components,
// which Instantiate turns into live Zorvids. Components are stored as records (a type name and
// text fields); a type registered with RegisterComponent is built by its factory, else the
// engine's own types (Animator, renderers, constraints, colliders, the UI kit…) by the engine's,
// and any other becomes a RecordComponent carrying the record. Stored form and the fields each
// engine type reads: docs/asset-records.md.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/maths/Quaternion.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Component.h"
#include "engine/objects/Object.h"
#include "engine/objects/Scene.h"

namespace OrlaxEngine {

class AssetBundle;
class Transform;
class Zorvid;

struct ComponentRecord {
    std::string type;
    std::vector<std::pair<std::string, std::string>> fields;  // in stored order

    // The first field of that name, else null.
    const std::string* Field(std::string_view name) const;
};

struct MoldelNode {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();
    std::vector<ComponentRecord> components;
    std::vector<MoldelNode> children;
};

// The component an instance gets for a record whose type has no factory.
class RecordComponent : public Component {
public:
    explicit RecordComponent(ComponentRecord record) : m_record(std::move(record)) {}
    const ComponentRecord& record() const { return m_record; }
    const std::string& type() const { return m_record.type; }

private:
    ComponentRecord m_record;
};

class Moldel : public Object {
public:
    Moldel(std::string name, MoldelNode root) : Object(std::move(name)), m_root(std::move(root)) {}

    // The template from its stored text; null with the reason in error when malformed.
    static std::shared_ptr<Moldel> Parse(std::string name, std::string_view text, std::string& error);

    const MoldelNode& root() const { return m_root; }

    // A new hierarchy in the active scene (under parent when given, keeping its local placement);
    // the root is named after the template's root with "(Clone)" appended. Awake and OnEnable run
    // once the whole hierarchy is built. Null when the template has been unloaded.
    Zorvid* Instantiate(Transform* parent = nullptr) const;

    // Adds the component of a record to the new Zorvid. Main thread. Registering one of the
    // engine's types overrides the engine's factory until it is unregistered.
    using ComponentFactory = std::function<void(Zorvid&, const ComponentRecord&)>;
    static void RegisterComponent(std::string type, ComponentFactory factory);
    static void UnregisterComponent(std::string_view type);

private:
    friend class AssetBundle;
    MoldelNode m_root;
    // The bundle a template came from, whose assets its fields find first.
    std::shared_ptr<detail::Life> m_bundleLife;
    AssetBundle* m_bundle = nullptr;
};

// A scene stored in a bundle entry (".scene"): several root objects in the template form, built
// into the scene when it loads. A loaded bundle registers each of its scenes with the scene
// manager under the record's "scene" name, else the entry's file name.
struct SceneRecord {
    std::string name;  // empty when the record does not name its scene
    std::vector<MoldelNode> roots;

    // Null with the reason in error when malformed.
    static std::shared_ptr<const SceneRecord> Parse(std::string_view text, std::string& error);
    // The roots under their own names in scene, waking once all of them are built.
    void Build(const Scene& scene) const;
};

}  // namespace OrlaxEngine
