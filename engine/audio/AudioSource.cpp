/*
 * Keeps the play state of audio sources and runs the per-frame audio step for sources and mixers.
 * Both enter themselves in one shared world, and the first to do so registers AudioFrame as a
 * presentation service. Each frame AudioFrame advances the mixers, then the sources, and records a
 * source's state text when it differs from the last one recorded.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <vector>

#include "engine/detail/FrameServices.h"
#include "engine/rendering/Recorder.h"
#include "engine/runtime/Time.h"

namespace OrlaxEngine {

void AudioFrame();

namespace {
struct AudioWorld {
    std::vector<AudioSource*> sources;
    std::vector<AudioMixer*> mixers;
    bool registered = false;
};
// Never destroyed: sources whose objects were destroyed without a frame are freed when the
// player shuts down, which may be after this file's statics are gone.
AudioWorld& W() {
    static AudioWorld* w = new AudioWorld;
    return *w;
}
void EnsureRegistered() {
    auto& w = W();
    if (w.registered) return;
    w.registered = true;
    detail::RegisterFrameService(detail::FramePhase::Presentation, [] { AudioFrame(); });
}
}  // namespace

void AudioFrame() {
    auto& w = W();
    const float dt = Time::unscaledDeltaTime();
    // Walks a copy, so a change to the list during the loop does not invalidate the iteration; the
    // sources below are handled alike.
    for (AudioMixer* m : std::vector<AudioMixer*>(w.mixers)) m->Advance(dt);
    const bool recording = Recorder::Enabled();
    for (AudioSource* s : std::vector<AudioSource*>(w.sources)) {
        s->Advance(dt);
        if (!recording) continue;
        std::string state = s->StateText();
        // The last text starts empty, so a new source is recorded on its first recorded frame. It
        // is not updated while recording is off, so a change made then shows up once recording
        // resumes.
        if (state != s->m_lastState) {
            Recorder::Add("audio", s->name(), "source", state);
            s->m_lastState = std::move(state);
        }
    }
}

namespace detail {
void TrackAudioMixer(AudioMixer* mixer, bool alive) {
    auto& w = W();
    if (alive) {
        EnsureRegistered();
        w.mixers.push_back(mixer);
    } else {
        std::erase(w.mixers, mixer);
    }
}
}  // namespace detail

AudioSource::AudioSource() {
    EnsureRegistered();
    W().sources.push_back(this);
}

AudioSource::~AudioSource() {
    std::erase(W().sources, this);
}

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

void AudioSource::Play() {
    // Starts from the beginning even when already playing or paused.
    m_playing = true;
    m_paused = false;
    m_time = 0;
}

void AudioSource::Stop() {
    m_playing = false;
    m_paused = false;
    m_time = 0;
}

void AudioSource::Pause() {
    // Leaves m_playing and the position alone, so UnPause resumes where the source stopped.
    m_paused = true;
}
void AudioSource::UnPause() {
    m_paused = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    // Only writes a record; the source's own clip, position and play state stay as they are.
    Recorder::Add("audio", name(), "PlayOneShot",
                  (oneShot ? oneShot->name() : std::string("none")) + " " + FloatText(volumeScale));
}

void AudioSource::Advance(float dt) {
    // In a frame where a graph set the position, moving it again here would count the time twice.
    if (!isPlaying() || !clip || m_drivenFrame == Time::frameCount()) return;
    m_time += dt * pitch;
    // Without a positive length there is no end to reach, so the source keeps playing.
    if (clip->length <= 0) return;
    if (m_time >= clip->length) {
        if (loop)
            m_time = std::fmod(m_time, clip->length);
        else
            Stop();
    }
}

void AudioSource::DriveFromGraph(std::shared_ptr<AudioClip> c, double localTime, bool playing) {
    clip = std::move(c);
    // Holds for this frame only; in a later frame without a new call, Advance moves the position
    // itself again.
    m_drivenFrame = Time::frameCount();
    m_time = static_cast<float>(localTime);
    m_playing = playing;
    m_paused = false;
}

// The position is left out, since it would make nearly every playing frame a new record. A paused
// source reads as stopped.
std::string AudioSource::StateText() const {
    std::string s = isActiveAndEnabled() ? "enabled" : "disabled";
    s += isPlaying() ? " playing " : " stopped ";
    s += clip ? clip->name() : std::string("none");
    s += " volume " + FloatText(volume) + " pitch " + FloatText(pitch);
    if (loop) s += " loop";
    if (mute) s += " mute";
    s += " group " + (outputAudioMixerGroup ? outputAudioMixerGroup->path : std::string("none"));
    return s;
}

}  // namespace OrlaxEngine
