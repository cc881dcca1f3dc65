#pragma once
// What the game settings need of the audio manager: the volume scale of a named mixer group.
// The audio manager installs itself as the current mixer when it is made; until then volume
// changes reach no mixer (the settings keep them and apply them again on ApplySettings).
#include <string_view>

namespace Framework::Audio {

class IAudioMixer {
public:
    virtual ~IAudioMixer() = default;
    // True when the group exists and took the scale.
    virtual bool SetVolumeScale(std::string_view mixerGroupName, float scale) = 0;

    // Main thread only. The mixer must outlive its installation (install nullptr before it goes).
    static IAudioMixer* Current() noexcept { return s_current; }
    static void SetCurrent(IAudioMixer* mixer) noexcept { s_current = mixer; }

private:
    static inline IAudioMixer* s_current = nullptr;
};

}  // namespace Framework::Audio
