#pragma once
// The framework's analytics call for its own "Internal_" events. Records go to the back end
// installed with SetBackend (the platform SDK layer installs the real one); without one they
// are dropped. Safe from any thread; a failing back end never reaches the caller.
#include <functional>
#include <string>
#include <string_view>

namespace QVSDK {

class InternalGA {
public:
    // (eventType, logEventKey, jsonInfo)
    using Backend = std::function<void(const std::string&, const std::string&, const std::string&)>;

    // One record of type "TRACK" under the key, its data {"param":"<message>"}.
    static void GATrack(std::string_view logEventKey, std::string_view message) noexcept;

    static void SetBackend(Backend backend);
    static bool HasBackend();
};

}  // namespace QVSDK
