#pragma once
// The animator: a controller's states played by name or hash with a normalised time advanced
// each frame (in the animation phase) by the state's clip length and the animator's speed,
// layers with weights, parameters by hashed name, and animation events sent to the object's
// message receivers. Playable outputs bind to it to animate the objects below it. Calls are
// recorded on the "animator" channel.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Playables.h"
#include "engine/assets/Assets.h"
#include "engine/objects/Component.h"

namespace OrlaxEngine {

// Components that receive animation events by method name.
class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    using Handler = std::function<void(const AnimationEvent&)>;
    void RegisterMessage(std::string name, Handler handler) {
        m_handlers[std::move(name)] = std::move(handler);
    }
    bool ReceiveMessage(const AnimationEvent& e) const {
        auto it = m_handlers.find(e.functionName);
        if (it == m_handlers.end()) return false;
        it->second(e);
        return true;
    }

private:
    std::map<std::string, Handler, std::less<>> m_handlers;
};

struct AnimatorStateInfo {
    int fullPathHash = 0;
    int shortNameHash = 0;
    float normalizedTime = 0;
    float length = 0;
    float speed = 1;
    bool loop = false;
    bool IsName(std::string_view name) const;
};

// What an animator still does while none of its renderers is seen (the headless player sees
// nothing, so the mode is kept for scripts and templates only).
enum class AnimatorCullingMode { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };

class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    std::shared_ptr<RuntimeAnimatorController> runtimeAnimatorController;
    float speed = 1;
    bool applyRootMotion = false;
    bool keepAnimatorStateOnDisable = false;
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;

    // The engine's name hash (CRC-32 of the UTF-8 name, as a signed int).
    static int StringToHash(std::string_view name);

    // A clip for a controller state (gives its length and its events).
    void SetStateClip(std::string_view state, std::shared_ptr<AnimationClip> clip);

    int layerCount() const;
    int GetLayerIndex(std::string_view layerName) const;  // -1 when absent
    std::string GetLayerName(int layer) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    bool HasState(int layer, int stateHash) const;
    // Plays the state from normalizedTime (the state's current time when negative infinity).
    void Play(std::string_view state, int layer = -1,
              float normalizedTime = -std::numeric_limits<float>::infinity());
    void Play(int stateHash, int layer = -1, float normalizedTime = -std::numeric_limits<float>::infinity());
    void PlayInFixedTime(std::string_view state, int layer = -1, float fixedTime = 0);
    void CrossFade(std::string_view state, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = 0);
    void CrossFadeInFixedTime(std::string_view state, float fixedTransitionDuration, int layer = -1,
                              float fixedTimeOffset = 0);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;

    void SetFloat(std::string_view name, float v) { SetFloat(StringToHash(name), v); }
    void SetFloat(int id, float v);
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int id) const;
    void SetBool(std::string_view name, bool v) { SetBool(StringToHash(name), v); }
    void SetBool(int id, bool v);
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int id) const;
    void SetInteger(std::string_view name, int v);
    int GetInteger(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    void Rebind();
    void Advance(float dt);  // advances the states by dt × speed (the frame does it)

    // For jobs: handles of a transform below this animator (stream) or anywhere (scene).
    TransformStreamHandle BindStreamTransform(Transform* t);
    TransformSceneHandle BindSceneTransform(Transform* t);
    // Generic animated properties written by playable outputs.
    std::map<std::string, float, std::less<>> animatedValues;

    // Calls the event's method on the object's message receivers; logs when none takes it.
    void SendAnimationEvent(const AnimationEvent& e, std::string_view clipName);

private:
    struct LayerState {
        int stateHash = 0;
        std::string stateName;
        float normalizedTime = 0;
        float weight = 0;
        float transitionLeft = 0;  // seconds
    };
    LayerState& Layer(int layer);
    const LayerState* FindLayer(int layer) const;
    float StateLength(const std::string& state) const;
    const std::string* StateName(int hash) const;
    std::map<int, LayerState> m_layers;
    std::map<int, float> m_floats;
    std::map<int, bool> m_bools;
    std::map<int, int> m_ints;
    std::map<std::string, std::shared_ptr<AnimationClip>, std::less<>> m_stateClips;
};

}  // namespace OrlaxEngine
