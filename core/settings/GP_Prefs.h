#pragma once
// Per-character battle preferences in the engine's key-value store. Keys carry the id of the
// character playing at the moment of each call (the script global "game_character_id", or
// "none" before one is known). Main thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/util/Singleton.h"

namespace Gameplay {

class GP_Prefs : public Framework::Utils::NonOrlax::Singleton<GP_Prefs> {
public:
    // Battle tags whose auto-cast keys get the prefix "SP_".
    std::vector<std::string> SP_GP_STATES;

    // The keys, for the current character.
    std::string BATTLE_SPEED_LEVEL() const;  // "BATTLE_SPEED_LEVEL_" + c
    static std::string TOTAL_AUTO_CAST_ULT() { return "TOTAL_AUTO_CAST_ULT"; }
    std::string BATTLE_UIL_MODE() const;       // "BATTLE_UIL_MODE" + c
    std::string SINGLE_AUTO_CAST_ULT() const;  // "SINGLE_AUTO_CAST_ULT" + c
    std::string FIRST_TIME_PUSH_TIME_SCALE_BTN_IN_STAGE()
        const;  // "FIRST_TIME_PUSH_BATTLE_SPEED_BTN_IN_STAGE_" + c
    std::string FIRST_TIME_PUSH_AUTO_ULT_BTN_IN_STAGE() const;
    std::string FIRST_TIME_PUSH_ULT_CAMERA_BTN_IN_STAGE() const;

    // The stored level, at least 1000.
    int speedLevel() const;
    void SetSpeedLevel(int value);
    bool totalAutoCastUlt() const;  // missing: false
    void SetTotalAutoCastUlt(bool value);
    bool battleUltMode() const;  // missing: true
    void SetBattleUltMode(bool value);
    int firstTimePushTimeScaleBtn() const;
    void SetFirstTimePushTimeScaleBtn(int value);
    int firstTimePushAutoUltBtn() const;
    void SetFirstTimePushAutoUltBtn(int value);
    int firstTimePushUltCameraBtn() const;
    void SetFirstTimePushUltCameraBtn(int value);

    // Missing counts as on.
    bool IsActorAutoCastUlt(int actorTpID, std::string_view battleTag) const;
    void SetActorAutoCastUlt(int actorTpID, bool isOn, std::string_view battleTag);

    // With charDomain the key is key + "_" + the current character id.
    void SetCustomInt(std::string_view key, int value, bool charDomain);
    int GetCustomInt(std::string_view key, bool charDomain) const;
    void SetCustomString(std::string_view key, std::string_view value, bool charDomain);
    std::string GetCustomString(std::string_view key, bool charDomain) const;

    // Empties the whole key-value store, the keys of other parts of the client included.
    void ClearAll();
    // Nothing: the instance stays.
    void Dispose() override {}

    // Where the current character id comes from (the Lua host installs it); "none" without one.
    static void SetCharIdSource(std::function<std::string()> source);
    static std::string CharId();

private:
    friend class Framework::Utils::NonOrlax::Singleton<GP_Prefs>;
    GP_Prefs();

    std::string ActorKey(int actorTpID, std::string_view battleTag) const;
    std::string CustomKey(std::string_view key, bool charDomain) const;
    void SetInt(const std::string& key, int value);
    void SetString(const std::string& key, std::string_view value);
};

}  // namespace Gameplay
