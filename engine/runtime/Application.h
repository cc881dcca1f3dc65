#pragma once
#include <string>
#include <vector>

#include "engine/events/Event.h"
#include "engine/runtime/Debug.h"

namespace OrlaxEngine {

enum class RuntimePlatform {
    OSXEditor = 0,
    OSXPlayer = 1,
    WindowsPlayer = 2,
    WindowsEditor = 7,
    IPhonePlayer = 8,
    Android = 11,
    LinuxPlayer = 13,
    LinuxEditor = 16,
    WebGLPlayer = 17,
};

enum class SystemLanguage {
    Chinese = 6,
    English = 10,
    French = 14,
    German = 15,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Portuguese = 28,
    Russian = 30,
    Spanish = 34,
    Thai = 36,
    Turkish = 37,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

const char* RuntimePlatformName(RuntimePlatform platform);

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};

// Process facts of the current player. Folders and reachability may be read from any thread.
class Application {
public:
    static std::string persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    static std::string streamingAssetsPath();
    static void SetStreamingAssetsPath(std::string path);
    // The application's own data folder (in a development set-up the project's asset folder).
    static std::string dataPath();
    static void SetDataPath(std::string path);

    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform platform);
    static std::string platformName();  // e.g. "Android"
    static bool isMobilePlatform();     // Android or iOS
    static bool isEditor();

    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage language);
    static bool runInBackground();
    static void SetRunInBackground(bool run);

    // The headless player opens nothing: the address is recorded for tests to read.
    static void OpenURL(const std::string& url);
    static std::vector<std::string> openedURLs();

    static int targetFrameRate();  // -1: platform default (60 here)
    static void SetTargetFrameRate(int fps);

    // Ends the run loop after the current frame. Safe from any thread.
    static void Quit(int exitCode = 0);
    static bool quitRequested();
    static int exitCode();

    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    // Raised on the main thread when the platform reports memory pressure.
    static Event<>& lowMemory();
    // Every console line: text, stack trace, type. Runs on the thread that logged it.
    static Event<const std::string&, const std::string&, LogType>& logMessageReceived();
};

}  // namespace OrlaxEngine
