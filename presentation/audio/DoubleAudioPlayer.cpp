/*
 * Plays a track on one of two audio sources and uses the other to cross-fade to the next. m_isA
 * names the current side; a switch with a transition flips it, so the new track fades in there
 * while the old side fades out. A request leaves the running track alone until its clip arrives in
 * OnClipRequestCallback, which chooses between cross-fade and direct switch. Both sides keep an
 * unscaled level, and Tick, which the owner must call, moves the levels and turns them into source
 * volumes. There is one playing clock, and it follows the newest track.
 */
#include "presentation/audio/DoubleAudioPlayer.h"

#include <algorithm>
#include <stdexcept>

#include "engine/runtime/Debug.h"
#include "presentation/audio/AudioManager.h"
#include "presentation/detail/ClipRequests.h"

namespace Framework::Audio {

using OrlaxEngine::AudioClip;
using OrlaxEngine::AudioClipPlayable;

DoubleAudioPlayer::DoubleAudioPlayer(OrlaxEngine::AudioSource* audioSourceA,
                                     OrlaxEngine::AudioSource* audioSourceB,
                                     std::shared_ptr<OrlaxEngine::AudioMixerGroup> audioMixer) {
    m_isA = true;
    if (!audioSourceA) throw std::invalid_argument("AudioPlayer audioSourceA can't be null.");
    if (!audioSourceB) throw std::invalid_argument("AudioPlayer audioSourceB can't be null.");
    m_audioSourceA = audioSourceA;
    m_audioSourceB = audioSourceB;
    audioSourceA->SetEnabled(false);
    audioSourceB->SetEnabled(false);
    // The group is optional. Both sources get the same one, which lets Tick apply a single scale
    // to both.
    if (audioMixer) {
        audioSourceA->outputAudioMixerGroup = audioMixer;
        audioSourceB->outputAudioMixerGroup = audioMixer;
    }
    m_playableGraph = OrlaxEngine::PlayableGraph::Create("DoubleAudioPlayer");
    m_playableGraph.SetTimeUpdateMode(OrlaxEngine::DirectorUpdateMode::GameTime);
    m_playableOutputA = OrlaxEngine::AudioPlayableOutput::Create(m_playableGraph, "AudioA", audioSourceA);
    m_playableOutputB = OrlaxEngine::AudioPlayableOutput::Create(m_playableGraph, "AudioB", audioSourceB);
}

DoubleAudioPlayer::~DoubleAudioPlayer() {
    Dispose();
}

void DoubleAudioPlayer::StartRequest(const std::string& audioPath, float transitionTime, bool looping,
                                     float volume, float speed, double startTime) {
    m_currAudioPath = audioPath;
    // The transition time is stored with the request because the fade begins when the clip
    // arrives, not when it is asked for.
    m_ctrlQuest = {true, volume, looping, speed, startTime, transitionTime, 0.0f};
    ++m_questSerial;
}

void DoubleAudioPlayer::PushAudioQuestAsync(const std::string& audioPath, float transitionTime, bool looping,
                                            float volume, float speed, double startTime) {
    StartRequest(audioPath, transitionTime, looping, volume, speed, startTime);
    detail::RequestClipAsync(audioPath, m_life, &m_questSerial,
                             [this](const std::string& path, std::shared_ptr<AudioClip> clip) {
                                 OnClipRequestCallback(path, std::move(clip));
                             });
}

std::shared_ptr<AudioClip> DoubleAudioPlayer::PushAudioQuest(const std::string& audioPath,
                                                             float transitionTime, bool looping, float volume,
                                                             float speed, double startTime) {
    StartRequest(audioPath, transitionTime, looping, volume, speed, startTime);
    // The clip goes through the same callback as an asynchronous one and has started when this
    // returns; a failed load is answered with null.
    std::shared_ptr<AudioClip> clip = detail::LoadClip(audioPath);
    OnClipRequestCallback(audioPath, clip);
    return clip;
}

void DoubleAudioPlayer::OnClipRequestCallback(const Framework::Asset::AssetRequestPtr& request) {
    if (!request) return;
    OnClipRequestCallback(request->path(), request->GetAsset<AudioClip>());
}

void DoubleAudioPlayer::OnClipRequestCallback(const std::string& audioPath, std::shared_ptr<AudioClip> clip) {
    if (!m_ctrlQuest.isValid || audioPath != m_currAudioPath) return;
    m_ctrlQuest.isValid = false;
    // A failed clip leaves the running track, its level and any fade as they are.
    if (!detail::ClipArrived(audioPath, clip)) return;
    const AudioCtrlQuest& q = m_ctrlQuest;
    // The track starts where it would be without the loading time: from 10 seconds at speed 2,
    // after waiting half a second, it starts at 11.
    const double start = q.time + static_cast<double>(q.speed) * q.loadingTimer;
    if (q.transitionTime > 0) {
        m_transitionTime = q.transitionTime;
        m_transitionTimer = 0;
        m_fadeInVolume = q.volume;
        // Must be read before m_isA flips. It is the level reached so far, not the volume once
        // asked for: a track that had faded in to 0.3 fades out from 0.3. With two sources, a
        // third track takes over the side that was still fading out.
        m_fadeOutVolume = Level(m_isA);
        m_isA = !m_isA;
        PlayAudio(std::move(clip), m_isA, q.looping, 0.0f, q.speed, start);
    } else {
        // A fade still running would otherwise leave the other track looping at the level it had reached.
        if (m_transitionTime > 0) {
            if (OrlaxEngine::AudioSource* outgoing = Source(!m_isA)) outgoing->SetEnabled(false);
            Level(!m_isA) = 0;
        }
        // Without a transition the side stays the same, and the new clip replaces the old one on
        // its source at full volume.
        m_transitionTime = -1;
        m_transitionTimer = 0;
        PlayAudio(std::move(clip), m_isA, q.looping, q.volume, q.speed, start);
    }
}

AudioClipPlayable DoubleAudioPlayer::clipPlayable(bool isA) const {
    const OrlaxEngine::AudioPlayableOutput& output = isA ? m_playableOutputA : m_playableOutputB;
    if (output.IsOutputNull()) return {};
    return AudioClipPlayable(output.GetSourcePlayable());
}

void DoubleAudioPlayer::PlayAudio(std::shared_ptr<AudioClip> clip, bool isA, bool looping, float volume,
                                  float speed, double time) {
    if (AudioClipPlayable old = clipPlayable(isA); old.IsValid()) old.Destroy();
    if (OrlaxEngine::AudioSource* source = Source(isA)) source->SetEnabled(true);
    // Each side remembers its own path, because m_currAudioPath moves on with the next request
    // while this track may still be heard.
    Level(isA) = volume;
    (isA ? m_pathA : m_pathB) = m_currAudioPath;
    const float length = clip ? clip->length : 0.0f;
    if (m_playableGraph.IsValid()) {
        AudioClipPlayable playable = AudioClipPlayable::Create(m_playableGraph, std::move(clip), looping);
        playable.SetSpeed(speed);
        playable.SetTime(time);
        (isA ? m_playableOutputA : m_playableOutputB).SetSourcePlayable(playable);
    }
    // The clock now belongs to this track; the end of an outgoing one-shot is no longer watched,
    // as its side is switched off when the fade ends.
    m_playingTimer = time;
    m_playingTime = length;
    m_speed = speed;
    m_looping = looping;
    if (m_playableGraph.IsValid()) m_playableGraph.Play();
}

bool DoubleAudioPlayer::Tick(float deltaTime) {
    // -1 means no transition runs: the levels are then left as the last switch set them.
    if (m_transitionTime > 0) {
        if (m_transitionTimer < m_transitionTime) m_transitionTimer += deltaTime;
        // The last step sets the exact target level, since the timer can overshoot the transition
        // time, and switches the silent side off so that Uses no longer counts its path.
        if (m_transitionTimer >= m_transitionTime) {
            if (OrlaxEngine::AudioSource* outgoing = Source(!m_isA)) outgoing->SetEnabled(false);
            Level(m_isA) = m_fadeInVolume;
            m_transitionTime = -1;
        } else {
            // After 0.5 of 2 seconds t is 0.25: a track fading in to 0.8 stands at 0.2, and one
            // fading out from 1 stands at 0.75.
            const float t = m_transitionTimer / m_transitionTime;
            Level(m_isA) = std::clamp(t, 0.0f, 1.0f) * m_fadeInVolume;
            Level(!m_isA) = std::clamp(1.0f - t, 0.0f, 1.0f) * m_fadeOutVolume;
        }
    }
    // The scale is read anew on each tick, so a changed group volume is heard without restarting
    // the track.
    const float scale = volume_scale();
    if (OrlaxEngine::AudioSource* a = m_audioSourceA.Get()) a->volume = m_audioSourceA_volume * scale;
    if (OrlaxEngine::AudioSource* b = m_audioSourceB.Get()) b->volume = m_audioSourceB_volume * scale;
    if (m_ctrlQuest.isValid) {
        // The playing clock rests while a clip loads. If the old one-shot ended in that time, Stop
        // would close the request and the new track would be lost.
        m_ctrlQuest.loadingTimer += deltaTime;
    } else if (m_playingTime > 0) {
        m_playingTimer += static_cast<double>(m_speed) * deltaTime;
        if (!m_looping && m_playingTimer >= m_playingTime) {
            Stop();
            return false;
        }
    }
    return true;
}

void DoubleAudioPlayer::FadeOut(float transitionTime) {
    // A track still loading would start after the fade and be heard at full volume.
    m_ctrlQuest.isValid = false;
    // A stopped track is no longer current, so asking for it again plays it.
    m_currAudioPath.clear();
    if (!(transitionTime > 0)) {  // also a time that is no number: such a fade would never end
        Stop();
        return;
    }
    // A fade-out is a cross-fade towards the other side with a target of 0, so Tick needs no extra
    // case and switches the faded side off at the end. From level 0.6 over 3 seconds, the level
    // after one second is 0.4.
    m_transitionTime = transitionTime;
    m_transitionTimer = 0;
    m_fadeInVolume = 0;
    m_fadeOutVolume = Level(m_isA);
    m_isA = !m_isA;
}

// Ends both sides at once, a running cross-fade included, and closes an open request so that its
// clip is not started later.
void DoubleAudioPlayer::Stop() {
    m_ctrlQuest.isValid = false;
    if (OrlaxEngine::AudioSource* a = m_audioSourceA.Get()) a->SetEnabled(false);
    if (OrlaxEngine::AudioSource* b = m_audioSourceB.Get()) b->SetEnabled(false);
    if (m_playableGraph.IsValid()) m_playableGraph.Stop();
}

float DoubleAudioPlayer::volume_scale() const {
    OrlaxEngine::AudioSource* source = Source(m_isA);
    if (!source) return 0;
    return AudioManager::SourceVolumeScale(*source);
}

// Counts a path that is still loading and, during a cross-fade, the paths of both sides. The
// stored paths are not cleared when a side stops, so the source's switch decides.
bool DoubleAudioPlayer::Uses(const std::string& path) const {
    if (m_ctrlQuest.isValid && path == m_currAudioPath) return true;
    OrlaxEngine::AudioSource* a = m_audioSourceA.Get();
    OrlaxEngine::AudioSource* b = m_audioSourceB.Get();
    return (a && a->enabled() && m_pathA == path) || (b && b->enabled() && m_pathB == path);
}

void DoubleAudioPlayer::Dispose() {
    // Expires the token that pending completions check, before the graph and sources they would
    // touch are destroyed. The destructor may follow an explicit call; the checks below then find
    // nothing left to destroy.
    m_life.reset();
    if (m_playableGraph.IsValid()) m_playableGraph.Destroy();
    if (OrlaxEngine::AudioSource* a = m_audioSourceA.Get()) OrlaxEngine::Object::DestroyImmediate(a);
    if (OrlaxEngine::AudioSource* b = m_audioSourceB.Get()) OrlaxEngine::Object::DestroyImmediate(b);
    m_audioSourceA.Reset();
    m_audioSourceB.Reset();
}

}  // namespace Framework::Audio
