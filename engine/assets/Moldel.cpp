/*
 * Turns record text into node trees and node trees into live Zorvids. Both Parse methods run
 * ParseRecord and then the recursive ReadNode, giving up at the first malformed node with the
 * reason in error. Instantiate and SceneRecord::Build hold their roots inactive, let BuildNode
 * fill in placement, components and children, resolve the InstanceLinks, and only then apply the
 * roots' stored active flags. BuildNode looks up each component's factory in the shared map that
 * RegisterComponent and UnregisterComponent edit.
 */
#include "engine/assets/Moldel.h"

#include <exception>
#include <map>
#include <optional>

#include "engine/detail/AssetRecord.h"
#include "engine/detail/EngineComponents.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/runtime/Debug.h"

namespace OrlaxEngine {
namespace {

using detail::RecordNode;
using detail::RecordReader;

// Allocated on first use and never deleted, so it can serve callers that run during static
// initialisation or shutdown. The transparent std::less<> lets find take a string_view without
// building a string.
std::map<std::string, Moldel::ComponentFactory, std::less<>>& Factories() {
    static auto* factories = new std::map<std::string, Moldel::ComponentFactory, std::less<>>();
    return *factories;
}

bool ReadNode(const RecordNode& n, MoldelNode& out, std::string& error) {
    out.name = n.value;
    RecordReader r(n.children, error);
    Vector3 euler;
    if (!r.Text("tag", out.tag) || !r.Int("layer", out.layer) || !r.Bool("active", out.active) ||
        !r.Vec3("position", out.position) || !r.Vec3("scale", out.scale))
        return false;
    // Stored as Euler angles and converted here; without this field the node keeps its default
    // rotation.
    if (r.Find("rotation")) {
        if (!r.Vec3("rotation", euler)) return false;
        out.rotation = Quaternion::Euler(euler);
    }
    for (const RecordNode& c : n.children) {
        if (c.key == "component") {
            if (c.value.empty()) return r.Fail(c, "a component needs a type");
            ComponentRecord rec{c.value, {}};
            // Only the key and value of direct children are kept. Repeated keys stay in order, so
            // after a=1 and a=2 Field("a") gives 1.
            for (const RecordNode& f : c.children) rec.fields.emplace_back(f.key, f.value);
            out.components.push_back(std::move(rec));
        } else if (c.key == "zorvid") {
            MoldelNode child;
            if (!ReadNode(c, child, error)) return false;
            out.children.push_back(std::move(child));
        }
    }
    return true;
}

// Leaves the name and active flag to the caller: a root is held inactive and may be renamed, while
// children take both straight from their nodes.
void BuildNode(Zorvid& z, const MoldelNode& n) {
    z.SetTag(n.tag);
    z.SetLayer(n.layer);
    Transform* t = z.transform();
    t->SetLocalPosition(n.position);
    t->SetLocalRotation(n.rotation);
    t->SetLocalScale(n.scale);
    for (const ComponentRecord& rec : n.components) {
        auto& factories = Factories();
        auto it = factories.find(rec.type);
        // A registered factory wins over the engine's. An entry holding an empty function counts
        // as none, since calling it would throw.
        const Moldel::ComponentFactory* factory =
            it != factories.end() && it->second ? &it->second : detail::EngineComponentFactory(rec.type);
        if (!factory) {
            z.AddComponent<RecordComponent>(rec);
            continue;
        }
        // A factory that throws costs its component, not the rest of the instance.
        try {
            (*factory)(z, rec);
        } catch (const std::exception& e) {
            Debug::LogException(e, &z);
        }
    }
    for (const MoldelNode& c : n.children) {
        Zorvid* child = Zorvid::Create(c.name, z.scene());
        // Parented before SetActive, so the child already sits under the inactive root and its own
        // active flag wakes nothing yet.
        child->transform()->SetParent(t, false);
        child->SetActive(c.active);
        BuildNode(*child, c);
    }
}

}  // namespace

const std::string* ComponentRecord::Field(std::string_view name) const {
    for (const auto& [key, value] : fields)
        if (key == name) return &value;
    return nullptr;
}

std::shared_ptr<Moldel> Moldel::Parse(std::string name, std::string_view text, std::string& error) {
    std::vector<RecordNode> roots;
    if (!detail::ParseRecord(text, roots, error)) return nullptr;
    if (roots.size() != 1 || roots[0].key != "zorvid") {
        error = "a template holds exactly one top-level \"zorvid\"";
        return nullptr;
    }
    MoldelNode root;
    if (!ReadNode(roots[0], root, error)) return nullptr;
    return std::make_shared<Moldel>(std::move(name), std::move(root));
}

Zorvid* Moldel::Instantiate(Transform* parent) const {
    if (!IsAlive()) return nullptr;
    Zorvid* root = Zorvid::Create(m_root.name + "(Clone)");
    // Built inactive so that no component wakes before its siblings and children exist.
    root->SetActive(false);
    {
        std::optional<detail::SceneBundleScope> assets;
        // The shared life flag can still be read after the bundle is gone, so m_bundle is passed
        // on only when its bundle reads as alive.
        if (m_bundleLife && m_bundleLife->alive.load(std::memory_order_relaxed)) assets.emplace(m_bundle);
        detail::InstanceLinks links;
        BuildNode(*root, m_root);
        // Runs once the hierarchy is complete, while any bundle scope is still open and before the
        // root can wake.
        links.Resolve();
    }
    if (parent) root->transform()->SetParent(parent, false);
    root->SetActive(m_root.active);
    return root;
}

std::shared_ptr<const SceneRecord> SceneRecord::Parse(std::string_view text, std::string& error) {
    std::vector<RecordNode> nodes;
    if (!detail::ParseRecord(text, nodes, error)) return nullptr;
    auto scene = std::make_shared<SceneRecord>();
    for (const RecordNode& n : nodes) {
        if (n.key == "scene") {
            // The name line may stand before or after the roots; a second one fails because the
            // name is already set.
            if (n.value.empty() || !scene->name.empty()) {
                error = "line " + std::to_string(n.line) + ": a scene has one non-empty \"scene\" name";
                return nullptr;
            }
            scene->name = n.value;
        } else if (n.key == "zorvid") {
            MoldelNode root;
            if (!ReadNode(n, root, error)) return nullptr;
            scene->roots.push_back(std::move(root));
        } else {
            error = "line " + std::to_string(n.line) +
                    ": a scene holds \"scene\" and \"zorvid\" lines, not \"" + n.key + "\"";
            return nullptr;
        }
    }
    return scene;
}

void SceneRecord::Build(const Scene& scene) const {
    std::vector<std::pair<Zorvid*, bool>> built;
    {
        // One set of links spans all roots, so it is resolved only after the last of them is
        // built.
        detail::InstanceLinks links;
        for (const MoldelNode& n : roots) {
            Zorvid* root = Zorvid::Create(n.name, scene);
            // Inactive while building, so nothing wakes before the whole scene exists.
            root->SetActive(false);
            BuildNode(*root, n);
            // The wanted flag is remembered beside the root: with A active and B inactive, both
            // are built inactive, then A gets true and B false.
            built.emplace_back(root, n.active);
        }
        links.Resolve();
    }
    for (auto [root, active] : built) root->SetActive(active);
}

void Moldel::RegisterComponent(std::string type, ComponentFactory factory) {
    // Replaces an earlier factory for the same type; components already built are not touched.
    Factories().insert_or_assign(std::move(type), std::move(factory));
}

void Moldel::UnregisterComponent(std::string_view type) {
    auto& factories = Factories();
    auto it = factories.find(type);
    if (it != factories.end()) factories.erase(it);
}

}  // namespace OrlaxEngine
