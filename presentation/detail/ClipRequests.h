#pragma once
// Clip loads shared by the sound and music players: counted with the audio manager, answered
// only to the request that asked, and failures taken back and logged.
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Assets.h"

namespace Framework::Audio::detail {

using ClipHandler =
    std::function<void(const std::string& path, std::shared_ptr<OrlaxEngine::AudioClip> clip)>;

// Counts the load, then calls done once the clip arrives (at once when it is loaded already, or
// without a clip when the path is unknown), unless life has expired or *current no longer equals
// the serial it had when asked.
void RequestClipAsync(const std::string& path, const std::shared_ptr<char>& life, const unsigned* current,
                      ClipHandler done);
// Counts the load; null when it failed.
std::shared_ptr<OrlaxEngine::AudioClip> LoadClip(const std::string& path);
// False for a missing clip, whose load is then taken back and logged.
bool ClipArrived(const std::string& path, const std::shared_ptr<OrlaxEngine::AudioClip>& clip);

}  // namespace Framework::Audio::detail
