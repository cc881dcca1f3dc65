#pragma once
// Playable graphs that evaluate. A graph holds playables (clips, mixers, layer mixers, script
// playables running an animation job, audio clips) joined input to output, and outputs that
// write the result to an animator's objects or drive an audio source. Evaluate(dt) advances
// every playable reached from an output by dt × its speed (a playable's inputs advance by its
// own scaled delta; a paused playable stops its subtree), then blends and writes:
//   mixer: Σ wᵢ·inputᵢ, the rest of the weight (when Σw < 1) taken from the objects' values at
//          bind time;
//   layer mixer: layer 0 over the bind values by its weight, then each layer either overrides
//          (lerp by its weight) or, when additive, adds its weight × (clip − the clip's first
//          frame), rotations composed as quaternions;
//   script playable: its job's ProcessRootMotion and ProcessAnimation over a stream that holds
//          its first input's result.
// Graphs in game-time modes update themselves every frame while playing; manual graphs only
// when evaluated. Every evaluation is recorded on the "playable" channel.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/assets/Assets.h"
#include "engine/maths/Quaternion.h"
#include "engine/maths/Vector3.h"
#include "engine/objects/Ref.h"

namespace OrlaxEngine {

class Animator;
class AudioSource;
class Transform;

namespace detail {
struct GraphImpl;
struct PlayableNode;
struct OutputNode;
struct Pose;
}  // namespace detail

enum class DirectorUpdateMode { DSPClock = 0, GameTime = 1, UnscaledGameTime = 2, Manual = 3 };
enum class PlayState { Paused = 0, Playing = 1 };

class PlayableGraph;

class Playable {
public:
    Playable() = default;
    static Playable Null() { return {}; }

    bool IsValid() const;
    bool IsNull() const { return !IsValid(); }
    void Destroy();
    PlayableGraph GetGraph() const;

    double GetTime() const;
    void SetTime(double t);  // also resets the previous time, so no events fire across the jump
    double GetPreviousTime() const;
    double GetSpeed() const;
    void SetSpeed(double s);
    double GetDuration() const;
    void SetDuration(double d);
    bool IsDone() const;
    PlayState GetPlayState() const;
    void Play();
    void Pause();

    int GetInputCount() const;
    void SetInputCount(int n);
    Playable GetInput(int port) const;
    float GetInputWeight(int port) const;
    void SetInputWeight(int port, float weight);
    // Connects source into input port (the port list grows as needed); false when either side is
    // invalid, from another graph, or the port is taken.
    bool ConnectInput(int port, Playable source, int sourcePort = 0, float weight = 0);
    int AddInput(Playable source, int sourcePort = 0, float weight = 0);
    void DisconnectInput(int port);
    int GetOutputCount() const;

    friend bool operator==(const Playable& a, const Playable& b) {
        return a.m_node == b.m_node && a.IsValid() == b.IsValid();
    }

protected:
    friend class PlayableGraph;
    friend class PlayableOutput;
    Playable(std::shared_ptr<detail::GraphImpl> g, detail::PlayableNode* n)
        : m_graph(std::move(g)), m_node(n) {}
    detail::PlayableNode* node() const;
    std::weak_ptr<detail::GraphImpl> m_graph;
    detail::PlayableNode* m_node = nullptr;
};

class PlayableOutput {
public:
    PlayableOutput() = default;
    bool IsOutputValid() const;
    bool IsOutputNull() const { return !IsOutputValid(); }
    const std::string& GetEditorName() const;
    void SetSourcePlayable(Playable source, int port = 0);
    Playable GetSourcePlayable() const;
    int GetSourceOutputPort() const;
    float GetWeight() const;
    void SetWeight(float w);

protected:
    friend class PlayableGraph;
    PlayableOutput(std::shared_ptr<detail::GraphImpl> g, detail::OutputNode* n)
        : m_graph(std::move(g)), m_node(n) {}
    detail::OutputNode* node() const;
    std::weak_ptr<detail::GraphImpl> m_graph;
    detail::OutputNode* m_node = nullptr;
};

class PlayableGraph {
public:
    PlayableGraph() = default;
    static PlayableGraph Create(std::string name = {});

    bool IsValid() const;
    void Destroy();
    const std::string& GetEditorName() const;
    void Play();
    void Stop();
    bool IsPlaying() const;
    bool IsDone() const;  // every output's source is done
    DirectorUpdateMode GetTimeUpdateMode() const;
    void SetTimeUpdateMode(DirectorUpdateMode mode);
    // Advances by dt and writes the outputs (any mode; game-time graphs also do it each frame).
    void Evaluate(float dt = 0);

    int GetPlayableCount() const;
    int GetOutputCount() const;
    PlayableOutput GetOutput(int index) const;
    bool Connect(Playable source, int sourcePort, Playable destination, int destinationPort);
    void Disconnect(Playable destination, int port);
    void DestroyPlayable(Playable p) { p.Destroy(); }
    // The playable and every input below it.
    void DestroySubgraph(Playable p);
    void DestroyOutput(PlayableOutput o);

    friend bool operator==(const PlayableGraph& a, const PlayableGraph& b) {
        return a.m_impl.lock() == b.m_impl.lock();
    }

    // For the typed playables' factories.
    Playable AddNode(std::unique_ptr<detail::PlayableNode> node);
    PlayableOutput AddOutput(std::unique_ptr<detail::OutputNode> node);

private:
    friend class Playable;
    explicit PlayableGraph(std::shared_ptr<detail::GraphImpl> g) : m_impl(std::move(g)) {}
    std::shared_ptr<detail::GraphImpl> impl() const { return m_impl.lock(); }
    std::weak_ptr<detail::GraphImpl> m_impl;
};

// --- animation ---------------------------------------------------------------------------

class AnimationStream;

// A transform's animated values inside a job's stream.
class TransformStreamHandle {
public:
    TransformStreamHandle() = default;
    bool IsValid(const AnimationStream& stream) const;
    Vector3 GetLocalPosition(const AnimationStream& stream) const;
    void SetLocalPosition(AnimationStream& stream, Vector3 p) const;
    Quaternion GetLocalRotation(const AnimationStream& stream) const;
    void SetLocalRotation(AnimationStream& stream, Quaternion q) const;
    Vector3 GetLocalScale(const AnimationStream& stream) const;
    void SetLocalScale(AnimationStream& stream, Vector3 s) const;
    // World values: the stream's local values under the parent's placement in the same stream
    // (so a parent the job has just turned counts at once), down from the animator's own object
    // where the scene puts it. That object's own values are the scene's live ones unless the
    // stream animates them.
    Vector3 GetPosition(const AnimationStream& stream) const;
    void SetPosition(AnimationStream& stream, Vector3 p) const;
    Quaternion GetRotation(const AnimationStream& stream) const;
    void SetRotation(AnimationStream& stream, Quaternion q) const;

private:
    friend class Animator;
    TransformStreamHandle(std::string path, Transform* t) : m_path(std::move(path)), m_transform(t) {}
    std::string m_path;
    Ref<Transform> m_transform;
};

// A transform outside the animated hierarchy, read (and written) in the scene itself.
class TransformSceneHandle {
public:
    TransformSceneHandle() = default;
    bool IsValid(const AnimationStream& stream) const;
    Vector3 GetPosition(const AnimationStream& stream) const;
    void SetPosition(AnimationStream& stream, Vector3 p) const;
    Quaternion GetRotation(const AnimationStream& stream) const;
    void SetRotation(AnimationStream& stream, Quaternion q) const;
    Vector3 GetLocalPosition(const AnimationStream& stream) const;
    Quaternion GetLocalRotation(const AnimationStream& stream) const;
    Vector3 GetLocalScale(const AnimationStream& stream) const;

private:
    friend class Animator;
    explicit TransformSceneHandle(Transform* t) : m_transform(t) {}
    Ref<Transform> m_transform;
};

class AnimationStream {
public:
    bool isValid() const { return m_pose != nullptr; }
    float deltaTime() const { return m_dt; }
    Animator* animator() const { return m_animator; }

    // Channel access for handles.
    float Read(const std::string& key) const;
    void Write(const std::string& key, float v);
    // Whether a channel is in the stream; a read of one that is not gives its bind value.
    bool Carries(const std::string& key) const;

private:
    friend struct detail::GraphImpl;
    detail::Pose* m_pose = nullptr;
    detail::OutputNode* m_output = nullptr;
    Animator* m_animator = nullptr;
    float m_dt = 0;
};

struct IAnimationJob {
    virtual ~IAnimationJob() = default;
    virtual void ProcessRootMotion(AnimationStream&) {}
    virtual void ProcessAnimation(AnimationStream& stream) = 0;
};

class AnimationClipPlayable : public Playable {
public:
    AnimationClipPlayable() = default;
    static AnimationClipPlayable Create(PlayableGraph& graph, std::shared_ptr<AnimationClip> clip);
    std::shared_ptr<AnimationClip> GetAnimationClip() const;
    void SetApplyFootIK(bool) {}
    explicit AnimationClipPlayable(Playable p) : Playable(p) {}
};

class AnimationMixerPlayable : public Playable {
public:
    AnimationMixerPlayable() = default;
    static AnimationMixerPlayable Create(PlayableGraph& graph, int inputCount = 0);
    explicit AnimationMixerPlayable(Playable p) : Playable(p) {}
};

class AnimationLayerMixerPlayable : public Playable {
public:
    AnimationLayerMixerPlayable() = default;
    static AnimationLayerMixerPlayable Create(PlayableGraph& graph, int inputCount = 0);
    void SetLayerAdditive(int layer, bool additive);
    bool IsLayerAdditive(int layer) const;
    explicit AnimationLayerMixerPlayable(Playable p) : Playable(p) {}
};

class AnimationScriptPlayable : public Playable {
public:
    AnimationScriptPlayable() = default;
    template <class Job>
    requires std::is_base_of_v<IAnimationJob, Job>
    static AnimationScriptPlayable Create(PlayableGraph& graph, const Job& job, int inputCount = 0) {
        return CreateWith(graph, std::make_unique<Job>(job), inputCount);
    }
    // The job as it stands (jobs may keep results in their fields).
    template <class Job>
    Job GetJobData() const {
        auto* j = dynamic_cast<const Job*>(job());
        return j ? *j : Job{};
    }
    template <class Job>
    void SetJobData(const Job& data) {
        SetJob(std::make_unique<Job>(data));
    }
    void SetProcessInputs(bool on);
    explicit AnimationScriptPlayable(Playable p) : Playable(p) {}

private:
    static AnimationScriptPlayable CreateWith(PlayableGraph& graph, std::unique_ptr<IAnimationJob> job,
                                              int inputCount);
    const IAnimationJob* job() const;
    void SetJob(std::unique_ptr<IAnimationJob> job);
};

class AnimationPlayableOutput : public PlayableOutput {
public:
    AnimationPlayableOutput() = default;
    static AnimationPlayableOutput Create(PlayableGraph& graph, std::string name, Animator* target);
    Animator* GetTarget() const;
    void SetTarget(Animator* target);
    explicit AnimationPlayableOutput(PlayableOutput o) : PlayableOutput(o) {}
};

// --- audio -------------------------------------------------------------------------------

class AudioClipPlayable : public Playable {
public:
    AudioClipPlayable() = default;
    static AudioClipPlayable Create(PlayableGraph& graph, std::shared_ptr<AudioClip> clip, bool looping);
    std::shared_ptr<AudioClip> GetClip() const;
    void SetClip(std::shared_ptr<AudioClip> clip);
    bool GetLooped() const;
    void SetLooped(bool looped);
    explicit AudioClipPlayable(Playable p) : Playable(p) {}
};

class AudioPlayableOutput : public PlayableOutput {
public:
    AudioPlayableOutput() = default;
    static AudioPlayableOutput Create(PlayableGraph& graph, std::string name, AudioSource* target);
    AudioSource* GetTarget() const;
    void SetTarget(AudioSource* target);
    explicit AudioPlayableOutput(PlayableOutput o) : PlayableOutput(o) {}
};

}  // namespace OrlaxEngine
