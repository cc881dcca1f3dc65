/*
 * Builds preference keys and passes reads and writes straight to PlayerPrefs, keeping no copy of
 * the values. Apart from the total auto-cast key and custom keys without charDomain, keys include
 * the id CharId returns at that moment, so a change of character takes effect on the next call.
 * Getters supply the default for a missing key and turn stored integers into flags. Creating the
 * instance can itself write to the store, because the constructor seeds two keys.
 */
#include "core/settings/GP_Prefs.h"

#include <algorithm>

#include "engine/runtime/PlayerPrefs.h"

namespace Gameplay {
namespace {

using OrlaxEngine::PlayerPrefs;

std::function<std::string()>& CharIdSource() {
    static std::function<std::string()> source;
    return source;
}

}  // namespace

void GP_Prefs::SetCharIdSource(std::function<std::string()> source) {
    CharIdSource() = std::move(source);
}

// The source is asked on every call and its answer is used as it is, even when empty.
std::string GP_Prefs::CharId() {
    if (const auto& source = CharIdSource()) return source();
    return "none";
}

// Existing values are kept. The speed key is seeded only for the character current at
// construction, so the id source should be installed earlier or the seed lands under "none".
GP_Prefs::GP_Prefs() : SP_GP_STATES{"maze"} {
    if (!PlayerPrefs::HasKey(BATTLE_SPEED_LEVEL())) SetInt(BATTLE_SPEED_LEVEL(), 1000);
    if (!PlayerPrefs::HasKey(TOTAL_AUTO_CAST_ULT())) SetInt(TOTAL_AUTO_CAST_ULT(), 0);
}

std::string GP_Prefs::BATTLE_SPEED_LEVEL() const {
    return "BATTLE_SPEED_LEVEL_" + CharId();
}
// No underscore precedes the id here or in SINGLE_AUTO_CAST_ULT: id 42 gives "BATTLE_UIL_MODE42".
// Changing the spelling would cut players off from their stored values.
std::string GP_Prefs::BATTLE_UIL_MODE() const {
    return "BATTLE_UIL_MODE" + CharId();
}
std::string GP_Prefs::SINGLE_AUTO_CAST_ULT() const {
    return "SINGLE_AUTO_CAST_ULT" + CharId();
}
std::string GP_Prefs::FIRST_TIME_PUSH_TIME_SCALE_BTN_IN_STAGE() const {
    return "FIRST_TIME_PUSH_BATTLE_SPEED_BTN_IN_STAGE_" + CharId();
}
std::string GP_Prefs::FIRST_TIME_PUSH_AUTO_ULT_BTN_IN_STAGE() const {
    return "FIRST_TIME_PUSH_AUTO_ULT_BTN_IN_STAGE_" + CharId();
}
std::string GP_Prefs::FIRST_TIME_PUSH_ULT_CAMERA_BTN_IN_STAGE() const {
    return "FIRST_TIME_PUSH_ULT_CAMERA_BTN_IN_STAGE_" + CharId();
}

// The floor is applied on reading, not on storing: a missing key or a stored 500 gives 1000, while
// 1500 stays 1500. Characters without a seeded key depend on it.
int GP_Prefs::speedLevel() const {
    return std::max(PlayerPrefs::GetInt(BATTLE_SPEED_LEVEL(), 0), 1000);
}
void GP_Prefs::SetSpeedLevel(int value) {
    SetInt(BATTLE_SPEED_LEVEL(), value);
}
// This key carries no character id, so all characters share the setting.
bool GP_Prefs::totalAutoCastUlt() const {
    return PlayerPrefs::GetInt(TOTAL_AUTO_CAST_ULT(), 0) > 0;
}
void GP_Prefs::SetTotalAutoCastUlt(bool value) {
    SetInt(TOTAL_AUTO_CAST_ULT(), value ? 1 : 0);
}
bool GP_Prefs::battleUltMode() const {
    return PlayerPrefs::GetInt(BATTLE_UIL_MODE(), 1) > 0;
}
void GP_Prefs::SetBattleUltMode(bool value) {
    SetInt(BATTLE_UIL_MODE(), value ? 1 : 0);
}
// A missing key and a stored 0 read the same.
int GP_Prefs::firstTimePushTimeScaleBtn() const {
    return PlayerPrefs::GetInt(FIRST_TIME_PUSH_TIME_SCALE_BTN_IN_STAGE(), 0);
}
void GP_Prefs::SetFirstTimePushTimeScaleBtn(int value) {
    SetInt(FIRST_TIME_PUSH_TIME_SCALE_BTN_IN_STAGE(), value);
}
int GP_Prefs::firstTimePushAutoUltBtn() const {
    return PlayerPrefs::GetInt(FIRST_TIME_PUSH_AUTO_ULT_BTN_IN_STAGE(), 0);
}
void GP_Prefs::SetFirstTimePushAutoUltBtn(int value) {
    SetInt(FIRST_TIME_PUSH_AUTO_ULT_BTN_IN_STAGE(), value);
}
int GP_Prefs::firstTimePushUltCameraBtn() const {
    return PlayerPrefs::GetInt(FIRST_TIME_PUSH_ULT_CAMERA_BTN_IN_STAGE(), 0);
}
void GP_Prefs::SetFirstTimePushUltCameraBtn(int value) {
    SetInt(FIRST_TIME_PUSH_ULT_CAMERA_BTN_IN_STAGE(), value);
}

// With id 42 and actor 7, the tag "maze" gives "SP_SINGLE_AUTO_CAST_ULT42_7". Tags outside
// SP_GP_STATES share the key without "SP_", so a change under one shows under the others.
std::string GP_Prefs::ActorKey(int actorTpID, std::string_view battleTag) const {
    const bool special = std::find(SP_GP_STATES.begin(), SP_GP_STATES.end(), battleTag) != SP_GP_STATES.end();
    return (special ? "SP_" : "") + SINGLE_AUTO_CAST_ULT() + "_" + std::to_string(actorTpID);
}

bool GP_Prefs::IsActorAutoCastUlt(int actorTpID, std::string_view battleTag) const {
    return PlayerPrefs::GetInt(ActorKey(actorTpID, battleTag), 1) > 0;
}

void GP_Prefs::SetActorAutoCastUlt(int actorTpID, bool isOn, std::string_view battleTag) {
    SetInt(ActorKey(actorTpID, battleTag), isOn ? 1 : 0);
}

// Reads must use the same charDomain as the write, or they look under another key. Without it the
// key is used unchanged and can meet the keys above.
std::string GP_Prefs::CustomKey(std::string_view key, bool charDomain) const {
    std::string k(key);
    if (charDomain) k.append("_").append(CharId());
    return k;
}

void GP_Prefs::SetCustomInt(std::string_view key, int value, bool charDomain) {
    SetInt(CustomKey(key, charDomain), value);
}
int GP_Prefs::GetCustomInt(std::string_view key, bool charDomain) const {
    return PlayerPrefs::GetInt(CustomKey(key, charDomain), 0);
}
void GP_Prefs::SetCustomString(std::string_view key, std::string_view value, bool charDomain) {
    SetString(CustomKey(key, charDomain), value);
}
std::string GP_Prefs::GetCustomString(std::string_view key, bool charDomain) const {
    return PlayerPrefs::GetString(CustomKey(key, charDomain), "");
}

// The constructor's seeds go too and are not written again for this instance; the getters fall
// back to their defaults.
void GP_Prefs::ClearAll() {
    PlayerPrefs::DeleteAll();
}

void GP_Prefs::SetInt(const std::string& key, int value) {
    PlayerPrefs::SetInt(key, value);
}

void GP_Prefs::SetString(const std::string& key, std::string_view value) {
    PlayerPrefs::SetString(key, value);
}

}  // namespace Gameplay
