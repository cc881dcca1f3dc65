/*
 * Forwards each call to the preference store of whichever player is current, passing the
 * persistent data path as it stands at that moment. Nothing is cached here, so switching players
 * switches the values seen.
 */
#include "engine/runtime/PlayerPrefs.h"

#include "engine/detail/PrefsStore.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Player.h"

namespace OrlaxEngine {
namespace {

detail::PrefsStore& Store() {
    return Player::Current().prefs();
}

// Returns the fallback both for a missing key and for a value of another type; nothing is
// converted. After SetInt("volume", 1), GetFloat("volume", 0.5f) gives 0.5, although HasKey is
// true.
template <class T>
T Read(std::string_view key, T fallback) {
    const auto* v = Store().Get(key, Application::persistentDataPath());
    if (!v) return fallback;
    const T* typed = std::get_if<T>(v);
    return typed ? *typed : fallback;
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Store().Set(key, value, Application::persistentDataPath());
}
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Read<int>(key, defaultValue);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Store().Set(key, value, Application::persistentDataPath());
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Read<float>(key, defaultValue);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Store().Set(key, std::string(value), Application::persistentDataPath());
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    // The default becomes a std::string so that T matches the stored string type.
    return Read<std::string>(key, std::string(defaultValue));
}
bool PlayerPrefs::HasKey(std::string_view key) {
    return Store().Get(key, Application::persistentDataPath()) != nullptr;
}
void PlayerPrefs::DeleteKey(std::string_view key) {
    Store().Erase(key, Application::persistentDataPath());
}
void PlayerPrefs::DeleteAll() {
    Store().Clear(Application::persistentDataPath());
}
bool PlayerPrefs::Save() {
    return Store().Save(Application::persistentDataPath());
}

}  // namespace OrlaxEngine
