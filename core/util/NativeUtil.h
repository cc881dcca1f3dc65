#pragma once
// Native device helpers as this platform provides them. The store page has no screen here:
// opening it only counts the requests, so callers and tests can see them.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class NativeUtil {
public:
    // Quits the application; the delay is not used and nothing restarts it on this platform.
    static void RestartApp(int delay);
    static void openAPPMarket();
    // Not measured on this platform.
    static std::int64_t GetFreeDiskSpace() { return 0; }
    static void RequestTrackingAuthorizationWithCompletionHandler_IOS() {}
    // -1: the platform reports no thermal status.
    static int CurrentThermalStatus();
    // Whether an installed package has exactly this name; false where there is no device.
    static bool JudgeHaveApp(const std::string& pageName);
    // Asks the device's media scanner to index the one file; nothing where there is no device.
    static void RefreshPhotoAlbumPreview(const std::string& FilePath);

    // The device side, installed by the platform SDK layer (core cannot reach it); without it
    // the answers above stand. Main thread.
    struct Device {
        std::function<int()> CurrentThermalStatus;  // never throws; -1 when unreadable
        std::function<void()> OpenAppMarket;
        // These two pass device failures on to the caller.
        std::function<bool(const std::string&)> JudgeHaveApp;
        std::function<void(const std::string&)> RefreshPhotoAlbumPreview;
    };
    static void SetDevice(Device device);

    static int OpenAppMarketCount() { return s_openAppMarket.load(); }

private:
    static inline std::atomic<int> s_openAppMarket{0};
    static Device& CurrentDevice();
};
