/*
 * Keeps a mixer's exposed parameters and moves them by direct sets or timed snapshot blends. Build
 * turns the stored lists into group and snapshot objects, which the find methods then search.
 * TransitionToSnapshots works out one target per parameter, and Advance, called each frame,
 * carries the values there. SetFloat and Advance both go through Write, which records real
 * changes.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/rendering/Recorder.h"

namespace OrlaxEngine {

AudioMixer::AudioMixer(std::string name) : Object(std::move(name)) {
    // Puts the mixer on the list AudioFrame advances; the list holds raw pointers, so the
    // destructor must take it off again.
    detail::TrackAudioMixer(this, true);
}
AudioMixer::~AudioMixer() {
    detail::TrackAudioMixer(this, false);
}

void AudioMixer::Build() {
    m_groups.clear();
    for (const std::string& path : groups) {
        const auto slash = path.rfind('/');
        // The object is named after the last path part: "Master/BGM" gives "BGM", and "Master"
        // stays whole.
        m_groups.push_back(std::make_shared<AudioMixerGroup>(
            slash == std::string::npos ? path : path.substr(slash + 1), path, this));
    }
    m_snapshots.clear();
    for (const std::string& s : snapshots) {
        auto snap = std::make_shared<AudioMixerSnapshot>(s, this);
        // A snapshot without stored values stays empty and so contributes nothing to a blend.
        if (auto it = snapshotValues.find(s); it != snapshotValues.end()) snap->values = it->second;
        m_snapshots.push_back(std::move(snap));
    }
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<std::shared_ptr<AudioMixerGroup>> out;
    for (const auto& g : m_groups)
        if (g->path.find(subPath) != std::string::npos) out.push_back(g);
    return out;
}

std::shared_ptr<AudioMixerSnapshot> AudioMixer::FindSnapshot(std::string_view name) const {
    for (const auto& s : m_snapshots)
        if (s->name() == name) return s;
    return nullptr;
}

void AudioMixer::Write(const std::string& name, float value) {
    auto it = parameters.find(name);
    // An unexposed name or an unchanged value leaves no record, so a blend that holds still adds
    // no lines.
    if (it == parameters.end() || it->second == value) return;
    it->second = value;
    Recorder::Add("audio", this->name(), "parameter", name + "=" + FloatText(value));
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    auto it = parameters.find(name);
    if (it == parameters.end()) return false;
    // Marks the parameter as set by hand, which keeps it out of transitions started later until
    // ClearFloat removes the mark.
    m_overrides.insert_or_assign(std::string(name), value);
    Write(it->first, value);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    auto it = parameters.find(name);
    if (it == parameters.end()) return false;
    value = it->second;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    auto it = m_overrides.find(name);
    if (it == m_overrides.end()) return false;
    m_overrides.erase(it);
    return true;
}

void AudioMixer::TransitionToSnapshots(const std::vector<std::shared_ptr<AudioMixerSnapshot>>& snaps,
                                       const std::vector<float>& weights, float timeToReach) {
    if (snaps.empty() || snaps.size() != weights.size()) return;
    std::map<std::string, float, std::less<>> sum, total;
    for (std::size_t i = 0; i < snaps.size(); ++i) {
        // Returns before any state changes, so a null entry leaves a running transition as it was.
        if (!snaps[i]) return;
        // A weight or time that is no number would write NaN into every blended parameter.
        const float w = std::isfinite(weights[i]) && weights[i] > 0 ? weights[i] : 0.0f;
        for (const auto& [p, v] : snaps[i]->values) {
            sum[p] += v * w;
            // Totals are kept per parameter, so a snapshot that does not set one has no pull on
            // it. With -10 at weight 1 and -20 at weight 3 the target is -70 / 4 = -17.5; if only
            // the first sets it, the target is -10.
            total[p] += w;
        }
    }
    Recorder::Add("audio", name(), "TransitionToSnapshots", [&] {
        std::string d;
        for (std::size_t i = 0; i < snaps.size(); ++i)
            d += (i ? ", " : "") + snaps[i]->name() + ":" + FloatText(weights[i]);
        return d + " over " + FloatText(timeToReach);
    }());
    m_transition = Transition{};
    for (const auto& [p, s] : sum) {
        if (!parameters.count(p) || total[p] <= 0 || m_overrides.count(p)) continue;
        // Starts from the current value, so a call made during another blend carries on without a
        // jump.
        m_transition.from[p] = parameters[p];
        m_transition.to[p] = s / total[p];
    }
    m_transition.duration = timeToReach > 0 ? timeToReach : 0.0f;
    m_transition.active = true;
    // A zero duration lands on the targets within this call instead of waiting for the next frame.
    if (m_transition.duration == 0) Advance(0);
}

void AudioMixer::Advance(float dt) {
    if (!m_transition.active) return;
    m_transition.elapsed += std::max(dt, 0.0f);
    const float t =
        m_transition.duration <= 0 ? 1.0f : std::min(m_transition.elapsed / m_transition.duration, 1.0f);
    for (const auto& [p, to] : m_transition.to)
        Write(p, m_transition.from[p] + (to - m_transition.from[p]) * t);
    if (t >= 1.0f) m_transition.active = false;
}

void AudioMixerSnapshot::TransitionTo(float timeToReach) {
    if (!m_mixer) return;
    // Looks itself up by name to get the shared pointer the call needs; if the mixer has no such
    // snapshot, the null entry makes the call do nothing.
    m_mixer->TransitionToSnapshots({m_mixer->FindSnapshot(name())}, {1.0f}, timeToReach);
}

}  // namespace OrlaxEngine
