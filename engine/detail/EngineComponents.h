#pragma once
// The engine's own component types as object templates build them, and the object links of an
// instance, which wait until its whole hierarchy exists. Main thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Moldel.h"
#include "engine/objects/Ref.h"
#include "engine/objects/Transform.h"

namespace OrlaxEngine {
class AssetBundle;
}

namespace OrlaxEngine::detail {

// The engine's factory for a type it owns, else null.
const Moldel::ComponentFactory* EngineComponentFactory(std::string_view type);

// While one lives, links wait for Resolve (those left at its end are dropped); without one they
// resolve at once. Scopes nest, so a factory may instantiate another template.
class InstanceLinks {
public:
    InstanceLinks();
    ~InstanceLinks();
    InstanceLinks(const InstanceLinks&) = delete;
    InstanceLinks& operator=(const InstanceLinks&) = delete;

    // Runs every waiting link: found with the object at its path, missing otherwise.
    void Resolve();

    // path is below from ("" is from itself), or below the top of its hierarchy when it starts
    // with "/" (the instance's root while it is built).
    static void Add(Transform* from, std::string path, std::function<void(Transform*)> found,
                    std::function<void()> missing);

private:
    struct Link {
        Ref<Transform> from;
        std::string path;
        std::function<void(Transform*)> found;
        std::function<void()> missing;
    };
    static void Run(Link& link);

    std::vector<Link> m_links;
    InstanceLinks* m_outer;
};

// While one lives, asset fields are looked up in bundle first (the bundle a scene is built from).
class SceneBundleScope {
public:
    explicit SceneBundleScope(AssetBundle* bundle);
    ~SceneBundleScope();
    SceneBundleScope(const SceneBundleScope&) = delete;
    SceneBundleScope& operator=(const SceneBundleScope&) = delete;

private:
    AssetBundle* m_outer;
};

}  // namespace OrlaxEngine::detail
