/*
 * Holds the player's settings in static fields and moves them between a tab-separated line on disk
 * and the audio mixer. Loading splits the line and parses each field into memory, then
 * ApplySettings passes the three volumes through their setters, which clamp them and send scaled
 * values to the mixer. A file that fails to read or parse is replaced with defaults, and the load
 * still returns true. Setters act on memory and the running game, so a change lasts only if
 * SaveSettingData is called afterwards. The language code is kept in memory and is not part of the
 * file.
 */
#include "core/settings/CGameSetting.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/events/GameEventManager.h"
#include "core/reflection/NumberText.h"
#include "core/settings/IAudioMixer.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Debug.h"

namespace Gameplay {
namespace {

using OrlaxEngine::Debug;

constexpr const char* kOverrideWarning =
    "An exception occured when loading setting data. Old file will be overrided.";

// A function-local static is built on first use, so a loader can be installed during static
// initialisation whatever the order of the source files.
std::function<bool(std::string_view)>& LanguageTableLoader() {
    static std::function<bool(std::string_view)> loader;
    return loader;
}

// NaN (a script's or the file's) becomes 0: it would otherwise reach the mixer and the file.
float Clamp01(float v) {
    // NaN > 0 is false, so testing that first sends NaN to the final 0; 1.7 gives 1 and -0.2 gives
    // 0.
    return v > 0.0f ? (v > 1.0f ? 1.0f : v) : 0.0f;
}

// The mixer's answer is dropped, so a group it does not have is passed over without a log line
// here.
void SetMixerScale(std::string_view group, float scale) {
    if (auto* mixer = Framework::Audio::IAudioMixer::Current()) mixer->SetVolumeScale(group, scale);
}

// The whole file, or nullopt when it cannot be opened.
std::optional<std::string> ReadFile(const std::string& path) {
    std::error_code ec;
    // Some platforms let a stream open a folder, so this is ruled out first. With the error code a
    // missing path gives false instead of throwing, and the open below then returns nullopt.
    if (std::filesystem::is_directory(path, ec)) throw std::runtime_error(path + " is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("Cannot read " + path);
    return text;
}

// Empty fields are kept so positions stay fixed: "1\t\tend" gives "1", "" and "end", and empty
// text gives one empty field. The views point into the caller's text, which must outlive them.
std::vector<std::string_view> Fields(std::string_view text) {
    // A UTF-8 byte order mark would otherwise become part of the first number.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = text.find('\t', start);
        fields.push_back(text.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

// Throwing puts a line with too few fields on the same catch path as a bad number.
std::string_view At(const std::vector<std::string_view>& fields, std::size_t i) {
    if (i >= fields.size()) throw std::out_of_range("settings.ini has no field " + std::to_string(i + 1));
    return fields[i];
}

// Single precision keeps the text short: 0.7f is written as 0.7, not with the longer digits of its
// double value.
std::string Number(float v) {
    return Framework::NumberToString(v, true);
}

}  // namespace

// The reference is writable: assigning to it redirects later loads, saves and deletes.
std::string& CGameSetting::IniFilePath() {
    static std::string path = OrlaxEngine::Application::persistentDataPath() + "/settings.ini";
    return path;
}

void CGameSetting::SetTouchSfxActive(bool active) {
    ShowTouchSfx = active;
}

// The frame rate is set only here; loading and ApplySettings leave it alone.
void CGameSetting::SetPowerSaveMode(bool isSaveMode) {
    using OrlaxEngine::Application;
    using OrlaxEngine::RuntimePlatform;
    PowerSaveMode = isSaveMode;
    if (!isSaveMode) {
        Application::SetTargetFrameRate(30);
        return;
    }
    Application::SetTargetFrameRate(Application::platform() == RuntimePlatform::IPhonePlayer ? 15 : 20);
}

// The field keeps the clamped volume and the factor goes only to the mixer, so saving and
// reapplying never multiplies twice. With the factor at 0.7, a volume of 0.5 sends 0.35 to each
// group.
void CGameSetting::SetVolume_Effect(float volume) {
    Volume_Effect = Clamp01(volume);
    const float scale = Volume_Efect_Fix * Volume_Effect;
    SetMixerScale("Effect", scale);
    SetMixerScale("UI", scale);
    SetMixerScale("Environmental", scale);
}

// The clamp comes before the factor, so full volume with the factor at 1.5 sends 1.5.
void CGameSetting::SetVolume_BGM(float volume) {
    Volume_BGM = Clamp01(volume);
    SetMixerScale("BGM", Volume_BGM_Fix * Volume_BGM);
}

void CGameSetting::SetVolume_Voice(float volume) {
    Volume_Voice = Clamp01(volume);
    SetMixerScale("Voice", Volume_Voice_Fix * Volume_Voice);
}

// Only the second field has to parse, so damage further along the line does not matter here.
float CGameSetting::JustSeekBGMVolumeFromIniFile() {
    try {
        const std::optional<std::string> text = ReadFile(IniFilePath());
        if (!text) return 1.0f;
        return Framework::ParseSingle(At(Fields(*text), 1));
    } catch (const std::exception&) {
        Debug::LogWarning(kOverrideWarning);
        return 1.0f;
    }
}

namespace {
// A folder in the file's place is cleared away so the defaults can be written, but only inside
// the data folder: the path can be changed by scripts.
void ClearUnreadableFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // symlink_status does not follow links, so a link to a folder is left in place.
    if (!fs::is_directory(fs::symlink_status(path, ec))) return;
    const fs::path data = fs::weakly_canonical(OrlaxEngine::Application::persistentDataPath(), ec);
    // Both sides are resolved first, so different spellings of one folder compare equal. The path
    // must sit directly in the data folder. The error code is tested twice because the second call
    // overwrites it.
    if (ec || fs::weakly_canonical(fs::path(path).parent_path(), ec) != data || ec) return;
    fs::remove_all(path, ec);
}
}  // namespace

bool CGameSetting::LoadSettingData() {
    std::optional<std::string> text;
    try {
        text = ReadFile(IniFilePath());
    } catch (const std::exception&) {
        // Unreadable is handled as damaged: the defaults replace it.
        Debug::LogWarning(kOverrideWarning);
        // This must come before the save, which cannot open a file where a folder stands.
        ClearUnreadableFile(IniFilePath());
        SetDefaultSettings();
        SaveSettingData();
        return true;
    }
    if (!text) {
        Debug::Log("Creating default settings.ini.");
        SetDefaultSettings();
        SaveSettingData();
        // The save's result is not checked; reading the file back shows whether it exists, and the
        // new line then takes the normal parsing path.
        text = ReadFile(IniFilePath());
        if (!text) throw std::runtime_error("Cannot open " + IniFilePath());
    }
    try {
        const std::vector<std::string_view> fields = Fields(*text);
        // Values go in unclamped until ApplySettings. If a later field throws, the catch resets
        // all five, so no half-loaded mix remains.
        Volume_Effect = Framework::ParseSingle(At(fields, 0));
        Volume_BGM = Framework::ParseSingle(At(fields, 1));
        ShowTouchSfx = Framework::ParseBoolean(At(fields, 2));
        PowerSaveMode = Framework::ParseBoolean(At(fields, 3));
        // A four-field line has no voice volume and takes the effect volume instead.
        Volume_Voice = fields.size() >= 5 ? Framework::ParseSingle(fields[4]) : Volume_Effect;
    } catch (const std::exception&) {
        Debug::LogWarning(kOverrideWarning);
        SetDefaultSettings();
        SaveSettingData();
        return true;
    }
    ApplySettings();
    return true;
}

void CGameSetting::SetDefaultSettings() {
    Volume_Effect = 1.0f;
    Volume_BGM = 1.0f;
    Volume_Voice = 1.0f;
    ShowTouchSfx = true;
    PowerSaveMode = false;
    SetVolume_Effect(Volume_Effect);
    SetVolume_BGM(Volume_BGM);
    SetVolume_Voice(Volume_Voice);
}

bool CGameSetting::SaveSettingData() {
    std::ofstream out(IniFilePath(), std::ios::binary | std::ios::trunc);
    if (!out) {
        Debug::Log(std::string("Cannot create ") + IniFilePath() + ": " + std::strerror(errno));
        return false;
    }
    // The order must match the indexes LoadSettingData reads, 0 to 4.
    const std::string line =
        Number(Volume_Effect) + "\t" + Number(Volume_BGM) + "\t" + Framework::BooleanToString(ShowTouchSfx) +
        "\t" + Framework::BooleanToString(PowerSaveMode) + "\t" + Number(Volume_Voice) + "\t\tend";
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    // Closing flushes buffered bytes, so a failed write may show only in the check after it.
    out.close();
    if (!out) {
        Debug::LogError(std::string("Cannot write ") + IniFilePath() + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

void CGameSetting::ApplySettings() {
    SetVolume_Effect(Volume_Effect);
    SetVolume_BGM(Volume_BGM);
    SetVolume_Voice(Volume_Voice);
}

// A missing file is no error. The values in memory stay, and the next load writes defaults.
void CGameSetting::DeleteSettingData() {
    std::error_code ec;
    std::filesystem::remove(IniFilePath(), ec);
}

// The event goes last so that its listeners find the tables and CurLanguage already changed. The
// loader itself still sees the old code in CurLanguage.
void CGameSetting::SetCurrentLanguage(std::string_view LanguageStr) {
    if (const auto& loader = LanguageTableLoader()) loader(LanguageStr);
    CurLanguage = std::string(LanguageStr);
    GameEventManager::Instance().SendEvent("UI_COMMOM_CHANGE_LANGUAGE");
}

void CGameSetting::SetLanguageTableLoader(std::function<bool(std::string_view)> loader) {
    LanguageTableLoader() = std::move(loader);
}

}  // namespace Gameplay
