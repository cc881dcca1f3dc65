/*
 * Runs graphs of playable nodes that produce animation poses or audio positions. On each
 * evaluation a graph first advances node times from its outputs down through their inputs, then
 * pulls a pose for each live animation output, applies it to the animator's object and sends the
 * clip events passed, or hands a clip and time to an audio source. Script nodes let a job read and
 * write the pose through a stream, whose handles work out world placements from the stream's
 * values. The registry owns the graphs and each graph owns its nodes; the public handles look up
 * their node on use and turn into harmless defaults once it is dead.
 */
#include "engine/animation/Playables.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/detail/FrameServices.h"
#include "engine/detail/Pose.h"
#include "engine/objects/Transform.h"
#include "engine/rendering/Recorder.h"
#include "engine/runtime/Time.h"

namespace OrlaxEngine {
namespace detail {

struct Input {
    // Not owned. Playable::Destroy clears the pointers that lead to the dead node, and a null
    // source is skipped during evaluation.
    PlayableNode* source = nullptr;
    // A new input starts at zero, and both mixers skip inputs whose weight is not above zero.
    float weight = 0;
    bool additive = false;
};

struct PlayableNode {
    enum class Kind { Generic, Clip, Mixer, LayerMixer, Script, AudioClip } kind = Kind::Generic;
    // Destroying a node only clears this flag. The node stays in the graph's list, so the raw
    // pointers in handles remain valid for as long as the graph lives.
    bool alive = true;
    // previousTime is the time before the last advance; the span between the two decides which
    // clip events fire.
    double time = 0, previousTime = 0, speed = 1;
    // Only the IsDone queries compare against this. Advance does not stop at it, so time runs on
    // past the end.
    double duration = std::numeric_limits<double>::infinity();
    PlayState state = PlayState::Playing;
    std::vector<Input> inputs;
    // Raised by ConnectInput and lowered by DisconnectInput; a PlayableOutput that uses the node
    // as its source is not counted.
    int outputs = 0;
    std::shared_ptr<AnimationClip> clip;
    std::shared_ptr<AudioClip> audioClip;
    bool looped = false;
    std::unique_ptr<IAnimationJob> job;
    // Number of the last evaluation that advanced this node, compared with the graph's own stamp.
    unsigned stamp = 0;
    std::string Label() const {
        switch (kind) {
            case Kind::Clip:
                return "clip " + (clip ? clip->name() : std::string("none"));
            case Kind::Mixer:
                return "mixer";
            case Kind::LayerMixer:
                return "layermixer";
            case Kind::Script:
                return "script";
            case Kind::AudioClip:
                return "audio " + (audioClip ? audioClip->name() : std::string("none"));
            default:
                return "playable";
        }
    }
};

struct OutputNode {
    enum class Kind { Animation, Audio } kind = Kind::Animation;
    bool alive = true;
    std::string name;
    PlayableNode* source = nullptr;
    int sourcePort = 0;
    float weight = 1;
    Ref<Animator> animator;
    Ref<AudioSource> audio;
    std::map<std::string, float, std::less<>> bindValues;  // channel values when first seen

    // The value that blends fall back on where a pose lacks a channel or the weights fall short.
    // It is captured once, because reading the scene every frame would feed the graph's own result
    // back in: with a rest value of 0 and a clip value of 10 at weight 0.5, the result would creep
    // from 5 to 7.5 and on towards 10 instead of staying at 5.
    float Default(const std::string& key) {
        auto it = bindValues.find(key);
        if (it != bindValues.end()) return it->second;
        Animator* a = animator.Get();
        const float v = a ? SceneValue(a->transform(), key) : 0.0f;
        bindValues.emplace(key, v);
        return v;
    }
};

struct GraphImpl {
    std::string name;
    bool playing = false;
    DirectorUpdateMode mode = DirectorUpdateMode::GameTime;
    // Held by unique_ptr so that growing the vector never moves a node that inputs and handles
    // point to.
    std::vector<std::unique_ptr<PlayableNode>> nodes;
    std::vector<std::unique_ptr<OutputNode>> outputs;
    unsigned stamp = 0;

    bool Owns(const PlayableNode* n) const {
        return n && std::any_of(nodes.begin(), nodes.end(), [n](auto& p) { return p.get() == n; });
    }

    void Advance(PlayableNode* n, double dt) {
        // The stamp lets a node shared by several parents advance once per evaluation, at the rate
        // of whichever parent reaches it first. It also ends the recursion if the inputs form a
        // loop.
        if (!n || !n->alive || n->stamp == stamp) return;
        n->stamp = stamp;
        // The scaled step is what the inputs receive, so speeds multiply down the graph: with dt
        // 0.1, a mixer at speed 2 over a clip at speed 0.5 moves the clip by 0.1. A paused node
        // passes on zero, which holds its whole subtree still unless another parent reached a node
        // first.
        const double scaled = n->state == PlayState::Playing ? dt * n->speed : 0.0;
        n->previousTime = n->time;
        n->time += scaled;
        for (auto& in : n->inputs) Advance(in.source, scaled);
    }

    void Fire(PlayableNode* n, Animator* animator, std::set<PlayableNode*>& seen) {
        // The set keeps a clip that is reachable by two routes from sending its events twice for
        // the same output. Input weights are not looked at, so a clip blended at zero still sends
        // its events.
        if (!n || !n->alive || !seen.insert(n).second) return;
        for (auto& in : n->inputs) Fire(in.source, animator, seen);
        // Events are sent only when time moved forward; a paused node or a negative speed sends
        // none.
        if (n->kind != PlayableNode::Kind::Clip || !n->clip || !animator || n->time <= n->previousTime)
            return;
        const AnimationClip& c = *n->clip;
        if (c.length <= 0) return;
        // Events in (previous, current], unrolled across loops.
        const double start = n->previousTime, end = n->time;
        // Each loop the span touches is tried in turn. With a looping clip of length 1 and an
        // event at 0.25, moving from 0.9 to 1.3 tries loops 0 and 1; 0.25 is already behind, while
        // 1.25 lies inside the span and fires. A clip that does not loop has only loop 0.
        const double first = c.isLooping ? std::floor(start / c.length) : 0;
        const double last = c.isLooping ? std::floor(end / c.length) : 0;
        for (double loop = first; loop <= last; ++loop)
            for (const auto& e : c.events()) {
                const double t = loop * c.length + e.time;
                // The span leaves out its start so that an event on a frame boundary is not sent
                // twice. An event at time 0 would then be missed when playback begins, hence the
                // extra case for a start of exactly 0.
                if ((t > start || (start == 0 && t == 0 && end > 0)) && t <= end)
                    animator->SendAnimationEvent(e, c.name());
            }
    }

    static Quaternion Rot(const Pose& p, const std::string& path, OutputNode& out) {
        auto read = [&](const char* c) {
            // Components are looked up one by one, so a pose that holds only some of them is
            // completed from the bound defaults.
            const std::string k = ChannelKey(path, std::string("localRotation.") + c);
            auto it = p.channels.find(k);
            return it != p.channels.end() ? it->second : out.Default(k);
        };
        return Quaternion{read("x"), read("y"), read("z"), read("w")};
    }
    static void SetRot(Pose& p, const std::string& path, Quaternion q) {
        p.channels[ChannelKey(path, "localRotation.x")] = q.x;
        p.channels[ChannelKey(path, "localRotation.y")] = q.y;
        p.channels[ChannelKey(path, "localRotation.z")] = q.z;
        p.channels[ChannelKey(path, "localRotation.w")] = q.w;
    }
    static bool IsRotation(std::string_view key) {
        return SplitChannel(key).second.starts_with("localRotation.");
    }

    // Builds the pose of a node by recursion into its inputs. The pose holds just the channels
    // that something below wrote; a missing channel means "not animated" and leaves the caller to
    // choose the fallback. The output is passed along for its defaults, so one node can give
    // different results for two outputs.
    Pose EvalPose(PlayableNode* n, OutputNode& out, float dt) {
        Pose result;
        if (!n || !n->alive) return result;
        switch (n->kind) {
            case PlayableNode::Kind::Clip:
                // Node time is not wrapped or limited by Advance, so LocalTime converts it before
                // sampling. Without a clip the pose stays empty.
                if (n->clip) SampleClip(*n->clip, n->clip->LocalTime(n->time), result);
                return result;
            case PlayableNode::Kind::Mixer: {
                std::vector<std::pair<Pose, float>> ins;
                float total = 0;
                // The union of all input channels is needed because one clip may animate
                // properties that another does not.
                std::set<std::string, std::less<>> keys;
                for (auto& in : n->inputs) {
                    if (!in.source || in.weight <= 0) continue;
                    ins.emplace_back(EvalPose(in.source, out, dt), in.weight);
                    total += in.weight;
                    for (auto& [k, v] : ins.back().first.channels) keys.insert(k);
                }
                for (const auto& k : keys) {
                    const float def = out.Default(k);
                    // Weight missing up to 1 goes to the default: one input at weight 0.25 with
                    // value 10 over a default of 2 gives 2 * 0.75 + 10 * 0.25 = 4. Totals above 1
                    // are not scaled back, so 3 and 4 at weight 1 each give 7.
                    float v = total < 1 ? def * (1 - total) : 0;
                    for (auto& [pose, w] : ins) {
                        auto it = pose.channels.find(k);
                        // An input without this channel counts as holding the default, rather than
                        // handing its share to the others. Rotation components are summed here as
                        // plain numbers, so the blended quaternion need not have unit length.
                        v += w * (it != pose.channels.end() ? it->second : def);
                    }
                    result.channels[k] = v;
                }
                return result;
            }
            case PlayableNode::Kind::LayerMixer: {
                // Layers are applied in port order, each on top of what the lower ones left in
                // result, so swapping ports changes the outcome.
                for (std::size_t i = 0; i < n->inputs.size(); ++i) {
                    const Input& in = n->inputs[i];
                    if (!in.source || in.weight <= 0) continue;
                    Pose layer = EvalPose(in.source, out, dt);
                    const float w = in.weight;
                    // Input 0 has no layer beneath it, so its additive flag is ignored and it
                    // blends as an override layer.
                    if (in.additive && i > 0) {
                        // The layer's change from its first frame, added by its weight.
                        Pose ref;
                        // Only a clip connected directly has a first frame to compare with. For
                        // other sources ref stays empty and the change is measured from the bound
                        // defaults.
                        if (in.source->kind == PlayableNode::Kind::Clip && in.source->clip)
                            SampleClip(*in.source->clip, 0, ref);
                        std::set<std::string> rotPaths;
                        // Rotation channels are only gathered here, by path, because the four
                        // components have to be combined as one quaternion.
                        for (auto& [k, v] : layer.channels) {
                            if (IsRotation(k)) {
                                rotPaths.insert(std::string(SplitChannel(k).first));
                                continue;
                            }
                            auto r = ref.channels.find(k);
                            // The lower layers' value is the base, or the default if none of them
                            // wrote the channel. With base 5, layer value 3, first-frame value 1
                            // and weight 0.5 the result is 5 + 0.5 * (3 - 1) = 6.
                            const float base = result.Has(k) ? result.channels[k] : out.Default(k);
                            result.channels[k] =
                                base + w * (v - (r != ref.channels.end() ? r->second : out.Default(k)));
                        }
                        for (const auto& path : rotPaths) {
                            // The turn that leads from the reference rotation to the layer's.
                            // Slerp from identity takes the weighted part of it, and multiplying
                            // on the right applies that part in the base rotation's local axes.
                            const Quaternion delta =
                                Quaternion::Inverse(Rot(ref.channels.empty() ? Pose{} : ref, path, out)) *
                                Rot(layer, path, out);
                            const Quaternion base = Rot(result, path, out);
                            SetRot(result, path, base * Quaternion::Slerp(Quaternion::identity(), delta, w));
                        }
                    } else {
                        // An override layer pulls the value towards its own: base 2, layer 10 and
                        // weight 0.25 give 4. Channels the layer lacks keep what the lower layers
                        // gave them.
                        for (auto& [k, v] : layer.channels) {
                            const float base = result.Has(k) ? result.channels[k] : out.Default(k);
                            result.channels[k] = base + (v - base) * w;
                        }
                    }
                }
                return result;
            }
            case PlayableNode::Kind::Script: {
                // The job starts from the pose of input 0, whatever that input's weight; other
                // inputs are not evaluated here.
                if (!n->inputs.empty() && n->inputs[0].source)
                    result = EvalPose(n->inputs[0].source, out, dt);
                if (n->job) {
                    // The stream points at the local pose and the current output, so it must not
                    // be kept after the job returns. Both job calls share it, and what
                    // ProcessRootMotion writes is visible to ProcessAnimation.
                    AnimationStream stream;
                    stream.m_pose = &result;
                    stream.m_output = &out;
                    stream.m_animator = out.animator.Get();
                    stream.m_dt = dt;
                    n->job->ProcessRootMotion(stream);
                    n->job->ProcessAnimation(stream);
                }
                return result;
            }
            default:
                // Nodes without pose logic of their own pass input 0 through unchanged.
                if (!n->inputs.empty() && n->inputs[0].source) return EvalPose(n->inputs[0].source, out, dt);
                return result;
        }
    }

    // Finds the audio clip that drives an output by following input 0 only, so audio is not mixed
    // and weights play no part. The depth limit ends the walk if the inputs form a loop.
    static PlayableNode* AudioSourceNode(PlayableNode* n) {
        for (int depth = 0; n && depth < 64; ++depth) {
            if (!n->alive) return nullptr;
            if (n->kind == PlayableNode::Kind::AudioClip) return n;
            n = n->inputs.empty() ? nullptr : n->inputs[0].source;
        }
        return nullptr;
    }

    void Evaluate(float dt) {
        // A new stamp marks every node as not yet advanced.
        ++stamp;
        // All outputs advance before any is evaluated, so a node shared by two outputs shows both
        // of them the same time.
        for (auto& o : outputs)
            if (o->alive) Advance(o->source, dt);
        for (auto& o : outputs) {
            if (!o->alive) continue;
            if (o->kind == OutputNode::Kind::Animation) {
                Animator* a = o->animator.Get();
                if (!a || !o->source) continue;
                Pose pose = EvalPose(o->source, *o, dt);
                ApplyPose(pose, a->transform(), &a->animatedValues, o->weight);
                std::set<PlayableNode*> seen;
                // Events go out after ApplyPose, so a receiver runs once this output's pose has
                // been handed over. The set is fresh for each output: a clip that feeds two
                // animators notifies both.
                Fire(o->source, a, seen);
            } else if (AudioSource* s = o->audio.Get()) {
                PlayableNode* n = AudioSourceNode(o->source);
                if (!n || !n->audioClip) {
                    // With no clip to play, the source is driven with null and not playing,
                    // instead of being left with its last state.
                    s->DriveFromGraph(nullptr, 0, false);
                    continue;
                }
                const double len = n->audioClip->length;
                double t = n->time;
                // A looped clip wraps and a single one stops at its ends: at time 5.5 with length
                // 2 the position is 1.5 when looped and 2 when not. Negative times become 0 in
                // both cases.
                if (len > 0) t = n->looped ? std::fmod(std::max(t, 0.0), len) : std::clamp(t, 0.0, len);
                const bool ended = !n->looped && len > 0 && n->time >= len;
                // The graph's own playing flag counts too, so a manual Evaluate on a stopped graph
                // sets the position without reporting playback.
                s->DriveFromGraph(n->audioClip, t, playing && n->state == PlayState::Playing && !ended);
            }
        }
        // The summary text is costly to build, so nothing is put together unless recording is on.
        if (!Recorder::Enabled()) return;
        std::string summary = "dt " + FloatText(dt);
        for (auto& n : nodes) {
            if (!n->alive) continue;
            summary += "; " + n->Label() + " t " + FloatText(static_cast<float>(n->time));
            if (!n->inputs.empty()) {
                summary += " w";
                for (auto& in : n->inputs) summary += " " + FloatText(in.weight);
            }
        }
        Recorder::Add("playable", name, "Evaluate", std::move(summary));
    }
};

namespace {
// Graphs live here from Create to Destroy; handles only watch them.
struct Registry {
    std::vector<std::shared_ptr<GraphImpl>> graphs;
    bool registered = false;
};
Registry& R() {
    static Registry r;
    return r;
}
void UpdateGraphs() {
    // Copying the shared pointers keeps every graph alive through the pass, even if an event
    // receiver or a job creates or destroys graphs. A destroyed graph has playing cleared and is
    // passed over; a new one gets its first update in the next pass.
    auto snapshot = R().graphs;
    for (auto& g : snapshot)
        if (g->playing) {
            // Graphs in a mode not named here are left alone and move only through
            // PlayableGraph::Evaluate.
            if (g->mode == DirectorUpdateMode::GameTime)
                g->Evaluate(Time::deltaTime());
            else if (g->mode == DirectorUpdateMode::UnscaledGameTime ||
                     g->mode == DirectorUpdateMode::DSPClock)
                g->Evaluate(Time::unscaledDeltaTime());
        }
}
}  // namespace
}  // namespace detail

using detail::GraphImpl;
using detail::OutputNode;
using detail::PlayableNode;

// --- Playable ------------------------------------------------------------------------------

PlayableNode* Playable::node() const {
    // The graph must be locked before m_node is looked at, since the node's memory goes with the
    // graph. Callers treat null as an invalid handle, so the accessors do nothing or return a
    // default.
    auto g = m_graph.lock();
    return g && m_node && m_node->alive ? m_node : nullptr;
}
bool Playable::IsValid() const {
    return node() != nullptr;
}
void Playable::Destroy() {
    auto g = m_graph.lock();
    PlayableNode* n = node();
    if (!n) return;
    n->alive = false;
    // Clearing every link to the node frees those ports for a new ConnectInput, which refuses a
    // port that still has a source.
    for (auto& other : g->nodes)
        for (auto& in : other->inputs)
            if (in.source == n) in.source = nullptr;
    for (auto& o : g->outputs)
        if (o->source == n) o->source = nullptr;
}
PlayableGraph Playable::GetGraph() const {
    return PlayableGraph(m_graph.lock());
}
double Playable::GetTime() const {
    return node() ? m_node->time : 0;
}
void Playable::SetTime(double t) {
    // Both times move together, so a jump does not send the events it passes over.
    if (auto* n = node()) n->time = n->previousTime = t;
}
double Playable::GetPreviousTime() const {
    return node() ? m_node->previousTime : 0;
}
double Playable::GetSpeed() const {
    return node() ? m_node->speed : 0;
}
void Playable::SetSpeed(double s) {
    if (auto* n = node()) n->speed = s;
}
double Playable::GetDuration() const {
    return node() ? m_node->duration : 0;
}
void Playable::SetDuration(double d) {
    if (auto* n = node()) n->duration = d;
}
bool Playable::IsDone() const {
    // A node with the default infinite duration is never done, and an invalid handle is not done
    // either.
    return node() && m_node->time >= m_node->duration;
}
PlayState Playable::GetPlayState() const {
    return node() ? m_node->state : PlayState::Paused;
}
void Playable::Play() {
    if (auto* n = node()) n->state = PlayState::Playing;
}
void Playable::Pause() {
    if (auto* n = node()) n->state = PlayState::Paused;
}
int Playable::GetInputCount() const {
    return node() ? static_cast<int>(m_node->inputs.size()) : 0;
}
void Playable::SetInputCount(int count) {
    // Added ports are empty with weight 0; a negative count is taken as 0.
    if (auto* n = node()) n->inputs.resize(static_cast<std::size_t>(std::max(count, 0)));
}
Playable Playable::GetInput(int port) const {
    auto* n = node();
    if (!n || port < 0 || port >= static_cast<int>(n->inputs.size()) ||
        !n->inputs[static_cast<std::size_t>(port)].source)
        return {};
    return Playable(m_graph.lock(), n->inputs[static_cast<std::size_t>(port)].source);
}
float Playable::GetInputWeight(int port) const {
    auto* n = node();
    if (!n || port < 0 || port >= static_cast<int>(n->inputs.size())) return 0;
    return n->inputs[static_cast<std::size_t>(port)].weight;
}
void Playable::SetInputWeight(int port, float weight) {
    auto* n = node();
    if (!n || port < 0 || port >= static_cast<int>(n->inputs.size())) return;
    n->inputs[static_cast<std::size_t>(port)].weight = weight;
}
bool Playable::ConnectInput(int port, Playable source, int, float weight) {
    auto g = m_graph.lock();
    auto* n = node();
    auto* s = source.node();
    // Both handles must be live and belong to the same graph, because inputs are raw pointers that
    // are valid only within the graph owning them. A node cannot feed itself.
    if (!n || !s || port < 0 || source.m_graph.lock() != g || s == n) return false;
    // The port list grows to fit: port 3 on a node with one input makes four ports, the ones
    // between staying empty.
    if (port >= static_cast<int>(n->inputs.size())) n->inputs.resize(static_cast<std::size_t>(port) + 1);
    auto& slot = n->inputs[static_cast<std::size_t>(port)];
    // An occupied port is refused rather than replaced; call DisconnectInput first.
    if (slot.source) return false;
    slot.source = s;
    slot.weight = weight;
    ++s->outputs;
    return true;
}
int Playable::AddInput(Playable source, int sourcePort, float weight) {
    // Appends after the last port even when earlier ports are empty.
    const int port = GetInputCount();
    return ConnectInput(port, source, sourcePort, weight) ? port : -1;
}
void Playable::DisconnectInput(int port) {
    auto* n = node();
    if (!n || port < 0 || port >= static_cast<int>(n->inputs.size())) return;
    auto& slot = n->inputs[static_cast<std::size_t>(port)];
    if (slot.source) --slot.source->outputs;
    // The port itself remains, with its weight and additive flag, so other ports keep their
    // numbers and a later mixer connection keeps its layer mode.
    slot.source = nullptr;
}
int Playable::GetOutputCount() const {
    return node() ? m_node->outputs : 0;
}

// --- PlayableOutput ------------------------------------------------------------------------

OutputNode* PlayableOutput::node() const {
    auto g = m_graph.lock();
    return g && m_node && m_node->alive ? m_node : nullptr;
}
bool PlayableOutput::IsOutputValid() const {
    return node() != nullptr;
}
const std::string& PlayableOutput::GetEditorName() const {
    // Gives an invalid handle something lasting to return a reference to.
    static const std::string none;
    return node() ? m_node->name : none;
}
void PlayableOutput::SetSourcePlayable(Playable source, int port) {
    auto* o = node();
    if (!o) return;
    // An invalid source yields null, which disconnects the output. The port is stored only to be
    // read back; evaluation does not use it.
    o->source = source.node();
    o->sourcePort = port;
}
Playable PlayableOutput::GetSourcePlayable() const {
    auto* o = node();
    return o && o->source && o->source->alive ? Playable(m_graph.lock(), o->source) : Playable();
}
int PlayableOutput::GetSourceOutputPort() const {
    return node() ? m_node->sourcePort : 0;
}
float PlayableOutput::GetWeight() const {
    return node() ? m_node->weight : 0;
}
void PlayableOutput::SetWeight(float w) {
    if (auto* o = node()) o->weight = w;
}

// --- PlayableGraph -------------------------------------------------------------------------

PlayableGraph PlayableGraph::Create(std::string name) {
    auto& r = detail::R();
    // The update service is registered once, when the first graph is made, and then serves all
    // graphs.
    if (!r.registered) {
        r.registered = true;
        detail::RegisterFrameService(detail::FramePhase::Animation, &detail::UpdateGraphs);
    }
    auto g = std::make_shared<GraphImpl>();
    g->name = std::move(name);
    // This is the reference that keeps the graph alive; dropping every handle does not end it, so
    // Destroy must be called. A new graph is stopped until Play.
    r.graphs.push_back(g);
    return PlayableGraph(g);
}

bool PlayableGraph::IsValid() const {
    return impl() != nullptr;
}

void PlayableGraph::Destroy() {
    auto g = impl();
    if (!g) return;
    // The flags are cleared before the graph leaves the registry because UpdateGraphs may still
    // hold it in its copy. Handles to its nodes and outputs turn invalid at once, and the running
    // pass skips the graph if it has not reached it yet.
    g->playing = false;
    for (auto& n : g->nodes) n->alive = false;
    for (auto& o : g->outputs) o->alive = false;
    std::erase(detail::R().graphs, g);
    m_impl.reset();
}

const std::string& PlayableGraph::GetEditorName() const {
    static const std::string none;
    auto g = impl();
    return g ? g->name : none;
}
void PlayableGraph::Play() {
    if (auto g = impl()) g->playing = true;
}
void PlayableGraph::Stop() {
    if (auto g = impl()) g->playing = false;
}
bool PlayableGraph::IsPlaying() const {
    auto g = impl();
    return g && g->playing;
}
bool PlayableGraph::IsDone() const {
    auto g = impl();
    // An invalid graph counts as done, as does one with no connected outputs. Only the node
    // directly behind each output is checked, so a mixer there, created with infinite duration,
    // keeps the graph unfinished until SetDuration is called on it.
    if (!g) return true;
    for (auto& o : g->outputs)
        if (o->alive && o->source && o->source->alive && o->source->time < o->source->duration) return false;
    return true;
}
DirectorUpdateMode PlayableGraph::GetTimeUpdateMode() const {
    auto g = impl();
    return g ? g->mode : DirectorUpdateMode::GameTime;
}
void PlayableGraph::SetTimeUpdateMode(DirectorUpdateMode mode) {
    if (auto g = impl()) g->mode = mode;
}
void PlayableGraph::Evaluate(float dt) {
    if (auto g = impl()) g->Evaluate(dt);
}
int PlayableGraph::GetPlayableCount() const {
    auto g = impl();
    return g ? static_cast<int>(
                   std::count_if(g->nodes.begin(), g->nodes.end(), [](auto& n) { return n->alive; }))
             : 0;
}
int PlayableGraph::GetOutputCount() const {
    auto g = impl();
    return g ? static_cast<int>(
                   std::count_if(g->outputs.begin(), g->outputs.end(), [](auto& o) { return o->alive; }))
             : 0;
}
PlayableOutput PlayableGraph::GetOutput(int index) const {
    auto g = impl();
    if (!g) return {};
    for (auto& o : g->outputs)
        if (o->alive && index-- == 0) return PlayableOutput(g, o.get());
    return {};
}
bool PlayableGraph::Connect(Playable source, int sourcePort, Playable destination, int destinationPort) {
    if (!(source.GetGraph() == *this) || !(destination.GetGraph() == *this)) return false;
    // Connects with weight 0, so a mixer ignores the new input until SetInputWeight raises it.
    return destination.ConnectInput(destinationPort, source, sourcePort, 0);
}
void PlayableGraph::Disconnect(Playable destination, int port) {
    destination.DisconnectInput(port);
}
void PlayableGraph::DestroySubgraph(Playable p) {
    // Inputs go first, because once p is destroyed its handle reports no inputs. A node shared
    // with another branch is destroyed for that branch as well.
    for (int i = 0; i < p.GetInputCount(); ++i) DestroySubgraph(p.GetInput(i));
    p.Destroy();
}
void PlayableGraph::DestroyOutput(PlayableOutput o) {
    if (auto* n = o.node()) n->alive = false;
}
Playable PlayableGraph::AddNode(std::unique_ptr<PlayableNode> node) {
    auto g = impl();
    if (!g) return {};
    // The raw pointer is taken before the move empties the unique_ptr. If the graph is invalid,
    // the node is freed and an empty handle returned.
    PlayableNode* raw = node.get();
    g->nodes.push_back(std::move(node));
    return Playable(g, raw);
}
PlayableOutput PlayableGraph::AddOutput(std::unique_ptr<OutputNode> node) {
    auto g = impl();
    if (!g) return {};
    OutputNode* raw = node.get();
    g->outputs.push_back(std::move(node));
    return PlayableOutput(g, raw);
}

// --- typed playables -----------------------------------------------------------------------

namespace {
Playable MakeNode(PlayableGraph& graph, PlayableNode::Kind kind, int inputCount) {
    // The duration keeps its infinite default, so nodes made here do not report done by
    // themselves.
    auto n = std::make_unique<PlayableNode>();
    n->kind = kind;
    n->inputs.resize(static_cast<std::size_t>(std::max(inputCount, 0)));
    return graph.AddNode(std::move(n));
}
}  // namespace

AnimationClipPlayable AnimationClipPlayable::Create(PlayableGraph& graph,
                                                    std::shared_ptr<AnimationClip> clip) {
    auto n = std::make_unique<PlayableNode>();
    n->kind = PlayableNode::Kind::Clip;
    // Has to read the length before the clip is moved into the node on the next line.
    if (clip) n->duration = clip->length;
    n->clip = std::move(clip);
    return AnimationClipPlayable(graph.AddNode(std::move(n)));
}
std::shared_ptr<AnimationClip> AnimationClipPlayable::GetAnimationClip() const {
    return node() ? m_node->clip : nullptr;
}

AnimationMixerPlayable AnimationMixerPlayable::Create(PlayableGraph& graph, int inputCount) {
    return AnimationMixerPlayable(MakeNode(graph, PlayableNode::Kind::Mixer, inputCount));
}

AnimationLayerMixerPlayable AnimationLayerMixerPlayable::Create(PlayableGraph& graph, int inputCount) {
    return AnimationLayerMixerPlayable(MakeNode(graph, PlayableNode::Kind::LayerMixer, inputCount));
}
void AnimationLayerMixerPlayable::SetLayerAdditive(int layer, bool additive) {
    auto* n = node();
    if (!n || layer < 0 || layer >= static_cast<int>(n->inputs.size())) return;
    // The flag belongs to the input port, not to the playable connected there.
    n->inputs[static_cast<std::size_t>(layer)].additive = additive;
}
bool AnimationLayerMixerPlayable::IsLayerAdditive(int layer) const {
    auto* n = node();
    return n && layer >= 0 && layer < static_cast<int>(n->inputs.size()) &&
           n->inputs[static_cast<std::size_t>(layer)].additive;
}

AnimationScriptPlayable AnimationScriptPlayable::CreateWith(PlayableGraph& graph,
                                                            std::unique_ptr<IAnimationJob> job,
                                                            int inputCount) {
    Playable p = MakeNode(graph, PlayableNode::Kind::Script, inputCount);
    // If the graph was invalid there is no node, and the job is dropped with the parameter.
    if (auto* n = AnimationScriptPlayable(p).node()) n->job = std::move(job);
    return AnimationScriptPlayable(p);
}
const IAnimationJob* AnimationScriptPlayable::job() const {
    return node() ? m_node->job.get() : nullptr;
}
void AnimationScriptPlayable::SetJob(std::unique_ptr<IAnimationJob> j) {
    if (auto* n = node()) n->job = std::move(j);
}
void AnimationScriptPlayable::SetProcessInputs(bool) {}

AnimationPlayableOutput AnimationPlayableOutput::Create(PlayableGraph& graph, std::string name,
                                                        Animator* target) {
    auto o = std::make_unique<OutputNode>();
    o->kind = OutputNode::Kind::Animation;
    o->name = std::move(name);
    o->animator = target;
    return AnimationPlayableOutput(graph.AddOutput(std::move(o)));
}
Animator* AnimationPlayableOutput::GetTarget() const {
    return node() ? m_node->animator.Get() : nullptr;
}
void AnimationPlayableOutput::SetTarget(Animator* target) {
    if (auto* o = node()) {
        o->animator = target;
        // The captured defaults describe the old target's object; kept, they would pull blends on
        // the new one towards the wrong rest values. They are captured again as channels are
        // needed.
        o->bindValues.clear();
    }
}

AudioClipPlayable AudioClipPlayable::Create(PlayableGraph& graph, std::shared_ptr<AudioClip> clip,
                                            bool looping) {
    auto n = std::make_unique<PlayableNode>();
    n->kind = PlayableNode::Kind::AudioClip;
    // A looping clip keeps the infinite duration and so never reports done.
    if (clip && !looping) n->duration = clip->length;
    n->audioClip = std::move(clip);
    n->looped = looping;
    return AudioClipPlayable(graph.AddNode(std::move(n)));
}
std::shared_ptr<AudioClip> AudioClipPlayable::GetClip() const {
    return node() ? m_node->audioClip : nullptr;
}
void AudioClipPlayable::SetClip(std::shared_ptr<AudioClip> clip) {
    if (auto* n = node()) n->audioClip = std::move(clip);
}
bool AudioClipPlayable::GetLooped() const {
    return node() && m_node->looped;
}
void AudioClipPlayable::SetLooped(bool looped) {
    if (auto* n = node()) n->looped = looped;
}

AudioPlayableOutput AudioPlayableOutput::Create(PlayableGraph& graph, std::string name, AudioSource* target) {
    auto o = std::make_unique<OutputNode>();
    o->kind = OutputNode::Kind::Audio;
    o->name = std::move(name);
    o->audio = target;
    return AudioPlayableOutput(graph.AddOutput(std::move(o)));
}
AudioSource* AudioPlayableOutput::GetTarget() const {
    return node() ? m_node->audio.Get() : nullptr;
}
void AudioPlayableOutput::SetTarget(AudioSource* target) {
    if (auto* o = node()) o->audio = target;
}

// --- streams and handles -------------------------------------------------------------------

float AnimationStream::Read(const std::string& key) const {
    // A channel the pose does not hold reads as the output's captured default, not as the live
    // scene value.
    if (!m_pose) return 0;
    auto it = m_pose->channels.find(key);
    if (it != m_pose->channels.end()) return it->second;
    return m_output ? m_output->Default(key) : 0.0f;
}

void AnimationStream::Write(const std::string& key, float v) {
    // Writing adds the channel to the pose, which makes it part of what nodes above blend and what
    // the output applies.
    if (m_pose) m_pose->channels[key] = v;
}

bool AnimationStream::Carries(const std::string& key) const {
    return m_pose && m_pose->channels.count(key) > 0;
}

namespace {
Vector3 ReadVec(const AnimationStream& s, const std::string& path, const char* prop) {
    return {s.Read(detail::ChannelKey(path, std::string(prop) + ".x")),
            s.Read(detail::ChannelKey(path, std::string(prop) + ".y")),
            s.Read(detail::ChannelKey(path, std::string(prop) + ".z"))};
}
void WriteVec(AnimationStream& s, const std::string& path, const char* prop, Vector3 v) {
    s.Write(detail::ChannelKey(path, std::string(prop) + ".x"), v.x);
    s.Write(detail::ChannelKey(path, std::string(prop) + ".y"), v.y);
    s.Write(detail::ChannelKey(path, std::string(prop) + ".z"), v.z);
}
Matrix4x4 ParentMatrix(Transform* t) {
    Transform* p = t ? t->parent() : nullptr;
    return p ? p->localToWorldMatrix() : Matrix4x4::identity();
}
Quaternion ParentRotation(Transform* t) {
    Transform* p = t ? t->parent() : nullptr;
    return p ? p->rotation() : Quaternion::identity();
}

Transform* StreamRoot(const AnimationStream& s) {
    Animator* a = s.animator();
    return a ? a->transform() : nullptr;
}

// The animator's own object is moved by the game, not by the stream, unless a clip animates it.
Vector3 LocalVec(const AnimationStream& s, Transform* t, const std::string& path, const char* prop,
                 Vector3 live) {
    // The x channel stands for the whole vector, since WriteVec writes all three components
    // together.
    if (t && t == StreamRoot(s) && !s.Carries(detail::ChannelKey(path, std::string(prop) + ".x")))
        return live;
    return ReadVec(s, path, prop);
}
Quaternion LocalRot(const AnimationStream& s, Transform* t, const std::string& path) {
    if (t && t == StreamRoot(s) && !s.Carries(detail::ChannelKey(path, "localRotation.x")))
        return t->localRotation();
    // Normalised because mixers blend rotations component by component, which can shorten the
    // quaternion.
    return Quaternion{s.Read(detail::ChannelKey(path, "localRotation.x")),
                      s.Read(detail::ChannelKey(path, "localRotation.y")),
                      s.Read(detail::ChannelKey(path, "localRotation.z")),
                      s.Read(detail::ChannelKey(path, "localRotation.w"))}
        .normalized();
}

struct Placement {
    Matrix4x4 matrix;
    Quaternion rotation;
};

std::string ParentPath(const std::string& path) {
    // Turns "a/b" into "a", and "a" into the empty path, which is that of the animator's own
    // object.
    const auto cut = path.rfind('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

bool UnderStreamRoot(const AnimationStream& s, Transform* t) {
    Transform* root = StreamRoot(s);
    // Counts t itself as under the root. Without an animator the root is null, the loop never
    // meets it, and everything counts as outside.
    for (Transform* p = t; p; p = p->parent())
        if (p == root) return true;
    return false;
}

// Where the parent of t (bound at path) stands in the stream: the animator's object under its
// scene parent, every level below it under its stream values.
Placement StreamParent(const AnimationStream& s, Transform* t, const std::string& path) {
    // The recursion ends here: the animator's object, or a transform outside it, takes its parent
    // from the scene. A null transform gets identity.
    if (!t || t == StreamRoot(s) || !UnderStreamRoot(s, t)) return {ParentMatrix(t), ParentRotation(t)};
    Transform* parent = t->parent();
    const std::string parentPath = ParentPath(path);
    // For "a/b" the result is the root's scene parent, then the root, then "a", multiplied in that
    // order. Nothing is cached, so values that a job wrote earlier to a parent are seen by later
    // reads of its children.
    const Placement up = StreamParent(s, parent, parentPath);
    const Quaternion rot = LocalRot(s, parent, parentPath);
    const Matrix4x4 local =
        Matrix4x4::TRS(LocalVec(s, parent, parentPath, "localPosition", parent->localPosition()), rot,
                       LocalVec(s, parent, parentPath, "localScale", parent->localScale()));
    // Rotation is accumulated apart from the matrix, so scale on the way down does not enter it.
    return {up.matrix * local, up.rotation * rot};
}
}  // namespace

bool TransformStreamHandle::IsValid(const AnimationStream& stream) const {
    return stream.isValid() && m_transform.Get();
}
Vector3 TransformStreamHandle::GetLocalPosition(const AnimationStream& s) const {
    Transform* t = m_transform.Get();
    return LocalVec(s, t, m_path, "localPosition", t ? t->localPosition() : Vector3::zero());
}
void TransformStreamHandle::SetLocalPosition(AnimationStream& s, Vector3 p) const {
    WriteVec(s, m_path, "localPosition", p);
}
Vector3 TransformStreamHandle::GetLocalScale(const AnimationStream& s) const {
    Transform* t = m_transform.Get();
    return LocalVec(s, t, m_path, "localScale", t ? t->localScale() : Vector3::one());
}
void TransformStreamHandle::SetLocalScale(AnimationStream& s, Vector3 v) const {
    WriteVec(s, m_path, "localScale", v);
}
Quaternion TransformStreamHandle::GetLocalRotation(const AnimationStream& s) const {
    return LocalRot(s, m_transform.Get(), m_path);
}
void TransformStreamHandle::SetLocalRotation(AnimationStream& s, Quaternion q) const {
    // Keeps the written rotation at unit length whatever the job passes in.
    q = q.normalized();
    s.Write(detail::ChannelKey(m_path, "localRotation.x"), q.x);
    s.Write(detail::ChannelKey(m_path, "localRotation.y"), q.y);
    s.Write(detail::ChannelKey(m_path, "localRotation.z"), q.z);
    s.Write(detail::ChannelKey(m_path, "localRotation.w"), q.w);
}
Vector3 TransformStreamHandle::GetPosition(const AnimationStream& s) const {
    return StreamParent(s, m_transform.Get(), m_path).matrix.MultiplyPoint3x4(GetLocalPosition(s));
}
void TransformStreamHandle::SetPosition(AnimationStream& s, Vector3 p) const {
    // The world point is turned into the parent's space as the stream has it now. Place parents
    // before children, because moving a parent afterwards carries the child with it.
    SetLocalPosition(s, StreamParent(s, m_transform.Get(), m_path).matrix.inverse().MultiplyPoint3x4(p));
}
Quaternion TransformStreamHandle::GetRotation(const AnimationStream& s) const {
    return StreamParent(s, m_transform.Get(), m_path).rotation * GetLocalRotation(s);
}
void TransformStreamHandle::SetRotation(AnimationStream& s, Quaternion q) const {
    // World rotation is parent times local, so the inverse on the left leaves the local part: a
    // parent turned 90 degrees and a target of 120 about the same axis give 30.
    SetLocalRotation(s, Quaternion::Inverse(StreamParent(s, m_transform.Get(), m_path).rotation) * q);
}

bool TransformSceneHandle::IsValid(const AnimationStream& stream) const {
    return stream.isValid() && m_transform.Get();
}
Vector3 TransformSceneHandle::GetPosition(const AnimationStream&) const {
    Transform* t = m_transform.Get();
    // Reads the scene, not the stream, so a job sees the object as it stands before the current
    // pose is applied.
    return t ? t->position() : Vector3::zero();
}
void TransformSceneHandle::SetPosition(AnimationStream&, Vector3 p) const {
    // Moves the object at once, outside the pose, so neither mixer weights nor the output's weight
    // reduce the change.
    if (Transform* t = m_transform.Get()) t->SetPosition(p);
}
Quaternion TransformSceneHandle::GetRotation(const AnimationStream&) const {
    Transform* t = m_transform.Get();
    return t ? t->rotation() : Quaternion::identity();
}
void TransformSceneHandle::SetRotation(AnimationStream&, Quaternion q) const {
    if (Transform* t = m_transform.Get()) t->SetRotation(q);
}
Vector3 TransformSceneHandle::GetLocalPosition(const AnimationStream&) const {
    Transform* t = m_transform.Get();
    return t ? t->localPosition() : Vector3::zero();
}
Quaternion TransformSceneHandle::GetLocalRotation(const AnimationStream&) const {
    Transform* t = m_transform.Get();
    return t ? t->localRotation() : Quaternion::identity();
}
Vector3 TransformSceneHandle::GetLocalScale(const AnimationStream&) const {
    Transform* t = m_transform.Get();
    return t ? t->localScale() : Vector3::one();
}

}  // namespace OrlaxEngine
