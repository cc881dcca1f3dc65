#pragma once
// Names of the mixer groups and snapshots of the game's mixer asset.

namespace Framework::Audio {

struct AudioGroupName {
    static constexpr const char* Master = "Master";
    static constexpr const char* BGM = "BGM";
    static constexpr const char* Effect = "Effect";
    static constexpr const char* UI = "UI";
    static constexpr const char* Environmental = "Environmental";
    static constexpr const char* Voice = "Voice";
};

struct AudioSnapshotName {
    static constexpr const char* UI_Common = "UI_Common";
    static constexpr const char* Battle_Common = "Battle_Common";
    static constexpr const char* Battle_Ult = "Battle_Ult";
};

}  // namespace Framework::Audio
