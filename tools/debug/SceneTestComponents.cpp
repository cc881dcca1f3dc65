/*
 * Key-driven helpers for test scenes. SceneManTest survives scene changes and hands scene names to
 * the loader callback, while BoneNameList collects names into one string and then overwrites its
 * file in the persistent data folder.
 */
#include "tools/debug/SceneTestComponents.h"

#include <fstream>

#include "engine/events/Input.h"
#include "engine/objects/Object.h"
#include "engine/objects/Transform.h"
#include "engine/objects/Zorvid.h"
#include "engine/rendering/Renderer.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"

namespace Framework::Test {

using namespace OrlaxEngine;

void SceneManTest::Start() {
    Object::DontDestroyOnLoad(zorvid());
}

void SceneManTest::Update() {
    static constexpr std::pair<KeyCode, const char*> kKeys[] = {
        {KeyCode::E, "A02_0desert"}, {KeyCode::R, "A01_0ship"}, {KeyCode::T, "A01_1ship"}};
    // Keys do nothing until the start-up has set the callback.
    for (const auto& [key, scene] : kKeys)
        if (Input::GetKeyDown(key) && loadSceneBackground) loadSceneBackground(scene, true);
}

}  // namespace Framework::Test

namespace Tools {

using namespace OrlaxEngine;

namespace {

// Writes the starting transform's name without testing whether it is active. An inactive child is
// skipped along with everything below it, even descendants that are active themselves.
void AddActive(const Transform& t, std::string& out) {
    out += t.name();
    out += '\n';
    for (int i = 0; i < t.childCount(); ++i) {
        const Transform* child = t.GetChild(i);
        if (child && child->zorvid()->activeSelf()) AddActive(*child, out);
    }
}

void WriteList(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // A failed open also leaves the stream in a failed state, so it is reported here too.
    if (!out) Debug::LogError("cannot write " + path);
}

}  // namespace

std::string BoneNameList::DataFile(const char* name) {
    std::string root = Application::persistentDataPath();
    // Adds the separator only if it is missing: "/data" and "/data/" both lead to
    // "/data/bone.txt".
    if (!root.empty() && root.back() != '/') root += '/';
    return root + name;
}

void BoneNameList::Update() {
    if (Input::GetKeyDown(KeyCode::S) && RootBone.Get()) {
        std::string text;
        AddActive(*RootBone.Get(), text);
        WriteList(DataFile(BONE_FILE), text);
    }
    if (Input::GetKeyDown(KeyCode::D) && mr.Get()) {
        std::string text;
        for (const Ref<Transform>& bone : mr.Get()->bones) {
            // An unset bone becomes an empty line, which keeps line positions equal to bone
            // indices.
            text += bone.Get() ? bone.Get()->name() : std::string();
            text += '\n';
        }
        WriteList(DataFile(RENDERER_BONE_FILE), text);
    }
}

}  // namespace Tools
