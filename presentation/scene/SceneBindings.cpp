/*
 * Exposes the scene manager, its nodes, scene handles and load operations to Lua. BindAll
 * describes the classes to a Lua state and is handed to the slot s_binder, which the two public
 * functions register and unregister. Scenes cross as shared copies made by Box and event nodes as
 * shared pointers from NodeOf, so a script can keep either after the C++ call has returned.
 * ProgressBody turns a bool with an out parameter into two Lua results.
 */
#include "presentation/scene/SceneBindings.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/objects/Zorvid.h"
#include "presentation/detail/ScriptBinderSlot.h"
#include "presentation/detail/ScriptEvents.h"
#include "presentation/scene/SceneMan.h"
#include "presentation/scene/SceneManUtility.h"
#include "script/binding/ClassBuilder.h"
#include "script/binding/Guarded.h"
#include "script/binding/StaticFields.h"
#include "script/binding/Unowned.h"

namespace Framework::SceneMgr {

namespace {

using OrlaxEngine::Scene;
using Orvane::Lua::ClassBuilder;

// The argument can be a temporary, as with GetCurActiveScene(), so the script needs a heap copy
// that lasts beyond the call.
std::shared_ptr<Scene> Box(const Scene& scene) {
    return std::make_shared<Scene>(scene);
}

std::vector<std::shared_ptr<Scene>> Boxes(const std::vector<Scene>& scenes) {
    std::vector<std::shared_ptr<Scene>> out;
    for (const Scene& s : scenes) out.push_back(Box(s));
    return out;
}

// Works only on a node already held by a shared_ptr; SceneMan::Load and the script's New both use
// make_shared, which keeps this rule.
std::shared_ptr<SceneNode> NodeOf(SceneNode& node) {
    return node.shared_from_this();
}

// ok, progress = SceneMan.TryGetScene(Un)LoadingProgress(name)
template <bool (*Try)(std::string_view, float&)>
int ProgressBody(lua_State* L) {
    float progress = 0;
    // The name is the last argument, so the call works with or without a leading self: index 1 for
    // a plain call, 2 after a colon. It has to be read before the pushes below move the top.
    const bool ok = Try(Orvane::Lua::Get<std::string>(L, lua_gettop(L)), progress);
    Orvane::Lua::Push(L, ok);
    // Pushed even when ok is false; both lookups set it to 0 first, so asking about a scene that
    // is not in their table gives false, 0.
    Orvane::Lua::Push(L, progress);
    return 2;
}

void BindAll(Orvane::Lua::LuaState& s) {
    ClassBuilder<Scene>(s, "OrlaxEngine.SceneManagement.Scene")
        .Property("name", [](Scene& scene) { return scene.name(); })
        .Property("handle", [](Scene& scene) { return scene.handle(); })
        .Property("isLoaded", [](Scene& scene) { return scene.isLoaded(); })
        .Property("rootCount", [](Scene& scene) { return scene.rootCount(); })
        .Method("IsValid", [](Scene& scene) { return scene.IsValid(); })
        .Method("GetRootZorvids", [](Scene& scene) { return scene.GetRootZorvids(); });

    using OrlaxEngine::AsyncOperation;
    // Scripts can poll an operation, for example the one from a node's sceneAsyncOperation, but
    // are given no method to steer it.
    ClassBuilder<AsyncOperation>(s, "OrlaxEngine.AsyncOperation")
        .Property("isDone", &AsyncOperation::isDone)
        .Property("progress", &AsyncOperation::progress);

    ClassBuilder<SceneNode> node(s, "Framework.SceneMgr.SceneNode");
    // New itself enters the node in none of the manager's tables; that happens only for nodes the
    // manager creates in its own Load.
    node.StaticMethod("New", [](std::string name) { return std::make_shared<SceneNode>(std::move(name)); })
        .Property("sceneName", [](SceneNode& n) { return n.sceneName(); })
        .Property("sceneBundlePath", [](SceneNode& n) { return n.sceneBundlePath(); })
        .Property("scene", [](SceneNode& n) { return Box(n.scene()); })
        .Property("sceneAsyncOperation", [](SceneNode& n) { return n.sceneAsyncOperation(); })
        .Method("Load", &SceneNode::Load)
        .Method("LoadSync", &SceneNode::LoadSync)
        .Method("Unload", &SceneNode::Unload)
        .Method("Clear", &SceneNode::Clear)
        .Method("SetActive", &SceneNode::SetActive);
    Framework::Presentation::detail::BindScriptEvent(node, "onSceneNodeLoaded", &SceneNode::onSceneNodeLoaded,
                                                     &NodeOf);
    Framework::Presentation::detail::BindScriptEvent(node, "onSceneNodeUnloaded",
                                                     &SceneNode::onSceneNodeUnloaded, &NodeOf);

    using M = SceneMan;
    ClassBuilder<M> man(s, "Framework.SceneMgr.SceneMan");
    // UnloadScene simply calls UnloadSceneBackground, so both names start the same unload. The
    // static lookups further down take a std::string by value, so the string_view passed on points
    // at text that lives through the call.
    man.Method("LoadSceneBackground", &M::LoadSceneBackground)
        .Method("LoadSceneSync", &M::LoadSceneSync)
        .Method("LoadSceneBackgroundByID", &M::LoadSceneBackgroundByID)
        .Method("UnloadSceneBackground", &M::UnloadSceneBackground)
        .Method("UnloadScene", &M::UnloadScene)
        .Method("UnloadSceneBackgroundByID", &M::UnloadSceneBackgroundByID)
        .Method("SetCurActiveScene", &M::SetCurActiveScene)
        .Method("SetCurActiveSceneByID", &M::SetCurActiveSceneByID)
        .Method("FlushCurSceneFog", &M::FlushCurSceneFog)
        .Method("GetCurActiveSceneName", &M::GetCurActiveSceneName)
        .Method("GetCurActiveScene", [](M& m) { return Box(m.GetCurActiveScene()); })
        .Method("GetAllScenes", [](M& m) { return Boxes(m.GetAllScenes()); })
        .Method("ClearAllScenes",
                [](M& m, std::vector<std::string> exceptions) { m.ClearAllScenes(exceptions); })
        .Method("Release", &M::Release)
        .StaticMethod("GetSceneBundleName", [](std::string name) { return M::GetSceneBundleName(name); })
        .StaticMethod("IsSceneLoading", [](std::string name) { return M::IsSceneLoading(name); })
        .StaticMethod("IsSceneLoaded", [](std::string name) { return M::IsSceneLoaded(name); })
        .StaticMethod("IsSceneUnLoading", [](std::string name) { return M::IsSceneUnLoading(name); })
        .StaticMethod("TryGetSceneLoadingProgress",
                      &Orvane::Lua::detail::Guarded<&ProgressBody<&M::TryGetSceneLoadingProgress>>)
        .StaticMethod("TryGetSceneUnLoadingProgress",
                      &Orvane::Lua::detail::Guarded<&ProgressBody<&M::TryGetSceneUnLoadingProgress>>);
    Framework::Presentation::detail::BindScriptEvent(man, "onSceneNodeLoaded", &M::onSceneNodeLoaded,
                                                     &NodeOf);
    Framework::Presentation::detail::BindScriptEvent(man, "onSceneNodeUnloaded", &M::onSceneNodeUnloaded,
                                                     &NodeOf);
    // SceneMan has a private constructor and gets no New here, so scripts reach the one manager
    // through Instance. SceneAssetPathFormat is returned as a copy, which keeps the C++ constant
    // out of a script's reach.
    Orvane::Lua::detail::StaticFields(s, "Framework.SceneMgr.SceneMan")
        .Field("Instance", [] { return Orvane::Lua::detail::Unowned(M::Instance()); })
        .Field("SceneAssetPathFormat", [] { return M::SceneAssetPathFormat; });

    // The static GetAllScenes here and the manager's method of that name give the same list, since
    // the manager forwards to this helper.
    ClassBuilder<SceneManUtility>(s, "Framework.SceneMgr.SceneManUtility")
        .StaticMethod("SetActiveScene",
                      [](std::string name) { return SceneManUtility::SetActiveScene(name); })
        .StaticMethod("SetInactiveScene", &SceneManUtility::SetInactiveScene)
        .StaticMethod("GetAllScenes", [] { return Boxes(SceneManUtility::GetAllScenes()); });
}

// Registering and unregistering must go through this one slot, as it is what ties the two calls
// together.
Framework::Presentation::detail::ScriptBinderSlot s_binder(&BindAll);

}  // namespace

void RegisterSceneScriptBindings() {
    s_binder.Register();
}

void UnregisterSceneScriptBindings() {
    s_binder.Unregister();
}

}  // namespace Framework::SceneMgr
