/*
 * Declares a player that holds one playable graph with its output, a mixer, and two clip branches,
 * A and B, each able to carry an ext clip through its own layer mixer. Requests enter through the
 * four Push methods, which take one path or a pair and load either at once or by a later answer.
 * The quest settings, the request number and the temporary clips carry a request across the wait
 * for its clips. Tick takes the frame time, so whoever owns the player has to call it.
 */
#pragma once
// Plays animation clips on a model without the animator's state machine: one manually updated
// playable graph per player, a main clip with an optional additive ext clip, plain starts and
// cross-fades. Every request counts one reference per path; all are given back at Dispose.
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Playables.h"
#include "engine/events/Event.h"

namespace Framework::Animation {

// Settings of one request, kept apart from its clip. A default-built quest is not valid, so its
// zero times carry no meaning until isValid is set.
struct AnimCtrlQuest {
    bool isValid = false;
    float transitionTime = 0;
    double startTime = 0;
    float loadingTimer = 0;
};

class AnimationPlayer {
public:
    AnimationPlayer(OrlaxEngine::Animator* animator, const std::string& graphName);
    // A copy would hold the same graph handles and a second set of reference counts, so the same
    // loads could be given back twice.
    AnimationPlayer(const AnimationPlayer&) = delete;
    AnimationPlayer& operator=(const AnimationPlayer&) = delete;
    ~AnimationPlayer();

    OrlaxEngine::Event<const std::string&> OnAnimFinished;

    void PushAnimQuest(const std::string& path, float transitionTime, bool replaySelf, float startTime);
    void PushAnimQuestAsync(const std::string& path, float transitionTime, bool replaySelf, float startTime);
    void PushAnimQuestWithExt(const std::string& path, const std::string& extPath, float transitionTime,
                              bool replaySelf, float startTime);
    void PushAnimQuestAsyncWithExt(const std::string& path, const std::string& extPath, float transitionTime,
                                   bool replaySelf, float startTime);
    void Tick(float deltaTime);
    void SetPlayerSpeed(float speed);
    void SetAnimTime(double time);
    // Compares the whole path exactly, including case. While no path is current, an empty argument
    // matches.
    bool IsCurrAnim(const std::string& path) const { return path == m_currAnimPath; }
    // Refers to the member itself, so the text changes with the current path. A caller that needs
    // the old path later must copy it.
    const std::string& GetCurrAnimPath() const { return m_currAnimPath; }
    bool IsAnimFinished() const { return m_currAnimFinished; }
    // Const for this player: the state it changes belongs to the other one, which is taken by
    // non-const reference.
    void SyncAnimPlayer(AnimationPlayer& other, const std::string& path, const std::string& extPath) const;
    void Dispose();

    // For tests and tools: the graph's state.
    const OrlaxEngine::PlayableGraph& graph() const { return m_playableGraph; }
    // These references point into the player and must not outlive it.
    const OrlaxEngine::AnimationPlayableOutput& output() const { return m_playableOutput; }
    const OrlaxEngine::AnimationMixerPlayable& mixer() const { return m_mixerPlayable; }
    const OrlaxEngine::AnimationClipPlayable& clipA() const { return m_clipAPlayable; }
    const OrlaxEngine::AnimationClipPlayable& clipAExt() const { return m_clipAExtPlayable; }
    const OrlaxEngine::AnimationClipPlayable& clipB() const { return m_clipBPlayable; }
    double playingTimer() const { return m_playingTimer; }
    bool crossfading() const { return m_crossfading; }
    const std::map<std::string, int>& loadedCounter() const { return m_loadedCounter; }

private:
    using ClipPtr = std::shared_ptr<OrlaxEngine::AnimationClip>;

    // extPath is a pointer so that null can stand for a request without an ext clip, which a
    // reference could not express.
    bool BeginRequest(const std::string& path, const std::string* extPath, float transitionTime,
                      bool replaySelf, float startTime);
    ClipPtr LoadSync(const std::string& path);
    // Unscoped, so its values convert without a cast to the int part of the loading methods below.
    enum Part { Single, Main, Ext };
    void LoadAsync(const std::string& path, int part, std::uint64_t request);
    // Carries the number of the request that asked, so an answer can be compared with m_request
    // and told apart from one belonging to a newer request.
    void OnAsyncAnswer(const std::string& path, int part, std::uint64_t request, ClipPtr clip);
    void OnClipLoaded(const std::string& path, ClipPtr clip);
    void GoOnWithPair(ClipPtr clip, ClipPtr extClip);
    void StartClip(ClipPtr clip, ClipPtr extClip);
    void GiveBack(const std::string& path, bool unload);
    void Play(ClipPtr clip, ClipPtr extClip, double startTime);
    void CrossFade(ClipPtr clip, ClipPtr extClip, double transitionTime, double startTime);
    void BuildBranchA(ClipPtr clip, ClipPtr extClip);
    OrlaxEngine::Playable BranchA() const;
    OrlaxEngine::Playable BranchB() const;
    void SetPlayingValues(const ClipPtr& clip, double startTime, bool crossfading);
    void DestroyBranchB();
    void RaiseFinished(const std::string& path);

    // A raw pointer: holding it does not keep the animator alive.
    OrlaxEngine::Animator* m_animator = nullptr;
    OrlaxEngine::PlayableGraph m_playableGraph;
    OrlaxEngine::AnimationPlayableOutput m_playableOutput;
    OrlaxEngine::AnimationClipPlayable m_clipAPlayable, m_clipAExtPlayable;
    OrlaxEngine::AnimationLayerMixerPlayable m_layerMixerAPlayable;
    OrlaxEngine::AnimationClipPlayable m_clipBPlayable, m_clipBExtPlayable;
    OrlaxEngine::AnimationLayerMixerPlayable m_layerMixerBPlayable;
    OrlaxEngine::AnimationMixerPlayable m_mixerPlayable;
    double m_transitionTime = 0;
    double m_transitionTimer = 0;
    double m_clipBOutTime = 0;
    bool m_crossfading = false;
    std::string m_currAnimPath, m_currExtAnimPath;
    AnimCtrlQuest m_quest, m_ext_quest;
    float m_playerSpeed = 1;
    double m_playingTime = 0;
    double m_playingTimer = 0;
    bool m_currAnimLooping = false;
    bool m_currAnimFinished = false;
    // The clip of an asynchronous pair that arrived first, tied to the request that filled it.
    ClipPtr __tempMainClip, __tempExtClip;
    std::uint64_t m_request = 0;  // bumped by every accepted request
    std::map<std::string, int> m_loadedCounter;
    // Answers arriving after Dispose (or after the player is gone) are dropped.
    std::shared_ptr<AnimationPlayer*> m_alive;
};

}  // namespace Framework::Animation
