#pragma once
// The player's device settings as process-wide values, kept in the one-line file
// "settings.ini" of the persistent data folder (seven tab-separated fields: effect volume, music
// volume, touch effect, power save, voice volume, an empty field, "end") and applied to the
// audio mixer groups. Nothing saves by itself: only SaveSettingData and the default-writing
// paths of LoadSettingData change the file. Main thread only.
#include <functional>
#include <string>
#include <string_view>

namespace Gameplay {

class CGameSetting {
public:
    // The persistent data folder + "/settings.ini", fixed at the first use.
    static std::string& IniFilePath();

    static inline float Volume_Efect_Fix = 0.7f;
    static inline float Volume_BGM_Fix = 1.5f;
    static inline float Volume_Voice_Fix = 1.0f;
    static inline float Volume_Effect = 1.0f;
    static inline float Volume_BGM = 1.0f;
    static inline float Volume_Voice = 1.0f;
    static inline bool ShowTouchSfx = true;
    static inline bool PowerSaveMode = false;
    static inline std::string CurLanguage;

    static void SetTouchSfxActive(bool active);
    // Target frame rate 30 when off; when on, 15 on iPhone and 20 elsewhere.
    static void SetPowerSaveMode(bool isSaveMode);
    // Clamped to 0..1; the mixer groups get the volume times its factor ("Effect", "UI" and
    // "Environmental"; "BGM"; "Voice").
    static void SetVolume_Effect(float volume);
    static void SetVolume_BGM(float volume);
    static void SetVolume_Voice(float volume);

    // The music volume in the file, changing nothing; 1 when there is no readable file.
    static float JustSeekBGMVolumeFromIniFile();
    // Reads and applies the file; a missing file is created and an unreadable one overwritten
    // with the defaults. Always true; a file that cannot be opened even after writing it throws.
    static bool LoadSettingData();
    static void SetDefaultSettings();
    // False, with the reason logged, when the file cannot be written.
    static bool SaveSettingData();
    static void ApplySettings();
    static void DeleteSettingData();
    // Reloads the language tables, stores the code and queues "UI_COMMOM_CHANGE_LANGUAGE".
    static void SetCurrentLanguage(std::string_view LanguageStr);

    // How the language tables are reloaded (the data pool proxy installs it); its answer is not
    // looked at. Without one only the code changes.
    static void SetLanguageTableLoader(std::function<bool(std::string_view languageCode)> loader);
};

}  // namespace Gameplay
