#pragma once
// The scene manager, its nodes, the show/hide helpers and scene handles for the scripts:
// "Framework.SceneMgr.SceneMan" (Instance, static SceneAssetPathFormat), "Framework.SceneMgr.SceneNode",
// "Framework.SceneMgr.SceneManUtility" and "OrlaxEngine.SceneManagement.Scene".
namespace Framework::SceneMgr {

void RegisterSceneScriptBindings();
void UnregisterSceneScriptBindings();

}  // namespace Framework::SceneMgr
