/*
 * Forwards process-wide settings to the state of the current player, which is looked up on each
 * call, so nothing is stored here. The folder paths and the list of opened addresses are guarded
 * by that state's mutex and returned as copies, while the other values are read and written
 * without taking it. Quitting stores an exit code and raises a flag for others to read. Events are
 * handed out by reference, so subscribers attach to the player's own event.
 */
#include "engine/runtime/Application.h"

#include "engine/detail/AppState.h"
#include "engine/runtime/Player.h"

namespace OrlaxEngine {
namespace {
detail::AppState& A() {
    return Player::Current().app();
}
}  // namespace

// Returns string literals, so the caller may keep the pointer for the life of the program.
const char* RuntimePlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::OSXEditor:
            return "OSXEditor";
        case RuntimePlatform::OSXPlayer:
            return "OSXPlayer";
        case RuntimePlatform::WindowsPlayer:
            return "WindowsPlayer";
        case RuntimePlatform::WindowsEditor:
            return "WindowsEditor";
        case RuntimePlatform::IPhonePlayer:
            return "IPhonePlayer";
        case RuntimePlatform::Android:
            return "Android";
        case RuntimePlatform::LinuxPlayer:
            return "LinuxPlayer";
        case RuntimePlatform::LinuxEditor:
            return "LinuxEditor";
        case RuntimePlatform::WebGLPlayer:
            return "WebGLPlayer";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Unknown";
}

std::string Application::persistentDataPath() {
    auto& a = A();
    std::lock_guard lock(a.mutex);
    // The copy is made while the lock is still held, so a later setter cannot change what the
    // caller received.
    return a.persistentDataPath;
}

void Application::SetPersistentDataPath(std::string path) {
    auto& a = A();
    std::lock_guard lock(a.mutex);
    a.persistentDataPath = std::move(path);
}

std::string Application::streamingAssetsPath() {
    auto& a = A();
    std::lock_guard lock(a.mutex);
    return a.streamingAssetsPath;
}

void Application::SetStreamingAssetsPath(std::string path) {
    auto& a = A();
    std::lock_guard lock(a.mutex);
    a.streamingAssetsPath = std::move(path);
}

std::string Application::dataPath() {
    auto& a = A();
    std::lock_guard lock(a.mutex);
    return a.dataPath;
}

void Application::SetDataPath(std::string path) {
    auto& a = A();
    std::lock_guard lock(a.mutex);
    a.dataPath = std::move(path);
}

RuntimePlatform Application::platform() {
    return A().platform;
}
void Application::SetPlatform(RuntimePlatform platform) {
    A().platform = platform;
}
std::string Application::platformName() {
    return RuntimePlatformName(A().platform);
}
bool Application::isMobilePlatform() {
    // Read once, so that both comparisons judge the same value.
    RuntimePlatform p = A().platform;
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}
bool Application::isEditor() {
    // The answer follows whatever SetPlatform stored, not the system the program was built for.
    RuntimePlatform p = A().platform;
    return p == RuntimePlatform::OSXEditor || p == RuntimePlatform::WindowsEditor ||
           p == RuntimePlatform::LinuxEditor;
}
SystemLanguage Application::systemLanguage() {
    return A().systemLanguage;
}
void Application::SetSystemLanguage(SystemLanguage language) {
    A().systemLanguage = language;
}
bool Application::runInBackground() {
    return A().runInBackground;
}
void Application::SetRunInBackground(bool run) {
    A().runInBackground = run;
}

void Application::OpenURL(const std::string& url) {
    auto& a = A();
    std::lock_guard lock(a.mutex);
    // Appends without comparing, so opening the same address twice records it twice.
    a.openedURLs.push_back(url);
}

std::vector<std::string> Application::openedURLs() {
    auto& a = A();
    std::lock_guard lock(a.mutex);
    // A snapshot in call order; later openings do not appear in it.
    return a.openedURLs;
}

int Application::targetFrameRate() {
    return A().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    A().targetFrameRate = fps;
}

void Application::Quit(int exitCode) {
    auto& a = A();
    // The code is written before the flag that tells readers to look for it. A second call
    // replaces the code.
    a.exitCode = exitCode;
    a.quitRequested = true;
}

bool Application::quitRequested() {
    return A().quitRequested;
}
int Application::exitCode() {
    return A().exitCode;
}
NetworkReachability Application::internetReachability() {
    return A().reachability;
}
void Application::SetInternetReachability(NetworkReachability reachability) {
    A().reachability = reachability;
}
Event<>& Application::lowMemory() {
    return A().lowMemory;
}
Event<const std::string&, const std::string&, LogType>& Application::logMessageReceived() {
    return A().logMessageReceived;
}

}  // namespace OrlaxEngine
