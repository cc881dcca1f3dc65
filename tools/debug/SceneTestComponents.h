#pragma once
// Components developers place in test scenes: scene loads on keys, bone name lists written to
// the data folder, and an empty compression probe.
#include <functional>
#include <string>

#include "engine/objects/Component.h"
#include "engine/objects/Ref.h"

namespace OrlaxEngine {
class SkinnedMeshRenderer;
class Transform;
}  // namespace OrlaxEngine

namespace Framework::Test {

// E, R and T start background loads of "A02_0desert", "A01_0ship" and "A01_1ship" from their
// bundles, in that order when several keys go down in one frame.
class SceneManTest : public OrlaxEngine::Component {
public:
    // The scene manager's LoadSceneBackground (scene name, from its bundle); set by the start-up.
    static inline std::function<bool(const std::string& scene, bool loadFromBundle)> loadSceneBackground;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Framework::Test

namespace Tools {

// S writes the names of RootBone and its active descendants (depth first), D the renderer's
// bone names, one per line, to "bone.txt" and "bone_mr.txt" in the data folder.
class BoneNameList : public OrlaxEngine::Component {
public:
    static constexpr const char* BONE_FILE = "bone.txt";
    static constexpr const char* RENDERER_BONE_FILE = "bone_mr.txt";

    OrlaxEngine::Ref<OrlaxEngine::Transform> RootBone;
    OrlaxEngine::Ref<OrlaxEngine::SkinnedMeshRenderer> mr;

    static std::string DataFile(const char* name);

protected:
    void Update() override;
};

class TestCompression : public OrlaxEngine::Component {
protected:
    void Start() override {}
    void Update() override {}
};

}  // namespace Tools
