#pragma once
// The audio mixer: groups by path, snapshots of exposed parameter values, weighted snapshot
// transitions advanced in real (unscaled) time each frame, and exposed float parameters.
// Nothing is heard: the presentation phase records every parameter change with its frame on the
// "audio" channel.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/objects/Object.h"

namespace OrlaxEngine {

class AudioMixer;

class AudioMixerGroup : public Object {
public:
    AudioMixerGroup(std::string name, std::string path, AudioMixer* mixer)
        : Object(std::move(name)), path(std::move(path)), m_mixer(mixer) {}
    std::string path;  // from the root: "Master/BGM"
    AudioMixer* audioMixer() const { return m_mixer; }

private:
    AudioMixer* m_mixer;
};

class AudioMixerSnapshot : public Object {
public:
    AudioMixerSnapshot(std::string name, AudioMixer* mixer) : Object(std::move(name)), m_mixer(mixer) {}
    std::map<std::string, float, std::less<>> values;  // exposed parameter values it sets
    AudioMixer* audioMixer() const { return m_mixer; }
    void TransitionTo(float timeToReach);

private:
    AudioMixer* m_mixer;
};

class AudioMixer : public Object {
public:
    explicit AudioMixer(std::string name);
    ~AudioMixer() override;

    // Record fields as a bundle stores them; Build() makes the group and snapshot objects.
    std::vector<std::string> groups;     // paths: "Master", "Master/BGM"
    std::vector<std::string> snapshots;  // names
    std::map<std::string, std::map<std::string, float, std::less<>>, std::less<>> snapshotValues;
    std::map<std::string, float, std::less<>> parameters;  // exposed parameters
    void Build();

    // Groups whose path contains subPath, in stored order ("" gives all).
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath) const;
    std::shared_ptr<AudioMixerSnapshot> FindSnapshot(std::string_view name) const;
    bool HasSnapshot(std::string_view name) const { return FindSnapshot(name) != nullptr; }

    bool SetFloat(std::string_view name, float value);  // false when not exposed
    bool GetFloat(std::string_view name, float& value) const;
    bool ClearFloat(std::string_view name);  // back to the snapshot's value

    // Blends to the snapshots with the weights (normalised) over timeToReach seconds; a
    // parameter no snapshot sets keeps its value. Mismatched lists do nothing.
    void TransitionToSnapshots(const std::vector<std::shared_ptr<AudioMixerSnapshot>>& snaps,
                               const std::vector<float>& weights, float timeToReach);
    bool inTransition() const { return m_transition.active; }
    // Advances a running transition by dt seconds; the player does it every frame.
    void Advance(float dt);

private:
    std::vector<std::shared_ptr<AudioMixerGroup>> m_groups;
    std::vector<std::shared_ptr<AudioMixerSnapshot>> m_snapshots;
    struct Transition {
        bool active = false;
        float duration = 0, elapsed = 0;
        std::map<std::string, float, std::less<>> from, to;
    } m_transition;
    std::map<std::string, float, std::less<>> m_overrides;  // SetFloat values
    void Write(const std::string& name, float value);
};

}  // namespace OrlaxEngine
