#pragma once
// Animated values as channels keyed by (object path below the root, property), what clips
// sample, mixers blend and animation outputs write into the scene.
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace OrlaxEngine {
class AnimationClip;
class Transform;
}  // namespace OrlaxEngine

namespace OrlaxEngine::detail {

std::string ChannelKey(std::string_view path, std::string_view property);
std::pair<std::string_view, std::string_view> SplitChannel(std::string_view key);

struct Pose {
    std::map<std::string, float, std::less<>> channels;
    bool Has(std::string_view key) const { return channels.count(key) != 0; }
};

void SampleClip(const AnimationClip& clip, double localTime, Pose& out);

// The scene's current value of a channel below root (generic properties read 0).
float SceneValue(Transform* root, std::string_view key);

// Writes the pose into the objects below root, blended over their current values by weight.
// Generic properties go to generic (when given).
void ApplyPose(const Pose& pose, Transform* root, std::map<std::string, float, std::less<>>* generic,
               float weight);

}  // namespace OrlaxEngine::detail
