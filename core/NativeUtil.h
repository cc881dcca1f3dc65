#pragma once
// Native device helpers as this platform provides them. The store page has no screen here:
// opening it only counts the requests, so callers and tests can see them.
#include <atomic>
#include <cstdint>
#include <functional>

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

    // The device side, installed by the platform SDK layer (core cannot reach it); without it
    // the answers above stand. Main thread.
    struct Device {
        std::function<int()> CurrentThermalStatus;  // never throws; -1 when unreadable
        std::function<void()> OpenAppMarket;
    };
    static void SetDevice(Device device);

    static int OpenAppMarketCount() { return s_openAppMarket.load(); }

private:
    static inline std::atomic<int> s_openAppMarket{0};
    static Device& CurrentDevice();
};
