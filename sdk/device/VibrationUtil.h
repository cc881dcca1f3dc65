#pragma once
// Haptic feedback through the vibration package, reached through IVibration; the default is a
// recording stand-in. None of the operations checks IsInit.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ThirdSDK {

class IVibration {
public:
    virtual ~IVibration() = default;
    virtual bool HasVibrator() = 0;
    virtual void Init() = 0;
    virtual void VibratePop() = 0;   // 50 ms on Android
    virtual void VibratePeek() = 0;  // 100 ms on Android
    virtual void VibrateNope() = 0;  // a short fixed pattern, once
    virtual void Vibrate() = 0;      // the engine's default vibration
    virtual void VibrateAndroid(std::int64_t milliseconds) = 0;
    // repeat: the platform's repeat index, -1 plays once.
    virtual void VibrateAndroid(const std::vector<std::int64_t>& pattern, int repeat) = 0;
    virtual void CancelAndroid() = 0;
};

class RecordingVibration : public IVibration {
public:
    bool HasVibrator() override { return Add("HasVibrator"), hasVibrator; }
    void Init() override { Add("Init"); }
    void VibratePop() override { Add("Pop"); }
    void VibratePeek() override { Add("Peek"); }
    void VibrateNope() override { Add("Nope"); }
    void Vibrate() override { Add("Vibrate"); }
    void VibrateAndroid(std::int64_t milliseconds) override {
        Add("Vibrate " + std::to_string(milliseconds));
    }
    void VibrateAndroid(const std::vector<std::int64_t>& pattern, int repeat) override;
    void CancelAndroid() override { Add("Cancel"); }
    // "Pop", "Vibrate 30", "Pattern [10,20] -1", ...
    std::vector<std::string> Calls() const;

    bool hasVibrator = true;

private:
    void Add(std::string call);
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

std::shared_ptr<IVibration> Vibration();
void InstallVibration(std::shared_ptr<IVibration> vibration);  // none: a fresh stand-in

class VibrationUtil {
public:
    static inline bool IsInit = false;

    static bool IsSupport();
    static void Init();
    static void TapPopVibrate();
    static void TapPeekVibrate();
    static void TapNopeVibrate();
    static void TapVibrate();
    static void TapAndroidVibrateCustom(int ms);
    void TapAndroidPattern(const std::vector<int>& patterns, int Repeat);
    void TapAndroidCancelVibrate();
};

}  // namespace ThirdSDK
