// The settings file "settings.ini" as the game object loads it at start. Loading never escapes;
// the volumes it leaves are within 0..1 (a damaged file gives the defaults); the file it leaves,
// or the one SaveSettingData writes, loads again to the same settings, and the quick BGM read of
// the updater agrees with the full load.
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "core/settings/CGameSetting.h"
#include "engine/runtime/Application.h"

using Gameplay::CGameSetting;

namespace {

struct Snapshot {
    float effect, bgm, voice;
    bool touch, powerSave;
    bool operator==(const Snapshot& o) const {
        return std::memcmp(&effect, &o.effect, sizeof effect) == 0 &&
               std::memcmp(&bgm, &o.bgm, sizeof bgm) == 0 &&
               std::memcmp(&voice, &o.voice, sizeof voice) == 0 && touch == o.touch &&
               powerSave == o.powerSave;
    }
};

Snapshot Take() {
    return {CGameSetting::Volume_Effect, CGameSetting::Volume_BGM, CGameSetting::Volume_Voice,
            CGameSetting::ShowTouchSfx, CGameSetting::PowerSaveMode};
}

bool InRange(float v) {
    return v >= 0.0f && v <= 1.0f;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    const fs::path data = fuzz::Scratch() / "data";
    fs::create_directories(data);
    OrlaxEngine::Application::SetPersistentDataPath(data.string());
    CGameSetting::IniFilePath() = (data / "settings.ini").string();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteFile(CGameSetting::IniFilePath(), fuzz::AsText(data, size));
    CGameSetting::LoadSettingData();
    const Snapshot loaded = Take();
    fuzz::Check(InRange(loaded.effect) && InRange(loaded.bgm) && InRange(loaded.voice),
                "a loaded volume outside 0..1");
    fuzz::Check(CGameSetting::SaveSettingData(), "the settings cannot be saved");
    fuzz::Check(CGameSetting::JustSeekBGMVolumeFromIniFile() == loaded.bgm, "the quick BGM read disagrees");
    CGameSetting::LoadSettingData();
    fuzz::Check(Take() == loaded, "written settings load again different");
    return 0;
}
