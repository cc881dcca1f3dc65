/*
 * Plays one animation at a time, either a single clip or a main clip with an additive extra, with
 * an optional cross-fade from the previous one. A Push call passes BeginRequest, loads its clips
 * now or later and ends in StartClip, which chooses Play or CrossFade. In the playable graph,
 * branch A is the incoming animation and branch B the one fading out; Tick moves both. m_request
 * tells current loader answers from replaced ones, and m_loadedCounter records the references that
 * Dispose has to give back.
 */
#include "presentation/animation/AnimationPlayer.h"

#include <stdexcept>
#include <utility>

#include "engine/runtime/Debug.h"
#include "presentation/animation/AnimationAssets.h"

namespace Framework::Animation {

using namespace OrlaxEngine;

namespace {

// Leaves an empty handle behind, so later IsValid checks, which choose the branch and the playable
// that gets the speed, do not meet a destroyed one.
template <class P>
void DestroyIfValid(P& playable) {
    if (playable.IsValid()) playable.Destroy();
    playable = P();
}

}  // namespace

AnimationPlayer::AnimationPlayer(Animator* animator, const std::string& graphName)
    : m_animator(animator), m_alive(std::make_shared<AnimationPlayer*>(this)) {
    if (!animator) throw std::invalid_argument("AnimationPlayer animator can't be null.");
    m_playableGraph = PlayableGraph::Create(graphName);
    // In manual mode the graph advances only when Tick evaluates it.
    m_playableGraph.SetTimeUpdateMode(DirectorUpdateMode::Manual);
    m_playableOutput = AnimationPlayableOutput::Create(m_playableGraph, "Animation", animator);
}

AnimationPlayer::~AnimationPlayer() {
    // Owners dispose; this only keeps late answers away from a dead player.
    m_alive.reset();
}

// Opens a request and makes it the current one; false means the same animation is already current
// and no replay was asked for, so the caller must not load. A request without an extra clip
// compares the main path only.
bool AnimationPlayer::BeginRequest(const std::string& path, const std::string* extPath, float transitionTime,
                                   bool replaySelf, float startTime) {
    const bool same = path == m_currAnimPath && (!extPath || *extPath == m_currExtAnimPath);
    if (same && !replaySelf) return false;
    // Runs before the paths change, since both the finish event and the give-backs below need the
    // old ones.
    if (!m_currAnimFinished) RaiseFinished(m_currAnimPath);
    // A pair clip held for the replaced request must not be joined with this request's clips.
    if (__tempMainClip) GiveBack(m_currAnimPath, true);
    if (__tempExtClip) GiveBack(m_currExtAnimPath, true);
    __tempMainClip.reset();
    __tempExtClip.reset();
    // From here on, answers that carry an older number count as replaced.
    ++m_request;

    m_quest = AnimCtrlQuest{true, transitionTime, startTime, 0};
    m_currAnimPath = path;
    // Counted before loading starts, one per requested load. A failed load takes its count back
    // through GiveBack; a clip that played keeps its count until Dispose, even after another has
    // replaced it.
    ++m_loadedCounter[path];
    if (extPath) {
        m_ext_quest = m_quest;
        m_currExtAnimPath = *extPath;
        ++m_loadedCounter[*extPath];
    }
    return true;
}

AnimationPlayer::ClipPtr AnimationPlayer::LoadSync(const std::string& path) {
    auto request = IAnimationAssets::Current().LoadAsset(path, AssetType::Of<AnimationClip>());
    return request ? request->GetAsset<AnimationClip>() : nullptr;
}

// The answer holds only a weak reference to m_alive, so one that arrives after Dispose or
// destruction finds nothing to lock and is dropped. part and request travel with it to tell
// OnAsyncAnswer where the clip belongs.
void AnimationPlayer::LoadAsync(const std::string& path, int part, std::uint64_t request) {
    std::weak_ptr<AnimationPlayer*> alive = m_alive;
    auto answer = [alive, path, part, request](const Framework::Asset::AssetRequestPtr& r) {
        auto self = alive.lock();
        if (!self) return;
        (*self)->OnAsyncAnswer(path, part, request, r ? r->GetAsset<AnimationClip>() : nullptr);
    };
    auto r = IAnimationAssets::Current().LoadAssetAsync(path, AssetType::Of<AnimationClip>(), answer);
    // An unknown path answers nothing; it fails like a clip that could not be loaded.
    if (!r) answer(nullptr);
}

void AnimationPlayer::PushAnimQuest(const std::string& path, float transitionTime, bool replaySelf,
                                    float startTime) {
    if (!BeginRequest(path, nullptr, transitionTime, replaySelf, startTime)) return;
    OnClipLoaded(path, LoadSync(path));
}

void AnimationPlayer::PushAnimQuestAsync(const std::string& path, float transitionTime, bool replaySelf,
                                         float startTime) {
    if (!BeginRequest(path, nullptr, transitionTime, replaySelf, startTime)) return;
    LoadAsync(path, Single, m_request);
}

void AnimationPlayer::PushAnimQuestWithExt(const std::string& path, const std::string& extPath,
                                           float transitionTime, bool replaySelf, float startTime) {
    if (!BeginRequest(path, &extPath, transitionTime, replaySelf, startTime)) return;
    auto clip = LoadSync(path);
    auto ext = LoadSync(extPath);
    GoOnWithPair(std::move(clip), std::move(ext));
}

void AnimationPlayer::PushAnimQuestAsyncWithExt(const std::string& path, const std::string& extPath,
                                                float transitionTime, bool replaySelf, float startTime) {
    if (!BeginRequest(path, &extPath, transitionTime, replaySelf, startTime)) return;
    const auto request = m_request;
    LoadAsync(path, Main, request);
    // The main answer may have come at once and a callback may have pushed a newer request.
    if (request == m_request) LoadAsync(extPath, Ext, request);
}

// Sorts a loader answer: replaced, single, or one half of a pair. The halves may come in either
// order. If the extra clip arrives first it waits in __tempExtClip, and the main clip then finds
// it there and both go on together.
void AnimationPlayer::OnAsyncAnswer(const std::string& path, int part, std::uint64_t request, ClipPtr clip) {
    if (request != m_request) {
        // A replaced request: its reference goes back now rather than at Dispose.
        GiveBack(path, clip != nullptr);
        return;
    }
    if (part == Single) {
        OnClipLoaded(path, std::move(clip));
        return;
    }
    const bool ext = part == Ext;
    // A clip that failed is held as none, so a pair with a failed first arrival never goes on.
    if (ext ? __tempMainClip : __tempExtClip) {
        ClipPtr other = ext ? std::move(__tempMainClip) : std::move(__tempExtClip);
        __tempMainClip.reset();
        __tempExtClip.reset();
        if (ext)
            GoOnWithPair(std::move(other), std::move(clip));
        else
            GoOnWithPair(std::move(clip), std::move(other));
        return;
    }
    if (!clip) {
        GiveBack(path, false);
        return;
    }
    (ext ? __tempExtClip : __tempMainClip) = std::move(clip);
}

void AnimationPlayer::OnClipLoaded(const std::string& path, ClipPtr clip) {
    m_quest.isValid = false;
    if (!clip) {
        GiveBack(path, false);
        Debug::LogError("Load Animation Failed : " + path);
        return;
    }
    StartClip(std::move(clip), nullptr);
}

// Starts the pair only when both clips are there. Marking both quests invalid first stops Tick
// from counting loading time.
void AnimationPlayer::GoOnWithPair(ClipPtr clip, ClipPtr extClip) {
    m_quest.isValid = false;
    m_ext_quest.isValid = false;
    if (!clip) {
        GiveBack(m_currAnimPath, false);
        Debug::LogError("Load Animation Failed : " + m_currAnimPath);
        return;
    }
    if (!extClip) {
        GiveBack(m_currExtAnimPath, false);
        Debug::LogError("Load Ext Animation Failed : " + m_currExtAnimPath);
        return;
    }
    StartClip(std::move(clip), std::move(extClip));
}

void AnimationPlayer::StartClip(ClipPtr clip, ClipPtr extClip) {
    // Adds the time spent loading, so the animation does not lag behind its request. With a start
    // of 0.5, 0.2 seconds of loading and speed 2, it begins at 0.5 + 0.2 * 2 = 0.9.
    const double start = m_quest.startTime + static_cast<double>(m_quest.loadingTimer) * m_playerSpeed;
    if (m_quest.transitionTime > 0)
        CrossFade(std::move(clip), std::move(extClip), m_quest.transitionTime, start);
    else
        Play(std::move(clip), std::move(extClip), start);
}

// Takes back one count. unload is false for a clip that failed to load, where there is no
// reference to return. The check keeps the count from going below zero.
void AnimationPlayer::GiveBack(const std::string& path, bool unload) {
    auto it = m_loadedCounter.find(path);
    if (it == m_loadedCounter.end() || it->second <= 0) return;
    --it->second;
    if (unload) IAnimationAssets::Current().UnloadAsset(path);
}

// Expects the branch A handles to be empty, as it overwrites them. A single clip stands alone; a
// pair goes under a layer mixer, with the extra clip added on top of the main one at full weight.
void AnimationPlayer::BuildBranchA(ClipPtr clip, ClipPtr extClip) {
    m_clipAPlayable = AnimationClipPlayable::Create(m_playableGraph, std::move(clip));
    if (!extClip) return;
    m_clipAExtPlayable = AnimationClipPlayable::Create(m_playableGraph, std::move(extClip));
    m_layerMixerAPlayable = AnimationLayerMixerPlayable::Create(m_playableGraph, 2);
    m_playableGraph.Connect(m_clipAPlayable, 0, m_layerMixerAPlayable, 0);
    m_playableGraph.Connect(m_clipAExtPlayable, 0, m_layerMixerAPlayable, 1);
    m_layerMixerAPlayable.SetInputWeight(0, 1);
    m_layerMixerAPlayable.SetInputWeight(1, 1);
    m_layerMixerAPlayable.SetLayerAdditive(1, true);
}

Playable AnimationPlayer::BranchA() const {
    if (m_layerMixerAPlayable.IsValid()) return m_layerMixerAPlayable;
    return m_clipAPlayable;
}

Playable AnimationPlayer::BranchB() const {
    if (m_layerMixerBPlayable.IsValid()) return m_layerMixerBPlayable;
    return m_clipBPlayable;
}

void AnimationPlayer::SetPlayingValues(const ClipPtr& clip, double startTime, bool crossfading) {
    m_playingTimer = startTime;
    m_playingTime = clip->length;
    m_currAnimLooping = clip->isLooping;
    m_currAnimFinished = false;
    m_crossfading = crossfading;
    SetPlayerSpeed(m_playerSpeed);
}

// Also destroys the cross-fade mixer, so the output needs a new source afterwards.
void AnimationPlayer::DestroyBranchB() {
    DestroyIfValid(m_clipBPlayable);
    DestroyIfValid(m_clipBExtPlayable);
    DestroyIfValid(m_layerMixerBPlayable);
    DestroyIfValid(m_mixerPlayable);
}

void AnimationPlayer::Play(ClipPtr clip, ClipPtr extClip, double startTime) {
    DestroyIfValid(m_clipAPlayable);
    DestroyIfValid(m_clipAExtPlayable);
    DestroyIfValid(m_layerMixerAPlayable);
    DestroyBranchB();
    m_transitionTime = -1;
    m_transitionTimer = 0;
    // The clip is moved into the branch, but SetPlayingValues still needs its length and looping
    // flag.
    auto keep = clip;
    BuildBranchA(std::move(clip), std::move(extClip));
    m_playableOutput.SetSourcePlayable(BranchA());
    SetPlayingValues(keep, startTime, false);
}

void AnimationPlayer::CrossFade(ClipPtr clip, ClipPtr extClip, double transitionTime, double startTime) {
    if (!m_clipAPlayable.IsValid()) {
        Play(std::move(clip), std::move(extClip), startTime);
        return;
    }
    DestroyBranchB();
    // Moving the handles over empties branch A. Without that, a single clip following a pair would
    // leave the old layer mixer in place and BranchA would return it. A fade still running loses
    // its outgoing animation here.
    m_clipBPlayable = std::exchange(m_clipAPlayable, {});
    m_clipBExtPlayable = std::exchange(m_clipAExtPlayable, {});
    m_layerMixerBPlayable = std::exchange(m_layerMixerAPlayable, {});
    m_transitionTime = transitionTime;
    m_transitionTimer = startTime;
    // Tick adds m_playingTimer, which begins at startTime, so subtracting it here lets the
    // outgoing clip continue where it was: at 2.0 with a start of 0.1 this is 1.9, and 1.9 + 0.1
    // gives 2.0 again.
    m_clipBOutTime = m_clipBPlayable.GetTime() - startTime;
    m_mixerPlayable = AnimationMixerPlayable::Create(m_playableGraph, 2);
    auto keep = clip;
    BuildBranchA(std::move(clip), std::move(extClip));
    m_playableGraph.Connect(BranchA(), 0, m_mixerPlayable, 0);
    m_playableGraph.Connect(BranchB(), 0, m_mixerPlayable, 1);
    m_mixerPlayable.SetInputWeight(0, 0);
    m_mixerPlayable.SetInputWeight(1, 1);
    m_playableOutput.SetSourcePlayable(m_mixerPlayable);
    SetPlayingValues(keep, startTime, true);
}

void AnimationPlayer::Tick(float deltaTime) {
    // Counted in plain seconds; StartClip applies the speed.
    if (m_quest.isValid) m_quest.loadingTimer += deltaTime;
    if (m_ext_quest.isValid) m_ext_quest.loadingTimer += deltaTime;
    // Tested before the timer advances, so the event comes one tick after the end is passed. A
    // clip of 1.0 ticked by 0.4 reaches 1.2 in the third tick and is reported in the fourth.
    // Looping clips do not finish this way.
    if (m_playingTime > 0 && !m_currAnimLooping && m_playingTimer >= m_playingTime && !m_currAnimFinished)
        RaiseFinished(m_currAnimPath);
    if (m_crossfading) {
        if (m_transitionTimer >= m_transitionTime) {
            DestroyBranchB();
            m_playableOutput.SetSourcePlayable(BranchA());
            m_crossfading = false;
        } else {
            // With a transition of 0.5 and the timer at 0.1, the incoming branch weighs 0.2 and
            // the outgoing one 0.8.
            const double w = m_transitionTimer / m_transitionTime;
            m_mixerPlayable.SetInputWeight(0, static_cast<float>(w));
            m_mixerPlayable.SetInputWeight(1, static_cast<float>(1 - w));
            BranchA().SetTime(m_playingTimer);
            BranchB().SetTime(m_clipBOutTime + m_playingTimer);
        }
        m_transitionTimer += static_cast<double>(m_playerSpeed) * deltaTime;
    }
    // Not an else: a fade that ended just above sets branch A's time in the same tick.
    if (!m_crossfading) {
        auto a = BranchA();
        if (a.IsValid()) a.SetTime(m_playingTimer);
    }
    m_playingTimer += static_cast<double>(m_playerSpeed) * deltaTime;
    if (m_playableGraph.IsValid()) m_playableGraph.Evaluate(deltaTime);
}

// Sets the speed on the topmost playable that exists. SetPlayingValues calls it again for each
// newly built branch.
void AnimationPlayer::SetPlayerSpeed(float speed) {
    m_playerSpeed = speed;
    if (m_mixerPlayable.IsValid())
        m_mixerPlayable.SetSpeed(speed);
    else if (m_layerMixerAPlayable.IsValid())
        m_layerMixerAPlayable.SetSpeed(speed);
    else if (m_clipAPlayable.IsValid())
        m_clipAPlayable.SetSpeed(speed);
}

void AnimationPlayer::SetAnimTime(double time) {
    // While a clip is loading, the time becomes its start, to which StartClip adds the loading
    // time.
    if (m_quest.isValid) {
        m_quest.startTime = time;
        m_ext_quest.startTime = time;
    } else if (m_clipBPlayable.IsValid()) {
        m_clipBPlayable.SetTime(time);
    } else if (m_clipAPlayable.IsValid()) {
        m_clipAPlayable.SetTime(time);
    }
}

// Brings the other player to this one's position: no transition, replay forced, starting at the
// current time. An empty path means this player's own clips. Speed goes first, because the other
// player uses it to make up for its loading time.
void AnimationPlayer::SyncAnimPlayer(AnimationPlayer& other, const std::string& path,
                                     const std::string& extPath) const {
    other.SetPlayerSpeed(m_playerSpeed);
    const bool own = path.empty();
    const std::string main = own ? m_currAnimPath : path;
    const std::string ext = own ? m_currExtAnimPath : extPath;
    const auto start = static_cast<float>(m_playingTimer);
    if (ext.empty())
        other.PushAnimQuestAsync(main, 0, true, start);
    else
        other.PushAnimQuestAsyncWithExt(main, ext, 0, true, start);
}

void AnimationPlayer::RaiseFinished(const std::string& path) {
    // Set before the event, so a subscriber that pushes a request does not raise the same finish
    // again.
    m_currAnimFinished = true;
    const std::string copy = path;  // a subscriber may push a new request
    OnAnimFinished.Invoke(copy);
}

// Reports an unfinished animation while subscribers are still attached, then takes the graph apart
// and returns the clips. Calling it twice is harmless to the counts, as the second run finds them
// empty.
void AnimationPlayer::Dispose() {
    if (!m_currAnimFinished && !m_currAnimPath.empty()) RaiseFinished(m_currAnimPath);
    OnAnimFinished.Clear();
    DestroyIfValid(m_mixerPlayable);
    DestroyIfValid(m_clipAPlayable);
    DestroyIfValid(m_clipAExtPlayable);
    DestroyIfValid(m_layerMixerAPlayable);
    DestroyIfValid(m_clipBPlayable);
    DestroyIfValid(m_clipBExtPlayable);
    DestroyIfValid(m_layerMixerBPlayable);
    if (m_playableGraph.IsValid()) m_playableGraph.Destroy();
    m_animator = nullptr;
    m_alive = std::make_shared<AnimationPlayer*>(this);  // drops answers of requests made before
    __tempMainClip.reset();
    __tempExtClip.reset();
    auto counts = std::move(m_loadedCounter);
    m_loadedCounter.clear();
    // One unload per counted load: a path requested three times and never given back is unloaded
    // three times, including loads still under way.
    for (const auto& [path, n] : counts)
        for (int i = 0; i < n; ++i) IAnimationAssets::Current().UnloadAsset(path);
}

}  // namespace Framework::Animation
