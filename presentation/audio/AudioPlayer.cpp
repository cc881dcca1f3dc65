/*
 * Turns a path into one sound on one audio source. A request is noted in m_ctrlQuest, its clip
 * comes in at once or later through OnClipRequestCallback, and PlayAudio puts it into the playable
 * graph. From then on the owner has to call Tick: it counts the waiting time, moves the playing
 * clock, writes the volume and reports false when the sound is over. The clock pair m_playingTimer
 * and m_playingTime measures the clip at first, and the fade once FadeOut has started one.
 */
#include "presentation/audio/AudioPlayer.h"

#include <algorithm>
#include <stdexcept>

#include "core/reflection/Format.h"
#include "engine/runtime/Debug.h"
#include "presentation/audio/AudioManager.h"
#include "presentation/detail/ClipRequests.h"

namespace Framework::Audio {

using OrlaxEngine::AudioClip;
using OrlaxEngine::AudioClipPlayable;

AudioPlayer::AudioPlayer(OrlaxEngine::AudioSource* audioSource) {
    m_playerSpeed = 1;
    if (!audioSource) throw std::invalid_argument("AudioPlayer audioSource can't be null.");
    m_audioSource = audioSource;
    // The source stays off until PlayAudio switches it on; Uses reads this switch to tell a
    // playing sound from an idle player.
    audioSource->SetEnabled(false);
    m_playableGraph = OrlaxEngine::PlayableGraph::Create("AudioPlayer");
    m_playableGraph.SetTimeUpdateMode(OrlaxEngine::DirectorUpdateMode::GameTime);
    m_playableOutput = OrlaxEngine::AudioPlayableOutput::Create(m_playableGraph, "Audio", audioSource);
}

AudioPlayer::~AudioPlayer() {
    Dispose();
}

// Replaces an open request, with the waiting time back at zero, and clears m_ended so that a
// player whose last clip failed ticks as alive again. The path alone could not tell two requests
// for the same clip apart, hence the serial.
void AudioPlayer::StartRequest(const std::string& audioPath, bool looping, float volume, float speed,
                               double startTime) {
    m_currAudioPath = audioPath;
    m_ctrlQuest = {true, volume, looping, speed, startTime, 0.0f};
    m_ended = false;
    ++m_questSerial;
}

void AudioPlayer::PushAnimQuestAsync(const std::string& audioPath, bool looping, float volume, float speed,
                                     double startTime) {
    StartRequest(audioPath, looping, volume, speed, startTime);
    detail::RequestClipAsync(audioPath, m_life, &m_questSerial,
                             [this](const std::string& path, std::shared_ptr<AudioClip> clip) {
                                 OnClipRequestCallback(path, std::move(clip));
                             });
}

// The clip is handled before this returns, so no waiting time is added and the sound starts
// exactly at startTime. After a failed load the next Tick returns false.
void AudioPlayer::PushAudioQuest(const std::string& audioPath, bool looping, float volume, float speed,
                                 double startTime) {
    StartRequest(audioPath, looping, volume, speed, startTime);
    OnClipRequestCallback(audioPath, detail::LoadClip(audioPath));
}

void AudioPlayer::OnClipRequestCallback(const Framework::Asset::AssetRequestPtr& request) {
    if (!request) return;
    OnClipRequestCallback(request->path(), request->GetAsset<AudioClip>());
}

void AudioPlayer::OnClipRequestCallback(const std::string& audioPath, std::shared_ptr<AudioClip> clip) {
    // The request may have been closed by Stop, or the player may have moved on to another path;
    // the clip is dropped in both cases.
    if (!m_ctrlQuest.isValid || audioPath != m_currAudioPath) return;
    m_ctrlQuest.isValid = false;
    if (!detail::ClipArrived(audioPath, clip)) {
        m_ended = true;
        return;
    }
    const AudioCtrlQuest& q = m_ctrlQuest;
    // The start position skips what would have been heard during loading. With time 2, speed 1.5,
    // player speed 1 and 0.4 seconds of waiting, the clip starts at 2 + 1.5 * 0.4 = 2.6 seconds.
    PlayAudio(std::move(clip), q.looping, q.volume, q.speed,
              q.time + static_cast<double>(q.speed) * q.loadingTimer * m_playerSpeed);
}

AudioClipPlayable AudioPlayer::clipPlayable() const {
    if (m_playableOutput.IsOutputNull()) return {};
    return AudioClipPlayable(m_playableOutput.GetSourcePlayable());
}

void AudioPlayer::PlayAudio(std::shared_ptr<AudioClip> clip, bool looping, float volume, float speed,
                            double time) {
    // The playable of the previous clip belongs to the graph, not to the output, so it is
    // destroyed here before the output gets its new one.
    if (AudioClipPlayable old = clipPlayable(); old.IsValid()) old.Destroy();
    OrlaxEngine::AudioSource* source = m_audioSource.Get();
    if (source) {
        source->SetEnabled(true);
        source->volume = volume_scale() * volume;
    }
    const float length = clip ? clip->length : 0.0f;
    if (m_playableGraph.IsValid()) {
        AudioClipPlayable playable = AudioClipPlayable::Create(m_playableGraph, clip, looping);
        playable.SetSpeed(m_playerSpeed * speed);
        playable.SetTime(time);
        m_playableOutput.SetSourcePlayable(playable);
    }
    // The clock starts at the clip position, not at zero, so it can be compared with the clip's
    // length. A one-shot of 3 seconds started at 1 with speed 2 ends after one second of ticks.
    // Without a clip the length is 0 and Tick finds no end.
    m_playingTimer = time;
    m_clipSpeed = speed;
    m_looping = looping;
    m_volume = volume;
    m_fadingOut = false;
    m_playingTime = length;
    m_fadingVolumeScale = 1;
    if (m_playableGraph.IsValid()) m_playableGraph.Play();
    if (DebugLog) {
        const Framework::Value args[] = {Framework::Value(m_currAudioPath), Framework::Value(length),
                                         Framework::Value(looping ? "True" : "False")};
        OrlaxEngine::Debug::Log(
            Framework::Format("<color=#7FB7FF> PlayAudio:{0},  time:{1}, looping:{2} </color>", args));
    }
}

bool AudioPlayer::Tick(float deltaTime) {
    // During a fade the clock runs from 0 to the fade time: 0.5 of 2 seconds gives a scale of
    // 0.75. FadeOut refuses times of zero or less, so the division has a positive divisor.
    if (m_fadingOut)
        m_fadingVolumeScale = 1.0f - static_cast<float>(std::min(m_playingTimer / m_playingTime, 1.0));
    if (OrlaxEngine::AudioSource* source = m_audioSource.Get())
        source->volume = m_volume * volume_scale() * m_fadingVolumeScale;
    if (m_ended) return false;
    if (m_ctrlQuest.isValid) {
        // Waiting is counted in plain seconds; the speeds are applied once, when the clip arrives.
        m_ctrlQuest.loadingTimer += deltaTime;
        return true;
    }
    if (m_playingTime > 0) {
        m_playingTimer += static_cast<double>(m_clipSpeed) * deltaTime * m_playerSpeed;
        if (!m_looping && m_playingTimer >= m_playingTime) {
            Stop();
            return false;
        }
    }
    return true;
}

void AudioPlayer::FadeOut(float transTime) {
    if (m_fadingOut) return;
    if (m_ctrlQuest.isValid || transTime <= 0) {
        // Nothing heard yet, or nothing to fade over: the sound ends now.
        Stop();
        // Stop does not set this flag. Without it Tick could go on returning true for a sound that
        // never got a clip.
        m_ended = true;
        return;
    }
    // Tick ends only sounds that do not loop, so a looping sound must lose its loop for the fade
    // to finish. The clock is then set up anew for the fade and no longer tells the clip position.
    m_looping = false;
    m_fadingOut = true;
    m_fadingVolumeScale = 1;
    m_playingTime = transTime;
    m_playingTimer = 0;
}

void AudioPlayer::Stop() {
    // Closing the request makes a clip that is still loading bounce off OnClipRequestCallback.
    m_ctrlQuest.isValid = false;
    if (m_playableGraph.IsValid()) m_playableGraph.Stop();
    if (OrlaxEngine::AudioSource* source = m_audioSource.Get()) source->SetEnabled(false);
    if (OnStop.Count() > 0) OnStop.Invoke(ID);
    // Listeners belong to one sound: emptied here, they are not called again when the player is
    // reused.
    OnStop.Clear();
}

// The playable's speed is the product of player speed and clip speed, or 0 while paused. With no
// clip yet just the field changes, and PlayAudio applies it later.
void AudioPlayer::SetPlayerSpeed(float speed) {
    if (speed == m_playerSpeed) return;
    m_playerSpeed = speed;
    if (AudioClipPlayable p = clipPlayable(); p.IsValid())
        p.SetSpeed(m_playerSpeed * m_clipSpeed * (m_paused ? 0 : 1));
}

void AudioPlayer::SetPlayerPaused(bool paused) {
    if (paused == m_paused) return;
    m_paused = paused;
    if (AudioClipPlayable p = clipPlayable(); p.IsValid())
        p.SetSpeed(m_playerSpeed * m_clipSpeed * (m_paused ? 0 : 1));
}

void AudioPlayer::SetAudioMixer(std::shared_ptr<OrlaxEngine::AudioMixerGroup> group) {
    if (OrlaxEngine::AudioSource* source = m_audioSource.Get())
        source->outputAudioMixerGroup = std::move(group);
}

std::string AudioPlayer::groupName() const {
    OrlaxEngine::AudioSource* source = m_audioSource.Get();
    if (!source || !source->outputAudioMixerGroup) return {};
    return source->outputAudioMixerGroup->name();
}

float AudioPlayer::volume_scale() const {
    OrlaxEngine::AudioSource* source = m_audioSource.Get();
    if (!source) return 0;
    return AudioManager::SourceVolumeScale(*source);
}

bool AudioPlayer::Uses(const std::string& path) const {
    if (path != m_currAudioPath) return false;
    OrlaxEngine::AudioSource* source = m_audioSource.Get();
    // The path is kept after Stop, so a match is not enough: a request must be open or the source
    // switched on.
    return m_ctrlQuest.isValid || (source && source->enabled());
}

void AudioPlayer::Dispose() {
    // The life token goes first, so that completions find it expired before the graph and the
    // source are gone.
    m_life.reset();
    if (m_playableGraph.IsValid()) m_playableGraph.Destroy();
    if (OrlaxEngine::AudioSource* source = m_audioSource.Get()) OrlaxEngine::Object::DestroyImmediate(source);
    m_audioSource.Reset();
}

}  // namespace Framework::Audio
