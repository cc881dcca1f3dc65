#pragma once
// Small key-value store of the current player, kept in the file "PlayerPrefs.txt" of the
// persistent data folder: read on first use, written by Save and at shutdown. Main thread.
#include <string>
#include <string_view>

namespace OrlaxEngine {

class PlayerPrefs {
public:
    static constexpr const char* FileName = "PlayerPrefs.txt";

    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);  // default for keys of other types
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes the file (through a temporary file and a rename). Returns false and logs an error
    // when the folder is not writable; no folder set keeps the values in memory only.
    static bool Save();
};

}  // namespace OrlaxEngine
